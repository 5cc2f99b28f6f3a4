/*
 * Keeps the unread counts in one shared object, reloads them and posts a notification when they
 * change. updateMessageCount limits how often the count request is sent; its reply comes back
 * through webServiceCallerDidGetResults to countDidLoad, which spreads the numbers over the
 * setters. The message, private message and activity setters post by themselves, while the other
 * counts are stored silently and rely on a post by the caller. The profile, person and editor
 * requests share the object but do not touch the counts.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"

namespace {

constexpr double kUnreadCountReloadInterval = 0.4;

// Signed in as the login manager counts it: a stored access token and user id.
bool unreadCountersSignedIn() {
  // Both are needed: a token without a user id does not count as signed in.
  auto account = WSQVAccountItem::getInstance();
  return account->accessToken().has_value() && account->uid().has_value();
}

void postUnreadCountersChanged() { fnd::NotificationCenter::defaultCenter().post(kQVMessageCountUpdatedNotification); }

}  // namespace

std::shared_ptr<QVUnreadCounters> QVUnreadCounters::getInstance() {
  static const auto instance = std::make_shared<QVUnreadCounters>();
  return instance;
}

void QVUnreadCounters::resetForTesting() {
  // The fields are written directly, not through the setters, so a reset posts no notification.
  messageCount_ = pmCount_ = activityCount_ = timelineCount_ = rssFeedCount_ = 0;
  suggestCount_ = 0;
  latestMessageType_ = 2;
  firstTimeBind_ = false;
  // With 0 as the previous time, the next updateMessageCount is not held back by the interval.
  lastUpdateTime_ = 0;
  countRequestModel_.reset();
  myProfileRequestModel_.reset();
  myselfInfoRequestModel_.reset();
  editorInfoRequestModel_.reset();
}

// Back to no unread posts, no account facts and no running reloads between tests.
RUXI_RESET_HOOK(QVUnreadCounters, 10) { QVUnreadCounters::getInstance()->resetForTesting(); }

// ---- Counters ----

uint64_t QVUnreadCounters::timelineCount() { return getInstance()->timelineCount_; }
void QVUnreadCounters::setTimelineCount(uint64_t count) { getInstance()->timelineCount_ = count; }
int64_t QVUnreadCounters::suggestCount() { return getInstance()->suggestCount_; }
// Stores without posting, as setTimelineCount does; observers hear of the new value at the next
// post made for another reason.
void QVUnreadCounters::setSuggestCount(int64_t count) { getInstance()->suggestCount_ = count; }
bool QVUnreadCounters::firstTimeBind() { return getInstance()->firstTimeBind_; }
void QVUnreadCounters::setFirstTimeBind(bool firstTime) { getInstance()->firstTimeBind_ = firstTime; }
uint64_t QVUnreadCounters::activityCount() { return getInstance()->activityCount_; }

uint64_t QVUnreadCounters::totalMessageCount() {
  auto counters = getInstance();
  return counters->messageCount_ + counters->pmCount_;
}

// Type 0 is the message count, 1 the private messages, and any other value their sum: with 3 and 2
// unread, type 2 gives 5. Activities are in none of them.
uint64_t QVUnreadCounters::messageCountWithMessageType(uint64_t type) {
  if (type == 0) return getInstance()->messageCount_;
  if (type == 1) return getInstance()->pmCount_;
  return totalMessageCount();
}

void QVUnreadCounters::setMessageCount(uint64_t count) {
  // An unchanged count neither posts nor alters latestMessageType_, so a reload with the same
  // number does not make this kind the latest again.
  if (count == messageCount_) return;
  messageCount_ = count;
  if (count != 0) {
    // latestMessageType_ is 0 or 1 for the kind that last changed to a non-zero count, and 2 for
    // none. A count falling to zero resets it only if it named that kind: after 3 messages and
    // then 2 private ones it is 1, and clearing the messages leaves it at 1.
    latestMessageType_ = 0;
  } else if (latestMessageType_ == 0) {
    latestMessageType_ = 2;
  }
  postUnreadCountersChanged();
}

void QVUnreadCounters::setPmCount(uint64_t count) {
  if (count == pmCount_) return;
  pmCount_ = count;
  if (count != 0) {
    latestMessageType_ = 1;
  } else if (latestMessageType_ == 1) {
    latestMessageType_ = 2;
  }
  postUnreadCountersChanged();
}

void QVUnreadCounters::setActivityCount(uint64_t count) {
  if (count == activityCount_) return;
  activityCount_ = count;
  postUnreadCountersChanged();
}

void QVUnreadCounters::clearMessage() {
  setMessageCount(0);
  setPmCount(0);
  setActivityCount(0);
  suggestCount_ = 0;
  timelineCount_ = 0;
  rssFeedCount_ = 0;
  WSQVAccountItem::getInstance()->setFollowerMessageCount(0);
  latestMessageType_ = 2;
  // Needed although the setters post: they stay silent when their count was already zero, and the
  // suggest, timeline and feed counts are cleared without a post. Observers may thus be called up
  // to four times for one clear.
  postUnreadCountersChanged();
}

// ---- Reloads ----

void QVUnreadCounters::updateMessageCount() {
  auto account = WSQVAccountItem::getInstance();
  // Tested before the time is stored, so a call without a token does not use up the interval.
  if (!account->accessToken()) return;
  // The time is stored before the test: a burst of calls closer than the
  // interval to each other loads only once.
  double now = fnd::now();
  double previous = lastUpdateTime_;
  lastUpdateTime_ = now;
  // Each call moves the stored time, even one that is turned away: calls at 10.0, 10.3 and 10.6
  // load once, as both gaps are 0.3, although the third comes 0.6 after the load.
  if (now - previous < kUnreadCountReloadInterval) return;
  if (countRequestModel_) {
    // A reload is under way: sent again with the inputs it has.
    countRequestModel_->clearDelegateAndCancel();
  } else {
    countRequestModel_ = std::make_shared<WSQVCountRequestModel>();
    countRequestModel_->setDelegate(getInstance());
    countRequestModel_->setFeedId(account->latestFeedId());
    countRequestModel_->setLikeFeedId(account->latestLikeFeedId());
    countRequestModel_->setRssUpdateTime(account->latestRssUpdateTime());
  }
  if (unreadCountersSignedIn()) countRequestModel_->load();
}

void QVUnreadCounters::countDidLoad() {
  // The local reference keeps the model alive to the end, even if countRequestModel_ is reset
  // while the setters below post their notifications.
  auto model = countRequestModel_;
  WSQVAccountItem::getInstance()->setFollowerMessageCount(static_cast<int64_t>(model->followerCount()));
  // Notifications after private messages: when both change, notifications are the latest.
  setActivityCount(model->activityCount());
  setPmCount(model->privateMessageCount());
  // With 2 new private messages and 4 new notifications the latest type ends as 0; if the
  // notification count is unchanged, the setter returns early and the 1 from setPmCount stays.
  setMessageCount(model->messageCount());
  suggestCount_ = static_cast<int64_t>(model->suggestCount());
  timelineCount_ = model->timelineCount();
  rssFeedCount_ = model->rssFeedCount();
  // Posted in any case, because the three counts just above are stored without a post.
  postUnreadCountersChanged();
  // Dropping the model makes the next updateMessageCount build a new one with the account's feed
  // ids and update time of that moment.
  countRequestModel_.reset();
}

void QVUnreadCounters::refreshMyProfile() {
  // One model is made and then loaded again on later calls. Its replies also reach this object,
  // but they are not from countRequestModel_ and so leave the counters alone.
  if (!myProfileRequestModel_) {
    myProfileRequestModel_ = std::make_shared<WSQVMyProfileRequsetModel>();
    myProfileRequestModel_->setDelegate(getInstance());
  }
  myProfileRequestModel_->load();
}

void QVUnreadCounters::refreshMyselfPersonInfoWithSuccessBlockFailureBlock(std::function<void()> success,
                                                                           std::function<void()> failure) {
  auto account = WSQVAccountItem::getInstance();
  // When not signed in, neither block is called, so a caller must not wait for one of them.
  if (!unreadCountersSignedIn()) return;
  auto model = std::make_shared<WSQVPersonInfoRequestModel>();
  // The model stores the own person (item and Person row) as it reads the reply.
  model->initWithSuccessBlockFailureBlock(
      [success] {
        // Either block may be empty, and calling an empty std::function throws.
        if (success) success();
      },
      [failure] {
        if (failure) failure();
      });
  model->setDisplayErrorInfo(false);
  model->setUserId(account->uid());
  // The member keeps the request referenced after this method returns; a second refresh replaces
  // it here.
  myselfInfoRequestModel_ = model;
  model->load();
}

void QVUnreadCounters::refreshEditorInfo() {
  if (!unreadCountersSignedIn()) return;
  editorInfoRequestModel_ = std::make_shared<WSQVEditorInfoRequestModel>();
  editorInfoRequestModel_->load();
}

void QVUnreadCounters::didReceiveMemoryWarning() {
  // A reply that still arrives for the dropped model no longer matches in
  // webServiceCallerDidGetResults, so the counters keep their values.
  countRequestModel_.reset();
  // The person request is let go only once the account has its own person item; until then it is
  // kept so that it can still supply one.
  if (WSQVAccountItem::getInstance()->myselfPersonItem()) myselfInfoRequestModel_.reset();
}

// ---- Reply routing ----

void QVUnreadCounters::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                     const fnd::Value&) {
  // The account record's model stores what it reads; only the counters are read here.
  if (caller && countRequestModel_ && caller.get() == countRequestModel_.get()) countDidLoad();
}

// Models are compared by identity, so a failed profile request does not drop a count reload that
// is still running. After a failed count reload the next update starts with a new model.
void QVUnreadCounters::webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                  const fnd::ErrorRef&) {
  // The counters stay.
  if (caller && countRequestModel_ && caller.get() == countRequestModel_.get()) countRequestModel_.reset();
}
