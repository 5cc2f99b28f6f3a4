// What opening a profile asks of the local service: its person, its first page
// of posts and its header's picture, each once (counted in the service's log
// of requests, from the open until the screen has settled).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "Class/Controllers/Profile/QVProfilePostFeedsViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "tests/Class/Controllers/Profile/ProfileTestSupport.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/ServiceScreenTest.h"

namespace {

class ProfileRequests : public testsupport::ServiceScreenTest<6, 40, 61> {
 protected:
  // The requests the service logged after the first `from` characters of its
  // log, by method and path (the query left out), with how often each came.
  static std::map<std::string, int> requestsSince(size_t from) {
    std::map<std::string, int> counts;
    const std::string log = service_->log();
    std::istringstream in(from < log.size() ? log.substr(from) : "");
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find(" http ");
      if (at == std::string::npos || line.find(" -> ") == std::string::npos) continue;
      // "GET /api/...?query -> 200 (...)": the method and the path.
      const std::string rest = line.substr(at + 6);
      const size_t space = rest.find(' ');
      const std::string request = rest.substr(0, rest.find_first_of("? ", space + 1));
      ++counts[request];
    }
    return counts;
  }
  static std::string listed(const std::map<std::string, int>& counts) {
    std::string out;
    for (const auto& [request, n] : counts) out += "  " + std::to_string(n) + " " + request + "\n";
    return out;
  }
};

TEST_F(ProfileRequests, OpeningAProfileAsksItsPageAndItsPicturesOnce) {
  const auto rows = service_->query("SELECT id FROM users WHERE mobile='13800000002'");
  ASSERT_FALSE(rows.empty());
  const size_t from = service_->log().size();
  auto person = std::make_shared<QVPersonItem>();
  person->setQvId(rows.front());
  auto screen = QVProfileRootViewController::initWithPersonItem(person);
  host.open(screen);
  auto page = std::dynamic_pointer_cast<QVProfilePostFeedsViewController>(screen->viewControllerForIndex(0));
  ASSERT_TRUE(page);
  ASSERT_TRUE(host.waitFor([&] { return page->currentPostCount() > 0; }, 120)) << service_->log();
  // What the screen then asks for on its own (pictures, the rest of its reads).
  host.waitFor([] { return false; }, 5);
  const auto counts = requestsSince(from);
  EXPECT_EQ(counts.count("GET /api/v2/timeline/profile/postandlike")
                ? counts.at("GET /api/v2/timeline/profile/postandlike")
                : 0,
            1)
      << listed(counts);
  int pictures = 0;
  for (const auto& [request, n] : counts) {
    if (request.rfind("GET /img/", 0) != 0) continue;
    ++pictures;
    EXPECT_EQ(n, 1) << request << " asked " << n << " times:\n" << listed(counts);
  }
  // The header's picture and the cards' photos came.
  EXPECT_GE(pictures, 2) << listed(counts);
}

}  // namespace
