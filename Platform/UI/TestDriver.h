// TestDriver: acts as a user on a window: taps at window points (hit test ->
// touches -> gestures and control events), presses and drags, types text into
// the first responder (in UTF-16 units as the keyboard sends them), presses
// return, and moves the application between states. Every step drains the main
// loop afterwards so lazy layout and posted work have run.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Application.h"
#include "Platform/UI/Geometry.h"

namespace ui {

class Window;
class View;

class TestDriver {
 public:
  explicit TestDriver(std::shared_ptr<Window> window);

  // A full tap (began + ended) at a point in window coordinates. Returns the
  // view the touch landed on (nil when none).
  std::shared_ptr<View> tap(Point windowPoint, int tapCount = 1);
  // Taps the centre of a view (converted to the window).
  std::shared_ptr<View> tapView(const View& view);
  // Touch down, moves along a straight line in `steps`, then up.
  std::shared_ptr<View> drag(Point from, Point to, int steps = 5);
  // Touch down only / up only (for highlight tests).
  std::shared_ptr<View> touchDown(Point windowPoint);
  void touchUp(Point windowPoint);

  // Types into the first responder; false when there is none.
  bool typeText(const std::string& text);
  bool pressBackspace(int times = 1);
  bool pressReturn();

  // Application notifications through the application's state changes.
  void enterBackground();
  void enterForeground();
  void receiveMemoryWarning();

  // Lays out pending views and runs due main-loop work.
  static void settle();

  const std::shared_ptr<Window>& window() const { return window_; }

 private:
  std::shared_ptr<Window> window_;
  std::shared_ptr<class Touch> active_;
};

}  // namespace ui
