/*
 * Shifts the pitch of the voice through one QVMAudioRender, set up in the settings constructor.
 * Blocks are rendered until addStoppedSampleCount ends the input, then only drained until
 * shouldStop reports the tail as gone.
 */
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioPitchShiftFilter.h"

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioRender.h"

QVMAudioPitchShiftFilter::QVMAudioPitchShiftFilter() : audioRender_(std::make_shared<QVMAudioRender>()) {}

QVMAudioPitchShiftFilter::QVMAudioPitchShiftFilter(const fnd::Value& settings)
    : QVMAudioFilter(settings),
      pitchSemiTones_(static_cast<float>(settings["pitchSemiTones"].doubleValue())),
      rateChange_(static_cast<float>(settings["rateChange"].doubleValue())) {
  audioRender_ = std::make_shared<QVMAudioRender>();
  audioRender_->setPitchSemiTones(pitchSemiTones_);
  // SoundTouch takes this value in percent, so a rateChange of 1 leaves the rate alone and 11
  // gives 0.1 percent, a rate of 1.001.
  audioRender_->setRateChange((rateChange_ - 1.0f) / 100.0f);
}

QVMAudioPitchShiftFilter::~QVMAudioPitchShiftFilter() = default;

uint32_t QVMAudioPitchShiftFilter::doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  if (audioRender_->inputEnded()) return audioRender_->drainSamplesSampleNumber(samples, sampleNumber);
  return audioRender_->renderSamplesSampleNumber(samples, sampleNumber);
}

bool QVMAudioPitchShiftFilter::shouldStop() { return audioRender_->drained(); }

void QVMAudioPitchShiftFilter::addStoppedSampleCount(uint32_t count) {
  (void)count;
  audioRender_->endInput();
}

float QVMAudioPitchShiftFilter::durationPlused() const {
  // Zero is the default and cannot be divided by. A rateChange of 2 gives about 0.57.
  if (rateChange_ == 0.0f) return 1.0f;
  return (1.0f / rateChange_) * 1.139167f;
}
