#include "Platform/Media/AudioHardware.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioDevice.h"
#include "Platform/Media/AudioQueue.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/Media/VirtualMicrophone.h"

namespace media {

namespace {

std::vector<std::shared_ptr<AudioQueue>> hwLive(std::vector<std::weak_ptr<AudioQueue>>& list) {
  std::vector<std::shared_ptr<AudioQueue>> out;
  std::erase_if(list, [](auto& w) { return w.expired(); });
  for (auto& w : list)
    if (auto q = w.lock()) out.push_back(std::move(q));
  return out;
}

std::shared_ptr<fnd::Timer> hwTimerAt(double when, std::function<void()> fn) {
  double delay = std::max(0.0, when - fnd::now());
  return fnd::RunLoop::main().scheduleTimer(delay, false, [fn = std::move(fn)](fnd::Timer&) { fn(); });
}

constexpr size_t kHwMaxChunk = 4096;

}  // namespace

AudioHardware& AudioHardware::shared() {
  static AudioHardware* hw = new AudioHardware;  // lives for the process
  return *hw;
}

AudioHardware::AudioHardware() {
  input_ = std::make_shared<VirtualMicrophone>(16000, 1);
  output_ = std::make_shared<RecordingSink>(16000, 1, false);
}

void AudioHardware::setInputDevice(std::shared_ptr<AudioInputDevice> device) {
  if (inputStarted_ && input_) input_->stop();
  inputStarted_ = false;
  input_ = std::move(device);
  if (!inputs_.empty() && input_ && input_->start() == kNoErr) inputStarted_ = true;
  scheduleCapture();
}

void AudioHardware::setOutputDevice(std::shared_ptr<AudioOutputDevice> device) {
  if (outputStarted_ && output_) output_->stop();
  outputStarted_ = false;
  output_ = std::move(device);
  if (!outputs_.empty() && output_ && output_->start() == kNoErr) outputStarted_ = true;
  scheduleOutput();
}

void AudioHardware::injectStartFailure(OSStatus status, int count) {
  failure_ = status;
  failures_ = count;
}

void AudioHardware::resetForTesting() {
  // The devices stop first, so the queues stopped below are not mixed or
  // captured once more: a test's virtual clock may already be gone, and a
  // sink would catch up on every frame since it started by the real one.
  if (inputStarted_ && input_) input_->stop();
  if (outputStarted_ && output_) output_->stop();
  inputStarted_ = outputStarted_ = false;
  for (auto& q : hwLive(inputs_)) q->stop(true);
  for (auto& q : hwLive(outputs_)) q->stop(true);
  inputs_.clear();
  outputs_.clear();
  if (captureTimer_) captureTimer_->invalidate();
  if (outputTimer_) outputTimer_->invalidate();
  captureTimer_.reset();
  outputTimer_.reset();
  input_ = std::make_shared<VirtualMicrophone>(16000, 1);
  output_ = std::make_shared<RecordingSink>(16000, 1, false);
  failures_ = 0;
  failure_ = kNoErr;
}

OSStatus AudioHardware::queueWillStart(AudioQueue& q) {
  if (failures_ > 0) {
    --failures_;
    return failure_;
  }
  AudioSession& session = AudioSession::shared();
  if (session.isInterrupted()) return kSessionNotActive;
  if (q.isInput()) {
    if (!session.inputAvailable() || !input_) return kQueueInvalidDeviceError;
    // A capture device that cannot be opened fails the queue's start: a queue
    // that ran on a closed device would record nothing and look like a take.
    if (!inputStarted_) {
      if (OSStatus s = input_->start()) return s;
      inputStarted_ = true;
    }
  } else if (!output_) {
    return kQueueInvalidDeviceError;
  }
  return kNoErr;
}

void AudioHardware::addRunning(AudioQueue& q) {
  auto self = q.shared_from_this();
  if (q.isInput()) {
    // The device was started by queueWillStart; frames before this start are not the new queue's.
    pumpCapture();
    inputs_.push_back(self);
    scheduleCapture();
  } else {
    pumpOutput();  // what was due is mixed without the new queue
    outputs_.push_back(self);
    if (!outputStarted_ && output_ && output_->start() == kNoErr) outputStarted_ = true;
    pumpOutput();
  }
}

void AudioHardware::removeRunning(AudioQueue& q) {
  if (q.isInput()) {
    pumpCapture();
    std::erase_if(inputs_, [&](auto& w) {
      auto p = w.lock();
      return !p || p.get() == &q;
    });
    if (inputs_.empty() && inputStarted_ && input_) {
      input_->stop();
      inputStarted_ = false;
    }
    scheduleCapture();
  } else {
    pumpOutput();
    std::erase_if(outputs_, [&](auto& w) {
      auto p = w.lock();
      return !p || p.get() == &q;
    });
    scheduleOutput();
  }
}

void AudioHardware::pumpCapture() {
  if (capturing_ || !input_ || !inputStarted_) return;
  capturing_ = true;
  const uint32_t ch = input_->channels();
  for (;;) {
    auto queues = hwLive(inputs_);
    if (queues.empty()) break;
    // Frames wait in the device until some queue has a buffer for them.
    if (std::none_of(queues.begin(), queues.end(), [](auto& q) { return q->wantsFrames(); })) break;
    size_t avail = input_->available();
    if (avail == 0) break;
    size_t chunk = avail;
    for (auto& q : queues)
      if (q->wantsFrames()) chunk = std::min(chunk, q->framesToNextInputBuffer());
    chunk = std::max<size_t>(1, std::min(chunk, kHwMaxChunk));
    captureBuffer_.resize(chunk * ch);
    size_t got = input_->read(captureBuffer_.data(), chunk);
    if (got == 0) break;
    for (auto& q : queues) q->captured(captureBuffer_.data(), got, input_->sampleRate(), ch);
  }
  capturing_ = false;
  scheduleCapture();
}

void AudioHardware::scheduleCapture() {
  if (captureTimer_) captureTimer_->invalidate();
  captureTimer_.reset();
  auto queues = hwLive(inputs_);
  if (queues.empty() || !input_ || !inputStarted_) return;
  size_t need = SIZE_MAX;
  for (auto& q : queues)
    if (q->wantsFrames()) need = std::min(need, q->framesToNextInputBuffer());
  if (need == SIZE_MAX) return;  // an enqueue wakes the capture
  double when = input_->timeWhenAvailable(std::max<size_t>(1, need));
  if (!std::isfinite(when)) return;
  captureTimer_ = hwTimerAt(when, [this] { pumpCapture(); });
}

void AudioHardware::pumpOutput() {
  if (mixing_ || !output_ || !outputStarted_) return;
  mixing_ = true;
  const uint32_t ch = output_->channels();
  const double rate = output_->sampleRate();
  for (;;) {
    auto queues = hwLive(outputs_);
    if (queues.empty() && !output_->keepsTime()) break;  // a card plays its own silence
    size_t want = output_->framesWanted();
    if (want == 0) break;
    size_t chunk = std::min(want, kHwMaxChunk);
    for (auto& q : queues)
      if (size_t n = q->framesToNextOutputBuffer(rate)) chunk = std::min(chunk, n);
    mixBuffer_.assign(chunk * ch, 0);
    for (auto& q : queues) q->render(mixBuffer_.data(), chunk, ch, rate);
    outBuffer_.resize(chunk * ch);
    for (size_t i = 0; i < outBuffer_.size(); ++i)
      outBuffer_[i] = int16_t(std::clamp<int32_t>(mixBuffer_[i], -32768, 32767));
    output_->write(outBuffer_.data(), chunk);
    for (auto& q : queues)
      if (q->stopping_ && q->running_ && q->isDrained()) {
        mixing_ = false;
        q->finishDrain();
        mixing_ = true;
      }
  }
  mixing_ = false;
  scheduleOutput();
}

void AudioHardware::scheduleOutput() {
  if (outputTimer_) outputTimer_->invalidate();
  outputTimer_.reset();
  auto queues = hwLive(outputs_);
  if (queues.empty() || !output_ || !outputStarted_) return;
  size_t need = SIZE_MAX;
  for (auto& q : queues)
    if (size_t n = q->framesToNextOutputBuffer(output_->sampleRate())) need = std::min(need, n);
  if (need == SIZE_MAX) return;  // every queue waits for buffers; an enqueue wakes the mixer
  double when = output_->timeWhenWanted(need);
  if (!std::isfinite(when)) return;
  outputTimer_ = hwTimerAt(when, [this] { pumpOutput(); });
}

}  // namespace media

// Tests leave queues and devices behind: the next test starts on the quiet
// virtual devices with no queue running.
RUXI_RESET_HOOK(AudioHardware, 1) { media::AudioHardware::shared().resetForTesting(); }
