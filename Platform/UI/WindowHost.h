// WindowHost: shows a window on the desktop through SDL2 (the phone screen at
// its scale) and
// turns the mouse into touches (a left-button drag is a finger drag, so a drag
// from the left edge is the interactive pop; a wheel notch is a 40-point drag
// at the pointer) and the keyboard into text input (return and backspace to
// the focused responder; escape answers an alert drawn in the key window
// with its cancel button). Headless when
// asked or when there is no display (SDL's dummy video driver): the loop runs
// without a visible window, and says so on standard error when nobody asked.
//
// The host sleeps in the main loop's one wait: the display connection is one
// of the loop's sources, beside posted work, timers and the sockets of the
// main thread's transfers, so a request started by a tap moves as promptly as
// headless and nothing wakes the host periodically. After each wake it runs
// what is due, handles the input read in, lays out, and updates the key
// window's FrameBuffer, which draws nothing when nothing changed and otherwise
// only the damaged rectangles; only the pixels that changed are scaled into
// the window's own framebuffer (by the nearest pixel) and shown.
#pragma once

#include <memory>
#include <string>

union SDL_Event;

namespace ui {

class Window;

class WindowHost {
 public:
  struct Options {
    bool headless = false;
    std::string title = "RUXI";
    // Stop after this many seconds of running (<= 0: until the window closes).
    double runSeconds = 0;
  };
  explicit WindowHost(Options options);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // True when no display is reachable (no DISPLAY / WAYLAND_DISPLAY).
  static bool displayUnavailable();

  // Runs the main loop with the key window shown until the window closes, the
  // time is up or stop() is called. Returns the process exit status.
  int run();
  void stop();
  bool isHeadless() const { return headless_; }

  // Input to touches and text; true when the event was one the host handles.
  // run() hands it every event; a touch is stamped with the clock's time as
  // it is handled. A mouse held still sends nothing, so a drag that rests
  // before the button comes up lifts with no velocity.
  bool handleEvent(const SDL_Event& e);

 private:
  // Draws what changed in the key window and shows it.
  void present();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Options options_;
  bool headless_ = false;
};

}  // namespace ui
