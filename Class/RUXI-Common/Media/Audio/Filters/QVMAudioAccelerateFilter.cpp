/*
 * Speeds up speech by passing each block through a QVMAudioRender whose tempo is fixed at
 * construction, until addStoppedSampleCount ends the input and doFilterSampleNumber switches to
 * draining what the render still holds.
 */
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioAccelerateFilter.h"

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioRender.h"

QVMAudioAccelerateFilter::QVMAudioAccelerateFilter(const fnd::Value& settings)
    : QVMAudioFilter(settings), accelerate_(static_cast<float>(settings["accelerate"].doubleValue())) {
  audioRender_ = std::make_shared<QVMAudioRender>();
  // A factor of 0 or below (settings without "accelerate") leaves the tempo alone.
  if (!(accelerate_ > 0.0f)) accelerate_ = 1.0f;
  // The tempo change is a percentage: a factor of 1.6 gives about 60, and a factor of 1 gives 0.
  audioRender_->setTempoChange(accelerate_ * 100.0f - 100.0f);
}

QVMAudioAccelerateFilter::~QVMAudioAccelerateFilter() = default;

uint32_t QVMAudioAccelerateFilter::doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  if (audioRender_->inputEnded()) return audioRender_->drainSamplesSampleNumber(samples, sampleNumber);
  return audioRender_->renderSamplesSampleNumber(samples, sampleNumber);
}

bool QVMAudioAccelerateFilter::shouldStop() { return audioRender_->drained(); }

void QVMAudioAccelerateFilter::addStoppedSampleCount(uint32_t count) {
  (void)count;
  audioRender_->endInput();
}

float QVMAudioAccelerateFilter::durationPlused() const { return 1.0f / accelerate_; }
