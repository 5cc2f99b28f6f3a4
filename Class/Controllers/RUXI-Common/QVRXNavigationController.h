// QVRXNavigationController: the navigation controller of every stack of the
// app. It gives all bars one look, drops a push that comes while an animated
// push or pop still runs (the guard clears when the next base screen has
// appeared, or 1 s after it was raised), lets each screen allow or forbid
// swipe-back (one swipe-back per appearance of a base screen, never on a stack
// of one, never from a slider or a button), and carries the floating 60 x 60
// now-playing button, which follows the player and opens the full-screen
// player when tapped.
//
// Main thread only.
#pragma once

#include <atomic>
#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/NavigationController.h"

namespace fnd {
struct Notification;
}
class AppDelegate;
class QVRXBaseViewController;

class QVRXNavigationController : public ui::NavigationController,
                                 public ui::NavigationControllerDelegate,
                                 public ui::GestureRecognizerDelegate {
 public:
  QVRXNavigationController();
  explicit QVRXNavigationController(ui::ViewControllerRef root);
  // The images are accepted and not used.
  QVRXNavigationController(ui::ViewControllerRef root, ui::ImageRef navigationBarBgImage, ui::ImageRef toolbarBgImage);
  ~QVRXNavigationController() override;
  RUXI_CLASS(QVRXNavigationController, ui::NavigationController)

  bool shouldBeginRecognizerFlag() const { return shouldBeginRecognizerFlag_.load(); }
  void setShouldBeginRecognizerFlag(bool f) { shouldBeginRecognizerFlag_.store(f); }

  // The application's delegate.
  std::shared_ptr<AppDelegate> appDelegate() const;
  // The visible controller when it is a base screen.
  std::shared_ptr<QVRXBaseViewController> lastBaseViewController() const;
  // The screen just above the root / just below the top (a container answers
  // its visible child); nil on a stack of fewer than 2.
  std::shared_ptr<QVRXBaseViewController> reciprocalOfRootViewController() const;
  std::shared_ptr<QVRXBaseViewController> reciprocalOfSecondViewController() const;

  void pushViewController(const ui::ViewControllerRef& vc, bool animated) override;
  ui::ViewControllerRef popViewController(bool animated) override;
  std::vector<ui::ViewControllerRef> popToViewController(const ui::ViewControllerRef& vc, bool animated) override;
  std::vector<ui::ViewControllerRef> popToRootViewController(bool animated) override;

  void navigationControllerDidShowViewController(ui::NavigationController& nav, ui::ViewController& vc,
                                                 bool animated) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& g) override;
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& g, ui::Touch& touch) override;

  void feedsPlayerDidPlay(const fnd::Notification& n);
  void feedsPlayerDidPause(const fnd::Notification& n);
  void feedsPlayerDidResume(const fnd::Notification& n);
  void feedsPlayerDidStop(const fnd::Notification& n);
  void feedsPlayerPlaylistNext(const fnd::Notification& n);
  void applicationDidBecomeActive(const fnd::Notification& n);
  // The floating button's tap: opens the full-screen player of the last played
  // post, or hides the button when nothing was played.
  void musicWaveViewPressed(const fnd::ObjectRef& sender);
  // The source type a tap passes for the screen on top: 4 a person's posts
  // page, 5 another profile page, 2 a channel screen, 0 anything else.
  long musicWaveSourceType() const;

  void loadView() override;
  void viewDidLoad() override;

 private:
  void addNotification();
  std::atomic<bool> shouldBeginRecognizerFlag_{false};
};
