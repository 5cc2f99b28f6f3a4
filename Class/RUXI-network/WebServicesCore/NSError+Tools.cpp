/*
 * Builds the second family's errors and reads their parts back. The shorter maker forwards to the
 * longer one with a nil user info, so the layout of the dictionary is decided in one place. The
 * readers depend on the same key names, so a renamed key must change on both sides.
 */
#include "Class/RUXI-network/WebServicesCore/NSError+Tools.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"

namespace NSErrorTools {

namespace {

// Turns an absent string into a nil value, which setSafeObject leaves out of the dictionary.
fnd::Value valueOf(const std::optional<std::string>& s) { return s ? fnd::Value(*s) : fnd::Value(); }

}  // namespace

fnd::ErrorRef errorWithCodeTitleDetail(int64_t code, const std::optional<std::string>& title,
                                       const std::optional<std::string>& detail) {
  return errorWithCodeTitleDetailUserInfo(code, title, detail, fnd::Value());
}

fnd::ErrorRef errorWithCodeTitleDetailUserInfo(int64_t code, const std::optional<std::string>& title,
                                               const std::optional<std::string>& detail, const fnd::Value& userInfo) {
  fnd::Dictionary info;
  NSMutableDictionaryTools::setSafeObject(info, fnd::Value(static_cast<long>(code)), "code");
  NSMutableDictionaryTools::setSafeObject(info, valueOf(title), "title");
  NSMutableDictionaryTools::setSafeObject(info, valueOf(detail), "detail");
  // Nested under its own key, the caller's dictionary cannot overwrite the code, the texts or the
  // marker.
  NSMutableDictionaryTools::setSafeObject(info, userInfo, "userInfo");
  info.set("vyIdentifier", fnd::Value(true));
  return fnd::Error::make("NSError", code, std::move(info));
}

// The domain cannot tell the families apart, since NSErrorVeynWebService uses "NSError" too; the
// marker does.
bool isVyError(const fnd::Error& error) { return error.userInfo()["vyIdentifier"].boolValue(); }

int64_t wsCode(const fnd::Error& error) { return error.code(); }

std::optional<std::string> wsTitle(const fnd::Error& error) {
  return items::stringOf(NSDictionaryTools::objectForSafeKey(error.userInfo(), "title"));
}

std::optional<std::string> wsDetail(const fnd::Error& error) {
  return items::stringOf(NSDictionaryTools::objectForSafeKey(error.userInfo(), "detail"));
}

}  // namespace NSErrorTools
