// A suite over the local service: one service for the whole suite (seeding is
// the slow part), the client's API host pointed at its plain-HTTP port, and a
// wait on the main loop for what the client reports.
#pragma once

#include <functional>
#include <string>

#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/RunLoop.h"
#include "tests/Class/WebServicesCore/ApiTestSupport.h"
#include "tests/DevServer/DevServerProcess.h"

namespace devservertest {

template <int People, int Posts, unsigned long Seed>
class ServiceSuite : public apitest::ApiFixture {
 protected:
  static void SetUpTestSuite() { service_ = new DevServerProcess(People, Posts, Seed); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  void SetUp() override {
    ApiFixture::SetUp();
    ASSERT_TRUE(service_ && service_->ok()) << "the service did not start:\n" << (service_ ? service_->log() : "");
    setWSURLStringHost(host());
    setWSURLStringScheme("");
  }
  static DevServerProcess& service() { return *service_; }
  static std::string host(bool tls = false) {
    return "127.0.0.1:" + std::to_string(tls ? service_->httpsPort() : service_->httpPort());
  }
  bool waitFor(const std::function<bool()>& done) {
    bool ok = fnd::RunLoop::main().runUntil(done, 120);
    fnd::RunLoop::main().drain();
    return ok;
  }

 private:
  static inline DevServerProcess* service_ = nullptr;
};

}  // namespace devservertest
