/*
 * Maps five size names to regular system fonts, with uneven steps of three and then two points
 * between them.
 */
#include "QVCore/VyCore/Core/Theme/UIFont+JX.h"

namespace UIFontJX {

ui::FontRef JXFontHuge() { return ui::Font::systemFont(19); }
ui::FontRef JXFontLarge() { return ui::Font::systemFont(16); }
ui::FontRef JXFontBig() { return ui::Font::systemFont(14); }
ui::FontRef JXFontNormal() { return ui::Font::systemFont(12); }
ui::FontRef JXFontSmall() { return ui::Font::systemFont(10); }

}  // namespace UIFontJX
