/*
 * Plays the microblog app's side of sign-in and sharing, and keeps the account that the web
 * authorisation page also uses. sendRequest writes the handoff, stores a new request id and
 * returns an answer URL whose scheme is "wb" plus the app key; handleOpenURL accepts it only while
 * that id is pending, then fills the response for the delegate. All state lives in the one shared
 * object, and sign-in needs registerApp first because an empty key is refused.
 */
#include "Platform/Kits/WeiboKit.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Kits/KitHandoff.h"
#include "Platform/Kits/KitReturnPath.h"
#include "Platform/Kits/KitURLs.h"

namespace kits {

WeiboKit::WeiboKit() : RecordingKit("WeiboKit"), account_(testAccount()) {}

WeiboKit& WeiboKit::shared() {
  static WeiboKit kit;
  return kit;
}

WeiboAccount WeiboKit::testAccount() {
  return {"demo-weibo-uid", "demo-weibo-token", "demo-weibo-refresh", 157679999, "微博测试帐号"};
}

void WeiboKit::enableDebugMode(bool enabled) {
  debugMode_ = enabled;
  record("enableDebugMode", {{"enabled", enabled}});
}

bool WeiboKit::registerApp(const std::string& appKey) {
  appKey_ = appKey;
  record("registerApp", {{"appKey", appKey}}, {"appKey"});
  return !appKey.empty();
}

std::string WeiboKit::registeredAppKey() const { return appKey_; }

bool WeiboKit::isWeiboAppInstalled() const { return appInstalled_; }

bool WeiboKit::isCanSSOInWeiboApp() const { return appInstalled_ && canSSO_; }

// Needs only the installed app: no app key is checked and no request id is stored, so no answer
// URL follows. The result is whether the handoff was written.
bool WeiboKit::sendMessageRequest(const WeiboMessage& message) {
  record("sendMessageRequest", {{"text", message.text}, {"imageSize", static_cast<int64_t>(message.imageData.size())}});
  if (!appInstalled_) return false;
  fnd::Dictionary handed;
  addText(handed, "text", message.text);
  return handOver("weibo", "share", std::move(handed), {{"image", message.imageData}});
}

bool WeiboKit::sendRequest(const WeiboAuthorizeRequest& request) {
  record("sendRequest", {{"redirectURI", request.redirectURI}, {"scope", request.scope}});
  if (!appInstalled_ || appKey_.empty()) return false;
  fnd::Dictionary handed;
  addText(handed, "redirectURI", request.redirectURI);
  addText(handed, "scope", request.scope);
  if (!handOver("weibo", "sign-in", std::move(handed))) return false;
  // A new id for each request that was handed over, so the answer to an earlier one stops
  // matching.
  pendingRequestId_ = fnd::uuidString();
  // The microblog app answers: its account's tokens, or only a status.
  QueryPairs answer{{"request_id", pendingRequestId_}, {"statusCode", std::to_string(nextStatusCode_)}};
  if (nextStatusCode_ == kStatusSuccess) {
    // The account holds a lifetime in seconds, while the answer carries a moment: a clock at 1000
    // plus the test account's 157679999 gives "157680999". With any other status none of these
    // values is sent.
    answer.insert(answer.end(), {{"access_token", account_.accessToken},
                                 {"uid", account_.userID},
                                 {"refresh_token", account_.refreshToken},
                                 {"expiration_date", fnd::format("%.0f", fnd::now() + account_.expiresIn)}});
  }
  returnToProgram("wb" + appKey_ + "://response?" + encodeQuery(answer), kAppIdentifier);
  return true;
}

bool WeiboKit::handleOpenURL(const std::string& url, WeiboKitDelegate* delegate) {
  // The test on the pending id matters for the comparison below: without it, an empty request_id
  // would equal an id already cleared.
  if (appKey_.empty() || schemeOf(url) != "wb" + appKey_ || pendingRequestId_.empty()) {
    record("handleOpenURL", {{"handled", false}});
    return false;
  }
  QueryPairs pairs = decodeQuery(url);
  if (queryValue(pairs, "request_id") != pendingRequestId_) {
    record("handleOpenURL", {{"handled", false}});
    return false;
  }
  // Cleared before the delegate runs, so an answer is used once and a request started from the
  // callback keeps its own id.
  pendingRequestId_.clear();
  WeiboAuthorizeResponse response;
  auto status = queryValue(pairs, "statusCode");
  // An answer without a status counts as kStatusSentFail rather than as success.
  response.statusCode = status ? std::atoi(status->c_str()) : kStatusSentFail;
  response.accessToken = queryValue(pairs, "access_token");
  response.userID = queryValue(pairs, "uid");
  response.refreshToken = queryValue(pairs, "refresh_token");
  if (auto date = queryValue(pairs, "expiration_date")) response.expirationDate = std::atof(date->c_str());
  record("handleOpenURL", {{"handled", true}, {"statusCode", response.statusCode}});
  if (delegate) delegate->didReceiveWeiboResponse(response);
  return true;
}

void WeiboKit::recordPageLoad(const std::string& url) {
  // Cuts the address at "?" so the query stays out of the record. Without one, find returns npos
  // and substr keeps the whole address.
  record("webPageLoad", {{"address", url.substr(0, url.find('?'))}});
}

void WeiboKit::setAppInstalled(bool installed) { appInstalled_ = installed; }

void WeiboKit::setCanSSO(bool canSSO) { canSSO_ = canSSO; }

void WeiboKit::setAccount(WeiboAccount account) { account_ = std::move(account); }

// The shared object lives as long as the program, so its fields are put back one by one; a field
// added to the class needs a line here, or its value carries over into the next run.
void WeiboKit::reset() {
  appKey_.clear();
  debugMode_ = false;
  appInstalled_ = false;
  canSSO_ = true;
  account_ = testAccount();
  nextStatusCode_ = kStatusSuccess;
  pendingRequestId_.clear();
  resetForTesting();
}

}  // namespace kits

RUXI_RESET_HOOK(WeiboKit, 0) { kits::WeiboKit::shared().reset(); }
