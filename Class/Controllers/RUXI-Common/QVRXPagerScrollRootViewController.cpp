/*
 * Turns a tab tap into a scroll of one page width, however far apart the two tabs are.
 * scrollToIndexAnimated parks the target beside the current page and reports the transition, which
 * makes the target current. settleJump then moves it to its real place, either from the scroll-end
 * callback or directly when there is no animation. scrollToIndex_ carries the target between the
 * two steps.
 */
#include "Class/Controllers/RUXI-Common/QVRXPagerScrollRootViewController.h"

#include "Class/Controllers/RUXI-Common/QVRootVCScrollView.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

void QVRXPagerScrollRootViewController::placeViewPager(long top, long height, unsigned option) {
  useCustomViewPager_ = false;
  PagerRootBody::placeViewPager(top, height, option);
}

void QVRXPagerScrollRootViewController::viewDidLoad() {
  QVRXScrollRootViewController::viewDidLoad();
  // With a custom strip neither creation nor placement happens here; the subclass does both.
  if (useCustomViewPager_) return;
  makeViewPager(0x100002);
  view()->addSubview(viewPager_);
}

void QVRXPagerScrollRootViewController::viewPagerDidChangeTabToIndex(QVViewPager&, unsigned long index) {
  scrollToIndexAnimated(static_cast<long>(index), true);
}

void QVRXPagerScrollRootViewController::scrollToIndexAnimatedRefreshAfterScroll(long index, bool animated,
                                                                                bool refresh) {
  // The flag must be up before the jump starts, because the transition reported inside the jump
  // already consumes it.
  setRefreshFlag(refresh);
  scrollToIndexAnimated(index, animated);
}

void QVRXPagerScrollRootViewController::viewControllersDidTransitFrom(
    const std::shared_ptr<QVRXBaseViewController>& from, const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXScrollRootViewController::viewControllersDidTransitFrom(from, to);
  setCurrentViewControllerIndex(static_cast<long>(indexOfViewController(to)));
}

std::shared_ptr<QVRXBaseViewController> QVRXPagerScrollRootViewController::viewControllerForIndexWithLeft(long index,
                                                                                                          double left) {
  auto child = viewControllerForIndex(index);
  if (child) UIViewTools::setLeft(*child->view(), left);
  return child;
}

void QVRXPagerScrollRootViewController::scrollToIndexAnimated(long target, bool animated) {
  const long old = currentViewControllerIndex();
  const auto& sv = scrollView();
  if (target == old || !isValidIndex(target) || !sv) return;
  // The first jump to the initial tab does this extra setup. Setting the index to -1 afterwards
  // keeps it from running again.
  if (initialTabIndex() != -1 && initialTabIndex() == target) {
    if (auto table = listTableOf(viewControllerForIndex(target))) table->setScrollsToTop(true);
    if (viewPager_) viewPager_->setActiveTabIndex(static_cast<unsigned long>(target));
    setInitialTabIndex(-1);
  }
  removeTableViewWithIndex(old - 1);
  removeTableViewWithIndex(old + 1);
  scrollToIndex_ = target;
  auto child = viewControllerForIndex(target);
  // Read before the view is touched, so the will-load and did-load hooks run as a pair around the
  // first use of the view.
  bool first = child->isFirstDisplay();
  if (first) childViewControllerViewWillLoad(child, static_cast<size_t>(target));
  // With page 1 current, target 4 and a width of 320, the slot is 2 and the page is parked at x =
  // 640. Going from 4 to 1 uses slot 3. With no current page the target takes its own slot.
  long slot = old == -1 ? target : (old < target ? old + 1 : old - 1);
  const double w = sv->bounds().width();
  double y = 0;
  if (!isFirstDisplay())
    if (auto current = currentChildViewController(); current && current->isViewLoaded())
      y = current->view()->frame().y();
  child->view()->setFrame(RoundedRectMake(static_cast<double>(slot) * w, y, w, sv->bounds().height()));
  if (first) childViewControllerViewDidLoad(child, static_cast<size_t>(target));
  auto from = viewControllerForIndex(old);
  viewControllersWillTransitFrom(from, child);
  if (child->view()->superviewPtr() != sv.get()) sv->addSubview(child->view());
  sv->scrollRectToVisible(child->view()->frame(), animated);
  viewControllersDidTransitFrom(from, child);
  // Without an animation no scroll end comes: the jump settles now.
  if (!animated) settleJump();
}

void QVRXPagerScrollRootViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
  if (scrollToIndex_ < 0) return;
  settleJump();
}

void QVRXPagerScrollRootViewController::settleJump() {
  const auto& sv = scrollView();
  if (!sv || !isValidIndex(scrollToIndex_)) return;
  // The transition has already made the target current, so this takes the target out of its parked
  // slot, not the page that was left.
  removeTableViewWithIndex(currentViewControllerIndex());
  ui::Rect f = addTableViewWithIndex(scrollToIndex_);
  sv->setContentOffset(f.origin, false);
  viewControllersDidTransitFrom(viewControllerForIndex(currentViewControllerIndex()),
                                viewControllerForIndex(scrollToIndex_));
  setCurrentViewControllerIndex(scrollToIndex_);
  scrollToIndex_ = -1;
}
