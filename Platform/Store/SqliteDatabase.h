// SqliteDatabase: the store's thin hold on one SQLite connection, and
// SqliteStatement, a prepared statement with bound values. Internal to
// Platform/Store.
//
// SQL text passed here is the store's own, built from model names only; every
// value goes through bind().
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Foundation/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace store {

enum class AttributeType;

// An identifier (a model name) quoted for SQL text.
std::string quotedIdentifier(const std::string& identifier);
// Whether a result code says the file is damaged or is no database.
bool isCorruptionResult(int rc);

class SqliteDatabase {
 public:
  SqliteDatabase() = default;
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // SQLite result code; SQLITE_OK (0) on success.
  int open(const std::string& path);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  // Runs statements without values; result code.
  int exec(const std::string& sql);
  std::string lastErrorMessage() const;
  int64_t lastInsertRowId() const;
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

class SqliteStatement {
 public:
  SqliteStatement(SqliteDatabase& db, const std::string& sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Result of preparing; SQLITE_OK when the statement can run.
  int prepareResult() const { return prepareResult_; }
  // Binds a value stored in an attribute of that type (1-based index).
  int bind(int index, AttributeType type, const fnd::Value& v);
  int bindInt64(int index, int64_t v);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  // One step of a statement that returns no rows: SQLITE_OK when it finished
  // (SQLITE_DONE), else the step's code.
  int stepToDone();
  int reset();

  int64_t columnInt64(int col) const;
  // The column read back as a value of the attribute's type (nil for NULL).
  fnd::Value column(int col, AttributeType type) const;
  std::string columnText(int col) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int prepareResult_ = 0;
};

}  // namespace store
