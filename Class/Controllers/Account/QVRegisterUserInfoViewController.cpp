/*
 * Collects the new user's name, signature and avatar on top of the profile editor and drives the
 * registration as a chain of requests. A tap on the done button reaches doRegister through the
 * editor, and each reply then starts the next request. Replies arrive at shared callbacks and are
 * told apart by comparing the caller with the member that holds the request, so replacing a member
 * also disowns the old request's late reply. The avatar upload runs beside this chain with a token
 * of its own. One failure routine unlocks the screen for another try.
 */
#include "Class/Controllers/Account/QVRegisterUserInfoViewController.h"

#include <algorithm>

#include "Class/Controllers/Account/QVBindPhoneNumberViewController.h"
#include "Class/Controllers/Account/QVVerifyPhoneNumberViewController.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVUploadRequestModels.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSRegisterOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TextField.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

// Reads one profile entry as text. Integers are accepted too, so an "id" delivered as the number
// 123 becomes "123"; any other type gives nullopt, which lets callers skip the entry instead of
// storing an empty one.
std::optional<std::string> registerProfileText(const fnd::Value& profile, const char* key) {
  const fnd::Value& v = profile[key];
  if (v.isString()) return v.string();
  if (v.isInteger()) return std::to_string(v.int64Value());
  return std::nullopt;
}

}  // namespace

// The constructor needs the profile and source for the editor's prefill; the rest follows through
// setters. All of it is in place before the screen is returned, since viewDidLoad already reads
// the outside access token. The object has to live in a shared_ptr because viewDidLoad calls
// shared_from_this.
std::shared_ptr<QVRegisterUserInfoViewController> QVRegisterUserInfoViewController::makeWithRegistration(
    const QVLoginManager::Registration& r) {
  auto screen = std::make_shared<QVRegisterUserInfoViewController>(r.userInfo, r.userSource);
  screen->setAccessTokenFrom3thParty(r.accessTokenFrom3thParty);
  screen->setRefreshToken(r.refreshToken);
  screen->setOpenId(r.openId);
  screen->setMobileNumber(r.mobileNumber);
  screen->setMobilePassword(r.mobilePassword);
  screen->setMobileVerifyCode(r.mobileVerifyCode);
  screen->setRegisterMobile(r.registerMobile);
  return screen;
}

// Translates an outside profile into the editor's own keys, and a value that is not a dictionary
// gives an empty prefill. WeChat names its fields differently: {"nickname": "Ann"} yields {"name":
// "Ann"} for kSourceWechat but nothing for the other sources, which look for "name". Entries
// without usable text are left unset, so viewDidLoad can ask contains("avatar_url") to learn
// whether there is an outside picture.
fnd::Dictionary QVRegisterUserInfoViewController::prefillOfProfile(const fnd::Value& profile, uint64_t userSource) {
  fnd::Dictionary info;
  if (!profile.isDict()) return info;
  const bool wechat = userSource == QVLoginManager::kSourceWechat;
  if (auto name = registerProfileText(profile, wechat ? "nickname" : "name")) info.set("name", fnd::Value(*name));
  if (auto avatar = registerProfileText(profile, wechat ? "headimgurl" : "avatar_large"))
    info.set("avatar_url", fnd::Value(*avatar));
  if (auto signature = registerProfileText(profile, "description")) info.set("signature", fnd::Value(*signature));
  return info;
}

// A phone registration has no grant here, but registrationDidFinish deals with that source before
// it asks, so nullopt there means a source this screen does not know.
std::optional<std::string> QVRegisterUserInfoViewController::grantType(uint64_t userSource) {
  switch (userSource) {
    case QVLoginManager::kSourceSina: return std::string("weibo");
    case QVLoginManager::kSourceWechat: return std::string("weixin");
    case QVLoginManager::kSourceTencent: return std::string("qqconnect");
    default: return std::nullopt;
  }
}

// prefillOfProfile is static because it runs before the base class is constructed.
QVRegisterUserInfoViewController::QVRegisterUserInfoViewController(const fnd::Value& weiboUserInfo, uint64_t userSource)
    : QVEditUserInfoViewController(prefillOfProfile(weiboUserInfo, userSource)), userSource_(userSource) {
  setSupportGestruePop(false);
  // Despite its name the member also carries WeChat's "unionid". For the remaining sources it
  // stays empty. registrationDidFinish passes it on when an outside account is bound after a phone
  // sign-in.
  if (userSource == QVLoginManager::kSourceSina) sinaUserID_ = registerProfileText(weiboUserInfo, "id");
  if (userSource == QVLoginManager::kSourceWechat) sinaUserID_ = registerProfileText(weiboUserInfo, "unionid");
}

// Stops the three token requests. The registration and binding requests are released in
// cancelAppRequests instead.
QVRegisterUserInfoViewController::~QVRegisterUserInfoViewController() {
  if (uploadTokenRequestModel_) uploadTokenRequestModel_->cancel();
  if (registerTokenRequestModel_) registerTokenRequestModel_->cancel();
  if (tokenRequestModel_) tokenRequestModel_->cancel();
}

// ---- The screen ----

void QVRegisterUserInfoViewController::viewDidLoad() {
  // The token for the avatar's upload, asked for before anything is uploaded.
  uploadTokenRequestModel_ = std::make_shared<WSRegisterOAuthToken>();
  // The grant needs no token of its own; the request sends one, and the reply's replaces it.
  uploadTokenRequestModel_->setAccessToken(accessTokenFrom3thParty().value_or("DummyFillerTag"));
  // shared_from_this works only once a shared_ptr owns the screen, which is why this request
  // starts here and not in the constructor.
  uploadTokenRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  uploadTokenRequestModel_->load();
  QVEditUserInfoViewController::viewDidLoad();
  // The base class has run its own viewDidLoad by now, and only then is the avatar view used. From
  // here on a picture that finishes loading reports to imageDidLoadedInView or
  // imageDidReuseInView.
  auto self = std::dynamic_pointer_cast<QVTImageViewDelegate>(shared_from_this());
  auto& picture = avatarView()->avatarImageView();
  picture->setDelegate(self);
  // An outside avatar the cache showed at once goes up now.
  if (userInfo().contains("avatar_url") && picture->imageDidLoad()) uploadShownAvatar(*picture);
}

void QVRegisterUserInfoViewController::viewWillDisappear(bool animated) {
  QVEditUserInfoViewController::viewWillDisappear(animated);
  // The HUD is reached through static calls and does not belong to this screen, so it has to be
  // taken down explicitly when the screen goes away.
  ui::ProgressHUD::dismiss();
}

// Acts on the navigation controller's view, so the navigation bar is blocked along with the
// content. doUpdateUserInfo turns touches off and the reply callbacks turn them on again; outside
// a navigation controller nothing happens.
void QVRegisterUserInfoViewController::setNavigationTouches(bool enabled) {
  if (auto nav = navigationController()) nav->view()->setUserInteractionEnabled(enabled);
}

// The back item may wrap a custom view. If that view is a control it has an enabled state of its
// own, so both are set to keep them in step.
void QVRegisterUserInfoViewController::setBackEnabled(bool enabled) {
  auto item = navigationItem()->leftBarButtonItem();
  if (!item) return;
  item->setEnabled(enabled);
  if (auto control = std::dynamic_pointer_cast<ui::Control>(item->customView())) control->setEnabled(enabled);
}

// ---- The avatar ----

void QVRegisterUserInfoViewController::uploadShownAvatar(QVTImageView& view) {
  // Only the outside account's picture: the placeholder pictures are no avatar.
  if (!view.image() || !view.imageUrl() || hasPickedAvatar()) return;
  // Without the token the upload is only noted. Example: the picture loads first, the flag becomes
  // true and nothing is sent; when the token reply arrives, the HTTPS callback sees the flag and
  // calls this method again, which now gets past this test.
  if (!uploadToken_) {
    avatarWaitsForToken_ = true;
    return;
  }
  avatarWaitsForToken_ = false;
  uploadAvatar(view.image());
}

// Called for an avatar upload before it is sent. It puts the client's token on the request, as
// there is no signed-in user whose token could serve; the value is still empty if the token has
// not arrived.
void QVRegisterUserInfoViewController::willUploadAvatar(WSQVUploadImageRequestModel& model) {
  model.setAccessToken(uploadToken_);
}

void QVRegisterUserInfoViewController::imageDidLoadedInView(QVTImageView& view) { uploadShownAvatar(view); }

void QVRegisterUserInfoViewController::imageDidReuseInView(QVTImageView& view) { uploadShownAvatar(view); }

// ---- "完成" ----

void QVRegisterUserInfoViewController::doneButtonPressed(const fnd::ObjectRef& sender) {
  // The way back is closed before the editor starts its work, then reopened if the done button is
  // still enabled afterwards, which is how a refusal by the editor's checks shows.
  setBackEnabled(false);
  QVEditUserInfoViewController::doneButtonPressed(sender);
  // The checks refused: nothing runs, so the way back stays open.
  if (doneButtonItem() && doneButtonItem()->isEnabled()) setBackEnabled(true);
}

void QVRegisterUserInfoViewController::doUpdateUserInfo() {
  // The editor may ask twice for one "完成" (the avatar's reply and its own
  // delayed step): one registration runs at a time.
  if (registering_) return;
  // Set before the base call and doRegister so that a second request for the same tap stops at the
  // test above. registrationDidFail clears it, which lets a later tap start a new chain.
  registering_ = true;
  QVEditUserInfoViewController::doUpdateUserInfo();
  doRegister();
  setNavigationTouches(false);
}

// Starts the chain at one of two points. With both phone number and password the registration goes
// out at once; otherwise a registration token is fetched first and its reply calls
// sendRegisterRequest. A number without a password therefore takes the token path.
void QVRegisterUserInfoViewController::doRegister() {
  ui::ProgressHUD::show();
  if (mobilePassword_ && mobileNumber_) {
    sendRegisterRequest();
    setReadyToUpdateUserInfo(false);
    return;
  }
  // A retry replaces the token request, so the earlier one is cancelled before its pointer is
  // lost.
  if (registerTokenRequestModel_) registerTokenRequestModel_->cancel();
  registerTokenRequestModel_ = std::make_shared<WSRegisterOAuthToken>();
  registerTokenRequestModel_->setAccessToken(accessTokenFrom3thParty());
  registerTokenRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  registerTokenRequestModel_->load();
}

// Builds the registration for either path. The phone form needs no token from
// registerTokenRequestModel_, while the outside form expects that reply to have arrived already.
void QVRegisterUserInfoViewController::sendRegisterRequest() {
  if (registerRequestModel_) registerRequestModel_->clearDelegateAndCancel();
  if (mobilePassword_ && mobileNumber_) {
    registerRequestModel_ = std::make_shared<WSQVRegisterWithMobileRequestModel>();
    registerRequestModel_->setMobileNumber(mobileNumber_);
    // The hash is made only for this request. mobilePassword_ itself must stay unhashed, because
    // registrationDidFinish hands it to the login manager for the sign-in.
    registerRequestModel_->setMobilePassword(NSStringRuXiOriginTools::md5Hash(*mobilePassword_));
    registerRequestModel_->setMobileVerifyCode(mobileVerifyCode_);
  } else {
    // Only the model's class differs by source; the outside tokens below are set the same way on
    // each of them.
    switch (userSource_) {
      case QVLoginManager::kSourceSina:
        registerRequestModel_ = std::make_shared<WSQVRegisterWithSinaWeiboRequestModel>();
        break;
      case QVLoginManager::kSourceWechat:
        registerRequestModel_ = std::make_shared<WSQVRegisterWithWechatRequestModel>();
        break;
      case QVLoginManager::kSourceTencent:
        registerRequestModel_ = std::make_shared<WSQVRegisterWithQQWeiboRequestModel>();
        break;
      default: registerRequestModel_ = std::make_shared<WSQVRegisterRequestModel>(); break;
    }
    registerRequestModel_->setAccessTokenFrom3thParty(accessTokenFrom3thParty());
    registerRequestModel_->setRefreshToken(refreshToken());
    if (registerTokenRequestModel_) registerRequestModel_->setAccessToken(registerTokenRequestModel_->accessToken());
  }
  // Name and signature come from the fields as they stand when the request is sent, not from the
  // prefill, so the user's edits are included.
  registerRequestModel_->setName(nameTextField()->text());
  registerRequestModel_->setSignature(signatureTextView()->text());
  registerRequestModel_->setOpenId(openId_);
  // An avatar without an id from its upload is left out, and the registration goes ahead without a
  // picture.
  if (avatarResponseId()) registerRequestModel_->setAvatarId(avatarResponseId());
  registerRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  registerRequestModel_->loadWithIsLoadingMore(false);
}

// ---- Replies ----

void QVRegisterUserInfoViewController::webServiceHTTPSCallerDidGetResults(
    const std::shared_ptr<WSHTTPSBaseRequestModel>& caller, const fnd::Value& results) {
  // The upload token is not part of the registration chain. Its reply returns early because it may
  // arrive while a registration runs, and must neither give touches back nor reach the editor's
  // handler.
  if (caller && caller == uploadTokenRequestModel_) {
    // Stored before the waiting avatar is tried again, or uploadShownAvatar would just put it off
    // once more. That method also checks hasPickedAvatar again, so a picture the user chose
    // meanwhile is not replaced by the outside one.
    uploadToken_ = uploadTokenRequestModel_->accessToken();
    if (avatarWaitsForToken_) uploadShownAvatar(*avatarView()->avatarImageView());
    return;
  }
  setNavigationTouches(true);
  if (caller && caller == registerTokenRequestModel_) {
    sendRegisterRequest();
    setReadyToUpdateUserInfo(false);
  } else if (caller && caller == tokenRequestModel_) {
    signInTokenDidArrive();
  }
  QVEditUserInfoViewController::webServiceHTTPSCallerDidGetResults(caller, results);
}

void QVRegisterUserInfoViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                     const fnd::Value& results) {
  setNavigationTouches(true);
  if (caller && caller == registerRequestModel_) registrationDidFinish();
  QVEditUserInfoViewController::webServiceCallerDidGetResults(caller, results);
}

// Chooses how the new account is signed in. A phone registration signs in by phone, an outside
// account with number and password does the same and is bound afterwards, and the other outside
// accounts request a sign-in token whose reply leads to signInTokenDidArrive.
void QVRegisterUserInfoViewController::registrationDidFinish() {
  auto login = QVLoginManager::getInstance();
  if (userSource_ == QVLoginManager::kSourceMobile) {
    login->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock(*mobileNumber_, mobilePassword_.value_or(""), true,
                                                                 nullptr);
    return;
  }
  if (mobileNumber_ && mobilePassword_) {
    // An outside account registered by phone: the phone sign-in, then its binding.
    const auto token = accessTokenFrom3thParty();
    // Token and id are copied so that the block, which runs after the sign-in, does not depend on
    // this screen still existing.
    const auto userId = sinaUserID_;
    login->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock(
        *mobileNumber_, *mobilePassword_, true,
        [token, userId] { QVLoginManager::getInstance()->bindSinaWithAccessTokenUserID(token, userId); });
    return;
  }
  const auto grant = grantType(userSource_);
  if (!grant) {
    LOG::warn("Login", "registration from an unknown source %@: no sign-in follows", std::to_string(userSource_));
    ui::ProgressHUD::dismiss();
    setDoneEnabled(true);
    setBackEnabled(true);
    return;
  }
  // Last request of the outside chain. It exchanges the outside token and open id under the
  // source's grant, for example "weixin" for kSourceWechat.
  if (tokenRequestModel_) tokenRequestModel_->cancel();
  tokenRequestModel_ = std::make_shared<WSQVLoginOAuthToken>(*grant);
  tokenRequestModel_->setAccessToken(accessTokenFrom3thParty());
  tokenRequestModel_->setOpenId(openId_);
  tokenRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  tokenRequestModel_->load();
}

void QVRegisterUserInfoViewController::signInTokenDidArrive() {
  setDoneEnabled(true);
  setUpdatingUserInfo(false);
  auto login = QVLoginManager::getInstance();
  // Number and code decide here, not the password: with number and password both set,
  // registrationDidFinish has already taken the phone sign-in and this method is not reached. A
  // number and code without a password is the case that still needs binding.
  const bool phoneGiven = mobileNumber_ && mobileVerifyCode_;
  switch (userSource_) {
    case QVLoginManager::kSourceSina:
      ui::ProgressHUD::dismiss();
      if (phoneGiven) {
        login->sinaBindMobileVerifyCode(*mobileNumber_, *mobileVerifyCode_);
      } else {
        login->showPersonRecommendViewController();
      }
      break;
    case QVLoginManager::kSourceTencent:
      // The QQ engine is told first. When a binding follows, the HUD stays up and the binding's
      // own blocks take it down.
      TencentEngine::getInstance()->tencentAccountDidRegister();
      if (phoneGiven) {
        bindMobileAfterQQRegistration();
      } else {
        ui::ProgressHUD::dismiss();
        login->showPersonRecommendViewController();
      }
      break;
    case QVLoginManager::kSourceWechat:
      ui::ProgressHUD::dismiss();
      login->showPersonRecommendViewController();
      break;
    default: break;
  }
  // Posted without waiting for the QQ binding's reply.
  fnd::NotificationCenter::defaultCenter().post(kQVNotificationDidLogin);
}

void QVRegisterUserInfoViewController::bindMobileAfterQQRegistration() {
  // An earlier binding must not report any more, as its blocks would show the recommended people a
  // second time.
  if (mobileBindRequestModel_) mobileBindRequestModel_->clearDelegateAndCancel();
  mobileBindRequestModel_ = std::make_shared<WSQVMobeilBindRequestModel>();
  // The account exists and is signed in either way: a failure only leaves the number unbound.
  const auto number = mobileNumber_;
  // Number and code are captured by value and the blocks never touch the screen, so they can run
  // after it has gone. Only success writes them to the user settings.
  const auto code = mobileVerifyCode_;
  mobileBindRequestModel_->initWithSuccessBlockFailureBlock(
      [number, code] {
        ui::ProgressHUD::dismiss();
        auto settings = WSQVUserSettings::getInstance();
        settings->setMobileNumber(number);
        settings->setMobileVerifyCode(code);
        QVLoginManager::getInstance()->showPersonRecommendViewController();
      },
      [] {
        ui::ProgressHUD::dismiss();
        UIAlertViewRUXI::postAlertWithMessage("Bind Mobile failed");
        QVLoginManager::getInstance()->showPersonRecommendViewController();
      });
  // The failure block posts its own alert, so the request is told not to show one.
  mobileBindRequestModel_->setDisplayErrorInfo(false);
  mobileBindRequestModel_->setMobileNumber(mobileNumber_);
  mobileBindRequestModel_->setVerifyCode(mobileVerifyCode_);
  mobileBindRequestModel_->loadWithIsLoadingMore(false);
}

// ---- Failures ----

void QVRegisterUserInfoViewController::registrationDidFail(bool chainRequest, const fnd::ErrorRef& error) {
  // Shared by both failure callbacks; a missing error just shows no alert. chainRequest tells
  // whether the failed request was a link of the registration chain, and only then are the outside
  // accounts logged out below.
  if (error && error->code() == WSRequestErrors::kNetworkError) UIAlertViewRUXI::postAlertWithMessage("网络不可用");
  registering_ = false;
  setUpdatingUserInfo(false);
  setDoneEnabled(true);
  // A failed registration may be left again (only a running request holds the way back).
  setBackEnabled(true);
  if (chainRequest) QVLoginManager::getInstance()->logoutFrom3thParty();
}

void QVRegisterUserInfoViewController::webServiceHTTPSCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSHTTPSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  // Without the client's token an avatar upload is refused and says so; the registration goes on.
  if (caller && caller == uploadTokenRequestModel_) return;
  // Both token requests count as links of the chain. A null caller does not, which also keeps it
  // from matching a member that is still empty.
  registrationDidFail(caller && (caller == registerTokenRequestModel_ || caller == tokenRequestModel_), error);
  QVEditUserInfoViewController::webServiceHTTPSCallerDidFailGetResultsWithError(caller, error);
  ui::ProgressHUD::dismiss();
  setNavigationTouches(true);
}

void QVRegisterUserInfoViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  registrationDidFail(caller && caller == registerRequestModel_, error);
  QVEditUserInfoViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  ui::ProgressHUD::dismiss();
  setNavigationTouches(true);
}

// ---- Leaving ----

void QVRegisterUserInfoViewController::backButtonPressed(const fnd::ObjectRef& sender) {
  // An open id marks an outside registration. Example: a stack of login, bind phone, verify phone
  // and this screen becomes login and this screen, so the editor's step back lands on login.
  if (openId_) {
    // Going back skips the phone screens of an outside registration.
    if (auto nav = navigationController()) {
      auto stack = nav->viewControllers();
      // Works on a copy of the stack and removes at most one screen of the given kind; if there is
      // none, the copy stays as it was.
      auto dropFirst = [&stack](auto isKind) {
        auto it = std::find_if(stack.begin(), stack.end(), isKind);
        if (it != stack.end()) stack.erase(it);
      };
      dropFirst([](const auto& s) { return std::dynamic_pointer_cast<QVBindPhoneNumberViewController>(s) != nullptr; });
      dropFirst(
          [](const auto& s) { return std::dynamic_pointer_cast<QVVerifyPhoneNumberViewController>(s) != nullptr; });
      // The sizes differ only if something was removed, for example 2 against 4, so an unchanged
      // stack is not set again.
      if (stack.size() != nav->viewControllers().size()) nav->setViewControllers(stack, false);
    }
  }
  QVEditUserInfoViewController::backButtonPressed(sender);
}

// After this the registration chain no longer reports to the screen. The two token requests only
// lose their delegate here; the destructor cancels them.
void QVRegisterUserInfoViewController::cancelAppRequests() {
  if (registerRequestModel_) registerRequestModel_->clearDelegateAndCancel();
  if (mobileBindRequestModel_) mobileBindRequestModel_->clearDelegateAndCancel();
  QVEditUserInfoViewController::cancelAppRequests();
  if (registerTokenRequestModel_) registerTokenRequestModel_->setDelegate(nullptr);
  if (tokenRequestModel_) tokenRequestModel_->setDelegate(nullptr);
}
