// The post-list base: its rows and turning a reply's pages into them, the
// screen and its table, the rows' buttons, opening a post, and the progress
// rows of the user's own publishing.
#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"

#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressCellItem.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/Publish/QVPublishProgressQueueManager.h"
#include "Class/Controllers/Publish/QVPublishSuccedShareCell.h"
#include "Class/Controllers/Publish/QVPublishSuccedShareCellItem.h"
#include "Class/Controllers/Share/QVShareOperation.h"
#include "Platform/Foundation/BoxedValue.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"
#include "Class/Controllers/RUXI-Common/QVFeedActionRequest.h"
#include "Class/Controllers/RUXI-Common/QVPostLiking.h"
#include "Class/Controllers/Feeds/QVLikeFeedCellItem.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/Feeds/QVPostFeedCell.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVLikeFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVSeparatorCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/IndexPathObject.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// The row actions a feed list answers.
void registerFeedsListSelectors() {
  // Routes belong to the class and not to one list, so they are registered once however many lists
  // are created.
  static std::once_flag once;
  std::call_once(once, [] {
    using L = QVFeedsTableViewController;
    // A route is found by its name, so each string must equal the one the sender uses, including
    // the trailing colon in the names spelled out below.
    NSObjectTools::registerRoute<L>(QVPostFeedCell::kPlayButtonPressed, &L::postFeedCellPlayButtonPressedWithInfo);
    NSObjectTools::registerRoute<L>(QVPostFeedCell::kCannotPlayAudio, &L::postFeedCellCannotPlayAudioWithInfo);
    NSObjectTools::registerRoute<L>(QVPostFeedCell::kDoubleTap, &L::postFeedCellDoubleTapWithInfo);
    NSObjectTools::registerRoute<L>(QVPostFeedCell::kLikeButtonPressed, &L::postFeedCellLikeButtonPressedWithInfo);
    NSObjectTools::registerRoute<L>(QVPostFeedCell::kAvatarButtonPressed, &L::postFeedCellAvatarButtonPressedWithInfo);
    NSObjectTools::registerRoute<L>("simplePostFeedCellMarkButtonPressedWithInfo:",
                                    &L::simplePostFeedCellMarkButtonPressedWithInfo);
    NSObjectTools::registerRoute<L>("simplePostFeedCellDeleteButtonPressedWithInfo:",
                                    &L::simplePostFeedCellDeleteButtonPressedWithInfo);
    NSObjectTools::registerRoute<L>("likeAlbumCellPostViewPressed:", &L::likeAlbumCellPostViewPressed);
    NSObjectTools::registerRoute<L>(QVPostFeedCell::kCommentInfoPressed, &L::postFeedCellCommentInfoPressedWithInfo);
    NSObjectTools::registerRoute<L>(QVPostFeedCell::kReferTagPressed, &L::postFeedCellReferTagPressedWithInfo);
    NSObjectTools::registerRoute<L>(QVPostFeedCell::kAlbumButtonPressed, &L::postFeedCellAlbumButtonPressedWithInfo);
    NSObjectTools::registerRoute<L>("likePostCellPostViewPressed:", &L::likePostCellPostViewPressed);
    NSObjectTools::registerRoute<L>("publishSuccedShareCellDidTapWithInfo:", &L::publishSuccedShareCellDidTapWithInfo);
    NSObjectTools::registerRoute<L>(QVPostFeedCell::kShareButtonPressed, &L::postFeedCellShareButtonPressedWithInfo);
    NSObjectTools::registerRoute<L>(QVPostFeedCell::kMoreButtonPressed, &L::postFeedCellMoreButtonPressedWithInfo);
    NSObjectTools::registerRoute<L>("reportPostCont:", &L::reportPostCont);
    NSObjectTools::registerRoute<L>("recommendButtonPressed:", &L::recommendButtonPressed);
  });
}

// The post a row shows (a post row's entry), else nil.
std::shared_ptr<QVPostItem> feedsListPostOfItem(const FWTableCellItemRef& item) {
  // A null row, an entry of another type and an entry without a post all give null, so callers
  // need a single test.
  auto entry = item ? item->as<QVPostFeedItem>() : nullptr;
  return entry ? entry->postItem() : nullptr;
}

std::optional<ui::IndexPath> feedsListIndexPathOfInfo(const fnd::Value& info) {
  auto path = info["FWTableIndexPath"].objectAs<ui::IndexPathObject>();
  if (!path) return std::nullopt;
  return path->indexPath();
}

// A like undone or an unlike undone: flag, count (never below 0) and likers.
}  // namespace

QVFeedsTableViewController::QVFeedsTableViewController() {
  registerFeedsListSelectors();
  setLoadLocalData(true);
  setObservePlayerNotifications(true);
}

// Delayed calls are filed under this pointer: the footprint reports and the timeout of the loading
// indicator. They are cancelled here so that none stays queued for a destroyed list.
QVFeedsTableViewController::~QVFeedsTableViewController() { fnd::RunLoop::main().cancelPerforms(this); }

void QVFeedsTableViewController::setRequestModel(std::shared_ptr<WSQVFeedsRequestModel> model) {
  // Replies are matched against this pointer, so after a replacement an answer to the former model
  // adds no rows.
  requestModel_ = std::move(model);
}

// ---- Rows ------------------------------------------------------------------------------------

std::vector<std::shared_ptr<QVPostFeedCellItem>> QVFeedsTableViewController::postFeedCellItemsWithPostItems(
    const std::vector<std::shared_ptr<QVPostItem>>& posts) {
  return postFeedCellItemsWithPostItemsPostFeedCellStyle(posts, postFeedCellStyle_);
}

std::vector<std::shared_ptr<QVPostFeedCellItem>>
QVFeedsTableViewController::postFeedCellItemsWithPostItemsPostFeedCellStyle(
    const std::vector<std::shared_ptr<QVPostItem>>& posts, unsigned long style) {
  // Wraps each post in an entry of type 1, the type a reply's post entries have, so that
  // feedsListPostOfItem and the player code treat both alike. The style is set before the raw
  // object, the same order as when a reply is turned into rows.
  std::vector<std::shared_ptr<QVPostFeedCellItem>> items;
  for (const auto& post : posts) {
    auto entry = std::make_shared<QVPostFeedItem>();
    entry->setType(1);
    entry->setPostItem(post);
    auto item = std::make_shared<QVPostFeedCellItem>();
    item->setPostFeedCellStyle(style);
    item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(entry)));
    item->setCloseSwipeAction(true);
    items.push_back(std::move(item));
  }
  return items;
}

// Counts post cards and leaves out separators, like rows, publishing rows and the closing row. The
// playlist fill compares this number with kPlaylistFillLimit.
unsigned long QVFeedsTableViewController::currentPostCount() const {
  unsigned long n = 0;
  for (const auto& item : rows())
    if (std::dynamic_pointer_cast<QVPostFeedCellItem>(item)) ++n;
  return n;
}

// Collects the posts of all post cards in row order. The index has no influence: the result starts
// at the first card, whichever row was pressed. With automatic playlists switched off it is empty.
std::vector<std::shared_ptr<QVPostItem>> QVFeedsTableViewController::playlistPostItemsFromIndex(long) {
  std::vector<std::shared_ptr<QVPostItem>> posts;
  if (!playlistAutoGenerateSupporting_) return posts;
  for (const auto& item : rows()) {
    if (!std::dynamic_pointer_cast<QVPostFeedCellItem>(item)) continue;
    if (auto post = feedsListPostOfItem(item)) posts.push_back(std::move(post));
  }
  return posts;
}

void QVFeedsTableViewController::updateCellItems() {
  for (const auto& item : rows()) {
    auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(item);
    // Only cards of style 0 read their post again; rows of other styles keep what they have.
    if (card && card->postFeedCellStyle() == 0) card->reloadRawObject();
  }
}

// Turns the marked row into the paths to delete, without changing the rows or the mark. With row 4
// marked and a separator in row 5 the result is rows 4 and 5.
std::vector<ui::IndexPath> QVFeedsTableViewController::cellItemIndexPathArrayWillDelete() {
  std::vector<ui::IndexPath> paths;
  if (!indexPathOfItemToDelete_) return paths;
  long row = indexPathOfItemToDelete_->row;
  auto rows = this->rows();
  // The rows may have changed since the mark was set. The test for a negative row must come first,
  // because the cast would turn it into a huge unsigned number.
  if (row < 0 || static_cast<uint64_t>(row) >= rows.cellItemsCount()) return paths;
  paths.push_back(ui::IndexPath::forRow(row, 0));
  // The separator goes with its card; left behind, it would sit directly against the separator
  // above.
  if (std::dynamic_pointer_cast<QVSeparatorCellItem>(rows.cellItemForRow(static_cast<uint64_t>(row) + 1)))
    paths.push_back(ui::IndexPath::forRow(row + 1, 0));
  return paths;
}

// Only marks the row. The removal itself happens in viewDidAppear, so the rows stay as they are
// until the list is shown again.
void QVFeedsTableViewController::postItemDidDelete(const std::shared_ptr<QVPostItem>& post) {
  if (!post) return;
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto other = feedsListPostOfItem(rows.cellItemForRow(i));
    // An empty id never matches, otherwise two posts that both lack an id would be taken for the
    // same one.
    if (other && other->qvId() && other->qvId() == post->qvId()) {
      indexPathOfItemToDelete_ = ui::IndexPath::forRow(static_cast<long>(i), 0);
      break;
    }
  }
  // The player's playlist drops the post too.
  QVTFeedPlayer::getInstance()->playlist()->postItemDidDelete(post);
}

void QVFeedsTableViewController::cellFootprintCount(const std::shared_ptr<FWTableCellItem>& item) {
  auto post = feedsListPostOfItem(item);
  // Reached through the delayed call set up when a post cell is about to be displayed. A post
  // without an id is not recorded.
  if (post && post->qvId()) viewedPostIds_.push_back(*post->qvId());
}

// ---- Turning a reply into rows -------------------------------------------------------------

void QVFeedsTableViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                               const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  auto model = std::dynamic_pointer_cast<WSQVFeedsRequestModel>(caller);
  // The base class has seen the reply by now; rows are built only for the list's current model.
  if (!model || model != requestModel_) return;
  // A playlist fill asked a page of its own size: later pages ask the usual one.
  if (countBeforePlaylistFill_) model->setCount(*std::exchange(countBeforePlaylistFill_, std::nullopt));
  // A model with custom handling gets no rows here; it is just taken out of the request pool.
  if (model->customHandle()) {
    std::erase_if(requestPool(), [&model](const auto& m) { return m == model; });
    return;
  }
  const auto& request = model->httpRequest();
  // Remembered because a stored reply is shown first and then followed by a network load at the
  // end of this method.
  const bool cached = request && request->didUseCachedResponse();
  auto rows = this->rows();
  // A further page goes below the existing rows. A first page replaces them if
  // dataSourceShouldClearWithRequestModel agrees.
  if (model->isLoadingMore()) {
    tableView()->trimDataSource(*rows.array());
  } else if (dataSourceShouldClearWithRequestModel(model)) {
    // The publishing rows are copied out before the clear and put back on top, so a refresh does
    // not remove the progress of a post still being sent.
    auto kept = showsPublishProgress_ ? publishRows() : std::vector<FWTableCellItemRef>{};
    rows.clear();
    rows.addCellItems(kept);
  }

  std::vector<FWTableCellItemRef> page;
  bool measuredFirstCard = false;
  // Builds one row and one separator for each accepted entry, so 20 accepted entries give 40 rows.
  // Type 2 becomes a like row, type 1 a post card, and other types are skipped without a
  // separator.
  for (const auto& entry : model->feedItems()) {
    if (!entry) continue;
    std::shared_ptr<QVFeedCellItem> item;
    if (entry->type() == 2) {
      item = std::make_shared<QVLikeFeedCellItem>();
    } else if (entry->type() == 1) {
      item = std::make_shared<QVPostFeedCellItem>();
    } else {
      continue;
    }
    item->setPlayerFromType(playerStatisticsFromType());
    item->setDidUseCachedResponse(cached);
    item->setPostFeedCellStyle(postFeedCellStyle_);
    fnd::Value raw(std::static_pointer_cast<fnd::Object>(entry));
    // The hook runs on the row's finished settings and may look at or prepare the raw object
    // before the row takes it.
    cellItemWillSetRawObjectRequestModelCellItem(raw, model, item);
    item->setRawObject(raw);
    // Asked after the row has its object, so the decision can use the filled row. A refused row
    // leaves no separator behind.
    if (!cellItemShouldAddWithRequestModelCellItem(model, item)) continue;
    page.push_back(item);
    auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(item);
    if (!measuredFirstCard && entry->type() == 1 && card && card->postFeedCellStyle() == 0) {
      // The page's first card is measured at once: the first screen lays out with its true height.
      card->calculateCaptionAttributedString();
      card->calculateCellHeight();
      measuredFirstCard = true;
    }
    page.push_back(QVSeparatorCellItem::itemWithHeight(kSeparatorHeight));
  }
  cellItemsWillAddWithRequestModelCellItems(model, page);
  rows.addCellItems(page);

  // The list ends in a row for loading more while the service has further pages, otherwise in a
  // placeholder. An empty list gets neither once there are no more pages.
  if (model->hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (!rows.isEmpty()) {
    // The last separator has nothing to separate and is dropped. This comes before the placeholder
    // is made, because the placeholder is given the rows and the table height and must see the
    // final rows.
    if (std::dynamic_pointer_cast<QVSeparatorCellItem>(rows.lastCellItem()))
      rows.removeCellItemAtIndex(rows.cellItemsCount() - 1);
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithDataSource(*rows.array(), tableView()->bounds().height(),
                                                                    kEndSpacerExtraHeight));
  }

  // The caption pass picks its cards from the page here. Its results come back through the main
  // queue, so they arrive after the reload below.
  cellItemsDidAddWithRequestModelCellItems(model, page);
  if (tableViewShouldReloadDataWithRequestModel(model)) tableView()->reloadData();
  dataSourceDidUpdateWithRequestModel(model);
  delayLoadImagesForOnscreenRows();

  // A stored reply is followed by exactly one reload from the network.
  if (!ignoreAutoUpdateRequestModel_ && cached) loadRequestModel(model, false);
  // A post still waiting means this reply belongs to an opening that wanted a longer playlist. Now
  // either the next page is requested or the post is opened.
  if (preparePlayPostItem_) judgeIfNeedEnterFeedDetailForPlayList();
}

void QVFeedsTableViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVListTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  // A failed playlist fill must give back the usual page size too, or later pages would keep
  // asking for the small remainder.
  if (caller && caller == requestModel_ && countBeforePlaylistFill_)
    requestModel_->setCount(*std::exchange(countBeforePlaylistFill_, std::nullopt));
}

// Builds the captions of a new page away from the main thread in three steps: the inputs are
// copied here, the global queue turns them into results, and the main queue stores the results and
// measures the rows.
void QVFeedsTableViewController::cellItemsDidAddWithRequestModelCellItems(
    const std::shared_ptr<WSQVFeedsRequestModel>&, const std::vector<FWTableCellItemRef>& items) {
  // What the pass reads is copied here; it hands back whole values.
  struct Job {
    // Held weakly, so a row removed while the pass runs is let go and its result is skipped.
    std::weak_ptr<QVPostFeedCellItem> item;
    QVPostFeedCellItem::CaptionInput input;
    QVPostFeedCellItem::CaptionResult result;
  };
  auto jobs = std::make_shared<std::vector<Job>>();
  for (const auto& row : items) {
    auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(row);
    // Takes only style 0 cards that have neither a caption height nor a built caption. The first
    // card of a page, already measured while the rows were made, normally drops out here.
    if (!card || card->postFeedCellStyle() != 0 || card->captionHeight() > 0 || card->captionBuilt()) continue;
    auto post = card->postItem();
    if (!post || !post->captionEx() || post->captionEx()->empty()) continue;
    jobs->push_back({card, QVPostFeedCellItem::captionInputOfPost(*post), {}});
  }
  // With nothing to build there is no pass to count and no extra reload.
  if (jobs->empty()) return;
  // Raised here and lowered in the callback on the main queue. Without a lock, this method has to
  // run on the main thread as well.
  ++captionPassesRunning_;
  auto done = fnd::guard(this, [jobs](QVFeedsTableViewController& self) {
    --self.captionPassesRunning_;
    for (auto& job : *jobs) {
      auto card = job.item.lock();
      if (!card) continue;
      card->setCaptionResult(std::move(job.result));
      // The height depends on the caption, so the result has to be stored first.
      card->calculateCellHeight();
    }
    // One reload serves the whole batch after all heights are known, instead of one reload for
    // each card.
    self.tableView()->reloadData();
    self.delayLoadImagesForOnscreenRows();
  });
  // The vector is shared but used by one side at a time: it is filled before the block is queued,
  // written by the block, and read again only after the callback has been queued. Keep that order,
  // as nothing locks it.
  fnd::globalQueue().async([jobs, done]() mutable {
    for (auto& job : *jobs) job.result = QVPostFeedCellItem::captionWithInput(job.input);
    fnd::mainQueue().async(std::move(done));
  });
}

// ---- The screen --------------------------------------------------------------------------------

void QVFeedsTableViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  auto& nc = fnd::NotificationCenter::defaultCenter();
  // The list redraws its play buttons when the player moves to the next post.
  feedObservers_.push_back(
      nc.observe(kQVTFeedPlayerObjectPlaylistNext, this, &QVFeedsTableViewController::feedsPlayerDidPlay));
  // The album panel closes when it changed an album or the player moved on.
  feedObservers_.push_back(
      nc.observe(QVPostAlbumRightViewController::kAlbumChanged, this,
                 [](QVFeedsTableViewController& self, const fnd::Notification&) { self.callBackByGesture(); }));
  feedObservers_.push_back(
      nc.observe(kQVTFeedPlayerObjectPlaylistNext, this, &QVFeedsTableViewController::playListNextObjectWillPlay));
}

void QVFeedsTableViewController::viewWillAppear(bool animated) {
  // The cards read their posts again before the list shows, so changes made to a post on another
  // screen, such as a like, are visible at once.
  updateCellItems();
  QVListTableViewController::viewWillAppear(animated);
  if (showsPublishProgress_) addLatestPublishProgressRow();
  // Stored data is loaded only on the first display, and only if the list allows it, has a model
  // and the hook agrees.
  if (isFirstDisplay() && loadLocalData() && requestModel_ && viewWillAppearShouldLoadRequestModel(requestModel_)) {
    auto self = std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock());
    // The delegate has to be in place before loadLocalData, since the reply reaches this list
    // through it.
    requestModel_->setDelegate(self);
    // The model may be in the pool already; the search keeps it from being entered twice.
    if (std::find(requestPool().begin(), requestPool().end(), requestModel_) == requestPool().end())
      requestPool().push_back(requestModel_);
    requestModel_->loadLocalData();
  }
  setRefreshRequestWhenAppear(false);
}

void QVFeedsTableViewController::viewDidAppear(bool animated) {
  QVListTableViewController::viewDidAppear(animated);
  // Coming back to the list gives up an opening still waiting for its playlist, so a late reply
  // adds rows but does not push a screen.
  preparePlayPostItem_.reset();
  // Carries out the deletion that postItemDidDelete marked. The paths are computed before the mark
  // is cleared because the computation reads it, and clearing it makes the deletion happen once.
  if (indexPathOfItemToDelete_) {
    auto paths = cellItemIndexPathArrayWillDelete();
    indexPathOfItemToDelete_.reset();
    if (!paths.empty()) tableView()->deleteCellAtIndexPaths(paths, ui::TableViewRowAnimation::Fade);
  }
}

void QVFeedsTableViewController::viewWillDisappear(bool animated) {
  QVListTableViewController::viewWillDisappear(animated);
  // The indicator is shared by the whole app and would otherwise remain over the next screen.
  dismissSVProcessHUD();
}

void QVFeedsTableViewController::cancelAppRequests() {
  // The model is saved before it is cancelled, and its delegate is cleared in the same step so
  // that the cancelled request does not report back here.
  if (requestModel_) {
    saveRequestModel(requestModel_);
    requestModel_->clearDelegateAndCancel();
  }
  QVListTableViewController::cancelAppRequests();
}

void QVFeedsTableViewController::feedsPlayerDidPlay(const fnd::Notification& n) {
  QVListTableViewController::feedsPlayerDidPlay(n);
  // A list outside a window skips the redraw. The check for a loaded view comes first, so asking
  // for the window does not itself load the view.
  if (isViewLoaded() && view()->window()) tableView()->reloadData();
}

void QVFeedsTableViewController::feedsPlayerDidStop(const fnd::Notification& n) {
  QVListTableViewController::feedsPlayerDidStop(n);
  if (isViewLoaded() && view()->window()) tableView()->reloadData();
}

// ---- The table's delegate ------------------------------------------------------------------------

void QVFeedsTableViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVListTableViewController::itemsWillReloadWithTableView(table);
  // The false asks for the first page; moreItemsWillLoadWithTableView passes true to continue
  // after the rows already loaded.
  if (requestModel_) loadRequestModel(requestModel_, false);
}

void QVFeedsTableViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVListTableViewController::moreItemsWillLoadWithTableView(table);
  if (!requestModel_) return;
  // A model set to pages of 2 changes to pages of 20 before it asks for more; any other size is
  // kept.
  if (requestModel_->count() == 2) requestModel_->setCount(20);
  loadRequestModel(requestModel_, true);
}

void QVFeedsTableViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(
    FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
    const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(table, cell, path, item);
  // Only post cells are reported as viewed; separators, like rows and publishing rows end here.
  if (!dynamic_cast<QVPostFeedCell*>(&cell) || !item) return;
  // One report per showing: a pending one for the same row starts over.
  const std::string key = "cellFootprintCount:" + std::to_string(reinterpret_cast<uintptr_t>(item.get()));
  auto& loop = fnd::RunLoop::main();
  loop.cancelPerforms(this, key);
  // The delayed call does not keep the row alive: a row removed during the delay is not counted.
  std::weak_ptr<FWTableCellItem> weakItem = item;
  loop.performAfterDelay(this, kFootprintDelay,
                         fnd::guard(this,
                                    [weakItem](QVFeedsTableViewController& self) {
                                      if (auto it = weakItem.lock()) self.cellFootprintCount(it);
                                    }),
                         key);
}

void QVFeedsTableViewController::loadImagesForOnscreenRows() {
  QVListTableViewController::loadImagesForOnscreenRows();
  auto rows = this->rows();
  // Fetching ahead is limited to Wi-Fi; on other connections only the base class's loading for the
  // visible rows takes place.
  if (rows.isEmpty() || !Ru_Reachability_rx::isReachableViaWiFi()) return;
  auto visible = tableView()->indexPathsForVisibleRows();
  if (visible.empty()) return;
  // The largest row is searched for, so the order of the visible paths does not matter. With rows
  // 3, 4 and 5 visible, row 6 is asked; if that is a separator, the cast gives null and nothing is
  // fetched.
  long last = 0;
  for (const auto& path : visible) last = std::max(last, path.row);
  auto next = std::dynamic_pointer_cast<QVFeedCellItem>(rows.cellItemForRow(static_cast<uint64_t>(last) + 1));
  if (next) next->loadResources();
}

void QVFeedsTableViewController::reloadAndLoadImages() {
  // The reload fills the cells anew, so the images for the visible rows are requested after it and
  // not before.
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
}

// ---- Cell actions -----------------------------------------------------------------------------------

void QVFeedsTableViewController::postFeedCellPlayButtonPressedWithInfo(const fnd::Value& info) {
  // The path is remembered even if the row turns out not to be a post card.
  preparePlayIndexPath_ = feedsListIndexPathOfInfo(info);
  auto item = info["FWTableCellItem"].objectAs<QVPostFeedCellItem>();
  if (!item) return;
  auto player = QVTFeedPlayer::getInstance();
  // The playlist is handed over before the play button is passed on, so the player already knows
  // the surrounding posts when it starts. Without an index path it gets an empty list.
  player->playlist()->appendPlayingObjectsAlbumItem(preparePlayIndexPath_
                                                        ? playlistPostItemsFromIndex(preparePlayIndexPath_->row)
                                                        : std::vector<std::shared_ptr<QVPostItem>>{},
                                                    nullptr);
  // Plays, pauses or resumes the row's post.
  player->playButtonPressedWithObject(item->playingObject());
}

void QVFeedsTableViewController::postFeedCellCannotPlayAudioWithInfo(const fnd::Value&) {
  UIAlertViewRUXI::postAlertWithMessage("网络不可用，请检查网络设置");
  tableView()->reloadData();
}

void QVFeedsTableViewController::postFeedCellDoubleTapWithInfo(const fnd::Value& info) {
  auto self = std::dynamic_pointer_cast<ui::ViewController>(weak_from_this().lock());
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(self)) return;
  auto item = info["FWTableCellItem"].objectAs<FWTableCellItem>();
  // The final true makes a double tap a pure like: on a post already liked it shows the heart
  // again and does not take the like back.
  likeButtonPressedWithCellItemPostItemButtonShowHeartAlert(item, feedsListPostOfItem(item), nullptr, true);
}

void QVFeedsTableViewController::postFeedCellLikeButtonPressedWithInfo(const fnd::Value& info) {
  auto self = std::dynamic_pointer_cast<ui::ViewController>(weak_from_this().lock());
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(self)) return;
  auto item = info["FWTableCellItem"].objectAs<FWTableCellItem>();
  // The final false makes the button a toggle, without the heart.
  likeButtonPressedWithCellItemPostItemButtonShowHeartAlert(item, feedsListPostOfItem(item), nullptr, false);
}

void QVFeedsTableViewController::postFeedCellAvatarButtonPressedWithInfo(const fnd::Value& info) {
  // The author's profile, pushed.
  auto post = feedsListPostOfItem(info["FWTableCellItem"].objectAs<FWTableCellItem>());
  auto nav = navigationController();
  if (!post || !post->author() || !nav) return;
  nav->pushViewController(QVProfileRootViewController::initWithPersonItem(post->author()), true);
}

void QVFeedsTableViewController::likeButtonPressedWithCellItemPostItemButtonShowHeartAlert(
    const std::shared_ptr<FWTableCellItem>& item, const std::shared_ptr<QVPostItem>& post,
    const std::shared_ptr<ui::Button>& button, bool showHeartAlert) {
  // A fake post takes no likes: no request, no redraw and no heart.
  if (!post || post->isFake()) return;
  // Asking for the heart also forces the like direction. A liked post pressed by the button gives
  // false and is unliked; the same post tapped twice gives true and skips the request in the test
  // below.
  const bool like = showHeartAlert || !post->favored();
  // A refusal undoes the change on the shared post (postliking), even when the
  // list is gone; a list still there redraws its rows.
  auto refused = fnd::guard(this, [](QVFeedsTableViewController& list, bool succeeded) {
    if (!succeeded) list.tableView()->delayReloadData();
  });
  if (like) {
    if (!post->favored()) {
      postliking::like(post, refused);
      if (button) UIButtonTheme::setThemeUIType(*button, "|Root|Feeds|Operation|LikedButton");
    }
  } else {
    postliking::unlike(post, refused);
    if (button) UIButtonTheme::setThemeUIType(*button, "|Root|Feeds|Operation|LikeButton");
  }
  // The row reads the shared post again and the list redraws without waiting for the service.
  if (item) item->reloadRawObject();
  reloadAndLoadImages();
  // Shown for each double tap that gets this far, whether or not a request was sent.
  if (showHeartAlert) {
    UIAlertViewRUXI::postAlertWithMessageImageAnimatedDuration("", ui::Image::imageNamed("alert_heart"), true, 0.5);
  }
}

void QVFeedsTableViewController::simplePostFeedCellMarkButtonPressedWithInfo(const fnd::Value& info) {
  auto item = info["FWTableCellItem"].objectAs<FWTableCellItem>();
  auto post = feedsListPostOfItem(item);
  if (!post) return;
  auto decorator = post->decoratorItemAs<QVPostDecoratorItem>();
  // The decorator decides the direction; a post without one is marked as read.
  const bool markAsRead = !decorator || decorator->markAsRead();
  std::shared_ptr<WSQVPostCountRequestModel> model;
  if (markAsRead) {
    model = std::make_shared<WSQVPostReadRequestModel>();
    if (decorator) decorator->setPlayStateWithPostItem(3, post.get());
  } else {
    model = std::make_shared<WSQVPostUnreadRequestModel>();
    if (decorator) decorator->setPlayStateWithPostItem(1, post.get());
  }
  // Listeners learn of the change before the request is sent. The request has no callback, so a
  // refusal is not undone here.
  fnd::NotificationCenter::defaultCenter().post("QVRSSMayChangedNotification", post,
                                                fnd::Dictionary{{"markAsRead", fnd::Value(markAsRead)}});
  model->setPostId(post->qvId());
  QVFeedActionRequest::send(model, nullptr);
  closeLastSwipeMenuAnimated(true);
}

void QVFeedsTableViewController::simplePostFeedCellDeleteButtonPressedWithInfo(const fnd::Value& info) {
  auto item = info["FWTableCellItem"].objectAs<FWTableCellItem>();
  auto post = feedsListPostOfItem(item);
  auto path = feedsListIndexPathOfInfo(info);
  if (!post) return;
  // Despite its name, this action takes back the user's like and does not delete the post from the
  // service.
  auto model = std::make_shared<WSQVUnFavorPostRequestModel>();
  model->setPostId(post->qvId());
  model->setUserInfo(fnd::Value(std::static_pointer_cast<fnd::Object>(post)));
  const bool wasLiked = post->favored();
  // The count stops at zero: 5 becomes 4, and 0 stays 0 instead of turning negative.
  post->setLikesCount(std::max<int64_t>(0, post->likesCount() - 1));
  if (auto me = WSQVAccountItem::getInstance()->myselfPersonItem()) post->removeFavorRelation(me);
  post->setFavored(!wasLiked);
  // A refusal gives the post its like back; the row stays removed.
  QVFeedActionRequest::send(model, [post](bool succeeded) {
    if (!succeeded) postliking::apply(*post, true);
  });
  // Without an index path the like is still taken back, but the row stays until the rows are next
  // rebuilt.
  if (path) tableView()->deleteCellAtIndexPath(*path, ui::TableViewRowAnimation::Fade);
}

// ---- Opening a post ----------------------------------------------------------------------------------

void QVFeedsTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVPostFeedCellItem>(item);
  // A tap during a running load is ignored: opening a post may itself ask the same model for more
  // pages, and the rows may be about to change.
  if (!row || (requestModel_ && requestModel_->inProgress())) return;
  auto post = feedsListPostOfItem(item);
  if (!post) return;
  // The opened post refers to its own row's channel.
  preparePlayReferTag_ = row->referTag().empty() ? std::nullopt : std::optional<std::string>(row->referTag());
  // Cards of style 0 open without touching the playlist; other styles ask for it to be updated,
  // which may load more pages first. Playback does not start by itself in either case.
  viewPostFeedDetailViewControllerWithPostItem(post, path, false, row->postFeedCellStyle() != 0, true);
}

void QVFeedsTableViewController::viewPostFeedDetailViewControllerWithPostItem(const std::shared_ptr<QVPostItem>& post,
                                                                              const std::optional<ui::IndexPath>& path,
                                                                              bool autoPlay, bool shouldUpdatePlaylist,
                                                                              bool toFeedDetail) {
  if (!post) return;
  // Whatever is playing stops first when the opened post is to start by itself.
  if (autoPlay) QVTFeedPlayer::getInstance()->stop();
  // The arguments are kept in members because the opening may have to wait for several replies
  // before it goes on.
  preparePlayPostItem_ = post;
  preparePlayIndexPath_ = path;
  preparePlayAutoPlay_ = autoPlay;
  preparePlayShouldUpdatePlaylist_ = shouldUpdatePlaylist;
  // The opening waits only if a playlist is wanted, the service has more pages and the list holds
  // fewer posts than the limit. Otherwise it goes on at once.
  if (shouldUpdatePlaylist && requestModel_ && requestModel_->hasMoreData() &&
      currentPostCount() < kPlaylistFillLimit) {
    loadMorePostForPLayList();
    return;
  }
  realEnterFeedDetailForPlayListToDetail(toFeedDetail);
}

// Asks for one more page sized to what is missing. If the limit were 100 and 40 posts were loaded,
// the page would ask for 60. Each reply leads back here through
// judgeIfNeedEnterFeedDetailForPlayList until the limit is reached or the pages run out.
void QVFeedsTableViewController::loadMorePostForPLayList() {
  if (!ui::ProgressHUD::isVisible()) ui::ProgressHUD::show(kPlaylistLoadingStatus);
  const unsigned long count = currentPostCount();
  if (requestModel_ && count < kPlaylistFillLimit && requestModel_->hasMoreData()) {
    // The usual size is saved only if none is saved yet; a second fill started before the first
    // reply would otherwise save the reduced size as the usual one.
    if (!countBeforePlaylistFill_) countBeforePlaylistFill_ = requestModel_->count();
    requestModel_->setCount(static_cast<int64_t>(kPlaylistFillLimit - count));
    loadRequestModel(requestModel_, true);
  }
  auto& loop = fnd::RunLoop::main();
  // Each round starts the timeout afresh. The name serves as the key under which
  // dismissSVProcessHUD cancels it.
  loop.cancelPerforms(this, "dismissSVProcessHUD");
  loop.performAfterDelay(this, kPlaylistHUDTimeout,
                         fnd::guard(this, [](QVFeedsTableViewController& self) { self.dismissSVProcessHUD(); }),
                         "dismissSVProcessHUD");
}

// Decides after each reply whether the waiting post needs another page or can be opened. An
// opening that had to wait passes false and so goes through presetDetailPlayerFromViewController.
void QVFeedsTableViewController::judgeIfNeedEnterFeedDetailForPlayList() {
  if (!preparePlayPostItem_) return;
  if (requestModel_ && requestModel_->hasMoreData() && currentPostCount() < kPlaylistFillLimit) {
    loadMorePostForPLayList();
    return;
  }
  dismissSVProcessHUD();
  realEnterFeedDetailForPlayListToDetail(false);
}

void QVFeedsTableViewController::realEnterFeedDetailForPlayListToDetail(bool toFeedDetail) {
  auto post = preparePlayPostItem_;
  // The waiting post is taken out before the screen is opened, so a later reply finds none and
  // does not open it a second time.
  preparePlayPostItem_.reset();
  if (!post) return;
  playlistPostItems_ = preparePlayIndexPath_ ? playlistPostItemsFromIndex(preparePlayIndexPath_->row)
                                             : std::vector<std::shared_ptr<QVPostItem>>{};
  // The tag counts for this opening only. Left in place, it would be passed along with the next
  // post opened by a caller that sets no tag.
  auto referTag = std::exchange(preparePlayReferTag_, std::nullopt);
  auto handler = QVPresetHandler::getInstance();
  if (toFeedDetail) {
    handler->pushDetailFromViewController(navigationController(), feedDetailPresetFromType(),
                                          playerStatisticsFromType(), post, playlistPostItems_,
                                          preparePlayShouldUpdatePlaylist_, preparePlayAutoPlay_, referTag);
  } else {
    handler->presetDetailPlayerFromViewController(
        navigationController(), nullptr, static_cast<long>(feedDetailPresetFromType()),
        static_cast<long>(playerStatisticsFromType()), post, playlistPostItems_,
        referTag ? QVTagItemFactory::getInstance()->tagItemWithTag(referTag) : nullptr, false);
  }
}

void QVFeedsTableViewController::dismissSVProcessHUD() {
  // The timeout is cancelled first, so a leftover one cannot close an indicator shown later for
  // something else.
  fnd::RunLoop::main().cancelPerforms(this, "dismissSVProcessHUD");
  if (ui::ProgressHUD::isVisible()) ui::ProgressHUD::dismiss();
}

void QVFeedsTableViewController::postFeedCellReferTagPressedWithInfo(const fnd::Value& info) {
  const fnd::Value& name = info["FWTableUserInfo"];
  // An empty tag name opens nothing.
  if (!name.isString() || name.string().empty()) return;
  QVHomeTimelineServices::pushTag(navigationController(),
                                  QVTagItemFactory::getInstance()->tagItemWithTag(name.string()));
}

void QVFeedsTableViewController::postFeedCellAlbumButtonPressedWithInfo(const fnd::Value& info) {
  auto post = feedsListPostOfItem(info["FWTableCellItem"].objectAs<FWTableCellItem>());
  if (!post) return;
  QVPostAlbumRightViewController::revealForPost(std::static_pointer_cast<ui::ViewController>(shared_from_this()), post);
}

void QVFeedsTableViewController::callBackByGesture() { QVPostAlbumRightViewController::callBackByGesture(*this); }

// Runs beside feedsPlayerDidPlay on the same notification: that one redraws the rows, this one
// closes the album panel.
void QVFeedsTableViewController::playListNextObjectWillPlay(const fnd::Notification&) { callBackByGesture(); }

void QVFeedsTableViewController::postFeedCellCommentInfoPressedWithInfo(const fnd::Value& info) {
  auto item = info["FWTableCellItem"].objectAs<FWTableCellItem>();
  auto post = feedsListPostOfItem(item);
  auto nav = navigationController();
  if (!post || !nav) return;
  // Pushes the detail screen directly, with a playlist of just this post, and does not use the
  // waiting and filling of a normal opening.
  auto screen = std::make_shared<QVFeedDetailViewController>();
  screen->setPlayerFromType(playerStatisticsFromType());
  screen->setFromType(feedDetailPresetFromType());
  screen->setPostItem(post);
  screen->setPlaylistPostItems({post});
  screen->setShouldUpdatePlaylist(false);
  screen->setAutoPlay(true);
  screen->setScrollToComments(true);
  nav->pushViewController(screen, true);
}

void QVFeedsTableViewController::likePostCellPostViewPressed(const fnd::Value& info) {
  auto item = info["FWTableCellItem"].objectAs<FWTableCellItem>();
  auto like = item ? item->as<QVLikeFeedItem>() : nullptr;
  auto control = info["FWTableControl"].objectAs<ui::View>();
  if (!like || !control || !like->postItems()) return;
  // The picture views carry their position plus 10 as tag, so tag 12 means the post at index 2. A
  // tag below 10 gives a negative index and is turned away by the range check.
  const long index = control->tag() - 10;
  const auto& posts = *like->postItems();
  if (index < 0 || static_cast<size_t>(index) >= posts.size()) return;
  auto post = fnd::objectCast<QVPostItem>(posts[static_cast<size_t>(index)]);
  if (!post) return;
  // The playlist holds all posts of the like row, not only the pressed one. Objects that are not
  // posts are left out, so positions in it can differ from the index above.
  std::vector<std::shared_ptr<QVPostItem>> playlist;
  for (const auto& object : posts)
    if (auto p = fnd::objectCast<QVPostItem>(object)) playlist.push_back(std::move(p));
  QVPresetHandler::getInstance()->pushDetailFromViewController(navigationController(), feedDetailPresetFromType(),
                                                               playerStatisticsFromType(), post, playlist, true, true,
                                                               std::string());
}

// ---- The user's own publishing -----------------------------------------------------------------

void QVFeedsTableViewController::setShowsPublishProgress(bool v) {
  showsPublishProgress_ = v;
  // The old observers are dropped first, so switching on twice does not handle a notification
  // twice, and switching off needs no further step.
  publishObservers_.clear();
  if (!v) return;
  // The queue exists before the first publish, so it hears the first start.
  QVPublishProgressQueueManager::getInstance();
  auto& nc = fnd::NotificationCenter::defaultCenter();
  publishObservers_.push_back(
      nc.observe(kQVSendFakePostNotification, this, &QVFeedsTableViewController::publishFakePost));
  publishObservers_.push_back(
      nc.observe(kQVRUXIPublishSucceedNotification, this, &QVFeedsTableViewController::publishSucceed));
  publishObservers_.push_back(
      nc.observe(kQVRUXIPublishFailedNotification, this, &QVFeedsTableViewController::publishFailed));
  publishObservers_.push_back(
      nc.observe(kQVWillEnterDraftBoxNotification, this, &QVFeedsTableViewController::publishWillEnterDraftBox));
}

// Collects the block of publishing rows at the top and stops at the first row of another kind. For
// progress, success, card, separator, post it keeps the first four.
std::vector<FWTableCellItemRef> QVFeedsTableViewController::publishRows() const {
  std::vector<FWTableCellItemRef> kept;
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto row = rows.cellItemForRow(i);
    if (std::dynamic_pointer_cast<QVPublishProgressCellItem>(row)) {
      kept.push_back(row);
    } else if (std::dynamic_pointer_cast<QVPublishSuccedShareCellItem>(row)) {
      kept.push_back(row);
      // Its card and the separator below it.
      for (uint64_t j = i + 1; j < rows.cellItemsCount() && j <= i + 2; ++j) kept.push_back(rows.cellItemForRow(j));
      // Skips the two rows just copied; the loop's own step then moves past the success row. From
      // a success row at 1 the next row examined is 4.
      i += 2;
    } else {
      break;
    }
  }
  return kept;
}

void QVFeedsTableViewController::addLatestPublishProgressRow() {
  auto queue = QVPublishProgressQueueManager::getInstance();
  // The queue says whether its latest item still needs a row, so this method can be called each
  // time the list appears.
  if (!queue->latestProgressItemShouldAddToDataSource()) return;
  auto latest = queue->latestProgressItem();
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto progress = std::dynamic_pointer_cast<QVPublishProgressCellItem>(rows.cellItemForRow(i));
    // A row with the same id is already present: the queue is told so, and no second row is added.
    if (progress && progress->progressItem() && progress->progressItem()->qvId() == latest->qvId()) {
      queue->latestProgressItemAddedToDataSource();
      return;
    }
  }
  auto item = QVPublishProgressCellItem::initWithProgressItem(latest);
  // The list may have no table yet; the row then keeps its default width.
  item->setCellWidth(tableView() ? tableView()->bounds().width() : item->cellWidth());
  rows.insertCellItem(item, 0);
  // Tells the queue the row is in place, so the next appearance does not insert it again.
  queue->latestProgressItemAddedToDataSource();
  if (isViewLoaded()) {
    tableView()->reloadData();
    // Scrolls to the very top to bring the new row into view. With a top inset of 64 the offset is
    // -64, which puts row 0 just below the inset.
    tableView()->setContentOffset({0, -tableView()->contentInset().top});
  }
}

void QVFeedsTableViewController::publishFakePost(const fnd::Notification&) {
  // The success rows of earlier posts go, each with the card after it.
  auto rows = this->rows();
  // Goes from the bottom up, so a removal does not shift the rows still to be visited. The
  // decrement inside the condition ends the loop at 0 without wrapping the unsigned index.
  for (uint64_t i = rows.cellItemsCount(); i-- > 0;) {
    if (!std::dynamic_pointer_cast<QVPublishSuccedShareCellItem>(rows.cellItemForRow(i))) continue;
    // Removes up to three rows at the same index, because each removal moves the next row up into
    // it. A success row at 2 with its card at 3 and separator at 4 takes three removals at 2; a
    // row of another kind ends it early.
    for (int n = 0; n < 3 && i < rows.cellItemsCount(); ++n) {
      auto row = rows.cellItemForRow(i);
      const bool ownRow = n == 0 || std::dynamic_pointer_cast<QVPostFeedCellItem>(row) ||
                          std::dynamic_pointer_cast<QVSeparatorCellItem>(row);
      if (!ownRow) break;
      rows.removeCellItemAtIndex(i);
    }
  }
  // A list on screen shows the new post's progress at once.
  if (isViewLoaded() && view()->window()) {
    addLatestPublishProgressRow();
  } else if (isViewLoaded()) {
    // A list that is off screen shows only the removal; viewWillAppear adds the progress row when
    // it comes back.
    tableView()->reloadData();
  }
}

void QVFeedsTableViewController::publishSucceed(const fnd::Notification& n) {
  fnd::Value info = fnd::BoxedValue::unbox(n.object);
  const fnd::Value& sessionId = info["sessionId"];
  auto created = fnd::objectCast<QVPublishProgressItem>(info["progressItem"].object());
  // Without a session id, a progress item and its finished post there is nothing to put in the
  // row's place.
  if (!sessionId.isString() || !created || !created->postItem()) return;
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto progress = std::dynamic_pointer_cast<QVPublishProgressCellItem>(rows.cellItemForRow(i));
    // The session id is matched against the id of each row's progress item, which picks out the
    // row of exactly this publish among several.
    if (!progress || !progress->progressItem() || progress->progressItem()->qvId() != sessionId.string()) continue;
    rows.removeCellItemAtIndex(i);
    auto success = QVPublishSuccedShareCellItem::initWithPostItem(created->postItem());
    if (isViewLoaded()) success->setCellWidth(tableView()->bounds().width());
    auto cards = postFeedCellItemsWithPostItems({created->postItem()});
    // Everything is inserted at the same index in reverse, so the order ends up as success row,
    // card, separator at i, i + 1 and i + 2. publishRows and publishFakePost depend on this order.
    rows.insertCellItem(QVSeparatorCellItem::itemWithHeight(kSeparatorHeight), i);
    if (!cards.empty()) {
      // The card bypasses the caption pass that a reply's page goes through, so it is measured
      // here before it is shown.
      cards.front()->calculateCaptionAttributedString();
      cards.front()->calculateCellHeight();
      rows.insertCellItem(cards.front(), i);
    }
    rows.insertCellItem(success, i);
    // One publish has one progress row, so the search ends with the first match.
    break;
  }
  if (isViewLoaded()) reloadAndLoadImages();
}

void QVFeedsTableViewController::publishFailed(const fnd::Notification&) {
  // The progress row stays in the list and is drawn again to show the failure.
  if (isViewLoaded()) tableView()->reloadData();
}

void QVFeedsTableViewController::publishWillEnterDraftBox(const fnd::Notification&) {
  auto rows = this->rows();
  // Runs from the bottom up so that removals do not disturb the indexes still ahead. Only rows
  // whose publishing has failed go; those still running stay.
  for (uint64_t i = rows.cellItemsCount(); i-- > 0;) {
    auto progress = std::dynamic_pointer_cast<QVPublishProgressCellItem>(rows.cellItemForRow(i));
    if (progress && progress->progressItem() && progress->progressItem()->publishFailed())
      rows.removeCellItemAtIndex(i);
  }
  if (isViewLoaded()) tableView()->reloadData();
}

void QVFeedsTableViewController::publishSuccedShareCellDidTapWithInfo(const fnd::Value& info) {
  auto item = FWCellItemOf(info["FWTableCellItem"]);
  auto success = std::dynamic_pointer_cast<QVPublishSuccedShareCellItem>(item);
  auto control = info["FWTableControl"].objectAs<ui::View>();
  if (!success || !control) return;
  // The tag tells the two share buttons apart; a control with another tag does nothing.
  if (control->tag() == QVPublishSuccedShareCell::kFriendsTag) {
    QVShareOperation::shareItemViaWeChatSession(success->postItem(), std::nullopt);
  } else if (control->tag() == QVPublishSuccedShareCell::kMomentsTag) {
    QVShareOperation::shareItemViaWeChatMoment(success->postItem(), std::nullopt);
  }
}
