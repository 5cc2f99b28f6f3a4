// ManagedObject: one row of an entity, held by at most one context.
//
// Values are Foundation values, nil when unset. Setting a number converts it to
// the attribute's kind (bool, integer, real); any other kind is kept as given and
// refused when the context saves (validation error). A row made with
// EntityDescription::makeObject() belongs to no context: it can be read and
// written, and no save ever stores it.
//
// A fetched row may be a fault (its values not loaded yet); reading a value loads
// them. Main thread only, like the context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Store/EntityDescription.h"

namespace store {

class ManagedObjectContext;

class ManagedObject : public fnd::Object {
 public:
  explicit ManagedObject(std::shared_ptr<const EntityDescription> entity);
  static std::shared_ptr<ManagedObject> make(std::shared_ptr<const EntityDescription> entity);

  const EntityDescription& entity() const { return *entity_; }
  const std::string& entityName() const { return entity_->name(); }

  // Nil for an unset value or an unknown key.
  fnd::Value value(std::string_view key) const;
  // False (and nothing stored) for an unknown key.
  bool setValue(std::string_view key, fnd::Value v);

  std::shared_ptr<ManagedObjectContext> managedObjectContext() const { return context_.lock(); }
  bool isInserted() const { return state_ == State::Inserted; }
  bool isDeleted() const { return state_ == State::Deleted; }
  bool isUpdated() const;
  bool hasChanges() const { return isInserted() || isDeleted() || isUpdated(); }
  bool isFault() const { return fault_; }
  // The row's key in its table; 0 until the row is saved.
  int64_t storeId() const { return storeId_; }

  std::string className() const override { return entity_->name(); }
  std::string description() const override;

 private:
  friend class ManagedObjectContext;
  enum class State { Unattached, Inserted, Saved, Deleted };

  std::shared_ptr<const EntityDescription> entity_;
  std::weak_ptr<ManagedObjectContext> context_;
  State state_ = State::Unattached;
  int64_t storeId_ = 0;
  bool fault_ = false;
  mutable std::vector<fnd::Value> values_;
  std::vector<fnd::Value> committed_;  // values as last read from or written to the store
};

using ManagedObjectRef = std::shared_ptr<ManagedObject>;

// Converts a number to the attribute's kind; other values pass unchanged.
fnd::Value coerceForAttribute(AttributeType type, fnd::Value v);
// Whether a (coerced) value may be stored in the attribute.
bool valueFitsAttribute(AttributeType type, const fnd::Value& v);

}  // namespace store
