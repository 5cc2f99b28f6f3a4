/*
 * Supplies a second palette of named colours, most of them built by UIColorRUXI::rgb255 and the
 * rest from fractions or the platform's named colours. Names with equal values, such as
 * JXLightGrayColor, JXImageBgColor and JXTextFieldBorderColor, are independent, so changing one
 * leaves the others as they were.
 */
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"

namespace UIColorJX {

using UIColorRUXI::rgb255;

// The fractions go straight to Color::rgb without the division by 255; 0.97 corresponds to a level
// of about 247.
ui::ColorRef JXNavigationColor() { return ui::Color::rgb(0.97, 0.97, 0.97, 1); }
ui::ColorRef JXMainTabbarColor() { return ui::Color::rgb(0.95, 0.95, 0.95, 1); }
ui::ColorRef JXMainTabbarTopLineColor() { return ui::Color::rgb(0.85, 0.85, 0.85, 1); }
ui::ColorRef JXBlackColor() { return rgb255(51, 51, 51); }
ui::ColorRef JXGrayColor() { return rgb255(199, 199, 204); }
ui::ColorRef JXMiddleGrayColor() { return rgb255(153, 153, 153); }
ui::ColorRef JXLightGrayColor() { return rgb255(204, 204, 204); }
ui::ColorRef JXViewBgColor() { return rgb255(247, 247, 247); }
ui::ColorRef JXLineColor() { return rgb255(229, 229, 229); }
ui::ColorRef JXYellowColor() { return rgb255(255, 199, 20); }
ui::ColorRef JXTableCellHighlightedColor() { return rgb255(255, 250, 235); }
ui::ColorRef JXImageBgColor() { return rgb255(204, 204, 204); }
ui::ColorRef JXTextBlackColor() { return ui::Color::blackColor(); }
ui::ColorRef JXTextLightGrayColor() { return ui::Color::lightGrayColor(); }
ui::ColorRef JXTextGrayColor() { return ui::Color::grayColor(); }
ui::ColorRef JXTextWhiteColor() { return ui::Color::whiteColor(); }
// The same system light gray as JXTextLightGrayColor, not a shade of white.
ui::ColorRef JXTextLightWhiteColor() { return ui::Color::lightGrayColor(); }
ui::ColorRef JXSwitchColor() { return rgb255(162, 216, 91); }
ui::ColorRef JXTextFieldBorderColor() { return rgb255(204, 204, 204); }
// The fourth argument is an opacity fraction, not a 0 to 255 level.
ui::ColorRef JXPostMaskColor() { return rgb255(0, 0, 0, 0.2); }
ui::ColorRef JXCommentOwnerColor() { return rgb255(20, 191, 255); }
ui::ColorRef JXIntroMaskViewLightColor() { return rgb255(0, 0, 0, 0.6); }
ui::ColorRef JXIntroMaskViewDarkColor() { return rgb255(40, 38, 42, 0.88); }
ui::ColorRef JXProfileOperationBgColor() { return rgb255(79, 79, 79); }
ui::ColorRef JXProfilePlaceholdColor() { return rgb255(201, 201, 201); }

}  // namespace UIColorJX
