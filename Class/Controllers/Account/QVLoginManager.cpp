/*
 * Carries a user through phone verification, registration and sign-out as one shared object, and
 * reacts to a login notification by refreshing the user's data. A flow remembers its starting
 * screen weakly, and request models are held in members while they load; a reply then opens the
 * next screen, built by a hook in handOvers_ where one is set. loggedIn() copies
 * currentUserSource_ to the settings and then drops the flow state, so the source has to be right
 * before that notification arrives. logout() clears settings, account and cookies at once, leaves
 * caches and the database to a delayed step, and brings the navigation back to the home tab.
 */
#include "Class/Controllers/Account/QVLoginManager.h"

#include "Class/App/AppDelegate.h"
#include "Class/App/QVDataHelper.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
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
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Kits/WeiboKit.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "QVCore/VyCore/Core/Categories/UINavigationController+Tools.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/UI/SideMenuController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

namespace {

// The application's root navigation controller: the key window's content root.
std::shared_ptr<ui::NavigationController> loginManagerRootNavigationController() {
  // Null when there is no key window or its root is not a navigation controller, so callers check
  // the result before using it.
  auto window = ui::Application::shared().keyWindow();
  if (!window) return nullptr;
  return std::dynamic_pointer_cast<ui::NavigationController>(ui::contentRootViewController(*window));
}

// The session cookie "p" of the API and web hosts goes with the session.
void deleteSessionCookies() {
  auto& storage = net::HTTPCookieStorage::shared();
  for (const auto& cookie : storage.cookies()) {
    // Cookies that isWSSessionCookie() does not accept stay in the shared storage.
    if (isWSSessionCookie(*cookie)) storage.deleteCookie(cookie);
  }
}

}  // namespace

// The static is filled once, on the first call. The user source is seeded from the saved settings,
// so a user who signed in during an earlier run keeps it after a restart.
std::shared_ptr<QVLoginManager> QVLoginManager::getInstance() {
  static const auto instance = [] {
    auto manager = std::make_shared<QVLoginManager>();
    manager->currentUserSource_ = static_cast<uint64_t>(WSQVUserSettings::getInstance()->userSource());
    manager->setUpObservers();
    return manager;
  }();
  return instance;
}

// Request callbacks capture this weak pointer, so a pending reply does not keep the manager alive.
// shared_from_this() needs an object already owned by a shared_ptr, which make_shared in
// getInstance() provides.
std::weak_ptr<QVLoginManager> QVLoginManager::weakSelf() {
  return std::static_pointer_cast<QVLoginManager>(shared_from_this());
}

void QVLoginManager::setUpObservers() {
  // A second registration would run loggedIn() twice for one login notification.
  if (observing_) return;
  observing_ = true;
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, kQVNotificationDidLogin, [](const fnd::Notification&) { QVLoginManager::getInstance()->loggedIn(); });
}

// Both values are required: a token without a uid, or a uid without a token, counts as signed out.
bool QVLoginManager::isLoggedIn() const {
  auto account = WSQVAccountItem::getInstance();
  return account->accessToken().has_value() && account->uid().has_value();
}

// The message decides the kind of sign-out: without one the user chose it, with one it is forced
// and the text is meant for an alert. Per-user settings are cleared first, then the account, then
// observers are told, and the navigation moves last.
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
  // The source is cleared in memory and in the settings together, because getInstance() seeds the
  // member from the settings and loggedIn() writes it back.
  currentUserSource_ = kSourceNone;
  settings->setUserSource(0);
  auto intros = QVIntroManager::getInstance();
  intros->hideIntroduceViewWithBlockExecuted(false);
  intros->setPostIntroDisplayed();
  QVUnreadCounters::getInstance()->clearMessage();
  account->reset();
  settings->setShouldShowTabUpdateBadge(false);
  if (!message) {
    // A sign-out by choice tells the server (its reply is not read) and drops
    // the session cookie once it was answered.
    logoutRequestModel_ = std::make_shared<WSQVLogoutRequestModel>();
    // Both outcomes delete the cookies, so a failed request does not leave the old session behind
    // on the device.
    logoutRequestModel_->initWithSuccessBlockFailureBlock([] { deleteSessionCookies(); },
                                                          [] { deleteSessionCookies(); });
    logoutRequestModel_->setDisplayErrorInfo(false);
    logoutRequestModel_->load();
  } else {
    // No request is sent on a forced sign-out, so there is no reply to wait for.
    deleteSessionCookies();
  }
  fnd::NotificationCenter::defaultCenter().post(kQVRUXIDidLogoutNotification);
  // Observers may have written the session back: cleared again.
  account->reset();

  // Only scheduled here: the navigation below goes ahead first, and the caches and database are
  // emptied after kCleanUpDelay. The block captures nothing and fetches each shared object when it
  // runs.
  fnd::RunLoop::main().performAfterDelay(this, kCleanUpDelay, [] {
    // Jobs still publishing become the signed-out user's drafts.
    QVPostSession::cleanUp();
    // Clears once more, for counters that came in during the delay.
    QVUnreadCounters::getInstance()->clearMessage();
    QVPersonItemFactory::getInstance()->reset();
    QVTagItemFactory::getInstance()->reset();
    QVOfflineFileManager::getInstance()->cancelDownloadAndCleanUp();
    auto db = DatabaseManager::getInstance();
    db->cleanDatabase();
    // The commit follows the cleaning so that it covers it.
    db->commitDatabase();
  });

  // Four outcomes: a chosen sign-out goes home at once; a forced one does nothing if the login
  // screen is already on top, waits if the root is in the middle of a push or pop, and otherwise
  // goes home with its message.
  if (!message) {
    forcePopToRoot(std::nullopt);
  } else if (AppDelegate::lastBaseViewControllerIsClass("QVLoginHomeViewController")) {
    // The login is already the screen: nothing to show or leave.
  } else if (auto root = loginManagerRootNavigationController();
             root && UINavigationControllerTools::pushingOrPoping(*root)) {
    // Changing a navigation stack during a running transition can leave it inconsistent, so the
    // pop waits for viewControllerViewDidAppear(). The message is not stored; that method shows a
    // localized text of its own.
    shouldLogoutNextViewDidAppear_ = true;
  } else {
    forcePopToRoot(message);
  }
}

// Ends the provider sessions kept by the three engines. forcePopToRoot() calls it first, so it
// also runs when there is no root controller to navigate.
void QVLoginManager::logoutFrom3thParty() {
  weiboEngine()->logOut();
  TencentEngine::getInstance()->logOut();
  WeChatEngine::getInstance()->logOut();
}

// Returns to the home tab from any depth: closes presented screens, makes sure the tab controller
// is at the bottom of the stack, and pops down to it. A message adds an alert and a forced-logout
// statistic, and turns off the pop animation.
void QVLoginManager::forcePopToRoot(const std::optional<std::string>& message) {
  logoutFrom3thParty();
  if (message) {
    UIAlertViewRUXI::postAlertWithMessage(*message);
    FWStat::getInstance()->addStatObjectForType(fnd::Value("forceLogoutCount"), 14);
  }
  // Looked up after the alert is posted, so a forced sign-out still shows its reason when there is
  // no root.
  auto root = loginManagerRootNavigationController();
  if (!root) return;
  // What the visible screens and the root present goes at once.
  if (auto last = std::dynamic_pointer_cast<QVRXBaseViewController>(root->visibleViewController()))
    last->dismissViewController(false);
  // The visible controller is asked for again, because the dismissal above may have changed which
  // one it is.
  if (auto visible = root->visibleViewController()) visible->dismissViewController(false);
  root->dismissViewController(false);
  auto stack = root->viewControllers();
  // Null both for an empty stack and when the bottom screen is not the tab controller; either way
  // a new one is made below.
  auto tabs = stack.empty() ? nullptr : std::dynamic_pointer_cast<QVMainTabViewController>(stack.front());
  if (!tabs) {
    tabs = QVMainTabViewController::make();
    AppDelegate::sharedAppDelegate()->setMainTabViewController(tabs);
    // Inserted underneath, not in place of the other screens: a stack [A, B] becomes [tabs, A, B],
    // and the pop below then leaves [tabs].
    stack.insert(stack.begin(), tabs);
    root->setViewControllers(stack, false);
  }
  root->popToRootViewController(!message);
  // The home tab.
  tabs->dimissPresentingViewControllerAndChangeTabIndex(0);
}

// Navigation only: provider sessions end and the home tab shows, but the account and settings stay
// as they are. Clearing those is the work of logout().
void QVLoginManager::loggedOut() { forcePopToRoot(std::nullopt); }

// Finishes a forced sign-out that logout() postponed because of a running transition. Without the
// pending flag the call does nothing, so it can be made for each screen that appears.
void QVLoginManager::viewControllerViewDidAppear() {
  if (!shouldLogoutNextViewDidAppear_) return;
  // Lowered before the pop, since the pop makes another view appear; a call from there would
  // otherwise repeat the alert and the pop.
  shouldLogoutNextViewDidAppear_ = false;
  forcePopToRoot(fnd::localizedString("需要重新登录"));
}

// ---- Setup ----

void QVLoginManager::login3thParty() {
  kits::WeiboKit& weibo = kits::WeiboKit::shared();
  weibo.enableDebugMode(false);
  weibo.registerApp(QVSocialSettings::weiboAppKey());
  kits::WeChatKit::registerApp(QVSocialSettings::weChatAppId());
  // The result is dropped on purpose: asking for the instance is enough to have the shared engine
  // exist.
  TencentEngine::getInstance();
}

// Ends a login flow by dropping its screen, callbacks, token request and bind requests. Anything
// that still needs successBlock_ or failureBlock_ has to run first. currentUserSource_ and the
// phone request models are left alone.
void QVLoginManager::clear() {
  weiboEngine_.reset();
  weChatEngine_.reset();
  successBlock_ = nullptr;
  failureBlock_ = nullptr;
  // Cancelled before release, so that its reply does not act on a flow that has ended.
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

// Fetched on first use and kept; after clear() has dropped the reference, the next call fetches it
// again.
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
  // Runs a copy, because the block may lead to clear() or start a new flow, which would destroy
  // the stored function while it is executing. runFailureBlock() copies for the same reason.
  Block block = successBlock_;
  block();
}

void QVLoginManager::runFailureBlock() {
  if (!failureBlock_) return;
  Block block = failureBlock_;
  block();
}

// Null has two meanings: the remembered screen is gone, or it is alive but in no navigation
// controller. bindToMobileNumberWithAction() tells the two apart.
std::shared_ptr<ui::NavigationController> QVLoginManager::currentNavigationController() const {
  auto vc = currentViewController_.lock();
  return vc ? vc->navigationController() : nullptr;
}

void QVLoginManager::setCurrentNavigationInteraction(bool enabled) {
  if (auto nav = currentNavigationController()) nav->view()->setUserInteractionEnabled(enabled);
}

// ---- Phone number ----

void QVLoginManager::checkMobileNumberStatues(const std::string& number, StatusBlock success, Block failure) {
  auto model = std::make_shared<WSQVMoblieStatusRequestModel>();
  // The model stores the blocks, so a strong capture of the model would make a cycle that never
  // frees it.
  std::weak_ptr<WSQVMoblieStatusRequestModel> weakModel = model;
  model->initWithSuccessBlockFailureBlock(
      [weakModel, success] {
        auto held = weakModel.lock();
        // Only the "response" part of the reply is passed on, not the whole dictionary.
        if (held && success) success(held->rawDataDictionary()["response"]);
      },
      [failure] {
        if (failure) failure();
      });
  model->setMobileNumber(number);
  model->setDisplayErrorInfo(true);
  // The member keeps the model alive while it loads. A second check replaces the first one held
  // here.
  mobileStatusRequestModel_ = model;
  model->load();
}

void QVLoginManager::requestMoblieActionVerifyCodeForMobile(int64_t action, const std::string& number, bool newRegister,
                                                            const OptString& accessToken, const OptString& openId,
                                                            PhoneInfoBlock success, Block failure) {
  // Requests a code for the number and opens the verification screen once the request succeeds.
  // The two callbacks are treated differently: failure runs if this request fails, while success
  // is not called here but travels to the screen inside PhoneVerification.
  auto model = std::make_shared<WSQVMobileVerifyRequestModel>();
  auto weak = weakSelf();
  model->initWithSuccessBlockFailureBlock(
      [weak, action, number, newRegister, accessToken, openId, success] {
        auto self = weak.lock();
        if (!self) return;
        // successBlock_ and failureBlock_ are read when the reply arrives, not when the request
        // starts, so they must stay in place until then.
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
        // A navigation controller presented over the current screen comes first, since a push
        // beneath it would be hidden. Next comes the current screen's own stack, but only if that
        // screen is at its bottom. With a stack [home, current] and nothing presented, neither
        // fits and the push goes through the gate.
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
  // A password action uses its own endpoint; other actions keep the model's default name.
  if (action == kMobileActionPassword) model->setModelName("v1/password/mobile/code");
  model->setMobileNumber(number);
  model->setDisplayErrorInfo(true);
  reqVerifyCodeRequestModel_ = model;
  model->load();
}

// Leaves the way of showing the screen to QVCheckLoginManager and supplies a block that pushes
// onto the root. The root is looked up when that block runs, not now, and the block keeps the
// screen alive until then.
void QVLoginManager::pushThroughGate(const ScreenRef& screen) {
  QVCheckLoginManager::getInstance()->pushToViewControllerAnimatedWithNormalBlock(screen, true, [screen] {
    if (auto root = loginManagerRootNavigationController()) root->pushViewController(screen, true);
  });
}

void QVLoginManager::bindToMobileNumberWithAction(int64_t action, bool newRegister,
                                                  const OptString& accessTokenFrom3thParty, const OptString& openId,
                                                  PhoneInfoBlock success, Block failure) {
  // The callbacks move into the entry and from there to the screen; this manager keeps no copy. If
  // no screen can be made, neither is called.
  PhoneNumberEntry entry{action, newRegister, accessTokenFrom3thParty, openId, std::move(success), std::move(failure)};
  ScreenRef screen = handOvers_.phoneNumberEntry ? handOvers_.phoneNumberEntry(entry)
                                                 : QVBindPhoneNumberViewController::makeWithEntry(entry);
  if (!screen) {
    LOG::warn("Login", "the phone number entry screen is not available");
    return;
  }
  std::shared_ptr<ui::NavigationController> nav = currentNavigationController();
  // The root steps in only when no starting screen is remembered or it has been freed. A living
  // screen without a navigation controller leaves nav null, and nothing is pushed.
  if (!nav && !currentViewController_.lock()) nav = loginManagerRootNavigationController();
  if (nav) nav->pushViewController(screen, true);
}

void QVLoginManager::bindToMobileNumberWithActionWithViewController(int64_t action, const ScreenRef& viewController,
                                                                    bool newRegister) {
  // Set before the call below, which finds its navigation controller through this screen.
  currentViewController_ = viewController;
  bindToMobileNumberWithAction(action, newRegister, std::nullopt, std::nullopt, nullptr, [] {});
}

void QVLoginManager::registerToMobileWithViewController(const ScreenRef& viewController, Block success, Block failure) {
  currentViewController_ = viewController;
  // Kept in members, not passed along: the verification step picks them up later, when
  // requestMoblieActionVerifyCodeForMobile() gets its reply.
  successBlock_ = std::move(success);
  failureBlock_ = std::move(failure);
  bindToMobileNumberWithActionWithViewController(kMobileActionRegister, viewController, false);
}

// ---- Registration and after ----

void QVLoginManager::registerWithUserInfo(const fnd::Value& userInfo, uint64_t userSource, const OptString& accessToken,
                                          const OptString& refreshToken, const OptString& openId,
                                          const OptString& mobileNumber, const OptString& mobilePassword,
                                          const OptString& mobileVerifyCode) {
  // The progress display goes first, so it does not stay up if no registration screen can be made.
  ui::ProgressHUD::dismiss();
  // The last field is true only if number and password are both present; a number alone gives
  // false.
  Registration registration{userInfo,       userSource,       accessToken,
                            refreshToken,   openId,           mobileNumber,
                            mobilePassword, mobileVerifyCode, mobileNumber && mobilePassword};
  ScreenRef screen = handOvers_.registration ? handOvers_.registration(registration)
                                             : QVRegisterUserInfoViewController::makeWithRegistration(registration);
  if (!screen) {
    LOG::warn("Login", "the registration screen is not available");
    return;
  }
  // Unlike the phone number entry, this has no fallback to the root: without a current navigation
  // controller nothing is pushed.
  if (auto nav = currentNavigationController()) nav->pushViewController(screen, true);
}

void QVLoginManager::sinaBindMobileVerifyCode(const std::string& number, const std::string& code) {
  // Binds a verified number to the signed-in account, then starts onboarding. Nothing in the
  // request depends on Sina, so it serves other user sources as well.
  auto model = std::make_shared<WSQVMobeilBindRequestModel>();
  auto weak = weakSelf();
  std::weak_ptr<WSQVMobeilBindRequestModel> weakModel = model;
  model->initWithSuccessBlockFailureBlock(
      [weak, weakModel] {
        auto self = weak.lock();
        auto held = weakModel.lock();
        if (!self || !held) return;
        // Touches are enabled again on success and on failure alike; otherwise a screen locked for
        // the request would stay locked.
        self->setCurrentNavigationInteraction(true);
        auto settings = WSQVUserSettings::getInstance();
        // Number and code are read back from the model, so what is saved is exactly what this
        // request sent.
        settings->setMobileNumber(held->mobileNumber());
        settings->setMobileVerifyCode(held->verifyCode());
        if (auto me = WSQVAccountItem::getInstance()->myselfPersonItem()) me->setMobile(held->mobileNumber());
        settings->setConnectedToMobile(true);
        // Passed below as both the success and the failure callback, so a failed address book
        // upload does not hold up a new user.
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

// Shows the recommendation screen if a hook supplies one, and otherwise closes the login. In both
// cases the connection flags are then set from the user source.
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
  // At most one of the three flags ends up true: a WeChat source sets the WeChat flag and clears
  // Sina and Tencent, and a source that is none of these clears all three.
  settings->setConnectedToSina(currentUserSource_ == kSourceSina);
  settings->setConnectedToWechat(currentUserSource_ == kSourceWechat);
  settings->setConnectedToTencent(currentUserSource_ == kSourceTencent);
}

// Runs on the login notification. It saves the user source, drops the finished flow, starts the
// refreshes of account, settings and counters, and announces the login last.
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
  // The empty blocks mean nobody waits for this reply or the next one, so the notification at the
  // end can go out before the fresh data is there.
  settings->refreshBindStateWithSuccessBlockFailureBlock([] {}, [] {});
  QVUnreadCounters::getInstance()->refreshMyselfPersonInfoWithSuccessBlockFailureBlock([] {}, [] {});
  hub->refreshEditorInfo();
  // Until the channel intro has been shown the tab badge is on regardless; after that it follows
  // the badge of the main settings.
  if (settings->channelIntroShown()) {
    settings->setShouldShowTabUpdateBadge(settings->shouldShowMainSettingUpdateBadge());
  } else {
    settings->setShouldShowTabUpdateBadge(true);
  }
  // A different notification from the one that triggers this method; posting that one here would
  // call loggedIn() again without end.
  fnd::NotificationCenter::defaultCenter().post(kQVRUXIDidLoginNotification);
}

// Removes one screen that the flow put on top of its starting screen. With [login, entry] and
// login remembered, entry is popped; with login itself on top, nothing happens.
void QVLoginManager::popViewControllerIfNeeded() {
  auto current = currentViewController_.lock();
  auto nav = current ? current->navigationController() : nullptr;
  auto top = nav ? nav->topViewController() : nullptr;
  LOG::debug("Login", "%@, %@", top ? top->className() : std::string("(null)"),
             current ? current->className() : std::string("(null)"));
  // A non-null nav implies a non-null current, so current can be used below without another check.
  if (!nav || !top) return;
  auto parent = current->parentViewController();
  // The parent counts too: a screen embedded in a container is not on the stack itself, its
  // container is, and popping that would remove the starting screen.
  if (top != current && top != parent) nav->popViewController(true);
}

// Goes further than clear(): it also drops the phone and logout models, the postponed sign-out and
// the screen hooks. observing_ stays set, because the observer is still registered and must not be
// added twice.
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
  // Read from the settings as in getInstance(), so the settings should already hold their test
  // values when this runs.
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
