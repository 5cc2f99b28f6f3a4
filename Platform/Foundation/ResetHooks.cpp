/*
 * Keeps one process-wide table of named reset functions: registration edits it under a mutex,
 * while running and listing each start from a fresh sorted copy.
 */
#include "Platform/Foundation/ResetHooks.h"

#include <algorithm>
#include <mutex>
#include <tuple>

#include "Platform/Foundation/MainThread.h"

namespace fnd {
namespace {

struct ResetHookEntry {
  std::string name;
  int rank = 0;
  ResetHook hook = nullptr;
};

// Built on first use, so registrations from other files' static initialisers
// find it whatever the order of initialisation.
struct ResetHookTable {
  std::mutex mutex;
  std::vector<ResetHookEntry> entries;
};

ResetHookTable& resetHookTable() {
  static ResetHookTable* r = new ResetHookTable;  // never destroyed: hooks may run from late destructors
  return *r;
}

// The lock covers only the copy, so a running hook may itself register another without deadlock;
// the newcomer waits for the next run.
std::vector<ResetHookEntry> sortedResetHooks() {
  ResetHookTable& r = resetHookTable();
  std::vector<ResetHookEntry> entries;
  {
    std::lock_guard<std::mutex> hold(r.mutex);
    entries = r.entries;
  }
  // Registration keeps names unique, so no two entries tie: (10, A), (0, C), (0, B) come out as B,
  // C, A.
  std::sort(entries.begin(), entries.end(), [](const ResetHookEntry& a, const ResetHookEntry& b) {
    return std::tie(a.rank, a.name) < std::tie(b.rank, b.name);
  });
  return entries;
}

}  // namespace

bool registerResetHook(const char* name, int rank, ResetHook hook) {
  ResetHookTable& r = resetHookTable();
  std::lock_guard<std::mutex> hold(r.mutex);
  for (ResetHookEntry& e : r.entries) {
    if (e.name == name) {
      e.rank = rank;
      e.hook = hook;
      return true;
    }
  }
  r.entries.push_back(ResetHookEntry{name, rank, hook});
  return true;
}

void runResetHooks() {
  assertMainThread();
  for (const ResetHookEntry& e : sortedResetHooks()) {
    // A null hook is skipped here, yet resetHookNames still lists its name.
    if (e.hook) e.hook();
  }
}

std::vector<std::string> resetHookNames() {
  std::vector<std::string> names;
  for (const ResetHookEntry& e : sortedResetHooks()) names.push_back(e.name);
  return names;
}

}  // namespace fnd
