// QVMAudioRecorder: records the microphone through an input audio queue
// straight into a CAF file, one take in segments. Each kept segment becomes an
// entry [start, end] of the regions list (frame positions from the start of the
// file); a segment paused 1.1 s or less after it began is rolled back (its
// audio stays in the file, no region covers it, and the take's packet limit
// grows by it); the take stops by itself at its packet limit; a new take can
// continue an earlier file (rebase). A write that fails (a full disk, a file
// removed mid-take) ends the take: the file keeps what was written, and the
// finish report says NO after the error report.
//
// Threading: main thread only, like the audio queue it drives; every queue
// callback arrives on the main run loop. The finish report goes out on the main
// queue. The process-wide software-codec flag is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Media/AudioTypes.h"

namespace media {
class AudioQueue;
class AudioFile;
struct AudioQueueBuffer;
}  // namespace media

class QVMAudioRecorderDelegate;

inline constexpr const char* kQVMRecorderCountDownNotification = "QVMRecorderCountDownNotification";

class QVMAudioRecorder : public fnd::Object {
 public:
  RUXI_CLASS(QVMAudioRecorder, fnd::Object)

  // "format" (a four-character code as a number, default 'aac ') and
  // "sampleRate" (default 16000). The recorder becomes the handler's current
  // one; never fails.
  static std::shared_ptr<QVMAudioRecorder> initWithURLSettings(const std::string& url, const fnd::Value& settings);
  ~QVMAudioRecorder() override;

  bool prepareToRecord();
  bool record();
  bool recordForDuration(double seconds);
  // The status that ended the take early (kNoErr while it goes well).
  media::OSStatus writeError() const { return writeError_; }
  // NO when the segment was rolled back.
  bool pause();
  void resume();
  void rollback();
  void stop();
  void stopWithoutCallbck();
  void flush();
  void finish();
  void addRegion();
  // Copies an earlier recording into this recorder's file so the take goes on
  // from its end; NO (the draft cannot be continued) when any step fails.
  bool rebaseFromAudioFile(const std::string& path);

  float duration() const;
  bool isRecording() const { return isRunning_ != 0; }
  bool isPaused() const { return paused_; }
  bool rebased() const { return rebased_; }

  const fnd::Value& regions() const { return regions_; }
  void setRegions(fnd::Value regions) { regions_ = std::move(regions); }
  bool needAddRegion() const { return needAddRegion_; }
  void setNeedAddRegion(bool v) { needAddRegion_ = v; }
  uint32_t format() const { return format_; }
  void setFormat(uint32_t v) { format_ = v; }
  double sampleRate() const { return sampleRate_; }
  void setSampleRate(double v) { sampleRate_ = v; }
  std::shared_ptr<QVMAudioRecorderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVMAudioRecorderDelegate>& d) { delegate_ = d; }

  void setMeteringEnabled(bool enabled);
  bool isMeteringEnabled() const;
  void updateMeters();
  float averagePowerForChannel(uint32_t channel) const;
  float peakPowerForChannel(uint32_t channel) const;

  // Facts the take runs on (tests, the record button).
  uint32_t recordPacketCount() const { return recordPacketCount_; }
  int64_t currentPacket() const { return currentPacket_; }
  uint32_t resumePosition() const { return resumePosition_; }
  uint32_t bufferByteSize() const { return bufferByteSize_; }
  const media::StreamDescription& streamDescription() const { return description_; }
  const std::string& url() const { return url_; }

  // The process-wide software-codec flag.
  static bool softwareCodec();
  static void setSoftwareCodec(bool v);

 private:
  QVMAudioRecorder() = default;
  void handleInput(media::AudioQueueBuffer* buffer, uint32_t packets, const media::PacketDescription* descriptions);
  void runningChanged();
  uint32_t computeBufferSize(double seconds) const;
  int64_t currentFrame() const;
  void disposeQueue();

  std::string url_;
  uint32_t format_ = 0;
  double sampleRate_ = 0;
  std::weak_ptr<QVMAudioRecorderDelegate> delegate_;
  fnd::Value regions_;
  media::StreamDescription description_;
  std::shared_ptr<media::AudioQueue> queue_;
  std::unique_ptr<media::AudioFile> file_;
  uint32_t bufferByteSize_ = 0;
  int64_t currentPacket_ = 0;
  uint32_t isRunning_ = 0;
  uint32_t recordPacketCount_ = 0;
  uint32_t resumePosition_ = 0;
  bool prepared_ = false;
  bool paused_ = false;
  bool meteringEnabled_ = false;
  bool rebased_ = false;
  bool needAddRegion_ = true;
  bool dismissing_ = false;
  media::OSStatus writeError_ = media::kNoErr;  // the write or close that ended the take
  std::vector<media::LevelMeterState> meterStates_;
};
