/*
 * A process-wide table from class name to superclass name, maker function and typed slots. Lookups
 * take the lock shared and changes take it exclusively. Declaring, setting a maker and setting a
 * slot each create the entry when it is missing, so they may run in whatever order static
 * initialisation brings. Entries are not removed once made.
 */
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/ResetHooks.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace fnd::classes {

namespace {

// A name known only through a maker or a slot has an entry as well, with an empty superclass name,
// and so counts as declared. Slot values are type-erased; the type index they are filed under is
// what tells a reader how to cast them back.
struct ClassRegistryEntry {
  std::string superclassName;
  ObjectRef (*maker)() = nullptr;
  std::map<std::type_index, std::shared_ptr<const void>> slots;
};

struct ClassRegistryTable {
  std::shared_mutex mutex;
  // The transparent comparison lets find() take a string_view without building a string.
  std::map<std::string, ClassRegistryEntry, std::less<>> entries;
};

ClassRegistryTable& classTable() {
  static ClassRegistryTable* t = new ClassRegistryTable();  // lives for the process
  return *t;
}

// The caller must hold the lock exclusively, as this may insert. The reference survives later
// insertions, because map nodes do not move.
ClassRegistryEntry& entryLocked(ClassRegistryTable& t, std::string_view name) {
  auto it = t.entries.find(name);
  if (it == t.entries.end()) it = t.entries.emplace(std::string(name), ClassRegistryEntry{}).first;
  return it->second;
}

}  // namespace

bool declare(std::string_view name, std::string_view superclassName) {
  if (name.empty()) return true;
  ClassRegistryTable& t = classTable();
  std::unique_lock lock(t.mutex);
  ClassRegistryEntry& e = entryLocked(t, name);
  // The first non-empty superclass name wins: after "" and then "B", a later "C" leaves "B" in
  // place.
  if (e.superclassName.empty()) e.superclassName = std::string(superclassName);
  return true;
}

bool isDeclared(std::string_view name) {
  ClassRegistryTable& t = classTable();
  std::shared_lock lock(t.mutex);
  return t.entries.find(name) != t.entries.end();
}

// Tells an unknown name (nullopt) from a declared one without a superclass (an empty string).
std::optional<std::string> superclassName(std::string_view name) {
  ClassRegistryTable& t = classTable();
  std::shared_lock lock(t.mutex);
  auto it = t.entries.find(name);
  if (it == t.entries.end()) return std::nullopt;
  return it->second.superclassName;
}

std::vector<std::string> declaredNames() {
  ClassRegistryTable& t = classTable();
  std::shared_lock lock(t.mutex);
  std::vector<std::string> out;
  out.reserve(t.entries.size());
  // The map's order makes the list sorted by name.
  for (const auto& [name, entry] : t.entries) out.push_back(name);
  return out;
}

ObjectRef make(std::string_view name) {
  ObjectRef (*maker)() = nullptr;
  {
    ClassRegistryTable& t = classTable();
    std::shared_lock lock(t.mutex);
    auto it = t.entries.find(name);
    if (it != t.entries.end()) maker = it->second.maker;
  }
  // Called after the lock is released, so a maker may itself use the registry, even to declare a
  // class, without deadlock.
  return maker ? maker() : nullptr;
}

namespace detail {

void setSlot(std::string_view name, std::type_index type, std::shared_ptr<const void> value) {
  if (name.empty()) return;
  ClassRegistryTable& t = classTable();
  std::unique_lock lock(t.mutex);
  ClassRegistryEntry& e = entryLocked(t, name);
  if (value) {
    e.slots[type] = std::move(value);
  } else {
    // A null value removes the slot but leaves the entry, so the name stays declared.
    e.slots.erase(type);
  }
}

std::shared_ptr<const void> slot(std::string_view name, std::type_index type) {
  ClassRegistryTable& t = classTable();
  std::shared_lock lock(t.mutex);
  auto it = t.entries.find(name);
  if (it == t.entries.end()) return nullptr;
  auto s = it->second.slots.find(type);
  // Hands out shared ownership, so a value replaced later stays alive for a reader that already
  // holds it.
  return s == it->second.slots.end() ? nullptr : s->second;
}

void setMaker(std::string_view name, ObjectRef (*maker)()) {
  ClassRegistryTable& t = classTable();
  std::unique_lock lock(t.mutex);
  entryLocked(t, name).maker = maker;
}

}  // namespace detail

}  // namespace fnd::classes

RUXI_STATELESS(ClassRegistry,
               "declarations made before main and the facts layers attach to them, "
               "the same for every test");
