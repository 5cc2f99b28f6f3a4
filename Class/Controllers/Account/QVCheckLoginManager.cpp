/*
 * Keeps the state of one presented login: a flag, a weak reference to the screen underneath, the
 * navigation controller around the login home, and the waiting block. A check fills these in and a
 * dismissal clears the first three, so a push between the two lands on the login's own stack. The
 * login home uses the same dismissal for success and for its close button; the signed-in test made
 * there tells the two apart.
 */
#include "Class/Controllers/Account/QVCheckLoginManager.h"

#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"

std::shared_ptr<QVCheckLoginManager> QVCheckLoginManager::getInstance() {
  static const auto instance = std::make_shared<QVCheckLoginManager>();
  return instance;
}

bool QVCheckLoginManager::checkIfNeedLoginWithCurrentControllerLoginedBlock(const ScreenRef& controller,
                                                                            LoginedBlock block) {
  fnd::assertMainThread();
  // Stored even when somebody is signed in. The false presetLogin_ then keeps a dismissal from
  // running it, and the next check overwrites it.
  loginedBlock_ = std::move(block);
  presetLogin_ = !QVLoginManager::getInstance()->isLoggedIn();
  if (presetLogin_) {
    currentController_ = controller;
    auto home = std::make_shared<QVLoginHomeViewController>();
    // Set before the navigation controller takes the screen, because viewDidLoad reads it to
    // decide whether to build the close button.
    home->setIsPresent(true);
    currentNavController_ = std::make_shared<QVRXNavigationController>(home);
    if (controller) controller->presentViewController(currentNavController_, true);
  }
  return presetLogin_;
}

bool QVCheckLoginManager::checkIfNeedLoginWithCurrentController(const ScreenRef& controller) {
  return checkIfNeedLoginWithCurrentControllerLoginedBlock(controller, nullptr);
}

void QVCheckLoginManager::pushToViewControllerAnimatedWithNormalBlock(const ScreenRef& screen, bool animated,
                                                                      std::function<void()> normalBlock) {
  if (presetLogin_ && currentNavController_) {
    currentNavController_->pushViewController(screen, animated);
  } else if (normalBlock) {
    normalBlock();
  }
}

void QVCheckLoginManager::loginDismissWithAnimatedNormalBlock(bool, std::function<void()> normalBlock) {
  fnd::assertMainThread();
  if (presetLogin_) {
    if (auto controller = currentController_.lock()) {
      controller->dismissViewController(true);
    } else if (currentNavController_ && currentNavController_->presentingViewController()) {
      // The screen it came from is gone: the login still leaves.
      currentNavController_->dismissViewController(true);
    }
    // Cleared before any block runs, so a block that asks the gate again finds it idle.
    currentNavController_.reset();
    presetLogin_ = false;
    if (loginedBlock_ && QVLoginManager::getInstance()->isLoggedIn()) {
      // Moved out first, so the block can run a new check that stores another block without
      // replacing the one being executed.
      LoginedBlock block = std::move(loginedBlock_);
      loginedBlock_ = nullptr;
      block(nullptr);
    }
  }
  if (normalBlock) normalBlock();
}

void QVCheckLoginManager::resetForTesting() {
  presetLogin_ = false;
  currentController_.reset();
  currentNavController_.reset();
  loginedBlock_ = nullptr;
}

RUXI_RESET_HOOK(QVCheckLoginManager, 20) { QVCheckLoginManager::getInstance()->resetForTesting(); }
