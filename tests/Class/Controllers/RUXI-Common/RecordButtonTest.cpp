// The record button (QVAudioRecorder) driven by touches in a window over the
// virtual microphone and the virtual clock: hold to record, single touch with
// pause, the cancel and lock targets, refusals and their words, the minimum
// hold and the re-start guard, the meter and the countdown, drafts, failures a
// user meets (a full disk, a file that went away), and the overlay by pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVAudioRecorder.h"
#include "Class/Controllers/RUXI-Common/QVAudioRecorderDelegate.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioConverterCenter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioPlayer.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioPlayerDelegate.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioRecorder.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/AudioTypes.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/Media/VirtualMicrophone.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/ViewController.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"
#include "tests/Class/SoundEngine/ChainTestSupport.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenHost.h"
#include "tests/support/client/DrawnToast.h"

namespace {

int16_t microphoneSignal(int64_t frame, uint32_t) {
  return static_cast<int16_t>(std::lround(9000 * std::sin(2 * M_PI * 300 * static_cast<double>(frame) / 16000)));
}

// Every call the controller makes, with the state it was in.
class RecordCalls : public QVAudioRecorderDelegate {
 public:
  void audioRecorderDidFinishRecordingWithAudioFile(QVAudioRecorder& r, const std::string& path) override {
    note(r, "finish");
    file = path;
  }
  void audioRecorderDidStoppedAsTimeOver(QVAudioRecorder& r, double) override { note(r, "timeOver"); }
  void audioRecorderWillStartRecording(QVAudioRecorder& r) override { note(r, "willStart"); }
  void audioRecorderDidStartRecording(QVAudioRecorder& r) override { note(r, "didStart"); }
  void audioRecorderDidResumeRecording(QVAudioRecorder& r) override { note(r, "didResume"); }
  void audioRecorderWillResumeRecording(QVAudioRecorder& r) override { note(r, "willResume"); }
  void audioRecorderDidPauseRecording(QVAudioRecorder& r) override { note(r, "didPause"); }
  void audioRecorderDidRollback(QVAudioRecorder& r) override { note(r, "didRollback"); }
  void audioRecorderWillLockRecording(QVAudioRecorder& r) override { note(r, "willLock"); }
  void audioRecorderDidLockRecording(QVAudioRecorder& r) override { note(r, "didLock"); }
  void audioRecorderWillUnlockRecording(QVAudioRecorder& r) override { note(r, "willUnlock"); }
  void audioRecorderDidUnlockRecording(QVAudioRecorder& r) override { note(r, "didUnlock"); }
  void audioRecorderWillStopRecording(QVAudioRecorder& r) override { note(r, "willStop"); }
  void audioRecorderDidCanceled(QVAudioRecorder& r) override { note(r, "didCancel"); }
  void audioRecorderDidFailWithError(QVAudioRecorder& r, const fnd::ErrorRef& e) override {
    note(r, e ? "fail(error)" : "fail(nil)");
    error = e;
  }
  void audioRecorderDidRebaseCanContinue(QVAudioRecorder& r, bool canContinue) override {
    note(r, canContinue ? "rebase(YES)" : "rebase(NO)");
    hudShownAtRebase = ui::ProgressHUD::shared()->superview() != nullptr;
    hudStatusAtRebase = ui::ProgressHUD::shared()->statusLabel()->text();
  }

  void note(QVAudioRecorder& r, const char* name) { calls.push_back(fnd::format("%s:%ld", name, r.state())); }

  std::vector<std::string> calls;
  std::string file;
  fnd::ErrorRef error;
  bool hudShownAtRebase = false;
  std::string hudStatusAtRebase;
};

using Calls = std::vector<std::string>;

class RecordButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    media::AudioHardware::shared().setInputDevice(
        std::make_shared<media::VirtualMicrophone>(16000, 1, microphoneSignal));
    screen_->view()->setBackgroundColor(ui::Color::whiteColor());
    host.open(screen_);
    button = std::make_shared<ui::Button>(ui::Rect{137, 590, 100, 44});
    button->setBackgroundColor(ui::Color::rgb(0.85, 0.22, 0.16));
    screen_->view()->addSubview(button);
    willStartToken_ = fnd::NotificationCenter::defaultCenter().observe(
        kQVAudioRecorderWillStartRecording, [this](const fnd::Notification&) { notes.push_back("WillStart"); });
    didFinishToken_ = fnd::NotificationCenter::defaultCenter().observe(
        kQVAudioRecorderDidFinishRecording, [this](const fnd::Notification&) { notes.push_back("DidFinish"); });
  }
  void TearDown() override {
    recorder.reset();
    fnd::RunLoop::main().drain();
  }

  // The voice comment's controller: AAC at 16 kHz, 89.5 s, hold to record.
  void makeCommentRecorder(const std::string& name = "comment.caf") {
    recorder = QVAudioRecorder::initWithFilePathRecordButtonSettings(dir.file(name), button, fnd::Value());
    recorder->setDelegate(calls);
    // The post screen's overlay covers the screen above the comment bar.
    recorder->setOverlayArea({0, 0, 375, 580});
    host.settle();
  }
  // The publish screen's controller: 16-bit PCM, single touch with pause.
  void makePublishRecorder(double maxTime = 360, const std::string& draft = {},
                           const fnd::Value& draftRegions = fnd::Value()) {
    recorder = QVAudioRecorder::initWithFilePathLastAudioFilePathLastRegionsRecordButtonPauseRecordButtonSettings(
        dir.file("take.caf"), draft, draftRegions, button, nullptr,
        fnd::Value::dict({{"format", fnd::Value(static_cast<uint64_t>(media::kFormatLinearPCM))}}));
    recorder->setDelegate(calls);
    recorder->setMaxRecordingTime(maxTime);
    recorder->setSingleTouchToRecord(true);
    recorder->setSupportPause(true);
    recorder->setSupportCancel(false);
    // The screen keeps its buttons out of the overlay.
    recorder->setOverlayArea({0, 64, 375, 480});
    host.settle();
  }

  ui::Point buttonCenter() const { return {187, 612}; }
  void press() { host.driver().touchDown(buttonCenter()); }
  void lift(ui::Point at) { host.driver().touchUp(at); }
  void tap() { host.driver().tap(buttonCenter()); }
  // The clock runs on; toastSeen notes whether a toast was drawn meanwhile.
  void wait(double seconds) {
    fnd::RunLoop::main().runUntil(
        [this] {
          toastSeen = toastSeen || testsupport::toastDrawn();
          return false;
        },
        seconds);
  }
  bool waitFor(const std::function<bool()>& pred) {
    return host.waitFor(
        [&] {
          toastSeen = toastSeen || testsupport::toastDrawn();
          return pred();
        },
        30);
  }
  // The toast drawn reads these words, and no other follows it.
  void expectOnlyToast(const std::string& words) {
    EXPECT_TRUE(testsupport::toastReads(host, words));
    EXPECT_TRUE(testsupport::noToastAfter(1));
  }
  std::string regionsText() const { return QVJSONWare::compactJSONString(recorder->regions()).value_or("(none)"); }

  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::ScreenHost host;
  testsupport::TempDir dir;
  std::shared_ptr<ui::ViewController> screen_ = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::Button> button;
  std::shared_ptr<RecordCalls> calls = std::make_shared<RecordCalls>();
  std::shared_ptr<QVAudioRecorder> recorder;
  std::vector<std::string> notes;
  bool toastSeen = false;
  fnd::NotificationCenter::Token willStartToken_;
  fnd::NotificationCenter::Token didFinishToken_;
};

}  // namespace

// Hold, speak, release: the take is AAC at 16 kHz mono, as ffprobe reads it.
TEST_F(RecordButtonTest, holdingRecordsATakeAndReleasingSendsIt) {
  makeCommentRecorder();
  EXPECT_EQ(recorder->state(), QVAudioRecorder::kStateReady);
  press();
  EXPECT_EQ(recorder->state(), QVAudioRecorder::kStateRecording);
  EXPECT_FALSE(recorder->overlayView()->isHidden());
  EXPECT_EQ(recorder->overlayView()->window(), &host.window());
  EXPECT_TRUE(ui::Application::shared().isIdleTimerDisabled());
  EXPECT_EQ(media::AudioSession::shared().category(), media::kSessionCategoryPlayAndRecord);
  wait(3.0);
  EXPECT_TRUE(recorder->isRecording());
  EXPECT_TRUE(QVAudioRecorder::isTakeRunning());
  lift(buttonCenter());
  EXPECT_EQ(recorder->state(), QVAudioRecorder::kStateRecording);  // the stop comes 0.5 s later
  wait(0.5);
  EXPECT_EQ(recorder->state(), QVAudioRecorder::kStateStopping);
  EXPECT_TRUE(recorder->overlayView()->isHidden());
  ASSERT_TRUE(waitFor([&] { return recorder->state() == QVAudioRecorder::kStateFinished; }));
  EXPECT_EQ(calls->calls, (Calls{"willStart:0", "didStart:2", "finish:4"}));
  EXPECT_EQ(notes, (Calls{"WillStart", "DidFinish"}));
  EXPECT_EQ(calls->file, dir.file("comment.caf"));
  EXPECT_FALSE(QVAudioRecorder::isTakeRunning());
  EXPECT_FALSE(ui::Application::shared().isIdleTimerDisabled());
  EXPECT_FALSE(toastSeen);
  EXPECT_TRUE(testsupport::noToastWithin());
  // 3.6 s were captured (release at 3.0, stop at 3.5, the queue's end 0.1 s later).
  EXPECT_NEAR(recorder->duration(), 3.6, 0.1);  // whole AAC packets of 64 ms
  if (soundtest::haveTool("ffprobe")) {
    std::string out;
    testsupport::runCommand(
        "ffprobe -v error -show_entries stream=codec_name,sample_rate,channels -of csv=p=0 " + calls->file, &out);
    EXPECT_EQ(out, "aac,16000,1\n");
    EXPECT_NEAR(soundtest::decodedSampleCount(calls->file) / 16000.0, 3.6, 0.2);
  }
}

// Single touch with pause (the publish screen): tap starts and locks, tap
// pauses (a segment of 1.1 s or less is rolled back, still reported as a
// pause), tap resumes; the file keeps every captured sample.
TEST_F(RecordButtonTest, singleTouchPausesAndResumesSegments) {
  makePublishRecorder();
  tap();
  EXPECT_TRUE(recorder->isLocked());
  wait(2.0);
  tap();  // pause: a kept segment
  EXPECT_FALSE(recorder->isLocked());
  EXPECT_TRUE(recorder->paused());
  EXPECT_TRUE(recorder->overlayView()->isHidden());
  wait(1.0);
  tap();  // resume
  EXPECT_TRUE(recorder->isLocked());
  EXPECT_FALSE(recorder->paused());
  wait(0.5);
  tap();  // pause after 0.5 s: rolled back
  EXPECT_TRUE(recorder->paused());
  tap();
  wait(1.5);
  tap();
  EXPECT_EQ(calls->calls, (Calls{"willStart:0", "didStart:2", "didPause:2", "willResume:2", "didResume:2", "didPause:2",
                                 "willResume:2", "didResume:2", "didPause:2"}));
  EXPECT_EQ(recorder->state(), QVAudioRecorder::kStateRecording);  // the owner ends the take
  const fnd::Array regions = *recorder->regions().arrayPtr();
  ASSERT_EQ(regions.size(), 2u) << regionsText();
  const double first = (regions[0][1].doubleValue() - regions[0][0].doubleValue()) / 16000;
  const double second = (regions[1][1].doubleValue() - regions[1][0].doubleValue()) / 16000;
  EXPECT_NEAR(first, 2.0, 0.11);
  EXPECT_NEAR(second, 1.5, 0.11);
  EXPECT_NEAR(recorder->duration(), first + second, 1e-4);
  recorder->stopWithoutCallback();
  wait(0.5);
  EXPECT_EQ(calls->calls.size(), 9u);  // nobody is told
  EXPECT_EQ(notes, (Calls{"WillStart"}));
  const soundtest::Samples samples = soundtest::readPcmCaf(dir.file("take.caf"));
  // 2 s, 0.5 s rolled back, 1.5 s: every sample is the microphone's, in order.
  ASSERT_NEAR(samples.size() / 16000.0, 4.0, 0.11);
  for (size_t i = 0; i < samples.size(); i += 97) ASSERT_EQ(samples[i], microphoneSignal(i, 0)) << i;
  EXPECT_GE(regions[1][0].doubleValue() - regions[0][1].doubleValue(), 0.5 * 16000 - 1601);
}

// Drag off the button: the cancel target shows in place of the microphone;
// releasing on it (its bounds grown by 10) in the first segment cancels.
TEST_F(RecordButtonTest, releasingOnTheCancelTargetCancelsTheTake) {
  makeCommentRecorder();
  press();
  wait(2.0);
  EXPECT_EQ(recorder->cancelAreaView(), nullptr);  // made when first needed
  host.driver().touchMove({187, 470});             // off the button, not on a target
  ASSERT_NE(recorder->cancelAreaView(), nullptr);
  EXPECT_FALSE(recorder->cancelAreaView()->isHidden());
  EXPECT_TRUE(recorder->microphoneAreaView()->isHidden());
  EXPECT_FALSE(recorder->cancelView()->isHighlighted());
  const ui::Rect cancelFrame = recorder->cancelAreaView()->frame();
  EXPECT_EQ(cancelFrame, (ui::Rect{113, 215, 150, 150}));
  host.driver().touchMove({187, cancelFrame.maxY() + 8});  // within the 10-point margin
  EXPECT_TRUE(recorder->cancelView()->isHighlighted());
  EXPECT_TRUE(button->isHighlighted());
  lift({187, cancelFrame.maxY() + 8});  // the queue stops at once: state 7, then 0
  EXPECT_EQ(recorder->state(), QVAudioRecorder::kStateReady);
  EXPECT_EQ(calls->calls, (Calls{"willStart:0", "didStart:2", "willStop:2", "didCancel:7"}));
  EXPECT_EQ(notes, (Calls{"WillStart", "DidFinish"}));
  EXPECT_FALSE(recorder->cancelView()->isHighlighted());
  EXPECT_FALSE(toastSeen);
  EXPECT_TRUE(testsupport::noToastWithin());
}

// The lock target: releasing on it locks (the take goes on without the
// finger); a touch unlocks, and the release after it stops the take.
TEST_F(RecordButtonTest, theLockTargetKeepsATakeGoingWithoutTheFinger) {
  makeCommentRecorder();
  recorder->setSupportLock(true);
  press();
  host.driver().touchMove({187, 470});
  ASSERT_NE(recorder->lockAreaView(), nullptr);
  EXPECT_EQ(recorder->cancelAreaView()->frame(), (ui::Rect{202, 230, 120, 120}));
  EXPECT_EQ(recorder->lockAreaView()->frame(), (ui::Rect{54, 230, 120, 120}));
  const ui::Point onLock{50, 290};  // 4 points left of the lock area
  host.driver().touchMove(onLock);
  EXPECT_TRUE(recorder->lockView()->isHighlighted());
  EXPECT_FALSE(recorder->cancelView()->isHighlighted());
  lift(onLock);
  EXPECT_TRUE(recorder->isLocked());
  EXPECT_FALSE(recorder->microphoneAreaView()->isHidden());
  EXPECT_TRUE(recorder->lockAreaView()->isHidden());
  wait(3.0);
  EXPECT_TRUE(recorder->isRecording());
  press();
  EXPECT_FALSE(recorder->isLocked());
  lift(buttonCenter());
  ASSERT_TRUE(waitFor([&] { return recorder->state() == QVAudioRecorder::kStateFinished; }));
  EXPECT_EQ(calls->calls,
            (Calls{"willStart:0", "didStart:2", "willLock:2", "didLock:2", "willUnlock:2", "didUnlock:2", "finish:4"}));
}

// Refusals: each shows its words; the will-start notice has gone out, no
// finish notice follows, and nothing was recorded.
TEST_F(RecordButtonTest, refusedStartsSayWhy) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* words;
  };
  std::shared_ptr<soundtest::FakePublishJob> job;
  const Case cases[] = {
      {"no microphone", [] { media::AudioSession::shared().setInputAvailable(false); }, "请检查你的手机话筒"},
      {"permission refused", [] { media::AudioSession::shared().setRecordPermissionAnswer(false); },
       "请在设置-隐私中，允许Ruxi使用麦克风"},
      {"a conversion runs",
       [&] {
         soundtest::writePcmCaf(dir.file("chain.caf"), soundtest::tone(440, 2));
         job = std::make_shared<soundtest::FakePublishJob>();
         QVAudioConverterCenter::convertWithFilterItemSrcFilePathAutoBoostPublishSession(nullptr, dir.file("chain.caf"),
                                                                                         false, job);
         ASSERT_TRUE(QVAudioConverterCenter::converting());
       },
       "正在音频转码\n请稍后几秒再录"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    media::AudioSession::shared().resetForTesting();
    TZAlertCenter::resetForTesting();
    calls->calls.clear();
    notes.clear();
    makeCommentRecorder(std::string(c.name) + ".caf");
    c.arrange();
    press();
    lift(buttonCenter());
    EXPECT_EQ(calls->calls, (Calls{"willStart:0"}));
    EXPECT_EQ(notes, (Calls{"WillStart"}));
    EXPECT_TRUE(recorder->overlayView()->isHidden());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(QVAudioRecorder::isTakeRunning());
    expectOnlyToast(c.words);
    ASSERT_TRUE(waitFor([] { return !QVAudioConverterCenter::hasRunningConverter(); }));
    wait(1.0);
    EXPECT_EQ(notes, (Calls{"WillStart"}));
  }
}

// A recorder that cannot start: "无法启动录音，请重试", the take is cancelled and
// the owner hears the failure with no error.
TEST_F(RecordButtonTest, aRecorderThatCannotStartFailsTheTake) {
  makeCommentRecorder();
  media::AudioHardware::shared().injectStartFailure(media::kSessionHardwareInUse, 2);
  press();
  EXPECT_EQ(recorder->state(), QVAudioRecorder::kStateCancelled);
  EXPECT_EQ(calls->calls, (Calls{"willStart:0", "didStart:2", "fail(nil):7"}));
  EXPECT_TRUE(recorder->overlayView()->isHidden());
  EXPECT_FALSE(QVAudioRecorder::isTakeRunning());
  expectOnlyToast("无法启动录音，请重试");
}

// The minimum hold: a release 0.4 s after the start stops at 0.9 s, says the
// take is too short and cancels at once; a release at 0.9 s stops at 1.4 s and
// the take is kept. A new take within 0.3 s of a stop is refused.
TEST_F(RecordButtonTest, shortHoldsAndQuickRestarts) {
  makeCommentRecorder();
  press();
  wait(0.4);
  lift(buttonCenter());
  wait(0.5);
  EXPECT_EQ(recorder->state(), QVAudioRecorder::kStateReady);  // cancelled, and the queue has stopped
  EXPECT_EQ(calls->calls, (Calls{"willStart:0", "didStart:2", "didCancel:7"}));
  EXPECT_TRUE(testsupport::toastReads(host, "时间太短，请重新录音"));
  wait(1.5);  // the toast has gone
  toastSeen = false;

  calls->calls.clear();
  press();
  EXPECT_EQ(recorder->state(), QVAudioRecorder::kStateRecording);
  wait(0.9);
  lift(buttonCenter());
  wait(0.65);  // the stop at 0.5 s, the queue's end 0.1 s later
  EXPECT_EQ(recorder->state(), QVAudioRecorder::kStateFinished);
  EXPECT_EQ(calls->calls, (Calls{"willStart:0", "didStart:2", "finish:4"}));
  EXPECT_GT(recorder->duration(), 1.1);

  EXPECT_FALSE(toastSeen) << "a kept take says nothing";
  const double refused = time.now();
  press();  // 0.05 s after the take ended
  EXPECT_EQ(recorder->state(), QVAudioRecorder::kStateFinished);
  EXPECT_TRUE(testsupport::toastReads(host, "操作太频繁"));
  lift(buttonCenter());
  wait(refused + 0.26 - time.now());
  press();
  EXPECT_EQ(recorder->state(), QVAudioRecorder::kStateRecording);
  // That toast goes and none follows the take that starts.
  EXPECT_TRUE(testsupport::noToastAfter(1));
  recorder->cancel();
}

// The meter's frame comes from the input's average power in dB.
TEST_F(RecordButtonTest, meterFramesFollowTheInputLevel) {
  struct Case {
    float db;
    size_t frames;
    size_t index;
  };
  const Case cases[] = {{0, 14, 13}, {-40, 14, 1}, {-80, 14, 0}, {-14.2f, 14, 7}, {0, 10, 9}, {-3, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(QVAudioRecorder::meterFrameIndex(c.db, c.frames), c.index) << c.db << " dB, " << c.frames;
  }
  makeCommentRecorder();
  ASSERT_EQ(recorder->animationImages().size(), 14u);
  press();
  wait(1.0);
  // The 9000-amplitude sine: RMS 20 log10(9000 / sqrt 2 / 32768) = -14.2 dB.
  ASSERT_EQ(recorder->meterFrame(), 7);
  const ui::Rect meter = recorder->volumeView()->frame();
  EXPECT_EQ(meter, (ui::Rect{9, 36, 28, 32}));  // the eighth frame, its bottom kept (67.5 in whole points)
  recorder->cancel();
}

// The countdown comes from the recorder's notices over the last 10 s of a
// take; at the limit the take stops by itself and is kept.
TEST_F(RecordButtonTest, theCountdownShowsTheSecondsLeft) {
  makePublishRecorder(12);
  std::vector<std::string> shown;
  fnd::NotificationCenter::Token token = fnd::NotificationCenter::defaultCenter().observe(
      kQVMRecorderCountDownNotification,
      [&](const fnd::Notification&) { shown.push_back(recorder->countDownMessageTipLabel()->text()); });
  tap();
  wait(1.9);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(recorder->countDownMessageTipLabel()->isHidden());
  wait(0.3);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "剩余 9 秒");
  EXPECT_FALSE(recorder->countDownMessageTipLabel()->isHidden());
  ASSERT_TRUE(waitFor([&] { return recorder->state() == QVAudioRecorder::kStateFinished; }));
  EXPECT_EQ(shown.back(), "已达录音时长上限");
  EXPECT_TRUE(recorder->countDownMessageTipLabel()->isHidden());
  EXPECT_EQ(calls->calls, (Calls{"willStart:0", "didStart:2", "finish:4"}));
  EXPECT_NEAR(recorder->duration(), 12.0, 1e-6);
  EXPECT_EQ(regionsText(), "[[0,192000]]");
}

// A draft is continued: its regions first, its samples copied (behind the HUD
// when larger than 1,600,000 bytes); a full draft is not copied and stays the
// take's file.
TEST_F(RecordButtonTest, draftsAreContinuedOrKeptWhenFull) {
  const soundtest::Samples draft = soundtest::randomSamples(960000, -8000, 8000, 7);  // 60 s, 1.92 MB
  soundtest::writePcmCaf(dir.file("draft.caf"), draft);
  const fnd::Value regions = fnd::Value::array({fnd::Value::array({fnd::Value(0), fnd::Value(480000)}),
                                                fnd::Value::array({fnd::Value(500000), fnd::Value(960000)})});
  makePublishRecorder(360, dir.file("draft.caf"), regions);
  EXPECT_EQ(calls->calls, (Calls{"rebase(YES):0"}));
  EXPECT_TRUE(calls->hudShownAtRebase);
  EXPECT_EQ(calls->hudStatusAtRebase, "正在准备...");
  EXPECT_TRUE(recorder->audioRecorder()->rebased());
  EXPECT_EQ(recorder->recorderFilePath(), dir.file("take.caf"));
  tap();
  wait(2.0);
  tap();
  EXPECT_EQ(calls->calls, (Calls{"rebase(YES):0", "willStart:0", "didResume:2", "didPause:2"}));
  const fnd::Array list = *recorder->regions().arrayPtr();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2][0].int64Value(), 960000);
  recorder->stopWithoutCallback();
  wait(0.5);
  const soundtest::Samples samples = soundtest::readPcmCaf(dir.file("take.caf"));
  ASSERT_GT(samples.size(), draft.size());
  EXPECT_TRUE(std::equal(draft.begin(), draft.end(), samples.begin()));

  // Full: the regions (58.75 s) reach a 59 s limit once rounded up.
  calls->calls.clear();
  ui::ProgressHUD::resetForTesting();
  makePublishRecorder(59, dir.file("draft.caf"), regions);
  EXPECT_EQ(calls->calls, (Calls{"rebase(NO):0"}));
  EXPECT_FALSE(calls->hudShownAtRebase);
  EXPECT_EQ(recorder->recorderFilePath(), dir.file("draft.caf"));
  EXPECT_FALSE(recorder->audioRecorder()->rebased());
}

// A disk that fills mid-take, and a file removed mid-take: the take ends with
// "录音失败" and an error for the owner, never a finished take; what was
// written stays.
TEST_F(RecordButtonTest, aTakeThatCannotBeWrittenFailsWithAnError) {
  {
    soundtest::FillingDisk disk;
    recorder = QVAudioRecorder::initWithFilePathRecordButtonSettings(disk.file("full.caf"), button, fnd::Value());
    recorder->setDelegate(calls);
    host.settle();
    press();
    disk.leaveRoom(64 * 1024);
    ASSERT_TRUE(waitFor([&] { return recorder->state() == QVAudioRecorder::kStateFailed; }));
    disk.release();
    EXPECT_EQ(calls->calls, (Calls{"willStart:0", "didStart:2", "fail(error):6"}));
    ASSERT_NE(calls->error, nullptr);
    EXPECT_EQ(calls->error->code(), -1);
    EXPECT_EQ(calls->error->userInfo().get(NSErrorVeynWebService::kErrorTitleKey).string(), "录音失败");
    EXPECT_EQ(calls->error->userInfo().get(NSErrorVeynWebService::kErrorOtherInfoKey)["OSStatus"].int64Value(),
              media::kFileDiskFullErr);
    EXPECT_EQ(notes, (Calls{"WillStart", "DidFinish"}));
    EXPECT_TRUE(testsupport::toastReads(host, "录音失败"));
    EXPECT_TRUE(recorder->overlayView()->isHidden());
    auto attributes = fnd::FileManager::attributes(disk.file("full.caf"));
    ASSERT_TRUE(attributes);
    EXPECT_GT(attributes->size, 4096u);  // what was written is kept
    lift(buttonCenter());
    wait(1.0);
    EXPECT_EQ(calls->calls.size(), 3u);
    recorder.reset();
  }
  calls->calls.clear();
  TZAlertCenter::resetForTesting();
  makeCommentRecorder("gone.caf");
  press();
  wait(2.0);
  ASSERT_EQ(::unlink(dir.file("gone.caf").c_str()), 0);
  ASSERT_TRUE(waitFor([&] { return recorder->state() == QVAudioRecorder::kStateFailed; }));
  EXPECT_EQ(calls->calls, (Calls{"willStart:0", "didStart:2", "fail(error):6"}));
  expectOnlyToast("录音失败");
}

// What a person sees while holding: the dark rounded box in the middle with
// the white microphone and the meter's bars; dragged off, the cancel target,
// red once the finger is on it.
TEST_F(RecordButtonTest, theOverlayAsDrawn) {
  makeCommentRecorder();
  press();
  wait(1.0);
  auto picture = host.render();
  picture.write("recording");
  const ui::Rect area{113, 215, 150, 150};
  EXPECT_EQ(recorder->microphoneAreaView()->frame(), area);
  // Black at 50 % over the white screen, outside the microphone picture.
  EXPECT_TRUE(picture.isNear({118, 300}, 0x7F7F7F, 3));
  EXPECT_TRUE(picture.isNear({105, 300}, 0xFFFFFF));
  EXPECT_FALSE(picture.isNear({114, 216}, 0x7F7F7F, 3));  // the rounded corner
  const ui::Rect mic = recorder->microphoneView()->frame();
  const ui::Rect micInWindow{area.x() + mic.x(), area.y() + mic.y(), mic.width(), mic.height()};
  auto white = [](uint32_t rgba) {
    using namespace testsupport::pixels;
    return red(rgba) > 235 && green(rgba) > 235 && blue(rgba) > 235;
  };
  // The meter: eight bars of 28 x 3 points filling the capsule's lower part.
  const ui::Rect meterRect{micInWindow.x() + 9, micInWindow.y() + 67.5 - 32, 28, 32};
  const size_t meterPixels = picture.countWhere(meterRect, white);
  EXPECT_NEAR(static_cast<double>(meterPixels), 8 * 28 * 3 * 4, 8 * 28 * 4 * 0.15);
  // The microphone's outline above the bars.
  EXPECT_GT(picture.countWhere({micInWindow.x(), micInWindow.y(), 46, 20}, white), 60u);
  // The countdown label is hidden: no text under the microphone.
  EXPECT_EQ(picture.countWhere({area.x() + 30, area.maxY() - 8, 90, 6}, white), 0u);

  host.driver().touchMove({187, 470});
  host.driver().touchMove({187, 290});
  picture = host.render();
  picture.write("cancel");
  auto redPixel = [](uint32_t rgba) {
    using namespace testsupport::pixels;
    return red(rgba) > 150 && green(rgba) < 80 && blue(rgba) < 80;
  };
  EXPECT_GT(picture.countWhere(area, redPixel), 400u);  // the red bin and its words
  EXPECT_EQ(picture.countWhere(meterRect, white), 0u);  // the microphone is gone
  lift({187, 290});
  EXPECT_EQ(recorder->state(), QVAudioRecorder::kStateReady);
  EXPECT_EQ(host.render().countWhere(area, redPixel), 0u);
}

// The publish screen's way from the button to the ear: taps record a take in
// two segments over the virtual microphone (a rolled-back one between them),
// and the preview plays its regions through the robot voice into the sink,
// sample for sample what the effect makes of the kept audio offline.
TEST_F(RecordButtonTest, aTakePreviewsWithAnEffect) {
  auto sink = std::make_shared<media::RecordingSink>(16000, 1);
  media::AudioHardware::shared().setOutputDevice(sink);
  makePublishRecorder();
  tap();
  wait(1.6);
  tap();  // kept
  tap();
  wait(0.6);
  tap();  // rolled back
  tap();
  wait(1.2);
  tap();  // kept
  recorder->stopWithoutCallback();
  wait(0.2);
  const fnd::Array regions = *recorder->regions().arrayPtr();
  ASSERT_EQ(regions.size(), 2u) << regionsText();

  class Finished : public QVMAudioPlayerDelegate {
   public:
    void audioPlayerDidFinishPlayingSuccessfully(QVMAudioPlayer&, bool) override { done = true; }
    bool done = false;
  };
  auto finished = std::make_shared<Finished>();
  auto robot = [] {
    return QVMAudioFilter::filterWithClassNameSettings("QVMAudioRobotFilter",
                                                       QVMAudioFilter::filterSettingsWithName("Robot"));
  };
  fnd::ErrorRef error;
  auto player = QVMAudioPlayer::initWithContentsOfURLError(dir.file("take.caf"), &error);
  ASSERT_TRUE(player) << error->description();
  player->setRegions(recorder->regions());
  player->setAudioFilter(robot());
  player->setDelegate(finished);
  ASSERT_TRUE(player->play());
  ASSERT_TRUE(waitFor([&] { return finished->done; }));

  // Offline: the kept samples of the file, through a fresh robot in the
  // player's blocks (each region cut at the 8000-sample reads it falls in).
  const soundtest::Samples file = soundtest::readPcmCaf(dir.file("take.caf"));
  auto offline = robot();
  soundtest::Samples expected;
  for (int64_t chunk = 0; chunk < static_cast<int64_t>(file.size()); chunk += 8000) {
    const int64_t chunkEnd = std::min<int64_t>(chunk + 8000, static_cast<int64_t>(file.size()));
    for (const fnd::Value& r : regions) {
      const int64_t from = std::max<int64_t>(r[0].int64Value(), chunk);
      const int64_t to = std::min<int64_t>(r[1].int64Value(), chunkEnd);
      if (from >= to) continue;
      soundtest::Samples piece(file.begin() + from, file.begin() + to);
      piece.resize(offline->doFilterSampleNumber(piece.data(), static_cast<uint32_t>(piece.size())));
      expected.insert(expected.end(), piece.begin(), piece.end());
    }
  }
  ASSERT_NEAR(expected.size() / 16000.0, 2.8, 0.2);
  const auto& heard = sink->samples();
  ASSERT_GE(heard.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin()));
  EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](int16_t v) { return std::abs(v) > 3000; }));
}
