/*
 * Turns a successful sign-in reply into a session. handleRawDataDictionary() lets the parent check
 * the reply, writes token and user id to the shared account record, reads them back, and only then
 * calls setWebToken() and setApiToken(). Those two read this object's accessToken() rather than
 * the reply or the record, so the field has to be brought up to date before they run.
 */
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"

#include "QVCore/VyCore/Core/QVToastPoster.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/Net/URLParts.h"

namespace {

constexpr const char* kSignInAgainText = "需要重新登录";

// The signed-in user id: a non-empty text, or a whole number's digits.
std::optional<std::string> signInIdText(const fnd::Value& v) {
  std::optional<std::string> text = items::textOrWholeNumberOf(v);
  // An empty id counts as missing, so handleRawDataDictionary() rejects it like a reply without
  // "id".
  if (text && text->empty()) return std::nullopt;
  return text;
}

// A host written "host:port" names its cookie domain without the port.
std::string cookieDomain(const std::string& host) {
  net::URLParts parts = net::parseURLParts("http://" + host + "/");
  return parts.ok ? parts.host : host;
}

// With the API on https the cookie is Secure: the token never goes out in clear.
void storeSessionCookie(const std::string& token, const std::string& host) {
  const std::string scheme = kWS_URLString_Scheme();
  const std::string origin = scheme + "://" + host + "/";
  const std::string domain = cookieDomain(host);
  net::HTTPCookieStorage& storage = net::HTTPCookieStorage::shared();
  // The storage is shared, so this policy stays in force after the call.
  storage.setCookieAcceptPolicy(net::HTTPCookieAcceptPolicy::Always);
  net::HTTPCookie::Properties p;
  p.name = "p";
  // The quotes are part of the value: token abc is stored as five characters.
  p.value = fnd::format("\"%@\"", token);
  p.originURL = origin;
  p.domain = domain;
  p.path = "/";
  p.version = 0;
  // 7776000 is 90 * 24 * 60 * 60, counted from now, so each new sign-in starts the period again.
  p.expiresDate = fnd::now() + WSQVLoginOAuthToken::kCookieLifetime;
  p.secure = scheme == "https";
  if (auto cookie = net::HTTPCookie::make(std::move(p))) storage.setCookie(cookie);
}

}  // namespace

fnd::ErrorRef WSQVLoginOAuthToken::handleRawDataDictionary() {
  if (fnd::ErrorRef error = WSOAuthToken::handleRawDataDictionary()) return error;
  // Both values are read before anything is written, so an incomplete reply leaves the record as
  // it was.
  std::optional<std::string> token = replyAccessToken();
  std::optional<std::string> uid = signInIdText(NSDictionaryWSTools::objectForWSKey(rawDataDictionary(), "id"));
  if (!token || !uid) {
    return NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode("OAuth Response Format Error",
                                                                         kSignInAgainText, 700);
  }
  auto account = WSQVAccountItem::getInstance();
  account->setAccessToken(token);
  account->setUid(uid);
  std::optional<std::string> expectedUid = uid;

  // A developer build may replace the session once ("<token>|<user id>").
  auto settings = WSQVUserSettings::getInstance();
  if (auto override = settings->developerOverride()) {
    // The last bar splits the text, so the token itself may contain bars: "a|b|42" gives token
    // "a|b" and id "42". The bounds below turn down an empty half, as in "|42" or "a|".
    size_t bar = override->rfind('|');
    if (bar != std::string::npos && bar > 0 && bar + 1 < override->size()) {
      QVToastPoster::post("已使用开发者账号");
      account->setAccessToken(override->substr(0, bar));
      account->setUid(override->substr(bar + 1));
      expectedUid = override->substr(bar + 1);
    }
    // Cleared even when the text was malformed, so an override is looked at for one sign-in only.
    settings->setDeveloperOverride(std::nullopt);
  }

  // The record must hold exactly what was given: an id the defaults refused
  // leaves the session signed out rather than filed under another user.
  if (!account->accessToken() || !account->uid() || account->uid() != expectedUid) {
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    return NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode("OAuth Response Format Error",
                                                                         kSignInAgainText, 700);
  }
  if (accessToken()) {
    // Taken from the record and not from the reply, so that an override's token reaches the
    // cookies too.
    setAccessToken(account->accessToken());
    setWebToken();
    setApiToken();
  }
  return nullptr;
}

void WSQVLoginOAuthToken::setWebToken() {
  if (!accessToken()) return;
  storeSessionCookie(*accessToken(), kWS_WebDomain());
}

void WSQVLoginOAuthToken::setApiToken() {
  if (!accessToken()) return;
  // The switch is read when the cookie is written; flipping it later does not move a cookie
  // already stored.
  const std::string host = WSQVUserSettings::getInstance()->innerNet() ? kWS_InnerNetHost() : kWS_URLString_Host();
  storeSessionCookie(*accessToken(), host);
}
