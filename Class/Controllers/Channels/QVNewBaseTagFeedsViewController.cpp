/*
 * Keeps the rows, the play order and the heartbeat of a one-channel grid in step with its replies.
 * The first page of a new sequence clears the accepted posts and their ids before the base class
 * handles it; itemShouldAddWithRequestModelItem then fills both again, and
 * cellItemsDidAddWithRequestModelCellItems pads the rows to the screen's height. A failed load
 * ends in a spacer or an empty row instead. The heartbeat runs beside this as a chain of delayed
 * calls, each scheduling the next, with this object as the key for cancelling.
 */
#include "Class/Controllers/Channels/QVNewBaseTagFeedsViewController.h"

#include <algorithm>

#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

// Matches by identity, since the pool and the caller use different pointer types; a caller that is
// not in the pool changes nothing.
void QVNewBaseTagFeedsViewController::dropFromRequestPool(const std::shared_ptr<WSBaseRequestModel>& caller) {
  auto& pool = requestPool();
  pool.erase(std::remove_if(pool.begin(), pool.end(),
                            [&](const std::shared_ptr<WSQVBaseRequestModel>& m) { return m.get() == caller.get(); }),
             pool.end());
}

QVNewBaseTagFeedsViewController::QVNewBaseTagFeedsViewController() {
  setTableViewStyle(0);
  setAllowAdjustTableViewWhenIsChildViewController(false);
  setSupportMusicWave(true);
  setNowPlayingSupporting(true);
}

std::string QVNewBaseTagFeedsViewController::tagName() const {
  return tagItem_ ? tagItem_->tag().value_or("") : std::string();
}

std::optional<std::string> QVNewBaseTagFeedsViewController::requestTagName() const {
  std::string name = tagName();
  if (name.empty()) return std::nullopt;
  return name;
}

double QVNewBaseTagFeedsViewController::usableHeight() {
  return UIDeviceFWAdditions::screenHeightWithNavigationBarHidden(false);
}

const std::shared_ptr<WSQVChannelBeatRequestModel>& QVNewBaseTagFeedsViewController::channelBeatRequestModel() {
  if (!channelBeatRequestModel_) {
    channelBeatRequestModel_ = std::make_shared<WSQVChannelBeatRequestModel>();
    // The name is read only here, when the model is made, so the tag item has to be set before the
    // first beat.
    channelBeatRequestModel_->setChannelname(requestTagName());
    channelBeatRequestModel_->setDisplayErrorInfo(false);
  }
  return channelBeatRequestModel_;
}

void QVNewBaseTagFeedsViewController::channelBeat() {
  channelBeatRequestModel()->loadWithIsLoadingMore(false);
  // The pending beat holds the screen: a channel left keeps beating until the
  // application resigns active.
  auto self = std::static_pointer_cast<QVNewBaseTagFeedsViewController>(shared_from_this());
  // Passing this as the key lets cancelPerforms(this) end the chain: without a pending call
  // nothing schedules the next beat.
  fnd::RunLoop::main().performAfterDelay(this, kBeatInterval, [self] { self->channelBeat(); });
}

// ---- Grid hooks ------------------------------------------------------------------------------------

bool QVNewBaseTagFeedsViewController::itemShouldAddWithRequestModelItem(const std::shared_ptr<WSQVFeedsRequestModel>&,
                                                                        const std::shared_ptr<QVFeedItem>& item) {
  auto entry = std::dynamic_pointer_cast<QVPostFeedItem>(item);
  auto post = entry ? entry->postItem() : nullptr;
  // An entry without a post has nothing to show or to tell apart.
  if (!post) return false;
  post->setMyReferTag(tagName());
  post->setMyReferTagSubscribeCount(tagItem_ ? tagItem_->subscribeCount() : 0);
  const std::string id = post->qvId().value_or("");
  // insert reports false for an id already seen, so the post is refused and stays out of the play
  // list. A post without an id can't be compared and is accepted.
  if (!id.empty() && !postItemSet_.insert(id).second) return false;
  playListArray_.push_back(post);
  return true;
}

FWTableCellItemRef QVNewBaseTagFeedsViewController::channelEmptyRow(double height) {
  auto empty = std::make_shared<FWTableEmptyCellItem>();
  // The tips come from the table's own empty item, so both say the same while the height can
  // differ.
  const auto& tableEmpty = tableView()->emptyCellItem();
  empty->setTipString(tableEmpty->tipString());
  empty->setTipImageName(tableEmpty->tipImageName());
  empty->setCellHeight(height);
  empty->setCellWidth(tableView()->bounds().size.width);
  return empty;
}

void QVNewBaseTagFeedsViewController::cellItemsDidAddWithRequestModelCellItems(
    const std::shared_ptr<WSQVFeedsRequestModel>& model, const std::vector<FWTableCellItemRef>& items) {
  QVDoubleFeedsTableViewController::cellItemsDidAddWithRequestModelCellItems(model, items);
  if (model->isLoadingMore()) return;
  auto rows = this->rows();
  if (items.empty()) {
    double height = usableHeight();
    // The deductions add up: if 504 is usable, a hot channel with a cover gets 504 - 60 - 150 =
    // 294.
    if (tagItem_ && tagItem_->hot()) height -= 60;
    if (tagItem_ && tagItem_->imageUrlCover() && !tagItem_->imageUrlCover()->empty()) height -= 150;
    tableView()->trimDataSource(*rows.array());
    rows.addCellItem(channelEmptyRow(height));
  }
  if (!model->hasMoreData()) {
    // The channel's own filler takes the place of the grid's end spacer, so
    // the content reaches exactly the bottom of the screen.
    if (!items.empty()) tableView()->trimDataSource(*rows.array());
    // Sums the rows now in the list, including an empty row added above. With 300 in rows and 504
    // usable the filler is 204; at 504 or more none is added.
    double total = 0;
    for (const auto& row : rows) total += row->cellHeight();
    const double usable = usableHeight();
    if (total < usable) rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(usable - total));
  }
}

// ---- The screen ------------------------------------------------------------------------------------

void QVNewBaseTagFeedsViewController::viewDidLoad() {
  QVDoubleFeedsTableViewController::viewDidLoad();
  playList_.clear();
  auto rows = this->rows();
  if (rows.isEmpty())
    rows.addCellItem(std::make_shared<FWTableLoadingCellItem>(kLoadingRowHeight, tableView()->bounds().size.width));
}

void QVNewBaseTagFeedsViewController::viewWillAppear(bool animated) {
  QVDoubleFeedsTableViewController::viewWillAppear(animated);
  auto nav = navigationController();
  auto wave = nav ? UINavigationControllerMusicWave::musicWaveView(*nav) : nullptr;
  // Puts the wave's top 75 points above the bottom edge of the navigation view: at 493 in a view
  // 568 high.
  if (wave) UIViewTools::setTop(*wave, nav->view()->bounds().size.height - 75);
}

void QVNewBaseTagFeedsViewController::addGlobalNotification() {
  QVDoubleFeedsTableViewController::addGlobalNotification();
  resignActiveObserver_ =
      fnd::NotificationCenter::defaultCenter().observe(fnd::kApplicationWillResignActiveNotification, this,
                                                       &QVNewBaseTagFeedsViewController::applicationWillResignActive);
}

void QVNewBaseTagFeedsViewController::removeGlobalNotification() {
  resignActiveObserver_.reset();
  QVDoubleFeedsTableViewController::removeGlobalNotification();
}

void QVNewBaseTagFeedsViewController::applicationWillResignActive(const fnd::Notification&) {
  // Dropping the pending beat also drops the reference to the screen that its closure holds.
  fnd::RunLoop::main().cancelPerforms(this);
}

void QVNewBaseTagFeedsViewController::applicationDidBecomeActive(const fnd::Notification& n) {
  QVDoubleFeedsTableViewController::applicationDidBecomeActive(n);
  // Clears a beat that may still be pending, so that only one chain runs once the new one starts.
  fnd::RunLoop::main().cancelPerforms(this);
  channelBeat();
}

void QVNewBaseTagFeedsViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                    const fnd::Value& results) {
  auto model = std::dynamic_pointer_cast<WSQVFeedsRequestModel>(caller);
  // Only a first page of the current grid model starts a new sequence. Clearing has to come before
  // the base call: with the old ids still in the set, posts listed again after a refresh would be
  // refused as duplicates.
  if (model && model == requestModel() && !model->isLoadingMore()) {
    playListArray_.clear();
    postItemSet_.clear();
  }
  QVDoubleFeedsTableViewController::webServiceCallerDidGetResults(caller, results);
  dropFromRequestPool(caller);
}

void QVNewBaseTagFeedsViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVDoubleFeedsTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  // Failures of requests other than feeds leave the rows alone.
  if (!std::dynamic_pointer_cast<WSQVFeedsRequestModel>(caller)) {
    dropFromRequestPool(caller);
    return;
  }
  auto rows = this->rows();
  tableView()->trimDataSource(*rows.array());
  // Rows that survive the trim stay, with a 100 point spacer under them; with none left, an empty
  // row fills the usable height.
  if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(kFailureSpacerHeight));
  } else {
    rows.addCellItem(channelEmptyRow(usableHeight()));
  }
  tableView()->delayReloadData();
}
