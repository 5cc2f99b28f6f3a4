// Servers that misbehave: each request fails with a coded error, nothing
// crashes, and no download file is left behind as if it were complete.
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "tests/Class/NQ/NQTestSupport.h"
#include "tests/support/ScriptedServer.h"

using namespace nqtest;
using testsupport::ScriptedServer;

namespace {

using Script = ScriptedServer::Script;

struct Fault {
  const char* name;
  Script script;
};

std::vector<Fault> faults() {
  return {
      {"truncated body",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
         c.send(std::string(40000, 'x'));
         c.close();
       }},
      {"reset mid-body",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
         c.send(std::string(30000, 'x'));
         c.reset();
       }},
      {"truncated chunked body",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000\r\n");
         c.send(std::string(100, 'x'));
         c.close();
       }},
      {"garbage status line",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         c.send("HELLO THERE\r\n\r\nnot http at all");
         c.close();
       }},
      {"huge header",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         c.send("HTTP/1.1 200 OK\r\nX-Big: " + std::string(2 * 1024 * 1024, 'a') + "\r\nContent-Length: 2\r\n\r\nok");
         c.close();
       }},
      {"length not in decimal",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 0x10\r\n\r\n0123456789abcdef");
         c.close();
       }},
      {"corrupt gzip body",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         c.respond(200, std::string("\x1f\x8b\x08\x00garbage-not-deflate", 23), {{"Content-Encoding", "gzip"}});
       }},
      {"closed before any reply",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.close(); }},
  };
}

class NQFaultTest : public NQFixture {};

}  // namespace

TEST_F(NQFaultTest, EachFaultFailsWithACodedErrorAndLeavesNoFile) {
  for (const Fault& fault : faults()) {
    ScriptedServer server(fault.script);
    for (bool toFile : {false, true}) {
      testsupport::TempDir dir;
      auto request = NQHTTPRequest::requestWithURL(url(server.url("/f")));
      std::string destination = dir.file("download.bin");
      if (toFile) request->setDownloadDestinationPath(destination);
      bool failed = false;
      bool finished = false;
      request->setFailedBlock([&] { failed = true; });
      request->setCompletionBlock([&] { finished = true; });
      request->startAsynchronous();
      ASSERT_TRUE(finish(request)) << fault.name;
      if (!toFile && std::string(fault.name) == "corrupt gzip body") {
        // Kept in memory, the body arrived whole: it just does not inflate.
        EXPECT_FALSE(request->error());
        EXPECT_FALSE(request->responseData());
        continue;
      }
      ASSERT_TRUE(request->error()) << fault.name << " to file " << toFile;
      EXPECT_EQ(request->error()->domain(), NQHTTPRequestErrorDomain) << fault.name;
      int64_t code = request->error()->code();
      EXPECT_TRUE(code == NQErrorConnectionFailure || code == NQErrorCompression) << fault.name << " code " << code;
      EXPECT_TRUE(failed) << fault.name;
      EXPECT_FALSE(finished) << fault.name;
      if (toFile) {
        EXPECT_FALSE(fnd::FileManager::fileExists(destination)) << fault.name;
        // Nor any temporary file.
        if (!request->temporaryFileDownloadPath().empty()) {
          EXPECT_FALSE(fnd::FileManager::fileExists(request->temporaryFileDownloadPath())) << fault.name;
        }
        auto leftovers = fnd::FileManager::contentsOfDirectory(fnd::FileManager::temporaryDirectory());
        EXPECT_TRUE(!leftovers || leftovers->empty()) << fault.name;
      }
    }
  }
}

TEST_F(NQFaultTest, ARefusedPortFailsWithCode1) {
  int port;
  {
    ScriptedServer gone([](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.close(); });
    port = gone.port();
  }
  auto request = NQHTTPRequest::requestWithURL(url(fnd::format("http://127.0.0.1:%d/", port)));
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  ASSERT_TRUE(request->error());
  EXPECT_EQ(request->error()->code(), NQErrorConnectionFailure);
  EXPECT_EQ(request->error()->localizedDescription(), "A connection failure occurred");
  ASSERT_TRUE(request->error()->underlyingError());
}
