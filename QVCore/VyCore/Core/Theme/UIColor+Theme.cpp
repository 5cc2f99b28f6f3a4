/*
 * Gives fixed colours for a few interface parts and the text colour of a UI type. Only
 * colorWithThemeUIType consults FWThemeCenter; the other colours stay the same whatever the theme
 * holds.
 */
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"

#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace UIColorTheme {

using UIColorRUXI::rgb255;

ui::ColorRef navigationTintColor() { return rgb255(10, 50, 90); }
ui::ColorRef mainMenuTableViewSeperatorColor() { return rgb255(47, 47, 47); }
ui::ColorRef textFiledTextColor() { return rgb255(34, 34, 34); }
ui::ColorRef imagePlaceholderColor() { return rgb255(243, 241, 240); }
ui::ColorRef imageDidLoadColor() { return ui::Color::whiteColor(); }

ui::ColorRef colorWithThemeUIType(std::string_view type) {
  return FWThemeCenter::getInstance()->colorOfThemeType(type);
}

}  // namespace UIColorTheme
