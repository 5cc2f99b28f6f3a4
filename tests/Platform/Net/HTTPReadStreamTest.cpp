/*
 * Runs HTTP read streams against local servers and checks what goes out, what comes back and on
 * which run loop, mode and thread the events arrive. Most tests wrap a message in a stream and
 * pass it to run, then look at the finished exchange. Tests about scheduling, closing or threads
 * attach the exchange by hand, open the stream and turn the loop themselves. HttpTestServer
 * answers from its standard routes, while ScriptedServer lets a test hold a response back or look
 * at the raw request.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/HTTPReadStream.h"
#include "tests/Platform/Net/StreamTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestSupport.h"

using namespace nettest;
using testsupport::HttpTestServer;
using testsupport::ScriptedServer;

namespace {

// Inflates in pieces of up to 16384 bytes until zlib returns something other than Z_OK. Only
// Z_STREAM_END counts as success, so cut-off or damaged input gives an empty string, not a partial
// text.
std::string gunzip(const std::string& in) {
  z_stream z{};
  // 47 is 15 + 32: the largest window, plus zlib's own detection of a gzip or zlib header.
  inflateInit2(&z, 47);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  std::string out;
  char buf[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    // avail_out is the room left unused, so the difference is what this call produced; the last
    // piece is usually a short one.
    out.append(buf, sizeof buf - z.avail_out);
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : std::string();
}

// Gives each test its own server on virtual time. time_ is declared first, so it is set up before
// the server and outlives it; the routes are added before the server starts to answer.
class StreamTest : public ::testing::Test {
 protected:
  testsupport::VirtualTime time_;
  HttpTestServer server_;
  void SetUp() override {
    server_.addStandardRoutes();
    server_.start();
  }
};

TEST_F(StreamTest, GetReadsStatusHeadersAndBody) {
  auto ex = run(get(server_.url("/bytes/100000")));
  ASSERT_TRUE(ex->ended) << (ex->error() ? ex->error()->description() : "");
  auto r = ex->response();
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->headerComplete());
  EXPECT_EQ(200, r->statusCode());
  EXPECT_EQ("HTTP/1.1 200 OK", r->statusLine());
  EXPECT_EQ("HTTP/1.1", r->version());
  EXPECT_EQ("100000", r->headerFieldValue("content-length"));
  EXPECT_EQ("application/octet-stream", r->headerFieldValue("CONTENT-TYPE"));
  ASSERT_EQ(100000u, ex->body.size());
  // Byte i of this route is i % 251, sampled here at every 997th place: at 997 it is 244. As 251
  // does not divide a power of two, a lost 16384-byte block would shift the pattern by 69 and show
  // up.
  for (size_t i = 0; i < ex->body.size(); i += 997) EXPECT_EQ(static_cast<char>(i % 251), ex->body[i]);
  EXPECT_EQ(net::StreamEvent::EndEncountered, ex->events.back());
  EXPECT_EQ(net::StreamStatus::AtEnd, ex->stream->status());
}

TEST_F(StreamTest, PostSendsInMemoryBodyAndCountsBytesWritten) {
  auto m = net::HTTPMessage::makeRequest("POST", server_.url("/echo"));
  std::string payload(70000, 'x');
  m->setBody(fnd::Bytes(payload.begin(), payload.end()));
  m->setHeaderField("Content-Type", "text/plain");
  auto ex = run(net::HTTPReadStream::create(m));
  ASSERT_TRUE(ex->ended);
  EXPECT_EQ(payload, ex->body);
  EXPECT_EQ("POST", ex->response()->headerFieldValue("X-Request-Method"));
  // The count covers the body alone; the request line and header fields are not in it.
  EXPECT_EQ(payload.size(), ex->stream->requestBytesWritten());
  ASSERT_GE(server_.waitForRequestCount(1), 1);
  auto logged = server_.requests().back();
  EXPECT_EQ("text/plain", logged.headers.find("Content-Type")->second);
  // Some HTTP clients add "Expect: 100-continue" to larger uploads by themselves; here the message
  // did not ask for it, so it must not appear.
  EXPECT_EQ(0u, logged.headers.count("Expect"));
}

TEST_F(StreamTest, MethodsAreSentAsGiven) {
  struct Case {
    const char* method;
    // PUT appears with and without a body, because the message's body decides what is sent and not
    // the method.
    bool body;
  } cases[] = {{"PUT", true}, {"DELETE", false}, {"PATCH", true}, {"PUT", false}};
  for (const auto& c : cases) {
    auto m = net::HTTPMessage::makeRequest(c.method, server_.url("/echo"));
    if (c.body) m->setBody(fnd::Bytes{'a', 'b'});
    auto ex = run(net::HTTPReadStream::create(m));
    ASSERT_TRUE(ex->ended) << c.method;
    EXPECT_EQ(c.method, ex->response()->headerFieldValue("X-Request-Method"));
    EXPECT_EQ(c.body ? "ab" : "", ex->body) << c.method;
  }
}

TEST_F(StreamTest, StreamedFileBodyHonoursTheReadLimit) {
  testsupport::TempDir dir;
  std::string payload;
  for (int i = 0; i < 300000; ++i) payload += static_cast<char>('a' + i % 26);
  std::ofstream(dir.file("body")) << payload;
  auto source = net::HTTPBodySource::file(dir.file("body"));
  size_t largest = 0, total = 0;
  // The answer caps a read, so the 300000 bytes take at least 300 reads of 1000. didRead reports
  // what was really read, which lets the test check both the cap and that the sum is the whole
  // file, with nothing read twice.
  source.readLimit = [](size_t wanted) { return std::min<size_t>(wanted, 1000); };
  source.didRead = [&](size_t n) {
    largest = std::max(largest, n);
    total += n;
  };
  auto m = net::HTTPMessage::makeRequest("POST", server_.url("/echo"));
  m->setHeaderField("Content-Length", std::to_string(payload.size()));
  auto ex = run(net::HTTPReadStream::createStreamed(m, source));
  ASSERT_TRUE(ex->ended);
  EXPECT_EQ(payload, ex->body);
  EXPECT_EQ(1000u, largest);
  EXPECT_EQ(payload.size(), total);
  EXPECT_EQ(payload.size(), ex->stream->requestBytesWritten());
}

TEST_F(StreamTest, MissingBodyFileFailsToOpen) {
  auto m = net::HTTPMessage::makeRequest("POST", server_.url("/echo"));
  // Making the stream works even though the file is not there. The failure comes from open itself,
  // as a false return with a POSIX error, before any loop has run.
  auto s = net::HTTPReadStream::createStreamed(m, net::HTTPBodySource::file("/nonexistent/body"));
  EXPECT_FALSE(s->open());
  ASSERT_TRUE(s->error());
  EXPECT_EQ(fnd::kPOSIXErrorDomain, s->error()->domain());
}

TEST_F(StreamTest, ChunkedBodiesArriveDechunked) {
  auto ex = run(get(server_.url("/chunked?parts=5")));
  ASSERT_TRUE(ex->ended);
  // Chunk sizes and their line breaks are framing, so only the joined parts may reach the reader.
  EXPECT_EQ("part0\npart1\npart2\npart3\npart4\n", ex->body);
}

TEST_F(StreamTest, GzipBodiesArriveAsSent) {
  auto m = net::HTTPMessage::makeRequest("GET", server_.url("/gzip?size=5000"));
  m->setHeaderField("Accept-Encoding", "gzip");
  auto ex = run(net::HTTPReadStream::create(m));
  ASSERT_TRUE(ex->ended);
  EXPECT_EQ("gzip", ex->response()->headerFieldValue("Content-Encoding"));
  // Fewer than 5000 bytes shows that the body is still compressed; inflating it below must then
  // give back exactly 5000.
  EXPECT_LT(ex->body.size(), 5000u);
  std::string text = gunzip(ex->body);
  EXPECT_EQ(5000u, text.size());
  EXPECT_EQ(0u, text.find("The quick brown fox"));
}

TEST_F(StreamTest, RedirectsAndChallengesAreLeftToTheClient) {
  // A redirect ends like any other response: the 302 and its Location are handed over and no
  // second request is made for the target.
  auto ex = run(get(server_.url("/redirect/1")));
  ASSERT_TRUE(ex->ended);
  EXPECT_EQ(302, ex->response()->statusCode());
  EXPECT_EQ("/redirect/0?code=302", ex->response()->headerFieldValue("Location"));

  // Credentials written in the URL are not sent by the transport.
  std::string url = server_.url("/basic-auth/u/p");
  url.replace(url.find("://") + 3, 0, "u:p@");
  auto auth = run(get(url));
  ASSERT_TRUE(auth->ended);
  EXPECT_EQ(401, auth->response()->statusCode());
  EXPECT_EQ("Basic realm=\"Test Realm\"", auth->response()->headerFieldValue("www-authenticate"));
}

TEST_F(StreamTest, OnlyTheMessagesOwnFieldsAreSent) {
  ScriptedServer raw([](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.respond(200, "ok"); });
  auto m = net::HTTPMessage::makeRequest("GET", raw.url("/path?q=1#fragment"));
  m->setHeaderField("User-Agent", "RUXI test");
  m->setHeaderField("X-Empty", "");
  auto ex = run(net::HTTPReadStream::create(m));
  ASSERT_TRUE(ex->ended);
  auto r = raw.requests().at(0);
  EXPECT_EQ("GET", r.method);
  // The query is part of the target, but the fragment stays on the client's side.
  EXPECT_EQ("/path?q=1", r.target);
  EXPECT_EQ("HTTP/1.1", r.version);
  EXPECT_EQ("RUXI test", r.header("User-Agent"));
  // A field set to an empty value is still sent; it is not taken as a wish to drop the field.
  EXPECT_TRUE(r.hasHeader("X-Empty"));
  EXPECT_EQ("127.0.0.1:" + std::to_string(raw.port()), r.header("Host"));
  // Nothing of the transport's own: no Accept, no Accept-Encoding, no Expect.
  std::vector<std::string> names;
  for (const auto& f : r.headers) names.push_back(f.first);
  EXPECT_EQ((std::vector<std::string>{"Host", "User-Agent", "X-Empty"}), names);
}

TEST_F(StreamTest, VersionOneZeroIsSentWhenAsked) {
  ScriptedServer raw([](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
    // This head gives no Content-Length and no chunking, so the close that follows is what tells
    // the client the body is complete.
    c.send("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nold server");
    c.close();
  });
  auto ex = run(net::HTTPReadStream::create(net::HTTPMessage::makeRequest("GET", raw.url("/"), net::kHTTPVersion1_0)));
  ASSERT_TRUE(ex->ended);
  EXPECT_EQ("HTTP/1.0", raw.requests().at(0).version);
  EXPECT_EQ("HTTP/1.0", ex->response()->version());
  EXPECT_EQ("old server", ex->body);  // framed by the connection's end
}

TEST_F(StreamTest, RangeRequestsAndHeadWork) {
  auto m = net::HTTPMessage::makeRequest("GET", server_.url("/bytes/1000"));
  m->setHeaderField("Range", "bytes=500-");
  auto ex = run(net::HTTPReadStream::create(m));
  ASSERT_TRUE(ex->ended);
  EXPECT_EQ(206, ex->response()->statusCode());
  EXPECT_EQ("bytes 500-999/1000", ex->response()->headerFieldValue("Content-Range"));
  ASSERT_EQ(500u, ex->body.size());
  // The range starts at offset 500, so the first byte is 500 % 251 = 249 and not the 0 that a full
  // body starts with.
  EXPECT_EQ(static_cast<char>(500 % 251), ex->body[0]);

  auto head = run(net::HTTPReadStream::create(net::HTTPMessage::makeRequest("HEAD", server_.url("/bytes/1000"))));
  ASSERT_TRUE(head->ended);
  EXPECT_EQ(200, head->response()->statusCode());
  // The length describes what a GET would return. A stream that waited for those 1000 bytes after
  // a HEAD would never reach its end.
  EXPECT_EQ("1000", head->response()->headerFieldValue("Content-Length"));
  EXPECT_TRUE(head->body.empty());
}

TEST_F(StreamTest, LargeBodiesReadInSmallPiecesArriveWhole) {
  // More than the stream buffers before pausing the transfer.
  auto s = get(server_.url("/bytes/5000000"));
  auto ex = std::make_shared<Exchange>();
  ex->stream = s;
  // Small reads make the reader slower than the server: 5000000 bytes take at least 1221 reads of
  // 4096. The last byte, 4999999 % 251 = 79, shows that nothing was lost across the pauses.
  ex->readSize = 4096;
  attach(ex, fnd::RunLoop::main());
  ASSERT_TRUE(s->open());
  fnd::RunLoop::main().runUntil([&] { return ex->finished(); }, 60);
  ASSERT_TRUE(ex->ended);
  ASSERT_EQ(5000000u, ex->body.size());
  EXPECT_EQ(static_cast<char>(4999999 % 251), ex->body.back());
}

TEST_F(StreamTest, UnscheduledStreamsArePausedAndSilent) {
  auto s = get(server_.url("/bytes/200000"));
  auto ex = std::make_shared<Exchange>();
  ex->stream = s;
  attach(ex, fnd::RunLoop::main());
  // Takes back the scheduling done by attach, so the stream is opened with no loop to report to.
  // It then counts as no activity, and the second of loop time below must bring no events.
  s->unscheduleFromRunLoop(fnd::RunLoop::main(), fnd::kDefaultRunLoopMode);
  ASSERT_TRUE(s->open());
  EXPECT_EQ(0, fnd::Activity::inFlight());
  fnd::RunLoop::main().runUntil([&] { return false; }, 1);
  EXPECT_TRUE(ex->events.empty());
  s->scheduleInRunLoop(fnd::RunLoop::main(), fnd::kDefaultRunLoopMode);
  EXPECT_EQ(1, fnd::Activity::inFlight());
  fnd::RunLoop::main().runUntil([&] { return ex->finished(); }, 30);
  EXPECT_TRUE(ex->ended);
  // The whole body arrives after rescheduling, so the pause dropped nothing.
  EXPECT_EQ(200000u, ex->body.size());
  EXPECT_EQ(0, fnd::Activity::inFlight());
}

TEST_F(StreamTest, EventsComeOnlyInTheScheduledMode) {
  const std::string mode = "NQHTTPRequestRunLoopMode";
  auto ex = std::make_shared<Exchange>();
  ex->stream = get(server_.url("/bytes/1000"));
  attach(ex, fnd::RunLoop::main(), mode);
  ASSERT_TRUE(ex->stream->open());
  // The default mode never delivers them.
  fnd::RunLoop::main().runUntil([&] { return !ex->events.empty(); }, 1, fnd::RunLoop::RunOptions{.realTimeLimit = 0.5});
  EXPECT_TRUE(ex->events.empty());
  // Passes in the stream's own mode do deliver. The limit on passes turns a lost event into a
  // failed test rather than an endless loop.
  for (int i = 0; i < 100000 && !ex->finished(); ++i) fnd::RunLoop::main().runOnce(mode, 1);
  EXPECT_TRUE(ex->ended);
  EXPECT_EQ(1000u, ex->body.size());
}

TEST_F(StreamTest, CloseCancelsAndDetaches) {
  ScriptedServer held([](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
    c.respond(200, "late", {});  // never read: the client closed first
  });
  auto ex = std::make_shared<Exchange>();
  ex->stream = get(held.url("/"));
  attach(ex, fnd::RunLoop::main());
  ASSERT_TRUE(ex->stream->open());
  ex->stream->close();
  EXPECT_EQ(net::StreamStatus::Closed, ex->stream->status());
  // Closing takes the transfer off the activity count at once, before the loop runs again. The
  // second of loop time after it gives a stray event the chance to show itself.
  EXPECT_EQ(0, fnd::Activity::inFlight());
  fnd::RunLoop::main().runUntil([&] { return false; }, 1);
  EXPECT_TRUE(ex->events.empty());
}

TEST_F(StreamTest, TimersKeepRunningWhileATransferWaits) {
  ScriptedServer slow([](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
    // Holds the answer until release is called, so the transfer is still waiting when the
    // five-second timer has to fire.
    c.waitForRelease();
    c.respond(200, "finally");
  });
  auto ex = std::make_shared<Exchange>();
  ex->stream = get(slow.url("/"));
  attach(ex, fnd::RunLoop::main());
  ASSERT_TRUE(ex->stream->open());
  bool fired = false;
  fnd::RunLoop::main().scheduleTimer(5, false, [&](fnd::Timer&) { fired = true; });
  ASSERT_TRUE(
      fnd::RunLoop::main().runUntil([&] { return fired; }, 10, fnd::RunLoop::RunOptions{.advanceWhileBusy = true}));
  EXPECT_FALSE(ex->finished());
  slow.release();
  fnd::RunLoop::main().runUntil([&] { return ex->finished(); }, 30);
  EXPECT_TRUE(ex->ended);
  EXPECT_EQ("finally", ex->body);
}

TEST_F(StreamTest, StreamsRunOnAnotherThreadsLoop) {
  std::atomic<fnd::RunLoop*> loop{nullptr};
  std::thread network([&] {
    // current() gives the loop of the calling thread, so it has to be taken in here; the main
    // thread yields until the pointer is set.
    loop = &fnd::RunLoop::current();
    fnd::RunLoop::current().run();
  });
  while (!loop) std::this_thread::yield();
  std::atomic<bool> done{false};
  std::string body;
  std::thread::id eventThread;
  std::shared_ptr<Exchange> ex;
  // Opened before the main loop runs, so the transfer counts as activity at once.
  loop.load()->performAndWait([&] {
    ex = std::make_shared<Exchange>();
    ex->stream = get(server_.url("/bytes/300000"));
    attach(ex, *loop.load());
    // Replaces the client that attach installed. body and eventThread are plain variables written
    // on the network thread; the main thread reads them after it has seen the atomic done, which
    // is stored last.
    ex->stream->setClient([&](net::HTTPReadStream& s, net::StreamEvent e) {
      eventThread = std::this_thread::get_id();
      uint8_t buf[65536];
      if (e == net::StreamEvent::HasBytesAvailable) {
        ssize_t n = s.read(buf, sizeof buf);
        if (n > 0) body.append(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
      } else {
        // Any other event ends the wait, so a failed transfer shows as a short body and not as a
        // timeout.
        done = true;
      }
    });
    ex->stream->open();
  });
  fnd::RunLoop::main().runUntil([&] { return done.load(); }, 30);
  EXPECT_TRUE(done);
  EXPECT_EQ(300000u, body.size());
  EXPECT_NE(std::this_thread::get_id(), eventThread);
  // The order matters: the stream is let go on its own loop's thread while that loop can still run
  // posted work, then the loop is stopped and the thread joined.
  loop.load()->performAndWait([&] { ex.reset(); });
  loop.load()->stop();
  network.join();
}

TEST_F(StreamTest, ALastReferenceDroppedOnAnotherThreadIsSafe) {
  ScriptedServer held([](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
    c.waitForRelease();
    c.respond(200, "late");
  });
  std::atomic<fnd::RunLoop*> loop{nullptr};
  std::thread network([&] {
    loop = &fnd::RunLoop::current();
    fnd::RunLoop::current().run();
  });
  while (!loop) std::this_thread::yield();
  net::HTTPReadStreamRef stream;
  loop.load()->performAndWait([&] {
    stream = get(held.url("/"));
    stream->scheduleInRunLoop(*loop.load(), fnd::kDefaultRunLoopMode);
    stream->setClient([](net::HTTPReadStream&, net::StreamEvent) {});
    // Inside a lambda this assertion leaves only the lambda; the test itself goes on after
    // performAndWait.
    ASSERT_TRUE(stream->open());
  });
  // Waits until the server has the request, so the transfer is really under way on the network
  // thread when the last reference goes.
  held.runMainLoopUntilRequests(1, 10);
  stream.reset();  // here, on the main thread
  // Released after the drop, so the late answer is meant for a stream that no longer has an owner.
  held.release();
  // The network loop goes on serving other streams.
  std::atomic<bool> done{false};
  std::shared_ptr<Exchange> ex;
  loop.load()->performAndWait([&] {
    ex = std::make_shared<Exchange>();
    ex->stream = get(server_.url("/bytes/10"));
    attach(ex, *loop.load());
    ex->stream->setClient([&](net::HTTPReadStream& s, net::StreamEvent e) {
      uint8_t b[64];
      if (e == net::StreamEvent::HasBytesAvailable) s.read(b, sizeof b);
      // Only a proper end sets done; after an error the wait below would run out and fail the
      // test.
      if (e == net::StreamEvent::EndEncountered) done = true;
    });
    ex->stream->open();
  });
  EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return done.load(); }, 30));
  loop.load()->performAndWait([&] { ex.reset(); });
  loop.load()->stop();
  network.join();
}

}  // namespace
