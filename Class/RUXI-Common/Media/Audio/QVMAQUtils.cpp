/*
 * Cuts a range of a library song into a clip file in one of two ways, picked by the first method.
 * The re-encode decodes the song from its start, drops the frames before the range and writes the
 * rest block by block; the pass-through hands the whole job to the platform's export. Both do
 * their long work on a background queue and may be given empty blocks, as each block is tested
 * before it is called. The two audio queue helpers at the end share nothing with the cutting.
 */
#include "Class/RUXI-Common/Media/Audio/QVMAQUtils.h"

#include <cmath>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioFile.h"
#include "Platform/Media/AudioQueue.h"
#include "Platform/Media/MusicLibrary.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

// Rate and channels are used both to open the decoder and to describe the clip file. Samples go
// from one to the other unchanged, so the two sides have to agree.
constexpr double kClipRate = 16000;
constexpr uint32_t kClipChannels = 2;
constexpr int64_t kChunkFrames = 4096;

fnd::ErrorRef clipError(const char* title, const char* description, int64_t code) {
  return NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode(fnd::localizedString(title),
                                                                       fnd::localizedString(description), code);
}

// A failure of the platform's audio services, passed on as its status.
fnd::ErrorRef statusError(media::OSStatus status) { return fnd::Error::make(fnd::kOSStatusErrorDomain, status); }

}  // namespace

void QVMAQUtils::
    convertMusicUrlExportAudioPathBeginTimeEndTimeOriginSamplingRateSuccessBlockFailureBlockConvertProgressBlock(
        const std::string& url, const std::string& audioPath, float beginTime, float endTime, bool originSamplingRate,
        SuccessBlock success, FailureBlock failure, ProgressBlock progress) {
  // Answered here for both ways, before work is queued, so the failure block runs before this call
  // returns.
  if (audioPath.empty()) {
    if (failure) failure(clipError("audioPathError", "audioPath can not be nil", 0), false);
    return;
  }
  if (originSamplingRate) {
    convertHQCAFMusicUrlExportAudioPathBeginTimeEndTimeSuccessBlockFailureBlockConvertProgressBlock(
        url, audioPath, beginTime, endTime, std::move(success), std::move(failure), std::move(progress));
  } else {
    convertCAFMusicUrlExportAudioPathBeginTimeEndTimeSuccessBlockFailureBlockConvertProgressBlock(
        url, audioPath, beginTime, endTime, std::move(success), std::move(failure), std::move(progress));
  }
}

void QVMAQUtils::convertCAFMusicUrlExportAudioPathBeginTimeEndTimeSuccessBlockFailureBlockConvertProgressBlock(
    const std::string& url, const std::string& audioPath, float beginTime, float endTime, SuccessBlock success,
    FailureBlock failure, ProgressBlock progress) {
  if (audioPath.empty()) {
    if (failure) failure(clipError("audioPathError", "audioPath can not be nil", 0), false);
    return;
  }
  fnd::dispatchGlobal([url, audioPath, beginTime, endTime, success, failure, progress] {
    auto fail = [&](const fnd::ErrorRef& error) {
      if (failure) failure(error, false);
    };
    // The range in units of the first track's time scale, in single precision.
    const int32_t scale = media::MusicLibrary::timeScaleOfFirstTrack(url);
    std::unique_ptr<media::AudioDecoder> reader;
    media::OSStatus status = media::AudioDecoder::open(url, kClipRate, kClipChannels, &reader);
    // A decoder error is reported first; a song that opens but has no usable time scale counts as
    // an unsupported format. The scale is a divisor below, so zero must not get past this point.
    if (status != media::kNoErr || scale <= 0) {
      return fail(statusError(status != media::kNoErr ? status : media::kFileUnsupportedDataFormatError));
    }
    const float t = static_cast<float>(scale);
    const auto startUnits = static_cast<int64_t>(beginTime * t);
    const auto durationUnits = static_cast<int64_t>((endTime - beginTime) * t);
    // Stops a negative start and an empty or reversed range before a clip file is created: 5 to 5
    // s gives 0 units.
    if (startUnits < 0 || durationUnits <= 0) return fail(statusError(media::kParamErr));
    // With a scale of 44100, a range from 10.5 to 40.5 s starts at unit 463050 and lasts 1323000
    // units, which gives frame 168000 and 480000 frames. The products need 64 bits: 463050 * 16000
    // is already past 32.
    const int64_t firstFrame = startUnits * static_cast<int64_t>(kClipRate) / scale;
    const int64_t frames = durationUnits * static_cast<int64_t>(kClipRate) / scale;

    media::StreamDescription d = media::StreamDescription::pcm16(kClipRate, kClipChannels);
    std::unique_ptr<media::AudioFile> writer;
    status = media::AudioFile::create(audioPath, media::kFileTypeCAF, d, true, &writer);
    if (status != media::kNoErr) return fail(statusError(status));
    const uint32_t stereo[3] = {media::kChannelLayoutTagStereo, 0, 0};
    writer->setProperty(media::kFilePropertyChannelLayout, sizeof stereo, stereo);

    // Samples move from the reader to the writer one block at a time.
    media::OSStatus readStatus = media::kNoErr;
    media::OSStatus writeStatus = media::kNoErr;
    {
      std::vector<int16_t> block(static_cast<size_t>(kChunkFrames) * kClipChannels);
      int64_t skipped = 0;
      int64_t written = 0;
      int64_t bytes = 0;
      while (written < frames) {
        // While skipping, a read does not ask for frames past firstFrame, so writing starts
        // exactly there. For frame 168000 that is 41 reads of 4096 and one of 64, if the reader
        // fills each request. The other limit keeps the clip from growing past its length.
        const int64_t want = skipped < firstFrame ? std::min(kChunkFrames, firstFrame - skipped)
                                                  : std::min(kChunkFrames, frames - written);
        int64_t got = 0;
        readStatus = reader->read(block.data(), want, &got);
        // No frames and no error means the song has ended. A range that runs past the end gives a
        // shorter clip and still counts as success.
        if (readStatus != media::kNoErr || got == 0) break;
        if (skipped < firstFrame) {
          skipped += got;
          continue;
        }
        uint32_t packets = static_cast<uint32_t>(got);
        // In PCM one packet is one frame, so the count of written frames serves as the packet
        // position; 4096 stereo frames take 16384 bytes.
        writeStatus = writer->writePackets(packets * d.bytesPerPacket, nullptr, written, &packets, block.data());
        if (writeStatus != media::kNoErr) break;
        written += got;
        bytes += got * d.bytesPerPacket;
        if (progress) progress(bytes);
      }
    }
    if (readStatus != media::kNoErr) {
      // A reader that stopped on an error is a failure, never a finished clip.
      writer->close();
      return fail(statusError(readStatus));
    }
    if (writeStatus != media::kNoErr) {
      // The file is closed but not deleted: what was written so far stays at audioPath.
      writer->close();
      return fail(statusError(writeStatus));
    }
    if (writer->close() != media::kNoErr) {
      fnd::dispatchMain([failure] {
        if (failure) failure(clipError("FinishError", "截取歌曲失败", 1), false);
      });
      return;
    }
    fnd::dispatchMain([success] {
      if (success) success();
    });
  });
}

void QVMAQUtils::convertHQCAFMusicUrlExportAudioPathBeginTimeEndTimeSuccessBlockFailureBlockConvertProgressBlock(
    const std::string& url, const std::string& audioPath, float beginTime, float endTime, SuccessBlock success,
    FailureBlock failure, ProgressBlock progress) {
  (void)progress;
  // Checked on the calling thread, so this failure comes before the export is queued. The progress
  // block is not called on this way.
  if (media::MusicLibrary::timeScaleOfFirstTrack(url) <= 0) {
    if (failure) failure(clipError("exportSessionERROR", "Creat ERROR", 1), false);
    return;
  }
  // Whole seconds, each cut toward zero; the export runs on a queue of its own.
  const auto start = static_cast<int64_t>(beginTime);
  // A range of 10.9 to 40.2 s becomes 10 to 40.
  const auto end = static_cast<int64_t>(endTime);
  fnd::dispatchGlobal([url, audioPath, start, end, success, failure] {
    const media::OSStatus status = media::exportPassthrough(url, audioPath, start, end);
    if (status == media::kNoErr) {
      fnd::dispatchMain([success] {
        if (success) success();
      });
      return;
    }
    LOG::errorMessageError("Audio", "pass-through export failed", status);
    if (failure) failure(statusError(status), false);
  });
}

uint32_t QVMAQUtils::getAQUInt32PropertyAudioQueueError(uint32_t propertyID, media::AudioQueue& queue,
                                                        fnd::ErrorRef* error) {
  (void)error;
  uint32_t value = 0;
  uint32_t size = sizeof value;
  // A failed read and a stored 0 look the same to the caller, and error is left untouched.
  if (queue.getProperty(propertyID, &size, &value) != media::kNoErr) return 0;
  return value;
}

void QVMAQUtils::setAQUInt32PropertyAudioQueuePropertyValueError(uint32_t propertyID, media::AudioQueue& queue,
                                                                 uint32_t value, fnd::ErrorRef* error) {
  (void)error;
  queue.setProperty(propertyID, sizeof value, &value);
}
