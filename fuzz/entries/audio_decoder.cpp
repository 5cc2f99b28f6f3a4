// The audio decoder (media::AudioDecoder): AAC and PCM in CAF through our own
// reader, MP3, M4A, WAV and the rest through libavformat, resampled by
// libswresample. Whatever the file holds, a decoder that opens keeps its
// contract: a playable source rate and at most 8 channels; every read answers
// a status and, apart, a frame count within what was asked (0 with a
// failure); a failure or the end stays; decoding the file again gives the same
// samples and the same verdict, and decodeAudioFile agrees with reading.
#include <fstream>

#include "Platform/Media/AudioDecoder.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct AudioFuzzDecode {
  media::OSStatus opened = media::kNoErr;
  media::OSStatus ended = media::kNoErr;
  std::vector<int16_t> samples;
};

// Reads in blocks whose size follows the input, checking each answer.
AudioFuzzDecode audioFuzzDecode(const std::string& path, double rate, uint32_t channels, size_t step) {
  AudioFuzzDecode d;
  std::unique_ptr<media::AudioDecoder> dec;
  d.opened = media::AudioDecoder::open(path, rate, channels, &dec);
  if (d.opened != media::kNoErr) {
    FUZZ_CHECK(dec == nullptr, "a refused file gives no decoder");
    return d;
  }
  FUZZ_CHECK(dec != nullptr, "an opened file gives a decoder");
  const media::StreamDescription& src = dec->sourceFormat();
  const media::StreamDescription& out = dec->outputFormat();
  FUZZ_CHECK(media::isPlayableSampleRate(src.sampleRate), "a playable source rate: " + std::to_string(src.sampleRate));
  FUZZ_CHECK(src.channelsPerFrame >= 1 && src.channelsPerFrame <= 8, "1 to 8 source channels");
  FUZZ_CHECK(
      out == media::StreamDescription::pcm16(rate ? rate : src.sampleRate, channels ? channels : src.channelsPerFrame),
      "the output is 16-bit PCM at the asked or the source's rate and channels");
  const size_t ch = out.channelsPerFrame;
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
    // A long decode (a tiny file may say it lasts hours) is cut here.
    if (d.samples.size() > (size_t(1) << 22)) return d;
  }
  int64_t again = -1;
  FUZZ_CHECK(dec->read(block.data(), int64_t(step), &again) == d.ended && again == 0, "the end or the failure stays");
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string path = fuzzsupport::homeFile("in.audio");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // The output asked for and the block size follow the input's size, so every
  // file meets every combination somewhere in the corpus.
  static constexpr double kRates[] = {0, 16000, 44100, 8000};
  static constexpr uint32_t kChannels[] = {0, 1, 2};
  const double rate = kRates[size % 4];
  const uint32_t channels = kChannels[(size / 4) % 3];
  const size_t step = size_t(1) + (size / 12) % 5000;
  AudioFuzzDecode first = audioFuzzDecode(path, rate, channels, step);
  if (first.opened != media::kNoErr) return 0;
  if (first.samples.size() > (size_t(1) << 22)) return 0;
  AudioFuzzDecode second = audioFuzzDecode(path, rate, channels, 4096);
  FUZZ_CHECK(second.opened == media::kNoErr && second.ended == first.ended, "the same verdict again");
  FUZZ_CHECK(second.samples == first.samples, "the same samples again, whatever the block size");
  std::vector<int16_t> whole;
  FUZZ_CHECK(media::decodeAudioFile(path, rate, channels, whole) == first.ended, "decodeAudioFile's verdict agrees");
  FUZZ_CHECK(whole == first.samples, "decodeAudioFile gives the samples read");
  return 0;
}
