// DrawnToast: the toast as the window draws it, for tests that check what a
// person sees rather than the centre's log of what it was asked to show.
//
//   EXPECT_TRUE(testsupport::toastReads(host, "请输入专辑名称"));  // drawn whole, this text
//   EXPECT_TRUE(testsupport::noToastWithin(3));                  // nothing drawn meanwhile
//
// Main thread only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Window;
}

namespace testsupport {

class ScreenHost;

// Runs the main loop until the toast showing (or the next one asked for) is
// drawn whole in its window: faded in and not yet fading out. False when none
// came within 30 s of the clock. A test that reads a toast in a render()
// waits for this first: the toast fades in over a fraction of a second. The
// clock waits for background work in flight (a reply on its way) unless
// whileWorkIsInFlight (a test holding the service's replies).
bool toastFullyShown(bool whileWorkIsInFlight = false);
// The pixels of the toast box once it is fully shown in the window (half-point
// steps, rendered at scale 2); empty when no toast came within 30 s of the clock.
std::vector<uint32_t> shownToast(ui::Window& window);
// Waits for the toast showing to go, and past the centre's one-second guard
// against repeating a message.
void toastsDone();
// The pixels the toast centre itself draws for this text, to compare with
// what a screen showed.
std::vector<uint32_t> toastOf(ui::Window& window, const std::string& text);

// Whether a toast is drawn now: the centre's box on a window, not hidden, at
// some opacity as presented (fading in or out counts).
bool toastDrawn();
// The text the toast on the window holds now ("" when none is on it): for a
// failure's message only, never for a check.
std::string toastText();
// Runs the main loop for `seconds` of the clock (at most 10 s of real time)
// and answers whether no toast was drawn all the while: none at the start,
// none on any turn. A test that asserts "no toast" runs it right after the
// step that would have raised one.
::testing::AssertionResult noToastWithin(double seconds = 3);
// Runs the main loop until no toast is drawn (the one showing has faded out),
// at most `seconds` of the clock; answers whether none is. A toast queued
// behind it is not drawn yet at that moment: "only one toast" is toastGone()
// and then noToastWithin().
bool toastGone(double seconds = 30);
// Waits for the toast to be drawn whole (toastFullyShown) and answers whether
// it draws exactly this text: the toast's box in the window has the same
// pixels when the centre draws it again holding this text, and other pixels
// for another text.
::testing::AssertionResult toastReads(ui::Window& window, const std::string& text, bool whileWorkIsInFlight = false);
// The same on the host's window.
::testing::AssertionResult toastReads(ScreenHost& host, const std::string& text, bool whileWorkIsInFlight = false);
// After a toast was read: it goes, and no other is drawn within `seconds`
// (what "only this toast" means to a person).
::testing::AssertionResult noToastAfter(double seconds = 3);

// Runs the main loop for `seconds` of the clock and answers whether any toast
// drawn whole meanwhile reads this text on the host's window (each toast is
// read once it has faded in): for a text that must not show among others.
bool anyToastReads(ScreenHost& host, const std::string& text, double seconds);

// Counts the toasts drawn whole while the main loop runs through it, each
// once (as it has faded in): how many toasts a run of events showed.
class ToastCount {
 public:
  // Runs the main loop for `seconds` of the clock, counting.
  void runFor(double seconds);
  size_t count() const { return count_; }

 private:
  bool whole_ = false;
  size_t count_ = 0;
};

// A key window of the main screen's size, for a fixture that has none: the
// window the program puts its toasts on, so that they are drawn and read.
class ToastWindow {
 public:
  ToastWindow();
  ~ToastWindow();
  ToastWindow(const ToastWindow&) = delete;
  ToastWindow& operator=(const ToastWindow&) = delete;
  ui::Window& window() const { return *window_; }

 private:
  std::shared_ptr<ui::Window> window_;
};

}  // namespace testsupport
