/*
 * Builds immutable bitmaps from raw pixels, encoded bytes, files or resource names, and derives
 * variants and encoded output from them. Each factory that makes new pixels ends in fromPixels,
 * which checks that the pixel count matches the sides; stretchable, resizable and
 * withScaleAndOrientation instead share the source's pixel vector. Named lookups go through a
 * process-wide cache behind one mutex, and changing the resource root empties it, since entries
 * are keyed by name alone. The encoders first turn the premultiplied words back into straight
 * RGBA.
 */
#include "Platform/UI/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/ImageCodecs.h"
#include "Platform/UI/Screen.h"

namespace ui {

namespace {

using codecs::premultiply;
using codecs::unpremultiply;

std::mutex& cacheMutex() {
  static std::mutex m;
  return m;
}
// Keyed by the name as the caller wrote it, so "icon" and "icon.png" take separate entries even
// when both load one file. Hold cacheMutex() for each access.
std::map<std::string, ImageRef>& cache() {
  static std::map<std::string, ImageRef> c;
  return c;
}
std::string& resourceRootOverride() {
  static std::string root;
  return root;
}

}  // namespace

// A scale of zero or below becomes 1, because size() divides by it.
Image::Image(int w, int h, std::shared_ptr<const std::vector<uint32_t>> pixels, double scale)
    : pixelWidth_(w), pixelHeight_(h), scale_(scale > 0 ? scale : 1), pixels_(std::move(pixels)) {}

ImageRef Image::fromPixels(int w, int h, std::vector<uint32_t> pixels, double scale) {
  // The product is taken in size_t so that large sides do not overflow int. rgbaAt() indexes by
  // the sides alone and relies on this match; whoever calls the public constructor directly must
  // keep it too.
  if (w <= 0 || h <= 0 || pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return nullptr;
  return std::make_shared<Image>(w, h, std::make_shared<const std::vector<uint32_t>>(std::move(pixels)), scale);
}

// Reads w * h * 4 bytes from rgba; the caller must provide that many, as only null can be detected
// here.
ImageRef Image::fromRGBA(int w, int h, const uint8_t* rgba, double scale) {
  if (w <= 0 || h <= 0 || !rgba) return nullptr;
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < px.size(); ++i) {
    const uint8_t* p = rgba + i * 4;
    uint32_t a = p[3];
    px[i] = (a << 24) | (premultiply(p[0], a) << 16) | (premultiply(p[1], a) << 8) | premultiply(p[2], a);
  }
  return fromPixels(w, h, std::move(px), scale);
}

Image::Format Image::sniffFormat(const std::vector<uint8_t>& b) {
  if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return Format::PNG;
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Format::JPEG;
  if (b.size() >= 6 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8') return Format::GIF;
  // RIFF is a container that other formats such as WAV use too, so the tag at bytes 8 to 11 has to
  // say WEBP as well.
  if (b.size() >= 12 && b[0] == 'R' && b[1] == 'I' && b[2] == 'F' && b[3] == 'F' && b[8] == 'W' && b[9] == 'E' &&
      b[10] == 'B' && b[11] == 'P')
    return Format::WebP;
  return Format::Unknown;
}

ImageRef Image::fromData(const std::vector<uint8_t>& bytes, double scale) {
  // The WebP and GIF decoders fill 32-bit words that go to fromPixels unchanged, while PNG and
  // JPEG yield straight RGBA bytes that fromRGBA still has to premultiply.
  if (sniffFormat(bytes) == Format::WebP) {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    return codecs::decodeWebPPixels(bytes, &w, &h, &px) ? fromPixels(w, h, std::move(px), scale) : nullptr;
  }
  if (sniffFormat(bytes) == Format::GIF) {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    return codecs::decodeGIFPixels(bytes, &w, &h, &px) ? fromPixels(w, h, std::move(px), scale) : nullptr;
  }
  codecs::Decoded d;
  bool ok = false;
  switch (sniffFormat(bytes)) {
    case Format::PNG: ok = codecs::decodePNG(bytes, &d); break;
    case Format::JPEG: ok = codecs::decodeJPEG(bytes, &d); break;
    case Format::WebP: ok = codecs::decodeWebP(bytes, &d); break;
    default: return nullptr;
  }
  if (!ok) return nullptr;
  return fromRGBA(d.width, d.height, d.rgba.data(), scale);
}

ImageRef Image::fromFile(const std::string& path, double scale) {
  auto bytes = fnd::FileManager::readFile(path);
  return bytes ? fromData(*bytes, scale) : nullptr;
}

std::string imageResourceRoot() {
  if (!resourceRootOverride().empty()) return resourceRootOverride();
  return fnd::Bundle::main().resourcePath();
}

void setImageResourceRoot(const std::string& path) {
  resourceRootOverride() = path;
  clearImageCache();
}

void clearImageCache() {
  std::lock_guard<std::mutex> lock(cacheMutex());
  // Images held elsewhere live on: the map drops only its own references.
  cache().clear();
}

ImageRef Image::imageNamed(const std::string& name) {
  // Two dots are refused anywhere, so even "a..b" gives nil; subfolders such as "icons/add" pass.
  if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') return nullptr;
  {
    // The lock covers the lookup only, not the disk work below. Two threads missing on one name
    // may both decode it, and the later store wins.
    std::lock_guard<std::mutex> lock(cacheMutex());
    auto it = cache().find(name);
    if (it != cache().end()) return it->second;
  }
  std::string root = imageResourceRoot();
  std::string ext = fnd::pathExtension(name);
  std::string base = name;
  std::vector<std::string> exts;
  if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "gif") {
    base = fnd::deletingPathExtension(name);
    exts = {ext};
  } else {
    // Any other ending, as in "photo.v2", counts as part of the name.
    exts = {"png", "jpg", "jpeg", "gif"};
  }
  // A name that already says its scale keeps it.
  double nameScale = 0;
  if (fnd::hasSuffix(base, "@2x")) nameScale = 2;
  if (fnd::hasSuffix(base, "@3x")) nameScale = 3;
  int preferred = static_cast<int>(std::lround(Screen::main().scale()));
  // On a scale 2 screen the order becomes 2, 1, 3.
  std::vector<int> scales = {preferred};
  for (int s : {1, 2, 3})
    if (s != preferred) scales.push_back(s);
  ImageRef found;
  for (int s : scales) {
    if (nameScale > 0 && s != 1) continue;
    std::string stem = (nameScale == 0 && s > 1) ? base + "@" + std::to_string(s) + "x" : base;
    for (const auto& e : exts) {
      std::string path = root + "/" + stem + "." + e;
      std::error_code ec;
      // The error_code overload does not throw on a missing path; it just counts as no file.
      if (!std::filesystem::is_regular_file(path, ec)) continue;
      found = fromFile(path, nameScale > 0 ? nameScale : s);
      // A file that exists but does not decode leaves found null, and the search goes on.
      if (found) break;
    }
    if (found) break;
  }
  // Misses are not stored, so a file added later is found by the next call.
  if (found) {
    std::lock_guard<std::mutex> lock(cacheMutex());
    cache()[name] = found;
  }
  return found;
}

ImageRef Image::filled(Size size, double r, double g, double b, double a, double scale) {
  // At least one pixel each way, since fromPixels refuses empty sides.
  int w = std::max(1, static_cast<int>(std::lround(size.width * scale)));
  int h = std::max(1, static_cast<int>(std::lround(size.height * scale)));
  // Out-of-range components are clamped, then rounded: 0.5 gives 127.5, which becomes 128.
  auto byte = [](double x) { return static_cast<uint32_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
  uint32_t A = byte(a);
  uint32_t px = (A << 24) | (premultiply(byte(r), A) << 16) | (premultiply(byte(g), A) << 8) | premultiply(byte(b), A);
  return fromPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, px), scale);
}

uint32_t Image::rgbaAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return 0;
  uint32_t p = (*pixels_)[static_cast<size_t>(y) * pixelWidth_ + x];
  uint32_t a = p >> 24;
  uint32_t r = unpremultiply((p >> 16) & 0xFF, a), g = unpremultiply((p >> 8) & 0xFF, a),
           b = unpremultiply(p & 0xFF, a);
  // Stored alpha first, returned alpha last: opaque red 0xFFFF0000 comes back as 0xFF0000FF.
  return (r << 24) | (g << 16) | (b << 8) | a;
}

bool Image::hasAlpha() const {
  for (uint32_t p : *pixels_)
    if ((p >> 24) != 0xFF) return true;
  return false;
}

ImageRef Image::stretchable(int leftCapWidth, int topCapHeight) const {
  auto out = std::make_shared<Image>(pixelWidth_, pixelHeight_, pixels_, scale_);
  // The constructor starts at Up, so without this copy a turned picture would be shown on its
  // side.
  out->orientation_ = orientation_;
  Size s = size();
  // leftCap_ and topCap_ keep the requested caps, with negatives as 0; only the insets below are
  // trimmed to the image.
  out->leftCap_ = std::max(0, leftCapWidth);
  out->topCap_ = std::max(0, topCapHeight);
  // A cap wider than the image leaves no middle to stretch: the cap shrinks to
  // what the image has (a 1-point image with caps of 5 stretches whole).
  EdgeInsets caps;
  if (out->leftCap_ > 0) {
    // Width 20 with a cap of 9 gives left 9 and right 10; width 4 with the same cap gives left 3
    // and right 0.
    caps.left = std::min<double>(out->leftCap_, std::max(0.0, s.width - 1));
    caps.right = std::max(0.0, s.width - caps.left - 1);
  }
  if (out->topCap_ > 0) {
    caps.top = std::min<double>(out->topCap_, std::max(0.0, s.height - 1));
    caps.bottom = std::max(0.0, s.height - caps.top - 1);
  }
  out->capInsets_ = caps;
  out->resizingMode_ = ResizingMode::Stretch;
  return out;
}

// Takes the insets as given, without the trimming of stretchable(); leftCapWidth() and
// topCapHeight() read 0 on the result.
ImageRef Image::resizable(const EdgeInsets& capInsets, ResizingMode mode) const {
  auto out = std::make_shared<Image>(pixelWidth_, pixelHeight_, pixels_, scale_);
  out->orientation_ = orientation_;
  out->capInsets_ = capInsets;
  out->resizingMode_ = mode;
  return out;
}

ImageRef Image::withScale(double scale) const { return withScaleAndOrientation(scale, orientation_); }

// Cap insets, resizing mode and stretch caps fall back to their defaults, so call resizable() or
// stretchable() after this, not before.
ImageRef Image::withScaleAndOrientation(double scale, Orientation orientation) const {
  auto out = std::make_shared<Image>(pixelWidth_, pixelHeight_, pixels_, scale);
  out->orientation_ = orientation;
  return out;
}

Image::DrawnSurface& Image::DrawnSurface::operator=(const DrawnSurface&) {
  // Another image's pixels: the surface of these goes.
  if (cairo_surface_t* old = surface.exchange(nullptr)) cairo_surface_destroy(old);
  return *this;
}

Image::DrawnSurface::~DrawnSurface() {
  if (cairo_surface_t* old = surface.load()) cairo_surface_destroy(old);
}

// The scale is not encoded: a scale 2 image read back through fromData() doubles its size in
// points unless the caller passes 2 again.
std::vector<uint8_t> Image::pngData() const {
  std::vector<uint8_t> rgba = codecs::toRGBA(*this);
  return codecs::encodePNG(pixelWidth_, pixelHeight_, rgba);
}

std::vector<uint8_t> Image::jpegData(double quality) const {
  std::vector<uint8_t> rgba = codecs::toRGBA(*this);
  return codecs::encodeJPEG(pixelWidth_, pixelHeight_, rgba, quality);
}

// GIF has no partial alpha: encodeGIF makes pixels with alpha below 128 clear and the rest opaque.
std::vector<uint8_t> Image::gifData() const {
  std::vector<uint8_t> rgba = codecs::toRGBA(*this);
  return codecs::encodeGIF(pixelWidth_, pixelHeight_, rgba);
}

bool Image::writeToFile(const std::string& path, double jpegQuality) const {
  std::string ext = fnd::toLower(fnd::pathExtension(path));
  std::vector<uint8_t> bytes;
  if (ext == "jpg" || ext == "jpeg")
    bytes = jpegData(jpegQuality);
  else if (ext == "gif")
    bytes = gifData();
  else
    bytes = pngData();
  // The encoders answer with no bytes on failure; nothing is written then, and a file already at
  // the path stays as it was.
  return !bytes.empty() && fnd::FileManager::writeFile(path, bytes, true);
}

std::string Image::description() const {
  char buf[128];
  std::snprintf(buf, sizeof buf, "<UIImage: %p>, {%g, %g}", static_cast<const void*>(this), size().width,
                size().height);
  return buf;
}

}  // namespace ui

// Named images come from the bundle's resources, the same for every test,
// unless a test pointed them elsewhere.
RUXI_RESET_HOOK(ImageResourceRoot, 0) {
  // Without an override the cache is left alone, so decoded images carry over between tests.
  if (!ui::resourceRootOverride().empty()) ui::setImageResourceRoot("");
}
