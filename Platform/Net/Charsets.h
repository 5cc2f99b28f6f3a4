// IANA charset names and conversion to and from UTF-8 (ICU converters).
//
// Threading: safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Value.h"

namespace net {

inline constexpr const char* kCharsetUTF8 = "UTF-8";
inline constexpr const char* kCharsetISOLatin1 = "ISO-8859-1";

// The IANA name for a charset label ("utf8", "latin1", "GBK", "x-unknown"...):
// the preferred MIME name ("UTF-8", "ISO-8859-1", "GBK"...); nullopt when the
// label names no charset the converters know.
std::optional<std::string> canonicalCharsetName(std::string_view label);
bool isKnownCharset(std::string_view label);

// Bytes in the charset to UTF-8; nullopt when the charset is unknown or the
// bytes are not valid in it.
std::optional<std::string> convertToUTF8(const uint8_t* bytes, size_t length, std::string_view charset);
std::optional<std::string> convertToUTF8(const fnd::Bytes& bytes, std::string_view charset);
// True when bytes in the charset are their own UTF-8 text (what convertToUTF8
// gives them back unchanged): the charset is UTF-8 and the bytes are valid,
// without a byte-order mark.
bool isUTF8AsIs(const uint8_t* bytes, size_t length, std::string_view charset);
// UTF-8 text to bytes in the charset; nullopt when the charset is unknown or a
// character has no form in it.
std::optional<fnd::Bytes> convertFromUTF8(std::string_view text, std::string_view charset);

// What UTF-8 text takes in the charset, from one conversion: its bytes there,
// and the UTF-8 length of its longest prefix, cut between characters, whose
// form there takes at most `maxBytes` (the whole text when it fits).
struct EncodedLength {
  size_t bytes = 0;
  size_t fittingPrefixLength = 0;
};
// nullopt when the charset is unknown or a character has no form in it.
std::optional<EncodedLength> encodedLength(std::string_view text, std::string_view charset,
                                           size_t maxBytes = static_cast<size_t>(-1));

}  // namespace net
