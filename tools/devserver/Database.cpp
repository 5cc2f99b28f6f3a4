// SQLite for the service: a connection per thread, transactions, statements.
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "tools/devserver/DevServer.h"

namespace devserver {

namespace {

// Gives each thread its own SQLite connection to a database and runs transactions and prepared
// statements on it. Db finds the calling thread's connection by the database's serial, opens one
// on first use and owns it until the Db ends. A Stmt borrows a prepared statement from its
// connection and hands it back at its end, so it must not outlive that connection. A Transaction
// marks the connection as reading or takes the writers' mutex, and Stmt::step checks the mark
// before running.
std::atomic<uint64_t> gDatabaseSerial{0};
// The databases alive, by serial: a thread's list of its connections drops the gone ones.
std::mutex gDatabaseLiveMutex;
std::set<uint64_t> gDatabaseLive;

bool databaseAlive(uint64_t serial) {
  std::lock_guard<std::mutex> hold(gDatabaseLiveMutex);
  return gDatabaseLive.count(serial) > 0;
}

}  // namespace

// ---- The database ----

Db::Db(const std::filesystem::path& file) : file_(file), serial_(++gDatabaseSerial) {
  {
    std::lock_guard<std::mutex> hold(gDatabaseLiveMutex);
    gDatabaseLive.insert(serial_);
  }
  // The first connection makes the file and sets it to WAL, which stays with the file.
  connection().exec("PRAGMA journal_mode=WAL");
}

// Every thread's connection closes with the members, after this body. Pointers left in the
// threads' lists are not followed again, as no later Db gets the same serial.
Db::~Db() {
  std::lock_guard<std::mutex> hold(gDatabaseLiveMutex);
  gDatabaseLive.erase(serial_);
}

Connection& Db::connection() {
  // This thread's connections, by database.
  thread_local std::vector<std::pair<uint64_t, Connection*>> mine;
  for (const auto& [serial, connection] : mine) {
    if (serial == serial_) return *connection;
  }
  // Only entries of ended databases go, so the list can pass 8 while more are alive.
  if (mine.size() >= 8) std::erase_if(mine, [](const auto& entry) { return !databaseAlive(entry.first); });
  auto made = std::make_unique<Connection>(file_);
  Connection* connection = made.get();
  {
    // The list above is the thread's own, but connections_ is shared by all threads.
    std::lock_guard<std::mutex> hold(connectionsMutex_);
    connections_.push_back(std::move(made));
  }
  mine.emplace_back(serial_, connection);
  return *connection;
}

void Db::exec(const std::string& sql) { connection().exec(sql); }
Stmt Db::prepare(const std::string& sql) { return connection().prepare(sql); }
int64_t Db::lastInsertId() { return connection().lastInsertId(); }
int Db::changes() { return connection().changes(); }

// ---- A connection ----

Connection::Connection(const std::filesystem::path& file) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    // The message lives in the handle, so it is copied before the close.
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open " + file.string() + ": " + why);
  }
  // Writers take turns in the service; this wait is for other programs on the file.
  sqlite3_busy_timeout(db_, 10000);
  exec("PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;");
}

Connection::~Connection() {
  // sqlite3_close_v2 would keep the connection open behind the scenes while a statement remained.
  for (auto& [sql, kept] : statements_) {
    for (sqlite3_stmt* st : kept) sqlite3_finalize(st);
  }
  sqlite3_close_v2(db_);
}

sqlite3_stmt* Connection::take(const std::string& sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end() && !it->second.empty()) {
    sqlite3_stmt* st = it->second.back();
    // Taken out while in use, so two live Stmts of one text never share a cursor or bindings.
    it->second.pop_back();
    return st;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db_) + " in " + sql);
  }
  return st;
}

void Connection::giveBack(sqlite3_stmt* st) {
  sqlite3_reset(st);
  // A reset alone keeps the bound values, and the next user of the text would inherit them.
  sqlite3_clear_bindings(st);
  // A statement is kept per text; a few of the same text when they were in use at once.
  auto& kept = statements_[sqlite3_sql(st)];
  if (kept.size() < 4 && statements_.size() <= kMaxStatements) {
    kept.push_back(st);
  } else {
    sqlite3_finalize(st);
  }
}

void Connection::exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string why = message ? message : "error";
    sqlite3_free(message);
    throw std::runtime_error("sqlite: " + why);
  }
}

Stmt Connection::prepare(const std::string& sql) { return Stmt(*this, sql); }
int64_t Connection::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Connection::changes() const { return sqlite3_changes(db_); }

// ---- Transactions ----

Transaction::Transaction(Db& db, Kind kind) : connection_(db.connection()) {
  // Autocommit is off while a transaction is open. Checked before the lock, since a nested write
  // would wait for a mutex its own thread holds.
  if (!sqlite3_get_autocommit(connection_.db_)) throw std::logic_error("a transaction inside another");
  if (kind == Kind::Write) {
    turn_ = std::unique_lock<std::mutex>(db.writer_);
    // If this throws, turn_ is destroyed with the half-made object and the next writer can go on.
    connection_.exec("BEGIN IMMEDIATE");
  } else {
    // A plain BEGIN is deferred: the snapshot starts at the first read, not here.
    connection_.exec("BEGIN");
    connection_.readOnly_ = true;
  }
  open_ = true;
}

// The writers' turn is let go after this body, so the rollback is over before the next writer
// begins. Errors are only printed, as a destructor must not throw.
Transaction::~Transaction() {
  connection_.readOnly_ = false;
  if (!open_) return;
  try {
    connection_.exec("ROLLBACK");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "devserver: rollback failed: %s\n", e.what());
  }
}

void Transaction::commit() {
  // If this throws, open_ stays true and the destructor rolls back.
  connection_.exec("COMMIT");
  connection_.readOnly_ = false;
  open_ = false;
  if (turn_.owns_lock()) turn_.unlock();
}

// ---- Statements ----

Stmt::Stmt(Connection& connection, const std::string& sql) : connection_(&connection), st_(connection.take(sql)) {}

Stmt::~Stmt() {
  // A moved-from Stmt holds null, so a statement is given back only once.
  if (st_) connection_->giveBack(st_);
}

// Parameters count from 1, while the columns read below count from 0.
Stmt& Stmt::bind(int i, long long v) {
  sqlite3_bind_int64(st_, i, v);
  return *this;
}
Stmt& Stmt::bind(int i, double v) {
  sqlite3_bind_double(st_, i, v);
  return *this;
}
Stmt& Stmt::bind(int i, const std::string& v) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so v may end before the step.
  sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  return *this;
}
Stmt& Stmt::bindNull(int i) {
  sqlite3_bind_null(st_, i);
  return *this;
}

bool Stmt::step() {
  if (connection_->readOnly_ && !sqlite3_stmt_readonly(st_)) {
    throw std::logic_error(std::string("a write in a reading request: ") + sqlite3_sql(st_));
  }
  int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw std::runtime_error(std::string("sqlite step: ") + sqlite3_errmsg(connection_->db_));
}

void Stmt::reset() {
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
}

int64_t Stmt::integer(int col) const { return sqlite3_column_int64(st_, col); }
double Stmt::real(int col) const { return sqlite3_column_double(st_, col); }
std::string Stmt::text(int col) const {
  // The text is asked for before its byte count, since this call may convert the value and change
  // its length. NULL reads as an empty string; isNull tells the two apart.
  const unsigned char* t = sqlite3_column_text(st_, col);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st_, col)))
           : std::string();
}
bool Stmt::isNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }

}  // namespace devserver
