/*
 * Runs a small HTTP media host inside the test process and gives the playback suites fixtures and
 * outside readings to compare with. Tests fill the server's maps with put() and setPostReply(); a
 * request reaches answer(), which copies its entry under the mutex and replies with the lock
 * released. The fixture's SetUp points process-wide singletons at its own server, cache and
 * recorders, and tests then pump the main run loop through runUntil(). The expected values come
 * from ffmpeg, python3, md5sum and sqlite3, which must be installed.
 */
#include "tests/Class/Playback/PlaybackTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/Reachability.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"

namespace playbacktest {

namespace {

using testsupport::ScriptedServer;

// Nothing is special to the shell inside single quotes except the quote itself, so each one closes
// the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// "bytes=a-b" or "bytes=a-": the first and last byte asked for.
bool parseRange(const std::string& field, size_t size, size_t* first, size_t* last) {
  if (field.rfind("bytes=", 0) != 0) return false;
  std::string spec = field.substr(6);
  size_t dash = spec.find('-');
  // A suffix range such as "bytes=-500" is not supported; it returns false with the outputs
  // untouched, and answer() then sends the whole file with 200.
  if (dash == std::string::npos || dash == 0) return false;
  *first = std::stoul(spec.substr(0, dash));
  // An open or too large end is clamped to the last byte: for 1000 bytes, "200-" gives 200 to 999
  // and "900-5000" gives 900 to 999. The size must be above zero, or size - 1 would wrap.
  std::string end = spec.substr(dash + 1);
  *last = end.empty() ? size - 1 : std::min<size_t>(std::stoul(end), size - 1);
  return true;
}

}  // namespace

// The callback uses the maps, the mutex and the counters, so server_ has to stay the last member:
// it is then built after them and destroyed before them.
MediaServer::MediaServer()
    : server_([this](ScriptedServer::Connection& c, const ScriptedServer::Request& r) { answer(c, r); }) {}

void MediaServer::put(const std::string& path, MediaFile file) {
  std::lock_guard<std::mutex> lock(mutex_);
  files_[path] = std::move(file);
}

void MediaServer::setPostReply(const std::string& id, int status, const std::string& body) {
  std::lock_guard<std::mutex> lock(mutex_);
  posts_[id] = {status, body};
}

std::vector<ScriptedServer::Request> MediaServer::requestsFor(const std::string& path) const {
  std::vector<ScriptedServer::Request> out;
  for (auto& r : server_.requests())
    if (testsupport::ApiRoutes::pathOf(r.target) == path) out.push_back(r);
  return out;
}

std::vector<std::string> MediaServer::rangesFor(const std::string& path) const {
  std::vector<std::string> out;
  for (auto& r : requestsFor(path)) out.push_back(r.header("Range"));
  return out;
}

void MediaServer::answer(ScriptedServer::Connection& c, const ScriptedServer::Request& r) {
  std::string path = testsupport::ApiRoutes::pathOf(r.target);
  if (path == "/api/v2/post") {
    std::string id;
    size_t at = r.target.find("post=");
    // In "/api/v2/post?post=12&x=1" the id is "12". Without an '&' the count comes from npos and
    // stays huge, and substr stops at the end of the target.
    if (at != std::string::npos) id = r.target.substr(at + 5, r.target.find('&', at) - at - 5);
    std::pair<int, std::string> reply{404, apitest::envelope("{}", 404, "not found")};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (auto it = posts_.find(id); it != posts_.end()) reply = it->second;
    }
    // The wait comes after the lock is dropped, so a test can still call put() or setPostReply()
    // meanwhile; the held reply keeps the copy it already took.
    if (hold_) c.waitForRelease();
    c.respond(reply.first, reply.second, {{"Content-Type", "application/json"}});
    return;
  }
  MediaFile file;
  bool found;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = files_.find(path);
    found = it != files_.end();
    if (found) file = it->second;
  }
  if (hold_) c.waitForRelease();
  // Counting starts after the hold, so a request still waiting for release() is not among the open
  // transfers. Post reads have returned earlier and are never counted.
  int open = ++open_;
  // Raises the peak without a lock: a failed exchange reloads most with the current peak, and the
  // loop ends once that is no lower than this transfer's count.
  for (int most = mostOpen_; open > most && !mostOpen_.compare_exchange_weak(most, open);) {
  }
  // The destructor lowers the count on every way out below, including the error replies, a failed
  // send and a cut transfer.
  struct Closing {
    std::atomic<int>& open;
    ~Closing() { --open; }
  } closing{open_};
  if (!found || file.status != 200) {
    int status = found ? file.status : 404;
    c.respond(status, "<html><body>" + std::to_string(status) + "</body></html>",
              {{"Content-Type", "text/html; charset=utf-8"}});
    return;
  }
  const size_t size = file.body.size();
  size_t first = 0, last = size == 0 ? 0 : size - 1;
  int status = 200;
  ScriptedServer::Fields fields{{"Content-Type", file.type}, {"Accept-Ranges", "bytes"}};
  std::string range = r.header("Range");
  // An empty body skips range parsing because it has no last byte to clamp to; it is answered with
  // 200 and a length of 0.
  if (!range.empty() && file.honourRange && size > 0 && parseRange(range, size, &first, &last)) {
    if (first >= size || first > last) {
      c.respond(416, "", {{"Content-Range", "bytes */" + std::to_string(size)}});
      return;
    }
    status = 206;
    fields.push_back(
        {"Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size)});
  } else {
    first = 0;
  }
  size_t length = size == 0 ? 0 : last - first + 1;
  // The head is written by hand so that Content-Length can promise the full length even when the
  // body is cut short.
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + ScriptedServer::reasonPhrase(status) + "\r\n";
  for (auto& [n, v] : fields) head += n + ": " + v + "\r\n";
  head += "Content-Length: " + std::to_string(length) + "\r\n\r\n";
  if (!c.send(head)) return;
  size_t end = first + length;
  // cutAt counts from the start of the file, not of the range. With 1000 bytes, cutAt 600 and
  // "bytes=200-", the head promises 800 bytes but 400 are sent before the close. A range starting
  // at or past cutAt gets the head alone.
  if (file.cutAt < end) {
    if (file.cutAt > first) c.send(std::string_view(file.body).substr(first, file.cutAt - first));
    c.close();
    return;
  }
  c.send(std::string_view(file.body).substr(first, length));
}

std::string makeMp3(double seconds, int rate, int channels, int kbps, int frequency) {
  static testsupport::TempDir dir;
  static std::mutex mutex;
  // Held while ffmpeg runs, so a second caller with the same parameters cannot find the file half
  // written. The name carries every parameter: makeMp3(2) gives tone_2_16000_1_32_440.mp3.
  std::lock_guard<std::mutex> lock(mutex);
  char name[128];
  std::snprintf(name, sizeof name, "tone_%g_%d_%d_%d_%d.mp3", seconds, rate, channels, kbps, frequency);
  std::string path = dir.file(name);
  if (fnd::FileManager::fileExists(path)) return path;
  char command[512];
  std::snprintf(command, sizeof command,
                "ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
                "'sine=frequency=%d:duration=%g:sample_rate=%d' -ac %d -c:a libmp3lame -b:a %dk %s",
                frequency, seconds, rate, channels, kbps, shellQuoted(path).c_str());
  EXPECT_EQ(testsupport::runCommand(command), 0) << command;
  return path;
}

std::vector<int16_t> ffmpegSamples(const std::string& path) {
  std::string out;
  EXPECT_EQ(
      testsupport::runCommand("ffmpeg -hide_banner -loglevel error -i " + shellQuoted(path) + " -f s16le -", &out), 0);
  std::vector<int16_t> samples(out.size() / 2);
  std::memcpy(samples.data(), out.data(), samples.size() * 2);
  return samples;
}

std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The key must lie in 0 to 255, since Python's bytes() rejects larger or negative values and the
// exit status check then fails.
std::string pythonUnscrambled(const std::string& path, int key) {
  std::string out;
  std::string script = "import sys; d = open(sys.argv[1], 'rb').read(); sys.stdout.buffer.write(bytes(b ^ " +
                       std::to_string(key) + " for b in d))";
  EXPECT_EQ(testsupport::runCommand("python3 -c " + shellQuoted(script) + " " + shellQuoted(path), &out), 0);
  return out;
}

std::string md5sumOf(const std::string& path) {
  std::string out;
  testsupport::runCommand("md5sum " + shellQuoted(path), &out);
  return out.substr(0, out.find(' '));
}

std::vector<std::string> sqlite3Rows(const std::string& database, const std::string& query) {
  std::string out;
  EXPECT_EQ(testsupport::runCommand("sqlite3 -batch " + shellQuoted(database) + " " + shellQuoted(query), &out), 0);
  std::vector<std::string> rows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) rows.push_back(trimmed(line));
  return rows;
}

void PlaybackFixture::SetUp() {
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
  setWSURLStringHost(media_.host());
  auto cache = NQDownloadCache::sharedCache();
  cache->setStoragePath(fnd::AppHome::cachesPath() + "/NQHTTPRequestCache");
  cache->setShouldRespectCacheControlHeaders(false);
  NQHTTPRequest::setDefaultCache(cache);
  stats_ = std::make_shared<apitest::RecordingStrategy>();
  FWStat::getInstance()->setStrategy(stats_);
  downloads_ = std::make_shared<DownloadRecorder>();
  QVResourceLoader::getInstance()->setCachedDownloadDelegate(downloads_);
}

void PlaybackFixture::TearDown() {
  EXPECT_EQ(stats_->offMainThread.load(), 0) << "statistics filed off the main thread";
  QVResourceLoader::getInstance()->resetForTesting();
  // Gives work still queued on the main loop a chance to run while the server, the cache and the
  // statistics recorder are still in place.
  fnd::RunLoop::main().runFor(1);
  media_.release();
  NQHTTPRequest::setDefaultCache(nullptr);
  setWSURLStringHost("");
  FWStat::getInstance()->setStrategy(nullptr);
}

std::shared_ptr<QVPostItem> PlaybackFixture::post(const std::string& id, const std::string& audioUrl,
                                                  const std::string& authorId, int64_t length) {
  auto post = std::make_shared<QVPostItem>();
  post->setQvId(id);
  post->setCaption("caption " + id);
  auto audio = std::make_shared<QVAudioItem>();
  audio->setUrl(audioUrl);
  audio->setLength(length);
  post->setAudioItem(audio);
  auto author = std::make_shared<QVPersonItem>();
  author->setQvId(authorId);
  author->setName("author " + authorId);
  post->setAuthor(author);
  return post;
}

std::shared_ptr<CachedPost> PlaybackFixture::storedRow(const std::string& id, const std::string& audioUrl,
                                                       double cachedTime, const std::string& authorId) {
  auto row = DatabaseManager::getInstance()->cachedPostWithPostItem(post(id, audioUrl, authorId));
  EXPECT_TRUE(row) << id;
  if (!row) return nullptr;
  row->setCachedTime(fnd::Value::date(cachedTime));
  // Commits after the time is set, because sql() reads the store from a separate sqlite3 process,
  // which sees only committed data.
  DatabaseManager::getInstance()->commitDatabase();
  return row;
}

bool PlaybackFixture::runUntil(const std::function<bool()>& done, double seconds) {
  bool ok = fnd::RunLoop::main().runUntil(done, seconds);
  // Runs what is already queued once the condition holds; the result was taken before this and
  // does not change.
  fnd::RunLoop::main().drain();
  return ok;
}

// Skips the quiet lead-in, where a match would say little, and searches for the 64 samples from
// the first one of magnitude 64 or more. With that anchor at 100 and a match at 1100, the start is
// 1000.
int64_t offsetOf(const std::vector<int16_t>& heard, const std::vector<int16_t>& reference, size_t count) {
  size_t anchor = 0;
  while (anchor < reference.size() && std::abs(reference[anchor]) < 64) ++anchor;
  if (anchor + 64 > reference.size() || reference.size() < count) return -1;
  for (size_t k = anchor; k + 64 <= heard.size(); ++k) {
    if (!std::equal(reference.begin() + anchor, reference.begin() + anchor + 64, heard.begin() + k)) continue;
    int64_t start = int64_t(k) - int64_t(anchor);
    if (start < 0 || size_t(start) + count > heard.size()) return -1;
    // The first anchor match decides: if the full count differs there, the answer is -1 and no
    // later position is tried.
    return std::equal(reference.begin(), reference.begin() + count, heard.begin() + start) ? start : -1;
  }
  return -1;
}

}  // namespace playbacktest
