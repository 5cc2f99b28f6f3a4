// A side-menu container: a front controller over panels that open beside it.
// Opening the right panel slides the front to the left by the reveal width and
// shows the panel in the strip it uncovers (the panel is exactly that wide: it
// is neither drawn under the front nor moved with it). The window's root at
// launch is one of these; any controller inside the front reaches it with
// sideMenuController().
#pragma once

#include <memory>

#include "Platform/UI/ViewController.h"

namespace ui {

class AppearanceTransition;
class GestureRecognizer;
class Window;

class SideMenuController : public ViewController {
 public:
  // A nil rear or front is allowed; the right panel is set apart.
  SideMenuController(ViewControllerRef rear, ViewControllerRef front);

  const ViewControllerRef& rearViewController() const { return rear_; }
  const ViewControllerRef& frontViewController() const { return front_; }
  const ViewControllerRef& rightViewController() const { return right_; }
  void setRightViewController(ViewControllerRef right);

  // Where the front stands: Center when no panel is open, LeftSide when it
  // moved left to uncover the right panel, RightSide for the rear.
  enum class FrontPosition { LeftSide, Center, RightSide };
  FrontPosition frontViewPosition() const { return position_; }
  bool isRightPanelOpen() const { return position_ == FrontPosition::LeftSide; }

  // Opens the right panel when it is closed and closes it when it is open; the
  // front moves over kToggleAnimationDuration when animated.
  void rightRevealToggleAnimated(bool animated);
  // The same for the rear panel on the left.
  void revealToggleAnimated(bool animated);
  // The tap on the front while a panel is open: closes it. Called without a
  // gesture it closes an open panel just the same.
  void tapGestureRecognizerHandler(const GestureRecognizer* gesture);

  // Half the width of the container (of the screen before the view loads).
  double rightViewRevealWidth() const;
  double rearViewRevealWidth() const { return rightViewRevealWidth(); }
  static constexpr double kToggleAnimationDuration = 0.3;

  void loadView() override;
  std::string className() const override { return "SideMenuController"; }

 private:
  void adopt(const ViewControllerRef& child);
  void moveFront(FrontPosition to, bool animated);
  Rect panelFrame(FrontPosition side) const;
  ViewControllerRef rear_;
  ViewControllerRef front_;
  ViewControllerRef right_;
  FrontPosition position_ = FrontPosition::Center;
  // Bumped by every move, so the end of an earlier animation leaves a newer
  // move's panel alone.
  unsigned moves_ = 0;
  std::shared_ptr<AppearanceTransition> moving_;
};

// What the window shows as its content: its root, or the front controller when
// the root is a side-menu container (the application's root navigation
// controller sits there).
ViewControllerRef contentRootViewController(const Window& window);

// The side-menu container holding vc (vc itself or its nearest ancestor), or nil.
std::shared_ptr<SideMenuController> sideMenuController(const ViewController& vc);

}  // namespace ui
