#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/RUXI-Common/TZAlertView.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/TestRecords.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/Screen.h"
#include "tests/Platform/UI/UITestSupport.h"

namespace {

class TZAlertCenterTest : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    TZAlertCenter::resetForTesting();
  }
  void TearDown() override {
    TZAlertCenter::resetForTesting();
    UITest::TearDown();
  }
  // Runs the loop until the toast centre is idle; returns the time it took.
  double runUntilIdle() {
    double start = fnd::now();
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([] { return !TZAlertCenter::defaultCenter()->active(); }, 30));
    return fnd::now() - start;
  }
  bool onScreen() { return TZAlertCenter::defaultCenter()->alertView()->window() != nullptr; }
};

}  // namespace

TEST_F(TZAlertCenterTest, BurstsShowOnlyTheFirstAndLaterToastsQueue) {
  double t0 = fnd::now();
  UIAlertViewRUXI::postAlertWithMessage("第一条");
  EXPECT_TRUE(onScreen());
  fnd::RunLoop::main().runFor(0.5);
  UIAlertViewRUXI::postAlertWithMessage("被丢掉");  // 0.5 s after the first
  fnd::RunLoop::main().runFor(0.7);
  UIAlertViewRUXI::postAlertWithMessage("第三条");  // 1.2 s after the first: queued
  EXPECT_EQ(TZAlertCenter::defaultCenter()->alerts().size(), 2u);
  // The first goes after 0.15 + 1 + 0.2 s; the third then shows with the default hold.
  runUntilIdle();
  EXPECT_NEAR(fnd::now() - t0, 1.35 + 1.35, 1e-5);
  EXPECT_EQ(TZAlertCenter::shownMessagesForTesting(), (std::vector<std::string>{"第一条", "第三条"}));
  EXPECT_FALSE(onScreen());
}

TEST_F(TZAlertCenterTest, OnlyATestThatAsksKeepsTheShownMessages) {
  {
    // As in the program: toasts show, one after the other, and nothing is kept.
    fnd::TestRecordsScope program(false);
    for (int i = 0; i < 50; ++i) {
      UIAlertViewRUXI::postAlertWithMessage("第" + std::to_string(i) + "条");
      EXPECT_TRUE(onScreen());
      EXPECT_EQ(TZAlertCenter::defaultCenter()->alertView()->text(), "第" + std::to_string(i) + "条");
      runUntilIdle();
    }
    EXPECT_TRUE(TZAlertCenter::shownMessagesForTesting().empty());
  }
  UIAlertViewRUXI::postAlertWithMessage("测试要的");
  runUntilIdle();
  EXPECT_EQ(TZAlertCenter::shownMessagesForTesting(), (std::vector<std::string>{"测试要的"}));
}

TEST_F(TZAlertCenterTest, HoldGrowsWithTheNumberOfWords) {
  struct Case {
    const char* message;
    bool animated;
    double duration;
    double hold;
  } cases[] = {{"没有空格的中文", true, 0, 1.0},
               {"one two three four five", true, 0, 1.5},
               {"one two three four five", true, 2, 2.0}};
  for (auto& c : cases) {
    TZAlertCenter::resetForTesting();
    time->clock().advanceBy(5);
    TZAlertCenter::postAlertWithMessageWithAnimationForDuration(c.message, c.animated, c.duration);
    EXPECT_NEAR(runUntilIdle(), 0.15 + c.hold + 0.2, 1e-5) << c.message;
  }
}

TEST_F(TZAlertCenterTest, WithoutAnimationWholeSecondsOnly) {
  TZAlertCenter::postAlertWithMessageWithAnimationForDuration("快", false, 1.9);
  auto view = TZAlertCenter::defaultCenter()->alertView();
  EXPECT_EQ(view->alpha(), 1);
  EXPECT_NEAR(runUntilIdle(), 1.0, 1e-5);
}

TEST_F(TZAlertCenterTest, TheBoxFitsTheTextOrTheImage) {
  auto view = std::make_shared<TZAlertView>();
  view->setMessageText("abc");
  double h = ui::Font::boldSystemFont(17)->lineHeight();
  EXPECT_EQ(view->bounds(), (ui::Rect{0, 0, 25.5 + 44, h + 44}));
  EXPECT_EQ(view->messageRect(), (ui::Rect{22, 22, 25.5, h + 5}));
  view->setMessageText("");
  view->setImage(ui::Image::filled({30, 20}, 1, 0, 0, 1));
  EXPECT_EQ(view->bounds(), (ui::Rect{0, 0, 74, 64}));
  EXPECT_EQ(view->messageRect(), (ui::Rect{}));
  // A long text is laid out at most 200 points wide.
  view->setImage(nullptr);
  view->setMessageText(std::string(60, 'x'));
  EXPECT_LE(view->bounds().width(), 244);
}

TEST_F(TZAlertCenterTest, CentredOnTallScreensAndRaisedOnShortOnes) {
  UIAlertViewRUXI::postAlertWithMessage("abc");
  auto view = TZAlertCenter::defaultCenter()->alertView();
  EXPECT_NEAR(view->frame().midY(), 240, 1.0);
  runUntilIdle();
  TZAlertCenter::resetForTesting();
  ui::Screen::main().setSize({320, 480});
  time->clock().advanceBy(5);
  UIAlertViewRUXI::postAlertWithMessage("abc");
  view = TZAlertCenter::defaultCenter()->alertView();
  EXPECT_NEAR(view->frame().midY(), 210, 1.0);
  runUntilIdle();
}

// What a person sees: the toast is on screen through its hold (at 0.5 s and
// 1.0 s after it was asked for), fades in over 0.15 s and out over 0.2 s after
// the hold, and is gone after 0.15 + 1 + 0.2 s. The frame the window host
// keeps (redrawn only where it changed) shows the same as a full redraw at
// every step, so the toast's region is repainted as it fades.
TEST_F(TZAlertCenterTest, OnScreenThroughItsHoldThenFadesAway) {
  auto screen = std::make_shared<ui::View>(window->bounds());
  screen->setBackgroundColor(ui::Color::whiteColor());
  window->addSubview(screen);
  ui::FrameBuffer frame;
  frame.update(*window, 1);
  const double t0 = fnd::now();
  UIAlertViewRUXI::postAlertWithMessage("复制成功");
  auto view = TZAlertCenter::defaultCenter()->alertView();
  const ui::Rect box = view->frame();
  // Dark pixels of the toast's box (black at 0.8 over white) in a picture.
  auto darkPixels = [&](const ui::ImageRef& picture) {
    int n = 0;
    for (int y = static_cast<int>(box.y()); y < static_cast<int>(box.maxY()); ++y)
      for (int x = static_cast<int>(box.x()); x < static_cast<int>(box.maxX()); ++x)
        if ((picture->rgbaAt(x, y) >> 24) < 70) ++n;
    return n;
  };
  // A point of the box off its text: its grey tells how far it faded.
  const ui::Point probe{box.x() + 12, box.y() + 12};
  auto greyAt = [&](const ui::ImageRef& picture, ui::Point p) {
    return static_cast<int>(picture->rgbaAt(static_cast<int>(p.x), static_cast<int>(p.y)) >> 24);
  };
  struct Step {
    double at;
    int minGrey, maxGrey;  // at the probe
    bool boxWhole;         // the whole box is drawn dark
  };
  const Step steps[] = {
      {0.0, 250, 255, false},                                               // asked for: not faded in yet
      {0.075, 130, 175, false},                                             // half faded in (linear)
      {0.5, 45, 58, true},      {1.0, 45, 58, true}, {1.15, 45, 58, true},  // the hold ends
  };
  const int whole = static_cast<int>(box.width() * box.height() * 0.6);
  for (const Step& s : steps) {
    SCOPED_TRACE("at " + std::to_string(s.at) + " s");
    fnd::RunLoop::main().runFor(t0 + s.at - fnd::now());
    auto full = ui::FrameBuffer::renderFull(*window, 1);
    frame.update(*window, 1);
    auto kept = frame.image();
    EXPECT_EQ(kept->pixels(), full->pixels()) << "the kept frame is a full redraw";
    EXPECT_GE(greyAt(full, probe), s.minGrey);
    EXPECT_LE(greyAt(full, probe), s.maxGrey);
    if (s.boxWhole) {
      EXPECT_GT(darkPixels(full), whole);
    }
  }
  // Half way through the fade-out: fainter and shrinking, not yet gone.
  fnd::RunLoop::main().runFor(t0 + 1.25 - fnd::now());
  UIAlertViewRUXI::postAlertWithMessage("下一条");
  auto mid = ui::FrameBuffer::renderFull(*window, 1);
  // Alpha 0.5 and scale 0.75 half way: the top margin of the shrunk box.
  const ui::Point top{view->center().x, view->center().y - box.height() / 2 * 0.75 + 5};
  int grey = greyAt(mid, top);
  EXPECT_GT(grey, 130);
  EXPECT_LT(grey, 175);
  EXPECT_EQ(darkPixels(mid), 0) << "nothing is black at 0.8 any more";
  // The toast view draws the next message once the first has gone.
  EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return view->text() == "下一条"; }, 5));
  EXPECT_NEAR(fnd::now() - t0, 1.35, 1e-6);
  // Faded out and gone; the next one starts from nothing.
  auto gone = ui::FrameBuffer::renderFull(*window, 1);
  EXPECT_GE(greyAt(gone, probe), 250);
  EXPECT_EQ(darkPixels(gone), 0);
}
