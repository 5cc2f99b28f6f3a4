// QVActivityViewController: the older bottom sheet of activity rows, added as
// a child of another screen (never presented): a dimmed background over the
// root screen's view and a container of initialContainerHeight that slides up
// from the bottom in 0.3 s (the background to alpha 0.4). A tap on the
// background or the cancel button ("完成", placed by subclasses) closes it; so
// does the application entering the background, at once without animation.
//
// Subclasses build their rows in viewDidLoad and answer the hooks: refreshView,
// activityViewPressedWithActivity (a panel's own operations) and
// activityViewPressedEnable (whether share actions may run now).
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/ViewController.h"

namespace ui {
class Button;
class View;
}  // namespace ui
class QVActivity;

class QVActivityViewController : public ui::ViewController {
 public:
  static constexpr double kAnimationDuration = 0.3;
  static constexpr double kBackgroundAlpha = 0.4;

  QVActivityViewController(const std::shared_ptr<ui::ViewController>& presentingController, double containerHeight);
  ~QVActivityViewController() override;
  RUXI_CLASS(QVActivityViewController, ui::ViewController)

  const fnd::Dictionary& userInfo() const { return userInfo_; }
  void setUserInfo(fnd::Dictionary info) { userInfo_ = std::move(info); }
  const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
  std::shared_ptr<ui::ViewController> presentingController() const { return presentingController_.lock(); }
  std::shared_ptr<ui::ViewController> rootViewController() const { return rootViewController_.lock(); }
  double initialContainerHeight() const { return initialContainerHeight_; }

  // Over the application window's root screen.
  void presentFromRootViewController();
  // Added as the screen's child, its view over the screen's view.
  void presentFromViewController(const std::shared_ptr<ui::ViewController>& controller);
  // Slides away (0.3 s) or goes at once, leaving its parent; then the completion.
  void dismissViewController(bool animated, std::function<void()> completion = {}) override;
  void cancelButtonPressed(const fnd::ObjectRef& sender);
  void backgroundTapped(const fnd::ObjectRef& sender);
  void willEnterBackground(const fnd::Notification& notification);

  // ---- Hooks ----
  virtual void refreshView() {}
  virtual void activityViewPressedWithActivity(const std::shared_ptr<QVActivity>& activity) {}
  virtual bool activityViewPressedEnable() { return true; }

  void loadView() override;
  void viewDidLoad() override;
  void didMoveToParentViewController(ui::ViewController* parent) override;

 private:
  void removeSheet();

  fnd::Dictionary userInfo_;
  std::shared_ptr<ui::View> containerView_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::weak_ptr<ui::ViewController> presentingController_;
  std::weak_ptr<ui::ViewController> rootViewController_;
  std::shared_ptr<ui::View> backgroundView_;
  double initialContainerHeight_ = 0;
  fnd::NotificationCenter::Token backgroundObserver_;
};
