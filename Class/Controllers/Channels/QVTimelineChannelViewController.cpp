/*
 * Two request models answer through the same delegate callbacks: the list model's replies rebuild
 * the table rows, and the play model's replies fill the feed player's playlist. The pressed card
 * travels in the play model's user info, so the model held in channelPlayFeedsReqestModel_ also
 * tells which card waits or plays. A press replaces that model, and callbacks compare the caller
 * with the member by identity, so it must be stored before the request is sent. needLoadMore_ is
 * armed at each start and spent by the first request for a further page.
 */
#include "Class/Controllers/Channels/QVTimelineChannelViewController.h"

#include <algorithm>
#include <mutex>

#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/RUXI-Common/QVTabBar.h"
#include "Class/Controllers/Discovery/QVDiscoverySearchHolderCellItem.h"
#include "Class/Controllers/Feeds/QVTimelineChannelCell.h"
#include "Class/Controllers/Feeds/QVTimelineChannelCellItem.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "Platform/Kits/OnlineConfigKit.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {

// The card's play button reaches the page by name.
void registerTimelineChannelSelectors() {
  // The constructor runs for each page made, but the class needs its selector registered once per
  // process.
  static std::once_flag once;
  std::call_once(once, [] {
    NSObjectTools::registerSelector(
        std::string(QVTimelineChannelViewController::staticClassName()), QVTimelineChannelCell::kPlayButtonPressed,
        [](fnd::Object& receiver, const fnd::Array& args) {
          // A receiver of another class is ignored. A call without arguments passes an empty
          // value, which then yields no card.
          if (auto* page = dynamic_cast<QVTimelineChannelViewController*>(&receiver))
            page->qvTimelineChannelCellPlayButtonPressedWithInfo(args.empty() ? fnd::Value() : args.front());
          return fnd::Value();
        });
  });
}

// Gives null for a null model, so callers can pass the member without testing it first.
std::shared_ptr<QVTimelineChannelCellItem> channelCardOfModel(const std::shared_ptr<WSQVBaseRequestModel>& model) {
  return model ? model->userInfo().objectAs<QVTimelineChannelCellItem>() : nullptr;
}

}  // namespace

QVTimelineChannelViewController::QVTimelineChannelViewController() : shuffleEngine_(std::random_device{}()) {
  registerTimelineChannelSelectors();
}

const std::shared_ptr<WSQVRecommendGeneralTagListRequestModel>&
QVTimelineChannelViewController::generalTagRequestModel() {
  // The delegate is set here and not in the constructor, because weak_from_this() is still empty
  // until a shared pointer owns the page.
  if (!generalTagRequestModel_) {
    generalTagRequestModel_ = std::make_shared<WSQVRecommendGeneralTagListRequestModel>();
    generalTagRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return generalTagRequestModel_;
}

void QVTimelineChannelViewController::viewDidLoad() {
  QVFeedsTableViewController::viewDidLoad();
  checkShouldShowBannerView();
}

void QVTimelineChannelViewController::viewWillAppear(bool animated) {
  // Read ahead of the base call, so the answer is the one from before the base class handles this
  // appearance.
  const bool first = isFirstDisplay();
  QVFeedsTableViewController::viewWillAppear(animated);
  if (!first) return;
  auto model = generalTagRequestModel();
  // The search keeps the model from entering the pool twice, as the getter returns the same object
  // every time.
  if (std::find(requestPool().begin(), requestPool().end(), model) == requestPool().end())
    requestPool().push_back(model);
  // Only the stored reply is asked for here. The reply handler goes on to the network when it sees
  // that the reply came from the store.
  model->loadLocalData();
}

void QVTimelineChannelViewController::cancelAppRequests() {
  // Asked before the base call, while the list request can still be in progress. A play request is
  // not saved here.
  if (generalTagRequestModel_ && generalTagRequestModel_->inProgress()) saveRequestModel(generalTagRequestModel_);
  QVFeedsTableViewController::cancelAppRequests();
}

void QVTimelineChannelViewController::addGlobalNotification() {
  QVFeedsTableViewController::addGlobalNotification();
  auto& nc = fnd::NotificationCenter::defaultCenter();
  // The token is kept because clearing channelObservers_ is what this class does to end the
  // observation.
  channelObservers_.push_back(
      nc.observe(kQVTFeedPlayerObjectPlaylistNext, this, &QVTimelineChannelViewController::playListNextObjectWillPlay));
}

void QVTimelineChannelViewController::removeGlobalNotification() {
  channelObservers_.clear();
  QVFeedsTableViewController::removeGlobalNotification();
}

void QVTimelineChannelViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVFeedsTableViewController::itemsWillReloadWithTableView(table);
  // false asks for the first page and true, in the load-more method below, for a further one. The
  // reply handler reads the difference back through isLoadingMore().
  loadRequestModel(generalTagRequestModel(), false);
  QVUnreadCounters::getInstance()->updateMessageCount();
}

void QVTimelineChannelViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVFeedsTableViewController::moreItemsWillLoadWithTableView(table);
  loadRequestModel(generalTagRequestModel(), true);
  FWStat::getInstance()->addStatObjectForType(fnd::Value(kMoreCountEvent), kMoreCountStatType);
  kits::FirstAnalyticsKit::shared().beginTimedEvent(kMoreCountEvent);
}

void QVTimelineChannelViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                    const fnd::Value& results) {
  QVFeedsTableViewController::webServiceCallerDidGetResults(caller, results);
  if (!caller) return;
  // A reply of a play model that has since been replaced does not match here, so it cannot start
  // the wrong channel.
  if (caller == channelPlayFeedsReqestModel_) {
    startChannelPlayWithReply(channelPlayFeedsReqestModel_);
    return;
  }
  if (caller != generalTagRequestModel_) return;
  auto model = generalTagRequestModel_;
  auto rows = this->rows();
  // A further page keeps the rows already shown and puts one gap row before its cards. Any other
  // reply starts from an empty list, which also drops the search row.
  if (model->isLoadingMore()) {
    tableView()->trimDataSource(*rows.array());
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(kChannelPageGap));
  } else {
    rows.clear();
  }
  const auto& tags = model->tagItems();
  // A missing tag list becomes an empty vector that lives for the whole loop, so it just adds no
  // rows. A first page of two tags with more data ends as search row, card, gap, card, gap,
  // load-more row.
  for (const auto& tag : tags ? *tags : std::vector<std::shared_ptr<QVTagItem>>{}) {
    if (!tag) continue;
    rows.addCellItem(QVTimelineChannelCellItem::itemWithTagItem(tag));
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(kChannelPageGap));
  }
  if (model->hasMoreData()) rows.addCellItem(FWTableMoreCellItem::cellItem());
  // Removing before inserting keeps the one search row from standing in the list twice when it is
  // present but not first.
  if (rows.topCellItem() != searchHolderCellItem()) {
    rows.removeCellItem(searchHolderCellItem());
    rows.insertCellItem(searchHolderCellItem(), 0);
  }
  tableView()->reloadData();
  const auto& request = model->httpRequest();
  // The stored reply is already on screen at this point, and the network reply will rebuild the
  // rows. A reply that did not come from the store sends nothing, which ends the chain.
  if (request && request->didUseCachedResponse()) loadRequestModel(model, false);
  delayLoadImagesForOnscreenRows();
}

void QVTimelineChannelViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVFeedsTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  // Only a failed channel start is handled here; a failed list request is left to the base class.
  // The failed model stays in the member, so playingCardItem still gives its card until the next
  // press.
  if (!caller || caller != channelPlayFeedsReqestModel_) return;
  UIAlertViewRUXI::postAlertWithMessage(kLoadFailedToast);
  if (auto card = channelCardOfModel(channelPlayFeedsReqestModel_)) card->setWaitting(false);
  tableView()->reloadData();
}

// ---- The search row --------------------------------------------------------------------------

const std::shared_ptr<QVDiscoverySearchHolderCellItem>& QVTimelineChannelViewController::searchHolderCellItem() {
  // The same object must be returned each time, because both the row rebuild and the selection
  // handler recognise the search row by pointer.
  if (!searchHolderCellItem_) searchHolderCellItem_ = std::make_shared<QVDiscoverySearchHolderCellItem>();
  return searchHolderCellItem_;
}

void QVTimelineChannelViewController::qvSearchRootViewControllerDeleagteBack() {
  // The top inset is first set to 20 without animation, then moves to 64, so the list slides by 44
  // points in a quarter of a second.
  setDefaultTableContentInset({20, 0, 50, 0});
  // Back to the insets the timeline container gives its pages.
  ui::View::animate(0.25, fnd::guard(this, [](QVTimelineChannelViewController& self) {
                      self.setDefaultTableContentInset({64, 0, 50, 0});
                    }));
}

// ---- The banner ---------------------------------------------------------------------------

void QVTimelineChannelViewController::checkShouldShowBannerView() {
  auto& config = kits::OnlineConfigKit::shared();
  // An absent parameter compares unequal to "1" and leaves the banner off. With version 1.2 the
  // second key is "showAdmob_1.2"; when it is absent or holds anything but "1" or "0", the general
  // value stands.
  bool on = config.getConfigParams(kShowBannerParameter) == std::optional<std::string>("1");
  const std::string version = fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey);
  const auto perVersion = config.getConfigParams(fnd::format("%@_%@", std::string(kShowBannerParameter), version));
  if (perVersion == std::optional<std::string>("1")) {
    on = true;
  } else if (perVersion == std::optional<std::string>("0")) {
    on = false;
  }
  showBannerView_ = on;
  if (showBannerView_) loadBannerView();
}

std::string QVTimelineChannelViewController::adUnitID() const {
  // An empty online value counts as absent, so the bundle setting is used for it too.
  if (adUnitID_ && !adUnitID_->empty()) return *adUnitID_;
  return fnd::Bundle::main().infoString(kDefaultBannerUnitSetting);
}

const std::shared_ptr<ui::View>& QVTimelineChannelViewController::bannerView() {
  // The ad is made together with its view, so bannerAd_ is null until this has run. The position
  // comes from the tab bar's top at that moment: a top of 519 and a banner height of 50 would give
  // y 469. shared_from_this() needs a page already owned by a shared pointer.
  if (!bannerView_) {
    const double width = UIDeviceTools::screenWidth();
    const double height = kits::BannerAdKit::kBannerHeight;
    const double tabBarTop = UIViewTools::top(*tabBar());
    bannerView_ = std::make_shared<ui::View>(ui::Rect{0, tabBarTop - height, width, height});
    bannerAd_ = std::make_shared<kits::BannerAd>();
    bannerAd_->setAdUnitID(adUnitID());
    bannerAd_->setRootViewController(shared_from_this());
    bannerAd_->setDelegate(std::dynamic_pointer_cast<kits::BannerAdDelegate>(shared_from_this()));
    bannerAd_->setView(bannerView_);
  }
  return bannerView_;
}

void QVTimelineChannelViewController::loadBannerView() {
  // Stored first, because bannerView() reads adUnitID() when it builds the ad.
  setAdUnitID(kits::OnlineConfigKit::shared().getConfigParams(kBannerUnitParameter));
  // Must come before the uses of bannerAd_ below, since this call creates it. The unit is set
  // again afterwards for a banner made earlier with another one.
  auto banner = bannerView();
  bannerAd_->setAdUnitID(adUnitID());
  view()->addSubview(banner);
  bannerAd_->loadRequest();
}

// ---- Channel play ----------------------------------------------------------------------------

std::shared_ptr<QVTimelineChannelCellItem> QVTimelineChannelViewController::playingCardItem() const {
  // Null when no channel was started or the last press only stopped one.
  return channelCardOfModel(channelPlayFeedsReqestModel_);
}

void QVTimelineChannelViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVFeedsTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto nav = navigationController();
  if (!nav) return;
  // The null test matters: without it a null item would equal a search row that was not made yet.
  if (item && item == searchHolderCellItem_) {
    auto search = QVSearchRootViewController::initWithKeyboard(true);
    search->setFromMainTab(true);
    search->setDeleagte(std::static_pointer_cast<QVTimelineChannelViewController>(shared_from_this()));
    nav->pushViewController(search, false);
    return;
  }
  // Gap rows and the load-more row fail this cast, so selecting them opens nothing here.
  auto card = std::dynamic_pointer_cast<QVTimelineChannelCellItem>(item);
  if (!card || !card->tagItem()) return;
  nav->pushViewController(QVNewTagFeatureViewController::initWithTagItem(card->tagItem()), true);
}

void QVTimelineChannelViewController::qvTimelineChannelCellPlayButtonPressedWithInfo(const fnd::Value& info) {
  // Tested before the player is touched, so even resuming a paused channel is refused while
  // offline.
  if (!Ru_Reachability_rx::isReachable()) {
    UIAlertViewRUXI::postAlertWithMessage(kNoNetworkToast);
    return;
  }
  auto card = info["FWTableCellItem"].objectAs<QVTimelineChannelCellItem>();
  auto tag = card ? card->tagItem() : nullptr;
  if (!tag) return;
  auto player = QVTFeedPlayer::getInstance();
  auto audio = player->audioPlayerForLevel(kQVPlayerLevelFeed);
  // Resuming needs both a paused player and the same channel. With channel A paused, a press on B
  // takes the other branch: A is stopped and B is requested.
  if (audio && audio->state() == QVTAudioPlayer::Paused && player->randomPlayWithTag(tag)) {
    player->continueWithFeedPlayerLevel_Feed();
  } else {
    // The old card is found through the old model, so its wait must end before that model is
    // dropped below.
    if (auto waiting = playingCardItem()) waiting->setWaitting(false);
    player->stopWithPlayerLevel(kQVPlayerLevelFeed);
    if (channelPlayFeedsReqestModel_) {
      // Detaching the delegate along with the cancel keeps a late reply of the old request away
      // from the page.
      channelPlayFeedsReqestModel_->clearDelegateAndCancel();
      channelPlayFeedsReqestModel_.reset();
    }
    // A press on the channel that plays only stops it.
    if (!player->randomPlayWithTag(tag)) {
      // Arms the single further page for this channel; playListNextObjectWillPlay clears it when
      // it asks.
      needLoadMore_ = true;
      auto model = std::make_shared<WSQVChannelPlayFeedsReqeusetModel>();
      model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
      model->setTag(tag->tag());
      // The card goes along with the request, so the reply or the failure can end the wait on the
      // right card.
      model->setUserInfo(fnd::Value(std::static_pointer_cast<fnd::Object>(card)));
      // Stored before loading, because the callbacks ignore a play model that is not the member,
      // even one answering at once.
      channelPlayFeedsReqestModel_ = model;
      // Waiting first: a refusal reported at once (no name) must end the wait, not precede it.
      card->setWaitting(true);
      model->loadLocalData();
    }
    player->setPlaylistTag(nullptr);
  }
  tableView()->reloadData();
}

void QVTimelineChannelViewController::startChannelPlayWithReply(
    const std::shared_ptr<WSQVChannelPlayFeedsReqeusetModel>& model) {
  const auto& request = model->httpRequest();
  const bool cached = request && request->didUseCachedResponse();
  std::vector<std::shared_ptr<QVPostItem>> posts;
  // Entries that are not posts, or that carry no post item, are left out, so a reply with entries
  // can still give an empty list.
  for (const auto& entry : model->feedItems()) {
    auto postEntry = std::dynamic_pointer_cast<QVPostFeedItem>(entry);
    if (postEntry && postEntry->postItem()) posts.push_back(postEntry->postItem());
  }
  // A stored empty list asks the network (the steps below still run for it).
  if (cached && posts.empty()) model->load();
  auto card = channelCardOfModel(model);
  if (!posts.empty()) {
    // Shuffled before the playlist gets them, so playlist order and starting post agree: posts 1,
    // 2, 3 shuffled to 3, 1, 2 are handed over in that order and 3 starts.
    std::shuffle(posts.begin(), posts.end(), shuffleEngine_);
    auto player = QVTFeedPlayer::getInstance();
    // When the card or its tag is missing, the tag item is looked up from the name the request was
    // made with.
    player->setPlaylistTag(card && card->tagItem() ? card->tagItem()
                                                   : QVTagItemFactory::getInstance()->tagItemWithTag(model->tag()));
    player->setPlayerFromType(2);
    player->playlist()->appendPlayingObjectsAlbumItem(posts, nullptr);
    player->playButtonPressedWithObjectAutoPlay(std::make_shared<QVFeedPlayingPlaceHolder>(posts.front()), true);
    if (card) card->setWaitting(false);
  } else {
    if (card) card->setWaitting(false);
    UIAlertViewRUXI::postAlertWithMessage(kEmptyListToast);
  }
  tableView()->delayReloadData();
}

void QVTimelineChannelViewController::playListNextObjectWillPlay(const fnd::Notification& n) {
  if (!channelPlayFeedsReqestModel_ || !channelPlayFeedsReqestModel_->hasMoreData()) return;
  auto object = std::dynamic_pointer_cast<QVFeedPlaying>(n.object);
  auto post = object ? object->playerPostItem() : nullptr;
  if (!post) return;
  auto playlist = QVTFeedPlayer::getInstance()->playlist();
  const auto& posts = playlist->playlistPostItems();
  const size_t index = playlist->indexOfPostItem(post);
  // An index outside the list means there is no position to measure from. Both values are
  // unsigned, so the subtraction below would wrap round without this test.
  if (index >= posts.size()) return;
  // With 20 posts, index 17 leaves 3 and does nothing, while index 18 leaves 2 and asks. The flag
  // is cleared before the request, so index 19 does not ask again. The reply returns to
  // startChannelPlayWithReply, as the model is the same object.
  if (posts.size() - index <= 2 && needLoadMore_) {
    needLoadMore_ = false;
    channelPlayFeedsReqestModel_->loadWithIsLoadingMore(true);
  }
}

void QVTimelineChannelViewController::applicationDidBecomeActive(const fnd::Notification&) {
  auto player = QVTFeedPlayer::getInstance();
  auto audio = player->audioPlayerForLevel(kQVPlayerLevelFeed);
  // A missing audio player counts as stopped. Playing and buffering are left to run, and without a
  // card there is no channel play to end.
  const int state = audio ? audio->state() : QVTAudioPlayer::Stopped;
  auto card = playingCardItem();
  if (state == QVTAudioPlayer::Playing || state == QVTAudioPlayer::Buffering || !card) return;
  // Leaves the feed player alone when what it holds is not this card's channel.
  if (!player->randomPlayWithTag(card->tagItem())) return;
  player->stopWithPlayerLevel(kQVPlayerLevelFeed);
  // No card shows "playing" while nothing plays.
  player->setPlaylistTag(nullptr);
  tableView()->reloadData();
}
