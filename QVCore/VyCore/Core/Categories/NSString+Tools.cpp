/*
 * Supplies general string helpers: pinyin conversion, trimming, emoji tests, comparison and
 * substring counting. Both pinyin functions run through allReadings, which builds every result by
 * extending a list of partial readings character by character. The two emoji tests draw on the
 * same constant list, one by searching its text and the other through a table built on first use.
 * Percent escaping and decoding are passed on to the sibling categories.
 */
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"

#include <vector>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyNetwork.h"
#include "QVCore/VyCore/Core/Pinyin/pinyin.h"

namespace NSStringTools {

// Must stay outside the unnamed namespace below, where the name would have internal linkage and
// refer to a different variable.
extern const char* const kEmojiList;

namespace {

// Bounds the combinations, which would otherwise multiply with each character that has several
// readings.
constexpr size_t kMaxAlternatives = 50;

// Joins the alternatives with "|". If a character reads "zhong" and "chong", the result is
// "zhong|chong", or "z|c" with initialsOnly. Characters without a reading, and those above U+FFFF,
// stand for themselves; an empty input gives "".
std::string allReadings(std::string_view s, bool initialsOnly) {
  std::vector<std::string> current{std::string()};
  std::vector<const char*> readings;
  for (char32_t cp : fnd::codePoints(s)) {
    // The readings of this character, each once, in the table's order.
    std::vector<std::string> set;
    if (cp <= 0xFFFF && pinyin_readings_for_char(static_cast<int>(cp), readings) > 0) {
      for (const char* r : readings) {
        std::string reading = initialsOnly ? std::string(1, r[0]) : std::string(r);
        bool seen = false;
        // Needed above all for initials, where "zhong" and "zhang" both shrink to "z" and would
        // double the list for nothing.
        for (const std::string& e : set) seen = seen || e == reading;
        if (!seen) set.push_back(std::move(reading));
      }
    } else {
      std::string self;
      fnd::appendCodePoint(self, cp);
      set.push_back(std::move(self));
    }
    std::vector<std::string> next;
    for (const std::string& p : current) {
      for (const std::string& r : set) {
        next.push_back(p + r);
        // Past the cap every remaining partial reading keeps its first combination only.
        if (current.size() + next.size() > kMaxAlternatives) break;
      }
    }
    current = std::move(next);
  }
  return fnd::join(current, "|");
}

}  // namespace

std::string stringInPinyin(std::string_view s) { return allReadings(s, false); }

// The initials keep the case they have in the readings table.
std::string stringInPinyinCapital(std::string_view s) { return allReadings(s, true); }

bool isEmptyString(std::string_view s) { return fnd::trimWhitespaceAndNewlines(s).empty(); }

// Looks at the first UTF-16 unit alone: U+FFF9 to U+FFFC, the annotation marks and the object
// replacement character, count as no content. Whitespace does count, unlike in isEmptyString.
bool hasContent(std::string_view s) {
  if (s.empty()) return false;
  const char16_t first = fnd::utf16CharAt(s, 0);
  return first < 0xFFF9 || first > 0xFFFC;
}

std::string trim(std::string_view s) { return fnd::trimWhitespaceAndNewlines(s); }

// Also removes whitespace inside the text: "a b" becomes "ab".
std::string trimAllSpace(std::string_view s) {
  std::string out;
  for (char32_t cp : fnd::codePoints(s)) {
    if (!fnd::isWhitespaceOrNewline(cp)) fnd::appendCodePoint(out, cp);
  }
  return out;
}

bool containsSubString(std::string_view s, std::string_view other) {
  // find reports an empty string as present at 0, so that case is excluded first.
  return !other.empty() && s.find(other) != std::string_view::npos;
}

bool isEqualIgnoringCase(std::string_view s, std::string_view other) { return fnd::caseInsensitiveEquals(s, other); }

bool isEmoji(std::string_view s) {
  // Matches any non-empty stretch of the list, including several neighbouring entries together.
  return !s.empty() && std::string_view(kEmojiList).find(s) != std::string_view::npos;
}

bool isEmojiUnit(char16_t unit) {
  // The list's units, one bit each, made once from the list.
  static const std::vector<bool> units = [] {
    std::vector<bool> set(0x10000, false);
    // ASCII units in the list stay unmarked. The halves of a surrogate pair are marked separately,
    // and the 0x10000 entries cover every char16_t value.
    for (char16_t u : fnd::toUtf16(kEmojiList)) set[u] = u >= 0x80;
    return set;
  }();
  return units[unit];
}

std::string firstLetterCapitalizedString(std::string_view s) {
  if (s.empty()) return std::string();
  size_t firstEnd = fnd::utf8OffsetOfUtf16Index(s, 1);
  // Keep a surrogate pair whole.
  if (firstEnd == 0) firstEnd = fnd::utf8OffsetOfUtf16Index(s, 2);
  // Only the first character changes: "hELLO" becomes "HELLO".
  return fnd::toUpper(s.substr(0, firstEnd)) + std::string(s.substr(firstEnd));
}

std::string substringByRemovingLastIndex(std::string_view s, size_t n) {
  const size_t length = fnd::utf16Length(s);
  // Also keeps the unsigned subtraction below from wrapping.
  if (n >= length) return std::string();
  return fnd::utf16SubstringTo(s, length - n);
}

std::optional<std::string> cString(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  }
  return std::string(s);
}

bool moreThan(std::string_view s, std::string_view other) { return fnd::compareLiteral(s, other) > 0; }
bool lessThan(std::string_view s, std::string_view other) { return fnd::compareLiteral(s, other) < 0; }
// Defined as negations, so equal strings satisfy both this and noLessThan.
bool noMoreThan(std::string_view s, std::string_view other) { return !moreThan(s, other); }
bool noLessThan(std::string_view s, std::string_view other) { return !lessThan(s, other); }

size_t numberOfOccurrencesOfStringInString(std::string_view part, std::string_view s) {
  // An empty part would match again at the same position without end, because the search advances
  // by its size.
  if (part.empty()) return 0;
  size_t count = 0;
  // Resumes behind each match, so "aa" is counted twice in "aaaa", not three times.
  for (size_t at = s.find(part); at != std::string_view::npos; at = s.find(part, at + part.size())) ++count;
  return count;
}

std::string encodeString(std::string_view s) { return NSStringVyNetwork::stringByPercentEscaping(s); }

std::optional<std::string> decodeString(std::string_view s) { return NSStringRuXiOriginTools::URLDecodedString(s); }

}  // namespace NSStringTools

// Holds only while isEmojiUnit builds its table from kEmojiList and nothing that can change.
RUXI_STATELESS(NSStringToolsEmojiUnits, "the emoji list's units, made once from constant text");
