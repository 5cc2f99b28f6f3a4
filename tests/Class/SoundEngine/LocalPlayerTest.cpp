// The local audio player (the publish preview's) into the recording sink on
// the virtual clock: the regions player with boost and filter or the plain
// player for the whole file, the delegate's reports and progress, and the
// rules for the headset, the application leaving the foreground,
// interruptions and the proximity sensor.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Media/Audio/QVMAudioPlayer.h"
#include "Class/RUXI-Common/Media/Player/QVAudioPlayer.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/UI/Application.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

using soundtest::Samples;

// Keeps the delegate's reports in order as short words, so a test can compare a whole play with
// one list. Progress goes to a separate counter: its number depends on timing and would otherwise
// break the exact comparisons.
class PreviewReports : public QVAudioPlayerDelegate {
 public:
  void audioPlayerWillPlay(QVAudioPlayer&) override { calls.push_back("willPlay"); }
  void audioPlayerDidPaused(QVAudioPlayer&) override { calls.push_back("paused"); }
  void audioPlayerDidResumed(QVAudioPlayer&) override { calls.push_back("resumed"); }
  void audioPlayerDidFinishedPlaying(QVAudioPlayer&) override { calls.push_back("finished"); }
  void audioPlayerDidFaildPlayingWithError(QVAudioPlayer&, const fnd::ErrorRef&) override { calls.push_back("failed"); }
  void updateProgressWithPlayer(QVAudioPlayer&) override { ++ticks; }
  std::vector<std::string> calls;
  int ticks = 0;
};

using Calls = std::vector<std::string>;

// Each test gets a fresh player, a sink that keeps what is heard and a three-second take. Time is
// virtual, so nothing plays or is reported until a test runs the main loop through wait(),
// finished() or a drain.
class LocalPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    media::AudioHardware::shared().setOutputDevice(sink_);
    // 48000 samples at 16 kHz make the 3 s that the progress and duration checks below count on.
    // Random content lets a comparison show a wrong offset, which a steady tone could hide.
    source_ = soundtest::randomSamples(48000, -12000, 12000, 21);
    soundtest::writePcmCaf(dir_.file("take.caf"), source_);
    player_ = QVAudioPlayer::audioPlayerWithDelegate(reports_);
  }
  // The player goes first, then the loop is drained, so that work still queued runs while the
  // clock, the folder and the sink exist.
  void TearDown() override {
    player_.reset();
    fnd::RunLoop::main().drain();
  }
  static void wait(double s) { fnd::RunLoop::main().runFor(s); }
  // Looks only at the newest report, for at most 30 s of virtual time. A "finished" left over from
  // an earlier play would satisfy it at once, so a test that plays twice clears the calls in
  // between.
  bool finished() {
    return fnd::RunLoop::main().runUntil(
        [&] { return !reports_->calls.empty() && reports_->calls.back() == "finished"; }, 30);
  }

  testsupport::TempAppHome home_;
  testsupport::VirtualTime time_;
  testsupport::TempDir dir_;
  // 16 kHz mono like the take, which lets the tests compare what is heard sample for sample.
  std::shared_ptr<media::RecordingSink> sink_ = std::make_shared<media::RecordingSink>(16000, 1);
  std::shared_ptr<PreviewReports> reports_ = std::make_shared<PreviewReports>();
  std::shared_ptr<QVAudioPlayer> player_;
  Samples source_;
};

}  // namespace

TEST_F(LocalPlayer, theBoostFollowsThePeakAndOnlyAboveOneReachesTheQueuePlayer) {
  player_->setMaxVolume(8192);
  EXPECT_FLOAT_EQ(player_->boost(), 2.0f);
  // A peak of 0 is ignored: the boost of 2 and the stored 8192 both stay.
  player_->setMaxVolume(0);
  EXPECT_FLOAT_EQ(player_->boost(), 2.0f);
  EXPECT_EQ(player_->maxVolume(), 8192);
  // Replaces the boost of 2 taken from the peak; the exact comparison at the end needs samples
  // that are not scaled.
  player_->setBoost(1.0f);
  // Regions are pairs of start and end frames: 16000 to 32000 is the middle second of the take.
  player_->setRegions(fnd::Value::array({fnd::Value::array({fnd::Value(16000), fnd::Value(32000)})}));
  ASSERT_TRUE(player_->playWithFilePathIgnoreRegions(dir_.file("take.caf"), false));
  EXPECT_FLOAT_EQ(player_->mPlayer()->boost(), 1.0f);  // a boost of 1 is not handed on
  EXPECT_TRUE(ui::Application::shared().isIdleTimerDisabled());
  ASSERT_TRUE(finished());
  EXPECT_EQ(reports_->calls, (Calls{"willPlay", "finished"}));
  // One second at 0.05 s a tick gives about 20, so 15 leaves some slack.
  EXPECT_GT(reports_->ticks, 15);  // every 0.05 s over 1 s
  EXPECT_FALSE(ui::Application::shared().isIdleTimerDisabled());
  wait(0.3);
  const auto& heard = sink_->samples();
  // Must come before the comparison, which reads 16000 samples from the sink without checking its
  // length. The sink may hold more than the region, so only its beginning is compared.
  ASSERT_GE(heard.size(), 16000u);
  EXPECT_TRUE(std::equal(source_.begin() + 16000, source_.begin() + 32000, heard.begin()));
}

// Regions ignored: the plain player plays the whole file.
TEST_F(LocalPlayer, ignoringRegionsPlaysTheWholeFile) {
  // Half a second only, so a player that wrongly obeyed it would fail the length check on the full
  // 48000 samples.
  player_->setRegions(fnd::Value::array({fnd::Value::array({fnd::Value(0), fnd::Value(8000)})}));
  ASSERT_TRUE(player_->playWithFilePathIgnoreRegions(dir_.file("take.caf"), true));
  EXPECT_TRUE(player_->avPlayer());
  EXPECT_FALSE(player_->mPlayer());
  EXPECT_EQ(player_->audioDuration(), 3);
  ASSERT_TRUE(finished());
  wait(0.3);
  const auto& heard = sink_->samples();
  ASSERT_GE(heard.size(), source_.size());
  EXPECT_TRUE(std::equal(source_.begin(), source_.end(), heard.begin()));
}

TEST_F(LocalPlayer, pauseResumeAndStop) {
  // With nothing loaded, resume still answers true but sends no report.
  EXPECT_TRUE(player_->resume());  // nothing loaded
  EXPECT_TRUE(reports_->calls.empty());
  ASSERT_TRUE(player_->playWithFilePathIgnoreRegions(dir_.file("take.caf"), false));
  wait(0.5);
  player_->pause();
  EXPECT_TRUE(player_->isPaused());
  EXPECT_FALSE(player_->isPlaying());
  // Progress is a fraction of the whole file: 0.5 s of 3 s is about 0.167.
  EXPECT_NEAR(player_->currentProgress(), 0.5 / 3, 1e-6);
  player_->stop();  // resumes for an instant, then stops, telling nobody
  EXPECT_FALSE(player_->isPaused());
  EXPECT_FALSE(player_->isPlaying());
  // Longer than the 2.5 s left of the take: a play that had survived the stop would add "finished"
  // to the list.
  wait(4);
  EXPECT_EQ(reports_->calls, (Calls{"willPlay", "paused", "resumed"}));
}

// The headset pulled pauses (the player's own pause), plugged back in resumes;
// a pause of the user's is never resumed by the headset.
TEST_F(LocalPlayer, theHeadsetPausesAndResumesOnlyItsOwnPause) {
  auto& session = media::AudioSession::shared();
  session.plugHeadset();
  ASSERT_TRUE(player_->playWithFilePathIgnoreRegions(dir_.file("take.caf"), false));
  wait(0.3);
  session.unplugHeadset();
  // The headset change reaches the player through the main loop, so the state is checked only
  // after a drain.
  fnd::RunLoop::main().drain();
  EXPECT_TRUE(player_->isPaused());
  // This flag tells the player's own pause from the user's, and so goes with the resume on
  // plugging in.
  EXPECT_TRUE(player_->pauseFromInner());
  session.plugHeadset();
  fnd::RunLoop::main().drain();
  EXPECT_TRUE(player_->isPlaying());
  player_->pause();  // the user's
  session.unplugHeadset();
  session.plugHeadset();
  fnd::RunLoop::main().drain();
  EXPECT_TRUE(player_->isPaused());
  // The second unplug and plug add nothing after the user's "paused".
  EXPECT_EQ(reports_->calls, (Calls{"willPlay", "paused", "resumed", "paused"}));
}

// Leaving the foreground pauses and coming back resumes; a play the user had
// paused stays paused.
TEST_F(LocalPlayer, theForegroundRule) {
  auto& center = fnd::NotificationCenter::defaultCenter();
  ASSERT_TRUE(player_->playWithFilePathIgnoreRegions(dir_.file("take.caf"), false));
  wait(0.2);
  // No drain is needed here: the player has reacted by the time post returns.
  center.post(fnd::kApplicationWillResignActiveNotification);
  EXPECT_TRUE(player_->isPaused());
  EXPECT_TRUE(player_->pausedForAppResign());
  // Asked of the class, not of this player: while the application is inactive the answer is no for
  // the class as a whole.
  EXPECT_FALSE(QVAudioPlayer::mayPlay());
  center.post(fnd::kApplicationDidBecomeActiveNotification);
  EXPECT_TRUE(player_->isPlaying());
  EXPECT_TRUE(QVAudioPlayer::mayPlay());
  player_->pause();
  center.post(fnd::kApplicationWillResignActiveNotification);
  center.post(fnd::kApplicationDidBecomeActiveNotification);
  EXPECT_TRUE(player_->isPaused());
}

TEST_F(LocalPlayer, interruptionsPauseAndResumeWhenAsked) {
  auto& session = media::AudioSession::shared();
  ASSERT_TRUE(player_->playWithFilePathIgnoreRegions(dir_.file("take.caf"), false));
  wait(0.2);
  session.beginInterruption();
  fnd::RunLoop::main().drain();
  EXPECT_TRUE(player_->isPaused());
  EXPECT_FALSE(QVAudioPlayer::mayPlay());
  // The true asks for playing to resume once the interruption is over.
  session.endInterruption(true);
  fnd::RunLoop::main().drain();
  EXPECT_TRUE(player_->isPlaying());
  EXPECT_TRUE(QVAudioPlayer::mayPlay());
}

// The loudspeaker unless the phone is at the ear (sensor on) or a headset is in.
TEST_F(LocalPlayer, theRouteFollowsProximityTheSettingAndTheHeadset) {
  auto& session = media::AudioSession::shared();
  ASSERT_TRUE(player_->playWithFilePathIgnoreRegions(dir_.file("take.caf"), false));
  EXPECT_EQ(session.outputOverride(), media::OutputOverride::Speaker);
  wait(0.1);
  session.setProximityMonitoringEnabled(true);
  session.setProximityNear(true);
  fnd::RunLoop::main().drain();
  EXPECT_EQ(session.outputOverride(), media::OutputOverride::None);
  session.setProximityNear(false);
  fnd::RunLoop::main().drain();
  EXPECT_EQ(session.outputOverride(), media::OutputOverride::Speaker);
  // With the headset in, moving the phone to the ear and away again must not bring the loudspeaker
  // back, as it did just above without one.
  session.plugHeadset();
  session.setProximityNear(true);
  session.setProximityNear(false);
  fnd::RunLoop::main().drain();

  EXPECT_EQ(session.outputOverride(), media::OutputOverride::None);
}

// A file of no length: progress -1 stops the tick with the bar at 0; a
// "mute.caf" plays silently through the queue player.
TEST_F(LocalPlayer, emptyAndMuteFiles) {
  soundtest::writePcmCaf(dir_.file("empty.caf"), Samples());
  ASSERT_TRUE(player_->playWithFilePathIgnoreRegions(dir_.file("empty.caf"), false));
  wait(0.5);
  EXPECT_EQ(player_->currentProgress(), -1);
  EXPECT_EQ(player_->barProgress(), 0);
  // A tick that kept running would have counted about 10 in the 0.5 s.
  EXPECT_LE(reports_->ticks, 1);

  // A new sink, set before the play starts, so that the silence check sees nothing from the empty
  // file's play.
  sink_ = std::make_shared<media::RecordingSink>(16000, 1);
  media::AudioHardware::shared().setOutputDevice(sink_);
  reports_->calls.clear();
  // The same random samples as the take, so the silence can only come from how the player treats
  // this file, not from its content.
  soundtest::writePcmCaf(dir_.file("mute.caf"), source_);
  ASSERT_TRUE(player_->playWithFilePathIgnoreRegions(dir_.file("mute.caf"), false));
  ASSERT_TRUE(finished());
  wait(0.3);
  ASSERT_GE(sink_->samples().size(), source_.size());
  EXPECT_TRUE(std::all_of(sink_->samples().begin(), sink_->samples().end(), [](int16_t v) { return v == 0; }));
  // The two readers are not interchangeable: for the same three-second take this one gives 3.0 and
  // the next gives 4. A missing file gives -1 here, not 0.
  EXPECT_EQ(QVAudioPlayer::readFixedAudioDurationWithFilePathClass(dir_.file("take.caf")), 3.0);
  EXPECT_EQ(QVAudioPlayer::readAudioDurationWithFilePath(dir_.file("take.caf")), 4);
  EXPECT_EQ(QVAudioPlayer::readFixedAudioDurationWithFilePathClass(dir_.file("nothing.caf")), -1);
  EXPECT_EQ(QVAudioPlayer::readFixedAudioDurationWithFilePathClass(""), 0);
}
