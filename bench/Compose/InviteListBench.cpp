// The phone-contact invite list with 5,000 members among 5,000 contacts, over
// the loopback API and the screens' test host, in the main thread's processor
// time:
// - MembersReplyToSections: a reload of the members (one reply of 5,000, half
//   of them followed) until the list reads its three sections again
//   (rows_ms: the reply's items taken in, the member rows made and sorted
//   into sections, the contact rows made, the table reloaded; the reply is
//   read and the address book filtered off the main thread);
// - LocalSearchPerKeystroke: one local search over the loaded list (5,000
//   contact rows and 5,000 members), as one keystroke runs it (goal: under
//   16 ms).
#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/Controllers/Share/QVInviteMobileFriendsViewController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVRelationsRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Services/AddressBook.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/LoopbackApi.h"
#include "tests/support/client/ScreenHost.h"

namespace {

constexpr int kPeople = 5000;

double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string number(int i) { return "139" + std::to_string(10000000 + i); }

std::string membersReply() {
  std::string list;
  list.reserve(kPeople * 160);
  for (int i = 0; i < kPeople; ++i) {
    const std::string id = "m" + std::to_string(i);
    list += (i ? "," : "") + std::string(R"({"id":")") + id + R"(","unread":false,"user":{"id":")" + id +
            R"(","name":"成员)" + std::to_string(i) + R"(","followed":)" + (i % 2 ? "true" : "false") +
            R"(,"extra":{"mobile":{"mobile":")" + number(i) + R"("}}}})";
  }
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"users":{"list":[)" + list + R"(],"hasMore":false}}})";
}

// The list over the loopback API, built once per benchmark.
struct InviteListSetup {
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  testsupport::ScreenHost host;
  std::shared_ptr<QVInviteMobileFriendsViewController> list;

  InviteListSetup() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token-bench"));
    account->setUid(std::string("me"));
    auto me = std::make_shared<QVPersonItem>();
    me->setQvId("me");
    account->setMyselfPersonItem(me);
    WSQVUserSettings::getInstance()->setConnectedToMobile(true);
    svc::AddressBook::resetForTesting();
    svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
    std::vector<svc::AddressBookPerson> people;
    for (int i = 0; i < kPeople; ++i) people.push_back({i + 1, "联系人" + std::to_string(i), {number(i)}, {}, {}});
    svc::AddressBook::setPeople(std::move(people));
    QVAddressBookManager::getInstance()->resetForTesting();
    api.fallback(R"({"meta":{"status":200,"msg":"OK"},"response":{}})");
    api.route("GET", "/api/v2/recommend/mobile/internal", membersReply());
    api.route("GET", "/api/v2/invite/mobile",
              R"({"meta":{"status":200,"msg":"OK"},"response":{"mobiles":{"list":[],"hasMore":false}}})");
    list = std::make_shared<QVInviteMobileFriendsViewController>();
    host.open(list);
    ready = waitUntilBuilt();
  }
  ~InviteListSetup() {
    WSQVUserSettings::getInstance()->setConnectedToMobile(false);
    svc::AddressBook::resetForTesting();
    QVAddressBookManager::getInstance()->resetForTesting();
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    account->setMyselfPersonItem(nullptr);
  }
  bool waitUntilBuilt() {
    return host.waitFor(
        [&] {
          return list->internalRequestHasAlreayGetResult() &&
                 list->rows().containsCellItem(list->invitableHeaderCellItem());
        },
        120);
  }
  bool ready = false;
};

void MembersReplyToSections(benchmark::State& state) {
  InviteListSetup setup;
  if (!setup.ready) {
    state.SkipWithError("the list was not built");
    return;
  }
  double rows = 0;
  int n = 0;
  for (auto _ : state) {
    const double t = threadSeconds();
    setup.list->startLoadingRequestModel();
    if (!setup.waitUntilBuilt()) {
      state.SkipWithError("the list was not rebuilt");
      return;
    }
    rows += threadSeconds() - t;
    ++n;
  }
  state.counters["rows_ms"] = rows / n * 1e3;
  state.counters["rows"] = static_cast<double>(setup.list->rows().cellItemsCount());
}
BENCHMARK(MembersReplyToSections)->Unit(benchmark::kMillisecond)->Iterations(10);

void LocalSearchPerKeystroke(benchmark::State& state) {
  InviteListSetup setup;
  if (!setup.ready) {
    state.SkipWithError("the list was not built");
    return;
  }
  // Keystrokes as typed: a match in a few names, in many, in none.
  const std::vector<std::string> keys = {"成员4999", "人1", "x"};
  size_t k = 0;
  for (auto _ : state) {
    setup.list->filterLocalFriendsDataWithKeywordCompletion(keys[k++ % keys.size()], {});
    benchmark::DoNotOptimize(setup.list->searchDataSource()->size());
  }
}
BENCHMARK(LocalSearchPerKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
