/*
 * Runs the command-line tools behind the chain's tests: text becomes speech samples through two
 * intermediate files, and finished audio is probed or decoded again to measure its length. The
 * fake job's upload hook also captures the converter's state at that moment.
 */
#include "tests/Class/SoundEngine/ChainTestSupport.h"

#include "Class/RUXI-Common/Media/Audio/QVAudioConverterCenter.h"
#include "tests/support/TestSupport.h"

namespace soundtest {

void FakePublishJob::uploadAudio() {
  ++uploads;
  // Sampled here because the flag is already down once the test's run loop returns.
  convertingAtUpload = QVAudioConverterCenter::converting();
  calls.push_back("upload");
}

bool haveChainTools() { return haveTool("espeak-ng") && haveTool("ffmpeg") && haveTool("ffprobe"); }

Samples spokenSamples(const std::string& text, const std::string& workDir) {
  if (!haveChainTools()) return {};
  const std::string wav = workDir + "/speech.wav";
  const std::string raw = workDir + "/speech.raw";
  std::string out;
  if (testsupport::runCommand("espeak-ng -s 150 -w " + wav + " \"" + text + "\" 2>&1", &out) != 0) return {};
  // The file names are fixed, so -y lets a second call in the same folder overwrite the first.
  if (testsupport::runCommand("ffmpeg -v error -y -i " + wav + " -ar 16000 -ac 1 -f s16le " + raw + " 2>&1", &out) !=
      0) {
    return {};
  }
  return readRaw(raw);
}

std::string probeStream(const std::string& path) {
  std::string out;
  // The exit status is ignored; error text lands in the result and fails the caller's comparison.
  testsupport::runCommand(
      "ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels"
      ":format=duration -of csv=p=0 " +
          path + " 2>&1",
      &out);
  return out;
}

long decodedSampleCount(const std::string& path) {
  std::string out;
  if (testsupport::runCommand("ffmpeg -v error -i " + path + " -ac 1 -f s16le - 2>/dev/null | wc -c", &out) != 0) {
    return -1;
  }
  // Two bytes per sample: 32000 bytes give 16000.
  return std::stol(out) / 2;
}

::testing::AssertionResult decodesToAbout(const std::string& path, size_t samples) {
  const long decoded = decodedSampleCount(path);
  // For 16000 samples, 16000 to 18048 pass; the signed casts keep -1 below the range.
  if (decoded >= static_cast<long>(samples) && decoded <= static_cast<long>(samples) + 2048) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << path << " decodes to " << decoded << " samples, expected " << samples
                                       << " + up to 2048";
}

}  // namespace soundtest
