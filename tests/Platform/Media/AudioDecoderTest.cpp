// Decoding and resampling other files (WAV, MP3, M4A, CAF) against the ffmpeg
// tool's own decode of the same fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "Platform/Media/AACFileConverter.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioFile.h"
#include "tests/Platform/Media/MediaTestUtil.h"

using namespace media;

TEST(AudioDecoder, DecodesAndResamplesLikeTheReferenceTool) {
  testsupport::TempDir dir;
  const std::string raw = dir.file("src.raw");
  auto source = mediatest::speechLike(44100 * 2 + 333, 2, 44100, 21);
  mediatest::writeBytes(raw, mediatest::asBytes(source));
  struct Case {
    const char* name;
    const char* encode;  // ffmpeg output options
    uint32_t formatID;
    double outRate;
    uint32_t outChannels;
  } cases[] = {
      {"src.wav", "-c:a pcm_s16le", kFormatLinearPCM, 16000, 1},
      {"src.mp3", "-c:a libmp3lame -b:a 96k", fourCC(".mp3"), 16000, 1},
      {"src.m4a", "-c:a aac -b:a 96k", kFormatMPEG4AAC, 16000, 2},
      {"src2.wav", "-c:a pcm_s16le", kFormatLinearPCM, 0, 0},
      {"pcm.caf", "-c:a pcm_s16le", kFormatLinearPCM, 16000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    ASSERT_EQ(0, testsupport::runCommand("ffmpeg -v error -y -f s16le -ar 44100 -ac 2 -i '" + raw + "' " + c.encode +
                                         " '" + path + "'"));
    std::unique_ptr<AudioDecoder> dec;
    ASSERT_EQ(kNoErr, AudioDecoder::open(path, c.outRate, c.outChannels, &dec));
    EXPECT_EQ(c.formatID, dec->sourceFormat().formatID);
    EXPECT_EQ(44100, dec->sourceFormat().sampleRate);
    EXPECT_EQ(2u, dec->sourceFormat().channelsPerFrame);
    EXPECT_NEAR(double(source.size() / 2) / 44100, dec->duration(), 0.06);  // containers round to their packets
    std::vector<int16_t> ours;
    ASSERT_EQ(kNoErr, dec->readAll(ours));
    std::string opts;
    if (c.outRate) opts = "-ar " + std::to_string(int(c.outRate)) + " -ac " + std::to_string(c.outChannels);
    std::string theirs = mediatest::ffmpegDecode(path, opts);
    EXPECT_EQ(theirs.size(), ours.size() * 2);
    EXPECT_TRUE(theirs == mediatest::asBytes(ours));
  }
  std::unique_ptr<AudioDecoder> dec;
  EXPECT_EQ(kFileNotFoundErr, AudioDecoder::open(dir.file("none.mp3"), 0, 0, &dec));
  mediatest::writeBytes(dir.file("text.mp3"), "this is no audio at all");
  EXPECT_NE(kNoErr, AudioDecoder::open(dir.file("text.mp3"), 0, 0, &dec));
}

// A real AAC recording (speech from espeak-ng through our converter into CAF)
// with 3 KB of its audio overwritten in the middle. ffmpeg's strict decode
// (-xerror) stops on it, and so does ours: a clear status, never a frame count
// read out of a failure; the frames before the damage come out first.
TEST(AudioDecoder, ACorruptedAacRecordingEndsInAnError) {
  if (!mediatest::haveTool("espeak-ng")) GTEST_SKIP() << "espeak-ng is not installed";
  testsupport::TempDir dir;
  const std::string wav = dir.file("speech.wav");
  ASSERT_EQ(0, testsupport::runCommand("espeak-ng -s 150 -w '" + wav +
                                       "' 'A recording long enough to be damaged in the middle of its sound.'"));
  const std::string good = dir.file("good.caf");
  ASSERT_EQ(kNoErr, AACFileConverter::convert(wav, good, 0));
  std::vector<int16_t> whole;
  ASSERT_EQ(kNoErr, decodeAudioFile(good, 0, 0, whole));
  const std::string bad = dir.file("bad.caf");
  mediatest::writeBytes(bad, mediatest::corruptedInTheMiddle(mediatest::readBytes(good), 3000, 40));
  EXPECT_EQ(0, testsupport::runCommand("ffmpeg -v quiet -xerror -i '" + good + "' -f null -"));
  EXPECT_NE(0, testsupport::runCommand("ffmpeg -v quiet -xerror -i '" + bad + "' -f null -"));

  std::unique_ptr<AudioDecoder> dec;
  ASSERT_EQ(kNoErr, AudioDecoder::open(bad, 0, 0, &dec));
  std::vector<int16_t> block(4096);
  int64_t frames = 0, total = 0;
  OSStatus status = kNoErr;
  while ((status = dec->read(block.data(), 4096, &frames)) == kNoErr && frames > 0) {
    ASSERT_LE(frames, 4096);
    ASSERT_TRUE(std::equal(block.begin(), block.begin() + frames, whole.begin() + total)) << "at frame " << total;
    total += frames;
  }
  EXPECT_EQ(kCodecFailedError, status);
  EXPECT_EQ(0, frames);
  EXPECT_GT(total, 0);
  EXPECT_LT(total, int64_t(whole.size()) / 2 + 2048);
  // Failed stays failed.
  EXPECT_EQ(kCodecFailedError, dec->read(block.data(), 4096, &frames));
  EXPECT_EQ(0, frames);

  std::vector<int16_t> out;
  EXPECT_EQ(kCodecFailedError, decodeAudioFile(bad, 16000, 1, out));
  EXPECT_EQ(kCodecFailedError, decodeAudioFile(bad, 44100, 2, out));
  // The converter's stage: the error, and no destination.
  const std::string dst = dir.file("out.caf");
  EXPECT_EQ(kCodecFailedError, AACFileConverter::convert(bad, dst, 0));
  EXPECT_FALSE(std::ifstream(dst).good());
  EXPECT_FALSE(std::ifstream(dst + ".converting").good());
}

// Damaged files that decode to no frame at all: an AAC CAF whose data chunk is
// gone, one whose cookie's size swallowed the data chunk, a PCM WAV whose
// format tag names another codec (MP3 in the kept file; others made from it
// here). ffmpeg refuses each of them (-xerror); so does the decoder, and the
// converter writes no file, instead of an empty sound and a 150-byte AAC file.
// The undamaged sources decode.
TEST(AudioDecoder, AFileThatGivesNoFrameEndsInAnError) {
  testsupport::TempDir dir;
  const std::string kept = testsupport::sourceDir() + "/tests/fixtures/media/";
  const std::string wav = mediatest::readBytes(kept + "damaged/wav-pcm-tagged-mp3.wav");
  ASSERT_GT(wav.size(), 44u);
  auto tagged = [&](uint16_t tag) {
    std::string bytes = wav;
    bytes[20] = char(tag & 0xFF);
    bytes[21] = char(tag >> 8);
    const std::string path = dir.file("tag-" + std::to_string(tag) + ".wav");
    mediatest::writeBytes(path, bytes);
    return path;
  };
  struct Case {
    std::string path;
    bool damaged;
    OSStatus expect;  // the status the decode ends in
  } cases[] = {
      {kept + "speech-aac.caf", false, kNoErr},
      {tagged(0x0001), false, kNoErr},  // the WAV as it was: PCM
      {kept + "damaged/aac-no-data-chunk.caf", true, kFileInvalidFileError},
      {kept + "damaged/aac-cookie-over-the-data.caf", true, kFileInvalidFileError},
      {kept + "damaged/wav-pcm-tagged-mp3.wav", true, kCodecFailedError},
      {tagged(0x0002), true, kCodecFailedError},  // MS ADPCM
      {tagged(0x0050), true, kCodecFailedError},  // MPEG audio layer 2
      {tagged(0x00FF), true, kCodecFailedError},  // AAC
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.damaged, testsupport::runCommand("ffmpeg -v quiet -xerror -i '" + c.path + "' -f null -") != 0);
    std::unique_ptr<AudioDecoder> dec;
    ASSERT_EQ(kNoErr, AudioDecoder::open(c.path, 0, 0, &dec));
    std::vector<int16_t> out;
    EXPECT_EQ(c.expect, dec->readAll(out));
    EXPECT_EQ(c.damaged, out.empty());
    // The failure stays.
    std::vector<int16_t> block(1024 * dec->outputFormat().channelsPerFrame);
    int64_t frames = -1;
    EXPECT_EQ(c.expect, dec->read(block.data(), 1024, &frames));
    EXPECT_EQ(0, frames);
    // Resampled and mixed, the same verdict.
    std::vector<int16_t> mixed;
    EXPECT_EQ(c.expect, decodeAudioFile(c.path, 44100, 2, mixed));
    const std::string dst = dir.file("out.caf");
    EXPECT_EQ(c.expect, AACFileConverter::convert(c.path, dst, 0));
    EXPECT_EQ(!c.damaged, std::ifstream(dst).good());
    EXPECT_FALSE(std::ifstream(dst + ".converting").good());
    std::remove(dst.c_str());
  }
}
