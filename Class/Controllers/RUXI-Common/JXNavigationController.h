// JXNavigationController: the second family's navigation controller: an opaque
// bar with no hairline of its own but a one-point bottom line, its title and
// tint colours; swipe-back never starts on a button; a push or pop asked for
// while an animated one runs is dropped (the guard clears when the next
// second-family screen has appeared, or 1 s after it was raised).
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/NavigationController.h"

class JXNavigationController : public ui::NavigationController, public ui::GestureRecognizerDelegate {
 public:
  using ui::NavigationController::NavigationController;
  RUXI_CLASS(JXNavigationController, ui::NavigationController)

  const std::shared_ptr<ui::View>& bottomLineView() const { return bottomLineView_; }

  void pushViewController(const ui::ViewControllerRef& vc, bool animated) override;
  ui::ViewControllerRef popViewController(bool animated) override;
  std::vector<ui::ViewControllerRef> popToViewController(const ui::ViewControllerRef& vc, bool animated) override;
  std::vector<ui::ViewControllerRef> popToRootViewController(bool animated) override;
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& g, ui::Touch& touch) override;
  void loadView() override;
  void viewDidLoad() override;

 private:
  // Refuses while the guard is up; raises it for an animated change.
  bool admit(bool animated);
  std::shared_ptr<ui::View> bottomLineView_;
};
