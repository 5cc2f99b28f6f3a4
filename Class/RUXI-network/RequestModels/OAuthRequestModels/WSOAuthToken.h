// WSOAuthToken: asks the API's token endpoint ("<scheme>://<API host>/oauth/token")
// for an OAuth access token under a grant type. The server expects a GET with
// every field in the query: "access_token", "refreshtoken", "mobile",
// "password", "openid", "grant_type" (each when set), then "client_id",
// "client_secret" (WSServiceSettings.h) and "scope" "read,write".
//
// Outcome (reported as the HTTPS base reports, without the minimum-time wait
// for failures; only the first failure report of a request counts):
//   HTTP 200, a JSON object     success, once handleRawDataDictionary agrees
//   HTTP 401                    success with needRegister set
//   another 2xx                 failure: the status as code, the OAuth error text
//   another status              failure "HTTP Error", the status as code
//   a body that is no object    failure 803
//   neither a token nor a phone number and password: failure 802 before sending.
//
// The token, password digest, refresh token, open id and client secret travel
// in the URL: every log line and description shows them redacted.
//
// Main thread; a request is made for one attempt and loaded once.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-network/WebServicesCore/WSHTTPSBaseRequestModel.h"
#include "Platform/Foundation/ClassRegistry.h"

class WSOAuthToken : public WSHTTPSBaseRequestModel {
 public:
  using OptString = std::optional<std::string>;

  // modelName "token", method "GET".
  explicit WSOAuthToken(std::string grantType);
  WSOAuthToken(std::string grantType, Block success, Block failure);
  RUXI_CLASS(WSOAuthToken, WSHTTPSBaseRequestModel)
  // The request's parameters, secret values redacted.
  std::string description() const override;

  // Loads ignoring locally cached data.
  void load();

  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillRequestSettings() override;
  void connectionDidFinishLoading(net::URLConnection& connection) override;
  void requestDidFail(const fnd::ErrorRef& error) override;

  const OptString& accessToken() const { return accessToken_; }
  void setAccessToken(OptString v) { accessToken_ = std::move(v); }
  const OptString& refreshToken() const { return refreshToken_; }
  void setRefreshToken(OptString v) { refreshToken_ = std::move(v); }
  const OptString& mobileNumber() const { return mobileNumber_; }
  void setMobileNumber(OptString v) { mobileNumber_ = std::move(v); }
  // The MD5 of the password, 32 lower-case hexadecimal digits.
  const OptString& mobilePassword() const { return mobilePassword_; }
  void setMobilePassword(OptString v) { mobilePassword_ = std::move(v); }
  bool needRegister() const { return needRegister_; }
  void setNeedRegister(bool v) { needRegister_ = v; }
  bool blocked() const { return blocked_; }
  void setBlocked(bool v) { blocked_ = v; }
  const OptString& openId() const { return openId_; }
  void setOpenId(OptString v) { openId_ = std::move(v); }
  const OptString& grantType() const { return grantType_; }
  void setGrantType(OptString v) { grantType_ = std::move(v); }

  static constexpr const char* kScope = "read,write";

 protected:
  // The reply's "access_token" (the JSON null counts as missing).
  OptString replyAccessToken() const;

 private:
  void setUp(std::string grantType);

  OptString accessToken_;
  OptString refreshToken_;
  OptString mobileNumber_;
  OptString mobilePassword_;
  bool needRegister_ = false;
  bool blocked_ = false;
  OptString openId_;
  OptString grantType_;
};
