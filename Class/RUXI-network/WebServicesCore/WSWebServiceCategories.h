// The web-service layer's null-safe dictionary reads and writes, JSON helpers,
// reply-header reads, the API base URL and the parameter texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"

namespace NSDictionaryWSTools {
// The value under the key; nil when missing, the JSON null, or when the receiver
// is no dictionary (a JSON null standing where a dictionary was expected).
fnd::Value objectForWSKey(const fnd::Value& dict, std::string_view key);
fnd::Value objectForWSKey(const fnd::Dictionary& dict, std::string_view key);
}  // namespace NSDictionaryWSTools

namespace NSMutableDictionaryWSTools {
// Stores a non-nil value; nil leaves an earlier value in place.
void setWSObjectForKey(fnd::Dictionary& dict, const fnd::Value& value, std::string_view key);
}  // namespace NSMutableDictionaryWSTools

namespace NSDataWebService {
// Any JSON value (fragments allowed); nil and the parser's error on failure.
fnd::Value jsonDictionaryWithError(const fnd::Bytes& data, fnd::ErrorRef* error);
}  // namespace NSDataWebService

namespace NSDictionaryWebService {
// Pretty-printed JSON; nil when the dictionary cannot be written.
std::optional<std::string> jsonString(const fnd::Dictionary& dict);
}  // namespace NSDictionaryWebService

namespace NSDictionaryVyWebService {
int64_t responseHeaderContentLength(const fnd::Dictionary& headers);
fnd::Value responseHeaderContentType(const fnd::Dictionary& headers);
}  // namespace NSDictionaryVyWebService

namespace NSURLRUXI {
// "http://" + the API host + "/api/".
fnd::URL ruxiBaseURL();
}  // namespace NSURLRUXI

namespace NSStringHJWebService {
std::string stringForWSBool(bool value);
// "asc" for 1, "desc" otherwise.
std::string stringForApiOrderType_hj(unsigned orderType);
// The first 20 and the last 20 characters joined by "-RUXI-".
std::string stringForParticalResponseLog(std::string_view text);
}  // namespace NSStringHJWebService
