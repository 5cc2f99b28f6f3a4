// Texts with highlighted numbers, and the edit text with its grey tail.
#pragma once

#include <cstddef>
#include <string_view>

#include "Platform/Foundation/Format.h"
#include "Platform/UI/AttributedString.h"

namespace NSAttributedStringJX {

// Formats the text ("%@"-style, a literal of our code), then gives the text of
// each value written by a "%d", "%f" or "%.Nf" (one precision digit) conversion
// of the format (from its second character on) the JX yellow colour and the
// 28-point system font, at the first place that text occurs. Integers are
// written with "%d"; reals, narrowed to single precision, with "%.f" or "%.Nf".
ui::AttributedString attributedStringWithFormatArgs(std::string_view format, const fnd::FormatArg* args, size_t count);
template <class... A>
ui::AttributedString attributedStringWithFormatString(std::string_view format, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return attributedStringWithFormatArgs(format, nullptr, 0);
  } else {
    const fnd::FormatArg list[] = {fnd::FormatArg(args)...};
    return attributedStringWithFormatArgs(format, list, sizeof...(A));
  }
}

// The part from the text's last "+" (not its first character) to the end in
// light grey and the 17-point system font; without such a "+", the plain text.
ui::AttributedString attributedStringForEditWithFormatString(std::string_view text);

}  // namespace NSAttributedStringJX
