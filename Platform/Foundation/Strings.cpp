/*
 * Text stays UTF-8 here, while positions and lengths are counted in UTF-16 units, so most index
 * work converts or counts on the way in and out. decodeUtf8 is the shared reader: it turns
 * malformed bytes into U+FFFD one at a time, so conversions, counts and character walks agree on
 * what a broken string holds. Case mapping, collation and the non-ASCII character classes come
 * from ICU, and an ICU failure falls back to a plainer result instead of an error. The number
 * readers take the longest usable prefix and clamp integers that don't fit. The only state kept
 * between calls is a per-thread table of collators.
 */
#include "Platform/Foundation/Strings.h"

#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "Platform/Foundation/Locale.h"

namespace fnd {

// The caller guarantees i < s.size(). Every path moves i forward, so loops over a string end. On
// malformed input i moves one byte only, and the following bytes are tried again as possible
// starts: E2 82 41 gives U+FFFD, U+FFFD, 'A', so the good letter is not swallowed.
char32_t decodeUtf8(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the text must be caught here, since the loop below reads len
  // - 1 bytes past i unchecked.
  if (i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // A character has one accepted spelling: C0 AF would decode to 0x2F, a second form of '/', and
  // is refused as overlong. Refusing surrogates and values above 0x10FFFF also guarantees that
  // each result fits one UTF-16 unit or one pair.
  bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<size_t>(len);
  return cp;
}

namespace {

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// compare() promises only the sign of its result, so it is reduced to -1, 0 or 1, which callers
// can test exactly.
int compareU16(const std::u16string& a, const std::u16string& b) {
  int c = a.compare(b);
  return sign(c);
}

// Full folding can lengthen the text (ß becomes ss, so "Straße" equals "STRASSE"), hence the spare
// room in the buffer. On an ICU error the unfolded text is returned, and the comparison then goes
// on case-sensitively.
std::u16string foldCase(std::string_view s) {
  std::u16string u = toUtf16(s);
  if (u.empty()) return u;
  std::u16string out(u.size() * 2 + 8, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                            reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()),
                            U_FOLD_CASE_DEFAULT, &err);
  if (U_FAILURE(err)) return u;
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string mapCase(std::string_view s, bool upper) {
  std::u16string u = toUtf16(s);
  if (u.empty()) return std::string(s);
  std::u16string out(u.size() * 3 + 8, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  auto fn = upper ? u_strToUpper : u_strToLower;
  int32_t n = fn(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                 reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()), "", &err);
  if (U_FAILURE(err)) return std::string(s);
  out.resize(static_cast<size_t>(n));
  return fromUtf16(out);
}

// Skips blanks (space, tab) the way the platform's number readers do.
size_t skipBlanks(std::string_view s, size_t i) {
  while (i < s.size()) {
    size_t j = i;
    char32_t cp = decodeUtf8(s, j);
    // Line breaks are skipped as well as spaces and tabs. Decoding advances j, not i, so i still
    // points at the first character that is not blank.
    if (!isWhitespaceOrNewline(cp)) break;
    i = j;
  }
  return i;
}

}  // namespace

bool isValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    // Runs of ASCII (most of a JSON reply) are checked eight bytes at a time.
    while (i + 8 <= s.size()) {
      uint64_t word;
      // memcpy reads the word at any alignment. The mask then tests the top bit of all eight bytes
      // at once, which gives the same answer in either byte order.
      std::memcpy(&word, s.data() + i, 8);
      if (word & 0x8080808080808080ULL) break;
      i += 8;
    }
    // The word loop can end exactly at the end of the text (16 ASCII bytes, say), and s[i] would
    // then be out of range.
    if (i >= s.size()) break;
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t before = i;
    char32_t cp = decodeUtf8(s, i);
    // decodeUtf8 returns U+FFFD both for an error and for a real U+FFFD. The step tells them
    // apart: an error moves one byte, the real EF BF BD moves three.
    if (cp == 0xFFFD) {
      // U+FFFD itself is valid when encoded properly (3 bytes).
      if (i - before != 3) return false;
    }
  }
  return true;
}

// Valid text is copied unchanged. Otherwise each malformed byte becomes the three bytes of U+FFFD,
// so the result can be longer than the input; the reserve is only an estimate.
std::string validUtf8(std::string_view s) {
  if (isValidUtf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + s.size() / 2);
  size_t i = 0;
  while (i < s.size()) appendCodePoint(out, decodeUtf8(s, i));
  return out;
}

std::u16string toUtf16(std::string_view s) {
  std::u16string out;
  // No character needs more UTF-16 units than it has UTF-8 bytes, so the string never has to grow.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp = decodeUtf8(s, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600: the upper ten bits are 0x3D, giving D83D, and the lower ten are
      // 0x200, giving DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// Performs no check of its own: cp must be at most 0x10FFFF and not a surrogate, or the bytes are
// not valid UTF-8. Example: U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A surrogate without its partner becomes U+FFFD, so the result is valid UTF-8 for any input.
// Three bytes per unit is the upper bound, as a pair takes four bytes for its two units.
std::string fromUtf16(std::u16string_view u) {
  std::string out;
  out.reserve(u.size() * 3);
  for (size_t i = 0; i < u.size(); ++i) {
    char32_t c = u[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
        // The low half is already used; without this step the next round would see it as unpaired
        // and add a U+FFFD.
        ++i;
      } else {
        c = 0xFFFD;
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    appendCodePoint(out, c);
  }
  return out;
}

// Gives the size toUtf16 would produce, without building the string. A malformed byte counts as
// one unit.
size_t utf16Length(std::string_view s) {
  size_t n = 0;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++n;
      ++i;
      continue;
    }
    char32_t cp = decodeUtf8(s, i);
    n += cp >= 0x10000 ? 2 : 1;
  }
  return n;
}

// The result can be shorter than asked, because a pair cut by either edge is dropped whole. In
// "a😀b" (four units), location 0 with length 2 gives "a", and location 2 with length 2 gives "b".
// A location at or past the end gives an empty string.
std::string utf16Substring(std::string_view s, size_t location, size_t length) {
  std::u16string u = toUtf16(s);
  if (location >= u.size()) return {};
  // Comparing with the remaining size avoids computing location + length, which would wrap for the
  // huge length utf16SubstringFrom passes.
  length = std::min(length, u.size() - location);
  std::u16string_view part(u.data() + location, length);
  // Drop halves of pairs cut at the edges.
  if (!part.empty() && part.front() >= 0xDC00 && part.front() <= 0xDFFF) part.remove_prefix(1);
  if (!part.empty() && part.back() >= 0xD800 && part.back() <= 0xDBFF) part.remove_suffix(1);
  return fromUtf16(part);
}

std::string utf16SubstringFrom(std::string_view s, size_t location) {
  return utf16Substring(s, location, static_cast<size_t>(-1));
}

std::string utf16SubstringTo(std::string_view s, size_t end) { return utf16Substring(s, 0, end); }

// Returns a unit, which may be half of a pair, and 0 past the end. The whole string is converted
// on each call, so convert once with toUtf16 when walking over many indexes.
char16_t utf16CharAt(std::string_view s, size_t index) {
  std::u16string u = toUtf16(s);
  return index < u.size() ? u[index] : 0;
}

// An index inside a pair rounds up to the next character: for "😀b", index 1 gives byte offset 4.
// An index past the end gives s.size().
size_t utf8OffsetOfUtf16Index(std::string_view s, size_t index) {
  size_t units = 0;
  size_t i = 0;
  while (i < s.size() && units < index) {
    char32_t cp = decodeUtf8(s, i);
    units += cp >= 0x10000 ? 2 : 1;
  }
  return i;
}

std::vector<char32_t> codePoints(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) out.push_back(decodeUtf8(s, i));
  return out;
}

// An empty prefix never matches, unlike std::string_view::starts_with; hasSuffix and contains keep
// the same rule. Bytes are compared as they are, so a precomposed é and an e with a combining
// accent differ.
bool hasPrefix(std::string_view s, std::string_view p) {
  return !p.empty() && s.size() >= p.size() && s.compare(0, p.size(), p) == 0;
}

bool hasSuffix(std::string_view s, std::string_view p) {
  return !p.empty() && s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

bool contains(std::string_view s, std::string_view part) {
  return !part.empty() && s.find(part) != std::string_view::npos;
}

// The search starts at fromUtf16, but the index returned counts from the start of s. Searching
// "😀ab" for "b" hits byte 5, and the five bytes before it count as 3 units.
std::optional<size_t> utf16Find(std::string_view s, std::string_view part, size_t fromUtf16) {
  if (part.empty()) return std::nullopt;
  size_t start = utf8OffsetOfUtf16Index(s, fromUtf16);
  size_t pos = s.find(part, start);
  if (pos == std::string_view::npos) return std::nullopt;
  return utf16Length(s.substr(0, pos));
}

bool caseInsensitiveEquals(std::string_view a, std::string_view b) { return caseInsensitiveCompare(a, b) == 0; }

// Orders by UTF-16 units, which differs from byte order above U+FFFF: U+1F600 starts with D83D and
// sorts before U+FF01, though its UTF-8 bytes sort after.
int compareLiteral(std::string_view a, std::string_view b) { return compareU16(toUtf16(a), toUtf16(b)); }

int caseInsensitiveCompare(std::string_view a, std::string_view b) {
  // ASCII text folds to its lower case letter by letter, and its UTF-16 units
  // order as its bytes do: no conversion needed.
  auto ascii = [](std::string_view s) {
    for (char c : s) {
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
  };
  if (ascii(a) && ascii(b)) {
    auto lower = [](char c) {
      // Folding to lower case, not upper, also decides where the punctuation between Z and a
      // falls: "_" (0x5F) sorts before "B", which is compared as 0x62.
      return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c);
    };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      const unsigned char x = lower(a[i]), y = lower(b[i]);
      if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }
  return compareU16(foldCase(a), foldCase(b));
}

// A result of 0 doesn't mean equal bytes: "Resume" and "resume" are equal here, while "résumé"
// differs from both.
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
  // One collator per locale and thread; collators are not thread-safe.
  thread_local std::map<std::string, std::unique_ptr<UCollator, void (*)(UCollator*)>> collators;
  std::string id = Locale::currentIdentifier();
  auto it = collators.find(id);
  if (it == collators.end()) {
    UErrorCode err = U_ZERO_ERROR;
    UCollator* c = ucol_open(id.c_str(), &err);
    // A failed open is stored as null too, so later calls for this identifier go straight to the
    // plain comparison without trying ICU again.
    if (U_FAILURE(err)) c = nullptr;
    if (c) ucol_setStrength(c, UCOL_SECONDARY);  // ignore case, keep accents
    it = collators
             .emplace(id, std::unique_ptr<UCollator, void (*)(UCollator*)>(c,
                                                                           [](UCollator* p) {
                                                                             if (p) ucol_close(p);
                                                                           }))
             .first;
  }
  UCollator* c = it->second.get();
  if (!c) return caseInsensitiveCompare(a, b);
  UErrorCode err = U_ZERO_ERROR;
  UCollationResult r =
      ucol_strcollUTF8(c, a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()), &err);
  if (U_FAILURE(err)) return caseInsensitiveCompare(a, b);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

// Runs of ASCII digits compare by value and everything else by UTF-16 unit, so "img9" sorts before
// "img10". Leading zeros are ignored, so "a01" and "a1" give 0 although the strings differ.
int numericCompare(std::string_view a, std::string_view b) {
  std::u16string ua = toUtf16(a), ub = toUtf16(b);
  size_t i = 0, j = 0;
  auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  while (i < ua.size() && j < ub.size()) {
    if (digit(ua[i]) && digit(ub[j])) {
      size_t si = i, sj = j;
      while (si < ua.size() && ua[si] == u'0') ++si;
      while (sj < ub.size() && ub[sj] == u'0') ++sj;
      size_t ei = si, ej = sj;
      while (ei < ua.size() && digit(ua[ei])) ++ei;
      while (ej < ub.size() && digit(ub[ej])) ++ej;
      size_t la = ei - si, lb = ej - sj;
      // With the zeros gone, the longer run is the larger number, and runs of equal length order
      // digit by digit. Nothing is converted to an integer, so runs of any length work.
      if (la != lb) return la < lb ? -1 : 1;
      int c = ua.compare(si, la, ub, sj, lb);
      if (c != 0) return sign(c);
      i = ei;
      j = ej;
      continue;
    }
    if (ua[i] != ub[j]) return ua[i] < ub[j] ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < ua.size()) return 1;
  if (j < ub.size()) return -1;
  return 0;
}

bool isWhitespace(char32_t cp) {
  // The platform's white-space set: Unicode general category Zs plus tab. The
  // only such ASCII character besides the tab is the space.
  if (cp < 0x80) return cp == ' ' || cp == '\t';
  // This category includes the no-break space U+00A0, so trimming removes it as well.
  return u_charType(static_cast<UChar32>(cp)) == U_SPACE_SEPARATOR;
}

// Accepts decimal digits of other scripts, whereas the number readers further down stop at
// anything but 0 to 9.
bool isDecimalDigit(char32_t cp) {
  if (cp < 0x80) return cp >= '0' && cp <= '9';
  return u_charType(static_cast<UChar32>(cp)) == U_DECIMAL_DIGIT_NUMBER;
}

bool isWhitespaceOrNewline(char32_t cp) {
  if (isWhitespace(cp)) return true;
  if (cp >= 0x0A && cp <= 0x0D) return true;
  if (cp < 0x80) return false;
  // U+0085 (next line) is a control character in Unicode, so the category test below would miss
  // it.
  if (cp == 0x85) return true;
  int8_t t = u_charType(static_cast<UChar32>(cp));
  return t == U_LINE_SEPARATOR || t == U_PARAGRAPH_SEPARATOR;
}

namespace {
std::string trimWith(std::string_view s, bool (*pred)(char32_t)) {
  size_t start = 0;
  while (start < s.size()) {
    size_t j = start;
    if (!pred(decodeUtf8(s, j))) break;
    start = j;
  }
  // An ASCII last character that does not match ends the text: the common case.
  if (start < s.size() && static_cast<unsigned char>(s.back()) < 0x80 && !pred(static_cast<char32_t>(s.back()))) {
    return std::string(s.substr(start));
  }
  // Walk forward remembering the end of the last non-matching character.
  size_t end = start;
  // UTF-8 is decoded forwards only, so the end is found by walking from the start. For " a b " the
  // end stops after b, and the inner blank is kept. Text that matches throughout leaves end equal
  // to start, which gives an empty string.
  size_t i = start;
  while (i < s.size()) {
    char32_t cp = decodeUtf8(s, i);
    if (!pred(cp)) end = i;
  }
  return std::string(s.substr(start, end - start));
}
}  // namespace

std::string trimWhitespace(std::string_view s) { return trimWith(s, isWhitespace); }
std::string trimWhitespaceAndNewlines(std::string_view s) { return trimWith(s, isWhitespaceOrNewline); }

std::string toUpper(std::string_view s) { return mapCase(s, true); }
std::string toLower(std::string_view s) { return mapCase(s, false); }

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern is found at every position without moving pos, so the loop would not end.
  if (from.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (true) {
    size_t hit = s.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(to);
    // Continues after the match, so inserted text is not searched again and a replacement that
    // contains the pattern is harmless. "aaa" with "aa" replaced by "b" gives "ba".
    pos = hit + from.size();
  }
  out.append(s.substr(pos));
  return out;
}

// Empty pieces are kept: ",a," gives "", "a" and "", and an empty text gives one empty piece.
// Joining the pieces with the same separator restores the text.
std::vector<std::string> split(std::string_view s, std::string_view sep) {
  std::vector<std::string> out;
  if (sep.empty()) {
    out.emplace_back(s);
    return out;
  }
  size_t pos = 0;
  while (true) {
    size_t hit = s.find(sep, pos);
    if (hit == std::string_view::npos) break;
    out.emplace_back(s.substr(pos, hit - pos));
    pos = hit + sep.size();
  }
  out.emplace_back(s.substr(pos));
  return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out.append(sep);
    out.append(parts[i]);
  }
  return out;
}

// Only plain decimal syntax is copied to buf, so strtod never sees the other forms it knows:
// "0x10" and "inf" both give 0, and "12.5abc" gives 12.5. An exponent too large for a double gives
// infinity.
double stringDoubleValue(std::string_view s) {
  size_t i = skipBlanks(s, 0);
  std::string buf;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) buf += s[i++];
  bool digits = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    buf += s[i++];
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    buf += s[i++];
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      buf += s[i++];
      digits = true;
    }
  }
  if (!digits) return 0.0;
  // The exponent is gathered apart and added only if it has digits, so in "3em" the e is left out
  // and the result is 3.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t k = i + 1;
    std::string exp = "e";
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) exp += s[k++];
    bool expDigits = false;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
      exp += s[k++];
      expDigits = true;
    }
    if (expDigits) buf += exp;
  }
  return std::strtod(buf.c_str(), nullptr);
}

float stringFloatValue(std::string_view s) { return static_cast<float>(stringDoubleValue(s)); }

int64_t stringLongLongValue(std::string_view s) {
  size_t i = skipBlanks(s, 0);
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  unsigned __int128 v = 0;
  bool overflow = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    v = v * 10 + static_cast<unsigned>(s[i++] - '0');
    // The limit is 2^63, the magnitude of INT64_MIN. The flag stays set because v keeps taking
    // digits and can wrap on a very long run.
    if (v > static_cast<unsigned __int128>(INT64_MAX) + 1) overflow = true;
  }
  if (overflow) return neg ? INT64_MIN : INT64_MAX;
  if (neg) {
    // Here v is exactly 2^63, which int64_t can't hold as a positive number, so the minimum is
    // returned without negating.
    if (v > static_cast<unsigned __int128>(INT64_MAX)) return INT64_MIN;
    return -static_cast<int64_t>(v);
  }
  if (v > static_cast<unsigned __int128>(INT64_MAX)) return INT64_MAX;
  return static_cast<int64_t>(v);
}

int32_t stringIntValue(std::string_view s) {
  int64_t v = stringLongLongValue(s);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// After blanks, one sign and any zeros, a single character decides: "yes", "T" and "007" are true,
// while "no", "000" and "0.5" are false.
bool stringBoolValue(std::string_view s) {
  size_t i = skipBlanks(s, 0);
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (i < s.size() && s[i] == '0') ++i;
  if (i >= s.size()) return false;
  char c = s[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Puts exactly one slash at the joint: "a//" with "/b/" gives "a/b", and "/" with "b" gives "/b".
// An empty base adds no slash, so the result stays relative. Parts such as ".." are not resolved.
std::string appendPathComponent(std::string_view base, std::string_view component) {
  std::string out(base);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  size_t start = 0;
  while (start < component.size() && component[start] == '/') ++start;
  component.remove_prefix(start);
  if (component.empty()) return out;
  if (!out.empty() && out.back() != '/') out += '/';
  out.append(component);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string lastPathComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return "/";
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "/a/b/" gives "/a", "/a" gives "/", and a bare name gives an empty string. The root is its own
// parent, so a loop that climbs upwards must stop at "/".
std::string deletingLastPathComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string pathExtension(std::string_view path) {
  std::string last = lastPathComponent(path);
  size_t dot = last.rfind('.');
  // A leading dot marks a hidden file, not an extension, so ".profile" has none. Looking only at
  // the last component keeps dots in directory names out of it.
  if (dot == std::string::npos || dot == 0) return {};
  return last.substr(dot + 1);
}

std::string deletingPathExtension(std::string_view path) {
  std::string ext = pathExtension(path);
  std::string p(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (ext.empty()) return p;
  // Both p and the path behind ext have lost their trailing slashes, so ext sits at the very end
  // of p; the extra 1 removes the dot. "/a/b.txt/" gives "/a/b".
  return p.substr(0, p.size() - ext.size() - 1);
}

// An existing extension is kept ("a.txt" with "gz" gives "a.txt.gz"), and ext is given without its
// dot, as one is added here.
std::string appendPathExtension(std::string_view path, std::string_view ext) {
  std::string p(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (ext.empty()) return p;
  return p + "." + std::string(ext);
}

// Accepts a single name that can't climb to a parent or split into further components when joined
// to a path. Dots inside a name are fine ("a..b" passes). A NUL is refused because C file calls
// would end the name there.
bool isSafePathComponent(std::string_view c) {
  if (c.empty() || c == "." || c == "..") return false;
  for (char ch : c) {
    if (ch == '/' || ch == '\\' || ch == '\0') return false;
  }
  return true;
}

}  // namespace fnd
