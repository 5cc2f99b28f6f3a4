/*
 * Keeps a mutex-guarded list of observer entries and delivers a notification by copying the
 * matching ones, then calling them with the lock released. A copy shares its alive flag with the
 * listed entry, which is how a removal reaches a post already under way.
 */
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"

#include <algorithm>
#include <atomic>

namespace fnd {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* c = new NotificationCenter();  // lives for the process
  return *c;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Handler handler, const void* sender) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(Entry{owner, name, sender, std::make_shared<Handler>(std::move(handler)),
                           std::make_shared<std::atomic<bool>>(true)});
}

NotificationCenter::Token NotificationCenter::observe(const std::string& name, Handler handler, const void* sender) {
  const void* owner;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A unique key that is never a real address: odd numbers counting up.
    owner = reinterpret_cast<const void*>(static_cast<uintptr_t>((nextTokenOwner_++ << 1) | 1));
  }
  addObserver(owner, name, std::move(handler), sender);
  // The token keeps a plain pointer to this center, which must therefore outlive it.
  return Token([this, owner] { removeObserver(owner); });
}

void NotificationCenter::removeObserver(const void* owner) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) {
                                  if (e.owner != owner) return false;
                                  // Erasing the entry is not enough: a running post works from its
                                  // own copies and learns of the removal through this flag.
                                  e.alive->store(false);
                                  return true;
                                }),
                 entries_.end());
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) {
                                  if (e.owner != owner || e.name != name) return false;
                                  e.alive->store(false);
                                  return true;
                                }),
                 entries_.end());
}

void NotificationCenter::post(const std::string& name, ObjectRef object, Dictionary userInfo) {
  post(Notification{name, std::move(object), std::move(userInfo)});
}

void NotificationCenter::post(const Notification& n) {
  std::vector<Entry> targets;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Entry& e : entries_) {
      if (e.name != n.name) continue;
      // An entry without a sender matches any object; one with a sender is compared by address, so
      // a post without an object does not reach it.
      if (e.sender && e.sender != static_cast<const void*>(n.object.get())) continue;
      targets.push_back(e);
    }
  }
  // Handlers run unlocked, so they may add or remove observers or post again without deadlock. An
  // observer added meanwhile is first called by a later post.
  for (const Entry& e : targets) {
    if (e.alive->load()) (*e.handler)(n);
  }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; }));
}

}  // namespace fnd

RUXI_STATELESS(DefaultNotificationCenter, "observers belong to their owners, who remove them or hold tokens");
