#include "Platform/UI/FrameBuffer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

namespace ui {

namespace {
// Points around a view's bounds that its drawing may reach beyond them
// (antialiased edges, glyph overhang).
constexpr double kInkMargin = 2;
}  // namespace

// Computes a frame's damage (a friend of View: it reads and updates the drawn
// boxes).
struct DamageWalk {
  cairo_region_t* damage;
  int width, height;

  void add(const Rect& r) {
    if (r.width() <= 0 || r.height() <= 0) return;
    cairo_rectangle_int_t ir{static_cast<int>(r.x()), static_cast<int>(r.y()), static_cast<int>(r.width()),
                             static_cast<int>(r.height())};
    cairo_region_union_rectangle(damage, &ir);
  }

  // The device-pixel box a view may draw into, given the matrix of its bounds
  // coordinates.
  static Rect inkBox(const View& v, const Rect& drawn, const cairo_matrix_t& m) {
    const Rect b = v.bounds();
    const Layer& layer = v.layer();
    double grow = kInkMargin + std::max(0.0, layer.borderWidth());
    double dx0 = std::min(b.x(), drawn.x()), dy0 = std::min(b.y(), drawn.y());
    double dx1 = std::max(b.maxX(), drawn.maxX()), dy1 = std::max(b.maxY(), drawn.maxY());
    Rect ink{dx0 - grow, dy0 - grow, dx1 - dx0 + 2 * grow, dy1 - dy0 + 2 * grow};
    if (layer.shadowOpacity() > 0 && layer.shadowColor()) {
      Size off = layer.shadowOffset();
      double blur = std::max(0.0, layer.shadowRadius()) / 2 + kInkMargin;
      double x0 = std::min(ink.x(), b.x() + off.width - blur), y0 = std::min(ink.y(), b.y() + off.height - blur);
      double x1 = std::max(ink.maxX(), b.maxX() + off.width + blur);
      double y1 = std::max(ink.maxY(), b.maxY() + off.height + blur);
      ink = {x0, y0, x1 - x0, y1 - y0};
    }
    double xs[4] = {ink.x(), ink.maxX(), ink.x(), ink.maxX()};
    double ys[4] = {ink.y(), ink.y(), ink.maxY(), ink.maxY()};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < 4; ++i) {
      double x = xs[i], y = ys[i];
      cairo_matrix_transform_point(&m, &x, &y);
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY)) return {};
    minX = std::floor(minX) - 1, minY = std::floor(minY) - 1;
    maxX = std::ceil(maxX) + 1, maxY = std::ceil(maxY) + 1;
    return {minX, minY, maxX - minX, maxY - minY};
  }

  // Walks v (matrix m: v's bounds coordinates to device pixels).
  void walk(View& v, const cairo_matrix_t& m, bool visible, bool dirty) {
    visible = visible && !v.isHidden() && v.alpha() >= 0.01;
    dirty = dirty || v.needsDisplay();
    // What drawRect covers changes only with a mark.
    // (Kept relative to the bounds origin, which a scroll moves.)
    if (dirty || !v.painted_) v.paintedDrawingBounds_ = v.drawingBounds().offsetBy(-v.bounds().x(), -v.bounds().y());
    Rect drawn = v.paintedDrawingBounds_.offsetBy(v.bounds().x(), v.bounds().y());
    Rect box = visible ? inkBox(v, drawn, m) : Rect{};
    if (box.width() <= 0 || box.height() <= 0) box = {};
    bool had = v.painted_;
    if (dirty || !had || !(box == v.paintedBox_)) {
      if (had) add(v.paintedBox_);
      add(box);
    }
    v.paintedBox_ = box;
    v.painted_ = true;
    v.clearNeedsDisplay();
    for (auto& s : std::vector<ViewRef>(v.subviews())) {
      cairo_matrix_t sm = m;
      cairo_matrix_t t;
      cairo_matrix_init_translate(&t, s->center().x, s->center().y);
      cairo_matrix_multiply(&sm, &t, &sm);
      if (!s->transform().isIdentity()) {
        const AffineTransform& a = s->transform();
        cairo_matrix_init(&t, a.a, a.b, a.c, a.d, a.tx, a.ty);
        cairo_matrix_multiply(&sm, &t, &sm);
      }
      Point an = s->layer().anchorPoint();
      Rect sb = s->bounds();
      cairo_matrix_init_translate(&t, -an.x * sb.width() - sb.x(), -an.y * sb.height() - sb.y());
      cairo_matrix_multiply(&sm, &t, &sm);
      walk(*s, sm, visible, dirty);
    }
  }
};

namespace {

int tilesAcross(int w) { return (w + FrameBuffer::kTile - 1) / FrameBuffer::kTile; }
int tilesDown(int h) { return (h + FrameBuffer::kTile - 1) / FrameBuffer::kTile; }

PixelRect tileRect(int tx, int ty, int w, int h) {
  int x = tx * FrameBuffer::kTile, y = ty * FrameBuffer::kTile;
  return {x, y, std::min(FrameBuffer::kTile, w - x), std::min(FrameBuffer::kTile, h - y)};
}

// Paints the tree unclipped into a scratch surface placed at the tile's device
// offset and copies it in. A tile's pixels depend only on the tree and the
// tile's place, never on which other tiles are drawn, so a partial redraw is
// exactly a full one (a clip of other extents would antialias clipped shapes
// differently at their edges).
void paintTile(View& root, double scale, cairo_surface_t* target, const PixelRect& r) {
  const Rect b = root.bounds();
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.width, r.height);
  cairo_surface_set_device_offset(scratch, -r.x, -r.y);
  cairo_t* sc = cairo_create(scratch);
  cairo_scale(sc, scale, scale);
  cairo_translate(sc, -b.x(), -b.y());
  {
    GraphicsContext gc(sc);
    Renderer::paint(root, gc);
  }
  cairo_destroy(sc);
  cairo_surface_flush(scratch);
  cairo_t* cr = cairo_create(target);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, scratch, 0, 0);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
}

int pixelSize(double points, double scale) {
  return std::max(1, static_cast<int>(std::ceil(std::max(1.0, points) * scale - 1e-9)));
}

}  // namespace

ImageRef FrameBuffer::renderFull(View& root, double scale) {
  if (scale <= 0) scale = Screen::main().scale();
  View::layoutPendingViews();
  root.layoutIfNeeded();
  int w = pixelSize(root.bounds().width(), scale), h = pixelSize(root.bounds().height(), scale);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  for (int ty = 0; ty < tilesDown(h); ++ty)
    for (int tx = 0; tx < tilesAcross(w); ++tx) paintTile(root, scale, surface, tileRect(tx, ty, w, h));
  cairo_surface_flush(surface);
  const unsigned char* d = cairo_image_surface_get_data(surface);
  int s = cairo_image_surface_get_stride(surface);
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(y) * s);
    std::copy(row, row + w, px.begin() + static_cast<long>(y) * w);
  }
  cairo_surface_destroy(surface);
  return Image::fromPixels(w, h, std::move(px), scale);
}

FrameBuffer::~FrameBuffer() {
  if (surface_) cairo_surface_destroy(surface_);
}

int FrameBuffer::stride() const { return surface_ ? cairo_image_surface_get_stride(surface_) : 0; }

const unsigned char* FrameBuffer::data() const { return surface_ ? cairo_image_surface_get_data(surface_) : nullptr; }

int64_t FrameBuffer::lastDamagedPixels() const {
  int64_t n = 0;
  for (const auto& r : lastDamage_) n += static_cast<int64_t>(r.width) * r.height;
  return n;
}

ImageRef FrameBuffer::image() const {
  if (!surface_) return nullptr;
  cairo_surface_flush(surface_);
  const unsigned char* d = data();
  int s = stride();
  std::vector<uint32_t> px(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(y) * s);
    std::copy(row, row + width_, px.begin() + static_cast<long>(y) * width_);
  }
  return Image::fromPixels(width_, height_, std::move(px), scale_);
}

bool FrameBuffer::update(View& root, double scale) {
  if (scale <= 0) scale = Screen::main().scale();
  View::layoutPendingViews();
  root.layoutIfNeeded();
  const Rect b = root.bounds();
  // Same pixel size as a full render of the view (Renderer::render).
  int w = pixelSize(b.width(), scale), h = pixelSize(b.height(), scale);
  if (!surface_ || w != width_ || h != height_ || scale != scale_) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    width_ = w, height_ = h, scale_ = scale;
    full_ = true;
  }
  if (!full_ && View::changeCount() == drawnAt_) return false;

  cairo_region_t* damage = cairo_region_create();
  DamageWalk walker{damage, w, h};
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, scale, scale);
  cairo_matrix_t t;
  cairo_matrix_init_translate(&t, -b.x(), -b.y());
  cairo_matrix_multiply(&m, &t, &m);
  walker.walk(root, m, true, false);
  // Boxes of views that left the window since the last frame.
  if (auto* win = dynamic_cast<Window*>(&root)) {
    for (const Rect& r : win->lostBoxes_) walker.add(r);
    win->lostBoxes_.clear();
  }
  cairo_rectangle_int_t all{0, 0, w, h};
  if (full_) cairo_region_union_rectangle(damage, &all);
  cairo_region_intersect_rectangle(damage, &all);
  full_ = false;

  // Damage is redrawn in whole tiles of a fixed grid.
  std::vector<char> hit(static_cast<size_t>(tilesAcross(w)) * tilesDown(h), 0);
  int n = cairo_region_num_rectangles(damage);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(damage, i, &r);
    for (int ty = r.y / kTile; ty <= (r.y + r.height - 1) / kTile; ++ty)
      for (int tx = r.x / kTile; tx <= (r.x + r.width - 1) / kTile; ++tx) hit[ty * tilesAcross(w) + tx] = 1;
  }
  cairo_region_destroy(damage);
  lastDamage_.clear();
  for (int ty = 0; ty < tilesDown(h); ++ty)
    for (int tx = 0; tx < tilesAcross(w); ++tx)
      if (hit[ty * tilesAcross(w) + tx]) lastDamage_.push_back(tileRect(tx, ty, w, h));
  if (lastDamage_.empty()) {
    drawnAt_ = View::changeCount();
    return false;
  }

  for (const auto& r : lastDamage_) paintTile(root, scale, surface_, r);
  cairo_surface_flush(surface_);
  ++frames_;
  // A mark made while drawing stays on its view and is drawn with the next change.
  drawnAt_ = View::changeCount();
  return true;
}

}  // namespace ui
