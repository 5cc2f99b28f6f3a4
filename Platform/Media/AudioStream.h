// AudioStream: a streaming MP3 player with a ranged file cache.
//
// Made with a URL and a cache file, it reads the network from the cache's first
// missing byte on (Range requests, http and https only, redirects followed),
// writes what arrives at its offset into the cache file (RangedCacheFile, with
// the cache scrambler plugged in), decodes what the cache holds and plays it
// through an output audio queue. The data is MP3 unless its first bytes (or,
// before they came, the reply's type) say CAF: a CAF (PCM, as voice clips are
// kept) is decoded from its start, a start inside it by dropping what comes
// before. Made without a URL it plays the cache file
// alone (a complete offline copy). A play of a URL whose cache is complete
// needs no network.
//
// Buffering: the network is read up to the buffer length of audio (16 s by
// default, in bytes by the bit rate the preset duration and the content length
// give) ahead of the decoder; a transfer that is that far ahead waits, and goes
// on as the play moves. A seek into bytes the cache does not hold fetches from
// there to the next range it holds, no more.
//
// States (state(), reported by kAudioStreamStateDidChangeNotification on the
// main queue with the stream as the object): 0 stopped, 1 waiting for data,
// 2 playing, 3 paused (also when the data ended early: error() says why),
// 4 finished (all data read and played), 5 failed (the audio output could not
// be started). A start refused because the hardware decoder is in use posts
// kAudioStreamHardwareDecoderInUseNotification unless the software decoder is
// chosen. Errors: the domain kAudioStreamErrorDomain, codes below; a failed
// HTTP status is the code kAudioStreamHTTPError with the status under "status".
//
// Audio route: the headset routing flag NO overrides the output to the
// loudspeaker; YES leaves it to the route (earpiece, headset, Bluetooth). The
// session category is set when the stream starts (play-and-record unless told
// otherwise; playback while a Bluetooth output is available and enabled). An
// interruption that begins pauses the stream.
//
// Threading: create and call it on the main thread; its network and decoding
// run on threads of their own (counted as fnd::Activity while they work), and
// every report arrives on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Media/AudioTypes.h"
#include "Platform/Media/RangedCacheFile.h"

namespace media {

struct AudioQueueBuffer;

inline constexpr const char* kAudioStreamStateDidChangeNotification = "AudioStreamStateDidChangeNotification";
inline constexpr const char* kAudioStreamHardwareDecoderInUseNotification =
    "AudioStreamHardwareDecoderInUseNotification";
inline constexpr const char* kAudioStreamErrorDomain = "AudioStreamErrorDomain";
// The file types a stream decodes.
inline constexpr uint32_t kAudioStreamFileTypeMP3 = fourCC("MPG3");

enum AudioStreamErrorCode : int {
  kAudioStreamNetworkError = 1,    // the transfer failed (cut, refused, timed out)
  kAudioStreamHTTPError = 2,       // the server answered another status
  kAudioStreamNotAudioError = 3,   // the reply is not audio (its "contentType")
  kAudioStreamCacheError = 4,      // the cache file could not be written or read
  kAudioStreamDecodeError = 5,     // the bytes do not decode
  kAudioStreamOutputError = 6,     // the output could not be started
  kAudioStreamUnsupportedURL = 7,  // not an http or https URL
};

class AudioStream : public fnd::Object {
 public:
  enum State : int {
    kStopped = 0,
    kWaitingForData = 1,
    kPlaying = 2,
    kPaused = 3,
    kFinished = 4,
    kFailed = 5,
  };

  // An empty URL plays the cache file alone.
  static std::shared_ptr<AudioStream> make(const std::string& url, const std::string& cachePath);
  AudioStream(std::string url, std::string cachePath);
  ~AudioStream() override;
  std::string className() const override { return "AudioStream"; }

  const std::string& url() const { return url_; }
  const std::string& cachePath() const { return cachePath_; }

  // ---- Settings, before play ----
  void setCacheScrambler(std::shared_ptr<const CacheScrambler> scrambler) { scrambler_ = std::move(scrambler); }
  void setUseSoftwareDecoder(bool on) { softwareDecoder_ = on; }
  bool useSoftwareDecoder() const { return softwareDecoder_; }
  void setFileType(uint32_t type) { fileType_ = type; }
  // The length the caller knows (seconds): a first bit-rate estimate from the
  // content length, and the read buffer's size.
  void setPresetDuration(double seconds) { presetDuration_ = seconds; }
  void setMeteringEnabled(bool on) { metering_ = on; }
  void setBluetoothOutputEnabled(bool on) { bluetoothOutput_ = on; }
  // With it, the duration is the decoder's own once the stream is open.
  void setBitRateCorrectionEnabled(bool on) { bitRateCorrection_ = on; }
  void setSessionCategory(const std::string& category);
  std::string currentCategory() const;
  void setBufferSeconds(double seconds) { bufferSeconds_ = seconds; }
  // Before play: where it starts; later: a jump.
  void seekToTime(double seconds);
  void setHeadsetRouting(bool headset);
  bool headsetRouting() const { return headsetRouting_; }

  // ---- Transport (asynchronous; reports follow on the main queue) ----
  void play();
  void pause();
  void stop();

  // ---- Reading ----
  State state() const { return state_; }
  double duration() const;
  double currentTime() const;
  double progress() const;
  // Average level of the output in dB (metering on), -120 when silent or off.
  float power() const;
  bool bluetoothOutputAvailable() const;
  fnd::ErrorRef error() const;
  // Bytes this stream read from the network.
  uint64_t networkBytes() const;
  // Whether the cache file at the path is complete.
  static bool isCacheFileComplete(const std::string& path) { return RangedCacheFile::isCompleteAtPath(path); }

  struct Shared;

 private:
  void setState(State state);
  bool startWorkers();
  void stopWorkers();
  void decoderDidProduce();
  void ensureQueue();
  void outputBufferDone(AudioQueueBuffer* buffer);
  size_t fillBuffers();
  bool startOutput();
  void finishOrEndEarly();
  void interruptionChanged(bool began);
  void applyRoute();

  std::string url_;
  std::string cachePath_;
  std::shared_ptr<const CacheScrambler> scrambler_;
  bool softwareDecoder_ = false;
  uint32_t fileType_ = kAudioStreamFileTypeMP3;
  double presetDuration_ = 0;
  bool metering_ = false;
  bool bluetoothOutput_ = false;
  bool bitRateCorrection_ = false;
  std::string category_;
  double bufferSeconds_ = 16;
  bool headsetRouting_ = false;

  State state_ = kStopped;
  double startTime_ = 0;        // where the current run of samples began (seconds)
  double baseSampleTime_ = 0;   // the queue's sample time at that moment
  double stoppedAt_ = -1;       // where a stopped stream goes on
  double finishedTime_ = 0;     // where the last run ended
  double decoderDuration_ = 0;  // the decoder's length of the audio, once known
  uint64_t networkBytesSoFar_ = 0;
  fnd::ErrorRef error_;
  std::shared_ptr<Shared> shared_;
  struct Output;
  std::unique_ptr<Output> output_;
};

}  // namespace media
