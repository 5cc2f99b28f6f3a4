// The feed list's share sheet and post operations: a card's share and more
// buttons open the bottom sheet for the card's post; the choice shares the
// post, caches it, reports or deletes it, or recommends it to one of the
// editor's channels. Each request runs to its end when the list goes.
#include <algorithm>

#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"
#include "Class/Controllers/PostDetail/QVPostMenuParts.h"
#include "Class/Controllers/PostDetail/QVPostReportSheet.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/RUXI-Common/QVFeedActionRequest.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/Share/QVShareOperation.h"
#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

constexpr double kRecommendHUDSeconds = 1.5;

}  // namespace

void QVFeedsTableViewController::postFeedCellShareButtonPressedWithInfo(const fnd::Value& info) {
  openShareSheetWithInfo(info, 0);
}

void QVFeedsTableViewController::postFeedCellMoreButtonPressedWithInfo(const fnd::Value& info) {
  openShareSheetWithInfo(info, 1);
}

// Opens the sheet for the tapped row and remembers its post, row and index path. The steps that
// follow a choice, deletePostFeedItem and sendHotWithSummary, take no post and read these members.
void QVFeedsTableViewController::openShareSheetWithInfo(const fnd::Value& info, unsigned long activityType) {
  auto row = std::dynamic_pointer_cast<QVPostFeedCellItem>(FWCellItemOf(info["FWTableCellItem"]));
  auto entry = row ? row->as<QVPostFeedItem>() : nullptr;
  auto post = entry ? entry->postItem() : nullptr;
  // Returning before the members are written leaves the previous selection whole when the row has
  // no post.
  if (!post) return;
  auto path = info["FWTableIndexPath"].objectAs<ui::IndexPathObject>();
  // A missing path is stored as empty instead of keeping the one from an earlier sheet, so a later
  // delete cannot hit that older row.
  postFeedCellIndexPath_ = path ? std::optional<ui::IndexPath>(path->indexPath()) : std::nullopt;
  postFeedItem_ = post;
  postFeedCellItem_ = row;
  auto item = std::make_shared<RXShareActivityViewItem>(post);
  item->setActivityType(activityType);
  // Only the sheet of the more button (type 1) gets the operation bits.
  if (activityType == 1) item->setOperationType(moreOperationTypeWithPostFeedItem(entry));
  auto self = std::static_pointer_cast<QVFeedsTableViewController>(shared_from_this());
  auto sheet = std::make_shared<RXShareActivityView>(item, std::static_pointer_cast<RXShareActivityViewDelegate>(self));
  auto nav = navigationController();
  sheet->showInView(nav ? *nav->view() : *view());
}

// Combines the operations offered for a post into one bit set. For an editor's own unmuted post
// with offline caching on, the result is gift, cache, delete and recommend; another person's post
// has report in place of delete.
unsigned long QVFeedsTableViewController::moreOperationTypeWithPostFeedItem(
    const std::shared_ptr<QVPostFeedItem>& feedItem) const {
  using Item = RXShareActivityViewItem;
  auto post = feedItem ? feedItem->postItem() : nullptr;
  unsigned long bits = Item::kOperationGift;
  auto constants = WSQVUserSettings::sharedConstantItem();
  if (post && !post->mute() && constants && constants->ios_cache_offline()) bits |= Item::kOperationCache;
  const auto uid = WSQVAccountItem::getInstance()->uid();
  // Without a signed-in uid the post counts as someone else's, so report is offered and delete is
  // not.
  const bool own = uid && post && post->author() && post->author()->qvId() == uid;
  bits |= own ? Item::kOperationDelete : Item::kOperationReport;
  if (!postmenu::editorTags().empty()) bits |= Item::kOperationRecommend;
  return bits;
}

// Sharing goes ahead without the login check that the operations below make.
void QVFeedsTableViewController::rxShareActivityViewShareItemPressWithType(unsigned long type,
                                                                           const fnd::ObjectRef& originItem) {
  auto post = std::dynamic_pointer_cast<QVPostItem>(originItem);
  if (!post) return;
  QVShareOperation::shareItemWithShareActivityType(post, type, navigationController());
}

void QVFeedsTableViewController::rxShareActivityViewOperationItemPressWithType(unsigned long type,
                                                                               const fnd::ObjectRef& originItem) {
  auto self = std::static_pointer_cast<ui::ViewController>(shared_from_this());
  // The login check comes before the operation is looked at; when login is needed the choice is
  // dropped here.
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(self)) return;
  auto post = std::dynamic_pointer_cast<QVPostItem>(originItem);
  if (!post) return;
  using Item = RXShareActivityViewItem;
  // The type is a single one of the bits that moreOperationTypeWithPostFeedItem combined, so it is
  // compared whole. Other values do nothing.
  switch (type) {
    case Item::kOperationCache: QVOfflineFileManager::getInstance()->cachedFileAction(post); break;
    case Item::kOperationGift:
      if (auto nav = navigationController())
        nav->pushViewController(QVGiftIndexRootViewController::initWithItem(post), true);
      break;
    case Item::kOperationReport: reportPost(post); break;
    case Item::kOperationDelete:
      // The confirmed deletion gets no argument and works on the post stored when the sheet was
      // opened.
      postmenu::confirm("确定删除吗？", fnd::guard(this, &QVFeedsTableViewController::deletePostFeedItem));
      break;
    case Item::kOperationRecommend: {
      auto nav = navigationController();
      postmenu::showRecommendSheet(shared_from_this(), nav ? *nav->view() : *view());
      break;
    }
    default: break;
  }
}

void QVFeedsTableViewController::reportPost(const std::shared_ptr<QVPostItem>& post) {
  postreport::showReasonSheet(post, shared_from_this(), *view());
}

// Sends nothing when the sheet's info yields no request. Success is announced; a failure stays
// silent here. The callback captures nothing of the list, so it can run after the list is gone.
void QVFeedsTableViewController::reportPostCont(const fnd::Value& info) {
  auto model = postreport::reportRequestFromSheetInfo(info);
  if (!model) return;
  QVFeedActionRequest::send(model, [](bool succeeded) {
    if (succeeded) UIAlertViewRUXI::postAlertWithMessage("举报成功！会尽快处理");
  });
}

void QVFeedsTableViewController::deletePostFeedItem() {
  // The post and row are copied into shared pointers, so both stay alive through the steps below
  // even if the members change.
  auto post = postFeedItem_;
  auto row = postFeedCellItem_;
  if (!post) return;
  auto model = std::make_shared<WSQVPostDeleteRequestModel>();
  model->setPostId(post->qvId());
  model->setUserInfo(fnd::Value(std::static_pointer_cast<fnd::Object>(post)));
  // The callback holds the post and not the list, so the notification still goes out after the
  // list has been closed, and only once the deletion has succeeded.
  QVFeedActionRequest::send(model, [post](bool succeeded) {
    if (succeeded) fnd::NotificationCenter::defaultCenter().post("kN_Post_Delete", post);
  });
  // The card and its separator go at once, whatever the service answers.
  indexPathOfItemToDelete_ = postFeedCellIndexPath_;
  auto paths = cellItemIndexPathArrayWillDelete();
  // The member only lends the path to cellItemIndexPathArrayWillDelete. Left set, it would make
  // viewDidAppear delete whatever row has moved up into that place.
  indexPathOfItemToDelete_.reset();
  if (!paths.empty()) tableView()->deleteCellAtIndexPaths(paths, ui::TableViewRowAnimation::Fade);
  // The player hears of the deletion last: first the row's playing object, then the post in both
  // the playlist and the history.
  auto player = QVTFeedPlayer::getInstance();
  if (row) player->objectDidDelete(row->playingObject());
  player->playlist()->postItemDidDelete(post);
  player->historyList()->postItemDidDelete(post);
}

void QVFeedsTableViewController::recommendButtonPressed(const fnd::Value& tag) {
  if (!tag.isString()) return;
  // The tag is stored first because the summary alert reports back later with its text alone.
  // Someone who can edit the tag is asked for a summary; for others the recommendation is sent at
  // once without one.
  selectedTag_ = tag.string();
  if (!WSQVAccountItem::getInstance()->canEditWithTag(tag.string())) {
    sendHotWithSummary(std::nullopt);
    return;
  }
  // An alert still open is taken down first, so the member refers to the one alert on screen.
  removeRecommendAlertView();
  recommendAlertView_ =
      postmenu::showRecommendAlert(std::static_pointer_cast<QVRecommendAlertViewDelegate>(
                                       std::static_pointer_cast<QVFeedsTableViewController>(shared_from_this())),
                                   *this);
}

void QVFeedsTableViewController::removeRecommendAlertView() {
  if (!recommendAlertView_) return;
  recommendAlertView_->removeFromSuperview();
  recommendAlertView_.reset();
}

void QVFeedsTableViewController::qvRecommendAlertViewCancelButtonPressed() { removeRecommendAlertView(); }

void QVFeedsTableViewController::qvRecommendAlertViewCommendButtonPressedWithTextViewText(const std::string& text) {
  // The alert closes as soon as the request is sent and does not wait for the answer.
  sendHotWithSummary(text);
  removeRecommendAlertView();
}

void QVFeedsTableViewController::sendHotWithSummary(const std::optional<std::string>& summary) {
  if (!postFeedItem_) return;
  auto model = std::make_shared<WSQVPostHotRequestModel>();
  model->setPostId(postFeedItem_->qvId());
  model->setTag(selectedTag_);
  // No summary leaves the field unset, while an editor's empty text is still sent as an empty
  // summary.
  if (summary) model->setSummary(summary);
  QVFeedActionRequest::send(model, [](bool succeeded) {
    if (succeeded) ui::ProgressHUD::showSuccess("推荐成功", kRecommendHUDSeconds);
  });
}
