// The publish home's row and the record screen, driven as a person does: the
// ways to a sound, the search constant, the drafts box, closing; recording in
// segments from the virtual microphone into a PCM CAF file read back by soxi,
// the short first take, the maximum, trash, done and the back sheet.
#include <gtest/gtest.h>

#include <cmath>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Profile/QVMyProfileViewController.h"
#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexTopCell.h"
#include "Class/Controllers/Publish/JXPublishIndexTopCellItem.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/JXPublishRecordViewController.h"
#include "Class/Controllers/Publish/JXRecommendMusicListViewController.h"
#include "Class/Controllers/Publish/JXSearchMusicViewController.h"
#include "Class/Controllers/Publish/JXiPodMusicListViewController.h"
#include "Class/Controllers/Publish/QVDraftboxViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishSessionStarter.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVAudioRecorder.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Images/HJImageView.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioDevice.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/Media/VirtualMicrophone.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "tests/Class/Publish/PublishTestSupport.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/ScreenHost.h"

namespace {

using publishtest::PublishFixture;
using publishtest::run;
using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

// The sample depends on the frame number alone, so a test can work out afterwards what any
// recorded sample must be. It is a 440 Hz sine with a peak of 8000: frame 0 gives 0 and frame 9
// gives 8000 * sin(1.555), about 7999. The 16000 in the formula must agree with the rate given to
// VirtualMicrophone, and the channel number is ignored.
int16_t publishMicrophone(int64_t frame, uint32_t) {
  return static_cast<int16_t>(std::lround(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(frame) / 16000)));
}

// The limits leave out blended edge pixels, which are neither full red nor full white. For that
// reason the tests compare the counts with lower bounds and not with exact areas.
bool isPublishRed(uint32_t p) { return red(p) > 170 && green(p) < 90 && blue(p) < 90; }
bool isPublishWhite(uint32_t p) { return red(p) > 240 && green(p) > 240 && blue(p) > 240; }

class PublishHome : public PublishFixture {
 protected:
  // The sound devices are process-wide, so both are set again before each test; one test swaps in
  // a microphone that fails, and the next must not inherit it.
  void SetUp() override {
    TZAlertCenter::resetForTesting();
    api.fallback("{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{}}");
    media::AudioHardware::shared().setInputDevice(
        std::make_shared<media::VirtualMicrophone>(16000, 1, publishMicrophone));
    media::AudioHardware::shared().setOutputDevice(sink);
  }
  // Work still queued on the main run loop is run out here, so that it does not fire in the middle
  // of the next test.
  void TearDown() override { fnd::RunLoop::main().drain(); }

  // The compose flow presented over a plain screen, with the home shown.
  std::shared_ptr<JXPublishIndexViewController> openHome() {
    auto base = host.open<JXBaseViewController>();
    QVPublishSessionStarter().startPublishSessionWithViewControllerFromImagePickerTagsMentions(base, false, {}, {});
    EXPECT_TRUE(host.waitFor([&] { return flow() != nullptr; }));
    // The condition never holds, so this waits out its whole limit. It gives the presentation time
    // to finish before a test taps or measures; the same idiom follows the other screen changes.
    host.waitFor([] { return false; }, 1);
    return JXPublishManager::getInstance()->publishIndexViewController();
  }
  // Gives the compose flow's navigation controller only while it is presented, and null when there
  // is no home, no JXNavigationController around it, or nothing presenting it. Tests use it both
  // ways: non-null means the flow is open, null means it has closed. It is looked up afresh on
  // each call, so dereference it only while the flow is known to be up.
  std::shared_ptr<JXNavigationController> flow() const {
    auto home = JXPublishManager::getInstance()->publishIndexViewController();
    auto nav = home ? std::dynamic_pointer_cast<JXNavigationController>(home->navigationController()) : nullptr;
    return nav && nav->presentingViewController() ? nav : nullptr;
  }
  // Goes through the home's own button, so the screen is wired up by the home as in use. Two
  // controllers on the stack are the home and the record screen; the cast gives null if the top
  // one is of another type.
  std::shared_ptr<JXPublishRecordViewController> openRecordScreen() {
    auto home = openHome();
    host.driver().tapView(*home->recordButton());
    EXPECT_TRUE(host.waitFor([&] { return flow()->viewControllers().size() == 2; }));
    host.waitFor([] { return false; }, 1);
    return std::dynamic_pointer_cast<JXPublishRecordViewController>(flow()->topViewController());
  }
  // A tap on the record button; then the virtual clock runs.
  void tapRecord(const std::shared_ptr<JXPublishRecordViewController>& screen, double thenWait = 0) {
    // One button starts, pauses and resumes, so two calls make one segment: the first call's wait
    // is the length recorded, and the second call's wait passes with the recorder paused.
    host.driver().tapView(*screen->recordButton());
    if (thenWait > 0) fnd::RunLoop::main().runFor(thenWait);
  }
  // The title shows the screen's state: "点击录音" is ready with nothing kept, "点击结束" is recording,
  // "继续录音" is paused with a kept take, and "已达上限" is the maximum reached.
  std::string recordTitle(const std::shared_ptr<JXPublishRecordViewController>& screen) {
    return screen->recordButton()->titleForState(ui::ControlState::Normal);
  }

  testsupport::ScreenHost host;
  // Set as the output device in SetUp, with the same rate and channel count as the microphone.
  std::shared_ptr<media::RecordingSink> sink = std::make_shared<media::RecordingSink>(16000, 1);
};

}  // namespace

// ---- The publish home ----

TEST_F(PublishHome, TheRowOffersTheWaysToASoundAsDrawn) {
  auto home = openHome();
  ASSERT_NE(home, nullptr);
  auto cell = home->topCell();
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(home->navigationBarHidden());
  const auto& buttons = cell->bottomButtons();
  ASSERT_EQ(buttons.size(), 3u);
  // Three 53-point buttons spanning the width with 40-point margins.
  EXPECT_EQ(buttons[0]->frame(), (ui::Rect{40, 0, 53, 85}));
  // The figures hold for a window of 375 by 667 points. The first button starts at 40 and the
  // third must end at 335, which leaves the same 40 points on the right.
  EXPECT_EQ(buttons[2]->frame().maxX(), 375 - 40);
  EXPECT_EQ(cell->bottomContainer()->frame().y(), 375 + 45);
  EXPECT_EQ(cell->searchButton()->frame().width(), 375 - 60);
  EXPECT_FALSE(cell->searchButton()->isHidden());
  EXPECT_FALSE(cell->draftButton()->isHidden());
  EXPECT_EQ(cell->draftButton()->frame().maxX(), 375 - 20);
  EXPECT_EQ(cell->draftButton()->frame().maxY(), 667 - 20);

  auto picture = host.render();
  picture.write("publish-home");
  // The red picture at the top, the white search band, the three red discs
  // on white, the grey "草稿箱" at the bottom right.
  EXPECT_GT(picture.countWhere({0, 0, 375, 100}, isPublishRed), 375u * 100 * 4 / 2);
  // Converting to a null view gives window coordinates, which are the ones the rendered picture is
  // sampled in.
  const ui::Rect search = cell->searchButton()->convertRectToView(cell->searchButton()->bounds(), nullptr);
  // Areas are given in points but pixels are counted, four to a point, hence the factor 4. This
  // strip has 200 * 8 * 4 = 6400 pixels, and more than 5760 of them, nine tenths, must be white.
  EXPECT_GT(picture.countWhere({search.x() + 25, search.y() + 4, 200, 8}, isPublishWhite), 200u * 8 * 4 * 9 / 10);
  for (const auto& button : buttons) {
    const ui::Rect r = button->convertRectToView(button->bounds(), nullptr);
    // The button is 85 points high: the upper 58 are searched for the red disc, and the band from
    // 60 to 82 for the title, so neither can pass for the other.
    EXPECT_GT(picture.countWhere({r.x(), r.y(), r.width(), 58}, isPublishRed), 900u) << button->tag();
    // The title under the image: dark text pixels.
    EXPECT_GT(picture.countWhere({r.x() - 10, r.y() + 60, r.width() + 20, 22},
                                 [](uint32_t p) { return red(p) < 90 && green(p) < 90 && blue(p) < 90; }),
              30u)
        << button->tag();
  }
  const ui::Rect drafts = cell->draftButton()->convertRectToView(cell->draftButton()->bounds(), nullptr);
  // Equal red and green below 200 picks out grey text; white is too bright, and the red of the
  // picture has unequal channels.
  EXPECT_GT(picture.countWhere(drafts, [](uint32_t p) { return red(p) < 200 && red(p) == green(p); }), 40u);
}

TEST_F(PublishHome, TheSearchConstantDecidesTheSearchButton) {
  struct Case {
    const char* name;
    std::optional<std::string> forbidden;
    bool searchHidden;
  };
  const Case cases[] = {
      {"no constant", std::nullopt, false},
      {"empty", std::string(), false},
      {"a picture", std::string("http://127.0.0.1:1/banner.png"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto constants = std::make_shared<QVConstantItem>();
    constants->setXm_forbidden(c.forbidden);
    // The constant has to be in the settings before the home opens, since the row's item is
    // checked against it as soon as the home is up. Each case therefore opens a home of its own.
    WSQVUserSettings::getInstance()->setConstantItem(constants);
    auto home = openHome();
    ASSERT_NE(home->topCell(), nullptr);
    // Comparing the optionals keeps a missing constant apart from one that is set but empty.
    EXPECT_EQ(home->topCellItem()->xm_forbidden(), c.forbidden);
    EXPECT_EQ(home->topCell()->searchButton()->isHidden(), c.searchHidden);
    // The banner is expected to stay hidden in all three cases, also in the one where the search
    // button gives way.
    EXPECT_TRUE(home->topCell()->bannerView()->isHidden());
    // Without this, flow() would still find the old flow in the next round, and openHome's wait
    // would end at once on it.
    flow()->dismissViewController(false);
    host.settle();
  }
}

TEST_F(PublishHome, TheButtonsOpenTheirScreensAndCloseCancels) {
  auto home = openHome();
  struct Case {
    const char* name;
    // A function and not a pointer, so the button is asked for when its case runs and not when the
    // table is built.
    std::function<std::shared_ptr<ui::Button>()> button;
    const char* screen;
  };
  const Case cases[] = {
      {"录音", [&] { return home->recordButton(); }, "JXPublishRecordViewController"},
      {"本地音乐", [&] { return home->localMusicButton(); }, "JXiPodMusicListViewController"},
      {"推荐音乐", [&] { return home->recommendMusicButton(); }, "JXRecommendMusicListViewController"},
      {"搜索", [&] { return home->searchMusicButton(); }, "JXSearchMusicViewController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto button = c.button();
    ASSERT_NE(button, nullptr);
    host.driver().tapView(*button);
    // The stack is back at one controller before each tap, so a size of two can only come from
    // this tap's push.
    ASSERT_TRUE(host.waitFor([&] { return flow()->viewControllers().size() == 2; }));
    host.waitFor([] { return false; }, 1);
    EXPECT_EQ(flow()->topViewController()->className(), c.screen);
    // The stack holds pointers to the base type, so the front one is cast before it is compared;
    // the same home must still lie under the pushed screen.
    EXPECT_EQ(std::dynamic_pointer_cast<JXPublishIndexViewController>(flow()->viewControllers().front()), home);
    flow()->popToRootViewController(false);
    host.settle();
  }
  ASSERT_NE(home->recordViewController(), nullptr);
  // The delegate is an interface of the home, and its address may differ from that of the whole
  // object. The cast gives the interface's address, so that the two pointers can be compared.
  EXPECT_EQ(home->recordViewController()->indexDelegate().get(), static_cast<JXPublishIndexDelegate*>(home.get()));

  // Close: a job without a sound loses its row; the flow goes.
  const auto& job = home->postSession();
  // The row is written and counted first, since a count of 0 after closing proves a deletion only
  // if there was a row before.
  job->syncToCoreData();
  ASSERT_EQ(sql("SELECT count(*) FROM WaitingPost WHERE qvId='" + job->sessionId() + "'"), "1");
  host.driver().tapView(*home->topCell()->closeButton());
  ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
  EXPECT_EQ(home->recordViewController(), nullptr);
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost WHERE qvId='" + job->sessionId() + "'"), "0");
}

TEST_F(PublishHome, TheDraftsBoxOpensOnTheOwnProfileTab) {
  auto delegate = AppDelegate::sharedAppDelegate();
  auto tabs = QVMainTabViewController::getInstance();
  // The drafts box opens on the app's main navigation and not inside the flow, so this test sets
  // up the real tab screen as the root. openHome presents over a plain screen and cannot be used
  // here.
  delegate->setStartScreenMaker([tabs] { return tabs; });
  delegate->setMainTabViewController(tabs);
  auto root = delegate->navigationController();
  host.window().setRootViewController(root);
  host.settle();
  QVPublishSessionStarter().startPublishSessionWithViewControllerFromImagePickerTagsMentions(tabs, false, {}, {});
  ASSERT_TRUE(host.waitFor([&] { return flow() != nullptr; }));
  host.waitFor([] { return false; }, 1);
  auto home = JXPublishManager::getInstance()->publishIndexViewController();
  // The id is copied as a string, so the check at the end would notice if the home had been given
  // another job.
  const std::string job = home->postSession()->sessionId();
  host.driver().tapView(*home->topCell()->draftButton());
  // Two controllers on the root's stack are the tabs and the drafts box pushed over them.
  ASSERT_TRUE(host.waitFor([&] { return root->viewControllers().size() == 2; }));
  host.waitFor([] { return false; }, 1);
  auto box = std::dynamic_pointer_cast<QVDraftboxViewController>(root->topViewController());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->fromPublishIndex());
  EXPECT_EQ(tabs->currentTabIndex(), 2);
  EXPECT_EQ(flow(), nullptr);
  EXPECT_EQ(home->postSession()->sessionId(), job) << "the job is left as it was";
}

// ---- The record screen ----

TEST_F(PublishHome, SegmentsAreRecordedIntoA16kHzMonoCafAndDoneGoesOn) {
  auto screen = openRecordScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(recordTitle(screen), "点击录音");
  EXPECT_EQ(screen->toolbar()->leftView(), screen->backButton());
  EXPECT_EQ(screen->toolbar()->rightView(), screen->doneButon());
  const auto& job = screen->session();
  // rfind with position 0 finds the text only at the very start, so this asks whether the path
  // begins with the job's folder.
  EXPECT_EQ(screen->audioPath().rfind(job->fileDir() + "/", 0), 0u);
  EXPECT_EQ(screen->audioPath().substr(screen->audioPath().size() - 4), ".caf");

  // Done before anything is recorded must only show a toast; the screen stays usable, as the takes
  // below show.
  host.driver().tapView(*screen->doneButon());
  EXPECT_TRUE(testsupport::toastReads(host, "请先录音"));
  EXPECT_TRUE(testsupport::noToastAfter(1));

  tapRecord(screen, 2.0);
  EXPECT_EQ(recordTitle(screen), "点击结束");
  EXPECT_TRUE(screen->realRecording());
  EXPECT_EQ(screen->toolbar()->leftView(), nullptr) << "no back while a segment records";
  EXPECT_EQ(screen->toolbar()->rightView(), screen->trashButton());
  auto recording = host.render();
  recording.write("publish-record-recording");

  tapRecord(screen, 0.5);  // pause: a kept first segment
  EXPECT_FALSE(screen->realRecording());
  EXPECT_FALSE(screen->firstSegment());
  EXPECT_EQ(recordTitle(screen), "继续录音");
  EXPECT_EQ(screen->toolbar()->leftView(), screen->backButton());
  EXPECT_EQ(screen->toolbar()->rightView(), screen->doneButon());
  ASSERT_NE(job->audioFilterItem(), nullptr);
  EXPECT_EQ(job->audioFilterItem()->audioType(), 1u);
  EXPECT_EQ(job->audioFilterItem()->audioTitle(), std::optional<std::string>("录音"));
  // The length is that of the first segment, 2.0 seconds. The half second after the pausing tap
  // must not be counted, and it lies outside the tolerance.
  EXPECT_NEAR(job->audioFilterItem()->audioDuration(), 2.0, 0.11);
  ASSERT_NE(screen->audioPreviewButton(), nullptr);
  EXPECT_FALSE(screen->audioPreviewButton()->isHidden());
  auto paused = host.render();
  paused.write("publish-record-paused");
  // The preview's play mark over the dark photo area, the record disc in the bar.
  const ui::Rect disc = screen->recordButton()->convertRectToView(screen->recordButton()->bounds(), nullptr);
  EXPECT_GT(paused.countWhere(disc, isPublishRed), 4000u);

  tapRecord(screen, 1.5);  // a second segment
  tapRecord(screen, 0.5);
  // Both segments add up, 2.0 + 1.5 = 3.5 seconds, while the two half-second pauses leave no
  // trace. Counted in, they would give 4.5.
  EXPECT_NEAR(screen->recorder()->duration(), 3.5, 0.2);
  // The job's sound item must follow the recorder's total after each segment; a stale item would
  // still say about 2.0.
  EXPECT_NEAR(job->audioFilterItem()->audioDuration(), screen->recorder()->duration(), 1e-9);

  host.driver().tapView(*screen->doneButon());
  // Home, record screen and camera make three.
  ASSERT_TRUE(host.waitFor([&] { return flow()->viewControllers().size() == 3; }));
  EXPECT_EQ(flow()->topViewController(), screen->cameraViewController());
  // The array is copied, because the call returns a temporary and a pointer into it would not
  // outlive the statement. One region is expected for each segment.
  const fnd::Array regions = *job->audioRegionListAsArray().arrayPtr();
  ASSERT_EQ(regions.size(), 2u);

  // The file as the sound tools read it: 16 kHz, one channel, every sample the microphone's.
  screen->stopRecording();
  EXPECT_EQ(run("soxi -r '" + screen->audioPath() + "'"), "16000");
  EXPECT_EQ(run("soxi -c '" + screen->audioPath() + "'"), "1");
  EXPECT_EQ(run("soxi -t '" + screen->audioPath() + "'"), "caf");
  const soundtest::Samples samples = soundtest::readPcmCaf(screen->audioPath());
  // About 3.5 seconds at 16000 samples a second is 56000 samples. The bound of 48000 makes sure
  // that the loop below reads well into the second segment, which starts near 32000.
  ASSERT_GT(samples.size(), 16000u * 3);
  // The index in the file serves as the microphone's frame number across the join of the two
  // segments, so a pause must neither drop nor repeat samples. The sine repeats every 400 frames,
  // and 101 shares no factor with 400, so the steps reach every phase of the wave.
  for (size_t i = 0; i < samples.size(); i += 101) ASSERT_EQ(samples[i], publishMicrophone(i, 0)) << i;
}

TEST_F(PublishHome, AShortFirstTakeIsThrownAwayWithItsToast) {
  struct Case {
    double seconds;
    bool kept;
  };
  // The limit for a first take lies somewhere between 1.3 and 1.8 seconds; the cases bracket it
  // without fixing its exact value.
  for (const Case c : {Case{0.6, false}, Case{1.3, false}, Case{1.8, true}}) {
    SCOPED_TRACE(c.seconds);
    // The loop shares one toast centre, so it is reset to keep one case's toast out of the next
    // case's checks.
    TZAlertCenter::resetForTesting();
    auto screen = openRecordScreen();
    // Taken before the recording, so that the short cases can show the recorder was replaced and
    // not merely emptied.
    auto first = screen->recorder();
    tapRecord(screen, c.seconds);
    tapRecord(screen, 0.3);
    if (c.kept) {
      EXPECT_EQ(recordTitle(screen), "继续录音");
      EXPECT_NE(screen->session()->audioFilterItem(), nullptr);
      EXPECT_TRUE(testsupport::noToastWithin(1));
    } else {
      EXPECT_EQ(recordTitle(screen), "点击录音");
      EXPECT_NE(screen->recorder(), first) << "a fresh recorder";
      EXPECT_TRUE(screen->firstSegment());
      EXPECT_EQ(screen->session()->audioFilterItem(), nullptr);
      EXPECT_EQ(screen->toolbar()->rightView(), screen->doneButon());
      EXPECT_TRUE(testsupport::toastReads(host, "时间太短，请重新录音"));
      EXPECT_TRUE(testsupport::noToastAfter(1));
    }
    flow()->dismissViewController(false);
    host.settle();
  }
}

// A microphone that cannot be opened: the take fails at once with the
// recorder's words, drawn, and the screen keeps its ready face; no segment,
// no sound choice. The same tap records once the microphone opens again.
TEST_F(PublishHome, AMicrophoneThatCannotBeOpenedFailsTheTakeAtOnce) {
  // Starting fails with a device error and no samples are ever offered. The attempts are counted,
  // so the test can tell a refused start from a microphone that was never asked.
  class ClosedMicrophone : public media::AudioInputDevice {
   public:
    double sampleRate() const override { return 16000; }
    uint32_t channels() const override { return 1; }
    media::OSStatus start() override {
      ++starts;
      return media::kQueueInvalidDeviceError;
    }
    void stop() override {}
    size_t available() override { return 0; }
    size_t read(int16_t*, size_t) override { return 0; }
    int starts = 0;
  };
  auto closed = std::make_shared<ClosedMicrophone>();
  media::AudioHardware::shared().setInputDevice(closed);
  auto screen = openRecordScreen();
  tapRecord(screen);
  // The toast as it comes in (the stand-in's delayed fade-out takes its alpha
  // at once, so it is drawn only until its fade-in ends).
  fnd::RunLoop::main().runFor(0.05);
  EXPECT_GE(closed->starts, 1);
  EXPECT_TRUE(testsupport::toastShows(host, "无法启动录音，请重试"));
  host.render().write("microphone-closed");
  EXPECT_EQ(recordTitle(screen), "点击录音");
  EXPECT_FALSE(screen->realRecording());
  EXPECT_FALSE(screen->recorder()->isRecording());
  // A start that failed must not leave the input counted as running.
  EXPECT_EQ(media::AudioHardware::shared().runningInputs(), 0u);
  testsupport::ToastCount drawn;
  // Three seconds is longer than the 1.8 that a kept take needs, so a take running unnoticed would
  // have time to change the title or the sound item.
  drawn.runFor(3.0);
  EXPECT_EQ(recordTitle(screen), "点击录音") << "no take ran meanwhile";
  EXPECT_EQ(screen->session()->audioFilterItem(), nullptr);
  EXPECT_EQ(drawn.count(), 1u) << "that toast alone, not \"时间太短，请重新录音\"";

  // The microphone is swapped while the same screen stays open. The next take must find the new
  // device, so the screen may not hold on to the one it first tried.
  media::AudioHardware::shared().setInputDevice(
      std::make_shared<media::VirtualMicrophone>(16000, 1, publishMicrophone));
  tapRecord(screen, 2.0);
  EXPECT_EQ(recordTitle(screen), "点击结束");
  tapRecord(screen, 0.3);
  EXPECT_EQ(recordTitle(screen), "继续录音");
  ASSERT_NE(screen->session()->audioFilterItem(), nullptr);
}

TEST_F(PublishHome, TheMaximumDisablesTheRecordButtonAtExactly360) {
  auto screen = openRecordScreen();
  tapRecord(screen, 359.3);
  // The take is 0.7 seconds short of the maximum here, and nobody taps again: the recording has to
  // end by itself.
  ASSERT_TRUE(host.waitFor([&] { return recordTitle(screen) == "已达上限"; }, 5));
  fnd::RunLoop::main().runFor(0.5);  // the bar's slide
  EXPECT_FALSE(screen->recordButton()->isEnabled());
  // Compared exactly, so the stored length must be 360 itself and not a measured value slightly
  // past it. The file's own length is allowed 0.2 seconds either way.
  EXPECT_EQ(screen->session()->audioFilterItem()->audioDuration(), 360);
  EXPECT_EQ(screen->toolbar()->rightView(), screen->doneButon());
  EXPECT_EQ(run("soxi -r '" + screen->audioPath() + "'"), "16000");
  EXPECT_NEAR(std::stod(run("soxi -D '" + screen->audioPath() + "'")), 360, 0.2);
}

TEST_F(PublishHome, TrashDropsTheFirstTakeOrOnlyTheLatestSegment) {
  auto screen = openRecordScreen();
  tapRecord(screen, 1.0);
  // Tapped while the first segment is still recording, so there is nothing earlier to fall back to
  // and the screen returns to its ready state.
  host.driver().tapView(*screen->trashButton());
  fnd::RunLoop::main().runFor(0.5);
  EXPECT_EQ(recordTitle(screen), "点击录音");
  EXPECT_TRUE(screen->firstSegment());
  EXPECT_EQ(screen->session()->audioFilterItem(), nullptr);
  flow()->dismissViewController(false);
  host.settle();

  screen = openRecordScreen();
  tapRecord(screen, 2.0);
  tapRecord(screen, 0.3);
  // The length after the first segment, about 2.0 seconds, is noted before the second one starts.
  const double kept = screen->recorder()->duration();
  tapRecord(screen, 2.5);
  // The second segment is still running, as no tap has ended it. Trash must both stop it and drop
  // it, leaving the first.
  host.driver().tapView(*screen->trashButton());
  fnd::RunLoop::main().runFor(0.5);
  // The tolerance is tiny because the earlier length has to come back as it was, not as a fresh
  // measurement; with the dropped segment it would be near 4.5.
  EXPECT_NEAR(screen->recorder()->duration(), kept, 1e-9);
  EXPECT_EQ(screen->recorder()->regions().arrayPtr()->size(), 1u);
  EXPECT_EQ(recordTitle(screen), "继续录音");
  EXPECT_EQ(screen->toolbar()->rightView(), screen->doneButon());
}

TEST_F(PublishHome, BackPopsOrOffersTheSheet) {
  auto screen = openRecordScreen();
  host.driver().tapView(*screen->backButton());
  ASSERT_TRUE(host.waitFor([&] { return flow()->viewControllers().size() == 1; }));
  EXPECT_EQ(screen->actionSheet(), nullptr) << "nothing kept: no sheet";

  // "重置音频" deletes the recording and starts again.
  screen = openRecordScreen();
  tapRecord(screen, 2.0);
  tapRecord(screen, 0.3);
  // Copied, since the choice below clears the session and the old path is needed to check the
  // file.
  const std::string take = screen->audioPath();
  ASSERT_TRUE(fnd::FileManager::fileExists(take));
  host.driver().tapView(*screen->backButton());
  host.settle();
  ASSERT_NE(screen->actionSheet(), nullptr);
  EXPECT_EQ(screen->actionSheet()->buttonTitleAtIndex(0), "重置音频");
  EXPECT_EQ(screen->actionSheet()->buttonTitleAtIndex(1), "保存草稿");
  EXPECT_EQ(screen->actionSheet()->buttonTitleAtIndex(2), "取消发布");
  EXPECT_EQ(screen->actionSheet()->buttonTitleAtIndex(3), "取消");
  host.driver().chooseActionSheetButton(0);
  host.settle();
  EXPECT_TRUE(!fnd::FileManager::fileExists(take) || soundtest::readPcmCaf(take).empty())
      << "the recording is gone (a fresh recorder prepares the file again, empty)";
  // The source path, the sound item and the region list have to go together; any one left behind
  // would describe a recording that is no longer there.
  EXPECT_FALSE(screen->session()->sourceAudioPath().has_value());
  EXPECT_EQ(screen->session()->audioFilterItem(), nullptr);
  EXPECT_FALSE(screen->session()->audioRegionList().has_value());
  EXPECT_EQ(recordTitle(screen), "点击录音");
  EXPECT_EQ(screen->audioPreviewButton(), nullptr);

  // "保存草稿" stores the regions first, then the draft.
  tapRecord(screen, 2.0);
  tapRecord(screen, 0.3);
  // A reference through the screen, which the test holds, so the session can still be read after
  // the flow has closed.
  const auto& job = screen->session();
  job->setTitle(std::string("旧标题"));
  host.driver().tapView(*screen->backButton());
  host.settle();
  host.driver().chooseActionSheetButton(1);
  ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
  ASSERT_TRUE(testsupport::toastReads(host, "保存成功"));
  // The columns come back joined by bars: 0 for not committed, which marks a draft, then 1 and 1
  // for a stored region list and a stored sound item path.
  EXPECT_EQ(sql("SELECT committed, audioRegionList IS NOT NULL, audioFilterItemPath IS NOT NULL FROM WaitingPost "
                "WHERE qvId='" +
                job->sessionId() + "'"),
            "0|1|1");
  // One region, from the segment recorded after the reset; the segment from before it must not
  // reappear.
  EXPECT_EQ(job->audioRegionListAsArray().arrayPtr()->size(), 1u);
  EXPECT_EQ(job->title(), std::optional<std::string>("旧标题")) << "no send screen: the text stays";

  // "取消发布" closes through the home; a job with a sound keeps its row.
  screen = openRecordScreen();
  tapRecord(screen, 2.0);
  tapRecord(screen, 0.3);
  const std::string kept = screen->session()->sessionId();
  // The row is put in the store before the flow closes. A job without a sound loses its row on
  // closing, so finding one row afterwards shows that the sound made the difference.
  screen->session()->syncToCoreData();
  host.driver().tapView(*screen->backButton());
  host.settle();
  host.driver().chooseActionSheetButton(2);
  ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost WHERE qvId='" + kept + "'"), "1");
}

// The disk is full when "保存草稿" is chosen on the record screen: the store
// cannot take the draft, so the person reads that it was not kept (drawn, and
// no "保存成功"), the flow stays open on the take and the drafts box stays
// empty. With room again the same choice stores the draft and says so.
TEST_F(PublishHome, ADraftTheFullDiskCannotTakeIsNotCalledSaved) {
  auto screen = openRecordScreen();
  tapRecord(screen, 2.0);
  tapRecord(screen, 0.3);
  const auto job = screen->session();
  const std::string take = screen->audioPath();
  ASSERT_TRUE(fnd::FileManager::fileExists(take));
  host.driver().tapView(*screen->backButton());
  host.settle();
  ASSERT_NE(screen->actionSheet(), nullptr);
  ASSERT_EQ(screen->actionSheet()->buttonTitleAtIndex(1), "保存草稿");
  {
    // The limit on file size plays the full disk and covers just the save and the checks on its
    // toast and pending state.
    publishtest::FileSizeLimit full(512);
    host.driver().chooseActionSheetButton(1);
    host.settle();
    ASSERT_FALSE(testsupport::shownToast(host.window()).empty()) << "the failure is drawn";
    EXPECT_TRUE(testsupport::toastShows(host, JXPublishIndexViewController::kDraftNotKeptTip));
    EXPECT_FALSE(testsupport::toastShows(host, "保存成功"));
    // The failed save stays pending in the database manager; the end of the test expects this to
    // be false once the draft has been stored.
    EXPECT_TRUE(DatabaseManager::getInstance()->hasPendingSave());
    // Lifted before the picture below is written, since that needs room for a file too.
    full.lift();
  }
  host.render().write("draft-not-kept");
  ASSERT_NE(flow(), nullptr) << "the flow stays open";
  EXPECT_EQ(flow()->topViewController(), screen) << "on the record screen";
  // The query looks for an uncommitted row of this job, which is what a stored draft would be.
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost WHERE qvId='" + job->sessionId() + "' AND committed=0"), "0")
      << "no draft in the store";
  EXPECT_TRUE(fnd::FileManager::fileExists(take)) << "the take is kept";
  // The failure toast is run out first, so that the toast read after the second try belongs to
  // that try.
  testsupport::toastsDone();

  // Room again: chosen again, the draft is stored and called saved.
  host.driver().tapView(*screen->backButton());
  host.settle();
  ASSERT_NE(screen->actionSheet(), nullptr);
  host.driver().chooseActionSheetButton(1);
  ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
  // Checked by an assertion first, so that a missing toast is reported as missing and not as one
  // with the wrong words.
  ASSERT_FALSE(testsupport::shownToast(host.window()).empty());
  EXPECT_TRUE(testsupport::toastShows(host, "保存成功"));
  EXPECT_EQ(
      sql("SELECT committed, audioFilterItemPath IS NOT NULL FROM WaitingPost WHERE qvId='" + job->sessionId() + "'"),
      "0|1");
  EXPECT_FALSE(DatabaseManager::getInstance()->hasPendingSave());
}
