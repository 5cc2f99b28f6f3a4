// Fixture of the themed-UI suites: virtual time, a fresh application with a
// 320 x 480 key window, the fixed-metrics text backend, the source tree's
// resources (theme file and images), and a theme centre that loads the theme
// anew for each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestSupport.h"

namespace themetest {

class ThemeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ui::TestDriver> driver;
  std::unique_ptr<testsupport::VirtualTime> time;
};

// Straight RGBA channels of a pixel (0xRRGGBBAA).
inline int red(uint32_t rgba) { return static_cast<int>(rgba >> 24 & 0xFF); }
inline int green(uint32_t rgba) { return static_cast<int>(rgba >> 16 & 0xFF); }
inline int blue(uint32_t rgba) { return static_cast<int>(rgba >> 8 & 0xFF); }
inline bool near(uint32_t rgba, int r, int g, int b, int tolerance = 4) {
  return std::abs(red(rgba) - r) <= tolerance && std::abs(green(rgba) - g) <= tolerance &&
         std::abs(blue(rgba) - b) <= tolerance;
}

}  // namespace themetest
