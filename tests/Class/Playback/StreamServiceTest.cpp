// The local service's voices played through the stream player: what the sink
// hears is what the ffmpeg tool decodes from the service's file, the segment
// cache holds the file scrambled, and a second play asks the service nothing.
// A voice the service keeps as it was sent (16-bit PCM in a CAF, as a voice
// comment comes) plays the same way, also from inside it and from its cache.
#include <gtest/gtest.h>

#include <filesystem>

#include "Class/RUXI-Common/Media/Player/QVAudioPlayerX.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/AudioStream.h"
#include "Platform/Media/RecordingSink.h"
#include "tests/Class/Playback/PlaybackTestSupport.h"
#include "tests/DevServer/DevServerProcess.h"
#include "tests/support/TempAppHome.h"

namespace {

using namespace playbacktest;

// Checks voice playback end to end by comparing decoded samples instead of trusting player states
// alone. Each test takes a voice file from the service's data folder, has ffmpeg decode it as the
// reference, plays its URL through QVAudioPlayerX into a RecordingSink, and looks for the
// reference as one unbroken run in what the sink recorded. Two rounds with the same player cover
// the first fetch and then the replay from cache. One service process, started before the first
// test and deleted after the last, serves the whole suite, and SetUp fails a test early with the
// service's log if it is not running.
class ServiceVoices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = new devservertest::DevServerProcess(3, 4, 45); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  // The sound devices and the session are put back by their reset hooks.
  void SetUp() override { ASSERT_TRUE(service_ && service_->ok()) << (service_ ? service_->log() : ""); }
  // Advances by one character after a hit, so overlapping matches count too: "aa" occurs twice in
  // "aaa".
  static int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  testsupport::TempAppHome home_;
  testsupport::VirtualTime time_;
  // Static, so files and rows that one test adds to the service are still there for the other;
  // home_ and time_ are built anew for each test.
  static inline devservertest::DevServerProcess* service_ = nullptr;
};

TEST_F(ServiceVoices, AVoicePlaysFromTheServiceAndThenFromTheCache) {
  std::filesystem::path voices = std::filesystem::path(service_->dataDir()) / "media" / "audio";
  std::vector<std::filesystem::path> files;
  // The extension filter matters because the CAF test writes its files into this same folder.
  for (auto& entry : std::filesystem::directory_iterator(voices))
    if (entry.path().extension() == ".mp3") files.push_back(entry.path());
  ASSERT_FALSE(files.empty());
  // Directory order is unspecified; sorting makes the choice of file repeatable.
  std::sort(files.begin(), files.end());
  const std::filesystem::path file = files.front();
  std::string probe;
  ASSERT_EQ(testsupport::runCommand("ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels "
                                    "-of csv=p=0 '" +
                                        file.string() + "'",
                                    &probe),
            0);
  // ffprobe prints one line such as "44100,2": the rate stands before the comma, the channel count
  // after it.
  int rate = std::stoi(probe.substr(0, probe.find(','))), channels = std::stoi(probe.substr(probe.find(',') + 1));
  auto sink = std::make_shared<media::RecordingSink>(rate, uint32_t(channels));
  media::AudioHardware::shared().setOutputDevice(sink);
  std::string path = "/audio/" + file.filename().string();
  std::string url = "http://127.0.0.1:" + std::to_string(service_->httpPort()) + path;
  auto reference = ffmpegSamples(file.string());
  // The reference counts the samples of all channels, so 176400 samples at 44100 Hz in stereo make
  // 2 seconds.
  double seconds = double(reference.size()) / rate / channels;

  auto player = std::make_shared<QVAudioPlayerX>();
  for (int round = 0; round < 2; ++round) {
    // The sink keeps adding to one buffer over both rounds; this mark separates the new round's
    // samples from the earlier ones.
    size_t before = sink->samples().size();
    player->playWithUrlDuration(url, seconds);
    // State 3 also ends the wait, so a failed play reports the stream's error below instead of
    // using up the limit.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return player->state() == 5 || player->state() == 3; }, 600));
    ASSERT_EQ(player->state(), 5u) << (player->stream()->error() ? player->stream()->error()->description() : "");
    std::vector<int16_t> heard(sink->samples().begin() + int64_t(before), sink->samples().end());
    // Found whole, in order, in what the sink heard.
    bool found = false;
    // The bound is written as a sum because the sizes are unsigned: subtracting would wrap round
    // when less was heard than the reference holds.
    for (size_t k = 0; !found && k + reference.size() <= heard.size(); ++k)
      found = std::equal(reference.begin(), reference.end(), heard.begin() + int64_t(k));
    EXPECT_TRUE(found) << round;
  }
  // Two plays, yet the path stands in the service's log once: the second round sent no request for
  // it.
  EXPECT_EQ(countOf(service_->log(), path), 1);
  std::string cache = QVAudioPlayerX::cachePathForUrl(url);
  EXPECT_TRUE(pythonUnscrambled(cache, NQHTTPRequest::kDownloadScrambleByte) == readFileBytes(file.string()));
  EXPECT_EQ(QVAudioPlayerX::completedCachePathForUrl(url), cache);
}

TEST_F(ServiceVoices, APcmCafVoicePlaysAsFfmpegDecodesIt) {
  struct Case {
    // The key names the CAF file, the media row and the URL alike.
    const char* key;
    const char* make;  // ffmpeg's output options
    int rate;
    int channels;
  } cases[] = {
      {"pcm_mono_le", "-ar 16000 -ac 1 -c:a pcm_s16le", 16000, 1},
      {"pcm_stereo_be", "-ar 44100 -ac 2 -c:a pcm_s16be", 44100, 2},
  };
  const std::filesystem::path voices = std::filesystem::path(service_->dataDir()) / "media" / "audio";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Three seconds of a rising tone over noise, kept by the service as sent.
    const std::filesystem::path file = voices / (std::string(c.key) + ".caf");
    // The pitch climbs from 300 Hz to 1500 Hz and the noise hardly repeats, so the reference
    // cannot easily match at a wrong offset, as a steady tone could. The peak stays near 0.425 of
    // full scale, which avoids clipping.
    ASSERT_EQ(testsupport::runCommand("ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
                                      "'aevalsrc=0.4*sin(2*PI*(300+200*t)*t)+0.05*(random(0)-0.5):d=3' " +
                                      std::string(c.make) + " '" + file.string() + "'"),
              0);
    ASSERT_TRUE(service_->execute(std::string("INSERT INTO media(key, path, mime, length) VALUES('") + c.key +
                                  "', 'media/audio/" + c.key + ".caf', 'audio/x-caf', 3)"));
    // The address ends in .mp3 although the file is a CAF; the row inserted above ties the key to
    // the real path.
    const std::string url = "http://127.0.0.1:" + std::to_string(service_->httpPort()) + "/audio/" + c.key + ".mp3";
    auto reference = ffmpegSamples(file.string());
    // 48000 samples for the mono case and 264600 for the stereo one. An empty reference would
    // match anything, and the last second is cut from its end further down.
    ASSERT_EQ(reference.size(), size_t(3 * c.rate * c.channels));
    auto sink = std::make_shared<media::RecordingSink>(c.rate, uint32_t(c.channels));
    media::AudioHardware::shared().setOutputDevice(sink);

    auto player = std::make_shared<QVAudioPlayerX>();
    // From the service, then from the segment cache alone.
    for (int round = 0; round < 2; ++round) {
      const size_t before = sink->samples().size();
      player->playWithUrlDuration(url, 3);
      ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return player->state() == 5 || player->state() == 3; }, 600));
      ASSERT_EQ(player->state(), 5u) << (player->stream()->error() ? player->stream()->error()->description() : "");
      std::vector<int16_t> heard(sink->samples().begin() + int64_t(before), sink->samples().end());
      bool found = false;
      for (size_t k = 0; !found && k + reference.size() <= heard.size(); ++k)
        found = std::equal(reference.begin(), reference.end(), heard.begin() + int64_t(k));
      EXPECT_TRUE(found) << round;
    }
    // Has to come before the removal below, which deletes this very file.
    EXPECT_EQ(QVAudioPlayerX::completedCachePathForUrl(url), QVAudioPlayerX::cachePathForUrl(url));

    // A play from 2 s on (a remembered place) hears the last second, as decoded.
    std::filesystem::remove(QVAudioPlayerX::cachePathForUrl(url));
    // The .ranges file beside the cache goes as well, so that the play from 2 s starts with
    // nothing kept from the earlier rounds.
    std::filesystem::remove(QVAudioPlayerX::cachePathForUrl(url) + ".ranges");
    const size_t before = sink->samples().size();
    player->playWithUrlDurationStartTime(url, 3, 2);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return player->state() == 5 || player->state() == 3; }, 600));
    ASSERT_EQ(player->state(), 5u) << (player->stream()->error() ? player->stream()->error()->description() : "");
    std::vector<int16_t> heard(sink->samples().begin() + int64_t(before), sink->samples().end());
    // One second is rate times channels: 16000 samples in mono, 88200 in stereo.
    const std::vector<int16_t> lastSecond(reference.end() - c.rate * c.channels, reference.end());
    bool found = false;
    for (size_t k = 0; !found && k + lastSecond.size() <= heard.size(); ++k)
      found = std::equal(lastSecond.begin(), lastSecond.end(), heard.begin() + int64_t(k));
    EXPECT_TRUE(found);
    // Finding the last second is not enough, since a play from the start would contain it too. A
    // full play gives three seconds of samples, so the limit of two (32000 in the mono case) rules
    // that out while leaving room for some extra samples around the voice.
    EXPECT_LT(heard.size(), size_t(2 * c.rate * c.channels)) << "the first two seconds are not heard";
    player->stop();
  }
}

}  // namespace
