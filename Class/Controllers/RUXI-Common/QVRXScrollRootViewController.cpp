/*
 * Drives a paging scroll view from two sides, user drags and scrollToIndexAnimated. Both first
 * place the current page's neighbours through scrollViewWillBeginDragging, and both settle in
 * adjustChildrenViewControllerWith, which turns the content offset into a page number for
 * switchChildViewControllerToNewIndex. That method records the index, takes pages out, puts the
 * new one in and runs the transition hooks. createContainerView has to run before pages can be
 * placed, and needs the children attached by then, since it counts them for the content width.
 */
#include "Class/Controllers/RUXI-Common/QVRXScrollRootViewController.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVRootVCScrollView.h"

QVRXScrollRootViewController::~QVRXScrollRootViewController() {
  // The scroll view is shared and may outlive this container, so it must not keep a destroyed
  // delegate.
  if (scrollView_) scrollView_->setDelegate(nullptr);
}

std::shared_ptr<ui::ScrollView> QVRXScrollRootViewController::listTableOf(
    const std::shared_ptr<QVRXBaseViewController>& child) {
  auto* list = dynamic_cast<ListChild*>(child.get());
  return list ? list->listTableView() : nullptr;
}

void QVRXScrollRootViewController::createContainerView() {
  auto sv = std::make_shared<QVRootVCScrollView>(ui::Rect{});
  sv->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(
      std::static_pointer_cast<QVRXScrollRootViewController>(shared_from_this())));
  sv->setPagingEnabled(true);
  sv->setDecelerationRate(static_cast<float>(0.4));
  sv->setScrollsToTop(false);
  sv->setShowsHorizontalScrollIndicator(false);
  sv->setShowsVerticalScrollIndicator(false);
  sv->setDelaysContentTouches(false);
  const ui::Rect b = view()->bounds();
  sv->setFrame(b);
  sv->setContentSize({static_cast<double>(childViewControllers().size()) * b.width(), b.height()});
  view()->addSubview(sv);
  scrollView_ = sv;
}

void QVRXScrollRootViewController::setCurrentViewControllerIndex(long index) { recordCurrentIndex(index); }

void QVRXScrollRootViewController::scrollToIndexAnimated(long index, bool animated) {
  scrollToIndexAnimatedRefreshAfterScroll(index, animated, false);
}

void QVRXScrollRootViewController::scrollToIndexAnimatedRefreshAfterScroll(long index, bool animated, bool refresh) {
  // The first scroll to the initial tab uses it up: the index becomes -1 and later scrolls skip
  // this block. This holds even when there is no scroll view yet.
  if (index == initialTabIndex()) {
    if (auto table = listTableOf(viewControllerForIndex(initialTabIndex()))) table->setScrollsToTop(true);
    setInitialTabIndex(-1);
  }
  setRefreshFlag(refresh);
  if (!scrollView_) return;
  // Places the neighbours before the offset moves, so an adjacent page is there to scroll in. With
  // no page current (-1) this places page 0.
  scrollViewWillBeginDragging(*scrollView_);
  if (index == currentViewControllerIndex()) return;
  const double w = scrollView_->bounds().width();
  scrollView_->scrollRectToVisible({static_cast<double>(index) * w, 0, w, scrollView_->bounds().height()}, animated);
  // An animated scroll is settled later, from scrollViewDidEndScrollingAnimation.
  if (!animated) adjustChildrenViewControllerWith(*scrollView_);
}

ui::Rect QVRXScrollRootViewController::addTableViewWithIndex(long index) {
  auto child = viewControllerForIndex(index);
  if (!child || !scrollView_) return {};
  bool first = child->isFirstDisplay();
  // Has to come before child->view(), which loads the view on first use.
  if (first) childViewControllerViewWillLoad(child, static_cast<size_t>(index));
  auto v = child->view();
  const double w = scrollView_->bounds().width();
  auto current = currentChildViewController();
  double y = 0, h = scrollView_->bounds().height();
  // A neighbour copies the current page's top and height so that the two line up during a drag. In
  // a switch the index already names this page, so it keeps its own.
  if (current && current->isViewLoaded()) {
    if (!isFirstDisplay()) y = current->view()->frame().y();
    h = current->view()->frame().height();
  }
  v->setFrame({static_cast<double>(index) * w, y, w, h});
  if (first) childViewControllerViewDidLoad(child, static_cast<size_t>(index));
  if (auto table = listTableOf(child)) {
    table->setAutoresizingMask(childrenViewControllerViewAutoresizingMask());
    ui::Rect tf = table->frame();
    table->setFrame({tf.x(), tf.y(), tf.width(), v->frame().height()});
  }
  if (v->superviewPtr() != scrollView_.get()) scrollView_->addSubview(v);
  return v->frame();
}

void QVRXScrollRootViewController::removeTableViewWithIndex(long index) {
  auto child = viewControllerForIndex(index);
  // Asking for the view would load it, so a page that was never loaded is left alone.
  if (child && child->isViewLoaded()) child->view()->removeFromSuperview();
}

void QVRXScrollRootViewController::adjustChildrenViewControllerWith(ui::ScrollView& sv) {
  const double w = view()->bounds().width();
  if (w <= 0) return;
  // Adding half a page before rounding down picks the nearest page: at width 320 an offset of 159
  // gives page 0 and 160 gives page 1.
  long page = static_cast<long>(std::floor((sv.contentOffset().x + w * 0.5) / w));
  switchChildViewControllerToNewIndex(page);
}

void QVRXScrollRootViewController::switchChildViewControllerToNewIndex(long page) {
  long old = currentViewControllerIndex();
  // Recorded before the hooks run, unlike in the base container, so a hook has to take the old
  // page from its from argument.
  setCurrentViewControllerIndex(page);
  if (page == old) {
    removeTableViewWithIndex(page);
    removeTableViewWithIndex(page - 1);
    addTableViewWithIndex(page);
  } else {
    auto from = viewControllerForIndex(old);
    auto to = viewControllerForIndex(page);
    viewControllersWillTransitFrom(from, to);
    // Removal comes before adding because the new page may be old - 1: going from 2 to 1 takes out
    // both, then puts 1 back.
    removeTableViewWithIndex(old);
    removeTableViewWithIndex(old - 1);
    addTableViewWithIndex(page);
    viewControllersDidTransitFrom(from, to);
  }
  bringAlwaysOnTopViewsToFront();
}

void QVRXScrollRootViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
  long current = currentViewControllerIndex();
  addTableViewWithIndex(current - 1);
  addTableViewWithIndex(current + 1);
}

void QVRXScrollRootViewController::scrollViewDidEndDragging(ui::ScrollView& sv, bool willDecelerate) {
  if (!willDecelerate) adjustChildrenViewControllerWith(sv);
}

void QVRXScrollRootViewController::scrollViewDidEndDecelerating(ui::ScrollView& sv) {
  adjustChildrenViewControllerWith(sv);
}

void QVRXScrollRootViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView& sv) {
  adjustChildrenViewControllerWith(sv);
}

void QVRXScrollRootViewController::viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                                                 const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXRootViewController::viewControllersDidTransitFrom(from, to);
  // The target is switched on last, since this loop clears it too when it is one of the children.
  for (const auto& c : childViewControllers())
    if (auto table = listTableOf(std::dynamic_pointer_cast<QVRXBaseViewController>(c))) table->setScrollsToTop(false);
  if (auto table = listTableOf(to)) table->setScrollsToTop(true);
}

void QVRXScrollRootViewController::viewWillAppear(bool animated) {
  bool first = isFirstDisplay();
  QVRXRootViewController::viewWillAppear(animated);
  if (first) scrollToIndexAnimated(initialTabIndex(), false);
}
