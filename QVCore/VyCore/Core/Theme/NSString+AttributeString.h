// Measuring a text laid out as an attributed string (the framesetter's suggested
// frame), with the font and colour of a UI type or with a given font and colour.
#pragma once

#include <string_view>

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Geometry.h"

namespace NSStringAttributeString {

// The type's font, its colour ("NormalTextColor") and a left-aligned, word-wrapping
// paragraph style.
ui::TextAttributes attributedStringDictionaryFromTheme(std::string_view type);
// The suggested frame of the whole text within (width, unlimited), unrounded.
double boundingHeightForUITypeWidth(std::string_view text, std::string_view type, double width);
ui::Size boundingSizeForUITypeWidth(std::string_view text, std::string_view type, double width);
// Left 0 -> 0, centre 1 -> 2, right 2 -> 1, anything else -> natural 4.
int ctTextAlignmentFromAlignment(ui::TextAlignment alignment);

}  // namespace NSStringAttributeString

namespace NSStringAttributeStringHeight {

ui::TextAttributes attributedStringDictionaryWithFontColor(ui::FontRef font, ui::ColorRef color);
// The suggested frame's height at the width (unrounded).
double heightWithFontForWidthForColor(std::string_view text, ui::FontRef font, double width, ui::ColorRef color);
int ctTextAlignmentFromAlignment(ui::TextAlignment alignment);

}  // namespace NSStringAttributeStringHeight
