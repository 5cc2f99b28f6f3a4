/*
 * Measures how much room a text needs at a given width. A font and a colour, given directly or
 * looked up from a UI type, become left-aligned, word-wrapping attributes, and the shared helper
 * hands the attributed text to the current TextMeasurer. Both namespaces rest on the same helpers,
 * so a change to one of those affects both.
 */
#include "QVCore/VyCore/Core/Theme/NSString+AttributeString.h"

#include <limits>
#include <string>

#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"

namespace {

ui::Size suggested(std::string_view text, const ui::TextAttributes& attributes, double width) {
  ui::AttributedString s{std::string(text), attributes};
  // With the height practically unlimited, only the width constrains the layout and long texts are
  // not cut.
  return ui::TextMeasurer::current().suggestedFrameSize(s, {width, std::numeric_limits<double>::max()});
}

// The codes do not follow the order of ui::TextAlignment: centre is 2 and right is 1, so a plain
// cast would swap them.
int ctAlignment(ui::TextAlignment alignment) {
  switch (alignment) {
    case ui::TextAlignment::Left: return 0;
    case ui::TextAlignment::Center: return 2;
    case ui::TextAlignment::Right: return 1;
    default: return 4;
  }
}

ui::TextAttributes leftWrapped(ui::FontRef font, ui::ColorRef color) {
  ui::TextAttributes a;
  a.font = std::move(font);
  a.foregroundColor = std::move(color);
  ui::ParagraphStyle p;
  p.alignment = ui::TextAlignment::Left;
  p.lineBreakMode = ui::LineBreakMode::WordWrap;
  a.paragraphStyle = p;
  return a;
}

}  // namespace

namespace NSStringAttributeString {

ui::TextAttributes attributedStringDictionaryFromTheme(std::string_view type) {
  return leftWrapped(UIFontTheme::fontWithThemeUIType(type), UIColorTheme::colorWithThemeUIType(type));
}

double boundingHeightForUITypeWidth(std::string_view text, std::string_view type, double width) {
  // Takes the height from the size function, so the two cannot disagree for the same input.
  return boundingSizeForUITypeWidth(text, type, width).height;
}

ui::Size boundingSizeForUITypeWidth(std::string_view text, std::string_view type, double width) {
  return suggested(text, attributedStringDictionaryFromTheme(type), width);
}

int ctTextAlignmentFromAlignment(ui::TextAlignment alignment) { return ctAlignment(alignment); }

}  // namespace NSStringAttributeString

namespace NSStringAttributeStringHeight {

ui::TextAttributes attributedStringDictionaryWithFontColor(ui::FontRef font, ui::ColorRef color) {
  return leftWrapped(std::move(font), std::move(color));
}

double heightWithFontForWidthForColor(std::string_view text, ui::FontRef font, double width, ui::ColorRef color) {
  return suggested(text, attributedStringDictionaryWithFontColor(std::move(font), std::move(color)), width).height;
}

int ctTextAlignmentFromAlignment(ui::TextAlignment alignment) { return ctAlignment(alignment); }

}  // namespace NSStringAttributeStringHeight
