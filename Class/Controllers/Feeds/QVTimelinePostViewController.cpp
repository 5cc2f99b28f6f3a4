// The home timeline ("动态") on the post-list base: its ad, card and upload
// rows, its replies with the refresh sound, the recommendation bar and the
// share prompt after a publish.
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"

#include <algorithm>
#include <mutex>

#include "Class/App/QVAdTimelineItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVNeedLoginIntroductionView.h"
#include "Class/Controllers/Feeds/QVAdCell.h"
#include "Class/Controllers/Feeds/QVAdCellItem.h"
#include "Class/Controllers/Feeds/QVFeedCardCellItem.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/Feeds/QVRecommendIntroView.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressCellItem.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/Publish/QVPublishProgressQueueManager.h"
#include "Class/Controllers/Publish/QVPublishSuccedShareCellItem.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVFeedCardItem.h"
#include "Class/RUXI-Common/Items/QVFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVSeparatorCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Statistics/QVThirdStatsItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

constexpr double kTimelineCounterDelay = 0.5;
constexpr double kTimelineBarAnimation = 0.25;

// The ad cell's two selectors are bound once per process, however many timelines are made.
void registerTimelinePostSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    NSObjectTools::registerRoute<QVTimelinePostViewController>(
        QVAdCell::kAdPressed, &QVTimelinePostViewController::adCellButtonPressedWithInfo);
    NSObjectTools::registerRoute<QVTimelinePostViewController>(
        QVAdCell::kClosePressed, &QVTimelinePostViewController::adCellCloseButtonPressedWithInfo);
  });
}

// Without an index path in the info the result is empty, and the close handler then deletes no
// row.
std::optional<ui::IndexPath> timelineIndexPathOfInfo(const fnd::Value& info) {
  auto path = info["FWTableIndexPath"].objectAs<ui::IndexPathObject>();
  if (!path) return std::nullopt;
  return path->indexPath();
}

// A model without a request counts as not cached, so timelineDidGetResults treats its reply as
// fresh.
bool timelineCameFromCache(const std::shared_ptr<WSBaseRequestModel>& model) {
  const auto& request = model ? model->httpRequest() : nullptr;
  return request && request->didUseCachedResponse();
}

// The count of changes to the followed people (WSQVAccountItem) when the
// service last answered the timeline's first page: the reply stored then
// lists the posts of the people followed at that count.
uint64_t& timelineFollowingsOfStoredReply() {
  // Shared by all timeline screens and kept in memory only, so it starts at 0 in each run. It is
  // returned by reference because the reply handler assigns to it.
  static uint64_t count = 0;
  return count;
}

// The people the user follows changed since the stored reply was made.
bool timelineStoredReplyIsBehindTheFollowings() {
  // Compares for any difference: following one person and unfollowing another are two changes,
  // even if the number of people followed is the same as before.
  return WSQVAccountItem::getInstance()->followingsChanges() != timelineFollowingsOfStoredReply();
}

void timelineLeavePool(std::vector<std::shared_ptr<WSQVBaseRequestModel>>& pool,
                       const std::shared_ptr<WSBaseRequestModel>& model) {
  // Compares object identity across the two pointer types; a model that is not in the pool leaves
  // it unchanged.
  std::erase_if(pool, [&model](const auto& m) { return m == model; });
}

}  // namespace

QVTimelinePostViewController::QVTimelinePostViewController() {
  registerTimelinePostSelectors();
  setIgnoreAutoUpdateRequestModel(true);
  setAllowAdjustTableViewWhenIsChildViewController(false);
  setSupportGestruePop(false);
  // The queue exists before the first publish, so it hears the first start.
  QVPublishProgressQueueManager::getInstance();
}

// Takes back the delayed counter update that timelineDidGetResults may still have queued for this
// object.
QVTimelinePostViewController::~QVTimelinePostViewController() { fnd::RunLoop::main().cancelPerforms(this); }

// ---- Models ------------------------------------------------------------------------------------------

std::shared_ptr<WSQVTimelineRequestModel> QVTimelinePostViewController::timelineRequestModel() const {
  // The base holds the model under a general type; the result is null until viewDidLoad has set
  // it, or if it is of another kind.
  return std::dynamic_pointer_cast<WSQVTimelineRequestModel>(requestModel());
}

const std::shared_ptr<WSQVAdTimelineRequestModel>& QVTimelinePostViewController::adRequestModel() {
  // Built on first use, as the delegate comes from weak_from_this(), which is empty until a
  // shared_ptr owns the screen. The same holds for the close and card models below.
  if (!adRequestModel_) {
    adRequestModel_ = std::make_shared<WSQVAdTimelineRequestModel>();
    adRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return adRequestModel_;
}

const std::shared_ptr<WSQVAdTimelineCloseRequestModel>& QVTimelinePostViewController::adCloseRequestModel() {
  if (!adCloseRequestModel_) {
    adCloseRequestModel_ = std::make_shared<WSQVAdTimelineCloseRequestModel>();
    adCloseRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return adCloseRequestModel_;
}

const std::shared_ptr<WSQVFeedCardsRequestModel>& QVTimelinePostViewController::feedCardsRequestModel() {
  if (!feedCardsRequestModel_) {
    feedCardsRequestModel_ = std::make_shared<WSQVFeedCardsRequestModel>();
    feedCardsRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return feedCardsRequestModel_;
}

const std::shared_ptr<WSQVAdvertisingStatsRequestModel>& QVTimelinePostViewController::advertisingStatsRequestModel() {
  // Used only to send statistics, so it has no delegate and its reply is ignored.
  if (!advertisingStatsRequestModel_)
    advertisingStatsRequestModel_ = std::make_shared<WSQVAdvertisingStatsRequestModel>();
  return advertisingStatsRequestModel_;
}

std::shared_ptr<ui::NavigationController> QVTimelinePostViewController::navigation() const {
  return navigationController();
}

// ---- The screen ----------------------------------------------------------------------------------------

void QVTimelinePostViewController::viewDidLoad() {
  // The model is set before the base's viewDidLoad runs, so base code there already finds it
  // through requestModel().
  auto model = std::make_shared<WSQVTimelineRequestModel>();
  model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  setRequestModel(model);
  QVFeedsTableViewController::viewDidLoad();
  setTitle("动态");
  setLeftBarButtonItem(UIBarButtonItemQVTheme::placeHolderButtonItem(), false);
  setRightBarButtonItem(UIBarButtonItemQVTheme::placeHolderButtonItem(), false);
  // Only top and bottom change; the side insets stay as the table has them. The default inset gets
  // the same two values, so a return to the default leaves the list in the same place.
  ui::EdgeInsets inset = tableView()->contentInset();
  inset.top = kTopInset;
  inset.bottom = kBottomInset;
  tableView()->setContentInset(inset);
  setDefaultTableContentInset({kTopInset, 0, kBottomInset, 0});
}

bool QVTimelinePostViewController::viewWillAppearShouldLoadRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>&) {
  // Logged out, the timeline has nothing to ask for, so the base is told not to load; the model
  // passed in plays no part.
  return QVLoginManager::getInstance()->isLoggedIn();
}

void QVTimelinePostViewController::viewDidAppear(bool animated) {
  if (!QVLoginManager::getInstance()->isLoggedIn()) {
    // The login view is added once; further appearances while logged out keep the one that is
    // there.
    if (needLoginIntrolView_) return;
    const ui::Rect bounds = view()->bounds();
    needLoginIntrolView_ = std::make_shared<QVNeedLoginIntroductionView>(
        ui::Rect{0, kTopInset, bounds.width(), bounds.height() - kTopInset - kBottomInset},
        fnd::guard(this, [](QVTimelinePostViewController& self, const fnd::ObjectRef&) {
          auto screen = std::dynamic_pointer_cast<ui::ViewController>(self.shared_from_this());
          // The login screen is presented from the navigation controller if there is one, else
          // from this page.
          auto presenter = self.navigationController()
                               ? std::static_pointer_cast<ui::ViewController>(self.navigationController())
                               : screen;
          QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(
              presenter, fnd::guard(&self, [](QVTimelinePostViewController& me, const fnd::ObjectRef&) {
                // The login state is checked again, so the introduction stays up if this block
                // runs without a login. The view is tested for null because viewDidAppear may have
                // taken it down already.
                if (!QVLoginManager::getInstance()->isLoggedIn()) return;
                if (me.needLoginIntrolView_) me.needLoginIntrolView_->removeFromSuperview();
                me.needLoginIntrolView_.reset();
                me.loadRequestModel();
              }));
        }));
    view()->addSubview(needLoginIntrolView_);
    // The base's appearance work waits: the screen keeps its first display.
    return;
  }
  // Reached when the login happened elsewhere, for example on another page, while the introduction
  // was still up here.
  if (needLoginIntrolView_) {
    needLoginIntrolView_->removeFromSuperview();
    needLoginIntrolView_.reset();
  }
  // Tested ahead of the base's viewDidAppear, whose work ends the first display. The first branch
  // loads everything the page needs; the second asks only for the posts again and leaves ads,
  // cards and the recommendation question alone.
  if (isFirstDisplay()) {
    loadRequestModel();
  } else if (timelineStoredReplyIsBehindTheFollowings()) {
    // Somebody was followed or unfollowed since the list was answered.
    QVRXTableViewController::loadRequestModel(requestModel(), false);
  }
  QVFeedsTableViewController::viewDidAppear(animated);

  auto queue = QVPublishProgressQueueManager::getInstance();
  if (auto latest = queue->latestProgressItem()) {
    bool shown = false;
    // The upload may already have its row, for instance from
    // cellItemsWillAddWithRequestModelCellItems, which adds the whole queue. Rows are matched by
    // the upload's id, so no second row is inserted for it.
    for (const auto& row : rows()) {
      auto progress = std::dynamic_pointer_cast<QVPublishProgressCellItem>(row);
      if (progress && progress->progressItem() && progress->progressItem()->qvId() == latest->qvId()) shown = true;
    }
    if (!shown) {
      auto item = QVPublishProgressCellItem::initWithProgressItem(latest);
      item->setCellWidth(tableView()->bounds().width());
      insertCellItemsAtRow({item}, progressCellInsertIndex());
    }
    // The queue is told in both cases, whether the row was just inserted or was there already.
    queue->latestProgressItemAddedToDataSource();
  }
  // A published post that publishSucceed could not place waits in these fields. It goes in above
  // the first post, the share prompt on top, each followed by a separator: up to four rows.
  if (insertedFeedCellItem_) {
    std::vector<std::shared_ptr<FWTableCellItem>> kept;
    if (insertedShareCellItem_) {
      kept.push_back(insertedShareCellItem_);
      kept.push_back(QVSeparatorCellItem::itemWithHeight(kSeparatorHeight));
    }
    kept.push_back(insertedFeedCellItem_);
    kept.push_back(QVSeparatorCellItem::itemWithHeight(kSeparatorHeight));
    insertCellItemsAtRow(kept, firstFeedCellItemIndex());
    // Cleared after use; otherwise each return to the page would insert the same post again.
    insertedFeedCellItem_.reset();
    insertedShareCellItem_.reset();
  }
}

void QVTimelinePostViewController::loadRequestModel() {
  // Ads and cards are asked for along with the posts but arrive on their own. An ad reply inserts
  // its row itself, while cards are only stored and wait for the next first page of posts.
  QVRXTableViewController::loadRequestModel(adRequestModel(), false);
  QVRXTableViewController::loadRequestModel(feedCardsRequestModel(), false);
  if (auto model = requestModel()) {
    // Set again on each load, since a cancelled request has lost its delegate and its reply would
    // reach nobody. The pool is searched first so that it holds the model once.
    model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
    if (std::find(requestPool().begin(), requestPool().end(), model) == requestPool().end())
      requestPool().push_back(model);
    // The stored reply lists the posts of the people followed when it was
    // made: after a follow or an unfollow since, the service is asked.
    if (timelineStoredReplyIsBehindTheFollowings()) {
      model->loadWithIsLoadingMore(false);
    } else {
      model->loadLocalData();
    }
  }
  // Until the user has dismissed the recommendation bar, the service is asked whether to show it.
  // The model is made for this one question and leaves the pool when its answer or its failure
  // arrives.
  if (!WSQVUserSettings::getInstance()->recommendPersonIntroShown()) {
    auto needed = std::make_shared<WSQVTimelineNeededRequestModel>();
    QVRXTableViewController::loadRequestModel(needed, false);
  }
}

void QVTimelinePostViewController::cancelAppRequests() {
  // The base remembers a timeline request still running and cancels it. The
  // ad, card and ad-close requests still running are remembered too and sent
  // again when the page shows again: the pager takes a page it jumped to out
  // of its parked slot and puts it back, so otherwise a tap on the tab strip
  // lost the ads and cards of the page's first load (and a close sent just
  // before leaving was never stored).
  for (const auto& model : {std::static_pointer_cast<WSQVBaseRequestModel>(adRequestModel_),
                            std::static_pointer_cast<WSQVBaseRequestModel>(feedCardsRequestModel_),
                            std::static_pointer_cast<WSQVBaseRequestModel>(adCloseRequestModel_)}) {
    // The fields are read directly, so a model that was never needed is not created here.
    if (!model) continue;
    saveRequestModel(model);
    model->clearDelegateAndCancel();
  }
  QVFeedsTableViewController::cancelAppRequests();
}

void QVTimelinePostViewController::addGlobalNotification() {
  QVFeedsTableViewController::addGlobalNotification();
  auto& nc = fnd::NotificationCenter::defaultCenter();
  draftBoxObserver_ =
      nc.observe(kQVWillEnterDraftBoxNotification, this, &QVTimelinePostViewController::removeFailedSessions);
  // Emptied first, so a second call replaces the observers instead of handling each notification
  // twice.
  timelineObservers_.clear();
  timelineObservers_.push_back(
      nc.observe(kQVRUXIPublishFailedNotification, this, &QVTimelinePostViewController::publishFailed));
  timelineObservers_.push_back(
      nc.observe(kQVRUXIPublishSucceedNotification, this, &QVTimelinePostViewController::publishSucceed));
  timelineObservers_.push_back(
      nc.observe(kQVSendFakePostNotification, this, &QVTimelinePostViewController::fakePublish));
  timelineObservers_.push_back(
      nc.observe(kQVRUXIDidLoginNotification, this, &QVTimelinePostViewController::refreshData));
}

void QVTimelinePostViewController::removeGlobalNotification() {
  // Only the draft box observer ends here. Those in timelineObservers_ stay, so a publish or a
  // login is still handled afterwards; that is why the handlers check isViewLoaded() before they
  // touch the table.
  draftBoxObserver_ = {};
  QVFeedsTableViewController::removeGlobalNotification();
}

// ---- The table -----------------------------------------------------------------------------------------------

void QVTimelinePostViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVFeedsTableViewController::itemsWillReloadWithTableView(table);
  // A pulled refresh renews ads and cards as well, but does not repeat the recommendation question
  // of loadRequestModel().
  QVRXTableViewController::loadRequestModel(adRequestModel(), false);
  QVRXTableViewController::loadRequestModel(feedCardsRequestModel(), false);
}

void QVTimelinePostViewController::cellItemsWillAddWithRequestModelCellItems(
    const std::shared_ptr<WSQVFeedsRequestModel>& model, std::vector<FWTableCellItemRef>& items) {
  QVFeedsTableViewController::cellItemsWillAddWithRequestModelCellItems(model, items);
  auto rows = this->rows();
  // On a first page with posts, the ad and the uploads go straight into the table ahead of the
  // posts. Cards go into items instead, among the posts.
  if (!model->isLoadingMore() && !model->feedItems().empty()) {
    // adDidGetResults may have put the same row in already; adding it again would show the ad
    // twice.
    if (adCellItem_ && !rows.containsCellItem(adCellItem_)) {
      rows.addCellItem(adCellItem_);
      rows.addCellItem(QVSeparatorCellItem::itemWithHeight(kSeparatorHeight));
    }
    // Uploads get new row objects from the queue, which is the lasting record of them; the rows
    // are only its picture.
    for (const auto& progress : QVPublishProgressQueueManager::getInstance()->progressQueue()) {
      auto item = QVPublishProgressCellItem::initWithProgressItem(progress);
      if (isViewLoaded()) item->setCellWidth(tableView()->bounds().width());
      rows.addCellItem(item);
    }
  }
  if (items.empty() || model->isLoadingMore()) return;
  // Taken before any card goes in, so each card's position is tested against the reply's own
  // length and not against a list grown by earlier cards.
  const size_t n = items.size();
  for (const auto& card : feedCardCellItems_) {
    auto data = card->as<QVFeedCardItem>();
    if (!data || data->index() < 0) continue;
    // A post and its separator take two places, so card index 3 goes to position 6. With 10 items,
    // index 5 gives 10 and is skipped as past the end. A card placed earlier counts as a pair too.
    const size_t p = static_cast<size_t>(data->index()) * 2;
    if (p >= n) continue;
    // The separator is inserted first and the card at the same position after it, which pushes the
    // separator to p + 1, below the card.
    items.insert(items.begin() + static_cast<long>(p), QVSeparatorCellItem::itemWithHeight(kSeparatorHeight));
    items.insert(items.begin() + static_cast<long>(p), card);
  }
}

void QVTimelinePostViewController::cellItemsDidAddWithRequestModelCellItems(
    const std::shared_ptr<WSQVFeedsRequestModel>& model, const std::vector<FWTableCellItemRef>& items) {
  QVFeedsTableViewController::cellItemsDidAddWithRequestModelCellItems(model, items);
  auto rows = this->rows();
  if (!rows.isEmpty()) {
    // A list with rows is closed by a placeholder; the empty tip below is only for a table without
    // any row.
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(FWTablePlaceholderCellItem::kDefaultHeight));
    return;
  }
  // The tip fills the space between the two insets. The lower limit of 0 matters because
  // converting a negative double to an unsigned type is undefined in C++; a view not loaded yet
  // gives 0 as well.
  const double height = isViewLoaded() ? view()->bounds().height() - kBottomInset - kTopInset : 0;
  setEmptyTableCellItemTipStringWithImageCellHeight(kEmptyTip, false,
                                                    static_cast<unsigned long>(std::max(0.0, height)));
  rows.addCellItem(tableView()->emptyCellItem());
}

std::vector<ui::IndexPath> QVTimelinePostViewController::cellItemIndexPathArrayWillDelete() {
  auto paths = QVFeedsTableViewController::cellItemIndexPathArrayWillDelete();
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    // Adds the first share prompt to the rows the base wants deleted, together with its separator:
    // a prompt at row 2 gives paths 2 and 3. The search stops there.
    if (!std::dynamic_pointer_cast<QVPublishSuccedShareCellItem>(rows.cellItemForRow(i))) continue;
    paths.push_back(ui::IndexPath::forRow(static_cast<long>(i), 0));
    if (std::dynamic_pointer_cast<QVSeparatorCellItem>(rows.cellItemForRow(i + 1)))
      paths.push_back(ui::IndexPath::forRow(static_cast<long>(i) + 1, 0));
    break;
  }
  return paths;
}

void QVTimelinePostViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVFeedsTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  if (auto card = std::dynamic_pointer_cast<QVFeedCardCellItem>(item)) {
    auto data = card->as<QVFeedCardItem>();
    if (!data) return;
    // The tap is reported before the login check, so it counts even if the user has to log in
    // first.
    if (data->thirdStatsItem()) pingThirdStats(data->thirdStatsItem()->thirdStatusUrl());
    if (!QVHomeTimelineServices::needCheckLogin(data->gotoPageItem(), navigation()))
      QVHomeTimelineServices::handlePush(data->gotoPageItem());
    return;
  }
  if (auto progress = std::dynamic_pointer_cast<QVPublishProgressCellItem>(item)) {
    // A tap on an upload row opens the drafts and drops the row from the table.
    QVHomeTimelineServices::pushDrafts(navigation());
    auto rows = this->rows();
    for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
      if (rows.cellItemForRow(i) != item) continue;
      rows.removeCellItemAtIndex(i);
      break;
    }
    // The upload must leave the queue too, or the next first page would bring its row back. The
    // local pointer progress keeps the row object alive after its removal from the table.
    if (auto progressItem = progress->progressItem())
      QVPublishProgressQueueManager::getInstance()->removeObjectFromProgressQueueWithId(progressItem->qvId());
    tableView()->reloadData();
  }
}

void QVTimelinePostViewController::insertCellItemAtRow(const std::shared_ptr<FWTableCellItem>& item, long row) {
  insertCellItemsAtRow({item}, row);
}

void QVTimelinePostViewController::insertCellItemsAtRow(const std::vector<std::shared_ptr<FWTableCellItem>>& items,
                                                        long row) {
  // Without a loaded view the rows are edited directly. The offset i keeps their order: three
  // items at row 2 land on 2, 3 and 4.
  if (!isViewLoaded()) {
    auto rows = this->rows();
    for (size_t i = 0; i < items.size(); ++i) rows.insertCellItem(items[i], static_cast<uint64_t>(row) + i);
    return;
  }
  // Scrolls to the top without animation, where offset -kTopInset shows row 0 just below the
  // inset, so that the user sees the rows come in.
  tableView()->setContentOffset({0, -kTopInset}, false);
  auto rows = this->rows();
  // An empty table first gets a row of height 0 and a reload, so the animated insert starts from a
  // table that already has a row.
  if (rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(0));
    tableView()->reloadData();
  }
  tableView()->insertCellItemsAtIndexPath(items, ui::IndexPath::forRow(row, 0), ui::TableViewRowAnimation::Fade);
}

long QVTimelinePostViewController::firstFeedCellItemIndex() const {
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i)
    if (std::dynamic_pointer_cast<QVFeedCellItem>(rows.cellItemForRow(i))) return static_cast<long>(i);
  // With no post in the table the answer is the row count, which means insert at the end.
  return static_cast<long>(rows.cellItemsCount());
}

long QVTimelinePostViewController::progressCellInsertIndex() const {
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto row = rows.cellItemForRow(i);
    // A new upload goes above the posts, above older uploads and above the empty tip, but below
    // the ad: with the rows ad, separator, post the answer is 2.
    if (std::dynamic_pointer_cast<QVFeedCellItem>(row) || std::dynamic_pointer_cast<QVPublishProgressCellItem>(row) ||
        std::dynamic_pointer_cast<FWTableEmptyCellItem>(row))
      return static_cast<long>(i);
  }
  return static_cast<long>(rows.cellItemsCount());
}

// ---- Replies ------------------------------------------------------------------------------------------------------

void QVTimelinePostViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                 const fnd::Value& results) {
  auto feeds = std::dynamic_pointer_cast<WSQVFeedsRequestModel>(caller);
  // Runs before the base handles the same reply; the ad, card and recommendation replies below are
  // handled after it.
  if (feeds && feeds == requestModel()) timelineDidGetResults(feeds);
  QVFeedsTableViewController::webServiceCallerDidGetResults(caller, results);
  if (!caller) return;
  if (caller == adRequestModel_) {
    adDidGetResults();
  } else if (caller == feedCardsRequestModel_) {
    cardsDidGetResults();
  } else if (std::dynamic_pointer_cast<WSQVTimelineNeededRequestModel>(caller)) {
    neededDidGetResults(caller);
  }
}

void QVTimelinePostViewController::timelineDidGetResults(const std::shared_ptr<WSQVFeedsRequestModel>& model) {
  // Only a first page from the service brings the count up to date. A cached reply may list the
  // posts of people followed earlier, and a further page does not renew the list.
  if (!model->isLoadingMore() && !timelineCameFromCache(model))
    timelineFollowingsOfStoredReply() = WSQVAccountItem::getInstance()->followingsChanges();
  if (model->isLoadingMore() || model->feedItems().empty()) return;
  const auto& first = model->feedItems().front();
  // A post made on the device has no place in the comparison of ids, so it neither changes the
  // stored id nor rings.
  if (!first || first->isFake()) return;
  auto account = WSQVAccountItem::getInstance();
  // Copied before the new id is stored; the ring below needs both.
  const auto old = account->latestFeedId();
  const auto now = first->qvId();
  account->setLatestFeedId(now);
  if (needPlayRing_ && !timelineCameFromCache(model) && WSQVUserSettings::getInstance()->ringOn()) {
    // Ids are compared as strings, a missing one as empty. Old "204" and new "205" play the update
    // sound; "205" again plays the other one.
    if (now.value_or("") > old.value_or("")) {
      QVTFeedPlayer::playRingWithNameType("ring_updated", "mp3");
    } else {
      QVTFeedPlayer::playRingWithNameType("ring_no_update", "wav");
    }
  }
  // Raised only after the test above, so this reply was judged by the earlier value and the
  // following ones may ring.
  needPlayRing_ = true;
  // The unread counters are renewed half a second later. The call is tied to this object, so the
  // destructor can cancel it.
  fnd::RunLoop::main().performAfterDelay(this, kTimelineCounterDelay,
                                         [] { QVUnreadCounters::getInstance()->updateMessageCount(); });
}

void QVTimelinePostViewController::adDidGetResults() {
  const auto& ads = adRequestModel_->timelineAds();
  if (ads.empty()) {
    // With the row forgotten, the next first page adds no ad.
    adCellItem_.reset();
    return;
  }
  // The same row object is used for later replies, because the table is searched for it by
  // identity.
  if (!adCellItem_) adCellItem_ = std::make_shared<QVAdCellItem>();
  fnd::Array list;
  for (const auto& ad : ads) list.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(ad)));
  adCellItem_->setRawObject(fnd::Value(std::move(list)));
  adCellItem_->setShowCloseButton(adRequestModel_->timelineShowClose());
  auto rows = this->rows();
  // An ad already on top is taken out along with the row after it, its separator, before both go
  // in again. The emptiness test covers an ad that was the only row.
  if (rows.cellItemsCount() > 0 && rows.cellItemForRow(0) == adCellItem_) {
    rows.removeCellItemAtIndex(0);
    if (!rows.isEmpty()) rows.removeCellItemAtIndex(0);
  }
  // Inserted from the bottom up, both at 0: the ad ends at row 0 and the separator at row 1.
  rows.insertCellItem(QVSeparatorCellItem::itemWithHeight(kSeparatorHeight), 0);
  rows.insertCellItem(adCellItem_, 0);
  if (isViewLoaded()) {
    tableView()->reloadData();
    delayLoadImagesForOnscreenRows();
  }
}

void QVTimelinePostViewController::cardsDidGetResults() {
  // Only the list of cards is replaced. No row changes here; the cards come in when
  // cellItemsWillAddWithRequestModelCellItems lays out the next first page.
  feedCardCellItems_.clear();
  for (const auto& card : feedCardsRequestModel_->feedCardItems()) {
    auto item = std::make_shared<QVFeedCardCellItem>();
    item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(card)));
    feedCardCellItems_.push_back(std::move(item));
  }
}

void QVTimelinePostViewController::neededDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller) {
  auto needed = std::dynamic_pointer_cast<WSQVTimelineNeededRequestModel>(caller);
  // The answer is used once, so the model leaves the pool whether or not the bar is wanted.
  timelineLeavePool(requestPool(), caller);
  if (needed && needed->needed()) showRecommendPersonIntro();
}

void QVTimelinePostViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVFeedsTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  // neededDidGetResults does not run on a failure, so the model is taken out of the pool here.
  if (std::dynamic_pointer_cast<WSQVTimelineNeededRequestModel>(caller)) timelineLeavePool(requestPool(), caller);
  auto rows = this->rows();
  // A failure leaves a filled list as it is; the failure tip appears only in a table with no rows.
  if (!rows.isEmpty()) return;
  rows.addCellItem(FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon(
      kFailedTip, UIDeviceFWAdditions::screenHeightWithNavigationBarHidden(false),
      FWTableEmptyCellItem::kEmptyIconName));
  if (isViewLoaded()) tableView()->reloadData();
}

// ---- The recommendation bar ---------------------------------------------------------------------------------------

void QVTimelinePostViewController::showRecommendPersonIntro() {
  if (!isViewLoaded()) return;
  // A bar still on screen is taken down first, so two of them cannot lie on top of each other.
  if (recommendIntroView_) recommendIntroView_->removeFromSuperview();
  recommendIntroView_ = std::make_shared<QVRecommendIntroView>(
      ui::Rect{0, kTopInset, view()->bounds().width(), QVRecommendIntroView::kHeight});
  recommendIntroView_->addConfirmBlockCancelBlock(
      fnd::guard(this, [](QVTimelinePostViewController& self, QVRecommendIntroView&) { self.hideRecommendBar(true); }),
      fnd::guard(this, [](QVTimelinePostViewController& self, QVRecommendIntroView&) {
        // Only this second choice is remembered, and it stops loadRequestModel() from asking
        // again. The first choice opens the list and leaves the setting as it is.
        WSQVUserSettings::getInstance()->setRecommendPersonIntroShown(true);
        self.hideRecommendBar(false);
      }));
  view()->addSubview(recommendIntroView_);
}

void QVTimelinePostViewController::hideRecommendBar(bool pushList) {
  // The local copy keeps the bar alive until the animation is over, even if the field is changed
  // meanwhile.
  auto bar = recommendIntroView_;
  if (!bar) return;
  ui::View::animate(
      kTimelineBarAnimation,
      [bar] {
        ui::Rect f = bar->frame();
        // The bar slides up by its own height while it fades out.
        f.origin.y -= f.height();
        bar->setFrame(f);
        bar->setAlpha(0);
      },
      fnd::guard(this, [bar, pushList](QVTimelinePostViewController& self, bool) {
        bar->removeFromSuperview();
        // showRecommendPersonIntro may have put up another bar during the animation; the field is
        // cleared only if it still names this one.
        if (self.recommendIntroView_ == bar) self.recommendIntroView_.reset();
        if (pushList) QVHomeTimelineServices::pushRecommendList(self.navigation());
      }));
}

// ---- Publishing ----------------------------------------------------------------------------------------------------

void QVTimelinePostViewController::removeFailedSessions(const fnd::Notification&) {
  auto rows = this->rows();
  // Goes from the last row to the first, so a removal does not move rows still to be visited: with
  // 3 rows, i is 2, 1, 0. The test before the decrement keeps the unsigned counter from wrapping.
  for (uint64_t i = rows.cellItemsCount(); i-- > 0;) {
    auto progress = std::dynamic_pointer_cast<QVPublishProgressCellItem>(rows.cellItemForRow(i));
    if (progress && progress->progressItem() && progress->progressItem()->publishFailed())
      rows.removeCellItemAtIndex(i);
  }
  if (isViewLoaded()) tableView()->reloadData();
}

void QVTimelinePostViewController::publishFailed(const fnd::Notification&) {
  // No row comes or goes; the reload lets the upload's row show its new state.
  if (isViewLoaded()) tableView()->reloadData();
}

void QVTimelinePostViewController::fakePublish(const fnd::Notification&) {
  auto rows = this->rows();
  for (uint64_t i = rows.cellItemsCount(); i-- > 0;) {
    if (!std::dynamic_pointer_cast<QVPublishSuccedShareCellItem>(rows.cellItemForRow(i))) continue;
    // The row after a share prompt is its separator, since the prompt is inserted with one
    // directly below it. It is removed first, while i + 1 still points to it; a new place that
    // inserts prompts must keep this pairing.
    if (i + 1 < rows.cellItemsCount()) rows.removeCellItemAtIndex(i + 1);
    rows.removeCellItemAtIndex(i);
  }
  if (isViewLoaded()) tableView()->reloadData();
}

void QVTimelinePostViewController::publishSucceed(const fnd::Notification& n) {
  fnd::Value info = fnd::BoxedValue::unbox(n.object);
  const fnd::Value& sessionId = info["sessionId"];
  auto created = fnd::objectCast<QVPublishProgressItem>(info["progressItem"].object());
  auto post = created ? created->postItem() : nullptr;
  // Without a post there is nothing to show; the upload's row is then left in place.
  if (!post) return;
  // Requested early, so the large picture may be there by the time the new card is drawn.
  loadImageWithUrl(post->imageUrlL());

  // The post is wrapped as an ordinary feed entry, not marked as fake, so the card is the same
  // kind of row as those of a reply.
  auto entry = std::make_shared<QVPostFeedItem>();
  entry->setType(1);
  entry->setFake(false);
  entry->setPostItem(post);
  entry->setCreateTime(post->createTime());
  auto card = std::make_shared<QVPostFeedCellItem>();
  card->setPostFeedCellStyle(postFeedCellStyle());
  card->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(entry)));
  // Style and post are set by now, and the height is worked out after the caption text is ready.
  card->calculateCaptionAttributedString();
  card->calculateCellHeight();
  auto share = QVPublishSuccedShareCellItem::initWithPostItem(post);
  if (isViewLoaded()) share->setCellWidth(tableView()->bounds().width());
  // Kept for the next viewDidAppear in case the rows cannot go in now; if they can, both fields
  // are cleared again further down.
  if (n.userInfo.contains("channel")) {
    insertedShareCellItem_ = share;
    insertedFeedCellItem_ = card;
  }

  auto rows = this->rows();
  bool foundProgress = false;
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto progress = std::dynamic_pointer_cast<QVPublishProgressCellItem>(rows.cellItemForRow(i));
    // Finds the upload's row by its session id. If the notification has no such id as a string, no
    // row matches.
    if (!progress || !progress->progressItem() || !sessionId.isString() ||
        progress->progressItem()->qvId() != sessionId.string())
      continue;
    foundProgress = true;
    if (isViewLoaded()) {
      tableView()->deleteCellAtIndexPath(ui::IndexPath::forRow(static_cast<long>(i), 0),
                                         ui::TableViewRowAnimation::Fade);
    } else {
      rows.removeCellItemAtIndex(i);
    }
    break;
  }
  // Searched after the upload's row is gone, since that shifts the rows below it: with the upload
  // at row 2 and the first post at 3, the post is now at 2.
  bool foundFeed = false;
  long at = 0;
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    if (!std::dynamic_pointer_cast<QVFeedCellItem>(rows.cellItemForRow(i))) continue;
    foundFeed = true;
    at = static_cast<long>(i);
    break;
  }
  // The new rows take the place of an upload above existing posts. If either is absent the method
  // stops, and a post kept above waits for viewDidAppear.
  if (!foundProgress || !foundFeed || rows.isEmpty()) return;
  // Cleared before the insert, or viewDidAppear would add the same post a second time.
  insertedShareCellItem_.reset();
  insertedFeedCellItem_.reset();
  std::vector<std::shared_ptr<FWTableCellItem>> added{share, QVSeparatorCellItem::itemWithHeight(kSeparatorHeight),
                                                      card, QVSeparatorCellItem::itemWithHeight(kSeparatorHeight)};
  if (isViewLoaded()) {
    // Four rows go in at the first post's place: with at equal to 2 they take rows 2 to 5, and the
    // old first post moves to 6.
    tableView()->insertCellItemsAtIndexPath(added, ui::IndexPath::forRow(at, 0), ui::TableViewRowAnimation::Fade);
    longDelayLoadImagesForOnscreenRows();
  } else {
    for (size_t i = 0; i < added.size(); ++i) rows.insertCellItem(added[i], static_cast<uint64_t>(at) + i);
  }
}

void QVTimelinePostViewController::loadImageWithUrl(const std::optional<std::string>& url) {
  // A missing, empty or unparsable address ends quietly, as the picture is only fetched ahead.
  if (!url || url->empty()) return;
  auto parsed = fnd::URL::parse(*url);
  if (!parsed) return;
  auto request = NQHTTPRequest::requestWithURL(*parsed);
  // The downloaded data is not read here; the block only reloads the table so that the visible
  // cells are drawn again.
  request->setCompletionBlock(fnd::guard(this, [](QVTimelinePostViewController& self) {
    if (self.isViewLoaded()) self.tableView()->reloadData();
  }));
  request->startAsynchronous();
}

void QVTimelinePostViewController::refreshData(const fnd::Notification&) {
  // After a login the first page of posts is asked for again; without a model there is nothing to
  // load.
  if (auto model = requestModel()) QVRXTableViewController::loadRequestModel(model, false);
}

// ---- Ad row actions ------------------------------------------------------------------------------------------------

void QVTimelinePostViewController::pingThirdStats(const std::optional<std::string>& url) {
  // Callers pass the address unchecked; a missing or empty one sends nothing.
  if (url && !url->empty()) advertisingStatsRequestModel()->loadWithUrl(*url);
}

void QVTimelinePostViewController::adCellButtonPressedWithInfo(const fnd::Value& info) {
  auto row = info["FWTableCellItem"].objectAs<QVAdCellItem>();
  // The ad the carousel reported, else the one on the row's page.
  auto ad = info["FWTableUserInfo"].objectAs<QVAdTimelineItem>();
  if (!ad && row) ad = row->shownAd();
  if (!ad) return;
  // Reported before the login check, as with the cards. An ad with a page to go to opens it; one
  // without falls through to the channel named by its tag.
  if (ad->thirdStatsItem()) pingThirdStats(ad->thirdStatsItem()->thirdStatusUrl());
  if (ad->gotoPageItem()) {
    if (!QVHomeTimelineServices::needCheckLogin(ad->gotoPageItem(), navigation()))
      QVHomeTimelineServices::handlePush(ad->gotoPageItem(), true, false);
    return;
  }
  QVHomeTimelineServices::pushTag(navigation(), QVTagItemFactory::getInstance()->tagItemWithTag(ad->tag()));
}

void QVTimelinePostViewController::adCellCloseButtonPressedWithInfo(const fnd::Value& info) {
  auto row = info["FWTableCellItem"].objectAs<QVAdCellItem>();
  // The ad closed is the one the row shows at the moment of the tap. Its id is sent to the
  // service, and cancelAppRequests saves that request if the page is left first.
  auto ad = row ? row->shownAd() : nullptr;
  if (ad) {
    auto model = adCloseRequestModel();
    model->setAdvertID(ad->qvId());
    model->load();
  }
  if (auto path = timelineIndexPathOfInfo(info))
    tableView()->deleteCellAtIndexPath(*path, ui::TableViewRowAnimation::Fade);
  // Forgotten so that the next first page does not bring the closed row back; a later reply with
  // ads makes a new one.
  adCellItem_.reset();
}

// Each test starts with the stored reply in step with the followed people.
RUXI_RESET_HOOK(QVTimelinePostViewController, 20) {
  // The count is static and outlives the screens, so follows made in one test would otherwise make
  // the next one skip its stored reply.
  timelineFollowingsOfStoredReply() = WSQVAccountItem::getInstance()->followingsChanges();
}
