// TLS for the second family and the token requests: a local HTTPS server is
// trusted only with the bundled test "ca.der" as anchor and the right host name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/JXBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/QVCertificationManager.h"
#include "Class/RUXI-network/WebServicesCore/WSCertificationManager.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPReadStream.h"
#include "Platform/Net/Certificate.h"
#include "tests/Class/SecondFamily/SecondFamilyTestSupport.h"
#include "tests/support/HttpTestServer.h"

namespace {

using testsupport::HttpTestServer;

// Drives real requests against a local TLS server. A test prepares the certificate managers,
// starts a server with serve(), then uses loadList() and signIn() to see whether the connection
// was accepted.
class TrustTest : public sftest::ApiFixture {
 protected:
  void SetUp() override {
    sftest::ApiFixture::SetUp();
    // Set once for the whole test; loadList() and signIn() change only the host, which includes
    // the port.
    setWSURLStringScheme("https");
  }
  // Adds the three routes the tests use and then starts the server. The tests read port() only
  // after this call, and the token reply is a bare object without the envelope of the other two.
  static void serve(HttpTestServer& server) {
    server.server().Get("/api/v2/post/music/selected", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(sftest::envelope(R"({"musics":{"list":[{"id":1}],"hasMore":false}})"), "application/json");
    });
    server.server().Get("/api/v2/timeline", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(sftest::envelope(R"({"feeds":{"list":[{"id":"f1"}],"hasMore":false}})"), "application/json");
    });
    server.server().Get("/oauth/token", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"access_token":"tok-tls","id":9})", "application/json");
    });
    server.start();
  }
  // Loads a second-family list from host; the failure code, 0 on success.
  int64_t loadList(const std::string& host) {
    setWSURLStringHost(host);
    auto model = std::make_shared<JXBaseRequestModel>();
    model->setModelName("v2/post/music/selected");
    model->setDiaplayErrorInfo(false);
    // -1 means no callback has come yet. It is also what the caller gets if the wait runs out, so
    // a request that hangs matches neither 0 nor 802 and fails the test.
    int64_t code = -1;
    model->setSuccessBlock(
        [&](const fnd::Value&, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) { code = 0; });
    model->setFailBlock(
        [&](const fnd::ErrorRef& e, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) { code = e->code(); });
    model->load();
    runUntil([&] { return code != -1; });
    return code;
  }
  bool signIn(const std::string& host) {
    setWSURLStringHost(host);
    int done = 0;
    // Only the success block sets this, so a refused sign-in and one that never reports both
    // return false.
    bool ok = false;
    auto token = std::make_shared<WSQVLoginOAuthToken>(
        "mobile", [&] { ok = true, ++done; }, [&] { ++done; });
    token->setAccessToken(std::string("placeholder"));
    token->setMobileNumber(std::string("13800138000"));
    token->setMobilePassword(std::string("0c9669ec677a29edba9daea8a68227df"));
    token->load();
    runUntil([&] { return done > 0; });
    return ok;
  }
};

TEST_F(TrustTest, TheBundledCertificateIsImportedOnceAndTrusted) {
  auto manager = WSCertificationManager::getInstance();
  EXPECT_TRUE(manager->importCertification());
  EXPECT_TRUE(manager->importCertification());  // a duplicate counts as stored
  // Importing puts the bundled certificate into the keychain; loading reads the keychain into
  // certificates(). Both steps are needed before a manager has an anchor.
  EXPECT_TRUE(manager->loadCertification());
  // Two imports must still leave one entry, compared below byte for byte with the bundled file.
  ASSERT_EQ(1u, manager->certificates().size());
  EXPECT_EQ(testsupport::testCertificateBytes("ca.der"), manager->certificates()[0]->der());
  // This manager imports nothing itself and still finds one certificate, because it reads what the
  // other one stored in the keychain.
  EXPECT_TRUE(QVCertificationManager::getInstance()->loadCertification());
  EXPECT_EQ(1u, QVCertificationManager::getInstance()->certificates().size());

  HttpTestServer server(HttpTestServer::Tls::Server);
  serve(server);
  const std::string port = std::to_string(server.port());
  EXPECT_EQ(0, loadList("127.0.0.1:" + port));
  // The same server is reached by address and by name, so its certificate has to be accepted for
  // both.
  EXPECT_EQ(0, loadList("localhost:" + port));
  EXPECT_TRUE(signIn("127.0.0.1:" + port));
  EXPECT_EQ("tok-tls", WSQVAccountItem::getInstance()->accessToken().value_or(""));
}

// Signed in over TLS, every family's request goes to the TLS server, and the
// session cookie is kept for https only.
TEST_F(TrustTest, WithTheAPIOnHttpsNoRequestLeavesInClear) {
  // This test also sends a first-family request, and it alone adds the CA to the system roots. The
  // setting is process-wide, so it is emptied again at the end.
  net::setAdditionalSystemRootsForTesting({testsupport::testCertificateBytes("ca.der")});
  WSCertificationManager::getInstance()->importCertification();
  WSCertificationManager::getInstance()->loadCertification();
  QVCertificationManager::getInstance()->loadCertification();
  HttpTestServer server(HttpTestServer::Tls::Server);
  serve(server);
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  ASSERT_TRUE(signIn(host));

  // The sign-in should have left exactly one cookie, "p". It is marked secure, so asking for the
  // same host and path over http must return nothing.
  auto cookies = net::HTTPCookieStorage::shared().cookiesForURL("https://" + host + "/api/");
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0]->name(), "p");
  EXPECT_TRUE(cookies[0]->isSecure());
  EXPECT_TRUE(net::HTTPCookieStorage::shared().cookiesForURL("http://" + host + "/api/").empty());

  int ok = 0, failed = 0;
  auto first =
      WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVBaseRequestModel>([&] { ++ok; }, [&] { ++failed; });
  first->setModelName("v2/timeline");
  first->setListKeyword("feeds");
  first->setDisplayErrorInfo(false);
  first->load();
  runUntil([&] { return ok + failed > 0; });
  // The wait ends at the first callback of either kind; comparing with exactly 1 also rules out a
  // second success call by then.
  EXPECT_EQ(ok, 1);
  // Only the start is compared, so a query after the path does not matter.
  EXPECT_TRUE(fnd::hasPrefix(first->absoluteUrlString(), "https://" + host + "/api/v2/timeline"))
      << first->absoluteUrlString();
  EXPECT_EQ(0, loadList(host));

  // Token, first family, second family: all three over TLS, the first carrying the cookie.
  server.waitForRequestCount(3);
  // Requests are listed in arrival order: 0 is the sign-in, 1 the timeline, 2 the list. The size
  // is asserted first because the entry at index 1 is read next.
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].path, "/api/v2/timeline");
  EXPECT_NE(seen[1].headers.find("Cookie"), seen[1].headers.end());
  EXPECT_TRUE(requests().empty());  // the plain loopback API saw nothing
  net::setAdditionalSystemRootsForTesting({});
}

// The certificate setup is the same as in the passing test, so the name in the server's
// certificate is what makes the difference.
TEST_F(TrustTest, AWrongHostNameIsRefused) {
  WSCertificationManager::getInstance()->importCertification();
  WSCertificationManager::getInstance()->loadCertification();
  QVCertificationManager::getInstance()->loadCertification();
  HttpTestServer wrong(HttpTestServer::Tls::WrongName);
  serve(wrong);
  const std::string host = "127.0.0.1:" + std::to_string(wrong.port());
  // The connection ends before any HTTP answer: no response at all.
  EXPECT_EQ(802, loadList(host));
  EXPECT_FALSE(signIn(host));
  // A refused sign-in must not leave a token behind in the account either.
  EXPECT_FALSE(WSQVAccountItem::getInstance()->accessToken());
}

TEST_F(TrustTest, WithoutTheCertificateNothingIsTrusted) {
  // A keychain without the certificate, and a bundle without "ca.der".
  sftest::TestBundle bare(false);
  // The bare bundle has replaced the fixture's resource path, so the import finds no "ca.der" and,
  // with the keychain empty, there is nothing to load.
  auto manager = WSCertificationManager::getInstance();
  EXPECT_FALSE(manager->importCertification());
  EXPECT_FALSE(manager->loadCertification());
  EXPECT_TRUE(manager->certificates().empty());
  QVCertificationManager::getInstance()->loadCertification();
  HttpTestServer server(HttpTestServer::Tls::Server);
  serve(server);
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  // An empty anchor list has to mean refusal. The server and its certificate are the ones accepted
  // in the first test, so only the missing anchor can cause the failure.
  EXPECT_EQ(802, loadList(host));
  EXPECT_FALSE(signIn(host));

  // Another CA as the anchor trusts nothing here either.
  net::Keychain::shared().addCertificate(*net::Certificate::fromDER(testsupport::testCertificateBytes("other-ca.der")));
  // The certificate went straight into the keychain, so the manager must load again before it can
  // act as an anchor. This separates having some anchor from having the right one.
  manager->loadCertification();
  EXPECT_EQ(802, loadList(host));
}

}  // namespace
