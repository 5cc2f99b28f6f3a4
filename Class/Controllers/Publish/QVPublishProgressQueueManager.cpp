/*
 * Keeps the posts being published and turns the session's notifications into the ones screens
 * listen to. A new post enters the queue and becomes the latest item, which a list takes up and
 * then acknowledges. On success the manager first asks for the feed of the post's first tag, so
 * that the announcement can carry a channel, and only then announces it and drops the post from
 * the queue. A failed post stays queued and marked until the draft box is opened. One success at a
 * time can wait for its channel.
 */
#include "Class/Controllers/Publish/QVPublishProgressQueueManager.h"

#include "Class/Controllers/Channels/QVChannelItem.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/Share/QVShareOperation.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"

namespace {

// Kept apart from getInstance so that the reset hook can look for a manager without creating one.
std::shared_ptr<QVPublishProgressQueueManager>& madeQueueManager() {
  static std::shared_ptr<QVPublishProgressQueueManager> manager;
  return manager;
}

// The success dictionary's progress item.
std::shared_ptr<QVPublishProgressItem> successProgressItem(const fnd::Notification& n) {
  fnd::Value info = fnd::BoxedValue::unbox(n.object);
  return fnd::objectCast<QVPublishProgressItem>(info["progressItem"].object());
}

}  // namespace

RUXI_RESET_HOOK(QVPublishProgressQueueManager, 20) {
  if (auto& manager = madeQueueManager()) manager->resetForTesting();
}

std::shared_ptr<QVPublishProgressQueueManager> QVPublishProgressQueueManager::getInstance() {
  fnd::assertMainThread();
  auto& manager = madeQueueManager();
  if (!manager) {
    manager = std::make_shared<QVPublishProgressQueueManager>();
    // The subscriptions start with the first getInstance call; posts announced before that are not
    // queued.
    manager->subscribe();
  }
  return manager;
}

void QVPublishProgressQueueManager::subscribe() {
  auto& center = fnd::NotificationCenter::defaultCenter();
  tokens_.push_back(center.observe(kQVSendFakePostNotification, this, &QVPublishProgressQueueManager::fakePost));
  tokens_.push_back(
      center.observe(kQVSendFeedSuccessNotification, this, &QVPublishProgressQueueManager::sendPostSuccess));
  tokens_.push_back(
      center.observe(kQVSessionFailedAsDraftNotification, this, &QVPublishProgressQueueManager::fakePostSendFailed));
  tokens_.push_back(
      center.observe(kQVWillEnterDraftBoxNotification, this, &QVPublishProgressQueueManager::removeFailedSessions));
}

void QVPublishProgressQueueManager::fakePost(const fnd::Notification& notification) {
  auto item = fnd::objectCast<QVPublishProgressItem>(notification.object);
  if (!item) return;
  // Replaced even when the id is already queued, so the list is offered the newest object while
  // the queue keeps its first entry for that id.
  latestProgressItem_ = item;
  for (const auto& queued : progressQueue_) {
    if (queued->qvId() == item->qvId()) return;
  }
  progressQueue_.push_back(item);
}

// Builds a channel from what is known without the server: the tag name and the new post alone. It
// reads the waiting request and success, so callers must use it before clearing them. Without a
// tag it returns null and the announcement goes out with no channel.
std::shared_ptr<QVChannelItem> QVPublishProgressQueueManager::fallbackChannelItem() const {
  if (!tagFeedsRequestModel_ || !pendingSuccess_ || !tagFeedsRequestModel_->tag()) return nullptr;
  auto channel = QVRawItem::createFakeItem<QVChannelItem>();
  channel->setTagName(tagFeedsRequestModel_->tag());
  auto item = successProgressItem(*pendingSuccess_);
  std::vector<std::shared_ptr<QVPostItem>> posts;
  if (item && item->postItem()) posts.push_back(item->postItem());
  channel->setPostItems(std::move(posts));
  return channel;
}

void QVPublishProgressQueueManager::dropChannelRequest() {
  // Cutting the delegate as well as cancelling keeps a dropped request from answering this
  // manager.
  if (tagFeedsRequestModel_) tagFeedsRequestModel_->clearDelegateAndCancel();
  tagFeedsRequestModel_ = nullptr;
  pendingSuccess_.reset();
}

void QVPublishProgressQueueManager::sendPostSuccess(const fnd::Notification& notification) {
  // An earlier success still waiting for its channel is finished first, with the channel as far as known.
  if (tagFeedsRequestModel_ && pendingSuccess_) {
    // Copied because dropChannelRequest empties pendingSuccess_, while the announcement still
    // needs the notification.
    fnd::Notification earlier = *pendingSuccess_;
    auto channel = fallbackChannelItem();
    dropChannelRequest();
    sendPostSuccessWithNotificationChannelItem(earlier, channel);
  } else {
    dropChannelRequest();
  }
  auto request = std::make_shared<WSQVNewTagFeedsRequestModel>();
  auto item = successProgressItem(notification);
  // Only the first tag is used. A post without tags leaves this empty, and the request is still
  // sent, so the success takes the same path through the callbacks.
  std::optional<std::string> tag;
  if (item && item->postItem()) {
    const auto& tags = item->postItem()->tagItems();
    if (tags && !tags->empty() && tags->front()) tag = tags->front()->tag();
  }
  request->setTag(tag);
  request->setDelegate(std::static_pointer_cast<QVPublishProgressQueueManager>(shared_from_this()));
  request->setCount(3);
  // The publish itself has succeeded, so a failure to fetch the channel is not shown to the user.
  request->setDisplayErrorInfo(false);
  request->setUserInfo(fnd::Value(notification.object));
  tagFeedsRequestModel_ = request;
  // Both members are set before load, because the callbacks ignore an answer unless they find its
  // request and a waiting success.
  pendingSuccess_ = notification;
  request->load();
}

void QVPublishProgressQueueManager::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                  const fnd::Value&) {
  // Only the current request counts; an answer to a replaced or released one is ignored.
  if (!tagFeedsRequestModel_ || caller.get() != tagFeedsRequestModel_.get() || !pendingSuccess_) return;
  fnd::Notification success = *pendingSuccess_;
  auto newPost = successProgressItem(success) ? successProgressItem(success)->postItem() : nullptr;
  auto channel = QVRawItem::createFakeItem<QVChannelItem>();
  channel->setTagName(tagFeedsRequestModel_->tag());
  std::vector<std::shared_ptr<QVPostItem>> posts;
  // The new post leads, and its own copy in the feed is skipped by id. With new post N and a feed
  // of A, N, B the channel holds N, A, B; if the feed does not have N yet, it holds N followed by
  // the whole feed.
  if (newPost) posts.push_back(newPost);
  for (const auto& entry : tagFeedsRequestModel_->feedItems()) {
    auto postEntry = std::dynamic_pointer_cast<QVPostFeedItem>(entry);
    if (!postEntry || !postEntry->postItem()) continue;
    if (newPost && postEntry->postItem()->qvId() == newPost->qvId()) continue;
    posts.push_back(postEntry->postItem());
  }
  channel->setPostItems(std::move(posts));
  // Cleared before announcing, so a success that arrives in the course of the announcement does
  // not find this one still waiting and send it twice.
  tagFeedsRequestModel_ = nullptr;
  pendingSuccess_.reset();
  sendPostSuccessWithNotificationChannelItem(success, channel);
}

void QVPublishProgressQueueManager::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef&) {
  if (!tagFeedsRequestModel_ || caller.get() != tagFeedsRequestModel_.get() || !pendingSuccess_) return;
  fnd::Notification success = *pendingSuccess_;
  // The success is announced even though the feed failed, with the fallback built before its
  // sources are cleared.
  auto channel = fallbackChannelItem();
  tagFeedsRequestModel_ = nullptr;
  pendingSuccess_.reset();
  sendPostSuccessWithNotificationChannelItem(success, channel);
}

void QVPublishProgressQueueManager::sendPostSuccessWithNotificationChannelItem(
    const fnd::Notification& notification, const std::shared_ptr<QVChannelItem>& channelItem) {
  fnd::Dictionary userInfo;
  // The key is left out when there is no channel, so observers must allow for its absence.
  if (channelItem) userInfo.set("channel", fnd::Value(fnd::ObjectRef(channelItem)));
  fnd::NotificationCenter::defaultCenter().post(kQVRUXIPublishSucceedNotification, notification.object,
                                                std::move(userInfo));
  auto item = successProgressItem(notification);
  if (item && item->syncToWechat()) QVShareOperation::shareItemViaWeChatMoment(item->postItem(), std::nullopt);
  fnd::Value info = fnd::BoxedValue::unbox(notification.object);
  const fnd::Value& sessionId = info["sessionId"];
  // The queue is searched by the job's session id. The removal comes after the announcement and
  // the sharing.
  removeObjectFromProgressQueueWithId(sessionId.isString() ? std::optional<std::string>(sessionId.string())
                                                           : std::nullopt);
}

void QVPublishProgressQueueManager::fakePostSendFailed(const fnd::Notification& notification) {
  fnd::Value id = fnd::BoxedValue::unbox(notification.object);
  std::optional<std::string> jobId = id.isString() ? std::optional<std::string>(id.string()) : std::nullopt;
  // A notice without the key comes from a draft stored as before.
  const fnd::Value& kept = notification.userInfo.get(kQVDraftKeptKey);
  // The stored flag defaults to kept: a missing key gives true, and only a value that reads as
  // false marks the draft as lost.
  auto fail = [&](const std::shared_ptr<QVPublishProgressItem>& item) {
    item->setPublishFailed(true);
    item->setDraftKept(kept.isNil() || kept.boolValue());
  };
  // For a new id fakePost puts the same object in both places, so marking the latest item marks
  // the queued one too. The queue is searched only when the latest item is another post or has
  // already been taken up.
  if (latestProgressItem_ && jobId && latestProgressItem_->qvId() == jobId) {
    fail(latestProgressItem_);
  } else if (jobId) {
    for (const auto& item : progressQueue_) {
      if (item->qvId() == jobId) {
        fail(item);
        break;
      }
    }
  }
  // Posted after the flags are set, so a row refreshed by it reads the failure. It goes out even
  // when no item matched the id.
  fnd::NotificationCenter::defaultCenter().post(kQVRUXIPublishFailedNotification);
}

void QVPublishProgressQueueManager::removeFailedSessions(const fnd::Notification&) { removeFailedSessionFromQueue(); }

void QVPublishProgressQueueManager::removeFailedSessionFromQueue() {
  std::erase_if(progressQueue_, [](const auto& item) { return item->publishFailed(); });
  // The latest item is dropped as well, so a failed post not yet taken up by a list is no longer
  // offered.
  if (latestProgressItem_ && latestProgressItem_->publishFailed()) latestProgressItem_ = nullptr;
}

// Forgets the post in both places. Erasing one entry is enough, since fakePost does not queue an
// id twice, and returning at once avoids using the erased iterator.
void QVPublishProgressQueueManager::removeObjectFromProgressQueueWithId(const std::optional<std::string>& qvId) {
  if (latestProgressItem_ && latestProgressItem_->qvId() == qvId) latestProgressItem_ = nullptr;
  for (auto it = progressQueue_.begin(); it != progressQueue_.end(); ++it) {
    if ((*it)->qvId() == qvId) {
      progressQueue_.erase(it);
      return;
    }
  }
}

bool QVPublishProgressQueueManager::progressItemAlreadyInQueue() const {
  if (!latestProgressItem_) return false;
  for (const auto& item : progressQueue_) {
    if (item->qvId() == latestProgressItem_->qvId()) return true;
  }
  return false;
}

// The list has taken the item up, so it is no longer offered; it stays in the queue until it
// succeeds or is cleared as failed.
void QVPublishProgressQueueManager::latestProgressItemAddedToDataSource() { latestProgressItem_ = nullptr; }

bool QVPublishProgressQueueManager::latestProgressItemShouldAddToDataSource() const {
  return latestProgressItem_ != nullptr;
}

void QVPublishProgressQueueManager::resetQueue() {
  latestProgressItem_ = nullptr;
  progressQueue_.clear();
}

// The subscriptions are kept, so the same manager goes on serving after a reset.
void QVPublishProgressQueueManager::resetForTesting() {
  resetQueue();
  // Let go only: a request still running answers a manager that no longer waits for it.
  tagFeedsRequestModel_ = nullptr;
  pendingSuccess_.reset();
}
