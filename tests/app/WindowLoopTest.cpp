// The window host's main loop in a real X window (a private Xvfb, the real
// clock): every kind of transfer the main thread starts completes while the
// host sleeps in the loop's one wait, as it does headless - a URL connection
// on the main loop, a request of the first family, a session manager's
// request, a web page, and a request started from another's callback. A
// window whose loop never moves main-thread transfers fails each one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Net/HTTPSessionManager.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/Net/URLRequest.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowHost.h"
#include "Platform/Web/WebView.h"
#include "tests/DevServer/DevServerProcess.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/XvfbDisplay.h"

namespace {

// Collects a URL connection's body and says when it ended.
class BodyDelegate : public net::URLConnectionDelegate {
 public:
  explicit BodyDelegate(std::function<void(bool ok, const std::string& body)> done) : done_(std::move(done)) {}
  void connectionDidReceiveData(net::URLConnection&, const fnd::Bytes& data) override {
    body_.append(data.begin(), data.end());
  }
  void connectionDidFinishLoading(net::URLConnection&) override { done_(true, body_); }
  void connectionDidFailWithError(net::URLConnection&, const fnd::ErrorRef&) override { done_(false, body_); }

 private:
  std::function<void(bool, const std::string&)> done_;
  std::string body_;
};

class PageDelegate : public web::WebViewDelegate {
 public:
  explicit PageDelegate(std::function<void(bool)> done) : done_(std::move(done)) {}
  void webViewDidFinishLoad(web::WebView&) override { done_(true); }
  void webViewDidFailLoadWithError(web::WebView&, const fnd::ErrorRef&) override { done_(false); }

 private:
  std::function<void(bool)> done_;
};

class WindowLoopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = testsupport::XvfbDisplay::start(&displayError_); }

  void SetUp() override {
    ASSERT_FALSE(display_.empty()) << displayError_;
    server_.server().Get("/page", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><head><title>Page</title></head><body><p>窗口</p></body></html>", "text/html");
    });
    server_.server().Get("/json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"meta":{"status":200},"response":{"a":1}})", "application/json");
    });
    server_.addStandardRoutes();
    server_.start();
    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window_->makeKeyAndVisible();
  }

  // Runs a real window's main loop until finish() or the bound (generous: a
  // loaded machine); the work starts from the loop's first turn, as a tap's would.
  void runWindow(std::function<void()> start) {
    ui::WindowHost::Options options;
    options.runSeconds = 120;
    host_ = std::make_unique<ui::WindowHost>(options);
    ASSERT_FALSE(host_->isHeadless()) << "the window host found no display at " << display_;
    fnd::RunLoop::main().perform(std::move(start));
    host_->run();
    host_.reset();
  }
  void finish() { host_->stop(); }

  std::string url(const std::string& path) { return server_.url(path); }

  static inline std::string display_;
  static inline std::string displayError_;
  testsupport::TempAppHome home_;
  testsupport::HttpTestServer server_;
  std::shared_ptr<ui::Window> window_;
  std::unique_ptr<ui::WindowHost> host_;
};

TEST_F(WindowLoopTest, AURLConnectionOnTheMainLoopCompletes) {
  bool ok = false;
  std::string body;
  std::shared_ptr<net::URLConnection> connection;
  runWindow([&] {
    auto delegate = std::make_shared<BodyDelegate>([&](bool good, const std::string& b) {
      ok = good;
      body = b;
      finish();
    });
    connection = net::URLConnection::make(net::URLRequest(url("/bytes/5000")), delegate);
    connection->scheduleInRunLoop(fnd::RunLoop::main(), fnd::kDefaultRunLoopMode);
    connection->start();
  });
  EXPECT_TRUE(ok);
  ASSERT_EQ(body.size(), 5000u);
  for (size_t i = 0; i < body.size(); ++i) ASSERT_EQ(static_cast<uint8_t>(body[i]), i % 251) << i;
}

TEST_F(WindowLoopTest, AFirstFamilyRequestCompletes) {
  NQHTTPRequestRef request;
  bool completed = false;
  runWindow([&] {
    request = NQHTTPRequest::requestWithURL(*fnd::URL::parse(url("/json")));
    request->setCompletionBlock([&] {
      completed = true;
      finish();
    });
    request->setFailedBlock([&] { finish(); });
    request->startAsynchronous();
  });
  EXPECT_TRUE(completed);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->responseStatusCode(), 200);
  EXPECT_EQ(request->responseString().value_or(""), R"({"meta":{"status":200},"response":{"a":1}})");
}

TEST_F(WindowLoopTest, ASessionManagersRequestCompletes) {
  bool succeeded = false;
  fnd::Value object;
  runWindow([&] {
    net::HTTPSessionManager::manager()->GET(
        url("/json"), {},
        [&](net::HTTPRequestOperation&, const fnd::Value& o) {
          succeeded = true;
          object = o;
          finish();
        },
        [&](net::HTTPRequestOperation&, const fnd::ErrorRef&) { finish(); });
  });
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(object["response"]["a"].int64Value(), 1);
}

TEST_F(WindowLoopTest, AWebPageLoads) {
  bool loaded = false;
  auto page = std::make_shared<web::WebView>(ui::Rect{0, 0, 320, 480});
  window_->addSubview(page);
  auto delegate = std::make_shared<PageDelegate>([&](bool ok) {
    loaded = ok;
    finish();
  });
  page->setDelegate(delegate);
  runWindow([&] { page->loadRequest(net::URLRequest(url("/page"))); });
  EXPECT_TRUE(loaded);
  EXPECT_EQ(page->documentTitle(), "Page");
  page->removeFromSuperview();
}

// A request started from the completion of another, and a third from that
// one's: each waits in the loop's one wait, never in a wait of its own.
TEST_F(WindowLoopTest, ARequestStartedFromAnothersCallbackCompletes) {
  std::vector<std::string> done;
  std::vector<std::shared_ptr<net::URLConnection>> connections;
  std::function<void(int)> fetch = [&](int n) {
    auto delegate = std::make_shared<BodyDelegate>([&, n](bool ok, const std::string& body) {
      done.push_back(std::to_string(n) + (ok ? " ok " : " failed ") + std::to_string(body.size()));
      if (n < 3) {
        fetch(n + 1);
      } else {
        finish();
      }
    });
    auto c = net::URLConnection::make(net::URLRequest(url("/bytes/" + std::to_string(100 * n))), delegate);
    c->scheduleInRunLoop(fnd::RunLoop::main(), fnd::kDefaultRunLoopMode);
    c->start();
    connections.push_back(c);
  };
  runWindow([&] {
    // The first from inside a session manager's success block.
    net::HTTPSessionManager::manager()->GET(
        url("/json"), {}, [&](net::HTTPRequestOperation&, const fnd::Value&) { fetch(1); },
        [&](net::HTTPRequestOperation&, const fnd::ErrorRef&) { finish(); });
  });
  EXPECT_EQ(done, (std::vector<std::string>{"1 ok 100", "2 ok 200", "3 ok 300"}));
}

// The program itself in the window, sitting on its first tab: its main loop
// sleeps until input, a timer, a socket or work from another thread is
// ready, and no sleep ends with nothing to do (a periodic wake or a timed poll
// would). The pointer moving over the window wakes it through the display.
TEST_F(WindowLoopTest, AQuietWindowWakesOnlyForInputTimersAndSockets) {
  devservertest::DevServerProcess service(6, 12, 7);
  ASSERT_TRUE(service.ok()) << service.log();
  testsupport::TempDir home;
  const std::string stats = home.file("loop-stats");
  const std::string command = "RUXI_LOOP_STATS='" + stats + "' RUXI_HOME='" + home.path() +
                              "' RUXI_API_HOST=127.0.0.1:" + std::to_string(service.httpPort()) +
                              " RUXI_API_SCHEME=http " + std::string(testsupport::ruxiProgramPath()) +
                              " --run-seconds 20 > '" + home.file("out") + "' 2>&1 &";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Once the window is up, the pointer moves over it (no button: nothing is tapped).
  std::string out;
  ASSERT_EQ(testsupport::runCommand("xdotool search --sync --name RUXI | head -1", &out), 0) << out;
  const std::string window = out.substr(0, out.find_first_of("\r\n"));
  // Spread over the run, so some come while the launch is over and the loop sleeps.
  ASSERT_EQ(testsupport::runCommand("for i in $(seq 15); do xdotool mousemove --window " + window +
                                        " 100 $((200 + 10 * i)) || exit 1; sleep 1; done",
                                    &out),
            0)
      << out;
  // The program ends itself after its 20 seconds and writes its figures.
  ASSERT_EQ(testsupport::runCommand("for i in $(seq 600); do [ -s '" + stats + "' ] && exit 0; sleep 0.2; done; exit 1",
                                    &out),
            0)
      << "no loop statistics at " << stats;
  std::ifstream in(stats);
  std::string word;
  unsigned long long sleeps = 0, work = 0, timers = 0, sources = 0, empty = 0;
  in >> word >> sleeps >> word >> work >> word >> timers >> word >> sources >> word >> empty;
  ASSERT_TRUE(in) << "unreadable loop statistics at " << stats;
  EXPECT_GT(sleeps, 0u);
  EXPECT_GT(sources, 0u) << "the pointer's motion never woke the loop";
  EXPECT_EQ(empty, 0u) << "sleeps " << sleeps << " work " << work << " timers " << timers << " sources " << sources;
}

}  // namespace
