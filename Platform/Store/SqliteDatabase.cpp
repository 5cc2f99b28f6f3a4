/*
 * Wraps a SQLite connection and its prepared statements so that both are released by their
 * destructors and failures come back as result codes. A statement whose preparation failed holds
 * no handle; binding, stepping and resetting it then return the stored preparation code, and
 * column reads give zero, empty or nil. bind() and column() use the same attribute type to pick
 * the storage form, so a value must be read with the type it was written with.
 */
#include "Platform/Store/SqliteDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "Platform/Store/EntityDescription.h"

namespace store {

std::string quotedIdentifier(const std::string& identifier) { return "\"" + identifier + "\""; }

// The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff
// is 11, SQLITE_CORRUPT.
bool isCorruptionResult(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

SqliteDatabase::~SqliteDatabase() { close(); }

int SqliteDatabase::open(const std::string& path) {
  close();
  // A new store file is private to the user (its journals take its mode); an
  // empty file is an empty database.
  if (!path.empty() && path != ":memory:" && path.compare(0, 5, "file:") != 0) {
    // O_EXCL creates the file only if it is absent, so an existing file keeps its mode and
    // content. A failure here is ignored because the SQLite open below reports its own.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  // NOMUTEX means SQLite does not serialize calls on this connection, so two threads must not use
  // it at once.
  int rc =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still hand back a handle that has to be released.
    close();
    return rc;
  }
  sqlite3_extended_result_codes(db_, 1);
  // A locked database is retried for up to 2000 ms before SQLITE_BUSY is returned.
  sqlite3_busy_timeout(db_, 2000);
  return SQLITE_OK;
}

// sqlite3_close_v2 defers the real close until outstanding statements are finalized. Clearing db_
// makes a second call harmless.
void SqliteDatabase::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

int SqliteDatabase::exec(const std::string& sql) {
  if (!db_) return SQLITE_MISUSE;
  return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

std::string SqliteDatabase::lastErrorMessage() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

int64_t SqliteDatabase::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

SqliteStatement::SqliteStatement(SqliteDatabase& db, const std::string& sql) {
  if (!db.handle()) {
    prepareResult_ = SQLITE_MISUSE;
    return;
  }
  prepareResult_ = sqlite3_prepare_v2(db.handle(), sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr);
}

SqliteStatement::~SqliteStatement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

int SqliteStatement::bind(int index, AttributeType type, const fnd::Value& v) {
  if (!stmt_) return prepareResult_;
  if (v.isNil() || v.isNull()) return sqlite3_bind_null(stmt_, index);
  switch (type) {
    case AttributeType::String:
      // SQLITE_TRANSIENT makes SQLite copy the text, so the value need not outlive this call.
      return sqlite3_bind_text(stmt_, index, v.string().data(), static_cast<int>(v.string().size()), SQLITE_TRANSIENT);
    case AttributeType::Boolean: return sqlite3_bind_int64(stmt_, index, v.boolValue() ? 1 : 0);
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64: return sqlite3_bind_int64(stmt_, index, v.int64Value());
    case AttributeType::Double:
    case AttributeType::Float: return sqlite3_bind_double(stmt_, index, v.doubleValue());
    case AttributeType::Date: return sqlite3_bind_double(stmt_, index, v.dateValue());
  }
  return sqlite3_bind_null(stmt_, index);
}

int SqliteStatement::bindInt64(int index, int64_t v) {
  return stmt_ ? sqlite3_bind_int64(stmt_, index, v) : prepareResult_;
}

int SqliteStatement::step() { return stmt_ ? sqlite3_step(stmt_) : prepareResult_; }

// An unexpected row comes back as SQLITE_ROW, which callers comparing with SQLITE_OK see as a
// failure.
int SqliteStatement::stepToDone() {
  int rc = step();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int SqliteStatement::reset() { return stmt_ ? sqlite3_reset(stmt_) : prepareResult_; }

int64_t SqliteStatement::columnInt64(int col) const { return stmt_ ? sqlite3_column_int64(stmt_, col) : 0; }

std::string SqliteStatement::columnText(int col) const {
  if (!stmt_) return {};
  const unsigned char* text = sqlite3_column_text(stmt_, col);
  // Asked after the text call, so the count is of the UTF-8 bytes just produced; using it keeps
  // embedded zero bytes.
  int n = sqlite3_column_bytes(stmt_, col);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n)) : std::string();
}

fnd::Value SqliteStatement::column(int col, AttributeType type) const {
  // NULL is tested first because the numeric reads would turn it into 0.
  if (!stmt_ || sqlite3_column_type(stmt_, col) == SQLITE_NULL) return {};
  switch (type) {
    case AttributeType::String: return fnd::Value(columnText(col));
    case AttributeType::Boolean: return fnd::Value(sqlite3_column_int64(stmt_, col) != 0);
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64: return fnd::Value(static_cast<long>(sqlite3_column_int64(stmt_, col)));
    case AttributeType::Double: return fnd::Value(sqlite3_column_double(stmt_, col));
    case AttributeType::Float:
      // Narrowing restores float precision: a stored 0.1 reads back as about 0.100000001.
      return fnd::Value(static_cast<double>(static_cast<float>(sqlite3_column_double(stmt_, col))));
    case AttributeType::Date: return fnd::Value::date(sqlite3_column_double(stmt_, col));
  }
  return {};
}

}  // namespace store
