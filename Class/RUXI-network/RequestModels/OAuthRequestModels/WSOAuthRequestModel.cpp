/*
 * Handles OAuth replies: it checks that a body is a JSON object, keeps it, and turns the error
 * fields of such an object into text for the user. The load methods differ only in the cache flags
 * they pass on, and the settings overrides then adjust the request before it goes out. The error
 * text method is static and needs no request.
 */
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthRequestModel.h"

#include "Class/RUXI-network/NQ/NQCacheDelegate.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Localization.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/LOG.h"

std::optional<std::string> WSOAuthRequestModel::errorStringWithRawDictionary(const fnd::Value& rawDictionary) {
  fnd::Value error = NSDictionaryTools::objectForSafeKey(rawDictionary, "error");
  if (error.isString()) {
    if (error.string() == "invalid_request" || error.string() == "invalid_client") {
      return fnd::localizedString("出错了，请稍后重试");
    }
    if (error.string() == "invalid_grant") return fnd::localizedString("帐号或密码错误");
  }
  // An "error" value that is not one of the three known codes also ends here, as does one that is
  // no string.
  fnd::Value description = NSDictionaryTools::objectForSafeKey(rawDictionary, "error_description");
  if (!description.isString()) return std::nullopt;
  return description.string();
}

WSOAuthRequestModel::WSOAuthRequestModel() { setDisplayErrorInfo(true); }

void WSOAuthRequestModel::load() { loadWithCachePolicy(NQCachePolicyNoRead | NQCachePolicyNoWrite); }

void WSOAuthRequestModel::loadWithIsLoadingMore(bool isLoadingMore) {
  // The first load passes no NoWrite flag here; fullFillPostRequestSettings adds it later.
  loadWithCachePolicy(isLoadingMore ? NQCachePolicyNoRead | NQCachePolicyNoWrite : NQCachePolicyNoRead);
}

// The base version is deliberately left uncalled, and parameters set earlier are dropped too.
void WSOAuthRequestModel::fullFillRequestSettings() { urlParameters().clear(); }

void WSOAuthRequestModel::fullFillPostRequestSettings() {
  // The flag is added with OR, so the read flags chosen at load time stay.
  if (httpRequest_) httpRequest_->setCachePolicy(httpRequest_->cachePolicy() | NQCachePolicyNoWrite);
}

fnd::ErrorRef WSOAuthRequestModel::parseResponseData(const fnd::Bytes& data) {
  fnd::ErrorRef parseError;
  fnd::Value parsed = fnd::parseJson(data, &parseError);
  // Valid JSON is not enough: an array or a bare number fails as well. rawDataDictionary_ then
  // keeps its former value.
  if (parseError || !parsed.isDict()) {
    LOG::error("Request", "response parse error");
    return NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode("JSON Parser Error",
                                                                         "服务器出错了\n请将错误反馈给我们", 803);
  }
  rawDataDictionary_ = std::move(parsed);
  return nullptr;
}

bool WSOAuthRequestModel::respondsToSelector(std::string_view selector) const {
  return selector == kNQRequestFinishedSelector || selector == kNQRequestFailedSelector;
}

void WSOAuthRequestModel::requestFinished(const NQHTTPRequestRef&) { setRequestFinishedDate(fnd::now()); }
