// AudioHardware: the process's sound devices and the software mixer between
// the audio queues and them.
//
// Contract:
// - One input device feeds every running input queue; every running output
//   queue is mixed (saturating sums) onto one output device. Devices are
//   replaceable: tests install a VirtualMicrophone and a RecordingSink (the
//   default is a silent microphone and a sink at 16 kHz mono), the program the
//   SDL2 devices.
// - The mixer and the queues run on the main run loop: with clock-driven
//   devices the hardware wakes exactly when a buffer fills or has been played;
//   with a sound card its thread only moves samples and posts the wake-ups.
// - The first running input queue opens the input device: a device that cannot
//   be opened fails that queue's start with the device's status.
// - injectStartFailure(status, n): the next n queue starts fail with status
//   (the platform's 'hwiu' and '!act' cases).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Media/AudioTypes.h"

namespace fnd {
class Timer;
}

namespace media {

class AudioInputDevice;
class AudioOutputDevice;
class AudioQueue;

class AudioHardware {
 public:
  static AudioHardware& shared();

  void setInputDevice(std::shared_ptr<AudioInputDevice> device);
  void setOutputDevice(std::shared_ptr<AudioOutputDevice> device);
  std::shared_ptr<AudioInputDevice> inputDevice() const { return input_; }
  std::shared_ptr<AudioOutputDevice> outputDevice() const { return output_; }

  void injectStartFailure(OSStatus status, int count = 1);
  // Stops every queue and puts the default devices back (tests).
  void resetForTesting();

  // Device wake-ups (main thread): take captured frames / mix frames now.
  void pumpCapture();
  void pumpOutput();

  // ---- For AudioQueue ----
  OSStatus queueWillStart(AudioQueue& q);
  void addRunning(AudioQueue& q);
  void removeRunning(AudioQueue& q);
  size_t runningInputs() const { return inputs_.size(); }
  size_t runningOutputs() const { return outputs_.size(); }

 private:
  AudioHardware();
  void scheduleCapture();
  void scheduleOutput();

  std::shared_ptr<AudioInputDevice> input_;
  std::shared_ptr<AudioOutputDevice> output_;
  std::vector<std::weak_ptr<AudioQueue>> inputs_;
  std::vector<std::weak_ptr<AudioQueue>> outputs_;
  bool inputStarted_ = false;
  bool outputStarted_ = false;
  std::shared_ptr<fnd::Timer> captureTimer_;
  std::shared_ptr<fnd::Timer> outputTimer_;
  OSStatus failure_ = kNoErr;
  int failures_ = 0;
  std::vector<int16_t> captureBuffer_;
  std::vector<int32_t> mixBuffer_;
  std::vector<int16_t> outBuffer_;
  bool capturing_ = false;  // inside pumpCapture
  bool mixing_ = false;     // inside pumpOutput
};

}  // namespace media
