// The login manager's bindings: binding a sign-in source (microblog, QQ,
// WeChat, a phone number) to the signed-in account and unbinding it, the
// prompts that offer a binding, and each source's connected flag.
#include "Class/Controllers/Account/QVLoginManager.h"

#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/Controllers/Account/QVBindPhoneNumberViewController.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/Account/WeChatEngine.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/UI/AlertView.h"
#include "Class/App/AppDelegate.h"
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVRegisterUserInfoViewController.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/Account/QVVerifyPhoneNumberViewController.h"
#include "Class/Controllers/Account/WeiboEngine.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressQueueManager.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/WeiboKit.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/View.h"
#include "QVCore/VyCore/Core/Categories/UINavigationController+Tools.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/LOG.h"

// ---- Binding ----

void QVLoginManager::bindWithModel(const std::shared_ptr<WSQVBaseRequestModel>& model,
                                   void (WSQVUserSettings::*setConnected)(bool), std::function<void()> logOutEngine) {
  // Callers fill in the tokens and call load() after this returns; this step just wires up the
  // reply. The model keeps both blocks until the reply, so a strong capture of the model in one of
  // them would make it own itself and never be freed. The manager is held weakly too, so a pending
  // request does not keep it alive.
  std::weak_ptr<WSQVBaseRequestModel> weakModel = model;
  auto weak = weakSelf();
  model->initWithSuccessBlockFailureBlock(
      [weak, weakModel, setConnected] {
        auto self = weak.lock();
        // The first-time flag is read from the bind-source base class. A model passed in that does
        // not derive from it fails this cast, and its success reply then ends here without setting
        // the connected flag or running the success block.
        auto held = std::dynamic_pointer_cast<WSQVBindSourceRequestModel>(weakModel.lock());
        if (!self || !held) return;
        // The entry screens go first, then the connected flag and the first-time flag are stored,
        // and the caller's block comes last, so that the block already sees the new state when it
        // reads the settings.
        self->popViewControllerIfNeeded();
        (WSQVUserSettings::getInstance().get()->*setConnected)(true);
        QVUnreadCounters::setFirstTimeBind(held->firstTimeBind());
        // The block is looked up when the reply arrives, not when the request was made, so it is
        // whichever one the latest bindTo… call stored. Running a local copy keeps it alive even
        // if it starts another binding that replaces successBlock_.
        if (auto block = self->successBlock_) block();
      },
      [weak, logOutEngine] {
        auto self = weak.lock();
        if (!self) return;
        // The outside engine did sign in, but the server refused to tie it to the account. Its
        // session is dropped first, so that the engine does not stay signed in to a source the
        // account lacks. The connected flag is left as it was.
        logOutEngine();
        self->popViewControllerIfNeeded();
        if (auto block = self->failureBlock_) block();
      });
  // This reference holds the latest bind or unbind request, of whatever source, and the next one
  // replaces it. The caller also keeps the model in a member of its own, so a request for another
  // source does not release this one.
  lastBindRequestModel_ = model;
}

// The second half of a microblog binding: the engine already has its token, and the product's
// server is now asked to attach it to the account. The blocks stored by
// bindToSinaWithViewController receive the result.
void QVLoginManager::bindSinaWithAccessTokenUserID(const std::optional<std::string>& accessToken,
                                                   const std::optional<std::string>& userID) {
  auto model = std::make_shared<WSQVBindSinaRequestModel>();
  // The raw this is valid when the lambda runs, because bindWithModel calls it only after locking
  // its weak reference to the manager, and that lock lasts until the failure handler returns.
  bindWithModel(model, &WSQVUserSettings::setConnectedToSina, [this] { weiboEngine()->logOut(); });
  model->setSinaAccessToken(accessToken);
  model->setUserID(userID);
  bindSinaRequestModel_ = model;
  // Loading comes last: the blocks, both credentials and the owning member must be in place before
  // a reply can arrive.
  model->load();
}

// Works as the microblog version does, with the open id in place of the user id. The log-out
// lambda needs no manager, since it reaches the engine through its shared instance.
void QVLoginManager::bindTencentWithAccessTokenOpenId(const std::optional<std::string>& accessToken,
                                                      const std::optional<std::string>& openId) {
  auto model = std::make_shared<WSQVBindQQRequestModel>();
  bindWithModel(model, &WSQVUserSettings::setConnectedToTencent, [] { TencentEngine::getInstance()->logOut(); });
  model->setQqAccessToken(accessToken);
  model->setOpenId(openId);
  bindQQRequestModel_ = model;
  model->load();
}

// The WeChat variant of the same step; a refusal by the server logs the WeChat engine out before
// the failure block runs.
void QVLoginManager::bindWechatWithAccessTokenOpenID(const std::optional<std::string>& accessToken,
                                                     const std::optional<std::string>& openID) {
  auto model = std::make_shared<WSQVBindWechatRequestModel>();
  bindWithModel(model, &WSQVUserSettings::setConnectedToWechat, [] { WeChatEngine::getInstance()->logOut(); });
  model->setWechatAccessToken(accessToken);
  model->setOpenID(openID);
  bindWechatRequestModel_ = model;
  model->load();
}

// Routes a platform code to its source's binding and hands the two blocks on. A code that is not
// listed returns silently with neither block run, so a caller must not wait for an answer to one.
void QVLoginManager::bindToPlatform(unsigned code, const ScreenRef& viewController, Block success, Block failure) {
  switch (code) {
    case kPlatformSina: bindToSinaWithViewController(viewController, std::move(success), std::move(failure)); break;
    // Three codes lead to the one QQ binding, so binding through any of them sets the same
    // connected flag.
    case 4:
    case kPlatformQQ:
    case kPlatformQZone: bindToTencentWithViewController(viewController, std::move(success), std::move(failure)); break;
    case kPlatformMobile: bindToMobileWithViewController(viewController, std::move(success), std::move(failure)); break;
    case kPlatformWechat: bindToWechatWithViewController(viewController, std::move(success), std::move(failure)); break;
    default: break;
  }
}

// A binding has two stages that can fail separately: the engine's own log-in, then the request to
// the product's server. The success block runs after the second stage, never straight after the
// engine's log-in.
void QVLoginManager::bindToSinaWithViewController(const ScreenRef& viewController, Block success, Block failure) {
  currentViewController_ = viewController;
  successBlock_ = std::move(success);
  // The block is copied, not moved, because both stages need it: the stored copy answers a refusal
  // by the server, the one captured below a refusal by the engine.
  failureBlock_ = failure;
  auto engine = weiboEngine();
  engine->setCurrentViewController(viewController);
  auto weak = weakSelf();
  engine->logInWithSuccessBlockFailureBlock(
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The credentials are read from the engine at this point because they belong to the log-in
        // that has just finished.
        auto engine = self->weiboEngine();
        self->bindSinaWithAccessTokenUserID(engine->accessToken(), engine->userID());
      },
      [failure] {
        // The engine's refusal runs the block captured from this call, so it reaches the right
        // caller even if another binding has since replaced failureBlock_. No request was sent, so
        // there is nothing to log out or pop.
        if (failure) failure();
      });
}

// The same two stages as for the microblog, but this engine is not given the screen; the manager
// alone remembers it in currentViewController_.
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

// The same two stages again, with the open id and access token taken from the WeChat engine once
// its log-in succeeds.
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

// A phone number has no outside engine, so the number entry does the whole binding. The success
// block is copied into the member and again into the entry's callback, while the failure block can
// be moved at its last use.
void QVLoginManager::bindToMobileWithViewController(const ScreenRef& viewController, Block success, Block failure) {
  currentViewController_ = viewController;
  successBlock_ = success;
  failureBlock_ = failure;
  // The entry runs the blocks itself: the success block once the number is bound.
  bindToMobileNumberWithAction(
      kMobileActionBind3thParty, false, std::nullopt, std::nullopt,
      [success](const fnd::Value&) {
        // The entry hands over the phone details, but a caller of a binding expects a block
        // without arguments, so they are dropped here.
        if (success) success();
      },
      std::move(failure));
}

// Unlike bindToMobileWithViewController, this puts the number screen inside a navigation
// controller of its own and presents it modally. The blocks travel in the entry and are not stored
// in the manager.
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
  // Without a screen to present from, nothing is shown.
  if (viewController) viewController->presentViewController(nav, true);
}

// Gives the untranslated title, which the caller then localizes. A code without a text of its own,
// WeChat for example, gives an empty string, and the prompt then appears with no title.
std::string QVLoginManager::bindPromptTitle(unsigned code) {
  switch (code) {
    case kPlatformSina: return "你还没有绑定新浪微博";
    case kPlatformQQ:
    case kPlatformQZone: return "你还没有绑定QQ帐号";
    case kPlatformMobile: return "你还没有绑定手机号";
    default: return {};
  }
}

// Asks before binding: the platform's binding starts when the user accepts the prompt, and the
// given blocks follow its outcome.
void QVLoginManager::alertBindToPlatform(unsigned code, const ScreenRef& viewController, Block success, Block failure) {
  currentViewController_ = viewController;
  // These two codes get no prompt and neither block runs, though the current screen has already
  // been replaced above.
  if (code == 64 || code == 128) return;
  const std::string title = bindPromptTitle(code);
  // An empty title bypasses the localization lookup, so an empty key is never looked up.
  auto alert = ui::AlertView::make(title.empty() ? std::string() : fnd::localizedString(title),
                                   fnd::localizedString("现在就去绑定，与好友一起互动吧"), fnd::localizedString("取消"),
                                   {fnd::localizedString("立即绑定")});
  auto weak = weakSelf();
  alert->setCallback([weak, code, success, failure](ui::AlertView& a, int index) {
    auto self = weak.lock();
    // Cancelling runs neither block here, in contrast to the microblog prompt below, which reports
    // a cancel as a failure.
    if (!self || index == a.cancelButtonIndex()) return;
    // The screen is read from the manager at the tap and not captured, so the alert's callback
    // holds no reference to it.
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

// The microblog's own prompt, with a fuller text. Here the caller hears of every button: cancel
// runs the failure block, accept starts the binding.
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
    // Returning here matters: falling through would start the very binding the user has just
    // declined.
    if (index == a.cancelButtonIndex()) {
      if (failure) failure();
      return;
    }
    self->bindToPlatform(
        kPlatformSina, self->currentViewController(),
        [success] {
          // The confirmation is posted before the caller's block, once the server has accepted the
          // binding.
          UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("已成功绑定"));
          if (success) success();
        },
        failure);
  });
  alert->show();
}

// Shared by the four unbind calls. The blocks belong to the request and not to successBlock_ or
// failureBlock_, so an unbinding does not disturb the blocks of a binding in progress. Neither
// lambda touches the manager, so no weak reference is needed.
void QVLoginManager::unBindWithModel(std::shared_ptr<WSQVBaseRequestModel> model,
                                     void (WSQVUserSettings::*setConnected)(bool), Block success, Block failure) {
  model->initWithSuccessBlockFailureBlock(
      [setConnected, success] {
        (WSQVUserSettings::getInstance().get()->*setConnected)(false);
        // The connected flag is already cleared when the caller's block runs, so a settings screen
        // redrawn from it shows the new state.
        if (success) success();
      },
      [failure] {
        // After a refusal the flag stays as it was, because the server still has the source bound.
        if (failure) failure();
      });
  lastBindRequestModel_ = model;
  model->load();
}

// The member takes ownership before the request starts and releases the previous unbind model of
// this source, if there was one.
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

// The counterpart of bindToPlatform: 8 and 16 both undo the one QQ binding. A code outside the
// list runs neither block.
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
