// QVRXPagerScrollRootViewController: the scroll container with a tab strip that
// always marks the current page, on the tab containers' shared body
// (PagerRootBody.h). A tab tap jumps to its page with an animation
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

#include "Class/Controllers/RUXI-Common/PagerRootBody.h"
#include "Class/Controllers/RUXI-Common/QVRXScrollRootViewController.h"

class QVRXPagerScrollRootViewController : public PagerRootBody<QVRXScrollRootViewController> {
 public:
  RUXI_CLASS(QVRXPagerScrollRootViewController, QVRXScrollRootViewController)

  void viewPagerDidChangeTabToIndex(QVViewPager& pager, unsigned long index) override;
  void scrollToIndexAnimatedRefreshAfterScroll(long index, bool animated, bool refresh) override;
  void scrollToIndexAnimated(long index, bool animated) override;
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
  std::shared_ptr<QVRXBaseViewController> viewControllerForIndexWithLeft(long index, double left);
  void viewDidLoad() override;

  void setViewPager(std::shared_ptr<QVViewPager> p) { viewPager_ = std::move(p); }
  bool useCustomViewPager() const { return useCustomViewPager_; }
  void setUseCustomViewPager(bool u) { useCustomViewPager_ = u; }
  long scrollToIndex() const { return scrollToIndex_; }

 protected:
  // A strip placed by an initialiser is the container's own.
  void placeViewPager(long top, long height, unsigned option) override;

 private:
  // The settle of a jump: the target leaves its parked slot for its own.
  void settleJump();
  bool useCustomViewPager_ = false;
  long scrollToIndex_ = 0;
};
