// AudioQueue: input and output audio queues as the platform's recorder and
// players drive them, over the devices of media::AudioHardware (a virtual
// microphone and recording sink in tests, SDL2 in the program).
//
// Contract:
// - Every callback (input buffers, output buffers, property listeners) runs on
//   the main run loop in common modes. The queue lives on the main thread: a
//   call from another thread (a recorder prepared and started on a serial
//   queue) runs there and waits for it, so the main loop must be running.
// - Input: captured frames fill the enqueued buffers in order. PCM buffers are
//   handed back when full (a 3202-byte buffer of 16-bit mono holds 1601 frames,
//   so at 16 kHz it comes back every 1601/16000 s of clock time). AAC input
//   encodes with libavcodec and hands back capacity / 'xops' whole packets
//   (768 bytes each for mono: 7 packets in a 5376-byte buffer) with their
//   descriptions. While no queue has a buffer enqueued, captured frames wait in
//   the device (a sound card keeps the latest 5 s) and flow on at the next
//   enqueue. flush() hands back a partly filled buffer at once.
// - Output: enqueued 16-bit PCM buffers are played in order through the
//   hardware's mixer (volume applied, sums saturated); each buffer comes back to
//   the callback once its last frame has been mixed. stop(false) plays what is
//   queued, then stops; stop(true) stops at once and drops the queue. The
//   timeline's sample time counts frames of the queue's rate while running,
//   paused time excluded.
// - start() can fail: the injected failure of AudioHardware ('hwiu', '!act'),
//   kSessionNotActive during an interruption, kQueueInvalidDeviceError for input
//   when the session has no input. A failed start leaves the queue stopped.
// - 'aqrn' listeners hear every change of the running state (1 on start, 0 when
//   stopped; after the drain for stop(false)).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Media/AudioTypes.h"

namespace fnd {
class Timer;
}

namespace media {

inline constexpr uint32_t kQueuePropertyIsRunning = fourCC("aqrn");
inline constexpr uint32_t kQueuePropertyStreamDescription = fourCC("aqft");
inline constexpr uint32_t kQueuePropertyMaximumOutputPacketSize = fourCC("xops");
inline constexpr uint32_t kQueuePropertyEnableLevelMetering = fourCC("aqme");
inline constexpr uint32_t kQueuePropertyCurrentLevelMeterDB = fourCC("aqmd");
inline constexpr uint32_t kQueuePropertyHardwareCodecPolicy = fourCC("aqcp");
inline constexpr uint32_t kQueuePropertyMagicCookie = fourCC("aqmc");
inline constexpr uint32_t kQueueParamVolume = 1;

struct AudioQueueBuffer {
  uint32_t capacity = 0;
  void* data = nullptr;
  uint32_t byteSize = 0;
  void* userData = nullptr;
  uint32_t packetDescriptionCapacity = 0;
  PacketDescription* packetDescriptions = nullptr;
  uint32_t packetDescriptionCount = 0;
};

class AACEncoder;
class AudioHardware;

class AudioQueue : public std::enable_shared_from_this<AudioQueue> {
 public:
  // (queue, buffer, sample time of its first frame, packets, descriptions)
  using InputCallback = std::function<void(AudioQueue&, AudioQueueBuffer*, double, uint32_t, const PacketDescription*)>;
  using OutputCallback = std::function<void(AudioQueue&, AudioQueueBuffer*)>;
  using PropertyListener = std::function<void(AudioQueue&, uint32_t property)>;

  static OSStatus newInput(const StreamDescription& format, InputCallback callback, std::shared_ptr<AudioQueue>* out);
  static OSStatus newOutput(const StreamDescription& format, OutputCallback callback, std::shared_ptr<AudioQueue>* out);
  ~AudioQueue();
  AudioQueue(const AudioQueue&) = delete;
  AudioQueue& operator=(const AudioQueue&) = delete;

  bool isInput() const { return input_; }
  const StreamDescription& format() const { return format_; }

  OSStatus allocateBuffer(uint32_t capacity, AudioQueueBuffer** out);
  OSStatus allocateBufferWithPacketDescriptions(uint32_t capacity, uint32_t descriptions, AudioQueueBuffer** out);
  OSStatus freeBuffer(AudioQueueBuffer* buffer);
  OSStatus enqueueBuffer(AudioQueueBuffer* buffer, uint32_t descriptionCount = 0,
                         const PacketDescription* descriptions = nullptr);

  OSStatus start();
  OSStatus pause();
  OSStatus stop(bool immediate);
  OSStatus flush();
  OSStatus dispose(bool immediate);
  bool isRunning() const { return running_; }
  bool isPaused() const { return paused_; }

  OSStatus addPropertyListener(uint32_t property, PropertyListener listener);
  OSStatus removePropertyListener(uint32_t property);
  OSStatus getPropertySize(uint32_t property, uint32_t* size) const;
  OSStatus getProperty(uint32_t property, uint32_t* ioSize, void* data) const;
  OSStatus setProperty(uint32_t property, uint32_t size, const void* data);
  OSStatus getParameter(uint32_t parameter, float* value) const;
  OSStatus setParameter(uint32_t parameter, float value);

  OSStatus createTimeline();
  // Frames of the queue's rate played (output) or captured (input) while running.
  OSStatus getCurrentTime(double* sampleTime);

  // ---- Used by AudioHardware (main thread) ----
  // Input: takes captured device frames (already in the queue's rate and channels).
  void captured(const int16_t* frames, size_t count, double deviceRate, uint32_t deviceChannels);
  // Frames the queue wants before its next buffer can go back (input).
  size_t framesToNextInputBuffer() const;
  bool wantsFrames() const { return running_ && !paused_ && !queued_.empty(); }
  // Output: mixes count frames into acc (device rate and channels).
  void render(int32_t* acc, size_t count, uint32_t deviceChannels, double deviceRate);
  // Device frames until the current buffer has been mixed (output); 0 when none is queued.
  size_t framesToNextOutputBuffer(double deviceRate) const;
  bool isDrained() const;

 private:
  AudioQueue(bool input, const StreamDescription& format);
  struct Storage;
  void setRunning(bool running);
  void deliverInput(AudioQueueBuffer* b);
  void returnOutput(AudioQueueBuffer* b);
  void meter(const int16_t* s, size_t frames, uint32_t channels);
  void finishDrain();
  Storage* storageOf(AudioQueueBuffer* b) const;

  bool input_;
  StreamDescription format_;
  InputCallback inputCallback_;
  OutputCallback outputCallback_;
  std::vector<std::unique_ptr<Storage>> buffers_;
  std::deque<AudioQueueBuffer*> queued_;
  bool running_ = false;
  bool paused_ = false;
  bool stopping_ = false;
  bool disposed_ = false;
  bool hasTimeline_ = false;
  bool metering_ = false;
  uint32_t codecPolicy_ = 0;
  float volume_ = 1.0f;
  double sampleTime_ = 0;  // frames of the queue's rate while running
  std::vector<LevelMeterState> levels_;
  std::vector<std::pair<uint32_t, std::shared_ptr<PropertyListener>>> listeners_;
  std::vector<uint8_t> cookie_;
  // Input state.
  uint32_t inputFilled_ = 0;  // frames in the current PCM buffer
  std::unique_ptr<AACEncoder> encoder_;
  std::deque<std::vector<uint8_t>> packets_;  // encoded, waiting for a buffer
  double bufferStartTime_ = 0;
  // Output state.
  size_t outputOffset_ = 0;  // bytes of the current buffer already mixed
  struct Resampler;
  std::unique_ptr<Resampler> resampler_;
  std::vector<int16_t> scratch_;
  std::vector<int16_t> converted_;
  size_t convertedPos_ = 0;
  friend class AudioHardware;
};

}  // namespace media
