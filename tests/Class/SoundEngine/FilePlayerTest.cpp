// The audio-queue file player into the recording sink on the virtual clock:
// regions played back to back with boost and a filter in the fill callback,
// the echo's tail after them, the whole file without regions, the buffer
// sizes, pausing (never in the last 0.2 s) and the errors of "QVMAudioError".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioPlayer.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioPlayerDelegate.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using soundtest::Samples;

class PlayerReports : public QVMAudioPlayerDelegate {
 public:
  void audioPlayerDidStartPlayingSuccessfully(QVMAudioPlayer&, bool flag) override {
    starts += flag;
    startTime = fnd::now();
  }
  void audioPlayerDidFinishPlayingSuccessfully(QVMAudioPlayer&, bool flag) override {
    finishes += flag;
    finishTime = fnd::now();
  }
  int starts = 0;
  int finishes = 0;
  double startTime = 0;
  double finishTime = 0;
};

std::shared_ptr<QVMAudioFilter> echo() {
  return QVMAudioFilter::filterWithClassNameSettings("QVMAudioEchoFilter",
                                                     QVMAudioFilter::filterSettingsWithName("Echo"));
}

Samples boostedCopy(Samples s, float boost) {
  for (int16_t& v : s) v = static_cast<int16_t>(std::clamp(boost * static_cast<float>(v), -32768.0f, 32767.0f));
  return s;
}

class FilePlayer : public ::testing::Test {
 protected:
  void SetUp() override { media::AudioHardware::shared().setOutputDevice(sink_); }
  void TearDown() override { fnd::RunLoop::main().drain(); }

  std::shared_ptr<QVMAudioPlayer> open(const std::string& path) {
    fnd::ErrorRef error;
    auto player = QVMAudioPlayer::initWithContentsOfURLError(path, &error);
    EXPECT_TRUE(player) << (error ? error->description() : "");
    if (player) player->setDelegate(reports_);
    return player;
  }
  bool playToTheEnd(QVMAudioPlayer& player) {
    if (!player.play()) return false;
    return fnd::RunLoop::main().runUntil([&] { return reports_->finishes > 0; }, 120);
  }
  // What the sink heard from its start, the rest checked silent.
  ::testing::AssertionResult heard(const Samples& expected) {
    fnd::RunLoop::main().runFor(0.3);
    const auto& s = sink_->samples();
    if (s.size() < expected.size()) return ::testing::AssertionFailure() << "only " << s.size() << " samples";
    for (size_t i = 0; i < expected.size(); ++i) {
      if (s[i] != expected[i]) {
        return ::testing::AssertionFailure() << "sample " << i << ": " << s[i] << " != " << expected[i];
      }
    }
    if (!std::all_of(s.begin() + static_cast<long>(expected.size()), s.end(), [](int16_t v) { return v == 0; })) {
      return ::testing::AssertionFailure() << "sound after the end";
    }
    return ::testing::AssertionSuccess();
  }

  testsupport::VirtualTime time_;
  testsupport::TempDir dir_;
  std::shared_ptr<media::RecordingSink> sink_ = std::make_shared<media::RecordingSink>(16000, 1);
  std::shared_ptr<PlayerReports> reports_ = std::make_shared<PlayerReports>();
};

}  // namespace

// The regions [0, 16000] and [32000, 48000] of a 4 s recording play its first
// and third second back to back, boosted and through the echo, whose tail
// follows; the finish comes when the tail has played.
TEST_F(FilePlayer, regionsPlayBackToBackBoostedAndFilteredWithTheTail) {
  const Samples source = soundtest::randomSamples(64000, -20000, 20000, 11);
  soundtest::writePcmCaf(dir_.file("take.caf"), source);
  auto player = open(dir_.file("take.caf"));
  ASSERT_TRUE(player);
  player->setRegions(fnd::Value::array({fnd::Value::array({fnd::Value(0), fnd::Value(16000)}),
                                        fnd::Value::array({fnd::Value(32000), fnd::Value(48000)})}));
  player->setBoost(1.75f);
  player->setAudioFilter(echo());
  EXPECT_DOUBLE_EQ(player->duration(), 2.0);
  const double t0 = fnd::now();
  ASSERT_TRUE(playToTheEnd(*player));
  EXPECT_EQ(player->bufferByteSize(), 16000u);
  EXPECT_EQ(player->packetsPerRead(), 8000u);
  // Offline: the two seconds, boosted (saturated), through a fresh echo in
  // blocks of the player's read.
  Samples pieces(source.begin(), source.begin() + 16000);
  pieces.insert(pieces.end(), source.begin() + 32000, source.begin() + 48000);
  auto offline = echo();
  const Samples expected = soundtest::runFilter(*offline, boostedCopy(pieces, 1.75f), 8000);
  ASSERT_GE(expected.size(), pieces.size() + 8000);  // the tail
  EXPECT_TRUE(heard(expected));
  EXPECT_EQ(reports_->starts, 1);
  EXPECT_NEAR(reports_->finishTime - t0, expected.size() / 16000.0, 1e-6);
  EXPECT_FALSE(player->isPlaying());
}

// Without regions the whole file plays, boosted with saturation; without a
// filter there is no tail.
TEST_F(FilePlayer, withoutRegionsTheWholeFilePlays) {
  const Samples source = soundtest::randomSamples(16000 * 3 + 77, -30000, 30000, 3);
  soundtest::writePcmCaf(dir_.file("whole.caf"), source);
  auto player = open(dir_.file("whole.caf"));
  ASSERT_TRUE(player);
  player->setBoost(2.0f);
  EXPECT_NEAR(player->duration(), source.size() / 16000.0, 1e-9);
  ASSERT_TRUE(playToTheEnd(*player));
  EXPECT_TRUE(heard(boostedCopy(source, 2.0f)));
  // A boost of 1 (or 0) leaves the samples as read.
  for (float boost : {1.0f, 0.0f}) {
    sink_ = std::make_shared<media::RecordingSink>(16000, 1);
    media::AudioHardware::shared().setOutputDevice(sink_);
    reports_->finishes = 0;
    auto again = open(dir_.file("whole.caf"));
    again->setBoost(boost);
    ASSERT_TRUE(playToTheEnd(*again));
    EXPECT_TRUE(heard(source)) << boost;
  }
}

// A background mix reads 0.256 s at a time (8192 bytes) for a quick mix.
TEST_F(FilePlayer, aBackgroundMixReadsShorterBlocks) {
  soundtest::writePcmCaf(dir_.file("mix.caf"), soundtest::tone(300, 1));
  auto player = open(dir_.file("mix.caf"));
  auto mix = std::make_shared<QVMAudioFilter>();
  mix->setBgMusicVolume(0.3f);
  player->setAudioFilter(mix);
  ASSERT_TRUE(player->prepareToPlay());
  EXPECT_EQ(player->bufferByteSize(), 8192u);
  EXPECT_EQ(player->packetsPerRead(), 4096u);
}

// Pausing holds the play and its time; in the last 0.2 s it does nothing and
// the play runs to its end.
TEST_F(FilePlayer, pausesButNeverInTheLastFifthOfASecond) {
  const Samples source = soundtest::randomSamples(32000, -9000, 9000, 5);
  soundtest::writePcmCaf(dir_.file("p.caf"), source);
  auto player = open(dir_.file("p.caf"));
  ASSERT_TRUE(player->play());
  fnd::RunLoop::main().runFor(0.5);
  EXPECT_NEAR(player->currentTime(), 0.5, 1e-6);
  player->pause();
  EXPECT_TRUE(player->isPaused());
  fnd::RunLoop::main().runFor(1.0);
  EXPECT_NEAR(player->currentTime(), 0.5, 1e-6);
  ASSERT_TRUE(player->play());
  EXPECT_FALSE(player->isPaused());
  fnd::RunLoop::main().runFor(1.35);
  EXPECT_NEAR(player->currentTime(), 1.85, 1e-6);
  player->pause();  // 0.15 s left
  EXPECT_FALSE(player->isPaused());
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return reports_->finishes == 1; }, 5));
  Samples expected(source.begin(), source.begin() + 8000);
  expected.insert(expected.end(), 16000, 0);
  expected.insert(expected.end(), source.begin() + 8000, source.end());
  EXPECT_TRUE(heard(expected));
}

// Every failure is an error of "QVMAudioError" with the code of its step.
TEST_F(FilePlayer, failuresAreCodedErrors) {
  soundtest::writePcmCaf(dir_.file("stereo.caf"), soundtest::randomSamples(3200, -100, 100, 1), 2);
  ASSERT_TRUE(fnd::FileManager::writeFile(dir_.file("junk.caf"), std::string_view("caff but not really"), false));
  struct Case {
    std::string path;
    int64_t code;
  };
  const Case cases[] = {
      {dir_.file("missing.caf"), 7101}, {dir_.file("junk.caf"), 7101}, {dir_.file("stereo.caf"), 7102}};
  for (const Case& c : cases) {
    fnd::ErrorRef error;
    EXPECT_EQ(QVMAudioPlayer::initWithContentsOfURLError(c.path, &error), nullptr) << c.path;
    ASSERT_TRUE(error) << c.path;
    EXPECT_EQ(error->domain(), "QVMAudioError");
    EXPECT_EQ(error->code(), c.code) << c.path;
  }
  soundtest::writePcmCaf(dir_.file("ok.caf"), soundtest::tone(300, 1));
  auto player = open(dir_.file("ok.caf"));
  media::AudioHardware::shared().injectStartFailure(media::kSessionHardwareInUse, 1);
  QVMAudioPlayer::setSoftwareCodec(false);
  EXPECT_FALSE(player->play());
  ASSERT_TRUE(player->lastError());
  EXPECT_EQ(player->lastError()->code(), 7109);
  EXPECT_EQ(player->lastError()->userInfo().get("OSStatus").int64Value(), media::kSessionHardwareInUse);
  EXPECT_TRUE(QVMAudioPlayer::softwareCodec());
}
