// Colours from text and back, the window's tint, and the components of a colour.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/UI/Color.h"

namespace UIColorTools {

// The tint colour of the application delegate's window (nil without a window).
ui::ColorRef appTintColor();

// No text: the default colour. "(r,g,b,a)" with exactly four whole numbers
// (leading blanks skipped, each read up to its first non-digit): the colour
// r/255, g/255, b/255 with opacity a/255 (single precision). Any other text: nil.
ui::ColorRef colorWithStringDefaultColor(const std::optional<std::string>& text, ui::ColorRef defaultColor);
// "(r,g,b,a)": the components times 255 written with no decimals. A grey colour
// prints its white three times, (w,w,w,a); a pattern colour prints (0,0,0,a).
std::string colorString(const ui::Color& color);
// "#RRGGBB", "#AARRGGBB", "0xAARRGGBB" (blanks around allowed, any case): read
// from the right in pairs, blue last; eight digits give the opacity in the first
// pair, six digits are opaque. Fewer than six characters, or anything but six or
// eight digits after the prefixes, gives the clear colour. A pair reads its
// leading hexadecimal digits (none: 0).
ui::ColorRef colorWithHexadecimalARGBColor(std::string_view text);
// Red, green, blue, opacity when the colour has exactly four components (an RGB
// colour), else four zeros.
std::array<double, 4> RGBA(const ui::Color& color);

}  // namespace UIColorTools
