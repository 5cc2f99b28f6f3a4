// How the local service serves many requests at once: the database is held
// only for database work (a program a request runs keeps no other request
// waiting), slow and idle clients hold no worker, replies go out at once;
// what it keeps within bounds (uploads, scaled pictures, plays) and how its
// timelines page while their order changes.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/Image.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using devservertest::DevServerProcess;
using devservertest::RawApi;
using devservertest::RawReply;

// Waits (real time, bounded) until a file exists: the sign another process gives.
bool servingWaitForFile(const std::string& path, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A voice comment's measuring program (ffprobe) is held until the test lets it
// go: meanwhile another person's read and write are answered.
TEST(DevServerServing, AProgramARequestRunsHoldsNoDatabase) {
  testsupport::TempDir gate;
  std::filesystem::create_directories(gate.file("bin"));
  ASSERT_EQ(::mkfifo(gate.file("gate").c_str(), 0600), 0);
  {
    std::ofstream script(gate.file("bin/ffprobe"));
    // Only the first run is held: the comment's voice is measured more than once.
    script << "#!/bin/sh\n"
              "if [ ! -e \"$RUXI_PROBE_GATE/started\" ]; then\n"
              "  : > \"$RUXI_PROBE_GATE/started\"\n"
              "  cat \"$RUXI_PROBE_GATE/gate\" > /dev/null\n"
              "fi\n"
              "exec /usr/bin/ffprobe \"$@\"\n";
  }
  std::filesystem::permissions(gate.file("bin/ffprobe"), std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  DevServerProcess service(
      4, 3, 9, {{}, {"PATH=" + gate.file("bin") + ":" + (path ? path : ""), "RUXI_PROBE_GATE=" + gate.path()}});
  ASSERT_TRUE(service.ok()) << service.log();

  RawApi a = devservertest::demoApi(service.httpPort(), "13800000001");
  RawApi b = devservertest::demoApi(service.httpPort(), "13800000002");
  ASSERT_FALSE(a.token().empty());
  ASSERT_FALSE(b.token().empty());
  // A read that waited for the held program would wait for the test itself:
  // it gives up after a while instead.
  b.setReadTimeout(std::chrono::seconds(20));
  const std::string post = service.query("SELECT MIN(id) FROM posts").at(0);
  std::string voice;
  for (const auto& entry : std::filesystem::directory_iterator(service.dataDir() + "/media/audio")) {
    auto bytes = fnd::FileManager::readFile(entry.path().string());
    ASSERT_TRUE(bytes);
    voice.assign(bytes->begin(), bytes->end());
    break;
  }
  ASSERT_FALSE(voice.empty());

  RawReply commented;
  std::thread commenter([&] {
    commented = a.postParts("/api/v1/comments",
                            {{"post", post, "", ""}, {"type", "audio", "", ""}, {"audio", voice, "voice.mp3", ""}});
  });
  bool started = servingWaitForFile(gate.file("started"), std::chrono::seconds(120));
  RawReply read, written;
  if (started) {
    read = b.get("/api/v2/comments?post=" + post);
    written = b.post("/api/v1/favor", {{"post", post}});
  }
  // Let the program go on.
  { std::ofstream(gate.file("gate")) << "go"; }
  commenter.join();
  ASSERT_TRUE(started) << "the voice was never measured";
  EXPECT_EQ(read.code(), 200) << "a read waited for the program";
  EXPECT_EQ(written.code(), 200) << "a write waited for the program";
  EXPECT_EQ(commented.code(), 200) << commented.body.description();
  EXPECT_GT(commented.body["response"]["audio"]["length"].int64Value(), 0);
}

// Four voice comments whose measuring programs are all held: they wait on the
// media queue, apart from the request workers (two here), and a read is
// answered meanwhile. Without the queue the four take every worker and the
// read waits for the programs.
TEST(DevServerServing, VoiceCommentsWaitingOnProgramsHoldNoRequestWorker) {
  testsupport::TempDir gate;
  std::filesystem::create_directories(gate.file("bin"));
  {
    std::ofstream script(gate.file("bin/ffprobe"));
    script << "#!/bin/sh\n"
              ": > \"$RUXI_PROBE_GATE/started.$$\"\n"
              "while [ ! -e \"$RUXI_PROBE_GATE/open\" ]; do sleep 0.05; done\n"
              "exec /usr/bin/ffprobe \"$@\"\n";
  }
  std::filesystem::permissions(gate.file("bin/ffprobe"), std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  DevServerProcess service(4, 3, 9,
                           {{"--workers", "2", "--media-workers", "4"},
                            {"PATH=" + gate.file("bin") + ":" + (path ? path : ""), "RUXI_PROBE_GATE=" + gate.path()}});
  ASSERT_TRUE(service.ok()) << service.log();
  const std::string post = service.query("SELECT MIN(id) FROM posts").at(0);
  std::string voice;
  for (const auto& entry : std::filesystem::directory_iterator(service.dataDir() + "/media/audio")) {
    auto bytes = fnd::FileManager::readFile(entry.path().string());
    ASSERT_TRUE(bytes);
    voice.assign(bytes->begin(), bytes->end());
    break;
  }
  ASSERT_FALSE(voice.empty());
  std::vector<RawApi> commenters;
  for (int i = 0; i < 4; ++i) {
    commenters.push_back(devservertest::demoApi(service.httpPort(), i % 2 ? "13800000001" : "13800000002"));
    ASSERT_FALSE(commenters.back().token().empty());
  }
  RawApi reader = devservertest::demoApi(service.httpPort(), "13800000001");
  reader.setReadTimeout(std::chrono::seconds(20));
  std::vector<RawReply> commented(4);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&, i] {
      commented[i] = commenters[i].postParts(
          "/api/v1/comments", {{"post", post, "", ""}, {"type", "audio", "", ""}, {"audio", voice, "voice.mp3", ""}});
    });
  }
  // All four programs run, and stay.
  auto heldRuns = [&] {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(gate.path()))
      n += entry.path().filename().string().rfind("started.", 0) == 0;
    return n;
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (heldRuns() < 4 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const size_t held = heldRuns();
  RawReply read;
  if (held >= 4) read = reader.get("/api/v1/extra/constants");
  { std::ofstream(gate.file("open")) << "go"; }
  for (auto& t : threads) t.join();
  ASSERT_EQ(held, 4u) << "the four voices were not measured at once";
  EXPECT_EQ(read.code(), 200) << "a read waited for the programs";
  for (const RawReply& reply : commented) {
    EXPECT_EQ(reply.code(), 200) << reply.body.description();
    EXPECT_GT(reply.body["response"]["audio"]["length"].int64Value(), 0);
  }
}

// ---- Connections ----

// A loopback connection to the port (-1 when refused).
int servingConnect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool servingSend(int fd, const std::string& bytes) {
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// What the peer sends until it closes (real time, bounded); closed says whether it did.
std::string servingReadToEnd(int fd, std::chrono::seconds limit, bool* closed) {
  std::string out;
  *closed = false;
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      *closed = true;
      break;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

// As many open files as the system lets the test have (a thousand and more connections).
void servingRaiseFileLimit() {
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
}

// Sixteen clients sending a request's head one piece and then nothing, and
// 1,500 connections that never ask: an ordinary request is answered all the
// same; the slow ones end with 408 once the head's time is over, the idle
// ones are closed.
TEST(DevServerServing, SlowAndIdleClientsHoldNoWorker) {
  servingRaiseFileLimit();
  DevServerProcess service(4, 3, 9, {{"--head-timeout", "1500", "--idle-timeout", "1500"}, {}});
  ASSERT_TRUE(service.ok()) << service.log();
  std::vector<int> slow, idle;
  for (int i = 0; i < 16; ++i) {
    int fd = servingConnect(service.httpPort());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(servingSend(fd, "GET /api/v2/timeline/topfaved HTTP/1.1\r\nHo"));
    slow.push_back(fd);
  }
  for (int i = 0; i < 1500; ++i) {
    int fd = servingConnect(service.httpPort());
    ASSERT_GE(fd, 0) << "connection " << i;
    idle.push_back(fd);
  }
  RawApi reader(service.httpPort());
  // A reply that waited for the slow clients would come after them: it gives up first.
  reader.setReadTimeout(std::chrono::seconds(20));
  EXPECT_EQ(reader.get("/api/v2/timeline/topfaved?count=2").code(), 200);

  bool closed = false;
  std::string answer = servingReadToEnd(slow.front(), std::chrono::seconds(60), &closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;
  EXPECT_NE(answer.find("\"status\":408"), std::string::npos) << answer;
  answer = servingReadToEnd(idle.front(), std::chrono::seconds(60), &closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(answer, "");
  for (int fd : slow) ::close(fd);
  for (int fd : idle) ::close(fd);
}

// Requests sent together on one connection are answered in turn on it, and a
// body the client holds back until told to continue is asked for.
TEST(DevServerServing, PipelinedRequestsAndAnAskedBody) {
  DevServerProcess service(4, 3, 9);
  ASSERT_TRUE(service.ok()) << service.log();
  int fd = servingConnect(service.httpPort());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(servingSend(fd,
                          "GET /api/v2/timeline/topfaved?count=1 HTTP/1.1\r\nHost: a\r\n\r\n"
                          "GET /api/v2/nothing HTTP/1.1\r\nHost: a\r\n\r\n"
                          "GET /api/v2/timeline/topfaved?count=1 HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"));
  bool closed = false;
  std::string replies = servingReadToEnd(fd, std::chrono::seconds(60), &closed);
  ::close(fd);
  EXPECT_TRUE(closed);
  size_t first = replies.find("HTTP/1.1 200"), second = replies.find("HTTP/1.1 404"),
         third = replies.find("HTTP/1.1 200", first + 1);
  ASSERT_NE(first, std::string::npos) << replies;
  ASSERT_NE(second, std::string::npos) << replies;
  ASSERT_NE(third, std::string::npos) << replies;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);

  fd = servingConnect(service.httpPort());
  ASSERT_GE(fd, 0);
  const std::string post = service.query("SELECT MIN(id) FROM posts").at(0), body = "post=" + post;
  ASSERT_TRUE(servingSend(fd,
                          "POST /api/v1/post/count HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n"
                          "Content-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n"));
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 60000), 1);
  char head[64] = {};
  ssize_t n = ::recv(fd, head, sizeof head - 1, 0);
  EXPECT_EQ(std::string(head, n > 0 ? static_cast<size_t>(n) : 0), "HTTP/1.1 100 Continue\r\n\r\n");
  ASSERT_TRUE(servingSend(fd, body));
  std::string reply = servingReadToEnd(fd, std::chrono::seconds(60), &closed);
  ::close(fd);
  EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;

  // A head asking twice is refused whole, before any continue.
  fd = servingConnect(service.httpPort());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(servingSend(fd,
                          "POST /api/v1/post/count HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n"
                          "Content-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body));
  reply = servingReadToEnd(fd, std::chrono::seconds(60), &closed);
  ::close(fd);
  EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << reply;
  EXPECT_EQ(reply.find("100 Continue"), std::string::npos) << reply;

  // So is a head whose lines end in a bare LF, which the library would read as more lines.
  fd = servingConnect(service.httpPort());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(servingSend(fd,
                          "POST /api/v1/post/count HTTP/1.1\r\nHost: a\r\nDevice-Id: d\nExpect: 100-continue\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body));
  reply = servingReadToEnd(fd, std::chrono::seconds(60), &closed);
  ::close(fd);
  EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << reply;

  // And a head holding NUL, where the library would read a value only up to it
  // (an Expect its reader did not see: a fuzzing finding).
  fd = servingConnect(service.httpPort());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(servingSend(
      fd, "POST /api/v1/post/count HTTP/1.1\r\nHost: a\r\nExpect: 100-continue" + std::string("\0\0.\0a", 5) +
              "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
              "\r\n\r\n" + body));
  reply = servingReadToEnd(fd, std::chrono::seconds(60), &closed);
  ::close(fd);
  EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << reply;
  EXPECT_EQ(reply.find("100 Continue"), std::string::npos) << reply;
}

// The service's end of a connection sends small writes at once (TCP_NODELAY):
// a reply written in two parts does not wait for the client's delayed ack.
TEST(DevServerServing, RepliesGoOutWithoutWaitingForAcks) {
  DevServerProcess service(4, 3, 9);
  ASSERT_TRUE(service.ok()) << service.log();
  int fd = servingConnect(service.httpPort());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(servingSend(fd, "GET /api/v2/timeline/topfaved?count=1 HTTP/1.1\r\nHost: a\r\n\r\n"));
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 60000), 1);
  sockaddr_in mine{}, peer{};
  socklen_t length = sizeof mine;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &length), 0);
  length = sizeof peer;
  ASSERT_EQ(::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length), 0);
  // The service's socket of this connection, borrowed from the process.
  int process = static_cast<int>(::syscall(SYS_pidfd_open, service.pid(), 0));
  if (process < 0) GTEST_SKIP() << "no pidfd_open here";
  int found = -1;
  bool borrowed = false;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(service.pid()) + "/fd")) {
    int theirs = static_cast<int>(::syscall(SYS_pidfd_getfd, process, std::stoi(entry.path().filename().string()), 0));
    if (theirs < 0) continue;
    borrowed = true;
    sockaddr_in local{}, remote{};
    socklen_t a = sizeof local, b = sizeof remote;
    if (::getsockname(theirs, reinterpret_cast<sockaddr*>(&local), &a) == 0 &&
        ::getpeername(theirs, reinterpret_cast<sockaddr*>(&remote), &b) == 0 && local.sin_family == AF_INET &&
        local.sin_port == peer.sin_port && remote.sin_port == mine.sin_port) {
      found = theirs;
      break;
    }
    ::close(theirs);
  }
  ::close(process);
  if (!borrowed) GTEST_SKIP() << "another process's files cannot be borrowed here";
  ASSERT_GE(found, 0) << "the service's end of the connection was not found";
  int noDelay = 0;
  socklen_t size = sizeof noDelay;
  ASSERT_EQ(::getsockopt(found, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
  EXPECT_NE(noDelay, 0);
  ::close(found);
  ::close(fd);
}

// The scaled pictures a service keeps stay within its budget, the least
// recently asked going first; every size asked is still answered.
TEST(DevServerServing, ScaledPicturesStayWithinTheirBudget) {
  DevServerProcess service(4, 3, 9, {{"--picture-cache", "1"}, {}});
  ASSERT_TRUE(service.ok()) << service.log();
  const std::string key = service.query("SELECT image FROM posts ORDER BY id LIMIT 1").at(0);
  httplib::Client client("127.0.0.1", service.httpPort());
  client.set_read_timeout(60);
  size_t served = 0;
  auto cached = [&] {
    uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(service.dataDir() + "/cache")) {
      total += entry.file_size();
    }
    return total;
  };
  for (int side = 1100; side < 1130; ++side) {
    std::string size = std::to_string(side) + "x" + std::to_string(side - 100);
    auto res = client.Get(("/img/" + key + "/" + size + ".jpg").c_str());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << size;
    auto image = ui::Image::fromData(std::vector<uint8_t>(res->body.begin(), res->body.end()));
    ASSERT_TRUE(image) << size;
    EXPECT_EQ(image->size().width, side);
    EXPECT_EQ(image->size().height, side - 100);
    served += res->body.size();
    EXPECT_LE(cached(), 1u << 20) << "after " << size;
  }
  // The budget was passed many times over; the last picture asked is kept.
  EXPECT_GT(served, 2u << 20);
  EXPECT_TRUE(std::filesystem::exists(service.dataDir() + "/cache/" + key + "_1129x1029.jpg"));
  EXPECT_FALSE(std::filesystem::exists(service.dataDir() + "/cache/" + key + "_1100x1000.jpg"));
}

// ---- What one service keeps and pages ----

// The post ids of a timeline page.
std::vector<std::string> servingPostIds(const RawReply& reply) {
  const fnd::Value& list = reply.body["response"]["feeds"]["list"];
  std::vector<std::string> ids;
  for (size_t i = 0; i < list.count(); ++i) ids.push_back(list[i]["post"]["id"].string());
  return ids;
}

class DevServerKeeping : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = new DevServerProcess(8, 40, 17); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(service_ && service_->ok()) << (service_ ? service_->log() : ""); }
  static DevServerProcess& service() { return *service_; }
  static int port() { return service_->httpPort(); }
  static std::string fileOf(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(service_->dataDir() + "/media/" + folder)) {
      auto bytes = fnd::FileManager::readFile(entry.path().string());
      if (bytes) return std::string(bytes->begin(), bytes->end());
    }
    return "";
  }
  static int64_t played(const std::string& post) {
    return std::stoll(service().query("SELECT played FROM posts WHERE id=" + post).at(0));
  }

 private:
  static inline DevServerProcess* service_ = nullptr;
};

// A photo upload needs a person signed in, or the client's own token (a
// registration's picture); an upload nobody used within a day goes, rows and
// file, and can no longer be published; used ones stay.
TEST_F(DevServerKeeping, UploadsNeedASignInAndUnusedOnesExpire) {
  const std::string photo = fileOf("img"), voice = fileOf("audio");
  ASSERT_FALSE(photo.empty());
  ASSERT_FALSE(voice.empty());
  httplib::MultipartFormDataItems photoPart = {{"image", photo, "photo.jpg", "image/jpeg"}};
  const size_t uploadsBefore = service().query("SELECT id FROM uploads").size();
  RawReply anonymous = RawApi(port()).postParts("/api/v1/upload/image", photoPart);
  EXPECT_EQ(anonymous.status, 401);
  EXPECT_EQ(anonymous.code(), 401);
  EXPECT_EQ(service().query("SELECT id FROM uploads").size(), uploadsBefore);

  httplib::Client oauth("127.0.0.1", port());
  auto grant = oauth.Post("/oauth/token", httplib::Params{{"grant_type", "client_credentials"},
                                                          {"client_id", kWS_OAuthClientId()},
                                                          {"client_secret", kWS_OAuthClientSecret()}});
  ASSERT_TRUE(grant && grant->status == 200);
  RawApi registering(port(), fnd::parseJson(grant->body)["access_token"].string());
  RawReply forRegistration = registering.postParts("/api/v1/upload/image", photoPart);
  EXPECT_EQ(forRegistration.code(), 200) << forRegistration.body.description();

  RawApi me = devservertest::demoApi(port(), "13800000001");
  RawReply kept = me.postParts("/api/v1/upload/image", photoPart);
  RawReply left = me.postParts("/api/v1/upload/image", photoPart);
  RawReply sound = me.postParts("/api/v1/upload/audio", {{"audio", voice, "voice.mp3", "audio/mpeg"}});
  ASSERT_EQ(kept.code(), 200);
  ASSERT_EQ(left.code(), 200);
  ASSERT_EQ(sound.code(), 200);
  const std::string keptId = kept.body["response"].string(), leftId = left.body["response"].string();
  RawReply published = me.post("/api/v1/post", {{"image", keptId}, {"audio", sound.body["response"].string()}});
  ASSERT_EQ(published.code(), 200) << published.body.description();
  ASSERT_TRUE(std::filesystem::exists(service().dataDir() + "/uploads/" + leftId));

  // A day and more passes; the next upload clears what nobody used.
  ASSERT_TRUE(service().execute("UPDATE uploads SET create_time=create_time-2*86400000"));
  ASSERT_EQ(me.postParts("/api/v1/upload/image", photoPart).code(), 200);
  EXPECT_TRUE(service().query("SELECT id FROM uploads WHERE id='" + leftId + "'").empty());
  EXPECT_TRUE(service().query("SELECT key FROM media WHERE key='" + leftId + "'").empty());
  EXPECT_FALSE(std::filesystem::exists(service().dataDir() + "/uploads/" + leftId));
  EXPECT_EQ(service().query("SELECT id FROM uploads WHERE id='" + keptId + "'").size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(service().dataDir() + "/uploads/" + keptId));
  RawReply late = me.post("/api/v1/post", {{"image", leftId}, {"audio", sound.body["response"].string()}});
  EXPECT_EQ(late.code(), 400);
}

// A play counts once an hour for each listener: the person signed in, else
// the device; counting needs no sign-in.
TEST_F(DevServerKeeping, PlaysCountOncePerListenerAndHour) {
  const std::string post = service().query("SELECT MAX(id) FROM posts").at(0);
  const int64_t before = played(post);
  RawApi me = devservertest::demoApi(port(), "13800000001");
  RawApi nobody(port());
  struct Play {
    RawApi* api;
    const char* device;
    int64_t counted;  // plays added by this one
  } plays[] = {
      {&me, "device-a", 1},     {&me, "device-b", 0},     {&nobody, "device-a", 1},
      {&nobody, "device-a", 0}, {&nobody, "device-c", 1}, {&nobody, "device-c", 0},
  };
  int64_t expected = before;
  for (const Play& play : plays) {
    RawReply reply = play.api->post("/api/v1/post/count", {{"post", post}}, {{"Device-Id", play.device}});
    expected += play.counted;
    ASSERT_EQ(reply.code(), 200) << reply.body.description();
    EXPECT_EQ(reply.body["response"].int64Value(), expected) << play.device;
  }
  EXPECT_EQ(played(post), before + 3);
}

// Likes by post are read through an index (a timeline page counts them for every post).
TEST_F(DevServerKeeping, LikesOfAPostAreIndexed) {
  std::vector<std::string> plan = service().query("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM likes WHERE post_id=5");
  std::string text;
  for (const auto& row : plan) text += row + "\n";
  EXPECT_NE(text.find("USING COVERING INDEX likes_post"), std::string::npos) << text;
}

// Paging through a list whose order changes meanwhile (a post deep in it gets
// many likes or plays) gives each post once, in the order of the first page;
// the moved post is not skipped.
TEST_F(DevServerKeeping, PagesFollowTheOrderOfTheirFirstPage) {
  struct Case {
    const char* path;
    const char* move;  // statements moving post X far up at time T, after the first page
  } cases[] = {
      {"/api/v2/timeline/topfaved",
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<60) INSERT INTO likes(user_id, post_id,"
       " create_time) SELECT 800000+i, X, T FROM n"},
      {"/api/v2/timeline/recommend",
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20000) INSERT INTO plays(post_id, viewer,"
       " hour, create_time) SELECT X, 'test:' || i, 0, T FROM n; UPDATE posts SET played=played+20000 WHERE id=X"},
  };
  RawApi me = devservertest::demoApi(port(), "13800000002");
  auto pageOf = [&](const std::string& path, const std::string& cursor, std::vector<std::string>& ids) {
    RawReply reply = me.get(path + "?count=6" + (cursor.empty() ? "" : "&cursor=" + cursor));
    EXPECT_EQ(reply.code(), 200) << reply.body.description();
    std::vector<std::string> page = servingPostIds(reply);
    ids.insert(ids.end(), page.begin(), page.end());
    return reply.body["response"]["feeds"]["hasMore"].boolValue()
               ? reply.body["response"]["feeds"]["nextCursorId"].string()
               : std::string();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> order;
    for (std::string cursor = pageOf(c.path, "", order); !cursor.empty();) cursor = pageOf(c.path, cursor, order);
    ASSERT_GT(order.size(), 20u);
    std::vector<std::string> seen;
    std::string cursor = pageOf(c.path, "", seen);
    ASSERT_FALSE(cursor.empty());
    // Just after the first page was made (the cursor's first field).
    const std::string after = std::to_string(std::stoll(cursor.substr(0, cursor.find('.'))) + 1);
    std::string moved = c.move;
    for (size_t at; (at = moved.find('X')) != std::string::npos;) moved.replace(at, 1, order.at(18));
    for (size_t at; (at = moved.find(" T ")) != std::string::npos;) moved.replace(at, 3, " " + after + " ");
    ASSERT_TRUE(service().execute(moved));
    while (!cursor.empty()) cursor = pageOf(c.path, cursor, seen);
    EXPECT_EQ(seen, order);
    // A new first page shows the moved post at the top.
    std::vector<std::string> fresh;
    pageOf(c.path, "", fresh);
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(fresh.front(), order.at(18));
  }
}

// The post a page ended with is deleted before the next page is asked: the
// next page goes on after it (it used to be an empty last page).
TEST_F(DevServerKeeping, APageGoesOnWhenThePostItEndedWithIsGone) {
  RawApi me = devservertest::demoApi(port(), "13800000001");
  RawReply first = me.get("/api/v2/timeline?count=5");
  ASSERT_EQ(first.code(), 200);
  std::vector<std::string> shown = servingPostIds(first);
  ASSERT_EQ(shown.size(), 5u);
  const std::string last = shown.back();
  std::vector<std::string> expected = service().query(
      "SELECT id FROM posts WHERE deleted=0 AND id<" + last +
      " AND (user_id=1001 OR user_id IN (SELECT followee FROM follows WHERE follower=1001)) ORDER BY id DESC LIMIT 5");
  ASSERT_FALSE(expected.empty());
  ASSERT_TRUE(service().execute("UPDATE posts SET deleted=1 WHERE id=" + last));
  RawReply next = me.get("/api/v2/timeline?count=5&cursor=" + first.body["response"]["feeds"]["nextCursorId"].string());
  ASSERT_EQ(next.code(), 200);
  EXPECT_EQ(servingPostIds(next), expected);
}

}  // namespace
