/*
 * Builds the three pages and ties them to a navigation view that brings its own pager. init() has
 * to come first, because the navigation view is made from the tab items stored there. viewDidLoad
 * then creates that view, which passes its pager to the base class, and puts the dot into it.
 * Afterwards count notifications show or hide the dot, and each page change asks for new counts
 * and stores the new page's index.
 */
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"

#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/Controllers/Feeds/QVTimelineFeatureViewController.h"
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"
#include "Class/Controllers/RUXI-Common/QVBadgeView.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Class/Controllers/RUXI-Common/QVViewPagerScrollingNavigationView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace {
// The channels page lives with the channel screens; it is named, not included.
constexpr const char* kTimelineChannelPageClass = "QVTimelineChannelViewController";
constexpr double kTimelineBadgeSide = 10;
constexpr double kTimelineBadgeTop = 28;
constexpr double kTimelineBadgeRightInset = 38;

// The pages of this library, referenced so that a static link keeps them.
[[maybe_unused]] std::shared_ptr<QVRXBaseViewController> timelineLinkedPage(int which) {
  if (which == 0) return std::make_shared<QVTimelineFeatureViewController>();
  return std::make_shared<QVTimelinePostViewController>();
}
}  // namespace

QVTimelineScrollViewController::QVTimelineScrollViewController() = default;

QVTimelineScrollViewController::~QVTimelineScrollViewController() = default;

void QVTimelineScrollViewController::init() {
  // The classes and titles pair up by position, and the positions must match kFeatureType,
  // kChannelType and kPostType: a page's index is later stored as its type.
  initWithViewControllerClassesTabItems(
      {std::string(QVTimelineFeatureViewController::staticClassName()), kTimelineChannelPageClass,
       std::string(QVTimelinePostViewController::staticClassName())},
      {fnd::localizedString("精选"), fnd::localizedString("频道"), fnd::localizedString("动态")});
  // The pager is the one navigationView() hands over through setViewPager.
  setUseCustomViewPager(true);
  setInitialTabIndex(kFeatureType);
  // atof reads only the leading number, so "6.1.3" gives 6.1 and an inset of 30, while "10.2"
  // gives 10.2 and 50. A comparison of the strings would put "10" before "7".
  const double bottom = std::atof(fnd::Device::current().systemVersion.c_str()) < 7 ? 30 : 50;
  setDefaultTableContentInset({64, 0, bottom, 0});
  setNavigationBarHidden(true);
}

const std::shared_ptr<QVViewPagerScrollingNavigationView>& QVTimelineScrollViewController::navigationView() {
  if (!navigationView_) {
    navigationView_ = std::make_shared<QVViewPagerScrollingNavigationView>(tabItems());
    const auto& pager = navigationView_->viewPager();
    // shared_from_this() needs a shared owner, so this getter must not be reached from the
    // constructor.
    pager->setDelegate(std::dynamic_pointer_cast<QVViewPagerDelegate>(shared_from_this()));
    setViewPager(pager);
  }
  return navigationView_;
}

const std::shared_ptr<QVBadgeView>& QVTimelineScrollViewController::timelineBadgeView() {
  if (!timelineBadgeView_) {
    // In a navigation view 320 wide the dot's right edge is at 320 - 38 = 282 and its x at 282 -
    // 10 = 272. This is worked out once, from the width at the first call.
    const double right = navigationView()->bounds().width() - kTimelineBadgeRightInset;
    timelineBadgeView_ = std::make_shared<QVBadgeView>(
        ui::Rect{right - kTimelineBadgeSide, kTimelineBadgeTop, kTimelineBadgeSide, kTimelineBadgeSide});
    timelineBadgeView_->setText("");
    // The dot starts from the count already known; countUpdated only runs at the next
    // notification.
    timelineBadgeView_->setHidden(QVUnreadCounters::timelineCount() == 0);
  }
  return timelineBadgeView_;
}

void QVTimelineScrollViewController::switchToTypeAnimated(long type, bool animated) {
  if (isFirstDisplay()) {
    setInitialTabIndex(type);
    return;
  }
  scrollToIndexAnimated(type, animated);
}

void QVTimelineScrollViewController::countUpdated(const fnd::Notification&) {
  // The getter makes the dot, and the navigation view under it, if the notification comes before
  // viewDidLoad.
  timelineBadgeView()->setHidden(QVUnreadCounters::timelineCount() == 0);
}

void QVTimelineScrollViewController::addGlobalNotification() {
  QVRXPagerScrollRootViewController::addGlobalNotification();
  countObserver_ = fnd::NotificationCenter::defaultCenter().observe(kQVMessageCountUpdatedNotification, this,
                                                                    &QVTimelineScrollViewController::countUpdated);
}

void QVTimelineScrollViewController::viewDidLoad() {
  QVRXPagerScrollRootViewController::viewDidLoad();
  const auto& nav = navigationView();
  addAlwaysOnTopView(nav);
  nav->addSubview(timelineBadgeView());
  view()->addSubview(nav);
}

void QVTimelineScrollViewController::viewWillAppear(bool animated) {
  QVRXPagerScrollRootViewController::viewWillAppear(animated);
  updateNavigationBar();
}

void QVTimelineScrollViewController::viewDidAppear(bool animated) {
  QVRXPagerScrollRootViewController::viewDidAppear(animated);
}

void QVTimelineScrollViewController::childViewControllerViewWillLoad(
    const std::shared_ptr<QVRXBaseViewController>& child, size_t index) {
  QVRXPagerScrollRootViewController::childViewControllerViewWillLoad(child, index);
  // Set before the page's view loads, so the page's own loading code already finds it.
  child->setShouldNotOverrideParentNavigationItems(true);
}

void QVTimelineScrollViewController::viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                                                   const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXPagerScrollRootViewController::viewControllersDidTransitFrom(from, to);
  QVUnreadCounters::getInstance()->updateMessageCount();
  const size_t index = indexOfViewController(to);
  // Without this check the not-found mark would be stored as if it were a page type.
  if (index != kNotFound) WSQVUserSettings::getInstance()->setTimelineDisplayingType(static_cast<int64_t>(index));
}
