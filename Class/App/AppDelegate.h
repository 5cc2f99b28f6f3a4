// AppDelegate: the application's delegate. It runs the launch sequence (logger
// modules, online parameters, settings bridge, HTTP defaults, the person map's
// profile fetch, the upgrade check, the window over the root navigation
// controller and its splash screen, then the network splash decision), answers
// the life-cycle events (becoming active reloads the editor info and the unread
// counters, reports a pending upgrade and runs the upgrade check; resigning and
// terminating save the store; a memory warning drops the data hub's requests),
// and owns the local object store
// stack: the model "RUXI", the coordinator over "RUXI.sqlite" in the Documents
// folder, and the one context, each made on first read on the main thread.
//
// A store file that cannot be opened is logged ("Unresolved error %@, %@").
// A damaged one (SQLite's corrupt or not-a-database results) is moved aside
// under a name of its own (every moved copy is kept) and a fresh store is
// started. Any other failure (the file locked by another process, closed by its
// mode) leaves the file where it is. When no store could be opened, the context
// exists without one, every fetch and save reports a coded error, and
// persistentStoreError() holds the failure.
//
// The splash over the running application: at launch, when the online
// parameters choose the ad network, the launch image and the network's ad
// cover the window until the ad is skipped, fails, is dismissed or its time
// limit passes; back in the foreground after an hour or more in the
// background ("LastResignActiveDate"), the same decision runs again, and the
// program's own splash image covers the window for its display time. That
// overlay goes when the splash reply fails, shows no image, or after a time
// limit when no reply comes.
#pragma once

#include <functional>
#include <memory>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Kits/SplashAdKit.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Application.h"

namespace store {
class ManagedObjectContext;
class ManagedObjectModel;
class PersistentStoreCoordinator;
}  // namespace store
namespace ui {
class Button;
class SideMenuController;
class View;
class ViewController;
}  // namespace ui
class QVMainTabViewController;
class QVRXBaseViewController;
class QVRXNavigationController;
class QVSplashAdItem;
class QVTImageView;

class AppDelegate : public fnd::Object, public ui::ApplicationDelegate, public kits::SplashAdKitDelegate {
 public:
  static std::shared_ptr<AppDelegate> sharedAppDelegate();
  RUXI_CLASS(AppDelegate, fnd::Object)

  // ---- Life cycle ----
  // The launch sequence; always YES.
  bool applicationDidFinishLaunching() override;
  void applicationDidBecomeActive() override;
  void applicationWillResignActive() override;
  void applicationWillEnterForeground() override;
  void applicationWillTerminate() override;
  void applicationDidReceiveMemoryWarning() override;
  // A URL handed to the program, first match wins: a file (accepted), the
  // program's own links (QVURLHandler), then the URLs by which an outside app
  // returns: WeChat's ("oauth" in it), the microblog app's (by its source),
  // else the QQ kit's (an unclaimed one marks the QQ app's sign-in as failed,
  // so the next one uses the web page).
  bool applicationOpenURL(const std::string& url, const std::string& sourceApplication) override;
  // The older callback (systems before 4.2, no opener named): only the answers
  // of the WeChat and microblog apps: the WeChat kit's message answers (URLs
  // without "oauth"), WeChat's sign-in answers ("oauth") to its engine, else
  // the microblog engine. The program's own links are not taken here.
  bool applicationHandleOpenURL(const std::string& url) override;
  // The lock screen's and headset's buttons go to the feed player.
  void remoteControlReceivedWithEvent(const ui::Event& event) override;
  // Remote notifications, as the platform reports them: registration goes to
  // the push handler unchanged; a received payload is written to the console
  // after its marker, then handled (returning to the main tabs to open it).
  void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const fnd::Bytes& deviceToken) override;
  void applicationDidFailToRegisterForRemoteNotificationsWithError(const fnd::ErrorRef& error);
  void applicationDidRegisterUserNotificationSettings(int types);
  void applicationDidReceiveRemoteNotification(const fnd::Value& payload) override;
  void applicationDidReceiveRemoteNotificationFetchCompletionHandler(const fnd::Value& payload,
                                                                     const std::function<void(int)>& handler);

  // ---- The current screen ----
  // The root navigation controller's visible screen when it is a base screen, else nil.
  // The main tabs' publish item starts the compose flow through the publish
  // starter, and an upload-progress row of the followed timeline opens the
  // drafts box (done at launch; tests of the running client call it too).
  static void installPublishing();
  // The main tabs' first appearance sends the address book's changes and, every
  // three days, the whole book; a phone sign-in or binding uploads it (done at
  // launch).
  static void installAddressBook();
  // A new registration opens the interest onboarding (registration mode)
  // through the login flow, the followed timeline's intro opens it in later
  // mode (done at launch; tests of the running client call it too).
  static void installOnboarding();

  static std::shared_ptr<QVRXBaseViewController> lastBaseViewController();
  static bool lastBaseViewControllerIsClass(const std::string& className);
  static bool lastBaseViewControllerIsViewController(const ui::ViewController& screen);
  // The main tab screen in use (nil before the splash handed over).
  const std::shared_ptr<QVMainTabViewController>& mainTabViewController() const { return mainTabViewController_; }
  void setMainTabViewController(std::shared_ptr<QVMainTabViewController> tabs);
  // Back to the main tabs on the tab: the screens above the main tabs go (the
  // shared main tab screen is pushed when the stack holds none).
  void revertToMainTabViewControllerWithTabIndex(long tab);
  void revertToMainTabViewController() { revertToMainTabViewControllerWithTabIndex(0); }
  // The same after the visible screen and the last base screen dismissed what they present.
  void dismissAllViewControllersAndRevertToMainTabViewControllerWithTabIndex(long tab);
  void dismissAllViewControllersAndRevertToMainTabViewController() {
    dismissAllViewControllersAndRevertToMainTabViewControllerWithTabIndex(0);
  }
  // The same, then the main tabs switch to the tab and the home's page.
  void dismissAllViewControllersAndRevertToMainTabViewControllerWithTabIndexPageIndexAnimation(long tab, long page,
                                                                                               bool animated);
  // The home's page first (tab 0, unanimated), then back to the main tabs on tab 0.
  void dismissAllViewControllersAndRevertToTimelineWithTimelineType(long pageType);
  // The user-domain Documents and Caches folders.
  static std::string applicationDocumentsDirectory();
  static std::string applicationCachesDirectory();
  // Reopens the standard error stream onto a new file "console<the current
  // date's description>.log" in the Documents folder (truncated if present);
  // returns the file's path, or "" (the stream left as it was) when it cannot
  // be opened.
  static std::string redirectConsoleLogToDocumentFolder();

  // ---- Splash ----
  // The delegate's decision (kept from one decision to the next), then the
  // network ad when it is chosen.
  void willShowBaiduSplashad();
  // In the foreground: after 3600 s or more since the last resign-active (or
  // with none stored) the decision runs again and the own splash shows when chosen.
  void checkShouldShowSplash();
  static constexpr double kSplashAgainAfter = 3600;
  // How long the window-level overlays wait for the network ad or the splash reply.
  static constexpr double kSplashOverlayTimeLimit = 5;
  bool showSplash() const { return showSplash_; }
  bool showBaiduSplashAd() const { return showBaiduSplashAd_; }
  bool showSelfSplashAd() const { return showSelfSplashAd_; }
  // The network's ids: the online parameters "BD_AppID" and "BD_AdID", else the settings.
  const std::string& baiduPublisherID() const { return baiduPublisherID_; }
  const std::string& baiduAdUnitTagID() const { return baiduAdUnitTagID_; }
  const std::shared_ptr<QVTImageView>& splashAdImageView();
  const std::shared_ptr<ui::View>& customSplashView() const { return customSplashView_; }
  const std::shared_ptr<ui::Button>& skipButton() const { return skipButton_; }
  const std::shared_ptr<kits::SplashAdKitSplash>& splash() const { return splash_; }
  void addSplashImageView();
  void loadBaiduModAdSplash();
  void skipButtonClicked(const fnd::ObjectRef& sender);
  void reSetsplashAdItem(const fnd::Notification& n);
  void reloadSplashAdImageWithSplashAdItem(const std::shared_ptr<QVSplashAdItem>& item);
  void updateOnlineConfigComplete(const fnd::Notification& n);
  // The splash-ad kit's delegate.
  std::string publisherId() override { return baiduPublisherID_; }
  void splashSuccessPresentScreen(kits::SplashAdKitSplash& splash) override;
  void splashlFailPresentScreenWithError(kits::SplashAdKitSplash& splash, int code) override;
  void splashDidDismissScreen(kits::SplashAdKitSplash& splash) override;
  void splashDidClicked(kits::SplashAdKitSplash& splash) override;

  // ---- Window ----
  // The main window (black), made by the launch; nil before.
  std::shared_ptr<ui::Window> window() const override { return window_; }
  // The root navigation controller, made on first read with the splash screen
  // as its only screen.
  std::shared_ptr<QVRXNavigationController> navigationController();
  // The window's root since launch (nil before it): the navigation controller
  // in front, the album side panel on the right.
  const std::shared_ptr<ui::SideMenuController>& sideMenuController() const { return sideMenuController_; }
  // What the root navigation controller starts with instead of the splash screen (tests).
  using StartScreenMaker = std::function<std::shared_ptr<ui::ViewController>()>;
  void setStartScreenMaker(StartScreenMaker maker) { startScreenMaker_ = std::move(maker); }

  std::shared_ptr<const store::ManagedObjectModel> managedObjectModel();
  std::shared_ptr<store::PersistentStoreCoordinator> persistentStoreCoordinator();
  // Why the store could not be opened at the last attempt; nil when it was.
  const fnd::ErrorRef& persistentStoreError() const { return persistentStoreError_; }
  std::shared_ptr<store::ManagedObjectContext> managedObjectContext();
  // Saves the context when it has changes (on resign-active and termination). A
  // failed save is logged and its changes rolled back, so later saves succeed.
  void saveContext();
  // Every failure of the local store (opening, saving) goes through one place:
  // the console line "Unresolved error %@, %@", then this handler (tests
  // observe it). The process goes on either way.
  enum class StoreFailure { Open, Save };
  using StoreFailureHandler = std::function<void(StoreFailure, const fnd::ErrorRef&)>;
  void setStoreFailureHandler(StoreFailureHandler handler) { storeFailureHandler_ = std::move(handler); }

  // Drops the store stack so the next read opens the store of the current app
  // home (tests switch homes).
  void resetObjectStoreForTesting();
  // Drops the window, the root navigation controller and the start screen maker (tests).
  void resetWindowForTesting();

 private:
  void storeDidFail(StoreFailure kind, const fnd::ErrorRef& error);
  void removeSplashOverlays();
  void removeOwnSplashImage();
  void readSplashNetworkIds();
  StartScreenMaker startScreenMaker_;
  std::shared_ptr<QVMainTabViewController> mainTabViewController_;
  bool showSplash_ = false;
  bool showBaiduSplashAd_ = false;
  bool showSelfSplashAd_ = false;
  std::string baiduPublisherID_;
  std::string baiduAdUnitTagID_;
  std::shared_ptr<QVTImageView> splashAdImageView_;
  std::shared_ptr<ui::View> customSplashView_;
  std::shared_ptr<ui::View> productIconImageView_;
  std::shared_ptr<ui::Button> skipButton_;
  std::shared_ptr<kits::SplashAdKitSplash> splash_;
  std::shared_ptr<QVSplashAdItem> splashAdItem_;
  fnd::NotificationCenter::Token onlineConfigObserver_;
  fnd::NotificationCenter::Token splashAdObserver_;
  bool splashAdObserved_ = false;
  // Counts the overlays shown, so a time limit only removes its own.
  uint64_t splashGeneration_ = 0;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<QVRXNavigationController> navigationController_;
  std::shared_ptr<ui::SideMenuController> sideMenuController_;
  std::shared_ptr<const store::ManagedObjectModel> managedObjectModel_;
  std::shared_ptr<store::PersistentStoreCoordinator> persistentStoreCoordinator_;
  std::shared_ptr<store::ManagedObjectContext> managedObjectContext_;
  fnd::ErrorRef persistentStoreError_;
  StoreFailureHandler storeFailureHandler_;
};
