/*
 * Prepares strings for network use: percent escaping, URL parsing and MD5 names. Escaping works
 * byte by byte, so a multi-byte UTF-8 character becomes several escapes, and the short form is the
 * long one with no exceptions.
 */
#include "QVCore/VyCore/Core/Categories/NSString+VyNetwork.h"

#include "Platform/Foundation/Crypto.h"

namespace NSStringVyNetwork {

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

}  // namespace

std::string stringByPercentEscapingWithLeaveUnescapedString(std::string_view s,
                                                            std::optional<std::string_view> leaveUnescaped) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three output bytes for one input byte is the worst case, so the loop never has to grow the
  // buffer.
  out.reserve(s.size() * 3);
  for (char ch : s) {
    // With a signed char, a byte above 0x7F would shift to a negative index into kHex.
    const unsigned char c = static_cast<unsigned char>(ch);
    // Only ASCII characters can be left as they are; other text is always escaped.
    if (isUnreserved(c) || (c < 0x80 && leaveUnescaped && leaveUnescaped->find(ch) != std::string_view::npos)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      // High half first: 0xE5 gives 14 and 5, written "%E5".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string stringByPercentEscaping(std::string_view s) {
  return stringByPercentEscapingWithLeaveUnescapedString(s, std::nullopt);
}

std::optional<fnd::URL> networkURL(std::string_view s) { return fnd::URL::parse(s); }

std::string md5String(std::string_view s) {
  // A view may contain zero bytes, so the cut is made explicitly: "ab", a zero byte, then "cd"
  // hashes like "ab".
  const size_t nul = s.find('\0');
  if (nul != std::string_view::npos) s = s.substr(0, nul);
  return fnd::hexLower(fnd::md5(s));
}

}  // namespace NSStringVyNetwork
