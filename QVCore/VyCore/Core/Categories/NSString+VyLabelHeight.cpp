/*
 * Measures text by passing it to the current text measurer with a constraint box, then rounds the
 * side the caller wants. Height queries fix the width and leave a large height; the width query
 * does the reverse. The line count and the line-limited height are both derived from the plain
 * height query, so a change to its rounding reaches them too.
 */
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"

#include <algorithm>
#include <string>

#include "Platform/UI/TextMeasurer.h"

namespace NSStringVyLabelHeight {

namespace {

constexpr double kMaxHeight = 10000;
constexpr double kMaxWidth = 1000;

ui::Size bounding(std::string_view text, const ui::Font& font, ui::Size constraint) {
  return ui::TextMeasurer::current().boundingSize(std::string(text), font, constraint);
}

}  // namespace

double heightWithFontConstrainedWidthLineBreakMode(std::string_view text, const ui::FontRef& font, double width,
                                                   ui::LineBreakMode) {
  // Must come before the dereference below; heightWithFontConstrainedWidth has no check of its own
  // and relies on this one.
  if (!font) return 0;
  return ui::ceilSingle(bounding(text, *font, {width, kMaxHeight}).height);
}

double heightWithFontConstrainedWidth(std::string_view text, const ui::FontRef& font, double width) {
  return ui::ceilSingle(
      heightWithFontConstrainedWidthLineBreakMode(text, font, width, ui::LineBreakMode::TruncateTail));
}

double heightWithFontConstrainedWidthNumberOfLines(std::string_view text, const ui::FontRef& font, double width,
                                                   int64_t numberOfLines) {
  if (!font) return 0;
  double lines = static_cast<double>(numberOfLines) * font->lineHeight();
  // With a line height of 14.5, three lines make 43.5; a text measuring 60 is therefore limited to
  // 43.5 and reported as 44.
  return ui::ceilSingle(std::min(lines, heightWithFontConstrainedWidth(text, font, width)));
}

int64_t lineNumbersWithFontConstrainedWidthLineBreakMode(std::string_view text, const ui::FontRef& font, double width,
                                                         ui::LineBreakMode mode) {
  // The line height is the divisor below, so zero or less has to be turned away here.
  if (!font || font->lineHeight() <= 0) return 0;
  double height = heightWithFontConstrainedWidthLineBreakMode(text, font, width, mode);
  // The cast drops the surplus that rounding up added: two lines of 20.25 measure 40.5, become 41,
  // and 41 / 20.25 is cut to 2.
  return static_cast<int64_t>(height / font->lineHeight());
}

double widthWithFontConstrainedheight(std::string_view text, const ui::FontRef& font, double height) {
  if (!font) return 0;
  return ui::ceilSingle(bounding(text, *font, {kMaxWidth, height}).width);
}

ui::Size realSizeWithFontConstrainedToSize(std::string_view text, const ui::FontRef& font, ui::Size size) {
  if (!font) return {};
  return bounding(text, *font, size);
}

}  // namespace NSStringVyLabelHeight
