/*
 * Slows speech down through a QVMAudioRender with a fixed tempo, rendering blocks while input
 * lasts and draining the render once addStoppedSampleCount has ended it.
 */
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioDecelerateFilter.h"

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioRender.h"

QVMAudioDecelerateFilter::QVMAudioDecelerateFilter(const fnd::Value& settings)
    : QVMAudioFilter(settings), decelerate_(static_cast<float>(settings["decelerate"].doubleValue())) {
  audioRender_ = std::make_shared<QVMAudioRender>();
  // A factor of 0 or below (settings without "decelerate") leaves the tempo alone.
  if (!(decelerate_ > 0.0f)) decelerate_ = 1.0f;
  // A factor of 0.4 gives a change of about -60 percent.
  audioRender_->setTempoChange(decelerate_ * 100.0f - 100.0f);
}

QVMAudioDecelerateFilter::~QVMAudioDecelerateFilter() = default;

uint32_t QVMAudioDecelerateFilter::doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  // After the end of input the block holds just the driver's zeros, so it serves as space for
  // drained samples and is not rendered.
  if (audioRender_->inputEnded()) return audioRender_->drainSamplesSampleNumber(samples, sampleNumber);
  return audioRender_->renderSamplesSampleNumber(samples, sampleNumber);
}

bool QVMAudioDecelerateFilter::shouldStop() { return audioRender_->drained(); }

void QVMAudioDecelerateFilter::addStoppedSampleCount(uint32_t count) {
  (void)count;
  audioRender_->endInput();
}

float QVMAudioDecelerateFilter::durationPlused() const { return (1.0f / decelerate_) * 0.812071f; }
