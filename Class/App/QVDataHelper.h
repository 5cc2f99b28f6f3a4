// QVDataHelper: the app shell's data hub, the one object every part asks for the
// signed-in user's unread counters, and the home of the housekeeping requests
// that run at launch and on every activation: the counter reload (throttled to
// one per 0.4 s, only while signed in), the upgrade check and its report to the
// server, the server constants with the new-version badges and update prompts,
// the server-side user settings, the editor info, and the cache clearing.
//
// Also the signed-in user's log files (QVUserLogFiles, a row below: the parts
// under the app shell keep their files there themselves); the hub clears the
// caches' ones and removes the Documents' ones at an upgrade. And two facts of the account: the
// suggestion count the unread-counter display reads, and whether the outside
// account just bound was never bound before.
//
// The splash reply: refreshSplashInfo posts "SplashAd" with the program's own
// splash item (a cached reply at once, the network's 10 s later) and fetches
// the images named for later splashes ahead.
//
// Counters live in memory only. The hub is the delegate of its counter,
// constants and user-settings models and routes their replies by slot; the
// upgrade report reports to blocks.
//
// Main thread; the instance is made once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-network/WebServicesCore/QVUserLogFiles.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/AlertView.h"

class WSQVConstantsRequestModel;
class WSQVCountRequestModel;
class WSQVEditorInfoRequestModel;
class WSQVPersonInfoRequestModel;
class WSQVMyProfileRequsetModel;
class WSQVPushBindRequestModel;
class WSQVPushUnbindRequestModel;
class WSQVSplashAdRequestModel;
class WSQVUpdateAppRequestModel;
class WSQVUserConfigReadRequestModel;

inline constexpr const char* kQVMessageCountUpdatedNotification = "MessageCountUpdated";
// Object: the splash reply's QVSplashAdItem.
inline constexpr const char* kQVSplashAdNotification = "SplashAd";

// The log files (QVUserLogFiles) are named through the hub too, as the parts above it always did.
class QVDataHelper : public fnd::Object,
                     public WebServiceCallerDeletage,
                     public ui::AlertViewDelegate,
                     public QVUserLogFiles {
 public:
  static std::shared_ptr<QVDataHelper> getInstance();
  RUXI_CLASS(QVDataHelper, fnd::Object)

  // ---- Counters (of the shared hub) ----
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

  // ---- Housekeeping requests ----
  // Reloads the unread counters: nothing without an access token, nothing
  // within 0.4 s of the previous call (the call still counts), a running
  // reload is cancelled and sent again.
  void updateMessageCount();
  // Reloads the server constants, then raises the new-version badges and shows
  // an update prompt when the constants call for one.
  void checkConstants();
  // While signed in: reports a pending upgrade, then reloads the server-side
  // user settings into the settings store.
  void checkDefaultConfigKeys();
  // While signed in: reloads the editor info (the model stores it).
  void refreshEditorInfo();
  // With a stored push token: binds it to the account ("v1/extra/push/bind";
  // the binding is marked failed when the request fails); without one: marks
  // the push binding as failed.
  void apnBind();
  // While signed in: reloads the user's own profile into the session's person
  // item and the store's Person row, then runs the success block (the failure
  // block when the request fails). Signed out: nothing.
  void refreshMyselfPersonInfoWithSuccessBlockFailureBlock(std::function<void()> success,
                                                           std::function<void()> failure);
  // With a stored push token: unbinds it ("v1/extra/push/unbind"), marking
  // the unbinding failed or not; without one: marks it failed.
  void apnUnbind();
  // Reloads the account record ("v1/user"; the model stores what it reads).
  void refreshMyProfile();

  // ---- The product's QQ microblog account ----
  // After a QQ sign-up (a first QQ binding): follows the product's account
  // when the server constant "qq_follow_on_register" ("qq_follow_on_bind") is set.
  void tencentAccountDidRegister();
  void tencentAccountDidBind();
  // Follows the product's account (its open id is a setting, QVSocialSettings).
  void followRUXIOnTencent();
  // Asks the QQ engine to follow the account; its answer changes nothing here.
  void followOnQQWeiboWithOpenId(const std::string& openId);
  // Loads the splash reply (a cached one first) and posts "SplashAd" with its
  // item; a cached reply is followed by the network's 10 s later, posted again.
  // The item's images not yet in the download cache are fetched ahead.
  void refreshSplashInfo();
  // Drops the request slots (a running counter reload is forgotten); the own
  // person request only once the account holds the person; the splash,
  // profile and editor slots stay.
  void didReceiveMemoryWarning();

  // ---- Upgrades ----
  // Orders two version strings by numeric component (4.10.0 after 4.9.0; a
  // missing component is 0): -1, 0 or 1.
  static int compareVersions(const std::string& a, const std::string& b);
  // At launch and every activation: notices an upgrade or downgrade of the
  // running version against the stored one, records it, cleans up after an
  // upgrade, stores the running version, reloads the constants and the bindings.
  void checkAppUpdate();
  // Records {"from", "to"} and reports it when from is older than to.
  void checkAppUpdateWithFromTo(const std::string& from, const std::string& to);
  // Sends the pending upgrade record while signed in; the record stays until
  // the server accepted it.
  void reportAppUpdate();
  void appDidUpdateFormVersionToVersion(const std::string& from, const std::string& to);
  // Before 4.1.0: the retired Documents folders and the user's Documents log
  // files (but the played progress) go; then the normal cache clear.
  static void clearPreviousVersionCachesWithVersion(const std::string& oldVersion);
  // The response cache, every user's caches files (the signed-in user's play
  // history survives) and the failed private messages; forced, also the user's
  // Documents log files.
  static void clearCacheForced(bool forced);

  // ---- Delegates ----
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;
  using WebServiceCallerDeletage::webServiceCallerDidFailGetResultsWithError;
  using WebServiceCallerDeletage::webServiceCallerDidGetResults;
  // Button 0 ("立即升级") of an update prompt opens the store page.
  void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;

  // The running request models (nil when none runs).
  const std::shared_ptr<WSQVCountRequestModel>& countRequestModel() const { return countRequestModel_; }
  const std::shared_ptr<WSQVConstantsRequestModel>& constantsRequestModel() const { return constantsRequestModel_; }
  const std::shared_ptr<WSQVUpdateAppRequestModel>& updateAppRequestModel() const { return updateAppRequestModel_; }
  const std::shared_ptr<WSQVUserConfigReadRequestModel>& configKeysRequestModel() const {
    return configKeysRequestModel_;
  }
  const std::shared_ptr<WSQVSplashAdRequestModel>& splashAdRequestModel() const { return splashAdRequestModel_; }
  const std::shared_ptr<WSQVPersonInfoRequestModel>& personInfoRequestModel() const { return myselfInfoRequestModel_; }

  // Back to the first state (tests).
  void resetForTesting();

 private:
  void countDidLoad();
  void constantsDidLoad();
  void configKeysDidLoad();
  void splashAdDidLoad();
  void showUpdatePromptsWithLastVersion(const std::string& last);
  void showUpdateAlert(const std::string& message, bool withIgnore);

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
  std::shared_ptr<WSQVConstantsRequestModel> constantsRequestModel_;
  std::shared_ptr<WSQVUpdateAppRequestModel> updateAppRequestModel_;
  std::shared_ptr<WSQVUserConfigReadRequestModel> configKeysRequestModel_;
  std::shared_ptr<WSQVEditorInfoRequestModel> editorInfoRequestModel_;
  std::shared_ptr<WSQVPushBindRequestModel> pushBindRequestModel_;
  std::shared_ptr<WSQVPushUnbindRequestModel> pushUnbindRequestModel_;
  std::shared_ptr<WSQVMyProfileRequsetModel> myProfileRequestModel_;
  std::shared_ptr<WSQVSplashAdRequestModel> splashAdRequestModel_;
  // Set while the network reload after a cached splash reply is under way.
  bool splashReloadPending_ = false;
  std::shared_ptr<WSQVPersonInfoRequestModel> myselfInfoRequestModel_;
};
