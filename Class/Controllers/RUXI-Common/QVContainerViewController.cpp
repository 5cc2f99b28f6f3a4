/*
 * Keeps child controllers in a list and shows the view of one of them inside containerView_.
 * Switches run through adjustCurrentChildrenViewControllerFromIndexToIndex, which viewDidLoad also
 * calls to show the first child. Edge insets and the starting index should therefore be set before
 * the view loads, and the bar-handling flag before the children are attached. Subclasses follow a
 * switch through three hooks: one with the new child alone, then one before and one after the
 * views change.
 */
#include "Class/Controllers/RUXI-Common/QVContainerViewController.h"

#include "Class/RUXI-Common/Statistics/UIViewController+Tools.h"
#include "Platform/UI/View.h"

// Virtual dispatch in a constructor stops at this class, so a subclass's initSettings is not
// reached from here.
QVContainerViewController::QVContainerViewController() { QVContainerViewController::initSettings(); }

void QVContainerViewController::initSettings() {
  QVHJBaseViewController::initSettings();
  containerEdgeInset_ = {};
  UIViewControllerTools::setGatherLogEnable(*this, false);
}

void QVContainerViewController::initWithViewControllers(const std::vector<std::shared_ptr<ui::ViewController>>& c) {
  initSettingsWithViewControllers(c);
}

void QVContainerViewController::initSettingsWithViewControllers(
    const std::vector<std::shared_ptr<ui::ViewController>>& children) {
  for (const auto& child : children) {
    // Null entries take no index: from {A, null, B}, B becomes child 1.
    if (!child) continue;
    if (auto hj = std::dynamic_pointer_cast<QVHJBaseViewController>(child)) {
      if (customHandleNavigatonBar_) {
        hj->setShouldUpdateNavigationBarEveryTime(false);
        hj->setShouldIgnoreNavigationBarUpdate(true);
      } else {
        hj->setShouldUpdateNavigationBarEveryTime(true);
      }
    }
    addChildViewController(child);
    child->didMoveToParentViewController(this);
  }
  // Views listed before this call are forgotten, so add them afterwards.
  alwaysOnTopViews_.clear();
}

bool QVContainerViewController::isValidIndex(long index) const {
  // The size is cast to long so that the comparison stays signed.
  return index >= 0 && index < static_cast<long>(childViewControllers().size());
}

std::shared_ptr<ui::ViewController> QVContainerViewController::viewControllerForIndex(long index) const {
  return isValidIndex(index) ? childViewControllers()[static_cast<size_t>(index)] : nullptr;
}

size_t QVContainerViewController::indexOfViewController(const std::shared_ptr<ui::ViewController>& child) const {
  const auto& children = childViewControllers();
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i] == child) return i;
  // As a long this becomes -1 on the usual platforms, which isValidIndex refuses.
  return kNotFound;
}

std::shared_ptr<ui::ViewController> QVContainerViewController::visibleViewController() const {
  auto current = currentChildViewController();
  // Follows nested containers down to the innermost one's current child; null comes back if the
  // index there is invalid.
  if (auto inner = std::dynamic_pointer_cast<QVContainerViewController>(current)) return inner->visibleViewController();
  return current;
}

void QVContainerViewController::addAlwaysOnTopView(const std::shared_ptr<ui::View>& view) {
  if (view) alwaysOnTopViews_.push_back(view);
}

void QVContainerViewController::adjustAlwaysOnTopViews() {
  auto root = view();
  for (const auto& v : alwaysOnTopViews_)
    if (v->superviewPtr() == root.get()) root->bringSubviewToFront(v);
}

void QVContainerViewController::viewDidLoad() {
  QVHJBaseViewController::viewDidLoad();
  const ui::Rect b = view()->bounds();
  const auto& e = containerEdgeInset_;
  containerView_ =
      std::make_shared<ui::View>(ui::Rect{e.left, e.top, b.width() - e.left - e.right, b.height() - e.top - e.bottom});
  containerView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  containerView_->setAutoresizesSubviews(true);
  view()->addSubview(containerView_);
  switchToIndex(currentViewControllerIndex_);
}

// Swaps the old child's view for the new one, also when both indices are equal, as on first load.
// An invalid `to` leaves the container empty.
void QVContainerViewController::adjustCurrentChildrenViewControllerFromIndexToIndex(long from, long to) {
  auto old = viewControllerForIndex(from);
  auto fresh = viewControllerForIndex(to);
  // Stored before the hooks run, so currentChildViewController already answers the new child in
  // them.
  currentViewControllerIndex_ = to;
  adjustToViewController(fresh);
  viewControllersWillTransitFrom(old, fresh);
  // The loaded check avoids creating a view merely to remove it.
  if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
  auto root = view();
  if (containerView_) containerView_->removeFromSuperview();
  if (fresh && containerView_) {
    auto v = fresh->view();
    v->setFrame(containerView_->bounds());
    containerView_->addSubview(v);
  }
  if (containerView_) {
    root->addSubview(containerView_);
    root->bringSubviewToFront(containerView_);
  }
  viewControllersDidTransitFrom(old, fresh);
  // Has to be last: the container was just brought to the front and would cover these views.
  adjustAlwaysOnTopViews();
}

// Replaces by rebuilding the tail of the list, since children are appended at the end. For {A, B,
// C} and index 1, B and C are detached, then the new child and C are added, giving {A, new, C}.
void QVContainerViewController::replaceChildViewControllerAtIndex(long index,
                                                                  const std::shared_ptr<ui::ViewController>& child) {
  if (!child || !isValidIndex(index)) return;
  // A copy, because removing children changes the list it is taken from.
  std::vector<ui::ViewControllerRef> kept(childViewControllers().begin() + index, childViewControllers().end());
  for (const auto& c : kept) c->removeFromParentViewController();
  auto old = kept.front();
  std::shared_ptr<ui::View> oldSuperview;
  ui::Rect oldFrame;
  if (old->isViewLoaded()) {
    oldSuperview = old->view()->superview();
    oldFrame = old->view()->frame();
    old->view()->removeFromSuperview();
  }
  addChildViewController(child);
  // If the old view was never loaded this is an empty rectangle; a later switch to the child sizes
  // it to the container.
  child->view()->setFrame(oldFrame);
  auto oldHJ = std::dynamic_pointer_cast<QVHJBaseViewController>(old);
  if (auto hj = std::dynamic_pointer_cast<QVHJBaseViewController>(child); hj && oldHJ)
    hj->setShouldUpdateNavigationBarEveryTime(oldHJ->shouldUpdateNavigationBarEveryTime());
  kept.front() = child;
  // The new child already stands at the index; the rest follow it in order.
  for (size_t i = 1; i < kept.size(); ++i) addChildViewController(kept[i]);
  // The new view goes on screen only if its index is current and the old view had a superview.
  if (index == currentViewControllerIndex_ && oldSuperview) oldSuperview->addSubview(child->view());
}

void QVContainerViewController::dismissModalViewControllerAnimated(bool animated) {
  if (auto visible = visibleViewController(); visible && visible->presentedViewController())
    visible->dismissViewController(animated);
  if (presentedViewController()) dismissViewController(animated);
}
