/*
 * Holds a palette of named colours as functions that build the colour when called. Whole-number
 * colours pass through rgb255, which UIColorJX and UIColorTheme use as well, so a change there
 * reaches all three palettes. Some names call another colour function instead of holding numbers,
 * and they follow whatever that function returns.
 */
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

#include "Platform/UI/Geometry.h"

namespace UIColorRUXI {

// Divides the three channels by 255 but passes alpha on untouched, so alpha must be given as a
// fraction: rgb255(255, 255, 255, 0.5) is half-transparent white. Channels are not clamped here.
ui::ColorRef rgb255(int r, int g, int b, double alpha) {
  return ui::Color::rgb(ui::divideSingle(r, 255), ui::divideSingle(g, 255), ui::divideSingle(b, 255), alpha);
}

ui::ColorRef publishBlackColor() { return ui::Color::rgb(0.08, 0.08, 0.09, 1); }
ui::ColorRef ruxiRedColor() { return rgb255(218, 55, 42); }
ui::ColorRef ruxiRedColorHighlighted() { return rgb255(166, 3, 0); }
ui::ColorRef ruxiBlackColor() { return rgb255(53, 40, 40); }
ui::ColorRef ruxiBrownColor() { return rgb255(35, 28, 28); }
ui::ColorRef ruxiLightGrayColor() { return rgb255(206, 202, 198); }
ui::ColorRef customGrayColor() { return rgb255(231, 237, 217); }
ui::ColorRef ruxiDarkGrayColor() { return rgb255(161, 153, 146); }
ui::ColorRef ruxiBlueColor() { return ui::Color::blueColor(); }
// JXSwitchColor has the same numbers but its own copy of them.
ui::ColorRef ruxiGreenColor() { return rgb255(162, 216, 91); }
ui::ColorRef ruxiWhiteColor() { return ui::Color::whiteColor(); }
ui::ColorRef ruxiTransparentWhiteColor() { return rgb255(255, 255, 255, 0.95); }
ui::ColorRef ruxiViewControllerBgColor() { return ruxiWhiteColor(); }
// An alias: changing ruxiRedColor changes this colour too, while ruxiRedColorHighlighted has its
// own numbers and must be adjusted separately.
ui::ColorRef ruxiMainColor() { return ruxiRedColor(); }
ui::ColorRef ruxiTabBarTextColor() { return rgb255(140, 133, 126); }
ui::ColorRef ruxiTabBarTextHighlightColor() { return rgb255(64, 59, 54); }
ui::ColorRef ruxiNavigationBarLineColor() { return rgb255(231, 231, 231); }
ui::ColorRef systemNavigationBarLineColor() { return rgb255(153, 153, 153); }
ui::ColorRef ruxiNavigationBackgroundColor() { return rgb255(252, 252, 252, 0.99); }
ui::ColorRef ruxiGroupTableViewBackgroundColor() { return rgb255(243, 241, 239); }
ui::ColorRef ruxiTextFieldBackgroundColor() { return ruxiGroupTableViewBackgroundColor(); }
ui::ColorRef ruxiSearchPanelBackgroundColor() { return ruxiWhiteColor(); }
ui::ColorRef ruxiPublishFilterBackgroundColor() { return rgb255(21, 20, 20); }
ui::ColorRef JXPMMineColor() { return rgb255(162, 232, 93); }
ui::ColorRef JXPMOtherColor() { return ui::Color::whiteColor(); }
ui::ColorRef JXCustomKeyboardBgColor() { return rgb255(250, 250, 250); }
ui::ColorRef JXKBEmojiSelectedColor() { return rgb255(191, 191, 191); }
ui::ColorRef ruxiMTLightGrayColor() { return rgb255(221, 221, 221); }
ui::ColorRef ruxiMTDarkGrayColor() { return rgb255(181, 181, 181); }
ui::ColorRef ruxiMTWhiteAlpha5Color() { return rgb255(255, 255, 255, 0.5); }

}  // namespace UIColorRUXI
