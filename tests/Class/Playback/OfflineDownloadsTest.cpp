// Offline downloads: the cache action on a post, a completed stream cache
// copied without a request, a download through the loader with its progress
// and speed, pause and continue, a failure, a short file and the
// notifications every cache-aware view follows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVAudioPlayerX.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/Net/Reachability.h"
#include "Platform/UI/AlertView.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "tests/Class/Playback/PlaybackTestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenHost.h"

namespace {

using namespace playbacktest;

// Runs the offline manager and the resource loader together against the fixture's media server. An
// action on a post makes or toggles its row, the loader fetches the audio and reports to the
// manager, and the result shows in the row's state, in the notifications gathered in heard_ and in
// a file scrambled with this byte. The states seen here are 1 paused, 2 downloading, 3 cached and
// 5 for a post without a row. Tests that must catch a download midway hold the server's replies
// and release them later.
constexpr int kScramble = NQHTTPRequest::kDownloadScrambleByte;

// Signs in u1 and records the finish, error and progress notifications in the order they come. The
// observers write into heard_ through this, so they must not outlive the fixture.
class OfflineDownloadsTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    signIn("u1");
    manager_ = QVOfflineFileManager::getInstance();
    // The loader tells its delegate about progress and the end of a download, so the manager is
    // connected before a test starts one.
    QVResourceLoader::getInstance()->setCachedDownloadDelegate(manager_);
    mp3_ = readFileBytes(makeMp3(20.0));
    for (const char* name : {kQVCachedFileDownloadFinish, kQVCachedFileDownloadError, kQVCachedFileDownloading}) {
      tokens_.push_back(
          fnd::NotificationCenter::defaultCenter().observe(name, [this, name](const fnd::Notification& n) {
            // An entry is the notification's name, then "+row" if the row came along under that
            // same name, then "+cancel" for a cancelled download. A pause thus reads as
            // error+row+cancel and a server failure as error+row.
            std::string entry = name;
            if (!n.userInfo[name].isNil()) entry += "+row";
            if (n.userInfo["cancelDownload"].boolValue()) entry += "+cancel";
            heard_.push_back(entry);
          }));
    }
  }
  void TearDown() override {
    // Dropped before the base fixture is torn down, so that nothing posted during the teardown
    // reaches heard_.
    tokens_.clear();
    PlaybackFixture::TearDown();
  }
  std::shared_ptr<QVPostItem> audioPost(const std::string& id, const std::string& path) {
    return post(id, media_.url(path), "a1", 20);
  }
  int64_t stateOf(const std::shared_ptr<QVPostItem>& p) { return manager_->cachePostStateWithPostItem(p.get()); }
  std::string offlinePath(const std::string& name) { return fnd::AppHome::cachesPath() + "/tokyo/u1/" + name; }
  // Compares whole entries: counting "+row" leaves out those that end in "+row+cancel".
  size_t count(const std::string& entry) const { return size_t(std::count(heard_.begin(), heard_.end(), entry)); }
  std::shared_ptr<QVOfflineFileManager> manager_;
  std::string mp3_;
  std::vector<std::string> heard_;
  std::vector<fnd::NotificationCenter::Token> tokens_;
};

TEST_F(OfflineDownloadsTest, APostIsDownloadedScrambledWithItsProgress) {
  media_.put("/v/a.mp3", MediaFile{mp3_});
  auto a = audioPost("a", "/v/a.mp3");
  EXPECT_EQ(stateOf(a), 5);
  manager_->cachedFileAction(a);
  EXPECT_EQ(stateOf(a), 2);
  ASSERT_TRUE(runUntil([&] { return stateOf(a) == 3; }));
  EXPECT_EQ(count(std::string(kQVCachedFileDownloadFinish) + "+row"), 1u);
  // The number of progress reports depends on how the body arrives, so only a lower bound is
  // checked.
  EXPECT_GE(count(std::string(kQVCachedFileDownloading) + "+row"), 1u);
  auto row = manager_->offlineFileItems().front();
  EXPECT_EQ(row->downloadSize().uint64Value(), mp3_.size());
  EXPECT_EQ(row->totalSize().uint64Value(), mp3_.size());
  EXPECT_TRUE(row->fileEncode().boolValue());
  // The file is turned back by a separate Python helper, so a mistake in the program's own
  // scrambling can't cancel itself out.
  EXPECT_TRUE(pythonUnscrambled(offlinePath("a.mp3"), kScramble) == mp3_);
  EXPECT_EQ(sql("SELECT downloadState FROM CachedPost WHERE qvId = 'a'"), (std::vector<std::string>{"3"}));
  EXPECT_EQ(stats_->ofType(14).size(), 1u);
  // A cached post's control does nothing more.
  manager_->cachedFileAction(a);
  fnd::RunLoop::main().runFor(1);
  EXPECT_EQ(media_.requestsFor("/v/a.mp3").size(), 1u);
}

TEST_F(OfflineDownloadsTest, ACompletedStreamCacheIsCopiedWithoutARequest) {
  media::AudioHardware::shared().setOutputDevice(std::make_shared<media::RecordingSink>(16000, 1, false));
  media_.put("/v/s.mp3", MediaFile{mp3_});
  auto s = audioPost("s", "/v/s.mp3");
  auto player = std::make_shared<QVAudioPlayerX>();
  player->playWithUrlDuration(s->audioItem()->url(), 20);
  // The copy needs the finished stream cache. Acting on the post any earlier would test an
  // ordinary download instead.
  ASSERT_TRUE(runUntil([&] { return QVAudioPlayerX::completedCachePathForUrl(s->audioItem()->url()).has_value(); }));
  player->stop();
  // Playing made requests of its own. Their number is kept so that the check below shows the copy
  // added none.
  size_t requests = media_.requestsFor("/v/s.mp3").size();
  manager_->cachedFileAction(s);
  // The state is already 3 when the call returns, while the notification waits for the run loop.
  // Code that reacts to the notification therefore finds the row finished.
  EXPECT_EQ(stateOf(s), 3);
  EXPECT_TRUE(heard_.empty()) << "the finish comes on the next turn";
  fnd::RunLoop::main().runFor(0.01);
  EXPECT_EQ(heard_, (std::vector<std::string>{std::string(kQVCachedFileDownloadFinish) + "+row"}));
  EXPECT_EQ(media_.requestsFor("/v/s.mp3").size(), requests);
  EXPECT_TRUE(pythonUnscrambled(offlinePath("s.mp3"), kScramble) == mp3_);
  // The audio hardware is shared by the whole process, so the recording device is taken out again
  // for later tests.
  media::AudioHardware::shared().resetForTesting();
}

TEST_F(OfflineDownloadsTest, PauseContinueAndAFailureTurnTheRowToPaused) {
  media_.put("/v/p.mp3", MediaFile{mp3_});
  // With the reply held back the download can't finish before the second action, which has to meet
  // it in state 2.
  media_.holdReplies(true);
  auto p = audioPost("p", "/v/p.mp3");
  manager_->cachedFileAction(p);
  ASSERT_TRUE(runUntil([&] { return media_.requestsFor("/v/p.mp3").size() == 1; }));
  manager_->cachedFileAction(p);  // downloading: pause
  EXPECT_EQ(stateOf(p), 1);
  // The row turns to 1 within the call, but the cancelled download reports later. That late report
  // must leave the state at 1.
  ASSERT_TRUE(runUntil([&] { return count(std::string(kQVCachedFileDownloadError) + "+row+cancel") == 1; }));
  EXPECT_EQ(stateOf(p), 1);
  media_.holdReplies(false);
  media_.release();
  manager_->cachedFileAction(p);  // paused: continue
  EXPECT_EQ(stateOf(p), 2);
  ASSERT_TRUE(runUntil([&] { return stateOf(p) == 3; }));

  media_.put("/v/gone.mp3", MediaFile{"missing", "text/html", 404});
  auto gone = audioPost("g", "/v/gone.mp3");
  manager_->cachedFileAction(gone);
  ASSERT_TRUE(runUntil([&] { return stateOf(gone) == 1; }));
  // Exactly one, although the pause above posted an error too: its entry ends in "+cancel" and
  // doesn't match.
  EXPECT_EQ(count(std::string(kQVCachedFileDownloadError) + "+row"), 1u);
  // The body of the 404 reply must not be left behind as if it were audio.
  EXPECT_FALSE(fnd::FileManager::fileExists(offlinePath("gone.mp3")));
}

TEST_F(OfflineDownloadsTest, AShortFileIsDeletedAndItsRowPaused) {
  media_.put("/v/q.mp3", MediaFile{mp3_});
  media_.holdReplies(true);
  auto q = audioPost("q", "/v/q.mp3");
  manager_->cachedFileAction(q);
  auto row = manager_->offlineFileItems().front();
  // The download itself goes away; the row stays downloading.
  QVResourceLoader::removeDownloadCachedPost(row);
  // Waits for the notification of the removed download and then clears the record, so that heard_
  // holds just what the finish below posts.
  ASSERT_TRUE(runUntil([&] { return !heard_.empty(); }));
  heard_.clear();
  row->setDownloadState(fnd::Value(int64_t{2}));
  // A total of 1000 against a file of 999 bytes: one missing byte is enough for the finish to be
  // treated as a failure.
  row->setTotalSize(fnd::Value(uint64_t{1000}));
  auto path = manager_->localPathForCachedPost(row);
  ASSERT_TRUE(path);
  writeFileBytes(*path, std::string(999, 'x'));
  manager_->cachedPostDownloadFinshed(row);
  EXPECT_EQ(row->downloadState().int64Value(), 1);
  // The expected total is given up together with the file. Both nil and 0 count as unknown.
  EXPECT_TRUE(row->totalSize().isNil() || row->totalSize().uint64Value() == 0);
  EXPECT_FALSE(fnd::FileManager::fileExists(*path));
  EXPECT_EQ(heard_, (std::vector<std::string>{std::string(kQVCachedFileDownloadError) + "+row"}));
  media_.holdReplies(false);
  media_.release();
}

TEST_F(OfflineDownloadsTest, ProgressIsCappedAndTheSpeedAveragedAtMostOnceASecond) {
  // Setting a state for an unknown id makes a listed row. No server is involved here; the reports
  // are made by hand.
  manager_->setCachePostStateWithPostId("r", 2);
  auto row = manager_->offlineFileItems().front();
  // Whole seconds count: start 0.1 s past one.
  time_.clock().advanceBy(std::ceil(fnd::now()) - fnd::now() + 0.1);
  // bytes is what one report adds, while size and speed are the values expected in the row
  // afterwards, the speed in bytes per second.
  struct Step {
    double advance;
    uint64_t bytes;
    uint64_t size;
    double speed;
  } steps[] = {
      {0, 100, 100, 0},       // the first report sets the total and the speed 0
      {0.5, 100, 200, 0},     // not a whole second yet
      {0.6, 200, 400, 400},   // 400 bytes over 1 s
      {0.2, 300, 700, 400},   // at most once a second
      {1.0, 900, 1000, 800},  // capped at the total; 1600 bytes reported over 2 s
  };
  // Counted from the whole second, the reports fall at 0.1, 0.6, 1.2, 1.4 and 2.4 s. At 1.2 the
  // sum is 100 + 100 + 200 = 400 over one second. At 2.4 it is 1600 over two, so 800: the speed
  // uses the bytes reported, not the capped size.
  for (const auto& s : steps) {
    time_.clock().advanceBy(s.advance);
    manager_->cachedPostDownloadingTotalSizeDownloadSize(row, 1000, s.bytes);
    EXPECT_EQ(row->downloadSize().uint64Value(), s.size);
    // The row keeps the speed in downloadLeftTime, whatever that name suggests.
    EXPECT_FLOAT_EQ(float(row->downloadLeftTime().doubleValue()), float(s.speed));
  }
  EXPECT_EQ(row->totalSize().uint64Value(), 1000u);
  // A paused row's late report changes nothing.
  row->setDownloadState(fnd::Value(int64_t{1}));
  manager_->cachedPostDownloadingTotalSizeDownloadSize(row, 1000, 50);
  // One notification for each of the five steps; the report to the paused row adds none.
  EXPECT_EQ(count(std::string(kQVCachedFileDownloading) + "+row"), 5u);
  // A mute post, a waiting and an uncacheable one: nothing happens.
  auto mute = post("m", "http://media.example/m.mp3", "a1", 0);
  // The last argument of post() is a length of 0. The action makes no row, so the state stays 5.
  manager_->cachedFileAction(mute);
  EXPECT_EQ(stateOf(mute), 5);
}

TEST_F(OfflineDownloadsTest, MobileDataAsksAndStopsDownloadsAndWiFiResumesThem) {
  // The question is read as the window draws it and answered by taps.
  testsupport::ScreenHost host;
  // Forces the status, asks the app's own reachability class, and gives the run loop half a second
  // to deliver what follows from the change.
  auto setNetwork = [&](net::NetworkStatus status) {
    net::Reachability::forceStatusForTesting(status);
    Ru_Reachability_rx::isReachable();
    fnd::RunLoop::main().runFor(0.5);
  };
  setNetwork(net::NetworkStatus::ReachableViaWiFi);
  // Held replies keep the downloads unfinished through the network changes below.
  media_.holdReplies(true);
  media_.put("/v/a.mp3", MediaFile{mp3_});
  media_.put("/v/b.mp3", MediaFile{mp3_});
  media_.put("/v/c.mp3", MediaFile{mp3_});
  auto a = audioPost("a", "/v/a.mp3"), b = audioPost("b", "/v/b.mp3"), c = audioPost("c", "/v/c.mp3");
  manager_->cachedFileAction(a);
  manager_->cachedFileAction(b);
  host.settle();
  EXPECT_FALSE(testsupport::alertDrawn(host.window())) << "no question on Wi-Fi";
  ASSERT_TRUE(runUntil([&] { return media_.requestsFor("/v/a.mp3").size() == 1; }));
  int reloads = 0;
  auto token = fnd::NotificationCenter::defaultCenter().observe(kOfflineTableViewReloadData,
                                                                [&](const fnd::Notification&) { ++reloads; });
  // Onto mobile data: the question, and the downloads stop meanwhile.
  setNetwork(net::NetworkStatus::ReachableViaWWAN);
  EXPECT_TRUE(testsupport::alertSays(host, "", "缓存音频，将会消耗一些流量，是否继续缓存?", {"取消", "确定"}));
  // The rows pause while the question is still open, not only after an answer.
  ASSERT_TRUE(runUntil([&] { return stateOf(a) == 1 && stateOf(b) == 1; }));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(stateOf(a), 2);
  EXPECT_EQ(stateOf(b), 2);
  // Every cache started over mobile data asks again; "取消" leaves the rows paused.
  manager_->cachedFileAction(c);
  EXPECT_TRUE(testsupport::alertSays(host, "", "缓存音频，将会消耗一些流量，是否继续缓存?", {"取消", "确定"}));
  // Asking for c pauses a and b once more, although the first "确定" had set them going.
  ASSERT_TRUE(runUntil([&] { return stateOf(a) == 1 && stateOf(b) == 1 && stateOf(c) == 1; }));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "取消"));
  EXPECT_EQ(reloads, 2);
  EXPECT_EQ(stateOf(c), 1);
  // Back on Wi-Fi: every paused row goes on.
  media_.holdReplies(false);
  media_.release();
  setNetwork(net::NetworkStatus::ReachableViaWiFi);
  EXPECT_GE(reloads, 3);
  // c completes as well, though its download was refused: the action had left a paused row, and
  // that is enough to be resumed.
  ASSERT_TRUE(runUntil([&] { return stateOf(a) == 3 && stateOf(b) == 3 && stateOf(c) == 3; }));
}

}  // namespace
