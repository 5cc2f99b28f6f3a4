/*
 * Raises the voice through one QVMAudioRender. Blocks are rendered until addStoppedSampleCount
 * ends the input; after that each block only collects the held tail, and shouldStop turns true
 * when none is left.
 */
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioHeliumFilter.h"

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioRender.h"

QVMAudioHeliumFilter::QVMAudioHeliumFilter() { makeRender(); }

QVMAudioHeliumFilter::QVMAudioHeliumFilter(const fnd::Value& settings)
    : QVMAudioFilter(settings), rate_(static_cast<float>(settings["rate"].doubleValue())) {
  makeRender();
}

QVMAudioHeliumFilter::~QVMAudioHeliumFilter() = default;

// Both constructors call this, so the other methods may use audioRender_ without a null check. The
// negated test also turns a NaN rate into 1.
void QVMAudioHeliumFilter::makeRender() {
  // A rate of 0 or below (settings without "rate") would stop the processor.
  if (!(rate_ > 0.0f)) rate_ = 1.0f;
  audioRender_ = std::make_shared<QVMAudioRender>();
  audioRender_->setRate(rate_);
}

uint32_t QVMAudioHeliumFilter::doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  if (audioRender_->inputEnded()) return audioRender_->drainSamplesSampleNumber(samples, sampleNumber);
  return audioRender_->renderSamplesSampleNumber(samples, sampleNumber);
}

bool QVMAudioHeliumFilter::shouldStop() { return audioRender_->drained(); }

void QVMAudioHeliumFilter::addStoppedSampleCount(uint32_t count) {
  (void)count;
  audioRender_->endInput();
}
