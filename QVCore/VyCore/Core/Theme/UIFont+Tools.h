// Line heights of a font.
#pragma once

#include "Platform/UI/Font.h"

namespace UIFontTools {

// Ascender minus descender.
double singleLineHeight(const ui::Font& font);
// The line height rounded up to a whole point (single precision).
double ceilLineHeight(const ui::Font& font);

}  // namespace UIFontTools
