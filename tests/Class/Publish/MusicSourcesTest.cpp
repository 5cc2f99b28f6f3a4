// The sound sources of the compose screens: the preview player's dispatch by
// the choice's type, its progress period, a recording heard through a voice
// effect (its tone checked by FFT against the dry take); the preview button's
// faces, states and times as a person sees them; the tool bar's slots.
#include <gtest/gtest.h>

#include "Class/Controllers/Publish/JXPublishToolbar.h"
#include "Class/Controllers/Publish/QVPublishAudioPreviewButton.h"
#include "Class/Controllers/Publish/QVPublishPlayer.h"
#include "Class/Controllers/RUXI-Common/JXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVProgressView.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/MusicService.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Publish/PublishTestSupport.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/client/ScreenHost.h"

namespace {

using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

// Keeps the two flags of each press in arrival order, so a test can compare the whole sequence,
// repeats included.
class PressLog : public QVPublishAudioPreviewButtonDelegate {
 public:
  void publishAudioPreviewButtonPressedWithCurrentPlayingStatePlayingPaused(bool playing, bool paused) override {
    presses.emplace_back(playing, paused);
  }
  std::vector<std::pair<bool, bool>> presses;
};

class MusicSources : public publishtest::PublishFixture {
 protected:
  // Whatever the player sends to the output device lands in the sink, where a test can count and
  // analyse the samples. GoogleTest builds a new fixture for each test, so each one starts with an
  // empty sink.
  void SetUp() override { media::AudioHardware::shared().setOutputDevice(sink); }

  // A screen holding the view, shown in the host's window.
  void show(const std::shared_ptr<ui::View>& view) {
    auto screen = host.open<JXBaseViewController>();
    screen->view()->addSubview(view);
    host.settle();
  }
  // A 16 kHz take of a tone, as the recorder leaves it.
  std::string take(double hz, double seconds) {
    // The name is fixed, so a second take in the same test replaces the first one's file.
    const std::string path = folder.file("take.caf");
    soundtest::writePcmCaf(path, soundtest::tone(hz, seconds, 8000));
    return path;
  }
  // Both arguments count samples from the start of the test, not from the latest playback; at
  // 16000 mono samples a second, 16000 of them are one second.
  double heardFrequency(size_t from, size_t count) {
    const auto& samples = sink->samples();
    if (samples.size() < from + count) {
      // A fatal ASSERT needs a function returning void, so a short recording is reported this way,
      // and the 0 returned then misses the caller's expected pitch as well.
      ADD_FAILURE() << "heard " << samples.size() << " samples, not " << from + count;
      return 0;
    }
    const std::string raw = folder.file("heard.raw");
    soundtest::writeRaw(raw, soundtest::Samples(samples.begin() + from, samples.begin() + from + count));
    return soundtest::dominantFrequency(raw);
  }

  testsupport::ScreenHost host;
  testsupport::TempDir folder;
  // One channel at the rate of the takes, so sample positions in the sink turn straight into
  // seconds of sound.
  std::shared_ptr<media::RecordingSink> sink = std::make_shared<media::RecordingSink>(16000, 1);
};

// ---- The preview button ----

TEST_F(MusicSources, TheButtonShowsLengthsCappedAt8MinutesAndThePlayedTime) {
  auto button = QVPublishAudioPreviewButton::initWithFrameType({0, 64, 375, 375}, 2);
  struct Case {
    double seconds;
    std::string duration, total;
  };
  // 600 s is cut to 480 s, shown as 08:00. Under a minute the duration label counts whole seconds
  // rounded up, so 44.2 gives 45, while the total keeps its minutes. A length of 0 empties the
  // first label but not the second.
  for (const Case& c :
       {Case{600, "08:00", "08:00"}, Case{0, "", "00:00"}, Case{44.2, "45\"", "00:45"}, Case{61, "01:01", "01:01"}}) {
    button->setDuration(c.seconds);
    EXPECT_EQ(button->durationLabel()->text(), c.duration) << c.seconds;
    EXPECT_EQ(button->totalTimeLabel()->text(), c.total) << c.seconds;
  }
  // The length left by the last case, 61 s, is what the played time below is worked out from.
  EXPECT_DOUBLE_EQ(button->totalDuration(), 61);
  // Half of 61 s is 30.5 s, and the label reads 00:31, so the half second is not cut off.
  button->playerDidUpdateProgress(0.5);
  EXPECT_EQ(button->playedTimeLabel()->text(), "00:31");
  EXPECT_DOUBLE_EQ(button->progressBar()->progress(), 0.5);
  button->playerDidStop(false);
  EXPECT_EQ(button->playedTimeLabel()->text(), "00:00");
  EXPECT_DOUBLE_EQ(button->progressBar()->progress(), 0);
}

TEST_F(MusicSources, APressReportsTheFlagsOfThatMomentAndOnlyReportsChangeThem) {
  auto big = QVPublishAudioPreviewButton::initWithFrameType({0, 64, 375, 375}, 1);
  auto log = std::make_shared<PressLog>();
  big->setDelegate(log);
  show(big);
  // The first tap comes before any report from the player, so both flags are still false.
  host.driver().tapView(*big);
  big->playerIsCaching();
  EXPECT_TRUE(big->activityIndicator()->isAnimating());
  EXPECT_TRUE(big->playButtonImageView()->isHidden());
  // Caching already counts as playing, which is why this press and the one after playerDidPlay
  // report the same pair.
  host.driver().tapView(*big);
  big->playerDidPlay();
  host.driver().tapView(*big);
  big->playerDidPaused();
  host.driver().tapView(*big);
  // A press flips nothing by itself: if it did, the second and third entries would differ. Only
  // the pause report turns the pair into false, true.
  EXPECT_EQ(log->presses,
            (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {true, false}, {false, true}}));
  EXPECT_FALSE(big->activityIndicator()->isAnimating());

  // Stopping while a loading tip shows keeps the spinner and the mark hidden.
  big->displayLoadingTip("正在处理");
  big->playerDidStop(true);
  EXPECT_TRUE(big->activityIndicator()->isAnimating());
  EXPECT_TRUE(big->playButtonImageView()->isHidden());
  EXPECT_FALSE(big->loadingTipLabel()->isHidden());
  // The stop arrived while the tip was up, so taking the tip down is what brings the play mark
  // back and ends the spinner.
  big->dismissLoadingTip();
  EXPECT_TRUE(big->loadingTipLabel()->isHidden());
  EXPECT_FALSE(big->playButtonImageView()->isHidden());
  EXPECT_FALSE(big->activityIndicator()->isAnimating());
}

TEST_F(MusicSources, TheLargeFaceDimsThePictureUntilItPlaysAndTheMiniFaceTakesOnlyItsButton) {
  auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 64, 375, 375});
  // On a plain white picture any grey in the render comes from what the button draws over it.
  picture->setImage(ui::Image::filled({375, 375}, 1, 1, 1, 1));
  auto big = QVPublishAudioPreviewButton::initWithFrameType(picture->bounds(), 1);
  big->setDuration(30);
  picture->addSubview(big);
  show(picture);
  auto shot = host.render();
  shot.write("large-face");
  // White under a half-dark layer comes out near 128, the middle of the accepted range of 111 to
  // 144.
  auto isDimmedWhite = [](uint32_t p) { return red(p) > 110 && red(p) < 145 && green(p) > 110 && green(p) < 145; };
  // The white picture is dimmed to mid grey, with the white play mark in the middle.
  EXPECT_GT(shot.countWhere({20, 84, 100, 100}, isDimmedWhite), 30000u);
  // The frame's centre is at x 187.5 and y 251.5; the point sits 7 to the right so that it falls
  // inside the mark.
  EXPECT_TRUE(shot.isNear({187.5 + 7, 64 + 186}, 0xFFFFFF, 20));
  big->playerDidPlay();
  // The condition never holds, so the wait runs its full half second and the fade can finish
  // before the render.
  host.waitFor([] { return false; }, 0.5);
  auto playing = host.render();
  playing.write("large-face-playing");
  EXPECT_TRUE(playing.isNear({60, 150}, 0xFFFFFF, 4)) << "the dim layer faded out";
  EXPECT_TRUE(playing.isNear({187.5 + 7, 64 + 186}, 0xFFFFFF, 4));

  auto mini = QVPublishAudioPreviewButton::initWithFrameType({0, 64, 375, 375}, 2);
  auto log = std::make_shared<PressLog>();
  mini->setDelegate(log);
  mini->injectMiniTitle(std::string("夜曲"));
  show(mini);
  // This point is inside the button's 375 by 375 frame, so it shows that the frame as a whole does
  // not take taps in this face.
  host.driver().tap({187, 150});
  EXPECT_TRUE(log->presses.empty()) << "a tap outside the small button does nothing";
  host.driver().tapView(*mini->miniPlayButton());
  EXPECT_EQ(log->presses.size(), 1u);
  auto bar = host.render();
  bar.write("mini-face");
  // The dark bar over the bottom of the picture, the time row under it.
  EXPECT_GT(bar.countWhere({80, 64 + 375 - 77, 200, 55}, [](uint32_t p) { return red(p) < 140; }), 10000u);
  EXPECT_EQ(mini->miniTitle(), "夜曲");
}

// ---- The preview player ----

TEST_F(MusicSources, AChoiceThatCannotPlayLeavesWhatPlaysAndTheRecordingIsHeardThroughItsEffect) {
  const std::string path = take(440, 2);
  // The single region, 0 to 32000, matches the take: 2 s at 16000 samples a second.
  auto player = QVPublishPlayer::initWithAudioRegionsMaxVolumeBackgroundMusicVolume(
      fnd::Value::array({fnd::Value::array({0, 32000})}), 0, 0.5f);
  auto dry = QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(path);
  ASSERT_TRUE(player->playWithFilterItem(dry));
  // A short wait against a 2 s take: the sound has begun, and enough of it is left for the
  // refusals below to be checked while it plays.
  host.waitFor([] { return false; }, 0.3);
  ASSERT_TRUE(player->isPlaying());

  // Types 0 and 1 without their file answer NO and leave the sound playing.
  for (uint64_t type : {0, 1}) {
    auto server = std::make_shared<QVAudioFilterItem>(std::string("服务器"), std::nullopt, 0, std::nullopt, type);
    EXPECT_FALSE(player->playWithFilterItem(server));
    EXPECT_TRUE(player->isPlaying()) << type;
  }
  // An unknown type stops it and answers NO.
  auto unknown = std::make_shared<QVAudioFilterItem>(std::string("?"), std::nullopt, 0, std::nullopt, 9);
  // This case has to come after types 0 and 1, because it ends the sound that they are checked
  // against.
  EXPECT_FALSE(player->playWithFilterItem(unknown));
  EXPECT_FALSE(player->isPlaying());

  // The dry take, then the same take through the Helium effect (SoundTouch at double rate).
  const size_t start = sink->samples().size();
  ASSERT_TRUE(player->playWithFilterItem(dry));
  // Waiting for the start first matters: if playback began a moment after the call, the wait for
  // the end would be met at once and dryEnd would be taken too early.
  ASSERT_TRUE(host.waitFor([&] { return player->isPlaying(); }, 2));
  ASSERT_TRUE(host.waitFor([&] { return !player->isPlaying(); }, 10));
  const size_t dryEnd = sink->samples().size();
  // Skips the first quarter second, then measures one full second, which lies well inside the
  // 32000 samples of the take.
  EXPECT_NEAR(heardFrequency(start + 4000, 16000), 440, 8);
  auto helium = QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(path);
  // The item is built just as the dry one was, from the same file; the button text is the only
  // difference between them.
  helium->setBtnText(std::string("Helium"));
  player->setFilterItem(helium);
  ASSERT_TRUE(player->playWithFilterItem(helium));
  EXPECT_EQ(player->lastUsedPlayer(), QVPublishPlayer::Used::Local);
  ASSERT_TRUE(host.waitFor([&] { return player->isPlaying(); }, 2));
  ASSERT_TRUE(host.waitFor([&] { return !player->isPlaying(); }, 10));
  // Double rate turns 440 Hz into 880 Hz and 2 s into about 1 s, or 16000 samples, so the window
  // of 2000 plus 8000 still fits.
  EXPECT_NEAR(heardFrequency(dryEnd + 2000, 8000), 880, 15);
}

TEST_F(MusicSources, TheStreamProgressPeriodFollowsTheChoicesLengthWithAFloor) {
  auto player = QVPublishPlayer::init();
  struct Case {
    int64_t seconds;
    double period;
  };
  // From 60 s down the period is a 200th of the length: 60 gives 0.3, 30 gives 0.15 and 10 gives
  // 0.05. A length of 0 still gets 0.05, so the period never reaches zero. The pair 121 and 120
  // pins the step from 1 to 0.5.
  for (const Case& c : {Case{200, 1}, Case{121, 1}, Case{120, 0.5}, Case{90, 0.5}, Case{60, 0.3}, Case{30, 0.15},
                        Case{10, 0.05}, Case{0, 0.05}}) {
    auto song = QVAudioFilterProvider::remotMusicFilterWithXiamiSong(kits::MusicSong{1, "海", "B", "http://x/s.mp3"});
    song->setRemoteFilteredAudioLength(c.seconds);
    song->setRemoteFilteredAudioId(std::string("s1"));
    song->setRemoteFilteredResultSucceed(true);
    player->updateDurationWithFilterItem(*song);
    EXPECT_DOUBLE_EQ(player->duraion(), static_cast<double>(c.seconds));
    EXPECT_DOUBLE_EQ(player->timerTimeInterVal(), c.period) << c.seconds;
  }
}

// ---- The tool bar ----

class SlotProvider : public fnd::Object, public JXPublishToolbarComponentProvider {
 public:
  std::shared_ptr<ui::View> publishToolbarLeftView() override { return left; }
  std::shared_ptr<ui::View> publishToolbarCenterView() override { return center; }
  std::shared_ptr<ui::View> publishToolbarRightView() override { return right; }
  // A slot that is not set is answered with null.
  std::shared_ptr<ui::View> left, center, right;
};

// Each call makes a separate view, so the pointer comparisons below can tell old from new.
std::shared_ptr<ui::View> toolView() { return std::make_shared<ui::View>(ui::Rect{0, 0, 40, 40}); }

TEST_F(MusicSources, TheToolBarMovesOrCrossFadesEachSlotInAThirdOfASecond) {
  auto bar = std::make_shared<JXPublishToolbar>(ui::Rect{0, 375, 375, 292});
  show(bar);
  // One centre for each slot, in the order left, centre, right.
  const std::vector<ui::Point> centers{{60, 136}, {187.5, 136}, {313, 136}};
  auto first = std::make_shared<SlotProvider>();
  first->left = toolView();
  first->center = toolView();
  first->right = toolView();
  // Two centres, or an object that provides nothing, change nothing.
  bar->reloadToolbarWithObject(first, {{60, 136}, {187.5, 136}}, true);
  bar->reloadToolbarWithObject(std::make_shared<fnd::Object>(), centers, true);
  // Both calls were turned down as a whole: even the left slot, which had a view and a centre in
  // the first call, stays empty.
  EXPECT_EQ(bar->leftView(), nullptr);
  // Filling empty slots takes effect at once, even with animation asked for; only replacing a view
  // delays the change of slot.
  bar->reloadToolbarWithObject(first, centers, true);
  EXPECT_EQ(bar->leftView(), first->left);
  EXPECT_EQ(bar->rightView()->center(), (ui::Point{313, 136}));
  EXPECT_TRUE(first->center->isUserInteractionEnabled());

  // The same views again stay where they are; a new centre view slides in from
  // the old one's place, a new right view cross-fades in place.
  auto second = std::make_shared<SlotProvider>();
  second->left = first->left;
  second->center = toolView();
  second->right = toolView();
  // Only the middle point differs, 100 in place of 136, so the left and right slots keep their
  // places.
  const std::vector<ui::Point> moved{{60, 136}, {187.5, 100}, {313, 136}};
  bar->reloadToolbarWithObject(second, moved, true);
  EXPECT_EQ(bar->centerView(), first->center) << "a slot changes when its move has ended";
  EXPECT_EQ(second->center->superview().get(), bar.get());
  EXPECT_DOUBLE_EQ(second->center->alpha(), 1);
  // The alphas read their end values as soon as the call returns, although the transition is still
  // running.
  EXPECT_DOUBLE_EQ(first->center->alpha(), 0);
  // The extra 0.05 s lets the end of the transition run, which hands over the slots and takes the
  // old views off the bar.
  host.waitFor([] { return false; }, JXPublishToolbar::kTransition + 0.05);
  EXPECT_EQ(bar->leftView(), first->left);
  EXPECT_EQ(bar->centerView(), second->center);
  EXPECT_EQ(bar->rightView(), second->right);
  EXPECT_EQ(first->center->superview(), nullptr);
  EXPECT_EQ(first->right->superview(), nullptr);
  EXPECT_EQ(second->right->center(), (ui::Point{313, 136}));
  EXPECT_TRUE(second->right->isUserInteractionEnabled());

  bar->toggleViewEnabled(false);
  // Touches are cut off at once, before the fade to 0.2 has run, so a fading tool cannot be
  // tapped.
  EXPECT_FALSE(second->right->isUserInteractionEnabled());
  host.waitFor([] { return false; }, 0.35);
  EXPECT_DOUBLE_EQ(second->right->alpha(), 0.2);
  bar->toggleViewEnabled(true);
  host.waitFor([] { return false; }, 0.35);
  EXPECT_DOUBLE_EQ(second->right->alpha(), 1);
  EXPECT_TRUE(second->right->isUserInteractionEnabled());
}

}  // namespace
