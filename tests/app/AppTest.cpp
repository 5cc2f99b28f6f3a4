// The ruxi program from the outside: a screenshot of the running screen, and a
// short headless run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/UI/Image.h"
#include "tests/support/TestSupport.h"

namespace {

int channel(uint32_t rgba, int shift) { return static_cast<int>((rgba >> shift) & 0xFF); }

}  // namespace

TEST(App, ScreenshotRendersThePhoneScreen) {
  testsupport::TempDir dir;
  std::string out;
  std::string shot = dir.file("screen.png");
  ASSERT_EQ(testsupport::runCommand(std::string(RUXI_BINARY) + " --screenshot '" + shot + "' 2>&1", &out), 0) << out;
  auto img = ui::Image::fromFile(shot);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->pixelWidth(), 750);  // 375 points at scale 2
  EXPECT_EQ(img->pixelHeight(), 1334);
  // The screen carries the brand-red button and dark text on a light ground
  // (wherever the screen places them).
  int red = 0, dark = 0;
  for (int y = 0; y < img->pixelHeight(); y += 2)
    for (int x = 0; x < img->pixelWidth(); x += 2) {
      uint32_t p = img->rgbaAt(x, y);
      if (std::abs(channel(p, 24) - 218) <= 3 && std::abs(channel(p, 16) - 55) <= 3 && std::abs(channel(p, 8) - 42) <= 3)
        ++red;
      if (channel(p, 24) < 120 && channel(p, 16) < 120 && channel(p, 8) < 120) ++dark;
    }
  EXPECT_GT(red, 500);
  EXPECT_GT(dark, 500);
}

TEST(App, HeadlessRunStopsOnTime) {
  std::string out;
  EXPECT_EQ(testsupport::runCommand(std::string(RUXI_BINARY) + " --headless --run-seconds 0.3 2>&1", &out), 0) << out;
  EXPECT_EQ(testsupport::runCommand(std::string(RUXI_BINARY) + " --no-such-option 2>&1", &out), 2);
}
