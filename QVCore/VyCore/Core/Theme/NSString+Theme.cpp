/*
 * Measures text in the font the theme gives a UI type, and turns the theme's alignment and
 * content-mode words into platform values. Each measuring call looks the font up by type and hands
 * the text to the current TextMeasurer. The two size functions differ only in the height they
 * allow, and both height functions rest on the line-confined one. The variants that take a
 * settings value check that it holds a string before reading it.
 */
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"

#include <array>
#include <utility>

#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"

namespace NSStringTheme {

namespace {

// Stands in for having no height limit, so in practice the width is what shapes the result.
constexpr double kMaxHeight = 10000;
constexpr uint64_t kDefaultLineCount = 50;

const std::array<std::pair<const char*, ui::ContentMode>, 13> kContentModes = {{
    {"ScaleToFill", ui::ContentMode::ScaleToFill},
    {"ScaleAspectFit", ui::ContentMode::ScaleAspectFit},
    {"ScaleAspectFill", ui::ContentMode::ScaleAspectFill},
    {"Redraw", ui::ContentMode::Redraw},
    {"Center", ui::ContentMode::Center},
    {"Top", ui::ContentMode::Top},
    {"Bottom", ui::ContentMode::Bottom},
    {"Left", ui::ContentMode::Left},
    {"Right", ui::ContentMode::Right},
    {"TopLeft", ui::ContentMode::TopLeft},
    {"TopRight", ui::ContentMode::TopRight},
    {"BottomLeft", ui::ContentMode::BottomLeft},
    {"BottomRight", ui::ContentMode::BottomRight},
}};

ui::Size measure(std::string_view text, const ui::Font& font, ui::Size constraint) {
  return ui::TextMeasurer::current().boundingSize(std::string(text), font, constraint);
}

}  // namespace

ui::TextAlignment textAlignment(std::string_view word) {
  if (word == "Center") return ui::TextAlignment::Center;
  if (word == "Right") return ui::TextAlignment::Right;
  return ui::TextAlignment::Left;
}

ui::TextAlignment textAlignmentOfSetting(const fnd::Value& word) {
  return word.isString() ? textAlignment(word.string()) : ui::TextAlignment::Left;
}

ui::ContentMode viewContentMode(std::string_view word) {
  // The match is exact and case-sensitive: "center" finds no entry and ends as ScaleToFill.
  for (const auto& [name, mode] : kContentModes)
    if (word == name) return mode;
  return ui::ContentMode::ScaleToFill;
}

ui::ContentMode viewContentModeOfSetting(const fnd::Value& word) {
  return word.isString() ? viewContentMode(word.string()) : ui::ContentMode::ScaleToFill;
}

double widthWithThemeUIType(std::string_view text, std::string_view type) {
  ui::FontRef font = UIFontTheme::fontWithThemeUIType(type);
  return ui::TextMeasurer::current().lineWidth(std::string(text), *font);
}

ui::Size sizeWithThemeUITypeConstrainedWidth(std::string_view text, std::string_view type, double width) {
  ui::FontRef font = UIFontTheme::fontWithThemeUIType(type);
  return measure(text, *font, {width, kMaxHeight});
}

ui::Size sizeConfinedToNumberOfLinesWithThemeUITypeConstrainedWidth(std::string_view text, std::string_view type,
                                                                    double width) {
  ui::FontRef font = UIFontTheme::fontWithThemeUIType(type);
  uint64_t lines = FWThemeCenter::getInstance()->lineNumberOfThemeType(type);
  // Without this replacement a type with no line count would be measured in a box of height 0.
  // With a line height of 14.5, a count of 3 allows 43.5 points and a count of 0 allows 725.
  if (lines == 0) lines = kDefaultLineCount;
  return measure(text, *font, {width, font->lineHeight() * static_cast<double>(lines)});
}

double heightConfinedToNumberOfLinesWithThemeUITypeConstrainedWidth(std::string_view text, std::string_view type,
                                                                    double width) {
  // Rounding up keeps a view of this height from being a fraction of a point short: 43.2 becomes
  // 44.
  return ui::ceilSingle(sizeConfinedToNumberOfLinesWithThemeUITypeConstrainedWidth(text, type, width).height);
}

double heightWithThemeUITypeConstrainedWidth(std::string_view text, std::string_view type, double width) {
  return heightConfinedToNumberOfLinesWithThemeUITypeConstrainedWidth(text, type, width);
}

}  // namespace NSStringTheme
