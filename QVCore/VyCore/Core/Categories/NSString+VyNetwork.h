// Strict percent escaping (form bodies of the second request family), URLs from
// strings and the MD5 names of cache files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/URL.h"

namespace NSStringVyNetwork {

// Every character that may not appear in a URL, and each of
// "!*'();:@&=+$,/?%#[]", written as %XX escapes of its UTF-8 bytes, except the
// characters of `leaveUnescaped` (nil: no exceptions). Letters, digits and
// "-", "_", ".", "~" stay.
std::string stringByPercentEscapingWithLeaveUnescapedString(std::string_view s,
                                                            std::optional<std::string_view> leaveUnescaped);
std::string stringByPercentEscaping(std::string_view s);
// A URL made from the string; nil when it is no valid URL string.
std::optional<fnd::URL> networkURL(std::string_view s);
// MD5 of the string's UTF-8 bytes up to the first zero byte, 32 lower-case hex digits.
std::string md5String(std::string_view s);

}  // namespace NSStringVyNetwork
