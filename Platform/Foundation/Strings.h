// String operations with the platform's semantics.
//
// Strings are UTF-8 std::string. Where the system counts characters or passes
// ranges (limits, cuts, mention ranges) it counts UTF-16 code units, as the
// platform does: the utf16* functions do that. Case folding, collation and the
// white-space sets are ICU's.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// ---- Short byte runs ----
// Two runs of n bytes are equal. Up to sixteen bytes are compared in two loads
// a side (they may overlap), with no call: for dictionary keys and the like.
template <class Word>
inline bool sameRunEnds(const char* a, const char* b, size_t n) {
  // sizeof(Word) <= n <= 2 * sizeof(Word): the first and last words cover the run.
  Word a0, a1, b0, b1;
  std::memcpy(&a0, a, sizeof(Word));
  std::memcpy(&b0, b, sizeof(Word));
  std::memcpy(&a1, a + n - sizeof(Word), sizeof(Word));
  std::memcpy(&b1, b + n - sizeof(Word), sizeof(Word));
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}
inline bool sameBytes(const char* a, const char* b, size_t n) {
  if (n > 16) return std::memcmp(a, b, n) == 0;
  if (n >= 8) return sameRunEnds<uint64_t>(a, b, n);
  if (n >= 4) return sameRunEnds<uint32_t>(a, b, n);
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// ---- UTF-8 / UTF-16 ----
bool isValidUtf8(std::string_view s);
// The text with every byte that is not part of well-formed UTF-8 replaced by
// U+FFFD, one per byte, as decodeUtf8 reads them; valid text comes back as is.
std::string validUtf8(std::string_view utf8);
std::u16string toUtf16(std::string_view utf8);     // invalid bytes become U+FFFD
std::string fromUtf16(std::u16string_view utf16);  // unpaired surrogates become U+FFFD
size_t utf16Length(std::string_view utf8);
// Code units [location, location + length) clamped to the string; a cut through a
// surrogate pair drops the half.
std::string utf16Substring(std::string_view utf8, size_t location, size_t length);
std::string utf16SubstringFrom(std::string_view utf8, size_t location);
std::string utf16SubstringTo(std::string_view utf8, size_t end);
// The UTF-16 unit at an index (0 when out of range).
char16_t utf16CharAt(std::string_view utf8, size_t index);
// Byte offset of a UTF-16 index (clamped).
size_t utf8OffsetOfUtf16Index(std::string_view utf8, size_t index);
// Code points of a string; each Unicode scalar value.
std::vector<char32_t> codePoints(std::string_view utf8);
// The code point at utf8[i] (i < size), advancing i past it; a sequence that is
// not well-formed UTF-8 gives U+FFFD and advances one byte.
char32_t decodeUtf8(std::string_view utf8, size_t& i);
void appendCodePoint(std::string& out, char32_t cp);

// ---- Tests and searches ----
bool hasPrefix(std::string_view s, std::string_view prefix);
bool hasSuffix(std::string_view s, std::string_view suffix);
bool contains(std::string_view s, std::string_view part);
// UTF-16 location of the first occurrence, or nullopt.
std::optional<size_t> utf16Find(std::string_view s, std::string_view part, size_t fromUtf16 = 0);
bool caseInsensitiveEquals(std::string_view a, std::string_view b);

// ---- Comparison (results -1, 0, 1) ----
int compareLiteral(std::string_view a, std::string_view b);                   // by UTF-16 units
int caseInsensitiveCompare(std::string_view a, std::string_view b);           // Unicode case folding
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);  // collator of the current locale
// Digit runs compare as numbers ("1.10" > "1.9"), the rest literally.
int numericCompare(std::string_view a, std::string_view b);

// ---- Transformations ----
std::string trimWhitespace(std::string_view s);             // Unicode white space (no newlines)
std::string trimWhitespaceAndNewlines(std::string_view s);  // white space and newlines
bool isWhitespaceOrNewline(char32_t cp);
bool isWhitespace(char32_t cp);
// A decimal digit of any script (Unicode category Nd: ASCII, full-width, Arabic-Indic...).
bool isDecimalDigit(char32_t cp);
std::string toUpper(std::string_view s);
std::string toLower(std::string_view s);
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
std::vector<std::string> split(std::string_view s, std::string_view separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);

// ---- Number reading, the platform's text-to-number rules ----
// Leading blanks skipped, optional sign, digits with optional point and exponent;
// reading stops at the first character that does not fit; 0 when there is none.
double stringDoubleValue(std::string_view s);
float stringFloatValue(std::string_view s);
// Leading integer (no point), clamped to the 32-bit range.
int32_t stringIntValue(std::string_view s);
// Leading integer (no point), clamped to the 64-bit range.
int64_t stringLongLongValue(std::string_view s);
// YES when the first character after blanks, an optional sign and leading zeros
// is one of Y, y, T, t or 1-9.
bool stringBoolValue(std::string_view s);

// ---- Paths (POSIX separators) ----
std::string appendPathComponent(std::string_view base, std::string_view component);
std::string lastPathComponent(std::string_view path);
std::string deletingLastPathComponent(std::string_view path);
std::string pathExtension(std::string_view path);
std::string deletingPathExtension(std::string_view path);
std::string appendPathExtension(std::string_view path, std::string_view ext);
// A single path component made from outside data: no separators, not "." or "..",
// not empty, no NUL. The one check for any file name built from a user id or a
// name from the server.
bool isSafePathComponent(std::string_view component);

}  // namespace fnd
