// Window: the root of a view tree shown on the screen. It holds its root view
// controller (whose view fills it), its first responder, and delivers touches:
// sendTouches() hit-tests, runs gesture recognizers and the responder chain.
// makeKeyAndVisible() registers it with the Application as key window.
#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/View.h"

namespace ui {

class ViewController;
class Touch;

class Window : public View {
 public:
  Window();
  explicit Window(const Rect& frame);
  ~Window() override;

  const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
  // Puts the controller's view in the window (filling it), replacing the
  // previous root's view; appearance callbacks follow window membership.
  void setRootViewController(std::shared_ptr<ViewController> vc);
  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  double windowLevel() const { return windowLevel_; }
  void setWindowLevel(double l) { windowLevel_ = l; }

  // The first responder in this window, or nullptr.
  Responder* firstResponder() const;
  // Ends editing in the subtree: resigns the first responder when it is in it.
  bool endEditing(bool force);

  // Touch delivery: one phase for one touch (points in window coordinates).
  // Began hit-tests and remembers the view; later phases go to that view.
  void sendTouch(const std::shared_ptr<Touch>& touch);
  // Gives the touched view the touch-down a scroll view held back.
  void deliverDelayedTouchBegan(const std::shared_ptr<Touch>& touch);

  Responder* nextResponder() const override;
  std::string className() const override { return "UIWindow"; }

 private:
  friend class View;
  friend class FrameBuffer;
  std::shared_ptr<ViewController> rootViewController_;
  // Device boxes of views drawn in the last frame that have left the window.
  std::vector<Rect> lostBoxes_;
  double windowLevel_ = 0;
};

}  // namespace ui
