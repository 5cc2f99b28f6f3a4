// The stream player: an MP3 from a Range-aware loopback server played into the
// virtual sink, the scrambled segment cache and its completeness, the offline
// file preferred, seeks into missing ranges, the state mapping, reports of a
// replaced stream, the audio route (headset, earpiece setting, Bluetooth,
// proximity), and the failures a user meets (a transfer cut mid-way, a 404, a
// reply that is no audio, a disk that fills).
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "Class/RUXI-Common/Media/Player/QVAudioPlayerX.h"
#include "Class/RUXI-Common/Media/Player/QVAudioRoute.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/AudioStream.h"
#include "Platform/Media/RecordingSink.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "tests/Class/Playback/PlaybackTestSupport.h"

namespace {

using namespace playbacktest;

constexpr int kScramble = NQHTTPRequest::kDownloadScrambleByte;

class StateRecorder : public QVAudioPlayerXDelegate {
 public:
  void audioPlayerStateChanged(QVAudioPlayerX& player, unsigned long state) override {
    states.push_back(state);
    (void)player;
  }
  std::vector<unsigned long> states;
};

class StreamPlayerTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    media::AudioHardware::shared().resetForTesting();
    media::AudioSession::shared().resetForTesting();
    sink_ = std::make_shared<media::RecordingSink>(16000, 1);
    media::AudioHardware::shared().setOutputDevice(sink_);
    player_ = std::make_shared<QVAudioPlayerX>();
    recorder_ = std::make_shared<StateRecorder>();
    player_->setDelegate(recorder_);
  }
  void TearDown() override {
    player_.reset();
    fnd::RunLoop::main().drain();
    media::AudioHardware::shared().resetForTesting();
    media::AudioSession::shared().resetForTesting();
    PlaybackFixture::TearDown();
  }
  // Serves an MP3 of the length at the path; answers its URL.
  std::string serve(const std::string& path, double seconds, int frequency = 440) {
    mp3Path_ = makeMp3(seconds, 16000, 1, 32, frequency);
    mp3_ = readFileBytes(mp3Path_);
    media_.put(path, MediaFile{mp3_});
    return media_.url(path);
  }
  bool playToEnd(double seconds = 600) {
    return runUntil([&] { return player_->state() == 5 || player_->state() == 3 || player_->state() == 0; }, seconds);
  }
  std::string segmentFile(const std::string& url) { return QVAudioPlayerX::cachePathForUrl(url); }
  std::shared_ptr<media::RecordingSink> sink_;
  std::shared_ptr<QVAudioPlayerX> player_;
  std::shared_ptr<StateRecorder> recorder_;
  std::string mp3Path_, mp3_;
};

TEST_F(StreamPlayerTest, AnMp3FromTheServerPlaysAndFillsTheScrambledSegmentCache) {
  std::string url = serve("/s/a.mp3", 3.0);
  player_->playWithUrlDuration(url, 3);
  player_->setUrlId(url);
  ASSERT_TRUE(playToEnd());
  EXPECT_EQ(player_->state(), 5u);
  EXPECT_EQ(recorder_->states, (std::vector<unsigned long>{1, 2, 5}));
  // What the sink heard is what the ffmpeg tool decodes, sample for sample.
  auto reference = ffmpegSamples(mp3Path_);
  ASSERT_GT(reference.size(), 40000u);
  EXPECT_GE(offsetOf(sink_->samples(), reference, reference.size()), 0);
  // The segment cache: named by the URL's MD5, scrambled, complete.
  std::string file = segmentFile(url);
  std::string md5;
  testsupport::runCommand("printf %s '" + url + "' | md5sum", &md5);
  EXPECT_EQ(fnd::lastPathComponent(file), md5.substr(0, 32));
  EXPECT_TRUE(fnd::hasSuffix(fnd::deletingLastPathComponent(file), "/PermanentStore/segments2"));
  EXPECT_TRUE(pythonUnscrambled(file, kScramble) == mp3_);
  std::string ranges;
  testsupport::runCommand(
      "python3 -c 'import json,sys; d = json.load(open(sys.argv[1])); print(d[\"length\"], d[\"ranges\"])' '" + file +
          ".ranges'",
      &ranges);
  EXPECT_EQ(ranges, std::to_string(mp3_.size()) + " [[0, " + std::to_string(mp3_.size()) + "]]\n");
  EXPECT_TRUE(QVAudioPlayerX::audioAlreadyCachedWithUrl(url));
  EXPECT_EQ(QVAudioPlayerX::completedCachePathForUrl(url), file);
  EXPECT_EQ(media_.rangesFor("/s/a.mp3"), (std::vector<std::string>{""}));

  // A second play needs no network.
  size_t heard = sink_->samples().size();
  recorder_->states.clear();
  player_->playWithUrlDuration(url, 3);
  ASSERT_TRUE(playToEnd());
  EXPECT_EQ(recorder_->states, (std::vector<unsigned long>{1, 2, 5}));
  EXPECT_EQ(media_.requestsFor("/s/a.mp3").size(), 1u);
  std::vector<int16_t> second(sink_->samples().begin() + int64_t(heard), sink_->samples().end());
  EXPECT_GE(offsetOf(second, reference, reference.size()), 0);
}

TEST_F(StreamPlayerTest, TheDurationIsCorrectedFromTheBitRate) {
  std::string url = serve("/b/a.mp3", 6.0);
  std::string probe;
  ASSERT_EQ(
      testsupport::runCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + mp3Path_ + "'", &probe),
      0);
  // The caller's whole seconds are a first guess; the stream's bit rate corrects it.
  player_->playWithUrlDuration(url, 9);
  EXPECT_EQ(player_->duration(), 9);
  ASSERT_TRUE(runUntil([&] { return player_->state() == 2; }));
  EXPECT_NEAR(player_->duration(), std::stod(probe), 0.05);
  ASSERT_TRUE(playToEnd());
  EXPECT_NEAR(player_->currentTime(), std::stod(probe), 0.15);
  EXPECT_EQ(player_->progress(), 1.0);
}

TEST_F(StreamPlayerTest, AnOfflineFileIsPreferredScrambledOrNot) {
  signIn("u1");
  for (bool scrambled : {true, false}) {
    std::string path = scrambled ? "/o/scrambled.mp3" : "/o/plain.mp3";
    std::string url = media_.url(path);  // nothing is served there
    mp3Path_ = makeMp3(2.0, 16000, 1, 32, scrambled ? 330 : 550);
    mp3_ = readFileBytes(mp3Path_);
    auto row = storedRow(scrambled ? "p1" : "p2", url, 1000);
    row->setDownloadState(fnd::Value(int64_t{3}));
    row->setFileEncode(fnd::Value(scrambled));
    QVOfflineFileManager::getInstance()->prepareCachedItem();
    std::string local = *QVOfflineFileManager::localCacheAudioFilePathWithURL(url);
    std::string bytes = mp3_;
    if (scrambled)
      for (char& c : bytes) c = char(c ^ kScramble);
    writeFileBytes(local, bytes);
    size_t heard = sink_->samples().size();
    player_->playWithUrlDuration(url, 2);
    ASSERT_TRUE(playToEnd()) << path;
    EXPECT_EQ(player_->state(), 5u) << path;
    std::vector<int16_t> samples(sink_->samples().begin() + int64_t(heard), sink_->samples().end());
    auto reference = ffmpegSamples(mp3Path_);
    EXPECT_GE(offsetOf(samples, reference, reference.size()), 0) << path;
    EXPECT_TRUE(media_.requestsFor(path).empty()) << path;
    // Its segment cache was never made.
    EXPECT_FALSE(fnd::FileManager::fileExists(segmentFile(url))) << path;
    EXPECT_TRUE(QVAudioPlayerX::audioAlreadyCachedWithUrl(url));
  }
}

TEST_F(StreamPlayerTest, ASeekIntoAMissingRangeFetchesOnlyThatRange) {
  std::string url = serve("/k/long.mp3", 80.0);
  const int64_t length = int64_t(mp3_.size());
  player_->playWithUrlDuration(url, 80);
  ASSERT_TRUE(runUntil([&] { return player_->state() == 2; }));
  fnd::RunLoop::main().runFor(2);
  // The first transfer waits some 16 s of audio ahead of the play.
  auto held = [&] {
    std::unique_ptr<media::RangedCacheFile> file;
    media::RangedCacheFile::open(segmentFile(url), &file);
    return file->ranges();
  };
  auto first = held();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_LT(first[0].second, length / 2);
  player_->seekToProgress(0.75f);
  ASSERT_TRUE(runUntil([&] { return player_->state() == 2; }));
  fnd::RunLoop::main().runFor(1);
  auto ranges = media_.rangesFor("/k/long.mp3");
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0], "");
  ASSERT_TRUE(fnd::hasPrefix(ranges[1], "bytes="));
  int64_t at = std::stoll(ranges[1].substr(6));
  EXPECT_NEAR(double(at), 0.75 * double(length), 0.01 * double(length));
  EXPECT_TRUE(fnd::hasSuffix(ranges[1], "-"));
  EXPECT_NEAR(player_->currentTime(), 60, 1.5);
  // Played to its end from there: two ranges with the gap between them.
  ASSERT_TRUE(playToEnd());
  EXPECT_EQ(player_->state(), 5u);
  auto after = held();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1], (media::RangedCacheFile::Range{at, length}));
  EXPECT_FALSE(QVAudioPlayerX::completedCachePathForUrl(url));
  // Played again from the start: only the gap is asked for.
  player_->playWithUrlDuration(url, 80);
  ASSERT_TRUE(playToEnd());
  ranges = media_.rangesFor("/k/long.mp3");
  ASSERT_EQ(ranges.size(), 3u);
  EXPECT_EQ(ranges[2], "bytes=" + std::to_string(after[0].second) + "-" + std::to_string(at - 1));
  EXPECT_EQ(QVAudioPlayerX::completedCachePathForUrl(url), segmentFile(url));
  EXPECT_TRUE(pythonUnscrambled(segmentFile(url), kScramble) == mp3_);
}

TEST_F(StreamPlayerTest, StreamStatesMapToPlayerStates) {
  struct Case {
    int stream;
    unsigned long player;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 3}, {6, 6}, {9, 9}};
  for (const Case& c : cases) EXPECT_EQ(QVAudioPlayerX::playerStateForStreamState(c.stream), c.player) << c.stream;
  // An output that cannot start: failed, which the player reads as paused; a
  // hardware decoder in use turns the software decoder on for the next play.
  std::string url = serve("/m/a.mp3", 1.0);
  media::AudioHardware::shared().injectStartFailure(media::kSessionHardwareInUse, 1);
  player_->playWithUrlDuration(url, 1);
  ASSERT_TRUE(runUntil([&] { return player_->stream()->state() == media::AudioStream::kFailed; }));
  fnd::RunLoop::main().drain();
  EXPECT_EQ(player_->state(), 3u);
  EXPECT_EQ(recorder_->states.back(), 3u);
  EXPECT_TRUE(player_->useSoftwareCodec());
  player_->playWithUrlDuration(url, 1);
  EXPECT_TRUE(player_->stream()->useSoftwareDecoder());
  ASSERT_TRUE(playToEnd());
  EXPECT_EQ(player_->state(), 5u);
}

TEST_F(StreamPlayerTest, ReportsOfAReplacedStreamAreIgnored) {
  std::string first = serve("/r/1.mp3", 2.0, 300);
  std::string second = serve("/r/2.mp3", 2.0, 600);
  int reports = 0;
  fnd::NotificationCenter::defaultCenter().addObserver(this, media::kAudioStreamStateDidChangeNotification,
                                                       [&](const fnd::Notification&) { ++reports; });
  player_->playWithUrlDuration(first, 2);
  auto replaced = player_->stream();
  player_->playWithUrlDuration(second, 2);
  ASSERT_TRUE(playToEnd());
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
  // The first stream reported (waiting, then stopped), and nobody heard it.
  EXPECT_EQ(replaced->state(), media::AudioStream::kStopped);
  EXPECT_EQ(reports, 2 + 3);
  EXPECT_EQ(recorder_->states, (std::vector<unsigned long>{1, 2, 5}));
  EXPECT_EQ(player_->url(), second);
}

TEST_F(StreamPlayerTest, PullingTheHeadsetPausesAndPluggingItInResumesOnlyThatPause) {
  auto& session = media::AudioSession::shared();
  session.plugHeadset();
  std::string url = serve("/h/a.mp3", 30.0);
  player_->playWithUrlDuration(url, 30);
  ASSERT_TRUE(runUntil([&] { return player_->state() == 2; }));
  EXPECT_EQ(session.outputOverride(), media::OutputOverride::None);  // headset: no loudspeaker
  session.unplugHeadset();
  ASSERT_TRUE(runUntil([&] { return player_->state() == 3; }));
  EXPECT_TRUE(player_->pauseFromInner());
  EXPECT_EQ(session.outputOverride(), media::OutputOverride::Speaker);
  session.plugHeadset();
  ASSERT_TRUE(runUntil([&] { return player_->state() == 2; }));
  EXPECT_FALSE(player_->pauseFromInner());
  // The user's own pause stays through a pull and a plug.
  player_->pause();
  fnd::RunLoop::main().runFor(0.5);
  session.unplugHeadset();
  fnd::RunLoop::main().runFor(0.5);
  session.plugHeadset();
  fnd::RunLoop::main().runFor(0.5);
  EXPECT_EQ(player_->state(), 3u);
  EXPECT_EQ(recorder_->states, (std::vector<unsigned long>{1, 2, 3, 2, 3}));
  player_->stop();
}

TEST_F(StreamPlayerTest, TheEarpieceSettingBluetoothAndTheProximitySensorFollowTheRoute) {
  auto& session = media::AudioSession::shared();
  auto settings = WSQVUserSettings::getInstance();
  settings->setHeadphoneModeOn(true);
  session.setProximityMonitoringEnabled(true);
  std::string url = serve("/e/a.mp3", 30.0);
  player_->playWithUrlDuration(url, 30);
  ASSERT_TRUE(runUntil([&] { return player_->state() == 2; }));
  // Earpiece: no loudspeaker override; and any state change turns the sensor off.
  EXPECT_EQ(session.outputOverride(), media::OutputOverride::None);
  EXPECT_FALSE(session.proximityMonitoringEnabled());
  // The setting turned off while playing: the loudspeaker at once.
  settings->setHeadphoneModeOn(false);
  fnd::NotificationCenter::defaultCenter().post(kQVHeadsetModeChangedNotification);
  EXPECT_EQ(session.outputOverride(), media::OutputOverride::Speaker);
  EXPECT_FALSE(QVAudioRouteEarpieceWanted());
  // A Bluetooth output: playback only, and no loudspeaker override.
  session.connectBluetooth(media::kPortBluetoothA2DP);
  fnd::RunLoop::main().drain();
  EXPECT_TRUE(QVAudioRouteHeadsetConnected());
  EXPECT_EQ(session.category(), media::kSessionCategoryPlayback);
  EXPECT_EQ(session.outputOverride(), media::OutputOverride::None);
  // It goes away while playing: paused by the player, back to play-and-record.
  session.disconnectBluetooth();
  ASSERT_TRUE(runUntil([&] { return player_->state() == 3; }));
  EXPECT_TRUE(player_->pauseFromInner());
  EXPECT_EQ(session.category(), media::kSessionCategoryPlayAndRecord);
  EXPECT_EQ(session.outputOverride(), media::OutputOverride::Speaker);
  player_->stop();
}

// ---- Failures a user meets: each ends in a clear error with no file reported complete ----

TEST_F(StreamPlayerTest, FailedTransfersEndPausedWithAnErrorAndNoCompleteCache) {
  std::string mp3 = readFileBytes(makeMp3(4.0));
  struct Case {
    const char* path;
    MediaFile file;
    int64_t code;
    bool somethingPlayed;
  } cases[] = {
      {"/f/cut.mp3", MediaFile{mp3, "audio/mpeg", 200, mp3.size() / 2}, media::kAudioStreamNetworkError, true},
      {"/f/missing.mp3", MediaFile{mp3, "audio/mpeg", 404}, media::kAudioStreamHTTPError, false},
      {"/f/page.mp3", MediaFile{"<html><body>sign in</body></html>", "text/html"}, media::kAudioStreamNotAudioError,
       false},
  };
  for (const Case& c : cases) {
    media_.put(c.path, c.file);
    std::string url = media_.url(c.path);
    recorder_->states.clear();
    player_->playWithUrlDuration(url, 4);
    ASSERT_TRUE(playToEnd()) << c.path;
    EXPECT_EQ(player_->state(), 3u) << c.path;
    EXPECT_EQ(recorder_->states.back(), 3u) << c.path;
    auto error = player_->stream()->error();
    ASSERT_TRUE(error) << c.path;
    EXPECT_EQ(error->domain(), media::kAudioStreamErrorDomain) << c.path;
    EXPECT_EQ(error->code(), c.code) << c.path << " " << error->description();
    EXPECT_FALSE(QVAudioPlayerX::completedCachePathForUrl(url)) << c.path;
    EXPECT_FALSE(QVAudioPlayerX::audioAlreadyCachedWithUrl(url)) << c.path;
    bool played = std::find(recorder_->states.begin(), recorder_->states.end(), 2u) != recorder_->states.end();
    EXPECT_EQ(played, c.somethingPlayed) << c.path;
  }
  EXPECT_EQ(player_->stream()->error()->userInfo()["contentType"].string(), "text/html");
}

TEST_F(StreamPlayerTest, ADiskThatFillsEndsTheStreamWithACacheError) {
  std::string url = serve("/d/a.mp3", 20.0);
  ASSERT_GT(mp3_.size(), 60000u);
  // Files may not grow past 32 KiB while the stream writes its cache.
  struct rlimit previous {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = previous;
  limited.rlim_cur = 32 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  player_->playWithUrlDuration(url, 20);
  bool ended = playToEnd();
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(ended);
  EXPECT_EQ(player_->state(), 3u);
  auto error = player_->stream()->error();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), media::kAudioStreamCacheError) << error->description();
  EXPECT_FALSE(QVAudioPlayerX::completedCachePathForUrl(url));
  // What the cache holds is the start of the file, as it came.
  std::string held = pythonUnscrambled(segmentFile(url), kScramble);
  EXPECT_EQ(held.size(), 32u * 1024);
  EXPECT_TRUE(held == mp3_.substr(0, held.size()));
}

}  // namespace
