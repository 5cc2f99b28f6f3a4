// The HTTP session client on loopback: operations on the queue, JSON replies,
// failures, cancelling, the activity indicator and trust through the
// challenge block.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/Certificate.h"
#include "Platform/Net/HTTPSessionManager.h"
#include "Platform/Net/JSONResponseSerializer.h"
#include "Platform/Net/NetworkActivityIndicator.h"
#include "Platform/Net/NetworkReachabilityManager.h"
#include "Platform/Net/Reachability.h"
#include "Platform/Net/Trust.h"
#include "Platform/Net/URLAuthenticationChallenge.h"
#include "Platform/Net/URLErrors.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestCertificates.h"

namespace {

using testsupport::HttpTestServer;
using testsupport::ScriptedServer;

// Drives the session manager against servers on loopback and checks what its success and failure
// blocks receive. recordInto() makes a pair of blocks that write into one shared Outcome; a test
// starts a request with them and turns the main loop until done is set. The fixture gives each
// test its own server with fixed routes and resets the shared activity indicator before and after.
// Further tests hold back a reply to cancel an operation, answer TLS challenges, and step through
// forced changes of reachability.
struct Outcome {
  bool done = false;
  bool succeeded = false;
  fnd::Value object;
  fnd::ErrorRef error;
  bool cancelled = false;
  int status = 0;
  std::optional<std::string> text;
  bool onMainThread = false;
};

// Both blocks share the record by shared_ptr, so it stays valid even if a block runs after the
// waiting code has given up. note() sets done before the object or error is stored. That order
// works as long as the blocks run on the thread that tests done, because the block then finishes
// before the condition is looked at again.
std::pair<net::HTTPRequestOperation::Success, net::HTTPRequestOperation::Failure> recordInto(
    const std::shared_ptr<Outcome>& out) {
  auto note = [out](net::HTTPRequestOperation& op) {
    out->done = true;
    out->cancelled = op.isCancelled();
    // A failure before any reply has no response object, and 0 stands for that.
    out->status = op.response() ? op.response()->statusCode() : 0;
    out->text = op.responseString();
    out->onMainThread = fnd::RunLoop::isMainThread();
  };
  return {[out, note](net::HTTPRequestOperation& op, const fnd::Value& object) {
            note(op);
            out->succeeded = true;
            out->object = object;
          },
          [out, note](net::HTTPRequestOperation& op, const fnd::ErrorRef& error) {
            note(op);
            out->error = error;
          }};
}

class SessionManagerTest : public ::testing::Test {
 protected:
  testsupport::VirtualTime time_;
  testsupport::TempAppHome home_;
  HttpTestServer server_;

  void SetUp() override {
    // The indicator manager is shared by the whole process, so a count or handler left by an
    // earlier test would otherwise show up in this one.
    net::NetworkActivityIndicatorManager::shared().resetForTesting();
    auto reply = [](int status, std::string type, std::string body) {
      // Captured by value because the handler outlives this call: references to status, type and
      // body would dangle once reply() returns.
      return [=](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, type);
      };
    };
    server_.server().Get("/json", reply(200, "application/json", R"({"meta":{"status":200},"response":{"a":1}})"));
    server_.server().Get("/html", reply(200, "text/html", "<html></html>"));
    server_.server().Get("/broken", reply(200, "application/json", "{\"meta\":"));
    server_.server().Get("/fail", reply(500, "application/json", R"({"meta":{"status":500}})"));
    // Sends back the request target as it came over the wire, still escaped, so that a test can
    // see the exact encoding of its parameters.
    server_.server().Get("/target", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("{\"target\":\"" + req.target + "\"}", "application/json");
    });
    server_.server().Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("{\"body\":\"" + req.body + "\"}", "application/json");
    });
    server_.addStandardRoutes();
    server_.start();
  }
  void TearDown() override { net::NetworkActivityIndicatorManager::shared().resetForTesting(); }

  // Starts a GET and waits up to 30 seconds for either block. On a time-out the record comes back
  // with done still false, so callers check done or succeeded before they read the rest.
  std::shared_ptr<Outcome> get(net::HTTPSessionManager& manager, const std::string& path,
                               const fnd::Value& params = {}) {
    auto out = std::make_shared<Outcome>();
    auto [success, failure] = recordInto(out);
    manager.GET(server_.url(path), params, success, failure);
    fnd::RunLoop::main().runUntil([&] { return out->done; }, 30);
    return out;
  }
};

// Each failing path breaks at a different step: /html has the wrong content type, /broken is JSON
// cut off after a colon, and /fail has a bad status. Status and text must be there in all of them,
// since the reply itself did arrive.
TEST_F(SessionManagerTest, RepliesReachTheBlocksOnTheMainQueue) {
  auto manager = net::HTTPSessionManager::manager();
  struct Case {
    const char* path;
    bool succeeded;
    int code;
  } cases[] = {
      {"/json", true, 0},
      {"/html", false, net::kURLErrorCannotDecodeContentData},
      {"/broken", false, fnd::kJsonReadCorruptError},
      {"/fail", false, net::kURLErrorBadServerResponse},
  };
  for (const auto& c : cases) {
    auto out = get(*manager, c.path);
    ASSERT_TRUE(out->done) << c.path;
    EXPECT_TRUE(out->onMainThread) << c.path;
    EXPECT_EQ(c.succeeded, out->succeeded) << c.path;
    // Only /fail answers with 500. The other failures happen while reading a reply that came with
    // status 200.
    EXPECT_EQ(c.path == std::string("/fail") ? 500 : 200, out->status) << c.path;
    EXPECT_TRUE(out->text.has_value()) << c.path;
    if (!c.succeeded) {
      ASSERT_TRUE(out->error) << c.path;
      EXPECT_EQ(c.code, out->error->code()) << c.path;
    }
  }
  auto ok = get(*manager, "/json");
  EXPECT_EQ(1, ok->object["response"]["a"].int64Value());
}

TEST_F(SessionManagerTest, GetParametersAndPostFormsReachTheServer) {
  auto manager = net::HTTPSessionManager::manager();
  auto out = get(*manager, "/target", fnd::Value::dict({{"count", 20}, {"cursor", "a b"}}));
  ASSERT_TRUE(out->succeeded);
  EXPECT_EQ("/target?count=20&cursor=a%20b", out->object["target"].string());

  // This request is spelled out because get() only issues GET. The parameters are given as b, then
  // a, and must arrive sorted and escaped as "a=1&b=x%2Fy".
  auto form = std::make_shared<Outcome>();
  auto [success, failure] = recordInto(form);
  manager->POST(server_.url("/form"), fnd::Value::dict({{"b", "x/y"}, {"a", 1}}), success, failure);
  fnd::RunLoop::main().runUntil([&] { return form->done; }, 30);
  ASSERT_TRUE(form->succeeded) << (form->error ? form->error->description() : "");
  EXPECT_EQ("a=1&b=x%2Fy", form->object["body"].string());
}

TEST_F(SessionManagerTest, ACancelledOperationFailsAsCancelled) {
  // The handler holds its reply until release(), so the operation cannot finish by itself before
  // the test cancels it.
  ScriptedServer held([](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
    c.waitForRelease();
    c.respond(200, "{}", {{"Content-Type", "application/json"}});
  });
  auto manager = net::HTTPSessionManager::manager();
  auto out = std::make_shared<Outcome>();
  auto [success, failure] = recordInto(out);
  auto operation = manager->GET(held.url("/"), {}, success, failure);
  ASSERT_TRUE(operation);
  // Waiting until the request has reached the server makes this the case of an operation in
  // flight. Without the wait, cancel() might find it still in the queue, which is the second case
  // below.
  held.runMainLoopUntilRequests(1, 10);
  EXPECT_TRUE(operation->isExecuting());
  operation->cancel();
  fnd::RunLoop::main().runUntil([&] { return out->done; }, 10);
  // Released only after the failure has been seen, so the late reply cannot be what completed the
  // operation. It also lets the handler leave its wait.
  held.release();
  ASSERT_TRUE(out->done);
  EXPECT_TRUE(out->cancelled);
  ASSERT_TRUE(out->error);
  EXPECT_EQ(net::kURLErrorCancelled, out->error->code());
  EXPECT_TRUE(operation->isFinished());
  EXPECT_EQ(0u, manager->operationQueue().operationCount());

  // Cancelled before the queue starts it: the same failure, nothing sent.
  auto early = std::make_shared<Outcome>();
  auto [s2, f2] = recordInto(early);
  net::URLRequest request(held.url("/never"));
  // Unlike GET(), this builds the operation without queueing it, which gives the test a moment to
  // cancel before the queue sees it.
  auto op2 = manager->HTTPRequestOperationWithRequest(request, s2, f2);
  op2->cancel();
  manager->operationQueue().addOperation(op2);
  fnd::RunLoop::main().runUntil([&] { return early->done; }, 10);
  ASSERT_TRUE(early->error);
  EXPECT_EQ(net::kURLErrorCancelled, early->error->code());
  // The one request counted is that of the first operation, so the early-cancelled one never
  // reached the server.
  EXPECT_EQ(1, held.requestsReceived());
}

TEST_F(SessionManagerTest, TheIndicatorShowsWhileOperationsRun) {
  auto& indicator = net::NetworkActivityIndicatorManager::shared();
  std::vector<bool> shown;
  // The handler is set before the indicator is enabled and before the request starts, so the first
  // change cannot be missed.
  indicator.setVisibilityHandler([&](bool visible) { shown.push_back(visible); });
  indicator.setEnabled(true);
  auto manager = net::HTTPSessionManager::manager();
  auto out = get(*manager, "/json");
  ASSERT_TRUE(out->succeeded);
  // The activity count is back at zero by now, yet the list holds only the "shown" entry: hiding
  // waits for a delay, so that requests in quick succession need not make the indicator flicker.
  EXPECT_EQ((std::vector<bool>{true}), shown);
  EXPECT_EQ(0, indicator.activityCount());
  // Hidden only after the short delay.
  double finished = time_.now();
  fnd::RunLoop::main().runUntil([&] { return shown.size() == 2; }, 5);
  EXPECT_EQ((std::vector<bool>{true, false}), shown);
  // Measured on the test's own clock from the end of the request, which is why a tolerance of 0.01
  // is enough.
  EXPECT_NEAR(net::NetworkActivityIndicatorManager::kInvisibilityDelay, time_.now() - finished, 0.01);

  indicator.setEnabled(false);
  get(*manager, "/json");
  // The condition never holds, so the loop runs its full second. This is longer than a bare check
  // after the request and gives a delayed change time to appear; the count must stay at the two
  // entries from before.
  fnd::RunLoop::main().runUntil([] { return false; }, 1);
  EXPECT_EQ(2u, shown.size());
}

TEST_F(SessionManagerTest, TheChallengeBlockDecidesTrust) {
  HttpTestServer tls(HttpTestServer::Tls::Server);
  tls.server().Get("/json", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"ok\":true}", "application/json");
  });
  tls.start();
  // Each round makes its own manager, since the challenge block belongs to the manager and
  // captures that round's choice.
  for (bool withAnchor : {true, false}) {
    auto manager = net::HTTPSessionManager::manager();
    manager->setWillSendRequestForAuthenticationChallengeBlock(
        [withAnchor](net::URLConnection&, net::URLAuthenticationChallenge& challenge) {
          // The server's certificate is accepted only once the test CA is added as an anchor.
          // Without it the evaluation does not reach a trusted root, and the block cancels.
          if (withAnchor) {
            challenge.serverTrust()->setAnchorCertificates(
                {net::Certificate::fromDER(testsupport::testCertificateBytes("ca.der"))});
          }
          net::TrustResult result = net::TrustResult::Invalid;
          challenge.serverTrust()->evaluate(&result);
          if (net::trustResultIsTrusted(result)) {
            challenge.useCredential(net::URLAuthenticationChallenge::credentialForTrust(challenge.serverTrust()));
          } else {
            challenge.cancel();
          }
        });
    auto out = std::make_shared<Outcome>();
    auto [success, failure] = recordInto(out);
    manager->GET(tls.url("/json"), {}, success, failure);
    fnd::RunLoop::main().runUntil([&] { return out->done; }, 30);
    ASSERT_TRUE(out->done);
    EXPECT_EQ(withAnchor, out->succeeded) << (out->error ? out->error->description() : "");
    if (!withAnchor) {
      // The connection ends before any HTTP reply, so there is no response and the recorded status
      // stays 0. The error code tells a cancelled challenge from a certificate that was merely not
      // trusted.
      EXPECT_EQ(0, out->status);
      EXPECT_EQ(net::kURLErrorUserCancelledAuthentication, out->error->code());
    }
  }
}

}  // namespace

namespace {

TEST(NetworkReachabilityManagerTest, UnknownUntilTheFirstReportThenEveryChange) {
  testsupport::VirtualTime time;
  // Forced before the manager is made, so the network of the machine that runs the test has no say
  // in the result.
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
  auto manager = net::NetworkReachabilityManager::managerForDomain("127.0.0.1");
  std::vector<net::NetworkReachabilityStatus> seen;
  manager->setReachabilityStatusChangeBlock([&](net::NetworkReachabilityStatus s) { seen.push_back(s); });
  // WiFi is already forced, but the manager does not look until monitoring starts: the status is
  // Unknown, and Unknown does not count as reachable.
  EXPECT_EQ(net::NetworkReachabilityStatus::Unknown, manager->networkReachabilityStatus());
  EXPECT_FALSE(manager->isReachable());
  manager->startMonitoring();
  EXPECT_TRUE(manager->isMonitoring());
  // The first report comes through the loop and not from within startMonitoring(), so the loop has
  // to turn before the status can be read.
  fnd::RunLoop::main().runUntil([&] { return !seen.empty(); }, 5);
  EXPECT_TRUE(manager->isReachableViaWiFi());
  net::Reachability::forceStatusForTesting(net::NetworkStatus::NotReachable);
  fnd::RunLoop::main().runUntil([&] { return seen.size() == 2; }, 5);
  EXPECT_EQ((std::vector<net::NetworkReachabilityStatus>{net::NetworkReachabilityStatus::ReachableViaWiFi,
                                                         net::NetworkReachabilityStatus::NotReachable}),
            seen);
  EXPECT_FALSE(manager->isReachable());
  // Monitoring stops before the forced status is cleared, so that this last change is not reported
  // into the list. Clearing matters because the forced status is static and would carry over into
  // later tests.
  manager->stopMonitoring();
  net::Reachability::forceStatusForTesting(std::nullopt);
}

}  // namespace
