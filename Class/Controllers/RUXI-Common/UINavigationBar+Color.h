// Restyling a navigation bar from a colour or an image: no hairline (a clear
// shadow image), the background, the tint, and titles in the text colour with
// a clear shadow and the bold 15-point system font.
//
// Main thread only.
#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"

namespace ui {
class NavigationBar;
}

namespace UINavigationBarColor {
void updateNavigationBarBgColorTintColorTextColor(ui::NavigationBar& bar, const ui::ColorRef& background,
                                                  const ui::ColorRef& tint, const ui::ColorRef& text);
void updateNavigationBarBgImageTintColorTextColor(ui::NavigationBar& bar, const ui::ImageRef& background,
                                                  const ui::ColorRef& tint, const ui::ColorRef& text);
}  // namespace UINavigationBarColor
