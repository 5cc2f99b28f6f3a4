// The ruxi program from the outside: a screenshot of the running screen, and a
// short headless run.
#include <gtest/gtest.h>

#include <sstream>

#include <cstdlib>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/KeyedArchive.h"
#include "Platform/UI/Image.h"
#include "tests/support/TestSupport.h"

namespace {

int channel(uint32_t rgba, int shift) { return static_cast<int>((rgba >> shift) & 0xFF); }

}  // namespace

TEST(App, ScreenshotRendersThePhoneScreen) {
  testsupport::TempDir dir;
  std::string out;
  std::string shot = dir.file("screen.png");
  ASSERT_EQ(
      testsupport::runCommand(std::string(testsupport::ruxiProgramPath()) + " --screenshot '" + shot + "' 2>&1", &out),
      0)
      << out;
  auto img = ui::Image::fromFile(shot);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->pixelWidth(), 750);  // 375 points at scale 2
  EXPECT_EQ(img->pixelHeight(), 1334);
  // With no service answering, the home tab still carries the brand-red publish
  // button and selected page title, and grey and dark text and icons (the other
  // titles, the empty page's line, the tab bar) on a light ground. A fresh
  // installation shows the rating prompt over it: the screen under 40 % black
  // (the brand red 218, 55, 42 drawn as 131, 33, 25) and the prompt's white box.
  int red = 0, dark = 0, white = 0;
  for (int y = 0; y < img->pixelHeight(); y += 2)
    for (int x = 0; x < img->pixelWidth(); x += 2) {
      uint32_t p = img->rgbaAt(x, y);
      if (std::abs(channel(p, 24) - 131) <= 3 && std::abs(channel(p, 16) - 33) <= 3 &&
          std::abs(channel(p, 8) - 25) <= 3)
        ++red;
      if (channel(p, 24) < 200 && channel(p, 16) < 200 && channel(p, 8) < 200) ++dark;
      if (channel(p, 24) == 255 && channel(p, 16) == 255 && channel(p, 8) == 255) ++white;
    }
  EXPECT_GT(red, 500);
  EXPECT_GT(dark, 500);
  // The box is 270 points wide and over 100 high: at least 135 x 50 samples.
  EXPECT_GT(white, 135 * 50 / 2);
}

TEST(App, HeadlessRunStopsOnTime) {
  std::string out;
  EXPECT_EQ(
      testsupport::runCommand(std::string(testsupport::ruxiProgramPath()) + " --headless --run-seconds 0.3 2>&1", &out),
      0)
      << out;
  EXPECT_EQ(testsupport::runCommand(std::string(testsupport::ruxiProgramPath()) + " --no-such-option 2>&1", &out), 2);
}

// Started where no display is reachable, the program says it runs without a
// window and how to see the screen; asked to run headless, it says nothing.
TEST(App, SaysWhenNoDisplayIsReachable) {
  std::string out;
  const std::string bare =
      "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(testsupport::ruxiProgramPath()) + " --run-seconds 0.2";
  ASSERT_EQ(testsupport::runCommand(bare + " 2>&1 >/dev/null", &out), 0) << out;
  EXPECT_NE(out.find("running without a window"), std::string::npos) << out;
  EXPECT_NE(out.find("ruxi --screenshot FILE"), std::string::npos) << out;
  ASSERT_EQ(testsupport::runCommand(bare + " --headless 2>&1 >/dev/null", &out), 0) << out;
  EXPECT_EQ(out.find("without a window"), std::string::npos) << out;
}

// A real run records its usage: each launch opens a session, going to the
// background closes it and coming back opens another, and quitting closes the
// last; the sessions of an earlier run of the same version are kept. Both
// analytics services were started.
TEST(App, HeadlessRunsKeepTheirUsageSessions) {
  testsupport::TempDir home;
  const std::string run = "RUXI_HOME='" + home.path() + "' " + std::string(testsupport::ruxiProgramPath()) +
                          " --headless --run-seconds 1 --background-at 0.3 2>&1";
  for (size_t launches = 1; launches <= 2; ++launches) {
    SCOPED_TRACE(launches);
    std::string out;
    ASSERT_EQ(testsupport::runCommand(run, &out), 0) << out;
    fnd::Value archive = fnd::readKeyedArchive(home.path() + "/Documents/missuk");
    ASSERT_TRUE(archive.isDict()) << out;
    EXPECT_EQ(archive["$class"], fnd::Value("FWStatNormalStrategy"));
    const fnd::Array* sessions = archive["sessions"].arrayPtr();
    ASSERT_TRUE(sessions);
    ASSERT_EQ(sessions->size(), 2 * launches);
    double lastStart = 0;
    for (const fnd::Value& session : *sessions) {
      EXPECT_EQ(session["$class"], fnd::Value("FWStatNormalSession"));
      ASSERT_TRUE(session["startTime"].isDate());
      EXPECT_GE(session["startTime"].dateValue(), lastStart);
      lastStart = session["startTime"].dateValue();
      // Every session was closed: its length was measured.
      EXPECT_GT(session["sessionLength"].doubleValue(), 0);
    }
  }
  EXPECT_TRUE(fnd::FileManager::fileExists(home.path() + "/Library/Logs/FirstAnalyticsKit.log"));
  EXPECT_TRUE(fnd::FileManager::fileExists(home.path() + "/Library/Logs/SecondAnalyticsKit.log"));
}

// The phone's capabilities are read at launch: a value the program cannot use
// is said (and its default kept) before anything else runs.
TEST(App, ReadsThePhonesCapabilitiesAtLaunch) {
  testsupport::TempDir home;
  std::string out;
  const std::string run =
      "RUXI_HOME='" + home.path() + "' RUXI_WECHAT_INSTALLED=maybe RUXI_STORE_OUTCOME=free RUXI_CONTACTS='" +
      home.file("none.json") + "' RUXI_MICROPHONE='" + home.file("none.wav") + "' RUXI_LOCATION=lake " +
      std::string(testsupport::ruxiProgramPath()) + " --headless --run-seconds 0.2 2>&1";
  ASSERT_EQ(testsupport::runCommand(run, &out), 0) << out;
  for (const char* said : {"ruxi: RUXI_WECHAT_INSTALLED: expected yes or no, not \"maybe\"",
                           "ruxi: RUXI_STORE_OUTCOME: expected one of purchase, fail, cancel, defer, not \"free\"",
                           "ruxi: RUXI_CONTACTS: cannot read", "ruxi: RUXI_MICROPHONE: cannot read the sound file",
                           "ruxi: RUXI_LOCATION: expected \"<latitude>,<longitude>\" or \"none\", not \"lake\""})
    EXPECT_NE(out.find(said), std::string::npos) << said << "\n" << out;
  // Every complaint of a setting says whose it is.
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("RUXI_") != std::string::npos) {
      EXPECT_EQ(line.rfind("ruxi: ", 0), 0u) << line;
    }
}
