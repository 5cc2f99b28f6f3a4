/*
 * Opens a SQLite file for a model and brings its tables up to date before handing it out. The work
 * runs on a local connection: check the file, take the write lock, create tables and add columns
 * in one transaction, commit. The connection moves into db_ only after that, so database() gives a
 * fully prepared store or nullptr. A failed attempt leaves the coordinator with no store, even if
 * it had one before.
 */
#include "Platform/Store/PersistentStoreCoordinator.h"

#include <sqlite3.h>

#include <set>

#include "Platform/Store/ManagedObjectModel.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/StoreErrors.h"

namespace store {

namespace {

const char* columnType(AttributeType type) {
  switch (type) {
    case AttributeType::String: return "TEXT";
    case AttributeType::Boolean:
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64: return "INTEGER";
    case AttributeType::Double:
    case AttributeType::Float:
    case AttributeType::Date: return "REAL";
  }
  return "BLOB";
}

}  // namespace

PersistentStoreCoordinator::PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model)
    : model_(std::move(model)) {}

PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

bool PersistentStoreCoordinator::hasStore() const { return db_ && db_->isOpen(); }

SqliteDatabase* PersistentStoreCoordinator::database() const { return hasStore() ? db_.get() : nullptr; }

void PersistentStoreCoordinator::removeStore() {
  db_.reset();
  path_.clear();
}

bool PersistentStoreCoordinator::addSQLiteStore(const std::string& path, fnd::ErrorRef* error) {
  removeStore();
  // Returns false so that each failing exit is a single return statement; rc 0 means there is no
  // SQLite code to report.
  auto fail = [&](int64_t code, const std::string& reason, int rc) {
    if (error) *error = makeStoreError(code, reason, rc, path);
    removeStore();
    return false;
  };
  if (!model_) return fail(kCoreDataError, "no model", 0);

  auto db = std::make_unique<SqliteDatabase>();
  int rc = db->open(path);
  if (rc != SQLITE_OK) return fail(kPersistentStoreOpenError, sqlite3_errstr(rc), rc);

  // Damage shows here: a file that is no database fails to prepare, a truncated
  // one fails the check.
  {
    // The block finalizes this statement before the transaction starts. With argument 1 the check
    // stops at the first problem; a sound file yields the single row "ok".
    SqliteStatement check(*db, "PRAGMA quick_check(1)");
    rc = check.prepareResult();
    if (rc == SQLITE_OK) rc = check.step();
    if (rc == SQLITE_ROW) {
      std::string verdict = check.columnText(0);
      if (verdict != "ok") return fail(kFileReadCorruptFileError, "store file is damaged: " + verdict, SQLITE_CORRUPT);
    } else if (rc != SQLITE_DONE) {
      int64_t code = isCorruptionResult(rc) ? kFileReadCorruptFileError : kPersistentStoreOpenError;
      return fail(code, db->lastErrorMessage(), rc);
    }
  }

  // Takes the write lock at once, so a competing writer makes this line fail rather than a
  // statement halfway through the tables.
  rc = db->exec("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    return fail(isCorruptionResult(rc) ? kFileReadCorruptFileError : kPersistentStoreOpenError, db->lastErrorMessage(),
                rc);
  }
  for (const auto& entity : model_->entities()) {
    std::string create = "CREATE TABLE IF NOT EXISTS " + quotedIdentifier(entity->name()) +
                         " (\"Z_PK\" INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const auto& a : entity->attributes()) create += ", " + quotedIdentifier(a.name) + " " + columnType(a.type);
    create += ")";
    rc = db->exec(create);
    if (rc != SQLITE_OK) break;

    std::set<std::string> existing;
    {
      SqliteStatement info(*db, "PRAGMA table_info(" + quotedIdentifier(entity->name()) + ")");
      rc = info.prepareResult();
      // Each row describes one table column, with its name in column 1. rc returns to SQLITE_OK
      // after a row to keep the loop going, and SQLITE_DONE is mapped to SQLITE_OK below, so what
      // remains is a real failure.
      while (rc == SQLITE_OK && (rc = info.step()) == SQLITE_ROW) {
        existing.insert(info.columnText(1));
        rc = SQLITE_OK;
      }
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) break;
    // An existing table is left alone by IF NOT EXISTS, so it may lack the key, which is not among
    // the columns added below.
    if (!existing.count("Z_PK")) {
      db->exec("ROLLBACK");
      return fail(kPersistentStoreOpenError, "table " + entity->name() + " has no key column", 0);
    }
    for (const auto& a : entity->attributes()) {
      if (existing.count(a.name)) continue;
      rc = db->exec("ALTER TABLE " + quotedIdentifier(entity->name()) + " ADD COLUMN " + quotedIdentifier(a.name) +
                    " " + columnType(a.type));
      // Leaves the attribute loop only; the same test after it leaves the entity loop.
      if (rc != SQLITE_OK) break;
    }
    if (rc != SQLITE_OK) break;
  }
  if (rc == SQLITE_OK) rc = db->exec("COMMIT");
  if (rc != SQLITE_OK) {
    // Copied before the rollback, which would replace the connection's message.
    std::string message = db->lastErrorMessage();
    db->exec("ROLLBACK");
    return fail(isCorruptionResult(rc) ? kFileReadCorruptFileError : kPersistentStoreOpenError, message, rc);
  }
  db_ = std::move(db);
  path_ = path;
  return true;
}

}  // namespace store
