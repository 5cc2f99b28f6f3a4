// ImageContext: an off-screen bitmap of a size in points at a scale, drawn with
// a GraphicsContext and turned into an Image (the platform's image context).
#pragma once

#include <memory>

#include "Platform/UI/Geometry.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Image.h"

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class Color;

class ImageContext {
 public:
  // scale <= 0 means the screen's scale. An opaque context starts black, a
  // non-opaque one transparent.
  ImageContext(Size size, bool opaque, double scale);
  ~ImageContext();
  ImageContext(const ImageContext&) = delete;
  ImageContext& operator=(const ImageContext&) = delete;

  GraphicsContext& context() { return *gc_; }
  Size size() const { return size_; }
  double scale() const { return scale_; }
  // The picture so far (the context stays usable).
  ImageRef image() const;

  // One-point image of a colour (scale 1).
  static ImageRef imageWithColor(const Color& color, Size size = {1, 1});

 private:
  Size size_;
  double scale_;
  bool opaque_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::unique_ptr<GraphicsContext> gc_;
};

}  // namespace ui
