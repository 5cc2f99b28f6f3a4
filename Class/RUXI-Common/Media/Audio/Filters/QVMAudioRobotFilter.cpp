/*
 * Shapes the voice in place with a cosine gain, then hands the same block to the echo of the base
 * class. currentSampleNumber_ joins the wave from one block to the next.
 */
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioRobotFilter.h"

#include <cmath>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"

QVMAudioRobotFilter::QVMAudioRobotFilter(const fnd::Value& settings)
    : QVMAudioEchoFilter(settings), volumeRange_(settings["volumeRange"].doubleValue()) {
  // A cycleTime of 1 gives 2546 after truncation; a full wave is 2 pi times that, about 15997
  // samples or one second at 16000 Hz.
  const double cycle = static_cast<double>(settings["cycleTime"].int64Value()) * 16000.0 * 0.5 / M_PI;
  cycleSampleCount_ = cycle > 0 && cycle < 4294967295.0 ? static_cast<uint32_t>(cycle) : 0;
}

uint32_t QVMAudioRobotFilter::doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  // Without a cycle the wave stands still at its start (gain 1).
  if (cycleSampleCount_ != 0) {
    for (uint32_t k = 0; k < sampleNumber; ++k) {
      const double position = static_cast<double>(k) + static_cast<double>(currentSampleNumber_);
      // With a volumeRange of 0.3 the gain runs from 1 down to 0.4.
      const double gain = std::cos(position / cycleSampleCount_) * volumeRange_ + 1.0 - volumeRange_;
      samples[k] = QVMAudioFilterUtility::saturatedSample(samples[k] * gain);
    }
  }
  currentSampleNumber_ += sampleNumber;
  return QVMAudioEchoFilter::doFilterSampleNumber(samples, sampleNumber);
}
