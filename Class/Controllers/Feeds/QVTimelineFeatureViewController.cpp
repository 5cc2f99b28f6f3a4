/*
 * Fills a page from two independent requests, one for banners and one for entries, and answers the
 * taps on its tiles. On the first display both requests read their stored replies, and a reply
 * handler asks the service again when its answer came from the cache. Banner replies feed one
 * headline row at index 0 and entry replies rebuild or extend the two-tile rows below it, so
 * either may arrive first. filterSet_ spans the pages of one list and is emptied with each new
 * first page. Native ads load on the side and enter the table only while entry replies build rows.
 */
#include "Class/Controllers/Feeds/QVTimelineFeatureViewController.h"

#include <mutex>

#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/Controllers/Feeds/QVDiscoveryHalfCell.h"
#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"
#include "Class/Controllers/Feeds/QVDiscoveryHeadlineCell.h"
#include "Class/Controllers/Feeds/QVDiscoveryHeadlineCellItem.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVBannerItem.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-Common/Statistics/QVThirdStatsItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "Platform/Kits/OnlineConfigKit.h"
#include "Platform/UI/Screen.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

constexpr const char* kFeatureMoreCount = "mainTabDiscoveryPostMoreCount";
constexpr int64_t kFeatureMoreStatType = 14;
// Base of the tags on a tile's controls, ads or not: tag 10 means entry 0 (left) and tag 11 entry
// 1 (right) in discoveryHalfCellPostPressedWithInfo.
constexpr int kFeatureAdTagBase = 10;

// Binds the selector strings the cells send to this class's handlers. The routes belong to the
// class and not to one screen, so call_once keeps a second instance from registering them again.
void registerFeatureSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using F = QVTimelineFeatureViewController;
    NSObjectTools::registerRoute<F>(QVDiscoveryHeadlineCell::kBannerPressed, &F::headlineCellButtonPressedWithInfo);
    NSObjectTools::registerRoute<F>(QVDiscoveryHalfCell::kPostPressed, &F::discoveryHalfCellPostPressedWithInfo);
    NSObjectTools::registerRoute<F>(QVDiscoveryHalfCell::kTagPressed, &F::discoveryHalfCellTagPressedWithInfo);
    NSObjectTools::registerRoute<F>(QVDiscoveryHalfCell::kDescriptionPressed,
                                    &F::discoveryHalfCellDescriptionPressedWithInfo);
    NSObjectTools::registerRoute<F>(QVDiscoveryHalfCell::kPlayPressed, &F::discoveryHalfCellPlayButtonPressedWithInfo);
  });
}

// False also when there is no model or no HTTP request yet. The reply handlers use it to decide on
// a follow-up network request; a reply from the network answers false, which ends the chain after
// one extra load.
bool featureCameFromCache(const std::shared_ptr<WSBaseRequestModel>& model) {
  const auto& request = model ? model->httpRequest() : nullptr;
  return request && request->didUseCachedResponse();
}

std::optional<std::string> featureParameter(const std::string& name) {
  return kits::OnlineConfigKit::shared().getConfigParams(name);
}

// A missing or non-string property becomes an empty string, so an ad with gaps in its data still
// yields a tile.
std::string featureAdText(const kits::NativeAdData& ad, const char* key) {
  const fnd::Value& v = ad.properties().get(key);
  return v.isString() ? v.string() : std::string();
}

}  // namespace

QVTimelineFeatureViewController::QVTimelineFeatureViewController() { registerFeatureSelectors(); }

// Delayed calls are queued under this object's address; any still waiting must go before the
// object does.
QVTimelineFeatureViewController::~QVTimelineFeatureViewController() { fnd::RunLoop::main().cancelPerforms(this); }

// ---- Models ---------------------------------------------------------------------------------------

const std::shared_ptr<WSQVRecommendGeneralBannersRequestModel>& QVTimelineFeatureViewController::bannersRequestModel() {
  // Made on first use and not in the constructor: weak_from_this().lock() is null until a
  // shared_ptr owns the screen, and a model made then would get a null delegate and report its
  // replies to nobody.
  if (!bannersRequestModel_) {
    bannersRequestModel_ = std::make_shared<WSQVRecommendGeneralBannersRequestModel>();
    bannersRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return bannersRequestModel_;
}

// Created lazily for the same reason as the banners model: the delegate needs an owned screen. One
// model serves both the first page and the load-more requests, so its isLoadingMore() tells the
// reply handler which it was.
const std::shared_ptr<WSQVDiscoveryRequestModel>& QVTimelineFeatureViewController::discoveryChannelRequestModel() {
  if (!discoveryChannelRequestModel_) {
    discoveryChannelRequestModel_ = std::make_shared<WSQVDiscoveryRequestModel>();
    discoveryChannelRequestModel_->setDelegate(
        std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return discoveryChannelRequestModel_;
}

// Gets no delegate: the calls only report a tap, and their replies are not used here.
const std::shared_ptr<WSQVAdvertisingStatsRequestModel>&
QVTimelineFeatureViewController::advertisingStatsRequestModel() {
  if (!advertisingStatsRequestModel_)
    advertisingStatsRequestModel_ = std::make_shared<WSQVAdvertisingStatsRequestModel>();
  return advertisingStatsRequestModel_;
}

const std::shared_ptr<QVDiscoveryHeadlineCellItem>& QVTimelineFeatureViewController::headlineCellItem() {
  // The height is the screen width times kHeightRatio, fixed when the row is made.
  // bannersDidGetResults drops the row on an empty reply, so a later call builds a new one without
  // banners.
  if (!headlineCellItem_)
    headlineCellItem_ = std::make_shared<QVDiscoveryHeadlineCellItem>(ui::Screen::main().size().width *
                                                                      QVDiscoveryHeadlineCellItem::kHeightRatio);
  return headlineCellItem_;
}

// ---- The screen ------------------------------------------------------------------------------------

void QVTimelineFeatureViewController::viewDidLoad() {
  QVFeedsTableViewController::viewDidLoad();
  filterSet_.clear();
}

void QVTimelineFeatureViewController::viewWillAppear(bool animated) {
  QVFeedsTableViewController::viewWillAppear(animated);
  // Later appearances start nothing from here; from then on, new data comes with a pulled refresh,
  // a load-more or a request saved by cancelAppRequests.
  if (!isFirstDisplay()) return;
  for (const auto& model : {std::static_pointer_cast<WSQVBaseRequestModel>(bannersRequestModel()),
                            std::static_pointer_cast<WSQVBaseRequestModel>(discoveryChannelRequestModel())}) {
    // The pool must hold each model once, so it is searched before the push.
    if (std::find(requestPool().begin(), requestPool().end(), model) == requestPool().end())
      requestPool().push_back(model);
    model->loadLocalData();
  }
  checkShouldShowGDTNativeAd();
}

void QVTimelineFeatureViewController::cancelAppRequests() {
  // Reads the fields and not the getters, so leaving the page does not create models merely to
  // cancel them; a model never used is null and skipped.
  for (const auto& model : {std::static_pointer_cast<WSQVBaseRequestModel>(discoveryChannelRequestModel_),
                            std::static_pointer_cast<WSQVBaseRequestModel>(bannersRequestModel_)}) {
    if (!model) continue;
    // Saved before the cancel, because afterwards inProgress() could no longer tell that a request
    // was cut off.
    if (model->inProgress()) saveRequestModel(model);
    model->clearDelegateAndCancel();
  }
  QVFeedsTableViewController::cancelAppRequests();
}

void QVTimelineFeatureViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVFeedsTableViewController::itemsWillReloadWithTableView(table);
  // Both requests ask for their first page. The reply to the second one rebuilds the list, while
  // the first only refreshes the headline row.
  loadRequestModel(bannersRequestModel(), false);
  loadRequestModel(discoveryChannelRequestModel(), false);
  QVUnreadCounters::getInstance()->updateMessageCount();
  checkShouldShowGDTNativeAd();
}

void QVTimelineFeatureViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVFeedsTableViewController::moreItemsWillLoadWithTableView(table);
  // Only the entries have further pages; the banners are left as they are.
  loadRequestModel(discoveryChannelRequestModel(), true);
  FWStat::getInstance()->addStatObjectForType(fnd::Value(kFeatureMoreCount), kFeatureMoreStatType);
  kits::FirstAnalyticsKit::shared().beginTimedEvent(kFeatureMoreCount);
  checkShouldShowGDTNativeAd();
}

void QVTimelineFeatureViewController::reloadIfShown() {
  // Redraws the tiles after a player change, but only while the page is in a window, so a hidden
  // page does no table work for it.
  if (isViewLoaded() && view()->window()) tableView()->reloadData();
}

void QVTimelineFeatureViewController::feedsPlayerDidPlay(const fnd::Notification& n) {
  QVFeedsTableViewController::feedsPlayerDidPlay(n);
  reloadIfShown();
}

void QVTimelineFeatureViewController::feedsPlayerDidPause(const fnd::Notification& n) {
  QVFeedsTableViewController::feedsPlayerDidPause(n);
  reloadIfShown();
}

void QVTimelineFeatureViewController::feedsPlayerDidResume(const fnd::Notification& n) {
  QVFeedsTableViewController::feedsPlayerDidResume(n);
  reloadIfShown();
}

void QVTimelineFeatureViewController::feedsPlayerDidStop(const fnd::Notification& n) {
  QVFeedsTableViewController::feedsPlayerDidStop(n);
  reloadIfShown();
}

// ---- Ads --------------------------------------------------------------------------------------------

void QVTimelineFeatureViewController::checkShouldShowGDTNativeAd() {
  // The general switch can only turn the flag on; any other value leaves it as it was. The switch
  // for this app version comes second and wins: showFeed "1" with a version value of "0" ends at
  // false, and a version value of "1" is enough alone. With neither set, the flag keeps its value
  // from the last check.
  if (featureParameter("showFeed") == "1") showGDTFeedAd_ = true;
  const auto perVersion = featureParameter(
      fnd::format("%@_%@", std::string("showFeed"), fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey)));
  if (perVersion == "1") {
    showGDTFeedAd_ = true;
  } else if (perVersion == "0") {
    showGDTFeedAd_ = false;
  }
  if (showGDTFeedAd_) loadGDTNativeAd();
}

void QVTimelineFeatureViewController::loadGDTNativeAd() {
  const auto info = featureParameter("GDT_Info");
  const fnd::Value parsed = info ? fnd::parseJson(*info) : fnd::Value();
  const fnd::Value& appKey = parsed["appkey"];
  const fnd::Value& placement = parsed["placementId"];
  // A missing parameter leaves parsed as an empty value, so it ends here too, together with text
  // that is not an object. Nothing is replaced in that case: an earlier nativeAd_ and its ads stay
  // in use.
  if (!parsed.isDict() || !appKey.isString() || !placement.isString()) {
    LOG::info("Feeds", "native ads skipped: GDT_Info is not an object with appkey and placementId");
    return;
  }
  nativeAd_ = std::make_shared<kits::NativeAd>(appKey.string(), placement.string());
  // shared_from_this() throws if no shared_ptr owns the screen, so this must not be reached from
  // the constructor.
  nativeAd_->setController(shared_from_this());
  nativeAd_->setDelegate(std::dynamic_pointer_cast<kits::NativeAdDelegate>(shared_from_this()));
  nativeAd_->loadAd(kNativeAdCount);
}

void QVTimelineFeatureViewController::nativeAdSuccessToLoad(
    const std::vector<std::shared_ptr<kits::NativeAdData>>& ads) {
  // Replaces the whole list but touches no rows: tiles already built keep their own ad through
  // currentAdData, and the new ads appear as further rows are added.
  nativeAdDataArray_ = ads;
  hasNativeAds_ = true;
}

void QVTimelineFeatureViewController::nativeAdFailToLoad(int code) {
  LOG::info("Feeds", "native ads failed to load: %@", static_cast<int64_t>(code));
  // Both the list and the flag are reset, so nativeAdDataArray() answers null and the row builder
  // adds no ad until a later load succeeds.
  nativeAdDataArray_.clear();
  hasNativeAds_ = false;
}

void QVTimelineFeatureViewController::clickAdOfEntry(const std::shared_ptr<QVDiscoveryItem>& entry) {
  // Entries that carry no ad data give null and do nothing, so callers may pass any entry, even
  // null.
  auto ad = entry ? fnd::objectCast<kits::NativeAdData>(entry->currentAdData()) : nullptr;
  if (ad && nativeAd_) nativeAd_->clickAd(ad);
}

// ---- Replies ------------------------------------------------------------------------------------------

void QVTimelineFeatureViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                    const fnd::Value& results) {
  // The base sees each reply first. The comparison is by identity with the fields, so a reply for
  // a model that was never made here matches neither branch.
  QVFeedsTableViewController::webServiceCallerDidGetResults(caller, results);
  if (!caller) return;
  if (caller == bannersRequestModel_) {
    bannersDidGetResults();
  } else if (caller == discoveryChannelRequestModel_) {
    entriesDidGetResults();
  }
}

void QVTimelineFeatureViewController::bannersDidGetResults() {
  const auto& banners = bannersRequestModel_->bannerItems();
  auto rows = this->rows();
  if (!banners.empty()) {
    auto headline = headlineCellItem();
    // Tested before the new list is stored below: an empty headline is one just created, which
    // still needs its place at row 0. One that already has banners is left where it is and only
    // gets new contents.
    if (headline->banners().empty() && !rows.containsCellItem(headline)) rows.insertCellItem(headline, 0);
    fnd::Array list;
    for (const auto& banner : banners) list.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(banner)));
    headline->setRawObject(fnd::Value(std::move(list)));
    tableView()->reloadData();
    delayLoadImagesForOnscreenRows();
  } else {
    if (headlineCellItem_) {
      // An empty reply takes the headline out of the table and forgets it. Without the reset,
      // entriesDidGetResults would go on holding a row with outdated banners and add it again on
      // the next first page.
      const uint64_t at = rows.rowIndexForCellItem(headlineCellItem_);
      if (at != FWTableRows::kNotFound) rows.removeCellItemAtIndex(at);
    }
    headlineCellItem_.reset();
    tableView()->reloadData();
  }
  if (featureCameFromCache(bannersRequestModel_)) loadRequestModel(bannersRequestModel_, false);
}

void QVTimelineFeatureViewController::entriesDidGetResults() {
  auto model = discoveryChannelRequestModel_;
  auto rows = this->rows();
  if (model->isLoadingMore()) {
    // A further page keeps filterSet_, so an entry already shown on an earlier page is dropped
    // when it comes again.
    tableView()->trimDataSource(*rows.array());
  } else {
    // A first page starts over. The ids must go together with the rows; if they stayed, a refresh
    // would filter out every entry with an id that was on screen before. The headline is put back
    // first, as clear() took it out too.
    filterSet_.clear();
    rows.clear();
    if (headlineCellItem_ && !headlineCellItem_->banners().empty()) rows.addCellItem(headlineCellItem_);
  }
  dataSourceAddObjectFromDiscoveryItems(model->discoveryItems());
  if (model->hasMoreData()) {
    // The last row depends on the model: a load-more row while there are more pages, else a
    // closing placeholder, and none of the two when the table is empty.
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
  }
  if (featureCameFromCache(model)) loadRequestModel(model, false);
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
}

void QVTimelineFeatureViewController::dataSourceAddObjectFromDiscoveryItems(
    const std::vector<std::shared_ptr<QVDiscoveryItem>>& entries) {
  for (const auto& entry : entries) {
    if (!entry) continue;
    // A post remembers the title of the entry it came from. This happens before the id filter, so
    // it also applies to a post whose entry is then dropped as a duplicate.
    if (entry->type() == 2)
      if (auto post = std::dynamic_pointer_cast<QVPostItem>(entry->baseItem())) post->setMyReferTag(entry->title());
    // Types 2 to 6 are the ones the tap handler can open. Type 9 marks tiles made here from native
    // ads, so an entry of that type in a reply is not accepted.
    if (entry->type() < 2 || entry->type() > 6) continue;
    // Entries without an id cannot be compared and are added each time. The type test comes first,
    // so a rejected entry does not block its id for a later one.
    if (const auto& id = entry->qvId()) {
      if (filterSet_.count(*id)) continue;
      filterSet_.insert(*id);
    }
    addHalfFeedCellItemIntoDataSourceWithDiscoveryItem(entry);
  }
}

void QVTimelineFeatureViewController::addHalfFeedCellItemIntoDataSourceWithDiscoveryItem(
    const std::shared_ptr<QVDiscoveryItem>& entry) {
  auto rows = this->rows();
  // Tiles fill up in pairs: if the last row is a tile row with one entry, the new entry becomes
  // its right tile. Three entries a, b, c thus give the rows (a, b) and (c), and the first entry
  // of the next page may join c if that row is last again.
  if (auto last = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(rows.lastCellItem())) {
    auto entries = last->entries();
    if (entries.size() < 2) {
      entries.push_back(entry);
      last->setEntries(entries);
      return;
    }
  }
  // Counts all rows, the headline included. With 6 rows the next one is the seventh: 6 % 10 is 6,
  // and 6 / 10 picks ad 0; with 16 rows it is ad 1. An index past the loaded ads gives an ordinary
  // row instead. showFeed need only be present here, whatever its value.
  const uint64_t n = rows.cellItemsCount();
  const size_t adIndex = static_cast<size_t>(n / 10);
  if (n % 10 == 6 && featureParameter("showFeed") && hasNativeAds_ && nativeAdDataArray_.size() > adIndex) {
    currentAdData_ = nativeAdDataArray_[adIndex];
    auto ad = std::make_shared<QVDiscoveryItem>();
    ad->setImageUrl(featureAdText(*currentAdData_, "icon"));
    ad->setSummary(fnd::format(kAdSummaryFormat, featureAdText(*currentAdData_, "desc")));
    ad->setTitle(featureAdText(*currentAdData_, "title"));
    // Type 9 is what the tap handlers test to send the tap to the ad kit instead of opening a
    // page.
    ad->setType(9);
    ad->setCurrentAdData(currentAdData_);
    auto adRow = std::make_shared<QVDiscoveryHalfCellItem>();
    adRow->setEntries({ad});
    rows.addCellItem(adRow);
    if (nativeAd_ && isViewLoaded()) nativeAd_->attachAdToView(currentAdData_, view());
    // The ad row now ends the table with one tile, so this call takes the branch at the top and
    // puts the entry to the ad's right; it cannot recurse further.
    addHalfFeedCellItemIntoDataSourceWithDiscoveryItem(entry);
    return;
  }
  auto row = std::make_shared<QVDiscoveryHalfCellItem>();
  row->setEntries({entry});
  rows.addCellItem(row);
}

std::vector<std::shared_ptr<QVPostItem>> QVTimelineFeatureViewController::playlistPostItems() const {
  std::vector<std::shared_ptr<QVPostItem>> posts;
  for (const auto& item : rows()) {
    auto row = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(item);
    if (!row) continue;
    for (const auto& entry : row->entries()) {
      // The type is checked before the cast, so ads and other kinds of entry do not enter the
      // playlist; a type 2 entry whose base item is not a post is left out as well.
      if (entry->type() != 2) continue;
      if (auto post = std::dynamic_pointer_cast<QVPostItem>(entry->baseItem())) posts.push_back(std::move(post));
    }
  }
  return posts;
}

// ---- Cell actions ------------------------------------------------------------------------------------------

void QVTimelineFeatureViewController::headlineCellButtonPressedWithInfo(const fnd::Value& info) {
  auto row = info["FWTableCellItem"].objectAs<QVDiscoveryHeadlineCellItem>();
  auto control = info["FWTableControl"].objectAs<ui::View>();
  if (!row || !control) return;
  auto banners = row->banners();
  // The control's tag gives the banner: kBannerTagBase is banner 0, the next tag banner 1. The
  // range test covers a tag that no longer fits because a refresh brought fewer banners.
  const long index = static_cast<long>(control->tag()) - QVDiscoveryHeadlineCell::kBannerTagBase;
  if (index < 0 || index >= static_cast<long>(banners.size())) return;
  const auto& banner = banners[static_cast<size_t>(index)];
  if (!banner->gotoPageItem()) return;
  // The statistics call goes out before the login check, so a tap counts even if the user must log
  // in first. A banner with no page to go to has already returned and is not counted.
  if (banner->thirdStatsItem() && banner->thirdStatsItem()->thirdStatusUrl())
    advertisingStatsRequestModel()->loadWithUrl(*banner->thirdStatsItem()->thirdStatusUrl());
  if (!QVHomeTimelineServices::needCheckLogin(banner->gotoPageItem(), navigationController()))
    QVHomeTimelineServices::handlePush(banner->gotoPageItem());
}

void QVTimelineFeatureViewController::discoveryHalfCellPostPressedWithInfo(const fnd::Value& info) {
  auto row = info["FWTableCellItem"].objectAs<QVDiscoveryHalfCellItem>();
  auto control = info["FWTableControl"].objectAs<ui::View>();
  if (!row || !control) return;
  auto entries = row->entries();
  // Tag 11 gives index 1; in a row with a single entry that is out of range and the tap is
  // ignored.
  const long index = static_cast<long>(control->tag()) - kFeatureAdTagBase;
  if (index < 0 || index >= static_cast<long>(entries.size())) return;
  const auto& entry = entries[static_cast<size_t>(index)];
  auto nav = navigationController();
  switch (entry->type()) {
    case 2:
      // The post is opened along with all posts of the page as its playlist, and with the entry's
      // title.
      if (auto post = std::dynamic_pointer_cast<QVPostItem>(entry->baseItem()))
        QVHomeTimelineServices::pushPost(nav, post, playlistPostItems(), entry->title());
      break;
    case 3: QVHomeTimelineServices::pushAlbum(nav, std::dynamic_pointer_cast<QVAlbumItem>(entry->baseItem())); break;
    case 4: QVHomeTimelineServices::pushTag(nav, std::dynamic_pointer_cast<QVTagItem>(entry->baseItem())); break;
    case 5: QVHomeTimelineServices::pushProfile(nav, std::dynamic_pointer_cast<QVPersonItem>(entry->baseItem())); break;
    case 6: QVHomeTimelineServices::handlePush(entry->gotoPageItem()); break;
    case 9: clickAdOfEntry(entry); break;
    default: break;
  }
}

void QVTimelineFeatureViewController::discoveryHalfCellTagPressedWithInfo(const fnd::Value& info) {
  auto row = info["FWTableCellItem"].objectAs<QVDiscoveryHalfCellItem>();
  const fnd::Value& user = info["FWTableUserInfo"];
  if (!row) return;
  auto entries = row->entries();
  const fnd::Value& index = user["index"];
  // A missing or non-numeric index becomes -1, which skips the ad test and goes on to the tag
  // text.
  const int64_t i = index.isNumber() ? index.int64Value() : -1;
  // On an ad tile a tap on a tag counts as a click on the ad, so this comes before the tag is
  // looked up.
  if (i >= 0 && i < static_cast<int64_t>(entries.size()) && entries[static_cast<size_t>(i)]->type() == 9) {
    clickAdOfEntry(entries[static_cast<size_t>(i)]);
    return;
  }
  const fnd::Value& tag = user["tag"];
  if (!tag.isString()) return;
  QVHomeTimelineServices::pushTag(navigationController(),
                                  QVTagItemFactory::getInstance()->tagItemWithTag(tag.string()));
}

void QVTimelineFeatureViewController::discoveryHalfCellDescriptionPressedWithInfo(const fnd::Value& info) {
  auto row = info["FWTableCellItem"].objectAs<QVDiscoveryHalfCellItem>();
  const fnd::Value& user = info["FWTableUserInfo"];
  // Here the user info is the tile index itself, not a dictionary as in the tag handler.
  if (!row || !user.isNumber()) return;
  auto entries = row->entries();
  const int64_t i = user.int64Value();
  if (i < 0 || i >= static_cast<int64_t>(entries.size())) return;
  // Only an ad reacts to a tap on its description; on other tiles nothing happens.
  if (entries[static_cast<size_t>(i)]->type() == 9) clickAdOfEntry(entries[static_cast<size_t>(i)]);
}

void QVTimelineFeatureViewController::discoveryHalfCellPlayButtonPressedWithInfo(const fnd::Value& info) {
  auto row = info["FWTableCellItem"].objectAs<QVDiscoveryHalfCellItem>();
  const fnd::Value& user = info["FWTableUserInfo"];
  if (!row || !user.isNumber()) return;
  // The number names the side: 2 is the left tile, other values the right. Both fields are set
  // before playingObject() is asked, so that it answers for the button just pressed.
  row->setPlayType(static_cast<unsigned long>(user.int64Value()));
  row->setIsPlayingLeft(user.int64Value() == 2);
  auto object = row->playingObject();
  if (!object) return;
  auto player = QVTFeedPlayer::getInstance();
  // The page's posts go into the playlist before the press is passed on, so the player already has
  // them when it handles the object.
  player->playlist()->appendPlayingObjectsAlbumItem(playlistPostItems(), nullptr);
  player->playButtonPressedWithObject(object);
}
