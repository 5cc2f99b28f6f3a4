// QVRegisterUserInfoViewController: the last screen of every registration.
// The user confirms or edits name, signature and avatar (prefilled from the
// outside account, empty for a phone registration) and taps "完成"; the
// screen then registers with the service and signs the new user in:
//
//   phone (number and password given)   "v1/register/mobile", then the phone
//                                       sign-in (after a registration); when
//                                       the source was the microblog, its
//                                       account is bound afterwards
//   microblog, WeChat, QQ               the registration token, "v1/register/
//                                       <source>", the sign-in token of the
//                                       source; then the phone number given
//                                       on the way is bound (microblog: through
//                                       the login manager; QQ: here) and the
//                                       recommended people show;
//                                       "QVNotificationDidLogin" ends it
//
// One "完成" sends one registration (the editor's avatar reply and its own
// delayed step may both ask for it). Between "完成" and a reply the screen is locked (done and back disabled, the
// navigation view without touches, the HUD shown). A failure unlocks the done
// button (the back button too, so a failed registration can be left), drops
// the outside engines' tokens and keeps the screen's own copy of the outside
// token, so "完成" can be tapped again.
//
// An avatar from the outside account is uploaded as soon as it is shown.
// Nobody is signed in yet, so the screen first asks for the client's own token
// (grant "client_credentials"), which the service takes for a registration's
// picture; an avatar shown before the token arrived goes up when it arrives.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Profile/QVEditUserInfoViewController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"

class WSOAuthToken;
class WSQVLoginOAuthToken;
class WSQVMobeilBindRequestModel;
class WSQVRegisterRequestModel;
class WSRegisterOAuthToken;

class QVRegisterUserInfoViewController : public QVEditUserInfoViewController, public QVTImageViewDelegate {
 public:
  // The screen the login manager pushes for a registration.
  static std::shared_ptr<QVRegisterUserInfoViewController> makeWithRegistration(
      const QVLoginManager::Registration& registration);
  // The outside profile ("name"/"nickname", "avatar_large"/"headimgurl",
  // "description", "id"/"unionid") and its source (2, 4, 8, 256).
  QVRegisterUserInfoViewController(const fnd::Value& weiboUserInfo, uint64_t userSource);
  ~QVRegisterUserInfoViewController() override;
  RUXI_CLASS(QVRegisterUserInfoViewController, QVEditUserInfoViewController)

  // The editor's prefill made of an outside profile.
  static fnd::Dictionary prefillOfProfile(const fnd::Value& profile, uint64_t userSource);
  // "weibo", "weixin", "qqconnect"; nil for other sources.
  static std::optional<std::string> grantType(uint64_t userSource);

  uint64_t userSource() const { return userSource_; }
  const std::optional<std::string>& openId() const { return openId_; }
  void setOpenId(std::optional<std::string> v) { openId_ = std::move(v); }
  const std::optional<std::string>& sinaUserID() const { return sinaUserID_; }
  const std::optional<std::string>& mobileNumber() const { return mobileNumber_; }
  void setMobileNumber(std::optional<std::string> v) { mobileNumber_ = std::move(v); }
  const std::optional<std::string>& mobilePassword() const { return mobilePassword_; }
  void setMobilePassword(std::optional<std::string> v) { mobilePassword_ = std::move(v); }
  const std::optional<std::string>& mobileVerifyCode() const { return mobileVerifyCode_; }
  void setMobileVerifyCode(std::optional<std::string> v) { mobileVerifyCode_ = std::move(v); }
  const std::shared_ptr<WSRegisterOAuthToken>& registerTokenRequestModel() const { return registerTokenRequestModel_; }
  const std::shared_ptr<WSQVRegisterRequestModel>& registerRequestModel() const { return registerRequestModel_; }
  const std::shared_ptr<WSQVLoginOAuthToken>& tokenRequestModel() const { return tokenRequestModel_; }
  const std::shared_ptr<WSQVMobeilBindRequestModel>& mobileBindRequestModel() const { return mobileBindRequestModel_; }
  // The client's own token for the avatar upload; nil until it arrived.
  const std::optional<std::string>& uploadToken() const { return uploadToken_; }

  // Starts the registration chain.
  void doRegister();

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void doneButtonPressed(const fnd::ObjectRef& sender) override;
  void doUpdateUserInfo() override;
  void backButtonPressed(const fnd::ObjectRef& sender) override;
  void cancelAppRequests() override;
  void willUploadAvatar(WSQVUploadImageRequestModel& model) override;
  void imageDidLoadedInView(QVTImageView& view) override;
  void imageDidReuseInView(QVTImageView& view) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;
  void webServiceHTTPSCallerDidGetResults(const std::shared_ptr<WSHTTPSBaseRequestModel>& caller,
                                          const fnd::Value& results) override;
  void webServiceHTTPSCallerDidFailGetResultsWithError(const std::shared_ptr<WSHTTPSBaseRequestModel>& caller,
                                                       const fnd::ErrorRef& error) override;

 private:
  void sendRegisterRequest();
  void registrationDidFinish();
  void signInTokenDidArrive();
  void bindMobileAfterQQRegistration();
  void registrationDidFail(bool chainRequest, const fnd::ErrorRef& error);
  void setNavigationTouches(bool enabled);
  void setBackEnabled(bool enabled);
  void uploadShownAvatar(QVTImageView& view);

  uint64_t userSource_ = 0;
  std::optional<std::string> openId_;
  std::optional<std::string> sinaUserID_;
  std::optional<std::string> mobileNumber_;
  std::optional<std::string> mobilePassword_;
  std::optional<std::string> mobileVerifyCode_;
  std::shared_ptr<WSRegisterOAuthToken> registerTokenRequestModel_;
  std::shared_ptr<WSQVRegisterRequestModel> registerRequestModel_;
  std::shared_ptr<WSQVLoginOAuthToken> tokenRequestModel_;
  std::shared_ptr<WSQVMobeilBindRequestModel> mobileBindRequestModel_;
  std::shared_ptr<WSRegisterOAuthToken> uploadTokenRequestModel_;
  std::optional<std::string> uploadToken_;
  bool avatarWaitsForToken_ = false;
  bool registering_ = false;
};
