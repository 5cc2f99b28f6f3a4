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
#include "Platform/Net/Certificate.h"
#include "tests/Class/SecondFamily/SecondFamilyTestSupport.h"
#include "tests/support/HttpTestServer.h"

namespace {

using testsupport::HttpTestServer;

class TrustTest : public sftest::ApiFixture {
 protected:
  void SetUp() override {
    sftest::ApiFixture::SetUp();
    setWSURLStringScheme("https");
  }
  static void serve(HttpTestServer& server) {
    server.server().Get("/api/v2/post/music/selected", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(sftest::envelope(R"({"musics":{"list":[{"id":1}],"hasMore":false}})"), "application/json");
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
    int64_t code = -1;
    model->setSuccessBlock([&](const fnd::Value&, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) { code = 0; });
    model->setFailBlock(
        [&](const fnd::ErrorRef& e, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) { code = e->code(); });
    model->load();
    runUntil([&] { return code != -1; });
    return code;
  }
  bool signIn(const std::string& host) {
    setWSURLStringHost(host);
    int done = 0;
    bool ok = false;
    auto token = std::make_shared<WSQVLoginOAuthToken>("mobile", [&] { ok = true, ++done; }, [&] { ++done; });
    token->setAccessToken(std::string("placeholder"));
    token->setMobileNumber(std::string("13800138000"));
    token->setMobilePassword(std::string("0cc175b9c0f1b6a831c399e269772661"));
    token->load();
    runUntil([&] { return done > 0; });
    return ok;
  }
};

TEST_F(TrustTest, TheBundledCertificateIsImportedOnceAndTrusted) {
  auto manager = WSCertificationManager::getInstance();
  EXPECT_TRUE(manager->importCertification());
  EXPECT_TRUE(manager->importCertification());  // a duplicate counts as stored
  EXPECT_TRUE(manager->loadCertification());
  ASSERT_EQ(1u, manager->certificates().size());
  EXPECT_EQ(testsupport::testCertificateBytes("ca.der"), manager->certificates()[0]->der());
  EXPECT_TRUE(QVCertificationManager::getInstance()->loadCertification());
  EXPECT_EQ(1u, QVCertificationManager::getInstance()->certificates().size());

  HttpTestServer server(HttpTestServer::Tls::Server);
  serve(server);
  const std::string port = std::to_string(server.port());
  EXPECT_EQ(0, loadList("127.0.0.1:" + port));
  EXPECT_EQ(0, loadList("localhost:" + port));
  EXPECT_TRUE(signIn("127.0.0.1:" + port));
  EXPECT_EQ("tok-tls", WSQVAccountItem::getInstance()->accessToken().value_or(""));
}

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
  EXPECT_FALSE(WSQVAccountItem::getInstance()->accessToken());
}

TEST_F(TrustTest, WithoutTheCertificateNothingIsTrusted) {
  // A keychain without the certificate, and a bundle without "ca.der".
  sftest::TestBundle bare(false);
  auto manager = WSCertificationManager::getInstance();
  EXPECT_FALSE(manager->importCertification());
  EXPECT_FALSE(manager->loadCertification());
  EXPECT_TRUE(manager->certificates().empty());
  QVCertificationManager::getInstance()->loadCertification();
  HttpTestServer server(HttpTestServer::Tls::Server);
  serve(server);
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  EXPECT_EQ(802, loadList(host));
  EXPECT_FALSE(signIn(host));

  // Another CA as the anchor trusts nothing here either.
  net::Keychain::shared().addCertificate(*net::Certificate::fromDER(testsupport::testCertificateBytes("other-ca.der")));
  manager->loadCertification();
  EXPECT_EQ(802, loadList(host));
}

}  // namespace
