#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioSimpleMixFilter.h"

#include <algorithm>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"
#include "QVCore/VyCore/Core/LOG.h"

QVMAudioSimpleMixFilter::QVMAudioSimpleMixFilter(const fnd::Value& settings) : QVMAudioFilter(settings) {}

QVMAudioSimpleMixFilter::QVMAudioSimpleMixFilter(std::unique_ptr<CarrierFile> audioFile, float bgMusicVolume)
    : audioFile_(std::move(audioFile)) {
  setBgMusicVolume(bgMusicVolume > 0 ? bgMusicVolume : 1.0f);
  if (audioFile_) {
    carrierSampleCount_ = static_cast<uint32_t>(std::min<uint64_t>(audioFile_->frameCount(), UINT32_MAX));
  }
}

QVMAudioSimpleMixFilter::~QVMAudioSimpleMixFilter() = default;

void QVMAudioSimpleMixFilter::doMixSourceSamplesCarrierSamplesSampleNumber(int16_t* source,
                                                                          const int16_t* carrierFrames,
                                                                          uint32_t sampleNumber) const {
  const float volume = bgMusicVolume();
  for (uint32_t k = 0; k < sampleNumber; ++k) {
    const int16_t background =
        QVMAudioFilterUtility::saturatedSample(static_cast<float>(carrierFrames[2 * k]) * volume);
    source[k] = QVMAudioFilterUtility::mixed(source[k], background);
  }
}

uint32_t QVMAudioSimpleMixFilter::doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  const uint32_t count = carrierSampleCount_;
  if (!audioFile_ || count == 0 || sampleNumber == 0) return sampleNumber;
  const uint32_t start = currentSampleNumber_ % count;
  const uint32_t end = static_cast<uint32_t>((static_cast<uint64_t>(currentSampleNumber_) + sampleNumber) % count);
  frames_.assign(static_cast<size_t>(sampleNumber) * 2, 0);
  // At most one wrap per block: from start to the music's end, then from its
  // first frame on. What is not read stays silent.
  const uint32_t first = start < end ? sampleNumber : std::min(count - start, sampleNumber);
  int64_t read = audioFile_->readFrames(start, first, frames_.data());
  if (read < 0) {
    LOG::errorMessageError("Audio", "read carrier file", -1);
  } else if (static_cast<uint32_t>(read) == first && first < sampleNumber) {
    const uint32_t rest = std::min(sampleNumber - first, count);
    const int64_t more = audioFile_->readFrames(0, rest, frames_.data() + static_cast<size_t>(first) * 2);
    if (more < 0) LOG::errorMessageError("Audio", "read carrier file", -1);
  }
  currentSampleNumber_ += sampleNumber;
  doMixSourceSamplesCarrierSamplesSampleNumber(samples, frames_.data(), sampleNumber);
  return sampleNumber;
}
