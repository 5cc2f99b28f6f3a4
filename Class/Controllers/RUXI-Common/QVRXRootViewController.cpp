/*
 * Keeps a list of child screens and shows one of them at a time inside a container view. The
 * initialisers fill the list, viewDidLoad makes the container, and the first appearance picks the
 * initial page through setCurrentViewControllerIndex. Switches, overlays and dismissals all finish
 * in viewControllersDidTransitFrom, which fits and refreshes a list child and raises the
 * always-on-top views. An overlay leaves currentViewControllerIndex_ alone, so the covered child
 * still counts as current and can be put back. An index of -1 means that no page is shown.
 */
#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"

#include "Class/Controllers/RUXI-Common/UINavigationBar+HairLineImageView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/View.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVRXRootViewController::ListChild::~ListChild() = default;

QVRXRootViewController::QVRXRootViewController() = default;

// ---- Creation ------------------------------------------------------------------------------

void QVRXRootViewController::initWithViewControllerClasses(const std::vector<std::string>& classNames, unsigned mask) {
  std::vector<std::shared_ptr<QVRXBaseViewController>> children;
  for (const auto& name : classNames) {
    auto child = std::dynamic_pointer_cast<QVRXBaseViewController>(fnd::classes::make(name));
    // A name that yields no base screen is skipped, and tags count only the children kept: if the
    // second of three names fails, the other two get tags 0 and 1.
    if (!child) continue;
    child->setTag(static_cast<int64_t>(children.size()));
    children.push_back(std::move(child));
  }
  initWithViewControllers(children, mask);
}

void QVRXRootViewController::initWithViewControllerClasses(const std::vector<std::string>& classNames,
                                                           double containerTop, double containerHeight) {
  initWithViewControllerClasses(classNames, kDefaultChildMask);
  // Set after the call above, because that path passes 0 for both values and would overwrite them.
  containerTop_ = containerTop;
  containerHeight_ = containerHeight;
}

void QVRXRootViewController::initWithViewControllers(
    const std::vector<std::shared_ptr<QVRXBaseViewController>>& children, unsigned mask) {
  initWithViewControllers(children, 0, 0, mask);
}

void QVRXRootViewController::initWithViewControllers(
    const std::vector<std::shared_ptr<QVRXBaseViewController>>& children, double containerTop, double containerHeight,
    unsigned mask) {
  currentViewControllerIndex_ = -1;
  childMask_ = mask;
  for (const auto& child : children) {
    if (!child) continue;
    containerTop_ = containerTop;
    containerHeight_ = containerHeight;
    addChildViewController(child);
    child->didMoveToParentViewController(this);
  }
  alwaysOnTopViews_.clear();
}

// ---- Lookup ----------------------------------------------------------------------------------

bool QVRXRootViewController::isValidIndex(long index) const {
  // The size is cast to signed so that a negative index compares as negative and is rejected.
  return index >= 0 && index < static_cast<long>(childViewControllers().size());
}

std::shared_ptr<QVRXBaseViewController> QVRXRootViewController::viewControllerForIndex(long index) const {
  // Callers rely on this null: the index is -1 before the first page is shown, and the outgoing
  // child of the first switch is then null.
  if (!isValidIndex(index)) return nullptr;
  return std::dynamic_pointer_cast<QVRXBaseViewController>(childViewControllers()[static_cast<size_t>(index)]);
}

std::shared_ptr<QVRXBaseViewController> QVRXRootViewController::currentChildViewController() const {
  return viewControllerForIndex(currentViewControllerIndex_);
}

std::shared_ptr<QVRXBaseViewController> QVRXRootViewController::listViewControllerForIndex(long index) const {
  auto child = viewControllerForIndex(index);
  // ListChild is a separate interface, so the cast only tests for it. The answer is the controller
  // itself, with shared ownership.
  return dynamic_cast<ListChild*>(child.get()) ? child : nullptr;
}

size_t QVRXRootViewController::indexOfViewController(const std::shared_ptr<ui::ViewController>& child) const {
  const auto& children = childViewControllers();
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i] == child) return i;
  return kNotFound;
}

std::shared_ptr<QVRXBaseViewController> QVRXRootViewController::visibleViewController() const {
  // Compared as unsigned, so -1 answers nil.
  if (static_cast<size_t>(currentViewControllerIndex_) >= childViewControllers().size()) return nullptr;
  auto current = currentChildViewController();
  // Nested containers are followed down to the innermost page. An inner container that shows
  // nothing answers null, not itself.
  if (auto inner = std::dynamic_pointer_cast<QVRXRootViewController>(current)) return inner->visibleViewController();
  return current;
}

void QVRXRootViewController::addAlwaysOnTopView(const std::shared_ptr<ui::View>& view) {
  // The view is only recorded here. It must also be a direct subview of this controller's view, or
  // bringAlwaysOnTopViewsToFront passes over it.
  if (view) alwaysOnTopViews_.push_back(view);
}

void QVRXRootViewController::setViewControllerDelegate(const std::shared_ptr<ui::ViewController>& child,
                                                       const fnd::ObjectRef& delegate) {
  // The setter is looked up by name at run time, so children of unrelated types can take a
  // delegate and a child without the setter is left alone.
  if (child && NSObjectTools::respondsToSelector(*child, "setDelegate:"))
    NSObjectTools::performSelector(*child, "setDelegate:", fnd::Array{fnd::Value(delegate)});
}

// ---- Switching -------------------------------------------------------------------------------

void QVRXRootViewController::createContainerView() {
  // The empty frame is temporary; each switch sets the real one from containerFrame.
  containerView_ = std::make_shared<ui::View>(ui::Rect{});
  view()->addSubview(containerView_);
}

ui::Rect QVRXRootViewController::containerFrame() {
  const ui::Rect b = view()->bounds();
  // The container fills what is left below its top edge. A view 568 high with a top of 64 and a
  // delta of 0 gives 504, which fixHeightWithContentHeight may still change. If the result is zero
  // or negative, the full view height is used instead.
  double h = b.height() - containerTop_ + containerHeightDelta_;
  h = fixHeightWithContentHeight(h);
  if (h <= 0) h = b.height();
  return RoundedRectMake(b.x(), containerTop_, b.width(), h);
}

void QVRXRootViewController::setCurrentViewControllerIndex(long index) {
  // Choosing the page already shown does nothing, so no hooks run and the view is not reattached.
  if (index == currentViewControllerIndex_) return;
  auto root = view();
  auto outgoing = viewControllerForIndex(currentViewControllerIndex_);
  auto incoming = viewControllerForIndex(index);
  viewControllersWillTransitFrom(outgoing, incoming);
  // The loaded check avoids creating a view merely to remove it.
  if (outgoing && outgoing->isViewLoaded()) outgoing->view()->removeFromSuperview();
  if (containerView_) containerView_->removeFromSuperview();
  adjustView();
  if (!containerView_) createContainerView();
  containerView_->setFrame(containerFrame());
  containerView_->setAutoresizesSubviews(true);
  // An index outside the list gives no incoming child. The container then stays empty, but the
  // hooks still run and the index is still stored.
  if (incoming) {
    size_t i = indexOfViewController(incoming);
    // Taken before view() is used, so both load hooks act on the same answer. The did-load hook
    // runs once the frame and resizing mask are set.
    bool first = incoming->isFirstDisplay();
    if (first) childViewControllerViewWillLoad(incoming, i);
    auto v = incoming->view();
    v->setFrame(containerView_->bounds());
    v->setAutoresizingMask(childMask_);
    if (first) childViewControllerViewDidLoad(incoming, i);
    // A child without a left button of its own borrows the container's; one it already has is
    // kept.
    if (!incoming->navigationItem()->leftBarButtonItem())
      incoming->navigationItem()->setLeftBarButtonItem(navigationItem()->leftBarButtonItem());
    containerView_->addSubview(v);
  }
  root->addSubview(containerView_);
  // Must come before the transition hook below: that hook raises the always-on-top views, and the
  // container would otherwise cover them.
  root->bringSubviewToFront(containerView_);
  viewControllersDidTransitFrom(outgoing, incoming);
  // Stored last, so inside both transition hooks currentChildViewController still answers the
  // outgoing child.
  currentViewControllerIndex_ = index;
}

void QVRXRootViewController::childViewControllerViewDidLoad(const std::shared_ptr<QVRXBaseViewController>& child,
                                                            size_t) {
  auto* list = dynamic_cast<ListChild*>(child.get());
  // A zero inset means none was configured, and the child then keeps its own.
  if (list && list->allowAdjustTableViewWhenIsChildViewController() && !defaultTableContentInset_.isZero())
    list->setDefaultTableContentInset(defaultTableContentInset_);
}

void QVRXRootViewController::bringAlwaysOnTopViewsToFront() {
  // Views are raised in the order they were added, so the last one ends up frontmost.
  auto root = view();
  for (const auto& v : alwaysOnTopViews_)
    if (v->superviewPtr() == root.get()) root->bringSubviewToFront(v);
}

void QVRXRootViewController::viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>&,
                                                           const std::shared_ptr<QVRXBaseViewController>& to) {
  transitActiveFromUserTouch_ = false;
  adjustTableView(to);
  bringAlwaysOnTopViewsToFront();
}

void QVRXRootViewController::adjustTableView(const std::shared_ptr<QVRXBaseViewController>& child) {
  // A null child or one that is not a list gives a null pointer here and leaves refreshFlag_ up
  // for the next list child.
  auto* list = dynamic_cast<ListChild*>(child.get());
  if (!list) return;
  if (auto table = list->listTableView()) {
    UIViewTools::setHeight(*table, child->view()->bounds().height());
    table->setAutoresizingMask(childMask_);
  }
  // The flag asks for a single refresh: the first list child to arrive uses it up. Without it, the
  // child only loads images for the rows on screen.
  if (refreshFlag_) {
    list->refresh();
    refreshFlag_ = false;
  } else {
    list->delayLoadImagesForOnscreenRows();
  }
}

// ---- Overlay and replacement ---------------------------------------------------------------------

void QVRXRootViewController::presentChildViewController(const std::shared_ptr<QVRXBaseViewController>& child,
                                                        bool animated) {
  auto current = currentChildViewController();
  // One overlay at a time, and only over a shown page. presentingChild_ is set before the slide
  // starts, so a second request during the animation is refused too.
  if (!child || presentingChild_ || !current || !containerView_) return;
  presentingChild_ = child;
  // The overlay joins the end of the child list, so while it is up it also has a valid index;
  // dismissal takes it out again.
  addChildViewController(child);
  auto container = containerView_;
  const ui::Rect cb = container->bounds();
  auto currentView = current->view();
  auto pv = child->view();
  if (animated) {
    currentView->setUserInteractionEnabled(false);
    // Starts one container height above the visible area: in a container 504 high it slides from y
    // = -504 to 0.
    pv->setFrame(RoundedRectMake(0, -cb.height(), cb.width(), cb.height()));
    container->addSubview(pv);
    unsigned mask = childMask_;
    ui::View::animate(
        0.2,
        [pv, cb, mask] {
          pv->setFrame(cb);
          pv->setAutoresizingMask(mask);
        },
        fnd::guard(this, [current, child, currentView](QVRXRootViewController& self, bool) {
          // The covered page leaves only when the slide has ended, so it stays visible behind the
          // incoming overlay.
          currentView->removeFromSuperview();
          currentView->setUserInteractionEnabled(true);
          self.viewControllersDidTransitFrom(current, child);
          self.view()->bringSubviewToFront(self.containerView_);
        }));
  } else {
    currentView->removeFromSuperview();
    pv->setFrame(cb);
    pv->setAutoresizingMask(childMask_);
    container->addSubview(pv);
    viewControllersDidTransitFrom(current, child);
    view()->bringSubviewToFront(container);
  }
}

void QVRXRootViewController::dismissChildViewController(const std::shared_ptr<QVRXBaseViewController>& child,
                                                        bool animated) {
  auto current = currentChildViewController();
  if (!child || !current || !containerView_) return;
  auto currentView = current->view();
  // A current page that still has a superview is not covered, so there is nothing to dismiss. This
  // also ignores a dismissal made while the overlay is still sliding in.
  if (currentView->superviewPtr()) return;
  auto pv = child->view();
  // The page goes back underneath first, so the departing overlay uncovers it.
  containerView_->insertSubviewBelow(currentView, pv);
  if (animated) {
    double h = containerView_->bounds().height();
    ui::View::animate(
        0.25,
        [pv, h] {
          ui::Rect f = pv->frame();
          pv->setFrame({f.x(), -h, f.width(), f.height()});
        },
        fnd::guard(this, [child, current, pv](QVRXRootViewController& self, bool) {
          // Cleared only if it still names this child. Until then presentChildViewController
          // refuses another overlay.
          if (self.presentingChild_ == child) self.presentingChild_ = nullptr;
          self.viewControllersDidTransitFrom(child, current);
          pv->removeFromSuperview();
          child->removeFromParentViewController();
        }));
  } else {
    if (presentingChild_ == child) presentingChild_ = nullptr;
    pv->removeFromSuperview();
    child->removeFromParentViewController();
    viewControllersDidTransitFrom(child, current);
  }
}

void QVRXRootViewController::replaceChildViewControllerAtIndex(long index,
                                                               const std::shared_ptr<QVRXBaseViewController>& child) {
  if (!child || !isValidIndex(index)) return;
  // Children are added at the end, so putting one in the middle means taking off everything from
  // index onwards and adding it back. For A, B, C and index 1, the tail is B, C; C returns after
  // the new child. A copy is needed because the removals change the list being read.
  std::vector<ui::ViewControllerRef> kept(childViewControllers().begin() + index, childViewControllers().end());
  for (const auto& c : kept) c->removeFromParentViewController();
  auto old = kept.front();
  std::shared_ptr<ui::View> oldSuperview;
  ui::Rect oldFrame;
  // If the old view was never loaded, the new one gets an empty frame and no superview;
  // setCurrentViewControllerIndex sizes it when its page is chosen.
  if (old->isViewLoaded()) {
    oldSuperview = old->view()->superview();
    oldFrame = old->view()->frame();
    old->view()->removeFromSuperview();
  }
  addChildViewController(child);
  child->view()->setFrame(oldFrame);
  kept.front() = child;
  for (const auto& c : kept) addChildViewController(c);
  // Only the page on show needs its view attached now. The transition hooks do not run for a
  // replacement, so the list is adjusted directly.
  if (index == currentViewControllerIndex_) {
    adjustTableView(child);
    if (oldSuperview) oldSuperview->addSubview(child->view());
  }
}

// ---- Platform ------------------------------------------------------------------------------------------

void QVRXRootViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  createContainerView();
}

void QVRXRootViewController::viewWillLayoutSubviews() {
  QVRXBaseViewController::viewWillLayoutSubviews();
  // adjustView runs on layout passes as well as on switches, so an override must tolerate repeated
  // calls.
  adjustView();
}

void QVRXRootViewController::setHairlineHidden(bool hidden) {
  // The hairline belongs to the navigation bar, which other screens of the stack share. That is
  // why viewWillDisappear shows it again; without a navigation controller nothing happens.
  auto nav = navigationController();
  if (!nav) return;
  if (auto line = UINavigationBarHairLineImageView::hairLineImageView(*nav->navigationBar())) line->setHidden(hidden);
}

void QVRXRootViewController::viewWillAppear(bool animated) {
  QVRXBaseViewController::viewWillAppear(animated);
  // The initial page, when no page shows yet. An appearance can begin again
  // before the first one ended (a screen presented over this one while it was
  // still arriving; the first display is over only once it appeared): the page
  // chosen meanwhile stays.
  if (isFirstDisplay() && containerView_ && currentViewControllerIndex_ < 0)
    setCurrentViewControllerIndex(initialTabIndex_);
  if (hideNavigationBarHairLine_) setHairlineHidden(true);
}

void QVRXRootViewController::viewWillDisappear(bool animated) {
  QVRXBaseViewController::viewWillDisappear(animated);
  if (hideNavigationBarHairLine_) setHairlineHidden(false);
}

void QVRXRootViewController::dismissViewController(bool animated, std::function<void()> completion) {
  // The innermost visible page is dismissed before this container. The completion is passed as a
  // copy because the base call below still needs it.
  if (auto visible = visibleViewController()) visible->dismissViewController(animated, completion);
  QVRXBaseViewController::dismissViewController(animated, std::move(completion));
}
