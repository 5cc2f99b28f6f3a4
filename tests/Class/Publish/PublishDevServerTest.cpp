// A publish against the local service (tools/devserver) run as a program, in
// the running client: the main tabs open on the first tab's feed list, the
// demo account commits a job with a real photo and a real recording, the list
// shows the job's progress row at its top, then the success row and the new
// post's card with the photo the service serves; the post is in the service's
// database with its caption, channel and sound.
#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Feeds/QVPostFeedCell.h"
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressCell.h"
#include "Class/Controllers/Publish/QVPublishProgressCellItem.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/Publish/QVPublishProgressQueueManager.h"
#include "Class/Controllers/Publish/QVPublishSuccedShareCellItem.h"
#include "Class/Controllers/RUXI-Common/QVProgressBar.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/Image.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"
#include "tests/Class/Publish/PublishTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/client/ScreenHost.h"

namespace {

using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

class PublishDevServer : public devservertest::ServiceSuite<6, 12, 52> {
 protected:
  void SetUp() override {
    ServiceSuite::SetUp();
    // Signed in as the demo account through the password grant (the session and its cookie).
    auto outcome = std::make_shared<int>(0);
    auto token = std::make_shared<WSQVLoginOAuthToken>(
        "mobile", [outcome] { *outcome = 1; }, [outcome] { *outcome = -1; });
    token->setMobileNumber(std::string("13800000001"));
    token->setMobilePassword(testsupport::md5HexForTest("ruxi2026"));
    // The grant stores the session cookies only when it carries a token field.
    token->setAccessToken(std::string("placeholder"));
    token->load();
    ASSERT_TRUE(waitFor([outcome] { return *outcome != 0; }));
    ASSERT_EQ(*outcome, 1) << service().log();
    ASSERT_EQ(WSQVAccountItem::getInstance()->uid(), one("SELECT id FROM users WHERE mobile='13800000001'"));
    // No rating prompt in the way: it was answered a moment ago.
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
  }
  static std::string one(const std::string& sql) {
    auto rows = service().query(sql);
    return rows.empty() ? std::string() : rows[0];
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
  host.settle();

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
  // The progress row enters when the timeline shows again (the compose screens over it have gone).
  start->viewDidAppear(false);
  host.settle();

  auto progress = std::dynamic_pointer_cast<QVPublishProgressCellItem>(start->rows().cellItemForRow(0));
  ASSERT_NE(progress, nullptr) << "the progress row at the top of the first tab's list";
  EXPECT_EQ(progress->progressItem()->qvId(), job->sessionId());
  auto cell = std::dynamic_pointer_cast<QVPublishProgressCell>(start->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  auto uploading = host.render();
  uploading.write("first-tab-uploading");
  const ui::Rect photoRect = cell->avatarView()->convertRectToView(cell->avatarView()->bounds(), nullptr);
  EXPECT_GT(uploading.countWhere(photoRect, [](uint32_t p) { return testsupport::pixels::isColourful(p); }), 1000u)
      << "the job's photo";
  const ui::Rect bar = cell->progressBar()->convertRectToView(cell->progressBar()->bounds(), nullptr);
  EXPECT_GT(uploading.countWhere(bar, isRuxiRed), 100u) << "the bar at 0.4";

  ASSERT_TRUE(host.waitFor([&] { return log.count("RUXIPublishSucceed:" + job->sessionId()) == 1; }, 120)) << [&] {
    std::string heard;
    for (const auto& line : log.lines) heard += line + "\n";
    return heard + service().log();
  }();
  host.settle();
  // A post into a channel: the prompt and its card wait for the next appearance, above the first post.
  start->viewDidAppear(false);
  host.settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<QVPublishSuccedShareCellItem>(start->rows().cellItemForRow(0)));
  auto card = start->rows().cellItemForRow(2);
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
  auto cardCell = std::dynamic_pointer_cast<QVPostFeedCell>(start->tableView()->cellForRowAtIndexPath({0, 2}));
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

}  // namespace
