// QVAudioRecorderDelegate: what the record-button controller tells the screen
// that owns it. Only the finish of an accepted take must be answered; every
// other call is optional. All calls come on the main thread.
#pragma once

#include <string>

#include "Platform/Foundation/Error.h"

class QVAudioRecorder;

class QVAudioRecorderDelegate {
 public:
  virtual ~QVAudioRecorderDelegate() = default;

  // A take was accepted; the file is the controller's recorderFilePath().
  virtual void audioRecorderDidFinishRecordingWithAudioFile(QVAudioRecorder& recorder, const std::string& path) = 0;

  // The controller's own countdown ran out (only with the 'aac ' format).
  virtual void audioRecorderDidStoppedAsTimeOver(QVAudioRecorder& recorder, double maxRecordingTime) {
    (void)recorder;
    (void)maxRecordingTime;
  }
  // A touch down that will try to start a take, before the start.
  virtual void audioRecorderWillStartRecording(QVAudioRecorder& recorder) { (void)recorder; }
  // The start was accepted on a fresh recorder.
  virtual void audioRecorderDidStartRecording(QVAudioRecorder& recorder) { (void)recorder; }
  // The start was accepted on a rebased recorder, or a paused take resumed.
  virtual void audioRecorderDidResumeRecording(QVAudioRecorder& recorder) { (void)recorder; }
  virtual void audioRecorderWillResumeRecording(QVAudioRecorder& recorder) { (void)recorder; }
  virtual void audioRecorderDidPauseRecording(QVAudioRecorder& recorder) { (void)recorder; }
  virtual void audioRecorderDidRollback(QVAudioRecorder& recorder) { (void)recorder; }
  virtual void audioRecorderWillLockRecording(QVAudioRecorder& recorder) { (void)recorder; }
  virtual void audioRecorderDidLockRecording(QVAudioRecorder& recorder) { (void)recorder; }
  virtual void audioRecorderWillUnlockRecording(QVAudioRecorder& recorder) { (void)recorder; }
  virtual void audioRecorderDidUnlockRecording(QVAudioRecorder& recorder) { (void)recorder; }
  // Released on the cancel target in the first segment, before the cancel.
  virtual void audioRecorderWillStopRecording(QVAudioRecorder& recorder) { (void)recorder; }
  // The queue of a cancelled take has stopped.
  virtual void audioRecorderDidCanceled(QVAudioRecorder& recorder) { (void)recorder; }
  // The take did not start (nil), was too short (nil), or could not be kept
  // (an empty file, a write that failed: the error says so).
  virtual void audioRecorderDidFailWithError(QVAudioRecorder& recorder, const fnd::ErrorRef& error) {
    (void)recorder;
    (void)error;
  }
  // After an earlier take was taken over (or found full: canContinue NO).
  virtual void audioRecorderDidRebaseCanContinue(QVAudioRecorder& recorder, bool canContinue) {
    (void)recorder;
    (void)canContinue;
  }
};
