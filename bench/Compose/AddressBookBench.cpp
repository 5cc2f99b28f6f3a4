// The address book with 5,000 and 20,000 contacts: normalising every number,
// the changes against a snapshot (a tenth of the numbers changed), the
// multipart body of a full upload, and building the name table (its first
// lookup) and looking numbers up in it.
#include <benchmark/benchmark.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Platform/Services/AddressBook.h"

namespace {

// Contacts with one or two numbers in the formats people type.
std::vector<svc::AddressBookPerson> contacts(int n) {
  // The seed is the contact count, so every run at a given size builds the same contacts and its
  // timings can be compared.
  std::mt19937 random(static_cast<unsigned>(n));
  std::vector<svc::AddressBookPerson> people;
  for (int i = 0; i < n; ++i) {
    svc::AddressBookPerson p;
    p.recordId = i + 1;
    p.name = "联系人 " + std::to_string(i);
    const unsigned a = random() % 100000000;
    // Both groups stay within 1000 to 9999, so they always have four digits. For a = 12345678 the
    // number is "+86 138-7678-9668".
    p.phoneNumbers.push_back("+86 13" + std::to_string(a % 10) + "-" + std::to_string(1000 + a % 9000) + "-" +
                             std::to_string(1000 + (a / 7) % 9000));
    // Contacts 0, 3, 6 and so on get a landline as well, so 5,000 contacts carry 6,667 numbers.
    if (i % 3 == 0) p.phoneNumbers.push_back("(010) " + std::to_string(60000000 + a % 9999999));
    people.push_back(std::move(p));
  }
  return people;
}

// Collects the numbers as typed, not normalised: the same digits with different spacing are two
// entries, while exact duplicates merge.
std::set<std::string> numbersOf(const std::vector<svc::AddressBookPerson>& people) {
  std::set<std::string> out;
  for (const auto& p : people) out.insert(p.phoneNumbers.begin(), p.phoneNumbers.end());
  return out;
}

void BM_Normalise(benchmark::State& state) {
  auto people = contacts(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The summed lengths give DoNotOptimize a result that depends on every call, so the filtering
    // can't be dropped as unused work.
    size_t total = 0;
    for (const auto& p : people)
      for (const auto& n : p.phoneNumbers) total += QVAddressBookManager::phoneNumberFilter(n).size();
    benchmark::DoNotOptimize(total);
  }
}

void BM_Delta(benchmark::State& state) {
  auto people = contacts(static_cast<int>(state.range(0)));
  // Must be taken before the edits below, or the two sets would not differ.
  auto snapshot = numbersOf(people);
  // A tenth re-formatted, a few added.
  for (size_t i = 0; i < people.size(); i += 10) people[i].phoneNumbers[0] += " ";
  // These ids run from 0 down to -49, clear of the contacts' own, which start at 1.
  for (int i = 0; i < 50; ++i) people.push_back({-i, "新", {"139" + std::to_string(10000000 + i)}, {}, {}});
  auto current = numbersOf(people);
  for (auto _ : state) benchmark::DoNotOptimize(QVAddressBookManager::changedNumbers(snapshot, current));
}

void BM_MultipartBody(benchmark::State& state) {
  auto numbers = numbersOf(contacts(static_cast<int>(state.range(0))));
  std::vector<std::string> list(numbers.begin(), numbers.end());
  for (auto _ : state) {
    // A new string for each iteration, so no text or capacity carries over and the string's growth
    // is part of the timing.
    std::string body;
    WSQVHTTPSAddressBookUploadBase::appendPart(body, WSQVHTTPSUploadAddressBookRequestModel::kBoundary, "contact",
                                               list);
    benchmark::DoNotOptimize(body);
  }
  state.counters["bytes"] = static_cast<double>(list.size());
}

void BM_NameTable(benchmark::State& state) {
  auto people = contacts(static_cast<int>(state.range(0)));
  svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
  svc::AddressBook::setPeople(people);
  auto manager = QVAddressBookManager::getInstance();
  // Normalised before the loop so that filtering the probe is not timed. With 5,000 contacts it is
  // the first number of the contact at index 2500.
  const std::string probe = QVAddressBookManager::phoneNumberFilter(people[people.size() / 2].phoneNumbers[0]);
  for (auto _ : state) {
    // Without the reset only the first iteration would build the table. The reset itself is
    // counted in the time.
    manager->resetForTesting();
    benchmark::DoNotOptimize(manager->addressPersonNameWithPhoneNumber(probe));
  }
}

void BM_NameLookup(benchmark::State& state) {
  auto people = contacts(static_cast<int>(state.range(0)));
  svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
  svc::AddressBook::setPeople(people);
  auto manager = QVAddressBookManager::getInstance();
  manager->resetForTesting();
  std::vector<std::string> probes;
  // Every 97th contact spreads the probes over the whole book: 52 of them for 5,000 contacts, 207
  // for 20,000.
  for (size_t i = 0; i < people.size(); i += 97)
    probes.push_back(QVAddressBookManager::phoneNumberFilter(people[i].phoneNumbers[0]));
  // The first lookup builds the table (BM_NameTable's figure); only lookups are timed here.
  benchmark::DoNotOptimize(manager->addressPersonNameWithPhoneNumber(probes.front()));
  for (auto _ : state)
    for (const auto& p : probes) benchmark::DoNotOptimize(manager->addressPersonNameWithPhoneNumber(p));
  // One iteration looks up all the probes, so the reported time is for a whole pass, and this
  // count gives the rate per single lookup.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * probes.size()));
}

// Each Arg is the contact count that the benchmark reads through state.range(0).
BENCHMARK(BM_Normalise)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delta)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultipartBody)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameTable)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameLookup)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
