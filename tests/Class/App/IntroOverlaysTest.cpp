// The intro overlays and the manager's intros: 0.2 s linear fades, the
// completion block only on a dismissal that asks for it, the arrow bubble's
// geometry (drawn, checked by pixels), the dimmed overlay that only its button
// leaves, the flags set once, and hide-all leaving the dimmed overlay.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVArrowIntroductionView.h"
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/Controllers/RUXI-Common/QVIntroductionView.h"
#include "Class/Controllers/RUXI-Common/QVPartHitIntroductionView.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenTest.h"

namespace {

class IntroOverlaysTest : public testsupport::ScreenTest {
 protected:
  // Opens an empty screen for the overlays to be added to and clears alerts left by an earlier
  // test. Settling lets the opening finish before a test reads the animation log or times a fade.
  void SetUp() override {
    ui::AlertView::resetForTesting();
    screen = std::make_shared<QVRXBaseViewController>();
    host.open(screen);
    host.settle();
  }
  // Runs the main loop for the given time so that delays, fades and their completions can fire;
  // the waits below are chosen around the 0.2 s fade.
  void runFor(double seconds) { fnd::RunLoop::main().runFor(seconds); }
  std::shared_ptr<QVRXBaseViewController> screen;
};

TEST_F(IntroOverlaysTest, FadesAreLinearAndTheBlockRunsOnlyWhenAsked) {
  auto overlay = QVIntroductionView::initWithBlackSquareFrame({0, 0, 320, 667});
  int runs = 0;
  // Cleared so that record 0 is this fade and not an animation from before it.
  ui::AnimationLog::clear();
  overlay->fadeInIntroInView(*screen->view(), 0.5, [&runs] { ++runs; });
  EXPECT_EQ(overlay->superviewPtr(), screen->view().get());
  ASSERT_EQ(ui::AnimationLog::records().size(), 1u);
  EXPECT_DOUBLE_EQ(ui::AnimationLog::records()[0].duration, 0.2);
  EXPECT_DOUBLE_EQ(ui::AnimationLog::records()[0].delay, 0.5);
  EXPECT_EQ(ui::AnimationLog::records()[0].options, ui::AnimationOption::CurveLinear);
  // The 0.5 s delay and the 0.2 s fade end at 0.7 s, inside this wait.
  runFor(1);
  EXPECT_EQ(overlay->tag(), 200);
  overlay->dismissIntroductionViewWithBlockExecuted(false);
  // 0.1 s is halfway through the fade out, so the overlay is still attached; the next 0.2 s
  // carries it past the end.
  runFor(0.1);
  EXPECT_TRUE(overlay->superviewPtr()) << "still fading out";
  runFor(0.2);
  EXPECT_FALSE(overlay->superviewPtr());
  EXPECT_EQ(runs, 0) << "NO never runs the block";

  // A tap dismisses with YES: the block runs once, after the fade.
  overlay->fadeInIntroInView(*screen->view(), 0, [&runs] { ++runs; });
  runFor(0.3);
  host.driver().tap({160, 400});
  EXPECT_EQ(runs, 0);
  runFor(0.3);
  // Exactly 1, because the dismissal with false also dropped the block of the first fade-in; had
  // that block been kept and run too, the count would be 2.
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(overlay->superviewPtr());
}

TEST_F(IntroOverlaysTest, TheArrowBubbleIsDrawnWhereItsGeometrySays) {
  // Direction 1 puts the arrow on the top edge. It takes 10 of the frame's height of 47, so the
  // body starts at 150 and is 37 high.
  auto arrow = QVArrowIntroductionView::initWithFrameDrectFrameArrowDirectArrowOffset({0, 0, 320, 667},
                                                                                      {12, 140, 210, 47}, 1, 17);
  EXPECT_EQ(arrow->bodyRect(), (ui::Rect{12, 150, 210, 37}));
  auto points = arrow->arrowPoints();
  ASSERT_EQ(points.size(), 3u);
  // The tip's x is the frame's 12 plus the offset 17 plus 10 more, and its y is the frame's top
  // edge.
  EXPECT_EQ(points[1].x, 39);
  EXPECT_EQ(points[1].y, 140);
  arrow->fadeInIntroInView(*screen->view(), 0);
  runFor(0.3);
  host.settle();
  EXPECT_EQ(arrow->label()->frame(), arrow->bodyRect());
  auto picture = host.render();
  auto dark = [](uint32_t p) { return testsupport::pixels::red(p) < 90; };
  // The sample lies inside the body, clear of its edges. More than 4275 of its 4750 pixels must be
  // dark, so a few lighter ones do not fail the check.
  EXPECT_GT(picture.countWhere({20, 155, 190, 25}, dark), 190u * 25 * 9 / 10) << "the body is dark";
  // A 4 by 4 box around the tip's x of 39, between the tip at y 140 and the body at y 150, so dark
  // pixels here must come from the arrow.
  EXPECT_GT(picture.countWhere({37, 144, 4, 4}, dark), 0u) << "the arrow reaches up towards its tip";
  EXPECT_EQ(picture.countWhere({100, 141, 10, 6}, dark), 0u) << "no arrow away from the offset";
  EXPECT_EQ(picture.countWhere({240, 150, 40, 30}, dark), 0u) << "nothing right of the bubble";

  // Any other direction: the whole rectangle and no arrow.
  auto none = QVArrowIntroductionView::initWithFrameDrectFrameArrowDirectArrowOffset({0, 0, 320, 667},
                                                                                     {12, 140, 210, 47}, 0, 17);
  EXPECT_EQ(none->bodyRect(), (ui::Rect{12, 140, 210, 47}));
  EXPECT_TRUE(none->arrowPoints().empty());
  EXPECT_EQ(none->arrowOffSet(), 17);
  auto left = QVArrowIntroductionView::initWithFrameDrectFrameArrowDirectArrowOffset({0, 0, 320, 667},
                                                                                     {12, 140, 210, 47}, 2, 5);
  // Direction 2 puts the arrow on the left side, so the offset is taken from the frame's y: 140 +
  // 5 = 145. The arrow's 10 now comes off the width, moving x from 12 to 22 and narrowing 210 to
  // 200.
  EXPECT_EQ(left->arrowOffSet(), 145);
  EXPECT_EQ(left->bodyRect(), (ui::Rect{22, 140, 200, 47}));
}

TEST_F(IntroOverlaysTest, TheDimmedOverlayLeavesOnlyByItsButtonAndHideAllLeavesIt) {
  auto manager = QVIntroManager::getInstance();
  ASSERT_TRUE(manager->showPlaylistNextIntroInViewFeedDetail(*screen->view(), true));
  auto dimmed = manager->parHitIntroductionView();
  ASSERT_TRUE(dimmed);
  EXPECT_EQ(dimmed->tag(), 201);
  runFor(0.3);
  EXPECT_TRUE(WSQVUserSettings::getInstance()->detailPlaylistIntroShown());
  EXPECT_FALSE(WSQVUserSettings::getInstance()->playerPlaylistIntroShown()) << "the player's hint is its own";
  // y 620 is below the button, whose bottom edge is at 667 - 65 = 602, so this tap misses it.
  host.driver().tap({20, 620});
  runFor(0.3);
  EXPECT_TRUE(dimmed->superviewPtr()) << "a tap on the dimmed area does nothing";
  manager->hideIntroduceViewWithBlockExecuted(false);
  runFor(0.3);
  EXPECT_TRUE(dimmed->superviewPtr()) << "hide-all leaves it";
  // What a person sees: the dimmed screen.
  auto picture = host.render();
  // (40, 34, 33) at 0.8 over the light screen: dark everywhere outside its pictures.
  EXPECT_EQ(picture.countWhere({0, 600, 10, 60}, [](uint32_t p) { return testsupport::pixels::red(p) > 110; }), 0u);
  const ui::Rect b = dimmed->touchButton()->frame();
  EXPECT_EQ(b.y() + b.height(), 667 - 65);
  host.driver().tap({b.x() + b.width() / 2, b.y() + b.height() / 2});
  runFor(0.3);
  EXPECT_FALSE(dimmed->superviewPtr());
  // The first show recorded its flag, so a call with true is refused; with false the overlay is
  // shown again in spite of the flag.
  EXPECT_FALSE(manager->showPlaylistNextIntroInViewFeedDetail(*screen->view(), true)) << "once";
  EXPECT_TRUE(manager->showPlaylistNextIntroInViewFeedDetail(*screen->view(), false));
}

TEST_F(IntroOverlaysTest, ArrowIntrosAreRecordedOnceAndUnknownTypesShowWithoutText) {
  auto manager = QVIntroManager::getInstance();
  auto settings = WSQVUserSettings::getInstance();
  ASSERT_TRUE(manager->showArrowIntroInViewFrameArrowDirectArrowOffSetIntroViewType(*screen->view(), {12, 140, 210, 47},
                                                                                    1, 17, 2));
  EXPECT_TRUE(settings->channelRecommendArrowIntroShwon());
  EXPECT_EQ(manager->arrowIntroductionView()->label()->text(), "这是已关注的频道");
  // Hidden at once by navigation: still recorded as shown.
  manager->hideIntroduceViewWithBlockExecuted(false);
  // The manager lets go of the bubble at once, with no wait for a fade, so the refusal that
  // follows comes from the recorded flag and not from a bubble still held.
  EXPECT_FALSE(manager->arrowIntroductionView());
  EXPECT_FALSE(manager->showArrowIntroInViewFrameArrowDirectArrowOffSetIntroViewType(*screen->view(),
                                                                                     {12, 140, 210, 47}, 1, 17, 2));
  // Type 7 has no text and no record that stops it, so the second round is shown too, although the
  // first was not hidden.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(manager->showArrowIntroInViewFrameArrowDirectArrowOffSetIntroViewType(*screen->view(),
                                                                                      {12, 140, 210, 47}, 1, 17, 7));
    EXPECT_EQ(manager->arrowIntroductionView()->label()->text(), "");
  }
  // The reset does not turn every flag off: the arrow flag goes back to false, while
  // channelIntroShown and the badge flag read true afterwards.
  manager->resetIntroState();
  EXPECT_FALSE(settings->channelRecommendArrowIntroShwon());
  EXPECT_TRUE(settings->channelIntroShown());
  EXPECT_TRUE(settings->shouldShowTabUpdateBadge());
}

TEST_F(IntroOverlaysTest, TheLikeAlertWaitsForAnUpgradeRecordToGo) {
  auto manager = QVIntroManager::getInstance();
  auto settings = WSQVUserSettings::getInstance();
  settings->setConfigAutoSyncFavor(true);
  fnd::Dictionary record;
  record.set("from", fnd::Value("5.0.0"));
  record.set("to", fnd::Value("5.6.1"));
  settings->setAppUpdateInfo(fnd::Value(std::move(record)));
  EXPECT_FALSE(manager->showLikeAutoSyncIntro());
  // A refusal must not use up the single show: the flag stays false, so the same call succeeds
  // once the record is gone.
  EXPECT_FALSE(settings->autoSyncFavorIntroShown());
  settings->setAppUpdateInfo(fnd::Value());
  EXPECT_TRUE(manager->showLikeAutoSyncIntro());
  EXPECT_TRUE(settings->autoSyncFavorIntroShown());
  EXPECT_TRUE(testsupport::alertSays(
      host, "", "喜欢成功并已同步到社交平台！\n分享可以让更多好友一起互动\n你也可以随时更改同步设置。",
      {"知道了，不用提醒我了:)"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "知道了，不用提醒我了:)"));
  EXPECT_FALSE(manager->showLikeAutoSyncIntro());
  // Settling first gives an alert shown by mistake the chance to be drawn, so that the check below
  // could catch it.
  host.settle();
  EXPECT_FALSE(testsupport::alertDrawn(host.window())) << "shown once";
}

}  // namespace
