// Answering 401 and 407: Basic and Digest (the RFC 2617 example), credentials
// from the URL, the request and the session store, asking the delegate,
// rejected credentials, and proxies that ask for credentials.
#include <atomic>

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "tests/Class/NQ/NQTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LoopbackProxy.h"
#include "tests/support/ScriptedServer.h"
#include "Platform/Net/URLCredential.h"

using namespace nqtest;
using testsupport::HttpTestServer;

namespace {

// Answers a credentials request with the user and password it was given.
class CredentialsDelegate : public RecordingDelegate {
 public:
  std::string user;
  std::string password;
  int asked = 0;
  bool answer = true;
  CredentialsDelegate() {
    answers.insert(kNQAuthenticationNeededForRequestSelector);
    answers.insert(kNQProxyAuthenticationNeededForRequestSelector);
  }
  void authenticationNeededForRequest(const NQHTTPRequestRef& request) override {
    ++asked;
    if (!answer) return;
    request->setUsername(user);
    request->setPassword(password);
    request->retryUsingSuppliedCredentials();
  }
  void proxyAuthenticationNeededForRequest(const NQHTTPRequestRef& request) override {
    ++asked;
    if (!answer) return;
    request->setProxyUsername(user);
    request->setProxyPassword(password);
    request->retryUsingSuppliedCredentials();
  }
};

class NQAuthenticationTest : public NQFixture {
 protected:
  void SetUp() override {
    NQFixture::SetUp();
    // Credentials of earlier cases do not carry over.
    NQHTTPRequest::clearSession();
    for (const auto& r : NQHTTPRequest::sessionProxyCredentialsStore()) {
      NQHTTPRequest::removeProxyAuthenticationCredentialsFromSessionStore(r->credentials);
    }
    server_.addStandardRoutes();
    server_.start();
  }
  HttpTestServer server_;
};

}  // namespace

TEST_F(NQAuthenticationTest, BasicWithTheRequestsCredentialsAndThenAhead) {
  auto request = NQHTTPRequest::requestWithURL(url(server_.url("/basic-auth/user/pass")));
  request->setUsername("user");
  request->setPassword("pass");
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  ASSERT_FALSE(request->error());
  EXPECT_EQ(body(request), "authenticated");
  EXPECT_EQ(request->authenticationScheme(), "Basic");
  ASSERT_EQ(NQHTTPRequest::sessionCredentialsStore().size(), 1u);

  // The next request to the URL sends them ahead: no second challenge.
  int before = settledRequestCount(server_, 2);
  auto again = NQHTTPRequest::requestWithURL(url(server_.url("/basic-auth/user/pass")));
  again->startAsynchronous();
  ASSERT_TRUE(finish(again));
  EXPECT_EQ(body(again), "authenticated");
  EXPECT_EQ(settledRequestCount(server_, before + 1) - before, 1);
}

TEST_F(NQAuthenticationTest, DigestWithTheRFC2617Example) {
  auto request = NQHTTPRequest::requestWithURL(url(server_.url("/dir/index.html")));
  request->setUsername(HttpTestServer::kDigestUser);
  request->setPassword(HttpTestServer::kDigestPassword);
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  ASSERT_FALSE(request->error());
  EXPECT_EQ(body(request), "digest ok");
  EXPECT_EQ(request->authenticationScheme(), "Digest");
  EXPECT_EQ(request->authenticationRealm(), HttpTestServer::kDigestRealm);
}

TEST_F(NQAuthenticationTest, CredentialsInTheURLComeFirst) {
  auto request = NQHTTPRequest::requestWithURL(
      url(fnd::format("http://Mufasa:Circle%%20Of%%20Life@127.0.0.1:%d/dir/index.html", server_.port())));
  request->setUsername("someone");
  request->setPassword("else");
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  ASSERT_FALSE(request->error());
  EXPECT_EQ(body(request), "digest ok");
}

TEST_F(NQAuthenticationTest, WithoutCredentialsOrReceiverItFailsWithCode3) {
  auto request = NQHTTPRequest::requestWithURL(url(server_.url("/basic-auth/user/pass")));
  auto delegate = std::make_shared<RecordingDelegate>();
  request->setDelegate(delegate);
  int statusWhenFailed = 0;
  request->setFailedBlock([&] { statusWhenFailed = request->responseStatusCode(); });
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  ASSERT_TRUE(request->error());
  EXPECT_EQ(request->error()->code(), NQErrorAuthenticationNeeded);
  EXPECT_EQ(request->error()->localizedDescription(), "Authentication needed");
  EXPECT_EQ(statusWhenFailed, 401);
  EXPECT_EQ(delegate->count(kNQRequestFinishedSelector), 0u);
}

TEST_F(NQAuthenticationTest, TheDelegateSuppliesCredentials) {
  auto request = NQHTTPRequest::requestWithURL(url(server_.url("/dir/index.html")));
  auto delegate = std::make_shared<CredentialsDelegate>();
  delegate->user = HttpTestServer::kDigestUser;
  delegate->password = HttpTestServer::kDigestPassword;
  request->setDelegate(delegate);
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  ASSERT_FALSE(request->error());
  EXPECT_EQ(body(request), "digest ok");
  EXPECT_EQ(delegate->asked, 1);
  EXPECT_TRUE(delegate->allOnMainThread);

  // Until the receiver answers, nothing happens and nothing times out.
  auto waiting = NQHTTPRequest::requestWithURL(url(server_.url("/basic-auth/a/b")));
  auto silent = std::make_shared<CredentialsDelegate>();
  silent->answer = false;
  waiting->setDelegate(silent);
  waiting->setTimeOutSeconds(1);
  waiting->startAsynchronous();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return silent->asked == 1; }));
  EXPECT_FALSE(runFor(20, [&] { return waiting->isFinished(); }));
  EXPECT_EQ(silent->asked, 1);
  EXPECT_FALSE(waiting->error());
  waiting->cancelAuthentication();
  ASSERT_TRUE(finish(waiting));
  EXPECT_EQ(waiting->error()->code(), NQErrorAuthenticationNeeded);
}

TEST_F(NQAuthenticationTest, RejectedCredentialsAreRemoved) {
  // Good credentials first, stored in the session.
  auto good = NQHTTPRequest::requestWithURL(url(server_.url("/dir/index.html")));
  good->setUsername(HttpTestServer::kDigestUser);
  good->setPassword(HttpTestServer::kDigestPassword);
  good->startAsynchronous();
  ASSERT_TRUE(finish(good));
  ASSERT_EQ(NQHTTPRequest::sessionCredentialsStore().size(), 1u);

  // Wrong ones are refused: the receiver is asked once more, and the
  // refused credentials leave the session store.
  auto bad = NQHTTPRequest::requestWithURL(url(server_.url("/dir/index.html")));
  bad->setUsername(HttpTestServer::kDigestUser);
  bad->setPassword("wrong");
  auto delegate = std::make_shared<CredentialsDelegate>();
  delegate->answer = false;
  bad->setDelegate(delegate);
  bad->startAsynchronous();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return delegate->asked == 1 || bad->isFinished(); }));
  for (const auto& record : NQHTTPRequest::sessionCredentialsStore()) {
    EXPECT_NE(record->credentials->get(kNQAuthenticationPassword).string(), "wrong");
  }
  bad->cancelAuthentication();
  ASSERT_TRUE(finish(bad));
  EXPECT_EQ(bad->error()->code(), NQErrorAuthenticationNeeded);

  // Stored Basic credentials that stop working are removed too, so they are not sent ahead again.
  auto basic = NQHTTPRequest::requestWithURL(url(server_.url("/basic-auth/user/pass")));
  basic->setUsername("user");
  basic->setPassword("pass");
  basic->startAsynchronous();
  ASSERT_TRUE(finish(basic));
  auto stale = NQHTTPRequest::requestWithURL(url(server_.url("/basic-auth/user/changed")));
  stale->setUsername("user");
  stale->setPassword("pass");
  stale->startAsynchronous();
  ASSERT_TRUE(finish(stale));
  EXPECT_EQ(stale->error()->code(), NQErrorAuthenticationNeeded);
  for (const auto& record : NQHTTPRequest::sessionCredentialsStore()) {
    EXPECT_NE(record->url->absoluteString(), server_.url("/basic-auth/user/changed"));
  }
}

TEST_F(NQAuthenticationTest, AProxyThatAsksForCredentials) {
  testsupport::LoopbackProxy proxy;
  proxy.requireBasicAuth("puser", "ppass");

  // Without credentials the proxy's 407 ends in code 3.
  auto bare = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/10")));
  bare->setProxyHost("127.0.0.1");
  bare->setProxyPort(proxy.port());
  bare->startAsynchronous();
  ASSERT_TRUE(finish(bare));
  ASSERT_TRUE(bare->error());
  EXPECT_EQ(bare->error()->code(), NQErrorAuthenticationNeeded);

  auto request = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/10")));
  request->setProxyHost("127.0.0.1");
  request->setProxyPort(proxy.port());
  auto delegate = std::make_shared<CredentialsDelegate>();
  delegate->user = "puser";
  delegate->password = "ppass";
  request->setDelegate(delegate);
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  ASSERT_FALSE(request->error());
  EXPECT_EQ(body(request).size(), 10u);
  EXPECT_EQ(delegate->asked, 1);
  EXPECT_GE(proxy.forwardedRequests(), 1);
  EXPECT_EQ(NQHTTPRequest::sessionProxyCredentialsStore().size(), 1u);
}

TEST_F(NQAuthenticationTest, KeychainPersistenceKeepsCredentialsAcrossSessions) {
  auto request = NQHTTPRequest::requestWithURL(url(server_.url("/basic-auth/kuser/kpass")));
  request->setUsername("kuser");
  request->setPassword("kpass");
  request->setUseKeychainPersistence(true);
  // Sent only after the challenge, so the flow learns the realm.
  request->setShouldPresentCredentialsBeforeChallenge(false);
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  ASSERT_FALSE(request->error());
  auto saved =
      NQHTTPRequest::savedCredentialsForHostPortProtocolRealm("127.0.0.1", server_.port(), "http", "Test Realm");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->user(), "kuser");

  // A later session without the credentials at hand finds them there.
  NQHTTPRequest::clearSession();
  auto later = NQHTTPRequest::requestWithURL(url(server_.url("/basic-auth/kuser/kpass")));
  later->setUseKeychainPersistence(true);
  later->startAsynchronous();
  ASSERT_TRUE(finish(later));
  EXPECT_FALSE(later->error());
  EXPECT_EQ(body(later), "authenticated");
  NQHTTPRequest::removeCredentialsForHostPortProtocolRealm("127.0.0.1", server_.port(), "http", "Test Realm");
  EXPECT_FALSE(
      NQHTTPRequest::savedCredentialsForHostPortProtocolRealm("127.0.0.1", server_.port(), "http", "Test Realm"));
}

TEST_F(NQAuthenticationTest, NTLMFailsCleanly) {
  testsupport::ScriptedServer ntlm(
      [](testsupport::ScriptedServer::Connection& c, const testsupport::ScriptedServer::Request&) {
        c.respond(401, "no", {{"WWW-Authenticate", "NTLM"}});
      });
  auto request = NQHTTPRequest::requestWithURL(url(ntlm.url("/")));
  request->setUsername("CORP\\someone");
  request->setPassword("secret");
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  ASSERT_TRUE(request->error());
  EXPECT_EQ(request->error()->code(), NQErrorApplyingCredentials);
  EXPECT_EQ(request->error()->localizedDescription(), "Failed to apply credentials to request");
}

TEST_F(NQAuthenticationTest, CredentialsAreOfferedOnlyToTheirOrigin) {
  // One server, two origins: 127.0.0.1 redirects to localhost, whose /b
  // accepts only bob's password.
  std::atomic<int> port{0};
  testsupport::ScriptedServer server(
      [&port](testsupport::ScriptedServer::Connection& c, const testsupport::ScriptedServer::Request& r) {
        const std::string other = fnd::format("http://localhost:%d/b", port.load());
        const std::string auth = r.header("Authorization");
        if (r.target == "/start") {
          c.respond(302, "", {{"Location", other}});
        } else if (r.target == "/start-after-challenge") {
          if (auth.empty()) {
            c.respond(401, "who?", {{"WWW-Authenticate", "Basic realm=\"first\""}});
          } else {
            c.respond(302, "", {{"Location", other}});
          }
        } else if (r.target == "/same") {
          c.respond(302, "", {{"Location", "/mine"}});
        } else if (r.target == "/mine") {
          if (auth == "Basic YWxpY2U6c2VjcmV0") {
            c.respond(200, "mine ok");
          } else {
            c.respond(401, "who?", {{"WWW-Authenticate", "Basic realm=\"first\""}});
          }
        } else {  // "/b"
          if (auth == "Basic Ym9iOmJ1aWxkZXI=") {
            c.respond(200, "b ok");
          } else {
            c.respond(401, "who?", {{"WWW-Authenticate", "Basic realm=\"second\""}});
          }
        }
      });
  port = server.port();
  auto bRequests = [&] {
    std::vector<std::string> seen;
    for (const auto& r : server.requests()) {
      if (r.target == "/b") seen.push_back(r.header("Authorization"));
    }
    return seen;
  };

  struct Case {
    const char* path;
    bool delegateAnswers;  // as bob, for whichever origin asks
    const char* body;      // "" when the request fails with code 3
  } cases[] = {
      {"/start", false, ""},
      {"/start-after-challenge", false, ""},
      {"/start", true, "b ok"},
      {"/same", false, "mine ok"},
  };
  for (const auto& c : cases) {
    NQHTTPRequest::clearSession();
    const size_t before = bRequests().size();
    auto request = NQHTTPRequest::requestWithURL(url(server.url(c.path)));
    request->setUsername("alice");
    request->setPassword("secret");
    auto delegate = std::make_shared<CredentialsDelegate>();
    delegate->user = "bob";
    delegate->password = "builder";
    if (c.delegateAnswers) request->setDelegate(delegate);
    request->startAsynchronous();
    ASSERT_TRUE(finish(request)) << c.path;
    if (*c.body) {
      ASSERT_FALSE(request->error()) << c.path;
      EXPECT_EQ(body(request), c.body) << c.path;
    } else {
      ASSERT_TRUE(request->error()) << c.path;
      EXPECT_EQ(request->error()->code(), NQErrorAuthenticationNeeded) << c.path;
    }
    // alice's password never reached the other origin.
    auto seen = bRequests();
    for (size_t i = before; i < seen.size(); ++i) {
      EXPECT_TRUE(seen[i].empty() || seen[i] == "Basic Ym9iOmJ1aWxkZXI=") << c.path << " sent " << seen[i];
    }
    if (std::string(c.path) != "/same") {
      EXPECT_GT(seen.size(), before) << c.path;
    }
  }
  // The first origin did get alice's answer to its own challenge.
  bool firstGotIt = false;
  for (const auto& r : server.requests()) {
    firstGotIt |= r.target == "/start-after-challenge" && r.header("Authorization") == "Basic YWxpY2U6c2VjcmV0";
  }
  EXPECT_TRUE(firstGotIt);
}
