// Fonts of the theme and of text fields.
#pragma once

#include <string_view>

#include "Platform/UI/Font.h"

namespace UIFontTheme {

// The system font of 15 points.
ui::FontRef textFieldFont();
// The UI type's "TextFont" (the 12-point system font when it has none).
ui::FontRef fontWithThemeUIType(std::string_view type);

}  // namespace UIFontTheme
