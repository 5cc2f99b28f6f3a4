/*
 * Runs app-wide chores: version upgrades, server constants and update prompts, push binding, the
 * splash ad and cache clearing, while counters and microblog calls are passed on to other
 * singletons. Requests are held in member slots, and replies that arrive through the delegate are
 * matched to their slot by pointer, so a replaced or dropped request is ignored. On an upgrade,
 * checkAppUpdate compares the stored version with the running one, cleans up, stores the running
 * one and then asks for the constants, whose reply decides the badges and prompts.
 */
#include "Class/App/QVDataHelper.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "QVCore/VyCore/Core/Categories/NSString+Version.h"
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/Messages/QVChatManager.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/MusicPlayerManager.h"
#include "Platform/UI/Application.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "Class/App/QVAdItems.h"

namespace {

// A splash reply read from the response cache is followed by the network's this much later.
constexpr double kSplashNetworkReloadDelay = 10;
// Least distance between two ordinary update prompts, in the units of fnd::now(). Forced and
// recall prompts do not look at it.
constexpr double kUpdatePromptInterval = 86400;
// Compared as plain text with the stored version, so "1.0" would not count as a match.
constexpr const char* kFirstVersion = "1.0.0";
// The play history: kept through a cache clear.
constexpr const char* kPlayHistoryName = "oxford";
// The played-progress file: kept through the upgrade clean-up.
constexpr const char* kPlayedProgressPrefix = "seoul";

// Strictly older: equal versions give false, so neither a prompt nor an upgrade step follows from
// them.
bool versionIsOlder(const std::string& a, const std::string& b) { return QVDataHelper::compareVersions(a, b) < 0; }

// The Documents log files the parts keep per user: the played progress and the
// address-book snapshot.
constexpr const char* kDocumentsLogFileNames[] = {kPlayedProgressPrefix, "veveredorod"};

// Removes the signed-in user's Documents log files: regular files named exactly
// a known log file name followed by the user's id (never a folder, never a
// name that merely ends with the id: user "1" keeps "RUXI_Publish_v1"), except
// the one named `keep` (when given). Nothing when nobody is signed in or the id
// names no file.
void removeUserDocuments(const char* keep) {
  if (!QVLoginManager::getInstance()->isLoggedIn()) return;
  for (const char* name : kDocumentsLogFileNames) {
    // The string_view makes this a comparison of contents; two plain char pointers would be
    // compared by address.
    if (keep && std::string_view(name) == keep) continue;
    const std::string path = QVDataHelper::documentsLogFilePathWithFileName(name);
    if (path.empty() || !fnd::FileManager::fileExists(path) || fnd::FileManager::isDirectory(path)) continue;
    fnd::FileManager::removeItem(path);
  }
}

}  // namespace

std::shared_ptr<QVDataHelper> QVDataHelper::getInstance() {
  // Built on first use and kept for the whole run. It is a shared_ptr because the requests take it
  // as their delegate and reportAppUpdate makes a weak_ptr from it.
  static const auto instance = std::make_shared<QVDataHelper>();
  return instance;
}

// With the slots empty, a late reply from an earlier request matches nothing, and with the flag
// down the next cached splash reply can schedule its network load again.
void QVDataHelper::resetForTesting() {
  QVUnreadCounters::getInstance()->resetForTesting();
  constantsRequestModel_.reset();
  updateAppRequestModel_.reset();
  configKeysRequestModel_.reset();
  pushBindRequestModel_.reset();
  pushUnbindRequestModel_.reset();
  splashAdRequestModel_.reset();
  splashReloadPending_ = false;
}

// Back to no running requests between tests (the counters reset themselves).
RUXI_RESET_HOOK(QVDataHelperCounts, 10) { QVDataHelper::getInstance()->resetForTesting(); }

// ---- Counters (forwarded) ----

uint64_t QVDataHelper::timelineCount() { return QVUnreadCounters::timelineCount(); }
void QVDataHelper::setTimelineCount(uint64_t count) { QVUnreadCounters::setTimelineCount(count); }
int64_t QVDataHelper::suggestCount() { return QVUnreadCounters::suggestCount(); }
void QVDataHelper::setSuggestCount(int64_t count) { QVUnreadCounters::setSuggestCount(count); }
bool QVDataHelper::firstTimeBind() { return QVUnreadCounters::firstTimeBind(); }
void QVDataHelper::setFirstTimeBind(bool firstTime) { QVUnreadCounters::setFirstTimeBind(firstTime); }
uint64_t QVDataHelper::activityCount() { return QVUnreadCounters::activityCount(); }
uint64_t QVDataHelper::totalMessageCount() { return QVUnreadCounters::totalMessageCount(); }
uint64_t QVDataHelper::messageCountWithMessageType(uint64_t type) {
  return QVUnreadCounters::messageCountWithMessageType(type);
}

uint64_t QVDataHelper::messageCount() const { return QVUnreadCounters::getInstance()->messageCount(); }
uint64_t QVDataHelper::pmCount() const { return QVUnreadCounters::getInstance()->pmCount(); }
uint64_t QVDataHelper::rssFeedCount() const { return QVUnreadCounters::getInstance()->rssFeedCount(); }
uint64_t QVDataHelper::latestMessageType() const { return QVUnreadCounters::getInstance()->latestMessageType(); }
void QVDataHelper::setLatestMessageType(uint64_t type) { QVUnreadCounters::getInstance()->setLatestMessageType(type); }
void QVDataHelper::setMessageCount(uint64_t count) { QVUnreadCounters::getInstance()->setMessageCount(count); }
void QVDataHelper::setPmCount(uint64_t count) { QVUnreadCounters::getInstance()->setPmCount(count); }
void QVDataHelper::setActivityCount(uint64_t count) { QVUnreadCounters::getInstance()->setActivityCount(count); }
void QVDataHelper::setRssFeedCount(uint64_t count) { QVUnreadCounters::getInstance()->setRssFeedCount(count); }
void QVDataHelper::clearMessage() { QVUnreadCounters::getInstance()->clearMessage(); }
double QVDataHelper::lastUpdateTime() const { return QVUnreadCounters::getInstance()->lastUpdateTime(); }
void QVDataHelper::updateMessageCount() { QVUnreadCounters::getInstance()->updateMessageCount(); }
void QVDataHelper::refreshMyProfile() { QVUnreadCounters::getInstance()->refreshMyProfile(); }

void QVDataHelper::refreshMyselfPersonInfoWithSuccessBlockFailureBlock(std::function<void()> success,
                                                                       std::function<void()> failure) {
  QVUnreadCounters::getInstance()->refreshMyselfPersonInfoWithSuccessBlockFailureBlock(std::move(success),
                                                                                       std::move(failure));
}

const std::shared_ptr<WSQVCountRequestModel>& QVDataHelper::countRequestModel() const {
  return QVUnreadCounters::getInstance()->countRequestModel();
}

const std::shared_ptr<WSQVPersonInfoRequestModel>& QVDataHelper::personInfoRequestModel() const {
  return QVUnreadCounters::getInstance()->personInfoRequestModel();
}

// ---- Constants and prompts ----

void QVDataHelper::checkConstants() {
  // A new model replaces a running one, whose late reply then no longer matches the slot.
  constantsRequestModel_ = std::make_shared<WSQVConstantsRequestModel>();
  // Set before load(); constantsDidLoad takes lastAppVersion from this same model to judge the
  // prompts.
  constantsRequestModel_->setLastAppVersion(WSQVUserSettings::getInstance()->appVersion());
  constantsRequestModel_->setDelegate(getInstance());
  constantsRequestModel_->load();
}

void QVDataHelper::constantsDidLoad() {
  // The local copy keeps the model alive until the method returns. The constants must be stored
  // before the prompts run, because those read constantItem() back from the settings.
  auto model = constantsRequestModel_;
  WSQVUserSettings::getInstance()->setConstantInfo(model->constantInfo());
  showUpdatePromptsWithLastVersion(model->lastAppVersion().value_or(""));
  constantsRequestModel_.reset();
}

void QVDataHelper::showUpdatePromptsWithLastVersion(const std::string& last) {
  auto settings = WSQVUserSettings::getInstance();
  auto item = settings->constantItem();
  // Without constants there is nothing to compare with, so neither badges nor prompts appear.
  if (!item) return;
  const auto& least = item->leastAppVersion();
  const auto& latest = item->latestAppVersion();
  // With last 4.0.0, least 4.1.0 and latest 4.3.0, both flags are true: the badges can go up, and
  // on Wi-Fi the prompt is the forced one. With last 4.2.0 only behindLatest is true, and the
  // ordinary prompt may follow. A bound that is absent makes its flag false.
  bool forced = least && versionIsOlder(last, *least);
  bool behindLatest = latest && versionIsOlder(last, *latest);
  // The badges go up once per published version.
  if (latest && versionIsOlder(settings->shouldShowTabAppVersion(), *latest) && behindLatest) {
    // If the badges were last raised for 4.2.0 and 4.3.0 is now the latest, both go up and 4.3.0
    // is stored. The next reply naming 4.3.0 skips this block, so a badge cleared in the meantime
    // does not come back.
    settings->setShouldShowTabUpdateBadge(true);
    settings->setShouldShowMainSettingUpdateBadge(true);
    settings->setShouldShowTabAppVersion(latest);
  }
  // A prompt is skipped, not put off, away from Wi-Fi.
  if (!Ru_Reachability_rx::isReachableViaWiFi()) return;
  // The order sets the precedence: forced before recall, recall before the ordinary offer, with at
  // most one alert per call.
  if (forced) {
    showUpdateAlert(item->updateContent().value_or(""), false);
  } else if (item->recallAppVersion() && item->recallAppVersionMatches(settings->appVersion() + ".0")) {
    showUpdateAlert(item->recallUpdateContent().value_or(""), true);
  } else if (behindLatest) {
    auto shown = settings->updateNotiLastShowDate();
    double now = fnd::now();
    // The distance counts in both directions. If the last prompt was at 200000 and the clock now
    // says 100000, the gap is 100000 and the prompt shows, rather than staying silent until the
    // clock passes the old date.
    if (!shown || std::fabs(now - *shown) >= kUpdatePromptInterval) {
      showUpdateAlert(item->updateContent().value_or(""), true);
      // Stored only when this ordinary prompt was shown, so a skipped one does not push the next
      // one back.
      settings->setUpdateNotiLastShowDate(now);
    }
  }
}

void QVDataHelper::showUpdateAlert(const std::string& message, bool withIgnore) {
  // The upgrade button must stay first, because the dismiss handler acts on index 0 alone. Without
  // the second button the alert offers no way to ignore it.
  std::vector<std::string> buttons = {fnd::localizedString("立即升级")};
  if (withIgnore) buttons.push_back(fnd::localizedString("忽略"));
  auto alert = ui::AlertView::make(fnd::localizedString("发现新版本"), message, {}, std::move(buttons));
  alert->setDelegate(getInstance());
  alert->show();
}

void QVDataHelper::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) {
  if (index != 0) return;
  // The item is looked up again at dismissal, so the address comes from the constants stored at
  // that moment. With no item or no address, nothing opens.
  auto item = WSQVUserSettings::getInstance()->constantItem();
  auto url = item ? item->appStoreURL() : std::nullopt;
  if (url) ui::Application::shared().openURL(*url);
}

// ---- Server-side user settings, editor info ----

void QVDataHelper::checkDefaultConfigKeys() {
  if (!QVLoginManager::getInstance()->isLoggedIn()) return;
  // A waiting upgrade record is sent along with the settings request. When that report succeeds it
  // clears the record and calls this method again, and the second pass finds no record, so the
  // chain ends there with a fresh settings request in the slot.
  reportAppUpdate();
  configKeysRequestModel_ = std::make_shared<WSQVUserConfigReadRequestModel>();
  configKeysRequestModel_->setDelegate(getInstance());
  configKeysRequestModel_->load();
}

void QVDataHelper::configKeysDidLoad() {
  // The server's values replace the stored ones, all in one go. A failed load does not come here,
  // so the stored settings then stay as they are.
  auto model = configKeysRequestModel_;
  auto settings = WSQVUserSettings::getInstance();
  settings->setConfigAutoSyncFavor(model->autoSyncFavor());
  settings->setConfigDenyFriendPostPush(model->denyFriendPostPush());
  settings->setConfigPMState(model->pmState());
  settings->setConfigPushAddToAlbum(model->pushAddToAlbum());
  settings->setConfigPushAt(model->pushAt());
  settings->setConfigPushComment(model->pushComment());
  settings->setConfigPushEvent(model->pushEvent());
  settings->setConfigPushFollower(model->pushFollower());
  settings->setConfigPushGift(model->pushGift());
  settings->setConfigPushLike(model->pushLike());
  settings->setConfigPushPM(model->pushPrivateMessage());
  settings->setConfigPushPhotoDraft(model->pushPhotoDraft());
  configKeysRequestModel_.reset();
}

void QVDataHelper::refreshEditorInfo() { QVUnreadCounters::getInstance()->refreshEditorInfo(); }

void QVDataHelper::apnBind() {
  auto settings = WSQVUserSettings::getInstance();
  auto token = WSQVAccountItem::getInstance()->apnToken();
  // Without a token no request can be made, so the bind counts as failed at once and the flag
  // records it.
  if (!token || token->empty()) {
    settings->setApnBindFailed(true);
    return;
  }
  auto model = std::make_shared<WSQVPushBindRequestModel>();
  // The outcome goes through these blocks and not through the delegate, which is why the reply
  // routing has no branch for push requests. They capture nothing and reach the settings through
  // the singleton, so they do not depend on this object.
  model->initWithSuccessBlockFailureBlock([] { WSQVUserSettings::getInstance()->setApnBindFailed(false); },
                                          [] { WSQVUserSettings::getInstance()->setApnBindFailed(true); });
  model->setDisplayErrorInfo(false);
  model->setAccessToken(*token);
  // The slot holds the model after this method returns, until another bind, a memory warning or a
  // reset lets go of it.
  pushBindRequestModel_ = model;
  model->load();
}

// ---- The product's QQ microblog account ----

void QVDataHelper::tencentAccountDidRegister() { TencentEngine::getInstance()->tencentAccountDidRegister(); }
void QVDataHelper::tencentAccountDidBind() { TencentEngine::getInstance()->tencentAccountDidBind(); }
void QVDataHelper::followRUXIOnTencent() { TencentEngine::getInstance()->followRUXIOnTencent(); }

void QVDataHelper::followOnQQWeiboWithOpenId(const std::string& openId) {
  // Both blocks are empty: neither outcome is stored or reported back to the caller.
  TencentEngine::getInstance()->followAccountWithOpenIdSuccessBlockFailureBlock(
      openId, [] {}, [] {});
}

// Works like apnBind but with its own flag and slot, so a bind and an unbind under way at the same
// time do not overwrite each other's model or result.
void QVDataHelper::apnUnbind() {
  auto settings = WSQVUserSettings::getInstance();
  auto token = WSQVAccountItem::getInstance()->apnToken();
  if (!token || token->empty()) {
    settings->setApnUnBindFailed(true);
    return;
  }
  auto model = std::make_shared<WSQVPushUnbindRequestModel>();
  model->initWithSuccessBlockFailureBlock([] { WSQVUserSettings::getInstance()->setApnUnBindFailed(false); },
                                          [] { WSQVUserSettings::getInstance()->setApnUnBindFailed(true); });
  model->setDisplayErrorInfo(false);
  model->setAccessToken(*token);
  pushUnbindRequestModel_ = model;
  model->load();
}

void QVDataHelper::refreshSplashInfo() {
  // A model that is still waiting is used again, so this call and a scheduled reload share one
  // model and its replies still match the slot.
  if (!splashAdRequestModel_) {
    splashAdRequestModel_ = std::make_shared<WSQVSplashAdRequestModel>();
    splashAdRequestModel_->setDelegate(getInstance());
  }
  // Starts from local data; splashAdDidLoad checks where the reply came from and decides whether a
  // network load has to follow.
  splashAdRequestModel_->loadLocalData();
}

void QVDataHelper::splashAdDidLoad() {
  auto model = splashAdRequestModel_;
  auto item = model->splashAdItem();
  // Posted for a null item too, so observers also hear of a reply that brought no ad. It goes out
  // before the image loads below are started.
  fnd::NotificationCenter::defaultCenter().post(kQVSplashAdNotification, item);
  if (item) {
    // This can run for the cached reply and again for the network's. The file check keeps the
    // second pass from loading images that have arrived in between; entries that are empty or not
    // text are skipped.
    for (const fnd::Value& url : item->preDownloadImageURLs()) {
      const std::string* text = url.stringPtr();
      if (text && !text->empty() && !NQDownloadCacheVyTools::cachedFileDidExistWithURLString(*text))
        QVResourceLoader::loadImageWithUrl(*text);
    }
    const auto& image = item->imageURL();
    if (image && !image->empty() && !NQDownloadCacheVyTools::cachedFileDidExistWithURLString(*image))
      QVResourceLoader::loadImageWithUrl(*image);
  }
  const auto& request = model->httpRequest();
  // A missing request counts as not cached, which ends the chain below instead of scheduling a
  // reload.
  const bool fromCache = request && request->didUseCachedResponse();
  if (fromCache && !splashReloadPending_) {
    // The network's reply refreshes the item and the cache for the next launch.
    splashReloadPending_ = true;
    // Weak, so the timer does not keep the request alive: if the model is gone when the delay
    // ends, the block does nothing.
    std::weak_ptr<WSQVSplashAdRequestModel> weakModel = model;
    fnd::dispatchAfter(kSplashNetworkReloadDelay, fnd::mainQueue(), [weakModel] {
      if (auto again = weakModel.lock()) again->load();
    });
    // The slot must stay filled here. It keeps the model alive for the delayed load and lets that
    // load's reply be routed back to this method.
    return;
  }
  // The second reply ends up here whatever its source, because the flag is already up. Even if
  // load() were answered from the cache again, no further reload would be scheduled, and the next
  // refresh starts with a new model.
  splashReloadPending_ = false;
  splashAdRequestModel_.reset();
}

void QVDataHelper::didReceiveMemoryWarning() {
  // A delegate request dropped here no longer matches its slot, so its late reply changes no
  // settings. The splash slot is left out, since its delayed reload relies on that model staying
  // alive.
  QVUnreadCounters::getInstance()->didReceiveMemoryWarning();
  pushBindRequestModel_.reset();
  pushUnbindRequestModel_.reset();
  constantsRequestModel_.reset();
  configKeysRequestModel_.reset();
  updateAppRequestModel_.reset();
}

// ---- Reply routing ----

void QVDataHelper::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::Value&) {
  if (!caller) return;
  // Identity picks the handler, not type: an answer from a model that has since been replaced
  // falls through every branch. The app-update report is not listed because it answers through its
  // own blocks.
  if (constantsRequestModel_ && caller.get() == constantsRequestModel_.get()) {
    constantsDidLoad();
  } else if (configKeysRequestModel_ && caller.get() == configKeysRequestModel_.get()) {
    configKeysDidLoad();
  } else if (splashAdRequestModel_ && caller.get() == splashAdRequestModel_.get()) {
    splashAdDidLoad();
  }
}

void QVDataHelper::webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                              const fnd::ErrorRef&) {
  if (!caller) return;
  // The stored constants stay; the user-settings slot stays until the next
  // call replaces it.
  if (constantsRequestModel_ && caller.get() == constantsRequestModel_.get()) {
    constantsRequestModel_.reset();
  } else if (splashAdRequestModel_ && caller.get() == splashAdRequestModel_.get()) {
    // No "SplashAd": the splash screens go on without an item.
    splashReloadPending_ = false;
    // Emptied so that the next refreshSplashInfo builds a new model instead of using the failed
    // one again.
    splashAdRequestModel_.reset();
  }
}

// ---- Upgrades ----

int QVDataHelper::compareVersions(const std::string& a, const std::string& b) {
  // Below zero when a is older, zero when they are equal, above zero when a is newer. Callers use
  // the sign alone.
  return NSStringVersion::compareVersions(a, b);
}

void QVDataHelper::checkAppUpdate() {
  auto settings = WSQVUserSettings::getInstance();
  // Both versions are read up front, because once setAppVersion has run below, an upgrade can no
  // longer be told from an ordinary start.
  const std::string stored = settings->appVersion();
  const std::string running = fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey);
  // A first run (or a first run after reinstalling): signed out of the outside sign-in engines.
  if (stored == kFirstVersion) QVLoginManager::getInstance()->logoutFrom3thParty();
  checkAppUpdateWithFromTo(stored, running);
  int order = compareVersions(stored, running);
  // With 4.2.0 stored and 4.1.0 running, a downgrade, only the old log file goes. From 4.0.2 to
  // 4.2.0 the full clean-up runs, and equal versions need neither.
  if (order > 0) {
    FWStat::getInstance()->removeOldLogFile();
  } else if (order < 0) {
    appDidUpdateFormVersionToVersion(stored, running);
  }
  // Must come before checkConstants, which puts the stored version on its request. It comes after
  // the clean-up, so a run that ends earlier still finds the old version next time and repeats the
  // upgrade steps.
  settings->setAppVersion(running);
  checkConstants();
  settings->refreshBindStateWithSuccessBlockFailureBlock({}, {});
}

void QVDataHelper::checkAppUpdateWithFromTo(const std::string& from, const std::string& to) {
  if (!versionIsOlder(from, to)) return;
  fnd::Dictionary record;
  record.set("from", fnd::Value(from));
  record.set("to", fnd::Value(to));
  // Saved before the report is tried: an upgrade made while signed out stays on record and is sent
  // once checkDefaultConfigKeys runs for a signed-in user.
  WSQVUserSettings::getInstance()->setAppUpdateInfo(fnd::Value(std::move(record)));
  reportAppUpdate();
}

void QVDataHelper::reportAppUpdate() {
  auto settings = WSQVUserSettings::getInstance();
  fnd::Value record = settings->appUpdateInfo();
  const fnd::Dictionary* entries = record.dictPtr();
  // A cleared record is no dictionary and stops here, so an upgrade already reported is not sent
  // again. The two entries expected are "from" and "to", as checkAppUpdateWithFromTo writes them.
  if (!entries || entries->size() != 2 || !QVLoginManager::getInstance()->isLoggedIn()) return;
  // A report still under way is cancelled, so that only the new one, made from the current record,
  // is left to clear it.
  if (updateAppRequestModel_) updateAppRequestModel_->clearDelegateAndCancel();
  // The model sits in a member of this object and holds the block, so a strong pointer inside it
  // would make a cycle.
  std::weak_ptr<QVDataHelper> weakSelf = getInstance();
  updateAppRequestModel_ = WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVUpdateAppRequestModel>(
      [weakSelf] {
        // Cleared before checkDefaultConfigKeys, which calls reportAppUpdate again. With the
        // record still in place, each success would start another report without end.
        WSQVUserSettings::getInstance()->setAppUpdateInfo(fnd::Value());
        if (auto self = weakSelf.lock()) self->checkDefaultConfigKeys();
      },
      // The record stays for the next activation or sign-in.
      [] {});
  // Taken from the record and not from the running version, since the upgrade may have happened in
  // an earlier run.
  updateAppRequestModel_->setFrom(items::stringOf(record["from"]));
  updateAppRequestModel_->setTo(items::stringOf(record["to"]));
  updateAppRequestModel_->load();
}

void QVDataHelper::appDidUpdateFormVersionToVersion(const std::string& from, const std::string& to) {
  // Gets the version the user comes from, because that decides which old files have to go.
  clearPreviousVersionCachesWithVersion(from);
  QVIntroManager::getInstance()->updateResetIntroStateFormVersionToVersion(from, to);
  FWStat::getInstance()->removeOldLogFile();
}

void QVDataHelper::clearPreviousVersionCachesWithVersion(const std::string& oldVersion) {
  // Coming from 4.0.9, the old folders and the signed-in user's log files are removed, except the
  // played progress; coming from 4.1.0 they are left alone. The caches are cleared in both cases.
  if (versionIsOlder(oldVersion, "4.1.0")) {
    const std::string documents = fnd::AppHome::documentsPath();
    fnd::FileManager::removeItem(documents + "/weather");
    fnd::FileManager::removeItem(documents + "/online_audio_filters");
    removeUserDocuments(kPlayedProgressPrefix);
  }
  // Not forced: a forced clear would also remove the played progress that was spared just above.
  clearCacheForced(false);
}

void QVDataHelper::clearCacheForced(bool forced) {
  kits::MusicPlayerManager::shared().cleanCache();
  NQDownloadCache::sharedCache()->removeCachedPath();
  // The signed-in user's play history survives the clear of every caches file.
  const std::string history = cachesLogFilePath(kPlayHistoryName);
  const std::string parked = fnd::AppHome::cachesPath() + "/tmp/" + kPlayHistoryName;
  bool moved = false;
  if (!history.empty() && fnd::FileManager::fileExists(history)) {
    fnd::FileManager::createDirectory(fnd::AppHome::cachesPath() + "/tmp", true);
    // A copy left from an earlier clear is removed first, so that the move finds its target free.
    fnd::FileManager::removeItem(parked);
    moved = fnd::FileManager::moveItem(history, parked);
  }
  fnd::FileManager::removeItem(QVUserLogFiles::cachesLogFolder());
  if (moved) {
    // The folder was removed just before, so it has to be made again for the file to have a place
    // to return to.
    fnd::FileManager::createDirectory(QVUserLogFiles::cachesLogFolder(), true);
    fnd::FileManager::moveItem(parked, history);
  }
  QVChatManager::removeCache();
  // Passing nullptr spares no file, so here the played progress goes as well. When nobody is
  // signed in, the call does nothing.
  if (forced) removeUserDocuments(nullptr);
}
