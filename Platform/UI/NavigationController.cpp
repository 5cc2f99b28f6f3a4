/*
 * Keeps a stack of view controllers and swaps the top one's view in a container under a navigation
 * bar. Pushing, popping and replacing edit stack_ first, then hand the old top to transition,
 * which places the new view, fills pending_ and ends at once or on a timer through
 * finishTransition. pending_ is the single record of a running change, so a push, pop or
 * replacement ends it before starting its own. The edge pan goes another way: beginInteractivePop
 * calls the virtual pop with a flag raised, fills pending_ itself, and leaves it open until the
 * finger decides.
 */
#include "Platform/UI/NavigationController.h"

#include <algorithm>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AppearanceTransition.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"

namespace ui {

NavigationControllerDelegate::~NavigationControllerDelegate() = default;

// What finishTransition needs after the stack has already changed. The strong references keep a
// popped controller alive until its view has left the container.
struct NavigationController::Pending {
  std::shared_ptr<AppearanceTransition> appearance;
  ViewControllerRef from;
  ViewControllerRef to;
  // Off the stack but still children until the transition ends.
  std::vector<ViewControllerRef> removed;
  bool animated = false;
  bool cancelled = false;  // a cancelled interactive pop shows nothing new
  // Null while a finger drives the pop and when the change ends at once.
  std::shared_ptr<fnd::Timer> timer;
};

namespace {

// How far (a fraction of the width) the covered view moves left under a pushed
// one, and comes back from under a popped one.
constexpr double kCoveredShift = 0.3;

// The interactive pop's edge pan: only when there is something to pop and no
// transition runs.
class NavPopEdgeRecognizer : public ScreenEdgePanGestureRecognizer {
 public:
  // A plain pointer, since the controller owns the recognizer and a shared one would make a cycle.
  explicit NavPopEdgeRecognizer(NavigationController* nav) : nav_(nav) {}
  NavigationController* nav_;

 protected:
  bool shouldStartPan(Point start, Point delta) const override {
    return nav_->viewControllers().size() > 1 && !nav_->isTransitioning() &&
           ScreenEdgePanGestureRecognizer::shouldStartPan(start, delta);
  }
};

}  // namespace

NavigationController::NavigationController() {
  // With a status bar of 20 points the bar spans 20 to 64, and its background extension starts the
  // drawing at 0.
  bar_ = std::make_shared<NavigationBar>(
      Rect{0, Application::shared().statusBarHeight(), Screen::main().bounds().width(), NavigationBar::kHeight});
  bar_->setAutoresizingMask(Autoresizing::FlexibleWidth);
  // The bar's look covers the status-bar strip above it.
  bar_->setBackgroundExtension(Application::shared().statusBarHeight());
  // Only the raw pointer can be passed here: shared_from_this does not work in a constructor, so
  // the callbacks that need a weak reference are attached in loadView.
  popRecognizer_ = std::make_shared<NavPopEdgeRecognizer>(this);
  popRecognizer_->setEdges(RectEdge::Left);
}

NavigationController::NavigationController(ViewControllerRef rootViewController) : NavigationController() {
  // The root is only stacked here; loadView makes it a child and places its view.
  if (rootViewController) stack_.push_back(std::move(rootViewController));
}

// finishTransition cannot run here because it calls shared_from_this, so the destructor stops the
// timer itself and ends the appearance calls that were begun.
NavigationController::~NavigationController() {
  if (pending_ && pending_->timer) pending_->timer->invalidate();
  if (pending_ && pending_->appearance) pending_->appearance->end();
}

void NavigationController::loadView() {
  auto container = std::make_shared<View>(Screen::main().bounds());
  setView(container);
  // The bar goes in first so that placeChildView can put screens beneath it.
  container->addSubview(bar_);
  // The bar and the recognizer belong to this controller, so callbacks holding it strongly would
  // keep it alive for good.
  std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
  bar_->setBackAction([weak] {
    if (auto self = weak.lock()) self->popViewController(true);
  });
  popRecognizer_->addTarget(nullptr, "handleInteractivePop", [weak](const fnd::ObjectRef&) {
    if (auto self = weak.lock()) self->handleEdgePan();
  });
  container->addGestureRecognizer(popRecognizer_);
  // Controllers given before the view existed become children now.
  for (auto& vc : stack_) adopt(vc);
  // The first screen is placed directly, without a transition, so the delegate hears nothing from
  // here.
  if (auto top = topViewController()) placeChildView(top, nullptr);
  updateBar();
}

std::shared_ptr<ScreenEdgePanGestureRecognizer> NavigationController::interactivePopGestureRecognizer() const {
  return popRecognizer_;
}

bool NavigationController::isNavigationBarHidden() const { return bar_->isHidden(); }

// Screens fill the whole container whether or not the bar shows, so no child frame changes here.
void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  if (bar_->isHidden() == hidden) return;
  bar_->setHidden(hidden);
  if (animated) View::animate(0.2, [] {});
}

void NavigationController::adopt(const ViewControllerRef& vc) {
  // Makes repeated calls harmless, which lets setViewControllers pass the whole new stack,
  // including controllers that stayed.
  if (vc->parentViewController().get() == this) return;
  addChildViewController(vc);
  vc->didMoveToParentViewController(this);
}

ViewControllerRef NavigationController::topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }

ViewControllerRef NavigationController::visibleViewController() const {
  auto top = topViewController();
  if (top && top->presentedViewController()) return top->presentedViewController();
  return top;
}

// Items go in stack order, root first, because the bar takes the last one as its top item.
void NavigationController::updateBar() {
  std::vector<std::shared_ptr<NavigationItem>> items;
  for (auto& vc : stack_) items.push_back(vc->navigationItem());
  bar_->setItems(std::move(items));
}

// Sets the stacking order: vc's view goes directly under the view of `below` when that is in the
// container, which a pop needs to uncover it; otherwise directly under the bar, over the other
// screens.
void NavigationController::placeChildView(const ViewControllerRef& vc, const ViewControllerRef& below) {
  auto container = view();
  auto v = vc->view();
  v->setFrame(container->bounds());
  v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  if (below && below->isViewLoaded() && below->view()->superviewPtr() == container.get())
    container->insertSubviewBelow(v, below->view());
  else if (bar_->superviewPtr() == container.get())
    container->insertSubviewBelow(v, bar_);
  else
    container->addSubview(v);
}

void NavigationController::transition(const ViewControllerRef& from, std::vector<ViewControllerRef> removed,
                                      bool animated) {
  updateBar();
  auto to = topViewController();
  // Nothing to slide, so no pending_ and no delegate calls. Replacing A, B, C with A, C keeps C on
  // top, and B just leaves the containment at once.
  if (!isViewLoaded() || from == to) {
    if (isViewLoaded() && from && from != to && from->isViewLoaded() && from->view()->superviewPtr() == view().get())
      from->view()->removeFromSuperview();
    for (auto& r : removed)
      if (std::find(stack_.begin(), stack_.end(), r) == stack_.end()) r->removeFromParentViewController();
    return;
  }
  auto container = view();
  bool inWindow = container->window() != nullptr;
  // Loads the new view before will-show and will-appear go out.
  if (to) to->view();
  std::shared_ptr<AppearanceTransition> appearance;
  if (inWindow)
    appearance = std::make_shared<AppearanceTransition>(
        from ? AppearanceTransition::controllersIn(from) : std::vector<ViewControllerRef>{},
        to ? AppearanceTransition::controllersIn(to) : std::vector<ViewControllerRef>{}, animated);
  // Delegate and appearance callbacks may release the last outside reference to this controller.
  auto keep = std::static_pointer_cast<NavigationController>(shared_from_this());
  if (auto d = delegate(); d && to) d->navigationControllerWillShowViewController(*this, *to, animated);
  if (appearance) appearance->begin();
  // A pop (the old top left the stack) slides the old view off over the new
  // one; a push slides the new view in over the old one.
  const bool popping = from && std::find(stack_.begin(), stack_.end(), from) == stack_.end();
  std::shared_ptr<View> fromView;
  if (from && from->isViewLoaded() && from->view()->superviewPtr() == container.get()) fromView = from->view();
  if (to) placeChildView(to, popping && fromView ? from : nullptr);
  pending_ = std::make_unique<Pending>();
  pending_->appearance = appearance;
  pending_->from = from;
  pending_->to = to;
  pending_->removed = std::move(removed);
  pending_->animated = animated;
  if (animated && inWindow) {
    const double width = container->bounds().width();
    std::shared_ptr<View> toView = to ? to->view() : nullptr;
    // The start position must not animate itself. On a width of 320 a push brings the new view
    // from 320 to 0 and the old one to -96; a pop brings the new one from -96 and sends the old
    // one to 320.
    if (toView)
      View::performWithoutAnimation(
          [&] { toView->setTransform(AffineTransform::translation(popping ? -width * kCoveredShift : width, 0)); });
    View::animate(kTransitionDuration, [&] {
      if (toView) toView->setTransform(AffineTransform{});
      if (fromView) fromView->setTransform(AffineTransform::translation(popping ? width : -width * kCoveredShift, 0));
    });
    scheduleFinish(kTransitionDuration);
  } else {
    // Even an immediate change goes through pending_, so both cases share one clean-up and one
    // order of callbacks.
    finishTransition();
  }
}

void NavigationController::scheduleFinish(double delay) {
  if (!pending_) return;
  // At most one timer is live, so an earlier one cannot end the transition too soon.
  if (pending_->timer) pending_->timer->invalidate();
  std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
  pending_->timer = fnd::RunLoop::main().scheduleTimer(delay, false, [weak](fnd::Timer&) {
    if (auto self = weak.lock()) self->finishTransition();
  });
}

void NavigationController::finishTransition() {
  if (!pending_) return;
  // Taken out before any callback runs: a callback that pushes or pops then finds no running
  // transition and does not enter this one again.
  auto p = std::move(pending_);
  auto keep = std::static_pointer_cast<NavigationController>(shared_from_this());
  // Also covers a drag interrupted by a push: the pop completes, and later pan steps return early
  // because interactive_ is false.
  interactive_ = false;
  interactivePopped_.reset();
  if (p->timer) p->timer->invalidate();
  auto container = view();
  if (p->from && p->from != topViewController() && p->from->isViewLoaded() &&
      p->from->view()->superviewPtr() == container.get()) {
    p->from->view()->removeFromSuperview();
    // The slide left the view displaced; without the reset it would still be off to the side when
    // shown again.
    p->from->view()->setTransform(AffineTransform{});
  }
  if (auto top = topViewController(); top && top->isViewLoaded()) {
    auto v = top->view();
    v->setFrame(container->bounds());
  }
  // A controller that is back on the stack by now stays a child.
  for (auto& r : p->removed)
    if (std::find(stack_.begin(), stack_.end(), r) == stack_.end()) r->removeFromParentViewController();
  // For an interactive pop this is the first bar update, so the bar keeps the popped item during
  // the drag.
  updateBar();
  if (p->appearance) p->appearance->end();
  if (auto d = delegate(); d && p->to && !p->cancelled)
    d->navigationControllerDidShowViewController(*this, *p->to, p->animated);
}

void NavigationController::setViewControllers(std::vector<ViewControllerRef> controllers, bool animated) {
  // Must come before stack_ is replaced, because finishTransition checks the old transition
  // against the current stack.
  finishTransition();
  std::erase(controllers, nullptr);
  auto previous = topViewController();
  std::vector<ViewControllerRef> removed;
  for (auto& vc : stack_)
    if (std::find(controllers.begin(), controllers.end(), vc) == controllers.end()) removed.push_back(vc);
  stack_ = std::move(controllers);
  if (isViewLoaded())
    for (auto& vc : stack_) adopt(vc);
  transition(previous, std::move(removed), animated);
}

void NavigationController::pushViewController(const ViewControllerRef& vc, bool animated) {
  // A refused push returns before finishTransition, so it leaves a running transition alone.
  if (!vc || std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) return;
  finishTransition();
  auto previous = topViewController();
  stack_.push_back(vc);
  if (isViewLoaded()) adopt(vc);
  transition(previous, {}, animated);
}

ViewControllerRef NavigationController::popViewController(bool animated) {
  if (stack_.size() < 2) return nullptr;
  if (!interactiveStarting_) finishTransition();
  auto gone = stack_.back();
  stack_.pop_back();
  // During beginInteractivePop only the stack changes here. The record tells the caller that this
  // base method ran, and the caller sets up the transition.
  if (interactiveStarting_) {
    interactivePopped_ = gone;
    return gone;
  }
  transition(gone, {gone}, animated);
  return gone;
}

// From A, B, C, D down to B this returns D, C. Only D slides off; C leaves the containment at the
// end. If vc is already on top the list is empty, but a running transition is still ended.
std::vector<ViewControllerRef> NavigationController::popToViewController(const ViewControllerRef& vc, bool animated) {
  std::vector<ViewControllerRef> popped;
  auto it = std::find(stack_.begin(), stack_.end(), vc);
  if (!vc || it == stack_.end()) return popped;
  finishTransition();
  auto previous = topViewController();
  while (stack_.back() != vc) {
    popped.push_back(stack_.back());
    stack_.pop_back();
  }
  if (!popped.empty()) transition(previous, popped, animated);
  return popped;
}

std::vector<ViewControllerRef> NavigationController::popToRootViewController(bool animated) {
  if (stack_.empty()) return {};
  // Goes through the virtual popToViewController, so an override of that also governs this call.
  return popToViewController(stack_.front(), animated);
}

// ---- Interactive pop ------------------------------------------------------------

bool NavigationController::beginInteractivePop() {
  if (stack_.size() < 2 || !isViewLoaded() || !view()->window() || interactive_) return false;
  finishTransition();
  auto keep = std::static_pointer_cast<NavigationController>(shared_from_this());
  interactivePopped_.reset();
  interactiveStarting_ = true;
  // The virtual call gives a subclass its chance to refuse; the flag stops the base from starting
  // a timed transition.
  auto popped = popViewController(true);
  interactiveStarting_ = false;
  if (!popped || popped != interactivePopped_) {
    // Dropped by an override (or popped some other way, which has run its own transition).
    interactivePopped_.reset();
    return false;
  }
  // Not null: the base pop needs at least two controllers and removes one.
  auto to = topViewController();
  to->view();
  auto appearance = std::make_shared<AppearanceTransition>(AppearanceTransition::controllersIn(popped),
                                                           AppearanceTransition::controllersIn(to), true);
  if (auto d = delegate()) d->navigationControllerWillShowViewController(*this, *to, true);
  appearance->begin();
  // The uncovered view gets no shift here, unlike in a timed pop; it lies still under the moving
  // one.
  placeChildView(to, popped);
  pending_ = std::make_unique<Pending>();
  pending_->appearance = appearance;
  pending_->from = popped;
  pending_->to = to;
  pending_->removed = {popped};
  pending_->animated = true;
  interactive_ = true;
  return true;
}

void NavigationController::updateInteractivePop(double fraction) {
  if (!interactive_ || !pending_ || !pending_->from) return;
  double width = view()->bounds().width();
  // A fraction of 0.25 on a width of 320 gives 80 points; a drag back past the start stays at 0.
  pending_->from->view()->setTransform(AffineTransform::translation(std::clamp(fraction, 0.0, 1.0) * width, 0));
}

void NavigationController::finishInteractivePop() {
  if (!interactive_ || !pending_) return;
  interactive_ = false;
  View::animate(kInteractiveCompletionDuration, [&] { updateInteractivePop(1); });
  scheduleFinish(kInteractiveCompletionDuration);
}

void NavigationController::cancelInteractivePop() {
  if (!interactive_ || !pending_) return;
  interactive_ = false;
  auto popped = pending_->from;
  auto below = pending_->to;
  // Back on the stack before the end, so finishTransition sees the popped controller as top and
  // takes out the view below instead, which the swap has made `from`.
  stack_.push_back(popped);
  pending_->from = below;
  pending_->to = popped;
  // The popped controller never left the containment, so emptying the list is enough to keep it a
  // child.
  pending_->removed.clear();
  pending_->cancelled = true;
  // The popped view slides back from where the finger left it.
  View::animate(kInteractiveCompletionDuration, [&] {
    if (popped->isViewLoaded()) popped->view()->setTransform(AffineTransform{});
  });
  pending_->appearance->reverse();
  scheduleFinish(kInteractiveCompletionDuration);
}

void NavigationController::handleEdgePan() {
  auto& g = *popRecognizer_;
  double width = isViewLoaded() ? view()->bounds().width() : 1;
  switch (g.state()) {
    // A refusal is remembered for the rest of the gesture, so its later states do nothing.
    case GestureState::Began: interactiveRefused_ = !beginInteractivePop(); break;
    case GestureState::Changed:
      if (!interactiveRefused_) updateInteractivePop(g.translationInView(nullptr).x / width);
      break;
    case GestureState::Ended:
      if (interactiveRefused_) break;
      // On a width of 320, a release at 170 points finishes and one at exactly 160 cancels, unless
      // the speed is above 300; a flick at 400 finishes from 40 points.
      if (g.translationInView(nullptr).x > width * kInteractiveFinishFraction ||
          g.velocityInView(nullptr).x > kInteractiveFinishVelocity)
        finishInteractivePop();
      else
        cancelInteractivePop();
      break;
    case GestureState::Cancelled:
      if (!interactiveRefused_) cancelInteractivePop();
      break;
    default: break;
  }
}

}  // namespace ui
