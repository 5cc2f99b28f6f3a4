// QVMAudioRecorderDelegate: what a recorder tells its owner. Every method is
// optional. The finish report is sent on the main queue at the end of every
// take: YES when the file holds the whole take, NO when a write or the close
// failed (a full disk, a removed file), right after the error report
// (audioRecorderEncodeErrorDidOccurError with the status).
#pragma once

#include <cstdint>

class QVMAudioRecorder;

class QVMAudioRecorderDelegate {
 public:
  virtual ~QVMAudioRecorderDelegate() = default;
  virtual void audioRecorderDidFinishRecordingSuccessfully(QVMAudioRecorder& recorder, bool flag) {
    (void)recorder;
    (void)flag;
  }
  virtual void audioRecorderEncodeErrorDidOccurError(QVMAudioRecorder& recorder, int32_t error) {
    (void)recorder;
    (void)error;
  }
  virtual void audioRecorderBeginInterruption(QVMAudioRecorder& recorder) { (void)recorder; }
  virtual void audioRecorderEndInterruptionWithOptions(QVMAudioRecorder& recorder, uint64_t options) {
    (void)recorder;
    (void)options;
  }
  virtual void audioRecorderEndInterruptionWithFlags(QVMAudioRecorder& recorder, uint64_t flags) {
    (void)recorder;
    (void)flags;
  }
  virtual void audioRecorderEndInterruption(QVMAudioRecorder& recorder) { (void)recorder; }
};
