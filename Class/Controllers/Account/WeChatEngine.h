// WeChatEngine: the program's own wrapper over the WeChat kit for sign-in. It
// asks the WeChat app for an authorisation (scope "snsapi_userinfo" and a state
// made afresh for each request: "RuxiWXReqSate" and random digits), checks
// that the answer carries that state, exchanges the answer's code for
// WeChat's access token, refresh token and open id at WeChat's token endpoint,
// keeps these in the keychain (service "WX_<app id>_WeChatServiceName") and
// reads the WeChat user's profile.
//
// Every outcome is reported through the stored blocks (each sign-in or profile
// call replaces both); callers read the results from the properties. A
// refused or foreign answer, a token endpoint that cannot be reached or
// answers "errcode", and a failed or refused profile read run the failure
// block. A code exchange that brings back nothing readable (no reply, a reply
// that is not WeChat's JSON or lacks the token or open id) first toasts
// kExchangeFailedText, the network failure the other sign-ins show, as
// neither the login nor the binding screen says anything on failure. Every query value sent is percent-encoded; the app secret is a
// setting and the exchange address (which carries it) is never logged nor
// kept in the response cache.
//
// The code exchange is read by the HTTP client on its network thread and
// reported on the main queue; everything else runs on the main thread. The
// instance is made once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Account/QVSocialEngine.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Kits/WeChatKit.h"

class NQHTTPRequest;

class WeChatEngine : public QVSocialEngine, public kits::WeChatKitDelegate {
 public:
  static std::shared_ptr<WeChatEngine> getInstance();
  WeChatEngine();
  RUXI_CLASS(WeChatEngine, QVSocialEngine)

  static constexpr const char* kScope = "snsapi_userinfo";
  static constexpr const char* kStatePrefix = "RuxiWXReqSate";
  static constexpr const char* kAccessTokenPath = "/sns/oauth2/access_token";
  static constexpr const char* kUserInfoPath = "/sns/userinfo";
  static constexpr const char* kRefreshTokenPath = "/sns/oauth2/refresh_token";
  static constexpr double kExchangeTimeout = 30;
  static constexpr const char* kExchangeFailedText = "网络连接超时\n请稍后重试";

  // ---- Operations ----
  void logInWithSuccessBlockFailureBlock(Block success, Block failure);
  void getUserInfoWithSuccessBlockFailureBlock(Block success, Block failure);
  // Reloads the keychain values; YES with an open id, a token and a refresh token.
  bool isLoggedIn();
  void logOut();
  bool handleOpenURL(const std::string& url);
  // Exchanges an authorisation code for WeChat's tokens (see above).
  void getAccessTokenWithCode(const std::string& code);

  // "WX_" + the app id.
  std::string urlSchemeString() const;
  std::string keychainServiceName() const override { return urlSchemeString() + "_WeChatServiceName"; }
  void saveAuthorizeDataToKeychain();
  void readAuthorizeDataFromKeychain();
  void deleteAuthorizeDataInKeychain();

  // ---- Properties ----
  const OptString& openID() const { return accountId_; }
  // The state of the authorisation request waiting for its answer ("" when none).
  const std::string& pendingState() const { return pendingState_; }

  // ---- Kit callbacks ----
  void onReq() override {}
  void onResp(const kits::WeChatAuthResponse& response) override;

  // Forgets blocks, requests and values (tests); the keychain stays.
  void resetForTesting();

 private:
  void exchangeDidFinish(uint64_t exchange, const std::optional<fnd::Bytes>& data);

  std::string pendingState_;
  uint64_t exchange_ = 0;  // the exchange whose reply counts
  std::shared_ptr<NQHTTPRequest> exchangeRequest_;
};
