// Font sizes of the second screen family (system font, a new font per call).
#pragma once

#include "Platform/UI/Font.h"

namespace UIFontJX {

ui::FontRef JXFontHuge();    // 19 points
ui::FontRef JXFontLarge();   // 16 points
ui::FontRef JXFontBig();     // 14 points
ui::FontRef JXFontNormal();  // 12 points
ui::FontRef JXFontSmall();   // 10 points

}  // namespace UIFontJX
