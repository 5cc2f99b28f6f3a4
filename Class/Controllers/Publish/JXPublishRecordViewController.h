// JXPublishRecordViewController: the step of the publish flow where the post's
// voice is recorded in segments, into a 16-bit PCM CAF file in the job's
// folder. A tap on the record button starts, the next pauses, the next
// resumes; the screen decides what the tool bar shows (back, record, trash or
// done), which segments count (a first segment under 1.5 s is thrown away),
// how long the voice may be (360 s), when the user may go on to the photo step
// and what the back button offers. Between takes the preview over the photo
// area plays the kept segments.
//
// Once a take is kept, a strip of sound choices (QVFilterListView) lies along
// the bottom of the photo area: "Original" (the plain recording) and the
// built-in voice effects and background loops. A chosen one becomes the job's
// sound choice (archived with the job) and the preview plays the recording
// through it at once. A loop whose file is not in the download folder yet is
// fetched from the static-file host first, a spinner over its button while it
// comes; a failed fetch says so and keeps the earlier choice. The strip hides
// while a take is being recorded.
//
// States: ready (nothing kept), recording, paused (with kept audio) and full
// (the maximum reached: the record button is disabled).
//
// Threading: main thread only; the recorder reports on the main thread.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/Publish/JXBasePublishViewController.h"
#include "Class/Controllers/Publish/QVFilterListView.h"
#include "Class/Controllers/RUXI-Common/QVAudioRecorderDelegate.h"
#include "Platform/Foundation/Value.h"

class JXPublishCameraViewController;
class QVAudioFilterItem;
class QVAudioRecorder;

namespace ui {
class ActionSheet;
class ActivityIndicatorView;
class Button;
}  // namespace ui

class JXPublishRecordViewController : public JXBasePublishViewController,
                                      public QVAudioRecorderDelegate,
                                      public QVFilterListViewDelegate {
 public:
  RUXI_CLASS(JXPublishRecordViewController, JXBasePublishViewController)

  static constexpr double kMaxRecordingTime = 360;
  // A first segment shorter than this is thrown away; done needs this much.
  static constexpr double kMinimumFirstSegment = 1.5;

  using JXBasePublishViewController::JXBasePublishViewController;
  ~JXPublishRecordViewController() override;
  static std::shared_ptr<JXPublishRecordViewController> initWithPostSession(std::shared_ptr<QVPostSession> session);

  void initSettings() override;

  // The recording file (the job's folder, the creation second ".caf") and the
  // draft's earlier recording with its regions; then a new recorder.
  void loadRecorderPathAndCreate();
  void createRecorder();
  void resetAudioSetting();
  void resetRecordButton();
  void stopRecording();
  void loadPreviewButton();
  void unloadPreviewButton();
  // The strip of sound choices over the bottom of the photo area, opened on
  // the current choice; nil before the first kept take.
  void loadFilterListView();
  const std::shared_ptr<QVFilterListView>& filterListView() const { return filterListView_; }
  // The loop being fetched (its button shows the spinner), else nil.
  const std::shared_ptr<QVAudioFilterItem>& downloadingFilter() const { return downloadingFilter_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& downloadIndicator() const { return downloadIndicator_; }
  // Makes the choice the job's and plays the recording through it.
  void selectAudioFilter(const std::shared_ptr<QVAudioFilterItem>& choice);

  // The tool bar's controls.
  const std::shared_ptr<ui::Button>& backButton();
  const std::shared_ptr<ui::Button>& recordButton();
  const std::shared_ptr<ui::Button>& trashButton();
  const std::shared_ptr<ui::Button>& doneButon();
  void backButtonPressed();
  void trashButtonPressed();
  void doneButtonPressed();

  void toggleRecordButtonStateRecording(bool recording);
  void toggleRecordButtonStateExceedMaxLength();

  const std::string& audioPath() const { return audioPath_; }
  const std::string& lastAudioPath() const { return lastAudioPath_; }
  const fnd::Value& lastRegions() const { return lastRegions_; }
  const std::shared_ptr<QVAudioRecorder>& recorder() const { return recorder_; }
  bool firstSegment() const { return firstSegment_; }
  bool realRecording() const { return realRecording_; }
  void setRealRecording(bool v);
  // YES while the recorder records, a pause included.
  bool isRecording() const;
  fnd::Value regions() const;
  const std::shared_ptr<JXPublishCameraViewController>& cameraViewController() const { return cameraViewController_; }
  // The back button's sheet while it is shown.
  const std::shared_ptr<ui::ActionSheet>& actionSheet() const { return shownSheet(); }

  // JXPublishToolbarComponentProvider
  std::shared_ptr<ui::View> publishToolbarLeftView() override;
  std::shared_ptr<ui::View> publishToolbarCenterView() override;
  std::shared_ptr<ui::View> publishToolbarRightView() override;

  // QVFilterListViewDelegate: a loop without its file is fetched first (and
  // chosen when it came); any other choice is taken at once.
  bool filterListViewSelectedFilterWithFilterSwitchView(QVFilterListView& list,
                                                        const std::shared_ptr<QVFilterItem>& item,
                                                        QVFilterSwitchView& switchView) override;

  // QVPublishAudioPreviewButtonDelegate
  void publishAudioPreviewButtonPressedWithCurrentPlayingStatePlayingPaused(bool playing, bool paused) override;

  // QVAudioRecorderDelegate
  void audioRecorderDidStartRecording(QVAudioRecorder& recorder) override;
  void audioRecorderDidPauseRecording(QVAudioRecorder& recorder) override;
  void audioRecorderDidRebaseCanContinue(QVAudioRecorder& recorder, bool canContinue) override;
  void audioRecorderWillResumeRecording(QVAudioRecorder& recorder) override;
  void audioRecorderDidResumeRecording(QVAudioRecorder& recorder) override;
  void audioRecorderDidFinishRecordingWithAudioFile(QVAudioRecorder& recorder, const std::string& path) override;
  void audioRecorderDidRollback(QVAudioRecorder& recorder) override;
  void audioRecorderDidCanceled(QVAudioRecorder& recorder) override;
  void audioRecorderDidFailWithError(QVAudioRecorder& recorder, const fnd::ErrorRef& error) override;

 private:
  void reloadToolbar();
  void segmentDidEnd();
  void completeAudioFilterItem();
  void loadCameraController();
  void resetAudioAndCleanUp();
  void saveDraft();
  void cancelPublishing();
  void setRecordButtonLook(const std::string& title, const char* image, const char* highlighted, double spacing);
  void unloadFilterListView();
  void downloadFilter(const std::shared_ptr<QVAudioFilterItem>& choice, QVFilterSwitchView& switchView);
  void filterDownloadEnded(const std::shared_ptr<QVAudioFilterItem>& choice, bool succeeded);

  std::string audioPath_;
  std::string lastAudioPath_;
  fnd::Value lastRegions_;
  std::shared_ptr<QVAudioRecorder> recorder_;
  bool firstSegment_ = true;
  bool realRecording_ = false;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::Button> recordButton_;
  std::shared_ptr<ui::Button> trashButton_;
  std::shared_ptr<ui::Button> doneButon_;
  std::shared_ptr<JXPublishCameraViewController> cameraViewController_;
  std::shared_ptr<QVFilterListView> filterListView_;
  std::shared_ptr<QVAudioFilterItem> downloadingFilter_;
  std::shared_ptr<ui::ActivityIndicatorView> downloadIndicator_;
};
