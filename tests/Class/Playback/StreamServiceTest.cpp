// The local service's voices played through the stream player: what the sink
// hears is what the ffmpeg tool decodes from the service's file, the segment
// cache holds the file scrambled, and a second play asks the service nothing.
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

class ServiceVoices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = new devservertest::DevServerProcess(3, 4, 45); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  // The sound devices and the session are put back by their reset hooks.
  void SetUp() override { ASSERT_TRUE(service_ && service_->ok()) << (service_ ? service_->log() : ""); }
  static int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  testsupport::TempAppHome home_;
  testsupport::VirtualTime time_;
  static inline devservertest::DevServerProcess* service_ = nullptr;
};

TEST_F(ServiceVoices, AVoicePlaysFromTheServiceAndThenFromTheCache) {
  std::filesystem::path voices = std::filesystem::path(service_->dataDir()) / "media" / "audio";
  std::vector<std::filesystem::path> files;
  for (auto& entry : std::filesystem::directory_iterator(voices))
    if (entry.path().extension() == ".mp3") files.push_back(entry.path());
  ASSERT_FALSE(files.empty());
  std::sort(files.begin(), files.end());
  const std::filesystem::path file = files.front();
  std::string probe;
  ASSERT_EQ(testsupport::runCommand("ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels "
                                    "-of csv=p=0 '" +
                                        file.string() + "'",
                                    &probe),
            0);
  int rate = std::stoi(probe.substr(0, probe.find(','))), channels = std::stoi(probe.substr(probe.find(',') + 1));
  auto sink = std::make_shared<media::RecordingSink>(rate, uint32_t(channels));
  media::AudioHardware::shared().setOutputDevice(sink);
  std::string path = "/audio/" + file.filename().string();
  std::string url = "http://127.0.0.1:" + std::to_string(service_->httpPort()) + path;
  auto reference = ffmpegSamples(file.string());
  double seconds = double(reference.size()) / rate / channels;

  auto player = std::make_shared<QVAudioPlayerX>();
  for (int round = 0; round < 2; ++round) {
    size_t before = sink->samples().size();
    player->playWithUrlDuration(url, seconds);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return player->state() == 5 || player->state() == 3; }, 600));
    ASSERT_EQ(player->state(), 5u) << (player->stream()->error() ? player->stream()->error()->description() : "");
    std::vector<int16_t> heard(sink->samples().begin() + int64_t(before), sink->samples().end());
    // Found whole, in order, in what the sink heard.
    bool found = false;
    for (size_t k = 0; !found && k + reference.size() <= heard.size(); ++k)
      found = std::equal(reference.begin(), reference.end(), heard.begin() + int64_t(k));
    EXPECT_TRUE(found) << round;
  }
  EXPECT_EQ(countOf(service_->log(), path), 1);
  std::string cache = QVAudioPlayerX::cachePathForUrl(url);
  EXPECT_TRUE(pythonUnscrambled(cache, NQHTTPRequest::kDownloadScrambleByte) == readFileBytes(file.string()));
  EXPECT_EQ(QVAudioPlayerX::completedCachePathForUrl(url), cache);
}

}  // namespace
