// A publish against the local service (tools/devserver) run as a program, in
// the running client: the main tabs open on the first tab's feed list, the
// demo account commits a job with a real photo and a real recording, the list
// shows the job's progress row at its top, then the success row and the new
// post's card with the photo the service serves; the post is in the service's
// database with its caption, channel and sound. And the whole road as a
// person takes it: the publish tab, a voice from the virtual microphone, a
// photo from the photo-library folder, a title, a caption and a channel, sent;
// the service keeps the picture and the sound (read back with ImageMagick and
// ffprobe/ffmpeg), and the followed timeline shows the post and plays it.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Feeds/QVAdCellItem.h"
#include "Class/Controllers/Feeds/QVPostFeedCell.h"
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/Channels/QVChannelAddRootViewController.h"
#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexTopCell.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/JXPublishRecordViewController.h"
#include "Class/Controllers/Publish/JXPublishShareViewController.h"
#include "Class/Controllers/Publish/JXOneMusicCellItem.h"
#include "Class/Controllers/Publish/JXRecommendMusicListViewController.h"
#include "Class/Controllers/Publish/QVPublishItems.h"
#include "Class/Controllers/Publish/QVPublishShareView.h"
#include "Class/Controllers/Publish/QVPublishTitleTextView.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVFilterListView.h"
#include "Class/Controllers/Publish/QVFilterSwitchView.h"
#include "Class/Controllers/Publish/QVPublishPlayer.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Platform/Media/AudioFile.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Class/Controllers/Publish/QVPublishProgressCell.h"
#include "Class/Controllers/Publish/QVPublishProgressCellItem.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/Publish/QVPublishProgressQueueManager.h"
#include "Class/Controllers/Publish/QVPublishSuccedShareCellItem.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVAudioRecorder.h"
#include "Class/Controllers/RUXI-Common/QVProgressBar.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TQTokenField.h"
#include "Class/Controllers/RUXI-Common/TQTokenFieldView.h"
#include "Class/RUXI-Common/Images/GQImageCropViewController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/Media/VirtualMicrophone.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"
#include "tests/Class/Publish/PublishTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/DemoSignIn.h"
#include "tests/support/client/ScreenHost.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

class PublishDevServer : public devservertest::ServiceSuite<6, 12, 52> {
 protected:
  void SetUp() override {
    ServiceSuite::SetUp();
    // Signed in as the demo account through the password grant (the session and its cookie).
    ASSERT_FALSE(testsupport::signInDemo("13800000001", 120, [] { return service().log(); }).empty());
    ASSERT_EQ(WSQVAccountItem::getInstance()->uid(), one("SELECT id FROM users WHERE mobile='13800000001'"));
    // No rating prompt in the way: it was answered a moment ago.
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
  }
  static std::string one(const std::string& sql) {
    auto rows = service().query(sql);
    return rows.empty() ? std::string() : rows[0];
  }
  // Whether the job's upload succeeded within two minutes; else what the
  // client announced and what the service heard.
  ::testing::AssertionResult published(const publishtest::PublishLog& log, const QVPostSession& job) {
    if (host.waitFor([&] { return log.count("RUXIPublishSucceed:" + job.sessionId()) == 1; }, 120))
      return ::testing::AssertionSuccess();
    std::string heard;
    for (const auto& line : log.lines) heard += line + "\n";
    return ::testing::AssertionFailure() << heard << service().log();
  }
  testsupport::ScreenHost host;
};

bool isRuxiRed(uint32_t p) { return red(p) > 190 && green(p) < 90 && blue(p) < 90; }

TEST_F(PublishDevServer, ACommittedJobShowsItsProgressThenThePostOnTheFollowedTimeline) {
  publishtest::PublishLog log;
  auto tabs = QVMainTabViewController::make();
  auto home = std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs->viewControllerForIndex(0));
  ASSERT_NE(home, nullptr) << "the first tab is the home container";
  home->switchToTypeAnimated(QVTimelineScrollViewController::kPostType, false);
  host.open(tabs);
  host.settle();
  auto start = std::dynamic_pointer_cast<QVTimelinePostViewController>(home->viewControllerForIndex(2));
  ASSERT_NE(start, nullptr) << "its third page is the followed timeline";
  ASSERT_TRUE(host.waitFor([&] { return !start->rows().isEmpty(); }, 120));
  // The service's ad row (and its separator) leads the list; the publishing rows come under it.
  ASSERT_TRUE(
      host.waitFor([&] { return start->adCellItem() && start->rows().cellItemForRow(0) == start->adCellItem(); }, 120));
  host.settle();
  const uint64_t top = 2;

  // A job as the compose screens leave it: a colourful photo, a recording, a caption and a channel.
  auto job = QVPostSession::init();
  std::vector<uint32_t> pixels(320 * 320);
  for (int y = 0; y < 320; ++y) {
    for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = 0xFF000000u | (x * 255 / 320) << 16 | 40u << 8 | 200u;
  }
  const std::string photo = job->fileDir() + "/image_320_320.jpg";
  ASSERT_TRUE(fnd::FileManager::writeFile(photo, ui::Image::fromPixels(320, 320, pixels)->jpegData(0.92), true));
  const std::string sound = job->fileDir() + "/1700000000.caf";
  ASSERT_TRUE(fnd::FileManager::copyItem(testsupport::sourceDir() + "/resources/FM.caf", sound));
  job->setImageFilePath(photo);
  job->setAudioFilePath(sound);
  job->setCaption(std::string("夜里的声音"));
  job->setCaptionEx(std::string("夜里的声音"));
  const std::string tag = one("SELECT name FROM tags ORDER BY id LIMIT 1");
  ASSERT_FALSE(tag.empty());
  job->setTags({tag});
  job->setSyncToWechat(false);

  // The commit: uploads side by side, the row saved committed, "Send Fake Post".
  job->setImageResponseId(std::nullopt);
  job->uploadImage();
  job->uploadAudio();
  job->setCommitted(true);
  job->syncToCoreData();
  auto row = DatabaseManager::getInstance()->waitingPostWithId(job->sessionId());
  auto item = QVPublishProgressItem::itemWithPostItem(QVPostItem::itemWithWaitingPost(*row));
  item->setUploadProgress(job->uploadProgress());
  fnd::NotificationCenter::defaultCenter().post(kQVSendFakePostNotification, item);
  host.settle();
  // The service holds its replies (stopped) while the row is looked at: the
  // row slides in over its insertion's duration, and the job stays where it is.
  ASSERT_EQ(::kill(service().pid(), SIGSTOP), 0);
  struct Resume {
    pid_t pid;
    ~Resume() { ::kill(pid, SIGCONT); }
  } resume{service().pid()};
  // The progress row enters when the timeline shows again (the compose screens over it have gone).
  start->viewDidAppear(false);
  ASSERT_TRUE(host.finishAnimations(5, true));

  auto progress = std::dynamic_pointer_cast<QVPublishProgressCellItem>(start->rows().cellItemForRow(top));
  ASSERT_NE(progress, nullptr) << "the progress row at the top of the first tab's list, under the ad";
  EXPECT_EQ(progress->progressItem()->qvId(), job->sessionId());
  auto cell = std::dynamic_pointer_cast<QVPublishProgressCell>(
      start->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(static_cast<long>(top), 0)));
  ASSERT_NE(cell, nullptr);
  auto uploading = host.render();
  uploading.write("first-tab-uploading");
  const ui::Rect photoRect = cell->avatarView()->convertRectToView(cell->avatarView()->bounds(), nullptr);
  EXPECT_GT(uploading.countWhere(photoRect, [](uint32_t p) { return testsupport::pixels::isColourful(p); }), 1000u)
      << "the job's photo";
  const ui::Rect bar = cell->progressBar()->convertRectToView(cell->progressBar()->bounds(), nullptr);
  EXPECT_GT(uploading.countWhere(bar, isRuxiRed), 100u) << "the bar at 0.4";
  ::kill(service().pid(), SIGCONT);

  ASSERT_TRUE(published(log, *job));
  host.settle();
  // A post into a channel: the prompt and its card wait for the next appearance, above the first post.
  start->viewDidAppear(false);
  host.settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<QVPublishSuccedShareCellItem>(start->rows().cellItemForRow(top)));
  auto card = start->rows().cellItemForRow(top + 2);
  ASSERT_TRUE(card && card->as<QVPostFeedItem>());
  auto post = card->as<QVPostFeedItem>()->postItem();
  const std::string postId = post->qvId().value_or("");
  EXPECT_EQ(one("SELECT caption FROM posts WHERE id=" + postId), "夜里的声音");
  EXPECT_EQ(one("SELECT count(*) FROM post_tags JOIN tags ON tags.id=post_tags.tag_id WHERE post_id=" + postId +
                " AND tags.name='" + tag + "'"),
            "1");
  EXPECT_EQ(one("SELECT audio_length FROM posts WHERE id=" + postId), "8");
  // The row is gone from the store, the job's folder stays.
  EXPECT_FALSE(DatabaseManager::getInstance()->hasWaitingPostWithId(job->sessionId()));
  EXPECT_TRUE(fnd::FileManager::fileExists(photo));
  // The new post's card shows the photo the service serves.
  auto cardCell = std::dynamic_pointer_cast<QVPostFeedCell>(
      start->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(static_cast<long>(top) + 2, 0)));
  ASSERT_NE(cardCell, nullptr);
  const bool photoShown = host.waitFor(
      [&] {
        auto shot = host.render();
        const ui::Rect cardRect = cardCell->convertRectToView(cardCell->bounds(), nullptr);
        return shot.countWhere(cardRect, [](uint32_t p) { return blue(p) > 150 && green(p) < 90; }) > 5000u;
      },
      120);
  host.settle();
  host.render().write("first-tab-published");
  EXPECT_TRUE(photoShown) << "the card shows the photo the service serves: " << post->imageUrlL().value_or("") << "\n"
                          << service().log().substr(service().log().size() > 2500 ? service().log().size() - 2500 : 0);
  const std::string serviceLog = service().log();
  const size_t image = serviceLog.find("/api/v1/upload/image");
  const size_t audio = serviceLog.find("/api/v1/upload/audio");
  const size_t created = serviceLog.find("POST /api/v1/post");
  ASSERT_NE(image, std::string::npos);
  ASSERT_NE(audio, std::string::npos);
  ASSERT_NE(created, std::string::npos);
  EXPECT_GT(created, std::max(image, audio)) << "the post after both uploads";
  EXPECT_EQ(serviceLog.find("POST /api/v1/post", created + 1), std::string::npos) << "one post";
}

// ---- The whole road, as a person takes it ----

// The microphone: a 440 Hz voice.
int16_t roadMicrophone(int64_t frame, uint32_t) {
  return static_cast<int16_t>(std::lround(9000 * std::sin(2 * M_PI * 440 * static_cast<double>(frame) / 16000)));
}

// Sign changes per second of 16-bit mono samples between two times (twice the pitch).
double roadCrossingsPerSecond(const std::vector<int16_t>& samples, int rate, double from, double to) {
  size_t a = static_cast<size_t>(from * rate), b = std::min(samples.size(), static_cast<size_t>(to * rate));
  size_t crossings = 0;
  for (size_t i = a + 1; i < b; ++i) crossings += (samples[i - 1] < 0) != (samples[i] < 0);
  return b > a ? static_cast<double>(crossings) * rate / static_cast<double>(b - a) : 0;
}

class PublishRoad : public PublishDevServer {
 protected:
  void SetUp() override {
    PublishDevServer::SetUp();
    ui::AlertView::resetForTesting();
    svc::PhotoLibrary::setFolder(pictures.path());
    media::AudioHardware::shared().setInputDevice(std::make_shared<media::VirtualMicrophone>(16000, 1, roadMicrophone));
    media::AudioHardware::shared().setOutputDevice(sink);
  }
  void TearDown() override {
    svc::PhotoLibrary::setFolder("");
    fnd::RunLoop::main().drain();
    PublishDevServer::TearDown();
  }
  std::shared_ptr<JXNavigationController> flow() const {
    auto home = JXPublishManager::getInstance()->publishIndexViewController();
    auto nav = home ? std::dynamic_pointer_cast<JXNavigationController>(home->navigationController()) : nullptr;
    return nav && nav->presentingViewController() ? nav : nullptr;
  }
  // Waits until the compose flow's top screen is of class T, then a second for its animation.
  template <typename T>
  std::shared_ptr<T> waitForTop() {
    std::shared_ptr<T> top;
    host.waitFor(
        [&] {
          auto nav = flow();
          top = nav ? std::dynamic_pointer_cast<T>(nav->topViewController()) : nullptr;
          return top != nullptr;
        },
        30);
    host.waitFor([] { return false; }, 1);
    return top;
  }
  // A tap on the flow bar's outermost left or right item.
  void tapFlowBarItem(bool right) {
    ASSERT_NE(flow(), nullptr);
    const auto& bar = flow()->navigationBar();
    bar->layoutIfNeeded();
    const auto& views = right ? bar->rightItemViews() : bar->leftItemViews();
    ASSERT_FALSE(views.empty());
    const auto& view = views.front();
    host.driver().tap(view->convertPointToView({view->bounds().width() / 2, view->bounds().height() / 2}, nullptr));
    host.settle();
  }
  // The running client (the main tabs under the application's navigation
  // controller); its publish tab opens the publish home, which is answered
  // (nil when the flow did not open).
  std::shared_ptr<JXPublishIndexViewController> openPublishHome() {
    AppDelegate::installPublishing();
    auto delegate = AppDelegate::sharedAppDelegate();
    auto tabs = QVMainTabViewController::getInstance();
    delegate->setStartScreenMaker([tabs] { return tabs; });
    delegate->setMainTabViewController(tabs);
    host.window().setRootViewController(delegate->navigationController());
    host.settle();
    host.driver().tap({375.0 / 3 * 1.5, 667 - 25});
    if (!host.waitFor([&] { return flow() != nullptr; })) return nullptr;
    host.waitFor([] { return false; }, 1);
    return JXPublishManager::getInstance()->publishIndexViewController();
  }
  // On the cover screen: "添加封面", "从手机相册选择", the library's one photo
  // picked, and used in the cropper (pictured as cropShot when one is named);
  // the job then has its cover and the picker is gone.
  void pickCoverFromLibrary(JXPublishCameraViewController& cover, const QVPostSession& job,
                            const char* cropShot = nullptr) {
    host.driver().tapView(*cover.captureButton());
    host.settle();
    host.driver().chooseActionSheetButton(1);
    ASSERT_TRUE(host.waitFor([&] { return cover.imagePicker() != nullptr; }));
    host.waitFor([] { return false; }, 1);
    auto assets = svc::PhotoLibrary().assets();
    ASSERT_EQ(assets.size(), 1u);
    cover.imagePicker()->imagePickerController()->pickAsset(assets.front());
    std::shared_ptr<GQImageCropViewController> crop;
    ASSERT_TRUE(host.waitFor([&] {
      auto top = cover.imagePicker() ? cover.imagePicker()->imagePickerController()->topViewController() : nullptr;
      crop = std::dynamic_pointer_cast<GQImageCropViewController>(top);
      return crop && crop->useButton() && crop->useButton()->isEnabled();
    }));
    host.waitFor([] { return false; }, 1);
    if (cropShot) host.render().write(cropShot);
    host.driver().tapView(*crop->useButton());
    ASSERT_TRUE(host.waitFor([&] { return job.imageFilePath().has_value() && cover.imagePicker() == nullptr; }));
    host.waitFor([] { return false; }, 1);
  }
  // Done on the cover screen: the send screen (in share), its title typed.
  void openSendScreenWithTitle(JXPublishCameraViewController& cover, const std::string& title,
                               std::shared_ptr<JXPublishShareViewController>* share) {
    host.driver().tapView(*cover.doneButon());
    *share = waitForTop<JXPublishShareViewController>();
    ASSERT_NE(*share, nullptr);
    host.driver().tapView(*(*share)->shareView()->postTitleView());
    ASSERT_TRUE(host.driver().typeText(title));
  }
  // On the send screen without a channel: "发布" brings the prompt, "确定"
  // the channel picker, where `channel` is typed (pictured as pickerShot when
  // one is named); back on the send screen with that channel, "发布" again
  // closes the flow.
  void addChannelAndSend(JXPublishShareViewController& share, const std::string& channel,
                         const char* pickerShot = nullptr) {
    tapFlowBarItem(true);
    EXPECT_TRUE(testsupport::alertSays(host, "给Ruxi添加频道",
                                       "添加频道后，会有更多人看到你的Ruxi，还可能会被小编推荐哦", {"取消", "确定"}));
    ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
    ASSERT_TRUE(host.waitFor([&] { return flow()->topViewController() == share.channelAddRootViewController(); }));
    host.waitFor([] { return false; }, 1);
    share.channelAddRootViewController()->tokenFieldView()->tokenField()->insertText(channel + ",");
    if (pickerShot) host.render().write(pickerShot);
    tapFlowBarItem(true);
    ASSERT_TRUE(host.waitFor([&] { return flow()->topViewController().get() == &share; }));
    host.waitFor([] { return false; }, 1);
    EXPECT_EQ(share.shareView()->channelView()->tagTitles(), std::vector<std::string>{channel});
    tapFlowBarItem(true);
    ASSERT_TRUE(host.waitFor([&] { return flow() == nullptr; }));
  }
  // A photo of the library made by ImageMagick: size ("WxH"), a gradient from
  // the top colour to the bottom one.
  void addLibraryPhoto(const std::string& name, const std::string& size, const std::string& top,
                       const std::string& bottom) {
    ASSERT_EQ(publishtest::run("convert -size " + size + " gradient:'" + top + "'-'" + bottom + "' -quality 92 '" +
                               pictures.file(name) + "'"),
              "");
  }
  // The service's first channel.
  static std::string firstChannel() { return one("SELECT name FROM tags ORDER BY id LIMIT 1"); }
  // A file of the service's data folder behind a media key.
  static std::string mediaPath(const std::string& key) {
    return service().dataDir() + "/" + one("SELECT path FROM media WHERE key='" + key + "'");
  }

  testsupport::TempDir pictures;
  std::shared_ptr<media::RecordingSink> sink = std::make_shared<media::RecordingSink>(16000, 1);
};

TEST_F(PublishRoad, AVoiceAPhotoATitleAndACaptionFromThePublishTabBecomeAPostOnTheService) {
  publishtest::PublishLog log;
  // A photo in the library: blue at the top, orange at the bottom, made by ImageMagick.
  ASSERT_NO_FATAL_FAILURE(addLibraryPhoto("evening.jpg", "1200x900", "#1030e0", "#f08010"));
  const std::string channel = firstChannel();
  ASSERT_FALSE(channel.empty());
  const std::string me = WSQVAccountItem::getInstance()->uid().value_or("");
  const std::string before = one("SELECT COALESCE(MAX(id), 0) FROM posts");

  // The running client's publish tab opens the publish home.
  auto home = openPublishHome();
  ASSERT_NE(home, nullptr);
  auto tabs = QVMainTabViewController::getInstance();
  const auto job = home->postSession();
  host.render().write("road-1-publish-home");

  // "录音": a voice in two segments (the recorder keeps whole buffers, 0.1 s each, of a paused segment).
  host.driver().tapView(*home->recordButton());
  auto record = waitForTop<JXPublishRecordViewController>();
  ASSERT_NE(record, nullptr);
  host.driver().tapView(*record->recordButton());
  fnd::RunLoop::main().runFor(2.0);
  host.render().write("road-2-recording");
  host.driver().tapView(*record->recordButton());
  fnd::RunLoop::main().runFor(0.5);
  host.driver().tapView(*record->recordButton());
  fnd::RunLoop::main().runFor(1.5);
  host.driver().tapView(*record->recordButton());
  fnd::RunLoop::main().runFor(0.5);
  ASSERT_NE(job->audioFilterItem(), nullptr);
  const double recorded = job->audioFilterItem()->audioDuration();
  EXPECT_NEAR(recorded, 3.5, 0.2);
  host.render().write("road-3-recorded");

  // Done: the cover step; the photo from the library through the picker and the cropper.
  host.driver().tapView(*record->doneButon());
  auto cover = waitForTop<JXPublishCameraViewController>();
  ASSERT_NE(cover, nullptr);
  ASSERT_NO_FATAL_FAILURE(pickCoverFromLibrary(*cover, *job, "road-4-crop"));
  auto covered = host.render();
  covered.write("road-5-cover");
  EXPECT_GT(covered.countWhere({20, 20, 335, 280}, [](uint32_t p) { return testsupport::pixels::isColourful(p); }),
            50000u);

  // Done again: the send screen; a title and a caption typed.
  std::shared_ptr<JXPublishShareViewController> share;
  ASSERT_NO_FATAL_FAILURE(openSendScreenWithTitle(*cover, "晚霞", &share));
  host.driver().tapView(*share->shareView()->contentTextField());
  ASSERT_TRUE(host.driver().typeText("傍晚的海边，听"));
  host.settle();
  host.render().write("road-6-send");
  EXPECT_EQ(share->shareView()->postTitleView()->text(), "晚霞");
  EXPECT_EQ(share->contentText(), std::optional<std::string>("傍晚的海边，听"));

  // "发布": no channel yet, so the prompt; "确定" opens the channel picker, one channel is typed; sent.
  ASSERT_NO_FATAL_FAILURE(addChannelAndSend(*share, channel, "road-7-channel"));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(log.count(kQVSendFakePostNotification), 1u);

  // Back on the followed timeline, which shows the upload, then the post.
  EXPECT_EQ(tabs->currentTabIndex(), 0);
  auto timelines = std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs->viewControllerForIndex(0));
  ASSERT_NE(timelines, nullptr);
  EXPECT_EQ(timelines->currentViewControllerIndex(), JXPublishIndexViewController::kFollowedTimelinePage);
  auto followed = std::dynamic_pointer_cast<QVTimelinePostViewController>(
      timelines->viewControllerForIndex(JXPublishIndexViewController::kFollowedTimelinePage));
  ASSERT_NE(followed, nullptr);
  ASSERT_TRUE(published(log, *job));
  host.settle();

  // The service holds the post: the signed-in author, the caption, the title, the channel.
  const std::string postId = one("SELECT MAX(id) FROM posts");
  ASSERT_GT(std::stoll(postId), std::stoll(before));
  EXPECT_EQ(one("SELECT user_id FROM posts WHERE id=" + postId), me);
  EXPECT_EQ(one("SELECT caption FROM posts WHERE id=" + postId), "傍晚的海边，听");
  EXPECT_EQ(one("SELECT title FROM posts WHERE id=" + postId), "晚霞");
  EXPECT_EQ(one("SELECT t.name FROM post_tags pt JOIN tags t ON t.id=pt.tag_id WHERE pt.post_id=" + postId), channel);

  // Its picture as ImageMagick reads it: a 640-point square JPEG, blue above, orange below.
  const std::string picture = mediaPath(one("SELECT image FROM posts WHERE id=" + postId));
  EXPECT_EQ(publishtest::run("identify -format '%m %w %h' '" + picture + "'"), "JPEG 640 640");
  const auto rgbAt = [&](int x, int y) {
    const std::string p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    return publishtest::run("convert '" + picture + "' -format '%[fx:int(255*" + p + ".r)] %[fx:int(255*" + p +
                            ".b)]' info:");
  };
  int topRed = 0, topBlue = 0, bottomRed = 0, bottomBlue = 0;
  ASSERT_EQ(std::sscanf(rgbAt(320, 60).c_str(), "%d %d", &topRed, &topBlue), 2);
  ASSERT_EQ(std::sscanf(rgbAt(320, 580).c_str(), "%d %d", &bottomRed, &bottomBlue), 2);
  EXPECT_GT(topBlue, topRed + 80) << "blue at the top";
  EXPECT_GT(bottomRed, bottomBlue + 80) << "orange at the bottom";

  // Its sound as ffprobe and ffmpeg read it: an MP3 (as the service's other voices) of one
  // channel, as long as the recording (and the encoders' padding), the 440 Hz voice.
  const std::string sound = mediaPath(one("SELECT audio FROM posts WHERE id=" + postId));
  const std::string probe = publishtest::run(
      "ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,channels -show_entries "
      "format=duration -of default=nw=1:nk=1 '" +
      sound + "'");
  char codec[16] = {};
  double channels = 0, seconds = 0;
  ASSERT_EQ(std::sscanf(probe.c_str(), "%15s %lf %lf", codec, &channels, &seconds), 3) << probe;
  EXPECT_STREQ(codec, "mp3");
  EXPECT_EQ(channels, 1);
  EXPECT_GE(seconds, recorded - 0.05);
  EXPECT_LE(seconds, recorded + 0.25);
  EXPECT_NEAR(std::stod(one("SELECT audio_length FROM posts WHERE id=" + postId)), recorded, 0.6);
  testsupport::TempDir decoded;
  ASSERT_EQ(publishtest::run("ffmpeg -v error -i '" + sound + "' -f s16le -ac 1 -ar 16000 '" +
                             decoded.file("voice.raw") + "'"),
            "");
  const fnd::Bytes raw = fnd::FileManager::readFile(decoded.file("voice.raw")).value_or(fnd::Bytes());
  std::vector<int16_t> voice(raw.size() / 2);
  std::memcpy(voice.data(), raw.data(), voice.size() * 2);
  EXPECT_NEAR(roadCrossingsPerSecond(voice, 16000, 0.5, 2.5), 880, 20) << "the microphone's 440 Hz";

  // The followed timeline shows the post's card with its picture, at the next appearance.
  followed->viewDidAppear(false);
  host.settle();
  std::shared_ptr<QVPostItem> shown;
  size_t cardRow = 0;
  for (size_t row = 0; row < followed->rows().cellItemsCount() && !shown; ++row) {
    auto item = followed->rows().cellItemForRow(row);
    if (item && item->as<QVPostFeedItem>() && item->as<QVPostFeedItem>()->postItem()->qvId() == postId) {
      shown = item->as<QVPostFeedItem>()->postItem();
      cardRow = row;
    }
  }
  ASSERT_NE(shown, nullptr) << "the new post's card on the followed timeline";
  EXPECT_EQ(shown->title(), std::optional<std::string>("晚霞"));
  followed->tableView()->scrollToRowAtIndexPath({0, static_cast<long>(cardRow)}, ui::TableViewScrollPosition::Top,
                                                false);
  host.settle();
  auto cardCell =
      std::dynamic_pointer_cast<QVPostFeedCell>(followed->tableView()->cellForRowAtIndexPath({0, long(cardRow)}));
  ASSERT_NE(cardCell, nullptr);
  const bool photoShown = host.waitFor(
      [&] {
        auto shot = host.render();
        const ui::Rect card = cardCell->convertRectToView(cardCell->bounds(), nullptr);
        return shot.countWhere(card, [](uint32_t p) { return blue(p) > 150 && red(p) < 90; }) > 3000u &&
               shot.countWhere(card, [](uint32_t p) { return red(p) > 180 && blue(p) < 90 && green(p) > 70; }) > 3000u;
      },
      120);
  host.settle();
  host.render().write("road-8-timeline");
  EXPECT_TRUE(photoShown) << "the card shows the picture the service serves";

  // Its play button plays the service's sound into the speaker.
  const auto& button = cardCell->audioPlayButton();
  host.driver().tapView(*button);
  auto player = QVTFeedPlayer::getInstance();
  ASSERT_TRUE(host.waitFor([&] { return player->isPlayingWithUrl(shown->audioItem()->url()); }, 120));
  ASSERT_TRUE(host.waitFor([&] { return sink->samples().size() > 16000u; }, 120));
  host.render().write("road-9-playing");
}

// A recommended sound from the service's own list, as a person picks it: the
// publish tab, "推荐音乐", a row, confirm, a cover, a title, a channel, sent. The
// post goes out with the listed sound's id (no sound upload) and the service
// stores it with that sound.
TEST_F(PublishRoad, ARecommendedSoundFromTheServicesListBecomesAStoredPostWithThatSound) {
  publishtest::PublishLog log;
  ASSERT_NO_FATAL_FAILURE(addLibraryPhoto("dusk.jpg", "800x800", "#1030e0", "#f08010"));
  const std::string channel = firstChannel();
  const std::string before = one("SELECT COALESCE(MAX(id), 0) FROM posts");
  const size_t logBefore = service().log().size();
  auto home = openPublishHome();
  ASSERT_NE(home, nullptr);
  const auto job = home->postSession();
  host.driver().tapView(*home->recommendMusicButton());
  auto list = waitForTop<JXRecommendMusicListViewController>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(host.waitFor([&] { return !list->musicRows().empty(); }, 60)) << service().log();
  const auto listed = list->musicRows().front()->rawObject().objectAs<QVMusicItem>();
  ASSERT_TRUE(listed && listed->audioItem());
  const std::string soundId = listed->audioItem()->qvId().value_or("");
  ASSERT_FALSE(soundId.empty()) << "the service lists its sound with its id inside the audio item";
  const auto table = list->tableView();
  const auto firstRow = table->convertRectToView(table->rectForRowAtIndexPath({0, 0}), nullptr);
  host.driver().tap({firstRow.x() + 60, firstRow.midY()});
  ASSERT_TRUE(host.waitFor([&] { return list->confrimButton()->isEnabled(); }));
  host.driver().tapView(*list->confrimButton());

  // The cover from the photo library, through the picker and the cropper.
  auto cover = waitForTop<JXPublishCameraViewController>();
  ASSERT_NE(cover, nullptr);
  ASSERT_NE(job->audioFilterItem(), nullptr);
  EXPECT_EQ(job->audioFilterItem()->remoteFilteredAudioId(), soundId);
  ASSERT_NO_FATAL_FAILURE(pickCoverFromLibrary(*cover, *job));

  // The send screen: a title, a channel, "发布".
  std::shared_ptr<JXPublishShareViewController> share;
  ASSERT_NO_FATAL_FAILURE(openSendScreenWithTitle(*cover, "晚风", &share));
  ASSERT_NO_FATAL_FAILURE(addChannelAndSend(*share, channel));
  ASSERT_TRUE(published(log, *job));

  // The service stores the post with the listed sound; no sound was uploaded.
  const std::string postId = one("SELECT MAX(id) FROM posts");
  ASSERT_GT(std::stoll(postId), std::stoll(before));
  EXPECT_EQ(one("SELECT title FROM posts WHERE id=" + postId), "晚风");
  EXPECT_EQ(one("SELECT audio FROM posts WHERE id=" + postId), soundId);
  EXPECT_EQ(one("SELECT t.name FROM post_tags pt JOIN tags t ON t.id=pt.tag_id WHERE pt.post_id=" + postId), channel);
  EXPECT_EQ(service().log().find("/api/v1/upload/audio", logBefore), std::string::npos) << "the sound goes by its id";
  EXPECT_FALSE(DatabaseManager::getInstance()->hasWaitingPostWithId(job->sessionId())) << "no draft left";
}

// ---- Sound choices on the record screen ----

// The 16-bit samples of a PCM CAF within its regions ([start, end] frames), in order.
std::vector<int16_t> regionSamples(const std::string& path, const fnd::Value& regions) {
  std::unique_ptr<media::AudioFile> file;
  if (media::AudioFile::open(path, &file) != media::kNoErr) return {};
  std::vector<int16_t> all(file->packetCount());
  uint32_t bytes = static_cast<uint32_t>(all.size() * 2), packets = static_cast<uint32_t>(all.size());
  if (file->readPackets(&bytes, nullptr, 0, &packets, all.data()) != media::kNoErr) return {};
  all.resize(packets);
  std::vector<int16_t> out;
  for (size_t i = 0; i < regions.count(); ++i) {
    const auto start = static_cast<size_t>(regions[i][0].doubleValue());
    const auto end = std::min(all.size(), static_cast<size_t>(regions[i][1].doubleValue()));
    if (start < end)
      out.insert(out.end(), all.begin() + static_cast<long>(start), all.begin() + static_cast<long>(end));
  }
  return out;
}

// A choice's filter run offline on samples as the players drive it: the blocks
// in order, then silent blocks while the filter asks for a tail.
std::vector<int16_t> filteredOffline(const QVAudioFilterItem& choice, std::vector<int16_t> samples) {
  auto filter = QVMAudioFilter::filterWithItemBgMusicVolume(&choice, 0.5f);
  if (!filter) return samples;
  std::vector<int16_t> out;
  const uint32_t block = 8000;
  for (size_t at = 0; at < samples.size(); at += block) {
    const auto n = static_cast<uint32_t>(std::min<size_t>(block, samples.size() - at));
    const uint32_t kept = filter->doFilterSampleNumber(samples.data() + at, n);
    out.insert(out.end(), samples.begin() + static_cast<long>(at), samples.begin() + static_cast<long>(at + kept));
  }
  for (int blocks = 0; blocks < 100; ++blocks) {
    filter->addStoppedSampleCount(block);
    if (filter->shouldStop()) break;
    std::vector<int16_t> silence(block, 0);
    const uint32_t kept = filter->doFilterSampleNumber(silence.data(), block);
    out.insert(out.end(), silence.begin(), silence.begin() + kept);
  }
  return out;
}

// Where `heard` holds `expected` from some sample at or after `from`: the first
// non-silent sample of each lined up; -1 when there is none.
long alignedStart(const std::vector<int16_t>& heard, size_t from, const std::vector<int16_t>& expected) {
  size_t lead = 0;
  while (lead < expected.size() && expected[lead] == 0) ++lead;
  for (size_t i = from; i < heard.size(); ++i) {
    if (heard[i] != 0) return i >= lead ? static_cast<long>(i - lead) : -1;
  }
  return -1;
}

class RecordEffects : public PublishRoad {
 protected:
  void SetUp() override {
    PublishRoad::SetUp();
    // The static-file host is the service's, on plain HTTP as the program reaches it.
    setWSStaticHost("127.0.0.1:" + std::to_string(service().httpPort()));
    setWSStaticScheme("http");
    fnd::FileManager::removeItem(QVAudioFilterProvider::filterDownloadFolder());
  }
  void TearDown() override {
    setWSStaticHost("");
    setWSStaticScheme("");
    PublishRoad::TearDown();
  }
  // The running client's publish tab, "录音", a take of `seconds` (the strip
  // must not be there before it); the record screen, or nil.
  std::shared_ptr<JXPublishRecordViewController> openRecordScreenAndTake(double seconds) {
    auto home = openPublishHome();
    if (!home) return nullptr;
    host.driver().tapView(*home->recordButton());
    auto record = waitForTop<JXPublishRecordViewController>();
    if (!record) return nullptr;
    EXPECT_EQ(record->filterListView(), nullptr) << "no choices before a take";
    host.driver().tapView(*record->recordButton());
    fnd::RunLoop::main().runFor(seconds);
    host.driver().tapView(*record->recordButton());
    fnd::RunLoop::main().runFor(0.5);
    host.settle();
    return record;
  }
  // The strip's switch of a choice, scrolled into view first (as far as the strip scrolls).
  std::shared_ptr<QVFilterSwitchView> switchNamed(JXPublishRecordViewController& record, const std::string& name) {
    auto strip = record.filterListView();
    if (!strip) return nullptr;
    const long index = strip->filterViewIndexWithFilterName(name);
    if (index < 0) return nullptr;
    auto button = strip->filterSwitchViews()[static_cast<size_t>(index)];
    const auto& scroll = strip->scrollView();
    const double end = std::max(0.0, scroll->contentSize().width - scroll->bounds().width());
    scroll->setContentOffset(
        {std::min(end, std::max(0.0, button->frame().maxX() + QVFilterListView::kSpacing - scroll->bounds().width())),
         0},
        false);
    host.settle();
    return button;
  }
  void choose(JXPublishRecordViewController& record, const std::string& name) {
    auto button = switchNamed(record, name);
    ASSERT_NE(button, nullptr) << name;
    host.driver().tapView(*button);
    host.settle();
  }
  // Red device pixels over a switch's picture (its frame when chosen) and title.
  size_t redOver(const testsupport::ScreenPicture& shot, const QVFilterSwitchView& button) {
    return shot.countWhere(button.convertRectToView(button.bounds(), nullptr), isRuxiRed);
  }
  // The screen pictured as shotName; then, the choice named `marked` scrolled
  // into view, its switch carries the red mark and `unmarked` does not.
  void expectMarked(JXPublishRecordViewController& record, const char* shotName, const std::string& marked,
                    const QVFilterSwitchView& unmarked) {
    host.render().write(shotName);
    auto chosen = switchNamed(record, marked);
    ASSERT_NE(chosen, nullptr) << marked;
    auto shot = host.render();
    EXPECT_GT(redOver(shot, *chosen), 150u) << marked << " is marked";
    EXPECT_LT(redOver(shot, unmarked), 10u) << unmarked.filterItem()->btnText().value_or("") << " is not";
  }
  // What the speaker heard from `from` on, once the preview has ended, against the
  // choice's filter run offline on the kept take.
  void expectPreviewHeard(JXPublishRecordViewController& record, size_t from, const std::string& what) {
    ASSERT_TRUE(host.waitFor([&] { return record.player() && !record.player()->isPlaying(); }, 60)) << what;
    fnd::RunLoop::main().runFor(0.5);
    const auto& choice = record.lastSelectedFilter();
    const auto take = regionSamples(record.audioPath(), record.regions());
    ASSERT_GT(take.size(), 16000u * 2) << what;
    const auto expected = filteredOffline(*choice, take);
    const auto& heard = sink->samples();
    const long start = alignedStart(heard, from, expected);
    ASSERT_GE(start, 0) << what << ": nothing heard";
    ASSERT_GE(heard.size(), static_cast<size_t>(start) + expected.size()) << what;
    size_t differing = 0;
    for (size_t i = 0; i < expected.size(); ++i) differing += heard[static_cast<size_t>(start) + i] != expected[i];
    EXPECT_EQ(differing, 0u) << what << ": the preview differs from the filter run offline";
    size_t plainSame = 0;
    for (size_t i = 0; i < take.size(); ++i) plainSame += heard[static_cast<size_t>(start) + i] == take[i];
    EXPECT_LT(plainSame, take.size() / 2) << what << ": the plain take was heard";
  }
};

// Choosing on the record screen: the strip of sound choices after the first kept
// take, "Original" marked; an effect (the echo of "Stage"), then a loop the
// static host serves (fetched first, a spinner while it comes), each the job's
// archived choice and heard at once through it, sample for sample as the
// filter run offline makes it; a loop whose fetch fails says so and keeps the
// choice; the post published sped up ("Accelerate"): the service's sound is
// the converted one.
TEST_F(RecordEffects, TheStripChoosesAnEffectAndALoopThePreviewPlaysThemAndThePostCarriesTheEffect) {
  ASSERT_NO_FATAL_FAILURE(addLibraryPhoto("field.jpg", "900x900", "#20b040", "#f0d020"));
  const std::string channel = firstChannel();
  auto record = openRecordScreenAndTake(3.0);
  ASSERT_NE(record, nullptr);
  const auto job = record->session();

  // After the 3-second take: the strip, "Original" chosen, then the effects and loops.
  auto strip = record->filterListView();
  ASSERT_NE(strip, nullptr);
  std::vector<std::string> names;
  for (const auto& button : strip->filterSwitchViews()) names.push_back(button->filterItem()->btnText().value_or(""));
  EXPECT_EQ(names,
            (std::vector<std::string>{"Original", "Happy", "HipHop", "Relax", "Cat", "Cow", "Accelerate", "Stage"}));
  ASSERT_NE(job->audioFilterItem(), nullptr);
  EXPECT_EQ(job->audioFilterItem()->btnText(), std::optional<std::string>("Original"));
  const double recorded = job->audioFilterItem()->audioDuration();
  EXPECT_NEAR(recorded, 3.0, 0.2);
  expectMarked(*record, "effects-1-strip", "Original", *strip->filterSwitchViews()[1]);

  // An effect: the job's choice (and its archive), heard at once through the echo.
  size_t from = sink->samples().size();
  choose(*record, "Stage");
  ASSERT_EQ(job->audioFilterItem(), record->lastSelectedFilter());
  EXPECT_EQ(job->audioFilterItem()->btnText(), std::optional<std::string>("Stage"));
  EXPECT_EQ(job->audioFilterItem()->filterType(), kQVAudioFilterTypePreset);
  EXPECT_DOUBLE_EQ(job->audioFilterItem()->audioDuration(), recorded);
  auto archived = std::dynamic_pointer_cast<QVAudioFilterItem>(
      QVFilterItem::readFromDataFile(job->audioFilterItemPath().value_or("")));
  ASSERT_NE(archived, nullptr);
  EXPECT_EQ(archived->btnText(), std::optional<std::string>("Stage"));
  EXPECT_EQ(archived->localOriginalAudioPath(), std::optional<std::string>(record->audioPath()));
  expectMarked(*record, "effects-2-stage", "Stage", *strip->filterSwitchViews()[0]);
  expectPreviewHeard(*record, from, "Stage");

  // A loop not yet in the download folder: fetched from the static host first.
  const std::string happyFile =
      QVAudioFilterProvider::localPathForDownloadableBuildinFilterWithFilterName("Happy").value_or("");
  ASSERT_FALSE(fnd::FileManager::fileExists(happyFile));
  from = sink->samples().size();
  auto happy = switchNamed(*record, "Happy");
  host.driver().tapView(*happy);
  ASSERT_TRUE(record->downloadingFilter() || fnd::FileManager::fileExists(happyFile));
  if (record->downloadingFilter()) {
    EXPECT_TRUE(record->downloadIndicator() && record->downloadIndicator()->isAnimating())
        << "a spinner while it comes";
    EXPECT_EQ(job->audioFilterItem()->btnText(), std::optional<std::string>("Stage")) << "not chosen until it came";
  }
  ASSERT_TRUE(host.waitFor([&] { return !record->downloadingFilter(); }, 60)) << service().log();
  host.settle();
  // The service writes a request's log line once its reply has gone out, so the
  // client can hold the file before the line is there: wait for it (real time).
  for (int i = 0; i < 3000 && service().log().find("GET /lib/audio/happy.caf") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(service().log().find("GET /lib/audio/happy.caf"), std::string::npos);
  ASSERT_TRUE(fnd::FileManager::fileExists(happyFile));
  EXPECT_EQ(job->audioFilterItem()->btnText(), std::optional<std::string>("Happy"));
  EXPECT_EQ(job->audioFilterItem()->filterType(), kQVAudioFilterTypeLoop);
  EXPECT_EQ(job->audioFilterItem()->localFilterPath(), std::optional<std::string>(happyFile));
  {
    auto shot = host.render();
    shot.write("effects-3-happy");
    EXPECT_GT(redOver(shot, *happy), 150u) << "Happy is marked";
  }
  expectPreviewHeard(*record, from, "Happy");

  // A loop whose fetch fails (the static host refuses): the person is told, Happy stays.
  setWSStaticHost("127.0.0.1:1");
  choose(*record, "Relax");
  ASSERT_TRUE(host.waitFor([&] { return !record->downloadingFilter(); }, 60));
  EXPECT_TRUE(testsupport::toastReads(host, "背景音乐下载失败，请稍后重试"));
  EXPECT_EQ(job->audioFilterItem()->btnText(), std::optional<std::string>("Happy"));
  EXPECT_FALSE(fnd::FileManager::fileExists(
      QVAudioFilterProvider::localPathForDownloadableBuildinFilterWithFilterName("Relax").value_or("")));
  {
    auto relax = switchNamed(*record, "Relax");
    auto shot = host.render();
    shot.write("effects-4-relax-failed");
    EXPECT_LT(redOver(shot, *relax), 10u) << "Relax is not marked";
    happy = switchNamed(*record, "Happy");
    EXPECT_GT(redOver(host.render(), *happy), 150u) << "Happy still is";
  }
  setWSStaticHost("127.0.0.1:" + std::to_string(service().httpPort()));

  // A second take: the strip hides while it records and the choice stays, now as long as both takes.
  host.driver().tapView(*record->recordButton());
  fnd::RunLoop::main().runFor(1.5);
  host.settle();
  EXPECT_TRUE(strip->isHidden()) << "no choices while recording";
  host.driver().tapView(*record->recordButton());
  fnd::RunLoop::main().runFor(0.5);
  host.settle();
  EXPECT_FALSE(strip->isHidden());
  EXPECT_EQ(record->filterListView(), strip);
  EXPECT_EQ(job->audioFilterItem()->btnText(), std::optional<std::string>("Happy"));
  EXPECT_NEAR(job->audioFilterItem()->audioDuration(), recorded + 1.5, 0.25);
  const double both = job->audioFilterItem()->audioDuration();

  // The post sped up: on through the cover and the send screen.
  choose(*record, "Accelerate");
  ASSERT_EQ(job->audioFilterItem()->btnText(), std::optional<std::string>("Accelerate"));
  host.driver().tapView(*record->doneButon());
  auto cover = waitForTop<JXPublishCameraViewController>();
  ASSERT_NE(cover, nullptr);
  ASSERT_NO_FATAL_FAILURE(pickCoverFromLibrary(*cover, *job));
  std::shared_ptr<JXPublishShareViewController> share;
  ASSERT_NO_FATAL_FAILURE(openSendScreenWithTitle(*cover, "回声", &share));
  host.settle();
  publishtest::PublishLog log;
  ASSERT_NO_FATAL_FAILURE(addChannelAndSend(*share, channel));
  ASSERT_TRUE(published(log, *job));

  // The service's sound is the converted one: 1.6 times as fast, so shorter than
  // the take by as much (the plain take would be as long as it).
  const std::string postId = one("SELECT MAX(id) FROM posts");
  EXPECT_EQ(one("SELECT title FROM posts WHERE id=" + postId), "回声");
  const std::string sound = mediaPath(one("SELECT audio FROM posts WHERE id=" + postId));
  const std::string probe =
      publishtest::run("ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 '" + sound + "'");
  double seconds = 0;
  ASSERT_EQ(std::sscanf(probe.c_str(), "%lf", &seconds), 1) << probe;
  EXPECT_NEAR(seconds, both / 1.6, 0.25) << "sped up, not the plain takes of " << both << " s";
}

// A server that forbids the loops: the strip offers the plain take and the four
// voice effects only.
TEST_F(RecordEffects, WhenTheServerForbidsLoopsTheStripOffersOnlyTheFourEffects) {
  WSQVUserSettings::sharedConstantItem()->setAudioFilterForbidden(true);
  auto record = openRecordScreenAndTake(2.0);
  WSQVUserSettings::sharedConstantItem()->setAudioFilterForbidden(false);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->filterListView(), nullptr);
  std::vector<std::string> names;
  for (const auto& button : record->filterListView()->filterSwitchViews())
    names.push_back(button->filterItem()->btnText().value_or(""));
  EXPECT_EQ(names, (std::vector<std::string>{"Original", "Cat", "Cow", "Accelerate", "Stage"}));
  auto shot = host.render();
  shot.write("effects-forbidden");
  const auto& cat = record->filterListView()->filterSwitchViews()[1];
  EXPECT_GT(shot.countWhere(cat->convertRectToView(cat->bounds(), nullptr),
                            [](uint32_t p) { return red(p) > 190 && green(p) > 140 && blue(p) < 60; }),
            1000u)
      << "Cat's yellow tile is drawn";
}

}  // namespace
