// Servers that misbehave: each request fails with a coded error, once, nothing
// crashes, and no download file is left behind as if it were complete; resumed
// downloads continue only what the reply really continues; compressed bodies
// fail or succeed alike in memory and in files; finished downloads reach
// their destination on any file system and leave no temporary file.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <iostream>

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "tests/Class/NQ/NQTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScriptedServer.h"

using namespace nqtest;
using testsupport::ScriptedServer;

namespace {

using Script = ScriptedServer::Script;

// A misbehaving reply: the name goes into failure messages, and the script writes the reply each
// time a request reaches the server.
struct Fault {
  const char* name;
  Script script;
};

// Most scripts write raw bytes with send, so a header can promise what the body doesn't keep. The
// gzip one uses respond, because its fault lies in the content and not in the HTTP framing.
std::vector<Fault> faults() {
  return {
      {"truncated body",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         // 100,000 bytes are promised and 40,000 sent, so the close comes 60,000 bytes early and
         // the client must not take it for the end of the body.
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
         // Chunk sizes are hexadecimal: 1000 announces 4,096 bytes, of which 100 follow, and the
         // closing zero chunk never comes.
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
         // A header value of 2 MiB, followed by a correct two-byte body, so the size of the header
         // is the one reason to fail.
         c.send("HTTP/1.1 200 OK\r\nX-Big: " + std::string(2 * 1024 * 1024, 'a') + "\r\nContent-Length: 2\r\n\r\nok");
         c.close();
       }},
      {"length not in decimal",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         // Content-Length takes decimal digits alone. Read as hexadecimal, 0x10 would be 16,
         // exactly the length of this body, so a lenient parser would report success and be caught
         // here.
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 0x10\r\n\r\n0123456789abcdef");
         c.close();
       }},
      {"corrupt gzip body",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         // The length 23 is given because the fourth byte is zero: built from the bare literal,
         // the string would end after three bytes.
         c.respond(200, std::string("\x1f\x8b\x08\x00garbage-not-deflate", 23), {{"Content-Encoding", "gzip"}});
       }},
      {"closed before any reply", [](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.close(); }},
  };
}

// Takes everything from NQFixture. The fresh application home matters most here: the checks that
// the temporary directory is empty mean something only if no earlier case left files in it.
class NQFaultTest : public NQFixture {};

}  // namespace

// Runs each fault twice against the same server, first with the body kept in memory and then with
// a download destination, and expects the same kind of failure from both.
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
      // The blocks capture this pass's locals by reference. That holds because finish also drains
      // the deliveries still queued for the main thread before it returns.
      request->setFailedBlock([&] { failed = true; });
      request->setCompletionBlock([&] { finished = true; });
      request->startAsynchronous();
      ASSERT_TRUE(finish(request)) << fault.name;
      // Fatal on purpose: the lines below dereference the error.
      ASSERT_TRUE(request->error()) << fault.name << " to file " << toFile;
      EXPECT_EQ(request->error()->domain(), NQHTTPRequestErrorDomain) << fault.name;
      int64_t code = request->error()->code();
      // Either code is accepted for any fault here; the later tests pin down which one belongs to
      // a broken connection and which to a bad compressed body.
      EXPECT_TRUE(code == NQErrorConnectionFailure || code == NQErrorCompression) << fault.name << " code " << code;
      EXPECT_TRUE(failed) << fault.name;
      EXPECT_FALSE(finished) << fault.name;
      if (toFile) {
        EXPECT_FALSE(fnd::FileManager::fileExists(destination)) << fault.name;
        // Nor any temporary file.
        if (!request->temporaryFileDownloadPath().empty()) {
          EXPECT_FALSE(fnd::FileManager::fileExists(request->temporaryFileDownloadPath())) << fault.name;
        }
        // Looks at the whole temporary directory as well, which also catches a file the request no
        // longer names in temporaryFileDownloadPath. A directory that can't be listed counts as
        // empty.
        auto leftovers = fnd::FileManager::contentsOfDirectory(fnd::FileManager::temporaryDirectory());
        EXPECT_TRUE(!leftovers || leftovers->empty()) << fault.name;
      }
    }
  }
}

TEST_F(NQFaultTest, ARefusedPortFailsWithCode1) {
  int port;
  {
    // This server exists just to obtain a port number. It is gone at the end of the block, before
    // the request starts, so the connection finds no listener.
    ScriptedServer gone([](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.close(); });
    port = gone.port();
  }
  auto request = NQHTTPRequest::requestWithURL(url(fnd::format("http://127.0.0.1:%d/", port)));
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  ASSERT_TRUE(request->error());
  EXPECT_EQ(request->error()->code(), NQErrorConnectionFailure);
  EXPECT_EQ(request->error()->localizedDescription(), "A connection failure occurred");
  // The general description above hides the cause, so the lower-level error has to be kept along
  // with it.
  ASSERT_TRUE(request->error()->underlyingError());
}

namespace {

// Test data whose bytes tell their own position: byte i is (i + from) % 251. So pattern(4000,
// 1000) equals bytes 1000 to 4999 of pattern(5000) and starts with 247. As 251 is prime, a block
// that is lost, doubled or shifted by a usual buffer size such as 4,096 doesn't line up again.
std::string pattern(size_t n, size_t from = 0) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i + from) % 251);
  return s;
}

// Gives an empty string both for an empty file and for one that can't be read, so a caller
// expecting empty content must check that the file exists too.
std::string readFile(const std::string& path) {
  auto bytes = fnd::FileManager::readFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Counts by target, so the "/warm" requests in the same log don't disturb the number. Each
// comparison adds 0 or 1.
int requestsFor(const ScriptedServer& server, const std::string& target) {
  int n = 0;
  for (const auto& r : server.requests()) n += r.target == target;
  return n;
}

bool tmpIsEmpty() {
  auto left = fnd::FileManager::contentsOfDirectory(fnd::FileManager::temporaryDirectory());
  return !left || left->empty();
}

}  // namespace

// Once a reply has begun, the server has acted on the request, so sending it again could repeat a
// POST or deliver the same bytes twice. Each break is tried in four ways of receiving, then
// compared with curl.
TEST_F(NQFaultTest, AReplyBrokenAfterItsHeaderFailsOnceAndIsNeverSentAgain) {
  struct Break {
    const char* name;
    // Takes just the connection, since the server script below looks at the request itself to tell
    // "/warm" from the broken address.
    std::function<void(ScriptedServer::Connection&)> send;
  };
  const std::vector<Break> breaks = {
      {"body shorter than its length",
       [](ScriptedServer::Connection& c) {
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + pattern(40000));
         c.close();
       }},
      {"truncated chunked body",
       [](ScriptedServer::Connection& c) {
         // Hexadecimal 2000 announces 8,192 bytes and 3,000 arrive.
         c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2000\r\n" + pattern(3000));
         c.close();
       }},
      {"garbage chunk-size line",
       [](ScriptedServer::Connection& c) {
         // The first chunk is valid and complete: 3e8 is 1,000 in hexadecimal. The next size line
         // has no hexadecimal digit, so the failure comes after good data may already have been
         // passed on.
         c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" + pattern(1000) + "\r\nzz;!\r\n" +
                pattern(500));
         c.close();
       }},
      {"reset mid-body",
       [](ScriptedServer::Connection& c) {
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + pattern(30000));
         c.reset();
       }},
  };
  // Body kept in memory, request with a POST body, body handed to a delegate piece by piece, and
  // body downloaded to a file.
  enum class Mode { Memory, Post, Pieces, File };
  for (const auto& b : breaks) {
    // "/warm" leaves a kept-alive connection in the pool, so the broken reply
    // comes on a reused connection where one is allowed.
    ScriptedServer server([&b](ScriptedServer::Connection& c, const ScriptedServer::Request& r) {
      if (r.target == "/warm") {
        c.respond(200, "ok");
        return;
      }
      b.send(c);
    });
    for (Mode mode : {Mode::Memory, Mode::Post, Mode::Pieces, Mode::File}) {
      // Warmed up anew for each mode, because the broken reply before it closed or reset its
      // connection.
      auto warm = NQHTTPRequest::requestWithURL(url(server.url("/warm")));
      warm->startAsynchronous();
      ASSERT_TRUE(finish(warm));
      // The server's log runs on through all modes, so the check below uses the difference from
      // this count.
      const int before = requestsFor(server, "/f");

      testsupport::TempDir dir;
      auto request = NQHTTPRequest::requestWithURL(url(server.url("/f")));
      auto delegate = std::make_shared<RecordingDelegate>();
      if (mode == Mode::Post) request->appendPostData(std::string_view("once"));
      if (mode == Mode::Pieces) {
        // RecordingDelegate doesn't answer this selector by default; adding it makes
        // respondsToSelector true, which turns on delivery in pieces.
        delegate->answers.insert(kNQRequestDidReceiveDataSelector);
        request->setDelegate(delegate);
      }
      if (mode == Mode::File) request->setDownloadDestinationPath(dir.file("f.bin"));
      // A counter and not a flag, so that a second call of the failed block shows.
      int failures = 0;
      bool finished = false;
      request->setFailedBlock([&] { failures++; });
      request->setCompletionBlock([&] { finished = true; });
      request->startAsynchronous();
      ASSERT_TRUE(finish(request)) << b.name;
      const std::string where = std::string(b.name) + " mode " + std::to_string(static_cast<int>(mode));
      ASSERT_TRUE(request->error()) << where;
      EXPECT_EQ(request->error()->code(), NQErrorConnectionFailure) << where;
      EXPECT_EQ(request->retryCount(), 0) << where;
      EXPECT_EQ(failures, 1) << where;
      EXPECT_FALSE(finished) << where;
      EXPECT_EQ(requestsFor(server, "/f") - before, 1) << where;
      // What a receiver got is the start of the body, each byte once.
      std::string got(delegate->receivedData.begin(), delegate->receivedData.end());
      // Had the body been started again after 30,000 bytes, the byte at that index would be 0 and
      // not 131. In the modes without a delegate nothing is recorded, and two empty strings are
      // compared.
      EXPECT_EQ(got, pattern(got.size())) << where;
      if (mode == Mode::File) {
        EXPECT_FALSE(fnd::FileManager::fileExists(dir.file("f.bin"))) << where;
      }
    }
    // curl gives up on the same reply (partial file or receive error) and asks once.
    const int before = requestsFor(server, "/f");
    // The --data option makes this a POST, the kind of request for which a silent repeat would do
    // the most harm.
    int status = testsupport::runCommand(fnd::format("curl -s -o /dev/null --data once '%@'", server.url("/f")));
    EXPECT_TRUE(status == 18 || status == 56) << b.name << " curl " << status;
    EXPECT_EQ(requestsFor(server, "/f") - before, 1) << b.name;
  }
}

// Two attempts share one temporary file: it starts with 5,000 bytes, grows to 10,000 when the
// first reply breaks off, and is completed by the 90,000 bytes of the second.
TEST_F(NQFaultTest, AResumedDownloadCutShortResumesFromTheFileAsItIs) {
  // The resource is 100,000 bytes. The first reply to a Range request breaks
  // off after 5,000 bytes; later ones send the whole rest.
  std::atomic<int> served{0};
  ScriptedServer server([&served](ScriptedServer::Connection& c, const ScriptedServer::Request& r) {
    std::string range = r.header("Range");
    // Skips the six characters of "bytes=". From "bytes=5000-" that leaves "5000-", and stoul
    // stops at the dash, giving 5000.
    size_t from = range.empty() ? 0 : std::stoul(range.substr(6));
    // The header describes the whole rest even when the reply will be cut: from 5,000 it announces
    // 95,000 bytes, which is how the client can tell that 5,000 are too few.
    std::string head = fnd::format(
        "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes %llu-99999/100000\r\nContent-Length: %llu\r\n\r\n",
        static_cast<unsigned long long>(from), static_cast<unsigned long long>(100000 - from));
    if (served++ == 0) {
      c.send(head + pattern(5000, from));
      c.close();
      return;
    }
    c.send(head + pattern(100000 - from, from));
  });
  testsupport::TempDir dir;
  std::string temp = dir.file("song.download");
  ASSERT_TRUE(fnd::FileManager::writeFile(temp, pattern(5000), false));
  // Uses EXPECT inside because the lambda returns a value, and the fatal ASSERT macros work only
  // in functions returning void.
  auto attempt = [&] {
    auto request = NQHTTPRequest::requestWithURL(url(server.url("/song")));
    request->setDownloadDestinationPath(dir.file("song"));
    request->setTemporaryFileDownloadPath(temp);
    request->setAllowResumeForFileDownloads(true);
    request->startAsynchronous();
    EXPECT_TRUE(finish(request));
    return request;
  };
  auto first = attempt();
  ASSERT_TRUE(first->error());
  EXPECT_EQ(first->error()->code(), NQErrorConnectionFailure);
  EXPECT_FALSE(fnd::FileManager::fileExists(dir.file("song")));
  EXPECT_EQ(readFile(temp), pattern(10000));  // what arrived is kept for the next try
  auto second = attempt();
  ASSERT_FALSE(second->error()) << second->error()->localizedDescription();
  EXPECT_EQ(readFile(dir.file("song")), pattern(100000));
  auto requests = server.requests();
  // Exactly two requests for two attempts: the first attempt did not quietly resume by itself.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header("Range"), "bytes=5000-");
  EXPECT_EQ(requests[1].header("Range"), "bytes=10000-");
}

// The partial file always holds 1,000 bytes, so the client asks for "bytes=1000-". The cases
// differ in what the server answers and whether that fits on to those bytes.
TEST_F(NQFaultTest, AResumedDownloadAppendsOnlyWhatContinuesThePartialFile) {
  struct Case {
    const char* name;
    size_t resource;  // the resource's length
    int status;
    std::string contentRange;  // "" for none
    std::string body;
    bool succeeds;
  };
  // A 206 must start at 1000: appending one from zero would give 6,000 bytes, and one from 2000
  // would leave a gap. A 200 carries everything and replaces the partial file. A 416 means success
  // only when its total equals the 1,000 bytes already there.
  const std::vector<Case> cases = {
      {"206 from the partial size", 5000, 206, "bytes 1000-4999/5000", pattern(4000, 1000), true},
      {"206 from zero", 5000, 206, "bytes 0-4999/5000", pattern(5000), false},
      {"206 past the partial size", 5000, 206, "bytes 2000-4999/5000", pattern(3000, 2000), false},
      {"206 without Content-Range", 5000, 206, "", pattern(4000, 1000), false},
      {"200 with the whole resource", 5000, 200, "", pattern(5000), true},
      {"416 for a file already whole", 1000, 416, "bytes */1000", "<html>range not satisfiable</html>", true},
      {"416 for a longer resource", 5000, 416, "bytes */5000", "<html>range not satisfiable</html>", false},
      {"416 without Content-Range", 5000, 416, "", "<html>range not satisfiable</html>", false},
  };
  for (const auto& c : cases) {
    ScriptedServer server([&c](ScriptedServer::Connection& conn, const ScriptedServer::Request&) {
      ScriptedServer::Fields fields;
      // Leaves the header out altogether for "", so the client meets a missing Content-Range and
      // not an empty one.
      if (!c.contentRange.empty()) fields.emplace_back("Content-Range", c.contentRange);
      conn.respond(c.status, c.body, fields);
    });
    testsupport::TempDir dir;
    std::string temp = dir.file("f.download");
    std::string destination = dir.file("f");
    ASSERT_TRUE(fnd::FileManager::writeFile(temp, pattern(1000), false));
    auto request = NQHTTPRequest::requestWithURL(url(server.url("/f")));
    request->setDownloadDestinationPath(destination);
    request->setTemporaryFileDownloadPath(temp);
    request->setAllowResumeForFileDownloads(true);
    request->startAsynchronous();
    ASSERT_TRUE(finish(request)) << c.name;
    EXPECT_EQ(server.requests().at(0).header("Range"), "bytes=1000-") << c.name;
    if (c.succeeds) {
      EXPECT_FALSE(request->error()) << c.name;
      // For the 416 that succeeds this is pattern(1000), which shows that the HTML error page was
      // not added to the file.
      EXPECT_EQ(readFile(destination), pattern(c.resource)) << c.name;
      EXPECT_FALSE(fnd::FileManager::fileExists(temp)) << c.name;
    } else {
      ASSERT_TRUE(request->error()) << c.name;
      EXPECT_EQ(request->error()->code(), NQErrorConnectionFailure) << c.name;
      EXPECT_FALSE(fnd::FileManager::fileExists(destination)) << c.name;
      EXPECT_EQ(readFile(temp), pattern(1000)) << c.name;  // the partial file is as it was
    }
  }
}

// Each body runs through four combinations, memory or file and waiting or not waiting to inflate,
// and has to end the same way in all of them.
TEST_F(NQFaultTest, EmptyAndTruncatedGzipBodiesEndAlikeInMemoryAndInFiles) {
  std::string whole = testsupport::gzipForTest(pattern(300000));
  struct Case {
    const char* name;
    std::string body;
    bool succeeds;
  };
  // An empty body is a valid empty result, but a gzip header of 10 bytes with nothing after it is
  // a stream cut short and must fail.
  const std::vector<Case> cases = {
      {"empty", "", true},
      {"whole", whole, true},
      {"truncated", whole.substr(0, whole.size() / 2), false},
      {"header only", whole.substr(0, 10), false},
      {"corrupt", std::string("\x1f\x8b\x08\x00garbage-not-deflate", 23), false},
  };
  for (const auto& c : cases) {
    ScriptedServer server([&c](ScriptedServer::Connection& conn, const ScriptedServer::Request&) {
      conn.respond(200, c.body, {{"Content-Encoding", "gzip"}});
    });
    for (bool toFile : {false, true}) {
      for (bool wait : {true, false}) {
        testsupport::TempDir dir;
        std::string destination = dir.file("d.bin");
        auto request = NQHTTPRequest::requestWithURL(url(server.url("/z")));
        request->setShouldWaitToInflateCompressedResponses(wait);
        if (toFile) request->setDownloadDestinationPath(destination);
        request->startAsynchronous();
        ASSERT_TRUE(finish(request));
        std::string where = fnd::format("%@ file %d wait %d", c.name, toFile, wait);
        // The name is made a std::string first, as comparing two char pointers would compare
        // addresses. The other case that succeeds expects empty content.
        std::string expected = std::string(c.name) == "whole" ? pattern(300000) : "";
        if (c.succeeds) {
          ASSERT_FALSE(request->error()) << where << " " << request->error()->localizedDescription();
          if (toFile) {
            // Needed beside the content check: for the empty body, readFile would return the
            // expected "" even if no file had been made.
            ASSERT_TRUE(fnd::FileManager::fileExists(destination)) << where;
            EXPECT_EQ(readFile(destination), expected) << where;
          } else {
            auto data = request->responseData();
            ASSERT_TRUE(data) << where;
            EXPECT_EQ(std::string(data->begin(), data->end()), expected) << where;
          }
        } else {
          ASSERT_TRUE(request->error()) << where;
          // Stricter than the first test: the broken gzip bodies must give the compression code
          // itself, the truncated one included.
          EXPECT_EQ(request->error()->code(), NQErrorCompression) << where;
          EXPECT_FALSE(fnd::FileManager::fileExists(destination)) << where;
        }
        EXPECT_TRUE(tmpIsEmpty()) << where;
      }
    }
  }
}

TEST_F(NQFaultTest, AFinishedDownloadReachesAnyFileSystemAndLeavesNoTemporaryFile) {
  testsupport::HttpTestServer server;
  server.addStandardRoutes();
  server.start();
  // /dev/shm is a memory file system, apart from the one holding the app's tmp.
  struct stat tmpInfo {
  }, shmInfo{};
  ASSERT_EQ(0, ::stat(fnd::FileManager::temporaryDirectory().c_str(), &tmpInfo));
  // A different st_dev means a different file system, where a plain rename fails and the data has
  // to be copied. All three conditions are needed, or the cases on /dev/shm are left out.
  bool otherFileSystem =
      ::stat("/dev/shm", &shmInfo) == 0 && shmInfo.st_dev != tmpInfo.st_dev && ::access("/dev/shm", W_OK) == 0;
  // The unique name keeps runs at the same time out of each other's directory.
  std::string shm = fnd::format("/dev/shm/nq-%@", fnd::FileManager::globallyUniqueString());
  if (otherFileSystem) {
    ASSERT_TRUE(fnd::FileManager::createDirectory(shm, true));
  }
  testsupport::TempDir dir;
  struct Case {
    std::string destination;
    std::string route;
    bool resume;
    bool wait;
    bool succeeds;
  };
  // The parent folders don't exist, so the bytes arrive but can't be put in place. That must be
  // reported as an error, with or without resuming and inflating at the end.
  std::vector<Case> cases = {
      {dir.file("missing/folder/f.bin"), "/bytes/70000", false, true, false},
      {dir.file("missing/folder/f.bin"), "/bytes/70000", true, true, false},
      {dir.file("missing/folder/f.txt"), "/gzip?size=70000", false, false, false},
      {dir.file("missing/folder/f.txt"), "/gzip?size=70000", false, true, false},
  };
  // Each case gets its own file name, so none can pass on a file left by the one before.
  if (otherFileSystem) {
    cases.push_back({shm + "/f.bin", "/bytes/70000", false, true, true});
    cases.push_back({shm + "/g.bin", "/bytes/70000", true, true, true});
    cases.push_back({shm + "/f.txt", "/gzip?size=70000", false, false, true});
    cases.push_back({shm + "/g.txt", "/gzip?size=70000", false, true, true});
  }
  for (const auto& c : cases) {
    auto request = NQHTTPRequest::requestWithURL(url(server.url(c.route)));
    request->setDownloadDestinationPath(c.destination);
    request->setAllowResumeForFileDownloads(c.resume);
    request->setShouldWaitToInflateCompressedResponses(c.wait);
    request->startAsynchronous();
    ASSERT_TRUE(finish(request));
    std::string where = c.destination + " " + c.route;
    if (c.succeeds) {
      ASSERT_FALSE(request->error()) << where << " " << request->error()->localizedDescription();
      std::string got = readFile(c.destination);
      // Both routes end in 70000, so the character after the slash decides: 'b' for "/bytes",
      // whose content is known and compared in full. For "/gzip" the inflated size is checked.
      if (fnd::hasSuffix(c.route, "70000") && c.route[1] == 'b') {
        EXPECT_EQ(got, pattern(70000)) << where;
      } else {
        EXPECT_EQ(got.size(), 70000u) << where;
      }
    } else {
      ASSERT_TRUE(request->error()) << where;
      EXPECT_FALSE(fnd::FileManager::fileExists(c.destination)) << where;
    }
    // Applies to failed moves too: a finished download that can't be placed must not stay behind
    // in the temporary directory, even with resuming allowed.
    EXPECT_TRUE(tmpIsEmpty()) << where;
  }
  if (otherFileSystem) {
    // This directory lies outside the TempDir, so the test removes it itself.
    fnd::FileManager::removeItem(shm);
  } else {
    std::cout << "[ note ] /dev/shm shares the tmp file system: only failed moves were checked\n";
  }
}
