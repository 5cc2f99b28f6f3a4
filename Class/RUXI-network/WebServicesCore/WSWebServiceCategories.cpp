/*
 * Stateless helpers between the web-service layer and the foundation's dictionaries, JSON and
 * URLs. The dictionary reads fold the ways a reply can lack a value into nil, and the write skips
 * nil, so a value read from one dictionary can be handed straight to another. The base URL is the
 * one result here that depends on outside state, the service settings.
 */
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"

#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Types.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

namespace NSDictionaryWSTools {

fnd::Value objectForWSKey(const fnd::Value& dict, std::string_view key) {
  const fnd::Dictionary* d = dict.dictPtr();
  return d ? objectForWSKey(*d, key) : fnd::Value();
}

fnd::Value objectForWSKey(const fnd::Dictionary& dict, std::string_view key) {
  const fnd::Value& v = dict.get(key);
  // Turns the JSON null into nil, so callers have one kind of absence to test; other values pass
  // through unchanged.
  return v.isNull() ? fnd::Value() : v;
}

}  // namespace NSDictionaryWSTools

namespace NSMutableDictionaryWSTools {

void setWSObjectForKey(fnd::Dictionary& dict, const fnd::Value& value, std::string_view key) {
  if (!value.isNil()) dict.set(std::string(key), value);
}

}  // namespace NSMutableDictionaryWSTools

namespace NSDataWebService {

fnd::Value jsonDictionaryWithError(const fnd::Bytes& data, fnd::ErrorRef* error) {
  return QVJSONWare::objectFromJSONDataWithError(data, error);
}

}  // namespace NSDataWebService

namespace NSDictionaryWebService {

std::optional<std::string> jsonString(const fnd::Dictionary& dict) { return fnd::writeJsonPretty(fnd::Value(dict)); }

}  // namespace NSDictionaryWebService

namespace NSDictionaryVyWebService {

int64_t responseHeaderContentLength(const fnd::Dictionary& headers) {
  return NSDictionaryTypes::integerValueForKey(headers, "Content-Length");
}

fnd::Value responseHeaderContentType(const fnd::Dictionary& headers) {
  return NSDictionaryTools::objectForSafeKey(headers, "Content-Type");
}

}  // namespace NSDictionaryVyWebService

namespace NSURLRUXI {

fnd::URL ruxiBaseURL() {
  auto url = fnd::URL::parse(kWS_URLString_Origin() + "/api/");
  return url ? *url : fnd::URL();
}

}  // namespace NSURLRUXI

namespace NSStringHJWebService {

std::string stringForWSBool(bool value) { return value ? "true" : "false"; }

std::string stringForApiOrderType_hj(unsigned orderType) { return orderType == 1 ? "asc" : "desc"; }

std::string stringForParticalResponseLog(std::string_view text) {
  // Lengths count UTF-16 units, not bytes. A text of 20 units or fewer stands whole on both sides,
  // so "ok" gives "ok-RUXI-ok"; one of 30 units repeats its middle 10, since head and tail overlap
  // below 40.
  size_t length = fnd::utf16Length(text);
  std::string head = length > 20 ? fnd::utf16Substring(text, 0, 20) : std::string(text);
  std::string tail = length > 20 ? fnd::utf16SubstringFrom(text, length - 20) : std::string(text);
  return fnd::format("%@-RUXI-%@", head, tail);
}

}  // namespace NSStringHJWebService
