// The ruxi program against the local service: a headless run's launch (the
// splash, then the main tabs) reaches
// the service (the server constants at launch and again on becoming active,
// the public timeline's first page, the thumbnails of the rows on screen), and
// a screenshot still renders while the service answers, taken once the rows
// and their photos have come in.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/UI/Image.h"
#include "tests/DevServer/DevServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// The service's request lines ("... http GET /api/v2/timeline/recommend?... -> 200 (...)").
std::vector<std::string> appLaunchRequests(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find(" http ") != std::string::npos && line.find(" -> ") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

size_t appLaunchCount(const std::vector<std::string>& lines, const std::string& part) {
  size_t n = 0;
  for (const auto& line : lines) n += line.find(part) != std::string::npos;
  return n;
}

std::string appLaunchCommand(const devservertest::DevServerProcess& server, const std::string& home,
                             const std::string& options) {
  return "RUXI_HOME='" + home + "' RUXI_API_HOST=127.0.0.1:" + std::to_string(server.httpPort()) +
         " RUXI_API_SCHEME=http " + std::string(testsupport::ruxiProgramPath()) + " " + options + " 2>&1";
}

}  // namespace

TEST(AppLaunch, LaunchRequestsReachTheLocalService) {
  devservertest::DevServerProcess server(6, 12, 7);
  ASSERT_TRUE(server.ok()) << server.log();
  testsupport::TempDir home;
  testsupport::TempDir dir;
  std::string out;
  // Until the screen has settled (its rows and their photos in), however slow the machine.
  ASSERT_EQ(
      testsupport::runCommand(appLaunchCommand(server, home.path(), "--screenshot '" + dir.file("s.png") + "'"), &out),
      0)
      << out;
  auto lines = appLaunchRequests(server.log());
  std::string all = server.log();
  // The upgrade check runs at launch and again when the application becomes active.
  EXPECT_EQ(appLaunchCount(lines, "GET /api/v1/extra/constants?"), 2u) << all;
  // The home tab's featured page reads the first page of the featured entries.
  EXPECT_EQ(appLaunchCount(lines, "GET /api/v2/timeline/channel?"), 1u) << all;
  EXPECT_EQ(appLaunchCount(lines, "GET /api/v2/tag/recommend/general/banners?"), 1u) << all;
  // Its tiles on screen load their pictures through the network image path.
  EXPECT_GE(appLaunchCount(lines, "GET /img/"), 2u) << all;
  for (const auto& line : lines) {
    if (line.find("/img/") != std::string::npos) {
      EXPECT_NE(line.find("-> 200"), std::string::npos) << line;
    }
  }
  // Nobody is signed in: no request that needs an account goes out.
  EXPECT_EQ(appLaunchCount(lines, "v1/countEx"), 0u) << all;
  EXPECT_EQ(appLaunchCount(lines, "v1/update/app"), 0u) << all;
  EXPECT_EQ(appLaunchCount(lines, "-> 5"), 0u) << all;
}

// Each picture once: a cold launch left running (the carousel turning) and a
// screenshot's run, each from a fresh home, download every picture they show
// once (a carousel's page and its end copy share one download) and ask each
// page once, but the constants twice (at launch and on becoming active).
TEST(AppLaunch, EachPictureAndPageIsAskedOnceAtALaunchAndInAScreenshot) {
  devservertest::DevServerProcess server(6, 12, 7);
  ASSERT_TRUE(server.ok()) << server.log();
  struct Run {
    const char* name;
    std::string options;
  };
  testsupport::TempDir dir;
  const Run runs[] = {{"a cold launch", "--headless --run-seconds 12"},
                      {"a screenshot", "--screenshot '" + dir.file("s.png") + "'"}};
  for (const Run& run : runs) {
    testsupport::TempDir home;
    const size_t from = server.log().size();
    std::string out;
    ASSERT_EQ(testsupport::runCommand(appLaunchCommand(server, home.path(), run.options), &out), 0) << out;
    const std::string log = server.log().substr(from);
    std::map<std::string, int> asked;
    for (const auto& line : appLaunchRequests(log)) {
      // "GET /img/t7/640x640.jpg -> 200": the method and the path.
      const size_t at = line.find(" http ") + 6;
      const size_t space = line.find(' ', at);
      ++asked[line.substr(at, line.find_first_of("? ", space + 1) - at)];
    }
    int pictures = 0;
    for (const auto& [request, n] : asked) {
      const bool constants = request == "GET /api/v1/extra/constants";
      EXPECT_EQ(n, constants ? 2 : 1) << run.name << ": " << request << " asked " << n << " times\n" << log;
      pictures += request.rfind("GET /img/", 0) == 0;
    }
    EXPECT_GE(pictures, 2) << run.name << "\n" << log;
  }
}

TEST(AppLaunch, ScreenshotRendersWhileTheServiceAnswers) {
  devservertest::DevServerProcess server(4, 6, 3);
  ASSERT_TRUE(server.ok()) << server.log();
  testsupport::TempDir home;
  testsupport::TempDir dir;
  std::string shot = dir.file("screen.png");
  std::string out;
  ASSERT_EQ(testsupport::runCommand(appLaunchCommand(server, home.path(), "--screenshot '" + shot + "'"), &out), 0)
      << out;
  auto img = ui::Image::fromFile(shot);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->pixelWidth(), 750);
  EXPECT_EQ(img->pixelHeight(), 1334);
}

// The picture waits for the home tab's featured page and its tiles' pictures:
// the left tiles' column below the carousel shows photographs, not the loading row.
TEST(AppLaunch, AScreenshotShowsTheRowsPhotos) {
  devservertest::DevServerProcess server(6, 12, 7);
  ASSERT_TRUE(server.ok()) << server.log();
  testsupport::TempDir home;
  testsupport::TempDir dir;
  std::string shot = dir.file("screen.png");
  std::string out;
  ASSERT_EQ(testsupport::runCommand(appLaunchCommand(server, home.path(), "--screenshot '" + shot + "'"), &out), 0)
      << out;
  auto img = ui::Image::fromFile(shot);
  ASSERT_NE(img, nullptr);
  // At scale 2: within the left tiles (x 15..85 points), under the navigation
  // area and the banner carousel (the top 254 points).
  size_t photo = 0;
  for (int y = 2 * 254; y < img->pixelHeight(); ++y) {
    for (int x = 2 * 15; x < 2 * 85; ++x) {
      uint32_t p = img->rgbaAt(x, y);
      int r = static_cast<int>(p >> 24 & 0xFF), g = static_cast<int>(p >> 16 & 0xFF),
          b = static_cast<int>(p >> 8 & 0xFF);
      // A fresh installation shows the rating prompt over the tabs: all
      // under 40 % black, so a spread of 40 is drawn as 24.
      photo += std::max({r, g, b}) - std::min({r, g, b}) > 24;
    }
  }
  // More than two thumbnails' worth of coloured pixels (each is 140 x 140).
  EXPECT_GT(photo, 2u * 140 * 140) << "saved at " << shot;
  // The splash has handed over to the main tabs: their bar's red publish disc
  // in the middle of the bottom 50 points (off its white cross), under the
  // prompt's dimming (red above 190 and green below 110 drawn at 0.6).
  uint32_t publish = img->rgbaAt(2 * 175, 2 * 630);
  EXPECT_GT(static_cast<int>(publish >> 24 & 0xFF), 114) << "saved at " << shot;
  EXPECT_LT(static_cast<int>(publish >> 16 & 0xFF), 66) << "saved at " << shot;
  // The prompt's white box (270 points wide) in the middle of the screen:
  // its left margin, beside the text, is white.
  size_t white = 0;
  for (int y = 2 * 300; y < 2 * 366; ++y)
    for (int x = 2 * 56; x < 2 * 66; ++x) white += (img->rgbaAt(x, y) >> 8) == 0xFFFFFFu;
  EXPECT_GT(white, 20u * 132 * 9 / 10) << "saved at " << shot;
}
