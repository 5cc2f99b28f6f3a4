// The decoder over a byte stream read forward (a file still arriving): the same
// samples as the file decodes to, whatever pieces the bytes come in; a stream
// that stops early ends the decoder early; bytes that are no MP3 do not open.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioTypes.h"
#include "tests/support/TestSupport.h"

namespace {

using media::AudioByteSource;
using media::AudioDecoder;
using media::OSStatus;

// Hands out the bytes in pieces of random size, and stops after `stopAt`.
class PieceSource : public AudioByteSource {
 public:
  // A stopAt equal to the size gives the whole stream, a smaller one a broken stream; it must not
  // be larger, because read copies up to it. The seed makes the piece sizes repeatable.
  PieceSource(std::string bytes, size_t stopAt, unsigned seed)
      : bytes_(std::move(bytes)), stopAt_(stopAt), rng_(seed) {}
  int read(uint8_t* buffer, int size) override {
    // A stream cut short reports -1, a finished one 0, so the reader can tell the two apart.
    if (pos_ >= stopAt_) return stopAt_ < bytes_.size() ? -1 : 0;
    // With room for 4096, 500 bytes left and a drawn piece of 1200, 500 are copied. The draw is at
    // least 1, so 0 is not returned mid-stream while there is room.
    size_t n = std::min<size_t>({size_t(size), stopAt_ - pos_, size_t(1 + rng_() % 3000)});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return int(n);
  }
  // The full size is given even for a stream that will stop early.
  int64_t size() override { return int64_t(bytes_.size()); }

 private:
  std::string bytes_;
  size_t stopAt_;
  size_t pos_ = 0;
  std::mt19937 rng_;
};

std::string makeToneMp3(const testsupport::TempDir& dir) {
  std::string path = dir.file("tone.mp3");
  EXPECT_EQ(
      testsupport::runCommand("ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
                              "'sine=frequency=523:duration=4:sample_rate=22050' -ac 2 -c:a libmp3lame -b:a 48k '" +
                              path + "'"),
      0);
  return path;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Works for stereo only: n counts frames, so n * 2 samples are kept. Both an error and a read of
// zero frames end the loop, and last tells which it was.
std::vector<int16_t> decodeAll(AudioDecoder& d, OSStatus* last) {
  std::vector<int16_t> out;
  std::vector<int16_t> block(4096 * 2);
  for (;;) {
    int64_t n = 0;
    *last = d.read(block.data(), 4096, &n);
    if (*last != media::kNoErr || n == 0) return out;
    out.insert(out.end(), block.begin(), block.begin() + n * 2);
  }
}

TEST(StreamDecode, PiecesDecodeAsTheFileDoes) {
  testsupport::TempDir dir;
  std::string path = makeToneMp3(dir);
  std::string bytes = fileBytes(path);
  std::vector<int16_t> whole;
  ASSERT_EQ(media::decodeAudioFile(path, 0, 0, whole), media::kNoErr);
  for (unsigned seed : {1u, 2u, 3u}) {
    std::unique_ptr<AudioDecoder> d;
    ASSERT_EQ(AudioDecoder::openStream(std::make_shared<PieceSource>(bytes, bytes.size(), seed), "mp3", 0, 0, &d),
              media::kNoErr);
    EXPECT_EQ(d->outputFormat().sampleRate, 22050);
    EXPECT_EQ(d->outputFormat().channelsPerFrame, 2u);
    EXPECT_NEAR(d->duration(), 4.0, 0.1);  // estimated from the size and the bit rate
    // Starts as an error, so the check below passes only if a read has set it.
    OSStatus last = -1;
    // Exact equality for three sets of piece sizes shows that the cuts between pieces leave no
    // trace in the samples.
    EXPECT_EQ(decodeAll(*d, &last), whole) << seed;
    EXPECT_EQ(last, media::kNoErr);
  }
}

TEST(StreamDecode, AStreamThatStopsEndsTheDecoderEarlyAndJunkDoesNotOpen) {
  testsupport::TempDir dir;
  std::string bytes = fileBytes(makeToneMp3(dir));
  std::unique_ptr<AudioDecoder> d;
  ASSERT_EQ(AudioDecoder::openStream(std::make_shared<PieceSource>(bytes, bytes.size() / 2, 9), "mp3", 0, 0, &d),
            media::kNoErr);
  OSStatus last = -1;
  auto half = decodeAll(*d, &last);
  // Half of a 4-second file at a constant bit rate is about 2 seconds, or 88200 samples; the
  // bounds are 1 and 3 seconds.
  EXPECT_GT(half.size(), 22050u * 2 * 1);
  EXPECT_LT(half.size(), 22050u * 2 * 3);
  std::string junk(20000, '\0');
  std::mt19937 rng(4);
  // Keeping each byte below 0x80 rules out 0xFF, with which an MP3 frame header begins, so no
  // frame can be found by chance.
  for (char& c : junk) c = char(rng() & 0x7f);
  EXPECT_NE(AudioDecoder::openStream(std::make_shared<PieceSource>(junk, junk.size(), 1), "mp3", 0, 0, &d),
            media::kNoErr);
  EXPECT_EQ(AudioDecoder::openStream(nullptr, "mp3", 0, 0, &d), media::kParamErr);
}

}  // namespace
