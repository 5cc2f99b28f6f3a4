/*
 * Makes stretchable bar images from colours or named resources and blurs images; a missing source
 * image gives null instead of a failure.
 */
#include "QVCore/VyCore/Core/Categories/UIImage+JX.h"

#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"

namespace UIImageJX {

namespace {
constexpr double kBlurRadius = 20;

// Left cap 0 lets the full width stretch, while the top 20 points keep their height.
ui::ImageRef underline(const char* name) {
  ui::ImageRef image = ui::Image::imageNamed(name);
  return image ? image->stretchable(0, 20) : nullptr;
}
}  // namespace

ui::ImageRef jxImageWithColor(const ui::ColorRef& color) {
  ui::ImageRef image = UIImageDrawing::imageWithColor(color);
  return image ? image->stretchable(5, 5) : nullptr;
}

ui::ImageRef jxMainBlackColorImage() { return jxImageWithColor(UIColorJX::JXMainTabbarColor()); }

ui::ImageRef jxLightUnderlineImage() { return underline("underLine_tabbar_bgimage"); }

ui::ImageRef jxDarkUnderlineImage() { return underline("underLine_tabbarbutton_bgimage"); }

// The null test has to come first because the image is dereferenced for the blur.
ui::ImageRef blur(const ui::ImageRef& image) {
  if (!image) return nullptr;
  return ui::gaussianBlur(*image, kBlurRadius);
}

}  // namespace UIImageJX
