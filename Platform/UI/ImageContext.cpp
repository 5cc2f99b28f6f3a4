/*
 * Draws into an off-screen cairo surface measured in device pixels and copies the result out as an
 * Image. The constructor makes the surface, then a cairo context on it, and scales that context so
 * callers draw in points. image() only reads the surface back, so drawing and reading can
 * alternate.
 */
#include "Platform/UI/ImageContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Platform/UI/Color.h"
#include "Platform/UI/Screen.h"

namespace ui {

ImageContext::ImageContext(Size size, bool opaque, double scale)
    : size_(size), scale_(scale > 0 ? scale : Screen::main().scale()), opaque_(opaque) {
  // The 1e-9 absorbs rounding noise: 20.0000000001 gives 20 pixels, while 20.5 gives 21. An empty
  // size still gets one pixel.
  int w = std::max(1, static_cast<int>(std::ceil(size.width * scale_ - 1e-9)));
  int h = std::max(1, static_cast<int>(std::ceil(size.height * scale_ - 1e-9)));
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cr_ = cairo_create(surface_);
  if (opaque_) {
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_paint(cr_);
  }
  cairo_scale(cr_, scale_, scale_);
  gc_ = std::make_unique<GraphicsContext>(cr_);
}

ImageContext::~ImageContext() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

ImageRef ImageContext::image() const {
  cairo_surface_flush(surface_);
  int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  // A surface cairo could not create has no data, so the caller gets null.
  if (!data) return nullptr;
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // The stride counts bytes and may include padding, so rows are copied singly into the packed
    // vector.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    std::copy(row, row + w, px.begin() + static_cast<long>(y) * w);
  }
  if (opaque_)
    for (auto& p : px) p |= 0xFF000000u;
  return Image::fromPixels(w, h, std::move(px), scale_);
}

ImageRef ImageContext::imageWithColor(const Color& color, Size size) {
  ImageContext ctx(size, false, 1);
  ctx.context().fillRect({0, 0, size.width, size.height}, color);
  return ctx.image();
}

}  // namespace ui
