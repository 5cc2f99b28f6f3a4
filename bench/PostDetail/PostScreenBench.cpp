// Opening a post from the loopback API to laid-out rows, in the main thread's
// processor time per step: making and showing the screen until the post's row
// and its twenty comments are in the table (rows_ms: the screen made and laid
// out, its requests sent, the replies read, items made, rows measured; the
// host lets the replies in while the screen appears), and drawing the window
// (draw_ms).
// Each run opens a post not seen before, so no stored page shortens it; the
// screens' test host gives the theme and fixed text metrics.
#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>
#include <string>

#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/Foundation/Json.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/LoopbackApi.h"
#include "tests/support/client/ScreenHost.h"

namespace {

double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string twentyComments() {
  std::string list;
  for (int i = 0; i < 20; ++i) {
    const std::string id = "c" + std::to_string(i);
    list += (i ? "," : "") + std::string(R"({"id":")") + id + R"(","type":"text","comment":"第)" + std::to_string(i) +
            R"(条评论，晚风里的吉他和口琴","author":{"id":"u)" + std::to_string(i % 7) + R"(","name":"听众)" +
            std::to_string(i % 7) + R"("},"commentTime":1418000100000})";
  }
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"cmts":{"list":[)" + list +
         R"(],"hasMore":true,"nextCursorId":"n1"}}})";
}

void OpenPostWithTwentyComments(benchmark::State& state) {
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  testsupport::ScreenHost host;
  api.fallback(R"({"meta":{"status":200,"msg":"OK"},"response":{}})");
  api.route("GET", "/api/v2/comments", twentyComments());
  double rows = 0, draw = 0;
  int n = 0;
  for (auto _ : state) {
    const std::string id = "p" + std::to_string(n++);
    api.route("GET", "/api/v2/post",
              R"({"meta":{"status":200,"msg":"OK"},"response":{"post":{"id":")" + id + R"(","commentsCount":40}}})");
    auto post = QVRawItem::createWithDict<QVPostItem>(fnd::parseJson(
        R"({"id":")" + id + R"(","caption":"夏夜的歌","author":{"id":"a1","name":"作者"},"commentsCount":40})"));
    double t = threadSeconds();
    auto screen = std::make_shared<QVFeedDetailViewController>();
    screen->setPostItem(post);
    host.open(screen);
    if (!host.waitFor([&] { return screen->rows().cellItemsCount() >= 21; }, 30)) {
      state.SkipWithError("the comments did not come");
      return;
    }
    rows += threadSeconds() - t;
    t = threadSeconds();
    benchmark::DoNotOptimize(host.render());
    draw += threadSeconds() - t;
  }
  if (n == 0) return;
  state.counters["rows_ms"] = rows / n * 1e3;
  state.counters["draw_ms"] = draw / n * 1e3;
}
BENCHMARK(OpenPostWithTwentyComments)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
