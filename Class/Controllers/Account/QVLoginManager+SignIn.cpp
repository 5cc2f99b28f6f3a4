// The login manager's sign-in: the outside engine's step (microblog, QQ,
// WeChat), the exchange of its token, or of a phone number and password, for
// the product's token, a new social user handed to registration, and the
// failures each step shows.
#include "Class/Controllers/Account/QVLoginManager.h"

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/Account/WeChatEngine.h"
#include "Class/Controllers/Account/WeiboEngine.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/ProgressHUD.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "Class/App/AppDelegate.h"
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVBindPhoneNumberViewController.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVRegisterUserInfoViewController.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/Account/QVVerifyPhoneNumberViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressQueueManager.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Kits/WeiboKit.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/View.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

constexpr const char* kLoginFailedText = "登录失败，请重试";
constexpr const char* kMobileNotRegisteredText = "你的手机号还没有注册";
constexpr const char* kWrongPasswordText = "密码错误，请重新输入";
constexpr double kLoginHUDErrorSeconds = 3.0;

// The progress HUD turns into an error text and goes after the given time
// (unless something else took it over meanwhile).
void loginManagerShowHUDError(const std::string& text, double seconds) {
  // The text doubles as the ticket for the delayed dismissal. If another status appears at second
  // 2 of 3, the comparison below fails at second 3 and the newer status stays up.
  ui::ProgressHUD::show(text);
  fnd::dispatchAfter(seconds, fnd::mainQueue(), [text] {
    if (ui::ProgressHUD::isVisible() && ui::ProgressHUD::status() == text) ui::ProgressHUD::dismiss();
  });
}

std::string loginManagerShortVersion() { return fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey); }

// Lets callers read a key without checking the shape of the reply first: a value that is not a
// dictionary gives an empty value instead of being dereferenced.
fnd::Value loginManagerMember(const fnd::Value& dict, const char* key) {
  const fnd::Dictionary* d = dict.dictPtr();
  return d ? d->get(key) : fnd::Value();
}

// Gives nullopt for anything but a string, so a missing key, a number and a value that is no
// dictionary all look alike to the caller. Registration relies on this to pass "no phone" along
// without a separate check.
QVLoginManager::OptString loginManagerText(const fnd::Value& dict, const char* key) {
  fnd::Value v = loginManagerMember(dict, key);
  return v.isString() ? QVLoginManager::OptString(v.string()) : std::nullopt;
}

}  // namespace

// ---- Sign-in: the kit step ----

void QVLoginManager::loginToPlatform(unsigned code, const ScreenRef& viewController, Block success, Block failure) {
  // The entry for callers that hold a platform code. An unlisted code starts nothing and runs
  // neither block.
  switch (code) {
    case kPlatformSina: loginToSinaWithViewController(viewController, std::move(success), std::move(failure)); break;
    case kPlatformQQ:
    case kPlatformQZone:
      loginToTencentWithViewController(viewController, std::move(success), std::move(failure));
      break;
    case kPlatformMobile:
      loginToMobileWithViewController(viewController, std::move(success), std::move(failure));
      break;
    case kPlatformWechat:
      loginToWechatWithViewController(viewController, std::move(success), std::move(failure));
      break;
    default: break;
  }
}

// An ordinary sign-in passes an empty value for the phone details. The next overload passes a
// dictionary when a phone registration is under way, and later steps tell the two cases apart by
// isDict().
void QVLoginManager::loginToSinaWithViewController(const ScreenRef& viewController, Block success, Block failure) {
  loginWithEngineKitStep(kSourceSina, viewController, std::move(success), std::move(failure), fnd::Value());
}

void QVLoginManager::loginToSinaWithViewController(const ScreenRef& viewController, Block success, Block failure,
                                                   const fnd::Value& mobileInfo) {
  loginWithEngineKitStep(kSourceSina, viewController, std::move(success), std::move(failure), mobileInfo);
}

void QVLoginManager::loginToTencentWithViewController(const ScreenRef& viewController, Block success, Block failure) {
  loginWithEngineKitStep(kSourceTencent, viewController, std::move(success), std::move(failure), fnd::Value());
}

void QVLoginManager::loginToWechatWithViewController(const ScreenRef& viewController, Block success, Block failure) {
  loginWithEngineKitStep(kSourceWechat, viewController, std::move(success), std::move(failure), fnd::Value());
}

// Sends nothing. It prepares the blocks and the source for
// loginWithPhoneNumberPasswordAfterRegisterSuccessBlock, which makes the request once number and
// password are known and reports through these stored blocks.
void QVLoginManager::loginToMobileWithViewController(const ScreenRef& viewController, Block success, Block failure) {
  currentViewController_ = viewController;
  successBlock_ = std::move(success);
  failureBlock_ = std::move(failure);
  currentUserSource_ = kSourceMobile;
}

// The first of two steps: the outside engine signs the user in, then its token is exchanged for
// the product's own in tokenStep. The blocks are stored for that second step and for registration,
// which may finish much later.
void QVLoginManager::loginWithEngineKitStep(uint64_t source, const ScreenRef& viewController, Block success,
                                            Block failure, const fnd::Value& mobileInfo) {
  currentViewController_ = viewController;
  successBlock_ = success;
  failureBlock_ = failure;
  // The kit's refusal runs the failure block given to this call; nothing is shown.
  auto kitFailure = [failure] {
    if (failure) failure();
  };
  // The engines are shared instances that keep these callbacks while the user is away in another
  // app, so the manager is captured weakly.
  auto weak = weakSelf();
  switch (source) {
    case kSourceSina: {
      auto engine = weiboEngine();
      engine->setCurrentViewController(viewController);
      engine->logInWithSuccessBlockFailureBlock(
          [weak, mobileInfo] {
            auto self = weak.lock();
            if (!self) return;
            auto engine = WeiboEngine::getInstance();
            self->loginWithSinaAccessTokenRefreshTokenWithMobileInfo(engine->accessToken(), engine->refreshToken(),
                                                                     mobileInfo);
          },
          kitFailure);
      break;
    }
    case kSourceTencent:
      TencentEngine::getInstance()->logInWithSuccessBlockFailureBlock(
          [weak] {
            auto self = weak.lock();
            if (!self) return;
            auto engine = TencentEngine::getInstance();
            // The tokens are read once the engine reports success, when they belong to this
            // log-in.
            self->loginWithTencentAccessTokenOpenId(engine->accessToken(), engine->openId());
          },
          kitFailure);
      break;
    case kSourceWechat:
      weChatEngine()->logInWithSuccessBlockFailureBlock(
          [weak] {
            auto self = weak.lock();
            if (!self) return;
            auto engine = WeChatEngine::getInstance();
            self->loginWithWechatAccessTokenOpenIdRefreshToken(engine->accessToken(), engine->openID(),
                                                               engine->refreshToken());
          },
          kitFailure);
      break;
    // The blocks have been stored by now, but an unknown source starts no engine, so none of them
    // runs.
    default: break;
  }
}

// ---- Sign-in: the token step ----

void QVLoginManager::tokenStep(uint64_t source, const std::function<void(WSQVLoginOAuthToken&)>& fill,
                               std::function<void()> success, std::function<void()> failure) {
  // Common to the social sources and the phone. The success and failure blocks outlive this call
  // and must own what they capture, whereas fill is run before it returns and may capture the
  // caller's arguments by reference.
  ui::ProgressHUD::show();
  currentUserSource_ = source;
  // One exchange at a time: the previous request is cancelled before it is dropped, since the
  // reply handlers read tokenRequestModel_ and would otherwise take the new request for their own.
  if (tokenRequestModel_) {
    tokenRequestModel_->cancel();
    tokenRequestModel_.reset();
  }
  // The grant names the kind of credential to the server. Any source that is not one of the three
  // social ones is sent as a phone sign-in.
  const char* grant = source == kSourceSina      ? "weibo"
                      : source == kSourceTencent ? "qqconnect"
                      : source == kSourceWechat  ? "weixin"
                                                 : "mobile";
  auto model = std::make_shared<WSQVLoginOAuthToken>(grant, std::move(success), std::move(failure));
  // The model goes into the member before it is loaded, because the reply handlers read
  // needRegister() and the raw reply from there.
  tokenRequestModel_ = model;
  fill(*model);
  model->load();
}

void QVLoginManager::socialTokenStep(uint64_t source, const fnd::Value& info, bool givesTouchesBack,
                                     const std::function<void(WSQVLoginOAuthToken&)>& fill) {
  // Adds to tokenStep what the social sources share: a successful exchange may still mean that the
  // server has no account for this user, so success splits into sign-in and registration.
  auto weak = weakSelf();
  tokenStep(
      source, fill,
      [weak, source, info, givesTouchesBack] {
        auto self = weak.lock();
        // The handlers below use the request's reply, so a reply that arrives after the request
        // was dropped is ignored.
        if (!self || !self->tokenRequestModel_) return;
        // The reply, either way, gives the screens their touches back.
        if (givesTouchesBack) self->setCurrentNavigationInteraction(true);
        // The server accepted the token but knows no such user. This is no failure: the user's
        // profile is fetched and registration begins, and the success block is not run at this
        // point.
        if (self->tokenRequestModel_->needRegister()) {
          self->socialUserDidNeedRegister(source, info);
        } else {
          self->socialTokenDidSucceed(source, info);
        }
      },
      [weak, source] {
        if (auto self = weak.lock()) self->socialTokenDidFail(source);
      });
}

void QVLoginManager::loginWithSinaAccessTokenRefreshTokenWithMobileInfo(const OptString& accessToken,
                                                                        const OptString& refreshToken,
                                                                        const fnd::Value& mobileInfo) {
  // No touches are given back for this source, as this step does not take them away.
  socialTokenStep(kSourceSina, mobileInfo, false, [&](WSQVLoginOAuthToken& t) {
    t.setAccessToken(accessToken);
    t.setRefreshToken(refreshToken);
  });
}

void QVLoginManager::loginWithTencentAccessTokenOpenId(const OptString& accessToken, const OptString& openId) {
  // The touches taken away below come back through two paths: the true passed here covers a
  // successful reply, socialTokenDidFail covers a failed one.
  socialTokenStep(kSourceTencent, fnd::Value(), true, [&](WSQVLoginOAuthToken& t) {
    t.setAccessToken(accessToken);
    t.setOpenId(openId);
  });
  // Until the reply, the screens take no touches.
  setCurrentNavigationInteraction(false);
}

void QVLoginManager::loginWithWechatAccessTokenOpenIdRefreshToken(const OptString& accessToken, const OptString& openId,
                                                                  const OptString& refreshToken) {
  socialTokenStep(kSourceWechat, fnd::Value(), true, [&](WSQVLoginOAuthToken& t) {
    t.setAccessToken(accessToken);
    t.setRefreshToken(refreshToken);
    t.setOpenId(openId);
  });
}

// Reached when the user already has an account. It records the source and its connected flag, then
// reports the sign-in; the early returns skip that report.
void QVLoginManager::socialTokenDidSucceed(uint64_t source, const fnd::Value& mobileInfo) {
  auto settings = WSQVUserSettings::getInstance();
  switch (source) {
    case kSourceSina:
      ui::ProgressHUD::dismiss();
      // A dictionary means the user was registering a phone number and chose this microblog
      // account to go with it. The account item and the engine's session are cleared and the
      // method returns before the flags, the success block and loggedIn, so the registration does
      // not turn into a sign-in to the other account.
      if (mobileInfo.isDict()) {
        // A phone registration met a microblog account that has an account of its own.
        WSQVAccountItem::getInstance()->reset();
        WeiboEngine::getInstance()->logOut();
        UIAlertViewRUXI::postAlertWithMessageAnimatedDuration(
            "该微博帐号已注册过了\n请直接登录，或绑定其他\n新浪微博帐号", true, 4.0);
        return;
      }
      settings->setUserSource(static_cast<int64_t>(currentUserSource_));
      settings->setConnectedToSina(true);
      break;
    case kSourceTencent:
      settings->setUserSource(static_cast<int64_t>(currentUserSource_));
      settings->setConnectedToTencent(true);
      break;
    case kSourceWechat:
      ui::ProgressHUD::dismiss();
      settings->setUserSource(static_cast<int64_t>(currentUserSource_));
      settings->setConnectedToWechat(true);
      break;
    default: return;
  }
  // The flags are stored first, then the caller's block runs, then loggedIn. Phone sign-in keeps
  // the same order, except right after a registration.
  runSuccessBlock();
  loggedIn();
}

// Every source pops the entry screens and ends in the failure block. What differs is the rest: QQ
// ends quietly, the others show the failure text.
void QVLoginManager::socialTokenDidFail(uint64_t source) {
  switch (source) {
    case kSourceTencent:
      ui::ProgressHUD::dismiss();
      // Undoes the block on touches set when the QQ exchange began; without it the screens would
      // stay dead after a failed sign-in.
      setCurrentNavigationInteraction(true);
      popViewControllerIfNeeded();
      break;
    default:
      popViewControllerIfNeeded();
      UIAlertViewRUXI::postAlertWithMessageAnimatedDuration(kLoginFailedText, true, 2.5);
      break;
  }
  runFailureBlock();
}

// Fetches the profile that registration is prefilled with. Each source then takes its own route:
// the microblog and QQ may ask for a phone number first, WeChat registers directly.
void QVLoginManager::socialUserDidNeedRegister(uint64_t source, const fnd::Value& mobileInfo) {
  auto weak = weakSelf();
  auto constants = WSQVUserSettings::getInstance()->constantItem();
  switch (source) {
    case kSourceSina:
      WeiboEngine::getInstance()->getUserInfoWithSuccessBlockFailureBlock(
          [weak, mobileInfo] {
            // Whether a phone number is needed is decided there, once the profile has arrived.
            if (auto self = weak.lock()) self->sinaProfileDidLoad(mobileInfo);
          },
          [] {
            loginManagerShowHUDError("连接微博帐号失败, 请登录新浪微博客户端确认帐号正常", kLoginHUDErrorSeconds);
          });
      QVDataHelper::getInstance()->checkAppUpdateWithFromTo("1.0.0", loginManagerShortVersion());
      break;
    case kSourceTencent:
      // The server's constants can close registration through QQ. Without loaded constants it
      // counts as open. When closed, the QQ session is dropped and the failure block runs, so the
      // user is back where the sign-in started.
      if (constants && constants->forbiddenQQRegister()) {
        UIAlertViewRUXI::postAlertWithMessage("目前不支持QQ帐号注册");
        TencentEngine::getInstance()->logOut();
        popViewControllerIfNeeded();
        runFailureBlock();
        return;
      }
      QVDataHelper::getInstance()->checkAppUpdateWithFromTo("1.0.0", loginManagerShortVersion());
      ui::ProgressHUD::dismiss();
      TencentEngine::getInstance()->getUserInfoWithSuccessBlockFailureBlock(
          [weak](const fnd::Value& profile) {
            auto self = weak.lock();
            if (!self) return;
            auto engine = TencentEngine::getInstance();
            // Read again because the profile arrives later and the constants may have been
            // replaced in the meantime.
            auto constants = WSQVUserSettings::getInstance()->constantItem();
            // With this switch on, the account is registered without a phone number: the last
            // three arguments stay empty. Otherwise the phone entry comes first and its result
            // fills them.
            if (constants && constants->notShowMobileBindQQRegister()) {
              self->registerWithUserInfo(profile, kSourceTencent, engine->accessToken(), std::nullopt, engine->openId(),
                                         std::nullopt, std::nullopt, std::nullopt);
              return;
            }
            self->bindToMobileNumberWithAction(
                kMobileActionBind3thParty, true, engine->accessToken(), engine->openId(),
                [weak, profile](const fnd::Value& phone) {
                  auto self = weak.lock();
                  if (!self) return;
                  // The token and open id are fetched from the engine again, as the user may have
                  // spent some time on the phone entry.
                  auto engine = TencentEngine::getInstance();
                  self->registerWithUserInfo(profile, kSourceTencent, engine->accessToken(), std::nullopt,
                                             engine->openId(), loginManagerText(phone, "phoneNumber"),
                                             loginManagerText(phone, "password"),
                                             loginManagerText(phone, "verifyCode"));
                },
                [] { TencentEngine::getInstance()->logOut(); });
          },
          [weak] {
            auto self = weak.lock();
            if (!self) return;
            UIAlertViewRUXI::postAlertWithMessage("无法获取QQ账户信息");
            // The HUD was dismissed before the profile was requested, so the alert and the failure
            // block are all that is left to do.
            self->runFailureBlock();
          });
      break;
    case kSourceWechat:
      WeChatEngine::getInstance()->getUserInfoWithSuccessBlockFailureBlock(
          [weak] {
            auto self = weak.lock();
            if (!self) return;
            auto engine = WeChatEngine::getInstance();
            const fnd::Value& profile = engine->userInfo();
            // Stored before the profile is checked, so a profile without a name replaces the
            // earlier user name with none.
            WSQVUserSettings::getInstance()->setWechatUsername(loginManagerText(profile, "name"));
            // An empty dictionary counts as no profile, since registration would have nothing to
            // show. A profile with at least one entry is copied, because the reference points into
            // the engine, whose data a later log-in can change.
            if (profile.isDict() && profile.count() > 0) {
              self->registerWithUserInfo(profile.copy(), kSourceWechat, engine->accessToken(), engine->refreshToken(),
                                         engine->openID(), std::nullopt, std::nullopt, std::nullopt);
              return;
            }
            ui::ProgressHUD::dismiss();
            WSQVUserSettings::getInstance()->setUserSource(static_cast<int64_t>(self->currentUserSource_));
            UIAlertViewRUXI::postAlertWithMessageAnimatedDuration(kLoginFailedText, true, 2.5);
          },
          [] { loginManagerShowHUDError("连接微信账号失败，请登录微信客户端确认账号正常", kLoginHUDErrorSeconds); });
      QVDataHelper::getInstance()->checkAppUpdateWithFromTo("1.0.0", loginManagerShortVersion());
      break;
    default: break;
  }
}

// Prepares the microblog profile and picks one of three routes. Phone details already given:
// register with them. None given but the phone step switched off: register without a phone.
// Otherwise ask for the number first and register in its callback.
void QVLoginManager::sinaProfileDidLoad(const fnd::Value& mobileInfo) {
  auto engine = WeiboEngine::getInstance();
  auto settings = WSQVUserSettings::getInstance();
  const fnd::Value& profile = engine->userInfo();
  settings->setSinaUsername(loginManagerText(profile, "name"));
  // Works on a copy, so that removing the avatar leaves the engine's profile intact. Without a
  // usable profile it starts from an empty dictionary, so the steps below can still edit and pass
  // on a dictionary.
  fnd::Value copy = profile.isDict() ? profile.copy() : fnd::Value(fnd::Dictionary());
  // The service's placeholder avatars are no picture of the user.
  if (auto avatar = loginManagerText(copy, "avatar_large")) {
    // An address ending in "/180/0/1" is dropped, one ending in "/180/0/12" is kept. With the key
    // gone, registration sees no picture at all instead of the service's default one.
    if (fnd::hasSuffix(*avatar, "/0/0") || fnd::hasSuffix(*avatar, "/0/1")) copy.mutableDict()->remove("avatar_large");
  }
  auto constants = settings->constantItem();
  // Constants that have not loaded count as "ask for the phone".
  const bool skipPhone = constants && constants->notShowMobileBindWeiboRegister();
  // Phone details given earlier win over the switch: a user who came from phone registration is
  // not asked for the number a second time.
  if (!mobileInfo.isDict() && !skipPhone) {
    ui::ProgressHUD::dismiss();
    settings->setUserSource(static_cast<int64_t>(currentUserSource_));
    auto weak = weakSelf();
    bindToMobileNumberWithAction(
        kMobileActionBind3thParty, true, engine->accessToken(), std::nullopt,
        [weak, copy](const fnd::Value& phone) {
          // The phone entry can stay open for long, so the manager may be gone by now; then no
          // registration is started.
          auto self = weak.lock();
          if (!self) return;
          auto engine = WeiboEngine::getInstance();
          self->registerWithUserInfo(copy, kSourceSina, engine->accessToken(), engine->refreshToken(), std::nullopt,
                                     loginManagerText(phone, "phoneNumber"), loginManagerText(phone, "password"),
                                     loginManagerText(phone, "verifyCode"));
        },
        [] {});
    // Registration now belongs to the callback above. Going on would register the user at once,
    // without the number being asked for.
    return;
  }
  // Serves both remaining routes: with phone details the three texts are filled in, with an empty
  // value each becomes nullopt.
  registerWithUserInfo(copy, kSourceSina, engine->accessToken(), engine->refreshToken(), std::nullopt,
                       loginManagerText(mobileInfo, "phoneNumber"), loginManagerText(mobileInfo, "password"),
                       loginManagerText(mobileInfo, "verifyCode"));
}

// ---- Phone sign-in ----

void QVLoginManager::loginWithPhoneNumberPasswordAfterRegisterSuccessBlock(const std::string& number,
                                                                           const std::string& password,
                                                                           bool afterRegister, Block block) {
  auto weak = weakSelf();
  // Only the digest leaves the program; the plain password is not kept.
  const std::string digest = NSStringRuXiOriginTools::md5Hash(password);
  // Both outcomes go to one method with a flag, because a request that succeeded can still carry a
  // refusal, which that method has to sort out. The fill lambda may refer to the locals, as
  // tokenStep runs it before returning; the two reply blocks copy what they need.
  tokenStep(
      kSourceMobile,
      [&](WSQVLoginOAuthToken& t) {
        t.setAccessToken(std::string("DummyFillerTag"));
        t.setMobileNumber(number);
        t.setMobilePassword(digest);
      },
      [weak, afterRegister, block] {
        if (auto self = weak.lock()) self->phoneTokenDidFinish(true, afterRegister, block);
      },
      [weak, afterRegister, block] {
        if (auto self = weak.lock()) self->phoneTokenDidFinish(false, afterRegister, block);
      });
}

// Sorts a phone reply into four cases: wrong password, nobody signed in, signed in right after
// registering, and an ordinary sign-in. Each ends differently for the caller.
void QVLoginManager::phoneTokenDidFinish(bool succeeded, bool afterRegister, Block block) {
  ui::ProgressHUD::dismiss();
  if (succeeded && tokenRequestModel_) {
    const fnd::Value& reply = tokenRequestModel_->rawDataDictionary();
    // A refused password arrives as a successful request with this text in the reply, so it is
    // checked before anything else. A reply without the key gives nullopt, which does not match.
    // The case ends with the alert alone; no block runs.
    if (loginManagerText(reply, "error_description") == std::optional<std::string>("invalid_password")) {
      UIAlertViewRUXI::postAlertWithMessage(kWrongPasswordText);
      return;
    }
    // An answer that signed nobody in (the number is unknown) is no success.
    succeeded = isLoggedIn();
  }
  // Takes both a failed request and a reply that left nobody signed in.
  if (!succeeded) {
    UIAlertViewRUXI::postAlertWithMessage(kMobileNotRegisteredText);
    runFailureBlock();
    return;
  }
  // The source is written to the settings before loggedIn runs in either branch below, so that
  // what follows the sign-in can rely on it.
  WSQVUserSettings::getInstance()->setUserSource(static_cast<int64_t>(kSourceMobile));
  auto weak = weakSelf();
  // After a registration the block given to this call is run and the stored success block is not;
  // loggedIn comes first here. An ordinary sign-in uses the stored block instead.
  if (afterRegister) {
    loggedIn();
    // Held weakly because the upload may call it much later.
    auto onboarding = [weak] {
      if (auto self = weak.lock()) self->showPersonRecommendViewController();
    };
    if (handOvers_.uploadAddressBook) {
      // The same step is passed for both callbacks, so the recommendations appear whichever of
      // them the upload uses.
      handOvers_.uploadAddressBook(onboarding, onboarding);
    } else {
      // With no upload hooked up, nothing would ever call the step, so it is run directly.
      onboarding();
    }
    // Runs as soon as the upload has been handed over and does not depend on its callbacks.
    if (block) block();
    return;
  }
  // On an ordinary sign-in nothing waits for the upload, hence the empty callbacks; the
  // recommendations belong to new users.
  if (handOvers_.uploadAddressBook) handOvers_.uploadAddressBook(nullptr, nullptr);
  runSuccessBlock();
  loggedIn();
}
