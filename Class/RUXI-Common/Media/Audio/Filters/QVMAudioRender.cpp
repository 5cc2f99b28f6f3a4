#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioRender.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"

QVMAudioRender::QVMAudioRender() : soundTouchEngine_(std::make_unique<soundtouch::SoundTouch>()) {
  setSampleRate(16000);
  setNumChannels(1);
  setTempoChange(0);
  setPitchSemiTones(0);
  setRateChange(0);
  soundTouchEngine_->setSetting(SETTING_USE_QUICKSEEK, 1);
  soundTouchEngine_->setSetting(SETTING_USE_AA_FILTER, 1);
  soundTouchEngine_->setSetting(SETTING_SEQUENCE_MS, 40);
  soundTouchEngine_->setSetting(SETTING_SEEKWINDOW_MS, 16);
  soundTouchEngine_->setSetting(SETTING_OVERLAP_MS, 8);
}

QVMAudioRender::~QVMAudioRender() = default;

void QVMAudioRender::setTempo(float v) {
  tempo_ = v;
  soundTouchEngine_->setTempo(v);
}
void QVMAudioRender::setTempoChange(float v) {
  tempoChange_ = v;
  soundTouchEngine_->setTempoChange(v);
}
void QVMAudioRender::setRate(float v) {
  rate_ = v;
  soundTouchEngine_->setRate(v);
}
void QVMAudioRender::setRateChange(float v) {
  rateChange_ = v;
  soundTouchEngine_->setRateChange(v);
}
void QVMAudioRender::setPitch(float v) {
  pitch_ = v;
  soundTouchEngine_->setPitch(v);
}
void QVMAudioRender::setPitchOctaves(float v) {
  pitchOctaves_ = v;
  soundTouchEngine_->setPitchOctaves(v);
}
void QVMAudioRender::setPitchSemiTones(float v) {
  pitchSemiTones_ = v;
  soundTouchEngine_->setPitchSemiTones(v);
}
void QVMAudioRender::setNumChannels(uint32_t v) {
  numChannels_ = v;
  soundTouchEngine_->setChannels(v);
}
void QVMAudioRender::setSampleRate(uint32_t v) {
  sampleRate_ = v;
  soundTouchEngine_->setSampleRate(v);
}

uint32_t QVMAudioRender::receiveInto(int16_t* samples, uint32_t sampleNumber) {
  // The library works on floats here: receive into the scratch block, then
  // store rounded and saturated samples.
  if (scratch_.size() < sampleNumber) scratch_.resize(sampleNumber);
  uint32_t total = 0;
  while (total < sampleNumber) {
    const unsigned got = soundTouchEngine_->receiveSamples(scratch_.data() + total, sampleNumber - total);
    if (got == 0) break;
    total += got;
  }
  for (uint32_t i = 0; i < total; ++i) {
    samples[i] = QVMAudioFilterUtility::saturatedSample(std::nearbyint(scratch_[i]));
  }
  return total;
}

uint32_t QVMAudioRender::renderSamplesSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  if (sampleNumber == 0) return 0;
  if (scratch_.size() < sampleNumber) scratch_.resize(sampleNumber);
  for (uint32_t i = 0; i < sampleNumber; ++i) scratch_[i] = static_cast<float>(samples[i]);
  soundTouchEngine_->putSamples(scratch_.data(), sampleNumber);
  return receiveInto(samples, sampleNumber);
}

void QVMAudioRender::endInput() {
  if (inputEnded_) return;
  inputEnded_ = true;
  soundTouchEngine_->flush();
}

uint32_t QVMAudioRender::drainSamplesSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  endInput();
  return receiveInto(samples, sampleNumber);
}

bool QVMAudioRender::drained() const { return inputEnded_ && soundTouchEngine_->numSamples() == 0; }
