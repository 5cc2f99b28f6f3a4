/*
 * Keeps one object per stored row and gathers inserts, changes and deletes in three lists until
 * save writes them in one transaction or rollback undoes them. A fetch runs SQL over the stored
 * rows, then corrects the result in memory with the unsaved state. The registry holds rows weakly
 * and the three lists hold them strongly, so a row with pending work outlives its callers. In
 * save, objects and lists change after the COMMIT has succeeded, which is why a failed save can be
 * tried again.
 */
#include "Platform/Store/ManagedObjectContext.h"

#include <sqlite3.h>

#include <algorithm>

#include "Platform/Store/ManagedObjectModel.h"
#include "Platform/Store/PersistentStoreCoordinator.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/StoreErrors.h"

namespace store {

namespace {

// Each name is led by a comma because the list always follows "Z_PK". Attribute order matters:
// readStoredValues finds the values by position.
std::string selectColumns(const EntityDescription& entity) {
  std::string cols;
  for (const auto& a : entity.attributes()) cols += ", " + quotedIdentifier(a.name);
  return cols;
}

// Order of values within one attribute: nil first, then by value (numbers and
// dates numerically, strings by their bytes as SQLite's binary collation does).
int compareValues(const fnd::Value& a, const fnd::Value& b) {
  if (a.isNil() || b.isNil()) return a.isNil() == b.isNil() ? 0 : (a.isNil() ? -1 : 1);
  if (a.isString() && b.isString()) {
    int c = a.string().compare(b.string());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  bool an = a.isNumber() || a.isDate(), bn = b.isNumber() || b.isDate();
  if (an && bn) {
    // Integers are compared as integers because a double cannot tell 9007199254740992 from
    // 9007199254740993.
    if (a.kind() == fnd::Value::Kind::Integer && b.kind() == fnd::Value::Kind::Integer) {
      int64_t x = a.int64Value(), y = b.int64Value();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    double x = a.isDate() ? a.dateValue() : a.doubleValue();
    double y = b.isDate() ? b.dateValue() : b.doubleValue();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // Mixed kinds (only possible before validation): numbers before strings.
  return an ? -1 : (bn ? 1 : 0);
}

// The in-memory counterpart of the IS test in the fetch SQL: nil equals nil and nothing else.
bool valuesEqual(const fnd::Value& a, const fnd::Value& b) {
  if (a.isNil() || b.isNil()) return a.isNil() && b.isNil();
  // compareValues gives 0 for a string beside a kind that is neither number nor date; the string
  // test keeps such a pair unequal.
  return compareValues(a, b) == 0 && (a.isString() == b.isString());
}

}  // namespace

ManagedObjectContext::ManagedObjectContext(std::shared_ptr<PersistentStoreCoordinator> coordinator)
    : coordinator_(std::move(coordinator)) {}

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::make(
    std::shared_ptr<PersistentStoreCoordinator> coordinator) {
  return std::make_shared<ManagedObjectContext>(std::move(coordinator));
}

ManagedObjectRef ManagedObjectContext::insertNewObject(std::string_view entityName) {
  if (!coordinator_ || !coordinator_->managedObjectModel()) return nullptr;
  auto entity = coordinator_->managedObjectModel()->entity(entityName);
  if (!entity) return nullptr;
  auto object = entity->makeObject();
  // Needs the context itself to be owned by a shared_ptr. The row keeps a weak reference, so
  // context and row do not own each other.
  object->context_ = std::static_pointer_cast<ManagedObjectContext>(shared_from_this());
  object->state_ = ManagedObject::State::Inserted;
  inserted_.push_back(object);
  return object;
}

// The key pairs the entity with the id because ids are unique only within one table. An expired
// entry is removed and nullptr returned, so the caller makes a new object.
ManagedObjectRef ManagedObjectContext::registeredObject(const EntityDescription* entity, int64_t id) {
  auto it = registered_.find({entity, id});
  if (it == registered_.end()) return nullptr;
  auto object = it->second.lock();
  if (!object) registered_.erase(it);
  return object;
}

std::optional<std::vector<ManagedObjectRef>> ManagedObjectContext::executeFetchRequest(const FetchRequest& request,
                                                                                       fnd::ErrorRef* error) {
  auto fail = [&](int64_t code, const std::string& reason, int rc = 0) -> std::optional<std::vector<ManagedObjectRef>> {
    if (error) *error = makeStoreError(code, reason, rc, coordinator_ ? coordinator_->storePath() : std::string());
    return std::nullopt;
  };
  SqliteDatabase* db = coordinator_ ? coordinator_->database() : nullptr;
  if (!db) return fail(kCoreDataError, "no persistent store");
  auto entityRef = coordinator_->managedObjectModel()->entity(request.entityName);
  if (!entityRef) return fail(kCoreDataError, "unknown entity " + request.entityName);
  // entityRef stays in scope for the whole fetch, which keeps this reference valid.
  const EntityDescription& entity = *entityRef;

  struct Term {
    size_t index;
    AttributeType type;
    fnd::Value value;
  };
  std::vector<Term> terms;
  for (const auto& [key, value] : request.predicate.terms()) {
    int i = entity.indexOfAttribute(key);
    if (i < 0) return fail(kCoreDataError, "unknown key " + key + " of " + entity.name());
    AttributeType type = entity.attributes()[static_cast<size_t>(i)].type;
    // The predicate value gets the same conversion as a stored one, so 1.0 asked of an integer
    // attribute is compared as 1. A value that still does not fit fails the fetch instead of
    // quietly matching nothing.
    fnd::Value coerced = coerceForAttribute(type, value);
    if (!valueFitsAttribute(type, coerced)) {
      return fail(kCoreDataError, "value of the wrong kind for " + entity.name() + "." + key);
    }
    terms.push_back({static_cast<size_t>(i), type, std::move(coerced)});
  }
  std::vector<std::pair<size_t, bool>> sorts;
  for (const auto& s : request.sortDescriptors) {
    int i = entity.indexOfAttribute(s.key);
    if (i < 0) return fail(kCoreDataError, "unknown sort key " + s.key + " of " + entity.name());
    sorts.emplace_back(static_cast<size_t>(i), s.ascending);
  }

  // Drop registrations of rows nobody holds any more.
  for (auto it = registered_.begin(); it != registered_.end();) {
    it = it->second.expired() ? registered_.erase(it) : std::next(it);
  }

  std::string sql = "SELECT \"Z_PK\"";
  if (request.includesPropertyValues) sql += selectColumns(entity);
  sql += " FROM " + quotedIdentifier(entity.name());
  // IS is used because = is never true for NULL, and a nil term must match unset attributes. Two
  // terms on a and b give WHERE "a" IS ?1 AND "b" IS ?2. There is no LIMIT here: unsaved rows can
  // still add to or remove from the result.
  for (size_t t = 0; t < terms.size(); ++t) {
    sql += (t == 0 ? " WHERE " : " AND ") + quotedIdentifier(entity.attributes()[terms[t].index].name) + " IS ?" +
           std::to_string(t + 1);
  }
  sql += " ORDER BY \"Z_PK\"";

  SqliteStatement stmt(*db, sql);
  int rc = stmt.prepareResult();
  // A prepare or bind error stays in rc, skips the remaining loops and is reported by the check
  // after the row loop.
  for (size_t t = 0; rc == SQLITE_OK && t < terms.size(); ++t) {
    rc = stmt.bind(static_cast<int>(t + 1), terms[t].type, terms[t].value);
  }
  auto self = std::static_pointer_cast<ManagedObjectContext>(shared_from_this());
  auto matches = [&](const ManagedObject& o) {
    for (const auto& term : terms) {
      if (!valuesEqual(o.values_[term.index], term.value)) return false;
    }
    return true;
  };
  std::vector<ManagedObjectRef> results;
  while (rc == SQLITE_OK && (rc = stmt.step()) == SQLITE_ROW) {
    // Turns SQLITE_ROW back into SQLITE_OK so that the loop goes on. It ends with SQLITE_DONE or
    // with an error code.
    rc = SQLITE_OK;
    int64_t id = stmt.columnInt64(0);
    auto object = registeredObject(&entity, id);
    if (!object) {
      object = entity.makeObject();
      object->context_ = self;
      object->state_ = ManagedObject::State::Saved;
      object->storeId_ = id;
      // A new object starts as a fault; it is filled just below if the values were selected,
      // otherwise on first access.
      object->fault_ = true;
      registered_[{&entity, id}] = object;
    }
    // Only faults are filled. An object already loaded keeps its values, since overwriting them
    // would lose unsaved edits.
    if (object->fault_ && request.includesPropertyValues) {
      readStoredValues(stmt, *object);
      object->fault_ = false;
    }
    if (object->isDeleted()) continue;
    // A row changed in the context is matched by its current values below.
    if (object->isUpdated()) continue;
    results.push_back(std::move(object));
  }
  // Rows gathered before an error are dropped, so a caller never gets part of a result.
  if (rc != SQLITE_DONE) {
    return fail(isCorruptionResult(rc) ? kFileReadCorruptFileError : kSQLiteError, db->lastErrorMessage(), rc);
  }

  // Adds changed rows by their current values: a row stored as 1 and set to 2 is found when asking
  // for 2 and not for 1. The loop above skipped these rows, so none appears twice.
  for (const auto& object : updated_) {
    if (&object->entity() == &entity && object->isUpdated() && matches(*object)) results.push_back(object);
  }
  // Puts the changed rows back in key order. Inserted rows are appended afterwards because their
  // id is still 0 and would sort them first; this way they come last, in order of insertion.
  std::stable_sort(results.begin(), results.end(),
                   [](const ManagedObjectRef& a, const ManagedObjectRef& b) { return a->storeId_ < b->storeId_; });
  for (const auto& object : inserted_) {
    if (&object->entity() == &entity && matches(*object)) results.push_back(object);
  }

  if (!sorts.empty()) {
    // The comparison reads values_ directly, which does not trigger loading, so faults must be
    // loaded first.
    for (auto& object : results) {
      if (object->fault_) fulfillFault(*object);
    }
    std::stable_sort(results.begin(), results.end(), [&](const ManagedObjectRef& a, const ManagedObjectRef& b) {
      // A later descriptor decides only when the earlier ones tie. Full ties return false, and the
      // stable sort then keeps the key order made above.
      for (const auto& [index, ascending] : sorts) {
        int c = compareValues(a->values_[index], b->values_[index]);
        if (c != 0) return ascending ? c < 0 : c > 0;
      }
      return false;
    });
  }
  // The limit comes last, so it counts rows after unsaved changes and sorting have been applied.
  if (request.fetchLimit > 0 && results.size() > request.fetchLimit) results.resize(request.fetchLimit);
  return results;
}

void ManagedObjectContext::fulfillFault(ManagedObject& object) {
  // Cleared before the query, so the row is looked up once even when nothing can be read.
  object.fault_ = false;
  SqliteDatabase* db = coordinator_ ? coordinator_->database() : nullptr;
  if (!db) return;
  const EntityDescription& entity = object.entity();
  std::string sql =
      "SELECT \"Z_PK\"" + selectColumns(entity) + " FROM " + quotedIdentifier(entity.name()) + " WHERE \"Z_PK\" = ?1";
  SqliteStatement stmt(*db, sql);
  if (stmt.prepareResult() != SQLITE_OK || stmt.bindInt64(1, object.storeId_) != SQLITE_OK) return;
  if (stmt.step() != SQLITE_ROW) return;  // the row is gone: its values stay unset
  readStoredValues(stmt, object);
}

// Column 0 is the key, so attribute a is read from column a + 1. Copying the values to committed_
// makes a freshly read row count as unchanged. The fault flag is left to the callers.
void ManagedObjectContext::readStoredValues(const SqliteStatement& stmt, ManagedObject& object) {
  const auto& attrs = object.entity().attributes();
  for (size_t a = 0; a < attrs.size(); ++a) object.values_[a] = stmt.column(static_cast<int>(a + 1), attrs[a].type);
  object.committed_ = object.values_;
}

void ManagedObjectContext::objectDidChange(ManagedObject& object) {
  for (const auto& o : updated_) {
    if (o.get() == &object) return;
  }
  // The registry holds rows weakly, so without this reference an edited row that its caller let go
  // would be destroyed along with its change.
  updated_.push_back(std::static_pointer_cast<ManagedObject>(object.shared_from_this()));
}

void ManagedObjectContext::deleteObject(const ManagedObjectRef& object) {
  // Null and rows of another context, or of none, are ignored.
  if (!object || object->context_.lock().get() != this) return;
  switch (object->state_) {
    case ManagedObject::State::Inserted:
      // The row was never stored, so taking it off the list is enough and save has no DELETE to
      // run.
      inserted_.erase(std::remove(inserted_.begin(), inserted_.end(), object), inserted_.end());
      object->state_ = ManagedObject::State::Unattached;
      object->context_.reset();
      break;
    case ManagedObject::State::Saved:
      // The row may still be listed in updated_; its state keeps it out of validation, the UPDATE
      // pass and fetches. It also stays registered, so rollback can bring it back.
      object->state_ = ManagedObject::State::Deleted;
      deleted_.push_back(object);
      break;
    case ManagedObject::State::Deleted:
    case ManagedObject::State::Unattached: break;
  }
}

bool ManagedObjectContext::hasChanges() const {
  if (!inserted_.empty() || !deleted_.empty()) return true;
  // updated_ can list rows whose values were set back to the stored ones, so its size alone proves
  // nothing.
  return std::any_of(updated_.begin(), updated_.end(), [](const ManagedObjectRef& o) { return o->isUpdated(); });
}

bool ManagedObjectContext::validate(fnd::ErrorRef* error) const {
  auto check = [&](const ManagedObject& o) {
    const auto& attrs = o.entity().attributes();
    for (size_t a = 0; a < attrs.size(); ++a) {
      if (valueFitsAttribute(attrs[a].type, o.values_[a])) continue;
      if (error) {
        fnd::Dictionary info;
        info.set(fnd::kLocalizedDescriptionKey, fnd::Value("value of the wrong kind for " + attrs[a].name));
        info.set(kValidationKeyErrorKey, fnd::Value(attrs[a].name));
        info.set(kValidationObjectErrorKey, fnd::Value(o.entityName()));
        *error = fnd::Error::make(kStoreErrorDomain, kManagedObjectValidationError, std::move(info));
      }
      return false;
    }
    return true;
  };
  for (const auto& o : inserted_) {
    if (!check(*o)) return false;
  }
  // Rows deleted after being changed are not checked, as their values will not be written.
  for (const auto& o : updated_) {
    if (o->state_ == ManagedObject::State::Saved && !check(*o)) return false;
  }
  return true;
}

bool ManagedObjectContext::save(fnd::ErrorRef* error) {
  if (!hasChanges()) return true;
  SqliteDatabase* db = coordinator_ ? coordinator_->database() : nullptr;
  if (!db) {
    if (error) *error = makeStoreError(kCoreDataError, "no persistent store");
    return false;
  }
  if (!validate(error)) return false;

  std::vector<int64_t> newIds;
  // IMMEDIATE takes the write lock at the start, so another writer is met here and not halfway
  // through. From here on rc carries the first failure, and every later step runs only while it is
  // SQLITE_OK.
  int rc = db->exec("BEGIN IMMEDIATE");
  for (size_t i = 0; rc == SQLITE_OK && i < deleted_.size(); ++i) {
    const auto& o = deleted_[i];
    SqliteStatement stmt(*db, "DELETE FROM " + quotedIdentifier(o->entityName()) + " WHERE \"Z_PK\" = ?1");
    rc = stmt.prepareResult();
    if (rc == SQLITE_OK) rc = stmt.bindInt64(1, o->storeId_);
    if (rc == SQLITE_OK) rc = stmt.stepToDone();
  }
  for (size_t i = 0; rc == SQLITE_OK && i < updated_.size(); ++i) {
    const auto& o = updated_[i];
    if (o->state_ != ManagedObject::State::Saved || !o->isUpdated()) continue;
    const auto& attrs = o->entity().attributes();
    std::string sql = "UPDATE " + quotedIdentifier(o->entityName()) + " SET ";
    // Writes all attributes, changed or not. Parameters follow attribute order with the key last:
    // two attributes use ?1 and ?2, and the key ?3.
    for (size_t a = 0; a < attrs.size(); ++a) {
      sql += (a ? ", " : "") + quotedIdentifier(attrs[a].name) + " = ?" + std::to_string(a + 1);
    }
    sql += " WHERE \"Z_PK\" = ?" + std::to_string(attrs.size() + 1);
    SqliteStatement stmt(*db, sql);
    rc = stmt.prepareResult();
    for (size_t a = 0; rc == SQLITE_OK && a < attrs.size(); ++a) {
      rc = stmt.bind(static_cast<int>(a + 1), attrs[a].type, o->values_[a]);
    }
    if (rc == SQLITE_OK) rc = stmt.bindInt64(static_cast<int>(attrs.size() + 1), o->storeId_);
    if (rc == SQLITE_OK) rc = stmt.stepToDone();
  }
  for (size_t i = 0; rc == SQLITE_OK && i < inserted_.size(); ++i) {
    const auto& o = inserted_[i];
    const auto& attrs = o->entity().attributes();
    std::string names, slots;
    for (size_t a = 0; a < attrs.size(); ++a) {
      names += (a ? ", " : "") + quotedIdentifier(attrs[a].name);
      slots += (a ? ", ?" : "?") + std::to_string(a + 1);
    }
    SqliteStatement stmt(
        *db, "INSERT INTO " + quotedIdentifier(o->entityName()) + " (" + names + ") VALUES (" + slots + ")");
    rc = stmt.prepareResult();
    for (size_t a = 0; rc == SQLITE_OK && a < attrs.size(); ++a) {
      rc = stmt.bind(static_cast<int>(a + 1), attrs[a].type, o->values_[a]);
    }
    if (rc == SQLITE_OK) rc = stmt.stepToDone();
    // Must be read right after its own INSERT, before the next one replaces it. newIds[i] belongs
    // to inserted_[i]; the ids wait here so that objects stay untouched if the COMMIT fails.
    if (rc == SQLITE_OK) newIds.push_back(db->lastInsertRowId());
  }
  if (rc == SQLITE_OK) rc = db->exec("COMMIT");
  if (rc != SQLITE_OK) {
    // Taken before the ROLLBACK, since a further call on the connection can replace the message.
    std::string message = db->lastErrorMessage();
    db->exec("ROLLBACK");
    if (error) *error = makeStoreError(kPersistentStoreSaveError, message, rc, coordinator_->storePath());
    return false;
  }

  // Deleted rows leave the registry before inserted ones enter it. If a new row was given a freed
  // key, the reverse order would erase its registration. The id is reset last because the erase
  // needs it.
  for (const auto& o : deleted_) {
    registered_.erase({&o->entity(), o->storeId_});
    o->state_ = ManagedObject::State::Unattached;
    o->context_.reset();
    o->storeId_ = 0;
  }
  for (size_t i = 0; i < inserted_.size(); ++i) {
    const auto& o = inserted_[i];
    o->state_ = ManagedObject::State::Saved;
    o->storeId_ = newIds[i];
    o->committed_ = o->values_;
    registered_[{&o->entity(), o->storeId_}] = o;
  }
  for (const auto& o : updated_) {
    // Rows that were also deleted are Unattached by now and are passed over.
    if (o->state_ == ManagedObject::State::Saved) o->committed_ = o->values_;
  }
  inserted_.clear();
  updated_.clear();
  deleted_.clear();
  return true;
}

void ManagedObjectContext::rollback() {
  for (const auto& o : inserted_) {
    o->state_ = ManagedObject::State::Unattached;
    o->context_.reset();
  }
  // A row both changed and deleted is restored here and again below, with the same result. Faults
  // have no loaded values to restore.
  for (const auto& o : updated_) {
    if (!o->fault_) o->values_ = o->committed_;
  }
  for (const auto& o : deleted_) {
    o->state_ = ManagedObject::State::Saved;
    if (!o->fault_) o->values_ = o->committed_;
  }
  inserted_.clear();
  updated_.clear();
  deleted_.clear();
}

}  // namespace store
