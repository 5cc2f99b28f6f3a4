// QVMAQUtils: cuts a time range of a song of the music library into a CAF clip
// a post can carry as its sound: either re-encoded to interleaved 16-bit PCM,
// stereo at 16000 Hz (the stereo channel layout written), or passed through in
// the song's own encoding over whole seconds.
//
// Blocks: success (always on the main queue); failure (error, flag always NO):
// an empty clip path answers at once on the calling thread, a write that could
// not be finished on the main queue, every other failure (the song cannot be
// read, a decode fails mid-song, the disk fills) on the queue it happened on;
// the clip may then be missing or partial. progress: the sample bytes written
// so far, from the re-encode's own serial queue ("mediaInputQueue").
//
// Threading: any thread; each cut is independent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/Foundation/Error.h"

namespace media {
class AudioQueue;
}

class QVMAQUtils {
 public:
  using SuccessBlock = std::function<void()>;
  using FailureBlock = std::function<void(const fnd::ErrorRef& error, bool flag)>;
  using ProgressBlock = std::function<void(int64_t bytes)>;

  static void
  convertMusicUrlExportAudioPathBeginTimeEndTimeOriginSamplingRateSuccessBlockFailureBlockConvertProgressBlock(
      const std::string& url, const std::string& audioPath, float beginTime, float endTime, bool originSamplingRate,
      SuccessBlock success, FailureBlock failure, ProgressBlock progress);
  // The re-encode into 16-bit PCM stereo at 16000 Hz.
  static void convertCAFMusicUrlExportAudioPathBeginTimeEndTimeSuccessBlockFailureBlockConvertProgressBlock(
      const std::string& url, const std::string& audioPath, float beginTime, float endTime, SuccessBlock success,
      FailureBlock failure, ProgressBlock progress);
  // The pass-through export over whole seconds.
  static void convertHQCAFMusicUrlExportAudioPathBeginTimeEndTimeSuccessBlockFailureBlockConvertProgressBlock(
      const std::string& url, const std::string& audioPath, float beginTime, float endTime, SuccessBlock success,
      FailureBlock failure, ProgressBlock progress);

  // Four-byte queue properties; 0 when the read fails.
  uint32_t getAQUInt32PropertyAudioQueueError(uint32_t propertyID, media::AudioQueue& queue, fnd::ErrorRef* error);
  void setAQUInt32PropertyAudioQueuePropertyValueError(uint32_t propertyID, media::AudioQueue& queue, uint32_t value,
                                                       fnd::ErrorRef* error);
};
