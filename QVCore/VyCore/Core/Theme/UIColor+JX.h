// Named colours of the publishing screens and the second screen family. Each
// call returns a new colour (n / 255 in single precision for whole numbers).
#pragma once

#include "Platform/UI/Color.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace UIColorJX {

ui::ColorRef JXNavigationColor();            // 0.97, 0.97, 0.97
ui::ColorRef JXMainTabbarColor();            // 0.95, 0.95, 0.95
ui::ColorRef JXMainTabbarTopLineColor();     // 0.85, 0.85, 0.85
ui::ColorRef JXBlackColor();                 // 51, 51, 51
ui::ColorRef JXGrayColor();                  // 199, 199, 204
ui::ColorRef JXMiddleGrayColor();            // 153, 153, 153
ui::ColorRef JXLightGrayColor();             // 204, 204, 204
ui::ColorRef JXViewBgColor();                // 247, 247, 247
ui::ColorRef JXLineColor();                  // 229, 229, 229
ui::ColorRef JXYellowColor();                // 255, 199, 20
ui::ColorRef JXTableCellHighlightedColor();  // 255, 250, 235
ui::ColorRef JXImageBgColor();               // 204, 204, 204
ui::ColorRef JXTextBlackColor();             // system black
ui::ColorRef JXTextLightGrayColor();         // system light gray
ui::ColorRef JXTextGrayColor();              // system gray
ui::ColorRef JXTextWhiteColor();             // system white
ui::ColorRef JXTextLightWhiteColor();        // system light gray
ui::ColorRef JXSwitchColor();                // 162, 216, 91
ui::ColorRef JXTextFieldBorderColor();       // 204, 204, 204
ui::ColorRef JXPostMaskColor();              // 0, 0, 0, 0.2
ui::ColorRef JXCommentOwnerColor();          // 20, 191, 255
ui::ColorRef JXIntroMaskViewLightColor();    // 0, 0, 0, 0.6
ui::ColorRef JXIntroMaskViewDarkColor();     // 40, 38, 42, 0.88
ui::ColorRef JXProfileOperationBgColor();    // 79, 79, 79
ui::ColorRef JXProfilePlaceholdColor();      // 201, 201, 201

// One value for the whole system: the UIColorRUXI ones.
inline ui::ColorRef JXPMMineColor() { return UIColorRUXI::JXPMMineColor(); }
inline ui::ColorRef JXPMOtherColor() { return UIColorRUXI::JXPMOtherColor(); }
inline ui::ColorRef JXCustomKeyboardBgColor() { return UIColorRUXI::JXCustomKeyboardBgColor(); }
inline ui::ColorRef JXKBEmojiSelectedColor() { return UIColorRUXI::JXKBEmojiSelectedColor(); }

}  // namespace UIColorJX
