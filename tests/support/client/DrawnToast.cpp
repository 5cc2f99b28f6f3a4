#include "tests/support/client/DrawnToast.h"

#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/RUXI-Common/TZAlertView.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenHost.h"

namespace testsupport {

namespace {

// Whether the toast is drawn whole now. What is drawn, not the model: the
// model takes an animation's end value at once (alpha 0 as soon as the
// fade-out is asked for, after the fade-in).
bool drawnWhole() {
  const auto& center = TZAlertCenter::defaultCenter();
  const auto& view = center->alertView();
  return center->active() && view && view->window() && !view->isHidden() && view->presentedAlpha() >= 1 &&
         view->presentedTransform() == ui::AffineTransform::identity();
}

// The pixels of the toast box as the window draws it (half-point steps,
// rendered at scale 2): unscaled around its centre (while it fades out the
// model already holds the end values, shrunk to half).
std::vector<uint32_t> shownBox(ui::Window& window) {
  const auto& view = *TZAlertCenter::defaultCenter()->alertView();
  const ui::Rect box{view.center().x - view.bounds().width() / 2, view.center().y - view.bounds().height() / 2,
                     view.bounds().width(), view.bounds().height()};
  ScreenPicture picture(ui::FrameBuffer::renderFull(window, 2), 2);
  std::vector<uint32_t> pixels;
  for (double y = box.y(); y < box.maxY(); y += 0.5)
    for (double x = box.x(); x < box.maxX(); x += 0.5) pixels.push_back(picture.rgbaAt({x, y}));
  return pixels;
}

// Whether the toast drawn whole now draws exactly this text: its box as the
// window draws it, and again as the centre draws it holding another text and
// this text (put back afterwards).
::testing::AssertionResult drawnToastReads(ui::Window& window, const std::string& text) {
  const auto& toast = TZAlertCenter::defaultCenter()->alertView();
  const std::string was = toast->text();
  auto boxWith = [&](const std::string* t) {
    if (t) toast->setMessageText(*t);
    toast->setNeedsDisplay();
    std::vector<uint32_t> pixels = shownBox(window);
    toast->setMessageText(was);
    toast->setNeedsDisplay();
    return pixels;
  };
  const std::vector<uint32_t> now = boxWith(nullptr);
  const std::string other = text + "。";
  if (now == boxWith(&other)) return ::testing::AssertionFailure() << "the toast's text is not drawn";
  if (now == boxWith(&text)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the toast drawn is not \"" << text << "\" but \"" << was << "\"";
}

}  // namespace

bool toastFullyShown(bool whileWorkIsInFlight) {
  return fnd::RunLoop::main().runUntil(drawnWhole, 30, {.advanceWhileBusy = whileWorkIsInFlight, .realTimeLimit = 10});
}

std::vector<uint32_t> shownToast(ui::Window& window) {
  if (!toastFullyShown()) return {};
  return shownBox(window);
}

void toastsDone() {
  auto center = TZAlertCenter::defaultCenter();
  fnd::RunLoop::main().runUntil([&] { return !center->active(); }, 30, {.realTimeLimit = 10});
  fnd::RunLoop::main().runFor(2);
}

std::vector<uint32_t> toastOf(ui::Window& window, const std::string& text) {
  toastsDone();
  TZAlertCenter::postAlertWithMessage(text);
  return shownToast(window);
}

std::string toastText() {
  const auto& view = TZAlertCenter::defaultCenter()->alertView();
  return view && view->window() ? view->text() : std::string();
}

bool toastDrawn() {
  const auto& center = TZAlertCenter::defaultCenter();
  const auto& view = center->alertView();
  return view && view->window() && !view->isHidden() && view->presentedAlpha() > 0;
}

::testing::AssertionResult noToastWithin(double seconds) {
  if (toastDrawn()) return ::testing::AssertionFailure() << "a toast is drawn: " << toastText();
  if (fnd::RunLoop::main().runUntil(toastDrawn, seconds, {.realTimeLimit = 10}))
    return ::testing::AssertionFailure() << "a toast was drawn: " << toastText();
  return ::testing::AssertionSuccess();
}

bool toastGone(double seconds) {
  return fnd::RunLoop::main().runUntil([] { return !toastDrawn(); }, seconds, {.realTimeLimit = 10});
}

bool anyToastReads(ScreenHost& host, const std::string& text, double seconds) {
  auto& loop = fnd::RunLoop::main();
  const double end = fnd::now() + seconds;
  while (fnd::now() < end) {
    if (!loop.runUntil(drawnWhole, end - fnd::now(), {.realTimeLimit = 10})) return false;
    if (drawnToastReads(host.window(), text)) return true;
    // This one is read: on to the next.
    if (!loop.runUntil([] { return !drawnWhole(); }, end - fnd::now(), {.realTimeLimit = 10})) return false;
  }
  return false;
}

::testing::AssertionResult toastReads(ScreenHost& host, const std::string& text, bool whileWorkIsInFlight) {
  return toastReads(host.window(), text, whileWorkIsInFlight);
}

::testing::AssertionResult toastReads(ui::Window& window, const std::string& text, bool whileWorkIsInFlight) {
  if (!toastFullyShown(whileWorkIsInFlight))
    return ::testing::AssertionFailure() << "no toast was drawn (wanted \"" << text << "\")";
  return drawnToastReads(window, text);
}

::testing::AssertionResult noToastAfter(double seconds) {
  if (!toastGone()) return ::testing::AssertionFailure() << "the toast never went: " << toastText();
  return noToastWithin(seconds);
}

void ToastCount::runFor(double seconds) {
  fnd::RunLoop::main().runUntil(
      [this] {
        const bool whole = drawnWhole();
        if (whole && !whole_) ++count_;
        whole_ = whole;
        return false;
      },
      seconds);
}

ToastWindow::ToastWindow() {
  window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window_->makeKeyAndVisible();
}

ToastWindow::~ToastWindow() {
  // The toast leaves with its window; the next test's centre starts afresh.
  TZAlertCenter::resetForTesting();
  window_.reset();
}

}  // namespace testsupport
