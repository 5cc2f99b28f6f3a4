#include "tests/support/client/DrawnToast.h"

#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/RUXI-Common/TZAlertView.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenHost.h"

namespace testsupport {

std::vector<uint32_t> shownToast(ui::Window& window) {
  auto center = TZAlertCenter::defaultCenter();
  auto settled = [&] {
    const auto& view = center->alertView();
    return center->active() && view && view->window() && view->alpha() >= 1 &&
           view->transform() == ui::AffineTransform::identity();
  };
  if (!fnd::RunLoop::main().runUntil(settled, 30, {.realTimeLimit = 10})) return {};
  ui::Rect box = center->alertView()->frame();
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
