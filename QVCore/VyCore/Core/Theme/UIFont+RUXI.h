// The product's font sizes: the system font (bold where stated), a new font on
// every call.
#pragma once

#include <cstdint>

#include "Platform/UI/Font.h"

namespace UIFontRUXI {

ui::FontRef ruxiFontHuge();    // 17 points
ui::FontRef ruxiFontLarge();   // 15 points
ui::FontRef ruxiFontMiddle();  // 13 points
ui::FontRef ruxiFontSmall();   // 11 points
ui::FontRef JXFontLarge();     // 16 points
// The bold font of an audio length text: 14 points up to 90 s, 12 points up to
// 3599 s, 10 points from 3600 s.
ui::FontRef fontWithAudioLength(int64_t seconds);

}  // namespace UIFontRUXI
