/*
 * Provides system fonts in fixed sizes, plus a bold one that shrinks as an audio length grows.
 */
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

namespace UIFontRUXI {

ui::FontRef ruxiFontHuge() { return ui::Font::systemFont(17); }
ui::FontRef ruxiFontLarge() { return ui::Font::systemFont(15); }
ui::FontRef ruxiFontMiddle() { return ui::Font::systemFont(13); }
ui::FontRef ruxiFontSmall() { return ui::Font::systemFont(11); }
ui::FontRef JXFontLarge() { return ui::Font::systemFont(16); }

ui::FontRef fontWithAudioLength(int64_t seconds) {
  // Lengths are tested in rising order, so zero and negative values also get 14 points.
  if (seconds <= 90) return ui::Font::boldSystemFont(14);
  if (seconds < 3600) return ui::Font::boldSystemFont(12);
  return ui::Font::boldSystemFont(10);
}

}  // namespace UIFontRUXI
