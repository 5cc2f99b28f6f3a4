// The local stand-in of the product API: shared declarations of its parts.
//
//   Json       a small JSON value and its compact writer (replies only)
//   Db         SQLite: a connection per thread, transactions, statements
//   Seed       the demo content, made once per data folder from a seed
//   Media      photos scaled to the asked size, files served with validators
//   Api        the routes of both request families (one area a file, Service.h),
//              the token endpoint, pictures and sounds
//
// Everything here belongs to the one program; nothing of the client is used.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace devserver {

// ---- JSON ----

class Json {
 public:
  using Object = std::vector<std::pair<std::string, Json>>;
  using Array = std::vector<Json>;
  // A value kept once and written wherever it is referenced (a person block
  // that a page names many times): copying the reference copies no members.
  using Shared = std::shared_ptr<const Json>;

  Json() = default;  // null
  Json(std::nullptr_t) {}
  Json(bool b) : v_(b) {}
  Json(int i) : v_(static_cast<int64_t>(i)) {}
  Json(long i) : v_(static_cast<int64_t>(i)) {}
  Json(long long i) : v_(static_cast<int64_t>(i)) {}
  Json(double d) : v_(d) {}
  Json(const char* s) : v_(std::string(s)) {}
  Json(std::string s) : v_(std::move(s)) {}
  Json(Array a) : v_(std::move(a)) {}
  Json(Object o) : v_(std::move(o)) {}

  // An object of members written in place: {{"key", value}, ...}. The members
  // are moved in, not copied (a member's value may be a whole page).
  static Json object() { return Json(Object()); }
  static Json object(std::initializer_list<struct JsonMember> members);
  static Json array() { return Json(Array()); }
  // A reference to the value, which nobody changes from then on. Changing a
  // reference (set, push) first makes it a copy of its own.
  static Json shared(Json value);

  // Objects: sets (appends, or replaces a key already there). Arrays: appends.
  Json& set(const std::string& key, Json value);
  Json& push(Json value);
  bool isNull() const;

  std::string dump() const;

 private:
  friend class JsonWriter;
  // The value of a reference as one of its own.
  void unshare();
  std::variant<std::monostate, bool, int64_t, double, std::string, Array, Object, Shared> v_;
};

// A member of Json::object's list: mutable so that it can be moved out of the
// list (whose elements are const).
struct JsonMember {
  mutable std::string key;
  mutable Json value;
};

inline Json Json::object(std::initializer_list<JsonMember> members) {
  Object o;
  o.reserve(members.size());
  for (const JsonMember& m : members) o.emplace_back(std::move(m.key), std::move(m.value));
  return Json(std::move(o));
}

// ---- Replies ----

// The API's envelope: {"meta": {"status", "msg", "request", "cost", "host"}, "response": ...}.
Json envelope(int status, const std::string& message, Json response, int64_t costMillis);
// The service's one error reply: the envelope with the status and message, an empty response.
void replyError(httplib::Response& res, int httpStatus, int status, const std::string& message, int64_t costMillis = 0);

// ---- The request log ----

// Hands `write` a line for each request the server answers, "<scheme> <method>
// <path and query> -> <status> (<bytes> bytes)" with secret query values
// redacted, once the reply is made and before it is sent: whoever holds a
// reply finds its line written.
void logRequests(httplib::Server& server, const std::string& scheme, std::function<void(const std::string&)> write);

// ---- SQLite ----
//
// Many threads answer at once, each on a connection of its own (opened on its
// first use; WAL, so readers never wait for the writer). Writers take turns:
// one write transaction at a time. Db's calls act on the calling thread's
// connection.

class Stmt;
class Connection;

class Db {
 public:
  explicit Db(const std::filesystem::path& file);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  // The calling thread's connection.
  Connection& connection();
  // Runs statements without results; throws std::runtime_error on failure.
  void exec(const std::string& sql);
  Stmt prepare(const std::string& sql);
  int64_t lastInsertId();
  int changes();

 private:
  friend class Transaction;
  std::filesystem::path file_;
  uint64_t serial_;
  std::mutex connectionsMutex_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::mutex writer_;  // held by the write transaction running
};

// One SQLite connection, used by one thread. Its statements are prepared once
// and kept by their text: a statement made again takes the kept one back.
class Connection {
 public:
  explicit Connection(const std::filesystem::path& file);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void exec(const std::string& sql);
  Stmt prepare(const std::string& sql);
  int64_t lastInsertId() const;
  int changes() const;

 private:
  friend class Stmt;
  friend class Transaction;
  // A kept statement of the text, or a new one; the statement goes back when its Stmt ends.
  sqlite3_stmt* take(const std::string& sql);
  void giveBack(sqlite3_stmt* st);
  static constexpr size_t kMaxStatements = 1024;
  sqlite3* db_ = nullptr;
  std::map<std::string, std::vector<sqlite3_stmt*>> statements_;
  bool readOnly_ = false;  // in a reading transaction: statements that write are refused
};

// A transaction on the calling thread's connection, rolled back unless
// committed. Read: one snapshot of the database, statements that write are
// refused. Write: every write of it or none; it begins IMMEDIATE and holds the
// writers' turn until it ends.
class Transaction {
 public:
  enum class Kind { Read, Write };
  Transaction(Db& db, Kind kind);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Connection& connection_;
  std::unique_lock<std::mutex> turn_;
  bool open_ = false;
};

class Stmt {
 public:
  Stmt(Connection& connection, const std::string& sql);
  ~Stmt();
  Stmt(Stmt&& o) noexcept : connection_(o.connection_), st_(o.st_) { o.st_ = nullptr; }
  Stmt(const Stmt&) = delete;

  Stmt& bind(int i, long v) { return bind(i, static_cast<long long>(v)); }
  Stmt& bind(int i, long long v);
  Stmt& bind(int i, int v) { return bind(i, static_cast<long long>(v)); }
  Stmt& bind(int i, double v);
  Stmt& bind(int i, const std::string& v);
  Stmt& bind(int i, const char* v) { return bind(i, std::string(v)); }
  Stmt& bindNull(int i);
  // True while a row is there; false when done. Throws on error.
  bool step();
  void reset();
  int64_t integer(int col) const;
  double real(int col) const;
  std::string text(int col) const;
  bool isNull(int col) const;

 private:
  Connection* connection_;
  sqlite3_stmt* st_ = nullptr;
};

// ---- Settings of a run ----

struct Options {
  std::filesystem::path dataDir;
  int port = 8317;   // plain HTTP; 0 picks a free port
  int tlsPort = -1;  // HTTPS; -1 none, 0 a free port
  std::string bindHost = "127.0.0.1";
  uint64_t seed = 20261214;
  int people = 40;
  int posts = 200;
  bool reset = false;
  std::string portFile;  // written once listening: "http <port>\nhttps <port>\n"
  std::string clientId;
  std::string clientSecret;
  bool quiet = false;
  // Serving: worker threads (0: the machine's cores), the time a request's
  // head may take and the time a kept-alive connection may wait.
  int workers = 0;
  // Programs run at once for media checks and conversions (0: half the cores, at least 1).
  int mediaWorkers = 0;
  int headMillis = 10000;
  int idleMillis = 5000;
  // Bytes the scaled pictures kept under cache/ may take.
  int64_t pictureCacheBytes = int64_t(256) << 20;
};

// ---- Demo content ----

struct DemoAccount {
  const char* mobile;
  const char* password;
};
// The phone-number accounts of the demo (README names them).
const std::vector<DemoAccount>& demoAccounts();
// A number not registered yet that three demo people invited by text message.
const char* demoNewcomerMobile();
// Outside sign-ins of the demo: grant, access token, open id.
struct DemoSocial {
  const char* grant;
  const char* token;
  const char* openId;
  const char* name;  // the account's name on its network
};
const std::vector<DemoSocial>& demoSocials();
// A microblog account of the service's own that nobody registered with: the
// microblog page offers it beside the demo's, so a newcomer can bind one.
const DemoSocial& demoNewcomerWeibo();

// Makes the database schema (idempotent).
void createSchema(Db& db);
// Seeds when the data folder holds no content for these options (or reset); answers
// false with a message on failure.
bool seedIfNeeded(Db& db, const Options& options, std::string* error);

// Salted digest of the password digest the client sends (hex); tokens are kept the same way.
std::string secretDigest(const std::string& salt, const std::string& secret);
std::string randomHex(size_t bytes);
// Runs a program (no shell), waits, and answers whether it exited with 0; its
// standard output is kept in *output when given.
bool runProgram(const std::vector<std::string>& argv, std::string* output = nullptr);
// The same on the media queue (ffprobe's checks, ffmpeg's conversions of a
// request): its own runners, at most mediaRunners() programs at once and
// kMediaQueueWaiting waiting. The calling request worker lends its place in
// the worker pool while it waits (FrontWorkerWait), so requests that wait on
// programs never hold up the rest. A full queue refuses at once: nullopt.
std::optional<bool> runMediaProgram(const std::vector<std::string>& argv, std::string* output = nullptr);
constexpr size_t kMediaQueueWaiting = 64;
// Programs the media queue runs at once; set before the first one runs (0:
// half the cores the process may run on, at least 1).
void setMediaRunners(int runners);
int mediaRunners();
// Lower-case hex MD5 of the text (what the client sends for a password).
std::string md5Hex(const std::string& text);

// ---- Media ----

struct MediaFile {
  std::filesystem::path path;
  std::string mime;
};

// Decodes a JPEG, PNG-free WebP or JPEG file; scales and crops to w x h ("cover") and
// writes a JPEG of that size. Answers false when the source cannot be read.
bool writeScaledJpeg(const std::filesystem::path& source, const std::filesystem::path& target, int width, int height,
                     int quality = 85);
// Pixels of a decoded picture (RGB, 3 bytes a pixel).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};
std::optional<Picture> readPicture(const std::filesystem::path& source, int maxSide = 0);
bool writeJpeg(const Picture& picture, const std::filesystem::path& target, int quality = 85);
Picture coverScaled(const Picture& source, int width, int height, double cropX = 0.5, double cropY = 0.5,
                    double zoom = 1.0);
// The content type of a file from its first bytes.
std::string sniffMime(const std::string& head);
// The scaled pictures kept in a folder within a size budget: when a new one
// passes the budget, those asked least recently go. Safe from any thread.
class PictureCache {
 public:
  // Takes in the files the folder holds already (the oldest written go first).
  PictureCache(std::filesystem::path dir, int64_t budget);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;
  // The kept file of a name, made by make (which writes the path given) when
  // missing; nullopt when it cannot be made.
  std::optional<std::filesystem::path> get(const std::string& name,
                                           const std::function<bool(const std::filesystem::path&)>& make);
  int64_t bytes() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Writes the background loops of the static-file host ("fm", "happy", "relax",
// "hiphop": 8 s of music each, 16-bit mono PCM CAF at 16 kHz) into the folder
// as "<name>.caf", those missing only; false with a message when one cannot be written.
bool writeBackgroundLoops(const std::filesystem::path& dir, std::string* error);

// Answers a file: validators (ETag, Last-Modified), 304, Range (by the library).
void serveFile(const httplib::Request& req, httplib::Response& res, const MediaFile& file);

// ---- The service ----

class Api {
 public:
  Api(Db& db, Options options);
  ~Api();
  // Adds every route to a listener (plain or TLS; both serve the same content),
  // the service's error replies for what the library answers itself, and the
  // largest request body.
  void mount(httplib::Server& server, bool tls);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
