/*
 * Converts text between named charsets and UTF-8 through ICU, with UTF-16 as the step in between,
 * and measures how much of a text fits a byte limit. Functions that need a converter get a new one
 * from open and close it on return, so calls share no converter state. Converters stop at what
 * they cannot map, which makes a failed conversion come back as nullopt and not as text with
 * substitutes. Valid UTF-8 without a byte-order mark is returned by convertToUTF8 without any
 * converter.
 */
#include "Platform/Net/Charsets.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Strings.h"

namespace net {

namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at bytes or characters it cannot map.
Converter open(std::string_view label) {
  if (label.empty()) return nullptr;
  // ICU wants a zero-terminated name, which a string_view does not promise.
  std::string name(label);
  UErrorCode err = U_ZERO_ERROR;
  Converter c(ucnv_open(name.c_str(), &err));
  if (U_FAILURE(err) || !c) return nullptr;
  err = U_ZERO_ERROR;
  // By default ICU puts in a substitute character and reports success. The stop callbacks turn
  // this into an error the callers can see.
  ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  return c;
}

}  // namespace

std::optional<std::string> canonicalCharsetName(std::string_view label) {
  Converter c = open(label);
  if (!c) return std::nullopt;
  UErrorCode err = U_ZERO_ERROR;
  const char* icuName = ucnv_getName(c.get(), &err);
  if (U_FAILURE(err) || !icuName) return std::nullopt;
  // The preferred MIME name comes first, then the IANA one, then ICU's own, so "latin1" gives
  // "ISO-8859-1". The error is cleared on each round because ICU functions do nothing when handed
  // an earlier failure.
  for (const char* standard : {"MIME", "IANA"}) {
    err = U_ZERO_ERROR;
    const char* name = ucnv_getStandardName(icuName, standard, &err);
    if (U_SUCCESS(err) && name && *name) return std::string(name);
  }
  return std::string(icuName);
}

bool isKnownCharset(std::string_view label) { return canonicalCharsetName(label).has_value(); }

bool isUTF8AsIs(const uint8_t* bytes, size_t length, std::string_view charset) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), length);
  const bool utf8 = fnd::caseInsensitiveEquals(charset, "UTF-8") || fnd::caseInsensitiveEquals(charset, "UTF8");
  // The name test comes first, so the bytes are scanned only when the charset is UTF-8.
  return utf8 && !fnd::hasPrefix(text, "\xEF\xBB\xBF") && fnd::isValidUtf8(text);
}

std::optional<std::string> convertToUTF8(const uint8_t* bytes, size_t length, std::string_view charset) {
  // UTF-8 in, UTF-8 out: valid text is its own conversion (what the converter
  // gives, without two passes through UTF-16). Text with a byte-order mark, or
  // not valid, goes through the converter as before.
  if (isUTF8AsIs(bytes, length, charset)) return std::string(reinterpret_cast<const char*>(bytes), length);
  Converter c = open(charset);
  if (!c) return std::nullopt;
  // First guess: one UTF-16 unit per byte, plus a terminator.
  std::vector<UChar> utf16(length + 1);
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(c.get(), utf16.data(), static_cast<int32_t>(utf16.size()),
                            reinterpret_cast<const char*>(bytes), static_cast<int32_t>(length), &err);
  // On overflow ICU still returns the length it needs, so the second try gets exactly that plus
  // the terminator.
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    utf16.resize(static_cast<size_t>(n) + 1);
    err = U_ZERO_ERROR;
    ucnv_reset(c.get());
    n = ucnv_toUChars(c.get(), utf16.data(), static_cast<int32_t>(utf16.size()), reinterpret_cast<const char*>(bytes),
                      static_cast<int32_t>(length), &err);
  }
  if (U_FAILURE(err)) return std::nullopt;
  // A UTF-16 unit takes at most three UTF-8 bytes, and a pair takes four for its two units. Five
  // units thus get 16 bytes, terminator included.
  std::string out(static_cast<size_t>(n) * 3 + 1, '\0');
  int32_t outLength = 0;
  err = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &outLength, utf16.data(), n, &err);
  if (U_FAILURE(err)) return std::nullopt;
  out.resize(static_cast<size_t>(outLength));
  return out;
}

std::optional<std::string> convertToUTF8(const fnd::Bytes& bytes, std::string_view charset) {
  return convertToUTF8(bytes.data(), bytes.size(), charset);
}

std::optional<fnd::Bytes> convertFromUTF8(std::string_view text, std::string_view charset) {
  Converter c = open(charset);
  if (!c) return std::nullopt;
  UErrorCode err = U_ZERO_ERROR;
  int32_t n16 = 0;
  // A measuring pass without a buffer: the overflow error is the expected outcome and n16 holds
  // the length. Invalid UTF-8 is a real failure and ends in nullopt.
  u_strFromUTF8(nullptr, 0, &n16, text.data(), static_cast<int32_t>(text.size()), &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return std::nullopt;
  std::vector<UChar> utf16(static_cast<size_t>(n16) + 1);
  err = U_ZERO_ERROR;
  u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &n16, text.data(), static_cast<int32_t>(text.size()),
                &err);
  if (U_FAILURE(err)) return std::nullopt;
  // Room for four bytes per unit and 16 more for marks or escape sequences: 10 units get 56 bytes.
  // Output that still does not fit is a failure, not a cut text.
  fnd::Bytes out(static_cast<size_t>(n16) * 4 + 16);
  err = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(c.get(), reinterpret_cast<char*>(out.data()), static_cast<int32_t>(out.size()),
                              utf16.data(), n16, &err);
  if (U_FAILURE(err)) return std::nullopt;
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<EncodedLength> encodedLength(std::string_view rawText, std::string_view charset, size_t maxBytes) {
  Converter c = open(charset);
  if (!c) return std::nullopt;
  // Unlike convertFromUTF8, this repairs invalid UTF-8 first. The prefix length then counts bytes
  // of the repaired text, not of rawText.
  const std::string valid = fnd::isValidUtf8(rawText) ? std::string() : fnd::validUtf8(rawText);
  const std::string_view text = valid.empty() ? rawText : std::string_view(valid);
  EncodedLength result;
  if (text.empty()) return result;
  UErrorCode err = U_ZERO_ERROR;
  int32_t n16 = 0;
  // Large enough without measuring: no UTF-8 byte yields more than one unit, and four bytes yield
  // two.
  std::vector<UChar> utf16(text.size() + 1);
  u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &n16, text.data(), static_cast<int32_t>(text.size()),
                &err);
  if (U_FAILURE(err)) return std::nullopt;
  // The whole text's bytes: one plain conversion.
  std::vector<char> out(static_cast<size_t>(n16) * 4 + 16);
  err = U_ZERO_ERROR;
  const int32_t total = ucnv_fromUChars(c.get(), out.data(), static_cast<int32_t>(out.size()), utf16.data(), n16, &err);
  if (U_FAILURE(err)) return std::nullopt;
  result.bytes = static_cast<size_t>(total);
  // The default limit, the largest size_t, always ends here, so maxBytes + 2 below cannot wrap
  // around.
  if (result.bytes <= maxBytes) {
    result.fittingPrefixLength = text.size();
    return result;
  }
  // Past the limit: only the first maxBytes + 1 units can hold the cut (each
  // gives at least one byte). Converted with offsets, the first byte past the
  // limit names the unit of the character that does not fit.
  int32_t head = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(n16), maxBytes + 2));
  // With maxBytes 3 and ten units, head is 5; if the fifth unit is the first half of a pair, it
  // becomes 6.
  if (head < n16 && U16_IS_LEAD(utf16[static_cast<size_t>(head) - 1])) ++head;  // never half a pair
  std::vector<char> headOut(static_cast<size_t>(head) * 4 + 16);
  // ICU fills in, for each output byte, the index of the unit it came from; -1 means no unit.
  std::vector<int32_t> sources(headOut.size(), -1);
  char* target = headOut.data();
  const UChar* source = utf16.data();
  // The converter has just been through the whole text and must start afresh.
  ucnv_resetFromUnicode(c.get());
  err = U_ZERO_ERROR;
  ucnv_fromUnicode(c.get(), &target, headOut.data() + headOut.size(), &source, utf16.data() + head, sources.data(),
                   true, &err);
  if (U_FAILURE(err)) return std::nullopt;
  const size_t headBytes = static_cast<size_t>(target - headOut.data());
  int32_t cutUnit = head;
  // Take "aéb" to UTF-8 with a limit of 2: the four bytes come from units 0, 1, 1, 2. The byte at
  // index 2 belongs to unit 1, so the cut falls before "é" and the prefix is "a".
  if (headBytes > maxBytes && sources[maxBytes] >= 0) cutUnit = sources[maxBytes];
  // The cut's UTF-8 offset: walk the characters until that many UTF-16 units.
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t units = 0, i = 0;
  while (i < length && units < cutUnit) {
    UChar32 cp = 0;
    U8_NEXT(bytes, i, length, cp);
    // Characters above U+FFFF take two UTF-16 units, so units and UTF-8 bytes must be counted side
    // by side.
    units += cp > 0xFFFF ? 2 : 1;
  }
  result.fittingPrefixLength = static_cast<size_t>(i);
  return result;
}

}  // namespace net
