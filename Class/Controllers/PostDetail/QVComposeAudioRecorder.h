// QVComposeAudioRecorder: the composer's hold-to-record controller: the kit's
// recorder (QVAudioRecorder) bound to the comment bar's audio button, each take
// into the file the composer gives, its overlay over the screen above the bar.
// It tells the composer every step of a take.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/PostDetail/QVComposeViewController.h"
#include "Class/Controllers/RUXI-Common/QVAudioRecorderDelegate.h"

class QVAudioRecorder;

class QVComposeAudioRecorder : public QVComposeRecorder, public QVAudioRecorderDelegate {
 public:
  // A recorder over the button, recording into path; the composer hears the takes.
  static std::shared_ptr<QVComposeAudioRecorder> make(const std::string& path,
                                                      const std::shared_ptr<ui::Button>& button,
                                                      const std::shared_ptr<QVComposeViewController>& composer);
  ~QVComposeAudioRecorder() override;

  void setOverlayArea(const ui::Rect& area) override;
  void setRecorderFilePath(const std::string& path) override;
  const std::shared_ptr<QVAudioRecorder>& recorder() const { return recorder_; }

  void audioRecorderWillStartRecording(QVAudioRecorder& recorder) override;
  void audioRecorderDidStartRecording(QVAudioRecorder& recorder) override;
  void audioRecorderDidFinishRecordingWithAudioFile(QVAudioRecorder& recorder, const std::string& path) override;
  void audioRecorderDidFailWithError(QVAudioRecorder& recorder, const fnd::ErrorRef& error) override;
  void audioRecorderDidStoppedAsTimeOver(QVAudioRecorder& recorder, double maxRecordingTime) override;
  void audioRecorderDidCanceled(QVAudioRecorder& recorder) override;

 private:
  std::shared_ptr<QVAudioRecorder> recorder_;
  std::weak_ptr<QVComposeViewController> composer_;
};
