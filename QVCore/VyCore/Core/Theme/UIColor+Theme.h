// Fixed colours of text fields and image placeholders, and the colour of a UI
// type. Opaque; a new colour per call.
#pragma once

#include <string_view>

#include "Platform/UI/Color.h"

namespace UIColorTheme {

ui::ColorRef navigationTintColor();              // 10, 50, 90
ui::ColorRef mainMenuTableViewSeperatorColor();  // 47, 47, 47
ui::ColorRef textFiledTextColor();               // 34, 34, 34: text of text fields
ui::ColorRef imagePlaceholderColor();            // 243, 241, 240: behind a loading image
ui::ColorRef imageDidLoadColor();                // system white: behind a loaded image

// The UI type's "NormalTextColor" (clear when it has none).
ui::ColorRef colorWithThemeUIType(std::string_view type);

}  // namespace UIColorTheme
