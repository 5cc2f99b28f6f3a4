// Display lengths and width limits of mixed Chinese and Latin text, HTML text
// extraction, placeholder lengths, query-parameter escaping, percent decoding,
// MD5 and pre-release version ordering.
//
// Strings are UTF-8; "characters" are UTF-16 units, as the platform counts them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Value.h"

namespace NSStringRuXiOriginTools {

// Display length: a character whose UTF-8 form has 3 bytes counts 1, any other
// one half; the sum rounded up. 0 for "".
int64_t lengthWidthOfCHSDoubleEngSingle(std::string_view s);
// The length less 2 for every "%@".
int64_t lengthWithoutPlaceholder(std::string_view s);
// Non-overlapping occurrences of `other`; 0 for "".
size_t countOccurencesOfString(std::string_view s, std::string_view other);
// U+200D (zero width joiner) and U+200B (zero width space) as strings.
std::string hiddenCharacter();
std::string emptyCharacter();
fnd::Array packInArray(std::string_view s);

// HTML character entities (named and numeric) replaced by their characters; nil
// when the result is empty.
std::optional<std::string> stringByUnescapingFromHTML(std::string_view s);
// The visible text of an HTML fragment, a line end after each text run closed by
// <br>, </p> or </div>; nil when nothing visible remains.
std::optional<std::string> stringByFilteringHTMLTags(std::string_view s);
// The visible text before the fragment's first link, without a closing "感谢".
std::optional<std::string> stringByFindRepost(std::string_view s);

// Longer than n characters: the first n less the suffix's length characters and
// the suffix; otherwise the string unchanged.
std::string limitToWidthWithSuffix(std::string_view s, size_t n, std::string_view suffix);
// The same by display width (a character from U+0080 up counts 2, any other 1);
// a string whose whole width fits is returned unchanged.
std::string limitToAsciiWidthWithSuffix(std::string_view s, size_t width, std::string_view suffix);

// The string escaped for a query parameter value in the encoding (an IANA
// charset name): every byte but letters, digits, "_", "." and "~" as %XX, so the
// reserved characters and "-" ("%2D") too. Nil when the string cannot be
// converted to the encoding.
std::optional<std::string> urlEncode(std::string_view s, std::string_view encoding = "UTF-8");
// Every %XX escape replaced, the bytes read as UTF-8; nil for a bad escape or
// bytes that are not UTF-8.
std::optional<std::string> URLDecodedString(std::string_view s);
// MD5 of all the string's UTF-8 bytes, 32 lower-case hex digits.
std::string md5Hash(std::string_view s);
// Ordering (-1, 0, 1) of versions that may carry a pre-release number after
// "a" (2.3a4 is a pre-release of 2.3). Release parts compare literally.
int versionStringCompare(std::string_view s, std::string_view other);

}  // namespace NSStringRuXiOriginTools
