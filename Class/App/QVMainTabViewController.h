// QVMainTabViewController: the application's home after the splash, a
// container of three tab screens under the own tab bar, which stays on top:
// the home timelines (tab 0, QVTimelineScrollViewController), the publish tab (1; an empty placeholder: its item starts
// publishing behind the sign-in gate and never becomes current) and the own
// profile (2; see makeOwnProfileScreen).
//
// It keeps the tab badges in step with the unread counters ("MessageCountUpdated"),
// mirrors the player in the bar's now-playing wave, opens the full-screen
// player from the wave, and offers the rating prompt on every appearance. Its
// first display runs once per object: the location step and the address-book
// step after it, and it becomes the only screen of its navigation stack,
// which lets the splash screen go.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Class/Controllers/Discovery/QVTLocationManager.h"
#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVMainTabViewController : public QVRXRootViewController, public QVTLocationManagerDelegate {
 public:
  // The shared main tab screen, made on first use: the one that returning to
  // the main tabs pushes when no main tab is in the root stack, and the one
  // that screens showing their own tab bar report to. A different object from
  // the one the splash screen makes at launch.
  static std::shared_ptr<QVMainTabViewController> getInstance();
  // Makes the screen with its three tabs (use this, not the constructor).
  static std::shared_ptr<QVMainTabViewController> make();
  QVMainTabViewController();
  RUXI_CLASS(QVMainTabViewController, QVRXRootViewController)

  // The tab whose press starts publishing.
  long publishTabIndex() const { return 1; }
  // The tab shown (0 home, 2 own profile); before the first display the one it will show.
  long currentTabIndex() const {
    return currentViewControllerIndex() < 0 ? initialTabIndex() : currentViewControllerIndex();
  }
  bool didAddressBookService() const { return didAddressBookService_; }

  // ---- The outside steps, behind narrow interfaces ----
  // What the main tabs ask of the screens above them; each slot is process-wide,
  // filled at launch by AppDelegate (installAddressBook, installPublishing) and
  // empty by default (the step then does nothing).
  struct Services {
    // The address-book comparison and upload of the changes, and the full
    // upload when the last one is older than three days (signed in only).
    std::function<void()> getAddressbookChangeRecord;
    std::function<void()> uploadAddressBookAgain;
    // Starts the publish flow from this screen.
    std::function<void(QVMainTabViewController&, bool fromImagePicker)> startPublishSession;
  };
  static Services& services();

  // ---- Operations other parts use ----
  // Current tab and bar index := tab; the home container's page is switched
  // (animated) when the tab is the home's.
  void swichTabIndexPageIndexAnimation(long tab, long page, bool animated);
  // Before the first appearance only the initial tab is set; afterwards a
  // child presented over the tabs is dismissed, the tab changes and the
  // counters reload.
  void dimissPresentingViewControllerAndChangeTabIndex(long tab);
  // Bar index and current tab := tab, then the block (if any) with nil.
  void changeTabIndexCompleteBlock(long tab, std::function<void(const fnd::ObjectRef&)> block);
  // Shows the wave and the playing items while the player has a last post.
  void updateMusicWave();
  // The badges from the counters (on "MessageCountUpdated").
  void postCountUpdated(const fnd::Notification& n);
  // The feedback mail of the rating prompt's feedback choice: through the
  // system's mail URL (no mail composer on this platform).
  void emailFeedBack();
  // The mail URL emailFeedBack opens (subject and body percent-escaped).
  static std::string feedbackMailURL();

  // ---- Location (first display only) ----
  // The screen is the shared location service's delegate from its first
  // display; each answer stops the updates and runs the address-book step.
  // The fix itself is not recorded here (the nearby screens record theirs).
  void locationDidFetched(QVTLocationManager& manager) override;
  void locationDidFailed(QVTLocationManager& manager) override;
  void locationDidDenied(QVTLocationManager& manager) override;

  // ---- Tab bar ----
  void tabBarAnotherTabDidPressed(QVTabBar& bar, long index) override;
  void tabBarSameTabDidPressed(QVTabBar& bar, long index) override;
  void tabBarTabDidLongPressed(QVTabBar& bar, long index) override;
  void tabBarCustomHandleTabDidPressed(QVTabBar& bar, long index) override;
  void tabBarMusicWaveDidPressed(QVTabBar& bar, long index) override;

  // ---- Base hooks ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;
  void applicationDidBecomeActive(const fnd::Notification& n) override;
  void feedsPlayerDidPlay(const fnd::Notification& n) override;
  void feedsPlayerDidPause(const fnd::Notification& n) override;
  void feedsPlayerDidResume(const fnd::Notification& n) override;
  void feedsPlayerDidStop(const fnd::Notification& n) override;
  bool adjustView() override;
  void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index) override;
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override;

 protected:
  // The screen of the own-profile tab: the user's own corner (its login
  // placeholder while nobody is signed in).
  virtual std::shared_ptr<QVRXBaseViewController> makeOwnProfileScreen();

 private:
  // Current tab := index; before the view exists, the tab it will first show.
  void selectTab(long index);
  void startLocationServiceWithDeniedAdjustment();
  void startAddressBookService();
  void waveFollowsPlayerState();
  bool didAddressBookService_ = false;
  bool firstDisplayDone_ = false;
  fnd::NotificationCenter::Token countObserver_;
};
