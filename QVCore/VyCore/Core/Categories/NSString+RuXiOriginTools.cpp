/*
 * Measures and shortens mixed Chinese and Latin text, pulls readable text out of HTML, escapes
 * query values and orders versions. HTML passes through two stages in a fixed order: visibleText
 * drops the tags, then unescapeHTML resolves entities through entityCodePoint, so an escaped
 * "&lt;b&gt;" ends up as the literal text "<b>" instead of being stripped as a tag. urlEncode
 * first gets its bytes from encodeTo and escapes them one at a time. The width functions work on
 * UTF-16 units, converting from UTF-8 and back. No function here keeps state between calls, so
 * they can be called in any order.
 */
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "QVCore/VyCore/Core/Categories/NSData+encode.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"

namespace NSStringRuXiOriginTools {

namespace {

// One row of the lookup table. The name is stored without the leading "&" and the closing ";",
// which is also the form entityCodePoint receives.
struct Entity {
  const char* name;
  char32_t codePoint;
};

// The HTML 4 character entities (and &apos;), sorted by name.
constexpr Entity kEntities[] = {
    {"AElig", 0xC6},     {"Aacute", 0xC1},   {"Acirc", 0xC2},    {"Agrave", 0xC0},   {"Alpha", 0x391},
    {"Aring", 0xC5},     {"Atilde", 0xC3},   {"Auml", 0xC4},     {"Beta", 0x392},    {"Ccedil", 0xC7},
    {"Chi", 0x3A7},      {"Dagger", 0x2021}, {"Delta", 0x394},   {"ETH", 0xD0},      {"Eacute", 0xC9},
    {"Ecirc", 0xCA},     {"Egrave", 0xC8},   {"Epsilon", 0x395}, {"Eta", 0x397},     {"Euml", 0xCB},
    {"Gamma", 0x393},    {"Iacute", 0xCD},   {"Icirc", 0xCE},    {"Igrave", 0xCC},   {"Iota", 0x399},
    {"Iuml", 0xCF},      {"Kappa", 0x39A},   {"Lambda", 0x39B},  {"Mu", 0x39C},      {"Ntilde", 0xD1},
    {"Nu", 0x39D},       {"OElig", 0x152},   {"Oacute", 0xD3},   {"Ocirc", 0xD4},    {"Ograve", 0xD2},
    {"Omega", 0x3A9},    {"Omicron", 0x39F}, {"Oslash", 0xD8},   {"Otilde", 0xD5},   {"Ouml", 0xD6},
    {"Phi", 0x3A6},      {"Pi", 0x3A0},      {"Prime", 0x2033},  {"Psi", 0x3A8},     {"Rho", 0x3A1},
    {"Scaron", 0x160},   {"Sigma", 0x3A3},   {"THORN", 0xDE},    {"Tau", 0x3A4},     {"Theta", 0x398},
    {"Uacute", 0xDA},    {"Ucirc", 0xDB},    {"Ugrave", 0xD9},   {"Upsilon", 0x3A5}, {"Uuml", 0xDC},
    {"Xi", 0x39E},       {"Yacute", 0xDD},   {"Yuml", 0x178},    {"Zeta", 0x396},    {"aacute", 0xE1},
    {"acirc", 0xE2},     {"acute", 0xB4},    {"aelig", 0xE6},    {"agrave", 0xE0},   {"alefsym", 0x2135},
    {"alpha", 0x3B1},    {"amp", 0x26},      {"and", 0x2227},    {"ang", 0x2220},    {"apos", 0x27},
    {"aring", 0xE5},     {"asymp", 0x2248},  {"atilde", 0xE3},   {"auml", 0xE4},     {"bdquo", 0x201E},
    {"beta", 0x3B2},     {"brvbar", 0xA6},   {"bull", 0x2022},   {"cap", 0x2229},    {"ccedil", 0xE7},
    {"cedil", 0xB8},     {"cent", 0xA2},     {"chi", 0x3C7},     {"circ", 0x2C6},    {"clubs", 0x2663},
    {"cong", 0x2245},    {"copy", 0xA9},     {"crarr", 0x21B5},  {"cup", 0x222A},    {"curren", 0xA4},
    {"dArr", 0x21D3},    {"dagger", 0x2020}, {"darr", 0x2193},   {"deg", 0xB0},      {"delta", 0x3B4},
    {"diams", 0x2666},   {"divide", 0xF7},   {"eacute", 0xE9},   {"ecirc", 0xEA},    {"egrave", 0xE8},
    {"empty", 0x2205},   {"emsp", 0x2003},   {"ensp", 0x2002},   {"epsilon", 0x3B5}, {"equiv", 0x2261},
    {"eta", 0x3B7},      {"eth", 0xF0},      {"euml", 0xEB},     {"euro", 0x20AC},   {"exist", 0x2203},
    {"fnof", 0x192},     {"forall", 0x2200}, {"frac12", 0xBD},   {"frac14", 0xBC},   {"frac34", 0xBE},
    {"frasl", 0x2044},   {"gamma", 0x3B3},   {"ge", 0x2265},     {"gt", 0x3E},       {"hArr", 0x21D4},
    {"harr", 0x2194},    {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0xED},   {"icirc", 0xEE},
    {"iexcl", 0xA1},     {"igrave", 0xEC},   {"image", 0x2111},  {"infin", 0x221E},  {"int", 0x222B},
    {"iota", 0x3B9},     {"iquest", 0xBF},   {"isin", 0x2208},   {"iuml", 0xEF},     {"kappa", 0x3BA},
    {"lArr", 0x21D0},    {"lambda", 0x3BB},  {"lang", 0x2329},   {"laquo", 0xAB},    {"larr", 0x2190},
    {"lceil", 0x2308},   {"ldquo", 0x201C},  {"le", 0x2264},     {"lfloor", 0x230A}, {"lowast", 0x2217},
    {"loz", 0x25CA},     {"lrm", 0x200E},    {"lsaquo", 0x2039}, {"lsquo", 0x2018},  {"lt", 0x3C},
    {"macr", 0xAF},      {"mdash", 0x2014},  {"micro", 0xB5},    {"middot", 0xB7},   {"minus", 0x2212},
    {"mu", 0x3BC},       {"nabla", 0x2207},  {"nbsp", 0xA0},     {"ndash", 0x2013},  {"ne", 0x2260},
    {"ni", 0x220B},      {"not", 0xAC},      {"notin", 0x2209},  {"nsub", 0x2284},   {"ntilde", 0xF1},
    {"nu", 0x3BD},       {"oacute", 0xF3},   {"ocirc", 0xF4},    {"oelig", 0x153},   {"ograve", 0xF2},
    {"oline", 0x203E},   {"omega", 0x3C9},   {"omicron", 0x3BF}, {"oplus", 0x2295},  {"or", 0x2228},
    {"ordf", 0xAA},      {"ordm", 0xBA},     {"oslash", 0xF8},   {"otilde", 0xF5},   {"otimes", 0x2297},
    {"ouml", 0xF6},      {"para", 0xB6},     {"part", 0x2202},   {"permil", 0x2030}, {"perp", 0x22A5},
    {"phi", 0x3C6},      {"pi", 0x3C0},      {"piv", 0x3D6},     {"plusmn", 0xB1},   {"pound", 0xA3},
    {"prime", 0x2032},   {"prod", 0x220F},   {"prop", 0x221D},   {"psi", 0x3C8},     {"quot", 0x22},
    {"rArr", 0x21D2},    {"radic", 0x221A},  {"rang", 0x232A},   {"raquo", 0xBB},    {"rarr", 0x2192},
    {"rceil", 0x2309},   {"rdquo", 0x201D},  {"real", 0x211C},   {"reg", 0xAE},      {"rfloor", 0x230B},
    {"rho", 0x3C1},      {"rlm", 0x200F},    {"rsaquo", 0x203A}, {"rsquo", 0x2019},  {"sbquo", 0x201A},
    {"scaron", 0x161},   {"sdot", 0x22C5},   {"sect", 0xA7},     {"shy", 0xAD},      {"sigma", 0x3C3},
    {"sigmaf", 0x3C2},   {"sim", 0x223C},    {"spades", 0x2660}, {"sub", 0x2282},    {"sube", 0x2286},
    {"sum", 0x2211},     {"sup", 0x2283},    {"sup1", 0xB9},     {"sup2", 0xB2},     {"sup3", 0xB3},
    {"supe", 0x2287},    {"szlig", 0xDF},    {"tau", 0x3C4},     {"there4", 0x2234}, {"theta", 0x3B8},
    {"thetasym", 0x3D1}, {"thinsp", 0x2009}, {"thorn", 0xFE},    {"tilde", 0x2DC},   {"times", 0xD7},
    {"trade", 0x2122},   {"uArr", 0x21D1},   {"uacute", 0xFA},   {"uarr", 0x2191},   {"ucirc", 0xFB},
    {"ugrave", 0xF9},    {"uml", 0xA8},      {"upsih", 0x3D2},   {"upsilon", 0x3C5}, {"uuml", 0xFC},
    {"weierp", 0x2118},  {"xi", 0x3BE},      {"yacute", 0xFD},   {"yen", 0xA5},      {"yuml", 0xFF},
    {"zeta", 0x3B6},     {"zwj", 0x200D},    {"zwnj", 0x200C},
};

// Resolves the text between "&" and ";". A "#" followed by at least one character is read as a
// number, hexadecimal after "x" or "X"; everything else, a lone "#" included, goes to the table.
// For "#x41" the digits are "41" and v runs 4, then 4 * 16 + 1 = 65, which is "A".
std::optional<char32_t> entityCodePoint(std::string_view name) {
  if (name.size() > 1 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    std::string_view digits = name.substr(hex ? 2 : 1);
    // Eight digits are the most that uint32_t holds in either base: FFFFFFFF just fits and
    // 99999999 is far below the limit. The accumulation below therefore cannot wrap round to a
    // value that passes the range check.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    uint32_t v = 0;
    for (char c : digits) {
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (hex && c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        return std::nullopt;
      v = v * (hex ? 16 : 10) + static_cast<uint32_t>(d);
    }
    // Zero, values past the end of Unicode and lone surrogates are not characters that UTF-8 can
    // usefully carry, so they count as unresolved and the caller leaves the source text as it was.
    if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(v);
  }
  // The binary search needs kEntities in byte order, where upper case sorts before lower case:
  // "Zeta" comes before "aacute". A new row put in the wrong place can make itself or other names
  // unfindable. Matching is case-sensitive, which keeps "Dagger" and "dagger" apart.
  auto it = std::lower_bound(std::begin(kEntities), std::end(kEntities), name,
                             [](const Entity& e, std::string_view n) { return std::string_view(e.name) < n; });
  // lower_bound gives the first name not less than the one sought, so an unknown name lands on a
  // neighbour or on the end; both must be ruled out.
  if (it == std::end(kEntities) || std::string_view(it->name) != name) return std::nullopt;
  return it->codePoint;
}

// Makes a single pass and does not rescan what it has written, so "&amp;lt;" becomes "&lt;" and
// not "<".
std::string unescapeHTML(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '&') {
      const size_t semi = s.find(';', i + 1);
      // A distance of 12 leaves room for 11 characters between "&" and ";". The longest table
      // name, "thetasym", has 8 and the longest accepted number, "#x" with eight digits, has 10. A
      // plain "&" with a semicolon much later in the text is thus not tried as an entity.
      if (semi != std::string_view::npos && semi - i <= 12) {
        if (std::optional<char32_t> cp = entityCodePoint(s.substr(i + 1, semi - i - 1))) {
          fnd::appendCodePoint(out, *cp);
          i = semi + 1;
          continue;
        }
      }
    }
    // An "&" that starts no known entity is copied alone, and the scan resumes right behind it. In
    // "&&amp;" the first "&" fails with the name "&amp" and is kept, then the second resolves,
    // giving "&&".
    out.push_back(s[i++]);
  }
  return out;
}

// The visible-text walk over an HTML fragment: text runs between tags are kept,
// a line end follows a run closed by <br>, </p> or </div>. With stopAtLink the
// walk ends at the first tag that begins "<a href".
std::string visibleText(std::string_view s, bool stopAtLink) {
  std::string out;
  // True once text has been written since the last line end. It prevents a line end before the
  // first text and a second one in a row: "<p>a</p><br>b" gives "a", one line end, "b".
  bool textSinceBreak = false;
  size_t at = 0;
  while (at < s.size()) {
    size_t lt = s.find('<', at);
    if (lt == std::string_view::npos) lt = s.size();
    std::string_view text = s.substr(at, lt - at);
    if (!text.empty() && text[0] == '>') text.remove_prefix(1);  // the end of the previous tag
    if (!text.empty()) {
      out.append(text);
      textSinceBreak = true;
    }
    at = lt;
    if (at >= s.size()) break;
    size_t gt = s.find('>', at);
    // A tag that is not closed runs to the end of the input. Its characters are dropped and the
    // loop ends, since at then equals the size.
    if (gt == std::string_view::npos) gt = s.size();
    std::string_view tag = s.substr(at, gt - at);
    at = gt;  // the ">" starts the next text run
    // This test comes before the line-end test and leaves the loop, so nothing from the link
    // onwards is added. The prefix is compared literally: "<a class" does not stop the walk.
    if (stopAtLink && fnd::hasPrefix(tag, "<a href")) break;
    if (textSinceBreak && (fnd::hasPrefix(tag, "<br") || fnd::hasPrefix(tag, "</p") || fnd::hasPrefix(tag, "</div"))) {
      out.push_back('\n');
      textSinceBreak = false;
    }
  }
  return out;
}

bool isUnreservedByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '~';
}

// Gives the bytes of s in the named encoding, or nullopt if the converter cannot be opened or the
// conversion fails. UTF-8 skips the converter and needs only a validity check.
std::optional<std::string> encodeTo(std::string_view s, std::string_view encoding) {
  std::string name(encoding);
  if (fnd::caseInsensitiveEquals(name, "UTF-8") || fnd::caseInsensitiveEquals(name, "UTF8")) {
    if (!fnd::isValidUtf8(s)) return std::nullopt;
    return std::string(s);
  }
  UErrorCode status = U_ZERO_ERROR;
  UConverter* conv = ucnv_open(name.c_str(), &status);
  if (U_FAILURE(status)) return std::nullopt;
  // Characters the encoding cannot carry fail the conversion instead of becoming
  // substitution bytes.
  ucnv_setFromUCallBack(conv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  const std::u16string units = fnd::toUtf16(s);
  // Four bytes for each unit plus some slack. If that were still too small, ICU would report an
  // overflow, which counts as a failure below, so truncated bytes are not returned.
  std::string out(units.size() * 4 + 16, '\0');
  const int32_t n =
      ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()), reinterpret_cast<const UChar*>(units.data()),
                      static_cast<int32_t>(units.size()), &status);
  // The converter is owned here and must be closed before the status is examined, or the failure
  // return would leak it.
  ucnv_close(conv);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<size_t>(n));
  return out;
}

// Width is counted for each UTF-16 unit, so a character stored as a surrogate pair is 4 wide.
int widthOf(char16_t unit) { return unit >= 0x80 ? 2 : 1; }

}  // namespace

int64_t lengthWidthOfCHSDoubleEngSingle(std::string_view s) {
  float sum = 0;
  for (char16_t unit : fnd::toUtf16(s)) {
    // A unit whose own UTF-8 form has 3 bytes: U+0800..U+FFFF outside the surrogates.
    const bool threeBytes = unit >= 0x800 && !(unit >= 0xD800 && unit <= 0xDFFF);
    // A surrogate pair adds 0.5 twice and so counts 1 as a whole. For "你a" the sum is 1.5, which
    // the rounding turns into 2.
    sum += threeBytes ? 1.0f : 0.5f;
  }
  return static_cast<int64_t>(std::ceil(sum));
}

// "Hi %@!" has 6 units and one placeholder, giving 4. Matches do not overlap, so the result cannot
// drop below zero.
int64_t lengthWithoutPlaceholder(std::string_view s) {
  return static_cast<int64_t>(fnd::utf16Length(s)) -
         2 * static_cast<int64_t>(NSStringTools::numberOfOccurrencesOfStringInString("%@", s));
}

// The helper takes the part sought first and the text second, the reverse of the order here.
size_t countOccurencesOfString(std::string_view s, std::string_view other) {
  return NSStringTools::numberOfOccurrencesOfStringInString(other, s);
}

std::string hiddenCharacter() { return "\u200D"; }

std::string emptyCharacter() { return "\u200B"; }

fnd::Array packInArray(std::string_view s) { return fnd::Array{fnd::Value(s)}; }

std::optional<std::string> stringByUnescapingFromHTML(std::string_view s) {
  std::string out = unescapeHTML(s);
  if (out.empty()) return std::nullopt;
  return out;
}

// The blank check runs before entities are resolved, so a fragment holding only "&nbsp;" still
// yields a string. Trimming serves the check alone; the returned text keeps its outer whitespace.
std::optional<std::string> stringByFilteringHTMLTags(std::string_view s) {
  const std::string text = visibleText(s, false);
  if (fnd::trimWhitespace(text).empty()) return std::nullopt;
  return stringByUnescapingFromHTML(text);
}

std::optional<std::string> stringByFindRepost(std::string_view s) {
  const std::string text = visibleText(s, true);
  if (text.empty()) return std::nullopt;
  std::optional<std::string> out = stringByUnescapingFromHTML(text);
  if (!out) return std::nullopt;
  const std::string thanks = fnd::localizedString("感谢");
  // An empty localized text is excluded because every string ends with the empty string.
  if (!thanks.empty() && fnd::hasSuffix(*out, thanks)) {
    const size_t length = fnd::utf16Length(*out);
    *out = NSStringTools::trim(fnd::utf16SubstringTo(*out, length >= 2 ? length - 2 : 0));
  }
  return out;
}

std::string limitToWidthWithSuffix(std::string_view s, size_t n, std::string_view suffix) {
  if (fnd::utf16Length(s) <= n) return std::string(s);
  const size_t suffixLength = fnd::utf16Length(suffix);
  // With n = 10 and a suffix of 3, 7 units are kept. When the suffix is as long as n or longer,
  // nothing is kept and the suffix is returned whole; the comparison also stops the unsigned
  // subtraction from wrapping.
  const size_t kept = n > suffixLength ? n - suffixLength : 0;
  return fnd::utf16SubstringTo(s, kept) + std::string(suffix);
}

// Measures the whole string first, so the suffix takes up room only when something has to be cut.
// For "你好世界" (width 8) with width 6 and suffix "..", the limit is 4 and the result is "你好..".
std::string limitToAsciiWidthWithSuffix(std::string_view s, size_t width, std::string_view suffix) {
  const std::u16string units = fnd::toUtf16(s);
  size_t total = 0;
  for (char16_t u : units) total += static_cast<size_t>(widthOf(u));
  if (total <= width) return std::string(s);

  size_t suffixWidth = 0;
  for (char16_t u : fnd::toUtf16(suffix)) suffixWidth += static_cast<size_t>(widthOf(u));
  const size_t limit = width > suffixWidth ? width - suffixWidth : 0;
  size_t t = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    // t is the width of the units before i, so the cut falls at the first unit where the limit has
    // been reached or passed.
    if (t >= limit) {
      size_t cut = i;
      // Never split a surrogate pair.
      if (cut > 0 && units[cut - 1] >= 0xD800 && units[cut - 1] <= 0xDBFF) --cut;
      return fnd::fromUtf16(std::u16string_view(units).substr(0, cut)) + std::string(suffix);
    }
    t += static_cast<size_t>(widthOf(units[i]));
  }
  return std::string(s);
}

// Escapes bytes, not characters, so the output depends on the encoding: "é" gives "%C3%A9" in
// UTF-8 and "%E9" in ISO-8859-1. A space becomes "%20", not "+".
std::optional<std::string> urlEncode(std::string_view s, std::string_view encoding) {
  std::optional<std::string> bytes = encodeTo(s, encoding);
  if (!bytes) return std::nullopt;
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes->size() * 3);
  for (char ch : *bytes) {
    // Without the unsigned cast, a byte from 0x80 up could be negative where char is signed, and
    // the shift would index kHex out of bounds.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (isUnreservedByte(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::optional<std::string> URLDecodedString(std::string_view s) { return fnd::percentDecode(s); }

std::string md5Hash(std::string_view s) { return NSDataEncode::md5Hash(fnd::Bytes(s.begin(), s.end())); }

// Splits at "a", so "2.3a4" becomes "2.3" and "4". The release parts decide first, then the
// presence of a pre-release part, then its number.
int versionStringCompare(std::string_view s, std::string_view other) {
  const std::vector<std::string> a = fnd::split(s, "a");
  const std::vector<std::string> b = fnd::split(other, "a");
  const int release = fnd::compareLiteral(a.empty() ? "" : a[0], b.empty() ? "" : b[0]);
  if (release != 0) return release;
  // Without a pre-release number a version orders after its pre-releases.
  if (a.size() < b.size()) return 1;
  // "2.3a4" has two parts and "2.3" has one, so the first orders earlier.
  if (a.size() > b.size()) return -1;
  // Both sides have the same number of parts by now, so this check protects the a[1] and b[1]
  // reads below.
  if (a.size() <= 1) return 0;
  // Pre-release numbers compare as integers, so "2.3a10" orders after "2.3a9".
  const int64_t x = fnd::stringLongLongValue(a[1]);
  const int64_t y = fnd::stringLongLongValue(b[1]);
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace NSStringRuXiOriginTools
