// QVTimelineScrollViewController: the home tab, a horizontal pager over three
// timeline pages under a navigation view whose title area is the tab strip:
// 0 "精选" (featured), 1 "频道" (channels) and 2 "动态" (followed people); a
// page's index is its type everywhere in the system. A red dot on the
// navigation view follows the unread counters' count of new followed posts
// (QVUnreadCounters). Every page change stores the shown type
// ("RUXITimelineDisplayingType") and asks for fresh counters; the container itself loads nothing and always
// opens on the page chosen before its first display (0 unless told).
//
// Made once by the main tabs (std::make_shared, then init()).
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/RUXI-Common/QVRXPagerScrollRootViewController.h"

class QVBadgeView;
class QVViewPagerScrollingNavigationView;

class QVTimelineScrollViewController : public QVRXPagerScrollRootViewController {
 public:
  static constexpr long kFeatureType = 0;
  static constexpr long kChannelType = 1;
  static constexpr long kPostType = 2;

  QVTimelineScrollViewController();
  ~QVTimelineScrollViewController() override;
  RUXI_CLASS(QVTimelineScrollViewController, QVRXPagerScrollRootViewController)

  // The three pages and their titles; call once, right after make_shared.
  void init();
  // Before the first display only chooses the opening page; afterwards scrolls.
  void switchToTypeAnimated(long type, bool animated);
  unsigned long currentDisplayingType() const { return static_cast<unsigned long>(currentViewControllerIndex()); }
  const std::shared_ptr<QVViewPagerScrollingNavigationView>& navigationView();
  const std::shared_ptr<QVBadgeView>& timelineBadgeView();
  void countUpdated(const fnd::Notification& n);

  void addGlobalNotification() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index) override;
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override;

 private:
  std::shared_ptr<QVViewPagerScrollingNavigationView> navigationView_;
  std::shared_ptr<QVBadgeView> timelineBadgeView_;
  fnd::NotificationCenter::Token countObserver_;
};
