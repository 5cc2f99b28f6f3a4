// Text measured by UI type, and the theme's alignment and content-mode words.
//
// Measuring uses the type's font (UIFontTheme::fontWithThemeUIType: the
// 12-point system font when the type has none) and, where confined, its line
// count ("TextLineNumber", 50 lines when 0). Sizes are bounding rectangles of
// the text laid out from the line-fragment origin with the font's leading.
#pragma once

#include <string>
#include <string_view>

#include "Platform/Foundation/Value.h"
#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/View.h"

namespace NSStringTheme {

// "Left" 0, "Center" 1, "Right" 2; anything else (or nil, or not a text) left.
ui::TextAlignment textAlignment(std::string_view word);
ui::TextAlignment textAlignmentOfSetting(const fnd::Value& word);
// The 13 content-mode words ("ScaleToFill" ... "BottomRight"); anything else
// (or nil) scale-to-fill.
ui::ContentMode viewContentMode(std::string_view word);
ui::ContentMode viewContentModeOfSetting(const fnd::Value& word);

// The text's width on one line in the type's font (not rounded).
double widthWithThemeUIType(std::string_view text, std::string_view type);
// The bounding size within (width, 10000) (not rounded).
ui::Size sizeWithThemeUITypeConstrainedWidth(std::string_view text, std::string_view type, double width);
// The bounding size within (width, line height x N), N the type's line count or
// 50 (not rounded).
ui::Size sizeConfinedToNumberOfLinesWithThemeUITypeConstrainedWidth(std::string_view text, std::string_view type,
                                                                    double width);
// The confined height, rounded up.
double heightConfinedToNumberOfLinesWithThemeUITypeConstrainedWidth(std::string_view text, std::string_view type,
                                                                    double width);
// The same as the previous one.
double heightWithThemeUITypeConstrainedWidth(std::string_view text, std::string_view type, double width);

}  // namespace NSStringTheme
