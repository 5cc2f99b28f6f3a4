// String tests and edits every subsystem uses, the pinyin forms of a string, and
// the strict percent escaping and decoding of strings.
//
// Strings are UTF-8; where an operation counts or cuts characters it counts
// UTF-16 units, as the platform does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace NSStringTools {

// Every way of reading the string in pinyin (toneless syllables), the
// alternatives joined with "|"; characters outside the pinyin table stand for
// themselves. At most 50 alternatives. "" for "".
std::string stringInPinyin(std::string_view s);
// The same with every syllable cut to its first letter: 张三 gives "zs".
std::string stringInPinyinCapital(std::string_view s);

// YES when the string trimmed of white space and line ends is empty.
bool isEmptyString(std::string_view s);
// YES when the string has a first character and it is not one of U+FFF9..U+FFFC
// (the marks text views put in for attachments).
bool hasContent(std::string_view s);
// Without white space and line ends at both ends.
std::string trim(std::string_view s);
// Without any white space or line end anywhere.
std::string trimAllSpace(std::string_view s);
bool containsSubString(std::string_view s, std::string_view other);
bool isEqualIgnoringCase(std::string_view s, std::string_view other);
// YES when the string occurs, as a contiguous piece, in the built-in list of the
// emoji keyboard's emoji.
bool isEmoji(std::string_view s);
// YES when the UTF-16 unit occurs in that list's UTF-16 form (both halves of a
// listed emoji's surrogate pair do); no ASCII unit counts, so digits, "#" and
// "*" of keycap sequences are never emoji on their own. Safe from any thread.
bool isEmojiUnit(char16_t unit);
// The first character upper-cased, the rest unchanged ("" stays "").
std::string firstLetterCapitalizedString(std::string_view s);
// Without its last n characters ("" when it has no more than n).
std::string substringByRemovingLastIndex(std::string_view s, size_t n);
// The string as 7-bit ASCII; nil when it holds any other character.
std::optional<std::string> cString(std::string_view s);
// Plain (literal, UTF-16 unit) ordering.
bool moreThan(std::string_view s, std::string_view other);
bool lessThan(std::string_view s, std::string_view other);
bool noMoreThan(std::string_view s, std::string_view other);
bool noLessThan(std::string_view s, std::string_view other);
// Occurrences of `part` in `s` that do not overlap one another (an occurrence
// that begins inside an earlier failed partial match is found); 0 for "".
size_t numberOfOccurrencesOfStringInString(std::string_view part, std::string_view s);
// The HTTP client's view of the network: "网络不通", "2G/3G", "Wi-Fi" or "状态未知".
std::string stringForCurrentNetworkStatus();

// Strict percent escaping (see NSStringVyNetwork::stringByPercentEscaping) and
// decoding (see NSStringRuXiOriginTools::URLDecodedString) of the argument.
std::string encodeString(std::string_view s);
std::optional<std::string> decodeString(std::string_view s);

}  // namespace NSStringTools
