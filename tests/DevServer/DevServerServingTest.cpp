// How the local service serves many requests at once: the database is held
// only for database work (a program a request runs keeps no other request
// waiting).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Platform/Foundation/FileManager.h"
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
    script << "#!/bin/sh\n"
              ": > \"$RUXI_PROBE_GATE/started\"\n"
              "cat \"$RUXI_PROBE_GATE/gate\" > /dev/null\n"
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

}  // namespace
