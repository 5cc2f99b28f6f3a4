/*
 * Carries 16-bit blocks through SoundTouch, which works on floats here. A block is widened into
 * scratch_ and put in, collectProcessed empties the processor's output into held_, and handOut
 * copies at most one block back. After endInput only the last step remains. scratch_ serves input
 * and output in turn, so its content does not outlive a call.
 */
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioRender.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"

QVMAudioRender::QVMAudioRender() : soundTouchEngine_(std::make_unique<soundtouch::SoundTouch>()) {
  // SoundTouch accepts no samples before it knows the sample rate and the channel count.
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

// A plain setter and its Change form drive the same SoundTouch value, so the later call wins
// there, while each field keeps its own last number: setRate(2) leaves rateChange_ at 0.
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

void QVMAudioRender::collectProcessed() {
  // The library works on floats here: receive in chunks, store rounded and
  // saturated samples.
  constexpr uint32_t kChunk = 4096;
  if (scratch_.size() < kChunk) scratch_.resize(kChunk);
  for (;;) {
    // SoundTouch counts samples per channel, so a chunk fits scratch_ because the render is mono.
    const unsigned got = soundTouchEngine_->receiveSamples(scratch_.data(), kChunk);
    if (got == 0) break;
    for (unsigned i = 0; i < got; ++i) {
      held_.push_back(QVMAudioFilterUtility::saturatedSample(std::nearbyint(scratch_[i])));
    }
  }
}

// The waiting samples start at heldStart_, oldest first. With 1000 held and blocks of 400, the
// first call moves heldStart_ to 400; the second moves it to 800, past half, so the last 200 shift
// to the front and heldStart_ returns to 0.
uint32_t QVMAudioRender::handOut(int16_t* samples, uint32_t sampleNumber) {
  const uint32_t count = static_cast<uint32_t>(std::min<size_t>(sampleNumber, held_.size() - heldStart_));
  std::copy_n(held_.data() + heldStart_, count, samples);
  heldStart_ += count;
  // Drop what went out once it is most of the queue: each sample moves O(1) times.
  if (heldStart_ == held_.size()) {
    held_.clear();
    heldStart_ = 0;
  } else if (heldStart_ > held_.size() / 2) {
    held_.erase(held_.begin(), held_.begin() + static_cast<ptrdiff_t>(heldStart_));
    heldStart_ = 0;
  }
  return count;
}

// Works in place. The answer may be smaller than the block, even 0 while SoundTouch gathers its
// first sequence; beyond that count the block still holds input.
uint32_t QVMAudioRender::renderSamplesSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  if (sampleNumber == 0) return 0;
  if (scratch_.size() < sampleNumber) scratch_.resize(sampleNumber);
  for (uint32_t i = 0; i < sampleNumber; ++i) scratch_[i] = static_cast<float>(samples[i]);
  soundTouchEngine_->putSamples(scratch_.data(), sampleNumber);
  collectProcessed();
  return handOut(samples, sampleNumber);
}

void QVMAudioRender::endInput() {
  if (inputEnded_) return;
  inputEnded_ = true;
  // Pushes out what is still inside SoundTouch's stages; without it the end of the recording would
  // be lost.
  soundTouchEngine_->flush();
  collectProcessed();
}

uint32_t QVMAudioRender::drainSamplesSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  endInput();
  return handOut(samples, sampleNumber);
}

bool QVMAudioRender::drained() const {
  // An empty queue alone proves nothing, as it also occurs between blocks while the processor is
  // still filling.
  return inputEnded_ && soundTouchEngine_->numSamples() == 0 && heldStart_ == held_.size();
}
