// Connection reuse and transport failures, against scripted loopback servers.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/HTTPReadStream.h"
#include "tests/Platform/Net/StreamTestSupport.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestSupport.h"

using namespace nettest;
using testsupport::ScriptedServer;

namespace {

class ConnectionTest : public ::testing::Test {
 protected:
  testsupport::VirtualTime time_;

  static net::HTTPReadStreamRef pooled(const std::string& url, const std::string& id) {
    auto s = get(url);
    s->setAttemptPersistentConnection(true);
    s->setProperty("NQStreamID", id);
    return s;
  }
};

ScriptedServer::Script keepAlive(const std::string& body = "hello") {
  return [body](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.respond(200, body); };
}

TEST_F(ConnectionTest, KeptAliveConnectionsAreReusedForTheSameConnectionId) {
  ScriptedServer server(keepAlive());
  uint64_t before = net::HTTPReadStream::connectionsOpened(fnd::RunLoop::main());
  std::vector<bool> reused;
  for (int i = 0; i < 3; ++i) {
    auto ex = run(pooled(server.url("/"), "1"));
    ASSERT_TRUE(ex->ended);
    EXPECT_EQ("hello", ex->body);
    reused.push_back(ex->stream->reusedConnection());
  }
  EXPECT_EQ((std::vector<bool>{false, true, true}), reused);
  EXPECT_EQ(1, server.connectionsAccepted());
  EXPECT_EQ(3, server.requestsReceived());
  EXPECT_EQ(1u, net::HTTPReadStream::connectionsOpened(fnd::RunLoop::main()) - before);
}

TEST_F(ConnectionTest, ANewConnectionIdOrNoPersistenceOpensANewConnection) {
  ScriptedServer server(keepAlive());
  ASSERT_TRUE(run(pooled(server.url("/"), "10"))->ended);
  ASSERT_TRUE(run(pooled(server.url("/"), "11"))->ended);  // a new record: its own connection
  EXPECT_EQ(2, server.connectionsAccepted());
  ASSERT_TRUE(run(pooled(server.url("/"), "11"))->ended);  // reuses one
  EXPECT_EQ(2, server.connectionsAccepted());
  // Without persistence every exchange has a connection of its own, closed afterwards.
  ASSERT_TRUE(run(get(server.url("/")))->ended);
  ASSERT_TRUE(run(get(server.url("/")))->ended);
  EXPECT_EQ(4, server.connectionsAccepted());
}

TEST_F(ConnectionTest, ServerSaysCloseGivesANewConnectionNextTime) {
  ScriptedServer server([](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
    c.respond(200, "bye", {{"Connection", "close"}});
    c.close();
  });
  ASSERT_TRUE(run(pooled(server.url("/"), "20"))->ended);
  auto second = run(pooled(server.url("/"), "20"));
  ASSERT_TRUE(second->ended);
  EXPECT_FALSE(second->stream->reusedConnection());
  EXPECT_EQ(2, server.connectionsAccepted());
}

TEST_F(ConnectionTest, AKeptConnectionClosedBeforeTheReplyIsRetriedOnceOnANewOne) {
  // The second request on a connection is read, then the connection is dropped.
  ScriptedServer server([](ScriptedServer::Connection& c, const ScriptedServer::Request& r) {
    if (r.indexOnConnection == 2) {
      c.close();
      return;
    }
    c.respond(200, "fresh");
  });
  ASSERT_TRUE(run(pooled(server.url("/"), "30"))->ended);
  auto ex = run(pooled(server.url("/"), "30"));
  ASSERT_TRUE(ex->ended) << (ex->error() ? ex->error()->description() : "");
  EXPECT_EQ("fresh", ex->body);
  EXPECT_EQ(2, server.connectionsAccepted());
  EXPECT_EQ(3, server.requestsReceived());
}

struct FailureCase {
  const char* name;
  ScriptedServer::Script script;
  const char* domain;
  int code;
};

TEST_F(ConnectionTest, TransportFailuresMapOntoThePlatformsCodes) {
  std::string huge(200 * 1024, 'a');
  std::vector<FailureCase> cases = {
      {"closed before any reply byte", [](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.close(); },
       fnd::kCFNetworkErrorDomain, net::kStreamErrorNetworkConnectionLost},
      {"reset before any reply byte", [](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.reset(); },
       fnd::kCFNetworkErrorDomain, net::kStreamErrorNetworkConnectionLost},
      {"truncated body",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(500, 'x'));
         c.close();
       },
       fnd::kCFNetworkErrorDomain, net::kStreamErrorNetworkConnectionLost},
      {"reset mid-body",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(5000, 'x'));
         c.pause(0.05);
         c.reset();
       },
       fnd::kPOSIXErrorDomain, net::kPOSIXConnectionReset},
      {"truncated chunked body",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n0123456789abcdef\r\n");
         c.close();
       },
       fnd::kCFNetworkErrorDomain, net::kStreamErrorNetworkConnectionLost},
      {"garbage status line",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         c.send("FOO BAR BAZ\r\n\r\nwhatever");
         c.close();
       },
       fnd::kCFNetworkErrorDomain, net::kStreamErrorHTTPParseFailure},
      {"huge header",
       [huge](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         c.send("HTTP/1.1 200 OK\r\nX-Huge: " + huge + "\r\nContent-Length: 2\r\n\r\nok");
         c.close();
       },
       fnd::kCFNetworkErrorDomain, net::kStreamErrorHTTPParseFailure},
      {"hexadecimal Content-Length",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 0x10\r\n\r\n0123456789abcdef");
       },
       fnd::kCFNetworkErrorDomain, net::kStreamErrorHTTPParseFailure},
      {"conflicting Content-Length",
       [](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Length: 5\r\n\r\nabcde");
       },
       fnd::kCFNetworkErrorDomain, net::kStreamErrorHTTPParseFailure},
  };
  for (const auto& c : cases) {
    ScriptedServer server(c.script);
    auto ex = run(get(server.url("/")));
    EXPECT_TRUE(ex->failed) << c.name;
    ASSERT_TRUE(ex->error()) << c.name;
    EXPECT_EQ(c.domain, ex->error()->domain()) << c.name << ": " << ex->error()->description();
    EXPECT_EQ(c.code, ex->error()->code()) << c.name << ": " << ex->error()->description();
    EXPECT_EQ(net::StreamEvent::ErrorOccurred, ex->events.back()) << c.name;
    EXPECT_EQ(-1, [&] {
      uint8_t b[8];
      return ex->stream->read(b, sizeof b);
    }()) << c.name;
  }
}

TEST_F(ConnectionTest, DecimalContentLengthWithLeadingZerosIsAccepted) {
  ScriptedServer server([](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
    c.send("HTTP/1.1 200 OK\r\nContent-Length: 010\r\n\r\n0123456789");
  });
  auto ex = run(get(server.url("/")));
  ASSERT_TRUE(ex->ended);
  EXPECT_EQ("0123456789", ex->body);
}

TEST_F(ConnectionTest, ARefusedPortCannotConnect) {
  int port;
  {
    ScriptedServer gone(keepAlive());
    port = gone.port();
  }
  auto ex = run(get("http://127.0.0.1:" + std::to_string(port) + "/"));
  ASSERT_TRUE(ex->failed);
  EXPECT_EQ(fnd::kCFNetworkErrorDomain, ex->error()->domain());
  EXPECT_EQ(net::kStreamErrorCannotConnectToHost, ex->error()->code());
}

TEST_F(ConnectionTest, AnUnknownHostCannotBeFound) {
  auto ex = run(get("http://no-such-host.invalid/"));
  ASSERT_TRUE(ex->failed);
  EXPECT_EQ(fnd::kCFNetworkErrorDomain, ex->error()->domain());
  EXPECT_TRUE(ex->error()->code() == net::kStreamErrorCannotFindHost ||
              ex->error()->code() == net::kStreamErrorNotConnectedToInternet)
      << ex->error()->description();
}

TEST_F(ConnectionTest, InterimRepliesAreSkipped) {
  ScriptedServer server([](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
    c.send("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 4\r\nX-A: 1\r\n\r\ndone");
  });
  auto ex = run(get(server.url("/")));
  ASSERT_TRUE(ex->ended);
  EXPECT_EQ(201, ex->response()->statusCode());
  EXPECT_EQ("1", ex->response()->headerFieldValue("x-a"));
  EXPECT_EQ("done", ex->body);
}

TEST_F(ConnectionTest, RepeatedFieldsAreKeptAndJoined) {
  ScriptedServer server([](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
    c.send(
        "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\nX-Folded: one\r\n two\r\nContent-Length: 0\r\n\r\n");
  });
  auto ex = run(get(server.url("/")));
  ASSERT_TRUE(ex->ended);
  auto r = ex->response();
  EXPECT_EQ((std::vector<std::string>{"a=1", "b=2"}), r->headerFieldValues("set-cookie"));
  EXPECT_EQ("a=1, b=2", r->allHeaderFields().get("Set-Cookie").string());
  EXPECT_EQ("one two", r->headerFieldValue("X-Folded"));
}

}  // namespace
