// Color: an immutable colour in one of three spaces, as the phone platform has
// them: RGB (4 components: red, green, blue, alpha), grey (2 components: white,
// alpha) and pattern (an image tiled from the drawing origin).
//
// Components are doubles in 0...1 as given (not clamped on creation, clamped when
// drawn). Palette code divides whole-number components in single precision itself
// (ui::divideSingle). Equality is by space and components, as on the platform: a
// grey white and an RGB white are different colours.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Platform/Foundation/Object.h"

namespace ui {

class Image;
class Color;
using ColorRef = std::shared_ptr<Color>;
using ImageRef = std::shared_ptr<Image>;

class Color : public fnd::Object {
 public:
  enum class Space { RGB, Gray, Pattern };

  static ColorRef rgb(double r, double g, double b, double a = 1.0);
  static ColorRef gray(double white, double a = 1.0);
  static ColorRef pattern(ImageRef image);
  // Hue, saturation, brightness in 0...1; stored as RGB.
  static ColorRef hsb(double h, double s, double b, double a = 1.0);

  // The platform's named colours (grey space unless noted).
  static ColorRef clearColor();      // white 0, alpha 0
  static ColorRef blackColor();      // white 0
  static ColorRef whiteColor();      // white 1
  static ColorRef darkGrayColor();   // white 1/3
  static ColorRef grayColor();       // white 0.5
  static ColorRef lightGrayColor();  // white 2/3
  static ColorRef redColor();        // RGB 1, 0, 0
  static ColorRef greenColor();      // RGB 0, 1, 0
  static ColorRef blueColor();       // RGB 0, 0, 1
  static ColorRef yellowColor();     // RGB 1, 1, 0
  static ColorRef orangeColor();     // RGB 1, 0.5, 0
  static ColorRef purpleColor();     // RGB 0.5, 0, 0.5
  static ColorRef brownColor();      // RGB 0.6, 0.4, 0.2
  static ColorRef cyanColor();       // RGB 0, 1, 1
  static ColorRef magentaColor();    // RGB 1, 0, 1
  // A named colour by its operation name ("whiteColor", "clearColor", ...), or nil.
  static ColorRef named(const std::string& name);

  Space space() const { return space_; }
  // 4 for RGB, 2 for grey, 1 for a pattern (its alpha).
  int numberOfComponents() const;
  // The components in this colour's own space (numberOfComponents() of them).
  const std::array<double, 4>& components() const { return c_; }
  double alpha() const;
  // Converted to RGBA (a grey w gives w, w, w; a pattern gives 0, 0, 0, alpha).
  std::array<double, 4> rgba() const;
  // The platform's getters: false when the colour is not convertible (pattern).
  bool getRed(double* r, double* g, double* b, double* a) const;
  bool getWhite(double* w, double* a) const;
  // The pattern's image (nil for other spaces).
  const ImageRef& patternImage() const { return pattern_; }

  ColorRef withAlpha(double alpha) const;
  // 32-bit 0xAARRGGBB of the clamped RGBA (for pixels and tests).
  uint32_t argb32() const;

  std::string className() const override { return "UIColor"; }
  std::string description() const override;
  bool isEqual(const fnd::Object& other) const override;
  size_t hash() const override;

  // Use the factories; public for make_shared.
  Color(Space space, std::array<double, 4> c, ImageRef pattern);

 private:
  Space space_;
  std::array<double, 4> c_;
  ImageRef pattern_;
};

// Equality of two possibly-nil colours (nil equals only nil).
bool colorsEqual(const ColorRef& a, const ColorRef& b);

}  // namespace ui
