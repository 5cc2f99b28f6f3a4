// Response-cache lookups as a request makes them before it loads: may a stored
// reply stand in (OnlyIfNotCached), then its headers and body. Compared with
// reading the same body file straight from the file system, the floor any
// file-backed cache pays; a store with writing the body file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UserDefaults.h"

namespace {

struct CacheFixture {
  CacheFixture() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ruxi-bench-XXXXXX").string();
    root = mkdtemp(tmpl.data());
    fnd::AppHome::setRoot(root);
    fnd::UserDefaults::resetStandardForTesting();
    cache = std::make_shared<NQDownloadCache>();
    cache->setStoragePath(fnd::AppHome::cachesPath() + "/NQHTTPRequestCache");
    cache->setShouldRespectCacheControlHeaders(false);
    // A 20-post feed reply is about 30 KB.
    std::string body(30 * 1024, 'x');
    auto r = NQHTTPRequest::requestWithURL(*fnd::URL::parse(hitURL));
    r->setCacheStoragePolicy(NQCacheStoragePermanent);
    r->setCachePolicy(NQCachePolicyRevalidateWhenStale);
    r->setResponseStatusCode(200);
    r->setResponseHeaders({{"Content-Type", "application/json"}, {"Etag", "\"1\""}});
    r->setRawResponseData(std::make_shared<fnd::Bytes>(body.begin(), body.end()));
    r->setComplete(true);
    cache->storeResponseForRequest(*r, 0);
  }
  ~CacheFixture() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string root;
  std::shared_ptr<NQDownloadCache> cache;
  const std::string hitURL = "http://127.0.0.1:8080/api/v2/timeline?count=20&cursor=abc";
  const std::string missURL = "http://127.0.0.1:8080/api/v2/timeline?count=20&cursor=zzz";
};

CacheFixture& fixture() {
  static CacheFixture f;
  return f;
}

void lookUp(benchmark::State& state, const std::string& address) {
  auto& f = fixture();
  fnd::URL url = *fnd::URL::parse(address);
  auto request = NQHTTPRequest::requestWithURL(url);
  request->setCachePolicy(NQCachePolicyOnlyIfNotCached);
  for (auto _ : state) {
    bool usable = f.cache->canUseCachedDataForRequest(*request);
    if (usable) {
      auto headers = f.cache->cachedResponseHeadersForURL(url);
      auto body = f.cache->cachedResponseDataForURL(url);
      benchmark::DoNotOptimize(headers);
      benchmark::DoNotOptimize(body);
    }
    benchmark::DoNotOptimize(usable);
  }
}

void BM_ResponseCacheHit(benchmark::State& state) { lookUp(state, fixture().hitURL); }
void BM_ResponseCacheMiss(benchmark::State& state) { lookUp(state, fixture().missURL); }

// The reference: the stored body read directly.
void BM_RawBodyFileRead(benchmark::State& state) {
  auto& f = fixture();
  std::string path = f.cache->pathToCachedResponseDataForURL(*fnd::URL::parse(f.hitURL));
  for (auto _ : state) {
    auto body = fnd::FileManager::readFile(path);
    benchmark::DoNotOptimize(body);
  }
}

void BM_ResponseCacheStore(benchmark::State& state) {
  auto& f = fixture();
  std::string body(30 * 1024, 'y');
  auto r = NQHTTPRequest::requestWithURL(*fnd::URL::parse("http://127.0.0.1:8080/api/v2/store"));
  r->setCacheStoragePolicy(NQCacheStoragePermanent);
  r->setCachePolicy(NQCachePolicyRevalidateWhenStale);
  r->setResponseStatusCode(200);
  r->setResponseHeaders({{"Content-Type", "application/json"}});
  r->setRawResponseData(std::make_shared<fnd::Bytes>(body.begin(), body.end()));
  r->setComplete(true);
  for (auto _ : state) f.cache->storeResponseForRequest(*r, 0);
}

// The store's floor: the same body written as the cache writes its files
// (atomically, not flushed).
void BM_RawBodyFileWrite(benchmark::State& state) {
  auto& f = fixture();
  std::string body(30 * 1024, 'y');
  const std::string path = f.root + "/raw-body.json";
  for (auto _ : state) fnd::FileManager::writeFileWithoutFlush(path, std::string_view(body));
}

// Each measure with its floor printed next to it; wall time, as a caller waits.
BENCHMARK(BM_ResponseCacheHit)->UseRealTime();
BENCHMARK(BM_RawBodyFileRead)->UseRealTime();
BENCHMARK(BM_ResponseCacheMiss)->UseRealTime();
BENCHMARK(BM_ResponseCacheStore)->UseRealTime();
BENCHMARK(BM_RawBodyFileWrite)->UseRealTime();

}  // namespace
