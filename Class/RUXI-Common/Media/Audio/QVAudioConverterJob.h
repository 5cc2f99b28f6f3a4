// QVAudioConverterJob: what the conversion chain asks of the publish job whose
// recording it converts (the publish job implements it).
//
// Threading: main thread only; the chain calls it from the main queue.
#pragma once

#include <string>

#include "Platform/Foundation/Value.h"

class QVAudioConverterJob {
 public:
  virtual ~QVAudioConverterJob() = default;
  // Cancels the job's running audio upload, if any.
  virtual void giveupLastAudioTask() = 0;
  // The job's regions list as arrays of numbers; nil when it has none.
  virtual fnd::Value audioRegionListAsArray() const = 0;
  // The background-music volume chosen for the job.
  virtual float bgMusicVolume() const = 0;
  // The file uploadAudio sends; empty when the chain failed without a file to send.
  virtual void setAudioFilePath(const std::string& path) = 0;
  // Uploads the file at the audio path; without a file the job is not committed.
  virtual void uploadAudio() = 0;
};
