#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthRequestModel.h"

#include "Platform/Foundation/Localization.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"

std::optional<std::string> WSOAuthRequestModel::errorStringWithRawDictionary(const fnd::Value& rawDictionary) {
  fnd::Value error = NSDictionaryTools::objectForSafeKey(rawDictionary, "error");
  if (error.isString()) {
    if (error.string() == "invalid_request" || error.string() == "invalid_client") {
      return fnd::localizedString("出错了，请稍后重试");
    }
    if (error.string() == "invalid_grant") return fnd::localizedString("帐号或密码错误");
  }
  fnd::Value description = NSDictionaryTools::objectForSafeKey(rawDictionary, "error_description");
  if (!description.isString()) return std::nullopt;
  return description.string();
}
