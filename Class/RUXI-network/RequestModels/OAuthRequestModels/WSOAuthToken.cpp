/*
 * Asks for an OAuth token and sorts the reply into success, failure or "must register". The input
 * is checked first, then the set fields go into the query, and connectionDidFinishLoading parses
 * the body and judges it together with the HTTP status. Failures found there pass through
 * requestDidFail, which turns a 401 into a success with needRegister_ set. The flag
 * delegateDidProcessedResult is shared by these steps and keeps a request from being reported
 * twice.
 */
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthToken.h"

#include <cstdio>

#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Format.h"

namespace {

// Query fields whose values never appear in a description.
bool isSecretField(const std::string& name) {
  // The names must match the query keys set in fullFillRequestSettings, including "refreshtoken"
  // without an underscore. A new secret parameter has to be added here too, or description would
  // show it.
  return name == "access_token" || name == "refreshtoken" || name == "password" || name == "openid" ||
         name == "client_secret";
}

}  // namespace

WSOAuthToken::WSOAuthToken(std::string grantType) { setUp(std::move(grantType)); }

WSOAuthToken::WSOAuthToken(std::string grantType, Block success, Block failure)
    : WSHTTPSBaseRequestModel(std::move(success), std::move(failure)) {
  setUp(std::move(grantType));
}

void WSOAuthToken::setUp(std::string grantType) {
  setModelName("token");
  grantType_ = std::move(grantType);
  setMethodName("GET");
}

std::string WSOAuthToken::description() const {
  fnd::Dictionary shown;
  for (const auto& [key, value] : urlParameters()) {
    shown.set(key, isSecretField(key) ? fnd::Value("<redacted>") : value);
  }
  return fnd::format("%@", fnd::Value(std::move(shown)));
}

void WSOAuthToken::load() { loadWithCachePolicy(net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData); }

fnd::ErrorRef WSOAuthToken::errorBeforeFetchingData() {
  // A phone number counts only together with its password. A refresh token or open id alone is not
  // enough.
  if (accessToken_ || (mobileNumber_ && mobilePassword_)) return nullptr;
  return NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode("Request Param Error", kServerErrorText, 802);
}

void WSOAuthToken::fullFillRequestSettings() {
  WSHTTPSBaseRequestModel::fullFillRequestSettings();
  setAbsoluteUrlString(kWS_URLString_Scheme() + "://" + kWS_URLString_Host() + "/oauth/" + modelName());
  fnd::Dictionary& params = urlParameters();
  // Unset fields are left out of the query, but a field set to an empty string is still sent.
  auto put = [&](const char* key, const OptString& value) {
    if (value) params.set(key, fnd::Value(*value));
  };
  put("access_token", accessToken_);
  put("refreshtoken", refreshToken_);
  put("mobile", mobileNumber_);
  put("password", mobilePassword_);
  put("openid", openId_);
  put("grant_type", grantType_);
  params.set("client_id", fnd::Value(kWS_OAuthClientId()));
  params.set("client_secret", fnd::Value(kWS_OAuthClientSecret()));
  params.set("scope", fnd::Value(kScope));
}

void WSOAuthToken::connectionDidFinishLoading(net::URLConnection&) {
  if (delegateDidProcessedResult()) return;
  // Parsing comes before the status test because the error text below is read from the parsed
  // dictionary. A reply without a body is parsed as empty data.
  fnd::ErrorRef parseError = parseResponseData(data().value_or(fnd::Bytes()));
  const int64_t status = responseStatusCode();
  if (status >= 200 && status <= 299) {
    if (parseError) {
      requestDidFail(parseError);
    } else if (status == 200) {
      // Only a 200 reply may sign in (or fail to, with 700).
      if (fnd::ErrorRef error = handleRawDataDictionary()) {
        requestDidFail(error);
      } else {
        requestDidSuccess();
      }
    } else {
      auto text = WSOAuthRequestModel::errorStringWithRawDictionary(rawDataDictionary());
      requestDidFail(NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode(std::nullopt, text, status));
    }
    return;
  }
  // A 401 also takes this way, and requestDidFail then replaces the error by the registration
  // outcome.
  requestDidFail(NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode("HTTP Error", "", status));
}

void WSOAuthToken::requestDidFail(const fnd::ErrorRef& error) {
  if (delegateDidProcessedResult()) return;
  // Set before anything is reported, so a second failure raised from within a callback stops at
  // the check above.
  setDelegateDidProcessedResult(true);
  const int64_t status = responseStatusCode();
  if (status == 0 && WSQVUserSettings::getInstance()->remoteDebug()) {
    std::fprintf(stderr, "%s\n", fnd::format("<%@(%d)> %@", "WSOAuthToken.cpp", __LINE__, "[OAuth]Time out").c_str());
  }
  if (status == 401) {
    // The account is unknown: the caller goes on to registration.
    needRegister_ = true;
    // The qualified call runs the base version directly, so a subclass's own requestDidSuccess is
    // not run for a reply that brought no sign-in.
    WSHTTPSBaseRequestModel::requestDidSuccess();
    return;
  }
  tellDelegateOfFailure(error);
}

WSOAuthToken::OptString WSOAuthToken::replyAccessToken() const {
  fnd::Value token = NSDictionaryWSTools::objectForWSKey(rawDataDictionary(), "access_token");
  // An empty text counts as no token, so callers need to test only for nullopt.
  if (token.isString() && !token.string().empty()) return token.string();
  return std::nullopt;
}
