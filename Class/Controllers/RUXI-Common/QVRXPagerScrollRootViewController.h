// QVRXPagerScrollRootViewController: the scroll container with a tab strip that
// always marks the current page. A tab tap jumps to its page with an animation
// exactly one page wide: the target is parked in the slot next to the current
// page, becomes current at once (the strip follows), and when the scroll ends
// it moves to its own slot with the offset following, so the same page stays
// on screen. A jump without animation settles at once.
//
// The default strip (option 0x100002) goes at initialViewPagerTop with
// initialViewPagerHeight unless a subclass brings its own (useCustomViewPager).
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXScrollRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"

class QVRXPagerScrollRootViewController : public QVRXScrollRootViewController, public QVViewPagerDelegate {
 public:
  RUXI_CLASS(QVRXPagerScrollRootViewController, QVRXScrollRootViewController)

  void initWithViewControllerClassesTabItems(const std::vector<std::string>& classNames,
                                             std::vector<std::string> tabItems);
  void initWithViewControllerClassesViewPagerTopViewPagerHeightViewPagerDisplayOptionTabItems(
      const std::vector<std::string>& classNames, long top, long height, unsigned option,
      std::vector<std::string> tabItems);

  void viewPagerDidChangeTabToIndex(QVViewPager& pager, unsigned long index) override;
  void scrollToIndexAnimatedRefreshAfterScroll(long index, bool animated, bool refresh) override;
  void scrollToIndexAnimated(long index, bool animated) override;
  void setCurrentViewControllerIndex(long index) override;
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
  std::shared_ptr<QVRXBaseViewController> viewControllerForIndexWithLeft(long index, double left);
  void viewDidLoad() override;

  const std::vector<std::string>& tabItems() const { return tabItems_; }
  const std::shared_ptr<QVViewPager>& viewPager() const { return viewPager_; }
  void setViewPager(std::shared_ptr<QVViewPager> p) { viewPager_ = std::move(p); }
  bool useCustomViewPager() const { return useCustomViewPager_; }
  void setUseCustomViewPager(bool u) { useCustomViewPager_ = u; }
  long initialViewPagerTop() const { return initialViewPagerTop_; }
  long initialViewPagerHeight() const { return initialViewPagerHeight_; }
  unsigned initialViewPagerDisplayOption() const { return initialViewPagerDisplayOption_; }
  long scrollToIndex() const { return scrollToIndex_; }

 private:
  // The settle of a jump: the target leaves its parked slot for its own.
  void settleJump();
  std::vector<std::string> tabItems_;
  std::shared_ptr<QVViewPager> viewPager_;
  bool useCustomViewPager_ = false;
  long initialViewPagerTop_ = 0;
  long initialViewPagerHeight_ = 0;
  unsigned initialViewPagerDisplayOption_ = 0;
  long scrollToIndex_ = 0;
};
