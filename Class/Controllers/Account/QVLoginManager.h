// QVLoginManager: the one coordinator of the signed-in state. Screens never
// sign in by themselves: the login home, the phone screens and the
// registration screen call the manager, which drives the outside sign-in
// engines (microblog, QQ, WeChat), exchanges their tokens or a phone number
// and password for the product's token ("weibo", "qqconnect", "weixin",
// "mobile" grants), hands new users to registration, and ends every sign-in
// with one post-login routine (loggedIn) that posts
// "QVRUXIDidLoginNotification".
//
// It keeps one current screen (held weakly) and one success and one failure
// block per operation; a later operation replaces them, the post-login
// routine drops them, and blocks not given are skipped. The plain password of
// a phone sign-in stays in memory: only its MD5 digest is sent.
//
// Also: the logout, which ends the session, stops and resets the player, clears the
// user's per-session settings, intro overlays and unread counters, tells the
// server when the user signs out by choice (the session cookie goes once it
// answered; at once for a forced logout), posts "QVRUXIDidLogoutNotification",
// returns to the home tab and, 0.2 s later, drops the person and tag identity
// maps, the offline downloads and the stored person rows (a logout with a
// message, a forced logout, shows the message and tells the server nothing);
// and the binding requests of the sign-in sources, which set the
// source's connected flag on success (a social binding also hands the reply's
// first-bind mark to the unread counters).
//
// The screens of the phone paths, the registration profile, the onboarding
// screen and the address-book upload belong to other parts of the program:
// they give the manager their makers (HandOvers); the phone number entry and
// verification screens are the manager's own unless others are given. Without the others, the step that
// needs it does nothing but log (the upload runs its failure block at once,
// as with an address book that cannot be read).
//
// The code lies in one file per role: QVLoginManager.cpp (the instance, the
// logout, the phone-number gate, registration and the post-login routine),
// +SignIn.cpp (the sign-in steps) and +Binding.cpp (binding and unbinding the
// sign-in sources).
//
// Main thread; the instance is made once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Kits/WeiboKit.h"

class WSQVBindQQRequestModel;
class WSQVBindSinaRequestModel;
class WSQVBindWechatRequestModel;
class WSQVBaseRequestModel;
class WSQVLogoutRequestModel;
class WSQVMoblieStatusRequestModel;
class WSQVUserSettings;
class WSQVLoginOAuthToken;
class WSQVMobileVerifyRequestModel;
class WSQVMobeilBindRequestModel;
class WeiboEngine;
class WeChatEngine;
namespace ui {
class ViewController;
class NavigationController;
}  // namespace ui

inline constexpr const char* kQVRUXIDidLogoutNotification = "QVRUXIDidLogoutNotification";
inline constexpr const char* kQVRUXIDidLoginNotification = "QVRUXIDidLoginNotification";
// Posted by the registration screen once a social registration has its token.
inline constexpr const char* kQVNotificationDidLogin = "QVNotificationDidLogin";

class QVLoginManager : public fnd::Object, public kits::WeiboKitDelegate {
 public:
  static std::shared_ptr<QVLoginManager> getInstance();
  RUXI_CLASS(QVLoginManager, fnd::Object)

  using OptString = std::optional<std::string>;
  using Block = std::function<void()>;
  using StatusBlock = std::function<void(const fnd::Value& status)>;
  // Receives a phone information dictionary ("phoneNumber", "password", "verifyCode").
  using PhoneInfoBlock = std::function<void(const fnd::Value& phoneInfo)>;
  using ScreenRef = std::shared_ptr<ui::ViewController>;

  // Sign-in sources (the grant words: "weibo", "qqconnect", "weixin", "mobile").
  static constexpr uint64_t kSourceNone = 0;
  static constexpr uint64_t kSourceSina = 2;
  static constexpr uint64_t kSourceTencent = 4;
  static constexpr uint64_t kSourceWechat = 8;
  static constexpr uint64_t kSourceMobile = 256;
  // Platform codes of the dispatching operations.
  static constexpr unsigned kPlatformSina = 2;
  static constexpr unsigned kPlatformQQ = 8;
  static constexpr unsigned kPlatformQZone = 16;
  static constexpr unsigned kPlatformMobile = 256;
  static constexpr unsigned kPlatformWechat = 512;
  // Phone action codes.
  static constexpr int64_t kMobileActionBind3thParty = 0;
  static constexpr int64_t kMobileActionRegister = 1;
  static constexpr int64_t kMobileActionPassword = 2;
  static constexpr int64_t kMobileActionBindAndPassword = 3;
  static constexpr double kPhoneRequestTimeout = 30;

  // ---- Queries and setup ----
  // YES when the session record holds an access token and a user id.
  bool isLoggedIn() const;
  // Once at launch: the microblog kit (debug off, the app key registered), the
  // WeChat kit (the app id registered) and the QQ engine.
  void login3thParty();
  // Drops the engines, both blocks, the token request, the current screen and
  // the binding and social unbinding requests.
  void clear();

  // ---- Sign-in (the screen becomes the current screen, the blocks the stored ones) ----
  // 2 microblog, 8 and 16 QQ, 256 phone (armed only), 512 WeChat; any other code does nothing.
  void loginToPlatform(unsigned code, const ScreenRef& viewController, Block success, Block failure);
  void loginToSinaWithViewController(const ScreenRef& viewController, Block success, Block failure);
  // A phone registration that binds the microblog account ("phoneNumber", "password", "verifyCode").
  void loginToSinaWithViewController(const ScreenRef& viewController, Block success, Block failure,
                                     const fnd::Value& mobileInfo);
  void loginToTencentWithViewController(const ScreenRef& viewController, Block success, Block failure);
  void loginToWechatWithViewController(const ScreenRef& viewController, Block success, Block failure);
  // Only keeps the screen and the blocks for the next phone sign-in.
  void loginToMobileWithViewController(const ScreenRef& viewController, Block success, Block failure);

  // ---- Token steps ----
  void loginWithSinaAccessTokenRefreshTokenWithMobileInfo(const OptString& accessToken, const OptString& refreshToken,
                                                          const fnd::Value& mobileInfo);
  void loginWithTencentAccessTokenOpenId(const OptString& accessToken, const OptString& openId);
  void loginWithWechatAccessTokenOpenIdRefreshToken(const OptString& accessToken, const OptString& openId,
                                                    const OptString& refreshToken);
  // The password as typed; its MD5 digest is sent.
  void loginWithPhoneNumberPasswordAfterRegisterSuccessBlock(const std::string& number, const std::string& password,
                                                             bool afterRegister, Block block);

  // ---- Registration and after ----
  // Opens the registration profile screen on the current screen's navigation controller.
  void registerWithUserInfo(const fnd::Value& userInfo, uint64_t userSource, const OptString& accessToken,
                            const OptString& refreshToken, const OptString& openId, const OptString& mobileNumber,
                            const OptString& mobilePassword, const OptString& mobileVerifyCode);
  // Binds the phone number given during a microblog registration, then onboarding.
  void sinaBindMobileVerifyCode(const std::string& number, const std::string& code);
  // The onboarding step after a registration.
  void showPersonRecommendViewController();
  // The post-login routine.
  void loggedIn();
  // Takes back one screen pushed above the current screen.
  void popViewControllerIfNeeded();

  // ---- Accessors ----
  uint64_t currentUserSource() const { return currentUserSource_; }
  ScreenRef currentViewController() const { return currentViewController_.lock(); }
  void setCurrentViewController(const ScreenRef& vc) { currentViewController_ = vc; }
  bool presentLoginView() const { return presentLoginView_; }
  void setPresentLoginView(bool v) { presentLoginView_ = v; }
  const Block& successBlock() const { return successBlock_; }
  const Block& failureBlock() const { return failureBlock_; }
  const std::shared_ptr<WSQVLoginOAuthToken>& tokenRequestModel() const { return tokenRequestModel_; }
  const std::shared_ptr<WSQVMobileVerifyRequestModel>& reqVerifyCodeRequestModel() const {
    return reqVerifyCodeRequestModel_;
  }
  const std::shared_ptr<WSQVMobeilBindRequestModel>& mobileBindRequestModel() const { return mobileBindRequestModel_; }
  // The engines while the manager holds them (nil after clear).
  const std::shared_ptr<WeiboEngine>& heldWeiboEngine() const { return weiboEngine_; }
  const std::shared_ptr<WeChatEngine>& heldWeChatEngine() const { return weChatEngine_; }

  // ---- Hand-overs to the screens and services of other parts ----
  struct PhoneNumberEntry {  // the phone number entry screen
    int64_t action = 0;
    bool newRegister = false;
    OptString accessTokenFrom3thParty;
    OptString openId;
    PhoneInfoBlock successBlock;
    Block failureBlock;
  };
  struct PhoneVerification {  // the verification screen, after a code was sent
    int64_t action = 0;
    bool newRegister = false;
    OptString accessTokenFrom3thParty;
    std::string mobileNumber;
    OptString openId;
    Block successBlock;
    Block failureBlock;
    PhoneInfoBlock verifySuccessBlock;
    // Seconds the code already sent stays good (0: a new code, the whole limit).
    double countDownTime = 0;
  };
  struct Registration {  // the registration profile screen
    fnd::Value userInfo;
    uint64_t userSource = 0;
    OptString accessTokenFrom3thParty, refreshToken, openId, mobileNumber, mobilePassword, mobileVerifyCode;
    bool registerMobile = false;
  };
  struct HandOvers {
    std::function<ScreenRef(const PhoneNumberEntry&)> phoneNumberEntry;
    std::function<ScreenRef(const PhoneVerification&)> phoneVerification;
    std::function<ScreenRef(const Registration&)> registration;
    std::function<ScreenRef()> personRecommend;
    std::function<void(Block success, Block failure)> uploadAddressBook;
  };
  void setHandOvers(HandOvers handOvers) { handOvers_ = std::move(handOvers); }
  const HandOvers& handOvers() const { return handOvers_; }

  // ---- The microblog kit's delegate calls (nothing to do) ----
  void didReceiveWeiboRequest() override {}
  void didReceiveWeiboResponse(const kits::WeiboAuthorizeResponse&) override {}
  // nil: the user's own logout; a message: a forced logout that shows it. The
  // session, the user's settings and counters go at once and
  // "QVRUXIDidLogoutNotification" is posted; the navigation returns to the
  // home tab (a forced logout while the root navigation moves waits for the
  // next screen to appear; one while the login is the screen stays there).
  void logout(const std::optional<std::string>& message);
  void logout() { logout(std::nullopt); }
  // Signs the three outside engines out.
  void logoutFrom3thParty();
  // The engines signed out, what is presented dismissed and the root stack back
  // on the main tabs' home tab; a message is shown and counted
  // ("forceLogoutCount").
  void forcePopToRoot(const std::optional<std::string>& message);
  void loggedOut();
  // YES while a forced logout waits for a screen to appear.
  bool shouldLogoutNextViewDidAppear() const { return shouldLogoutNextViewDidAppear_; }
  // Called by every base screen when it has appeared: a waiting forced logout
  // returns to the home tab now.
  void viewControllerViewDidAppear();

  static constexpr double kCleanUpDelay = 0.2;

  // Asks whether the number is registered; the success block receives the
  // reply's "response" unchanged ("Registered", "NotBinded", "Binded"). The
  // request shows its own error. Either block may be empty.
  void checkMobileNumberStatues(const std::string& number, StatusBlock success, Block failure);

  // Asks the server to send a verification code to the number (action 2: for
  // setting the password, "v1/password/mobile/code"); once sent, the
  // verification screen is pushed with the stored blocks and the success block
  // of this call as its verify block. The request shows its own error.
  void requestMoblieActionVerifyCodeForMobile(int64_t action, const std::string& number, bool newRegister,
                                              const OptString& accessToken, const OptString& openId,
                                              PhoneInfoBlock success, Block failure);
  // Pushes the phone number entry screen.
  void bindToMobileNumberWithAction(int64_t action, bool newRegister, const OptString& accessTokenFrom3thParty,
                                    const OptString& openId, PhoneInfoBlock success, Block failure);
  // The same with the screen as current screen, no success block and an empty failure block.
  void bindToMobileNumberWithActionWithViewController(int64_t action, const ScreenRef& viewController,
                                                      bool newRegister);
  // Keeps screen and blocks, then the phone number entry with action 1.
  void registerToMobileWithViewController(const ScreenRef& viewController, Block success, Block failure);

  // The blocks a binding runs when its request ends (set before it starts).
  void setSuccessBlock(Block block) { successBlock_ = std::move(block); }
  void setFailureBlock(Block block) { failureBlock_ = std::move(block); }

  // Bind the outside account whose credentials are in hand. Success: a screen
  // pushed above the current one taken back, the source's connected flag YES,
  // the reply's first-bind mark to the unread counters, then the stored success block;
  // failure: the source's engine signed out (the next try authorises again), a
  // pushed screen taken back, the stored failure block (the request shows its
  // own error).
  void bindSinaWithAccessTokenUserID(const std::optional<std::string>& accessToken,
                                     const std::optional<std::string>& userID);
  void bindTencentWithAccessTokenOpenId(const std::optional<std::string>& accessToken,
                                        const std::optional<std::string>& openId);
  void bindWechatWithAccessTokenOpenID(const std::optional<std::string>& accessToken,
                                       const std::optional<std::string>& openID);

  // Bind a source to the signed-in account, by code: 2 microblog, 4, 8 and 16
  // QQ, 256 phone (the phone number entry), 512 WeChat; any other does
  // nothing. The screen and blocks become the current ones.
  void bindToPlatform(unsigned code, const ScreenRef& viewController, Block success, Block failure);
  // The outside service authorises first (its refusal runs the given failure
  // block), then its token is bound.
  void bindToSinaWithViewController(const ScreenRef& viewController, Block success, Block failure);
  void bindToTencentWithViewController(const ScreenRef& viewController, Block success, Block failure);
  void bindToWechatWithViewController(const ScreenRef& viewController, Block success, Block failure);
  // The phone number entry for a binding: pushed, or presented in a navigation controller of its own.
  void bindToMobileWithViewController(const ScreenRef& viewController, Block success, Block failure);
  void alertBindToMobileWithViewController(const ScreenRef& viewController, Block success, Block failure);
  // Asks first ("现在就去绑定，与好友一起互动吧", titled by the code; no alert for
  // 64 and 128); 立即绑定 binds, toasting "已成功绑定" before the success block.
  void alertBindToPlatform(unsigned code, const ScreenRef& viewController, Block success, Block failure);
  // The microblog's own prompt ("绑定新浪微博"); its 取消 runs the failure block.
  void alertBindToSinaWeiboWithViewController(const ScreenRef& viewController, Block success, Block failure);
  // The title of the binding prompt for a code (empty: none).
  static std::string bindPromptTitle(unsigned code);

  // Unbind a source of the signed-in account. Success: its connected flag NO,
  // then the given success block; failure: the given failure block (the flag
  // stays).
  void unBindSinaWithSuccessBlockFailureBlock(Block success, Block failure);
  void unBindTencentWithSuccessBlockFailureBlock(Block success, Block failure);
  void unBindWechatWithSuccessBlockFailureBlock(Block success, Block failure);
  void unBindMobileWithSuccessBlockFailureBlock(Block success, Block failure);
  // By sign-in code: 2 microblog, 8 and 16 QQ, 256 phone, 512 WeChat; any other does nothing.
  void unbindToPlatform(unsigned code, Block success, Block failure);

  // The requests last started of each kind (nil before).
  const std::shared_ptr<WSQVMoblieStatusRequestModel>& mobileStatusRequestModel() const {
    return mobileStatusRequestModel_;
  }
  const std::shared_ptr<WSQVLogoutRequestModel>& logoutRequestModel() const { return logoutRequestModel_; }
  const std::shared_ptr<WSQVBaseRequestModel>& lastBindRequestModel() const { return lastBindRequestModel_; }

  // Drops the held requests, blocks, screens, hand-overs and engines; the
  // sign-in source is read from the settings again (tests).
  void resetForTesting();

 private:
  void setUpObservers();
  void loginWithEngineKitStep(uint64_t source, const ScreenRef& viewController, Block success, Block failure,
                              const fnd::Value& mobileInfo);
  // The token step of a social sign-in: its reply registers or signs in the
  // source's user (with `info`), and gives touches back when asked.
  void socialTokenStep(uint64_t source, const fnd::Value& info, bool givesTouchesBack,
                       const std::function<void(WSQVLoginOAuthToken&)>& fill);
  void tokenStep(uint64_t source, const std::function<void(WSQVLoginOAuthToken&)>& fill, std::function<void()> success,
                 std::function<void()> failure);
  void socialTokenDidSucceed(uint64_t source, const fnd::Value& mobileInfo);
  void socialTokenDidFail(uint64_t source);
  void socialUserDidNeedRegister(uint64_t source, const fnd::Value& mobileInfo);
  void sinaProfileDidLoad(const fnd::Value& mobileInfo);
  void phoneTokenDidFinish(bool succeeded, bool afterRegister, Block block);
  void runSuccessBlock();
  void runFailureBlock();
  std::shared_ptr<WeiboEngine> weiboEngine();
  std::shared_ptr<WeChatEngine> weChatEngine();
  // Pushes the screen the gate's way (inside a presented login, else onto the
  // application's root navigation controller).
  void pushThroughGate(const ScreenRef& screen);
  std::shared_ptr<ui::NavigationController> currentNavigationController() const;
  void setCurrentNavigationInteraction(bool enabled);
  std::weak_ptr<QVLoginManager> weakSelf();

  uint64_t currentUserSource_ = 0;
  std::weak_ptr<ui::ViewController> currentViewController_;
  bool presentLoginView_ = true;
  std::shared_ptr<WeiboEngine> weiboEngine_;
  std::shared_ptr<WeChatEngine> weChatEngine_;
  std::shared_ptr<WSQVLoginOAuthToken> tokenRequestModel_;
  std::shared_ptr<WSQVMobileVerifyRequestModel> reqVerifyCodeRequestModel_;
  std::shared_ptr<WSQVMobeilBindRequestModel> mobileBindRequestModel_;
  HandOvers handOvers_;
  bool observing_ = false;
  void unBindWithModel(std::shared_ptr<WSQVBaseRequestModel> model, void (WSQVUserSettings::*setConnected)(bool),
                       Block success, Block failure);
  void bindWithModel(const std::shared_ptr<WSQVBaseRequestModel>& model, void (WSQVUserSettings::*setConnected)(bool),
                     std::function<void()> logOutEngine);

  bool shouldLogoutNextViewDidAppear_ = false;
  Block successBlock_;
  Block failureBlock_;
  std::shared_ptr<WSQVMoblieStatusRequestModel> mobileStatusRequestModel_;
  std::shared_ptr<WSQVLogoutRequestModel> logoutRequestModel_;
  // One of each kind, the last replacing the previous.
  std::shared_ptr<WSQVBaseRequestModel> bindSinaRequestModel_, bindQQRequestModel_, bindWechatRequestModel_;
  std::shared_ptr<WSQVBaseRequestModel> unbindSinaRequestModel_, unbindQQRequestModel_, unbindWechatRequestModel_,
      unbindMobileRequestModel_;
  std::shared_ptr<WSQVBaseRequestModel> lastBindRequestModel_;
};
