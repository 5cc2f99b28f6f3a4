/*
 * Hands out one shared item per id and class for as long as somebody holds it. A lookup either
 * merges the new dictionary into the live item or makes, fills and registers a fresh one. The map
 * holds weak references only, so callers own the items and dead entries are swept out from time to
 * time.
 */
#include "Class/RUXI-Common/Items/QVItemFactory.h"

#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/MainThread.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "Platform/Foundation/ResetHooks.h"

std::shared_ptr<QVItemFactory> QVItemFactory::getInstance() {
  // The pointer is allocated and never deleted, so the factory stays usable while other statics
  // are destroyed at exit.
  static auto* instance = new std::shared_ptr<QVItemFactory>(std::make_shared<QVItemFactory>());
  return *instance;
}

std::string QVItemFactory::keyWithIdItemClass(const fnd::Value& itemId, const std::string& className) {
  return fnd::format("%@|%@", itemId, className);
}

fnd::Value QVItemFactory::idOf(const fnd::Dictionary& d) { return NSDictionaryTools::objectForSafeKey(d, "id"); }

std::shared_ptr<QVHJBaseItem> QVItemFactory::itemWithIdInfo(
    const fnd::Value& itemId, const std::string& className, const fnd::Value& info,
    const std::function<std::shared_ptr<QVHJBaseItem>()>& make) {
  fnd::assertMainThread();
  if (itemId.isString() && itemId.string().empty()) {
    // An empty id names nothing: such items must not merge into one.
    std::shared_ptr<QVHJBaseItem> fresh = make();
    fresh->initWithDict(info);
    return fresh;
  }
  std::string key = keyWithIdItemClass(itemId, className);
  auto it = items_.find(key);
  if (it != items_.end()) {
    // lock() takes a strong reference, so the item cannot be freed during the merge. An expired
    // entry falls through and is overwritten below.
    if (auto live = it->second.lock()) {
      const fnd::Dictionary* d = info.dictPtr();
      if (d && !d->empty()) live->copyValuesFromDict(info);
      return live;
    }
  }
  std::shared_ptr<QVHJBaseItem> fresh = make();
  fresh->initWithDict(info);
  items_[key] = fresh;
  // Weak entries of freed items are swept once the map has doubled since the last sweep.
  if (items_.size() >= purgeThreshold_) {
    purgeDeadEntries();
    // With 8 entries left after a sweep, the next one comes at 16; with 4 left, at the minimum of
    // 10.
    purgeThreshold_ = std::max<size_t>(10, items_.size() * 2);
  }
  return fresh;
}

void QVItemFactory::purgeDeadEntries() {
  fnd::assertMainThread();
  for (auto it = items_.begin(); it != items_.end();) {
    if (it->second.expired()) {
      // erase() invalidates the iterator it is given, so the loop goes on from the one it returns.
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
}

size_t QVItemFactory::liveCount() {
  fnd::assertMainThread();
  purgeDeadEntries();
  return items_.size();
}

// Back to the first state between tests.
RUXI_RESET_HOOK(QVItemFactory, 0) { QVItemFactory::getInstance()->appDidPurge(); }
