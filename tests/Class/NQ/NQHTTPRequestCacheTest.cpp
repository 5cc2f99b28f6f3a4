// How a request uses its response cache: a stored reply standing in for the
// network, conditional requests and 304, the fallback on failure, storing,
// and requests that never touch the cache. The cache here is a small
// in-memory one that answers the protocol's questions by the same rules.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "tests/Class/NQ/NQTestSupport.h"
#include "tests/support/ScriptedServer.h"

using namespace nqtest;
using testsupport::ScriptedServer;

namespace {

class MemoryCache : public NQCacheDelegate {
 public:
  struct Entry {
    fnd::Dictionary headers;
    std::string dataPath;
  };
  std::map<std::string, Entry> entries;
  int policy = NQCachePolicyRevalidateWhenStale;
  bool current = false;
  std::atomic<int> stores{0};
  // Called on the network thread before a reply is kept (tests hold it back).
  std::function<void()> beforeStore;
  testsupport::TempDir dir;

  int defaultCachePolicy() override { return policy; }
  void setDefaultCachePolicy(int p) override { policy = p ? p : NQCachePolicyRevalidateWhenStale; }
  void storeResponseForRequest(NQHTTPRequest& request, double) override {
    if (request.error() || request.responseStatusCode() != 200 || (request.cachePolicy() & NQCachePolicyNoWrite)) {
      return;
    }
    if (beforeStore) beforeStore();
    Entry e;
    e.headers = request.responseHeaders();
    e.headers.set("X-NQHTTPRequest-Response-Status-Code", request.responseStatusCode());
    e.dataPath = dir.file(fnd::format("%d", stores.load() + 1));
    auto data = request.responseData();
    if (!request.downloadDestinationPath().empty()) {
      fnd::FileManager::copyItem(request.downloadDestinationPath(), e.dataPath);
    } else {
      fnd::FileManager::writeFile(e.dataPath, data ? *data : fnd::Bytes{}, false);
    }
    entries[request.url().absoluteString()] = e;
    ++stores;
  }
  void updateExpiryForRequest(NQHTTPRequest&, double) override {}
  std::optional<double> expiryDateForRequest(NQHTTPRequest& r, double maxAge) override {
    return NQHTTPRequest::expiryDateForRequestMaxAge(r, maxAge);
  }
  bool canUseCachedDataForRequest(NQHTTPRequest& r) override {
    int p = r.cachePolicy();
    if (p & NQCachePolicyNoRead) return false;
    if (p & NQCachePolicyNoLoad) return true;
    if (!entries.count(r.url().absoluteString())) return false;
    if (p & NQCachePolicyOnlyIfNotCached) return true;
    if (r.complete() && (p & NQCachePolicyFallbackToCache)) return true;
    if (p & NQCachePolicyRevalidateWhenStale) return isCachedDataCurrentForRequest(r);
    if (p & NQCachePolicyRevalidateAlways) return !r.responseHeaders().empty() && isCachedDataCurrentForRequest(r);
    return false;
  }
  bool isCachedDataCurrentForRequest(NQHTTPRequest& r) override { return r.responseStatusCode() == 304 || current; }
  std::optional<fnd::Dictionary> cachedResponseHeadersForURL(const fnd::URL& u) override {
    auto it = entries.find(u.absoluteString());
    if (it == entries.end()) return std::nullopt;
    return it->second.headers;
  }
  std::optional<fnd::Bytes> cachedResponseDataForURL(const fnd::URL& u) override {
    auto it = entries.find(u.absoluteString());
    if (it == entries.end()) return std::nullopt;
    return fnd::FileManager::readFile(it->second.dataPath);
  }
  std::string pathToCachedResponseHeadersForURL(const fnd::URL& u) override {
    return entries.count(u.absoluteString()) ? "headers" : "";
  }
  std::string pathToCachedResponseDataForURL(const fnd::URL& u) override {
    auto it = entries.find(u.absoluteString());
    return it == entries.end() ? "" : it->second.dataPath;
  }
  std::string pathToStoreCachedResponseHeadersForRequest(NQHTTPRequest&) override { return ""; }
  std::string pathToStoreCachedResponseDataForRequest(NQHTTPRequest&) override { return ""; }
  void removeCachedDataForURL(const fnd::URL& u) override { entries.erase(u.absoluteString()); }
  void removeCachedDataForRequest(NQHTTPRequest& r) override { entries.erase(r.url().absoluteString()); }
  void clearCachedResponsesForStoragePolicy(int) override { entries.clear(); }
};

class NQCacheTest : public NQFixture {
 protected:
  void SetUp() override {
    NQFixture::SetUp();
    NQHTTPRequest::setDefaultCache(cache_);
  }
  void TearDown() override {
    NQHTTPRequest::setDefaultCache(nullptr);
    NQFixture::TearDown();
  }
  NQHTTPRequestRef run(const std::string& target, int policy = 0, const std::string& method = "GET") {
    auto r = NQHTTPRequest::requestWithURL(url(target));
    r->setCachePolicy(policy);
    r->setRequestMethod(method);
    r->startAsynchronous();
    EXPECT_TRUE(finish(r));
    return r;
  }
  std::shared_ptr<MemoryCache> cache_ = std::make_shared<MemoryCache>();
};

}  // namespace

TEST_F(NQCacheTest, AStoredReplyStandsInForTheNetwork) {
  std::atomic<int> served{0};
  ScriptedServer server([&](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
    ++served;
    c.respond(200, "fresh", {{"Etag", "\"v1\""}, {"Last-Modified", "Sun, 06 Nov 1994 08:49:37 GMT"}});
  });
  auto first = run(server.url("/a"));
  EXPECT_FALSE(first->didUseCachedResponse());
  EXPECT_EQ(cache_->stores.load(), 1);
  // The request's policy 0 took the cache's default.
  EXPECT_EQ(first->cachePolicy(), NQCachePolicyRevalidateWhenStale);

  cache_->current = true;
  auto second = run(server.url("/a"));
  EXPECT_TRUE(second->didUseCachedResponse());
  EXPECT_EQ(second->responseStatusCode(), 200);
  EXPECT_EQ(body(second), "fresh");
  EXPECT_EQ(served.load(), 1);

  // Not current: the server is asked with the stored validators and its 304 brings the stored reply.
  cache_->current = false;
  ScriptedServer::Request seen;
  ScriptedServer validating([&](ScriptedServer::Connection& c, const ScriptedServer::Request& r) {
    seen = r;
    c.respond(304, "");
  });
  cache_->entries[validating.url("/a")] = cache_->entries[server.url("/a")];
  auto third = run(validating.url("/a"));
  EXPECT_EQ(seen.header("If-None-Match"), "\"v1\"");
  EXPECT_EQ(seen.header("If-Modified-Since"), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_TRUE(third->didUseCachedResponse());
  EXPECT_EQ(body(third), "fresh");
}

TEST_F(NQCacheTest, FailuresFallBackToTheStoredReply) {
  std::atomic<bool> up{true};
  ScriptedServer server([&](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
    if (up) {
      c.respond(200, "kept");
    } else {
      c.reset();
    }
  });
  run(server.url("/f"));
  up = false;
  auto failing = run(server.url("/f"), NQCachePolicyNoRead);
  ASSERT_TRUE(failing->error());

  auto fallback = run(server.url("/f"), NQCachePolicyRevalidateAlways | NQCachePolicyFallbackToCache);
  EXPECT_FALSE(fallback->error());
  EXPECT_TRUE(fallback->didUseCachedResponse());
  EXPECT_EQ(body(fallback), "kept");

  // Cancelling such a request delivers the stored reply as a success too.
  ScriptedServer stalled([](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.waitForRelease(); });
  cache_->entries[stalled.url("/f")] = cache_->entries[server.url("/f")];
  auto cancelled = NQHTTPRequest::requestWithURL(url(stalled.url("/f")));
  cancelled->setCachePolicy(NQCachePolicyRevalidateAlways | NQCachePolicyFallbackToCache);
  bool completed = false;
  cancelled->setCompletionBlock([&] { completed = true; });
  cancelled->startAsynchronous();
  ASSERT_TRUE(stalled.runMainLoopUntilRequests(1));
  cancelled->cancel();
  ASSERT_TRUE(finish(cancelled));
  stalled.release();
  EXPECT_FALSE(cancelled->error());
  EXPECT_TRUE(completed);
  EXPECT_EQ(body(cancelled), "kept");
}

TEST_F(NQCacheTest, OnlyExactGETsUseTheCache) {
  ScriptedServer server([](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.respond(200, "x"); });
  run(server.url("/m"), 0, "Get");
  run(server.url("/m"), 0, "POST");
  EXPECT_EQ(cache_->stores.load(), 0);
  run(server.url("/m"), NQCachePolicyNoWrite);
  EXPECT_EQ(cache_->stores.load(), 0);
  run(server.url("/m"));
  EXPECT_EQ(cache_->stores.load(), 1);
  EXPECT_EQ(server.requestsReceived(), 4);

  // A cached reply for a download names the cache's file instead of copying it.
  cache_->current = true;
  testsupport::TempDir dir;
  auto download = NQHTTPRequest::requestWithURL(url(server.url("/m")));
  download->setDownloadDestinationPath(dir.file("out"));
  download->startAsynchronous();
  ASSERT_TRUE(finish(download));
  EXPECT_TRUE(download->didUseCachedResponse());
  EXPECT_EQ(download->downloadDestinationPath(), cache_->entries[server.url("/m")].dataPath);
  EXPECT_FALSE(fnd::FileManager::fileExists(dir.file("out")));
}

// A reply with a reader is read on a global queue while the network thread
// keeps it in the cache. Whichever ends last, the finish is reported after
// both, and after the reply's head.
TEST_F(NQCacheTest, AReplyReadWhileItIsKeptIsReportedAfterBothInOrder) {
  ScriptedServer server([](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
    c.respond(200, "{\"a\":1}", {{"Content-Type", "application/json"}});
  });
  for (bool readerLast : {true, false}) {
    SCOPED_TRACE(readerLast ? "the reading ends last" : "the keeping ends last");
    cache_->entries.clear();
    const int storesBefore = cache_->stores.load();
    std::atomic<bool> read{false};
    // Each side waits for the other (a few seconds at most), so the order is
    // the one asked for.
    auto waitUntil = [](const std::function<bool()>& done) {
      auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!done() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    };
    cache_->beforeStore = [&] {
      if (!readerLast) waitUntil([&] { return read.load(); });
    };
    auto r = NQHTTPRequest::requestWithURL(url(server.url("/reply")));
    r->setCachePolicy(NQCachePolicyNoRead);
    r->setReplyReader([&, storesBefore, waitUntil](NQHTTPRequest& request) -> std::shared_ptr<void> {
      if (readerLast) waitUntil([&] { return cache_->stores.load() != storesBefore; });
      auto text = std::make_shared<std::string>(request.responseString().value_or(""));
      read = true;
      return text;
    });
    std::vector<std::string> seen;
    r->setHeadersReceivedBlock([&](const fnd::Dictionary&) { seen.push_back("head"); });
    r->setCompletionBlock([&] {
      seen.push_back("finish");
      // The cache already holds the reply when the finish is reported.
      EXPECT_EQ(cache_->stores.load(), storesBefore + 1);
      EXPECT_TRUE(cache_->cachedResponseDataForURL(r->url()).has_value());
    });
    r->startAsynchronous();
    ASSERT_TRUE(finish(r));
    EXPECT_EQ(seen, (std::vector<std::string>{"head", "finish"}));
    auto reading = std::static_pointer_cast<std::string>(r->replyReading());
    ASSERT_TRUE(reading);
    EXPECT_EQ(*reading, "{\"a\":1}");
  }
  cache_->beforeStore = nullptr;
}
