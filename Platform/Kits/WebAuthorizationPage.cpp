/*
 * Runs the authorisation page as a small state machine. loadURL checks the address against the
 * registered app key and ends in Authorize or Error; approve and deny act only in Authorize and go
 * on to the kept redirect address. Each move passes through navigate, so when the policy stops an
 * answer the page stays in Authorize and can be answered again.
 */
#include "Platform/Kits/WebAuthorizationPage.h"

#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Kits/KitURLs.h"
#include "Platform/Kits/WeiboKit.h"

namespace kits {

namespace {

constexpr const char* kWebAuthorizePath = "/2/oauth2/authorize";

}  // namespace

bool WebAuthorizationPage::navigate(const std::string& url) {
  if (policy_ && !policy_(url)) return false;
  url_ = url;
  return true;
}

bool WebAuthorizationPage::loadURL(const std::string& url) {
  if (!navigate(url)) return false;
  WeiboKit& kit = WeiboKit::shared();
  kit.recordPageLoad(url);
  auto parsed = fnd::URL::parse(url);
  QueryPairs query = decodeQuery(url);
  auto redirect = queryValue(query, "redirect_uri");
  auto client = queryValue(query, "client_id");
  // Emptied before the checks, so an error page keeps no redirect from an earlier load.
  redirect_.clear();
  // The first failing check decides the page: a wrong path shows 404 even when client_id is wrong
  // too.
  if (!parsed || (parsed->scheme() != "https" && parsed->scheme() != "http") || parsed->path() != kWebAuthorizePath) {
    state_ = State::Error;
    heading_ = "页面不存在";
    detail_ = "404";
  } else if (!client || client->empty() || *client != kit.registeredAppKey()) {
    state_ = State::Error;
    heading_ = "授权失败";
    detail_ = "invalid_client";
  } else if (!redirect || !fnd::URL::parse(*redirect) || queryValue(query, "response_type") != "code") {
    state_ = State::Error;
    heading_ = "授权失败";
    detail_ = "invalid_request";
  } else {
    state_ = State::Authorize;
    redirect_ = *redirect;
    heading_ = "授权登录";
    detail_ = kit.account().name;
  }
  // True for an error page as well: the result says that the navigation happened, not that the
  // service accepted the address.
  return true;
}

void WebAuthorizationPage::approve() {
  if (state_ != State::Authorize) return;
  const WeiboAccount& account = WeiboKit::shared().account();
  QueryPairs tokens{{"access_token", account.accessToken},
                    {"remind_in", fnd::format("%.0f", account.expiresIn)},
                    {"expires_in", fnd::format("%.0f", account.expiresIn)},
                    {"refresh_token", account.refreshToken},
                    {"uid", account.userID}};
  // A redirect that already has a query is extended: "cb?x=1" goes on with "&", plain "cb" with
  // "?".
  std::string next = redirect_ + (redirect_.find('?') == std::string::npos ? "?" : "&") + encodeQuery(tokens);
  if (navigate(next)) state_ = State::Elsewhere;
}

void WebAuthorizationPage::deny() {
  if (state_ != State::Authorize) return;
  QueryPairs refusal{{"error", "access_denied"}, {"error_code", "21330"}};
  std::string next = redirect_ + (redirect_.find('?') == std::string::npos ? "?" : "&") + encodeQuery(refusal);
  if (navigate(next)) state_ = State::Elsewhere;
}

}  // namespace kits
