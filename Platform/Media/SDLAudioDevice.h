// SDL2 sound devices: the program's microphone and loudspeaker.
//
// Contract:
// - The SDL audio thread only moves samples through a ring buffer guarded by a
//   mutex and posts AudioHardware's pump to the main run loop (once until the
//   pump has run); mixing and every queue callback stay on the main thread.
// - Output keeps about latencySeconds of mixed audio ahead of the card; an
//   underflow plays silence. While nothing plays the ring stays empty and the
//   card wakes nobody. Input hands captured frames to the main loop as they
//   arrive.
// - The SDL device is opened at start() and closed at stop() (and in the
//   destructor), so an idle program holds no microphone. The driver is SDL's
//   choice (SDL_AUDIODRIVER: "dummy" in CI, "disk" to write a file).
// - An open device counts as background fnd::Activity: under a virtual clock
//   the test driver waits for the card's wake-ups instead of running time ahead.
// - open failures answer kQueueInvalidDeviceError; lastError() tells SDL's text.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Media/AudioDevice.h"

namespace fnd {
class Activity;
}

namespace media {

class SDLAudioDevice {
 public:
  // Brings up SDL's audio subsystem for the life of the object.
  SDLAudioDevice();
  ~SDLAudioDevice();
  bool ok() const { return ok_; }
  static std::string lastError();

 private:
  bool ok_ = false;
};

class SDLOutputDevice : public AudioOutputDevice {
 public:
  SDLOutputDevice(double rate = 48000, uint32_t channels = 2, double latencySeconds = 0.1);
  ~SDLOutputDevice() override;
  double sampleRate() const override { return rate_; }
  uint32_t channels() const override { return channels_; }
  OSStatus start() override;
  void stop() override;
  size_t framesWanted() override;
  void write(const int16_t* frames, size_t count) override;
  size_t latencyFrames() const override;
  bool keepsTime() const override { return false; }
  // Frames the card has taken (underflow silence included) and frames mixed into it.
  int64_t framesPlayed() const { return played_.load(); }
  int64_t framesWritten() const { return written_.load(); }

 private:
  static void callback(void* self, uint8_t* stream, int len);
  SDLAudioDevice sdl_;
  double rate_;
  uint32_t channels_;
  double latency_;
  uint32_t device_ = 0;
  std::unique_ptr<fnd::Activity> activity_;
  mutable std::mutex mutex_;
  std::deque<int16_t> ring_;
  std::atomic<int64_t> played_{0};
  std::atomic<int64_t> written_{0};
  std::shared_ptr<std::atomic<bool>> wakePending_;
};

class SDLInputDevice : public AudioInputDevice {
 public:
  SDLInputDevice(double rate = 16000, uint32_t channels = 1);
  ~SDLInputDevice() override;
  double sampleRate() const override { return rate_; }
  uint32_t channels() const override { return channels_; }
  OSStatus start() override;
  void stop() override;
  size_t available() override;
  size_t read(int16_t* out, size_t frames) override;

 private:
  static void callback(void* self, uint8_t* stream, int len);
  SDLAudioDevice sdl_;
  double rate_;
  uint32_t channels_;
  uint32_t device_ = 0;
  std::unique_ptr<fnd::Activity> activity_;
  mutable std::mutex mutex_;
  std::deque<int16_t> ring_;
  std::shared_ptr<std::atomic<bool>> wakePending_;
};

}  // namespace media
