// The background mixers over in-memory music: the loop's wrap and continuity,
// the custom mix's wrap inside a block, short and failing music, volumes and
// saturation, each sample checked against its own computation.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioMixerFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioSimpleMixFilter.h"
#include "Platform/Foundation/AppHome.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/TempAppHome.h"

namespace {

using soundtest::Samples;

int16_t expectedMix(int16_t voice, int16_t background, float volume) {
  return QVMAudioFilterUtility::mixed(voice,
                                      QVMAudioFilterUtility::saturatedSample(static_cast<float>(background) * volume));
}

TEST(MixerFilter, loopsTheClipWithoutAGapAcrossBlocks) {
  const Samples clip = soundtest::randomSamples(1000, -8000, 8000, 31);
  QVMAudioMixerFilter f(clip, 0.6f);
  const Samples voice = soundtest::randomSamples(2500 + 1700, -8000, 8000, 32);
  Samples block(voice.begin(), voice.begin() + 2500);
  ASSERT_EQ(f.doFilterSampleNumber(block.data(), 2500), 2500u);
  Samples second(voice.begin() + 2500, voice.end());
  ASSERT_EQ(f.doFilterSampleNumber(second.data(), 1700), 1700u);
  block.insert(block.end(), second.begin(), second.end());
  for (size_t k = 0; k < voice.size(); ++k) {
    ASSERT_EQ(block[k], expectedMix(voice[k], clip[k % 1000], 0.6f)) << k;
  }
  EXPECT_EQ(f.currentSampleNumber(), 4200u);
}

TEST(MixerFilter, volumesAndEmptyClips) {
  struct Case {
    float volume;
    float used;
  };
  const Case cases[] = {{0.0f, 1.0f}, {-2.0f, 1.0f}, {0.3f, 0.3f}, {2.5f, 2.5f}};
  for (const Case& c : cases) {
    QVMAudioMixerFilter f({20000, -20000}, c.volume);
    EXPECT_FLOAT_EQ(f.bgMusicVolume(), c.used);
    Samples block = {30000, -30000, 0, 100};
    f.doFilterSampleNumber(block.data(), 4);
    EXPECT_EQ(block[0], expectedMix(30000, 20000, c.used));
    EXPECT_EQ(block[1], expectedMix(-30000, -20000, c.used));
    EXPECT_EQ(block[2], expectedMix(0, 20000, c.used));
  }
  // Loud voice under a loud loop saturates.
  QVMAudioMixerFilter loud({32767, -32768}, 1.0f);
  Samples block = {32767, -32768};
  loud.doFilterSampleNumber(block.data(), 2);
  EXPECT_EQ(block[0], 32767);
  EXPECT_EQ(block[1], -32767);
  // A clip without samples leaves the voice alone.
  QVMAudioMixerFilter empty({}, 1.0f);
  const Samples voice = soundtest::randomSamples(3000, -32768, 32767, 1);
  EXPECT_EQ(soundtest::runFilter(empty, voice, 1024), voice);
}

// A loop clip longer than ten minutes is cut to its first ten minutes when
// loaded, whatever its header says; its samples are kept as they are.
TEST(MixerFilter, longClipsAreCutToTenMinutesWhenLoaded) {
  testsupport::TempAppHome home;
  const size_t over = QVMAudioMixerFilter::kMaxCarrierSamples + 16000 * 5;
  Samples clip(over);
  for (size_t k = 0; k < over; ++k) clip[k] = static_cast<int16_t>((k * 7919) % 20001 - 10000);
  const std::string path = fnd::AppHome::documentsPath() + "/long.caf";
  soundtest::writePcmCaf(path, clip);
  auto f = QVMAudioMixerFilter::initWithFilterPathBgMusicVolume(path, 1.0f);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->carrierSampleCount(), QVMAudioMixerFilter::kMaxCarrierSamples);
  EXPECT_TRUE(std::equal(f->carrierSamples().begin(), f->carrierSamples().end(), clip.begin()));
}

// In-memory stereo music for the custom mix; can fail reads on request.
class MemoryMusic : public QVMAudioSimpleMixFilter::CarrierFile {
 public:
  explicit MemoryMusic(Samples frames) : frames_(std::move(frames)) {}
  uint64_t frameCount() const override { return frames_.size() / 2; }
  int64_t readFrames(uint64_t start, uint32_t count, int16_t* out) override {
    ++reads;
    if (failReads) return -1;
    const uint64_t n = std::min<uint64_t>(count, frameCount() - std::min(start, frameCount()));
    std::copy_n(frames_.data() + start * 2, n * 2, out);
    return static_cast<int64_t>(n);
  }
  bool failReads = false;
  int reads = 0;

 private:
  Samples frames_;
};

TEST(SimpleMixFilter, wrapsToTheMusicStartInsideABlock) {
  // 3000 frames of music: left channel random, right channel a constant the mix
  // must never use.
  Samples music;
  const Samples left = soundtest::randomSamples(3000, -9000, 9000, 41);
  for (int16_t v : left) {
    music.push_back(v);
    music.push_back(31000);
  }
  QVMAudioSimpleMixFilter f(std::make_unique<MemoryMusic>(music), 0.6f);
  EXPECT_EQ(f.carrierSampleCount(), 3000u);
  const Samples voice = soundtest::randomSamples(7000, -9000, 9000, 42);
  const Samples out = soundtest::runFilter(f, voice, 2048);
  ASSERT_EQ(out.size(), voice.size());
  for (size_t k = 0; k < voice.size(); ++k) {
    ASSERT_EQ(out[k], expectedMix(voice[k], left[k % 3000], 0.6f)) << k;
  }
}

TEST(SimpleMixFilter, shortOrFailingMusicIsSilenceNotNoise) {
  Samples music;
  const Samples left = soundtest::randomSamples(500, -9000, 9000, 51);
  for (int16_t v : left) {
    music.push_back(v);
    music.push_back(v);
  }
  // Music shorter than the block: what the file holds is read, the rest of the
  // block is silence.
  {
    QVMAudioSimpleMixFilter f(std::make_unique<MemoryMusic>(music), 1.0f);
    const Samples voice = soundtest::randomSamples(2048, -9000, 9000, 52);
    Samples block = voice;
    ASSERT_EQ(f.doFilterSampleNumber(block.data(), 2048), 2048u);
    for (size_t k = 0; k < 2048; ++k) {
      const int16_t background = k < 500 ? left[k] : 0;
      ASSERT_EQ(block[k], expectedMix(voice[k], background, 1.0f)) << k;
    }
  }
  // A failing read mixes nothing.
  {
    auto file = std::make_unique<MemoryMusic>(music);
    file->failReads = true;
    QVMAudioSimpleMixFilter f(std::move(file), 1.0f);
    const Samples voice = soundtest::randomSamples(1024, -32768, 32767, 53);
    EXPECT_EQ(soundtest::runFilter(f, voice, 256), voice);
  }
  // A preset choice has no music: the voice passes unchanged.
  {
    QVMAudioSimpleMixFilter f{fnd::Value()};
    const Samples voice = soundtest::randomSamples(1024, -32768, 32767, 54);
    EXPECT_EQ(soundtest::runFilter(f, voice, 256), voice);
  }
}

}  // namespace
