/*
 * Runs the voice step as a state machine fed by QVAudioRecorder's callbacks. The callbacks that
 * end or undo a take lead to segmentDidEnd, which throws away a first take that is too short or
 * keeps it, builds the preview and the strip of sound choices, and writes the current choice to
 * the job. firstSegment_ tells whether nothing is kept yet; realRecording_ hides the preview
 * controls and refuses their taps during a take. The recorder holds the regions until done or a
 * saved draft copies them into the job, so that copy comes before the job is passed on.
 */
#include "Class/Controllers/Publish/JXPublishRecordViewController.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/QVFilterSwitchView.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishPlayer.h"
#include "Class/Controllers/RUXI-Common/QVAudioRecorder.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Media/AudioTypes.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIButton+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

constexpr const char* kRecordTitle = "录音";
// The strip of sound choices: the switches and a margin above and below.
constexpr double kFilterStripHeight = QVFilterListView::kSwitchHeight + 10;

// Loops are the choices that may need a file fetched before they can play; the other types are
// taken without that check.
bool isLoop(const QVAudioFilterItem& choice) {
  return choice.filterType() == kQVAudioFilterTypeLoop || choice.filterType() == kQVAudioFilterTypeServerLoop;
}

}  // namespace

std::shared_ptr<JXPublishRecordViewController> JXPublishRecordViewController::initWithPostSession(
    std::shared_ptr<QVPostSession> session) {
  return std::make_shared<JXPublishRecordViewController>(std::move(session));
}

// Stops the recorder without its callback, so that nothing is reported to a screen already being
// destroyed.
JXPublishRecordViewController::~JXPublishRecordViewController() {
  if (player()) player()->stop();
  if (recorder_) recorder_->stopWithoutCallback();
}

void JXPublishRecordViewController::initSettings() {
  JXBasePublishViewController::initSettings();
  firstSegment_ = true;
}

// ---- Controls ----

const std::shared_ptr<ui::Button>& JXPublishRecordViewController::backButton() {
  return toolbarButton(backButton_, "|Root|Publish|ToolbarCancelButton", true, ToolbarPress::TouchUpInside,
                       "backButtonPressed:", &JXPublishRecordViewController::backButtonPressed);
}

const std::shared_ptr<ui::Button>& JXPublishRecordViewController::trashButton() {
  return toolbarButton(trashButton_, "|Root|Publish|ToolbarTrashButton", true, ToolbarPress::Tap,
                       "trashButtonPressed:", &JXPublishRecordViewController::trashButtonPressed);
}

const std::shared_ptr<ui::Button>& JXPublishRecordViewController::doneButon() {
  return toolbarButton(doneButon_, "|Root|Publish|ToolbarDoneButton", false, ToolbarPress::Tap,
                       "doneButtonPressed:", &JXPublishRecordViewController::doneButtonPressed);
}

const std::shared_ptr<ui::Button>& JXPublishRecordViewController::recordButton() {
  // No press action is set here: createRecorder hands this button to the recorder, which handles
  // its taps.
  if (!recordButton_) {
    recordButton_ = std::make_shared<ui::Button>(ui::Rect{}, ui::ButtonType::Custom);
    UIViewTheme::setThemeUIType(*recordButton_, "|Root|Publish|ToolbarRecordButton");
    setRecordButtonLook("点击录音", "publish_toolbar_record_normal", "publish_toolbar_record_normal_h", 30);
  }
  return recordButton_;
}

void JXPublishRecordViewController::setRecordButtonLook(const std::string& title, const char* image,
                                                        const char* highlighted, double spacing) {
  dressCentreButton(*recordButton_, title, image, highlighted, spacing);
}

// The recording and full looks turn the title white, and the full look disables the button, so the
// theme and the enabled flag are set again before the idle look goes on.
void JXPublishRecordViewController::resetRecordButton() {
  recordButton();
  UIViewTheme::setThemeUIType(*recordButton_, "|Root|Publish|ToolbarRecordButton");
  recordButton_->setEnabled(true);
  setRecordButtonLook("点击录音", "publish_toolbar_record_normal", "publish_toolbar_record_normal_h", 30);
}

// With recording false the title depends on firstSegment_: "点击录音" while nothing is kept, "继续录音"
// after a kept take. A caller that ends a take must therefore update firstSegment_ before calling.
void JXPublishRecordViewController::toggleRecordButtonStateRecording(bool recording) {
  recordButton();
  if (recording) {
    recordButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    setRecordButtonLook("点击结束", "publish_toolbar_record_highlight", "publish_toolbar_record_highlight_h", 30);
  } else if (firstSegment_) {
    setRecordButtonLook("点击录音", "publish_toolbar_record_normal", "publish_toolbar_record_normal_h", 30);
  } else {
    recordButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    setRecordButtonLook("继续录音", "publish_toolbar_record_normal", "publish_toolbar_record_normal_h", 30);
  }
}

void JXPublishRecordViewController::toggleRecordButtonStateExceedMaxLength() {
  recordButton();
  recordButton_->setEnabled(false);
  recordButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  setRecordButtonLook("已达上限", "publish_toolbar_record_normal", nullptr, 20);
}

// ---- Tool bar ----

bool JXPublishRecordViewController::isRecording() const {
  if (!recorder_) return false;
  // The test below relies on the order of the recorder's state values: kStateStopping and
  // everything after it must mean a take that is over.
  const long state = recorder_->state();
  // A take asked to stop, finishing, finished, failed or cancelled is over,
  // even while the queue under it still drains.
  if (state >= QVAudioRecorder::kStateStopping) return false;
  return recorder_->isRecording() || state == QVAudioRecorder::kStateRecording;
}

fnd::Value JXPublishRecordViewController::regions() const { return recorder_ ? recorder_->regions() : fnd::Value(); }

// While a take runs the left slot is empty, so the user cannot leave in the middle of it; a pause
// brings the back button back.
std::shared_ptr<ui::View> JXPublishRecordViewController::publishToolbarLeftView() {
  if (isRecording() && !recorder_->paused()) return nullptr;
  return backButton();
}

std::shared_ptr<ui::View> JXPublishRecordViewController::publishToolbarCenterView() { return recordButton(); }

// A running take can only be thrown away, so trash shows; once it is paused, or with no take, the
// same slot offers done.
std::shared_ptr<ui::View> JXPublishRecordViewController::publishToolbarRightView() {
  if (isRecording()) return recorder_->paused() ? doneButon() : trashButton();
  return doneButon();
}

// The three views are chosen from the recorder's state at this moment, so call this after that
// state has changed, not before.
void JXPublishRecordViewController::reloadToolbar() {
  toolbar()->reloadToolbarWithObject(shared_from_this(), initialToolbarViewCenters(), true);
}

// ---- Recorder ----

void JXPublishRecordViewController::loadRecorderPathAndCreate() {
  // The name is the whole second of creation: a clock at 1000.7 gives "1000.caf". Two calls within
  // one second give the same path.
  const auto seconds = static_cast<long long>(std::trunc(fnd::now()));
  std::string path = (session() ? session()->fileDir() : std::string()) + "/" + std::to_string(seconds) + ".caf";
  if (path != audioPath_) audioPath_ = std::move(path);
  // A job with an earlier recording gives its file and regions here, for the recorder to build on;
  // for a new job the path is empty.
  lastAudioPath_ = session() && session()->sourceAudioPath() ? *session()->sourceAudioPath() : std::string();
  lastRegions_ = session() ? session()->audioRegionListAsArray() : fnd::Value();
  createRecorder();
}

// Reads audioPath_, lastAudioPath_ and lastRegions_ as they stand. A caller that wants to start
// from nothing clears the last two first; audioPath_ is kept, so the new recorder gets the same
// file path.
void JXPublishRecordViewController::createRecorder() {
  if (recorder_) recorder_->stop();
  recorder_.reset();
  // The same button is passed twice, as the record and as the pause button: one control starts,
  // pauses and resumes.
  auto recorder = QVAudioRecorder::initWithFilePathLastAudioFilePathLastRegionsRecordButtonPauseRecordButtonSettings(
      audioPath_, lastAudioPath_, lastRegions_, recordButton(), recordButton(),
      fnd::Value::dict({{"format", fnd::Value(static_cast<uint64_t>(media::kFormatLinearPCM))}}));
  recorder->setMaxRecordingTime(kMaxRecordingTime);
  recorder->setSingleTouchToRecord(true);
  recorder->setSupportLock(false);
  recorder->setSupportPause(true);
  recorder->setSupportCancel(false);
  const double width = view()->bounds().size.width;
  // The overlay covers the square photo area above the tool bar.
  recorder->setOverlayArea({0, 0, width, toolbar()->frame().origin.y});
  // The photo area is a square as wide as the screen, so its centre lies half a width across and
  // half a width down: 160, 160 at a width of 320.
  recorder->setMicrophoneCenter({width / 2, width / 2});
  recorder->setDelegate(std::dynamic_pointer_cast<QVAudioRecorderDelegate>(shared_from_this()));
  // Nothing has been kept from this recorder yet, so the first take that ends is measured against
  // the minimum length.
  firstSegment_ = true;
  recorder_ = std::move(recorder);
}

// The silent stop keeps segmentDidEnd from running, so no alert shows and no new recorder is made.
// Afterwards isRecording() is false and regions() is empty.
void JXPublishRecordViewController::stopRecording() {
  if (!recorder_) return;
  recorder_->stopWithoutCallback();
  recorder_.reset();
}

// The preview button and the strip exist only after a kept take, hence the null checks. The flag
// is also read by loadFilterListView, so a strip made during a take starts hidden.
void JXPublishRecordViewController::setRealRecording(bool v) {
  realRecording_ = v;
  if (audioPreviewButton()) audioPreviewButton()->setHidden(v);
  if (filterListView_) filterListView_->setHidden(v);
}

// The preview is stopped so that its sound does not play into the new take.
void JXPublishRecordViewController::audioRecorderDidStartRecording(QVAudioRecorder&) {
  toggleRecordButtonStateRecording(true);
  reloadToolbar();
  stopPlayer();
  setRealRecording(true);
}

void JXPublishRecordViewController::audioRecorderDidPauseRecording(QVAudioRecorder&) { segmentDidEnd(); }

void JXPublishRecordViewController::audioRecorderDidRebaseCanContinue(QVAudioRecorder&, bool canContinue) {
  // When the recorder cannot go on from the earlier recording, that file becomes the screen's
  // recording, and the sound choices made in segmentDidEnd then refer to it.
  if (!canContinue) audioPath_ = lastAudioPath_;
  segmentDidEnd();
}

// Runs before the recorder goes on, so the preview is silent by the time recording resumes. The
// tool bar waits for the did-resume callback, because its views depend on the recorder no longer
// being paused.
void JXPublishRecordViewController::audioRecorderWillResumeRecording(QVAudioRecorder&) {
  toggleRecordButtonStateRecording(true);
  setRealRecording(true);
  stopPlayer();
}

void JXPublishRecordViewController::audioRecorderDidResumeRecording(QVAudioRecorder&) {
  toolbar()->toggleViewEnabled(true);
  reloadToolbar();
}

void JXPublishRecordViewController::audioRecorderDidFinishRecordingWithAudioFile(QVAudioRecorder& recorder,
                                                                                 const std::string&) {
  // A recorder that finishes empty is ignored: with a duration of 0, segmentDidEnd would take it
  // for a first take that is too short, show the alert and make another recorder.
  if (recorder.duration() != 0) segmentDidEnd();
}

// What remains after the rollback is handled like a pause: the duration, the button and the choice
// are brought up to date from the recorder.
void JXPublishRecordViewController::audioRecorderDidRollback(QVAudioRecorder&) { segmentDidEnd(); }

void JXPublishRecordViewController::audioRecorderDidCanceled(QVAudioRecorder&) {
  // The take's queue has stopped: the bar shows what an idle recorder offers.
  reloadToolbar();
}

void JXPublishRecordViewController::audioRecorderDidFailWithError(QVAudioRecorder&, const fnd::ErrorRef&) {
  // The take never ran (the microphone could not be opened): the recorder has
  // said so; the screen leaves its recording face at once. A first take starts
  // again on a fresh recorder, as after a take too short to keep.
  setRealRecording(false);
  if (firstSegment_) {
    createRecorder();
    resetRecordButton();
  } else {
    // Earlier segments are kept, so the recorder that holds them stays and the button offers to
    // continue.
    toggleRecordButtonStateRecording(false);
  }
  toolbar()->toggleViewEnabled(true);
  reloadToolbar();
}

void JXPublishRecordViewController::segmentDidEnd() {
  // Done before the recorder check, so the preview controls come back even when the recorder is
  // already gone.
  setRealRecording(false);
  if (!recorder_) return;
  // Only a first take can be too short: 1.2 s is thrown away, exactly 1.5 s is kept. Later
  // segments add to audio already kept and are not measured.
  if (firstSegment_ && recorder_->duration() < kMinimumFirstSegment) {
    UIAlertViewRUXI::postAlertWithMessageAnimatedDuration("时间太短，请重新录音", false, 1);
    // Cleared before createRecorder, which would otherwise hand the earlier recording to the new
    // recorder.
    lastAudioPath_.clear();
    lastRegions_ = fnd::Value();
    createRecorder();
    resetRecordButton();
    reloadToolbar();
    return;
  }
  // Remembered before the flag is cleared: the button's look below needs the new value, the
  // preview setup further down the old one.
  const bool wasFirst = firstSegment_;
  firstSegment_ = false;
  double duration = recorder_->duration();
  // The duration is rounded up to whole seconds for this test: 359.2 s counts as 360, so the voice
  // is full and its length is set to 360; 358.9 s counts as 359 and may go on.
  if (std::ceil(duration) >= recorder_->maxRecordingTime()) {
    toggleRecordButtonStateExceedMaxLength();
    duration = recorder_->maxRecordingTime();
  } else {
    toggleRecordButtonStateRecording(false);
  }
  // Built once, for the first kept take, starting with the plain recording. Later segments leave
  // the strip and the user's choice as they are and change only the duration.
  if (wasFirst) {
    loadPreviewButton();
    auto choice = QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(audioPath_);
    choice->setAudioType(1);
    setLastSelectedFilter(choice);
    if (session()) session()->setAudioFilterItem(choice);
    loadFilterListView();
  }
  // Also completes the choice just made for a first take, which has had no duration or title set
  // until here. The job is given the choice again once both are in place.
  if (const auto& choice = lastSelectedFilter()) {
    choice->setAudioDuration(duration);
    choice->setAudioTitle(std::string(kRecordTitle));
    if (session()) session()->setAudioFilterItem(choice);
    if (audioPreviewButton()) audioPreviewButton()->setDuration(choice->audioDuration());
  }
  toolbar()->toggleViewEnabled(true);
  reloadToolbar();
}

// ---- Buttons ----

void JXPublishRecordViewController::doneButtonPressed() {
  // A tap during a running take is ignored without an alert; a paused take may go on.
  if (isRecording() && !recorder_->paused()) return;
  // Asks for a recorder that has started and holds at least 1.5 s; otherwise the user is told to
  // record first.
  if (!recorder_ || recorder_->state() == QVAudioRecorder::kStateReady ||
      recorder_->state() == QVAudioRecorder::kStateStarting || recorder_->duration() < kMinimumFirstSegment) {
    UIAlertViewRUXI::postAlertWithMessageAnimatedDuration("请先录音", false, 1);
    return;
  }
  loadCameraController();
}

// A fallback for a job that reaches the photo step without a sound choice: it gets the plain
// recording. A choice already made, such as an effect from the strip, is left alone.
void JXPublishRecordViewController::completeAudioFilterItem() {
  if (!session() || session()->audioFilterItem()) return;
  auto choice = QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(audioPath_);
  choice->setAudioType(1);
  setLastSelectedFilter(choice);
  session()->setAudioFilterItem(choice);
  choice->setAudioDuration(recorder_ ? recorder_->duration() : 0);
  choice->setAudioTitle(std::string(kRecordTitle));
  session()->setAudioFilterItem(choice);
}

void JXPublishRecordViewController::loadCameraController() {
  // The regions exist only in the recorder until now, so they go into the job before the cover
  // screen is made with it.
  if (session()) session()->setAudioRegionListWithRegionArray(regions());
  completeAudioFilterItem();
  cameraViewController_ = JXPublishCameraViewController::initWithPostSession(session());
  if (auto navigation = navigationController()) navigation->pushViewController(cameraViewController_, true);
}

void JXPublishRecordViewController::trashButtonPressed() {
  if (!recorder_) return;
  // In a first take there is nothing to go back to, so the whole take is cancelled; firstSegment_
  // stays true and the button returns to "点击录音".
  if (firstSegment_) {
    recorder_->cancel();
    toggleRecordButtonStateRecording(false);
    toolbar()->toggleViewEnabled(true);
  } else {
    // With audio kept, only the running segment is undone; the recorder answers through
    // audioRecorderDidRollback, which updates the button and the duration.
    recorder_->rollback();
  }
  reloadToolbar();
}

void JXPublishRecordViewController::backButtonPressed() {
  // Leaves at once only when nothing is at stake: no kept take and no paused one. Otherwise the
  // user must decide on the audio in the sheet.
  if (!(recorder_ && recorder_->paused()) && firstSegment_) {
    if (auto navigation = navigationController()) navigation->popViewController(true);
    return;
  }
  // Titles and methods stand in the same order, so a change to one list needs the same change in
  // the other.
  showSheet({"重置音频", "保存草稿", "取消发布"},
            {&JXPublishRecordViewController::resetAudioAndCleanUp, &JXPublishRecordViewController::saveDraft,
             &JXPublishRecordViewController::cancelPublishing});
}

// The old recorder is stopped and replaced first; the job's audio is cleaned up only after that.
void JXPublishRecordViewController::resetAudioAndCleanUp() {
  resetAudioSetting();
  if (session()) session()->cleanUpAudio();
}

void JXPublishRecordViewController::saveDraft() {
  // The home saves the draft from the job, so the regions must be in the job before it is asked to
  // save.
  if (session()) session()->setAudioRegionListWithRegionArray(regions());
  saveDraftAtHome();
}

// The home gives the job up and closes the flow; without a delegate nothing happens and the screen
// stays.
void JXPublishRecordViewController::cancelPublishing() {
  if (auto delegate = indexDelegate()) delegate->publicIndexCancelSession();
}

// Brings the screen back to its state before any take. The earlier recording is cleared before
// createRecorder reads it, and the preview goes because the audio it played is no longer the
// screen's.
void JXPublishRecordViewController::resetAudioSetting() {
  lastAudioPath_.clear();
  lastRegions_ = fnd::Value();
  createRecorder();
  resetRecordButton();
  reloadToolbar();
  toolbar()->toggleViewEnabled(true);
  unloadPreviewButton();
  stopPlayer();
}

// ---- Preview ----

void JXPublishRecordViewController::loadPreviewButton() { placePreviewButton(1, regions()); }

// The strip goes with the preview, since its choices refer to the same recording. Setting
// firstSegment_ makes the next kept take build both again.
void JXPublishRecordViewController::unloadPreviewButton() {
  removePreviewButton();
  unloadFilterListView();
  firstSegment_ = true;
}

// ---- Sound choices ----

void JXPublishRecordViewController::loadFilterListView() {
  // Removes a strip already shown, so calling this twice does not stack two of them; a fetch still
  // running for the old strip is disowned as well.
  unloadFilterListView();
  std::vector<std::shared_ptr<QVFilterItem>> items;
  // The current choice comes first, then the built-in ones. After a first take that is the plain
  // recording, set by segmentDidEnd just before this call.
  if (lastSelectedFilter()) items.push_back(lastSelectedFilter());
  for (auto& choice : QVAudioFilterProvider::buildinAudioFiltersWithOriginalAudioPath(audioPath_))
    items.push_back(std::move(choice));
  const ui::Rect area = topContainerView()->bounds();
  // The strip ends at the lower edge of the area: its top is the area's height less its own.
  auto strip = QVFilterListView::make({0, area.height() - kFilterStripHeight, area.width(), kFilterStripHeight}, items,
                                      std::dynamic_pointer_cast<QVFilterListViewDelegate>(shared_from_this()),
                                      lastSelectedFilter());
  strip->setBackgroundColor(ui::Color::gray(0, 0.45));
  strip->setHidden(realRecording_);
  // Over the preview button, which covers the whole photo area.
  topContainerView()->addSubview(strip);
  filterListView_ = std::move(strip);
}

// Clearing downloadingFilter_ does not stop a running fetch, but when that fetch succeeds
// filterDownloadEnded sees that it is no longer wanted and does not select it.
void JXPublishRecordViewController::unloadFilterListView() {
  if (downloadIndicator_) downloadIndicator_->removeFromSuperview();
  downloadIndicator_.reset();
  downloadingFilter_.reset();
  if (filterListView_) filterListView_->removeFromSuperview();
  filterListView_.reset();
}

bool JXPublishRecordViewController::filterListViewSelectedFilterWithFilterSwitchView(
    QVFilterListView&, const std::shared_ptr<QVFilterItem>& item, QVFilterSwitchView& switchView) {
  auto choice = std::dynamic_pointer_cast<QVAudioFilterItem>(item);
  // One fetch at a time: while a loop is being fetched further taps are refused, and so are taps
  // during a take.
  if (!choice || realRecording_ || downloadingFilter_) return false;
  // Tapping the current choice is accepted without starting the preview again.
  if (choice == lastSelectedFilter()) return true;
  // Answers false because the loop cannot be used yet; filterDownloadEnded switches the strip to
  // it once the file has come.
  if (isLoop(*choice) && !choice->localFilterAvaliable()) {
    downloadFilter(choice, switchView);
    return false;
  }
  selectAudioFilter(choice);
  return true;
}

void JXPublishRecordViewController::downloadFilter(const std::shared_ptr<QVAudioFilterItem>& choice,
                                                   QVFilterSwitchView& switchView) {
  const std::optional<std::string> name = choice->btnText();
  const std::optional<std::string> path = choice->localFilterPath();
  // Without a name or a target path no fetch can start. This goes straight to the failure end, so
  // the user sees the same alert as for a failed download.
  if (!name || !path || path->empty()) {
    filterDownloadEnded(choice, false);
    return;
  }
  // Set, with the spinner, before the fetch starts, so that a fetch ending at once finds both in
  // place.
  downloadingFilter_ = choice;
  auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
  const ui::Rect picture = switchView.imageView()->frame();
  spinner->setCenter({picture.midX(), picture.midY()});
  switchView.addSubview(spinner);
  spinner->startAnimating();
  downloadIndicator_ = std::move(spinner);
  // Both callbacks carry the choice they were started for, which lets filterDownloadEnded tell an
  // outdated fetch from the current one.
  QVResourceLoader::loadAudioFilterWithNameDestFilePathSuccessFailure(
      *name, *path,
      fnd::guard(this, [choice](JXPublishRecordViewController& self,
                                const fnd::Bytes&) { self.filterDownloadEnded(choice, true); }),
      fnd::guard(this, [choice](JXPublishRecordViewController& self) { self.filterDownloadEnded(choice, false); }));
}

// If loop A was dropped by a reset and loop B is now being fetched, A's end returns early and
// leaves B's spinner and state alone. With no fetch under way it goes on, which is how a loop
// without a name or path reaches the alert.
void JXPublishRecordViewController::filterDownloadEnded(const std::shared_ptr<QVAudioFilterItem>& choice,
                                                        bool succeeded) {
  // A strip made again since (a reset) has its own choices: this fetch is no longer asked for.
  if (downloadingFilter_ != choice && downloadingFilter_) return;
  if (downloadIndicator_) downloadIndicator_->removeFromSuperview();
  downloadIndicator_.reset();
  // Worked out before downloadingFilter_ is cleared, as the comparison would fail afterwards.
  const bool stillOffered = downloadingFilter_ == choice && filterListView_;
  downloadingFilter_.reset();
  if (!succeeded) {
    UIAlertViewRUXI::postAlertWithMessageAnimatedDuration("背景音乐下载失败，请稍后重试", false, 1.5);
    return;
  }
  // The file has come, but the strip is gone or a take is running: the loop is not selected, and
  // the earlier choice stands.
  if (!stillOffered || realRecording_) return;
  filterListView_->toggleFilterItem(choice, true);
  selectAudioFilter(choice);
}

void JXPublishRecordViewController::selectAudioFilter(const std::shared_ptr<QVAudioFilterItem>& choice) {
  if (!choice) return;
  // The new choice applies to the same recording, as long as it is kept.
  if (const auto& previous = lastSelectedFilter()) {
    // The length belongs to the recording, not to the effect: a 12.5 s voice stays 12.5 s
    // whichever choice is picked. Without an earlier choice the recorder is asked.
    choice->setAudioDuration(previous->audioDuration());
  } else if (recorder_) {
    choice->setAudioDuration(recorder_->duration());
  }
  choice->setAudioType(1);
  choice->setAudioTitle(std::string(kRecordTitle));
  // Ties the choice to the recording as it is now; audioPath_ may have moved to the earlier file
  // since the screen opened.
  choice->setLocalOriginalAudioPath(audioPath_);
  setLastSelectedFilter(choice);
  if (session()) session()->setAudioFilterItem(choice);
  if (filterListView_) filterListView_->toggleFilterItem(choice, true);
  // Heard at once: the recording from its start through the new choice.
  if (!player()) return;
  // Playback of the earlier choice ends before the player's item and duration are changed.
  player()->stop();
  player()->setMixFilterVolume(0.5f);
  player()->setFilterItem(choice);
  player()->updateDurationWithFilterItem(*choice);
  player()->playWithFilterItem(choice);
}

void JXPublishRecordViewController::publishAudioPreviewButtonPressedWithCurrentPlayingStatePlayingPaused(bool playing,
                                                                                                         bool paused) {
  // Playing during a take would sound into the recording, so the press is ignored even if it
  // arrives while the button is being hidden.
  if (realRecording_) return;
  // A filter keeps its place in the sound: each play from the start has a new one.
  playOrPausePreview(playing, paused, true);
}
