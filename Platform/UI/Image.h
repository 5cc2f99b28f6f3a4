// Image: an immutable bitmap with a scale (pixels per point), as the phone
// platform's image: size() is in points (pixels / scale). Pixels are 32-bit
// premultiplied ARGB in native byte order (cairo's ARGB32), rows of width*4 bytes.
//
// An orientation flag (the platform's numbering: 0 up, 1 down, 2 left, 3 right,
// 4-7 their mirrored forms) says how the bitmap is turned for display, as a
// camera file's EXIF orientation does: size() is the displayed size (width and
// height swapped for the left and right kinds) and drawing shows it upright; the
// pixel accessors and encoders see the bitmap as stored.
//
// Resizable images keep the bitmap and cap insets; drawing them into a larger
// rectangle is nine-slice (corners kept, edges and middle stretched or tiled).
//
// Codecs: PNG (libpng), JPEG (libjpeg-turbo, quality 0...1), GIF (giflib, first
// frame on decode; a 256-colour palette on encode), WebP (libwebp, decode here;
// encode through codecs::encodeWebP). Decoding bad bytes gives nil.
//
// Named resources: imageNamed("icon") looks in the resource folder for
// icon@3x.png / icon@2x.png / icon.png (the screen scale first) and sets the
// scale from the suffix; names may carry their extension ("icon.png").
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.h"
#include "Platform/UI/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class Image;
using ImageRef = std::shared_ptr<Image>;

class Image : public fnd::Object {
 public:
  enum class ResizingMode { Tile = 0, Stretch = 1 };
  enum class Format { Unknown, PNG, JPEG, GIF, WebP };
  enum class Orientation {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7
  };

  // ---- Making images -------------------------------------------------
  // Takes premultiplied ARGB32 pixels (width * height words).
  static ImageRef fromPixels(int pixelWidth, int pixelHeight, std::vector<uint32_t> pixels, double scale = 1.0);
  // Straight (non-premultiplied) RGBA bytes, 4 per pixel.
  static ImageRef fromRGBA(int pixelWidth, int pixelHeight, const uint8_t* rgba, double scale = 1.0);
  // Decodes PNG, JPEG, GIF or WebP bytes; nil when the bytes are none of them or corrupt.
  static ImageRef fromData(const std::vector<uint8_t>& bytes, double scale = 1.0);
  static ImageRef fromFile(const std::string& path, double scale = 1.0);
  // A resource image by name (see above); nil when missing. Cached per name.
  static ImageRef imageNamed(const std::string& name);
  // One point (scale 1) filled with the colour components (straight RGBA 0...1).
  static ImageRef filled(Size size, double r, double g, double b, double a, double scale = 1.0);
  static Format sniffFormat(const std::vector<uint8_t>& bytes);

  // ---- Properties ------------------------------------------------------
  Size size() const {
    return swapsSides() ? Size{pixelHeight_ / scale_, pixelWidth_ / scale_}
                        : Size{pixelWidth_ / scale_, pixelHeight_ / scale_};
  }
  Orientation orientation() const { return orientation_; }
  // True for the left and right kinds, whose bitmap lies on its side.
  bool swapsSides() const {
    return static_cast<int>(orientation_) == 2 || static_cast<int>(orientation_) == 3 ||
           static_cast<int>(orientation_) >= 6;
  }
  double scale() const { return scale_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  const std::vector<uint32_t>& pixels() const { return *pixels_; }
  // The same pixels, shared (they never change), for drawing without a copy.
  const std::shared_ptr<const std::vector<uint32_t>>& sharedPixels() const { return pixels_; }
  // Straight RGBA of one pixel (0 when outside), 0xRRGGBBAA.
  uint32_t rgbaAt(int px, int py) const;
  bool hasAlpha() const;

  // ---- Resizable variants (share the bitmap) ---------------------------
  // Cap insets in points; zero insets mean a plain image.
  const EdgeInsets& capInsets() const { return capInsets_; }
  ResizingMode resizingMode() const { return resizingMode_; }
  bool isResizable() const { return !capInsets_.isZero(); }
  // The platform's stretchable image: left cap L, top cap T; the right cap is
  // width - L - 1 and the bottom cap height - T - 1 (a one-point middle) when the
  // cap is non-zero, else 0.
  ImageRef stretchable(int leftCapWidth, int topCapHeight) const;
  int leftCapWidth() const { return leftCap_; }
  int topCapHeight() const { return topCap_; }
  ImageRef resizable(const EdgeInsets& capInsets, ResizingMode mode = ResizingMode::Tile) const;
  ImageRef withScale(double scale) const;
  // The same bitmap at a scale with an orientation flag.
  ImageRef withScaleAndOrientation(double scale, Orientation orientation) const;

  // ---- Encoding ----------------------------------------------------------
  std::vector<uint8_t> pngData() const;
  // quality 0...1 (1.0 is libjpeg quality 100).
  std::vector<uint8_t> jpegData(double quality) const;
  std::vector<uint8_t> gifData() const;
  // Atomic write of the encoding chosen by the path's extension (.jpg/.jpeg/.gif,
  // else PNG); false on failure.
  bool writeToFile(const std::string& path, double jpegQuality = 1.0) const;

  std::string className() const override { return "UIImage"; }
  std::string description() const override;

  Image(int w, int h, std::shared_ptr<const std::vector<uint32_t>> pixels, double scale);

 private:
  int pixelWidth_;
  int pixelHeight_;
  double scale_;
  std::shared_ptr<const std::vector<uint32_t>> pixels_;
  // The cairo surface drawing reads the pixels through, made at the first
  // draw and kept while the image lives (every tile of every frame draws it).
  friend cairo_surface_t* cairoSurfaceOf(const Image& image);
  struct DrawnSurface {
    DrawnSurface() = default;
    DrawnSurface(const DrawnSurface&) {}
    DrawnSurface& operator=(const DrawnSurface&);
    ~DrawnSurface();
    mutable std::atomic<cairo_surface_t*> surface{nullptr};
  };
  DrawnSurface drawn_;
  EdgeInsets capInsets_;
  ResizingMode resizingMode_ = ResizingMode::Tile;
  int leftCap_ = 0;
  int topCap_ = 0;
  Orientation orientation_ = Orientation::Up;
};

// Where imageNamed() looks: the folder set here, else the main bundle's
// resource path.
std::string imageResourceRoot();
void setImageResourceRoot(const std::string& path);
// Drops the imageNamed() cache (tests).
void clearImageCache();

// Gaussian blur with the edges clamped (edge pixels extend outward, so the
// result keeps the input's size and has no dark border). sigma is the standard
// deviation in pixels; the platform filter's "radius" is this sigma.
ImageRef gaussianBlur(const Image& image, double sigma);

}  // namespace ui
