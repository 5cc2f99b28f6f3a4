/*
 * Multiplies each sample in place by one fixed gain and returns the block at its full length.
 */
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioBoostFilter.h"

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"

QVMAudioBoostFilter::QVMAudioBoostFilter(const fnd::Value& settings)
    : QVMAudioFilter(settings), multiple_(static_cast<float>(settings["multiple"].doubleValue())) {}

uint32_t QVMAudioBoostFilter::doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  if (multiple_ == 1.0f) return sampleNumber;
  for (uint32_t k = 0; k < sampleNumber; ++k) {
    // With a multiple of 2, a sample of 10000 becomes 20000, while 20000 would be 40000 and is
    // held at 32767.
    samples[k] = QVMAudioFilterUtility::saturatedSample(multiple_ * static_cast<float>(samples[k]));
  }
  return sampleNumber;
}
