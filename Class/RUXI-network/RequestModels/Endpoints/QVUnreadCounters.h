// QVUnreadCounters: the signed-in user's unread counters (notifications,
// private messages, activity, timeline posts, subscription posts) and their
// reload, throttled to one per 0.4 s and only while signed in; every change
// posts "MessageCountUpdated" (kQVMessageCountUpdatedNotification), the one
// notice the badges, the inbox and the main tabs observe. Two facts of the
// account live beside them: the suggestion count the counter display reads and
// whether the outside account just bound was never bound before (the
// first-bind mark). And the reloads of the user's own record: the account
// record ("v1/user", whose reply brings the coin balance and the suggestion
// count), the own person and the editor info (the tags the user edits).
//
// It sits with the request models it loads, under every screen: the
// timelines, the channel pages, the own tab, the inbox, the conversation and
// the gift list call it directly (the channel pages its editor info reload),
// and so do the app shell and the tests; the app shell's data hub
// (QVDataHelper) forwards only the editor info's reload here.
//
// Counters live in memory only. Main thread; the instance is made once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class WSQVCountRequestModel;
class WSQVEditorInfoRequestModel;
class WSQVMyProfileRequsetModel;
class WSQVPersonInfoRequestModel;

inline constexpr const char* kQVMessageCountUpdatedNotification = "MessageCountUpdated";

class QVUnreadCounters : public fnd::Object, public WebServiceCallerDeletage {
 public:
  static std::shared_ptr<QVUnreadCounters> getInstance();
  RUXI_CLASS(QVUnreadCounters, fnd::Object)

  // ---- Counters ----
  // The number of unread timeline posts (0 when none), as the last count
  // reply told.
  static uint64_t timelineCount();
  static void setTimelineCount(uint64_t count);
  static int64_t suggestCount();
  static void setSuggestCount(int64_t count);
  static bool firstTimeBind();
  static void setFirstTimeBind(bool firstTime);
  static uint64_t activityCount();
  // Notifications plus private messages.
  static uint64_t totalMessageCount();
  // 0 notifications, 1 private messages, anything else the total.
  static uint64_t messageCountWithMessageType(uint64_t type);

  uint64_t messageCount() const { return messageCount_; }
  uint64_t pmCount() const { return pmCount_; }
  uint64_t rssFeedCount() const { return rssFeedCount_; }
  // Which inbox counter changed last: 0 notifications, 1 private messages, 2 none.
  uint64_t latestMessageType() const { return latestMessageType_; }
  void setLatestMessageType(uint64_t type) { latestMessageType_ = type; }
  // A changed value is stored and "MessageCountUpdated" posted; a non-zero
  // value marks its kind as the latest, zero clears only its own mark.
  void setMessageCount(uint64_t count);
  void setPmCount(uint64_t count);
  // A changed value is stored and posted; the latest kind stays.
  void setActivityCount(uint64_t count);
  void setRssFeedCount(uint64_t count) { rssFeedCount_ = count; }
  // At logout: every counter to 0 (through the setters), the account's
  // follower message count to 0, no latest kind, and "MessageCountUpdated".
  void clearMessage();
  // When the last reload that got past the sign-in test started (seconds).
  double lastUpdateTime() const { return lastUpdateTime_; }

  // ---- Reloads ----
  // Reloads the unread counters: nothing without an access token, nothing
  // within 0.4 s of the previous call (the call still counts), a running
  // reload is cancelled and sent again.
  void updateMessageCount();
  // Reloads the account record ("v1/user"; the model stores what it reads).
  void refreshMyProfile();
  // While signed in: reloads the user's own profile into the session's person
  // item and the store's Person row, then runs the success block (the failure
  // block when the request fails). Signed out: nothing.
  void refreshMyselfPersonInfoWithSuccessBlockFailureBlock(std::function<void()> success,
                                                           std::function<void()> failure);
  // While signed in: reloads the editor info (the model stores it in the
  // account record).
  void refreshEditorInfo();
  // Drops a running counter reload (it is forgotten), and the own person
  // request once the account holds the person; the profile and editor slots stay.
  void didReceiveMemoryWarning();

  // ---- Delegate ----
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

  // The running request models (nil when none runs).
  const std::shared_ptr<WSQVCountRequestModel>& countRequestModel() const { return countRequestModel_; }
  const std::shared_ptr<WSQVPersonInfoRequestModel>& personInfoRequestModel() const { return myselfInfoRequestModel_; }

  // Back to the first state (tests).
  void resetForTesting();

 private:
  void countDidLoad();

  uint64_t messageCount_ = 0;
  uint64_t pmCount_ = 0;
  uint64_t activityCount_ = 0;
  int64_t suggestCount_ = 0;
  uint64_t timelineCount_ = 0;
  uint64_t rssFeedCount_ = 0;
  uint64_t latestMessageType_ = 2;
  bool firstTimeBind_ = false;
  double lastUpdateTime_ = 0;

  std::shared_ptr<WSQVCountRequestModel> countRequestModel_;
  std::shared_ptr<WSQVMyProfileRequsetModel> myProfileRequestModel_;
  std::shared_ptr<WSQVPersonInfoRequestModel> myselfInfoRequestModel_;
  std::shared_ptr<WSQVEditorInfoRequestModel> editorInfoRequestModel_;
};
