// Helpers of the conversion-chain suite: a publish job that records what the
// chain asks of it, spoken fixtures and ffprobe reads.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <vector>

#include "Class/RUXI-Common/Media/Audio/QVAudioConverterJob.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"

namespace soundtest {

// Records every call in order ("giveup", "path:<p>", "upload"), the audio path
// and whether the chain was converting when the upload came. Main thread only.
class FakePublishJob : public QVAudioConverterJob {
 public:
  void giveupLastAudioTask() override { calls.push_back("giveup"); }
  fnd::Value audioRegionListAsArray() const override { return regions; }
  float bgMusicVolume() const override { return volume; }
  void setAudioFilePath(const std::string& path) override {
    audioPath = path;
    calls.push_back("path:" + path);
  }
  void uploadAudio() override;

  fnd::Value regions;
  float volume = 0.6f;
  std::string audioPath;
  std::vector<std::string> calls;
  int uploads = 0;
  bool convertingAtUpload = false;
};

// Speech from espeak-ng, resampled to 16 kHz mono 16-bit by ffmpeg; empty when
// either tool is missing.
Samples spokenSamples(const std::string& text, const std::string& workDir);
bool haveChainTools();

// ffprobe's "codec_name,sample_rate,channels" line, then the format duration.
std::string probeStream(const std::string& path);
// The samples ffmpeg decodes from the file (mono 16-bit); -1 on an error.
long decodedSampleCount(const std::string& path);
// ffmpeg decodes an AAC file of n source samples to n plus at most the
// encoder's priming and the last packet's padding (two packets of 1024).
::testing::AssertionResult decodesToAbout(const std::string& path, size_t samples);

}  // namespace soundtest
