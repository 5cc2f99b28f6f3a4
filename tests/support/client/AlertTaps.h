// Answering the system alert in a screen test as a person does: by a tap on
// the button drawn in the window.
//
//   ASSERT_TRUE(testsupport::tapAlertButton(host, "立即充值"));
//
// tapAlertButton finds the top-most alert's button of that title, checks in
// a render of the window that the alert is drawn there (the screen dimmed
// around a white box, the button's blue title ink inside the button's place)
// and taps the middle of that place through the window's touch path. It
// answers false (and says why) when no alert shows, no button has the title
// or the alert is not drawn so; the tap is then not made. A second form
// takes any window and its test driver (a launched program's window).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenHost.h"

namespace testsupport {

// The same in any window shown with its own test driver (a launched
// program's window), rendered at `scale`.
inline bool tapAlertButton(ui::Window& window, ui::TestDriver& driver, const std::string& title, double scale = 2) {
  ui::TestDriver::settle();
  auto alert = ui::AlertView::topMostAlert();
  if (!alert) {
    ADD_FAILURE() << "no alert shows (wanted a button \"" << title << "\")";
    return false;
  }
  int index = -1;
  for (int i = 0; i < alert->numberOfButtons(); ++i)
    if (alert->buttonTitleAtIndex(i) == title) index = i;
  if (index < 0 || !alert->drawnView() || alert->drawnView()->window() != &window ||
      index >= static_cast<int>(alert->buttonViews().size())) {
    ADD_FAILURE() << "the alert \"" << alert->title() << "/" << alert->message() << "\" has no button \"" << title
                  << "\" drawn in this window";
    return false;
  }
  const auto& button = alert->buttonViews()[static_cast<size_t>(index)];
  const ui::Rect place = button->convertRectToView(button->bounds(), nullptr);
  const ui::Rect box = alert->boxView()->convertRectToView(alert->boxView()->bounds(), nullptr);
  ScreenPicture picture(ui::FrameBuffer::renderFull(window, scale), scale);
  // Dimmed at a corner of the window (40 % black over whatever was there).
  const uint32_t corner = picture.rgbaAt({2, window.bounds().height() - 2});
  const bool dimmed = pixels::red(corner) <= 160 && pixels::green(corner) <= 160 && pixels::blue(corner) <= 160;
  const uint32_t inBox = picture.rgbaAt({box.x() + 6, box.y() + 8});
  const bool white = pixels::red(inBox) >= 250 && pixels::green(inBox) >= 250 && pixels::blue(inBox) >= 250;
  const size_t ink = picture.countWhere(place, [](uint32_t c) {
    return pixels::blue(c) > 200 && pixels::red(c) < 150 && pixels::blue(c) - pixels::red(c) > 80;
  });
  if (!dimmed || !white || ink < 10) {
    ADD_FAILURE() << "the alert is not drawn as it should be: dimmed " << dimmed << ", white box " << white
                  << ", blue ink of \"" << title << "\" " << ink << " pixels";
    return false;
  }
  driver.tap(place.center());
  ui::TestDriver::settle();
  return true;
}

inline bool tapAlertButton(ScreenHost& host, const std::string& title) {
  return tapAlertButton(host.window(), host.driver(), title);
}

}  // namespace testsupport
