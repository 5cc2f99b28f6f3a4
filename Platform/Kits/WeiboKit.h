// WeiboKit: stand-in of the microblog service's kit and of the microblog app
// behind it. The kit registers the program's app key, tells whether the
// microblog app is installed and can sign in (single sign-on), sends an
// authorisation request (redirect address and scope) to that app, and reads the
// app's answer from the URL by which the app comes back to the program.
//
// The stand-in app answers every request it takes with the next scripted
// answer (by default the service's test account: token "demo-weibo-token",
// user "demo-weibo-uid"): a URL "wb<app key>://response?..." returned to the
// program through KitReturnPath, from the app identifier kAppIdentifier. The
// kit reads only an answer to the request it sent last, for the app key it
// registered; any other URL is not its own (handleOpenURL answers NO).
//
// What the app takes (an authorisation's redirect address and scope, a
// message's text and picture) is written to the outbox (KitHandoff.h); when
// that write fails the send answers NO and the app answers nothing.
//
// No microblog app exists on this platform: it is missing unless the program
// (its setting RUXI_WEIBO_INSTALLED) or a test says otherwise. Calls are recorded (RecordingKit); tokens are
// never written to the log.
//
// Threading: main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Kits/RecordingKit.h"

namespace kits {

// What the program sends to sign in through the microblog app.
struct WeiboAuthorizeRequest {
  std::string redirectURI;
  std::string scope;
};

// The app's answer to an authorisation request.
struct WeiboAuthorizeResponse {
  int statusCode = 0;  // WeiboKit::kStatus...
  std::optional<std::string> accessToken;
  std::optional<std::string> userID;
  std::optional<std::string> refreshToken;
  std::optional<double> expirationDate;  // seconds since 1970
};

// A message shared through the microblog app: its text and a picture.
struct WeiboMessage {
  std::string text;
  std::vector<uint8_t> imageData;
};

class WeiboKitDelegate {
 public:
  virtual ~WeiboKitDelegate() = default;
  // A request the microblog app sends to the program.
  virtual void didReceiveWeiboRequest() {}
  virtual void didReceiveWeiboResponse(const WeiboAuthorizeResponse& response) {}
};

// The microblog service's account that signs in, as its app and its web page
// give it out.
struct WeiboAccount {
  std::string userID;
  std::string accessToken;
  std::string refreshToken;
  double expiresIn = 0;  // seconds from the answer
  std::string name;      // shown on the authorisation page
};

class WeiboKit : public RecordingKit {
 public:
  static WeiboKit& shared();

  static constexpr int kStatusSuccess = 0;
  static constexpr int kStatusUserCancel = -1;
  static constexpr int kStatusSentFail = -2;
  static constexpr int kStatusAuthDeny = -3;
  static constexpr int kStatusUserCancelInstall = -4;
  static constexpr int kStatusUnsupport = -99;
  // The identifier of the microblog app (the source of the URLs it opens).
  static constexpr const char* kAppIdentifier = "app.microblog.example";

  // ---- The kit's calls ----
  void enableDebugMode(bool enabled);
  bool registerApp(const std::string& appKey);
  std::string registeredAppKey() const;
  bool isWeiboAppInstalled() const;
  bool isCanSSOInWeiboApp() const;
  // Hands the request to the microblog app; NO when the app is missing or no
  // app key is registered. The answer comes back later as a URL.
  bool sendRequest(const WeiboAuthorizeRequest& request);
  // Reads the app's answer and tells the delegate; NO for a URL that is not the
  // answer to the pending request.
  bool handleOpenURL(const std::string& url, WeiboKitDelegate* delegate);
  // Hands a message to the microblog app (recorded with its text and the
  // picture's size); NO when the app is missing or the handoff could not be
  // written. The answer is not read.
  bool sendMessageRequest(const WeiboMessage& message);

  // ---- The microblog app (the host program, tests) ----
  void setAppInstalled(bool installed);
  void setCanSSO(bool canSSO);
  // The account the app and the web page sign in, and how the app answers:
  // kStatusSuccess gives the account's tokens, any other status none.
  void setAccount(WeiboAccount account);
  const WeiboAccount& account() const { return account_; }
  void setNextStatusCode(int statusCode) { nextStatusCode_ = statusCode; }
  static WeiboAccount testAccount();
  // The authorisation web page records its loads here (address without its query).
  void recordPageLoad(const std::string& url);

  // Back to the first state (also the recorded calls).
  void reset();

 private:
  WeiboKit();
  std::string appKey_;
  bool debugMode_ = false;
  bool appInstalled_ = false;
  bool canSSO_ = true;
  WeiboAccount account_;
  int nextStatusCode_ = kStatusSuccess;
  std::string pendingRequestId_;
};

}  // namespace kits
