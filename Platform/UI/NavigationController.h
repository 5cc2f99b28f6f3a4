// NavigationController: a stack of view controllers of which the top one's view
// fills the container's view, as the phone platform's navigation controller.
// This is the stack alone: the bar, its items and the transitions' look join it
// with the screens that need them.
//
// Pushing makes the pushed controller a child and puts its view in; popping
// takes the top one out. Appearance callbacks follow window membership (see
// ViewController.h). The headless UI sets the end state at once; an animated
// push or pop is recorded as a view animation of kTransitionDuration.
//
// pushingOrPoping is a flag that containers built on this one raise while an
// animated push or pop runs, so that a second one can be refused; this class
// only stores it.
//
// Threading: main thread only.
#pragma once

#include <atomic>
#include <vector>

#include "Platform/UI/ViewController.h"

namespace ui {

class NavigationController : public ViewController {
 public:
  static constexpr double kTransitionDuration = 0.35;

  NavigationController();
  explicit NavigationController(ViewControllerRef rootViewController);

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
  std::vector<ViewControllerRef> popToViewController(const ViewControllerRef& vc, bool animated);
  std::vector<ViewControllerRef> popToRootViewController(bool animated);

  bool pushingOrPoping() const { return pushingOrPoping_.load(); }
  void setPushingOrPopingFlag(bool flag) { pushingOrPoping_.store(flag); }

  void loadView() override;
  std::string className() const override { return "UINavigationController"; }

 private:
  // Makes vc a child (the root given to the constructor becomes one with the view).
  void adopt(const ViewControllerRef& vc);
  // Shows the top controller's view in place of `previous`'s.
  void showTop(const ViewControllerRef& previous, bool animated);
  std::vector<ViewControllerRef> stack_;
  std::atomic<bool> pushingOrPoping_{false};
};

}  // namespace ui
