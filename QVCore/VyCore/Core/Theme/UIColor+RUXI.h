// The product's own named colours. Each call returns a new colour; whole-number
// components are n / 255 in single precision, "system" ones are the platform's
// named colours (grey space).
#pragma once

#include "Platform/UI/Color.h"

namespace UIColorRUXI {

ui::ColorRef publishBlackColor();                  // 0.08, 0.08, 0.09
ui::ColorRef ruxiRedColor();                       // 218, 55, 42: the brand red
ui::ColorRef ruxiRedColorHighlighted();            // 166, 3, 0
ui::ColorRef ruxiBlackColor();                     // 53, 40, 40
ui::ColorRef ruxiBrownColor();                     // 35, 28, 28
ui::ColorRef ruxiLightGrayColor();                 // 206, 202, 198
ui::ColorRef customGrayColor();                    // 231, 237, 217
ui::ColorRef ruxiDarkGrayColor();                  // 161, 153, 146
ui::ColorRef ruxiBlueColor();                      // system blue
ui::ColorRef ruxiGreenColor();                     // 162, 216, 91
ui::ColorRef ruxiWhiteColor();                     // system white
ui::ColorRef ruxiTransparentWhiteColor();          // 255, 255, 255, 0.95
ui::ColorRef ruxiViewControllerBgColor();          // ruxiWhiteColor
ui::ColorRef ruxiMainColor();                      // ruxiRedColor
ui::ColorRef ruxiTabBarTextColor();                // 140, 133, 126
ui::ColorRef ruxiTabBarTextHighlightColor();       // 64, 59, 54
ui::ColorRef ruxiNavigationBarLineColor();         // 231, 231, 231
ui::ColorRef systemNavigationBarLineColor();       // 153, 153, 153
ui::ColorRef ruxiNavigationBackgroundColor();      // 252, 252, 252, 0.99
ui::ColorRef ruxiGroupTableViewBackgroundColor();  // 243, 241, 239
ui::ColorRef ruxiTextFieldBackgroundColor();       // ruxiGroupTableViewBackgroundColor
ui::ColorRef ruxiSearchPanelBackgroundColor();     // ruxiWhiteColor
ui::ColorRef ruxiPublishFilterBackgroundColor();   // 21, 20, 20
ui::ColorRef JXPMMineColor();                      // 162, 232, 93
ui::ColorRef JXPMOtherColor();                     // system white
ui::ColorRef JXCustomKeyboardBgColor();            // 250, 250, 250
ui::ColorRef JXKBEmojiSelectedColor();             // 191, 191, 191
ui::ColorRef ruxiMTLightGrayColor();               // 221, 221, 221
ui::ColorRef ruxiMTDarkGrayColor();                // 181, 181, 181
ui::ColorRef ruxiMTWhiteAlpha5Color();             // 255, 255, 255, 0.5

// RGB colour of whole-number components n / 255 (single precision).
ui::ColorRef rgb255(int r, int g, int b, double alpha = 1.0);

}  // namespace UIColorRUXI
