// Music clips: the library folder's songs with their tags, the re-encode of a
// time range to 16-bit PCM stereo at 16 kHz (checked with ffprobe, sndfile-info
// and ffmpeg's own decode of the song), the pass-through export over whole
// seconds, and the failures a user meets (no path, a song that cannot be read
// or breaks off, a disk that fills).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "Class/RUXI-Common/Media/Audio/QVMAQUtils.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioFile.h"
#include "Platform/Media/MusicLibrary.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using soundtest::Samples;

struct Outcome {
  int successes = 0;
  int failures = 0;
  fnd::ErrorRef error;
  int64_t lastProgress = 0;
  bool done() const { return successes + failures > 0; }
};

class MusicClips : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!soundtest::haveTool("ffmpeg") || !soundtest::haveTool("ffprobe")) GTEST_SKIP() << "needs ffmpeg and ffprobe";
    media::MusicLibrary::setFolder(dir_.path());
  }
  std::string makeSong(const std::string& name, const std::string& extra) {
    const std::string path = dir_.file(name);
    EXPECT_EQ(testsupport::runCommand("ffmpeg -v error -y -f lavfi -i 'sine=frequency=330:duration=8' -f lavfi -i "
                                      "'sine=frequency=520:duration=8' -filter_complex amerge=inputs=2 -ar 44100 " +
                                      extra + " " + path),
              0);
    return path;
  }
  Outcome cut(const std::string& song, const std::string& clip, float begin, float end, bool passThrough) {
    auto outcome = std::make_shared<Outcome>();
    QVMAQUtils::
        convertMusicUrlExportAudioPathBeginTimeEndTimeOriginSamplingRateSuccessBlockFailureBlockConvertProgressBlock(
            song, clip, begin, end, passThrough, [outcome] { ++outcome->successes; },
            [outcome](const fnd::ErrorRef& e, bool) {
              fnd::dispatchMain([outcome, e] {
                ++outcome->failures;
                outcome->error = e;
              });
            },
            [outcome](int64_t bytes) { fnd::dispatchMain([outcome, bytes] { outcome->lastProgress = bytes; }); });
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return outcome->done(); }, 60));
    fnd::RunLoop::main().drain();
    return *outcome;
  }
  static std::string probe(const std::string& path, const std::string& entries) {
    std::string out;
    testsupport::runCommand("ffprobe -v error -show_entries " + entries + " -of csv=p=0 " + path, &out);
    return out;
  }

  testsupport::VirtualTime time_;
  testsupport::TempDir dir_;
};

}  // namespace

TEST_F(MusicClips, theLibraryListsItsSongsWithTheirTags) {
  makeSong("b-song.mp3", "-metadata title='Second Song' -metadata artist='Band'");
  makeSong("a-untitled.m4a", "");
  ASSERT_TRUE(fnd::FileManager::writeFile(dir_.file("notes.txt"), std::string_view("not a song"), false));
  ASSERT_TRUE(fnd::FileManager::writeFile(dir_.file(".hidden.mp3"), std::string_view("x"), false));
  const auto items = media::MusicLibrary::items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].title, "a-untitled");
  EXPECT_EQ(items[0].artist, "");
  EXPECT_EQ(items[1].title, "Second Song");
  EXPECT_EQ(items[1].artist, "Band");
  EXPECT_EQ(items[1].assetURL, dir_.file("b-song.mp3"));
  EXPECT_NEAR(items[1].duration, 8.0, 0.1);
  EXPECT_NE(items[0].persistentID, items[1].persistentID);
  EXPECT_EQ(media::MusicLibrary::timeScaleOfFirstTrack(items[1].assetURL), 44100);
}

// 1.5 s to 4.0 s of a 44.1 kHz song: exactly 2.5 s of stereo 16-bit PCM at
// 16 kHz with the stereo layout, as ffprobe and sndfile-info read it, and the
// song's own sound there, as ffmpeg decodes and resamples it.
TEST_F(MusicClips, aReencodedClipCoversTheExactRange) {
  const std::string song = makeSong("song.mp3", "");
  const std::string clip = dir_.file("clip.caf");
  const Outcome outcome = cut(song, clip, 1.5f, 4.0f, false);
  ASSERT_EQ(outcome.successes, 1) << (outcome.error ? outcome.error->description() : "");
  EXPECT_EQ(outcome.lastProgress, 40000 * 4);
  EXPECT_EQ(probe(clip, "stream=codec_name,sample_rate,channels,channel_layout,duration_ts"),
            "pcm_s16le,16000,2,stereo,40000\n");
  if (soundtest::haveTool("sndfile-info")) {
    std::string info;
    testsupport::runCommand("sndfile-info " + clip, &info);
    EXPECT_NE(info.find("Frames      : 40000"), std::string::npos) << info;
    EXPECT_NE(info.find("Channels    : 2"), std::string::npos) << info;
    EXPECT_NE(info.find("Sample Rate : 16000"), std::string::npos) << info;
  }
  uint32_t channels = 0;
  const Samples ours = soundtest::readPcmCaf(clip, &channels);
  ASSERT_EQ(channels, 2u);
  ASSERT_EQ(ours.size(), 80000u);
  const std::string whole = dir_.file("whole.raw");
  ASSERT_EQ(testsupport::runCommand("ffmpeg -v error -y -i " + song + " -ar 16000 -ac 2 -f s16le " + whole), 0);
  const Samples reference = soundtest::readRaw(whole);
  ASSERT_GE(reference.size(), 2u * (24000 + 40000));
  // Resamplers differ a little: the clip matches the reference's 1.5 s..4.0 s
  // far better than any other offset would.
  double signal = 0;
  double noise = 0;
  for (size_t i = 2000; i < ours.size() - 2000; ++i) {
    const double r = reference[2 * 24000 + i];
    signal += r * r;
    noise += (ours[i] - r) * (ours[i] - r);
  }
  EXPECT_GT(10 * std::log10(signal / noise), 25.0);
}

// The pass-through keeps the song's MP3 packets over whole seconds: 0.7 s to
// 3.9 s gives 0 s to 3 s.
TEST_F(MusicClips, aPassThroughClipKeepsTheSongsPacketsOverWholeSeconds) {
  const std::string song = makeSong("song.mp3", "");
  const std::string clip = dir_.file("hq.caf");
  const Outcome outcome = cut(song, clip, 0.7f, 3.9f, true);
  ASSERT_EQ(outcome.successes, 1) << (outcome.error ? outcome.error->description() : "");
  EXPECT_EQ(probe(clip, "stream=codec_name,sample_rate,channels"), "mp3,44100,2\n");
  std::string duration = probe(clip, "format=duration");
  EXPECT_NEAR(std::stod(duration), 3.0, 2 * 1152 / 44100.0);
}

TEST_F(MusicClips, failuresReachTheFailureBlock) {
  // No clip path: at once, on the calling thread.
  int calls = 0;
  fnd::ErrorRef error;
  QVMAQUtils::
      convertMusicUrlExportAudioPathBeginTimeEndTimeOriginSamplingRateSuccessBlockFailureBlockConvertProgressBlock(
          dir_.file("song.mp3"), "", 0, 10, false, [] { FAIL() << "no success"; },
          [&](const fnd::ErrorRef& e, bool flag) {
            ++calls;
            error = e;
            EXPECT_FALSE(flag);
          },
          nullptr);
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), 0);

  // A song that is not there, and one that breaks off: failures, never a clip.
  for (bool passThrough : {false, true}) {
    const Outcome missing = cut(dir_.file("missing.mp3"), dir_.file("m.caf"), 0, 5, passThrough);
    EXPECT_EQ(missing.successes, 0);
    EXPECT_EQ(missing.failures, 1);
  }
  const std::string fixture = testsupport::sourceDir() + "/tests/fixtures/media/speech-aac.caf";
  auto bytes = fnd::FileManager::readFile(fixture);
  ASSERT_TRUE(bytes);
  fnd::Bytes broken = *bytes;
  for (size_t i = broken.size() / 2; i < broken.size() / 2 + 3000 && i < broken.size(); ++i) broken[i] ^= 0x5A;
  ASSERT_TRUE(fnd::FileManager::writeFile(dir_.file("broken.caf"), broken, false));
  const Outcome brokenOutcome = cut(dir_.file("broken.caf"), dir_.file("b.caf"), 0, 60, false);
  EXPECT_EQ(brokenOutcome.successes, 0);
  EXPECT_EQ(brokenOutcome.failures, 1);

  // The disk fills while the clip is written.
  const std::string song = makeSong("song.mp3", "");
  soundtest::FillingDisk disk;
  disk.leaveRoom(64 * 1024);
  const Outcome full = cut(song, disk.file("full.caf"), 0, 8, false);
  disk.release();
  EXPECT_EQ(full.successes, 0);
  ASSERT_EQ(full.failures, 1);
  EXPECT_EQ(full.error->code(), media::kFileDiskFullErr);
}
