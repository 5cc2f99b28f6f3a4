// WeiboEngine: the program's own wrapper over the microblog service's kit. It
// signs the user in to the microblog service, by single sign-on through the
// microblog app (installed, able to, and allowed by the login manager for this
// attempt) or on the service's web authorisation page presented from the
// current screen; keeps the user id, access token, refresh token and expiry in
// the keychain (service "WB_<app key>_WeiBoServiceName"); reads the signed-in
// microblog user's profile; and posts a status with a picture.
//
// Every outcome is reported through the stored blocks (each sign-in or profile
// call replaces both); callers read the results from the properties. A
// refused single sign-on answer, a web answer without the four values, a
// closed page, a failed or refused profile read run the failure block; the
// page is dismissed first where one shows.
//
// The web page's token callback is the exact redirect address the engine
// opened: that navigation is not loaded, and its query pairs (split at the
// first "=", percent-decoded) carry the tokens. Every query value the engine
// sends is percent-encoded. Requests to the service keep nothing in the
// response cache (their addresses carry the token).
//
// Main thread; the instance is made once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Class/Controllers/Account/QVSocialEngine.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Kits/WeiboKit.h"

class NQHTTPRequest;
class QVWeiboURLViewControllerDelegate;
namespace ui {
class ViewController;
}

class WeiboEngine : public QVSocialEngine, public kits::WeiboKitDelegate {
 public:
  static std::shared_ptr<WeiboEngine> getInstance();
  WeiboEngine();
  RUXI_CLASS(WeiboEngine, QVSocialEngine)
  using Params = std::vector<std::pair<std::string, fnd::Value>>;

  static constexpr const char* kAuthorizePath = "/2/oauth2/authorize";
  static constexpr const char* kUserInfoPath = "/2/users/show.json";
  static constexpr const char* kUploadPath = "/2/statuses/upload.json";
  static constexpr const char* kUploadURLTextPath = "/2/statuses/upload_url_text.json";

  // ---- Operations ----
  void logInWithSuccessBlockFailureBlock(Block success, Block failure);
  void getUserInfoWithSuccessBlockFailureBlock(Block success, Block failure);
  // Reloads the keychain values; YES with a user id, a token and an expiry
  // above 0 (the clock is not asked).
  bool isLoggedIn();
  void logOut();
  bool handleOpenURL(const std::string& url);
  // A status with an image of the application's resources (by name) or an
  // image address; nothing without either. Reports nothing.
  void sendWeiboWithTextImageNameImageUrl(const std::string& text, const OptString& imageName,
                                          const OptString& imageUrl);

  // "WB_" + the app key.
  std::string urlSchemeString() const;
  std::string keychainServiceName() const override { return urlSchemeString() + "_WeiBoServiceName"; }
  void saveAuthorizeDataToKeychain();
  void readAuthorizeDataFromKeychain();
  void deleteAuthorizeDataInKeychain();
  // base + ("?" or "&") + "key=value" pairs joined by "&", values
  // percent-encoded for UTF-8 (the reserved characters included); image and
  // data values are left out.
  static std::string serializeURLParamsHttpMethod(const std::string& baseURL, const Params& params,
                                                  const std::string& httpMethod);

  // ---- Properties ----
  const OptString& userID() const { return accountId_; }
  void setUserID(OptString v) { accountId_ = std::move(v); }
  void setAccessToken(OptString v) { accessToken_ = std::move(v); }
  void setRefreshToken(OptString v) { refreshToken_ = std::move(v); }
  double expireTime() const { return expireTime_; }
  void setExpireTime(double v) { expireTime_ = v; }
  std::shared_ptr<ui::ViewController> currentViewController() const { return currentViewController_.lock(); }
  void setCurrentViewController(const std::shared_ptr<ui::ViewController>& vc) { currentViewController_ = vc; }
  // The web authorisation page while it shows.
  std::shared_ptr<ui::ViewController> sinaViewController() const { return sinaViewController_.lock(); }

  // ---- Kit and page callbacks ----
  void didReceiveWeiboRequest() override {}
  void didReceiveWeiboResponse(const kits::WeiboAuthorizeResponse& response) override;
  // The page was sent to the token callback (the full address).
  void authorizeWebViewDidReceiveAuthorizeCode(const std::string& url);
  void authorizeCanceled();

  // Forgets blocks, requests and the page (tests); the keychain stays.
  void resetForTesting();

 private:
  void dismissSinaViewController();
  void userInfoReadWillReport() override;

  double expireTime_ = 0;
  std::weak_ptr<ui::ViewController> currentViewController_;
  std::weak_ptr<ui::ViewController> sinaViewController_;
  std::shared_ptr<NQHTTPRequest> statusRequest_;
  std::shared_ptr<QVWeiboURLViewControllerDelegate> pageDelegate_;
};
