// The onboarding's recommended people: a reply of 5,000 relation entries
// (inviters and members, one in five a phone-book friend, the members' list
// repeating a fifth of the inviters) to the screen's sections, in steps and whole:
//   - Parse: the two reply texts to value trees and relation items, as the
//     request models read them;
//   - Sections: the screen's row steps for both lists (a title, a preselected
//     row per person, phone-book friends only when the address book of 2,000
//     contacts names them, a member once among the inviters) and the chosen set;
//   - ReplyToSections: both.
// The screens' test host gives the theme and fixed text metrics.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Discovery/QVRecommendPersonViewController.h"
#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Services/AddressBook.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenHost.h"

namespace {

constexpr int kEntries = 5000;
constexpr int kContacts = 2000;

std::string mobileOf(int i) { return "139" + std::to_string(10000000 + i); }

// Entries [first, first + n) of the people 0..; every fifth a phone-book friend.
std::string relationsReply(int first, int n) {
  std::string list;
  for (int i = first; i < first + n; ++i) {
    const std::string id = std::to_string(100000 + i);
    std::string user = R"({"id":")" + id + R"(","name":"朋友)" + id + R"(","signature":"听听我的声音)" + id + R"(")";
    std::string entry = R"({"id":")" + id + R"(","unread":false,)";
    if (i % 5 == 0) {
      user += R"(,"extra":{"mobile":{"mobile":")" + mobileOf(i) + R"("}})";
      entry += R"("connectType":"mobile",)";
    } else {
      entry += (i % 2 ? R"("connectType":"weibo",)" : R"("connectType":"qqconnect",)");
    }
    entry += R"("user":)" + user + "}}";
    list += (list.empty() ? "" : ",") + entry;
  }
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"users":{"list":[)" + list + R"(],"hasMore":false}}})";
}

struct Fixture {
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::ScreenHost host;
  std::shared_ptr<QVRecommendPersonViewController> screen;
  std::string inviters = relationsReply(0, kEntries / 2);
  // The members repeat the last fifth of the inviters.
  std::string members = relationsReply(kEntries / 2 - kEntries / 10, kEntries / 2);
  Fixture() {
    std::vector<svc::AddressBookPerson> contacts;
    for (int i = 0; i < kContacts; ++i) contacts.push_back({i + 1, "联系人" + std::to_string(i), {mobileOf(i * 2)}});
    svc::AddressBook::resetForTesting();
    svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
    svc::AddressBook::setPeople(std::move(contacts));
    QVAddressBookManager::getInstance()->resetForTesting();
    screen = std::make_shared<QVRecommendPersonViewController>();
    screen->view();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void parseInto(const std::string& text, WSQVRelationsRequestModel& model) {
  const fnd::Value reply = fnd::parseJson(text);
  if (const fnd::Array* list = reply["response"]["users"]["list"].arrayPtr()) model.listWillHandleWithInfoArray(*list);
}

// The screen's steps for one reply, as the people-list base calls them.
size_t sectionsOf(QVRecommendPersonViewController& screen, const std::shared_ptr<WSQVRelationsRequestModel>& model) {
  auto& rows = *screen.dataSource();
  screen.personCellItemsWillHandleWithRequestModelWithDataSource(model, rows);
  std::vector<std::shared_ptr<QVPersonCellItem>> added;
  for (const auto& relation : model->relationItems()) {
    auto row = screen.personCellItemWithRequestModelRelationItem(model, relation);
    if (!row || !screen.personCellItemShouldAddWithRequestModelPersonCellItemRelationItem(model, row, relation))
      continue;
    rows.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(row)));
    added.push_back(row);
  }
  screen.personCellItemsDidAddIntoDataSourceWithRequestModelCellItems(rows, model, added);
  return added.size();
}

void BM_RelationReplyParse(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    auto inviters = std::make_shared<WSQVRecommendInvitersRequestModel>();
    auto members = std::make_shared<WSQVRecommendInternalRequestModel>();
    parseInto(f.inviters, *inviters);
    parseInto(f.members, *members);
    benchmark::DoNotOptimize(inviters->relationItems().size() + members->relationItems().size());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_RelationReplyParse)->Unit(benchmark::kMillisecond);

void BM_RelationSections(benchmark::State& state) {
  auto& f = fixture();
  const auto& inviters = f.screen->invitersRequestModel();
  const auto& members = f.screen->internalRecommendRequestModel();
  parseInto(f.inviters, *inviters);
  parseInto(f.members, *members);
  size_t shown = 0;
  for (auto _ : state) {
    f.screen->dataSource()->clear();
    shown = sectionsOf(*f.screen, inviters) + sectionsOf(*f.screen, members);
    benchmark::DoNotOptimize(shown);
  }
  state.counters["rows"] = static_cast<double>(shown);
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_RelationSections)->Unit(benchmark::kMillisecond);

void BM_RelationReplyToSections(benchmark::State& state) {
  auto& f = fixture();
  const auto& inviters = f.screen->invitersRequestModel();
  const auto& members = f.screen->internalRecommendRequestModel();
  for (auto _ : state) {
    parseInto(f.inviters, *inviters);
    parseInto(f.members, *members);
    f.screen->dataSource()->clear();
    benchmark::DoNotOptimize(sectionsOf(*f.screen, inviters) + sectionsOf(*f.screen, members));
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_RelationReplyToSections)->Unit(benchmark::kMillisecond);

}  // namespace
