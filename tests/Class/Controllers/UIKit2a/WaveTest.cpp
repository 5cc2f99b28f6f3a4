// The wave animation's bars and their animation, the wave bar items, and the
// screen base's now-playing item following the player.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVNaviBgView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVWaveAnimationView.h"
#include "Class/Controllers/RUXI-Common/QVWaveBarButtonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/QVWavePartnerBarButtonItem.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

using namespace uikittest;

namespace {

class WaveTest : public UIKitTest {};

// Makes a new object on each call, so two plays in one test never pass the player the same item.
// The image URL points at the local machine, so no outside server is needed.
std::shared_ptr<QVFeedPlaying> waveFeedPlaying() {
  auto post = std::make_shared<QVPostItem>();
  post->setImageUrlM("http://127.0.0.1:9/img/wave");
  return std::make_shared<QVFeedPlayingPlaceHolder>(post);
}

// The frames of the three bars, in the wave view's coordinates.
std::vector<ui::Rect> barFrames(const QVWaveAnimationView& wave) {
  std::vector<ui::Rect> out;
  for (const auto& bar : wave.layers()) out.push_back(bar->frame());
  return out;
}

}  // namespace

TEST_F(WaveTest, BarsStandOnTheBaselineCentredInTheView) {
  struct Case {
    double width;
    bool large;
    // The first bar's left edge, the distance from one bar to the next, and the y on which all
    // three stand.
    double left0, step, baseline;
    double heights[3];
  } cases[] = {
      // 46 wide, large: x0 = 12, bars 5 wide 3 apart, anchored half a bar right.
      {46, true, 14.5, 8, 23, {7, 16, 12}},
      // 20 wide, small: x0 = floor(7 / 2) = 3, bars 3 wide 2 apart.
      {20, false, 4.5, 5, 13, {6, 10, 8}},
      // An odd remainder floors: (31 - 9 - 4) / 2 = 9.
      {31, false, 10.5, 5, 13, {6, 10, 8}},
  };
  for (const auto& c : cases) {
    QVWaveAnimationView wave({0, 0, c.width, 32}, UIColorRUXI::ruxiRedColor(), c.large);
    auto frames = barFrames(wave);
    ASSERT_EQ(frames.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      // For the 46-wide view, (46 - 15 - 6) / 2 floors to 12 and half a bar adds 2.5, giving 14.5;
      // the third bar is then at 14.5 + 2 * 8 = 30.5.
      EXPECT_DOUBLE_EQ(frames[i].x(), c.left0 + i * c.step) << c.width << " bar " << i;
      EXPECT_DOUBLE_EQ(frames[i].maxY(), c.baseline) << c.width << " bar " << i;
      EXPECT_DOUBLE_EQ(frames[i].height(), c.heights[i]) << c.width << " bar " << i;
      // Anchored at the bottom left, a bar grows upward when its height is animated and its foot
      // stays on the baseline.
      EXPECT_EQ(wave.layers()[i]->layer().anchorPoint(), (ui::Point{0, 1}));
    }
    EXPECT_TRUE(wave.clipsToBounds());
  }
  // The resting tops of the large bars.
  QVWaveAnimationView large({0, 0, 46, 32}, UIColorRUXI::ruxiRedColor(), true);
  auto f = barFrames(large);
  // The tops are the baseline less the heights: 23 - 7 = 16, 23 - 16 = 7 and 23 - 12 = 11.
  EXPECT_EQ(f[0].y(), 16);
  EXPECT_EQ(f[1].y(), 7);
  EXPECT_EQ(f[2].y(), 11);
  EXPECT_EQ(QVWaveAnimationView::waveOffsetHeightWithOffset(12, false), 6);
  // Small bars use half the offset, rounded up: 3 / 2 = 1.5 becomes 2. Large bars use the offset
  // unchanged.
  EXPECT_EQ(QVWaveAnimationView::waveOffsetHeightWithOffset(3, false), 2);
  EXPECT_EQ(QVWaveAnimationView::waveOffsetHeightWithOffset(3, true), 3);
}

TEST_F(WaveTest, EachBarRunsItsKeyHeightsUntilStoppedAndRestartsFromTheFirst) {
  QVWaveAnimationView wave({0, 0, 46, 32}, UIColorRUXI::ruxiRedColor(), true);
  for (const auto& bar : wave.layers()) EXPECT_EQ(bar->layer().animationForKey("BorderChanges"), nullptr);
  wave.beginAnimation();
  // The middle bar takes a second longer than its neighbours, so the three drift out of step.
  const double durations[3] = {3, 4, 3};
  for (int i = 0; i < 3; ++i) {
    const auto* a = wave.layers()[i]->layer().animationForKey("BorderChanges");
    ASSERT_NE(a, nullptr);
    // Only the height is animated; the anchor at the foot turns that into bars rising and falling.
    EXPECT_EQ(a->keyPath, "bounds.size.height");
    EXPECT_EQ(a->values, wave.heightValuesArr()[i]);
    EXPECT_EQ(a->values.size(), 15u);
    // Paced mode moves at an even speed through the key heights, so a large jump takes longer than
    // a small one.
    EXPECT_EQ(a->calculationMode, "paced");
    EXPECT_EQ(a->duration, durations[i]);
    // A practically endless repeat count: the animation ends only when it is removed.
    EXPECT_GT(a->repeatCount, 9e18);
  }
  EXPECT_EQ(wave.heightValuesArr()[1].front(), 7);
  EXPECT_EQ(wave.heightValuesArr()[2].back(), 3);
  wave.stopAnimation();
  for (const auto& bar : wave.layers()) EXPECT_TRUE(bar->layer().animationKeys().empty());
  // Moves the clock on, so that a begin time left over from the first start could not pass for the
  // new one.
  time->clock().advanceBy(2);
  double restart = fnd::now();
  wave.beginAnimation();
  for (const auto& bar : wave.layers()) EXPECT_EQ(bar->layer().animationForKey("BorderChanges")->beginTime, restart);
  // Starting a running bar again replaces its animation.
  wave.startAnimation(*wave.layers()[0]);
  EXPECT_EQ(wave.layers()[0]->layer().animationKeys().size(), 1u);
}

TEST_F(WaveTest, NowPlayingItemFollowsThePlayerUnlessHidden) {
  int taps = 0;
  // The action is a target, a selector name and a callable. The target is null and the callable
  // counts the taps.
  auto item = QVWaveBarButtonItem::initWithTargetActionPartnerItem(
      {nullptr, "nowPlayingButtonPressed:", [&](const fnd::ObjectRef&) { ++taps; }}, nullptr);
  auto holder = std::dynamic_pointer_cast<QVNaviBgView>(item->customView());
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->frame(), (ui::Rect{0, 0, 46, 32}));
  // A negative bounds origin moves the content right by 13 points while the wave's own frame stays
  // at 0.
  EXPECT_EQ(holder->bounds().x(), -13);
  auto wave = item->waveAnimationView();
  ASSERT_NE(wave, nullptr);
  EXPECT_TRUE(wave->isLargeStyle());
  EXPECT_EQ(wave->frame(), (ui::Rect{0, 0, 46, 32}));
  // Nothing played yet (stopped): the wave runs.
  EXPECT_NE(wave->layers()[0]->layer().animationForKey("BorderChanges"), nullptr);

  auto& player = *QVTFeedPlayer::getInstance();
  auto playing = waveFeedPlaying();
  player.playObject(playing);
  player.pauseWithPlayerLevel(kQVPlayerLevelFeed);
  // Hidden: nothing changes, even while paused.
  wave->setHidden(true);
  item->updateWaveState();
  EXPECT_NE(wave->layers()[0]->layer().animationForKey("BorderChanges"), nullptr);
  wave->setHidden(false);
  item->updateWaveState();
  // Visible again, the same call now sees the paused player and removes the animation.
  EXPECT_EQ(wave->layers()[0]->layer().animationForKey("BorderChanges"), nullptr);
  player.resumeWithPlayerLevel(kQVPlayerLevelFeed);
  item->updateWaveState();
  // Neither pausing nor resuming is checked on its own here; the item is told to catch up through
  // updateWaveState after each.
  EXPECT_NE(wave->layers()[0]->layer().animationForKey("BorderChanges"), nullptr);

  // A tap on the wave sends the action (the holder draws 13 points right).
  auto screen = std::make_shared<NamedScreen>();
  window->setRootViewController(screen);
  holder->setFrame({200, 100, 46, 32});
  screen->view()->addSubview(holder);
  driver->settle();
  // Converting to a null view gives window coordinates. The wave's centre lies at 200 + 13 + 23 =
  // 236 across in the screen's view, which a point taken from the holder's frame alone would miss.
  driver->tap(wave->convertPointToView({23, 16}, nullptr));
  EXPECT_EQ(taps, 1);
}

TEST_F(WaveTest, PartnerAndPublishItemsLayOutTheirButtons) {
  int partnerTaps = 0, waveTaps = 0, publishTaps = 0;
  auto partner = QVWavePartnerBarButtonItem::initWithThemeTargetAction(
      "|Root|NavigationBar|ProfileSettingButton", nullptr,
      "settingButtonPressed:", [&](const fnd::ObjectRef&) { ++partnerTaps; });
  ASSERT_NE(partner->partnerButton(), nullptr);
  EXPECT_EQ(partner->partnerButton()->frame(), (ui::Rect{0, 0, 46, 32}));
  EXPECT_EQ(partner->customView()->bounds().x(), -12);
  auto item = QVWaveBarButtonItem::initWithTargetActionPartnerItem(
      {nullptr, "nowPlayingButtonPressed:", [&](const fnd::ObjectRef&) { ++waveTaps; }}, partner);
  auto holder = item->customView()->subviews().front();
  // The partner's 46 points and the wave's 46 share one holder, with the wave on the right.
  EXPECT_EQ(holder->frame(), (ui::Rect{0, 0, 92, 32}));
  EXPECT_EQ(item->waveAnimationView()->frame(), (ui::Rect{46, 0, 46, 32}));
  std::shared_ptr<ui::Button> copy;
  // The loop finds the button by type, so the test does not depend on its place among the
  // subviews.
  for (const auto& v : holder->subviews())
    if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) copy = b;
  ASSERT_NE(copy, nullptr);
  // This is 40 wide while the partner's own button is 46, so the item lays out a button of its own
  // with the same theme.
  EXPECT_EQ(copy->frame(), (ui::Rect{0, 0, 40, 32}));
  EXPECT_EQ(copy->themeType(), "|Root|NavigationBar|ProfileSettingButton");
  EXPECT_EQ(copy->contentHorizontalAlignment(), ui::ContentHorizontalAlignment::Right);
  copy->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  // Pressing the button inside the combined item must still reach the partner's handler.
  EXPECT_EQ(partnerTaps, 1);

  auto publish = QVWaveBarButtonItem::initAddRuxiItemWithTargetActionPartnerBtnClickAction(
      {nullptr, "wave", [&](const fnd::ObjectRef&) { ++waveTaps; }},
      {nullptr, "publish", [&](const fnd::ObjectRef&) { ++publishTaps; }});
  auto pubHolder = publish->customView()->subviews().front();
  // A 48-point publish button and a 46-point wave make 94.
  EXPECT_EQ(pubHolder->frame(), (ui::Rect{0, 0, 94, 32}));
  auto button = std::dynamic_pointer_cast<ui::Button>(pubHolder->subviews().front());
  ASSERT_NE(button, nullptr);
  // Centred in the holder's height: (32 - 25) / 2 = 3.5.
  EXPECT_EQ(button->frame(), (ui::Rect{0, 3.5, 48, 25}));
  EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "发布");
  EXPECT_EQ(button->themeType(), "|Root|NavigationBar|AddRuXiButton");
  EXPECT_EQ(publish->waveAnimationView()->frame(), (ui::Rect{48, 0, 46, 32}));
  // The wave runs as soon as the item is made; nothing here asked it to update.
  EXPECT_NE(publish->waveAnimationView()->layers()[1]->layer().animationForKey("BorderChanges"), nullptr);
  button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  EXPECT_EQ(publishTaps, 1);

  // The wave-less items: one or two 40 x 32 themed buttons, no wave.
  auto two = QVWaveBarButtonItem::initWithThemeTargetActionAnotherBarButtonThemTargetAction(
      "|Root|NavigationBar|BackButton", {}, "|Root|NavigationBar|CacheButton", {});
  EXPECT_EQ(two->waveAnimationView(), nullptr);
  auto twoHolder = two->customView()->subviews().front();
  EXPECT_EQ(twoHolder->frame(), (ui::Rect{0, 0, 80, 32}));
  // Two buttons of 40 side by side, the second starting where the first ends.
  EXPECT_EQ(twoHolder->subviews().at(1)->frame(), (ui::Rect{40, 0, 40, 32}));
  EXPECT_EQ(two->customView()->bounds().x(), -13);
  auto one = QVWaveBarButtonItem::initWithThemeTargetAction("|Root|NavigationBar|BackButton", {});
  // With a single button the custom view itself is 40 wide, where the item with two is checked
  // through an inner holder.
  EXPECT_EQ(one->customView()->frame(), (ui::Rect{0, 0, 40, 32}));
}

namespace {
// A screen that keeps its now-playing item up to date.
class NowPlayingScreen : public NamedScreen {
 public:
  // Chooses whether support is switched on during construction, and so before the view loads. The
  // test uses both, because the moment decides whether the screen hears the player.
  explicit NowPlayingScreen(bool supportAtInit) {
    if (supportAtInit) setNowPlayingSupporting(true);
  }
};
}  // namespace

TEST_F(WaveTest, ScreensMakeTheNowPlayingItemOnTheFirstPlayButNotDuringASwipeBack) {
  auto root = std::make_shared<NamedScreen>();
  auto nav = std::make_shared<QVRXNavigationController>(root);
  window->setRootViewController(nav);
  driver->settle();
  auto screen = std::make_shared<NowPlayingScreen>(true);
  EXPECT_TRUE(screen->observePlayerNotifications());
  nav->pushViewController(screen, true);
  // Runs past the push transition, so that the swipe below starts from a settled screen.
  fnd::RunLoop::main().runFor(2);
  auto& player = *QVTFeedPlayer::getInstance();

  // A swipe-back in progress: the play neither makes nor updates the item.
  driver->dragAndHold({2, 240}, {120, 240}, 300);
  // Confirms that the gesture has really begun; otherwise the missing item below would prove
  // nothing about swipes.
  ASSERT_NE(nav->interactivePopGestureRecognizer()->state(), ui::GestureState::Possible);
  player.playObject(waveFeedPlaying());
  EXPECT_EQ(screen->nowPlayingItem(), nullptr);
  driver->touchUp({120, 240});
  fnd::RunLoop::main().runFor(2);
  // The release may have finished the pop or cancelled it. If the screen is gone it is pushed
  // again, so the next play finds it on top either way.
  if (nav->topViewController() != screen) {
    nav->pushViewController(screen, false);
    fnd::RunLoop::main().runFor(2);
  }

  player.playObject(waveFeedPlaying());
  auto item = screen->nowPlayingItem();
  ASSERT_NE(item, nullptr);
  // 46 is the wave alone, so the screen made the item without a partner button.
  EXPECT_EQ(item->customView()->subviews().front()->frame().width(), 46);
  // Pause stops it, resume runs it again; the same item is kept.
  player.pauseWithPlayerLevel(kQVPlayerLevelFeed);
  // No explicit update is made here: the screen passes the player's change on to its item.
  EXPECT_EQ(item->waveAnimationView()->layers()[0]->layer().animationForKey("BorderChanges"), nullptr);
  player.resumeWithPlayerLevel(kQVPlayerLevelFeed);
  EXPECT_NE(item->waveAnimationView()->layers()[0]->layer().animationForKey("BorderChanges"), nullptr);
  player.playObject(waveFeedPlaying());
  // A further play reuses the item instead of making a new one.
  EXPECT_EQ(screen->nowPlayingItem(), item);

  // Its action counts the named counter.
  auto holder = item->customView();
  holder->setFrame({200, 100, 46, 32});
  // Puts the item's view straight on the screen at a known place, so the tap does not depend on
  // the navigation bar's layout.
  screen->view()->addSubview(holder);
  driver->settle();
  driver->tap(item->waveAnimationView()->convertPointToView({23, 16}, nullptr));
  auto counters = stats->ofType(14);
  // Exactly one record, so a single tap is not counted twice.
  ASSERT_EQ(counters.size(), 1u);
  EXPECT_EQ(counters.back().string(), "audioToolBarPressedCount");

  // Turned on after the view loaded: the screen never hears the player.
  auto late = std::make_shared<NowPlayingScreen>(false);
  nav->pushViewController(late, false);
  fnd::RunLoop::main().runFor(2);
  late->setNowPlayingSupporting(true);
  // The flag reads true although the screen is not listening, so it tells what was asked for and
  // not whether the player is heard.
  EXPECT_TRUE(late->observePlayerNotifications());
  player.playObject(waveFeedPlaying());
  EXPECT_EQ(late->nowPlayingItem(), nullptr);
}
