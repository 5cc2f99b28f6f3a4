/*
 * Lays a music file under the voice, reading from disk only the frames each block needs. The
 * factory checks the format and wraps the open file in a SimpleMixCarrierFile, which presents mono
 * and stereo alike as stereo frames. doFilterSampleNumber finds the place in the looped music from
 * currentSampleNumber_, reads into frames_ and mixes. A failed read is logged and leaves the music
 * silent while the voice goes on.
 */
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioSimpleMixFilter.h"

#include <algorithm>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Platform/Media/AudioFile.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

// The music file as the mix reads it: stereo frames (a mono file's samples
// stand for both channels).
class SimpleMixCarrierFile : public QVMAudioSimpleMixFilter::CarrierFile {
 public:
  explicit SimpleMixCarrierFile(std::unique_ptr<media::AudioFile> file) : file_(std::move(file)) {}
  // The wrapper owns the open file. Closing it here lets a failure be logged, as a destructor
  // cannot return it.
  ~SimpleMixCarrierFile() override {
    const media::OSStatus status = file_->close();
    if (status != media::kNoErr) LOG::errorMessageError("Audio", "close carrier file", status);
  }
  uint64_t frameCount() const override { return file_->packetCount(); }
  // Counts in frames: out must have room for 2 x count values even when the file is mono. Answers
  // the frames read, or -1 on failure.
  int64_t readFrames(uint64_t start, uint32_t count, int16_t* out) override {
    const uint32_t channels = file_->dataFormat().channelsPerFrame;
    uint32_t bytes = count * 2 * channels;
    uint32_t packets = count;
    const media::OSStatus status = file_->readPackets(&bytes, nullptr, static_cast<int64_t>(start), &packets, out);
    if (status != media::kNoErr) {
      LOG::errorMessageError("Audio", "read carrier file", status);
      return -1;
    }
    if (channels == 1) {
      // Widens in place from the last frame back. Going forward, frame 0 would write out[1] before
      // frame 1 had read its sample from there.
      for (uint32_t k = packets; k-- > 0;) out[2 * k] = out[2 * k + 1] = out[k];
    }
    return packets;
  }

 private:
  std::unique_ptr<media::AudioFile> file_;
};

}  // namespace

std::shared_ptr<QVMAudioSimpleMixFilter> QVMAudioSimpleMixFilter::initWithFilterItemBgMusicVolume(
    const QVAudioFilterItem& item, float bgMusicVolume) {
  if (!item.localFilterPath()) return nullptr;
  std::unique_ptr<media::AudioFile> file;
  const media::OSStatus status = media::AudioFile::open(*item.localFilterPath(), &file);
  if (status != media::kNoErr) {
    LOG::errorMessageError("Audio", "open mixed file", status);
    return nullptr;
  }
  const media::StreamDescription& format = file->dataFormat();
  // Two channels is the most that the buffer passed to readFrames can take.
  if (!format.isPCM16() || format.channelsPerFrame > 2) {
    LOG::errorMessageError("Audio", "open mixed file", media::kFileUnsupportedDataFormatError);
    return nullptr;
  }
  return std::make_shared<QVMAudioSimpleMixFilter>(std::make_unique<SimpleMixCarrierFile>(std::move(file)),
                                                   bgMusicVolume);
}

// No music file is attached on this path, so blocks pass through unchanged.
QVMAudioSimpleMixFilter::QVMAudioSimpleMixFilter(const fnd::Value& settings) : QVMAudioFilter(settings) {}

QVMAudioSimpleMixFilter::QVMAudioSimpleMixFilter(std::unique_ptr<CarrierFile> audioFile, float bgMusicVolume)
    : audioFile_(std::move(audioFile)) {
  setBgMusicVolume(bgMusicVolume > 0 ? bgMusicVolume : 1.0f);
  if (audioFile_) {
    // Limited rather than just narrowed, which could turn a huge frame count into a small one or
    // 0.
    carrierSampleCount_ = static_cast<uint32_t>(std::min<uint64_t>(audioFile_->frameCount(), UINT32_MAX));
  }
}

QVMAudioSimpleMixFilter::~QVMAudioSimpleMixFilter() = default;

void QVMAudioSimpleMixFilter::doMixSourceSamplesCarrierSamplesSampleNumber(int16_t* source,
                                                                           const int16_t* carrierFrames,
                                                                           uint32_t sampleNumber) const {
  const float volume = bgMusicVolume();
  for (uint32_t k = 0; k < sampleNumber; ++k) {
    // The voice is mono, so only the first channel of each frame is used.
    const int16_t background =
        QVMAudioFilterUtility::saturatedSample(static_cast<float>(carrierFrames[2 * k]) * volume);
    source[k] = QVMAudioFilterUtility::mixed(source[k], background);
  }
}

uint32_t QVMAudioSimpleMixFilter::doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  const uint32_t count = carrierSampleCount_;
  if (!audioFile_ || count == 0 || sampleNumber == 0) return sampleNumber;
  const uint32_t start = currentSampleNumber_ % count;
  // Summed in 64 bits so that the addition cannot wrap before the modulo. For music of 1000 frames
  // at position 900, a block of 256 has start 900 and end 156: 100 frames are read up to the
  // music's end and 156 from its beginning.
  const uint32_t end = static_cast<uint32_t>((static_cast<uint64_t>(currentSampleNumber_) + sampleNumber) % count);
  frames_.assign(static_cast<size_t>(sampleNumber) * 2, 0);
  // At most one wrap per block: from start to the music's end, then from its
  // first frame on. What is not read stays silent.
  const uint32_t first = start < end ? sampleNumber : std::min(count - start, sampleNumber);
  const int64_t read = audioFile_->readFrames(start, first, frames_.data());
  // The second part is read only after a complete first one, so the music never resumes behind a
  // hole within the block.
  if (read >= 0 && static_cast<uint32_t>(read) == first && first < sampleNumber) {
    const uint32_t rest = std::min(sampleNumber - first, count);
    audioFile_->readFrames(0, rest, frames_.data() + static_cast<size_t>(first) * 2);
  }
  // Advances even when reading failed, which keeps the music in step with the voice.
  currentSampleNumber_ += sampleNumber;
  doMixSourceSamplesCarrierSamplesSampleNumber(samples, frames_.data(), sampleNumber);
  return sampleNumber;
}
