// Recommended music from the local service (tools/devserver) run as a program,
// in the running client: the publish tab's home opens "推荐音乐", which pages
// by 20 through the service's list and ends in its footer row; a tap streams
// the song from the service and ticks it, a second tap stops it (the stop
// notification names the address), a third plays it again, another row moves
// the tick; confirm makes it the job's sound choice and opens the cover screen.
#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Publish/JXOneMusicCell.h"
#include "Class/Controllers/Publish/JXOneMusicCellItem.h"
#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/JXRecommendMusicListViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishItems.h"
#include "Class/Controllers/Publish/QVPublishPlayer.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Lists/QVEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/client/DemoSignIn.h"
#include "tests/Class/Publish/PublishTabTestSupport.h"
#include "tests/support/client/ScreenHost.h"

namespace {

using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

class MusicDevServer : public devservertest::ServiceSuite<6, 26, 57> {
 protected:
  void SetUp() override {
    ServiceSuite::SetUp();
    ASSERT_FALSE(testsupport::signInDemo("13800000001", 120, [] { return service().log(); }).empty());
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    media::AudioHardware::shared().setOutputDevice(sink);
  }
  testsupport::ScreenHost host;
  std::shared_ptr<media::RecordingSink> sink = std::make_shared<media::RecordingSink>(16000, 1);
};

bool isListRed(uint32_t p) { return red(p) > 170 && green(p) < 110 && blue(p) < 110; }

TEST_F(MusicDevServer, RecommendedMusicPagesFromTheServiceAndAuditionsOneSongAtATime) {
  auto home = publishtest::openPublishHomeFromTabs(host);
  ASSERT_TRUE(home);
  host.driver().tapView(*home->recommendMusicButton());
  std::shared_ptr<JXRecommendMusicListViewController> list;
  ASSERT_TRUE(host.waitFor(
      [&] {
        list = std::dynamic_pointer_cast<JXRecommendMusicListViewController>(
            home->navigationController()->topViewController());
        return list && list->musicRows().size() == 20;
      },
      60))
      << service().log();
  EXPECT_EQ(list->title(), "推荐音乐");
  EXPECT_EQ(list->session(), home->postSession());

  // The next page through the load-more row, then the footer.
  list->tableViewWillLoadingMore();
  ASSERT_TRUE(host.waitFor([&] { return list->musicRows().size() == 26; }, 60));
  host.settle();
  auto footer = std::dynamic_pointer_cast<QVEmptyCellItem>(list->dataSource()->lastCellItem());
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->tip(), "本榜单根据用户上传音乐次数排行");
  EXPECT_EQ(footer->cellHeight(), 65);
  auto rows = list->musicRows();
  const auto captions = service().query("SELECT caption FROM posts WHERE deleted=0 ORDER BY played DESC, id");
  ASSERT_EQ(captions.size(), 26u);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->songName(), captions[i]) << i;

  std::vector<std::string> stopped;
  auto token = fnd::NotificationCenter::defaultCenter().observe(
      kQVPublishPlayerStopNotification, [&](const fnd::Notification& n) {
        const fnd::Value url = fnd::BoxedValue::unbox(n.object);
        stopped.push_back(url.isString() ? url.string() : "");
      });
  auto tapRow = [&](long row) {
    auto table = list->tableView();
    const auto rect = table->convertRectToView(table->rectForRowAtIndexPath({0, row}), nullptr);
    host.driver().tap({rect.x() + 60, rect.midY()});
  };
  auto stream = [&] { return list->player()->streamPlayer(); };
  const std::string firstUrl = *rows[0]->songUrl();

  tapRow(0);
  ASSERT_TRUE(host.waitFor([&] { return stream()->state() == 2; }, 60)) << service().log();
  EXPECT_TRUE(rows[0]->ticked());
  EXPECT_TRUE(rows[0]->isPlaying());
  EXPECT_EQ(stream()->url(), firstUrl);
  EXPECT_EQ(list->currentAudioId(), rows[0]->rawObject().objectAs<QVMusicItem>()->audioItem()->qvId());
  EXPECT_TRUE(list->confrimButton()->isEnabled());
  ASSERT_NE(list->player()->progressTimer(), nullptr);
  auto picture = host.render();
  picture.write("recommended");
  // The red tick and the pause mark on the first row only.
  EXPECT_GT(picture.countWhere({375 - 70, 64, 40, 65}, isListRed), 30u);
  EXPECT_EQ(picture.countWhere({375 - 70, 64 + 65, 40, 65}, isListRed), 0u);

  // The same row again stops it; the stop names the address; the tick stays.
  tapRow(0);
  ASSERT_TRUE(host.waitFor([&] { return stream()->state() == 0 && !stopped.empty(); }, 10));
  EXPECT_EQ(stopped.back(), firstUrl);
  EXPECT_FALSE(rows[0]->isPlaying());
  EXPECT_TRUE(rows[0]->ticked());
  EXPECT_EQ(list->player()->progressTimer(), nullptr);
  // A third time plays it again from the start.
  tapRow(0);
  ASSERT_TRUE(host.waitFor([&] { return stream()->state() == 2; }, 60));
  EXPECT_EQ(stream()->url(), firstUrl);
  EXPECT_TRUE(rows[0]->isPlaying());

  // Another row moves the tick and plays its song instead.
  tapRow(1);
  ASSERT_TRUE(host.waitFor([&] { return stream()->state() == 2 && stream()->url() == rows[1]->songUrl(); }, 60));
  EXPECT_FALSE(rows[0]->ticked());
  EXPECT_FALSE(rows[0]->isPlaying());
  EXPECT_TRUE(rows[1]->ticked());
  EXPECT_TRUE(rows[1]->isPlaying());
  // Heard: the service's voice, not silence.
  host.waitFor([] { return false; }, 1.5);
  size_t loud = 0;
  for (int16_t v : sink->samples()) loud += std::abs(v) > 1000;
  EXPECT_GT(loud, 1000u);

  // Confirm: the server music becomes the job's choice; the cover screen follows.
  host.driver().tapView(*list->confrimButton());
  ASSERT_TRUE(host.waitFor([&] { return list->cameraViewController() != nullptr; }, 10));
  const auto& choice = home->postSession()->audioFilterItem();
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->audioType(), 4u);
  EXPECT_EQ(choice->audioTitle(), rows[1]->songName());
  EXPECT_DOUBLE_EQ(choice->audioDuration(), rows[1]->playDuration());
  EXPECT_EQ(choice->remoteFilteredAudioUrl(), rows[1]->songUrl());
  EXPECT_GT(choice->audioDuration(), 0);
  EXPECT_TRUE(host.waitFor([&] { return stream()->state() == 0; }, 5))
      << "leaving the list stops the audition: " << stream()->state();
}

}  // namespace
