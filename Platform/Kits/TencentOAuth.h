// TencentOAuth: stand-in of the QQ open platform's kit and of the QQ app and
// web page behind it. A sign-in object is made for an app id with a delegate;
// it holds the access token, its expiry and the user's open id, says whether
// that session is valid, and authorises with a list of permissions, either in
// the QQ app or on the web page. The kit also takes topic posts to QQ's space.
//
// The stand-in answers an authorisation with the next scripted answer (by
// default the service's test account: token "demo-qq-token", open id
// "demo-qq-openid"). Through the QQ app (the app installed and the web page
// not asked for) the answer comes back to the program as a URL
// "tencent<app id>://qzapp/auth?..." through KitReturnPath, from the app
// identifier kAppIdentifier, which the program hands to HandleOpenURL; on the
// web page it reaches the delegate directly, in a later turn of the main loop.
// A login answer sets the object's token, expiry and open id before
// tencentDidLogin. HandleOpenURL reads only an answer to the pending
// authorisation of a live object of that app id.
//
// What the QQ app takes (the permissions of an authorisation in the app) and
// a topic post are written to the outbox (KitHandoff.h); when that write fails
// the call answers NO and nothing answers it.
//
// No QQ app exists on this platform: it is missing unless the program (its
// setting RUXI_QQ_INSTALLED) or a test says otherwise. Calls are recorded (RecordingKit, kit name
// "TencentOAuth"); tokens are never written to the log.
//
// Threading: main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/Kits/RecordingKit.h"

namespace kits {

class TencentSessionDelegate {
 public:
  virtual ~TencentSessionDelegate() = default;
  virtual void tencentDidLogin() {}
  // cancelled: the user left the authorisation.
  virtual void tencentDidNotLogin(bool cancelled) {}
  virtual void tencentDidNotNetWork() {}
  // The answer to an accepted topic post.
  virtual void addTopicResponse(const fnd::Dictionary& response) {}
};

// A topic post to QQ's space (rich type "1": a picture by its address).
struct TCAddTopicDic {
  std::string richtype;
  std::string richval;
  std::string con;
};

// The QQ account that signs in and how the QQ side answers.
struct TencentAnswer {
  enum class Kind { Login, NotLogin, NoNetwork };
  Kind kind = Kind::Login;
  bool cancelled = true;  // with NotLogin
  std::string accessToken;
  std::string openId;
  double expiresIn = 0;  // seconds from the answer
};

class TencentOAuth : public std::enable_shared_from_this<TencentOAuth> {
 public:
  static std::shared_ptr<TencentOAuth> make(const std::string& appId, std::weak_ptr<TencentSessionDelegate> delegate);
  ~TencentOAuth();

  static constexpr const char* kAppIdentifier = "app.qq.example";

  const std::string& appId() const { return appId_; }
  const std::optional<std::string>& accessToken() const { return accessToken_; }
  void setAccessToken(std::optional<std::string> v) { accessToken_ = std::move(v); }
  // Seconds since 1970.
  const std::optional<double>& expirationDate() const { return expirationDate_; }
  void setExpirationDate(std::optional<double> v) { expirationDate_ = v; }
  const std::optional<std::string>& openId() const { return openId_; }
  void setOpenId(std::optional<std::string> v) { openId_ = std::move(v); }

  // A token and an open id, and an expiry still ahead on the clock.
  bool isSessionValid() const;
  // Starts an authorisation (YES: on the web page; NO: in the QQ app, which
  // falls back to the web page when the app is missing). NO without
  // permissions, or when the app's handoff could not be written.
  bool authorize(const std::vector<std::string>& permissions, bool inSafari);
  // YES when the post was taken (scripted, YES by default, and written to the
  // outbox); the delegate hears addTopicResponse later.
  bool addTopicWithParams(const TCAddTopicDic& params);

  static bool iphoneQQInstalled();
  // The app id of the newest sign-in object alive ("" when none): the id the
  // QQ app answers shares to.
  static std::string appIdInUse();
  // Reads the QQ app's answer; NO for a URL that is not one.
  static bool HandleOpenURL(const std::string& url);

  // ---- The QQ side (the host program, tests) ----
  static void setIphoneQQInstalled(bool installed);
  static void setNextAnswer(TencentAnswer answer);
  static TencentAnswer nextAnswer();
  static void setTopicAccepted(bool accepted);
  static TencentAnswer testAccountAnswer();
  // The calls of every sign-in object.
  static RecordingKit& recorder();
  // Back to the first state.
  static void reset();

 private:
  TencentOAuth(std::string appId, std::weak_ptr<TencentSessionDelegate> delegate);
  void deliver(const TencentAnswer& answer);

  std::string appId_;
  std::weak_ptr<TencentSessionDelegate> delegate_;
  std::optional<std::string> accessToken_;
  std::optional<double> expirationDate_;
  std::optional<std::string> openId_;
  std::string pendingRequestId_;
};

}  // namespace kits
