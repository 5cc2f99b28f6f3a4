// The send screen in the running client's compose flow, against the loopback
// API: the title, channel and caption checks with their toasts, the channel
// prompt once per screen and twice per installation, the channel picker
// opened from the row and from the prompt, the commit filling the job and the
// post request from the screen, back to the followed timeline; the back
// sheet's re-edit, draft and cancel. Drawn and checked by pixels.
#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Channels/QVChannelAddHistoryViewController.h"
#include "Class/Controllers/Channels/QVChannelAddRootViewController.h"
#include "Class/Controllers/Channels/QVTagButton.h"
#include "Class/Controllers/Discovery/QVTLocationManager.h"
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/JXPublishShareViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressCell.h"
#include "Class/Controllers/Publish/QVPublishProgressCellItem.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/Publish/QVPublishSessionStarter.h"
#include "Class/Controllers/Publish/QVPublishTitleTextView.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TQTokenField.h"
#include "Class/Controllers/RUXI-Common/TQTokenFieldView.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/Share/QVAtPersonsRootViewController.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/Controllers/Publish/QVPublishItems.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/MusicService.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/Services/Location.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"
#include "tests/Class/Publish/PublishTestSupport.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenHost.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using publishtest::PublishFixture;
using publishtest::PublishLog;
using publishtest::run;
using publishtest::uploadReply;
using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

// The value of one query field of a request target, decoded.
std::string queryValue(const std::string& target, const std::string& key) {
  // A target without a query gives an empty string, the same answer as an absent or blank field,
  // so a check against "" cannot tell these apart. The query and the key go to the shell in single
  // quotes, so neither may contain one.
  const size_t q = target.find('?');
  if (q == std::string::npos) return "";
  // Printed with an end mark, so a value's own last line break stays.
  std::string value =
      run("python3 -c \"import sys,urllib.parse as u; "
          "print(dict(u.parse_qsl(sys.argv[1], keep_blank_values=True)).get(sys.argv[2], ''), end='|')\" '" +
          target.substr(q + 1) + "' '" + key + "'");
  // When the script prints nothing the value is empty and there is no mark to take off. Just one
  // mark is removed, so a value that itself ends in "|" keeps its own.
  if (!value.empty() && value.back() == '|') value.pop_back();
  return value;
}

// The piece is added whole, so a multi-byte character counts once: repeat("声", 21) is 21
// characters but 63 bytes of UTF-8. The length checks below depend on that difference.
std::string repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Builds a person as a picker would hand one over, with one name serving as both nickname and
// person name. The type string matters: the caption test finds it again in the post's "at" field,
// next to the id.
std::shared_ptr<QVPersonTickItem> mentioned(const std::string& id, const std::string& nick) {
  auto p = std::make_shared<QVPersonTickItem>();
  p->setQvId(id);
  p->setNickname(nick);
  p->setPersonName(nick);
  p->setType(1);
  p->setTypeString("tamsel");
  return p;
}

// Runs the whole compose flow inside the real tab shell. openSendScreen builds a job and puts the
// send screen on top, the tap helpers act on whatever screen the flow shows, and flow() turning
// null tells a test that the flow has closed.
class PublishSend : public PublishFixture {
 protected:
  // Alerts, toasts and the audio output are shared by the whole process, so they are reset before
  // any screen exists. The API answers are in place before the window gets its root controller,
  // because the pages may start loading from that moment.
  void SetUp() override {
    ui::AlertView::resetForTesting();
    TZAlertCenter::resetForTesting();
    media::AudioHardware::shared().setOutputDevice(sink);
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    // Answers requests that have no route of their own with an empty success, so a page's side
    // request does not bring an error into the test.
    api.fallback("{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{}}");
    api.routeFile("GET", "/api/v2/timeline/recommend", "bench/fixtures/feed20.json");
    // The home tab's pages the flow returns to.
    api.route("GET", "/api/v2/tag/recommend/general/banners",
              "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{\"banners\":{\"list\":[]}}}");
    api.route("GET", "/api/v2/timeline/channel",
              "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{\"discoveries\":{\"list\":[]}}}");
    // The ids in these two replies are the ones the post must carry later: image_1 for the photo
    // and audio_1 for the converted recording.
    api.route("POST", "/api/v1/upload/image", uploadReply("image_1"));
    api.route("POST", "/api/v1/upload/audio", uploadReply("audio_1"));
    routePost("9001");
    // The running client's shape: the main tabs under the application's navigation controller.
    auto delegate = AppDelegate::sharedAppDelegate();
    tabs = QVMainTabViewController::getInstance();
    // The maker holds its own copy of the pointer instead of the fixture, so it stays usable if
    // the delegate calls it after this test object is gone.
    delegate->setStartScreenMaker([t = tabs] { return t; });
    delegate->setMainTabViewController(tabs);
    host.window().setRootViewController(delegate->navigationController());
    host.settle();
  }
  // Work still queued on the main loop runs here, while the fixture's members exist. Left for
  // later, it could run during the next test or touch objects already destroyed.
  void TearDown() override { fnd::RunLoop::main().drain(); }

  // Gives the flow's navigation controller just while it is presented. No publish home, a home
  // outside a navigation controller and a dismissed flow all give null, which the tests read as
  // "the flow is closed".
  std::shared_ptr<JXNavigationController> flow() const {
    auto home = JXPublishManager::getInstance()->publishIndexViewController();
    auto nav = home ? std::dynamic_pointer_cast<JXNavigationController>(home->navigationController()) : nullptr;
    return nav && nav->presentingViewController() ? nav : nullptr;
  }

  // A flow started from the publish item with these channels; its job has a
  // recording and a cover as the record and cover screens leave them, and the
  // caption given. The send screen (with the mentions given) is pushed.
  std::shared_ptr<JXPublishShareViewController> openSendScreen(
      const std::vector<std::string>& tags = {}, const std::vector<std::shared_ptr<QVPersonTickItem>>& mentions = {},
      std::optional<std::string> caption = std::nullopt) {
    // The mentions are left out here; openSendScreen gives them straight to the send screen
    // further down, so the flow itself starts without any.
    QVPublishSessionStarter().startPublishSessionWithViewControllerFromImagePickerTagsMentions(tabs, false, tags, {});
    EXPECT_TRUE(host.waitFor([&] { return flow() != nullptr; }));
    // The condition is never met, so the call uses up its whole time limit. It is a plain pause
    // that lets the presentation finish, and the tests use the same form after other screen
    // changes.
    host.waitFor([] { return false; }, 1);
    // home and job are replaced on each call. A test that opens several screens must read them
    // after the latest openSendScreen and copy what it needs from an earlier job.
    home = JXPublishManager::getInstance()->publishIndexViewController();
    job = home->postSession();
    const std::string take = job->fileDir() + "/take.caf";
    // A two second tone at 440 Hz is written before the job learns the path, so the conversion at
    // commit has a real file to read.
    soundtest::writePcmCaf(take, soundtest::tone(440, 2.0));
    job->setSourceAudioPath(take);
    // The sound choice points at the same file as the source path, which is the state of an
    // unfiltered recording. Tests that need another sound replace this choice afterwards.
    job->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(take));
    const std::string cover = job->fileDir() + "/image_640_640.jpg";
    std::vector<uint32_t> pixels(640 * 640);
    // One channel rises from 40 at the left edge to 239 at the right (639 * 200 / 640 = 199, plus
    // 40) and the others stay fixed. The photo is therefore strongly coloured, which the pixel
    // count on the preview relies on.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (i % 640 * 200 / 640 + 40) << 16 | 0x20C8u;
    auto photo = ui::Image::fromPixels(640, 640, pixels);
    EXPECT_TRUE(fnd::FileManager::writeFile(cover, photo->jpegData(0.92), true));
    job->setImageFilePath(cover);
    // Without a caption both fields stay unset. With one, both get the same text, since a caption
    // given here holds no mention tokens; the send screen is then opened from captionEx.
    if (caption) {
      job->setCaption(caption);
      job->setCaptionEx(caption);
    }
    // The screen takes its mentions as a boxed array, so each person is wrapped as an object
    // value. No mentions still gives an empty array, not a null value.
    fnd::Array people;
    for (const auto& p : mentions) people.push_back(fnd::Value(fnd::ObjectRef(p)));
    // The cover step under it, and the send screen as its "done" makes it.
    flow()->pushViewController(home->createPublishCameraViewController(), false);
    host.settle();
    auto share = JXPublishShareViewController::initWithMentionItemsTagsPreviewImageContentTextPostSession(
        fnd::Value(std::move(people)), job->tags(), photo, job->captionEx(), job);
    // Both pushes are unanimated, so settling the host is enough before the screen is used.
    flow()->pushViewController(share, false);
    host.settle();
    return share;
  }
  void setTitle(const std::shared_ptr<JXPublishShareViewController>& share, const std::string& title) {
    // Writes the text straight into the title view without the keyboard. The rescue test types its
    // title instead, because it is about words kept while typing.
    share->shareView()->postTitleView()->setText(title);
  }
  // A tap on the bar's left or right item (the outermost), where a person taps it.
  void tapBarItem(bool right) {
    // A failed assertion in a helper leaves the helper and not the test, so the caller carries on
    // after a failed tap with the failure recorded.
    ASSERT_NE(flow(), nullptr);
    const auto& bar = flow()->navigationBar();
    // The item views need their final frames before the tap point is worked out, because a stale
    // layout would put the tap in the wrong place.
    bar->layoutIfNeeded();
    const auto& views = right ? bar->rightItemViews() : bar->leftItemViews();
    ASSERT_FALSE(views.empty());
    const auto& view = views.front();
    // The middle of the item is converted to window coordinates and tapped there, so the tap goes
    // through normal hit testing. A disabled or covered button is not bypassed.
    host.driver().tap(view->convertPointToView({view->bounds().width() / 2, view->bounds().height() / 2}, nullptr));
    host.settle();
  }
  void tapSend(const std::shared_ptr<JXPublishShareViewController>&) { tapBarItem(true); }
  // Whether the toast drawn reads this text.
  ::testing::AssertionResult toastReads(const std::string& text) { return testsupport::toastReads(host, text); }
  // Keeps the last match, so a test that posts several times gets its newest post, and an empty
  // string means that nothing was posted. The path must end there or go on with "?", which keeps
  // longer paths with the same start out.
  std::string postTarget() const {
    std::string target;
    for (const auto& r : api.requests()) {
      if (r.target.rfind("/api/v1/post?", 0) == 0 || r.target == "/api/v1/post") target = r.target;
    }
    return target;
  }

  // Members are destroyed in reverse order, so the job, the controllers and the sink go before the
  // host that owns the window.
  testsupport::ScreenHost host;
  // Sound is captured here as 16000 Hz mono instead of going to a real output device.
  std::shared_ptr<media::RecordingSink> sink = std::make_shared<media::RecordingSink>(16000, 1);
  std::shared_ptr<QVMainTabViewController> tabs;
  std::shared_ptr<JXPublishIndexViewController> home;
  std::shared_ptr<QVPostSession> job;
};

}  // namespace

// The refusals and the accepted send share one screen on purpose: each refusal must leave the
// screen usable for the next try. The second half then follows the accepted title from the job to
// the placeholder and on to the request.
TEST_F(PublishSend, TheTitleIsCheckedTrimmedAndTheCommitFillsTheJobAndThePost) {
  PublishLog log;
  auto share = openSendScreen({"夜"});
  EXPECT_EQ(share->navigationItem()->title(), "发布Ruxi");
  auto picture = host.render();
  picture.write("publish-send");
  // The photo at (15, 15) under the bar, 70 points square, with its play mark.
  const ui::Rect photo = share->previewImageView()->convertRectToView(share->previewImageView()->bounds(), nullptr);
  // The bar ends 64 points from the top of the window, so the photo's top edge is at 64 + 15 = 79
  // in window coordinates.
  EXPECT_EQ(photo, (ui::Rect{15, 64 + 15, 70, 70}));
  EXPECT_GT(picture.countWhere(photo, [](uint32_t p) { return testsupport::pixels::isColourful(p); }), 2500u);
  EXPECT_FALSE(share->shareView()->playImgView()->isHidden()) << "the recording can be heard";
  // The preset channel is drawn in the channel row.
  const auto& row = share->shareView()->channelView();
  // Asserted and not just expected, because the next line takes the first tag button.
  ASSERT_EQ(row->tagTitles(), std::vector<std::string>{"夜"});
  const ui::Rect tag = row->tagButtons()[0]->convertRectToView(row->tagButtons()[0]->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(tag, [](uint32_t p) { return red(p) > 150 && green(p) < 110 && blue(p) < 110; }), 20u)
      << "the tag button's red";

  struct Refused {
    std::string title;
    const char* toast;
  };
  // Trimming comes before both checks: blanks alone count as empty, and 21 letters between two
  // spaces are still 21 and too long. The limit is in characters, since 21 of "声" are refused
  // while 20 of them, 60 bytes, go through below.
  const Refused refused[] = {
      {"", "标题不能为空"},
      {"  \n\t ", "标题不能为空"},
      {repeat("声", 21), "标题不能超过20个字"},
      {" " + repeat("a", 21) + " ", "标题不能超过20个字"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.title);
    // Two neighbouring cases expect the same words, so a toast left from the round before would
    // satisfy the check without a new one being shown.
    TZAlertCenter::resetForTesting();
    setTitle(share, c.title);
    tapSend(share);
    EXPECT_TRUE(toastReads(c.toast));
    EXPECT_NE(flow(), nullptr) << "the screen stays";
    // The log spans all the rounds, so a placeholder sent by any earlier refusal would show here
    // too.
    EXPECT_EQ(log.count(kQVSendFakePostNotification), 0u);
    EXPECT_TRUE(share->navigationItem()->rightBarButtonItem()->isEnabled());
  }

  // Exactly 20 after trimming goes; the title keeps its spaces.
  const std::string title = "  " + repeat("声", 20) + " ";
  setTitle(share, title);
  tapSend(share);
  // The flow closes after the tap has been handled, so this waits for it instead of checking at
  // once. The test's own pointer keeps the dismissed screen alive for the checks that follow.
  ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
  EXPECT_EQ(log.count(kQVSendFakePostNotification), 1u);
  // The flag, the disabled button and the blocked view together keep a second tap from sending the
  // same job again.
  EXPECT_TRUE(share->touchingSendButton());
  EXPECT_FALSE(share->navigationItem()->rightBarButtonItem()->isEnabled());
  EXPECT_FALSE(share->view()->isUserInteractionEnabled());
  share->playButtonTouched();
  EXPECT_FALSE(share->scalingPreviewShowing()) << "no preview while the send is handed over";
  // Back on the followed people's page of the home tab.
  EXPECT_EQ(tabs->currentTabIndex(), 0);
  auto timelines = std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs->viewControllerForIndex(0));
  ASSERT_NE(timelines, nullptr);
  EXPECT_EQ(timelines->currentViewControllerIndex(), JXPublishIndexViewController::kFollowedTimelinePage);

  // The job as the screen filled it.
  EXPECT_EQ(job->title(), title);
  EXPECT_EQ(job->tags(), std::vector<std::string>{"夜"});
  EXPECT_FALSE(job->syncToSina());
  EXPECT_FALSE(job->syncToWechat());
  EXPECT_TRUE(job->committed());
  // The placeholder post carries the channel as a tag item.
  const fnd::Notification* fake = nullptr;
  // The pointer leads into the log's own list, which can grow and move when another notification
  // arrives. It is used up before the loop runs again in the wait below.
  for (const auto& n : log.notifications) {
    if (n.name == kQVSendFakePostNotification) fake = &n;
  }
  ASSERT_NE(fake, nullptr);
  auto placeholder = fnd::objectCast<QVPublishProgressItem>(fake->object);
  ASSERT_NE(placeholder, nullptr);
  // The placeholder carries the session's id, which ties the row in the timeline to this job.
  EXPECT_EQ(placeholder->qvId(), job->sessionId());
  const auto& tagItems = placeholder->postItem()->tagItems();
  ASSERT_TRUE(tagItems && tagItems->size() == 1u);
  EXPECT_EQ(tagItems->front()->tag(), "夜");
  // The preset channel, sent unchanged, is now a recent channel.
  const auto recent = QVChannelAddHistoryViewController::recentTagTitles();
  ASSERT_FALSE(recent.empty());
  EXPECT_EQ(recent.front(), "夜");

  // The photo, the converted recording, then the post with the screen's values.
  ASSERT_TRUE(host.waitFor([&] { return log.count(kQVSendFeedSuccessNotification + (":" + job->sessionId())) == 1; }));
  // Both counts cover the whole test, so exactly one upload each also shows that the refused
  // attempts uploaded nothing.
  EXPECT_EQ(api.requestsTo("/api/v1/upload/image"), 1u);
  EXPECT_EQ(api.requestsTo("/api/v1/upload/audio"), 1u);
  const std::string target = postTarget();
  // The spaces around the title are posted as typed; trimming served the checks alone.
  EXPECT_EQ(queryValue(target, "title"), title);
  EXPECT_EQ(queryValue(target, "tag"), "夜");
  EXPECT_EQ(queryValue(target, "image"), "image_1");
  EXPECT_EQ(queryValue(target, "audio"), "audio_1");
  EXPECT_EQ(queryValue(target, "syncWechat"), "0");
  // One second after the send the screen may preview again (its buttons stay off).
  fnd::RunLoop::main().runFor(1.1);
  EXPECT_FALSE(share->touchingSendButton());
}

// Three kinds of sound go through the same send in one fixture. A recording must be uploaded to
// get an id, while the other two already have one and go out under different fields of the post.
TEST_F(PublishSend, TheCommitConvertsAndUploadsARecordingButSendsAServerSoundOrASongByItsId) {
  struct Case {
    const char* name;
    int kind;  // 0 the recording, 1 a sound of the service, 2 a music-service song
    size_t soundUploads;
    const char* audio;
    const char* songId;
  };
  // The recording gives one upload and audio=audio_1. The server sound gives no upload and
  // audio=audio_77. The song gives no upload and an empty audio field, with its number 3301 in the
  // song field.
  const Case cases[] = {
      {"recording", 0, 1, "audio_1", ""},
      {"server sound", 1, 0, "audio_77", ""},
      {"service song", 2, 0, "", "3301"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PublishLog log;
    // Requests pile up over the three cases, so each case compares against the counts taken before
    // it began.
    const size_t photosBefore = api.requestsTo("/api/v1/upload/image");
    const size_t soundsBefore = api.requestsTo("/api/v1/upload/audio");
    auto share = openSendScreen({"夜"});
    if (c.kind > 0) {
      // Both music cases start as a song. For the server sound the song mark is then taken off and
      // a sound id is set, and that id is what the post sends.
      auto choice =
          QVAudioFilterProvider::remotMusicFilterWithXiamiSong({3301, "晴天", "周", "http://127.0.0.1:9/3301.mp3"});
      if (c.kind == 1) {
        choice->setIsXiamiMusic(false);
        choice->setRemoteFilteredAudioId(std::string("audio_77"));
      }
      // The choice is replaced after the screen was opened, so the send must take the sound from
      // the job as it stands at the tap.
      job->setAudioFilterItem(choice);
    }
    setTitle(share, "声音");
    tapSend(share);
    ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
    ASSERT_TRUE(host.waitFor([&] { return log.count(kQVSendFeedSuccessNotification + (":" + job->sessionId())) == 1; }))
        << ::testing::PrintToString(log.lines);
    EXPECT_EQ(api.requestsTo("/api/v1/upload/image") - photosBefore, 1u) << "the photo is uploaded on every commit";
    EXPECT_EQ(api.requestsTo("/api/v1/upload/audio") - soundsBefore, c.soundUploads);
    EXPECT_EQ(job->imageResponseId(), std::optional<std::string>("image_1"));
    const std::string target = postTarget();
    // queryValue also gives "" for a missing field, so for the song this accepts either no audio
    // field or a blank one.
    EXPECT_EQ(queryValue(target, "audio"), c.audio);
    EXPECT_EQ(queryValue(target, "xiamiSongId"), c.songId);
    if (c.kind > 0) {
      // openSendScreen gave the job a recording path in each case, so its absence here shows that
      // the path was dropped on the way.
      EXPECT_FALSE(job->sourceAudioPath().has_value()) << "music keeps no recording";
    }
  }
}

// A sound of the service listed without its id cannot be sent: the job must not
// wait for it for ever ("正在发布..." with no post and no draft). It fails to a
// draft at once, and the followed timeline's row says so.
TEST_F(PublishSend, AServerSoundWithoutAnIdFailsToADraftAndTheRowSaysSo) {
  PublishLog log;
  auto share = openSendScreen({"夜"});
  QVMusicItem music;
  // The id "8" belongs to the music entry. The audio part has a url and a length but no id, and
  // that is the one the post would need.
  music.initWithDict(fnd::parseJson(R"({"id": "8", "name": "晚风", "artist": "乐队",
                                        "audio": {"url": "http://127.0.0.1:9/88.m4a", "length": 15}})"));
  job->setAudioFilterItem(QVAudioFilterProvider::remotMusicFilterWithMusicItem(music));
  setTitle(share, "声音");
  tapSend(share);
  ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
  // The placeholder is announced as for an ordinary send and the flow closes normally. The failure
  // is reported afterwards, through the draft notification.
  EXPECT_EQ(log.count(kQVSendFakePostNotification), 1u);
  ASSERT_TRUE(host.waitFor(
      [&] { return log.count(std::string(kQVSessionFailedAsDraftNotification) + ":" + job->sessionId()) == 1; }, 10))
      << ::testing::PrintToString(log.lines);
  // The job in memory and the stored row must agree that this is an uncommitted draft; a job still
  // marked as committed would look as if it were being sent.
  EXPECT_FALSE(job->committed());
  EXPECT_TRUE(job->editingDraft());
  EXPECT_EQ(sql("SELECT committed FROM WaitingPost WHERE qvId='" + job->sessionId() + "'"), "0")
      << "kept in the drafts box";
  // That a post never comes cannot be waited for with a condition, so the loop runs on for a while
  // to give a late one the chance to appear.
  fnd::RunLoop::main().runFor(5);
  EXPECT_EQ(postTarget(), "") << "no post without its sound";
  EXPECT_EQ(api.requestsTo("/api/v1/upload/audio"), 0u);

  // What the person sees on the followed timeline: the failure tip, no spinner.
  auto timelines = std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs->viewControllerForIndex(0));
  ASSERT_NE(timelines, nullptr);
  auto followed = std::dynamic_pointer_cast<QVTimelinePostViewController>(
      timelines->viewControllerForIndex(JXPublishIndexViewController::kFollowedTimelinePage));
  ASSERT_NE(followed, nullptr);
  // The progress row is found by its type, since its position depends on what else the timeline
  // shows. -1 stands for not found yet, because 0 is a valid row.
  long row = -1;
  ASSERT_TRUE(host.waitFor([&] {
    for (size_t i = 0; i < followed->rows().cellItemsCount(); ++i) {
      if (std::dynamic_pointer_cast<QVPublishProgressCellItem>(followed->rows().cellItemForRow(i))) row = long(i);
    }
    return row >= 0;
  }));
  // Gives the table time to build and lay out the cell before it is fetched and drawn.
  fnd::RunLoop::main().runFor(1);
  host.settle();
  auto cell = std::dynamic_pointer_cast<QVPublishProgressCell>(followed->tableView()->cellForRowAtIndexPath({0, row}));
  ASSERT_NE(cell, nullptr);
  auto picture = host.render();
  picture.write("publish-sound-without-id");
  EXPECT_EQ(cell->tipLable()->text(), QVPublishProgressCell::kFailedTip);
  EXPECT_FALSE(cell->tipLable()->isHidden());
  // Counts dark pixels inside the label's rectangle. The text property alone would also hold for a
  // label that is covered or drawn in the background colour.
  EXPECT_GT(picture.countWhere(cell->tipLable()->convertRectToView(cell->tipLable()->bounds(), nullptr),
                               [](uint32_t p) { return red(p) < 120 && green(p) < 120 && blue(p) < 120; }),
            80u)
      << "the failure tip is drawn";
  EXPECT_FALSE(cell->spinner()->isAnimating());
}

TEST_F(PublishSend, ThePostCarriesWhereItWasMadeWhenTheLocationServiceHasAFix) {
  struct Case {
    const char* name;
    std::optional<svc::Coordinate> here;
    svc::LocationAuthorizationStatus permission;
    bool located;
  };
  // Each failing case lacks just one thing: "refused" has a position but no permission, and "no
  // fix" has permission but no position. Either gap alone must keep the coordinates out of the
  // post.
  const Case cases[] = {
      {"a fix", svc::Coordinate{30.2741, 120.1551}, svc::LocationAuthorizationStatus::AuthorizedWhenInUse, true},
      {"refused", svc::Coordinate{30.2741, 120.1551}, svc::LocationAuthorizationStatus::Denied, false},
      {"no fix", std::nullopt, svc::LocationAuthorizationStatus::AuthorizedWhenInUse, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both managers live as long as the process. Without the resets the position found in the
    // first case could still be known in the next two and hide a failure.
    svc::LocationManager::resetForTesting();
    QVTLocationManager::resetForTesting();
    // Position and permission must be set before openSendScreen, since the flow looks for the
    // place while it opens.
    svc::LocationManager::setPosition(c.here);
    svc::LocationManager::setAuthorizationStatus(c.permission);
    PublishLog log;
    // The publish home looks for the position as it appears.
    auto share = openSendScreen({"夜"});
    setTitle(share, "这里");
    tapSend(share);
    ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
    ASSERT_TRUE(
        host.waitFor([&] { return log.count(kQVSendFeedSuccessNotification + (":" + job->sessionId())) == 1; }));
    const std::string target = postTarget();
    if (c.located) {
      // Compared with a tolerance because the numbers travel as text in the query and are parsed
      // back.
      EXPECT_NEAR(std::stod(queryValue(target, "latitude")), 30.2741, 1e-6);
      EXPECT_NEAR(std::stod(queryValue(target, "longitude")), 120.1551, 1e-6);
    } else {
      EXPECT_EQ(queryValue(target, "latitude"), "") << "no place at all, not 0,0";
      EXPECT_EQ(queryValue(target, "longitude"), "");
    }
  }
}

// Two limits work together here, one per screen and one stored in the settings. The counter goes
// 0, 1, 1, 2, 2 through the presses below, and the third screen is not asked because the counter
// has reached 2.
TEST_F(PublishSend, TheChannelPromptComesOncePerScreenAndTwicePerInstallation) {
  PublishLog log;
  auto settings = WSQVUserSettings::getInstance();
  // The counts below are absolute, so a counter left over from an earlier run would make each of
  // them wrong.
  ASSERT_EQ(settings->publishAddTag(), 0);

  // First screen: the prompt, nothing sent; the second press sends.
  auto first = openSendScreen();
  setTitle(first, "第一条");
  tapSend(first);
  EXPECT_TRUE(testsupport::alertSays(host, "给Ruxi添加频道", "添加频道后，会有更多人看到你的Ruxi，还可能会被小编推荐哦",
                                     {"取消", "确定"}));
  // The counter goes up when the prompt is shown, before any answer, so cancelling also uses up
  // one of the two.
  EXPECT_EQ(settings->publishAddTag(), 1);
  auto asked = host.render();
  asked.write("publish-send-no-channel");
  EXPECT_EQ(log.count(kQVSendFakePostNotification), 0u);
  ASSERT_TRUE(testsupport::tapAlertButton(host, "取消"));
  host.settle();
  EXPECT_FALSE(testsupport::alertDrawn(host.window()));
  EXPECT_EQ(flow()->topViewController(), first) << "cancel only closes the prompt";
  // The stored counter is 1 and would allow another prompt. That this press sends without one
  // shows the limit per screen.
  tapSend(first);
  ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
  EXPECT_EQ(log.count(kQVSendFakePostNotification), 1u);
  EXPECT_EQ(settings->publishAddTag(), 1);

  // Second screen: the prompt again; "确定" opens the channel picker, whose names the row then shows.
  auto second = openSendScreen();
  setTitle(second, "第二条");
  tapSend(second);
  EXPECT_TRUE(
      testsupport::alertSays(host, "给Ruxi添加频道", "添加频道后，会有更多人看到你的Ruxi，还可能会被小编推荐哦"));
  EXPECT_EQ(settings->publishAddTag(), 2);
  ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
  // The picker is pushed after the alert closes, so the test waits until it is the top screen
  // before touching it.
  ASSERT_TRUE(host.waitFor([&] { return flow()->topViewController() == second->channelAddRootViewController(); }));
  host.waitFor([] { return false; }, 1);
  auto picker = second->channelAddRootViewController();
  EXPECT_TRUE(picker->tokenTitles().empty());
  EXPECT_EQ(picker->maxChannelCount(), 3u);
  // The comma ends the name and turns it into a token, so the row later shows "旅行" without it.
  picker->tokenFieldView()->tokenField()->insertText("旅行,");
  // The picker is now on top, so the same right bar item confirms the picker and does not send.
  tapBarItem(true);
  ASSERT_TRUE(host.waitFor([&] { return flow()->topViewController() == second; }));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(second->shareView()->channelView()->tagTitles(), std::vector<std::string>{"旅行"});
  // A tap on the row opens a new picker holding the row's names.
  host.driver().tapView(*second->shareView()->channelView());
  // Being on top is not enough: the screen must also have replaced its earlier picker. The test
  // still holds the old one, so a new picker cannot turn up at the same address and be mistaken
  // for it.
  ASSERT_TRUE(host.waitFor([&] {
    return flow()->topViewController() == second->channelAddRootViewController() &&
           second->channelAddRootViewController() != picker;
  }));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(second->channelAddRootViewController()->tokenTitles(), std::vector<std::string>{"旅行"});
  // Confirming without a change must leave the row's channel as it was, which the job's tags show
  // after the send.
  tapBarItem(true);
  ASSERT_TRUE(host.waitFor([&] { return flow()->topViewController() == second; }));
  host.waitFor([] { return false; }, 1);
  tapSend(second);
  ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
  EXPECT_EQ(job->tags(), std::vector<std::string>{"旅行"});
  EXPECT_EQ(QVChannelAddHistoryViewController::recentTagTitles().front(), "旅行");

  // From now on a screen without channels sends at once.
  auto third = openSendScreen();
  setTitle(third, "第三条");
  tapSend(third);
  // Looked at right after the tap, before the wait, so a prompt could not come and go unnoticed.
  EXPECT_FALSE(testsupport::alertDrawn(host.window()));
  ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
  EXPECT_EQ(settings->publishAddTag(), 2);
  // One placeholder for each of the three screens: none of the presses answered by a prompt sent
  // anything.
  EXPECT_EQ(log.count(kQVSendFakePostNotification), 3u);
}

TEST_F(PublishSend, TheCaptionIsCountedWithItsMentionTokensUpTo800) {
  PublishLog log;
  // "@甲 " and a line break are 4 characters on the screen; as the token
  // "{@_h:1234567890} " and the break they are 18.
  const auto person = mentioned("1234567890", "甲");
  struct Case {
    size_t plain;
    bool sent;
  };
  // With the token counted, 783 + 18 = 801 is over the limit and 782 + 18 = 800 just fits. Counted
  // as shown, 783 + 4 = 787 would pass, so the first case fails if the tokens are not expanded.
  for (const Case c : {Case{783, false}, Case{782, true}}) {
    SCOPED_TRACE(c.plain);
    TZAlertCenter::resetForTesting();
    auto share = openSendScreen({"夜"}, {person}, repeat("a", c.plain));
    // The mention is placed after the caption and closed with a space and a line break, and those
    // count as well.
    EXPECT_EQ(share->contentText(), repeat("a", c.plain) + "@甲 \n");
    setTitle(share, "标题");
    tapSend(share);
    if (!c.sent) {
      EXPECT_TRUE(toastReads("你最多只能输入800个字"));
      EXPECT_EQ(log.count(kQVSendFakePostNotification), 0u);
      ASSERT_NE(flow(), nullptr);
      // The refused send leaves its flow open. It is closed by hand so that the next round can
      // start its own from the tabs.
      flow()->dismissViewController(false);
      host.settle();
      continue;
    }
    ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
    // One commit leaves two forms of the text: captionEx holds the token with the id for the
    // service, while caption and attachMessage hold the readable name.
    EXPECT_EQ(job->captionEx(), repeat("a", c.plain) + "{@_h:1234567890} \n");
    EXPECT_EQ(job->caption(), repeat("a", c.plain) + "@甲 \n");
    EXPECT_EQ(job->attachMessage(), repeat("a", c.plain) + "@甲 \n");
    // The refused round posted nothing, so the first post to appear is this round's.
    ASSERT_TRUE(host.waitFor([&] { return !postTarget().empty(); }));
    const std::string target = postTarget();
    // The line break at the end is part of what is compared; it survives because queryValue prints
    // an end mark after the value.
    EXPECT_EQ(queryValue(target, "caption"), repeat("a", c.plain) + "{@_h:1234567890} \n");
    // The people mentioned, as the service reads them.
    EXPECT_EQ(run("python3 -c \"import json,sys; print([(p['id'], p['type']) for p in json.loads(sys.argv[1])])\" '" +
                  queryValue(target, "at") + "'"),
              "[('1234567890', 'tamsel')]");
  }
}

// Killed on the send screen with a title, a caption, a mention and a channel
// given (no row of the job ever stored): the next launch makes the job's
// folder a draft with those words. They are kept whole as they are typed: on
// a full disk the words kept before stay, and a words file that cannot be
// read gives the draft without words rather than none.
TEST_F(PublishSend, TheWordsTypedOnTheSendScreenComeBackWithTheRescuedDraft) {
  auto share = openSendScreen({"夜"}, {mentioned("u2", "二")});
  // Typed text goes to the field that has the focus, so each field is made first responder before
  // its words are typed.
  share->shareView()->postTitleView()->textView()->becomeFirstResponder();
  host.driver().typeText("晚霞");
  share->shareView()->contentTextField()->becomeFirstResponder();
  host.driver().typeText("海边的风");
  host.settle();
  // Taken before the restart below, so the stored rows can be looked up by the id and folder the
  // job had while it was alive.
  const std::string id = job->sessionId(), folder = job->fileDir();
  // The caption as typed, after the mention the screen opened with.
  const std::string caption = share->contentText().value_or("");
  ASSERT_NE(caption.find("海边的风"), std::string::npos);
  {
    // While this object lives, files cannot grow beyond zero bytes, so the words typed inside the
    // block cannot be stored. The limit ends with the block. The expected caption was read before
    // it and lacks "很大".
    publishtest::FileSizeLimit full(0);
    host.driver().typeText("很大");
    host.settle();
  }
  // A second job whose kept words were broken (a torn file).
  auto broken = QVPostSession::init();
  const std::string brokenFolder = broken->fileDir();
  // This folder has a recording like the first job's, but its words file stops in the middle of a
  // JSON string. What can be rescued must come from the sound alone.
  soundtest::writePcmCaf(brokenFolder + "/take.caf", soundtest::tone(440, 2.0));
  ASSERT_TRUE(fnd::FileManager::writeFile(brokenFolder + "/words.json", std::string("{\"title\": \"晚"), true));
  // Killed here.
  broken.reset();
  QVPostSession::resetForTesting();
  // The class name is needed because this fixture has its own member called home, the publish
  // screen, which hides the one in the base class.
  PublishFixture::home.relaunchStore();
  QVPostSession::rescueFailedWaitingPost();
  // The rescued rows are committed first, since the checks below query the database directly.
  DatabaseManager::getInstance()->commitDatabase();
  EXPECT_EQ(sql("SELECT title, caption, tags, committed FROM WaitingPost WHERE qvId='" + job->sessionId() + "'"),
            "晚霞|" + caption + "|夜|0");
  // The mention must come back as a person with an id in the JSON column, not merely as the name
  // inside the caption.
  EXPECT_EQ(sql("SELECT json_extract(at, '$[0].id') FROM WaitingPost WHERE qvId='" + id + "'"), "u2");
  EXPECT_EQ(sql("SELECT imageUrlL FROM WaitingPost WHERE qvId='" + id + "'"), folder + "/image_640_640.jpg");
  // The row is found by its folder. Null in both columns tells words that could not be read from
  // words that were typed and left empty.
  EXPECT_EQ(sql("SELECT title IS NULL, caption IS NULL FROM WaitingPost WHERE fileDir='" + brokenFolder + "'"), "1|1")
      << "a draft, without the words it could not read";
  bool listed = false;
  for (const auto& row : DatabaseManager::getInstance()->waitingPostDrafts()) listed = listed || row->qvId() == id;
  EXPECT_TRUE(listed) << "in the drafts box";
}

TEST_F(PublishSend, TheBackSheetReEditsSavesADraftOrCancels) {
  // Collects the names in the order they are announced. It is declared before the tokens, so it
  // outlives them, as the observers write into it by reference.
  std::vector<std::string> heard;
  std::vector<fnd::NotificationCenter::Token> tokens;
  for (const char* name : {kQVPublishStarterDidFinishPublishNotification, kQVPublishStarterDidDraftNotification}) {
    tokens.push_back(fnd::NotificationCenter::defaultCenter().observe(
        name, [&heard, name](const fnd::Notification&) { heard.push_back(name); }));
  }
  auto share = openSendScreen({"夜"});
  const auto sheetTitles = [&] {
    std::vector<std::string> titles;
    for (long i = 0; i < share->actionSheet()->numberOfButtons(); ++i)
      titles.push_back(share->actionSheet()->buttonTitleAtIndex(i));
    return titles;
  };

  // "重新编辑": the title is captured, the home keeps the screen, back to the cover step.
  setTitle(share, "先这样");
  share->shareView()->contentTextField()->becomeFirstResponder();
  host.driver().typeText("夜里的雨");
  tapBarItem(false);
  // The sheet is read right away, so the test stops here if it was not shown.
  ASSERT_TRUE(share->actionSheet() && share->actionSheet()->isVisible());
  EXPECT_EQ(sheetTitles(), (std::vector<std::string>{"重新编辑", "保存草稿", "取消发布", "取消"}));
  auto sheet = host.render();
  sheet.write("publish-send-back-sheet");
  // The driver chooses by position in the sheet: 0 edits again, 1 saves a draft and 2 cancels the
  // publishing.
  host.driver().chooseActionSheetButton(0);
  ASSERT_TRUE(host.waitFor([&] { return flow()->topViewController() != share; }));
  host.waitFor([] { return false; }, 1);
  auto cover = std::dynamic_pointer_cast<JXPublishCameraViewController>(flow()->topViewController());
  ASSERT_NE(cover, nullptr);
  // The home still holds the send screen after going back to edit. After saving a draft it lets go
  // of it, as checked further down.
  EXPECT_EQ(home->shareViewController(), share);
  EXPECT_EQ(job->title(), std::optional<std::string>("先这样"));
  EXPECT_EQ(job->caption(), std::optional<std::string>("夜里的雨"));
  EXPECT_FALSE(job->committed());

  // A new send screen from the cover step continues the caption; "保存草稿" of a
  // choice of type 3 goes back to the recording itself.
  const std::string take = *job->sourceAudioPath();
  // The last argument is the filter type that is read back after the save. The effect keeps the
  // path of the recording it was made from, and that is what the draft returns to.
  auto effect = std::make_shared<QVAudioFilterItem>(std::string("回声"), std::nullopt, 0, std::nullopt, 3);
  effect->setLocalOriginalAudioPath(take);
  job->setAudioFilterItem(effect);
  host.driver().tapView(*cover->doneButon());
  ASSERT_TRUE(host.waitFor([&] { return flow()->topViewController() != cover; }));
  host.waitFor([] { return false; }, 1);
  auto renewed = std::dynamic_pointer_cast<JXPublishShareViewController>(flow()->topViewController());
  // The cover step must make a fresh screen even though the home still holds the earlier one, and
  // the fresh one takes its caption from the job.
  ASSERT_TRUE(renewed && renewed != share);
  EXPECT_EQ(renewed->contentText(), std::optional<std::string>("夜里的雨"));
  setTitle(renewed, "存草稿");
  tapBarItem(false);
  host.driver().chooseActionSheetButton(1);
  ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
  ASSERT_TRUE(toastReads("保存成功"));
  // Finishing is announced before the draft, once each. Going back to edit earlier announced
  // neither, or the list would be longer.
  EXPECT_EQ(heard, (std::vector<std::string>{"QVPublishStarterDidFinishPublish", "QVPublishStarterDidDraft"}));
  ASSERT_NE(job->audioFilterItem(), nullptr);
  EXPECT_NE(job->audioFilterItem()->filterType(), 3u);
  // The effect is gone from the choice but its recording is not, so the draft can still be played
  // and edited.
  EXPECT_EQ(job->audioFilterItem()->localOriginalAudioPath(), take);
  EXPECT_EQ(sql("SELECT committed, title, tags, caption FROM WaitingPost WHERE qvId='" + job->sessionId() + "'"),
            "0|存草稿|夜|夜里的雨");
  EXPECT_EQ(home->shareViewController(), nullptr);

  // "取消发布" captures nothing; the row goes only when the job has no sound choice.
  struct Case {
    bool sound;
    const char* rows;
  };
  for (const Case c : {Case{true, "1"}, Case{false, "0"}}) {
    SCOPED_TRACE(c.sound);
    auto again = openSendScreen();
    // openSendScreen gives every job a sound, so the case without one has to take it away again.
    if (!c.sound) job->setAudioFilterItem(nullptr);
    // Stores the row before cancelling. Without it the count of 0 in the second case would hold
    // even if cancelling deleted nothing.
    job->syncToCoreData();
    setTitle(again, "不要了");
    tapBarItem(false);
    host.driver().chooseActionSheetButton(2);
    ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
    // The title was typed into the screen but never reached the job, unlike the other two choices,
    // which take it over.
    EXPECT_EQ(job->title(), std::nullopt);
    EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost WHERE qvId='" + job->sessionId() + "'"), c.rows);
    EXPECT_TRUE(fnd::FileManager::fileExists(*job->imageFilePath())) << "the folder stays";
  }
}

TEST_F(PublishSend, AnAtInTheCaptionOpensTheMentionPickerAndThePickedPersonIsPostedAsAMention) {
  // Two people in one complete page; hasMore is false, so the list has nothing further to load.
  api.route("GET", "/api/v2/relation/following",
            R"({"meta":{"status":200,"msg":""},"response":{"users":{"list":[)"
            R"({"id":"r1","user":{"id":"501","name":"晚风"}},{"id":"r2","user":{"id":"502","name":"海盐"}}],)"
            R"("hasMore":false}}})");
  auto share = openSendScreen({"夜"}, {}, std::string("晚安"));
  auto field = share->shareView()->contentTextField();
  field->becomeFirstResponder();
  // The caret goes behind the two characters of "晚安" with nothing selected, so the typed sign
  // lands at the end of the caption.
  field->setSelectedRange({2, 0});
  host.driver().typeText("@");
  std::shared_ptr<QVAtPersonsRootViewController> picker;
  ASSERT_TRUE(host.waitFor([&] {
    picker = std::dynamic_pointer_cast<QVAtPersonsRootViewController>(flow()->topViewController());
    return picker != nullptr;
  }));
  EXPECT_TRUE(picker->isPush());
  auto list = picker->tamselViewController();
  // The test picks the second person by index, so both must be loaded first.
  ASSERT_TRUE(host.waitFor([&] { return list->rows().objectsOfClass<QVPersonTickItem>().size() == 2; }));
  // The followed people as the picker shows them.
  host.waitFor([] { return false; }, 0.5);
  auto picture = host.render();
  picture.write("send-screen-mention-picker");
  auto people = list->rows().objectsOfClass<QVPersonTickItem>();
  EXPECT_EQ(people[1]->nickname(), std::optional<std::string>("海盐"));
  // The people were filtered by type, so their index need not be the table's row number. The loop
  // finds the item among all rows and asks the list for its real position.
  for (const auto& row : list->rows()) {
    if (row->as<QVPersonTickItem>() != people[1]) continue;
    list->tableViewDidSelectRowAtIndexPathWithCellItem(
        *list->tableView(), ui::IndexPath::forRow(static_cast<long>(list->rows().rowIndexForCellItem(row)), 0), row);
  }
  picker->doneButtonPressed();
  ASSERT_TRUE(host.waitFor([&] { return flow()->topViewController() == share; }));
  // The "@" typed to open the picker is part of the finished mention, so the caption holds one and
  // not two.
  EXPECT_EQ(share->contentText(), "晚安@海盐 ");
  auto back = host.render();
  back.write("send-screen-with-mention");
  setTitle(share, "标题");
  tapSend(share);
  ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
  // A picked mention ends with a space alone, so the caption has no line break here, unlike one
  // the screen was opened with.
  EXPECT_EQ(job->captionEx(), "晚安{@_h:502} ");
  ASSERT_TRUE(host.waitFor([&] { return !postTarget().empty(); }));
  EXPECT_EQ(queryValue(postTarget(), "caption"), "晚安{@_h:502} ");
}
