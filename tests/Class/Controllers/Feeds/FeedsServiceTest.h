// The fixture of the grid, history and channel-card suites: the local service
// of a screen test (ServiceScreenTest.h) with the demo account signed in
// through the password grant, and helpers to read the service's database and
// request log.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ServiceScreenTest.h"

namespace feedstest {

// A photograph's pixel (as the pixel helpers tell it).
inline bool colourful(uint32_t rgba) { return testsupport::pixels::isColourful(rgba); }

class FeedsServiceTest : public testsupport::ServiceScreenTest<6, 60, 59> {
 protected:
  ~FeedsServiceTest() override {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    account->setMyselfPersonItem(nullptr);
  }
  void SetUp() override {
    ServiceScreenTest::SetUp();
    if (HasFatalFailure()) return;
    signInDemo("13800000001");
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
};

}  // namespace feedstest
