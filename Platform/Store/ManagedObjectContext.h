// ManagedObjectContext: the scratch pad of rows over one store.
//
// Rows are inserted, changed and deleted in the context and reach the store file
// only with save(), all in one transaction: a failed save leaves the file as it
// was and the context's changes in place (the caller may roll back). A fetch sees
// the context's unsaved state: inserted rows that match are included, deleted
// rows left out, changed rows matched by their current values. Each stored row is
// one object per context: fetching it again gives the same object.
//
// Single-thread confinement: a context and its rows are used on the thread that
// made them (the main thread). Rows hold their context weakly.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Store/FetchRequest.h"
#include "Platform/Store/ManagedObject.h"

namespace store {

class PersistentStoreCoordinator;
class SqliteStatement;

class ManagedObjectContext : public fnd::Object {
 public:
  explicit ManagedObjectContext(std::shared_ptr<PersistentStoreCoordinator> coordinator);
  static std::shared_ptr<ManagedObjectContext> make(std::shared_ptr<PersistentStoreCoordinator> coordinator);

  const std::shared_ptr<PersistentStoreCoordinator>& persistentStoreCoordinator() const { return coordinator_; }

  // A new row of the entity, inserted in the context; nullptr for an unknown entity.
  ManagedObjectRef insertNewObject(std::string_view entityName);
  template <class T>
  std::shared_ptr<T> insertNew() {
    return std::dynamic_pointer_cast<T>(insertNewObject(T::kEntityName));
  }

  // The matching rows, sorted; nullopt with a coded error when the fetch fails
  // (no store, an unknown entity or key, a predicate value of the wrong kind, a
  // damaged file).
  std::optional<std::vector<ManagedObjectRef>> executeFetchRequest(const FetchRequest& request,
                                                                   fnd::ErrorRef* error = nullptr);
  template <class T>
  std::optional<std::vector<std::shared_ptr<T>>> fetch(FetchRequest request, fnd::ErrorRef* error = nullptr) {
    request.entityName = T::kEntityName;
    auto rows = executeFetchRequest(request, error);
    if (!rows) return std::nullopt;
    std::vector<std::shared_ptr<T>> typed;
    typed.reserve(rows->size());
    for (auto& r : *rows) {
      if (auto t = std::dynamic_pointer_cast<T>(r)) typed.push_back(std::move(t));
    }
    return typed;
  }

  // Marks a row of this context deleted (an unsaved inserted row just leaves it).
  void deleteObject(const ManagedObjectRef& object);

  bool hasChanges() const;
  // Writes every change in one transaction. True when there was nothing to save.
  bool save(fnd::ErrorRef* error = nullptr);
  // Drops every unsaved change: inserted rows leave the context, changed and
  // deleted rows get their stored values back.
  void rollback();

  std::string className() const override { return "NSManagedObjectContext"; }

 private:
  friend class ManagedObject;
  using RegistryKey = std::pair<const EntityDescription*, int64_t>;

  void fulfillFault(ManagedObject& object);
  // The attribute values of a row selected as "Z_PK" then every attribute, as stored.
  static void readStoredValues(const SqliteStatement& stmt, ManagedObject& object);
  void objectDidChange(ManagedObject& object);
  ManagedObjectRef registeredObject(const EntityDescription* entity, int64_t id);
  bool validate(fnd::ErrorRef* error) const;

  std::shared_ptr<PersistentStoreCoordinator> coordinator_;
  std::map<RegistryKey, std::weak_ptr<ManagedObject>> registered_;
  std::vector<ManagedObjectRef> inserted_;
  std::vector<ManagedObjectRef> updated_;  // stored rows changed since the last save (held until then)
  std::vector<ManagedObjectRef> deleted_;
};

}  // namespace store
