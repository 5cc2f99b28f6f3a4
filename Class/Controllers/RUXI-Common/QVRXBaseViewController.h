// QVRXBaseViewController: base of most screens. On every appearance it sets the
// default status-bar style, shows or hides the navigation controller's floating
// now-playing button, gives the screen a back item (or "关闭" when it is the
// only screen of a modal stack), applies the navigation-bar state the screen
// wants, logs the page (a leaf's name to the crash-report kit, a timed event
// and a page view to the analytics kit), passes title and bar items of a child
// up to its container, revives the requests interrupted when it went away and
// places the top shadow. On disappearing it cancels its requests, restores the
// bar state copied at appearance, files a screen-view record (name, seconds,
// title) and stops the player's normal level for a leaf.
//
// Titles, title views and bar items climb to the base-controller parent unless
// shouldNotOverrideParentNavigationItems; when the screen or an ancestor has its
// own navigation view, bar items go there instead.
//
// A screen may show its own tab bar at the bottom of its view (the main tabs
// switch it on), whose reports it forwards to the main tab screen, and may keep
// a now-playing bar item that follows the player (made on the first play, not
// during a swipe-back; subclasses place it in their bar).
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVTActionSheetDelegate.h"
#include "Class/Controllers/RUXI-Common/QVTabBarDelegate.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/ViewController.h"

namespace ui {
class BarButtonItem;
class ImageView;
class View;
}  // namespace ui
class AppDelegate;
class QVNavigationView;
class QVTabBar;
class QVWaveBarButtonItem;
class QVWavePartnerBarButtonItem;
class QVRXNavigationController;
class WSQVBaseRequestModel;

class QVRXBaseViewController : public ui::ViewController, public QVTActionSheetDelegate, public QVTabBarDelegate {
 public:
  QVRXBaseViewController();
  ~QVRXBaseViewController() override;
  RUXI_CLASS(QVRXBaseViewController, ui::ViewController)

  // ---- Flags (set by subclasses when they are made) ----------------------------------
  bool adjustContentInset() const { return adjustContentInset_; }
  void setAdjustContentInset(bool v) { adjustContentInset_ = v; }
  bool ignorePush() const { return ignorePush_; }
  void setIgnorePush(bool v) { ignorePush_ = v; }
  bool loadLocalData() const { return loadLocalData_; }
  void setLoadLocalData(bool v) { loadLocalData_ = v; }
  bool observePlayerNotifications() const { return observePlayerNotifications_; }
  void setObservePlayerNotifications(bool v) { observePlayerNotifications_ = v; }
  bool supportGestruePop() const { return supportGestruePop_; }
  void setSupportGestruePop(bool v) { supportGestruePop_ = v; }
  bool navigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden(bool v) { navigationBarHidden_ = v; }
  bool previousNavigationBarHidden() const { return previousNavigationBarHidden_; }
  bool shouldNotOverrideParentNavigationItems() const { return shouldNotOverrideParentNavigationItems_; }
  void setShouldNotOverrideParentNavigationItems(bool v) { shouldNotOverrideParentNavigationItems_ = v; }
  bool ignoreChangeStateBar() const { return ignoreChangeStateBar_; }
  void setIgnoreChangeStateBar(bool v) { ignoreChangeStateBar_ = v; }
  bool refreshRequestWhenAppear() const { return refreshRequestWhenAppear_; }
  void setRefreshRequestWhenAppear(bool v) { refreshRequestWhenAppear_ = v; }
  bool isFirstDisplay() const { return firstDisplay_; }
  // A container that sets a child up before it shows marks it as displayed.
  void setFirstDisplay(bool v) { firstDisplay_ = v; }
  bool modalViewPresenting() const { return modalViewPresenting_; }
  bool automaticallyAdjustTopShadow() const { return automaticallyAdjustTopShadow_; }
  void setAutomaticallyAdjustTopShadow(bool v) { automaticallyAdjustTopShadow_ = v; }
  bool hideTopShadow() const { return hideTopShadow_; }
  void setHideTopShadow(bool v) { hideTopShadow_ = v; }
  bool supportMusicWave() const { return supportMusicWave_; }
  void setSupportMusicWave(bool v) { supportMusicWave_ = v; }
  // The screen shows its own tab bar (set by the main tab screen).
  bool showTabBar() const { return showTabBar_; }
  void setShowTabBar(bool v) { showTabBar_ = v; }
  // Keep the now-playing item up to date; YES also observes the player.
  bool nowPlayingSupporting() const { return nowPlayingSupporting_; }
  void setNowPlayingSupporting(bool v);
  int64_t tag() const { return tag_; }
  void setTag(int64_t t) { tag_ = t; }
  // Seconds on the clock; nullopt until the screen first begins to appear.
  const std::optional<double>& willAppearDate() const { return willAppearDate_; }
  void setWillAppearDate(std::optional<double> date) { willAppearDate_ = date; }

  // The screen's own navigation bar view (nil unless a subclass supplies one).
  virtual std::shared_ptr<QVNavigationView> navigationView() const { return navigationView_; }
  void setNavigationView(std::shared_ptr<QVNavigationView> v) { navigationView_ = std::move(v); }
  // The shadow under the navigation bar, made on first use.
  const std::shared_ptr<ui::ImageView>& topShadowImageView();
  const std::vector<std::shared_ptr<WSQVBaseRequestModel>>& survivedRequests() const { return survivedRequests_; }
  // The own tab bar, made on first use (timeline, publish and profile tabs).
  const std::shared_ptr<QVTabBar>& tabBar();
  // Made on the first play notification.
  const std::shared_ptr<QVWaveBarButtonItem>& nowPlayingItem() const { return nowPlayingItem_; }
  void setNowPlayingItem(std::shared_ptr<QVWaveBarButtonItem> item);
  const std::shared_ptr<QVWavePartnerBarButtonItem>& nowPlayingPartnerItem() const { return nowPlayingPartnerItem_; }
  void setNowPlayingPartnerItem(std::shared_ptr<QVWavePartnerBarButtonItem> item);

  // ---- Position and lookups -----------------------------------------------------------
  bool isLeafViewController() const { return childViewControllers().empty(); }
  bool isBranchViewController() const;
  bool isModal() const;
  // The screen (or the container holding it) is the first of its navigation
  // stack: there is nothing to go back to.
  bool isNavigationStackRoot() const;
  bool ignoreNavigationBarHidden() const;
  // The view's bounds below the navigation bar when one shows (all of them
  // otherwise): where a screen under a visible bar lays its content.
  ui::Rect boundsBelowNavigationBar();
  // The class name with every "ViewController" and then every "QV" removed
  // ("QVFeedDetailViewController" gives "FeedDetail").
  std::string viewControllerName() const;
  std::shared_ptr<QVNavigationView> hierarchyNavigationView() const;
  std::shared_ptr<QVRXBaseViewController> qvParentViewController() const;
  std::shared_ptr<QVRXNavigationController> qvNavigationController() const;
  // The application's delegate.
  std::shared_ptr<AppDelegate> appDelegate() const;

  // ---- Navigation items ---------------------------------------------------------------
  void setTitle(const std::string& title) override;
  virtual void setTitleView(const std::shared_ptr<ui::View>& view);
  virtual void setLeftBarButtonItem(const std::shared_ptr<ui::BarButtonItem>& item, bool animated);
  virtual void setRightBarButtonItem(const std::shared_ptr<ui::BarButtonItem>& item, bool animated);

  // ---- Requests -----------------------------------------------------------------------
  // Keeps a first-family request model that is still running; anything else is
  // ignored.
  void saveRequestModel(const fnd::ObjectRef& model);
  // Loads each kept model again (as the page it was loading) and forgets them.
  void reviveAppRequests();

  // ---- Statistics ---------------------------------------------------------------------
  // The object's statistics id (a data item's qvStatId), or the id itself, as a
  // statistics record of type 8 when there is one.
  void recordStatIdWithObject(const fnd::ObjectRef& object);
  void recordStatIdWithId(const fnd::Value& statId);

  // ---- Hooks, in declaration order -------------------------------------------------------
  virtual void adjustTopShadowImageView();
  virtual void updateNavigationBar();
  virtual void cancelAppRequests() {}
  virtual void backButtonPressed(const fnd::ObjectRef& sender);
  virtual void cancelButtonPressed(const fnd::ObjectRef& sender);
  virtual void addGlobalNotification();
  virtual void removeGlobalNotification() {}
  virtual void addViewAppearNotification() {}
  virtual void removeViewAppearNotification() {}
  virtual void applicationDidBecomeActive(const fnd::Notification& n);
  virtual void feedsPlayerDidPlay(const fnd::Notification& n);
  virtual void feedsPlayerDidStop(const fnd::Notification& n) {}
  virtual void feedsPlayerDidPause(const fnd::Notification& n);
  virtual void feedsPlayerDidResume(const fnd::Notification& n);
  // Performs the named selector on this screen with the user info as its one
  // argument when the screen answers it (NSObjectTools); otherwise nothing.
  void actionSheetWillPerformSelectorWithUserInfo(const fnd::ObjectRef& sheet, const std::string& selector,
                                                  const fnd::Value& userInfo) override;
  // Counts "audioToolBarPressedCount" in the statistics centre.
  virtual void nowPlayingButtonPressed(const fnd::ObjectRef& sender);
  // Puts the own tab bar at the bottom of the view, in front.
  virtual void adjustTabBar();
  // The own tab bar's reports go on, unchanged, to the main tab screen.
  void tabBarAnotherTabDidPressed(QVTabBar& bar, long index) override;
  void tabBarSameTabDidPressed(QVTabBar& bar, long index) override;
  void tabBarTabDidLongPressed(QVTabBar& bar, long index) override;
  void tabBarCustomHandleTabDidPressed(QVTabBar& bar, long index) override;
  void tabBarMusicWaveDidPressed(QVTabBar& bar, long index) override;

  // ---- Platform overrides -------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void presentViewController(const ui::ViewControllerRef& vc, bool animated,
                             std::function<void()> completion = {}) override;

 private:
  void setNavigationBarState(bool hidden, bool animated);
  bool isViewOnWindow();
  void updateNowPlayingWave();
  bool adjustContentInset_ = true;
  bool ignorePush_ = false;
  bool loadLocalData_ = false;
  bool observePlayerNotifications_ = false;
  bool supportGestruePop_ = true;
  bool navigationBarHidden_ = false;
  bool previousNavigationBarHidden_ = false;
  bool shouldNotOverrideParentNavigationItems_ = false;
  bool ignoreChangeStateBar_ = false;
  bool refreshRequestWhenAppear_ = false;
  bool firstDisplay_ = true;
  bool modalViewPresenting_ = false;
  bool automaticallyAdjustTopShadow_ = true;
  bool hideTopShadow_ = false;
  bool supportMusicWave_ = false;
  bool showTabBar_ = false;
  bool nowPlayingSupporting_ = false;
  int64_t tag_ = 0;
  std::optional<double> willAppearDate_;
  std::shared_ptr<QVTabBar> tabBar_;
  std::shared_ptr<QVWaveBarButtonItem> nowPlayingItem_;
  std::shared_ptr<QVWavePartnerBarButtonItem> nowPlayingPartnerItem_;
  // The back item this base made (not a subclass's own left item).
  std::weak_ptr<ui::BarButtonItem> ownBackItem_;
  std::shared_ptr<QVNavigationView> navigationView_;
  std::shared_ptr<ui::ImageView> topShadowImageView_;
  std::vector<std::shared_ptr<WSQVBaseRequestModel>> survivedRequests_;
  // The player and activation observers of addGlobalNotification (they end with the screen).
  std::vector<fnd::NotificationCenter::Token> playerObservers_;
};
