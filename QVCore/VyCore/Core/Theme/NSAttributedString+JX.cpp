/*
 * Builds attributed strings in which part of the text stands out. One function formats the text,
 * then walks the format again to pair conversions with arguments and search the result for the
 * values they wrote; the other styles a trailing part that starts at a plus sign. Positions are
 * counted in UTF-16 units, not bytes.
 */
#include "QVCore/VyCore/Core/Theme/NSAttributedString+JX.h"

#include <cctype>
#include <string>

#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"

namespace NSAttributedStringJX {

namespace {

// The text a highlighted conversion wrote for its argument, or "" when the
// conversion is not one that is highlighted.
std::string valueText(std::string_view spec, const fnd::FormatArg& arg) {
  if (spec == "%d") return fnd::format("%d", arg.value().int64Value());
  float f = static_cast<float>(arg.value().doubleValue());
  if (spec == "%f") return fnd::format("%.f", static_cast<double>(f));
  if (spec.size() == 4 && spec[1] == '.' && std::isdigit(static_cast<unsigned char>(spec[2])) && spec[3] == 'f')
    return fnd::format(spec, static_cast<double>(f));
  return {};
}

}  // namespace

ui::AttributedString attributedStringWithFormatArgs(std::string_view format, const fnd::FormatArg* args, size_t count) {
  std::string text = fnd::formatArgs(format, args, count);
  ui::AttributedString out(text);
  ui::TextAttributes highlight;
  highlight.foregroundColor = UIColorJX::JXYellowColor();
  highlight.font = ui::Font::systemFont(28);
  size_t argIndex = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // "%%" prints a percent sign and consumes no argument, so both characters are passed over.
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    // The conversion: flags, width, precision and length, up to its letter.
    size_t j = i + 1;
    while (j < format.size() && !std::isalpha(static_cast<unsigned char>(format[j])) && format[j] != '@') ++j;
    while (j < format.size() && (format[j] == 'l' || format[j] == 'h' || format[j] == 'q' || format[j] == 'z')) ++j;
    if (j >= format.size()) break;
    std::string_view spec = format.substr(i, j - i + 1);
    // Counted for every conversion, highlighted or not, to stay in step with the arguments: in "by
    // %@: %d" the "%d" must read argument 1.
    size_t index = argIndex++;
    i = j;
    // Conversions are looked for from the format's second character on.
    if (spec.data() == format.data() || index >= count) continue;
    std::string value = valueText(spec, args[index]);
    if (value.empty()) continue;
    if (auto at = fnd::utf16Find(text, value)) out.addAttributes(highlight, {*at, fnd::utf16Length(value)});
  }
  return out;
}

ui::AttributedString attributedStringForEditWithFormatString(std::string_view text) {
  ui::AttributedString out{std::string(text)};
  std::u16string u = fnd::toUtf16(text);
  // Runs from the last unit down to index 1, so a leading "+" is not considered and an empty text
  // skips the loop. For "12+34" it stops at index 2 and styles 3 units.
  for (size_t i = u.size(); i-- > 1;) {
    if (u[i] != u'+') continue;
    ui::TextAttributes tail;
    tail.foregroundColor = ui::Color::lightGrayColor();
    tail.font = ui::Font::systemFont(17);
    out.addAttributes(tail, {i, u.size() - i});
    break;
  }
  return out;
}

}  // namespace NSAttributedStringJX
