/*
 * Converts colours to and from two text forms, and reads a colour's components or the window's
 * tint. The bracketed decimal form is written by colorString and read by
 * colorWithStringDefaultColor, red first and opacity last. The hexadecimal form puts opacity first
 * and is only read. Malformed text gives nil in the first form and the clear colour in the second.
 */
#include "QVCore/VyCore/Core/Theme/UIColor+Tools.h"

#include <vector>

#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIApplication+Tools.h"

namespace UIColorTools {

ui::ColorRef appTintColor() {
  auto window = UIApplicationTools::delegateWindow();
  return window ? window->tintColor() : nullptr;
}

ui::ColorRef colorWithStringDefaultColor(const std::optional<std::string>& text, ui::ColorRef defaultColor) {
  // The default covers only missing or empty text; malformed text gives nil below, so callers must
  // be ready for a null result even when they pass a default.
  if (!text || text->empty()) return defaultColor;
  const std::string& s = *text;
  if (s.size() < 2 || s.front() != '(' || s.back() != ')') return nullptr;
  std::vector<std::string> parts = fnd::split(std::string_view(s).substr(1, s.size() - 2), ",");
  if (parts.size() != 4) return nullptr;
  double c[4];
  // Opacity is scaled like the channels: "(255,0,0,128)" is red at about 0.5.
  for (int i = 0; i < 4; ++i) c[i] = ui::divideSingle(fnd::stringIntValue(parts[i]), 255);
  return ui::Color::rgb(c[0], c[1], c[2], c[3]);
}

std::string colorString(const ui::Color& color) {
  std::array<double, 4> c = color.rgba();
  return fnd::format("(%.0f,%.0f,%.0f,%.0f)", c[0] * 255.0, c[1] * 255.0, c[2] * 255.0, c[3] * 255.0);
}

namespace {

int hexDigit(char16_t ch) {
  if (ch >= u'0' && ch <= u'9') return ch - u'0';
  if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
  return -1;
}

// The value of the pair's leading hexadecimal digits (0 when it starts with none).
double pairValue(std::u16string_view pair) {
  unsigned v = 0;
  for (char16_t ch : pair) {
    int d = hexDigit(ch);
    // Stops at the first other character, so "1G" counts as 1 and "G1" as 0.
    if (d < 0) break;
    v = v * 16 + static_cast<unsigned>(d);
  }
  return ui::divideSingle(v, 255);
}

}  // namespace

ui::ColorRef colorWithHexadecimalARGBColor(std::string_view text) {
  // Upper case comes first because hexDigit and the "0X" test know only capitals.
  std::string s = fnd::toUpper(fnd::trimWhitespaceAndNewlines(text));
  if (fnd::utf16Length(s) < 6) return ui::Color::clearColor();
  if (fnd::hasPrefix(s, "0X")) s = s.substr(2);
  if (fnd::hasPrefix(s, "#")) s = s.substr(1);
  std::u16string u = fnd::toUtf16(s);
  size_t n = u.size();
  if (n != 6 && n != 8) return ui::Color::clearColor();
  std::u16string_view v(u);
  // "#80FF0000" leaves eight digits: 80 becomes an opacity of 128/255, then FF, 00 and 00 are red,
  // green and blue.
  double a = n == 8 ? pairValue(v.substr(0, 2)) : 1.0;
  return ui::Color::rgb(pairValue(v.substr(n - 6, 2)), pairValue(v.substr(n - 4, 2)), pairValue(v.substr(n - 2, 2)), a);
}

std::array<double, 4> RGBA(const ui::Color& color) {
  if (color.numberOfComponents() != 4) return {0, 0, 0, 0};
  return color.components();
}

}  // namespace UIColorTools
