// The second request family's, the HTTPS base's and the token requests' suites'
// fixture: a fresh application home (defaults, keychain, cookies, caches), the
// virtual clock, a bundle folder holding the app's Info.plist and the test CA as
// "ca.der", the product API on loopback (testsupport::LoopbackApi: the API host,
// reachability forced to Wi-Fi, put back at the end) answering each path, for
// any method, with the reply a test set (200 "{}" as JSON when none), the
// engine's pools, throttle and file cache emptied, and the toast record cleared.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSErrorMessageCenter.h"
#include "Class/RUXI-network/WebServicesCore/WSManager.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/Keychain.h"
#include "Platform/Net/NetworkActivityIndicator.h"
#include "Platform/Net/Reachability.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/LoopbackApi.h"

namespace sftest {

struct Reply {
  int status = 200;
  std::string body = "{}";
  testsupport::ScriptedServer::Fields fields = {{"Content-Type", "application/json"}};
  bool hold = false;  // wait for server_.release() before answering
};

inline std::string envelope(const std::string& response, int status = 200, const std::string& msg = "") {
  return "{\"meta\":{\"status\":" + std::to_string(status) + ",\"msg\":\"" + msg +
         "\",\"request\":\"r1\",\"cost\":12,\"host\":\"api1\"},\"response\":" + response + "}";
}

// A bundle folder: the app's Info.plist and, unless told otherwise, the test CA.
class TestBundle {
 public:
  explicit TestBundle(bool withCA = true) {
    fnd::FileManager::copyItem(testsupport::sourceDir() + "/resources/Info.plist", dir_.file("Info.plist"));
    if (withCA) fnd::FileManager::copyItem(testsupport::testCertificatePath("ca.der"), dir_.file("ca.der"));
    fnd::Bundle::main().setResourcePath(dir_.path());
  }
  ~TestBundle() { fnd::Bundle::main().setResourcePath(""); }
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  testsupport::TempDir dir_;
};

class ApiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    net::Keychain::shared().setFilePath("");
    net::Keychain::shared().reload();
    net::HTTPCookieStorage::shared().resetForTesting();
    Ru_Reachability_rx::resetForTesting();
    api_.fallback("{}", 200, {{"Content-Type", "application/json"}});
    WSManager::getInstance()->reset();
    WSDownloadCache::getInstance()->reset();
    TZAlertCenter::resetForTesting();
    WSErrorMessageCenter::getInstance()->setLastErrorMessageDate(std::nullopt);
  }
  void TearDown() override {
    server_.release();
    fnd::RunLoop::main().runFor(1);
    Ru_Reachability_rx::resetForTesting();
    WSManager::getInstance()->reset();
    WSManager::getInstance()->networkIndicatorEnabled(false);
    TZAlertCenter::resetForTesting();
  }

  std::string host() const { return api_.host(); }
  std::string apiURL(const std::string& path) const { return "http://" + host() + "/api/" + path; }

  // The reply for a path (the request target without its query).
  void reply(const std::string& path, Reply r) {
    api_.routes.add("*", path, testsupport::RouteReply{r.status, std::move(r.body), std::move(r.fields), r.hold});
  }
  void reply(const std::string& path, const std::string& body, int status = 200,
             testsupport::ScriptedServer::Fields fields = {{"Content-Type", "application/json"}}) {
    reply(path, Reply{status, body, std::move(fields), false});
  }

  std::vector<testsupport::ScriptedServer::Request> requests() const { return server_.requests(); }

  // Runs the main loop until pred holds (60 virtual seconds at most).
  bool runUntil(const std::function<bool()>& pred, double timeout = 60, fnd::RunLoop::RunOptions options = {}) {
    bool done = fnd::RunLoop::main().runUntil(pred, timeout, options);
    fnd::RunLoop::main().drain();
    return done;
  }

  // Runs the main loop until the server has read exactly n requests.
  bool runUntilRequests(int n) {
    bool done = server_.runMainLoopUntilRequests(n);
    fnd::RunLoop::main().drain();
    return done;
  }

  testsupport::TempAppHome home_;
  testsupport::VirtualTime time_;
  TestBundle bundle_;
  testsupport::LoopbackApi api_;
  testsupport::ScriptedServer& server_ = api_.server();
};

// The query of a request target as name -> value (values still escaped).
inline std::map<std::string, std::string> queryOf(const std::string& target) {
  std::map<std::string, std::string> out;
  size_t q = target.find('?');
  if (q == std::string::npos) return out;
  std::string query = target.substr(q + 1);
  size_t start = 0;
  while (start <= query.size()) {
    size_t amp = query.find('&', start);
    std::string pair = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    size_t eq = pair.find('=');
    if (!pair.empty()) out[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return out;
}

}  // namespace sftest
