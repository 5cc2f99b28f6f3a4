#include "Class/Controllers/Account/QVLoginManager.h"

#include "Class/App/AppDelegate.h"
#include "Class/App/QVDataHelper.h"
#include "Class/App/QVIntroManager.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVBindPhoneNumberViewController.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVRegisterUserInfoViewController.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/Account/QVVerifyPhoneNumberViewController.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/Account/WeChatEngine.h"
#include "Class/Controllers/Account/WeiboEngine.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressQueueManager.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/UI/SideMenuController.h"
#include "Platform/Foundation/Bundle.h"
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
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/Categories/UINavigationController+Tools.h"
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
  ui::ProgressHUD::show(text);
  fnd::dispatchAfter(seconds, fnd::mainQueue(), [text] {
    if (ui::ProgressHUD::isVisible() && ui::ProgressHUD::status() == text) ui::ProgressHUD::dismiss();
  });
}

std::string loginManagerShortVersion() { return fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey); }

fnd::Value loginManagerMember(const fnd::Value& dict, const char* key) {
  const fnd::Dictionary* d = dict.dictPtr();
  return d ? d->get(key) : fnd::Value();
}

QVLoginManager::OptString loginManagerText(const fnd::Value& dict, const char* key) {
  fnd::Value v = loginManagerMember(dict, key);
  return v.isString() ? QVLoginManager::OptString(v.string()) : std::nullopt;
}

// The application's root navigation controller: the key window's content root.
std::shared_ptr<ui::NavigationController> loginManagerRootNavigationController() {
  auto window = ui::Application::shared().keyWindow();
  if (!window) return nullptr;
  return std::dynamic_pointer_cast<ui::NavigationController>(ui::contentRootViewController(*window));
}

// The session cookie "p" of the API and web hosts goes with the session.
void deleteSessionCookies() {
  auto& storage = net::HTTPCookieStorage::shared();
  for (const auto& cookie : storage.cookies()) {
    if (isWSSessionCookie(*cookie)) storage.deleteCookie(cookie);
  }
}

}  // namespace

std::shared_ptr<QVLoginManager> QVLoginManager::getInstance() {
  static const auto instance = [] {
    auto manager = std::make_shared<QVLoginManager>();
    manager->currentUserSource_ = static_cast<uint64_t>(WSQVUserSettings::getInstance()->userSource());
    manager->setUpObservers();
    return manager;
  }();
  return instance;
}

std::weak_ptr<QVLoginManager> QVLoginManager::weakSelf() {
  return std::static_pointer_cast<QVLoginManager>(shared_from_this());
}

void QVLoginManager::setUpObservers() {
  if (observing_) return;
  observing_ = true;
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, kQVNotificationDidLogin, [](const fnd::Notification&) { QVLoginManager::getInstance()->loggedIn(); });
}

bool QVLoginManager::isLoggedIn() const {
  auto account = WSQVAccountItem::getInstance();
  return account->accessToken().has_value() && account->uid().has_value();
}

void QVLoginManager::logout(const std::optional<std::string>& message) {
  auto settings = WSQVUserSettings::getInstance();
  auto account = WSQVAccountItem::getInstance();
  settings->setRecommendPersonIntroShown(false);
  // The upload progress rows belong to the user signing out.
  QVPublishProgressQueueManager::getInstance()->resetQueue();
  // Playback stops; its progress, playlist and history are forgotten.
  auto player = QVTFeedPlayer::getInstance();
  player->stop();
  player->reset();
  // The phone number and code belong to the user signing out: cleared while the
  // per-user keys still name that user.
  settings->setMobileNumber(std::nullopt);
  settings->setMobileVerifyCode(std::nullopt);
  currentUserSource_ = kSourceNone;
  settings->setUserSource(0);
  auto intros = QVIntroManager::getInstance();
  intros->hideIntroduceViewWithBlockExecuted(false);
  intros->setPostIntroDisplayed();
  QVDataHelper::getInstance()->clearMessage();
  account->reset();
  settings->setShouldShowTabUpdateBadge(false);
  if (!message) {
    // A sign-out by choice tells the server (its reply is not read) and drops
    // the session cookie once it was answered.
    logoutRequestModel_ = std::make_shared<WSQVLogoutRequestModel>();
    logoutRequestModel_->initWithSuccessBlockFailureBlock([] { deleteSessionCookies(); },
                                                          [] { deleteSessionCookies(); });
    logoutRequestModel_->setDisplayErrorInfo(false);
    logoutRequestModel_->load();
  } else {
    deleteSessionCookies();
  }
  fnd::NotificationCenter::defaultCenter().post(kQVRUXIDidLogoutNotification);
  // Observers may have written the session back: cleared again.
  account->reset();

  fnd::RunLoop::main().performAfterDelay(this, kCleanUpDelay, [] {
    // Jobs still publishing become the signed-out user's drafts.
    QVPostSession::cleanUp();
    QVDataHelper::getInstance()->clearMessage();
    QVPersonItemFactory::getInstance()->reset();
    QVTagItemFactory::getInstance()->reset();
    QVOfflineFileManager::getInstance()->cancelDownloadAndCleanUp();
    auto db = DatabaseManager::getInstance();
    db->cleanDatabase();
    db->commitDatabase();
  });

  if (!message) {
    forcePopToRoot(std::nullopt);
  } else if (AppDelegate::lastBaseViewControllerIsClass("QVLoginHomeViewController")) {
    // The login is already the screen: nothing to show or leave.
  } else if (auto root = loginManagerRootNavigationController();
             root && UINavigationControllerTools::pushingOrPoping(*root)) {
    shouldLogoutNextViewDidAppear_ = true;
  } else {
    forcePopToRoot(message);
  }
}

void QVLoginManager::logoutFrom3thParty() {
  weiboEngine()->logOut();
  TencentEngine::getInstance()->logOut();
  WeChatEngine::getInstance()->logOut();
}

void QVLoginManager::forcePopToRoot(const std::optional<std::string>& message) {
  logoutFrom3thParty();
  if (message) {
    UIAlertViewRUXI::postAlertWithMessage(*message);
    FWStat::getInstance()->addStatObjectForType(fnd::Value("forceLogoutCount"), 14);
  }
  auto root = loginManagerRootNavigationController();
  if (!root) return;
  // What the visible screens and the root present goes at once.
  if (auto last = std::dynamic_pointer_cast<QVRXBaseViewController>(root->visibleViewController()))
    last->dismissViewController(false);
  if (auto visible = root->visibleViewController()) visible->dismissViewController(false);
  root->dismissViewController(false);
  auto stack = root->viewControllers();
  auto tabs = stack.empty() ? nullptr : std::dynamic_pointer_cast<QVMainTabViewController>(stack.front());
  if (!tabs) {
    tabs = QVMainTabViewController::make();
    AppDelegate::sharedAppDelegate()->setMainTabViewController(tabs);
    stack.insert(stack.begin(), tabs);
    root->setViewControllers(stack, false);
  }
  root->popToRootViewController(!message);
  // The home tab.
  tabs->dimissPresentingViewControllerAndChangeTabIndex(0);
}

void QVLoginManager::loggedOut() { forcePopToRoot(std::nullopt); }

void QVLoginManager::viewControllerViewDidAppear() {
  if (!shouldLogoutNextViewDidAppear_) return;
  shouldLogoutNextViewDidAppear_ = false;
  forcePopToRoot(fnd::localizedString("需要重新登录"));
}

// ---- Setup ----

void QVLoginManager::login3thParty() {
  kits::WeiboKit& weibo = kits::WeiboKit::shared();
  weibo.enableDebugMode(false);
  weibo.registerApp(QVSocialSettings::weiboAppKey());
  kits::WeChatKit::registerApp(QVSocialSettings::weChatAppId());
  TencentEngine::getInstance();
}

void QVLoginManager::clear() {
  weiboEngine_.reset();
  weChatEngine_.reset();
  successBlock_ = nullptr;
  failureBlock_ = nullptr;
  if (tokenRequestModel_) tokenRequestModel_->cancel();
  tokenRequestModel_.reset();
  currentViewController_.reset();
  bindSinaRequestModel_.reset();
  bindQQRequestModel_.reset();
  bindWechatRequestModel_.reset();
  unbindSinaRequestModel_.reset();
  unbindQQRequestModel_.reset();
  unbindWechatRequestModel_.reset();
}

std::shared_ptr<WeiboEngine> QVLoginManager::weiboEngine() {
  if (!weiboEngine_) weiboEngine_ = WeiboEngine::getInstance();
  return weiboEngine_;
}

std::shared_ptr<WeChatEngine> QVLoginManager::weChatEngine() {
  if (!weChatEngine_) weChatEngine_ = WeChatEngine::getInstance();
  return weChatEngine_;
}

void QVLoginManager::runSuccessBlock() {
  if (!successBlock_) return;
  Block block = successBlock_;
  block();
}

void QVLoginManager::runFailureBlock() {
  if (!failureBlock_) return;
  Block block = failureBlock_;
  block();
}

std::shared_ptr<ui::NavigationController> QVLoginManager::currentNavigationController() const {
  auto vc = currentViewController_.lock();
  return vc ? vc->navigationController() : nullptr;
}

void QVLoginManager::setCurrentNavigationInteraction(bool enabled) {
  if (auto nav = currentNavigationController()) nav->view()->setUserInteractionEnabled(enabled);
}

// ---- Sign-in: the kit step ----

void QVLoginManager::loginToPlatform(unsigned code, const ScreenRef& viewController, Block success, Block failure) {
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

void QVLoginManager::loginToMobileWithViewController(const ScreenRef& viewController, Block success, Block failure) {
  currentViewController_ = viewController;
  successBlock_ = std::move(success);
  failureBlock_ = std::move(failure);
  currentUserSource_ = kSourceMobile;
}

void QVLoginManager::loginWithEngineKitStep(uint64_t source, const ScreenRef& viewController, Block success,
                                            Block failure, const fnd::Value& mobileInfo) {
  currentViewController_ = viewController;
  successBlock_ = success;
  failureBlock_ = failure;
  // The kit's refusal runs the failure block given to this call; nothing is shown.
  auto kitFailure = [failure] {
    if (failure) failure();
  };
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
    default: break;
  }
}

// ---- Sign-in: the token step ----

void QVLoginManager::tokenStep(uint64_t source, const std::function<void(WSQVLoginOAuthToken&)>& fill,
                               std::function<void()> success, std::function<void()> failure) {
  ui::ProgressHUD::show();
  currentUserSource_ = source;
  if (tokenRequestModel_) {
    tokenRequestModel_->cancel();
    tokenRequestModel_.reset();
  }
  const char* grant = source == kSourceSina      ? "weibo"
                      : source == kSourceTencent ? "qqconnect"
                      : source == kSourceWechat  ? "weixin"
                                                 : "mobile";
  auto model = std::make_shared<WSQVLoginOAuthToken>(grant, std::move(success), std::move(failure));
  tokenRequestModel_ = model;
  fill(*model);
  model->load();
}

void QVLoginManager::socialTokenStep(uint64_t source, const fnd::Value& info, bool givesTouchesBack,
                                     const std::function<void(WSQVLoginOAuthToken&)>& fill) {
  auto weak = weakSelf();
  tokenStep(
      source, fill,
      [weak, source, info, givesTouchesBack] {
        auto self = weak.lock();
        if (!self || !self->tokenRequestModel_) return;
        // The reply, either way, gives the screens their touches back.
        if (givesTouchesBack) self->setCurrentNavigationInteraction(true);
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
  socialTokenStep(kSourceSina, mobileInfo, false, [&](WSQVLoginOAuthToken& t) {
    t.setAccessToken(accessToken);
    t.setRefreshToken(refreshToken);
  });
}

void QVLoginManager::loginWithTencentAccessTokenOpenId(const OptString& accessToken, const OptString& openId) {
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

void QVLoginManager::socialTokenDidSucceed(uint64_t source, const fnd::Value& mobileInfo) {
  auto settings = WSQVUserSettings::getInstance();
  switch (source) {
    case kSourceSina:
      ui::ProgressHUD::dismiss();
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
  runSuccessBlock();
  loggedIn();
}

void QVLoginManager::socialTokenDidFail(uint64_t source) {
  switch (source) {
    case kSourceTencent:
      ui::ProgressHUD::dismiss();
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

void QVLoginManager::socialUserDidNeedRegister(uint64_t source, const fnd::Value& mobileInfo) {
  auto weak = weakSelf();
  auto constants = WSQVUserSettings::getInstance()->constantItem();
  switch (source) {
    case kSourceSina:
      WeiboEngine::getInstance()->getUserInfoWithSuccessBlockFailureBlock(
          [weak, mobileInfo] {
            if (auto self = weak.lock()) self->sinaProfileDidLoad(mobileInfo);
          },
          [] {
            loginManagerShowHUDError("连接微博帐号失败, 请登录新浪微博客户端确认帐号正常", kLoginHUDErrorSeconds);
          });
      QVDataHelper::getInstance()->checkAppUpdateWithFromTo("1.0.0", loginManagerShortVersion());
      break;
    case kSourceTencent:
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
            auto constants = WSQVUserSettings::getInstance()->constantItem();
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
            WSQVUserSettings::getInstance()->setWechatUsername(loginManagerText(profile, "name"));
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

void QVLoginManager::sinaProfileDidLoad(const fnd::Value& mobileInfo) {
  auto engine = WeiboEngine::getInstance();
  auto settings = WSQVUserSettings::getInstance();
  const fnd::Value& profile = engine->userInfo();
  settings->setSinaUsername(loginManagerText(profile, "name"));
  fnd::Value copy = profile.isDict() ? profile.copy() : fnd::Value(fnd::Dictionary());
  // The service's placeholder avatars are no picture of the user.
  if (auto avatar = loginManagerText(copy, "avatar_large")) {
    if (fnd::hasSuffix(*avatar, "/0/0") || fnd::hasSuffix(*avatar, "/0/1")) copy.mutableDict()->remove("avatar_large");
  }
  auto constants = settings->constantItem();
  const bool skipPhone = constants && constants->notShowMobileBindWeiboRegister();
  if (!mobileInfo.isDict() && !skipPhone) {
    ui::ProgressHUD::dismiss();
    settings->setUserSource(static_cast<int64_t>(currentUserSource_));
    auto weak = weakSelf();
    bindToMobileNumberWithAction(
        kMobileActionBind3thParty, true, engine->accessToken(), std::nullopt,
        [weak, copy](const fnd::Value& phone) {
          auto self = weak.lock();
          if (!self) return;
          auto engine = WeiboEngine::getInstance();
          self->registerWithUserInfo(copy, kSourceSina, engine->accessToken(), engine->refreshToken(), std::nullopt,
                                     loginManagerText(phone, "phoneNumber"), loginManagerText(phone, "password"),
                                     loginManagerText(phone, "verifyCode"));
        },
        [] {});
    return;
  }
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

void QVLoginManager::phoneTokenDidFinish(bool succeeded, bool afterRegister, Block block) {
  ui::ProgressHUD::dismiss();
  if (succeeded && tokenRequestModel_) {
    const fnd::Value& reply = tokenRequestModel_->rawDataDictionary();
    if (loginManagerText(reply, "error_description") == std::optional<std::string>("invalid_password")) {
      UIAlertViewRUXI::postAlertWithMessage(kWrongPasswordText);
      return;
    }
    // An answer that signed nobody in (the number is unknown) is no success.
    succeeded = isLoggedIn();
  }
  if (!succeeded) {
    UIAlertViewRUXI::postAlertWithMessage(kMobileNotRegisteredText);
    runFailureBlock();
    return;
  }
  WSQVUserSettings::getInstance()->setUserSource(static_cast<int64_t>(kSourceMobile));
  auto weak = weakSelf();
  if (afterRegister) {
    loggedIn();
    auto onboarding = [weak] {
      if (auto self = weak.lock()) self->showPersonRecommendViewController();
    };
    if (handOvers_.uploadAddressBook) {
      handOvers_.uploadAddressBook(onboarding, onboarding);
    } else {
      onboarding();
    }
    if (block) block();
    return;
  }
  if (handOvers_.uploadAddressBook) handOvers_.uploadAddressBook(nullptr, nullptr);
  runSuccessBlock();
  loggedIn();
}

// ---- Phone number ----

void QVLoginManager::checkMobileNumberStatues(const std::string& number, StatusBlock success, Block failure) {
  auto model = std::make_shared<WSQVMoblieStatusRequestModel>();
  std::weak_ptr<WSQVMoblieStatusRequestModel> weakModel = model;
  model->initWithSuccessBlockFailureBlock(
      [weakModel, success] {
        auto held = weakModel.lock();
        if (held && success) success(held->rawDataDictionary()["response"]);
      },
      [failure] {
        if (failure) failure();
      });
  model->setMobileNumber(number);
  model->setDisplayErrorInfo(true);
  mobileStatusRequestModel_ = model;
  model->load();
}

void QVLoginManager::requestMoblieActionVerifyCodeForMobile(int64_t action, const std::string& number, bool newRegister,
                                                            const OptString& accessToken, const OptString& openId,
                                                            PhoneInfoBlock success, Block failure) {
  auto model = std::make_shared<WSQVMobileVerifyRequestModel>();
  auto weak = weakSelf();
  model->initWithSuccessBlockFailureBlock(
      [weak, action, number, newRegister, accessToken, openId, success] {
        auto self = weak.lock();
        if (!self) return;
        PhoneVerification verification{action, newRegister,         accessToken,         number,
                                       openId, self->successBlock_, self->failureBlock_, success};
        ScreenRef screen = self->handOvers_.phoneVerification
                               ? self->handOvers_.phoneVerification(verification)
                               : QVVerifyPhoneNumberViewController::makeWithVerification(verification);
        if (!screen) {
          LOG::warn("Login", "the phone verification screen is not available");
          return;
        }
        auto current = self->currentViewController_.lock();
        auto presented =
            current ? std::dynamic_pointer_cast<ui::NavigationController>(current->presentedViewController()) : nullptr;
        auto nav = current ? current->navigationController() : nullptr;
        if (presented) {
          presented->pushViewController(screen, true);
        } else if (nav && !nav->viewControllers().empty() && nav->viewControllers().front() == current) {
          nav->pushViewController(screen, true);
        } else {
          self->pushThroughGate(screen);
        }
      },
      [failure] {
        if (failure) failure();
      });
  model->setTimeout(kPhoneRequestTimeout);
  if (action == kMobileActionPassword) model->setModelName("v1/password/mobile/code");
  model->setMobileNumber(number);
  model->setDisplayErrorInfo(true);
  reqVerifyCodeRequestModel_ = model;
  model->load();
}

void QVLoginManager::pushThroughGate(const ScreenRef& screen) {
  QVCheckLoginManager::getInstance()->pushToViewControllerAnimatedWithNormalBlock(screen, true, [screen] {
    if (auto root = loginManagerRootNavigationController()) root->pushViewController(screen, true);
  });
}

void QVLoginManager::bindToMobileNumberWithAction(int64_t action, bool newRegister,
                                                  const OptString& accessTokenFrom3thParty, const OptString& openId,
                                                  PhoneInfoBlock success, Block failure) {
  PhoneNumberEntry entry{action, newRegister, accessTokenFrom3thParty, openId, std::move(success), std::move(failure)};
  ScreenRef screen = handOvers_.phoneNumberEntry ? handOvers_.phoneNumberEntry(entry)
                                                 : QVBindPhoneNumberViewController::makeWithEntry(entry);
  if (!screen) {
    LOG::warn("Login", "the phone number entry screen is not available");
    return;
  }
  std::shared_ptr<ui::NavigationController> nav = currentNavigationController();
  if (!nav && !currentViewController_.lock()) nav = loginManagerRootNavigationController();
  if (nav) nav->pushViewController(screen, true);
}

void QVLoginManager::bindToMobileNumberWithActionWithViewController(int64_t action, const ScreenRef& viewController,
                                                                    bool newRegister) {
  currentViewController_ = viewController;
  bindToMobileNumberWithAction(action, newRegister, std::nullopt, std::nullopt, nullptr, [] {});
}

void QVLoginManager::registerToMobileWithViewController(const ScreenRef& viewController, Block success, Block failure) {
  currentViewController_ = viewController;
  successBlock_ = std::move(success);
  failureBlock_ = std::move(failure);
  bindToMobileNumberWithActionWithViewController(kMobileActionRegister, viewController, false);
}

// ---- Registration and after ----

void QVLoginManager::registerWithUserInfo(const fnd::Value& userInfo, uint64_t userSource, const OptString& accessToken,
                                          const OptString& refreshToken, const OptString& openId,
                                          const OptString& mobileNumber, const OptString& mobilePassword,
                                          const OptString& mobileVerifyCode) {
  ui::ProgressHUD::dismiss();
  Registration registration{userInfo,       userSource,       accessToken,
                            refreshToken,   openId,           mobileNumber,
                            mobilePassword, mobileVerifyCode, mobileNumber && mobilePassword};
  ScreenRef screen = handOvers_.registration ? handOvers_.registration(registration)
                                             : QVRegisterUserInfoViewController::makeWithRegistration(registration);
  if (!screen) {
    LOG::warn("Login", "the registration screen is not available");
    return;
  }
  if (auto nav = currentNavigationController()) nav->pushViewController(screen, true);
}

void QVLoginManager::sinaBindMobileVerifyCode(const std::string& number, const std::string& code) {
  auto model = std::make_shared<WSQVMobeilBindRequestModel>();
  auto weak = weakSelf();
  std::weak_ptr<WSQVMobeilBindRequestModel> weakModel = model;
  model->initWithSuccessBlockFailureBlock(
      [weak, weakModel] {
        auto self = weak.lock();
        auto held = weakModel.lock();
        if (!self || !held) return;
        self->setCurrentNavigationInteraction(true);
        auto settings = WSQVUserSettings::getInstance();
        settings->setMobileNumber(held->mobileNumber());
        settings->setMobileVerifyCode(held->verifyCode());
        if (auto me = WSQVAccountItem::getInstance()->myselfPersonItem()) me->setMobile(held->mobileNumber());
        settings->setConnectedToMobile(true);
        auto onboarding = [] { QVLoginManager::getInstance()->showPersonRecommendViewController(); };
        if (self->handOvers_.uploadAddressBook) {
          self->handOvers_.uploadAddressBook(onboarding, onboarding);
        } else {
          onboarding();
        }
      },
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        ui::ProgressHUD::dismiss();
        self->setCurrentNavigationInteraction(true);
        UIAlertViewRUXI::postAlertWithMessage("Verify Failed");
      });
  model->setVerifyCode(code);
  model->setMobileNumber(number);
  model->setTimeout(kPhoneRequestTimeout);
  model->setDisplayErrorInfo(true);
  mobileBindRequestModel_ = model;
  model->load();
}

void QVLoginManager::showPersonRecommendViewController() {
  ScreenRef screen = handOvers_.personRecommend ? handOvers_.personRecommend() : nullptr;
  if (screen) {
    pushThroughGate(screen);
  } else {
    // Without the onboarding screen the new person goes straight on: the login closes.
    LOG::warn("Login", "the onboarding screen is not available: the login closes");
    QVCheckLoginManager::getInstance()->loginDismissWithAnimatedNormalBlock(true, nullptr);
  }
  auto settings = WSQVUserSettings::getInstance();
  settings->setConnectedToSina(currentUserSource_ == kSourceSina);
  settings->setConnectedToWechat(currentUserSource_ == kSourceWechat);
  settings->setConnectedToTencent(currentUserSource_ == kSourceTencent);
}

void QVLoginManager::loggedIn() {
  auto settings = WSQVUserSettings::getInstance();
  auto hub = QVDataHelper::getInstance();
  settings->setUserSource(static_cast<int64_t>(currentUserSource_));
  hub->apnBind();
  clear();
  hub->checkDefaultConfigKeys();
  hub->reportAppUpdate();
  WSQVAccountItem::getInstance()->exchangeWebToken();
  hub->checkConstants();
  settings->refreshBindStateWithSuccessBlockFailureBlock([] {}, [] {});
  hub->refreshMyselfPersonInfoWithSuccessBlockFailureBlock([] {}, [] {});
  hub->refreshEditorInfo();
  if (settings->channelIntroShown()) {
    settings->setShouldShowTabUpdateBadge(settings->shouldShowMainSettingUpdateBadge());
  } else {
    settings->setShouldShowTabUpdateBadge(true);
  }
  fnd::NotificationCenter::defaultCenter().post(kQVRUXIDidLoginNotification);
}

void QVLoginManager::popViewControllerIfNeeded() {
  auto current = currentViewController_.lock();
  auto nav = current ? current->navigationController() : nullptr;
  auto top = nav ? nav->topViewController() : nullptr;
  LOG::debug("Login", "%@, %@", top ? top->className() : std::string("(null)"),
             current ? current->className() : std::string("(null)"));
  if (!nav || !top) return;
  auto parent = current->parentViewController();
  if (top != current && top != parent) nav->popViewController(true);
}

// ---- Binding ----

void QVLoginManager::bindWithModel(const std::shared_ptr<WSQVBaseRequestModel>& model,
                                   void (WSQVUserSettings::*setConnected)(bool), std::function<void()> logOutEngine) {
  std::weak_ptr<WSQVBaseRequestModel> weakModel = model;
  auto weak = weakSelf();
  model->initWithSuccessBlockFailureBlock(
      [weak, weakModel, setConnected] {
        auto self = weak.lock();
        auto held = std::dynamic_pointer_cast<WSQVBindSourceRequestModel>(weakModel.lock());
        if (!self || !held) return;
        self->popViewControllerIfNeeded();
        (WSQVUserSettings::getInstance().get()->*setConnected)(true);
        QVDataHelper::setFirstTimeBind(held->firstTimeBind());
        if (auto block = self->successBlock_) block();
      },
      [weak, logOutEngine] {
        auto self = weak.lock();
        if (!self) return;
        logOutEngine();
        self->popViewControllerIfNeeded();
        if (auto block = self->failureBlock_) block();
      });
  lastBindRequestModel_ = model;
}

void QVLoginManager::bindSinaWithAccessTokenUserID(const std::optional<std::string>& accessToken,
                                                   const std::optional<std::string>& userID) {
  auto model = std::make_shared<WSQVBindSinaRequestModel>();
  bindWithModel(model, &WSQVUserSettings::setConnectedToSina, [this] { weiboEngine()->logOut(); });
  model->setSinaAccessToken(accessToken);
  model->setUserID(userID);
  bindSinaRequestModel_ = model;
  model->load();
}

void QVLoginManager::bindTencentWithAccessTokenOpenId(const std::optional<std::string>& accessToken,
                                                      const std::optional<std::string>& openId) {
  auto model = std::make_shared<WSQVBindQQRequestModel>();
  bindWithModel(model, &WSQVUserSettings::setConnectedToTencent, [] { TencentEngine::getInstance()->logOut(); });
  model->setQqAccessToken(accessToken);
  model->setOpenId(openId);
  bindQQRequestModel_ = model;
  model->load();
}

void QVLoginManager::bindWechatWithAccessTokenOpenID(const std::optional<std::string>& accessToken,
                                                     const std::optional<std::string>& openID) {
  auto model = std::make_shared<WSQVBindWechatRequestModel>();
  bindWithModel(model, &WSQVUserSettings::setConnectedToWechat, [] { WeChatEngine::getInstance()->logOut(); });
  model->setWechatAccessToken(accessToken);
  model->setOpenID(openID);
  bindWechatRequestModel_ = model;
  model->load();
}

void QVLoginManager::bindToPlatform(unsigned code, const ScreenRef& viewController, Block success, Block failure) {
  switch (code) {
    case kPlatformSina: bindToSinaWithViewController(viewController, std::move(success), std::move(failure)); break;
    case 4:
    case kPlatformQQ:
    case kPlatformQZone: bindToTencentWithViewController(viewController, std::move(success), std::move(failure)); break;
    case kPlatformMobile: bindToMobileWithViewController(viewController, std::move(success), std::move(failure)); break;
    case kPlatformWechat: bindToWechatWithViewController(viewController, std::move(success), std::move(failure)); break;
    default: break;
  }
}

void QVLoginManager::bindToSinaWithViewController(const ScreenRef& viewController, Block success, Block failure) {
  currentViewController_ = viewController;
  successBlock_ = std::move(success);
  failureBlock_ = failure;
  auto engine = weiboEngine();
  engine->setCurrentViewController(viewController);
  auto weak = weakSelf();
  engine->logInWithSuccessBlockFailureBlock(
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto engine = self->weiboEngine();
        self->bindSinaWithAccessTokenUserID(engine->accessToken(), engine->userID());
      },
      [failure] {
        if (failure) failure();
      });
}

void QVLoginManager::bindToTencentWithViewController(const ScreenRef& viewController, Block success, Block failure) {
  currentViewController_ = viewController;
  successBlock_ = std::move(success);
  failureBlock_ = failure;
  auto weak = weakSelf();
  TencentEngine::getInstance()->logInWithSuccessBlockFailureBlock(
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto engine = TencentEngine::getInstance();
        self->bindTencentWithAccessTokenOpenId(engine->accessToken(), engine->openId());
      },
      [failure] {
        if (failure) failure();
      });
}

void QVLoginManager::bindToWechatWithViewController(const ScreenRef& viewController, Block success, Block failure) {
  currentViewController_ = viewController;
  successBlock_ = std::move(success);
  failureBlock_ = failure;
  auto weak = weakSelf();
  weChatEngine()->logInWithSuccessBlockFailureBlock(
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto engine = self->weChatEngine();
        self->bindWechatWithAccessTokenOpenID(engine->accessToken(), engine->openID());
      },
      [failure] {
        if (failure) failure();
      });
}

void QVLoginManager::bindToMobileWithViewController(const ScreenRef& viewController, Block success, Block failure) {
  currentViewController_ = viewController;
  successBlock_ = success;
  failureBlock_ = failure;
  // The entry runs the blocks itself: the success block once the number is bound.
  bindToMobileNumberWithAction(
      kMobileActionBind3thParty, false, std::nullopt, std::nullopt,
      [success](const fnd::Value&) {
        if (success) success();
      },
      std::move(failure));
}

void QVLoginManager::alertBindToMobileWithViewController(const ScreenRef& viewController, Block success,
                                                         Block failure) {
  currentViewController_ = viewController;
  PhoneNumberEntry entry{kMobileActionBind3thParty,
                         false,
                         std::nullopt,
                         std::nullopt,
                         [success](const fnd::Value&) {
                           if (success) success();
                         },
                         std::move(failure)};
  auto screen = QVBindPhoneNumberViewController::makeWithEntry(entry);
  auto nav = std::make_shared<QVRXNavigationController>(screen);
  if (viewController) viewController->presentViewController(nav, true);
}

std::string QVLoginManager::bindPromptTitle(unsigned code) {
  switch (code) {
    case kPlatformSina: return "你还没有绑定新浪微博";
    case kPlatformQQ:
    case kPlatformQZone: return "你还没有绑定QQ帐号";
    case kPlatformMobile: return "你还没有绑定手机号";
    default: return {};
  }
}

void QVLoginManager::alertBindToPlatform(unsigned code, const ScreenRef& viewController, Block success, Block failure) {
  currentViewController_ = viewController;
  if (code == 64 || code == 128) return;
  const std::string title = bindPromptTitle(code);
  auto alert = ui::AlertView::make(title.empty() ? std::string() : fnd::localizedString(title),
                                   fnd::localizedString("现在就去绑定，与好友一起互动吧"), fnd::localizedString("取消"),
                                   {fnd::localizedString("立即绑定")});
  auto weak = weakSelf();
  alert->setCallback([weak, code, success, failure](ui::AlertView& a, int index) {
    auto self = weak.lock();
    if (!self || index == a.cancelButtonIndex()) return;
    self->bindToPlatform(
        code, self->currentViewController(),
        [success] {
          UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("已成功绑定"));
          if (success) success();
        },
        failure);
  });
  alert->show();
}

void QVLoginManager::alertBindToSinaWeiboWithViewController(const ScreenRef& viewController, Block success,
                                                            Block failure) {
  currentViewController_ = viewController;
  auto alert = ui::AlertView::make(fnd::localizedString("绑定新浪微博"),
                                   fnd::localizedString("绑定新浪微博帐号，找到更多好友\n与大家一起玩Ruxi，更多乐趣！"),
                                   fnd::localizedString("取消"), {fnd::localizedString("立即绑定")});
  auto weak = weakSelf();
  alert->setCallback([weak, success, failure](ui::AlertView& a, int index) {
    auto self = weak.lock();
    if (!self) return;
    if (index == a.cancelButtonIndex()) {
      if (failure) failure();
      return;
    }
    self->bindToPlatform(
        kPlatformSina, self->currentViewController(),
        [success] {
          UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("已成功绑定"));
          if (success) success();
        },
        failure);
  });
  alert->show();
}

void QVLoginManager::unBindWithModel(std::shared_ptr<WSQVBaseRequestModel> model,
                                     void (WSQVUserSettings::*setConnected)(bool), Block success, Block failure) {
  model->initWithSuccessBlockFailureBlock(
      [setConnected, success] {
        (WSQVUserSettings::getInstance().get()->*setConnected)(false);
        if (success) success();
      },
      [failure] {
        if (failure) failure();
      });
  lastBindRequestModel_ = model;
  model->load();
}

void QVLoginManager::unBindSinaWithSuccessBlockFailureBlock(Block success, Block failure) {
  unbindSinaRequestModel_ = std::make_shared<WSQVUnBindSinaRequestModel>();
  unBindWithModel(unbindSinaRequestModel_, &WSQVUserSettings::setConnectedToSina, std::move(success),
                  std::move(failure));
}

void QVLoginManager::unBindTencentWithSuccessBlockFailureBlock(Block success, Block failure) {
  unbindQQRequestModel_ = std::make_shared<WSQVUnBindQQRequestModel>();
  unBindWithModel(unbindQQRequestModel_, &WSQVUserSettings::setConnectedToTencent, std::move(success),
                  std::move(failure));
}

void QVLoginManager::unBindWechatWithSuccessBlockFailureBlock(Block success, Block failure) {
  unbindWechatRequestModel_ = std::make_shared<WSQVUnBindWechatRequestModel>();
  unBindWithModel(unbindWechatRequestModel_, &WSQVUserSettings::setConnectedToWechat, std::move(success),
                  std::move(failure));
}

void QVLoginManager::unBindMobileWithSuccessBlockFailureBlock(Block success, Block failure) {
  unbindMobileRequestModel_ = std::make_shared<WSQVUnBindMobileRequestModel>();
  unBindWithModel(unbindMobileRequestModel_, &WSQVUserSettings::setConnectedToMobile, std::move(success),
                  std::move(failure));
}

void QVLoginManager::unbindToPlatform(unsigned code, Block success, Block failure) {
  switch (code) {
    case 2: unBindSinaWithSuccessBlockFailureBlock(std::move(success), std::move(failure)); break;
    case 8:
    case 16: unBindTencentWithSuccessBlockFailureBlock(std::move(success), std::move(failure)); break;
    case 256: unBindMobileWithSuccessBlockFailureBlock(std::move(success), std::move(failure)); break;
    case 512: unBindWechatWithSuccessBlockFailureBlock(std::move(success), std::move(failure)); break;
    default: break;
  }
}

void QVLoginManager::resetForTesting() {
  shouldLogoutNextViewDidAppear_ = false;
  successBlock_ = nullptr;
  failureBlock_ = nullptr;
  if (tokenRequestModel_) tokenRequestModel_->cancel();
  tokenRequestModel_.reset();
  reqVerifyCodeRequestModel_.reset();
  mobileBindRequestModel_.reset();
  weiboEngine_.reset();
  weChatEngine_.reset();
  currentViewController_.reset();
  presentLoginView_ = true;
  handOvers_ = HandOvers{};
  currentUserSource_ = static_cast<uint64_t>(WSQVUserSettings::getInstance()->userSource());
  mobileStatusRequestModel_.reset();
  logoutRequestModel_.reset();
  bindSinaRequestModel_.reset();
  bindQQRequestModel_.reset();
  bindWechatRequestModel_.reset();
  unbindSinaRequestModel_.reset();
  unbindQQRequestModel_.reset();
  unbindWechatRequestModel_.reset();
  unbindMobileRequestModel_.reset();
  lastBindRequestModel_.reset();
}

// No held request or block outlives a test.
RUXI_RESET_HOOK(QVLoginManager, 20) { QVLoginManager::getInstance()->resetForTesting(); }
