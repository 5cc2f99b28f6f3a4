/*
 * Keeps a process-wide, mutex-guarded table from task identifier to expiration handler. Beginning
 * adds an entry and ending removes it, while expiring calls the handlers but leaves the entries,
 * so an expired task still counts as running until it is ended.
 */
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/BackgroundTask.h"

#include <map>
#include <mutex>
#include <vector>

namespace ui {

namespace {

struct Tasks {
  std::mutex mutex;
  BackgroundTaskIdentifier next = 1;
  std::map<BackgroundTaskIdentifier, std::function<void()>> handlers;
};

Tasks& tasks() {
  static Tasks* t = new Tasks();
  return *t;
}

}  // namespace

bool isMultitaskingSupported() { return true; }

BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler) {
  auto& t = tasks();
  std::lock_guard<std::mutex> lock(t.mutex);
  BackgroundTaskIdentifier id = t.next++;
  t.handlers[id] = std::move(expirationHandler);
  return id;
}

void endBackgroundTask(BackgroundTaskIdentifier identifier) {
  auto& t = tasks();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.handlers.erase(identifier);
}

size_t runningBackgroundTaskCount() {
  auto& t = tasks();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.handlers.size();
}

void expireBackgroundTasks() {
  // Handlers are collected under the lock and called after its release, because one may call
  // endBackgroundTask, which takes the same non-recursive mutex.
  std::vector<std::function<void()>> due;
  {
    auto& t = tasks();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (auto& [id, handler] : t.handlers) {
      if (handler) due.push_back(std::move(handler));
      // A moved-from function has an unspecified value, so null marks it spent and a second expiry
      // skips it.
      handler = nullptr;
    }
  }
  for (auto& h : due) h();
}

}  // namespace ui

RUXI_RESET_HOOK(BackgroundTasks, 0) {
  std::lock_guard<std::mutex> hold(ui::tasks().mutex);
  ui::tasks().handlers.clear();
}
