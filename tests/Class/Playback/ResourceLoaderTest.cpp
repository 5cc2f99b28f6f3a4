// The media download service: offline downloads (scrambled, resumable, checked,
// reported), the widths of its queues, single resources with the in-progress
// cap and the response-cache clean-up, and its statistics.
#include <gtest/gtest.h>

#include <unistd.h>

#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/OperationQueue.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "tests/Class/Playback/PlaybackTestSupport.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using namespace playbacktest;

// The tests undo the scrambling with the request class's own constant, so they follow it if it
// changes.
constexpr int kScramble = NQHTTPRequest::kDownloadScrambleByte;

// Runs downloads against the fixture's media server and checks what they leave behind: files,
// recorded outcomes, statistics and toasts. A test puts a reply at a path, starts the loader, then
// lets the run loop turn until the outcome is recorded. Outcome and statistics records add up over
// a whole test, so expected counts include earlier downloads.
class ResourceLoaderTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    // The base fixture comes first, since the sign-in below builds on it.
    PlaybackFixture::SetUp();
    signIn("u1");
    mp3Path_ = makeMp3(20.0);
    mp3_ = readFileBytes(mp3Path_);
  }
  // The folder is that of user "u1", so this finds only files of downloads made while SetUp's user
  // is signed in.
  std::string offlinePath(const std::string& name) { return fnd::AppHome::cachesPath() + "/tokyo/u1/" + name; }
  // The count is a running total of finished, failed and cancelled downloads since the test began,
  // so a second download has to wait for 2, not for 1.
  bool waitForOutcomes(size_t n) {
    return runUntil([&] { return downloads_->outcomes() >= n; });
  }
  std::vector<fnd::Value> stats(int64_t type) const { return stats_->ofType(type); }
  // The toast drawn reads these words, and no other follows it.
  void expectOnlyToast(const std::string& words) {
    EXPECT_TRUE(testsupport::toastReads(screen_.window(), words));
    EXPECT_TRUE(testsupport::noToastAfter(1));
  }
  testsupport::ToastWindow screen_;  // where the failures are drawn
  std::string mp3Path_, mp3_;
};

TEST_F(ResourceLoaderTest, AnOfflineDownloadCutMidwayFailsAndResumesFromItsPartialFile) {
  const size_t cut = mp3_.size() / 3;
  // The server promises the whole file but breaks off after the first third, so the client sees a
  // good status and a short body.
  media_.put("/v/a.mp3", MediaFile{mp3_, "audio/mpeg", 200, cut});
  std::string url = media_.url("/v/a.mp3");
  auto row = storedRow("p1", url, 1000);
  QVResourceLoader::loadAudioWithCachedPost(row);
  ASSERT_TRUE(waitForOutcomes(1));
  ASSERT_EQ(downloads_->failed.size(), 1u);
  // The very row that was passed in comes back, so a listener can match the report to its
  // download.
  EXPECT_EQ(downloads_->failed[0], row);
  expectOnlyToast("文件缓存失败");
  // Nothing complete: only the part that came, scrambled, in the ".download" file.
  EXPECT_FALSE(fnd::FileManager::fileExists(offlinePath("a.mp3")));
  EXPECT_EQ(pythonUnscrambled(offlinePath("a.mp3.download"), kScramble), mp3_.substr(0, cut));
  auto failures = stats(10);
  ASSERT_EQ(failures.size(), 1u);
  // The record's URL carries the reply's status. It is 200 here, as the transfer failed only after
  // a good reply had begun.
  EXPECT_EQ(failures[0]["failedUrl"].string(), url + "-200");
  EXPECT_TRUE(failures[0]["failed"].boolValue());

  // The server mends; the next download asks only for the rest.
  media_.put("/v/a.mp3", MediaFile{mp3_});
  fnd::RunLoop::main().runFor(2);
  QVResourceLoader::loadAudioWithCachedPost(row);
  ASSERT_TRUE(waitForOutcomes(2));
  ASSERT_EQ(downloads_->finished.size(), 1u);
  // The first request carries no Range header; the second starts at the first byte not yet held.
  // With 30000 bytes the cut is at 10000 and the header reads "bytes=10000-".
  EXPECT_EQ(media_.rangesFor("/v/a.mp3"), (std::vector<std::string>{"", "bytes=" + std::to_string(cut) + "-"}));
  EXPECT_FALSE(fnd::FileManager::fileExists(offlinePath("a.mp3.download")));
  // The whole file, scrambled: Python's unscrambling gives the served bytes.
  std::string unscrambled = pythonUnscrambled(offlinePath("a.mp3"), kScramble);
  // Compared inside EXPECT_TRUE so that a mismatch does not print the whole binary file. Equal
  // bytes also prove that the resumed part joins the old one without a gap or overlap.
  EXPECT_TRUE(unscrambled == mp3_);
  writeFileBytes(offlinePath("check.mp3"), unscrambled);
  EXPECT_EQ(md5sumOf(offlinePath("check.mp3")), md5sumOf(mp3Path_));
  // Progress: the reply's length as total, never more than what was read.
  ASSERT_FALSE(downloads_->progress.empty());
  uint64_t sum = 0;
  for (auto& p : downloads_->progress) {
    EXPECT_EQ(p.row, row);
    sum += p.size;
  }
  // The total of a resumed download is what remains, not the full file: 20000 for a 30000-byte
  // file cut at 10000.
  EXPECT_EQ(downloads_->progress.back().total, mp3_.size() - cut);
  // At least, not exactly: the reports of the first, failed attempt are in the same list and are
  // summed as well.
  EXPECT_GE(sum, mp3_.size() - cut);
  // Load and data-usage records of the success.
  auto loads = stats(10);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[1]["mediaType"].string(), "audio");
  EXPECT_EQ(loads[1]["network"].string(), "wifi");
  EXPECT_FALSE(loads[1]["failed"].boolValue());
  auto usage = stats(13);
  // Only the successful download leaves a usage record, although the failed one moved bytes too.
  ASSERT_EQ(usage.size(), 1u);
  EXPECT_EQ(usage[0]["type"].string(), "audiowifi");
  // The size is in whole KiB and counts the resumed part only. The division is done on integers
  // before the cast, so 20000 bytes give 19.
  EXPECT_EQ(usage[0]["size"].doubleValue(), static_cast<double>((mp3_.size() - cut) / 1024));
}

TEST_F(ResourceLoaderTest, RefusedRepliesEndInAFailureWithNoFile) {
  struct Case {
    const char* name;
    MediaFile file;
    // The two flags are separate because a refusal is not always shown: the 404 draws a toast,
    // while a reply of the wrong type fails silently.
    bool accepted, toast;
  } cases[] = {
      {"missing.mp3", MediaFile{mp3_, "audio/mpeg", 404}, false, true},
      {"page.mp3", MediaFile{"<html>login</html>", "text/html"}, false, false},
      {"params.mp3", MediaFile{mp3_, "audio/mpeg; charset=binary"}, false, false},
      {"octets.mp3", MediaFile{mp3_, "application/octet-stream"}, false, false},
      {"upper.mp3", MediaFile{mp3_, "AUDIO/MPEG"}, true, false},
  };
  size_t outcomes = 0;
  int i = 0;
  for (const Case& c : cases) {
    media_.put(std::string("/r/") + c.name, c.file);
    ++i;
    auto row = storedRow("p" + std::to_string(i), media_.url(std::string("/r/") + c.name), 1000 + i);
    QVResourceLoader::loadAudioWithCachedPost(row);
    ASSERT_TRUE(waitForOutcomes(++outcomes)) << c.name;
    // The size check holds because just one row is accepted in the whole loop. A second accepted
    // row would need a running count here.
    EXPECT_EQ(downloads_->finished.size() == 1 && downloads_->finished.back() == row, c.accepted) << c.name;
    EXPECT_EQ(fnd::FileManager::fileExists(offlinePath(c.name)), c.accepted) << c.name;
    // A refused reply leaves no partial file, unlike a transfer cut midway, whose part is kept for
    // resuming.
    EXPECT_FALSE(fnd::FileManager::fileExists(offlinePath(std::string(c.name) + ".download"))) << c.name;
    if (c.toast)
      EXPECT_TRUE(testsupport::toastReads(screen_.window(), "文件缓存失败")) << c.name;
    else
      EXPECT_TRUE(testsupport::noToastWithin(0.5)) << c.name;
    fnd::RunLoop::main().runFor(2);  // toasts closer than a second apart are merged
  }
  auto loads = stats(10);
  // Refused and accepted replies alike leave one load record, five for the five rows.
  ASSERT_EQ(loads.size(), 5u);
  EXPECT_EQ(loads[0]["failedUrl"].string(), media_.url("/r/missing.mp3") + "-404");
  // Only the web's schemes are fetched: anything else fails at once.
  auto local = storedRow("p9", "file:///etc/passwd", 2000);
  int requests = media_.server().requestsReceived();
  QVResourceLoader::loadAudioWithCachedPost(local);
  // Checked without running the loop first, so the failure has to be reported during the call.
  EXPECT_EQ(downloads_->failed.back(), local);
  EXPECT_EQ(media_.server().requestsReceived(), requests);
}

TEST_F(ResourceLoaderTest, AFullDiskFailsTheDownloadAndLeavesNoFile) {
  media_.put("/d/full.mp3", MediaFile{mp3_});
  auto row = storedRow("p1", media_.url("/d/full.mp3"), 1000);
  // No download has run yet, so the folder has to be made by hand before the link can be placed in
  // it.
  ASSERT_TRUE(fnd::FileManager::createDirectory(fnd::AppHome::cachesPath() + "/tokyo/u1", true));
  // The partial file lies on a device that is always full.
  ASSERT_EQ(::symlink("/dev/full", offlinePath("full.mp3.download").c_str()), 0);
  QVResourceLoader::loadAudioWithCachedPost(row);
  ASSERT_TRUE(waitForOutcomes(1));
  EXPECT_EQ(downloads_->failed.size(), 1u);
  EXPECT_TRUE(downloads_->finished.empty());
  expectOnlyToast("文件缓存失败");
  EXPECT_FALSE(fnd::FileManager::fileExists(offlinePath("full.mp3")));
}

TEST_F(ResourceLoaderTest, NoSignedInUserMeansNoDownload) {
  media_.put("/n/a.mp3", MediaFile{mp3_});
  auto row = storedRow("p1", media_.url("/n/a.mp3"), 1000);
  // The row is made while the user is signed in; only the download itself starts without one.
  home_.signOut();
  QVResourceLoader::loadAudioWithCachedPost(row);
  expectOnlyToast("缓存文件创建失败.");
  // The download never starts, so no outcome is recorded: the toast is the only sign of it.
  EXPECT_EQ(downloads_->outcomes(), 0u);
  EXPECT_EQ(media_.server().requestsReceived(), 0);
  QVResourceLoader::loadAudioWithCachedPost(nullptr);  // nothing at all
}

TEST_F(ResourceLoaderTest, ImagesRunEightAtATimeAndOfflineAudioOneAtATime) {
  // Held replies keep the started transfers open, so the number running stands still while it is
  // counted.
  media_.holdReplies(true);
  for (int i = 0; i < 12; ++i) {
    media_.put("/img/" + std::to_string(i) + ".jpg", MediaFile{"jpeg" + std::to_string(i), "image/jpeg"});
    auto url = fnd::URL::parse(media_.url("/img/" + std::to_string(i) + ".jpg"));
    QVResourceLoader::loadImageRequest(NQHTTPRequest::requestWithURL(*url));
  }
  for (int i = 0; i < 3; ++i) {
    media_.put("/q/" + std::to_string(i) + ".mp3", MediaFile{mp3_});
    QVResourceLoader::loadAudioWithCachedPost(
        storedRow("p" + std::to_string(i), media_.url("/q/" + std::to_string(i) + ".mp3"), 1000 + i));
  }
  EXPECT_TRUE(media_.server().runMainLoopUntilRequests(9));  // 8 images, 1 audio
  auto executing = [](fnd::OperationQueue& queue) {
    size_t n = 0;
    for (auto& op : queue.operations()) n += op->isExecuting() ? 1 : 0;
    return n;
  };
  auto loader = QVResourceLoader::getInstance();
  EXPECT_EQ(executing(loader->imageDownloadQueue()), 8u);
  // The count covers waiting operations too: 8 running and 4 waiting make 12, and for audio 1
  // running and 2 waiting make 3.
  EXPECT_EQ(loader->imageDownloadQueue().operationCount(), 12u);
  EXPECT_EQ(executing(loader->audioDownloadQueue()), 1u);
  EXPECT_EQ(loader->audioDownloadQueue().operationCount(), 3u);
  media_.release();
  ASSERT_TRUE(waitForOutcomes(3));
  EXPECT_EQ(downloads_->finished.size(), 3u);
  // Images add nothing to the recorded outcomes, so their end is seen by the queue running empty.
  EXPECT_TRUE(runUntil([&] { return QVResourceLoader::getInstance()->imageDownloadQueue().operationCount() == 0; }));
  // Twelve images and three audio files, each asked for once.
  EXPECT_EQ(media_.server().requestsReceived(), 15);
  // Each audio transfer ran alone.
  EXPECT_EQ(media_.requestsFor("/q/0.mp3").size() + media_.requestsFor("/q/1.mp3").size() +
                media_.requestsFor("/q/2.mp3").size(),
            3u);
}

TEST_F(ResourceLoaderTest, RemovingARowCancelsOnlyItsDownload) {
  media_.holdReplies(true);
  std::vector<std::shared_ptr<CachedPost>> rows;
  for (int i = 0; i < 3; ++i) {
    media_.put("/c/" + std::to_string(i) + ".mp3", MediaFile{mp3_});
    rows.push_back(storedRow("p" + std::to_string(i), media_.url("/c/" + std::to_string(i) + ".mp3"), 1000 + i));
    QVResourceLoader::loadAudioWithCachedPost(rows.back());
  }
  // Once the first request has arrived, row 0 holds the only audio slot and row 1 is still waiting
  // in the queue.
  ASSERT_TRUE(media_.server().runMainLoopUntilRequests(1));
  QVResourceLoader::removeDownloadCachedPost(rows[1]);
  // The replies are still held, so this one outcome can only be the cancellation.
  ASSERT_TRUE(waitForOutcomes(1));
  EXPECT_EQ(downloads_->cancelled, (std::vector<std::shared_ptr<CachedPost>>{rows[1]}));
  media_.release();
  ASSERT_TRUE(waitForOutcomes(3));
  // (The held replies held the clock: a toast of the cancellation would be drawn now.)
  EXPECT_TRUE(testsupport::noToastWithin()) << "a cancellation is no failure";
  // The rows on both sides of the removed one finish, in the order they were queued.
  EXPECT_EQ(downloads_->finished, (std::vector<std::shared_ptr<CachedPost>>{rows[0], rows[2]}));
  EXPECT_TRUE(media_.requestsFor("/c/1.mp3").empty());
}

TEST_F(ResourceLoaderTest, TheNinthSingleResourceCancelsTheOldest) {
  media_.holdReplies(true);
  int successes = 0, failures = 0;
  std::vector<std::string> succeeded;
  for (int i = 0; i < 9; ++i) {
    std::string path = "/s/" + std::to_string(i) + ".jpg";
    media_.put(path, MediaFile{"img" + std::to_string(i), "image/jpeg"});
    QVResourceLoader::loadImageDoNotUseCacheWithUrlSuccessFailure(
        media_.url(path),
        [&, i](const fnd::Bytes& data) {
          ++successes;
          succeeded.push_back(std::string(data.begin(), data.end()));
        },
        [&] { ++failures; });
  }
  auto list = QVResourceLoader::getInstance()->inProgressRequests();
  ASSERT_EQ(list.size(), 8u);
  // The list runs from oldest to newest: with nine started and room for eight, /s/0 is dropped and
  // /s/1 moves to the front.
  EXPECT_EQ(list.front()->url().absoluteString(), media_.url("/s/1.jpg"));
  EXPECT_EQ(list.back()->url().absoluteString(), media_.url("/s/8.jpg"));
  media_.release();
  ASSERT_TRUE(runUntil([&] { return successes == 8; }));
  // Some extra time, so that a late callback of the cancelled request would still be counted
  // below.
  fnd::RunLoop::main().runFor(2);
  EXPECT_EQ(failures, 0);  // the cancelled one hears nothing
  EXPECT_EQ(successes, 8);
  EXPECT_TRUE(std::find(succeeded.begin(), succeeded.end(), "img0") == succeeded.end());
  EXPECT_TRUE(QVResourceLoader::getInstance()->inProgressRequests().empty());
  EXPECT_EQ(stats(13).size(), 8u);
}

TEST_F(ResourceLoaderTest, APrefetchOfACachedImageDoesNothing) {
  media_.put("/p/a.jpg", MediaFile{"picture", "image/jpeg"});
  std::string url = media_.url("/p/a.jpg");
  QVResourceLoader::loadImageWithUrl(url);
  // The first load must have reached the cache before the second is started, or the second would
  // be a normal download.
  ASSERT_TRUE(runUntil([&] { return NQDownloadCacheVyTools::cachedFileDidExistWithURLString(url); }));
  int calls = 0;
  QVResourceLoader::loadImageWithUrlSuccessFailure(
      url, [&](const fnd::Bytes&) { ++calls; }, [&] { ++calls; });
  fnd::RunLoop::main().runFor(2);
  // Neither callback runs for an image that is already cached, so a caller cannot rely on hearing
  // back.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(media_.requestsFor("/p/a.jpg").size(), 1u);
  QVResourceLoader::loadImageWithUrl(std::nullopt);
}

TEST_F(ResourceLoaderTest, EmptyRedirectedAndTruncatedRepliesDoNotStayInTheResponseCache) {
  struct Case {
    const char* path;
    int status;
    std::string body;
    size_t cutAt;
    // Success and caching are judged apart: an empty reply is reported as a success, yet its cache
    // entry must not remain.
    bool succeeds, staysCached;
  } cases[] = {
      {"/k/good.jpg", 200, "a picture", std::string::npos, true, true},
      {"/k/empty.jpg", 200, "", std::string::npos, true, false},
      // A redirect without a place to go: the client keeps the reply as it came.
      {"/k/moved.jpg", 302, "", std::string::npos, true, false},
      {"/k/cut.jpg", 200, std::string(4000, 'p'), 1500, false, false},
  };
  for (const Case& c : cases) {
    media_.put(c.path, MediaFile{c.body, "image/jpeg", c.status == 302 ? 302 : 200, c.cutAt});
    int succeeded = 0, failed = 0;
    QVResourceLoader::loadImageWithUrlSuccessFailure(
        media_.url(c.path), [&](const fnd::Bytes&) { ++succeeded; }, [&] { ++failed; });
    ASSERT_TRUE(runUntil([&] { return succeeded + failed == 1; })) << c.path;
    // The wait gives the cache clean-up time to finish, and a second callback time to show up in
    // the counts.
    fnd::RunLoop::main().runFor(1);
    EXPECT_EQ(succeeded, c.succeeds ? 1 : 0) << c.path;
    EXPECT_EQ(NQDownloadCacheVyTools::cachedFileDidExistWithURLString(media_.url(c.path)), c.staysCached) << c.path;
  }
}

}  // namespace
