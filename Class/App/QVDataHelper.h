// QVDataHelper: the app shell's data hub, the home of the housekeeping requests
// that run at launch and on every activation: the upgrade check and its report
// to the server, the server constants with the new-version badges and update
// prompts, the server-side user settings, the push binding and the cache
// clearing.
//
// The signed-in user's unread counters, their throttled reload, the two facts
// of the account beside them (the suggestion count, the first-bind mark) and
// the reloads of the own record (account, person, editor info) live a row
// below in QVUnreadCounters, which the screens, the app shell and the tests
// call directly; the hub forwards only the editor info's reload, which it runs
// at every activation. The signed-in user's log files (QVUserLogFiles, also a
// row below) are named through the hub; it clears the caches' ones and removes
// the Documents' ones at an upgrade.
//
// The splash reply: refreshSplashInfo posts "SplashAd" with the program's own
// splash item (a cached reply at once, the network's 10 s later) and fetches
// the images named for later splashes ahead.
//
// The hub is the delegate of its constants, user-settings and splash models
// and routes their replies by slot; the upgrade report reports to blocks.
//
// Main thread; the instance is made once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/RUXI-network/WebServicesCore/QVUserLogFiles.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/AlertView.h"

class WSQVConstantsRequestModel;
class WSQVPushBindRequestModel;
class WSQVPushUnbindRequestModel;
class WSQVSplashAdRequestModel;
class WSQVUpdateAppRequestModel;
class WSQVUserConfigReadRequestModel;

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

  // ---- Housekeeping requests ----
  // Reloads the server constants, then raises the new-version badges and shows
  // an update prompt when the constants call for one.
  void checkConstants();
  // While signed in: reports a pending upgrade, then reloads the server-side
  // user settings into the settings store.
  void checkDefaultConfigKeys();
  // The editor info's reload (forwarded to QVUnreadCounters).
  void refreshEditorInfo();
  // With a stored push token: binds it to the account ("v1/extra/push/bind";
  // the binding is marked failed when the request fails); without one: marks
  // the push binding as failed.
  void apnBind();
  // With a stored push token: unbinds it ("v1/extra/push/unbind"), marking
  // the unbinding failed or not; without one: marks it failed.
  void apnUnbind();

  // ---- The product's QQ microblog account ----
  // The follows after a QQ sign-up or first binding (forwarded to TencentEngine,
  // where the account screens call them).
  void tencentAccountDidRegister();
  void tencentAccountDidBind();
  void followRUXIOnTencent();
  // Asks the QQ engine to follow the account; its answer changes nothing here.
  void followOnQQWeiboWithOpenId(const std::string& openId);
  // Loads the splash reply (a cached one first) and posts "SplashAd" with its
  // item; a cached reply is followed by the network's 10 s later, posted again.
  // The item's images not yet in the download cache are fetched ahead.
  void refreshSplashInfo();
  // Drops the request slots (and the counters' ones: a running counter reload
  // is forgotten, the own person request once the account holds the person);
  // the splash slot stays.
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
  // Button 0 ("立即升级") of an update prompt opens the store page.
  void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;

  // The running request models (nil when none runs).
  const std::shared_ptr<WSQVConstantsRequestModel>& constantsRequestModel() const { return constantsRequestModel_; }
  const std::shared_ptr<WSQVUpdateAppRequestModel>& updateAppRequestModel() const { return updateAppRequestModel_; }
  const std::shared_ptr<WSQVUserConfigReadRequestModel>& configKeysRequestModel() const {
    return configKeysRequestModel_;
  }
  const std::shared_ptr<WSQVSplashAdRequestModel>& splashAdRequestModel() const { return splashAdRequestModel_; }

  // Back to the first state (tests).
  void resetForTesting();

 private:
  void constantsDidLoad();
  void configKeysDidLoad();
  void splashAdDidLoad();
  void showUpdatePromptsWithLastVersion(const std::string& last);
  void showUpdateAlert(const std::string& message, bool withIgnore);

  std::shared_ptr<WSQVConstantsRequestModel> constantsRequestModel_;
  std::shared_ptr<WSQVUpdateAppRequestModel> updateAppRequestModel_;
  std::shared_ptr<WSQVUserConfigReadRequestModel> configKeysRequestModel_;
  std::shared_ptr<WSQVPushBindRequestModel> pushBindRequestModel_;
  std::shared_ptr<WSQVPushUnbindRequestModel> pushUnbindRequestModel_;
  std::shared_ptr<WSQVSplashAdRequestModel> splashAdRequestModel_;
  // Set while the network reload after a cached splash reply is under way.
  bool splashReloadPending_ = false;
};
