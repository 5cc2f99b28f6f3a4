// QVMAudioPlayer: plays a recording (a CAF file of 16-bit mono PCM) through an
// output audio queue and changes the sound on the way: only the parts of the
// file its regions keep, every sample times the boost (saturated), and a sound
// filter over the samples as they play, so a voice effect or a background mix
// is heard before anything is converted. At the end of the file a filter that
// wants a tail (an echo) is fed blocks of silence until it says stop, with or
// without regions.
//
// Failures are errors of the domain "QVMAudioError" with the codes of the
// failing step (7101 opening ... 7117 reading the volume); lastError() keeps
// the latest. A file that is not 16-bit mono linear PCM is refused when opened
// (7102): the player reads two bytes per packet.
//
// Threading: main thread only; the queue's callbacks, the filter and the
// delegate's reports run on the main run loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Media/AudioTypes.h"

namespace media {
class AudioFile;
class AudioQueue;
struct AudioQueueBuffer;
}  // namespace media
class QVMAudioFilter;
class QVMAudioPlayerDelegate;

inline constexpr const char* kQVMAudioErrorDomain = "QVMAudioError";

class QVMAudioPlayer : public fnd::Object {
 public:
  RUXI_CLASS(QVMAudioPlayer, fnd::Object)

  enum ErrorCode : int64_t {
    kErrorOpenFile = 7101,
    kErrorDataFormat = 7102,
    kErrorNewQueue = 7103,
    kErrorPacketSizeUpperBound = 7104,
    kErrorMagicCookie = 7105,
    kErrorSetMagicCookie = 7106,
    kErrorAllocateBuffer = 7107,
    kErrorSetVolume = 7108,
    kErrorStart = 7109,
    kErrorReadPackets = 7110,
    kErrorEnqueue = 7111,
    kErrorStop = 7112,
    kErrorPause = 7113,
    kErrorPacketCount = 7116,
    kErrorGetVolume = 7117,
  };

  // Nil, with the error, when the file cannot be opened.
  static std::shared_ptr<QVMAudioPlayer> initWithContentsOfURLError(const std::string& url, fnd::ErrorRef* error);
  ~QVMAudioPlayer() override;

  bool prepareToPlay();
  bool play();
  void pause();
  void stop();
  void stopNow();
  bool isPlaying() const { return running_ != 0; }
  double duration() const;
  double currentTime();
  void setCurrentTime(double seconds);
  float volume() const;
  void setVolume(float volume);

  float boost() const { return boost_; }
  void setBoost(float boost) { boost_ = boost; }
  int16_t maxVolume() const { return maxVolume_; }
  void setMaxVolume(int16_t peak) { maxVolume_ = peak; }
  const fnd::Value& regions() const { return regions_; }
  void setRegions(fnd::Value regions) { regions_ = std::move(regions); }
  const std::shared_ptr<QVMAudioFilter>& audioFilter() const { return audioFilter_; }
  void setAudioFilter(std::shared_ptr<QVMAudioFilter> filter) { audioFilter_ = std::move(filter); }
  std::shared_ptr<QVMAudioPlayerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVMAudioPlayerDelegate>& d) { delegate_ = d; }
  bool isPaused() const { return paused_; }
  void setPaused(bool v) { paused_ = v; }
  const std::string& url() const { return url_; }

  void audioQueueDidStart();
  void finishCallback();

  // Facts of the play (tests).
  const fnd::ErrorRef& lastError() const { return lastError_; }
  uint32_t bufferByteSize() const { return bufferByteSize_; }
  uint32_t packetsPerRead() const { return packetsPerRead_; }
  int64_t currentPacket() const { return currentPacket_; }

  // The process-wide software-codec flag of the player class.
  static bool softwareCodec();
  static void setSoftwareCodec(bool v);

 private:
  QVMAudioPlayer() = default;
  bool fail(ErrorCode code, media::OSStatus status, fnd::Dictionary userInfo = {}) const;
  void fill(media::AudioQueueBuffer* buffer);
  void runningChanged();
  bool appendFiltered(int16_t* samples, uint32_t count, media::AudioQueueBuffer* buffer);

  std::string url_;
  std::unique_ptr<media::AudioFile> file_;
  media::StreamDescription description_;
  std::shared_ptr<media::AudioQueue> queue_;
  std::vector<media::AudioQueueBuffer*> buffers_;
  std::vector<int16_t> scratch_;
  double duration_ = 0;
  double startOffset_ = 0;
  double lastCurrentTime_ = 0;
  int64_t currentPacket_ = 0;
  uint32_t bufferByteSize_ = 0;
  uint32_t packetsPerRead_ = 0;
  uint32_t running_ = 0;
  bool prepared_ = false;
  bool paused_ = false;
  bool filling_ = false;
  float boost_ = 1.0f;
  int16_t maxVolume_ = 0;
  fnd::Value regions_;
  std::shared_ptr<QVMAudioFilter> audioFilter_;
  std::weak_ptr<QVMAudioPlayerDelegate> delegate_;
  mutable fnd::ErrorRef lastError_;
};
