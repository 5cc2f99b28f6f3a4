// One first-family request end to end on loopback: a 20-post timeline reply
// (about 30 KB of JSON) fetched by the HTTP client, parsed and checked on the
// global queue, read on the main queue into the model's list hook (the reply is
// kept in the response cache on the way). Printed beside it, the floor: the same
// work on one thread with nothing between the steps — the same GET (gzip
// accepted) on a kept-alive connection through a plain cpp-httplib client, the JSON parse of
// the body, and the reply kept as the cache keeps it: the body in one file and
// the reply headers (a property list, with the body's length) in another, each
// written atomically and not flushed.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Net/Keychain.h"

namespace {

std::string timelineReply() {
  std::string list;
  for (int i = 0; i < 20; ++i) {
    if (i) list += ",";
    list += "{\"id\":\"feed" + std::to_string(i) + "\",\"type\":1,\"post\":{\"id\":\"p" + std::to_string(i) +
            "\",\"caption\":\"" + std::string(600, 'c') +
            "\",\"createTime\":1700000000000,"
            "\"author\":{\"id\":\"u" +
            std::to_string(i) + "\",\"name\":\"作者" + std::to_string(i) +
            "\",\"avatar\":\"http://img/a.jpg\"},\"image\":{\"url\":\"http://img/%dx%d.jpg\",\"width\":640,"
            "\"height\":640},\"audio\":{\"url\":\"http://media/a.mp3\",\"length\":42},\"likeCount\":7,"
            "\"commentCount\":3,\"tags\":[{\"name\":\"频道\"}]}}";
  }
  return "{\"meta\":{\"status\":200,\"msg\":\"\",\"request\":\"r\",\"cost\":3,\"host\":\"api\"},"
         "\"response\":{\"feeds\":{\"list\":[" +
         list + "],\"hasMore\":true,\"nextCursorId\":\"c\"}}}";
}

class Timeline : public WSQVBaseRequestModel {
 public:
  Timeline() {
    setModelName("v2/timeline");
    setCount(20);
    setListKeyword("feeds");
  }
  void listWillHandleWithInfoArray(const fnd::Array& list) override { entries = list.size(); }
  size_t entries = 0;
};

class Counter : public WebServiceCallerDeletage {
 public:
  int reports = 0;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>&, const fnd::Value&) override {
    ++reports;
  }
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>&,
                                                  const fnd::ErrorRef&) override {
    ++reports;
  }
};

struct LoopbackApi {
  LoopbackApi() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ruxi-bench-XXXXXX").string();
    root = mkdtemp(tmpl.data());
    fnd::AppHome::setRoot(root);
    fnd::UserDefaults::resetStandardForTesting();
    net::Keychain::shared().setFilePath("");
    net::Keychain::shared().reload();
    body = timelineReply();
    server.Get("/api/v2/timeline",
               [this](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
    server.set_tcp_nodelay(true);
    // Like the real service: many requests per kept-alive connection (the
    // client reuses a connection only when the server allows more than five).
    server.set_keep_alive_max_count(1000);
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    setWSURLStringHost("127.0.0.1:" + std::to_string(port));
    auto cache = NQDownloadCache::sharedCache();
    cache->setStoragePath(fnd::AppHome::cachesPath() + "/NQHTTPRequestCache");
    NQHTTPRequest::setDefaultCache(cache);
    WSQVAccountItem::getInstance()->setAccessToken("bench-token");
    WSQVAccountItem::getInstance()->setUid("u0");
  }
  ~LoopbackApi() {
    server.stop();
    thread.join();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string root;
  std::string body;
  httplib::Server server;
  std::thread thread;
  int port = 0;
};

LoopbackApi& api() {
  static LoopbackApi a;
  return a;
}

void BM_TimelineRequestEndToEnd(benchmark::State& state) {
  api();
  auto counter = std::make_shared<Counter>();
  auto model = std::make_shared<Timeline>();
  model->setDelegate(counter);
  for (auto _ : state) {
    int before = counter->reports;
    model->load();
    fnd::RunLoop::main().runUntil([&] { return counter->reports > before; }, 10);
  }
  if (model->entries != 20) state.SkipWithError("the list was not read");
}

void BM_TimelineRequestFloor(benchmark::State& state) {
  auto& a = api();
  httplib::Client client("127.0.0.1", a.port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  const std::string file = fnd::AppHome::cachesPath() + "/floor-body.json";
  const std::string headersFile = fnd::AppHome::cachesPath() + "/floor-body.cachedheaders";
  for (auto _ : state) {
    // Asks for the reply gzip-encoded as the HTTP client does, so the server
    // packs and the floor unpacks the same bytes.
    auto res = client.Get("/api/v2/timeline?count=20", {{"Accept-Encoding", "gzip"}});
    if (!res) {
      state.SkipWithError("the GET failed");
      break;
    }
    fnd::Value parsed = fnd::parseJson(res->body);
    benchmark::DoNotOptimize(parsed);
    fnd::FileManager::writeFileWithoutFlush(file, std::string_view(res->body));
    fnd::Dictionary headers;
    for (const auto& [name, value] : res->headers) {
      if (name != "Content-Encoding") headers.set(name, fnd::Value(value));
    }
    headers.set("X-NQHTTPRequest-Response-Status-Code", fnd::Value(res->status));
    headers.set("X-NQHTTPRequest-Body-Length", fnd::Value(static_cast<int64_t>(res->body.size())));
    if (auto plist = fnd::writePropertyList(fnd::Value(std::move(headers)))) {
      fnd::FileManager::writeFileWithoutFlush(headersFile, *plist);
    }
  }
}

BENCHMARK(BM_TimelineRequestEndToEnd)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TimelineRequestFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
