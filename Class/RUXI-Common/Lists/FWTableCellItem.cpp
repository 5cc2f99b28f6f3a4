#include "Class/RUXI-Common/Lists/FWTableCellItem.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "Class/RUXI-Common/Lists/FWTableViewCell.h"
#include "Platform/Foundation/ResetHooks.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {
// Identifier texts, one shared string each: a long list's items all name the
// few identifiers of their cell classes, so an item that shows its row adds
// no string of its own. The pool holds the strings weakly (a text no item
// names any more goes at the next sweep). Guarded by its own lock, though
// items are main-thread only.
struct FWItemIdentifierPool {
  std::mutex mutex;
  std::unordered_map<std::string, std::weak_ptr<const std::string>> texts;
  size_t sweepAt = 64;
};

FWItemIdentifierPool& fwItemIdentifierPool() {
  static auto* pool = new FWItemIdentifierPool();
  return *pool;
}

std::shared_ptr<const std::string> fwSharedItemIdentifier(std::string text) {
  auto& pool = fwItemIdentifierPool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  auto it = pool.texts.find(text);
  if (it != pool.texts.end()) {
    if (auto shared = it->second.lock()) return shared;
  }
  auto shared = std::make_shared<const std::string>(text);
  pool.texts[std::move(text)] = shared;
  if (pool.texts.size() >= pool.sweepAt) {
    std::erase_if(pool.texts, [](const auto& entry) { return entry.second.expired(); });
    pool.sweepAt = std::max<size_t>(64, pool.texts.size() * 2);
  }
  return shared;
}

// The class registry's slot holding a named cell class's maker.
struct FWCellMakerSlot {
  FWCellClass::Maker make;
};
}  // namespace

void FWCellClass::registerMaker(const std::string& name, Maker make) {
  fnd::classes::setSlot<FWCellMakerSlot>(name, FWCellMakerSlot{std::move(make)});
}

FWCellClass FWCellClass::named(std::string name) {
  std::string key = name;
  return {std::move(name),
          [key](long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item) {
            auto slot = fnd::classes::slot<FWCellMakerSlot>(key);
            return slot && slot->make ? slot->make(style, reuseIdentifier, item) : nullptr;
          }};
}

FWTableCellItem::FWTableCellItem() : cellClass_(FWCellClass::of<FWTableViewCell>()) {
  cellWidth_ = UIDeviceTools::screenWidth();
}

FWTableCellItem::~FWTableCellItem() = default;

void FWTableCellItem::reloadRawObject() {
  fnd::Value same = rawObject_;
  setRawObject(same);
}

const std::string& FWTableCellItem::identifier() {
  if (!identifier_) identifier_ = fwSharedItemIdentifier("Cell" + cellClass_.name + "Identifier");
  return *identifier_;
}

void FWTableCellItem::setIdentifier(std::string identifier) {
  identifier_ = fwSharedItemIdentifier(std::move(identifier));
}

// Items keep the strings they hold; the pool only forgets them.
RUXI_RESET_HOOK(FWTableCellItemIdentifiers, 0) {
  auto& pool = fwItemIdentifierPool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  pool.texts.clear();
  pool.sweepAt = 64;
}
