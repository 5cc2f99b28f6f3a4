/*
 * Derives two line heights from a font's metrics, one left unrounded and one rounded up.
 */
#include "QVCore/VyCore/Core/Theme/UIFont+Tools.h"

#include "Platform/UI/Geometry.h"

namespace UIFontTools {

double singleLineHeight(const ui::Font& font) { return font.ascender() - font.descender(); }

double ceilLineHeight(const ui::Font& font) { return ui::ceilSingle(font.lineHeight()); }

}  // namespace UIFontTools
