// A view's drawing over cairo and pango: fills, strokes, rounded rectangles,
// images (nine-slice for resizable ones), text, clipping and transforms in the
// view's point coordinates.
#include "Platform/UI/GraphicsContext.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/TextBackends.h"

namespace ui {

namespace {
using PixelsRef = std::shared_ptr<const std::vector<uint32_t>>;
// The image pixels a surface made by cairoSurfaceOf reads (user data).
cairo_user_data_key_t kKeepPixelsKey;
cairo_surface_t* newCairoSurfaceOf(const Image& image);
}  // namespace

cairo_surface_t* cairoSurfaceOf(const Image& image) {
  // The image's own pixels are already cairo's premultiplied ARGB32 with rows
  // of width * 4 bytes: the surface reads them where they are, keeping them
  // alive for as long as it lives. Nothing ever draws into it. The image
  // keeps the first one made; a draw takes a reference to it.
  if (cairo_surface_t* kept = image.drawn_.surface.load(std::memory_order_acquire))
    return cairo_surface_reference(kept);
  cairo_surface_t* made = newCairoSurfaceOf(image);
  if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) return made;
  cairo_surface_t* expected = nullptr;
  if (image.drawn_.surface.compare_exchange_strong(expected, made, std::memory_order_acq_rel))
    return cairo_surface_reference(made);
  // Another thread's came first.
  cairo_surface_destroy(made);
  return cairo_surface_reference(expected);
}

namespace {

cairo_surface_t* newCairoSurfaceOf(const Image& image) {
  int w = image.pixelWidth(), h = image.pixelHeight();
  const auto& shared = image.sharedPixels();
  if (!shared || w <= 0 || h <= 0 || shared->size() < static_cast<size_t>(w) * h ||
      cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w) != w * 4)
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 0), std::max(h, 0));
  auto* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(shared->data()));
  cairo_surface_t* s = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, w, h, w * 4);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
  auto* keep = new std::shared_ptr<const std::vector<uint32_t>>(shared);
  cairo_surface_set_user_data(s, &kKeepPixelsKey, keep,
                              [](void* p) { delete static_cast<std::shared_ptr<const std::vector<uint32_t>>*>(p); });
  return s;
}

}  // namespace

namespace {

void setColor(cairo_t* cr, const Color& c) {
  if (c.space() == Color::Space::Pattern && c.patternImage()) {
    const Image& img = *c.patternImage();
    cairo_surface_t* s = cairoSurfaceOf(img);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, img.scale(), img.scale());
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_surface_destroy(s);
    return;
  }
  auto v = c.rgba();
  cairo_set_source_rgba(cr, std::clamp(v[0], 0.0, 1.0), std::clamp(v[1], 0.0, 1.0), std::clamp(v[2], 0.0, 1.0),
                        std::clamp(v[3], 0.0, 1.0));
}

void roundedPath(cairo_t* cr, const Rect& r, double radius) {
  double x = r.minX(), y = r.minY(), w = std::abs(r.width()), h = std::abs(r.height());
  radius = std::max(0.0, std::min(radius, std::min(w, h) / 2));
  if (radius <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Scaled renderings of image pieces, kept so that drawing a photo again at the
// same size on whole device pixels (every frame of a scroll, every tile of a
// frame) copies pixels instead of filtering the bitmap again. An entry is the
// very picture the filter gives on the device, so drawing from it is drawing
// the bitmap; it is found by the bitmap (while that lives), the piece and the
// device size, and the least recently used go past a budget.
class ScaledImageCache {
 public:
  static ScaledImageCache& shared() {
    static ScaledImageCache cache;
    return cache;
  }

  // The piece (sx, sy, sw, sh) of s filtered to dw x dw device pixels; a new
  // reference the caller destroys. nullptr when s is not an image's surface.
  cairo_surface_t* get(cairo_surface_t* s, double sx, double sy, double sw, double sh, int dw, int dh) {
    auto* keep = static_cast<PixelsRef*>(cairo_surface_get_user_data(s, &kKeepPixelsKey));
    if (!keep || !*keep) return nullptr;
    const void* pixels = (*keep)->data();
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (cairo_surface_t* kept = findLocked(pixels, sx, sy, sw, sh, dw, dh)) return kept;
    }
    // Filtering a photo takes a while: it is done outside the lock, so that
    // the main thread drawing a kept rendering never waits for a worker
    // scaling another picture.
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, dw, dh);
    cairo_t* cr = cairo_create(out);
    cairo_surface_t* sub = cairo_surface_create_for_rectangle(s, sx, sy, sw, sh);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(sub);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, sw / dw, sh / dh);
    cairo_pattern_set_matrix(p, &m);
    cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_surface_destroy(sub);
    cairo_destroy(cr);
    cairo_surface_flush(out);
    out = opaqueIfItIs(out, dw, dh);
    size_t bytes = static_cast<size_t>(dw) * dh * 4;
    std::lock_guard<std::mutex> guard(mutex_);
    // Another thread may have kept the same rendering meanwhile: one copy stays.
    if (cairo_surface_t* kept = findLocked(pixels, sx, sy, sw, sh, dw, dh)) {
      cairo_surface_destroy(out);
      return kept;
    }
    drop(pixels, sx, sy, sw, sh, dw, dh);
    entries_.push_front({pixels, *keep, sx, sy, sw, sh, dw, dh, cairo_surface_reference(out), bytes});
    bytes_ += bytes;
    while (bytes_ > kBudget && entries_.size() > 1) {
      bytes_ -= entries_.back().bytes;
      cairo_surface_destroy(entries_.back().surface);
      entries_.pop_back();
    }
    return out;
  }

 private:
  static constexpr size_t kBudget = 48u << 20;
  struct Entry {
    const void* pixels;
    std::weak_ptr<const std::vector<uint32_t>> owner;
    double sx, sy, sw, sh;
    int dw, dh;
    cairo_surface_t* surface;
    size_t bytes;
  };
  // A picture with no transparent pixel becomes an RGB24 surface, which
  // cairo copies instead of blending.
  static cairo_surface_t* opaqueIfItIs(cairo_surface_t* argb, int w, int h) {
    const unsigned char* data = cairo_image_surface_get_data(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < w; ++x)
        if ((row[x] >> 24) != 0xff) return argb;
    }
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(rgb) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_stride(rgb) != stride) {
      cairo_surface_destroy(rgb);
      return argb;
    }
    cairo_surface_flush(rgb);
    std::memcpy(cairo_image_surface_get_data(rgb), data, static_cast<size_t>(stride) * h);
    cairo_surface_mark_dirty(rgb);
    cairo_surface_destroy(argb);
    return rgb;
  }
  // A live kept rendering, made the most recent; a new reference, or nullptr.
  cairo_surface_t* findLocked(const void* pixels, double sx, double sy, double sw, double sh, int dw, int dh) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->pixels != pixels || it->sx != sx || it->sy != sy || it->sw != sw || it->sh != sh || it->dw != dw ||
          it->dh != dh)
        continue;
      if (it->owner.expired()) return nullptr;  // an old bitmap's address, reused
      entries_.splice(entries_.begin(), entries_, it);
      return cairo_surface_reference(it->surface);
    }
    return nullptr;
  }
  void drop(const void* pixels, double sx, double sy, double sw, double sh, int dw, int dh) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->pixels == pixels && it->sx == sx && it->sy == sy && it->sw == sw && it->sh == sh && it->dw == dw &&
          it->dh == dh) {
        bytes_ -= it->bytes;
        cairo_surface_destroy(it->surface);
        entries_.erase(it);
        return;
      }
    }
  }
  std::mutex mutex_;
  std::list<Entry> entries_;
  size_t bytes_ = 0;
};

bool wholePixel(double v) { return std::abs(v - std::round(v)) < 1e-6; }

// Draws source rectangle (pixels) of the surface into a destination rectangle (points).
void drawSlice(cairo_t* cr, cairo_surface_t* s, double sx, double sy, double sw, double sh, const Rect& d, bool tile,
               double scale, double alpha) {
  if (sw <= 0 || sh <= 0 || d.width() <= 0 || d.height() <= 0) return;
  if (!tile) {
    // A piece whose place measures whole device pixels is drawn on whole
    // pixels, from its kept rendering when resized: a place between pixels (a
    // picture centred in a banner of fractional height, the rows under it) is
    // taken to the nearest pixel, at most half a pixel off, instead of
    // resampling the picture at every draw. floor(x + 0.5) rounds a place
    // the same way in every tile (the tiles differ by whole pixels).
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    double x0 = ctm.xx * d.x() + ctm.x0, y0 = ctm.yy * d.y() + ctm.y0;
    double x1 = ctm.xx * d.maxX() + ctm.x0, y1 = ctm.yy * d.maxY() + ctm.y0;
    if (ctm.xy == 0 && ctm.yx == 0 && ctm.xx > 0 && ctm.yy > 0 && wholePixel(x1 - x0) && wholePixel(y1 - y0)) {
      int dx = static_cast<int>(std::floor(x0 + 0.5)), dy = static_cast<int>(std::floor(y0 + 0.5));
      int dw = static_cast<int>(std::round(x1 - x0)), dh = static_cast<int>(std::round(y1 - y0));
      bool resized = std::abs(dw - sw) > 1e-9 || std::abs(dh - sh) > 1e-9;
      if (!resized && wholePixel(sx) && wholePixel(sy)) {
        // The piece at its own size on whole pixels (a carousel's kept
        // rendering at any step of its slide): its pixels as they are, read
        // from the picture itself, with no padded copy of the piece to filter.
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, dx, dy, dw, dh);
        cairo_clip(cr);
        cairo_set_source_surface(cr, s, dx - std::round(sx), dy - std::round(sy));
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
        return;
      }
      if (resized && dw > 0 && dh > 0 && static_cast<int64_t>(dw) * dh <= (4 << 20)) {
        if (cairo_surface_t* scaled = ScaledImageCache::shared().get(s, sx, sy, sw, sh, dw, dh)) {
          cairo_save(cr);
          cairo_identity_matrix(cr);
          cairo_rectangle(cr, dx, dy, dw, dh);
          cairo_clip(cr);
          cairo_set_source_surface(cr, scaled, dx, dy);
          cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
          cairo_paint_with_alpha(cr, alpha);
          cairo_restore(cr);
          cairo_surface_destroy(scaled);
          return;
        }
      }
    }
  }
  cairo_save(cr);
  cairo_rectangle(cr, d.x(), d.y(), d.width(), d.height());
  cairo_clip(cr);
  // A piece of the picture is read through a sub-surface; the whole picture
  // is read as it is (a sub-surface sampled past its edges makes the image
  // compositor copy it into a padded image at every draw).
  const bool whole = cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE && sx == 0 && sy == 0 &&
                     sw == cairo_image_surface_get_width(s) && sh == cairo_image_surface_get_height(s);
  cairo_surface_t* sub = whole ? cairo_surface_reference(s) : cairo_surface_create_for_rectangle(s, sx, sy, sw, sh);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(sub);
  cairo_matrix_t m;
  if (tile) {
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_matrix_init_scale(&m, scale, scale);
    cairo_matrix_translate(&m, -d.x(), -d.y());
  } else {
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_matrix_init_scale(&m, sw / d.width(), sh / d.height());
    cairo_matrix_translate(&m, -d.x(), -d.y());
  }
  cairo_pattern_set_matrix(p, &m);
  cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
  cairo_set_source(cr, p);
  cairo_paint_with_alpha(cr, alpha);
  cairo_pattern_destroy(p);
  cairo_surface_destroy(sub);
  cairo_restore(cr);
}

// The stored bitmap's pixel under a pixel of the upright picture, for each
// orientation flag (the EXIF meanings: "right" is a bitmap turned a quarter to
// the left, shown turned back a quarter clockwise; mirrored kinds flip first).
void uprightToBitmap(Image::Orientation o, double w, double h, cairo_matrix_t* m) {
  switch (o) {
    case Image::Orientation::Up: cairo_matrix_init(m, 1, 0, 0, 1, 0, 0); break;
    case Image::Orientation::Down: cairo_matrix_init(m, -1, 0, 0, -1, w, h); break;
    case Image::Orientation::UpMirrored: cairo_matrix_init(m, -1, 0, 0, 1, w, 0); break;
    case Image::Orientation::DownMirrored: cairo_matrix_init(m, 1, 0, 0, -1, 0, h); break;
    case Image::Orientation::Right: cairo_matrix_init(m, 0, -1, 1, 0, 0, h); break;
    case Image::Orientation::Left: cairo_matrix_init(m, 0, 1, -1, 0, w, 0); break;
    case Image::Orientation::LeftMirrored: cairo_matrix_init(m, 0, 1, 1, 0, 0, 0); break;
    case Image::Orientation::RightMirrored: cairo_matrix_init(m, 0, -1, -1, 0, w, h); break;
  }
}

// An oriented bitmap drawn upright into d.
void drawOriented(cairo_t* cr, cairo_surface_t* s, const Image& image, const Rect& d, double alpha) {
  double pw = image.pixelWidth(), ph = image.pixelHeight();
  double uw = image.swapsSides() ? ph : pw, uh = image.swapsSides() ? pw : ph;
  cairo_save(cr);
  cairo_rectangle(cr, d.x(), d.y(), d.width(), d.height());
  cairo_clip(cr);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_matrix_t toUpright, toBitmap, m;
  cairo_matrix_init_scale(&toUpright, uw / d.width(), uh / d.height());
  cairo_matrix_translate(&toUpright, -d.x(), -d.y());
  uprightToBitmap(image.orientation(), pw, ph, &toBitmap);
  cairo_matrix_multiply(&m, &toUpright, &toBitmap);
  cairo_pattern_set_matrix(p, &m);
  cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
  cairo_set_source(cr, p);
  cairo_paint_with_alpha(cr, alpha);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

}  // namespace

void prepareImageForDrawing(const Image& image, const Rect& r, double scale) {
  if (scale <= 0 || image.orientation() != Image::Orientation::Up || image.isResizable()) return;
  // The device size drawSlice asks of the kept renderings for a place on whole pixels.
  const int dw = static_cast<int>(std::round(r.width() * scale)), dh = static_cast<int>(std::round(r.height() * scale));
  const int pw = image.pixelWidth(), ph = image.pixelHeight();
  if (dw <= 0 || dh <= 0 || (dw == pw && dh == ph) || static_cast<int64_t>(dw) * dh > (4 << 20)) return;
  cairo_surface_t* s = cairoSurfaceOf(image);
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    if (cairo_surface_t* scaled = ScaledImageCache::shared().get(s, 0, 0, pw, ph, dw, dh))
      cairo_surface_destroy(scaled);
  }
  cairo_surface_destroy(s);
}

GraphicsContext::GraphicsContext(cairo_t* cr) : cr_(cr) {}

void GraphicsContext::save() { cairo_save(cr_); }
void GraphicsContext::restore() { cairo_restore(cr_); }
void GraphicsContext::translate(double dx, double dy) { cairo_translate(cr_, dx, dy); }
void GraphicsContext::scale(double sx, double sy) { cairo_scale(cr_, sx, sy); }
void GraphicsContext::concat(const AffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_transform(cr_, &m);
}
void GraphicsContext::clipToRect(const Rect& r) {
  cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
  cairo_clip(cr_);
}
void GraphicsContext::clipToRoundedRect(const Rect& r, double radius) {
  roundedPath(cr_, r, radius);
  cairo_clip(cr_);
}
void GraphicsContext::beginTransparencyLayer(double alpha) {
  layerAlphas_.push_back(alpha);
  cairo_push_group(cr_);
}
void GraphicsContext::endTransparencyLayer() {
  if (layerAlphas_.empty()) return;
  double alpha = layerAlphas_.back();
  layerAlphas_.pop_back();
  cairo_pop_group_to_source(cr_);
  cairo_paint_with_alpha(cr_, std::clamp(alpha, 0.0, 1.0));
}

void GraphicsContext::fillRect(const Rect& r, const Color& color) {
  cairo_save(cr_);
  setColor(cr_, color);
  cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
  if (color.space() == Color::Space::Pattern) {
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, std::clamp(color.alpha(), 0.0, 1.0));
  } else {
    cairo_fill(cr_);
  }
  cairo_restore(cr_);
}

void GraphicsContext::fillRoundedRect(const Rect& r, double radius, const Color& color) {
  cairo_save(cr_);
  setColor(cr_, color);
  roundedPath(cr_, r, radius);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void GraphicsContext::fillEllipse(const Rect& r, const Color& color) {
  if (r.width() <= 0 || r.height() <= 0) return;
  // The path is built under a scale; the source is set after it is undone (a
  // pattern colour keeps its tiles unscaled).
  cairo_save(cr_);
  cairo_translate(cr_, r.midX(), r.midY());
  cairo_scale(cr_, r.width() / 2, r.height() / 2);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr_);
  cairo_save(cr_);
  setColor(cr_, color);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void GraphicsContext::strokeRect(const Rect& r, double lineWidth, const Color& color) {
  strokeRoundedRect(r, 0, lineWidth, color);
}

void GraphicsContext::strokeRoundedRect(const Rect& r, double radius, double lineWidth, const Color& color) {
  if (lineWidth <= 0) return;
  cairo_save(cr_);
  setColor(cr_, color);
  // The border lies inside the rectangle, as a layer border does.
  Rect in{r.x() + lineWidth / 2, r.y() + lineWidth / 2, r.width() - lineWidth, r.height() - lineWidth};
  roundedPath(cr_, in, std::max(0.0, radius - lineWidth / 2));
  cairo_set_line_width(cr_, lineWidth);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

Path Path::offsetBy(double dx, double dy) const {
  Path out = *this;
  for (auto& e : out.elements_) {
    switch (e.op) {
      case Op::Move:
      case Op::Line:
      case Op::Arc:
        e.v[0] += dx;
        e.v[1] += dy;
        break;
      case Op::Curve:
        for (int i = 0; i < 6; i += 2) {
          e.v[i] += dx;
          e.v[i + 1] += dy;
        }
        break;
      case Op::Close: break;
    }
  }
  return out;
}

namespace {
void tracePath(cairo_t* cr, const Path& path) {
  cairo_new_path(cr);
  for (const auto& e : path.elements()) {
    switch (e.op) {
      case Path::Op::Move: cairo_move_to(cr, e.v[0], e.v[1]); break;
      case Path::Op::Line: cairo_line_to(cr, e.v[0], e.v[1]); break;
      case Path::Op::Curve: cairo_curve_to(cr, e.v[0], e.v[1], e.v[2], e.v[3], e.v[4], e.v[5]); break;
      case Path::Op::Arc: cairo_arc(cr, e.v[0], e.v[1], e.v[2], e.v[3], e.v[4]); break;
      case Path::Op::Close: cairo_close_path(cr); break;
    }
  }
}
}  // namespace

void GraphicsContext::fillPath(const Path& path, const Color& color) {
  cairo_save(cr_);
  setColor(cr_, color);
  tracePath(cr_, path);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void GraphicsContext::strokePath(const Path& path, double lineWidth, const Color& color) {
  if (lineWidth <= 0) return;
  cairo_save(cr_);
  setColor(cr_, color);
  tracePath(cr_, path);
  cairo_set_line_width(cr_, lineWidth);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void GraphicsContext::clipToPath(const Path& path) {
  tracePath(cr_, path);
  cairo_clip(cr_);
}

void GraphicsContext::fillPathWithShadow(const Path& path, const Color& color, Size offset, double blur,
                                         const Color& shadow) {
  Path moved = path.offsetBy(offset.width, offset.height);
  int rings = std::max(1, static_cast<int>(std::ceil(blur)));
  for (int i = rings; i >= 1; --i) {
    cairo_save(cr_);
    setColor(cr_, *shadow.withAlpha(shadow.alpha() / rings));
    tracePath(cr_, moved);
    cairo_set_line_width(cr_, 2.0 * i * blur / rings);
    cairo_stroke_preserve(cr_);
    cairo_fill(cr_);
    cairo_restore(cr_);
  }
  fillPath(path, color);
}

void GraphicsContext::strokeLine(Point from, Point to, double lineWidth, const Color& color) {
  cairo_save(cr_);
  setColor(cr_, color);
  cairo_set_line_width(cr_, lineWidth);
  cairo_move_to(cr_, from.x, from.y);
  cairo_line_to(cr_, to.x, to.y);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void GraphicsContext::drawImage(const Image& image, const Rect& r, double alpha) {
  if (r.width() <= 0 || r.height() <= 0) return;
  cairo_surface_t* s = cairoSurfaceOf(image);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  double sc = image.scale();
  double pw = image.pixelWidth(), ph = image.pixelHeight();
  if (image.orientation() != Image::Orientation::Up) {
    drawOriented(cr_, s, image, r, alpha);
    cairo_surface_destroy(s);
    return;
  }
  if (!image.isResizable()) {
    drawSlice(cr_, s, 0, 0, pw, ph, r, false, sc, alpha);
    cairo_surface_destroy(s);
    return;
  }
  EdgeInsets c = image.capInsets();
  // Caps that leave no middle in the bitmap stretch that direction whole.
  if ((c.left + c.right) * sc >= pw) c.left = c.right = 0;
  if ((c.top + c.bottom) * sc >= ph) c.top = c.bottom = 0;
  // Caps larger than the destination shrink in proportion.
  double fx = (c.left + c.right) > r.width() ? r.width() / (c.left + c.right) : 1;
  double fy = (c.top + c.bottom) > r.height() ? r.height() / (c.top + c.bottom) : 1;
  double dl = c.left * fx, dr = c.right * fx, dt = c.top * fy, db = c.bottom * fy;
  double sl = c.left * sc, sr = c.right * sc, st = c.top * sc, sb = c.bottom * sc;
  double smw = pw - sl - sr, smh = ph - st - sb;
  double dmw = r.width() - dl - dr, dmh = r.height() - dt - db;
  bool tile = image.resizingMode() == Image::ResizingMode::Tile && !(smw <= sc && smh <= sc);
  double xs[3] = {r.x(), r.x() + dl, r.x() + dl + dmw};
  double ws[3] = {dl, dmw, dr};
  double ys[3] = {r.y(), r.y() + dt, r.y() + dt + dmh};
  double hs[3] = {dt, dmh, db};
  double sxs[3] = {0, sl, pw - sr};
  double sws[3] = {sl, smw, sr};
  double sys[3] = {0, st, ph - sb};
  double shs[3] = {st, smh, sb};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      bool middle = i == 1 || j == 1;
      drawSlice(cr_, s, sxs[i], sys[j], sws[i], shs[j], {xs[i], ys[j], ws[i], hs[j]}, tile && middle, sc, alpha);
    }
  cairo_surface_destroy(s);
}

ShapedText::~ShapedText() { clear(); }

ShapedText& ShapedText::operator=(const ShapedText& other) {
  if (this != &other) clear();
  return *this;
}

void ShapedText::clear() {
  if (lines_.empty()) return;
  std::lock_guard<std::mutex> guard(pangotext::lock());
  clearLocked();
}

void ShapedText::clearLocked() {
  for (const Line& line : lines_) {
    if (line.text) g_object_unref(line.text);
    if (line.shadow) g_object_unref(line.shadow);
  }
  lines_.clear();
}

void GraphicsContext::drawText(const AttributedString& text, const TextLayout& layout, const Rect& r,
                               TextAlignment alignment, ShapedText* kept) {
  std::lock_guard<std::mutex> guard(pangotext::lock());
  if (kept && kept->lines_.size() < layout.lines.size()) kept->lines_.resize(layout.lines.size());
  // A line's layout: the kept one brought to this context, or a new one.
  auto shaped = [&](PangoLayout** slot, const AttributedString& lineText) {
    if (slot && *slot) {
      pango_cairo_update_layout(cr_, *slot);
      return *slot;
    }
    PangoLayout* pl = pangotext::makeLayout(cr_, lineText, true);
    if (slot) *slot = pl;
    return pl;
  };
  double y = r.y();
  for (size_t li = 0; li < layout.lines.size(); ++li) {
    const TextLine& line = layout.lines[li];
    AttributedString lineText;
    ShapedText::Line* keptLine = kept ? &kept->lines_[li] : nullptr;
    const bool haveText = keptLine && keptLine->text;
    if (haveText) {
      // Only the line's emptiness and attributes are read from the text.
    } else if (line.truncated) {
      TextAttributes a = text.attributesAt(line.range.location);
      lineText = AttributedString(line.displayText, a);
    } else {
      lineText = text.substring(line.range);
    }
    if (haveText || !lineText.empty()) {
      const TextAttributes& first = text.attributesAt(line.range.location);
      TextAlignment align = alignment;
      if (first.paragraphStyle && first.paragraphStyle->alignment != TextAlignment::Natural)
        align = first.paragraphStyle->alignment;
      PangoLayout* pl = shaped(keptLine ? &keptLine->text : nullptr, lineText);
      PangoRectangle logical;
      pango_layout_get_extents(pl, nullptr, &logical);
      double w = static_cast<double>(logical.width) / PANGO_SCALE;
      double x = r.x();
      if (align == TextAlignment::Center) x = r.x() + (r.width() - w) / 2;
      if (align == TextAlignment::Right) x = r.x() + r.width() - w;
      double pangoBaseline = static_cast<double>(pango_layout_get_baseline(pl)) / PANGO_SCALE;
      double top = y + line.baseline - pangoBaseline;
      if (first.shadow) {
        PangoLayout* sl = keptLine ? keptLine->shadow : nullptr;
        if (sl) {
          pango_cairo_update_layout(cr_, sl);
        } else {
          if (lineText.empty()) {
            lineText = line.truncated ? AttributedString(line.displayText, first) : text.substring(line.range);
          }
          ColorRef sc = first.shadow->color ? first.shadow->color : Color::gray(0, 1.0 / 3.0);
          AttributedString shadowText = lineText;
          TextAttributes over;
          over.foregroundColor = sc;
          shadowText.addAttributes(over, {0, shadowText.length()});
          sl = pangotext::makeLayout(cr_, shadowText, true);
          if (keptLine) keptLine->shadow = sl;
        }
        cairo_move_to(cr_, x + first.shadow->offset.width, top + first.shadow->offset.height);
        pango_cairo_show_layout(cr_, sl);
        if (!keptLine) g_object_unref(sl);
      }
      cairo_move_to(cr_, x, top);
      pango_cairo_show_layout(cr_, pl);
      if (!keptLine) g_object_unref(pl);
    }
    y += line.height;
  }
}

namespace {
// Rounding room when a line's bottom is compared with a rect's height.
constexpr double kTextFitSlack = 1e-6;
}  // namespace

void GraphicsContext::drawString(const std::string& text, const Font& font, const Color& color, const Rect& r,
                                 TextAlignment alignment, LineBreakMode mode) {
  TextAttributes a;
  a.font = font.withSize(font.pointSize());
  a.foregroundColor = std::make_shared<Color>(color.space(), color.components(), color.patternImage());
  AttributedString s(text, a);
  TextMeasurer& measurer = TextMeasurer::current();
  // As many lines as fit in the rect's height (at least one); when lines are
  // left over, the last one shown ends as the mode says ("…" when truncating).
  TextLayout l = measurer.layout(s, r.width(), 0, mode);
  size_t fit = 0;
  while (fit < l.lines.size() && l.lines[fit].top + l.lines[fit].height <= r.height() + kTextFitSlack) ++fit;
  fit = std::max<size_t>(fit, 1);
  if (fit < l.lines.size()) l = measurer.layout(s, r.width(), static_cast<int>(fit), mode);
  save();
  clipToRect(r);
  drawText(s, l, r, alignment);
  restore();
}

}  // namespace ui

RUXI_STATELESS(ScaledImageCache, "renderings of images at sizes, the same answer in every test");
