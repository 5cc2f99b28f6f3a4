/*
 * Passes messages both ways between the shared audio recorder and the composer. make() wires the
 * two together, the setters push the overlay area and file path down to the recorder, and the
 * delegate methods pass each step of a take up without the recorder argument. The composer owns
 * this adapter, so the link back to it is weak and steps that arrive after it is gone are dropped.
 */
#include "Class/Controllers/PostDetail/QVComposeAudioRecorder.h"

#include "Class/Controllers/RUXI-Common/QVAudioRecorder.h"

// A factory is used because the delegate is set from a shared_ptr, which a constructor can't
// supply. If no recorder could be made, the adapter is still returned and its setters do nothing.
std::shared_ptr<QVComposeAudioRecorder> QVComposeAudioRecorder::make(
    const std::string& path, const std::shared_ptr<ui::Button>& button,
    const std::shared_ptr<QVComposeViewController>& composer) {
  auto adapter = std::make_shared<QVComposeAudioRecorder>();
  adapter->recorder_ = QVAudioRecorder::initWithFilePathRecordButtonSettings(path, button, fnd::Value());
  adapter->composer_ = composer;
  if (adapter->recorder_) adapter->recorder_->setDelegate(adapter);
  return adapter;
}

QVComposeAudioRecorder::~QVComposeAudioRecorder() {
  // recorder() shares the recorder out, so it may outlive this adapter and must not keep reporting
  // to it.
  if (recorder_) recorder_->setDelegate(nullptr);
}

void QVComposeAudioRecorder::setOverlayArea(const ui::Rect& area) {
  if (recorder_) recorder_->setOverlayArea(area);
}

void QVComposeAudioRecorder::setRecorderFilePath(const std::string& path) {
  if (recorder_) recorder_->setRecorderFilePath(path);
}

void QVComposeAudioRecorder::audioRecorderWillStartRecording(QVAudioRecorder&) {
  if (auto c = composer_.lock()) c->audioRecorderWillStartRecording();
}

void QVComposeAudioRecorder::audioRecorderDidStartRecording(QVAudioRecorder&) {
  if (auto c = composer_.lock()) c->audioRecorderDidStartRecording();
}

void QVComposeAudioRecorder::audioRecorderDidFinishRecordingWithAudioFile(QVAudioRecorder&, const std::string& path) {
  // The composer's base handler answers by calling setRecorderFilePath, so the recorder gets its
  // next path while still inside this callback.
  if (auto c = composer_.lock()) c->audioRecorderDidFinishRecordingWithAudioFile(path);
}

void QVComposeAudioRecorder::audioRecorderDidFailWithError(QVAudioRecorder&, const fnd::ErrorRef& error) {
  if (auto c = composer_.lock()) c->audioRecorderDidFailWithError(error);
}

void QVComposeAudioRecorder::audioRecorderDidStoppedAsTimeOver(QVAudioRecorder&, double) {
  if (auto c = composer_.lock()) c->audioRecorderDidStoppedAsTimeOver();
}

void QVComposeAudioRecorder::audioRecorderDidCanceled(QVAudioRecorder&) {
  if (auto c = composer_.lock()) c->audioRecorderDidCanceled();
}
