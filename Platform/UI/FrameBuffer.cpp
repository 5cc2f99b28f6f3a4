#include "Platform/UI/FrameBuffer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "Platform/UI/Animation.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

namespace ui {

namespace {
// Points around a view's bounds that its drawing may reach beyond them
// (antialiased edges, glyph overhang).
constexpr double kInkMargin = 2;
}  // namespace

// Computes a frame's damage (a friend of View: it reads and updates the drawn
// boxes), and finds the one scroll whose kept pixels can be moved instead of
// drawn again.
struct DamageWalk {
  cairo_region_t* damage;
  int width, height;
  // The scroll moved this frame: the device pixels of its visible area, and
  // how far its content moved on the device (whole pixels).
  bool moving = false;
  bool movedDone = false;  // its subtree has been walked
  cairo_rectangle_int_t region{};
  int shiftX = 0, shiftY = 0;

  void add(const Rect& r) {
    if (r.width() <= 0 || r.height() <= 0) return;
    cairo_rectangle_int_t ir{static_cast<int>(r.x()), static_cast<int>(r.y()), static_cast<int>(r.width()),
                             static_cast<int>(r.height())};
    cairo_region_union_rectangle(damage, &ir);
  }

  bool meetsRegion(const Rect& r) const {
    return r.width() > 0 && r.height() > 0 && r.x() < region.x + region.width && r.maxX() > region.x &&
           r.y() < region.y + region.height && r.maxY() > region.y;
  }

  // Damage for a box drawn last frame at old and now at now, for a view
  // painted over the moved area: wherever its old pixels were carried to, and
  // where it shows now.
  void addOver(const Rect& old, const Rect& now) {
    add(old);
    add(now);
    if (moving && meetsRegion(old)) add(old.offsetBy(shiftX, shiftY));
  }

  // The device-pixel box a view may draw into, given the matrix of its bounds
  // coordinates.
  static Rect inkBox(const View& v, const Rect& drawn, const cairo_matrix_t& m) {
    const Rect b = v.presentedBounds();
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
    return deviceBox(ink, m, 1);
  }

  // The device box of r through m, exactly (null when it does not land).
  static Rect deviceRect(const Rect& r, const cairo_matrix_t& m) {
    double xs[4] = {r.x(), r.maxX(), r.x(), r.maxX()};
    double ys[4] = {r.y(), r.y(), r.maxY(), r.maxY()};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < 4; ++i) {
      double x = xs[i], y = ys[i];
      cairo_matrix_transform_point(&m, &x, &y);
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY))
      return Rect::null();
    return {minX, minY, maxX - minX, maxY - minY};
  }

  // The device box of r through m, rounded out to whole pixels and grown by
  // pad pixels.
  static Rect deviceBox(const Rect& r, const cairo_matrix_t& m, double pad) {
    Rect d = deviceRect(r, m);
    if (d.isNull()) return {};
    double minX = std::floor(d.x()) - pad, minY = std::floor(d.y()) - pad;
    double maxX = std::ceil(d.maxX()) + pad, maxY = std::ceil(d.maxY()) + pad;
    return {minX, minY, maxX - minX, maxY - minY};
  }

  static bool whole(double x) { return std::abs(x - std::round(x)) < 1e-6; }

  // A plain view of no colour, border, shadow or picture of its own: it adds
  // no pixels (its subviews are walked for themselves).
  static bool paintsNothing(const View& v) {
    if (typeid(v) != typeid(View)) return false;
    const auto& bg = v.presentedBackgroundColor();
    if (bg && (bg->space() == Color::Space::Pattern || bg->alpha() > 0)) return false;
    const Layer& layer = v.layer();
    return layer.borderWidth() <= 0 && !layer.contents() && !(layer.shadowOpacity() > 0 && layer.shadowColor());
  }
  static bool opaquePlain(const ColorRef& bg) { return bg && bg->space() != Color::Space::Pattern && bg->alpha() >= 1; }
  // A scroll view without a background of its own over a parent that is only
  // an opaque plain colour where the scroll view lies (a plain view, nothing
  // painted under the scroll view before it): what shows through is that one
  // colour, so moving its pixels changes nothing of it.
  static bool overPlainParent(const ScrollView& v) {
    const View* parent = v.superviewPtr();
    if (!parent || typeid(*parent) != typeid(View) || !opaquePlain(parent->presentedBackgroundColor())) return false;
    const Layer& pl = parent->layer();
    if (pl.cornerRadius() > 0 || pl.borderWidth() > 0 || pl.maskImage() || pl.contents()) return false;
    if (!v.presentedTransform().isIdentity()) return false;
    const Rect f = v.frame();
    if (!parent->bounds().contains(f)) return false;
    for (const auto& s : parent->subviews()) {
      if (s.get() == &v) return true;
      if (!s->isHidden() && s->presentedAlpha() >= 0.01 && !s->frame().intersection(f).isEmpty()) return false;
    }
    return false;
  }

  // Whether the kept pixels of scroll view v, whose bounds origin moved since
  // the last frame, can be moved with it: v paints an opaque plain colour over
  // its whole box (or shows only such a parent's colour through), nothing under it shows through, its box lands on whole
  // pixels inside every clip above it, and the move is whole pixels.
  bool canMove(const ScrollView& v, const cairo_matrix_t& m, bool overlaid, bool clipped, const Rect& clip) {
    if (moving || !v.painted_ || overlaid || v.isPresentingAnimation()) return false;
    const Layer& layer = v.layer();
    const auto& bg = v.presentedBackgroundColor();
    const bool clear = !bg || (bg->space() != Color::Space::Pattern && bg->alpha() <= 0);
    if (v.presentedAlpha() < 1 || !(opaquePlain(bg) || (clear && overPlainParent(v)))) return false;
    if (layer.cornerRadius() > 0 || layer.borderWidth() > 0 || layer.maskImage() || layer.contents()) return false;
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) return false;
    const Rect b = v.presentedBounds();
    double x0 = m.xx * b.x() + m.x0, y0 = m.yy * b.y() + m.y0;
    double x1 = m.xx * b.maxX() + m.x0, y1 = m.yy * b.maxY() + m.y0;
    double dx = (v.paintedOrigin_.x - b.x()) * m.xx, dy = (v.paintedOrigin_.y - b.y()) * m.yy;
    if (!whole(x0) || !whole(y0) || !whole(x1) || !whole(y1) || !whole(dx) || !whole(dy)) return false;
    Rect box{std::round(x0), std::round(y0), std::round(x1) - std::round(x0), std::round(y1) - std::round(y0)};
    if (clipped && (clip.isNull() || !clip.contains(box))) return false;
    box = box.intersection(Rect{0, 0, static_cast<double>(width), static_cast<double>(height)});
    if (box.isEmpty()) return false;
    region = {static_cast<int>(box.x()), static_cast<int>(box.y()), static_cast<int>(box.width()),
              static_cast<int>(box.height())};
    shiftX = static_cast<int>(std::round(dx)), shiftY = static_cast<int>(std::round(dy));
    if (std::abs(shiftX) >= region.width || std::abs(shiftY) >= region.height) return false;
    return true;
  }

  // Walks v (matrix m: v's bounds coordinates to device pixels). shifted: v
  // lies in the moved scroll's content, so its pixels moved with it. overlaid:
  // something above v's ancestors (an alpha, a mask, a border) is painted over
  // or blended with v. clipped, clip: whether an ancestor clips, and the device
  // box every clipping ancestor keeps (null when they keep nothing).
  void walk(View& v, const cairo_matrix_t& m, bool visible, bool dirty, bool shifted, bool overlaid, bool clipped,
            const Rect& clip) {
    visible = visible && !v.isHidden() && v.presentedAlpha() >= 0.01;
    // A drawn alpha or colour that an animation moved repaints the subtree.
    dirty = dirty || v.needsDisplay() || v.presentationChanged_;
    v.presentationChanged_ = false;
    // What drawRect covers changes only with a mark.
    // (Kept relative to the bounds origin, which a scroll moves.)
    if (dirty || !v.painted_)
      v.paintedDrawingBounds_ = v.drawingBounds().offsetBy(-v.presentedBounds().x(), -v.presentedBounds().y());
    Rect drawn = v.paintedDrawingBounds_.offsetBy(v.presentedBounds().x(), v.presentedBounds().y());
    Rect box = visible ? inkBox(v, drawn, m) : Rect{};
    if (box.width() <= 0 || box.height() <= 0) box = {};
    bool had = v.painted_;
    // Where this view's kept pixels are now.
    Rect kept = shifted && had && v.paintedBox_.width() > 0 ? v.paintedBox_.offsetBy(shiftX, shiftY) : v.paintedBox_;
    // The same box is not enough: content moved by less than a pixel keeps
    // its rounded box. The view must land exactly where its pixels are (its
    // place on the device, its own scrolling aside).
    const AffineTransform& pm = v.paintedMatrix_;
    const Rect vb = v.presentedBounds();
    const double fx = m.x0 + m.xx * vb.x() + m.xy * vb.y(), fy = m.y0 + m.yx * vb.x() + m.yy * vb.y();
    const double sx = shifted ? shiftX : 0, sy = shifted ? shiftY : 0;
    const bool sameBox = box == kept && pm.a == m.xx && pm.b == m.yx && pm.c == m.xy && pm.d == m.yy &&
                         std::abs(pm.tx + sx - fx) < 1e-9 && std::abs(pm.ty + sy - fy) < 1e-9;
    v.paintedMatrix_ = {m.xx, m.yx, m.xy, m.yy, fx, fy};
    if (dirty || !had || !sameBox) {
      if (!had) {
        add(box);
      } else if (movedDone) {
        addOver(v.paintedBox_, box);
      } else {
        add(kept);
        add(box);
      }
    } else if (movedDone && meetsRegion(box) && !paintsNothing(v)) {
      // Unchanged, but painted over the moved area: its old pixels moved away.
      addOver(v.paintedBox_, box);
    }
    v.paintedBox_ = box;
    v.painted_ = true;
    v.clearNeedsDisplay();

    bool movesHere = false;
    auto* sv = dynamic_cast<ScrollView*>(&v);
    if (sv) {
      const Rect b = v.presentedBounds();
      Rect band = sv->indicatorBand();
      if (!band.isEmpty()) band = band.offsetBy(-b.x(), -b.y());
      if (visible && had && !dirty && sameBox && !(b.origin == v.paintedOrigin_) &&
          canMove(*sv, m, overlaid, clipped, clip)) {
        moving = movesHere = true;
      }
      // The indicator stays put while the content moves: its strip (old and
      // new) is drawn again whenever it shows or goes.
      if (!(band == sv->paintedIndicator_) || (movesHere && !band.isEmpty())) {
        cairo_matrix_t fm = m;
        cairo_matrix_t t;
        cairo_matrix_init_translate(&t, b.x(), b.y());
        cairo_matrix_multiply(&fm, &t, &fm);
        if (!sv->paintedIndicator_.isEmpty()) add(deviceBox(sv->paintedIndicator_, fm, 2));
        if (!band.isEmpty()) add(deviceBox(band, fm, 2));
      }
      sv->paintedIndicator_ = band;
    }
    v.paintedOrigin_ = v.presentedBounds().origin;

    const Layer& layer = v.layer();
    bool subOverlaid = overlaid || v.presentedAlpha() < 1 || layer.maskImage() || layer.borderWidth() > 0;
    Rect subClip = clip;
    if (v.clipsToBounds()) {
      // A rotated or rounded clip cuts its content along antialiased edges
      // that do not move with it.
      if (m.xy != 0 || m.yx != 0 || layer.cornerRadius() > 0) {
        subOverlaid = true;
      } else {
        Rect c = deviceRect(v.presentedBounds(), m);
        subClip = clipped ? clip.intersection(c) : c;
      }
    }
    for (auto& s : std::vector<ViewRef>(v.subviews())) {
      cairo_matrix_t sm = m;
      cairo_matrix_t t;
      cairo_matrix_init_translate(&t, s->presentedCenter().x, s->presentedCenter().y);
      cairo_matrix_multiply(&sm, &t, &sm);
      if (!s->presentedTransform().isIdentity()) {
        const AffineTransform a = s->presentedTransform();
        cairo_matrix_init(&t, a.a, a.b, a.c, a.d, a.tx, a.ty);
        cairo_matrix_multiply(&sm, &t, &sm);
      }
      Point an = s->layer().anchorPoint();
      Rect sb = s->presentedBounds();
      cairo_matrix_init_translate(&t, -an.x * sb.width() - sb.x(), -an.y * sb.height() - sb.y());
      cairo_matrix_multiply(&sm, &t, &sm);
      walk(*s, sm, visible, dirty, shifted || movesHere, subOverlaid, clipped || v.clipsToBounds(), subClip);
    }
    if (movesHere) {
      movedDone = true;
      // What the content did not cover before comes into view.
      cairo_region_t* exposed = cairo_region_create_rectangle(&region);
      cairo_rectangle_int_t carried{region.x + shiftX, region.y + shiftY, region.width, region.height};
      cairo_region_subtract_rectangle(exposed, &carried);
      cairo_region_union(damage, exposed);
      cairo_region_destroy(exposed);
    }
  }

  // Moves the kept pixels of the moved scroll's area in the frame.
  void movePixels(cairo_surface_t* surface) const {
    if (!moving) return;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The rows and columns that stay inside the area once moved.
    const int w = region.width - std::abs(shiftX), h = region.height - std::abs(shiftY);
    const int srcX = region.x + std::max(0, -shiftX), dstX = region.x + std::max(0, shiftX);
    const int srcY = region.y + std::max(0, -shiftY), dstY = region.y + std::max(0, shiftY);
    const size_t bytes = static_cast<size_t>(w) * 4;
    auto row = [&](int i) {
      std::memmove(data + static_cast<size_t>(dstY + i) * stride + static_cast<size_t>(dstX) * 4,
                   data + static_cast<size_t>(srcY + i) * stride + static_cast<size_t>(srcX) * 4, bytes);
    };
    // Rows are copied away from the direction of the move, so none is read
    // after being written.
    if (shiftY > 0) {
      for (int i = h - 1; i >= 0; --i) row(i);
    } else {
      for (int i = 0; i < h; ++i) row(i);
    }
    cairo_surface_mark_dirty(surface);
  }
};

namespace {

int tilesAcross(int w) { return (w + FrameBuffer::kTile - 1) / FrameBuffer::kTile; }
int tilesDown(int h) { return (h + FrameBuffer::kTile - 1) / FrameBuffer::kTile; }

PixelRect tileRect(int tx, int ty, int w, int h) {
  int x = tx * FrameBuffer::kTile, y = ty * FrameBuffer::kTile;
  return {x, y, std::min(FrameBuffer::kTile, w - x), std::min(FrameBuffer::kTile, h - y)};
}

// Paints the tree unclipped into a surface of the tile's own extents placed at
// its device offset: the tile's pixels of the target, cleared, seen through a
// surface of their own (no scratch surface made and copied in per tile). A
// tile's pixels depend only on the tree and the tile's place, never on which
// other tiles are drawn, so a partial redraw is exactly a full one (a clip of
// other extents would antialias clipped shapes differently at their edges).
void paintTile(View& root, double scale, cairo_surface_t* target, const PixelRect& r) {
  const Rect b = root.bounds();
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  if (!data || cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) return;
  unsigned char* origin = data + static_cast<size_t>(r.y) * stride + static_cast<size_t>(r.x) * 4;
  for (int y = 0; y < r.height; ++y)
    std::memset(origin + static_cast<size_t>(y) * stride, 0, static_cast<size_t>(r.width) * 4);
  cairo_surface_t* tile = cairo_image_surface_create_for_data(origin, CAIRO_FORMAT_ARGB32, r.width, r.height, stride);
  cairo_surface_set_device_offset(tile, -r.x, -r.y);
  cairo_t* sc = cairo_create(tile);
  cairo_scale(sc, scale, scale);
  cairo_translate(sc, -b.x(), -b.y());
  {
    GraphicsContext gc(sc);
    Renderer::paint(root, gc);
  }
  cairo_destroy(sc);
  cairo_surface_flush(tile);
  cairo_surface_finish(tile);
  cairo_surface_destroy(tile);
  cairo_surface_mark_dirty_rectangle(target, r.x, r.y, r.width, r.height);
}

int pixelSize(double points, double scale) {
  return std::max(1, static_cast<int>(std::ceil(std::max(1.0, points) * scale - 1e-9)));
}

}  // namespace

ImageRef FrameBuffer::renderFull(View& root, double scale) {
  if (scale <= 0) scale = Screen::main().scale();
  View::layoutPendingViews();
  Animator::sample();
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

void FrameBuffer::copyChanged(const std::function<void(const PixelRect&, const unsigned char*)>& copy) const {
  if (!surface_) return;
  cairo_surface_flush(surface_);
  const unsigned char* d = data();
  const size_t s = static_cast<size_t>(stride());
  for (const PixelRect& r : lastChanged_) copy(r, d + static_cast<size_t>(r.y) * s + static_cast<size_t>(r.x) * 4);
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
  // What animations show at this frame's time.
  Animator::sample();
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
  walker.walk(root, m, true, false, false, false, false, Rect::null());
  // Boxes of views that left the window since the last frame (they may lie
  // where kept pixels moved).
  if (auto* win = dynamic_cast<Window*>(&root)) {
    for (const Rect& r : win->lostBoxes_) walker.addOver(r, r);
    win->lostBoxes_.clear();
  }
  cairo_rectangle_int_t all{0, 0, w, h};
  bool moved = false;
  if (full_) {
    cairo_region_union_rectangle(damage, &all);
  } else {
    walker.movePixels(surface_);
    moved = walker.moving;
  }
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
  lastChanged_ = lastDamage_;
  if (moved) lastChanged_.push_back({walker.region.x, walker.region.y, walker.region.width, walker.region.height});
  if (lastDamage_.empty()) {
    drawnAt_ = View::changeCount();
    // Pixels that only moved changed the frame all the same.
    return moved;
  }

  for (const auto& r : lastDamage_) paintTile(root, scale, surface_, r);
  cairo_surface_flush(surface_);
  ++frames_;
  // A mark made while drawing stays on its view and is drawn with the next change.
  drawnAt_ = View::changeCount();
  return true;
}

}  // namespace ui
