// QVCheckLoginManager: the login gate. Every action that needs an account asks
// it first: signed in, the gate answers NO and the caller acts at once (the
// block it passed is not run); signed out, the gate presents the login home
// modally in a navigation controller of its own, answers YES, and the block
// waits. The block runs once, when the login is closed through
// loginDismissWithAnimatedNormalBlock while somebody is signed in; a login
// closed without a sign-in runs none, and the next check replaces the block.
//
// While the login is presented, the sign-in and registration screens push
// further screens through the gate, so that they land inside the login.
//
// Main thread; the instance is made once.
#pragma once

#include <functional>
#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

namespace ui {
class ViewController;
}
class QVRXNavigationController;

class QVCheckLoginManager : public fnd::Object {
 public:
  static std::shared_ptr<QVCheckLoginManager> getInstance();
  RUXI_CLASS(QVCheckLoginManager, fnd::Object)

  using ScreenRef = std::shared_ptr<ui::ViewController>;
  // The action waiting for a sign-in (its argument is nil).
  using LoginedBlock = std::function<void(const fnd::ObjectRef&)>;

  // YES: the login was presented from the screen and the caller must not act
  // now; NO: somebody is signed in and the caller acts now.
  bool checkIfNeedLoginWithCurrentControllerLoginedBlock(const ScreenRef& controller, LoginedBlock block);
  bool checkIfNeedLoginWithCurrentController(const ScreenRef& controller);
  // While the login is presented: pushes the screen onto its navigation
  // controller; otherwise runs the block (which pushes it elsewhere).
  void pushToViewControllerAnimatedWithNormalBlock(const ScreenRef& screen, bool animated,
                                                   std::function<void()> normalBlock);
  // Closes the presented login (always animated), runs the waiting block when
  // somebody is now signed in, then the given block in every case.
  void loginDismissWithAnimatedNormalBlock(bool animated, std::function<void()> normalBlock);

  bool presetLogin() const { return presetLogin_; }
  ScreenRef currentController() const { return currentController_.lock(); }
  const std::shared_ptr<QVRXNavigationController>& currentNavController() const { return currentNavController_; }
  bool hasLoginedBlock() const { return static_cast<bool>(loginedBlock_); }

  // Back to idle (tests).
  void resetForTesting();

 private:
  bool presetLogin_ = false;
  std::weak_ptr<ui::ViewController> currentController_;
  std::shared_ptr<QVRXNavigationController> currentNavController_;
  LoginedBlock loginedBlock_;
};
