// The request-model suites' fixture: a session home, the virtual clock and the
// product API on loopback (testsupport::LoopbackApi: routes set by the test or
// read from recorded route tables, a fallback reply for the rest, the response
// cache in the test's home, reachability forced to Wi-Fi, tests may change it),
// with statistics records captured and the toast record emptied.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-Common/Statistics/FWStatStrategy.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSConstantCenter.h"
#include "Class/RUXI-network/WebServicesCore/WSErrorMessageCenter.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/Reachability.h"
#include "tests/Class/WebServicesCore/SessionTestHome.h"
#include "tests/support/ApiRoutes.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/LoopbackApi.h"

namespace apitest {

// The statistics strategy is a main-thread object: records filed from another
// thread are counted (and still kept, under the lock, so a fault shows as a
// failed expectation rather than as memory corruption).
class RecordingStrategy : public FWStatStrategy {
 public:
  void addStatObjectForType(const fnd::Value& record, int64_t type) override {
    if (!fnd::RunLoop::isMainThread()) ++offMainThread;
    std::lock_guard<std::mutex> hold(mutex_);
    records_.emplace_back(type, record);
  }
  std::atomic<int> offMainThread{0};
  std::vector<fnd::Value> ofType(int64_t type) const {
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<fnd::Value> out;
    for (const auto& [t, r] : records_) {
      if (t == type) out.push_back(r);
    }
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int64_t, fnd::Value>> records_;
};

class RecordingCaller : public WebServiceCallerDeletage {
 public:
  int successes = 0;
  std::vector<fnd::ErrorRef> failures;
  std::vector<double> reportTimes;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>&, const fnd::Value&) override {
    ++successes;
    reportTimes.push_back(fnd::now());
  }
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>&,
                                                  const fnd::ErrorRef& error) override {
    failures.push_back(error);
    reportTimes.push_back(fnd::now());
  }
  size_t reports() const { return static_cast<size_t>(successes) + failures.size(); }
  int64_t lastCode() const { return failures.empty() ? -1 : failures.back()->code(); }
  std::string lastText() const {
    return failures.empty() ? "" : failures.back()->userInfo()["ErrorDescription"].string();
  }
};

// The test endpoint: "v2/timeline", 20 a page, list keyword "feeds", login needed.
class TimelineModel : public WSQVBaseRequestModel {
 public:
  TimelineModel() {
    setModelName("v2/timeline");
    setCount(20);
    setListKeyword("feeds");
  }
  std::string className() const override { return "TimelineModel"; }
  void fullFillRequestSettings() override {
    WSQVBaseRequestModel::fullFillRequestSettings();
    if (uid) urlParameters().set("uid", fnd::Value(*uid));
  }
  void listWillHandleWithInfoArray(const fnd::Array& list) override { pages.push_back(list); }
  std::optional<std::string> uid;
  std::vector<fnd::Array> pages;
};

// One reply of the scripted API.
struct Reply {
  int status = 200;
  std::string body;
  testsupport::ScriptedServer::Fields fields;
};

inline std::string envelope(const std::string& response, int status = 200, const std::string& msg = "") {
  return "{\"meta\":{\"status\":" + std::to_string(status) + ",\"msg\":\"" + msg +
         "\",\"request\":\"r1\",\"cost\":12,\"host\":\"api1\"},\"response\":" + response + "}";
}

inline std::string feedPage(int entries, bool hasMore, const std::string& cursor = "") {
  std::string list;
  for (int i = 0; i < entries; ++i) list += (i ? "," : "") + std::string("{\"id\":\"f") + std::to_string(i) + "\"}";
  std::string paging = "\"hasMore\":" + std::string(hasMore ? "true" : "false");
  if (!cursor.empty()) paging += ",\"nextCursorId\":\"" + cursor + "\"";
  return envelope("{\"feeds\":{\"list\":[" + list + "]," + paging + "}}");
}

class ApiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    stats_ = std::make_shared<RecordingStrategy>();
    FWStat::getInstance()->setStrategy(stats_);
    // The stamps live in this test's home, set up after the shared-state guard ran.
    WSConstantCenter::getInstance()->reloadForTesting();
  }
  void TearDown() override {
    EXPECT_EQ(stats_->offMainThread.load(), 0) << "statistics filed off the main thread";
    FWStat::getInstance()->setStrategy(nullptr);
  }

  // The reply to every request no route matches.
  void reply(Reply r) {
    routes_.setFallback(testsupport::RouteReply{r.status, std::move(r.body), std::move(r.fields)});
  }
  void reply(const std::string& body, int status = 200, testsupport::ScriptedServer::Fields fields = {}) {
    reply(Reply{status, body, std::move(fields)});
  }

  // The reply to METHOD on PATH (query ignored); other paths get the fallback.
  void route(const std::string& method, const std::string& path, const std::string& body, int status = 200) {
    routes_.add(method, path, testsupport::RouteReply{status, body, {}});
  }
  // Adds the routes of a recorded route table under tests/fixtures/api.
  void loadRoutes(const std::string& table) {
    std::string error;
    ASSERT_TRUE(api_.loadRoutes(table, &error)) << error;
  }

  // Runs the loop until the caller has heard n reports (or 60 virtual seconds pass).
  bool waitForReports(const RecordingCaller& caller, size_t n = 1) {
    bool done = fnd::RunLoop::main().runUntil([&] { return caller.reports() >= n; }, 60);
    fnd::RunLoop::main().drain();
    return done;
  }
  // Lets pending work settle without expecting a report.
  void settle(double seconds = 5) { fnd::RunLoop::main().runFor(seconds); }

  std::vector<testsupport::ScriptedServer::Request> requests() const { return server_.requests(); }

  testsupport::SessionTestHome home_;
  testsupport::VirtualTime time_;
  // The API on loopback (routes, server, host, reachability, caches) and its parts by their old names.
  testsupport::LoopbackApi api_;
  testsupport::ApiRoutes& routes_ = api_.routes;
  testsupport::ScriptedServer& server_ = api_.server();
  const std::shared_ptr<NQDownloadCache>& cache_ = api_.cache();
  std::shared_ptr<RecordingStrategy> stats_;
};

}  // namespace apitest
