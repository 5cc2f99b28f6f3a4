// ServiceScreenTest: a screen test against the local service run as a program
// (tools/devserver) instead of the loopback API. One service for the suite,
// seeded with the suite's numbers of people and posts and its seed (seeding is
// the slow part), the client's API host pointed at its plain-HTTP port (the
// loopback API puts the host back at its end), and the demo accounts signed
// in as a person signs in:
//
//   class AlbumOnTheService : public testsupport::ServiceScreenTest<6, 12, 78> {};
//
//   TEST_F(AlbumOnTheService, FromTheOwnTabAnAlbumOpens) {
//     const std::string me = signInDemo("13800000001");
//     const std::string album = q1("SELECT id FROM albums WHERE user_id=" + me);
//     ...
//   }
//
// Base is the fixture the suite's screen tests have (ScreenTest, or one made
// from it). Signing out again is the suite's own business.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "tests/DevServer/DevServerProcess.h"
#include "tests/support/client/DemoSignIn.h"
#include "tests/support/client/ScreenTest.h"

namespace testsupport {

template <int People, int Posts, unsigned long Seed, class Base = ScreenTest>
class ServiceScreenTest : public Base {
 protected:
  static void SetUpTestSuite() { service_ = new devservertest::DevServerProcess(People, Posts, Seed); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  void SetUp() override {
    Base::SetUp();
    ASSERT_TRUE(service_ && service_->ok()) << (service_ ? service_->log() : "");
    setWSURLStringHost("127.0.0.1:" + std::to_string(service_->httpPort()));
  }
  // Signs the demo account in through the password grant (DemoSignIn.h) and
  // lets the screens settle; answers its user id ("" and a failure when it
  // could not).
  std::string signInDemo(const std::string& mobile = "13800000001") {
    const std::string id = testsupport::signInDemo(mobile, 60, [] { return service_->log(); });
    this->host.settle();
    return id;
  }
  // The first row of a query on the service's database ("" when none).
  static std::string q1(const std::string& sql) {
    auto rows = service_->query(sql);
    return rows.empty() ? "" : rows.front();
  }
  static inline devservertest::DevServerProcess* service_ = nullptr;
};

}  // namespace testsupport
