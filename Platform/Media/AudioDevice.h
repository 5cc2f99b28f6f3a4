// The two ends of the audio hardware: where captured frames come from and where
// mixed frames go. The virtual ends run on the clock (tests, headless runs); the
// SDL2 ends on a sound card. All calls come from the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "Platform/Media/AudioTypes.h"

namespace media {

class AudioInputDevice {
 public:
  virtual ~AudioInputDevice();
  virtual double sampleRate() const = 0;
  virtual uint32_t channels() const = 0;
  virtual OSStatus start() = 0;
  virtual void stop() = 0;
  // Frames captured and not yet read.
  virtual size_t available() = 0;
  virtual size_t read(int16_t* out, size_t frames) = 0;
  // Clock time when count more frames will have been captured; +inf when the
  // device posts AudioHardware::pumpCapture itself as frames arrive.
  virtual double timeWhenAvailable(size_t count) const { return std::numeric_limits<double>::infinity(); }
};

class AudioOutputDevice {
 public:
  virtual ~AudioOutputDevice();
  virtual double sampleRate() const = 0;
  virtual uint32_t channels() const = 0;
  virtual OSStatus start() = 0;
  virtual void stop() = 0;
  // Frames the device takes now.
  virtual size_t framesWanted() = 0;
  virtual void write(const int16_t* frames, size_t count) = 0;
  // Frames mixed but not yet heard (a sound card's buffer).
  virtual size_t latencyFrames() const { return 0; }
  // Whether every frame of clock time must be written, silence included (a
  // recording of what was heard), or the device plays silence by itself when
  // nothing is mixed (a sound card: an idle mixer then writes nothing).
  virtual bool keepsTime() const { return true; }
  // Clock time when count more frames will be wanted; +inf when the device
  // posts AudioHardware::pumpOutput itself.
  virtual double timeWhenWanted(size_t count) const { return std::numeric_limits<double>::infinity(); }
};

}  // namespace media
