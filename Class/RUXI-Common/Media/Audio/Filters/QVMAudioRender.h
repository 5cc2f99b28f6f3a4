// QVMAudioRender: one SoundTouch processor for the life of the object, with the
// fixed settings of the voice effects (16000 Hz mono, quick seek, anti-alias
// filter, sequence 40 ms, seek window 16 ms, overlap 8 ms) and the last value
// given to each setting.
//
// Rendering never hands out more samples than it was given. What it holds back
// waits in the render's own queue, not in the processor: a slowing effect holds
// more and more, and the processor's output buffer moves all it holds on every
// write, so keeping it small keeps each block's cost flat. At the end of the input endInput() flushes it once and
// drainSamples() hands the held samples out block by block, so a filter's tail
// carries the end of the recording (a slowed voice keeps its whole speech).
//
// Threading: used by one thread at a time, like the filter that owns it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

namespace soundtouch {
class SoundTouch;
}

class QVMAudioRender : public fnd::Object {
 public:
  RUXI_CLASS(QVMAudioRender, fnd::Object)

  QVMAudioRender();
  ~QVMAudioRender() override;

  void setTempo(float v);
  void setTempoChange(float v);
  void setRate(float v);
  void setRateChange(float v);
  void setPitch(float v);
  void setPitchOctaves(float v);
  void setPitchSemiTones(float v);
  void setNumChannels(uint32_t v);
  void setSampleRate(uint32_t v);

  float tempo() const { return tempo_; }
  float tempoChange() const { return tempoChange_; }
  float rate() const { return rate_; }
  float rateChange() const { return rateChange_; }
  float pitch() const { return pitch_; }
  float pitchOctaves() const { return pitchOctaves_; }
  float pitchSemiTones() const { return pitchSemiTones_; }
  uint32_t numChannels() const { return numChannels_; }
  uint32_t sampleRate() const { return sampleRate_; }

  // Puts the n samples in, then receives up to n processed samples into the
  // block; answers how many.
  uint32_t renderSamplesSampleNumber(int16_t* samples, uint32_t sampleNumber);

  // The input has ended: flushes the processor once (later calls do nothing).
  void endInput();
  bool inputEnded() const { return inputEnded_; }
  // After endInput: up to n held samples into the block; the input block's
  // content is ignored.
  uint32_t drainSamplesSampleNumber(int16_t* samples, uint32_t sampleNumber);
  // The input has ended and nothing is held any more.
  bool drained() const;

 private:
  // Moves everything the processor has finished into the held queue.
  void collectProcessed();
  // Up to sampleNumber held samples into the block.
  uint32_t handOut(int16_t* samples, uint32_t sampleNumber);

  std::unique_ptr<soundtouch::SoundTouch> soundTouchEngine_;
  std::vector<float> scratch_;
  std::vector<int16_t> held_;
  size_t heldStart_ = 0;
  float tempo_ = 1.0f, tempoChange_ = 0.0f;
  float rate_ = 1.0f, rateChange_ = 0.0f;
  float pitch_ = 1.0f, pitchOctaves_ = 0.0f, pitchSemiTones_ = 0.0f;
  uint32_t numChannels_ = 0, sampleRate_ = 0;
  bool inputEnded_ = false;
};
