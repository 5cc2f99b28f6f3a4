// Helpers of the HTTP client's suites: a delegate and a progress receiver that
// record what reaches them (and on which thread), and a fixture that runs each
// case under a virtual clock in a fresh application home.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/ProxySettings.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace nqtest {

// The response body as text (empty when there is none).
inline std::string body(const NQHTTPRequestRef& r) {
  auto data = r->responseData();
  return data ? std::string(data->begin(), data->end()) : std::string();
}

inline fnd::URL url(const std::string& text) {
  auto u = fnd::URL::parse(text);
  EXPECT_TRUE(u.has_value()) << text;
  return u ? *u : fnd::URL();
}

class RecordingDelegate : public NQHTTPRequestDelegate {
 public:
  std::set<std::string> answers{kNQRequestStartedSelector, kNQRequestDidReceiveResponseHeadersSelector,
                                kNQRequestFinishedSelector, kNQRequestFailedSelector, kNQRequestRedirectedSelector};
  std::vector<std::string> calls;
  bool allOnMainThread = true;
  std::vector<fnd::Dictionary> headers;
  fnd::Bytes receivedData;
  std::vector<std::string> redirectTargets;
  // Answers a redirect approval at once with the URL it was given.
  bool approveRedirects = true;

  bool respondsToSelector(std::string_view selector) const override { return answers.count(std::string(selector)) > 0; }
  void performRequestSelector(std::string_view selector, const NQHTTPRequestRef& request,
                              const fnd::Value& argument) override {
    calls.emplace_back(selector);
    if (!fnd::RunLoop::isMainThread()) allOnMainThread = false;
    NQHTTPRequestDelegate::performRequestSelector(selector, request, argument);
  }
  void requestDidReceiveResponseHeaders(const NQHTTPRequestRef&, const fnd::Dictionary& h) override {
    headers.push_back(h);
  }
  void requestDidReceiveData(const NQHTTPRequestRef&, const fnd::Bytes& data) override {
    receivedData.insert(receivedData.end(), data.begin(), data.end());
  }
  void requestWillRedirectToURL(const NQHTTPRequestRef& request, const fnd::URL& newURL) override {
    redirectTargets.push_back(newURL.absoluteString());
    if (approveRedirects) request->redirectToURL(newURL);
  }
  size_t count(const std::string& selector) const {
    size_t n = 0;
    for (const auto& c : calls) n += c == selector;
    return n;
  }
};

class RecordingProgress : public NQProgressDelegate {
 public:
  std::set<std::string> answers{kNQSetProgressSelector, kNQRequestDidReceiveBytesSelector,
                                kNQRequestDidSendBytesSelector, kNQRequestIncrementDownloadSizeBySelector,
                                kNQRequestIncrementUploadSizeBySelector};
  std::vector<float> progress;
  int64_t bytes = 0;
  int64_t expected = 0;
  bool allOnMainThread = true;

  bool respondsToSelector(std::string_view selector) const override { return answers.count(std::string(selector)) > 0; }
  void setProgress(float p) override {
    note();
    progress.push_back(p);
  }
  void requestDidReceiveBytes(const NQHTTPRequestRef&, int64_t n) override {
    note();
    bytes += n;
  }
  void requestDidSendBytes(const NQHTTPRequestRef&, int64_t n) override {
    note();
    bytes += n;
  }
  void requestIncrementDownloadSizeBy(const NQHTTPRequestRef&, int64_t n) override {
    note();
    expected += n;
  }
  void requestIncrementUploadSizeBy(const NQHTTPRequestRef&, int64_t n) override {
    note();
    expected += n;
  }

 private:
  void note() {
    if (!fnd::RunLoop::isMainThread()) allOnMainThread = false;
  }
};

// Every case: a virtual clock, a fresh app home, no proxies from the
// environment, an empty cookie store, no default cache.
class NQFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    net::setSystemProxySettingsForTesting(net::SystemProxySettings{});
    net::HTTPCookieStorage::shared().resetForTesting();
    net::HTTPCookieStorage::shared().removeAllCookies();
    NQHTTPRequest::setDefaultCache(nullptr);
    NQHTTPRequest::setDefaultTimeOutSeconds(10);
  }
  void TearDown() override { net::setSystemProxySettingsForTesting(std::nullopt); }

  // Runs the main loop until the request has finished (or the time limit of
  // virtual seconds passes).
  bool finish(const NQHTTPRequestRef& r, double seconds = 60, bool advanceWhileBusy = false) {
    fnd::RunLoop::RunOptions options;
    options.advanceWhileBusy = advanceWhileBusy;
    bool done = fnd::RunLoop::main().runUntil([&] { return r->isFinished(); }, seconds, options);
    // The exchange thread may still be tidying up after the finish; once it is
    // idle, every delivery it queued for the main thread runs here, while the
    // test's locals that blocks capture are still alive.
    fnd::RunLoop::RunOptions quiet;
    quiet.realTimeLimit = 0.5;
    fnd::RunLoop::main().runUntil([] { return fnd::Activity::inFlight() == 0; }, 0, quiet);
    fnd::RunLoop::main().drain();
    return done;
  }

  // A request of the address, started and run until it has finished; nil
  // when it did not finish within the time limit.
  NQHTTPRequestRef fetched(const std::string& address) {
    auto request = NQHTTPRequest::requestWithURL(url(address));
    request->startAsynchronous();
    return finish(request) ? request : nullptr;
  }

  // Runs the main loop for this many virtual seconds (or until pred holds),
  // letting the clock move while transfers wait on a stalled server. Returns
  // pred() at the end.
  bool runFor(
      double seconds, const std::function<bool()>& pred = [] { return false; }) {
    bool over = false;
    auto timer = fnd::RunLoop::main().scheduleTimer(seconds, false, [&](fnd::Timer&) { over = true; });
    fnd::RunLoop::RunOptions options;
    options.advanceWhileBusy = true;
    fnd::RunLoop::main().runUntil([&] { return over || pred(); }, seconds + 1, options);
    timer->invalidate();
    fnd::RunLoop::main().drain();
    return pred();
  }

  // The loopback server logs a request once its reply is out, a moment after
  // the client may have finished: waits (real time) for the count to arrive.
  template <class Server>
  static int settledRequestCount(const Server& server, int atLeast) {
    return server.waitForRequestCount(atLeast);
  }

  testsupport::TempAppHome home_;
  testsupport::VirtualTime time_;
};

// A case with a loopback server of the standard routes running (Server: the
// HTTP test server of tests/support).
template <class Server>
class NQServerFixture : public NQFixture {
 protected:
  void SetUp() override {
    NQFixture::SetUp();
    server_.addStandardRoutes();
    server_.start();
  }
  Server server_;
};

}  // namespace nqtest
