// The streaming decoder as the stream player feeds it
// (media::AudioDecoder::openStream over an AudioByteSource): the bytes come in
// pieces of sizes the input chooses, in the container the player names ("mp3",
// "caf") or probed, and a source may end the stream with an error instead of
// its end. A decoder that opens keeps its contract: a playable source rate and
// 1 to 8 channels; each read a status and, apart, at most the frames asked
// (none with a failure); the end or the failure stays. The same bytes fed in
// other pieces give the same samples and the same verdict.
//
// The first input byte chooses: bits 0-1 the container ("", "mp3", "caf"),
// bit 2 whether the source ends in an error, bit 3 whether it tells its size,
// bits 4-7 the piece sizes.
#include <algorithm>
#include <cstring>

#include "Platform/Media/AudioDecoder.h"
#include "fuzz/FuzzSupport.h"

namespace {

class PiecesSource final : public media::AudioByteSource {
 public:
  PiecesSource(const uint8_t* data, size_t size, unsigned pieceSeed, bool endsInError, bool knownSize)
      : data_(data), size_(size), seed_(pieceSeed), endsInError_(endsInError), knownSize_(knownSize) {}
  int read(uint8_t* buffer, int size) override {
    FUZZ_CHECK(size > 0, "the decoder asks for bytes");
    if (at_ >= size_) return endsInError_ ? -1 : 0;
    // Pieces of 1 to 4096 bytes, following the seed.
    seed_ = seed_ * 1103515245u + 12345u;
    const size_t piece = seed_ == 0 ? 4096 : 1 + (seed_ >> 16) % (seed_ & 1 ? 7 : 4096);
    const size_t n = std::min({piece, size_ - at_, static_cast<size_t>(size)});
    std::memcpy(buffer, data_ + at_, n);
    at_ += n;
    return static_cast<int>(n);
  }
  int64_t size() override { return knownSize_ ? static_cast<int64_t>(size_) : -1; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  unsigned seed_;
  bool endsInError_;
  bool knownSize_;
};

struct StreamDecode {
  media::OSStatus opened = media::kNoErr;
  media::OSStatus ended = media::kNoErr;
  std::vector<int16_t> samples;
};

StreamDecode decodeInPieces(const uint8_t* data, size_t size, const std::string& format, unsigned pieceSeed,
                            bool endsInError, bool knownSize, size_t step) {
  StreamDecode d;
  std::unique_ptr<media::AudioDecoder> dec;
  auto source = std::make_shared<PiecesSource>(data, size, pieceSeed, endsInError, knownSize);
  d.opened = media::AudioDecoder::openStream(source, format, 0, 0, &dec);
  if (d.opened != media::kNoErr) {
    FUZZ_CHECK(dec == nullptr, "a refused stream gives no decoder");
    return d;
  }
  FUZZ_CHECK(dec != nullptr, "an opened stream gives a decoder");
  const media::StreamDescription& src = dec->sourceFormat();
  FUZZ_CHECK(media::isPlayableSampleRate(src.sampleRate), "a playable source rate");
  FUZZ_CHECK(src.channelsPerFrame >= 1 && src.channelsPerFrame <= 8, "1 to 8 source channels");
  const size_t ch = dec->outputFormat().channelsPerFrame;
  std::vector<int16_t> block(step * ch + 1, 0x7777);
  for (int guard = 0;; ++guard) {
    FUZZ_CHECK(guard < 1 << 20, "the decode ends");
    int64_t frames = -1;
    const media::OSStatus s = dec->read(block.data(), int64_t(step), &frames);
    if (s != media::kNoErr) {
      FUZZ_CHECK(frames == 0, "a failure gives no frames");
      d.ended = s;
      break;
    }
    FUZZ_CHECK(frames >= 0 && frames <= int64_t(step), "a read gives at most what was asked");
    FUZZ_CHECK(block[step * ch] == 0x7777, "a read writes within what was asked");
    if (frames == 0) break;
    d.samples.insert(d.samples.end(), block.begin(), block.begin() + frames * int64_t(ch));
    if (d.samples.size() > (size_t(1) << 22)) return d;
  }
  int64_t again = -1;
  FUZZ_CHECK(dec->read(block.data(), int64_t(step), &again) == d.ended && again == 0, "the end or the failure stays");
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  static const char* const kFormats[] = {"", "mp3", "caf", "mp3"};
  const std::string format = kFormats[data[0] & 3];
  const bool endsInError = (data[0] & 4) != 0;
  const bool knownSize = (data[0] & 8) != 0;
  const unsigned pieceSeed = data[0] >> 4;
  const uint8_t* bytes = data + 1;
  const size_t length = size - 1;
  const size_t step = 1 + length % 3000;
  StreamDecode pieces = decodeInPieces(bytes, length, format, pieceSeed, endsInError, knownSize, step);
  if (pieces.opened != media::kNoErr || pieces.samples.size() > (size_t(1) << 22)) return 0;
  // The same bytes in other pieces (the seed 0: 4 KiB at a time), read in other blocks.
  StreamDecode whole = decodeInPieces(bytes, length, format, 0, endsInError, knownSize, 4096);
  FUZZ_CHECK(whole.opened == media::kNoErr, "opens again in other pieces");
  FUZZ_CHECK(whole.ended == pieces.ended, "the same verdict in other pieces");
  FUZZ_CHECK(whole.samples == pieces.samples, "the same samples in other pieces");
  return 0;
}
