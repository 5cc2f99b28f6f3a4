#include "Class/App/QVPushHandler.h"

#include "Class/App/AppDelegate.h"
#include "Class/App/QVDataHelper.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/App/QVMainSettingsViewController.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/RUXI-Common/QVScreenTable.h"
#include "Class/App/QVURLHandler.h"
#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"
#include "Class/Controllers/Gifts/QVGiftTopUserRootViewController.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/Feeds/QVHistoryFeedsViewController.h"
#include "Class/Controllers/Feeds/QVHotFeedsViewController.h"
#include "Class/Controllers/Playlist/QVPlaylistFeedsViewController.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-Common/Statistics/QVThirdStatsItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

// The pages that show the signed-in user's own things.
constexpr int64_t kPushPagesNeedingSignIn[] = {8, 9, 12, 13, 14, 22, 23, 24, 30, 31, 32, 33, 37, 39};

std::string pushLower(const fnd::Value& v) {
  const std::string* text = v.stringPtr();
  return text ? fnd::toLower(*text) : std::string();
}

std::optional<std::string> pushText(const fnd::Value& v) {
  if (const std::string* text = v.stringPtr()) return *text;
  if (v.isInteger()) return std::to_string(v.int64Value());
  return std::nullopt;
}

std::shared_ptr<QVRXNavigationController> pushRoot() {
  return AppDelegate::sharedAppDelegate()->navigationController();
}

void pushOpen(const std::shared_ptr<ui::ViewController>& screen, bool animated) {
  if (auto root = pushRoot(); root && screen) root->pushViewController(screen, animated);
}

// The signed-in person's list screen of that class, made for them.
void pushOwnList(const char* className, bool animated) {
  auto screen = qvscreens::make(className);
  if (!screen) return;
  if (auto me = WSQVAccountItem::getInstance()->myselfPersonItem();
      me && NSObjectTools::respondsToSelector(*screen, "setPersonItem:"))
    NSObjectTools::performSelector(*screen, "setPersonItem:", fnd::Array{fnd::Value(fnd::ObjectRef(me))});
  pushOpen(screen, animated);
}

void pushProfile(const std::optional<std::string>& personId, long tab, bool animated) {
  auto person = personId ? QVPersonItemFactory::getInstance()->personItemWithPersonId(personId) : nullptr;
  if (!person) return;
  auto profile = QVProfileRootViewController::initWithPersonItem(person);
  profile->setInitialTabIndex(tab);
  pushOpen(profile, animated);
}

// Page 16: a web address opens through the link handler.
void pushEmbedUrl(const std::optional<std::string>& address, bool animated, bool revert) {
  std::string url = address.value_or("");
  if (url.rfind(std::string(kQVURLScheme) + ":", 0) != 0) url = fnd::format("ruxizezazed://embedurl?url=%@", url);
  QVURLHandler::handleOpenURL(url, AppDelegate::sharedAppDelegate(), revert, animated);
}

// Pages 31-33: "u|<person id>" or "p|<post id>"; anything else opens nothing.
void pushGiftCentre(const std::optional<std::string>& target, long tab, bool animated) {
  if (!target || target->find('|') == std::string::npos) return;
  const auto pieces = fnd::split(*target, "|");
  if (pieces.front() != "u" && pieces.front() != "p") return;
  auto centre = pieces.front() == "u"
                    ? QVGiftIndexRootViewController::initWithPersonIdType(pieces.back(), static_cast<int32_t>(tab))
                    : QVGiftIndexRootViewController::initWithPostIdType(pieces.back(), static_cast<int32_t>(tab));
  if (auto nav = pushRoot()) nav->pushViewController(centre, animated);
}

// Pages 34-35: the charm (0) or wealth (1) board, the period named by appmsg.
void pushGiftBoards(long type, const std::optional<std::string>& period, bool animated) {
  auto boards = std::make_shared<QVGiftTopUserRootViewController>();
  boards->setInitialType(static_cast<int32_t>(type));
  boards->setInitialTime(QVGiftTopUserRootViewController::initialTimeWithPeriodWord(period.value_or("")));
  if (auto nav = pushRoot()) nav->pushViewController(boards, animated);
}

// Only web addresses leave the program.
bool pushIsWebAddress(const std::string& address) {
  auto url = fnd::URL::parse(address);
  return url && (url->scheme() == "http" || url->scheme() == "https");
}

}  // namespace

// The tracking model and an alert's pending action belong to one test.
RUXI_RESET_HOOK(QVPushHandler, 20) {
  if (auto handler = QVSingletonObject::madeInstance<QVPushHandler>()) handler->resetForTesting();
}

void QVPushHandler::resetForTesting() {
  advertisingStatsRequestModel_.reset();
  alert_.reset();
  pending_ = PendingAlert::None;
  pendingParam_ = fnd::Value();
  pendingRevert_ = false;
}

// ---- Registration ----

void QVPushHandler::requestAPNSService() {
  fnd::assertMainThread();
  auto& app = ui::Application::shared();
  app.registerUserNotificationSettings(kNotificationTypes);
  app.registerForRemoteNotifications();
}

void QVPushHandler::cleanBadge() {
  fnd::assertMainThread();
  ui::Application::shared().setApplicationIconBadgeNumber(0);
}

std::string QVPushHandler::pushTokenOfDeviceToken(const fnd::Bytes& deviceToken) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  token.reserve(deviceToken.size() * 2);
  for (uint8_t byte : deviceToken) {
    token += kDigits[byte >> 4];
    token += kDigits[byte & 0xF];
  }
  return token;
}

void QVPushHandler::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const fnd::Bytes& deviceToken) {
  WSQVAccountItem::getInstance()->setApnToken(pushTokenOfDeviceToken(deviceToken));
  QVDataHelper::getInstance()->apnBind();
}

// ---- Receiving ----

void QVPushHandler::applicationDidReceiveRemoteNotification(const fnd::Value& payload, bool revert) {
  fnd::assertMainThread();
  // 1. The tracking ping.
  if (payload["fake"].isDict()) thirdStatsLogWithDict(payload["fake"]);
  // 2. Maintenance, whatever the state.
  const std::string type = pushLower(payload["type"]);
  const fnd::Value& param = payload["param"];
  if (type == "debug") runAsDebugMode(param);
  if (type == "cdn") runAsCDNMode(param);
  if (type == "clearcache") clearCacheWithInfo(param);
  if (type == "uploadtest") runAsUploadTestMode(param);
  auto& app = ui::Application::shared();
  if (app.applicationState() != ui::ApplicationState::Active) {
    // 3. Opened from the notification: its target, unless the screen in front asks not to be left.
    auto last = AppDelegate::lastBaseViewController();
    if (!(last && last->ignorePush())) handlePushInfo(payload, revert, false);
  } else {
    // 4. In front.
    QVUnreadCounters::getInstance()->updateMessageCount();
    refreshEditorInfo(payload);
    if (type == "show") {
      showPushAlertWithInfo(param);
    } else if (type == "web") {
      showWebWithInfo(param);
    } else if (type == "gotopage" && param["active"].boolValue()) {
      auto self = getInstance();
      auto alert = ui::AlertView::make("", payload["aps"]["alert"].string(), fnd::localizedString("取消"),
                                       {fnd::localizedString("确定")});
      alert->setDelegate(self);
      self->alert_ = alert;
      self->pending_ = PendingAlert::GotoPage;
      self->pendingParam_ = param;
      self->pendingRevert_ = revert;
      alert->show();
    } else if (payload["type"].string() == "PrivateMessage") {
      fnd::NotificationCenter::defaultCenter().post(kQVPrivateMessagePushReceivedNotification);
    }
  }
  // 5.
  app.setApplicationIconBadgeNumber(0);
}

void QVPushHandler::applicationDidReceiveRemoteNotificationFetchCompletionHandler(
    const fnd::Value& payload, const std::function<void(int)>& handler) {
  applicationDidReceiveRemoteNotification(payload, true);
  if (handler) handler(1);
}

void QVPushHandler::handlePushInfo(const fnd::Value& payload, bool revert, bool animated) {
  fnd::Value copy = payload;
  fnd::dispatchAfter(kStatisticsDelay, fnd::mainQueue(),
                     [copy] { FWStat::getInstance()->addStatObjectForType(copy, 7); });
  if (revert) AppDelegate::sharedAppDelegate()->dismissAllViewControllersAndRevertToMainTabViewController();
  if (payload["fake"].isDict()) thirdStatsLogWithDict(payload["fake"]);
  const std::string type = pushLower(payload["type"]);
  const fnd::Value& param = payload["param"];
  if (type == "like" || type == "comment" || type == "recommend" || type == "at" || type == "tag") {
    popMessageViewControllerWithType(0, false);
  } else if (type == "privatemessage") {
    popMessageViewControllerWithType(1, false);
  } else if (type == "show") {
    showPushAlertWithInfo(param);
  } else if (type == "following") {
    pushOwnList("QVProfileFollowersViewController", false);
  } else if (type == "web") {
    showWebWithInfo(param);
  } else if (type == "followsuggest") {
    qvscreens::push(pushRoot(), "QVInviteFriendsRootViewController", false);
  } else if (type == "gotopage") {
    refreshEditorInfo(payload);
    gotoViewControllerWithInfo(param, animated, revert);
  } else if (type == "clearcache") {
    clearCacheWithInfo(param);
  }
  // "timeline" and anything else: the main tabs are shown.
}

// ---- Go-to targets ----

void QVPushHandler::dismissAndRevertToMainTabViewController() {
  auto delegate = AppDelegate::sharedAppDelegate();
  auto tabs = delegate->mainTabViewController();
  if (tabs && tabs->currentTabIndex() != -1)
    delegate->dismissAllViewControllersAndRevertToMainTabViewControllerWithTabIndex(tabs->currentTabIndex());
}

void QVPushHandler::popMessageViewControllerWithType(long type, bool animated) {
  dismissAndRevertToMainTabViewController();
  if (auto tabs = AppDelegate::sharedAppDelegate()->mainTabViewController())
    tabs->dimissPresentingViewControllerAndChangeTabIndex(2);
  auto inbox = qvscreens::make("QVMessageRootViewController");
  if (!inbox) return;
  if (NSObjectTools::respondsToSelector(*inbox, "switchToType:"))
    NSObjectTools::performSelector(*inbox, "switchToType:", fnd::Array{fnd::Value(static_cast<int64_t>(type))});
  pushOpen(inbox, animated);
}

void QVPushHandler::gotoViewControllerWithInfo(const fnd::Value& info, bool animated, bool revert) {
  fnd::assertMainThread();
  ui::Application::shared().setStatusBarHidden(false);
  const int64_t page =
      info["apptitle"].isString() ? std::atoll(info["apptitle"].string().c_str()) : info["apptitle"].int64Value();
  const std::optional<std::string> appmsg = pushText(info["appmsg"]);
  auto delegate = AppDelegate::sharedAppDelegate();
  auto back = [] { dismissAndRevertToMainTabViewController(); };
  switch (page) {
    case 1:
      WSQVUserSettings::getInstance()->setTimelineDisplayingType(2);
      if (auto tabs = delegate->mainTabViewController()) tabs->swichTabIndexPageIndexAnimation(0, 2, false);
      delegate->dismissAllViewControllersAndRevertToMainTabViewController();
      break;
    case 2:
      delegate->dismissAllViewControllersAndRevertToMainTabViewControllerWithTabIndexPageIndexAnimation(0, 0, false);
      break;
    case 4:
      back();
      QVHomeTimelineServices::pushTag(pushRoot(), QVTagItemFactory::getInstance()->tagItemWithTag(appmsg));
      break;
    case 5:
      back();
      qvscreens::push(pushRoot(), "QVInviteFriendsRootViewController", animated);
      break;
    case 8:
    case 37: popMessageViewControllerWithType(0, animated); break;
    case 9: popMessageViewControllerWithType(1, animated); break;
    case 10:
      back();
      pushProfile(appmsg, 0, animated);
      break;
    case 11:
      if (auto post = appmsg ? QVPostItemFactory::getInstance()->postItemWithPostId(appmsg) : nullptr)
        QVPresetHandler::getInstance()->pushDetailFromViewController(pushRoot(), 7, 0, post, {post}, false, false,
                                                                     std::nullopt);
      break;
    case 12:
      back();
      pushOpen(std::make_shared<QVMainSettingsViewController>(), animated);
      break;
    case 13:
      back();
      pushOwnList("QVProfileFollowingsViewController", animated);
      break;
    case 14:
      back();
      pushOwnList("QVProfileFollowersViewController", animated);
      break;
    case 16: pushEmbedUrl(appmsg, animated, revert); break;
    case 19:
      back();
      pushOpen(std::make_shared<QVHotFeedsViewController>(), animated);
      break;
    case 21:
    case 26: {
      back();
      auto album = std::make_shared<QVAlbumItem>();
      album->setQvId(appmsg);
      QVHomeTimelineServices::pushAlbum(pushRoot(), album);
      break;
    }
    case 22:
      back();
      pushOpen(std::make_shared<QVHistoryFeedsViewController>(), animated);
      break;
    case 23:
      back();
      pushOpen(std::make_shared<QVPlaylistFeedsViewController>(), animated);
      break;
    case 24:
      back();
      pushProfile(WSQVAccountItem::getInstance()->uid(), 1, animated);
      break;
    case 30:
      back();
      qvscreens::push(pushRoot(), "QVStoreIAPProductsViewController", animated);
      break;
    case 31:
    case 32:
    case 33:
      back();
      pushGiftCentre(appmsg, page - 31, animated);
      break;
    case 34:
    case 35:
      back();
      pushGiftBoards(page - 34, appmsg, animated);
      break;
    case 39:
      back();
      qvscreens::push(pushRoot(), "QVTagsMyFollowViewController", animated);
      break;
    default: break;
  }
}

void QVPushHandler::handlePushWithItem(const std::shared_ptr<QVGotoPageItem>& item, bool animated, bool revert) {
  if (!item) return;
  if (item->qvStatId() && !item->qvStatId()->empty())
    FWStat::getInstance()->addStatObjectForType(fnd::Value(*item->qvStatId()), 8);
  gotoViewControllerWithInfo(fnd::Value(item->formatDictionary()), animated, revert);
}

bool QVPushHandler::pageNeedsSignIn(int64_t page) {
  for (int64_t p : kPushPagesNeedingSignIn)
    if (p == page) return true;
  return false;
}

bool QVPushHandler::needCheckLoginWith(const std::shared_ptr<QVGotoPageItem>& item,
                                       const std::shared_ptr<ui::ViewController>& viewController) {
  if (!item || !pageNeedsSignIn(static_cast<int64_t>(item->gotoPageType()))) return false;
  if (QVLoginManager::getInstance()->isLoggedIn()) return false;
  return QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(viewController);
}

void QVPushHandler::refreshEditorInfo(const fnd::Value& payload) {
  if (pushLower(payload["type"]) != "gotopage") return;
  const fnd::Value& page = payload["param"]["apptitle"];
  const int64_t number = page.isString() ? std::atoll(page.string().c_str()) : page.int64Value();
  if (number == 8) QVDataHelper::getInstance()->refreshEditorInfo();
}

// ---- Alerts ----

void QVPushHandler::showPushAlertWithInfo(const fnd::Value& param) {
  const auto title = pushText(param["apptitle"]);
  const auto message = pushText(param["appmsg"]);
  if (!title && !message) return;
  ui::AlertView::make(title.value_or(""), message.value_or(""), {}, {fnd::localizedString("好")})->show();
}

void QVPushHandler::showWebWithInfo(const fnd::Value& param) {
  auto self = getInstance();
  auto alert = ui::AlertView::make("", pushText(param["apptitle"]).value_or(""), fnd::localizedString("取消"),
                                   {fnd::localizedString("好")});
  alert->setDelegate(self);
  self->alert_ = alert;
  self->pending_ = PendingAlert::Web;
  self->pendingParam_ = param;
  alert->show();
}

void QVPushHandler::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) {
  if (alert_.lock().get() != &alert) return;
  const PendingAlert pending = pending_;
  const fnd::Value param = pendingParam_;
  const bool revert = pendingRevert_;
  alert_.reset();
  pending_ = PendingAlert::None;
  pendingParam_ = fnd::Value();
  // The second button (after "取消") acts.
  if (index != 1) return;
  if (pending == PendingAlert::Web) {
    const std::string address = pushText(param["appmsg"]).value_or("");
    if (pushIsWebAddress(address)) {
      ui::Application::shared().openURL(address);
    } else {
      LOG::info("App", "a pushed page that is no web address is not opened");
    }
  } else if (pending == PendingAlert::GotoPage) {
    AppDelegate::sharedAppDelegate()->dismissAllViewControllersAndRevertToMainTabViewController();
    gotoViewControllerWithInfo(param, false, revert);
  }
}

// ---- Tracking and maintenance ----

const std::shared_ptr<WSQVAdvertisingStatsRequestModel>& QVPushHandler::advertisingStatsRequestModel() {
  if (!advertisingStatsRequestModel_)
    advertisingStatsRequestModel_ = std::make_shared<WSQVAdvertisingStatsRequestModel>();
  return advertisingStatsRequestModel_;
}

void QVPushHandler::thirdStatsLogWithDict(const fnd::Value& dict) {
  auto item = QVThirdStatsItem::thirdStatsItemWithPushDict(dict);
  if (!item || !item->thirdStatusUrl()) return;
  getInstance()->advertisingStatsRequestModel()->loadWithUrl(*item->thirdStatusUrl());
}

void QVPushHandler::runAsDebugMode(const fnd::Value& param) {
  const bool on = pushLower(param["apptitle"]) == "on";
  WSQVUserSettings::getInstance()->setRemoteDebug(on);
  if (on) AppDelegate::redirectConsoleLogToDocumentFolder();
  if (auto message = pushText(param["appmsg"])) UIAlertViewRUXI::postAlertWithMessage(*message);
}

void QVPushHandler::runAsCDNMode(const fnd::Value& param) {
  const std::string host = pushText(param["apptitle"]).value_or("");
  for (const std::string& address : fnd::split(pushText(param["appmsg"]).value_or(""), ",")) {
    if (!pushIsWebAddress(address)) {
      LOG::info("App", "a probe address that is no web address is skipped");
      continue;
    }
    auto url = fnd::URL::parse(address);
    auto request = NQHTTPRequest::requestWithURL(*url);
    const double started = fnd::now();
    std::weak_ptr<NQHTTPRequest> weakRequest = request;
    auto record = [weakRequest, address, host, started] {
      auto done = weakRequest.lock();
      if (!done) return;
      auto body = done->responseData();
      fnd::Dictionary entry;
      entry.set("url", fnd::Value(address));
      entry.set("statusCode", fnd::Value(fnd::format("%d", done->responseStatusCode())));
      entry.set("time", fnd::Value(fnd::format("%.2f", fnd::now() - started)));
      entry.set("size", fnd::Value(fnd::format("%.2f", body ? static_cast<double>(body->size()) / 1024.0 : 0.0)));
      entry.set("headers", fnd::Value(fnd::writeJsonPretty(fnd::Value(done->responseHeaders())).value_or("{}")));
      if (auto ip = UIDeviceFWAdditions::ipAddressForHost(host)) entry.set("ruxiip", fnd::Value(*ip));
      FWStat::getInstance()->addStatObjectForType(fnd::Value(std::move(entry)), 11);
    };
    request->setCompletionBlock(record);
    request->setFailedBlock(record);
    request->startAsynchronous();
  }
}

void QVPushHandler::runAsUploadTestMode(const fnd::Value& param) {
  QVPostSession::changePostAudioUrl(pushText(param["apptitle"]));
}

void QVPushHandler::clearCacheWithInfo(const fnd::Value&) { QVDataHelper::clearCacheForced(true); }
