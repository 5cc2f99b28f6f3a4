// The recorder control on a button: takes started, paused, locked, cancelled
// and stopped from its touches, the overlay with its meter and countdown, and
// the reports to the delegate.
#include "Class/Controllers/RUXI-Common/QVAudioRecorder.h"

#include <cmath>
#include <future>
#include <limits>

#include "Class/Controllers/RUXI-Common/QVIntroOverlays.h"
#include "Class/Controllers/RUXI-Common/QVAudioRecorderDelegate.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioConverterCenter.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioRecorder.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/AudioTypes.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace {

// Matches meterFrameIndex, whose scale tops out at 13, the last index of fourteen frames.
constexpr size_t kMeterFrameCount = 14;
constexpr double kMicrophoneAreaSide = 150;
// Side of the lock square, and of the cancel square when locking is supported too; a cancel square
// on its own is as large as the microphone's.
constexpr double kTargetSide = 120;
// Each target moves this far beyond half its width from the centre, which leaves 28 points between
// the two.
constexpr double kTargetGap = 14;
// Margin added round an area in the drag's hit tests, so a finger up to 10 points outside still
// counts as inside.
constexpr double kTouchSlop = 10;
constexpr double kMeterInterval = 0.05;
// The single-precision constants the timings were always compared with.
const double kRestartGuard = static_cast<double>(0.3f);
// 1.1f widens to about 1.10000002, so a take of exactly 1.1 seconds still counts as too short.
const double kShortestTake = static_cast<double>(1.1f);

// One flag for the whole process, not one per recorder. It is set when the recorder accepts a take
// in start, cleared by the finish report, and read through isTakeRunning.
bool& takeRunning() {
  static bool running = false;
  return running;
}

ui::ColorRef areaBackground() { return ui::Color::gray(0, 0.5); }

// Gives 0 for a file whose attributes cannot be read as well as for an empty one, so callers that
// delete empty files check fileExists too.
uint64_t fileSize(const std::string& path) {
  auto attributes = fnd::FileManager::attributes(path);
  return attributes ? attributes->size : 0;
}

}  // namespace

// ---- Creation -------------------------------------------------------------------

std::shared_ptr<QVAudioRecorder>
QVAudioRecorder::initWithFilePathLastAudioFilePathLastRegionsRecordButtonPauseRecordButtonSettings(
    const std::string& path, const std::string& lastAudioFilePath, const fnd::Value& lastRegions,
    const std::shared_ptr<ui::Button>& recordButton, const std::shared_ptr<ui::Button>& pauseRecordButton,
    const fnd::Value& settings) {
  // Construction and setup are two steps because setUp calls shared_from_this through
  // takeOverButton, which needs a shared_ptr that already owns the object.
  std::shared_ptr<QVAudioRecorder> controller(new QVAudioRecorder());
  controller->setUp(path, lastAudioFilePath, lastRegions, recordButton, pauseRecordButton, settings);
  return controller;
}

std::shared_ptr<QVAudioRecorder> QVAudioRecorder::initWithFilePathRecordButtonSettings(
    const std::string& path, const std::shared_ptr<ui::Button>& recordButton, const fnd::Value& settings) {
  // The empty path skips the draft's rebase, and takeOverButton ignores the null pause button.
  return initWithFilePathLastAudioFilePathLastRegionsRecordButtonPauseRecordButtonSettings(
      path, std::string(), fnd::Value(), recordButton, nullptr, settings);
}

// A bare controller: until setUp runs it has no recorder, overlay or button targets, so the other
// methods cannot assume that recorder_ or the views exist.
std::shared_ptr<QVAudioRecorder> QVAudioRecorder::recorder() {
  return std::shared_ptr<QVAudioRecorder>(new QVAudioRecorder());
}

// Prepares a controller for its first take. The recorder's creation is queued before the draft's
// rebase, and that order matters, since the rebase returns at once when there is no recorder_. The
// overlay and the button targets are set up directly.
void QVAudioRecorder::setUp(const std::string& path, const std::string& lastAudioFilePath,
                            const fnd::Value& lastRegions, const std::shared_ptr<ui::Button>& recordButton,
                            const std::shared_ptr<ui::Button>& pauseRecordButton, const fnd::Value& settings) {
  fnd::assertMainThread();
  const fnd::Value format = settings["format"];
  // A missing or non-numeric format or rate becomes 0 and goes to the recorder as 0. With format 0
  // armCountDown does nothing.
  format_ = format.isNumber() ? static_cast<uint32_t>(format.uint64Value()) : 0;
  const fnd::Value rate = settings["sampleRate"];
  sampleRate_ = rate.isNumber() ? static_cast<double>(static_cast<float>(rate.doubleValue())) : 0;
  recorderFilePath_ = path;
  // Makes the time since the last stop infinite, so the first start passes the restart guard
  // whatever the clock reads.
  lastStopTime_ = -std::numeric_limits<double>::infinity();
  // The recorder's queue: the main queue, where the recorder lives.
  fnd::dispatchMain(fnd::guard(this, [](QVAudioRecorder& self) { self.initRecorder(true); }));
  if (!lastAudioFilePath.empty()) {
    // Path and regions are captured by value, because the caller's references need not live until
    // the queue gets to them.
    fnd::dispatchMain(fnd::guard(this, [lastAudioFilePath, regions = lastRegions](QVAudioRecorder& self) {
      self.rebaseFromAudioFileLastRegions(lastAudioFilePath, regions);
    }));
  }
  loadAnimationImages();
  buildOverlay();
  // Lets the first start use the recorder made above, with any draft already rebased into it.
  // Later starts go through initRecorder, which deletes the file.
  firstTimeRecord_ = true;
  supportCancel_ = true;
  recordButton_ = recordButton;
  pauseRecordButton_ = pauseRecordButton;
  takeOverButton(recordButton);
  takeOverButton(pauseRecordButton);
}

// Cuts what could still call back into this object: the countdown observer, the delayed performs,
// the timers and the recorder's delegate link. A take file with no bytes is removed, while one
// with data stays on disk.
QVAudioRecorder::~QVAudioRecorder() {
  countDownToken_.reset();
  if (overlayView_) overlayView_->removeFromSuperview();
  fnd::RunLoop::main().cancelPerforms(this);
  for (auto* timer : {&volumeTimer_, &overTimeTimer_, &countDownTimer_}) {
    if (*timer) (*timer)->invalidate();
  }
  if (recorder_) recorder_->setDelegate(nullptr);
  if (!recorderFilePath_.empty() && fnd::FileManager::fileExists(recorderFilePath_) &&
      fileSize(recorderFilePath_) == 0) {
    fnd::FileManager::removeItem(recorderFilePath_);
  }
}

// Clears each group of events of its earlier targets before adding this controller's, so a button
// that served another recorder does not report to both.
void QVAudioRecorder::takeOverButton(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  using namespace ui::ControlEvent;
  button->removeTarget(nullptr, std::string(), TouchDown);
  button->addTarget(shared_from_this(), "recordButtonTouched",
                    fnd::guard(this, [](QVAudioRecorder& self, const fnd::ObjectRef&) { self.recordButtonTouched(); }),
                    TouchDown);
  button->removeTarget(nullptr, std::string(), TouchUpInside | TouchUpOutside | TouchCancel);
  button->addTarget(shared_from_this(), "recordButtonReleased",
                    fnd::guard(this, [](QVAudioRecorder& self, const fnd::ObjectRef&) { self.recordButtonReleased(); }),
                    TouchUpInside | TouchUpOutside | TouchCancel);
  button->removeTarget(nullptr, std::string(), TouchDragInside | TouchDragOutside);
  button->addTarget(shared_from_this(), "recordButtonExited:forEvent:",
                    fnd::guard(this,
                               [](QVAudioRecorder& self, const fnd::ObjectRef& sender) {
                                 // The sender is needed as a control because its currentEvent
                                 // carries the touch; a sender of another type is ignored.
                                 if (auto control = std::dynamic_pointer_cast<ui::Control>(sender)) {
                                   self.recordButtonExitedForEvent(*control);
                                 }
                               }),
                    TouchDragInside | TouchDragOutside);
}

// Puts a fresh recorder on the same path after deleting the file there. The old recorder first
// loses its delegate and its countdown observer, so a late report from it cannot reach the new
// take. start passes false for resetState because it has already moved to kStateStarting, which a
// reset would undo.
void QVAudioRecorder::initRecorder(bool resetState) {
  fnd::assertMainThread();
  const fnd::Value settings = fnd::Value::dict(
      {{"format", fnd::Value(static_cast<uint64_t>(format_))}, {"sampleRate", fnd::Value(sampleRate_)}});
  if (recorder_) recorder_->setDelegate(nullptr);
  countDownToken_.reset();
  fnd::FileManager::removeItem(recorderFilePath_);
  recorder_ = QVMAudioRecorder::initWithURLSettings(recorderFilePath_, settings);
  recorder_->setMeteringEnabled(true);
  recorder_->setDelegate(std::static_pointer_cast<QVAudioRecorder>(shared_from_this()));
  // The observer is bound to this one recorder, so the token has to be renewed whenever the
  // recorder is.
  countDownToken_ = fnd::NotificationCenter::defaultCenter().observe(
      kQVMRecorderCountDownNotification, this, &QVAudioRecorder::countDownChanged, recorder_.get());
  // A failed prepare is only logged; the user hears of trouble when recordForDuration refuses in
  // start.
  if (!recorder_->prepareToRecord()) LOG::debug("Audio", "audio recorder prepare failed: %@", recorderFilePath_);
  recorderError_ = 0;
  if (resetState) state_ = kStateReady;
}

// Loads an earlier draft into the recorder so that a new take continues it, then tells the
// delegate whether more can be recorded. When it cannot, recorderFilePath_ points at the draft
// itself.
void QVAudioRecorder::rebaseFromAudioFileLastRegions(const std::string& path, const fnd::Value& regions) {
  fnd::assertMainThread();
  if (!recorder_) return;
  recorder_->setRegions(regions.isArray() ? regions.copy() : fnd::Value(fnd::Array{}));
  bool canContinue = false;
  // The duration is rounded up to whole seconds, so with a limit of 60 a duration of 59.2 already
  // counts as full.
  if (maxRecordingTime_ <= static_cast<double>(std::ceil(recorder_->duration()))) {
    // The draft is full: it stays the take's file.
    recorderFilePath_ = path;
  } else {
    // The rebase runs on the main thread, so the HUD goes up before it and comes down after it,
    // and only for files above kLargeDraftBytes.
    const bool large = fileSize(path) > kLargeDraftBytes;
    if (large) ui::ProgressHUD::show("正在准备...");
    canContinue = recorder_->rebaseFromAudioFile(path);
    if (large) ui::ProgressHUD::dismiss();
    // A draft that could not be copied whole is not continued on a partial
    // copy: it stays the take's file, as a full one does.
    if (!canContinue) recorderFilePath_ = path;
  }
  if (auto d = delegate()) d->audioRecorderDidRebaseCanContinue(*this, canContinue);
}

// ---- Overlay --------------------------------------------------------------------

void QVAudioRecorder::loadAnimationImages() {
  animationImages_.clear();
  // The image names count from 1 and the vector from 0. An image that does not load is skipped,
  // which is why updateMeters passes the vector's real size to meterFrameIndex.
  for (size_t i = 1; i <= kMeterFrameCount; ++i) {
    if (auto image = ui::Image::imageNamed(fnd::format("pub_microphone_volume_%ld", static_cast<long>(i)))) {
      animationImages_.push_back(image);
    }
  }
}

// Builds the hidden overlay with the microphone square, the meter and the countdown label. The
// cancel and lock squares are left to the first drag off the button. Without a key window the
// overlay has an empty frame and no parent until showOverlayForTake attaches it.
void QVAudioRecorder::buildOverlay() {
  auto window = ui::Application::shared().keyWindow();
  overlayView_ = std::make_shared<ui::View>(window ? window->bounds() : ui::Rect());
  overlayView_->setHidden(true);
  if (window) window->addSubview(overlayView_);

  microphoneAreaView_ = std::make_shared<ui::View>(RoundedRectMake(0, 0, kMicrophoneAreaSide, kMicrophoneAreaSide));
  microphoneAreaView_->setBackgroundColor(areaBackground());
  microphoneAreaView_->layer().setCornerRadius(kMicrophoneAreaSide / 6);
  overlayView_->addSubview(microphoneAreaView_);

  microphoneView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("pub_recorder"));
  microphoneView_->setCenter(RoundedPointMake(kMicrophoneAreaSide / 2, kMicrophoneAreaSide / 2));
  microphoneAreaView_->addSubview(microphoneView_);

  // Starts with no size; updateMeters keeps this frame's bottom edge and lets the meter images
  // grow upwards from it.
  volumeView_ = std::make_shared<ui::ImageView>(RoundedRectMake(9, 67.5, 0, 0));
  microphoneView_->addSubview(volumeView_);

  countDownMessageTipLabel_ =
      std::make_shared<ui::Label>(RoundedRectMake(0, kMicrophoneAreaSide - 30, kMicrophoneAreaSide, 30));
  countDownMessageTipLabel_->setBackgroundColor(ui::Color::clearColor());
  countDownMessageTipLabel_->setTextColor(ui::Color::whiteColor());
  countDownMessageTipLabel_->setTextAlignment(ui::TextAlignment::Center);
  countDownMessageTipLabel_->setFont(ui::Font::systemFont(14));
  countDownMessageTipLabel_->setHidden(true);
  microphoneAreaView_->addSubview(countDownMessageTipLabel_);
  layoutMicrophoneArea();
}

ui::Rect QVAudioRecorder::overlayArea() const {
  // A flag marks the override, not an empty rectangle, so an empty area can be set as well.
  if (overlayAreaSet_) return overlayArea_;
  return overlayView_ ? overlayView_->frame() : ui::Rect();
}

void QVAudioRecorder::setOverlayArea(const ui::Rect& area) {
  overlayArea_ = area;
  overlayAreaSet_ = true;
  if (overlayView_) overlayView_->setFrame(RoundedRectMake(area.x(), area.y(), area.width(), area.height()));
  layoutMicrophoneArea();
}

ui::Point QVAudioRecorder::microphoneCenter() const {
  // Until a centre is set, the microphone follows the middle of the overlay, so setOverlayArea
  // moves it too.
  if (microphoneCenterSet_) return microphoneCenter_;
  return overlayView_ ? overlayView_->bounds().center() : ui::Point();
}

void QVAudioRecorder::setMicrophoneCenter(const ui::Point& center) {
  microphoneCenter_ = center;
  microphoneCenterSet_ = true;
  layoutMicrophoneArea();
}

// Puts the cancel square right of the microphone's centre and the lock square left of it. With
// both supported, a 120-point square moves by 60 + 14 = 74, so around a centre at x 160 they stand
// at 234 and 86. A target on its own sits on the centre, in the microphone square's place.
void QVAudioRecorder::layoutMicrophoneArea() {
  if (!microphoneAreaView_) return;
  const ui::Point c = microphoneCenter();
  microphoneAreaView_->setCenter(RoundedPointMake(c.x, c.y));
  const ui::Point area = microphoneAreaView_->center();
  if (cancelAreaView_) {
    const double shift = supportLock_ ? cancelAreaView_->bounds().width() / 2 + kTargetGap : 0;
    cancelAreaView_->setCenter(RoundedPointMake(area.x + shift, area.y));
  }
  if (lockAreaView_) {
    const double shift = supportCancel_ ? lockAreaView_->bounds().width() / 2 + kTargetGap : 0;
    lockAreaView_->setCenter(RoundedPointMake(area.x - shift, area.y));
  }
}

// Does nothing once the square exists, so supportLock_ at the first call fixes its size: 120
// beside a lock square, 150 alone. A later change of supportLock_ moves the square at the next
// layout but does not resize it.
void QVAudioRecorder::makeCancelArea() {
  if (cancelAreaView_ || !overlayView_) return;
  const double side = supportLock_ ? kTargetSide : kMicrophoneAreaSide;
  cancelAreaView_ = std::make_shared<ui::View>(RoundedRectMake(0, 0, side, side));
  cancelAreaView_->setBackgroundColor(areaBackground());
  cancelAreaView_->layer().setCornerRadius(side / 6);
  cancelAreaView_->setHidden(true);
  cancelView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("pub_recorder_cancel"),
                                                ui::Image::imageNamed("pub_recorder_cancel_h"));
  cancelView_->setCenter(RoundedPointMake(side / 2, side / 2));
  cancelAreaView_->addSubview(cancelView_);
  overlayView_->addSubview(cancelAreaView_);
  layoutMicrophoneArea();
}

void QVAudioRecorder::makeLockArea() {
  if (lockAreaView_ || !overlayView_) return;
  lockAreaView_ = std::make_shared<ui::View>(RoundedRectMake(0, 0, kTargetSide, kTargetSide));
  lockAreaView_->setBackgroundColor(areaBackground());
  lockAreaView_->layer().setCornerRadius(kTargetSide / 6);
  lockAreaView_->setHidden(true);
  lockView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("pub_recorder_lock"),
                                              ui::Image::imageNamed("pub_recorder_lock_h"));
  lockView_->setCenter(RoundedPointMake(kTargetSide / 2, kTargetSide / 2));
  lockAreaView_->addSubview(lockView_);
  overlayView_->addSubview(lockAreaView_);
  layoutMicrophoneArea();
}

// Adds the overlay to the window that is key now, which need not be the one buildOverlay found. A
// take opens with the microphone square; the targets stay hidden until the finger leaves the
// button.
void QVAudioRecorder::showOverlayForTake() {
  if (auto window = ui::Application::shared().keyWindow(); window && overlayView_) window->addSubview(overlayView_);
  if (overlayView_) overlayView_->setHidden(false);
  if (microphoneAreaView_) microphoneAreaView_->setHidden(false);
  if (cancelAreaView_) cancelAreaView_->setHidden(true);
  if (lockAreaView_) lockAreaView_->setHidden(true);
}

void QVAudioRecorder::hideOverlay() {
  if (overlayView_) overlayView_->setHidden(true);
}

// The highlights record what the drag chose: recordButtonExitedForEvent sets them, and
// recordButtonReleased reads them to tell a lock or a cancel from a plain release. Without the
// view the answer is false.
bool QVAudioRecorder::cancelHighlighted() const { return cancelView_ && cancelView_->isHighlighted(); }
bool QVAudioRecorder::lockHighlighted() const { return lockView_ && lockView_->isHighlighted(); }

void QVAudioRecorder::setCancelHighlighted(bool h) {
  // Drag events come in quick succession, so an unchanged highlight returns before a redraw is
  // asked for.
  if (!cancelView_ || cancelView_->isHighlighted() == h) return;
  cancelView_->setHighlighted(h);
  cancelView_->setNeedsDisplay();
}

void QVAudioRecorder::setLockHighlighted(bool h) {
  if (!lockView_ || lockView_->isHighlighted() == h) return;
  lockView_->setHighlighted(h);
  lockView_->setNeedsDisplay();
}

// Forgetting the timers as well as invalidating them lets this run twice for one take, as it does
// when stop goes on to cancel.
void QVAudioRecorder::stopTimers() {
  for (auto* timer : {&volumeTimer_, &overTimeTimer_, &countDownTimer_}) {
    if (*timer) (*timer)->invalidate();
    timer->reset();
  }
}

// ---- Meter and countdown ----------------------------------------------------------

size_t QVAudioRecorder::meterFrameIndex(float averagePowerDB, size_t frames) {
  // Without frames the subtraction at the end would wrap round, so this case leaves first.
  if (frames == 0) return 0;
  // Halving the decibels takes the square root of the amplitude, which lifts quiet sounds, and the
  // gain of 1.3 reaches the top frame from about -4.6 dB. At -20 dB the level is 0.316, times 1.3
  // is 0.411, times 13 is 5.3, so frame 5 shows.
  const float level = std::pow(10.0f, averagePowerDB * 0.5f / 20.0f);
  const float scaled = 13.0f * std::min(level * 1.3f, 1.0f);
  // Silence at minus infinity decibels gives level 0, and a NaN fails the comparison, so both show
  // frame 0 and neither reaches the cast.
  const size_t index = scaled > 0 ? static_cast<size_t>(scaled) : 0;
  return std::min(index, frames - 1);
}

void QVAudioRecorder::updateMeters() {
  // A hidden overlay turns the metering off. pause relies on this, since it leaves volumeTimer_
  // firing.
  if (!overlayView_ || overlayView_->isHidden() || !recorder_) return;
  recorder_->updateMeters();
  const size_t index = meterFrameIndex(recorder_->averagePowerForChannel(0), animationImages_.size());
  fnd::dispatchMain(fnd::guard(this, [index](QVAudioRecorder& self) {
    // Index 0 is also the answer when no image loaded, so the range is checked before the vector
    // is read.
    if (index >= self.animationImages_.size() || !self.volumeView_) return;
    // Read before sizeToFit changes the height. The frame is then moved so that its bottom stays
    // put: with the bottom at 68, a 20-point image goes to y 48.
    const double bottom = self.volumeView_->frame().maxY();
    self.volumeView_->setImage(self.animationImages_[index]);
    self.volumeView_->sizeToFit();
    const ui::Rect f = self.volumeView_->frame();
    self.volumeView_->setFrame(RoundedRectMake(f.x(), bottom - f.height(), f.width(), f.height()));
    self.meterFrame_ = static_cast<long>(index);
  }));
}

// The recorder's own countdown, which writes to the same label as countDownTick. A notification
// without a numeric LeftSeconds changes nothing.
void QVAudioRecorder::countDownChanged(const fnd::Notification& n) {
  const fnd::Value* left = n.userInfo.find("LeftSeconds");
  if (!left || !left->isNumber()) return;
  showCountDown(left->doubleValue());
}

void QVAudioRecorder::showCountDown(double left) {
  if (!countDownMessageTipLabel_) return;
  // Cuts off the fraction, so 3.9 reads as 3, and anything below one second already shows the
  // message that the limit is reached.
  const long seconds = left > 0 ? static_cast<long>(left) : 0;
  countDownMessageTipLabel_->setText(seconds == 0 ? std::string("已达录音时长上限")
                                                  : fnd::format("剩余 %ld 秒", seconds));
  countDownMessageTipLabel_->setHidden(false);
}

// The controller's own countdown, armed only for the 'aac ' format.
void QVAudioRecorder::armCountDown() {
  if (format_ != media::kFormatMPEG4AAC) return;
  // Both countdown timers are cleared first, so that arming again, as rollback does, cannot leave
  // two of them ticking.
  for (auto* timer : {&overTimeTimer_, &countDownTimer_}) {
    if (*timer) (*timer)->invalidate();
    timer->reset();
  }
  const double left = leftRecordingTime();
  const double t = 10 - 0.9555555555555556 * left;
  // Captures nothing and is handed the controller as an argument, so the copy kept by the delayed
  // timer holds no pointer of its own.
  auto startTicking = [](QVAudioRecorder& self) {
    self.countDownTimer_ = fnd::RunLoop::main().scheduleTimer(
        1, true, fnd::guard(&self, [](QVAudioRecorder& s, fnd::Timer&) { s.countDownTick(); }),
        fnd::kDefaultRunLoopMode);
  };
  if (left <= t) {
    recorderCountDown_ = left;
    showCountDown(left);
    startTicking(*this);
  } else {
    overTimeTimer_ = fnd::RunLoop::main().scheduleTimer(left - t, false,
                                                        fnd::guard(this,
                                                                   [startTicking](QVAudioRecorder& self, fnd::Timer&) {
                                                                     self.recorderCountDown_ = 10;
                                                                     self.showCountDown(10);
                                                                     startTicking(self);
                                                                   }),
                                                        fnd::kDefaultRunLoopMode);
  }
}

void QVAudioRecorder::countDownTick() {
  recorderCountDown_ -= 1;
  // Rounded because the count may start on a fraction: from 4.6 the ticks give 3.6, 2.6, 1.6, 0.6
  // and -0.4, which show as 4, 3, 2, 1 and 0.
  const long rounded = std::lround(recorderCountDown_);
  if (rounded >= 0) showCountDown(static_cast<double>(rounded));
  // At zero the recorder is flushed and the timers end, the one now firing included.
  if (rounded == 0) {
    if (recorder_) recorder_->flush();
    stopTimers();
  }
  // Reached when the count starts at half a second or less: 0.4 falls to -0.6 on the first tick,
  // which rounds to -1 and skips 0.
  if (rounded <= -1) {
    if (recorder_ && recorder_->isRecording()) ui::ProgressHUD::show("处理中");
    hideOverlay();
    lastStopTime_ = fnd::now();
    endTime_ = fnd::now() - 0.1;
    if (countDownMessageTipLabel_) countDownMessageTipLabel_->setHidden(true);
    state_ = kStateStopping;
    locked_ = false;
    if (auto d = delegate()) d->audioRecorderDidStoppedAsTimeOver(*this, maxRecordingTime_);
  }
}

// ---- Takes ----------------------------------------------------------------------

bool QVAudioRecorder::askRecordPermission() const {
  // The answer comes on another thread; the promise outlives both sides.
  auto answer = std::make_shared<std::promise<bool>>();
  // Blocks the caller until the answer is in, which turns the callback into a plain return value;
  // start waits here on the main thread. The callback may run only once, as a second set_value
  // would throw.
  std::future<bool> granted = answer->get_future();
  media::AudioSession::shared().requestRecordPermission([answer](bool g) { answer->set_value(g); });
  return granted.get();
}

// Refuses, in turn, without an input, without permission, during an audio conversion, while
// already recording, or too soon after the last stop; all but the fourth show an alert. True means
// the take is set up, not that audio is flowing: recordForDuration runs from the main queue, and
// its refusal arrives later through cancel and audioRecorderDidFailWithError.
bool QVAudioRecorder::start() {
  fnd::assertMainThread();
  media::AudioSession& session = media::AudioSession::shared();
  if (!session.inputAvailable()) {
    UIAlertViewRUXI::postAlertWithMessage("请检查你的手机话筒");
    return false;
  }
  if (!askRecordPermission()) {
    UIAlertViewRUXI::postAlertWithMessage("请在设置-隐私中，允许Ruxi使用麦克风");
    return false;
  }
  // Recording needs a category that allows input, so it is chosen before the session is activated.
  session.setCategory(media::kSessionCategoryPlayAndRecord);
  session.setAllowBluetoothInput(true);
  if (QVAudioConverterCenter::converting()) {
    UIAlertViewRUXI::postAlertWithMessage("正在音频转码\n请稍后几秒再录");
    return false;
  }
  session.setActive(true);
  // Keeps the device awake during the take; pause, rollback and stopWork lift this again.
  ui::Application::shared().setIdleTimerDisabled(true);
  if (recorder_ && recorder_->isRecording()) return false;
  // With the guard at 0.3, a start 0.2 seconds after the last stop is turned away.
  if (fnd::now() - lastStopTime_ < kRestartGuard) {
    UIAlertViewRUXI::postAlertWithMessageAnimatedDuration("操作太频繁", false, 2);
    return false;
  }
  state_ = kStateStarting;
  showOverlayForTake();
  // Every start after the first records on a fresh recorder into an emptied file.
  if (!firstTimeRecord_) initRecorder(false);
  firstTimeRecord_ = false;
  // A take without a rebased draft is its own first segment, so dragging to cancel drops it whole;
  // in a later segment the same drag rolls back.
  if (!recorder_ || !recorder_->rebased()) isFirstSegment_ = true;
  LOG::debug("Audio", "recoder file path: %@", recorderFilePath_);
  // By the time this block runs the overlay is up and the timers are armed, so a refusal has to go
  // through cancel to take them down before the delegate is told.
  fnd::dispatchMain(fnd::guard(this, [](QVAudioRecorder& self) {
    if (self.recorder_ && self.recorder_->recordForDuration(self.maxRecordingTime_)) {
      takeRunning() = true;
      return;
    }
    UIAlertViewRUXI::postAlertWithMessage("无法启动录音，请重试");
    self.cancel();
    if (auto d = self.delegate()) d->audioRecorderDidFailWithError(self, nullptr);
  }));
  // The starting point for stop's test of the shortest take.
  recorderStartTime_ = fnd::now();
  armCountDown();
  if (volumeTimer_) volumeTimer_->invalidate();
  volumeTimer_ = fnd::RunLoop::main().scheduleTimer(
      kMeterInterval, true, fnd::guard(this, [](QVAudioRecorder& self, fnd::Timer&) { self.updateMeters(); }),
      fnd::kDefaultRunLoopMode);
  state_ = kStateRecording;
  if (countDownMessageTipLabel_) countDownMessageTipLabel_->setHidden(true);
  return true;
}

// Leaves state_ as it was; paused() is what tells a paused take from a running one. It does not
// tell the delegate, which pasueRecording does.
void QVAudioRecorder::pause() {
  if (recorder_) recorder_->pause();
  hideOverlay();
  if (overTimeTimer_) overTimeTimer_->invalidate();
  ui::Application::shared().setIdleTimerDisabled(false);
}

void QVAudioRecorder::pasueRecording() {
  // A refused permission leaves the take running.
  if (!askRecordPermission()) return;
  pause();
  if (auto d = delegate()) d->audioRecorderDidPauseRecording(*this);
}

// What follows is added to an earlier segment, so isFirstSegment_ is cleared and a later drag to
// cancel leads to rollback. The delegate calls are left to recordButtonTouched.
void QVAudioRecorder::resume() {
  if (recorder_) recorder_->resume();
  isFirstSegment_ = false;
  showOverlayForTake();
  ui::Application::shared().setIdleTimerDisabled(true);
}

// Answers a drag to cancel on a later segment. The recorder is asked to roll back and not to stop,
// state_ is left alone, and the delegate hears of a rollback and not of a cancelled take.
void QVAudioRecorder::rollback() {
  if (singleTouchToRecord_) locked_ = false;
  armCountDown();
  if (recorder_) recorder_->rollback();
  setCancelHighlighted(false);
  hideOverlay();
  if (overTimeTimer_) overTimeTimer_->invalidate();
  ui::Application::shared().setIdleTimerDisabled(false);
  if (auto d = delegate()) d->audioRecorderDidRollback(*this);
}

// Returns true when nothing was recording or when the stop has been scheduled, and false when the
// take was too short and is being cancelled. A true result is not yet a finished take: the outcome
// comes with the recorder's finish report.
bool QVAudioRecorder::stop() {
  if (!recorder_ || !recorder_->isRecording()) return true;
  stopTimers();
  hideOverlay();
  const double now = fnd::now();
  lastStopTime_ = now;
  const double elapsed = now - recorderStartTime_;
  if (elapsed < kShortestTake) {
    if (state_ != kStateCancelled)
      UIAlertViewRUXI::postAlertWithMessageAnimatedDuration("时间太短，请重新录音", false, 1);
    // A short take is cancelled no earlier than half a second after its start: stopped at 0.2
    // seconds it waits another 0.3, and at 0.7 it is cancelled at once.
    if (elapsed >= 0.5) {
      cancel();
    } else {
      fnd::RunLoop::main().performAfterDelay(this, 0.5 - elapsed,
                                             fnd::guard(this, [](QVAudioRecorder& self) { self.cancel(); }));
    }
    return false;
  }
  fnd::RunLoop::main().performAfterDelay(this, 0.1, fnd::guard(this, [](QVAudioRecorder& self) { self.stopWork(); }));
  state_ = kStateStopping;
  // Overrides the stopping state before the delayed stopWork runs, so the finish report treats the
  // take as cancelled.
  if (cancelHighlighted()) {
    state_ = kStateCancelled;
    setCancelHighlighted(false);
  }
  return true;
}

void QVAudioRecorder::stopWork() {
  ui::Application::shared().setIdleTimerDisabled(false);
  LOG::debug("Audio", "stop");
  // Set back by 0.1 seconds, the length of the delay stop puts before this call, so after a stop
  // it lies close to the moment the stop was asked for.
  endTime_ = fnd::now() - 0.1;
  if (recorder_) recorder_->stop();
  if (countDownMessageTipLabel_) countDownMessageTipLabel_->setHidden(true);
}

bool QVAudioRecorder::cancel() {
  if (singleTouchToRecord_) locked_ = false;
  stopTimers();
  // Set before stopWork because the finish report reads state_ to choose the outcome; a report
  // that found the old state would be handled as a take to keep.
  state_ = kStateCancelled;
  stopWork();
  setCancelHighlighted(false);
  hideOverlay();
  return true;
}

void QVAudioRecorder::stopWithoutCallback() {
  if (recorder_) recorder_->stopWithoutCallbck();
}

bool QVAudioRecorder::isRecording() const { return recorder_ && recorder_->isRecording(); }
bool QVAudioRecorder::paused() const { return recorder_ && recorder_->isPaused(); }
bool QVAudioRecorder::isTakeRunning() { return takeRunning(); }

double QVAudioRecorder::duration() const {
  if (!recorder_) return 0;
  if (recorder_->isRecording() && !recorder_->isPaused()) {
    return std::min(endTime_ - recorderStartTime_, maxRecordingTime_);
  }
  return recorder_->duration();
}

fnd::Value QVAudioRecorder::regions() const { return recorder_ ? recorder_->regions() : fnd::Value(); }

// ---- Button events ----------------------------------------------------------------

void QVAudioRecorder::recordButtonTouched() {
  // A touch means one of four things, tested in this order: pause a locked take in single-touch
  // mode, unlock a locked take in hold mode, start, or resume a paused take. The lock tests come
  // first because a locked take is still recording, and start would refuse it.
  auto d = delegate();
  if (singleTouchToRecord_ && locked_) {
    locked_ = false;
    pasueRecording();
    return;
  }
  if (locked_) {
    if (d) d->audioRecorderWillUnlockRecording(*this);
    // Only the lock goes; the take runs on, and lifting this same touch then decides how it ends.
    locked_ = false;
    if (d) d->audioRecorderDidUnlockRecording(*this);
    return;
  }
  if (!recorder_ || !recorder_->isPaused()) {
    // Announced before start, so listeners can act before the audio session changes. A refused
    // start is not followed by a started or resumed call.
    if (d) d->audioRecorderWillStartRecording(*this);
    fnd::NotificationCenter::defaultCenter().post(kQVAudioRecorderWillStartRecording);
    if (!start()) return;
    if (recorder_ && recorder_->rebased()) {
      if (d) d->audioRecorderDidResumeRecording(*this);
    } else if (d) {
      d->audioRecorderDidStartRecording(*this);
    }
    // In single-touch mode the lock stands for a take in progress, and it is what makes the next
    // touch pause.
    if (singleTouchToRecord_) locked_ = true;
    return;
  }
  if (singleTouchToRecord_) locked_ = true;
  if (d) d->audioRecorderWillResumeRecording(*this);
  resume();
  if (d) d->audioRecorderDidResumeRecording(*this);
}

// Decides what lifting the finger means in hold mode, from the highlights the drag left: lock,
// pause, cancel or roll back, and otherwise stop. Pause requires that cancel is not highlighted,
// or a drag to cancel would only pause the take.
void QVAudioRecorder::recordButtonReleased() {
  // The comparison relies on the order of the state constants, so the value given to a new state
  // decides whether a release is still acted on.
  if (singleTouchToRecord_ || state_ > kStateRecording) return;
  auto d = delegate();
  if (supportLock_ && lockHighlighted()) {
    if (d) d->audioRecorderWillLockRecording(*this);
    if (microphoneAreaView_) microphoneAreaView_->setHidden(false);
    if (cancelAreaView_) cancelAreaView_->setHidden(true);
    if (lockAreaView_) lockAreaView_->setHidden(true);
    locked_ = true;
    setCancelHighlighted(false);
    setLockHighlighted(false);
    if (d) d->audioRecorderDidLockRecording(*this);
    return;
  }
  if (supportPause_ && !cancelHighlighted()) {
    pasueRecording();
    return;
  }
  if (cancelHighlighted()) {
    // A later segment is rolled back. A first one is cancelled outright, and only while state_
    // still says recording.
    if (!isFirstSegment_) {
      rollback();
    } else if (state_ == kStateRecording) {
      if (d) d->audioRecorderWillStopRecording(*this);
      cancel();
    }
    return;
  }
  LOG::debug("Audio", "stop");
  // The half second counts towards the take: a press of 0.5 seconds reaches stop at about 1.0 and
  // is too short, while one of 0.7 arrives at 1.2 and passes. The destructor cancels a stop still
  // waiting.
  fnd::RunLoop::main().performAfterDelay(this, 0.5, fnd::guard(this, [](QVAudioRecorder& self) { self.stop(); }));
}

// Follows the finger and changes only what is shown and highlighted; the choice takes effect in
// recordButtonReleased. Drags with more than one touch and single-touch mode are ignored.
void QVAudioRecorder::recordButtonExitedForEvent(ui::Control& button) {
  const ui::Event* event = button.currentEvent();
  if (!event || event->allTouches().size() != 1 || singleTouchToRecord_) return;
  const ui::Touch& touch = *event->allTouches().front();
  auto inside = [&touch](const ui::View* view) {
    // The negative inset grows the area by the slop on each side, so a 120-point square answers
    // over 140 points. A square not made yet is never inside.
    return view && view->bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(touch.locationInView(view));
  };
  auto recordButton = recordButton_.lock();
  if (inside(cancelAreaView_.get())) {
    setCancelHighlighted(true);
  } else if (inside(lockAreaView_.get())) {
    setLockHighlighted(true);
  } else if (inside(recordButton.get())) {
    if (microphoneAreaView_) microphoneAreaView_->setHidden(false);
    if (cancelAreaView_) cancelAreaView_->setHidden(true);
    if (lockAreaView_) lockAreaView_->setHidden(true);
  } else {
    // Outside all areas the targets take the microphone square's place, made here on first need. A
    // finger leaving a square passes through this branch, which is what clears that square's
    // highlight.
    if (microphoneAreaView_) microphoneAreaView_->setBackgroundColor(areaBackground());
    if (supportCancel_) {
      makeCancelArea();
      setCancelHighlighted(false);
      if (cancelAreaView_) cancelAreaView_->setHidden(false);
    }
    if (supportLock_) {
      makeLockArea();
      setLockHighlighted(false);
      if (lockAreaView_) lockAreaView_->setHidden(false);
    }
    fnd::NotificationCenter::defaultCenter().post(kQVHideIntroOverlaysNotification, nullptr);
    if (microphoneAreaView_) microphoneAreaView_->setHidden(true);
  }
  // A control loses its highlight when the finger moves off it, so it is set again to keep the
  // button looking pressed during the hold.
  if (recordButton) recordButton->setHighlighted(true);
}

// ---- The recorder's reports ----------------------------------------------------------

void QVAudioRecorder::audioRecorderEncodeErrorDidOccurError(QVMAudioRecorder& recorder, int32_t error) {
  // Kept for the finish report, which puts the code into the error it passes on. Reports from a
  // recorder since replaced are ignored.
  if (&recorder == recorder_.get()) recorderError_ = error;
}

// Turns the recorder's report into one outcome for the delegate: cancelled, finished, too short or
// failed. Each of them then reaches the end of the method, so listeners to
// kQVAudioRecorderDidFinishRecording hear of failed and cancelled takes too.
void QVAudioRecorder::audioRecorderDidFinishRecordingSuccessfully(QVMAudioRecorder& recorder, bool flag) {
  fnd::assertMainThread();
  if (&recorder != recorder_.get()) return;
  LOG::debug("Audio", "audioRecorderDidFinishRecording");
  ui::ProgressHUD::dismiss();
  hideOverlay();
  if (volumeTimer_) volumeTimer_->invalidate();
  auto d = delegate();
  // Tested first, so the file of a cancelled take is neither measured nor handed over.
  if (state_ == kStateCancelled) {
    if (d) d->audioRecorderDidCanceled(*this);
    state_ = kStateReady;
  } else {
    lastStopTime_ = fnd::now();
    const bool exists = fnd::FileManager::fileExists(recorderFilePath_);
    const uint64_t onDisk = exists ? fileSize(recorderFilePath_) : 0;
    // An unsuccessful write counts as size 0 and goes to the failure branch even with bytes on
    // disk; onDisk keeps the real size for the log and for the decision to delete.
    const uint64_t size = flag ? onDisk : 0;
    if (size > 0) {
      LOG::debug("Audio", "audio redorder start: %f, end: %f", recorderStartTime_, endTime_);
      LOG::debug("Audio", "audio file path: %@", recorderFilePath_);
      LOG::debug("Audio", "audio file size: %lld bytes", static_cast<long long>(size));
      LOG::debug("Audio", "audio file duration: %f", static_cast<double>(recorder.duration()));
      // stop measured the clock, this measures the recorded audio, which can be shorter than the
      // time that passed.
      if (recorder.duration() > 1.1f) {
        // During the delegate's call the state is finishing and, in single-touch mode, the lock is
        // already off; finished is set only after the call returns.
        state_ = kStateFinishing;
        if (singleTouchToRecord_) locked_ = false;
        if (d) d->audioRecorderDidFinishRecordingWithAudioFile(*this, recorderFilePath_);
        state_ = kStateFinished;
      } else {
        LOG::debug("Audio", "audio record failed to alert");
        UIAlertViewRUXI::postAlertWithMessageAnimatedDuration("时间太短，请重新录音", false, 2);
        // The delegate must accept a null error: it comes here and when the recorder refuses to
        // start, while the failure branch below passes an error object.
        if (d) d->audioRecorderDidFailWithError(*this, nullptr);
      }
    } else {
      // An empty file, a write that failed (a full disk) or a file that went
      // away mid-take: never a take, always an error the user sees.
      LOG::debug("Audio", "audio record failed");
      LOG::debug("Audio", "success: %d", flag ? 1 : 0);
      LOG::debug("Audio", "file exists: %d", exists ? 1 : 0);
      LOG::debug("Audio", "file size: %lld", static_cast<long long>(onDisk));
      // What a failed write left stays on disk; an empty file goes.
      if (exists && onDisk == 0) fnd::FileManager::removeItem(recorderFilePath_);
      state_ = kStateFailed;
      UIAlertViewRUXI::postAlertWithMessageAnimatedDuration("录音失败", false, 2);
      const fnd::ErrorRef error =
          recorderError_ != 0
              ? NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCodeOtherInfo(
                    "录音失败", "未知原因", -1,
                    fnd::Value::dict({{"OSStatus", fnd::Value(static_cast<int64_t>(recorderError_))}}))
              : NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode("录音失败", "未知原因", -1);
      if (d) d->audioRecorderDidFailWithError(*this, error);
    }
    locked_ = false;
    if (countDownMessageTipLabel_) countDownMessageTipLabel_->setHidden(true);
  }
  // Cleared before the notification, so a listener that asks isTakeRunning gets false.
  takeRunning() = false;
  fnd::NotificationCenter::defaultCenter().post(kQVAudioRecorderDidFinishRecording);
}

// The flag belongs to no recorder and the destructor does not touch it, so it needs a reset of its
// own.
RUXI_RESET_HOOK(QVAudioRecorderTakeRunning, 50) { takeRunning() = false; }
