// The conversation's costs per message:
//   - BubbleMeasure: a text message set on its row (the bubble measured once,
//     the date rule, the reuse identifier), texts of 1 to 120 characters;
//   - PollMerge: a poll's reply of 20 entries, one of them new, merged into a
//     conversation of 10,000 messages (the anchor found from the end, the new
//     row dated and appended);
//   - FailedStoreAdd / FailedStoreRead: keeping one more failed message in a
//     file of 1,000 records (written whole, as every change is), and reading a
//     conversation of 1,000 failed texts back for the screen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Messages/QVChatManager.h"
#include "Class/Controllers/Messages/QVPMSessionDetailViewController.h"
#include "Class/Controllers/Messages/QVPrivateMessageCellItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVMessageRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

namespace {

// Times chat rows, the conversation screen and the failed-message store through their own classes,
// building the bulk of the data before each timed loop. The messages come from benchMessage and
// benchText, whose results depend on their arguments alone, so each run sees the same data. The
// two store cases share the one QVChatManager and the session "me.u2", so each clears and refills
// the store first. main sets the resources, theme, home directory and uid before any case runs,
// and removes the home afterwards.
constexpr double kBenchBase = 1'700'000'000'000.0;

// Odd ids are sent by "me", the uid main sets, and even ids by "u2", the partner in PollMerge, so
// both sides of a conversation alternate.
std::shared_ptr<QVPrivateMessageItem> benchMessage(long id, const std::string& text, double createTime) {
  auto m = std::make_shared<QVPrivateMessageItem>();
  m->setQvId(std::to_string(id));
  m->setType(QVPrivateMessageItem::kTypeText);
  m->setMessage(text);
  m->setCreateTime(createTime);
  m->setSenderId(std::string(id % 2 ? "me" : "u2"));
  return m;
}

// The length is 1 + i % 120 characters, with an "a" at every third place from the first: i = 4
// gives "a好好a好", 5 characters in 11 bytes of UTF-8.
std::string benchText(long i) {
  std::string text;
  for (long k = 0; k < 1 + i % 120; ++k) text += k % 3 ? "好" : "a";
  return text;
}

void BubbleMeasure(benchmark::State& state) {
  std::vector<std::shared_ptr<QVPrivateMessageItem>> messages;
  // 37 shares no factor with 120, so any 120 messages in a row take each length once, in mixed
  // order: 1, 38, 75, 112, then 29.
  for (long i = 0; i < 256; ++i) messages.push_back(benchMessage(i, benchText(i * 37), kBenchBase + i * 90000.0));
  size_t i = 0;
  for (auto _ : state) {
    auto row = std::make_shared<QVPrivateMessageCellItem>();
    row->setLastCreateTime(kBenchBase);
    // A new row is made for every iteration, so its creation is in the measured time; the index
    // wraps round the 256 messages.
    row->setRawObject(messages[i++ % messages.size()]);
    benchmark::DoNotOptimize(row->cellHeight());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BubbleMeasure);

void PollMerge(benchmark::State& state) {
  auto partner = std::make_shared<QVPersonItem>();
  partner->setQvId("u2");
  auto screen = std::make_shared<QVPMSessionDetailViewController>();
  screen->setPersonItem(partner);
  screen->view();
  auto rows = screen->rows();
  long next = 1;
  // Leaves next at 10001, the first id that is not yet in the conversation.
  for (; next <= 10000; ++next) {
    auto row = std::make_shared<QVPrivateMessageCellItem>();
    row->setRawObject(benchMessage(next, benchText(next), kBenchBase + next * 30000.0));
    rows.addCellItem(row);
  }
  rows.addCellItem(std::make_shared<FWTablePlaceholderCellItem>(20));
  for (auto _ : state) {
    // Newest first: one new message over 19 already shown.
    fnd::Array entries;
    // With next at 10001 the ids run from 10001 down to 9982. The 19 older ones repeat the id,
    // text and time their rows were made with.
    for (long id = next; id > next - 20; --id) {
      entries.push_back(fnd::Value::dict({{"id", std::to_string(id)},
                                          {"type", "text"},
                                          {"msg", benchText(id)},
                                          {"createTime", kBenchBase + id * 30000.0}}));
    }
    auto poll = std::make_shared<WSQVInboxSessionMessagesRequestModel>();
    poll->listWillHandleWithInfoArray(entries);
    screen->conversation()->mergeNewerMessages(poll->privateMessageItems());
    // Without this step the next poll would bring nothing new, and the loop would time a different
    // case.
    ++next;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["rows"] = static_cast<double>(screen->rows().cellItemsCount());
}
BENCHMARK(PollMerge);

void fillFailedStore(const std::string& sessionId, long count) {
  auto manager = QVChatManager::getInstance();
  // Records left by an earlier case would otherwise add to the count.
  QVChatManager::removeCache();
  for (long i = 0; i < count; ++i) {
    auto m = benchMessage(i, benchText(i), kBenchBase + i);
    m->setFake(true);
    manager->failpmAddPMItemSessionId(*m, sessionId);
  }
}

void FailedStoreAdd(benchmark::State& state) {
  fillFailedStore("me.u2", 1000);
  auto manager = QVChatManager::getInstance();
  // Id 5000 lies outside the filled 0 to 999, so each add brings a new record.
  auto m = benchMessage(5000, "再试一次", kBenchBase + 5000);
  m->setFake(true);
  for (auto _ : state) {
    manager->failpmAddPMItemSessionId(*m, "me.u2");
    // Taking the record out again keeps the store at 1,000 for the next add; that work stays out
    // of the measured time.
    state.PauseTiming();
    manager->failpmRemovePMItemSessionId(*m, "me.u2");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FailedStoreAdd);

void FailedStoreRead(benchmark::State& state) {
  fillFailedStore("me.u2", 1000);
  auto manager = QVChatManager::getInstance();
  for (auto _ : state) {
    auto messages = manager->failpmItemsWithSessionId("me.u2");
    benchmark::DoNotOptimize(messages.size());
  }
  // One iteration reads 1,000 messages, so the reported rate is per message, not per read.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(FailedStoreRead);

}  // namespace

// The program ends without destroying process-wide objects, as ruxi does.
int main(int argc, char** argv) {
  const char* env = std::getenv("RUXI_SOURCE_DIR");
  const std::string resources = std::string(env ? env : RUXI_SOURCE_DIR_DEFAULT) + "/resources";
  fnd::Bundle::main().setResourcePath(resources);
  ui::setImageResourceRoot(resources);
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
  FWThemeCenter::getInstance()->setThemeName("RUXI");
  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char home[] = "/tmp/bench-messages-XXXXXX";
  if (!mkdtemp(home)) return 1;
  fnd::AppHome::setRoot(home);
  WSQVAccountItem::getInstance()->setUid(std::string("me"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::string command = std::string("rm -rf '") + home + "'";
  std::system(command.c_str());
  // _Exit does not flush stdio buffers, so output still waiting there would be lost without this.
  std::fflush(nullptr);
  std::_Exit(0);
}
