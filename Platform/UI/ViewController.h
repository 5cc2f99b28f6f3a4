// ViewController: owns one root view, made on first use (loadView, then
// viewDidLoad). Appearance callbacks follow the root view's window membership:
// whenever the root view enters a window-attached hierarchy the controller hears
// viewWillAppear then viewDidAppear, and viewWillDisappear then viewDidDisappear
// when it leaves one, exactly once per move; a container that needs no
// transition (an app's own container swapping child views) makes no appearance
// calls of its own. Timed transitions (push, pop, present, dismiss) bracket their
// view moves with an AppearanceTransition: every will-call at the start, every
// did-call when the transition ends on the clock, outgoing controllers before
// incoming ones.
//
// Containment: child controllers in index order (parent held weakly) and one
// presented controller at a time (its view covers the presenting controller's
// window). Presenting animated takes kPresentationDuration: the presented view
// is in the window at once rising from the bottom edge, the covered one leaves
// at the end, then the completion runs (a dismissal sinks the same way). Not
// animated, nothing moves, did-calls at once, the completion on the next turn.
//
// Registry: controllers made from a class name come from factories registered
// explicitly (registerClass), kept in the class's registry entry
// (ClassRegistry.h); unknown names give nil.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Geometry.h"
#include "Platform/UI/Responder.h"

namespace fnd {
class Timer;
}

namespace ui {

class View;
class Window;
class ViewController;
class NavigationController;
class NavigationItem;
class TabBarController;
class AppearanceTransition;
enum class StatusBarStyle;
using ViewControllerRef = std::shared_ptr<ViewController>;

class ViewController : public Responder {
 public:
  ViewController();
  ~ViewController() override;

  // ---- View ------------------------------------------------------------------
  // The root view, loaded on first use.
  std::shared_ptr<View> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  // Replaces the root view (nil unloads it).
  void setView(std::shared_ptr<View> view);
  // Makes the root view; the default is a plain view of the screen's bounds.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void didReceiveMemoryWarning() {}

  // ---- Appearance ------------------------------------------------------------------
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}
  // Whether the controller is on screen (between did-appear and will-disappear).
  bool isVisible() const { return appearance_ == Appearance::Appeared; }
  // Containers that move views themselves bracket the move with these; a view
  // move inside such a bracket does not call the callbacks again.
  void beginAppearanceTransition(bool isAppearing, bool animated);
  void endAppearanceTransition();

  // ---- Title and identity ------------------------------------------------------------
  const std::string& title() const { return title_; }
  // Also the navigation item's title.
  virtual void setTitle(const std::string& t);
  // What a navigation bar shows for this controller (made on first use, titled
  // with the controller's title).
  std::shared_ptr<NavigationItem> navigationItem();

  // ---- Lookups --------------------------------------------------------------------------
  // The nearest ancestor that is a navigation (tab bar) controller, or nil.
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;

  // ---- Status bar -----------------------------------------------------------------------
  virtual StatusBarStyle preferredStatusBarStyle() const;
  virtual bool prefersStatusBarHidden() const { return false; }
  // Applies this controller's preferences to the application's status bar.
  void setNeedsStatusBarAppearanceUpdate();
  std::string className() const override { return "UIViewController"; }

  // ---- Containment ---------------------------------------------------------------------
  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
  const std::vector<ViewControllerRef>& childViewControllers() const { return children_; }
  void addChildViewController(const ViewControllerRef& child);
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController* parent) {}
  virtual void didMoveToParentViewController(ViewController* parent) {}

  // ---- Presentation -------------------------------------------------------------------------
  static constexpr double kPresentationDuration = 0.3;
  const ViewControllerRef& presentedViewController() const { return presented_; }
  std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
  // Shows vc's view over this controller's window; the completion runs on the
  // main loop after the transition. Presenting while something is presented does
  // nothing.
  virtual void presentViewController(const ViewControllerRef& vc, bool animated, std::function<void()> completion = {});
  // Dismisses what this controller presents (or, when it presents nothing, the
  // controller itself, or the presented ancestor it sits in, from its
  // presenter); presentedViewController is nil at
  // once, the dismissed view leaves the window when the transition ends.
  virtual void dismissViewController(bool animated, std::function<void()> completion = {});
  // Ends a running present or dismiss transition now (its did-calls and
  // completion run).
  void finishPresentationTransition();

  Responder* nextResponder() const override;

  // ---- Registry -------------------------------------------------------------------------------
  using Factory = std::function<ViewControllerRef()>;
  static void registerClass(const std::string& className, Factory factory);
  // A new controller of the named class, or nil for an unknown or empty name.
  static ViewControllerRef makeWithClassName(const std::string& className);
  static bool isRegistered(const std::string& className);

  // Called by View when the root view's window changes.
  void rootViewWillMoveToWindow(Window* newWindow);
  void rootViewDidMoveToWindow(Window* window);

 private:
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
  std::shared_ptr<View> view_;
  // Runs the transition's end now or after the duration.
  void runPresentationTransition(std::shared_ptr<AppearanceTransition> transition, bool animated,
                                 std::function<void()> finish);
  std::string title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  std::weak_ptr<ViewController> parent_;
  std::vector<ViewControllerRef> children_;
  ViewControllerRef presented_;
  std::weak_ptr<ViewController> presenting_;
  Appearance appearance_ = Appearance::Disappeared;
  bool inTransition_ = false;
  bool pendingAnimated_ = false;
  bool loading_ = false;
  // While presenting: the view taken out of the window, restored on dismissal.
  std::shared_ptr<View> coveredView_;
  std::weak_ptr<Window> coveredWindow_;
  std::shared_ptr<fnd::Timer> presentationTimer_;
  std::function<void()> presentationFinish_;
};

}  // namespace ui
