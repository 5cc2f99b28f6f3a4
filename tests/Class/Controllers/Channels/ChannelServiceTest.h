// The fixture of the channel lists' suites: the feeds fixture over a local
// service with enough people for two pages of listeners and a ranking, the
// demo account signed in, and the channel with the most posts (the service's
// hot one).
#pragma once

#include <string>

#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"

namespace channeltest {

class ChannelServiceTest : public feedstest::FeedsServiceTest {
 protected:
  static void SetUpTestSuite() { service_ = new devservertest::DevServerProcess(26, 90, 64); }
  static std::string busiestChannel() {
    return q1(
        "SELECT t.name FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0 JOIN tags t ON "
        "t.id=pt.tag_id GROUP BY pt.tag_id ORDER BY COUNT(*) DESC, pt.tag_id LIMIT 1");
  }
  static void signOut() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    account->setMyselfPersonItem(nullptr);
  }
};

}  // namespace channeltest
