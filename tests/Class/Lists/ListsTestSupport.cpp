/*
 * Gives each list test a host view filling the window. The base set-up runs first and the base
 * tear-down last, so the host is gone before the base cleans up.
 */
#include "tests/Class/Lists/ListsTestSupport.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

namespace liststest {

void ListsTest::SetUp() {
  uikittest::UIKitTest::SetUp();
  host = std::make_shared<ui::View>(window->bounds());
  window->addSubview(host);
}

void ListsTest::TearDown() {
  host->removeFromSuperview();
  host.reset();
  uikittest::UIKitTest::TearDown();
}

void ListsTest::show(const std::shared_ptr<ui::View>& view) {
  host->addSubview(view);
  ui::TestDriver::settle();
}

void ListsTest::wait(double seconds) { fnd::RunLoop::main().runFor(seconds); }

}  // namespace liststest
