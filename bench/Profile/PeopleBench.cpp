// The people lists with many people, in the client's shape (the screens' test
// host gives the theme and fixed text metrics; the replies come from the
// loopback API):
//   - EntriesToRows: a followings reply of 5,000 relation entries to the
//     list's person rows, every row's name and detail measured, in main-thread
//     processor time (the reply's JSON is read on a background queue);
//   - Keystroke: one keystroke in the new-post settings' search over 10,000
//     person rows (5,000 friends, 5,000 followed), names matched directly and
//     by their pinyin initials; Arg 0 the first Latin keystroke ("z"), 1 a
//     second one ("zh", after "z": the pinyin forms kept from the first), 2 a
//     first Chinese one ("王"). The counter is main-thread time per keystroke
//     (goal under 16 ms).
#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>
#include <random>
#include <string>

#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/Profile/QVPostPushSettingsViewController.h"
#include "Class/Controllers/Profile/QVProfileFollowingsViewController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Value.h"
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

// Two or three characters: a family name and one or two given ones.
std::string chineseName(std::mt19937& random) {
  static const char* family[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "吴", "周", "徐", "孙", "马", "朱",
                                 "胡", "林", "郭", "何", "高", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯"};
  static const char* given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟",
                                "涛", "明", "超", "秀", "霞", "平", "刚", "英", "华", "玉", "兰", "萍", "红", "鹏",
                                "飞", "鑫", "波", "宇", "浩", "凯", "健", "俊", "帆", "旭", "宁", "欣", "佳", "雪"};
  std::string name = family[random() % std::size(family)];
  const int n = 1 + static_cast<int>(random() % 2);
  for (int i = 0; i < n; ++i) name += given[random() % std::size(given)];
  return name;
}

// A relations reply of `count` people named at random (seeded).
std::string usersReply(int count, const std::string& prefix, unsigned seed) {
  std::mt19937 random(seed);
  std::string list;
  list.reserve(static_cast<size_t>(count) * 200);
  for (int i = 0; i < count; ++i) {
    const std::string id = prefix + std::to_string(i);
    if (i > 0) list += ",";
    list += R"({"id":")" + id + R"(","user":{"id":")" + id + R"(","name":")" + chineseName(random) +
            R"(","signature":"今天也要好好听歌)" + std::to_string(i) + R"(","followed":true,"followedMe":)" +
            (i % 2 ? "true" : "false") + R"(},"watched":)" + (i % 3 ? "false" : "true") + "}";
  }
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"users":{"list":[)" + list +
         R"(],"hasMore":false,"nextCursorId":""}}})";
}

void signIn() {
  auto account = WSQVAccountItem::getInstance();
  account->setAccessToken(std::string("token-bench"));
  account->setUid(std::string("me"));
  auto me = std::make_shared<QVPersonItem>();
  me->setQvId("me");
  me->setName("我");
  account->setMyselfPersonItem(me);
}

template <class Screen>
size_t personRowCount(const Screen& screen, const fnd::Array& rows) {
  size_t n = 0;
  for (const auto& row : rows)
    if (row.template objectAs<QVPersonCellItem>()) ++n;
  return n;
}

struct Followings {
  explicit Followings(const std::string& reply) {
    signIn();
    api.fallback(R"({"meta":{"status":200,"msg":"OK"},"response":{}})");
    api.route("GET", "/api/v2/relation/following", reply);
  }
  bool open(size_t count) {
    auto person = std::make_shared<QVPersonItem>();
    person->setQvId("u1");
    person->setName("小一");
    screen = QVProfileFollowingsViewController::initWithPersonItem(person);
    host.open(screen);
    return host.waitFor([&] { return personRowCount(*screen, *screen->dataSource()) == count; }, 60);
  }
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  testsupport::ScreenHost host;
  std::shared_ptr<QVProfileFollowingsViewController> screen;
};

void EntriesToRows(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string reply = usersReply(count, "p", 7);
  {
    // Once untimed: the first screen of the process loads the theme and fonts.
    Followings warm(usersReply(20, "w", 1));
    warm.open(20);
  }
  double cpu = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto shown = std::make_unique<Followings>(reply);
    state.ResumeTiming();
    const double t = threadSeconds();
    if (!shown->open(static_cast<size_t>(count))) {
      state.SkipWithError("the reply did not become rows");
      return;
    }
    cpu += threadSeconds() - t;
    ++runs;
    state.PauseTiming();
    shown.reset();
    state.ResumeTiming();
  }
  state.counters["main_cpu_ms"] = cpu / runs * 1e3;
  state.counters["reply_MB"] = static_cast<double>(reply.size()) / 1e6;
}
BENCHMARK(EntriesToRows)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The new-post settings with 10,000 people listed.
struct PushSettings {
  PushSettings() {
    signIn();
    api.fallback(R"({"meta":{"status":200,"msg":"OK"},"response":{}})");
    api.route("GET", "/api/v2/relation/friend", usersReply(5000, "f", 11));
    api.route("GET", "/api/v2/relation/following/watched", usersReply(5000, "w", 12));
    screen = std::make_shared<QVPostPushSettingsViewController>();
    host.open(screen);
  }
  bool listed() {
    return host.waitFor([&] { return personRowCount(*screen, *screen->personDataSource()) == 10000; }, 60);
  }
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  testsupport::ScreenHost host;
  std::shared_ptr<QVPostPushSettingsViewController> screen;
};

void Keystroke(benchmark::State& state) {
  const char* typed[][2] = {{"z", nullptr}, {"z", "zh"}, {"王", nullptr}};
  const auto& keys = typed[state.range(0)];
  double cpu = 0;
  size_t matches = 0;
  for (auto _ : state) {
    // Every round on a fresh screen: the first keystroke computes the pinyin.
    state.PauseTiming();
    auto shown = std::make_unique<PushSettings>();
    if (!shown->listed()) {
      state.SkipWithError("the 10,000 rows did not come");
      return;
    }
    if (keys[1]) shown->screen->searchBarTextDidChange(keys[0]);
    state.ResumeTiming();
    const double t = threadSeconds();
    shown->screen->searchBarTextDidChange(keys[1] ? keys[1] : keys[0]);
    cpu += threadSeconds() - t;
    state.PauseTiming();
    matches = personRowCount(*shown->screen, *shown->screen->dataSource());
    shown.reset();
    state.ResumeTiming();
  }
  state.counters["main_cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
  state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(Keystroke)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
