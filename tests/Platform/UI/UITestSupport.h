// Shared fixture of the UI suites: virtual time, a fresh application, the
// fixed-metrics text backend, an empty animation log, and a key window.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Platform/UI/Application.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestSupport.h"

namespace uitest {

class UITest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A key window of 320 x 480 points.
  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ui::TestDriver> driver;
  std::unique_ptr<testsupport::VirtualTime> time;
};

}  // namespace uitest
