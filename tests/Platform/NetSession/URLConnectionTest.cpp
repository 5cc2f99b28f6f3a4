// The URL connection on loopback: callbacks, redirects, cookies, time-outs,
// cancelling and server trust with an added anchor.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/Certificate.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/Net/Trust.h"
#include "Platform/Net/URLAuthenticationChallenge.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/Net/URLErrors.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestCertificates.h"

namespace {

using testsupport::HttpTestServer;
using testsupport::ScriptedServer;

// Loads URLs through the connection and checks the exact sequence of delegate callbacks, the reply
// and the error. Recorder notes each callback and, for a server trust challenge, gives the answer
// chosen by this enumeration. The fixture's load() joins the two: it starts a connection with a
// new Recorder and turns the main loop until the load has finished or failed. Tests that cancel
// build the connection themselves, since they need to hold it or to act before the loop turns.
enum class TrustAnswer { NotAsked, Anchor, Credential, Cancel, WithoutCredential };

// Records every callback; answers trust challenges as told.
class Recorder : public net::URLConnectionDelegate {
 public:
  TrustAnswer answer = TrustAnswer::NotAsked;
  std::vector<std::string> calls;
  net::HTTPURLResponseRef response;
  std::string body;
  fnd::ErrorRef error;
  std::string challengeHost;
  // Makes the delegate cancel from inside the response callback, the hardest moment for the
  // connection to fall silent.
  bool cancelOnResponse = false;
  bool done() const { return finished || failed; }
  bool finished = false;
  bool failed = false;

  // Returning false means that no challenge is sent and the connection judges the certificate by
  // itself. With NotAsked this is the case for every protection space.
  bool connectionCanAuthenticateAgainstProtectionSpace(net::URLConnection&,
                                                       const net::URLProtectionSpace& space) override {
    return answer != TrustAnswer::NotAsked && space.authenticationMethod() == net::kAuthenticationMethodServerTrust;
  }
  void connectionDidReceiveAuthenticationChallenge(net::URLConnection&, net::URLAuthenticationChallenge& c) override {
    calls.push_back("challenge");
    challengeHost = c.protectionSpace().host();
    switch (answer) {
      case TrustAnswer::Anchor: {
        c.serverTrust()->setAnchorCertificates(
            {net::Certificate::fromDER(testsupport::testCertificateBytes("ca.der"))});
        net::TrustResult result = net::TrustResult::Invalid;
        // Evaluation has to succeed and also give a trusted result. If it does not, going on
        // without a credential leads to the "untrusted" error, which a test can tell apart from
        // the one for a cancelled challenge.
        if (c.serverTrust()->evaluate(&result) == 0 && net::trustResultIsTrusted(result)) {
          c.useCredential(net::URLAuthenticationChallenge::credentialForTrust(c.serverTrust()));
        } else {
          c.continueWithoutCredential();
        }
        break;
      }
      // Gives the credential without evaluating anything, so even a certificate for another host
      // name is accepted. This shows that the delegate's answer is final.
      case TrustAnswer::Credential:
        c.useCredential(net::URLAuthenticationChallenge::credentialForTrust(c.serverTrust()));
        break;
      case TrustAnswer::Cancel: c.cancel(); break;
      // Takes WithoutCredential. NotAsked would land here too, but the check above already turns
      // those challenges away.
      default: c.continueWithoutCredential();
    }
  }
  void connectionDidReceiveResponse(net::URLConnection& connection, const net::HTTPURLResponseRef& r) override {
    calls.push_back("response");
    response = r;
    if (cancelOnResponse) connection.cancel();
  }
  void connectionDidReceiveData(net::URLConnection&, const fnd::Bytes& data) override {
    // A run of data callbacks is noted once, because the number of pieces depends on how the bytes
    // arrive. Three pieces in a row give a single "data", which keeps the expected sequences
    // stable.
    if (calls.empty() || calls.back() != "data") calls.push_back("data");
    body.append(data.begin(), data.end());
  }
  void connectionDidFinishLoading(net::URLConnection&) override {
    calls.push_back("finish");
    finished = true;
  }
  void connectionDidFailWithError(net::URLConnection&, const fnd::ErrorRef& e) override {
    calls.push_back("fail");
    error = e;
    failed = true;
  }
};

class URLConnectionTest : public ::testing::Test {
 protected:
  testsupport::VirtualTime time_;
  testsupport::TempAppHome home_;

  // Returns the recorder even when the loop's time-out passes first, with both flags false, so
  // callers assert finished or failed before they use the response or the error. The connection is
  // held here until the loop returns.
  std::shared_ptr<Recorder> load(net::URLRequest request, TrustAnswer answer = TrustAnswer::NotAsked,
                                 double timeout = 30, fnd::RunLoop::RunOptions options = {}) {
    auto recorder = std::make_shared<Recorder>();
    recorder->answer = answer;
    auto connection = net::URLConnection::make(std::move(request), recorder);
    connection->start();
    fnd::RunLoop::main().runUntil([&] { return recorder->done(); }, timeout, options);
    return recorder;
  }
};

// A 404 goes through the same callbacks as a 200 and ends in "finish": at this level only
// transport, trust and decoding problems are failures, and judging the status is left to the
// caller.
TEST_F(URLConnectionTest, CallbacksComeInOrderWithStatusHeadersAndBody) {
  HttpTestServer server;
  server.addStandardRoutes();
  server.start();
  struct Case {
    std::string path;
    int status;
    size_t bodySize;
  } cases[] = {{"/bytes/100000", 200, 100000}, {"/status/404", 404, 10}, {"/chunked?parts=3", 200, 18}};
  for (const auto& c : cases) {
    auto r = load(net::URLRequest(server.url(c.path)));
    ASSERT_TRUE(r->finished) << c.path << ": " << (r->error ? r->error->description() : "");
    EXPECT_EQ((std::vector<std::string>{"response", "data", "finish"}), r->calls) << c.path;
    EXPECT_EQ(c.status, r->response->statusCode()) << c.path;
    EXPECT_EQ(c.bodySize, r->body.size()) << c.path;
    EXPECT_EQ(server.url(c.path), r->response->url());
  }
}

TEST_F(URLConnectionTest, PostSendsMethodHeadersAndBody) {
  // Echoes the request body, so "abc" in the reply shows that the body went out and came back
  // whole. The logged request shows the rest.
  ScriptedServer server([](ScriptedServer::Connection& c, const ScriptedServer::Request& r) {
    c.respond(200, r.body, {{"Content-Type", "text/plain"}});
  });
  net::URLRequest request(server.url("/echo"));
  request.setHTTPMethod("POST");
  request.setValueForHTTPHeaderField("application/octet-stream", "Content-Type");
  request.setValueForHTTPHeaderField("RUXI 5.1.0", "User-Agent");
  request.setHTTPBody(fnd::Bytes{'a', 'b', 'c'});
  auto r = load(request);
  ASSERT_TRUE(r->finished);
  EXPECT_EQ("abc", r->body);
  auto logged = server.requests();
  ASSERT_EQ(1u, logged.size());
  EXPECT_EQ("POST", logged[0].method);
  EXPECT_EQ("/echo", logged[0].target);
  EXPECT_EQ("RUXI 5.1.0", logged[0].header("User-Agent"));
  EXPECT_EQ("application/octet-stream", logged[0].header("Content-Type"));
  // The test never sets this field: it follows from the three bytes of the body.
  EXPECT_EQ("3", logged[0].header("Content-Length"));
}

TEST_F(URLConnectionTest, RedirectsAreFollowedAndPostTurnsIntoGet) {
  HttpTestServer server;
  server.addStandardRoutes();
  server.start();
  auto r = load(net::URLRequest(server.url("/redirect/3")));
  ASSERT_TRUE(r->finished);
  EXPECT_EQ(200, r->response->statusCode());
  EXPECT_EQ("done", r->body);
  // The response carries the last URL of the chain, not the one asked for. Its "code=302" was not
  // in the first request, so it shows that the address given by the redirect was used.
  EXPECT_EQ(server.url("/redirect/0?code=302"), r->response->url());

  // After a 302 the POST goes on as a GET without its body. The echo therefore reports the method
  // GET and returns nothing, although "x" was set on the first request.
  net::URLRequest post(server.url("/redirect-to?url=/echo&code=302"));
  post.setHTTPMethod("POST");
  post.setHTTPBody(fnd::Bytes{'x'});
  auto p = load(post);
  ASSERT_TRUE(p->finished);
  EXPECT_EQ(server.url("/echo"), p->response->url());
  EXPECT_EQ("GET", p->response->valueForHTTPHeaderField("X-Request-Method").value_or(""));
  EXPECT_EQ("", p->body);
}

TEST_F(URLConnectionTest, CookiesOfTheSharedStoreGoOutAndComeBack) {
  HttpTestServer server;
  server.addStandardRoutes();
  server.start();
  // The cookie is set on one connection and read back on another, so it can only have travelled
  // through the shared store.
  auto set = load(net::URLRequest(server.url("/set-cookie?session=abc")));
  ASSERT_TRUE(set->finished);
  auto echo = load(net::URLRequest(server.url("/cookies")));
  EXPECT_NE(std::string::npos, echo->body.find("session=abc")) << echo->body;

  net::URLRequest without(server.url("/cookies"));
  // The store still holds the cookie here. Only this request opts out, and that must be enough to
  // keep it from being sent.
  without.setHTTPShouldHandleCookies(false);
  auto none = load(without);
  EXPECT_EQ(std::string::npos, none->body.find("session=abc"));
}

TEST_F(URLConnectionTest, AnIdleConnectionTimesOutOnTheProcessClock) {
  // The server takes the request and then stays silent, so the connection is established but idle.
  ScriptedServer held([](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
    c.waitForRelease();
    c.respond(200, "late");
  });
  net::URLRequest request(held.url("/"), net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 16);
  double started = time_.now();
  // The loop's limit of 60 seconds lies well above the request's 16, so it is the connection's own
  // time-out that ends the wait.
  auto r = load(request, TrustAnswer::NotAsked, 60, fnd::RunLoop::RunOptions{.advanceWhileBusy = true});
  held.release();
  ASSERT_TRUE(r->failed);
  EXPECT_EQ(fnd::kURLErrorDomain, r->error->domain());
  EXPECT_EQ(net::kURLErrorTimedOut, r->error->code());
  // The time is read from the test's clock: about 16 seconds must have passed on it, whatever the
  // real duration was.
  EXPECT_NEAR(16.0, time_.now() - started, 0.5);
  // No "response" may come before the failure, since the server had sent nothing.
  EXPECT_EQ((std::vector<std::string>{"fail"}), r->calls);
}

TEST_F(URLConnectionTest, CancelledConnectionsSayNothingMore) {
  HttpTestServer server;
  server.addStandardRoutes();
  server.start();
  auto recorder = std::make_shared<Recorder>();
  recorder->cancelOnResponse = true;
  auto connection = net::URLConnection::make(net::URLRequest(server.url("/bytes/200000")), recorder);
  connection->start();
  fnd::RunLoop::main().runUntil([&] { return !recorder->calls.empty(); }, 10);
  // Runs one more second with a condition that never holds, so that a data, finish or fail
  // callback after the cancel would be recorded.
  fnd::RunLoop::main().runUntil([] { return false; }, 1);
  EXPECT_EQ((std::vector<std::string>{"response"}), recorder->calls);
  EXPECT_FALSE(connection->isRunning());

  auto quiet = std::make_shared<Recorder>();
  auto never = net::URLConnection::make(net::URLRequest(server.url("/bytes/10")), quiet);
  never->start();
  // Cancelled before the loop has turned at all. Not even a failure may be reported, unlike a
  // cancelled operation of the session manager, which does call its failure block.
  never->cancel();
  fnd::RunLoop::main().runUntil([] { return false; }, 1);
  EXPECT_TRUE(quiet->calls.empty());
}

TEST_F(URLConnectionTest, TransportFailuresAreURLErrors) {
  // The inner block starts a server only to learn a port number. Once the server is gone nothing
  // listens there, so connecting is refused at once instead of timing out.
  int closedPort = 0;
  {
    HttpTestServer gone;
    gone.start();
    closedPort = gone.port();
  }
  auto refused = load(net::URLRequest("http://127.0.0.1:" + std::to_string(closedPort) + "/x?access_token=t0k"));
  ASSERT_TRUE(refused->failed);
  EXPECT_EQ(net::kURLErrorCannotConnectToHost, refused->error->code());
  // The token must be hidden in the error's URL as well, because the error may end up in a log.
  EXPECT_EQ("http://127.0.0.1:" + std::to_string(closedPort) + "/x?access_token=<redacted>",
            refused->error->userInfo()[net::kURLErrorFailingURLStringKey].string());

  // A scheme the connection cannot load is reported through the same failure callback, so callers
  // need no separate path for it.
  auto unsupported = load(net::URLRequest("ftp://127.0.0.1/x"));
  ASSERT_TRUE(unsupported->failed);
  EXPECT_EQ(net::kURLErrorUnsupportedURL, unsupported->error->code());
}

TEST_F(URLConnectionTest, ServerTrustIsTheDelegatesAnswer) {
  HttpTestServer server(HttpTestServer::Tls::Server);
  server.addStandardRoutes();
  server.start();
  // This server presents a certificate that does not match its host name, which separates a
  // failure of the name check from a failure to find the anchor.
  HttpTestServer wrong(HttpTestServer::Tls::WrongName);
  wrong.addStandardRoutes();
  wrong.start();
  // The same server gives different results by the answer alone: with the anchor /bytes/10 loads,
  // without a credential it is untrusted, and after a cancel it reports a cancelled
  // authentication. The wrong-name server fails under evaluation but loads when the credential is
  // given outright.
  struct Case {
    const char* name;
    std::string url;
    TrustAnswer answer;
    int code;  // 0: loads
  } cases[] = {
      {"anchor, right host", server.url("/bytes/10"), TrustAnswer::Anchor, 0},
      {"anchor, localhost", server.urlWithHost("localhost", "/bytes/10"), TrustAnswer::Anchor, 0},
      {"anchor, wrong host name", wrong.url("/bytes/10"), TrustAnswer::Anchor,
       net::kURLErrorServerCertificateUntrusted},
      {"system roots only", server.url("/bytes/10"), TrustAnswer::NotAsked, net::kURLErrorServerCertificateUntrusted},
      {"without a credential", server.url("/bytes/10"), TrustAnswer::WithoutCredential,
       net::kURLErrorServerCertificateUntrusted},
      {"cancelled", server.url("/bytes/10"), TrustAnswer::Cancel, net::kURLErrorUserCancelledAuthentication},
      {"a credential trusts", wrong.url("/bytes/10"), TrustAnswer::Credential, 0},
  };
  for (const auto& c : cases) {
    auto r = load(net::URLRequest(c.url), c.answer);
    ASSERT_TRUE(r->done()) << c.name;
    if (c.code == 0) {
      EXPECT_TRUE(r->finished) << c.name << ": " << (r->error ? r->error->description() : "");
      EXPECT_EQ(10u, r->body.size()) << c.name;
    } else {
      ASSERT_TRUE(r->failed) << c.name;
      EXPECT_EQ(c.code, r->error->code()) << c.name << ": " << r->error->description();
    }
    // Where the delegate agreed to be asked, the challenge must be the very first callback:
    // nothing of the reply may be handed over before trust is settled.
    if (c.answer != TrustAnswer::NotAsked) {
      EXPECT_EQ("challenge", r->calls.front()) << c.name;
    }
  }
}

// A body coded as the request asked ("Accept-Encoding") arrives decoded: gzip,
// zlib and raw deflate made by Python's zlib from random bytes; a body that
// does not decode, or is cut short, fails.
TEST_F(URLConnectionTest, ACodedBodyArrivesDecoded) {
  testsupport::TempDir dir;
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(20261214);
  std::string plain;
  // Half random, half repeating, so the coded body is long enough to come in pieces.
  for (int i = 0; i < 200000; ++i) plain += static_cast<char>(i % 2 ? random() % 256 : 'a' + i % 7);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the script reads it.
  std::ofstream(dir.file("plain.bin"), std::ios::binary) << plain;
  // Writes the same data in three forms: gzip, deflate in a zlib wrapper, and bare deflate. The
  // negative window size, -15, is what tells zlib to leave out header and checksum.
  const std::string script =
      "import zlib, gzip, sys\n"
      "d = open(sys.argv[1] + '/plain.bin', 'rb').read()\n"
      "open(sys.argv[1] + '/gzip.bin', 'wb').write(gzip.compress(d))\n"
      "open(sys.argv[1] + '/zlib.bin', 'wb').write(zlib.compress(d))\n"
      "c = zlib.compressobj(6, zlib.DEFLATED, -15)\n"
      "open(sys.argv[1] + '/raw.bin', 'wb').write(c.compress(d) + c.flush())\n";
  std::ofstream(dir.file("code.py")) << script;
  ASSERT_EQ(0, testsupport::runCommand("python3 " + dir.file("code.py") + " " + dir.path()));
  auto read = [&](const std::string& name) {
    std::ifstream in(dir.file(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  struct Case {
    const char* path;
    const char* coding;
    std::string body;
    bool decodes;
  };
  // The first half is still a valid beginning, so decoding starts well and only the missing end
  // shows that the body is incomplete.
  std::string cut = read("gzip.bin");
  cut.resize(cut.size() / 2);
  std::string broken = read("zlib.bin");
  // The low four bits of a zlib header name the method and must be 8, but here they are 9. Read as
  // raw deflate, the low three bits 001 announce a final stored block, whose length must then be
  // followed by its complement.
  broken[0] = 0x79;  // no zlib header, and no raw deflate stream either
  // Wrapped and bare deflate are both sent under the name "deflate", so the receiver has to tell
  // them apart from the bytes themselves.
  const std::vector<Case> cases = {{"/coded/gzip", "gzip", read("gzip.bin"), true},
                                   {"/coded/zlib", "deflate", read("zlib.bin"), true},
                                   {"/coded/raw", "deflate", read("raw.bin"), true},
                                   {"/coded/cut", "gzip", cut, false},
                                   {"/coded/broken", "deflate", broken, false}};
  HttpTestServer server;
  for (const auto& c : cases) {
    // Captured by reference, which holds because the cases are never changed and are declared
    // before the server: they are destroyed after it and its handlers.
    server.server().Get(c.path, [&c](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Encoding", c.coding);
      res.set_content(c.body, "application/octet-stream");
    });
  }
  server.start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    net::URLRequest request(server.url(c.path));
    request.setValueForHTTPHeaderField("gzip,deflate", "Accept-Encoding");
    auto r = load(std::move(request));
    if (c.decodes) {
      ASSERT_TRUE(r->finished) << (r->error ? r->error->description() : "");
      EXPECT_EQ(r->body.size(), plain.size());
      // Compared inside EXPECT_TRUE so that a mismatch does not print 200000 bytes of binary data.
      EXPECT_TRUE(r->body == plain);
    } else {
      // Only the end state is checked. Part of a cut body may decode before the error is found, so
      // the test makes no demand on the bytes delivered until then.
      ASSERT_TRUE(r->failed);
      EXPECT_EQ(r->error->code(), net::kURLErrorCannotDecodeContentData);
    }
  }
}

}  // namespace
