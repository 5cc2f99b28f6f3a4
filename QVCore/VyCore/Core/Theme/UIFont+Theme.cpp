/*
 * Gives text fields a fixed font and asks FWThemeCenter for the font of a UI type.
 */
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"

#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

namespace UIFontTheme {

ui::FontRef textFieldFont() { return ui::Font::systemFont(15); }

ui::FontRef fontWithThemeUIType(std::string_view type) { return FWThemeCenter::getInstance()->fontOfThemeType(type); }

}  // namespace UIFontTheme
