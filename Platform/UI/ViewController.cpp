/*
 * Runs a controller's root view, its appearance state, its children and the one controller it
 * presents. Appearance moves through four states, driven either by an explicit begin/end bracket
 * or by the root view changing windows; while a bracket is open the window route stays silent.
 * Presenting and dismissing set up their view moves, then hand a finishing closure to
 * runPresentationTransition, which runs it inline or from a timer. That closure is a single shared
 * slot, so both first flush whatever is still pending. Methods that call shared_from_this need the
 * controller to be owned by a shared_ptr.
 */
#include "Platform/UI/ViewController.h"

#include <algorithm>
#include <map>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/AppearanceTransition.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

namespace ui {

namespace {
// A controller factory: a slot of the class's registry entry.
struct ControllerFactorySlot {
  // The wrapper type doubles as the lookup key: setSlot stores it and slot<ControllerFactorySlot>
  // finds it again by type.
  ViewController::Factory make;
};
}  // namespace

ViewController::ViewController() = default;

// The view is shared and can outlive its controller, so its raw delegate pointer is cleared here,
// unless another controller has already claimed the view.
ViewController::~ViewController() {
  if (presentationTimer_) presentationTimer_->invalidate();
  if (view_ && view_->viewDelegate_ == this) view_->viewDelegate_ = nullptr;
  for (auto& c : children_) c->parent_.reset();
}

// loading_ guards against recursion: a loadView override that calls view() before setting one gets
// null back instead of loading again. The flag drops before viewDidLoad, by which time view_ is
// set, so view() works normally inside that callback.
std::shared_ptr<View> ViewController::view() {
  if (!view_ && !loading_) {
    loading_ = true;
    loadView();
    // Covers an override of loadView that set no view, so viewDidLoad still finds one.
    if (!view_) setView(std::make_shared<View>(Screen::main().bounds()));
    loading_ = false;
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  // The old view is released from this controller only if it still points here; a view already
  // handed to another controller keeps its new delegate.
  if (view_ && view_->viewDelegate_ == this) view_->viewDelegate_ = nullptr;
  view_ = std::move(view);
  if (view_) view_->viewDelegate_ = this;
}

void ViewController::loadView() { setView(std::make_shared<View>(Screen::main().bounds())); }

// A callback runs only when the direction really changes, and a bracket may be reversed before it
// ends. From Appeared, begin(false) gives Disappearing and viewWillDisappear; a begin(true) before
// the end gives Appearing and viewWillAppear; the end then reports viewDidAppear alone.
void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
  // Set even when no callback is due, so that view moves inside the bracket stay silent in the two
  // rootView methods below.
  inTransition_ = true;
  if (isAppearing && appearance_ != Appearance::Appeared && appearance_ != Appearance::Appearing) {
    appearance_ = Appearance::Appearing;
    viewWillAppear(animated);
  } else if (!isAppearing && (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing)) {
    appearance_ = Appearance::Disappearing;
    viewWillDisappear(animated);
  }
  // Kept for endAppearanceTransition, which takes no animated argument of its own.
  pendingAnimated_ = animated;
}

void ViewController::endAppearanceTransition() {
  inTransition_ = false;
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(pendingAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(pendingAnimated_);
  }
}

// First half of an unbracketed move. Going straight from one window to another while Appeared
// matches neither branch, so the controller hears nothing.
void ViewController::rootViewWillMoveToWindow(Window* newWindow) {
  if (inTransition_) return;
  if (newWindow && appearance_ == Appearance::Disappeared) {
    appearance_ = Appearance::Appearing;
    viewWillAppear(false);
  } else if (!newWindow && appearance_ == Appearance::Appeared) {
    appearance_ = Appearance::Disappearing;
    viewWillDisappear(false);
  }
}

// Second half: completes only what the will-move step started, so a did-call follows its matching
// will-call.
void ViewController::rootViewDidMoveToWindow(Window* window) {
  if (inTransition_) return;
  if (window && appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(false);
  } else if (!window && appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(false);
  }
}

void ViewController::addChildViewController(const ViewControllerRef& child) {
  if (!child || child.get() == this) return;
  // A child has one parent at a time, so it leaves the old one first. Adding a child already held
  // here falls through to the duplicate check and changes nothing.
  if (auto old = child->parent_.lock(); old && old.get() != this) child->removeFromParentViewController();
  if (std::find(children_.begin(), children_.end(), child) != children_.end()) return;
  // Runs before the child is listed, so the callback still sees the old containment. The matching
  // didMoveToParentViewController is not called from here.
  child->willMoveToParentViewController(this);
  children_.push_back(child);
  child->parent_ = std::static_pointer_cast<ViewController>(shared_from_this());
}

void ViewController::removeFromParentViewController() {
  auto parent = parent_.lock();
  if (!parent) return;
  // The parent's list may hold the last strong reference; self keeps this object alive through the
  // erase and the calls after it. The view is not touched: taking it out of its superview is
  // separate.
  auto self = std::static_pointer_cast<ViewController>(shared_from_this());
  auto& siblings = parent->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

void ViewController::runPresentationTransition(std::shared_ptr<AppearanceTransition> transition, bool animated,
                                               std::function<void()> finish) {
  if (transition) transition->begin();
  // finish runs before the transition ends, so views are moved while the bracket is still open and
  // the did-calls come after the final view layout.
  presentationFinish_ = [transition, finish = std::move(finish)] {
    if (finish) finish();
    if (transition) transition->end();
  };
  // Without animation the end runs inside this call, before the caller gets control back.
  if (!animated) {
    finishPresentationTransition();
    return;
  }
  // The timer holds the controller weakly, so a pending transition does not keep it alive.
  std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(shared_from_this());
  presentationTimer_ = fnd::RunLoop::main().scheduleTimer(kPresentationDuration, false, [weak](fnd::Timer&) {
    if (auto self = weak.lock()) self->finishPresentationTransition();
  });
}

void ViewController::finishPresentationTransition() {
  // Stops the timer when the transition is ended early, so it cannot fire later against a newer
  // transition's closure.
  if (presentationTimer_) presentationTimer_->invalidate();
  presentationTimer_.reset();
  // The slot is emptied before the closure runs, so a callback that presents, dismisses or calls
  // this method again finds nothing pending. Calling it with nothing pending is harmless.
  auto finish = std::move(presentationFinish_);
  presentationFinish_ = nullptr;
  if (finish) finish();
}

void ViewController::presentViewController(const ViewControllerRef& vc, bool animated,
                                           std::function<void()> completion) {
  if (!vc || presented_) return;
  // A dismissal may still be animating although presented_ is already null; it is completed before
  // its timer and closure slot are reused.
  finishPresentationTransition();
  auto self = std::static_pointer_cast<ViewController>(shared_from_this());
  // The presentation covers the whole window: the controller whose view sits
  // directly in the window goes out, the presented one's view comes in.
  ViewController* context = this;
  while (true) {
    if (context->view_ && context->view_->superviewPtr() && dynamic_cast<Window*>(context->view_->superviewPtr()))
      break;
    auto parent = context->parent_.lock();
    if (!parent) break;
    context = parent.get();
  }
  Window* window = context->view_ ? context->view_->window() : nullptr;
  presented_ = vc;
  // The link down is strong and the link back weak, which avoids a reference cycle.
  vc->presenting_ = self;
  auto done = [completion = std::move(completion)] {
    if (completion) fnd::RunLoop::main().perform([completion] { completion(); });
  };
  // Outside a window there are no views to move, yet the presentation is still recorded and the
  // completion still comes, after the duration if animated. coveredView_ stays empty, which sends
  // a later dismissal down its fallback branch.
  if (!(window && context->view_->superviewPtr() == window)) {
    runPresentationTransition(nullptr, animated, std::move(done));
    return;
  }
  auto contextRef = std::static_pointer_cast<ViewController>(context->shared_from_this());
  auto windowRef = std::static_pointer_cast<Window>(window->shared_from_this());
  auto v = vc->view();
  auto transition = std::make_shared<AppearanceTransition>(AppearanceTransition::controllersIn(contextRef),
                                                           AppearanceTransition::controllersIn(vc), animated);
  // Holds the covered view while it is out of the window, so that dismissal can put the same view
  // back.
  coveredView_ = context->view_;
  coveredWindow_ = windowRef;
  transition->begin();
  v->setFrame(window->bounds());
  v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  windowRef->addSubview(v);
  if (animated) {
    // Drawn rising from below the window's bottom edge.
    const double height = window->bounds().height();
    // The starting offset must be set without animation, or the move would not begin at the bottom
    // edge. In a window 480 high the view starts at offset 480 and animates to 0.
    View::performWithoutAnimation([&] { v->setTransform(AffineTransform::translation(0, height)); });
    View::animate(kPresentationDuration, [&] { v->setTransform(AffineTransform{}); });
  }
  std::weak_ptr<View> covered = coveredView_;
  std::weak_ptr<View> shown = v;
  runPresentationTransition(transition, animated, [covered, shown, done = std::move(done)] {
    auto c = covered.lock();
    auto s = shown.lock();
    // Still covered (not dismissed meanwhile): the covered view leaves.
    if (c && s && s->window()) c->removeFromSuperview();
    done();
  });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  if (!presented_) {
    // A controller presenting nothing dismisses itself from its presenter, or
    // the presented container it sits in from that one's presenter.
    for (const ViewController* c = this; c; c = c->parent_.lock().get()) {
      if (auto presenter = c->presenting_.lock()) {
        presenter->dismissViewController(animated, std::move(completion));
        break;
      }
    }
    return;
  }
  finishPresentationTransition();
  // Dismiss the whole stack above this controller.
  if (presented_->presented_) presented_->dismissViewController(false, {});
  // The presented controller may have a dismissal of its own still animating; this ends it before
  // its view goes away.
  presented_->finishPresentationTransition();
  // Keeps the dismissed controller alive once presented_ is cleared.
  auto gone = presented_;
  presented_.reset();
  gone->presenting_.reset();
  auto done = [completion = std::move(completion)] {
    if (completion) fnd::RunLoop::main().perform([completion] { completion(); });
  };
  auto window = coveredWindow_.lock();
  auto covered = coveredView_;
  coveredView_.reset();
  coveredWindow_.reset();
  // Fallback for a view that is no longer directly in the remembered window, or was never put in
  // one: nothing is animated, the covered view returns if it has no superview, and the completion
  // still runs.
  if (!window || !covered || !gone->view_ || gone->view_->superviewPtr() != window.get()) {
    if (gone->view_ && gone->view_->superviewPtr()) gone->view_->removeFromSuperview();
    if (window && covered && !covered->superviewPtr()) window->addSubview(covered);
    runPresentationTransition(nullptr, animated, std::move(done));
    return;
  }
  ViewControllerRef coveredController;
  // setView makes a controller its view's delegate, so the covered controller is found through the
  // view.
  if (auto* d = covered->viewDelegate())
    coveredController = std::static_pointer_cast<ViewController>(d->shared_from_this());
  auto transition = std::make_shared<AppearanceTransition>(
      AppearanceTransition::controllersIn(gone), AppearanceTransition::controllersIn(coveredController), animated);
  transition->begin();
  // Goes beneath the departing view, so it is uncovered gradually as that view sinks.
  if (covered->superviewPtr() != window.get()) window->insertSubviewBelow(covered, gone->view_);
  std::weak_ptr<View> goneView = gone->view_;
  // Drawn sinking below the window's bottom edge.
  if (animated)
    View::animate(kPresentationDuration,
                  [&] { gone->view_->setTransform(AffineTransform::translation(0, window->bounds().height())); });
  // Captures gone strongly because the presenter has already let go of it; the controller survives
  // until its did-calls are made.
  runPresentationTransition(transition, animated, [goneView, gone, done = std::move(done)] {
    if (auto v = goneView.lock()) {
      if (v->superviewPtr()) v->removeFromSuperview();
      // Removes the sinking offset, so the view is in its normal place if it is shown again.
      v->setTransform(AffineTransform{});
    }
    done();
  });
}

void ViewController::setTitle(const std::string& t) {
  title_ = t;
  // An item not yet created needs no update, since navigationItem() copies title_ when it makes
  // one.
  if (navigationItem_) navigationItem_->setTitle(t);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
  return navigationItem_;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // Starts at the parent, so a navigation controller does not find itself.
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p)) return tabs;
  return nullptr;
}

StatusBarStyle ViewController::preferredStatusBarStyle() const { return StatusBarStyle::Default; }

void ViewController::setNeedsStatusBarAppearanceUpdate() {
  auto& app = Application::shared();
  app.setStatusBarStyle(preferredStatusBarStyle());
  app.setStatusBarHidden(prefersStatusBarHidden());
}

// Tries the root view's superview, then the parent, then the presenter; a controller with none of
// them ends the chain.
Responder* ViewController::nextResponder() const {
  if (view_ && view_->superviewPtr()) return view_->superviewPtr();
  if (auto p = parent_.lock()) return p.get();
  if (auto p = presenting_.lock()) return p.get();
  return nullptr;
}

void ViewController::registerClass(const std::string& className, Factory factory) {
  // Refusing empty factories here lets makeWithClassName call a stored one without checking it.
  if (className.empty() || !factory) return;
  fnd::classes::setSlot(className, ControllerFactorySlot{std::move(factory)});
}

ViewControllerRef ViewController::makeWithClassName(const std::string& className) {
  if (className.empty()) return nullptr;
  auto factory = fnd::classes::slot<ControllerFactorySlot>(className);
  return factory ? factory->make() : nullptr;
}

bool ViewController::isRegistered(const std::string& className) {
  return fnd::classes::slot<ControllerFactorySlot>(className) != nullptr;
}

}  // namespace ui
