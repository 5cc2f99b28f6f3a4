// NavigationController: a stack of view controllers of which the top one's view
// fills the container's view, under a navigation bar, as the phone platform's
// navigation controller.
//
// Transitions: pushing makes the pushed controller a child and puts its view in;
// popping takes the top one out. In a window, a transition brackets the move
// with an AppearanceTransition (see ViewController.h): will-show, will-disappear
// and will-appear at its start; at its end (kTransitionDuration later when
// animated, the views sliding meanwhile: a push in from the right over the old
// top, which moves a little left; a pop off to the right over the one below,
// which comes back) the old top's view leaves, did-disappear, did-appear,
// popped controllers leave the containment, did-show. A new push or pop ends a
// running one first. Outside a window the views swap with no appearance calls.
// push, pop, pop-to and pop-to-root are virtual: an override may drop a pop by
// answering nil (or an empty list) without calling the base.
//
// The bar: 44 points high below the status bar, showing the stack's navigation
// items (the back button pops, animated); setNavigationBarHidden hides it. Its
// background reaches up over the status-bar strip (its background extension),
// so the top screen's content scrolled under the strip is covered there too.
//
// The interactive pop: an edge pan from the left edge of the window
// (interactivePopGestureRecognizer, enabled, whose delegate may refuse it)
// begins when there is something to pop: it calls popViewController(true) (so
// an override can drop it), the popped controller hears will-disappear and the
// one below will-appear, and the popped view follows the finger. Released past
// kInteractiveFinishFraction of the width or flicked right faster than
// kInteractiveFinishVelocity it finishes (kInteractiveCompletionDuration later:
// did-disappear, did-appear, did-show, as a pop); otherwise it is cancelled:
// the controller goes back on the stack, the one below hears will-disappear,
// the top will-appear, and after kInteractiveCompletionDuration did-disappear
// and did-appear.
//
// pushingOrPoping is a flag that containers built on this one raise while an
// animated push or pop runs, so that a second one can be refused; this class
// only stores it.
//
// Threading: main thread only.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "Platform/UI/ViewController.h"

namespace fnd {
class Timer;
}

namespace ui {

class NavigationBar;
class NavigationController;
class ScreenEdgePanGestureRecognizer;

// Optional methods, called around every change of the top controller.
class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate();
  virtual void navigationControllerWillShowViewController(NavigationController& nav, ViewController& vc,
                                                          bool animated) {}
  virtual void navigationControllerDidShowViewController(NavigationController& nav, ViewController& vc, bool animated) {
  }
};

class NavigationController : public ViewController {
 public:
  static constexpr double kTransitionDuration = 0.35;
  static constexpr double kInteractiveCompletionDuration = 0.2;
  static constexpr double kInteractiveFinishFraction = 0.5;
  static constexpr double kInteractiveFinishVelocity = 300;

  NavigationController();
  explicit NavigationController(ViewControllerRef rootViewController);
  ~NavigationController() override;

  const std::vector<ViewControllerRef>& viewControllers() const { return stack_; }
  // Replaces the whole stack (the last one is shown).
  void setViewControllers(std::vector<ViewControllerRef> controllers, bool animated);
  ViewControllerRef topViewController() const;
  // What the user sees: the controller presented by the top one, else the top one.
  ViewControllerRef visibleViewController() const;

  // Does nothing for nil or for a controller already on the stack.
  virtual void pushViewController(const ViewControllerRef& vc, bool animated);
  // Pops the top controller (never the root); nil when only the root is left.
  virtual ViewControllerRef popViewController(bool animated);
  // Pops down to vc (on the stack); the popped ones, nearest first.
  virtual std::vector<ViewControllerRef> popToViewController(const ViewControllerRef& vc, bool animated);
  virtual std::vector<ViewControllerRef> popToRootViewController(bool animated);
  // Pushes (the platform's show).
  void showViewController(const ViewControllerRef& vc) { pushViewController(vc, true); }

  // A transition is running (not yet ended on the clock).
  bool isTransitioning() const { return pending_ != nullptr; }
  // Ends the running transition now.
  void finishTransition();

  // ---- Bar -------------------------------------------------------------------
  const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
  bool isNavigationBarHidden() const;
  void setNavigationBarHidden(bool hidden, bool animated);

  // ---- Delegate (held weakly) ----------------------------------------------------
  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<NavigationControllerDelegate>& d) { delegate_ = d; }

  // ---- Interactive pop ---------------------------------------------------------------
  std::shared_ptr<ScreenEdgePanGestureRecognizer> interactivePopGestureRecognizer() const;
  // The steps the edge pan drives (hosts and tests may call them directly).
  // begin answers false when nothing was popped (only the root, a dropped pop,
  // not in a window).
  bool beginInteractivePop();
  // How far the popped view has moved right, 0...1 of the width.
  void updateInteractivePop(double fraction);
  void finishInteractivePop();
  void cancelInteractivePop();
  bool isInteractivePopActive() const { return interactive_; }

  bool pushingOrPoping() const { return pushingOrPoping_.load(); }
  void setPushingOrPopingFlag(bool flag) { pushingOrPoping_.store(flag); }

  void loadView() override;
  std::string className() const override { return "UINavigationController"; }

 private:
  struct Pending;
  // Makes vc a child (the root given to the constructor becomes one with the view).
  void adopt(const ViewControllerRef& vc);
  // After the stack changed: shows the new top in place of `from`; `removed`
  // leave the containment when the transition ends.
  void transition(const ViewControllerRef& from, std::vector<ViewControllerRef> removed, bool animated);
  void scheduleFinish(double delay);
  void updateBar();
  void placeChildView(const ViewControllerRef& vc, const ViewControllerRef& below);
  void handleEdgePan();
  std::vector<ViewControllerRef> stack_;
  std::shared_ptr<NavigationBar> bar_;
  std::shared_ptr<ScreenEdgePanGestureRecognizer> popRecognizer_;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  std::unique_ptr<Pending> pending_;
  ViewControllerRef interactivePopped_;
  bool interactiveStarting_ = false;
  bool interactive_ = false;
  bool interactiveRefused_ = false;
  std::atomic<bool> pushingOrPoping_{false};
};

}  // namespace ui
