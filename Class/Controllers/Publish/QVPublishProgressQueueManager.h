// QVPublishProgressQueueManager: the posts being published, for the followed
// timeline's progress rows, and the two notifications the timelines follow.
//
// It hears "Send Fake Post" (a publish started: its item becomes the latest
// and joins the queue unless an item of that id is there), "Send Feed Success"
// (the post exists: the newest posts of its first channel are fetched, three,
// then "RUXIPublishSucceed" goes out with the success dictionary as object and
// {"channel": a channel made on the phone} when the post has a channel; the
// post is shared to WeChat moments when asked; its item leaves the queue),
// "Session failed as draft" (the item of that job is marked failed, then
// "RUXIPublishFailed") and "Will Enter DraftBox" (failed items leave).
//
// One channel request runs at a time. A success that arrives while one runs
// first finishes the earlier success with the channel as far as known (the
// earlier post alone), so every post gets its "RUXIPublishSucceed".
//
// Threading: main thread only; made once, on first use, and subscribed for the
// life of the process.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Object.h"

class QVChannelItem;
class QVPublishProgressItem;
class WSQVNewTagFeedsRequestModel;

inline constexpr const char* kQVRUXIPublishSucceedNotification = "RUXIPublishSucceed";
inline constexpr const char* kQVRUXIPublishFailedNotification = "RUXIPublishFailed";
inline constexpr const char* kQVWillEnterDraftBoxNotification = "Will Enter DraftBox";

class QVPublishProgressQueueManager : public fnd::Object, public WebServiceCallerDeletage {
 public:
  RUXI_CLASS(QVPublishProgressQueueManager, fnd::Object)

  static std::shared_ptr<QVPublishProgressQueueManager> getInstance();
  QVPublishProgressQueueManager() = default;

  void fakePost(const fnd::Notification& notification);
  void sendPostSuccess(const fnd::Notification& notification);
  void fakePostSendFailed(const fnd::Notification& notification);
  void removeFailedSessions(const fnd::Notification& notification);
  void sendPostSuccessWithNotificationChannelItem(const fnd::Notification& notification,
                                                  const std::shared_ptr<QVChannelItem>& channelItem);

  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

  void removeFailedSessionFromQueue();
  void removeObjectFromProgressQueueWithId(const std::optional<std::string>& qvId);
  bool progressItemAlreadyInQueue() const;
  void latestProgressItemAddedToDataSource();
  bool latestProgressItemShouldAddToDataSource() const;
  void resetQueue();

  const std::vector<std::shared_ptr<QVPublishProgressItem>>& progressQueue() const { return progressQueue_; }
  const std::shared_ptr<QVPublishProgressItem>& latestProgressItem() const { return latestProgressItem_; }
  const std::shared_ptr<WSQVNewTagFeedsRequestModel>& tagFeedsRequestModel() const { return tagFeedsRequestModel_; }
  // Back to the first state: no items, no channel request (tests).
  void resetForTesting();

 private:
  void subscribe();
  // The channel of the running request as far as known (the new post alone), or none.
  std::shared_ptr<QVChannelItem> fallbackChannelItem() const;
  // Ends the running channel request without an answer.
  void dropChannelRequest();

  std::vector<std::shared_ptr<QVPublishProgressItem>> progressQueue_;
  std::shared_ptr<QVPublishProgressItem> latestProgressItem_;
  std::shared_ptr<WSQVNewTagFeedsRequestModel> tagFeedsRequestModel_;
  std::optional<fnd::Notification> pendingSuccess_;  // the success the channel request answers
  std::vector<fnd::NotificationCenter::Token> tokens_;
};
