// The window driver's own tests: its taps land on the points they name, its
// drags and flicks move as asked, typed Chinese arrives whole at the window
// host's text input, and its screenshot is the frame the program draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/UI/Image.h"
#include "tests/DevServer/DevServerProcess.h"
#include "tests/window/Walks.h"
#include "tests/window/WindowDriver.h"

namespace {

using windowtest::WindowDriver;
namespace px = testsupport::pixels;

// The probe program's report lines of a kind ("touch", "text").
std::vector<std::string> reports(const WindowDriver& probe, const std::string& kind) {
  std::vector<std::string> out;
  std::istringstream in(probe.log());
  for (std::string line; std::getline(in, line);)
    if (line.rfind(kind + " ", 0) == 0) out.push_back(line.substr(kind.size() + 1));
  return out;
}

struct TouchReport {
  std::string phase;
  double x = 0, y = 0, time = 0;
};

std::vector<TouchReport> touches(const WindowDriver& probe) {
  std::vector<TouchReport> out;
  for (const auto& line : reports(probe, "touch")) {
    TouchReport t;
    std::istringstream(line) >> t.phase >> t.x >> t.y >> t.time;
    out.push_back(t);
  }
  return out;
}

// The probe program, with the scene named ("list", "hook") or its plain one.
WindowDriver::Options probeProgram(const std::string& scene = "") {
  WindowDriver::Options options;
  options.program = RUXI_WINDOW_PROBE;
  options.name = "probe";
  if (!scene.empty()) options.arguments = {scene};
  return options;
}

// A tap lands on the point it names: the window host's touch begins and ends
// there, and the mark the probe leaves where it lifted is on that pixel of the
// screen (and not a few points off).
TEST(WindowDriver, ATapLandsOnThePixelItNames) {
  WindowDriver probe(probeProgram());
  ASSERT_TRUE(probe.start());
  const std::vector<ui::Point> points = {{20, 30}, {187, 333}, {360, 650}, {4, 600}, {300, 12}};
  for (size_t i = 0; i < points.size(); ++i) {
    const ui::Point p = points[i];
    SCOPED_TRACE(testing::Message() << "tap at " << p.x << "," << p.y);
    probe.tap(p);
    ASSERT_TRUE(probe.waitFor([&] { return touches(probe).size() >= 2 * (i + 1); })) << probe.log();
    auto seen = touches(probe);
    const auto& down = seen[2 * i];
    const auto& up = seen[2 * i + 1];
    EXPECT_EQ(down.phase, "began");
    EXPECT_EQ(up.phase, "ended");
    EXPECT_NEAR(down.x, p.x, 0.01);
    EXPECT_NEAR(down.y, p.y, 0.01);
    EXPECT_NEAR(up.x, p.x, 0.01);
    EXPECT_NEAR(up.y, p.y, 0.01);
    // The red mark centred on the point, on the white ground.
    ASSERT_TRUE(probe.waitFor([&] { return probe.screenshot().isNear(p, 0xFF0000, 8); }))
        << probe.saveScreenshot("tap");
    auto picture = probe.screenshot();
    EXPECT_TRUE(picture.isNear({p.x + 1, p.y + 1}, 0xFF0000, 8));
    EXPECT_TRUE(picture.isNear({p.x - 2, p.y - 2}, 0xFF0000, 8));
    for (ui::Point off : {ui::Point{p.x + 4, p.y}, ui::Point{p.x, p.y + 4}, ui::Point{p.x - 4, p.y}})
      if (off.x >= 0 && off.x < 375 && off.y >= 0 && off.y < 667) {
        EXPECT_TRUE(picture.isNear(off, 0xFFFFFF, 8));
      }
  }
  EXPECT_GE(probe.probe(), 0);
  EXPECT_EQ(probe.problemInLog(), "");
}

// A drag moves along its line over its time and lifts where it ends; a flick
// is quick.
TEST(WindowDriver, DragsAndFlicksMoveWithRealTiming) {
  WindowDriver probe(probeProgram());
  ASSERT_TRUE(probe.start());
  probe.drag({100, 500}, {100, 200}, 0.6);
  ASSERT_TRUE(probe.waitFor([&] {
    auto seen = touches(probe);
    return !seen.empty() && seen.back().phase == "ended";
  }));
  auto drag = touches(probe);
  ASSERT_GE(drag.size(), 10u);
  EXPECT_EQ(drag.front().phase, "began");
  EXPECT_NEAR(drag.front().y, 500, 0.01);
  EXPECT_NEAR(drag.back().y, 200, 0.01);
  EXPECT_GE(drag.back().time - drag.front().time, 0.55);
  for (size_t i = 1; i < drag.size(); ++i) {
    EXPECT_LE(drag[i].y, drag[i - 1].y) << "moves one way";
    EXPECT_NEAR(drag[i].x, 100, 0.01);
  }
  const size_t before = drag.size();
  probe.flick({300, 200}, {300, 500});
  ASSERT_TRUE(probe.waitFor([&] {
    auto seen = touches(probe);
    return seen.size() > before && seen.back().phase == "ended";
  }));
  auto all = touches(probe);
  std::vector<TouchReport> flick(all.begin() + static_cast<long>(before), all.end());
  EXPECT_EQ(flick.front().phase, "began");
  EXPECT_NEAR(flick.back().y, 500, 0.01);
  // Released while moving: the last move is the lift's own place, and the stroke was short.
  EXPECT_LT(flick.back().time - flick.front().time, 0.5);
  EXPECT_GT(flick[flick.size() - 2].y, 400);
}

// Typed text arrives whole at the first responder through the window host's
// text input: Chinese, Latin letters, digits, punctuation and a space; the
// backspace key deletes.
TEST(WindowDriver, TypedChineseArrivesWhole) {
  WindowDriver probe(probeProgram());
  ASSERT_TRUE(probe.start());
  const std::string text = "早上好，世界！Ruxi 2026 听见了";
  probe.typeText(text);
  auto typed = [&] {
    std::string all;
    for (const auto& t : reports(probe, "text")) all += t;
    return all;
  };
  ASSERT_TRUE(probe.waitFor([&] { return typed().size() >= text.size(); })) << typed();
  EXPECT_EQ(typed(), text);
  probe.key("BackSpace");
  ASSERT_TRUE(probe.waitFor([&] { return probe.log().find("backspace") != std::string::npos; }));
  EXPECT_EQ(probe.problemInLog(), "");
}

// A list whose kept pixels the frame buffer moves as it scrolls (one opaque
// colour under rows of bands): after drags and a flick it shows on the window
// the rows where the program drew them. The window host once sent only the
// tiles drawn afresh to its texture, so the rows of the frame before stayed on
// the window over the scrolled rows, and a tap on a row seen there reached
// another.
TEST(WindowDriver, AScrolledListShowsTheFrameTheProgramDrew) {
  WindowDriver probe(probeProgram("list"));
  ASSERT_TRUE(probe.start());
  ASSERT_EQ(probe.pointsUnlikeOwnFrame(), 0) << probe.saveScreenshot("list-before");
  struct Stroke {
    ui::Point from, to;
    bool flick;
  };
  const Stroke strokes[] = {{{187, 520}, {187, 330}, false},
                            {{187, 300}, {187, 420}, false},
                            {{187, 600}, {187, 200}, true},
                            {{187, 560}, {187, 250}, false}};
  for (size_t i = 0; i < std::size(strokes); ++i) {
    SCOPED_TRACE(i);
    if (strokes[i].flick) {
      probe.flick(strokes[i].from, strokes[i].to);
    } else {
      probe.drag(strokes[i].from, strokes[i].to, 0.8);
    }
    EXPECT_EQ(probe.pointsUnlikeOwnFrame(), 0)
        << "window pixels unlike the program's frame: " << probe.saveScreenshot("list-after-" + std::to_string(i));
  }
  EXPECT_EQ(probe.problemInLog(), "");
}

// The hook names as drawn beyond the window only text drawn there (not a
// label's box wider than its text: a share sheet's title was taken for text
// off the screen), and lists as shown a controller a screen holds by its view
// alone (a chat's emoji panel, the pages inside a grid's cells). Buttons
// without a title are told apart by their picture.
TEST(WindowDriver, TheHookNamesTextBeyondTheWindowAndControllersHeldByTheirView) {
  WindowDriver probe(probeProgram("hook"));
  ASSERT_TRUE(probe.start());
  const auto state = probe.screen();
  ASSERT_EQ(state.outside.size(), 1u) << windowtest::describe(state);
  EXPECT_EQ(state.outside[0].text, "这一行字写到了窗口的外面");
  EXPECT_GT(state.outside[0].frame.x() + state.outside[0].frame.width(), 375);
  EXPECT_TRUE(state.shows("ProbePanelController")) << windowtest::describe(state);
  std::vector<std::string> icons;
  for (const auto& v : state.views)
    if (v.className == "UIButton" && v.text.empty()) icons.push_back(v.icon);
  ASSERT_EQ(icons.size(), 3u) << windowtest::describe(state);
  EXPECT_FALSE(icons[0].empty());
  EXPECT_EQ(icons[0], icons[1]);
  EXPECT_NE(icons[0], icons[2]);
}

// A button whose middle another view covers is listed with a point a tap
// reaches it at, on its uncovered side, and a tap of it presses it.
TEST(WindowDriver, AButtonWhoseMiddleIsCoveredIsTappedWhereItShows) {
  WindowDriver probe(probeProgram("hook"));
  ASSERT_TRUE(probe.start());
  const auto state = probe.screen();
  const windowtest::ShownView* button = state.find("UIButton", "盖住中间");
  ASSERT_NE(button, nullptr) << windowtest::describe(state);
  ASSERT_TRUE(button->reach.has_value());
  const ui::Point at = *button->reach;
  EXPECT_TRUE(at.x >= 100 && at.x <= 300 && at.y >= 360 && at.y <= 400) << at.x << "," << at.y;
  EXPECT_TRUE(at.x < 150 || at.x > 250) << "the cover spans 150 to 250; the point is at " << at.x;
  // The buttons uncovered need no point of their own.
  for (const auto& v : state.views) {
    if (!v.icon.empty()) {
      EXPECT_FALSE(v.reach.has_value()) << v.className;
    }
  }
  probe.tap(*button);
  EXPECT_TRUE(probe.waitFor([&] { return probe.log().find("pressed 盖住中间") != std::string::npos; })) << probe.log();
}

// The service and the client for the tests on the client's own window.
class ClientWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = new devservertest::DevServerProcess(6, 12, 7); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  static inline devservertest::DevServerProcess* service_ = nullptr;
};

// What the X server shows is the frame the client draws: a screenshot taken
// while the window stands still equals the client's own rendering of that
// frame (at scale 2, one device pixel of each 2 x 2 shown per window pixel).
TEST_F(ClientWindow, AScreenshotIsTheClientsOwnFrame) {
  ASSERT_TRUE(service_->ok()) << service_->log();
  WindowDriver client({.service = service_});
  ASSERT_TRUE(client.start());
  ASSERT_TRUE(client.waitForShown("QVMainTabViewController")) << client.log();
  const long differ = client.pointsUnlikeOwnFrame();
  EXPECT_GE(differ, 0) << "the window never stood still around a rendering";
  EXPECT_EQ(differ, 0) << client.saveScreenshot("shown");
  EXPECT_EQ(client.problemInLog(), "");
}

// A display that goes away (the session ends) ends the client: it does not
// run on without a screen, and it ends without a memory fault on the way
// out (the display's library exits the program, and what statics held is
// let go in an order that holds: the position service a manager registered
// with outlives the manager).
TEST(WindowDriver, TheClientEndsWhenItsDisplayGoesAway) {
  WindowDriver client({});
  ASSERT_TRUE(client.start());
  ASSERT_TRUE(client.waitForShown("QVMainTabViewController")) << client.log();
  // Once the rating prompt shows, the main tabs have started their services.
  ASSERT_TRUE(client.waitForView("UIButton", "残忍拒绝")) << client.log();
  client.endDisplay();
  EXPECT_TRUE(client.waitFor([&] { return !client.running(); })) << client.log();
  EXPECT_NE(client.ended(), "") << client.log();
  EXPECT_EQ(client.problemInLog(), "");
}

// The inspection hook answers what a person can tap: signed out, the own tab
// shows its sign-in button; a tap on it opens the sign-in screen, whose fields
// and button are listed, and it stands deeper than the tab it covers; the
// main loop answers a probe within 2 s throughout.
TEST_F(ClientWindow, TheHookListsWhatATapReaches) {
  ASSERT_TRUE(service_->ok()) << service_->log();
  WindowDriver client({.service = service_});
  ASSERT_TRUE(client.start());
  ASSERT_TRUE(client.waitForShown("QVMainTabViewController")) << client.log();
  // A fresh installation: the rating prompt over the main tabs first; a click
  // on its drawn button puts it off, and the tabs take taps again.
  ASSERT_EQ(windowtest::answerRatingPrompt(client), "");
  auto state = client.screen();
  const auto tabs = windowtest::tabButtons(state);
  ASSERT_EQ(tabs.size(), 3u) << windowtest::describe(state);
  // The own tab's button is the right one.
  client.tap(tabs[2]);
  auto signIn = client.waitForView("", "立即登录");
  ASSERT_TRUE(signIn) << client.saveScreenshot("own-tab");
  const int ownTabStack = client.screen().stack;
  EXPECT_GT(ownTabStack, 0);
  client.tap(*signIn);
  ASSERT_TRUE(client.waitForShown("QVLoginHomeViewController")) << client.saveScreenshot("after-tap");
  state = client.screen();
  EXPECT_TRUE(state.find("", "登录")) << client.saveScreenshot("login");
  EXPECT_GT(state.stack, ownTabStack);
  double answered = client.probe();
  EXPECT_GE(answered, 0);
  EXPECT_LT(answered, 2);
  EXPECT_EQ(client.problemInLog(), "");
}

// Signed out on the own tab, a person taps the + item, signs in on the login
// that comes by typing and tapping, and is back on the own tab: it shows the
// signed-in page at once, without leaving the tab and entering it again.
TEST_F(ClientWindow, SignedInThroughThePublishItemTheOwnTabShowsTheSignedInPage) {
  ASSERT_TRUE(service_->ok()) << service_->log();
  WindowDriver client({.service = service_});
  ASSERT_TRUE(client.start());
  ASSERT_TRUE(client.waitForShown("QVMainTabViewController")) << client.log();
  ASSERT_EQ(windowtest::answerRatingPrompt(client), "");
  ASSERT_EQ(windowtest::tapTab(client, 2), "");
  ASSERT_TRUE(client.waitForView("", "立即登录")) << client.saveScreenshot("own-tab");
  // The placeholder's picture fills the page with a dark red gradient; the
  // signed-in page is white below its grid of items.
  const ui::Rect belowItems{0, 440, 375, 170};
  auto whiteShare = [&](const testsupport::ScreenPicture& shot) {
    const size_t white = shot.countWhere(
        belowItems, [](uint32_t c) { return px::red(c) >= 240 && px::green(c) >= 240 && px::blue(c) >= 240; });
    return static_cast<double>(white) / (belowItems.width() * belowItems.height());
  };
  ASSERT_TRUE(client.waitForStill());
  ASSERT_LT(whiteShare(client.screenshot()), 0.05) << client.saveScreenshot("own-tab-signed-out");

  ASSERT_EQ(windowtest::tapTab(client, 1), "");
  ASSERT_TRUE(client.waitForShown("QVLoginHomeViewController")) << client.saveScreenshot("publish-item");
  ASSERT_TRUE(client.waitForStill());
  auto number = client.waitForView("UITextField", "手机号");
  auto secret = client.waitForView("UITextField", "密码");
  ASSERT_TRUE(number && secret) << windowtest::describe(client.screen());
  client.tap(*number);
  ASSERT_TRUE(client.waitFor([&] { return client.screen().responder == "UITextField"; }));
  client.typeText("13800000001");
  ASSERT_TRUE(client.waitForView("UITextField", "13800000001")) << client.saveScreenshot("number-typed");
  client.tap(*secret);
  client.typeText("ruxi2026");
  // The red button (its text is 登录 alone; the social buttons' hold more).
  std::optional<windowtest::ShownView> login;
  ASSERT_TRUE(client.waitFor([&] {
    for (const auto& v : client.screen().views)
      if (v.text == "登录") login = v;
    return login.has_value();
  })) << windowtest::describe(client.screen());
  client.tap(*login);
  ASSERT_TRUE(client.waitFor([&] {
    auto state = client.screen();
    return !state.shows("QVLoginHomeViewController") && state.shows("QVMyProfileViewController");
  })) << client.saveScreenshot("signing-in");
  // Back on the own tab: the placeholder is gone, the signed-in page shows.
  EXPECT_TRUE(client.waitFor([&] { return !client.screen().find("", "立即登录"); }))
      << client.saveScreenshot("own-tab-signed-in");
  EXPECT_TRUE(client.waitFor([&] { return whiteShare(client.screenshot()) > 0.95; }))
      << client.saveScreenshot("own-tab-signed-in");
  EXPECT_EQ(client.problemInLog(), "");
}

}  // namespace
