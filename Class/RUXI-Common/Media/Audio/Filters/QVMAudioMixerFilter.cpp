#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioMixerFilter.h"

#include <algorithm>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"

QVMAudioMixerFilter::QVMAudioMixerFilter(std::vector<int16_t> carrierSamples, float bgMusicVolume)
    : carrierSamples_(std::move(carrierSamples)) {
  if (carrierSamples_.size() > kMaxCarrierSamples) carrierSamples_.resize(kMaxCarrierSamples);
  setBgMusicVolume(bgMusicVolume > 0 ? bgMusicVolume : 1.0f);
}

void QVMAudioMixerFilter::doMixSourceSamplesCarrierSamplesSampleNumber(int16_t* source, const int16_t* carrier,
                                                                      uint32_t sampleNumber) const {
  const float volume = bgMusicVolume();
  for (uint32_t k = 0; k < sampleNumber; ++k) {
    const int16_t background = QVMAudioFilterUtility::saturatedSample(static_cast<float>(carrier[k]) * volume);
    source[k] = QVMAudioFilterUtility::mixed(source[k], background);
  }
}

uint32_t QVMAudioMixerFilter::doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  const uint32_t count = carrierSampleCount();
  if (count == 0 || sampleNumber == 0) return sampleNumber;
  const uint32_t start = currentSampleNumber_ % count;
  currentSampleNumber_ += sampleNumber;
  // Sample k of the background is clip[(start + k) mod C], built in whole runs.
  std::vector<int16_t> background(sampleNumber);
  uint32_t filled = 0;
  uint32_t position = start;
  while (filled < sampleNumber) {
    const uint32_t run = std::min(count - position, sampleNumber - filled);
    std::copy_n(carrierSamples_.data() + position, run, background.data() + filled);
    filled += run;
    position = 0;
  }
  doMixSourceSamplesCarrierSamplesSampleNumber(samples, background.data(), sampleNumber);
  return sampleNumber;
}
