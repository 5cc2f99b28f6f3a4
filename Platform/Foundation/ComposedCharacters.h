// Whole composed characters of a text (ICU grapheme clusters): a letter with
// its combining marks, an emoji sequence with its modifiers and joiners, a
// flag. For limits counted in UTF-16 units that must never cut a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// The whole composed characters (a letter with its marks, an emoji sequence,
// a flag: ICU grapheme clusters) of the string, in order.
std::vector<std::string> composedCharacterSequences(std::string_view utf8);
// The longest prefix of at most maxUnits UTF-16 units that ends on a composed
// character boundary: never half a surrogate pair or half an emoji sequence.
std::string utf16PrefixOfWholeCharacters(std::string_view utf8, size_t maxUnits);

}  // namespace fnd
