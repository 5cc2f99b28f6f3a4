/*
 * Supplies the behaviour that screens share through inheritance: navigation bar state and items,
 * back and close buttons, an optional tab bar, the now-playing item, request revival and page
 * statistics. viewDidLoad builds the common subviews and registers observers, viewWillAppear
 * applies the screen's settings in a fixed order, and viewWillDisappear ends what the appearance
 * began. Titles and bar items travel from a child up to its parents unless
 * shouldNotOverrideParentNavigationItems_ is set. Subclasses set their flags before the step that
 * reads them, for example the observer flag before the view loads.
 */
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"

#include <cstdio>

#include "Class/Controllers/RUXI-Common/QVIntroOverlays.h"
#include "Class/App/AppDelegate.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/RUXI-Common/QVNavigationView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVBadgeView.h"
#include "Class/Controllers/RUXI-Common/QVTabBar.h"
#include "Class/Controllers/RUXI-Common/QVTabBarItem.h"
#include "Class/Controllers/RUXI-Common/QVWaveBarButtonItem.h"
#include "Class/RUXI-Common/Media/Player/QVWavePartnerBarButtonItem.h"
#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/CrashReportKit.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/View.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Categories/UINavigationController+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVRXBaseViewController::QVRXBaseViewController() = default;

// Removes this object's registrations, so the notification center keeps none for a destroyed
// screen.
QVRXBaseViewController::~QVRXBaseViewController() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

// ---- Lookups ------------------------------------------------------------------------------

bool QVRXBaseViewController::isBranchViewController() const {
  // False only for a QVRXRootViewController that sits directly in a QVRXNavigationController which
  // itself has no parent; everything else counts as a branch and passes its title and items
  // upwards in viewWillAppear.
  auto parent = parentViewController();
  auto nav = std::dynamic_pointer_cast<QVRXNavigationController>(parent);
  if (nav && !nav->parentViewController() && dynamic_cast<const QVRXRootViewController*>(this)) return false;
  return true;
}

bool QVRXBaseViewController::isModal() const {
  // A screen counts as modal when it was presented itself, when its navigation controller was, or
  // when its tab bar controller was presented by another tab bar controller. A tab bar controller
  // presented by some other kind of controller does not count.
  if (presentingViewController()) return true;
  if (auto nav = navigationController(); nav && nav->presentingViewController()) return true;
  if (auto tab = tabBarController())
    if (std::dynamic_pointer_cast<ui::TabBarController>(tab->presentingViewController())) return true;
  return false;
}

bool QVRXBaseViewController::isNavigationStackRoot() const {
  // The screen may be nested in containers, so the search climbs to the ancestor whose parent is
  // the navigation controller and compares that one with the first of the stack. Without a
  // navigation controller, or with an empty stack, the answer is false.
  auto nav = navigationController();
  if (!nav || nav->viewControllers().empty()) return false;
  // The controller of this screen's chain that sits in the stack.
  std::shared_ptr<const ui::ViewController> inStack =
      std::static_pointer_cast<const ui::ViewController>(shared_from_this());
  while (inStack && inStack->parentViewController() != nav) inStack = inStack->parentViewController();
  return inStack && inStack == nav->viewControllers().front();
}

bool QVRXBaseViewController::ignoreNavigationBarHidden() const {
  auto parent = parentViewController();
  // True means viewWillAppear and viewWillDisappear leave the bar alone. That holds for a
  // parentless or non-leaf screen that does not want the bar hidden; otherwise the answer is the
  // navigationBarHidden of a QVRXRootViewController parent, or false with another parent. So a
  // leaf directly in a navigation controller sets the bar itself.
  bool free = !parent || !isLeafViewController();
  bool inherited = false;
  if (auto root = std::dynamic_pointer_cast<QVRXRootViewController>(parent)) inherited = root->navigationBarHidden();
  return (free && !navigationBarHidden_) ? true : inherited;
}

std::string QVRXBaseViewController::viewControllerName() const {
  // Used as the page name in statistics: "QVRXBaseViewController" first becomes "QVRXBase" and
  // then "RXBase". Each occurrence of "QV" goes, not just a leading one.
  return fnd::replaceAll(fnd::replaceAll(className(), "ViewController", ""), "QV", "");
}

std::shared_ptr<QVNavigationView> QVRXBaseViewController::hierarchyNavigationView() const {
  // The nearest navigation view wins, starting with the screen's own. The climb ends at the first
  // parent that is not a QVRXBaseViewController, because the cast in qvParentViewController then
  // gives null.
  if (auto own = navigationView()) return own;
  for (auto p = qvParentViewController(); p; p = p->qvParentViewController())
    if (auto v = p->navigationView()) return v;
  return nullptr;
}

std::shared_ptr<QVRXBaseViewController> QVRXBaseViewController::qvParentViewController() const {
  return std::dynamic_pointer_cast<QVRXBaseViewController>(parentViewController());
}

std::shared_ptr<QVRXNavigationController> QVRXBaseViewController::qvNavigationController() const {
  return std::dynamic_pointer_cast<QVRXNavigationController>(navigationController());
}

std::shared_ptr<AppDelegate> QVRXBaseViewController::appDelegate() const { return AppDelegate::sharedAppDelegate(); }

const std::shared_ptr<ui::ImageView>& QVRXBaseViewController::topShadowImageView() {
  // Made on first use. The frame is set again after the theme, so the strip ends up screen-wide
  // and 8 high whatever frame the theme call leaves.
  if (!topShadowImageView_) {
    topShadowImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, UIDeviceTools::screenWidth(), 8});
    UIImageViewTheme::setThemeUIType(*topShadowImageView_, "|Root|NavigationBar|ShadowImageView");
    topShadowImageView_->setFrame({0, 0, UIDeviceTools::screenWidth(), 8});
  }
  return topShadowImageView_;
}

// ---- Own tab bar and now playing ------------------------------------------------------

void QVRXBaseViewController::setNowPlayingSupporting(bool v) {
  nowPlayingSupporting_ = v;
  // Observation is only switched on here, never off again. addGlobalNotification reads the flag in
  // viewDidLoad, so turning support on after the view has loaded registers nothing.
  if (v) observePlayerNotifications_ = true;
}

void QVRXBaseViewController::setNowPlayingItem(std::shared_ptr<QVWaveBarButtonItem> item) {
  nowPlayingItem_ = std::move(item);
}

void QVRXBaseViewController::setNowPlayingPartnerItem(std::shared_ptr<QVWavePartnerBarButtonItem> item) {
  nowPlayingPartnerItem_ = std::move(item);
}

const std::shared_ptr<QVTabBar>& QVRXBaseViewController::tabBar() {
  // Built on first use, so screens that never ask for a bar do not pay for one. The publish item
  // is the one marked for custom and double-tap handling, and the timeline badge starts hidden
  // when the unread count is 0.
  if (!tabBar_) {
    auto timeline = std::make_shared<QVTabBarItem>("", "tabbar_icon_timeline", "tabbar_icon_timeline_h");
    timeline->setEdgeInsets({3, 0, 0, 0});
    auto publish = std::make_shared<QVTabBarItem>(std::nullopt, "tabbar_icon_publish", "tabbar_icon_publish_h");
    publish->setCustomHandle(true);
    publish->setDoubleTapHandle(true);
    auto mine = std::make_shared<QVTabBarItem>("", "tabbar_icon_mine", "tabbar_icon_mine_h");
    mine->setEdgeInsets({2, 0, 0, 0});
    tabBar_ =
        QVTabBar::initWithTabBarItemsBottom({timeline, publish, mine}, UIDeviceFWAdditions::commonTableViewHeight());
    // The delegate comes through weak_from_this, which yields null and does not throw if no
    // shared_ptr owns the screen yet; the first call should therefore come after construction.
    tabBar_->setDelegate(std::dynamic_pointer_cast<QVRXBaseViewController>(weak_from_this().lock()));
    tabBar_->timelineBadge()->setHidden(QVUnreadCounters::timelineCount() == 0);
    tabBar_->profileBadge()->setFrame(RoundedRectMake(58, 7, 8, 8));
  }
  return tabBar_;
}

void QVRXBaseViewController::adjustTabBar() {
  const auto& bar = tabBar();
  // Without a loaded view there are no bounds to place the bar in; the bar itself has been created
  // by then.
  if (!isViewLoaded()) return;
  auto v = view();
  // Pins the bar to the bottom edge: in a view 568 high, a bar of 49 starts at 519. The frame is
  // set only if it differs, but the bar is brought to the front each time, above subviews added
  // since.
  ui::Rect frame =
      RoundedRectMake(0, v->bounds().height() - bar->frame().height(), bar->frame().width(), bar->frame().height());
  if (!(frame == bar->frame())) bar->setFrame(frame);
  v->bringSubviewToFront(bar);
}

// This and the next four callbacks hand the event to the main tab controller, so a tap on a
// screen's own bar is handled where the main tabs are.
void QVRXBaseViewController::tabBarAnotherTabDidPressed(QVTabBar& bar, long index) {
  QVMainTabViewController::getInstance()->tabBarAnotherTabDidPressed(bar, index);
}

void QVRXBaseViewController::tabBarSameTabDidPressed(QVTabBar& bar, long index) {
  QVMainTabViewController::getInstance()->tabBarSameTabDidPressed(bar, index);
}

void QVRXBaseViewController::tabBarTabDidLongPressed(QVTabBar& bar, long index) {
  QVMainTabViewController::getInstance()->tabBarTabDidLongPressed(bar, index);
}

void QVRXBaseViewController::tabBarCustomHandleTabDidPressed(QVTabBar& bar, long index) {
  QVMainTabViewController::getInstance()->tabBarCustomHandleTabDidPressed(bar, index);
}

void QVRXBaseViewController::tabBarMusicWaveDidPressed(QVTabBar& bar, long index) {
  QVMainTabViewController::getInstance()->tabBarMusicWaveDidPressed(bar, index);
}

// isViewLoaded is asked first, so view() is not reached before the view exists.
bool QVRXBaseViewController::isViewOnWindow() { return isViewLoaded() && view()->window() != nullptr; }

void QVRXBaseViewController::updateNowPlayingWave() {
  // Skipped for a screen that is off the window; the item may also still be null, since
  // feedsPlayerDidPlay creates it at the first play.
  if (nowPlayingSupporting_ && isViewOnWindow() && nowPlayingItem_) nowPlayingItem_->updateWaveState();
}

void QVRXBaseViewController::applicationDidBecomeActive(const fnd::Notification&) { updateNowPlayingWave(); }

void QVRXBaseViewController::feedsPlayerDidPause(const fnd::Notification&) { updateNowPlayingWave(); }

void QVRXBaseViewController::feedsPlayerDidResume(const fnd::Notification&) { updateNowPlayingWave(); }

void QVRXBaseViewController::feedsPlayerDidPlay(const fnd::Notification&) {
  if (!nowPlayingSupporting_) return;
  // A swipe-back in progress: the screen may be leaving.
  if (auto nav = navigationController())
    if (auto pop = nav->interactivePopGestureRecognizer(); pop && pop->state() != ui::GestureState::Possible) return;
  // An item that already exists is kept and at most refreshed, so repeated plays do not build new
  // ones. The new item takes nowPlayingPartnerItem_ as it is at this moment; a partner set later
  // is not passed on by its setter.
  if (nowPlayingItem_) {
    if (isViewOnWindow()) nowPlayingItem_->updateWaveState();
    return;
  }
  nowPlayingItem_ = QVWaveBarButtonItem::initWithTargetActionPartnerItem(
      {nullptr, "nowPlayingButtonPressed:", fnd::guard(this, &QVRXBaseViewController::nowPlayingButtonPressed)},
      nowPlayingPartnerItem_);
}

void QVRXBaseViewController::nowPlayingButtonPressed(const fnd::ObjectRef&) {
  FWStat::getInstance()->addStatObjectForType(fnd::Value("audioToolBarPressedCount"), 14);
}

// ---- Navigation items --------------------------------------------------------------------

void QVRXBaseViewController::setTitle(const std::string& title) {
  ui::ViewController::setTitle(title);
  // The screen's own title is set in either case; the flag only stops it from reaching the
  // navigation view and the parent.
  if (shouldNotOverrideParentNavigationItems_) return;
  if (auto nv = navigationView()) nv->setTitle(title);
  // Uses the plain parent and not qvParentViewController, so a parent of another controller class
  // gets the title as well.
  if (auto parent = parentViewController()) parent->setTitle(title);
}

void QVRXBaseViewController::setTitleView(const std::shared_ptr<ui::View>& view) {
  navigationItem()->setTitleView(view);
  if (shouldNotOverrideParentNavigationItems_) return;
  // Each parent repeats this step, so the view climbs until a parent has the flag set or there is
  // no further QVRXBaseViewController.
  if (auto parent = qvParentViewController()) parent->setTitleView(view);
}

void QVRXBaseViewController::setLeftBarButtonItem(const std::shared_ptr<ui::BarButtonItem>& item, bool animated) {
  // A navigation view anywhere up the chain takes the item alone: the navigation items of this
  // screen and its parents then stay untouched. Otherwise the item is set here and passed up, and
  // each level sets its own without animation whatever animated says. The right item follows the
  // same path.
  if (auto nv = hierarchyNavigationView()) {
    nv->setLeftBarButtonItem(item);
    return;
  }
  navigationItem()->setLeftBarButtonItem(item, false);
  if (shouldNotOverrideParentNavigationItems_) return;
  if (auto parent = qvParentViewController()) parent->setLeftBarButtonItem(item, animated);
}

void QVRXBaseViewController::setRightBarButtonItem(const std::shared_ptr<ui::BarButtonItem>& item, bool animated) {
  if (auto nv = hierarchyNavigationView()) {
    nv->setRightBarButtonItem(item);
    return;
  }
  navigationItem()->setRightBarButtonItem(item, false);
  if (shouldNotOverrideParentNavigationItems_) return;
  if (auto parent = qvParentViewController()) parent->setRightBarButtonItem(item, animated);
}

void QVRXBaseViewController::updateNavigationBar() {
  // Does nothing but pass the call up; an override in a parent is where it can take effect.
  if (auto parent = qvParentViewController()) parent->updateNavigationBar();
}

// ---- Requests and statistics ---------------------------------------------------------------

void QVRXBaseViewController::saveRequestModel(const fnd::ObjectRef& model) {
  auto m = std::dynamic_pointer_cast<WSQVBaseRequestModel>(model);
  // Objects of another type and requests that are not running are dropped, so only unfinished work
  // is loaded again at the next appearance.
  if (m && m->inProgress()) survivedRequests_.push_back(std::move(m));
}

void QVRXBaseViewController::reviveAppRequests() {
  // The list is moved out before the loop, so a request saved while these reload goes into the
  // fresh list and cannot disturb the iteration. The clear makes the moved-from vector certainly
  // empty.
  auto kept = std::move(survivedRequests_);
  survivedRequests_.clear();
  // The loading-more flag is read back from each model, so a request for a further page is
  // repeated as such and not as a first load.
  for (const auto& m : kept) m->loadWithIsLoadingMore(m->isLoadingMore());
}

void QVRXBaseViewController::recordStatIdWithObject(const fnd::ObjectRef& object) {
  auto item = fnd::objectCast<QVRawItem>(object);
  // An object that is not a QVRawItem, or one without a stat id, is ignored.
  if (item && item->qvStatId()) recordStatIdWithId(fnd::Value(*item->qvStatId()));
}

void QVRXBaseViewController::recordStatIdWithId(const fnd::Value& statId) {
  if (statId.isNilOrNull()) return;
  FWStat::getInstance()->addStatObjectForType(statId, 8);
}

// ---- Hooks ----------------------------------------------------------------------------------

void QVRXBaseViewController::adjustTopShadowImageView() {
  const auto& shadow = topShadowImageView();
  // In automatic mode a container hides its strip and stops here, while a leaf keeps the hidden
  // state it has. In manual mode hideTopShadow_ decides for both.
  if (automaticallyAdjustTopShadow_) {
    if (!isLeafViewController()) {
      shadow->setHidden(true);
      return;
    }
  } else {
    shadow->setHidden(hideTopShadow_);
  }
  // The strip is raised only while it is still a direct child of this view; a subclass may have
  // moved it elsewhere.
  if (isViewLoaded() && shadow->superviewPtr() == view().get()) view()->bringSubviewToFront(shadow);
  if (adjustContentInset_) {
    ui::Rect f = shadow->frame();
    // Puts the strip under the visible bars: 20 + 44 = 64 with both, 20 with the navigation bar
    // hidden, 0 with neither.
    double top = (prefersStatusBarHidden() ? 0 : 20) + (navigationBarHidden_ ? 0 : 44);
    shadow->setFrame({f.x(), top, f.width(), f.height()});
  }
}

void QVRXBaseViewController::backButtonPressed(const fnd::ObjectRef&) {
  if (auto nav = navigationController()) nav->popViewController(true);
  // Posted even when there is no navigation controller to pop, so open intro overlays are told in
  // either case.
  fnd::NotificationCenter::defaultCenter().post(kQVHideIntroOverlaysNotification, nullptr);
}

void QVRXBaseViewController::cancelButtonPressed(const fnd::ObjectRef&) { dismissViewController(true); }

void QVRXBaseViewController::addGlobalNotification() {
  // Checked once, when viewDidLoad calls this. The handles go into playerObservers_, and the
  // observations last beyond each disappearance, which is why the handlers test for the window
  // themselves.
  if (!observePlayerNotifications_) return;
  auto& nc = fnd::NotificationCenter::defaultCenter();
  using Self = QVRXBaseViewController;
  playerObservers_.push_back(nc.observe(kQVTFeedPlayerObjectDidPlay, this, &Self::feedsPlayerDidPlay));
  playerObservers_.push_back(nc.observe(kQVTFeedPlayerObjectDidStop, this, &Self::feedsPlayerDidStop));
  playerObservers_.push_back(nc.observe(kQVTFeedPlayerObjectDidPause, this, &Self::feedsPlayerDidPause));
  playerObservers_.push_back(nc.observe(kQVTFeedPlayerObjectDidResume, this, &Self::feedsPlayerDidResume));
  playerObservers_.push_back(
      nc.observe(fnd::kApplicationDidBecomeActiveNotification, this, &Self::applicationDidBecomeActive));
}

void QVRXBaseViewController::actionSheetWillPerformSelectorWithUserInfo(const fnd::ObjectRef&,
                                                                        const std::string& selector,
                                                                        const fnd::Value& userInfo) {
  // The method is looked up by name, so an empty name or one this class does not answer to is
  // ignored. The user info travels as the single element of the argument array.
  if (selector.empty() || !NSObjectTools::respondsToSelector(*this, selector)) return;
  NSObjectTools::performSelector(*this, selector, fnd::Array{userInfo});
}

// ---- Life ------------------------------------------------------------------------------------

void QVRXBaseViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto v = view();
  v->setClipsToBounds(true);
  addGlobalNotification();
  v->setBackgroundColor(UIColorRUXI::ruxiViewControllerBgColor());
  // Later subviews lie above earlier ones: first the navigation view, then the shadow strip, then
  // the tab bar.
  if (auto nv = navigationView()) v->addSubview(nv);
  v->addSubview(topShadowImageView());
  if (showTabBar_) v->addSubview(tabBar());
}

void QVRXBaseViewController::setNavigationBarState(bool hidden, bool animated) {
  // Without a navigation controller there is no bar, and the call does nothing.
  if (auto nav = navigationController()) nav->setNavigationBarHidden(hidden, animated);
}

// The steps depend on their order: the back or close item is chosen before the items are handed to
// the parent, and the tab bar is raised last so that it stays above the shadow strip.
void QVRXBaseViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  auto& app = ui::Application::shared();
  // 1. Status bar.
  if (!ignoreChangeStateBar_) app.setStatusBarStyle(ui::StatusBarStyle::Default);
  // 2. The navigation controller's floating now-playing button.
  if (auto nav = navigationController()) {
    if (auto wave = UINavigationControllerMusicWave::musicWaveView(*nav)) {
      // The floating button needs both the screen's consent and a post that was played last;
      // otherwise it is hidden, since it belongs to the navigation controller and may still show
      // from the screen before.
      if (supportMusicWave_ && QVTFeedPlayer::getInstance()->lastPlayingPostItem()) {
        wave->setHidden(false);
        UINavigationControllerMusicWave::updateMusicWaveState(*nav);
      } else {
        wave->setHidden(true);
      }
    }
  }
  // 3. A back or close item unless the screen has its own; none at the root
  // of a stack, where there is nothing to go back to (a back item made before
  // the screen became the root goes).
  auto item = navigationItem();
  const bool stackRoot = isNavigationStackRoot();
  if (stackRoot && item->leftBarButtonItem() && item->leftBarButtonItem() == ownBackItem_.lock())
    item->setLeftBarButtonItem(nullptr);
  if (!item->leftBarButtonItem()) {
    auto parentNav = std::dynamic_pointer_cast<ui::NavigationController>(parentViewController());
    // In a modal stack only the first screen gets the close item: with one child the size is below
    // 2, with two the new screen gets a back item. A screen whose direct parent is not a
    // navigation controller also qualifies.
    bool closeCandidate = !parentNav || parentNav->childViewControllers().size() < 2;
    if (isModal() && closeCandidate) {
      item->setLeftBarButtonItem(UIBarButtonItemQVTheme::initWithTitleTargetAction(
          "关闭", {nullptr, "cancelButtonPressed:", fnd::guard(this, &QVRXBaseViewController::cancelButtonPressed)}));
    } else if (!stackRoot) {
      auto back = UIBarButtonItemQVTheme::backButtonItemWithTargetAction(
          {nullptr, "backButtonPressed:", fnd::guard(this, &QVRXBaseViewController::backButtonPressed)});
      // Remembered so that a later appearance as stack root can tell this item from one the screen
      // set itself; only this one is removed then.
      ownBackItem_ = back;
      item->setLeftBarButtonItem(back);
    }
  }
  // 4, 5.
  addViewAppearNotification();
  app.setNetworkActivityIndicatorVisible(false);
  // 6. The bar state this screen wants.
  if (!ignoreNavigationBarHidden()) {
    previousNavigationBarHidden_ = navigationBarHidden_;
    // modalViewPresenting_ is still true when a presented screen has just closed, because
    // viewDidAppear clears it later; the bar then changes without animation.
    setNavigationBarState(navigationBarHidden_, animated && !modalViewPresenting_);
  }
  // 7, 8.
  willAppearDate_ = fnd::now();
  if (WSQVUserSettings::getInstance()->remoteDebug()) {
    std::string line =
        fnd::format("<%@(%d)> %@", "QVRXBaseViewController.cpp", __LINE__, fnd::format("[VCPath]Go %@", className()));
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  // 9. Page events of a leaf.
  if (isLeafViewController()) {
    // viewWillDisappear ends the timed event under the same name, so viewControllerName has to
    // give the same answer in both places.
    std::string name = viewControllerName();
    kits::CrashReportKit::setObjectValue(name, "viewControllerName");
    kits::FirstAnalyticsKit::shared().beginTimedEvent(name);
    kits::FirstAnalyticsKit::shared().logPageView();
  }
  // 10. A branch hands its title and items to its parent.
  if (isBranchViewController()) {
    // Sets the title to itself: the point is the walk through setTitle, which carries it to the
    // navigation view and the parent.
    setTitle(title());
    if (!shouldNotOverrideParentNavigationItems_) {
      if (auto parent = qvParentViewController()) {
        // Null items are passed on too, so that what an earlier child left in the parent is
        // replaced.
        parent->setLeftBarButtonItem(item->leftBarButtonItem(), animated);
        parent->setRightBarButtonItem(item->rightBarButtonItem(), animated);
        parent->setTitleView(item->titleView());
      }
    }
  }
  // 11, 12.
  reviveAppRequests();
  adjustTopShadowImageView();
  if (showTabBar_) adjustTabBar();
}

void QVRXBaseViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  if (!ignoreChangeStateBar_) ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default);
  // These flags change only now because viewWillAppear still needs modalViewPresenting_ from
  // before.
  firstDisplay_ = false;
  modalViewPresenting_ = false;
  if (auto nav = qvNavigationController()) {
    // The transition is over, so the navigation controller may recognise gestures again and is no
    // longer marked as pushing or popping.
    nav->setShouldBeginRecognizerFlag(true);
    UINavigationControllerTools::setPushingOrPoping(*nav, false);
  }
  QVLoginManager::getInstance()->viewControllerViewDidAppear();
  QVTFeedPlayer::getInstance()->playerRestoration();
}

void QVRXBaseViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  cancelAppRequests();
  // While this screen presents another one the bar is left as it is, since this screen stays
  // underneath.
  if (!ignoreNavigationBarHidden() && !modalViewPresenting_)
    setNavigationBarState(previousNavigationBarHidden_, animated);
  // Records the visible time: appearing at 100.0 and leaving at 112.5 gives 12.5 seconds. Only
  // leaves report, matching the timed event that viewWillAppear starts for leaves.
  if (willAppearDate_ && isLeafViewController()) {
    std::string name = viewControllerName();
    double seconds = fnd::now() - *willAppearDate_;
    FWStat::getInstance()->addStatObjectForType(
        fnd::Value::dict({{"name", name}, {"time", seconds}, {"title", title()}}), 0);
    kits::FirstAnalyticsKit::shared().endTimedEvent(name);
  }
  // A container that disappears does not stop the player; that is left to leaf screens.
  if (isLeafViewController()) QVTFeedPlayer::getInstance()->stopWithPlayerLevel(kQVPlayerLevelNormal);
  // Counterpart of addViewAppearNotification in viewWillAppear; the two calls have to stay paired.
  removeViewAppearNotification();
}

void QVRXBaseViewController::presentViewController(const ui::ViewControllerRef& vc, bool animated,
                                                   std::function<void()> completion) {
  // Set before the base call, so that a viewWillDisappear raised by the presentation already sees
  // it and keeps the navigation bar state.
  modalViewPresenting_ = true;
  ui::ViewController::presentViewController(vc, animated, std::move(completion));
}

ui::Rect QVRXBaseViewController::boundsBelowNavigationBar() {
  double top = 0;
  auto nav = navigationController();
  // The bar's bottom edge is taken in this view's coordinates: at 64 in a view 568 high, the
  // result starts at 64 and is 504 high. If the view already begins below the bar, the edge is
  // zero or negative and top stays 0. A hidden or absent bar also leaves 0.
  if (nav && !nav->isNavigationBarHidden() && nav->navigationBar())
    top = std::max(0.0, nav->navigationBar()->convertRectToView(nav->navigationBar()->bounds(), view().get()).maxY());
  const ui::Rect bounds = view()->bounds();
  // The height is held at zero or more, in case the bar reaches beyond a very low view.
  return {0, top, bounds.width(), std::max(0.0, bounds.height() - top)};
}
