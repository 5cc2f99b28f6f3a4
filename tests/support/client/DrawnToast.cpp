#include "tests/support/client/DrawnToast.h"

#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/RUXI-Common/TZAlertView.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenHost.h"

namespace testsupport {

bool toastFullyShown() {
  auto center = TZAlertCenter::defaultCenter();
  auto settled = [&] {
    const auto& view = center->alertView();
    // What is drawn, not the model: the model takes an animation's end value
    // at once (alpha 0 as soon as the fade-out is asked for, after the fade-in).
    return center->active() && view && view->window() && view->presentedAlpha() >= 1 &&
           view->presentedTransform() == ui::AffineTransform::identity();
  };
  return fnd::RunLoop::main().runUntil(settled, 30, {.realTimeLimit = 10});
}

std::vector<uint32_t> shownToast(ui::Window& window) {
  if (!toastFullyShown()) return {};
  auto center = TZAlertCenter::defaultCenter();
  // The box as drawn: unscaled around its centre (the model already holds
  // the fade-out's end values, shrunk to half).
  const auto& view = *center->alertView();
  const ui::Rect box{view.center().x - view.bounds().width() / 2, view.center().y - view.bounds().height() / 2,
                     view.bounds().width(), view.bounds().height()};
  ScreenPicture picture(ui::FrameBuffer::renderFull(window, 2), 2);
  std::vector<uint32_t> pixels;
  for (double y = box.y(); y < box.maxY(); y += 0.5)
    for (double x = box.x(); x < box.maxX(); x += 0.5) pixels.push_back(picture.rgbaAt({x, y}));
  return pixels;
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

}  // namespace testsupport
