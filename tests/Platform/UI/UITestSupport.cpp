/*
 * Gives each test a fresh key window and driver on virtual time, and takes them down again in
 * reverse order.
 */
#include "tests/Platform/UI/UITestSupport.h"

#include "Platform/UI/Responder.h"
#include "Platform/UI/TextMeasurer.h"

namespace uitest {

void UITest::SetUp() {
  // The application, screen and animation log were put back by the shared-state guard.
  time = std::make_unique<testsupport::VirtualTime>();
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
  if (auto* r = ui::Responder::currentFirstResponder()) r->resignFirstResponder();
  window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 480});
  window->makeKeyAndVisible();
  driver = std::make_unique<ui::TestDriver>(window);
}

void UITest::TearDown() {
  // Focus is given up while the window still exists, and the driver goes before the window it was
  // made from.
  if (auto* r = ui::Responder::currentFirstResponder()) r->resignFirstResponder();
  driver.reset();
  window.reset();
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
  time.reset();
}

}  // namespace uitest
