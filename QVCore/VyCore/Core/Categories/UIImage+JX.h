// Bar images: plain colours and underlines, and the blurred background image.
#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"

namespace UIImageJX {

// The one-point image of the colour, stretchable with caps 5 and 5.
ui::ImageRef jxImageWithColor(const ui::ColorRef& color);
// jxImageWithColor of JXMainTabbarColor.
ui::ImageRef jxMainBlackColorImage();
// The resource images "underLine_tabbar_bgimage" and
// "underLine_tabbarbutton_bgimage", stretchable with left cap 0 and top cap 20.
ui::ImageRef jxLightUnderlineImage();
ui::ImageRef jxDarkUnderlineImage();
// The image's pixels with the edges extended outward and a Gaussian blur of
// radius 20 pixels: the same size, no dark border. Nil for nil.
ui::ImageRef blur(const ui::ImageRef& image);

}  // namespace UIImageJX
