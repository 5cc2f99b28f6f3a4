// Measuring a text in a font: the heights and widths cells and screens build
// their frames from. Bounding rectangles are laid out from the line-fragment
// origin with the font's leading; "rounded up" is single precision raised to
// the next whole number. Without a font every operation answers 0 (or the zero
// size).
#pragma once

#include <cstdint>
#include <string_view>

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Geometry.h"

namespace NSStringVyLabelHeight {

// The bounding height within (width, 10000), rounded up; the mode is not used.
double heightWithFontConstrainedWidthLineBreakMode(std::string_view text, const ui::FontRef& font, double width,
                                                   ui::LineBreakMode mode);
double heightWithFontConstrainedWidth(std::string_view text, const ui::FontRef& font, double width);
// The smaller of n lines of the font and the height above, rounded up (0 lines: 0).
double heightWithFontConstrainedWidthNumberOfLines(std::string_view text, const ui::FontRef& font, double width,
                                                   int64_t numberOfLines);
// The rounded-up height over the font's line height, cut to a whole number.
int64_t lineNumbersWithFontConstrainedWidthLineBreakMode(std::string_view text, const ui::FontRef& font, double width,
                                                         ui::LineBreakMode mode);
// The bounding width within (1000, height), rounded up.
double widthWithFontConstrainedheight(std::string_view text, const ui::FontRef& font, double height);
// The bounding size within the size (not rounded).
ui::Size realSizeWithFontConstrainedToSize(std::string_view text, const ui::FontRef& font, ui::Size size);

}  // namespace NSStringVyLabelHeight
