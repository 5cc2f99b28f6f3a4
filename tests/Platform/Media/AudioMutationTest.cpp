// Mutated real files through the decoder: a spoken phrase (espeak-ng) in AAC in
// CAF by our own writer, in MP3 and in M4A by ffmpeg (tests/fixtures/media,
// made by tools/audio/make_mutation_seeds), each mutated 1,000 times from a
// fixed seed and decoded under the sanitizers. None may crash the process;
// each ends in samples or a clear status, by the decoder's contract.
// RUXI_AUDIO_MUTATIONS sets another count per file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioFile.h"
#include "tests/Platform/Media/MediaTestUtil.h"

using namespace media;

namespace {

// One to three edits of the kinds that damage files on their way: bits
// flipped, a run overwritten, the end cut, bytes inserted, removed or copied
// elsewhere, and a 4- or 8-byte field set to an edge value (sizes, counts,
// rates in headers).
std::string mutatedAudio(std::string bytes, std::mt19937& rng) {
  auto pick = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
  // Edge values of sizes and counts, and 1.0 as a double (a rate).
  static const uint64_t kSmallEdges[] = {0, 1, 2, 0x7f, 0x80, 0xff, 0x7fff, 0xffff};
  static const uint64_t kWideEdges[] = {0x7fffffff, 0x80000000, 0xffffffff, ~0ull >> 1, ~0ull, 0x3ff0000000000000};
  const int edits = 1 + int(rng() % 3);
  for (int e = 0; e < edits && !bytes.empty(); ++e) {
    const size_t at = pick(bytes.size());
    switch (rng() % 7) {
      case 0:
        for (int k = 1 + int(rng() % 16); k-- > 0;) bytes[pick(bytes.size())] ^= char(1u << (rng() % 8));
        break;
      case 1:
        for (size_t i = at, n = 1 + pick(3000); i < bytes.size() && n-- > 0; ++i) bytes[i] = char(rng());
        break;
      case 2: bytes.resize(at); break;
      case 3: {
        std::string run(1 + pick(512), '\0');
        for (char& c : run) c = char(rng());
        bytes.insert(at, run);
        break;
      }
      case 4: bytes.erase(at, 1 + pick(512)); break;
      case 5: bytes.insert(at, bytes.substr(pick(bytes.size()), 1 + pick(1024))); break;
      default: {
        const int width = rng() % 2 ? 4 : 8;
        const uint64_t v = rng() % 2 ? kSmallEdges[rng() % 8] : kWideEdges[rng() % 6];
        for (int i = 0; i < width && at + i < bytes.size(); ++i) bytes[at + i] = char(v >> (8 * (width - 1 - i)));
        break;
      }
    }
  }
  return bytes;
}

}  // namespace

TEST(AudioMutations, MutatedRealFilesNeverCrashTheDecoder) {
  const char* env = std::getenv("RUXI_AUDIO_MUTATIONS");
  const int perFile = env ? std::atoi(env) : 1000;
  testsupport::TempDir dir;
  const std::string path = dir.file("mutant");
  std::mt19937 rng(20261215);
  for (const char* name : {"speech-aac.caf", "speech.mp3", "speech.m4a"}) {
    SCOPED_TRACE(name);
    const std::string real = mediatest::readBytes(testsupport::sourceDir() + "/tests/fixtures/media/" + name);
    ASSERT_GT(real.size(), 4000u);
    // The real file decodes whole.
    std::vector<int16_t> whole;
    ASSERT_EQ(kNoErr, decodeAudioFile(testsupport::sourceDir() + "/tests/fixtures/media/" + name, 0, 0, whole));
    ASSERT_GT(whole.size(), 16000u);
    int opened = 0, failed = 0;
    for (int i = 0; i < perFile; ++i) {
      mediatest::writeBytes(path, mutatedAudio(real, rng));
      const double rate = i % 3 == 0 ? 0 : (i % 3 == 1 ? 16000 : 44100);
      const uint32_t channels = uint32_t(i % 3);
      std::unique_ptr<AudioDecoder> dec;
      if (AudioDecoder::open(path, rate, channels, &dec) != kNoErr) continue;
      ++opened;
      const size_t ch = dec->outputFormat().channelsPerFrame;
      std::vector<int16_t> block(4096 * ch);
      size_t total = 0;
      OSStatus ended = kNoErr;
      for (;;) {
        int64_t frames = -1;
        const OSStatus s = dec->read(block.data(), 4096, &frames);
        if (s != kNoErr) {
          ASSERT_EQ(0, frames) << "mutant " << i;
          ++failed;
          ended = s;
          break;
        }
        ASSERT_GE(frames, 0) << "mutant " << i;
        ASSERT_LE(frames, 4096) << "mutant " << i;
        if (frames == 0) break;
        total += size_t(frames);
        // A few seconds of speech: a decode that runs on for minutes is a fault too.
        ASSERT_LT(total, size_t(44100) * 600) << "mutant " << i;
      }
      // The end or the failure stays.
      int64_t again = -1;
      ASSERT_EQ(ended, dec->read(block.data(), 4096, &again)) << "mutant " << i;
      ASSERT_EQ(0, again) << "mutant " << i;
    }
    // The mutants reached the decoder, and some of them met its failures.
    EXPECT_GT(opened, perFile / 10);
    RecordProperty(std::string(name) + " opened", opened);
    RecordProperty(std::string(name) + " failed", failed);
  }
}
