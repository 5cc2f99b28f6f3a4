/*
 * Builds the settings list and carries out what its rows ask for. A row names its operation in its
 * raw object, and the constructor registers the handlers under the same strings. The rows are made
 * anew when the view loads and each time it is about to appear, which also renews the remembered
 * auto-sync switch and the index path of the cache row. A cache clear spans two methods:
 * clearCachePressed raises a flag and a spinner, and the "NQHTTPRequestCache" notification takes
 * both away. Pushes, mails and store visits go out through the navigation controller and the
 * application.
 */
#include "Class/App/QVMainSettingsViewController.h"

#include "Class/App/QVDataHelper.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/App/QVTermsViewController.h"
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/App/QVAppShowsViewController.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/App/QVPushSettingsViewController.h"
#include "Class/Controllers/RUXI-Common/QVScreenTable.h"
#include "Class/Controllers/Account/QVAccountBindingViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Discovery/QVRecommendCategoryListViewController.h"
#include "Class/Controllers/Gifts/QVMyProfileChargeCellItem.h"
#include "Class/Controllers/Playlist/QVPlaylistAutoPlaySettingsViewController.h"
#include "Class/Controllers/Profile/QVMyProfileAccountCellItem.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/FWTableViewCell.h"
#include "Class/RUXI-Common/Lists/QVBadgeCellItem.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-Common/Lists/QVSeparatorCellItem.h"
#include "Class/RUXI-Common/Lists/QVSingleButtonCellItem.h"
#include "Class/RUXI-Common/Lists/QVSwitchCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/Screen.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"

namespace {

constexpr const char* kMainSettingsHeadsetModeChanged = "HeadsetModeChanged";
constexpr const char* kMainSettingsNewVersionText = "发现新版本";

// An entry that is absent or empty gives the fallback.
std::string mainSettingsSetting(const char* key, const char* fallback) {
  std::string value = fnd::Bundle::main().infoString(key);
  return value.empty() ? fallback : value;
}

// The server knows a version newer than the running one.
bool mainSettingsHasNewVersion() {
  // Without constants, or without a version in them, the answer is no. Versions compare by numeric
  // component, so 4.10.0 counts as newer than a running 4.9.0, and equal ones give 0 and thus no.
  auto item = WSQVUserSettings::getInstance()->constantItem();
  const auto latest = item ? item->latestAppVersion() : std::nullopt;
  const std::string running = fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey);
  return latest && QVDataHelper::compareVersions(*latest, running) > 0;
}

void mainSettingsOpenStorePage() {
  // Does nothing while the constants or their store address are missing.
  auto item = WSQVUserSettings::getInstance()->constantItem();
  if (auto url = item ? item->appStoreURL() : std::nullopt) ui::Application::shared().openURL(*url);
}

}  // namespace

QVMainSettingsViewController::QVMainSettingsViewController() { registerRowOperations(); }

QVMainSettingsViewController::~QVMainSettingsViewController() {
  QVLoginManager::getInstance()->setCurrentViewController(nullptr);
}

// Each key must equal the raw object of its row to the letter, the colon included: "rate" has
// none, "versionUpdate:" has one. Several handlers hold a plain pointer to this screen and must
// not run after it is gone.
void QVMainSettingsViewController::registerRowOperations() {
  // Makes a handler that pushes a screen by class name. The navigation controller is looked up at
  // the tap, because at registration, in the constructor, the screen is not on a stack yet. The
  // name is kept as a bare pointer, so pass string literals.
  auto push = [this](const char* className) {
    return [this, className](const fnd::Value&) { qvscreens::push(navigationController(), className, true); };
  };
  registerOperation("viewInviteFriends:", push("QVInviteFriendsRootViewController"));
  registerOperation("viewAccountSettings:", [this](const fnd::Value&) {
    if (auto nav = navigationController())
      nav->pushViewController(std::make_shared<QVAccountBindingViewController>(), true);
  });
  registerOperation("viewNearBy:", [this](const fnd::Value&) {
    // Marks the hint as seen; the next rebuild of the rows then gives the nearby row the number 0
    // in place of 5.
    WSQVUserSettings::getInstance()->setNearbyIntroShown(true);
    qvscreens::push(navigationController(), "QVNearByRootViewController", true);
  });
  registerOperation("viewPushVerifyFAQ:", [this](const fnd::Value&) {
    qvscreens::pushWebPage(navigationController(), QVProfileRootViewController::verifiedFaqUrl(), true);
  });
  registerOperation("viewStore:", push("QVStoreIAPProductsViewController"));
  registerOperation("viewPushSettings:", [this](const fnd::Value&) {
    if (auto nav = navigationController())
      nav->pushViewController(std::make_shared<QVPushSettingsViewController>(), true);
  });
  registerOperation("viewLetterSettings:", push("QVPMSettingsViewController"));
  // The interest onboarding in its default (registration) mode; no row offers it.
  registerOperation("showRecommendViewController", [this](const fnd::Value&) {
    if (auto nav = navigationController())
      nav->pushViewController(std::make_shared<QVRecommendCategoryListViewController>(), true);
  });
  registerOperation("blacklistPressed:", push("QVBlacklistViewController"));
  registerOperation("setRingOn:",
                    [](const fnd::Value& on) { WSQVUserSettings::getInstance()->setRingOn(on.boolValue()); });
  registerOperation("setHeadphoneModeOn:", [](const fnd::Value& on) {
    // Stored before the notification goes out, so an observer that reads the setting finds the new
    // mode.
    WSQVUserSettings::getInstance()->setHeadphoneModeOn(on.boolValue());
    fnd::NotificationCenter::defaultCenter().post(kMainSettingsHeadsetModeChanged);
  });
  registerOperation("clearCachePressed:", [this](const fnd::Value& row) { clearCachePressed(row); });
  registerOperation("versionUpdate:", [this](const fnd::Value& row) { versionUpdate(row); });
  registerOperation("feedBackPressed:", [this](const fnd::Value& row) { feedBackPressed(row); });
  registerOperation("rate", [this](const fnd::Value& row) { rate(row); });
  registerOperation("sendCrashLog:", [this](const fnd::Value& row) { sendCrashLog(row); });
  registerOperation("playlistAutoPlaySettingsPressed:", [this](const fnd::Value&) {
    if (auto nav = navigationController())
      nav->pushViewController(std::make_shared<QVPlaylistAutoPlaySettingsViewController>(), true);
  });
  registerOperation("viewDraftBox:", [this](const fnd::Value&) {
    // Announced before the push; "draftBox:" below opens the same screen without the announcement.
    fnd::NotificationCenter::defaultCenter().post("Will Enter DraftBox");
    qvscreens::push(navigationController(), "QVDraftboxViewController", true);
  });
  registerOperation("draftBox:", push("QVDraftboxViewController"));
  registerOperation("resetIntroState:", [this](const fnd::Value& v) { resetIntroState(v); });
  registerOperation("viewTerms", [this](const fnd::Value&) {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<QVTermsViewController>(), true);
  });
  registerOperation("appShows", [this](const fnd::Value&) {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<QVAppShowsViewController>(), true);
  });
  registerOperation("setPushNotification:", [this](const fnd::Value& on) { setPushNotification(on); });
  registerOperation("netSwitch:", [this](const fnd::Value& v) { netSwitch(v); });
  registerOperation("weixinFeedBack", [this](const fnd::Value&) { weixinFeedBack(); });
  registerOperation("delete:", [this](const fnd::Value& v) { deleteAccount(v); });
}

// ---- Rows ----

void QVMainSettingsViewController::addSettingCellItems() {
  auto settings = WSQVUserSettings::getInstance();
  auto account = WSQVAccountItem::getInstance();
  // The helpers called below append through rows() themselves, so this copy and theirs have to
  // reach the same list.
  auto rows = this->rows();
  // The method runs again at each appearance; without the clearing the rows would pile up.
  rows.clear();
  // 1-6: the account entries.
  rows.addCellItem(QVSeparatorCellItem::itemWithHeight(10));
  // A negative suggestion count is raised to 0 before the cast, since -1 as an unsigned number
  // would be a huge badge.
  auto friends = std::make_shared<QVBadgeCellItem>(
      fnd::localizedString("查找和邀请好友"),
      static_cast<unsigned long>(std::max<int64_t>(0, QVUnreadCounters::suggestCount())), true);
  friends->setRawObject(fnd::Value("viewInviteFriends:"));
  rows.addCellItem(friends);
  auto accounts = std::make_shared<QVMyProfileAccountCellItem>();
  accounts->setRawObject(fnd::Value("viewAccountSettings:"));
  rows.addCellItem(accounts);
  auto nearby = std::make_shared<QVBadgeCellItem>(fnd::localizedString("附近"), settings->nearbyIntroShown() ? 0 : 5,
                                                  std::string("0"), 13, true);
  nearby->setRawObject(fnd::Value("viewNearBy:"));
  rows.addCellItem(nearby);
  auto me = account->myselfPersonItem();
  // The certification row also shows while the own person is not loaded, and goes once that person
  // is verified.
  if (!me || !me->verified())
    addDefaultCellItemWithTitleRawObject(fnd::localizedString("申请Ruxi认证"), "viewPushVerifyFAQ:");
  // The coin row: the balance at the right, in the store's words.
  auto coins = std::make_shared<QVMyProfileChargeCellItem>(fnd::localizedString("我的Ru币"));
  coins->setDetailCountStr(
      fnd::format("%@%@", NSStringRUXI::stringWithRXBalanceCount(account->balance()), fnd::localizedString("Ru币")));
  coins->setRawObject(fnd::Value("viewStore:"));
  rows.addCellItem(coins);
  // 7-10: the account settings.
  addSectionHeaderCellItemWithTitle(fnd::localizedString("帐号设置"));
  addDefaultCellItemWithTitleRawObject(fnd::localizedString("手机推送通知"), "viewPushSettings:");
  addDefaultCellItemWithTitleRawObject(fnd::localizedString("聊天设置"), "viewLetterSettings:");
  addDefaultCellItemWithTitleRawObject(fnd::localizedString("黑名单"), "blacklistPressed:");
  // 11-15: the functions.
  addSectionHeaderCellItemWithTitle(fnd::localizedString("功能设置"));
  addSwitchCellItemWithTitleDefaultValueRawObject(fnd::localizedString("开启提示音"), settings->ringOn(),
                                                  fnd::Value("setRingOn:"));
  // Its raw object is a number where the other switches name an operation. The item is kept in a
  // member so that a later settings reply can move the switch without a rebuild.
  autoFavorSwitchCellItem_ = addSwitchCellItemWithTitleDefaultValueRawObject(
      fnd::localizedString("喜欢时自动同步"), settings->configAutoSyncFavor(), fnd::Value(int64_t{11}), true);
  addSwitchCellItemWithTitleDefaultValueRawObject(fnd::localizedString("开启听筒模式"), settings->headphoneModeOn(),
                                                  fnd::Value("setHeadphoneModeOn:"));
  addClearCacheCellItem();
  // 16-22: the rest.
  addSectionHeaderCellItemWithTitle(fnd::localizedString("其他"));
  // Picks the badge's picture and text together. versionUpdate later recognises the new-version
  // state by this text, so both places use the same constant.
  const bool newVersion = mainSettingsHasNewVersion();
  auto version = std::make_shared<QVBadgeCellItem>(
      fnd::format(fnd::localizedString("版本号 v%@"), fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey)), 10,
      std::string(newVersion ? "|Root|Settings|NewVersionBadgeButton" : "|Root|Settings|CurrentVersionBadgeButton"),
      fnd::localizedString(newVersion ? kMainSettingsNewVersionText : "已是最新版本"), 27, true);
  version->setReuseSameCell(false);
  version->setRawObject(fnd::Value("versionUpdate:"));
  rows.addCellItem(version);
  addDefaultCellItemWithTitleRawObject(fnd::localizedString("有问题，请反馈意见"), "feedBackPressed:");
  addDefaultCellItemWithTitleRawObject(fnd::localizedString("喜欢我们，投一票"), "rate");
  if (settings->remoteDebug()) addDefaultCellItemWithTitleRawObject("发送CrashLog", "sendCrashLog:");
  const double width = ui::Screen::main().bounds().width();
  // The button leaves 12 points at each side: on a screen 320 wide it is 296 wide. It starts at 35
  // and is 43 high, so it ends at 78 within the cell's 80.
  auto logout = std::make_shared<QVSingleButtonCellItem>(
      fnd::localizedString("退出登录"), std::string("|Root|Button|DefaultRedButton"), ui::Rect{12, 35, width - 24, 43});
  logout->setCellHeight(80);
  // The row itself takes no selection; the press reaches logoutPressed as a control action through
  // tableViewActionOnTableCell.
  logout->setSelectable(false);
  rows.addCellItem(logout);
  rows.addCellItem(FWTablePlaceholderCellItem::initWithTabbarHeight());
}

void QVMainSettingsViewController::addClearCacheCellItem() {
  auto row = std::make_shared<QVDefaultCellItem>(fnd::localizedString("清除缓存与历史记录"), std::nullopt, 0,
                                                 std::string(), true);
  row->setCellAccessoryType(0);
  row->setCellHeight(kRowHeight);
  row->setShowSeperatorLine(true);
  row->setRawObject(fnd::Value("clearCachePressed:"));
  rows().addCellItem(row);
  // Read right after the append, while this row is still the last. By the row numbers above it is
  // the fifteenth, thus {0, 14}, and {0, 13} when the certification row is absent. A row added
  // before it needs no change here, but one appended between these two lines would be taken for
  // it.
  clearCacheCellIndexPath_ = ui::IndexPath{0, static_cast<long>(rows().cellItemsCount() - 1)};
}

// ---- Life ----

void QVMainSettingsViewController::viewDidLoad() {
  QVSettingsViewController::viewDidLoad();
  setTitle(fnd::localizedString("设置"));
  // The rows must be in place before reloadData, which makes the table read them.
  addSettingCellItems();
  tableView()->setDragDownRefresh(false);
  tableView()->setUserWantedScrollEnabled(true);
  tableView()->reloadData();
  cacheClearedObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      "NQHTTPRequestCache", this, &QVMainSettingsViewController::clearCatchFinished);
}

void QVMainSettingsViewController::viewWillAppear(bool animated) {
  QVSettingsViewController::viewWillAppear(animated);
  // Built anew because the screens pushed from here can change what the rows show, such as the
  // nearby mark, the coin balance or the binding state.
  addSettingCellItems();
  tableView()->reloadData();
}

void QVMainSettingsViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                 const fnd::Value& results) {
  QVSettingsViewController::webServiceCallerDidGetResults(caller, results);
  // The rows show the stored value at first; when the reply with the server-side settings comes
  // in, the switch is set again from the store. The pointer is null until the rows have been built
  // once.
  if (std::dynamic_pointer_cast<WSQVUserConfigReadRequestModel>(caller) && autoFavorSwitchCellItem_)
    autoFavorSwitchCellItem_->setSwitchOn(WSQVUserSettings::getInstance()->configAutoSyncFavor());
}

void QVMainSettingsViewController::tableViewActionOnTableCell(FWTableView& table, FWTableViewCell& cell,
                                                              const ui::IndexPath& path,
                                                              const std::shared_ptr<FWTableCellItem>& item,
                                                              const fnd::ObjectRef& control, uint32_t controlEvent,
                                                              const fnd::Value& userInfo) {
  QVSettingsViewController::tableViewActionOnTableCell(table, cell, path, item, control, controlEvent, userInfo);
  // A control tells a button press from other row actions, and the logout row is the one
  // single-button row this screen builds.
  if (control && std::dynamic_pointer_cast<QVSingleButtonCellItem>(item)) logoutPressed(fnd::Value(item));
}

// ---- Operations ----

void QVMainSettingsViewController::clearCachePressed(const fnd::Value&) {
  // Comes before the check, so a tap stops the player even while a clear is still running.
  QVTFeedPlayer::getInstance()->stop();
  // The flag is lowered in clearCatchFinished and not at the end of this method, so further taps
  // do nothing until the notification has come. Without a remembered row there is nothing to mark
  // either.
  if (isClearingCache_ || !clearCacheCellIndexPath_) return;
  isClearingCache_ = true;
  // A row scrolled out of sight has no cell; the clear then goes on without a spinner.
  if (auto cell = tableView()->cellForRowAtIndexPath(*clearCacheCellIndexPath_)) {
    auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    spinner->setContentMode(ui::ContentMode::Center);
    spinner->setFrame({270, 0, 44, 44});
    cell->contentView()->addSubview(spinner);
    spinner->startAnimating();
  }
  // The flag and the spinner are set before this call, so a notification that comes while it still
  // runs finds both to take away. Forced means that the user's log files in Documents go as well.
  QVDataHelper::clearCacheForced(true);
  UIAlertViewRUXI::postAlertWithMessageImage("", ui::Image::imageNamed("alert_tick.png"));
  tableView()->deselectRowAtIndexPath(*clearCacheCellIndexPath_, true);
}

void QVMainSettingsViewController::clearCatchFinished(const fnd::Notification&) {
  if (clearCacheCellIndexPath_) {
    if (auto cell = tableView()->cellForRowAtIndexPath(*clearCacheCellIndexPath_)) {
      // Walks its own copy of the list, because removing a spinner changes the cell's subviews.
      auto subviews = cell->contentView()->subviews();
      for (const auto& view : subviews)
        if (std::dynamic_pointer_cast<ui::ActivityIndicatorView>(view)) view->removeFromSuperview();
    }
  }
  // Lowered even when the row has no cell, or the next tap would be refused. The notification is
  // not tied to this screen's own request: one from a clear begun elsewhere lowers the flag too.
  isClearingCache_ = false;
}

void QVMainSettingsViewController::versionUpdate(const fnd::Value& row) {
  auto badge = row.objectAs<QVBadgeCellItem>();
  // Goes by the text the badge got when the rows were built, without comparing versions again; a
  // row that reads "已是最新版本" ends here.
  if (!badge || badge->badgeString() != fnd::localizedString(kMainSettingsNewVersionText)) return;
  auto item = WSQVUserSettings::getInstance()->constantItem();
  auto alert = ui::AlertView::make(fnd::localizedString(kMainSettingsNewVersionText),
                                   item ? item->updateContent().value_or("") : "", fnd::localizedString("取消"),
                                   {fnd::localizedString("立即升级")});
  alert->setDelegate(std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()));
  // Held weakly, just to recognise the alert when it closes; this reference does not keep it
  // alive.
  versionAlert_ = alert;
  alert->show();
}

// The alert is compared by identity, so another alert that reports to this screen opens nothing.
// The button order differs from the hub's update prompts, where the upgrade is button 0: here 0
// cancels and 1 opens the store page.
void QVMainSettingsViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) {
  // "立即升级" follows the cancel button.
  if (versionAlert_.lock().get() == &alert && index == 1) mainSettingsOpenStorePage();
}

void QVMainSettingsViewController::feedBackPressed(const fnd::Value&) {
  // The item's "emailFeedBack" is the selector that comes back to
  // actionSheetWillPerformSelectorWithUserInfo, so the two strings must stay equal.
  auto sheet = QVRXTActionSheet::create("", {std::make_shared<QVRXTActionSheet::Item>(
                                                 fnd::localizedString("通过邮件发送"), "emailFeedBack", fnd::Value()),
                                             QVRXTActionSheet::Item::cancelActionSheetItem()});
  sheet->setFwDelegate(shared_from_this());
  sheet->showInView(*view());
}

void QVMainSettingsViewController::actionSheetWillPerformSelectorWithUserInfo(const fnd::ObjectRef& sheet,
                                                                              const std::string& selector,
                                                                              const fnd::Value& userInfo) {
  // Handled here and kept from the base class, which gets the other selectors.
  if (selector == "emailFeedBack") {
    emailFeedBack();
    return;
  }
  QVSettingsViewController::actionSheetWillPerformSelectorWithUserInfo(sheet, selector, userInfo);
}

void QVMainSettingsViewController::emailFeedBack() {
  ui::Application::shared().openURL(QVMainTabViewController::feedbackMailURL());
}

void QVMainSettingsViewController::rate(const fnd::Value&) {
  // Choosing to rate ends the rating reminder, whether or not a store address is known.
  WSQVUserSettings::getInstance()->setNeedAlertRate(false);
  mainSettingsOpenStorePage();
}

// Puts together a mail address whose body starts with three line breaks, room for the user's own
// words, followed by device, system, app version, network and account.
std::string QVMainSettingsViewController::crashLogMailURL() {
  const std::string device = UIDeviceFWAdditions::platformString();
  auto account = WSQVAccountItem::getInstance();
  // The name is taken while signed in and otherwise reads "(null)", as does a missing user id. Any
  // network state other than Wi-Fi is written as "WWAN".
  auto me = QVLoginManager::getInstance()->isLoggedIn() ? account->myselfPersonItem() : nullptr;
  const std::string body =
      fnd::format("\n\n\n[%@:%@, %@:iOS%.1f, %@:%@, %@:%@]\n%@:[%@]<%@>", fnd::localizedString("设备"), device,
                  fnd::localizedString("系统版本"), static_cast<double>(UIDeviceFWAdditions::iOSVersion()),
                  fnd::localizedString("版本"), fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey),
                  fnd::localizedString("当前网络"), Ru_Reachability_rx::isReachableViaWiFi() ? "Wifi" : "WWAN",
                  fnd::localizedString("帐号"), me && me->name() ? *me->name() : std::string("(null)"),
                  account->uid().value_or("(null)"));
  // The developers' address is a setting (Info.plist), this one when absent.
  const std::string to = mainSettingsSetting("RUXICrashLogAddress", "crash@ruxi.example");
  // Each part is encoded by itself: the line breaks, brackets and any "&" in a name would
  // otherwise break the query apart, while the separators between the parts must stay as they are.
  return fnd::format("mailto:?to=%@&subject=%@&body=%@", fnd::percentEncode(to), fnd::percentEncode("OMG!Crash!"),
                     fnd::percentEncode(body));
}

void QVMainSettingsViewController::sendCrashLog(const fnd::Value&) {
  // Without a mail composer the logs stay where they are: nothing is attached, nothing deleted.
  ui::Application::shared().openURL(crashLogMailURL());
}

void QVMainSettingsViewController::resetIntroState(const fnd::Value&) {
  QVIntroManager::getInstance()->resetIntroState();
  UIAlertViewRUXI::postAlertWithMessage("已重置\n新增加的导览请开发人员及时加入清除规则.");
}

// Starts the binding or the unbinding and returns; the hub records the outcome, and nothing is
// shown here.
void QVMainSettingsViewController::setPushNotification(const fnd::Value& on) {
  if (on.boolValue()) {
    QVDataHelper::getInstance()->apnBind();
  } else {
    QVDataHelper::getInstance()->apnUnbind();
  }
}

void QVMainSettingsViewController::netSwitch(const fnd::Value&) {
  auto settings = WSQVUserSettings::getInstance();
  // Flips the stored choice first, and the message then reads it back: from false it becomes true
  // and the text says "内网". The user is asked to sign in again; no logout happens here.
  settings->setInnerNet(!settings->innerNet());
  UIAlertViewRUXI::postAlertWithMessage(
      fnd::format("已经切换至 %@, 请重新登录.", settings->innerNet() ? "内网" : "外网"));
}

void QVMainSettingsViewController::weixinFeedBack() {
  // Bound accounts go straight to WeChat. Otherwise the binding is started with no follow-up
  // passed along, so the address is not opened from here afterwards and the operation has to be
  // chosen again.
  if (WSQVUserSettings::getInstance()->connectedToPlatform(64)) {
    // The maker's account in WeChat: a setting (Info.plist), WeChat's own scheme by default.
    ui::Application::shared().openURL(mainSettingsSetting("RUXIWeChatAccountURL", "weixin://"));
    return;
  }
  QVLoginManager::getInstance()->bindToPlatform(64, std::static_pointer_cast<ui::ViewController>(shared_from_this()),
                                                nullptr, nullptr);
}

void QVMainSettingsViewController::deleteAccount(const fnd::Value&) {
  // An earlier request is cut off before the member is overwritten, so its answer cannot reach the
  // blocks beside the new one.
  if (deleteAccountRequestModel_) deleteAccountRequestModel_->clearDelegateAndCancel();
  auto model = std::make_shared<WSQVDeleteAccountRequestModel>();
  std::weak_ptr<WSQVDeleteAccountRequestModel> weakModel = model;
  model->initWithSuccessBlockFailureBlock(
      [] {
        ui::ProgressHUD::dismiss();
        // The sign-out waits for the server's success; after a failure the account stays signed
        // in.
        QVLoginManager::getInstance()->logout();
      },
      [] { ui::ProgressHUD::showError("Unbind Mobile Number Failed", 2); });
  model->setAccessToken(WSQVAccountItem::getInstance()->accessToken());
  deleteAccountRequestModel_ = model;
  // Shown before the load starts, so the dismissal or the error of a quick answer comes after it
  // and not before.
  ui::ProgressHUD::show();
  model->loadWithIsLoadingMore(false);
}

void QVMainSettingsViewController::cancelAppRequests() {
  // Takes the deletion request along with the base class's ones. Cancelling ends the waiting for
  // the answer; it cannot take back a deletion the server has already carried out.
  if (deleteAccountRequestModel_) deleteAccountRequestModel_->clearDelegateAndCancel();
  QVSettingsViewController::cancelAppRequests();
}

void QVMainSettingsViewController::logoutPressed(const fnd::Value&) {
  auto login = QVLoginManager::getInstance();
  // Set before logout(), so the sign-out already runs with it. The logout after an account
  // deletion does not touch this flag.
  login->setPresentLoginView(true);
  login->logout();
}
