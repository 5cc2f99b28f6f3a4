// QVAudioRecorder: turns a plain button into a recorder control. It owns one
// QVMAudioRecorder at a time, decides from the button's touches when a take
// starts, pauses, resumes, is locked, cancelled, rolled back or stopped,
// refuses takes that cannot or should not start (with a toast saying why),
// shows a full-window overlay (microphone, a live meter, cancel and lock
// targets, a countdown) and reports every step to its delegate.
//
// Use (a voice comment: hold to record, release to send, drag onto the cancel
// target to drop the take):
//
//   recorder_ = QVAudioRecorder::initWithFilePathRecordButtonSettings(path, button, fnd::Value());
//   recorder_->setDelegate(self);        // audioRecorderDidFinishRecordingWithAudioFile: the take
//   recorder_->setOverlayArea(area);      // optional: the part of the window the overlay covers
//
// The publish record screen sets {"format": 'lpcm'}, maxRecordingTime 360,
// singleTouchToRecord, supportPause, no cancel, and continues a draft through
// the long initialiser.
//
// "QVAudioRecorderWillStartRecording" is posted at a touch down that tries a
// take, "QVAudioRecorderDidFinishRecording" at the end of every finish report
// (accepted, too short, failed or cancelled); both on the main thread, with no
// object. A refused start is followed by no finish notification.
//
// States (state()): 0 ready, 1 a start is under way, 2 recording, 3 stop
// requested, 4 finishing, 5 finished, 6 failed, 7 cancelled.
//
// Threading: main thread only. The recorder is created, prepared and started
// from one serial queue, the main queue, since the recorder and the audio
// queue it drives live on the main thread: every read of its state is made on
// that queue, never across threads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Media/Player/QVAudioRecorderNotifications.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioRecorderDelegate.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/Image.h"

namespace fnd {
class Timer;
}
namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class View;
}  // namespace ui
class QVAudioRecorderDelegate;
class QVMAudioRecorder;

class QVAudioRecorder : public fnd::Object, public QVMAudioRecorderDelegate {
 public:
  RUXI_CLASS(QVAudioRecorder, fnd::Object)

  enum State : long {
    kStateReady = 0,
    kStateStarting = 1,
    kStateRecording = 2,
    kStateStopping = 3,
    kStateFinishing = 4,
    kStateFinished = 5,
    kStateFailed = 6,
    kStateCancelled = 7,
  };

  static constexpr double kDefaultMaxRecordingTime = 89.5;
  // A draft larger than this is copied behind the progress HUD.
  static constexpr uint64_t kLargeDraftBytes = 1600000;

  // lastAudioFilePath and lastRegions: an earlier take to continue (empty and
  // nil for none). settings: {"format": four-character code, "sampleRate"}.
  static std::shared_ptr<QVAudioRecorder>
  initWithFilePathLastAudioFilePathLastRegionsRecordButtonPauseRecordButtonSettings(
      const std::string& path, const std::string& lastAudioFilePath, const fnd::Value& lastRegions,
      const std::shared_ptr<ui::Button>& recordButton, const std::shared_ptr<ui::Button>& pauseRecordButton,
      const fnd::Value& settings);
  static std::shared_ptr<QVAudioRecorder> initWithFilePathRecordButtonSettings(
      const std::string& path, const std::shared_ptr<ui::Button>& recordButton, const fnd::Value& settings);
  // A controller without a file or a button.
  static std::shared_ptr<QVAudioRecorder> recorder();
  ~QVAudioRecorder() override;

  // ---- Control (normally reached through the button) ----
  bool start();
  void pause();
  // The button's pause (asks for record permission first).
  void pasueRecording();
  void resume();
  void rollback();
  bool stop();
  bool cancel();
  void stopWithoutCallback();

  bool isRecording() const;
  bool paused() const;
  double duration() const;
  double leftRecordingTime() const { return maxRecordingTime_ - duration(); }
  fnd::Value regions() const;
  long state() const { return state_; }
  void setState(long state) { state_ = state; }
  // Set while any controller's take runs (from an accepted start until its
  // finish was handled).
  static bool isTakeRunning();

  // ---- Configuration ----
  double maxRecordingTime() const { return maxRecordingTime_; }
  void setMaxRecordingTime(double seconds) { maxRecordingTime_ = seconds > 0 ? seconds : kDefaultMaxRecordingTime; }
  bool singleTouchToRecord() const { return singleTouchToRecord_; }
  void setSingleTouchToRecord(bool v) { singleTouchToRecord_ = v; }
  bool isSupportCancel() const { return supportCancel_; }
  void setSupportCancel(bool v) { supportCancel_ = v; }
  bool isSupportPause() const { return supportPause_; }
  void setSupportPause(bool v) { supportPause_ = v; }
  bool isSupportLock() const { return supportLock_; }
  void setSupportLock(bool v) { supportLock_ = v; }
  bool isLocked() const { return locked_; }
  void setLocked(bool v) { locked_ = v; }
  ui::Rect overlayArea() const;
  void setOverlayArea(const ui::Rect& area);
  ui::Point microphoneCenter() const;
  void setMicrophoneCenter(const ui::Point& center);
  const std::string& recorderFilePath() const { return recorderFilePath_; }
  void setRecorderFilePath(const std::string& path) { recorderFilePath_ = path; }
  uint32_t format() const { return format_; }
  void setFormat(uint32_t v) { format_ = v; }
  double sampleRate() const { return sampleRate_; }
  void setSampleRate(double v) { sampleRate_ = v; }
  std::shared_ptr<QVAudioRecorderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVAudioRecorderDelegate>& d) { delegate_ = d; }
  std::shared_ptr<ui::Button> recordButton() const { return recordButton_.lock(); }
  std::shared_ptr<ui::Button> pauseRecordButton() const { return pauseRecordButton_.lock(); }

  // ---- Button events ----
  void recordButtonTouched();
  void recordButtonReleased();
  void recordButtonExitedForEvent(ui::Control& button);

  // ---- What shows (tests, the owner's layout) ----
  const std::shared_ptr<QVMAudioRecorder>& audioRecorder() const { return recorder_; }
  const std::shared_ptr<ui::View>& overlayView() const { return overlayView_; }
  const std::shared_ptr<ui::View>& microphoneAreaView() const { return microphoneAreaView_; }
  const std::shared_ptr<ui::ImageView>& microphoneView() const { return microphoneView_; }
  const std::shared_ptr<ui::ImageView>& volumeView() const { return volumeView_; }
  const std::shared_ptr<ui::Label>& countDownMessageTipLabel() const { return countDownMessageTipLabel_; }
  const std::shared_ptr<ui::View>& cancelAreaView() const { return cancelAreaView_; }
  const std::shared_ptr<ui::ImageView>& cancelView() const { return cancelView_; }
  const std::shared_ptr<ui::View>& lockAreaView() const { return lockAreaView_; }
  const std::shared_ptr<ui::ImageView>& lockView() const { return lockView_; }
  const std::vector<ui::ImageRef>& animationImages() const { return animationImages_; }
  // The meter frame shown for an average input power (dB), among `frames`.
  static size_t meterFrameIndex(float averagePowerDB, size_t frames);
  // The meter's frame now (-1 before the first update).
  long meterFrame() const { return meterFrame_; }

  // QVMAudioRecorderDelegate
  void audioRecorderDidFinishRecordingSuccessfully(QVMAudioRecorder& recorder, bool flag) override;
  void audioRecorderEncodeErrorDidOccurError(QVMAudioRecorder& recorder, int32_t error) override;

 private:
  QVAudioRecorder() = default;
  void setUp(const std::string& path, const std::string& lastAudioFilePath, const fnd::Value& lastRegions,
             const std::shared_ptr<ui::Button>& recordButton, const std::shared_ptr<ui::Button>& pauseRecordButton,
             const fnd::Value& settings);
  void initRecorder(bool resetState);
  void rebaseFromAudioFileLastRegions(const std::string& path, const fnd::Value& regions);
  void takeOverButton(const std::shared_ptr<ui::Button>& button);
  void loadAnimationImages();
  void buildOverlay();
  void layoutMicrophoneArea();
  void makeCancelArea();
  void makeLockArea();
  void showOverlayForTake();
  void hideOverlay();
  void stopTimers();
  void stopWork();
  void finishTake();
  void updateMeters();
  void countDownChanged(const fnd::Notification& n);
  void showCountDown(double left);
  void armCountDown();
  void countDownTick();
  void setCancelHighlighted(bool h);
  void setLockHighlighted(bool h);
  bool cancelHighlighted() const;
  bool lockHighlighted() const;
  bool askRecordPermission() const;

  std::weak_ptr<QVAudioRecorderDelegate> delegate_;
  std::shared_ptr<QVMAudioRecorder> recorder_;
  std::weak_ptr<ui::Button> recordButton_;
  std::weak_ptr<ui::Button> pauseRecordButton_;
  fnd::NotificationCenter::Token countDownToken_;

  double maxRecordingTime_ = kDefaultMaxRecordingTime;
  bool singleTouchToRecord_ = false;
  bool supportCancel_ = true;
  bool supportPause_ = false;
  bool supportLock_ = false;
  bool locked_ = false;
  bool overlayAreaSet_ = false;
  ui::Rect overlayArea_;
  bool microphoneCenterSet_ = false;
  ui::Point microphoneCenter_;
  std::string recorderFilePath_;
  uint32_t format_ = 0;
  double sampleRate_ = 0;

  long state_ = kStateReady;
  bool firstTimeRecord_ = true;
  bool isFirstSegment_ = true;
  double recorderStartTime_ = 0;
  double endTime_ = 0;
  double lastStopTime_ = 0;
  double recorderCountDown_ = 0;
  int32_t recorderError_ = 0;  // the status a failing take reported
  long meterFrame_ = -1;

  std::shared_ptr<ui::View> overlayView_;
  std::shared_ptr<ui::View> microphoneAreaView_;
  std::shared_ptr<ui::ImageView> microphoneView_;
  std::shared_ptr<ui::ImageView> volumeView_;
  std::shared_ptr<ui::Label> countDownMessageTipLabel_;
  std::shared_ptr<ui::View> cancelAreaView_;
  std::shared_ptr<ui::ImageView> cancelView_;
  std::shared_ptr<ui::View> lockAreaView_;
  std::shared_ptr<ui::ImageView> lockView_;
  std::vector<ui::ImageRef> animationImages_;
  std::shared_ptr<fnd::Timer> volumeTimer_;
  std::shared_ptr<fnd::Timer> overTimeTimer_;
  std::shared_ptr<fnd::Timer> countDownTimer_;
};
