// Shared ground of the playback suites: a Range-aware media server on loopback
// (with the faults a media host shows: a transfer cut mid-way, an error status,
// a wrong content type, held replies) that also answers the post reads of the
// offline upgrade, MP3 fixtures made with the ffmpeg tool, the scramble check
// in Python, and a fixture with a signed-in home, the virtual clock and the
// statistics recorder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "tests/Class/WebServicesCore/ApiTestSupport.h"
#include "tests/Class/WebServicesCore/SessionTestHome.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestSupport.h"

class CachedPost;
class QVPostItem;

namespace playbacktest {

// One file the media server serves.
struct MediaFile {
  std::string body;
  std::string type = "audio/mpeg";
  int status = 200;
  // Absolute offset after which every transfer of this file stops (the
  // connection closes short of its Content-Length).
  size_t cutAt = std::numeric_limits<size_t>::max();
  bool honourRange = true;
};

class MediaServer {
 public:
  MediaServer();
  // Serves the file at the path ("/a/x.mp3").
  void put(const std::string& path, MediaFile file);
  // The post read of "/api/v2/post?post=<id>": a reply per id (a whole reply
  // body, or a status for a failure); ids without one get the 404 envelope.
  void setPostReply(const std::string& id, int status, const std::string& body);
  // Replies wait until release() (held transfers, queue widths).
  void holdReplies(bool hold) { hold_ = hold; }
  void release() { server_.release(); }
  std::string url(const std::string& path) const { return server_.url(path); }
  std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }
  testsupport::ScriptedServer& server() { return server_; }
  // Requests whose target path is the path, in arrival order.
  std::vector<testsupport::ScriptedServer::Request> requestsFor(const std::string& path) const;
  // The "Range" fields sent for the path ("" for none).
  std::vector<std::string> rangesFor(const std::string& path) const;
  // Transfers of a file that are being answered right now.
  int openTransfers() const { return open_; }
  int mostOpenTransfers() const { return mostOpen_; }

 private:
  void answer(testsupport::ScriptedServer::Connection& c, const testsupport::ScriptedServer::Request& r);
  mutable std::mutex mutex_;
  std::map<std::string, MediaFile> files_;
  std::map<std::string, std::pair<int, std::string>> posts_;
  std::atomic<bool> hold_{false};
  std::atomic<int> open_{0};
  std::atomic<int> mostOpen_{0};
  testsupport::ScriptedServer server_;
};

// An MP3 made by the ffmpeg tool: a tone of the seconds at the rate and channels
// (libmp3lame at the bit rate, with the encoder's header). Cached per process.
std::string makeMp3(double seconds, int rate = 16000, int channels = 1, int kbps = 32, int frequency = 440);
// Interleaved 16-bit samples of a file as "ffmpeg -i x -f s16le -" gives them.
std::vector<int16_t> ffmpegSamples(const std::string& path);
std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);
// Python's reading of a scrambled file: every byte XOR the key, as bytes.
std::string pythonUnscrambled(const std::string& path, int key);
// "md5sum" of a file.
std::string md5sumOf(const std::string& path);
// Rows of a query by the sqlite3 program, "|"-joined.
std::vector<std::string> sqlite3Rows(const std::string& database, const std::string& query);

// What the loader told its download delegate.
class DownloadRecorder : public QVResourceLoaderCachedDownloadDelegate {
 public:
  struct Progress {
    std::shared_ptr<CachedPost> row;
    uint64_t total, size;
  };
  void cachedPostDownloadingTotalSizeDownloadSize(const std::shared_ptr<CachedPost>& row, uint64_t total,
                                                  uint64_t size) override {
    progress.push_back({row, total, size});
  }
  void cachedPostDownloadFinshed(const std::shared_ptr<CachedPost>& row) override { finished.push_back(row); }
  void cachedPostDownloadFailure(const std::shared_ptr<CachedPost>& row) override { failed.push_back(row); }
  void cachedPostDownloadCancleed(const std::shared_ptr<CachedPost>& row) override { cancelled.push_back(row); }
  size_t outcomes() const { return finished.size() + failed.size() + cancelled.size(); }
  std::vector<Progress> progress;
  std::vector<std::shared_ptr<CachedPost>> finished, failed, cancelled;
};

class PlaybackFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Signs the user in (a plain id).
  void signIn(const std::string& uid) { home_.signIn(uid); }
  // A post with an id, an audio URL and a length, an author and a caption.
  static std::shared_ptr<QVPostItem> post(const std::string& id, const std::string& audioUrl,
                                          const std::string& authorId = "a1", int64_t length = 3);
  // A stored offline row of the post for the signed-in user, at the time.
  std::shared_ptr<CachedPost> storedRow(const std::string& id, const std::string& audioUrl, double cachedTime,
                                        const std::string& authorId = "a1");
  std::string storePath() const { return home_.storePath(); }
  std::vector<std::string> sql(const std::string& query) const { return sqlite3Rows(storePath(), query); }
  bool runUntil(const std::function<bool()>& done, double seconds = 120);

  testsupport::SessionTestHome home_;
  testsupport::VirtualTime time_;
  MediaServer media_;
  std::shared_ptr<apitest::RecordingStrategy> stats_;
  std::shared_ptr<DownloadRecorder> downloads_;
};

// Where the reference samples lie in what the sink heard (the first `count`
// of them equal there, found by their first 64 audible samples); -1 when nowhere.
int64_t offsetOf(const std::vector<int16_t>& heard, const std::vector<int16_t>& reference, size_t count);

}  // namespace playbacktest
