/*
 * Represents a colour as a space tag and four doubles whose meaning depends on the tag: RGB uses
 * all four, grey keeps white and alpha in the first two, and a pattern keeps only its alpha, in
 * the first. The factories fill that array and the readers pick slots by the tag. rgba gives the
 * common form that getRed and argb32 build on. A colour has no setters, so withAlpha returns a new
 * object.
 */
#include "Platform/UI/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "Platform/UI/Image.h"

namespace ui {

Color::Color(Space space, std::array<double, 4> c, ImageRef pattern)
    : space_(space), c_(c), pattern_(std::move(pattern)) {}

ColorRef Color::rgb(double r, double g, double b, double a) {
  return std::make_shared<Color>(Space::RGB, std::array<double, 4>{r, g, b, a}, nullptr);
}

ColorRef Color::gray(double white, double a) {
  return std::make_shared<Color>(Space::Gray, std::array<double, 4>{white, a, 0, 0}, nullptr);
}

ColorRef Color::pattern(ImageRef image) {
  return std::make_shared<Color>(Space::Pattern, std::array<double, 4>{1, 0, 0, 0}, std::move(image));
}

ColorRef Color::hsb(double h, double s, double v, double a) {
  // Wraps the hue instead of clamping it: 1.25 becomes 0.25, -0.25 becomes 0.75, and 1 becomes 0,
  // which is red again.
  h = h - std::floor(h);
  // i is the sixth of the colour wheel and f the position within it. Hue 0.25 at full saturation
  // and brightness gives 1.5, so i is 1, f is 0.5, q is 0.5 and the result is (0.5, 1, 0).
  double i = std::floor(h * 6), f = h * 6 - i;
  double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  // A tiny negative hue can round up to exactly 1 when wrapped, making i 6; the remainder brings
  // it back to case 0.
  switch (static_cast<int>(i) % 6) {
    case 0: return rgb(v, t, p, a);
    case 1: return rgb(q, v, p, a);
    case 2: return rgb(p, v, t, a);
    case 3: return rgb(p, q, v, a);
    case 4: return rgb(t, p, v, a);
    default: return rgb(v, p, q, a);
  }
}

ColorRef Color::clearColor() { return gray(0, 0); }
ColorRef Color::blackColor() { return gray(0, 1); }
ColorRef Color::whiteColor() { return gray(1, 1); }
ColorRef Color::darkGrayColor() { return gray(1.0 / 3.0, 1); }
ColorRef Color::grayColor() { return gray(0.5, 1); }
ColorRef Color::lightGrayColor() { return gray(2.0 / 3.0, 1); }
ColorRef Color::redColor() { return rgb(1, 0, 0); }
ColorRef Color::greenColor() { return rgb(0, 1, 0); }
ColorRef Color::blueColor() { return rgb(0, 0, 1); }
ColorRef Color::yellowColor() { return rgb(1, 1, 0); }
ColorRef Color::orangeColor() { return rgb(1, 0.5, 0); }
ColorRef Color::purpleColor() { return rgb(0.5, 0, 0.5); }
ColorRef Color::brownColor() { return rgb(0.6, 0.4, 0.2); }
ColorRef Color::cyanColor() { return rgb(0, 1, 1); }
ColorRef Color::magentaColor() { return rgb(1, 0, 1); }

ColorRef Color::named(const std::string& name) {
  // The table holds the factory functions, not colours, so each lookup makes a new object. Compare
  // results with isEqual, not by pointer.
  static const std::map<std::string, std::function<ColorRef()>> table = {
      {"clearColor", clearColor},       {"blackColor", blackColor},   {"whiteColor", whiteColor},
      {"darkGrayColor", darkGrayColor}, {"grayColor", grayColor},     {"lightGrayColor", lightGrayColor},
      {"redColor", redColor},           {"greenColor", greenColor},   {"blueColor", blueColor},
      {"yellowColor", yellowColor},     {"orangeColor", orangeColor}, {"purpleColor", purpleColor},
      {"brownColor", brownColor},       {"cyanColor", cyanColor},     {"magentaColor", magentaColor},
  };
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second();
}

int Color::numberOfComponents() const {
  switch (space_) {
    case Space::RGB: return 4;
    case Space::Gray: return 2;
    case Space::Pattern: return 1;
  }
  return 0;
}

double Color::alpha() const {
  switch (space_) {
    case Space::RGB: return c_[3];
    case Space::Gray: return c_[1];
    case Space::Pattern: return c_[0];
  }
  return 0;
}

std::array<double, 4> Color::rgba() const {
  switch (space_) {
    case Space::RGB: return c_;
    case Space::Gray: return {c_[0], c_[0], c_[0], c_[1]};
    case Space::Pattern: return {0, 0, 0, c_[0]};
  }
  return {0, 0, 0, 0};
}

bool Color::getRed(double* r, double* g, double* b, double* a) const {
  // A false return leaves the outputs untouched. Otherwise each pointer may be null to skip that
  // component.
  if (space_ == Space::Pattern) return false;
  auto v = rgba();
  if (r) *r = v[0];
  if (g) *g = v[1];
  if (b) *b = v[2];
  if (a) *a = v[3];
  return true;
}

bool Color::getWhite(double* w, double* a) const {
  if (space_ == Space::Pattern) return false;
  // Grey returns its stored white exactly. For RGB the weights add up to 1, so (1, 1, 1) gives
  // about 1 and pure red gives 0.299.
  if (space_ == Space::Gray) {
    if (w) *w = c_[0];
    if (a) *a = c_[1];
    return true;
  }
  // Luma of the RGB colour, as the platform converts.
  if (w) *w = 0.299 * c_[0] + 0.587 * c_[1] + 0.114 * c_[2];
  if (a) *a = c_[3];
  return true;
}

ColorRef Color::withAlpha(double a) const {
  // The alpha slot differs by space. The new value is stored unclamped, and a pattern's image is
  // shared with the new colour.
  auto c = c_;
  switch (space_) {
    case Space::RGB: c[3] = a; break;
    case Space::Gray: c[1] = a; break;
    case Space::Pattern: c[0] = a; break;
  }
  return std::make_shared<Color>(space_, c, pattern_);
}

uint32_t Color::argb32() const {
  auto v = rgba();
  // Clamping happens here because stored components may lie outside 0...1. Halves round up: 0.5
  // becomes 127.5, then 128, so orangeColor gives 0xFFFF8000.
  auto byte = [](double x) { return static_cast<uint32_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255.0)); };
  return (byte(v[3]) << 24) | (byte(v[0]) << 16) | (byte(v[1]) << 8) | byte(v[2]);
}

std::string Color::description() const {
  char buf[160];
  switch (space_) {
    case Space::RGB:
      // %g keeps six significant digits, so 1/3 prints as 0.333333 and two slightly different
      // colours can share a description.
      std::snprintf(buf, sizeof buf, "UIDeviceRGBColorSpace %g %g %g %g", c_[0], c_[1], c_[2], c_[3]);
      break;
    case Space::Gray: std::snprintf(buf, sizeof buf, "UIDeviceWhiteColorSpace %g %g", c_[0], c_[1]); break;
    case Space::Pattern: std::snprintf(buf, sizeof buf, "UIPatternColor %p", static_cast<void*>(pattern_.get())); break;
  }
  return buf;
}

bool Color::isEqual(const fnd::Object& other) const {
  auto* o = dynamic_cast<const Color*>(&other);
  if (!o || o->space_ != space_) return false;
  // Patterns match by image identity; two separate image objects with the same pixels are unequal.
  if (space_ == Space::Pattern) return o->pattern_ == pattern_ && o->c_[0] == c_[0];
  // Components are compared exactly, with no tolerance, and unused slots are ignored.
  int n = numberOfComponents();
  for (int i = 0; i < n; ++i)
    if (o->c_[i] != c_[i]) return false;
  return true;
}

size_t Color::hash() const {
  size_t h = static_cast<size_t>(space_);
  // Uses the space and the components isEqual compares, so equal colours hash alike. The pattern
  // image is left out, so patterns with the same alpha collide and isEqual tells them apart.
  for (int i = 0; i < numberOfComponents(); ++i) h = h * 31 + std::hash<double>()(c_[i]);
  return h;
}

bool colorsEqual(const ColorRef& a, const ColorRef& b) {
  if (!a || !b) return !a && !b;
  return a->isEqual(*b);
}

}  // namespace ui
