// The fixture of the grid, history and channel-card suites: one local service
// for the suite (seeding is the slow part), the client's API host pointed at
// it and the demo account signed in through the password grant, a screen host
// and helpers to read the service's database and request log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "tests/DevServer/DevServerProcess.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace feedstest {

// A photograph's pixel (as the pixel helpers tell it).
inline bool colourful(uint32_t rgba) { return testsupport::pixels::isColourful(rgba); }

class FeedsServiceTest : public testsupport::ScreenTest {
 protected:
  static void SetUpTestSuite() { service_ = new devservertest::DevServerProcess(6, 60, 59); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  ~FeedsServiceTest() override {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    account->setMyselfPersonItem(nullptr);
  }
  void SetUp() override {
    ASSERT_TRUE(service_ && service_->ok()) << (service_ ? service_->log() : "");
    setWSURLStringHost("127.0.0.1:" + std::to_string(service_->httpPort()));
    signInDemo("13800000001");
  }
  // Signs the demo account in on the client through the password grant.
  void signInDemo(const std::string& mobile) {
    auto outcome = std::make_shared<int>(0);
    auto token = std::make_shared<WSQVLoginOAuthToken>(
        "mobile", [outcome] { *outcome = 1; }, [outcome] { *outcome = -1; });
    token->setMobileNumber(mobile);
    token->setMobilePassword(testsupport::md5HexForTest("ruxi2026"));
    token->setAccessToken(std::string("placeholder"));
    token->load();
    ASSERT_TRUE(host.waitFor([outcome] { return *outcome != 0; }));
    ASSERT_EQ(*outcome, 1) << service_->log();
  }
  static std::string q1(const std::string& sql) {
    auto rows = service_->query(sql);
    return rows.empty() ? "" : rows.front();
  }
  // The channel with the most posts: the service's one hot channel.
  static std::string busiestChannel() {
    return q1(
        "SELECT t.name FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0 JOIN tags t ON "
        "t.id=pt.tag_id GROUP BY pt.tag_id ORDER BY COUNT(*) DESC, pt.tag_id LIMIT 1");
  }
  // How many requests the service logged whose line holds the text.
  static size_t loggedRequests(const std::string& text) {
    const std::string log = service_->log();
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  static inline devservertest::DevServerProcess* service_ = nullptr;
};

}  // namespace feedstest
