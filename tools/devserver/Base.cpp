// JSON writer, the digest helpers and the program runner of the service.
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Front.h"

extern char** environ;

namespace devserver {

bool isUtf8Text(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
    if (n == 0 || i + n >= s.size()) return false;  // a lead byte that is none, or a cut character
    auto next = static_cast<unsigned char>(s[i + 1]);
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    if (next < low || next > high) return false;
    for (size_t k = 2; k <= n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

// ---- JSON ----

Json Json::shared(Json value) {
  if (std::holds_alternative<Shared>(value.v_)) return value;
  Json out;
  out.v_ = std::make_shared<const Json>(std::move(value));
  return out;
}

bool Json::isNull() const {
  if (auto s = std::get_if<Shared>(&v_)) return (*s)->isNull();
  return std::holds_alternative<std::monostate>(v_);
}

void Json::unshare() {
  if (auto s = std::get_if<Shared>(&v_)) {
    const Shared kept = *s;
    v_ = kept->v_;
  }
}

Json& Json::set(const std::string& key, Json value) {
  unshare();
  if (!std::holds_alternative<Object>(v_)) v_ = Object();
  auto& o = std::get<Object>(v_);
  for (auto& [k, v] : o) {
    if (k == key) {
      v = std::move(value);
      return *this;
    }
  }
  o.emplace_back(key, std::move(value));
  return *this;
}

Json& Json::push(Json value) {
  unshare();
  if (!std::holds_alternative<Array>(v_)) v_ = Array();
  std::get<Array>(v_).push_back(std::move(value));
  return *this;
}

// The reply's text written into one buffer: every write first makes room for
// what it may add, then stores through a pointer (no per-byte capacity checks,
// no calls per character).
class JsonWriter {
 public:
  explicit JsonWriter(size_t expected) { buf_.resize(std::max<size_t>(expected, 64)); }

  // Room for n more bytes past the cursor.
  char* room(size_t n) {
    if (n > buf_.size() - at_) [[unlikely]]
      grow(n);
    return buf_.data() + at_;
  }
  void advance(size_t n) { at_ += n; }
  void put(char c) { *room(1) = c, ++at_; }
  void put(const char* text, size_t n) {
    std::memcpy(room(n), text, n);
    at_ += n;
  }
  std::string done() {
    buf_.resize(at_);
    return std::move(buf_);
  }

  void string(const std::string& s);
  void value(const Json& v);

 private:
  [[gnu::noinline]] void grow(size_t n) { buf_.resize(std::max(buf_.size() * 2, at_ + n)); }
  std::string buf_;
  size_t at_ = 0;
};

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

// A mask whose lowest set bit marks the first byte of the word (little-endian)
// that a JSON string cannot hold as it is: below 0x20, '"' or '\\'. Bytes of
// 0x80 and above are written as they are. (Borrows only mark bytes past a
// marked one, so the lowest mark is exact.)
inline uint64_t escapesIn(uint64_t w) {
  const uint64_t control = (w - kOnes * 0x20) & ~w;
  const uint64_t q = w ^ (kOnes * '"');
  const uint64_t b = w ^ (kOnes * '\\');
  return (control | ((q - kOnes) & ~q) | ((b - kOnes) & ~b)) & kHighs;
}

}  // namespace

void JsonWriter::string(const std::string& s) {
  const char* p = s.data();
  const char* const end = p + s.size();
  // The quotes, the bytes and a word's slack: words are stored before they are looked at.
  char* out = room(s.size() + 2 + 8);
  *out++ = '"';
  while (true) {
    // Runs of bytes that need no escape, a word at a time.
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      std::memcpy(out, p, 8);
      const uint64_t marks = escapesIn(w);
      if (marks != 0) {
        const size_t plain = static_cast<size_t>(__builtin_ctzll(marks)) / 8;
        p += plain;
        out += plain;
        break;
      }
      p += 8;
      out += 8;
    }
    if (end - p < 8) {
      // The last bytes as one word, filled up with a plain byte.
      const auto left = static_cast<size_t>(end - p);
      uint64_t w = kOnes * 'a';
      std::memcpy(&w, p, left);
      std::memcpy(out, &w, 8);
      const uint64_t marks = escapesIn(w);
      const size_t plain = marks == 0 ? left : static_cast<size_t>(__builtin_ctzll(marks)) / 8;
      p += plain;
      out += plain;
    }
    if (p == end) break;
    // One escape (at most six bytes) and room for the rest of the string.
    at_ = static_cast<size_t>(out - buf_.data());
    out = room(6 + static_cast<size_t>(end - p) + 1 + 8);
    const auto c = static_cast<unsigned char>(*p++);
    *out++ = '\\';
    switch (c) {
      case '"': *out++ = '"'; break;
      case '\\': *out++ = '\\'; break;
      case '\n': *out++ = 'n'; break;
      case '\r': *out++ = 'r'; break;
      case '\t': *out++ = 't'; break;
      default: {
        static const char* digits = "0123456789abcdef";
        *out++ = 'u';
        *out++ = '0';
        *out++ = '0';
        *out++ = digits[c >> 4];
        *out++ = digits[c & 15];
      }
    }
  }
  *out++ = '"';
  at_ = static_cast<size_t>(out - buf_.data());
}

void JsonWriter::value(const Json& json) {
  const auto& v = json.v_;
  switch (v.index()) {
    case 0: put("null", 4); break;
    case 1:
      if (std::get<bool>(v)) {
        put("true", 4);
      } else {
        put("false", 5);
      }
      break;
    case 2: {
      char* out = room(24);
      advance(static_cast<size_t>(std::to_chars(out, out + 24, std::get<int64_t>(v)).ptr - out));
      break;
    }
    case 3: {
      const double d = std::get<double>(v);
      if (!std::isfinite(d)) {
        put("null", 4);
      } else {
        // As printf's "%.17g" writes it: enough digits to read back the same double.
        char* out = room(32);
        advance(static_cast<size_t>(std::to_chars(out, out + 32, d, std::chars_format::general, 17).ptr - out));
      }
      break;
    }
    case 4: string(std::get<std::string>(v)); break;
    case 5: {
      const auto& a = std::get<Json::Array>(v);
      put('[');
      for (size_t n = 0; n < a.size(); ++n) {
        if (n) put(',');
        value(a[n]);
      }
      put(']');
      break;
    }
    case 6: {
      const auto& o = std::get<Json::Object>(v);
      put('{');
      for (size_t n = 0; n < o.size(); ++n) {
        if (n) put(',');
        string(o[n].first);
        put(':');
        value(o[n].second);
      }
      put('}');
      break;
    }
    default: value(*std::get<Json::Shared>(v)); break;
  }
}

std::string Json::dump() const {
  // Room for about as much as this thread wrote last: a page's reply is
  // written without growing its buffer again and again.
  thread_local size_t lastSize = 256;
  JsonWriter writer(lastSize + lastSize / 8);
  writer.value(*this);
  std::string out = writer.done();
  lastSize = std::min<size_t>(out.size(), size_t(4) << 20);
  return out;
}

// ---- Digests ----

namespace {

std::string hexOf(const unsigned char* bytes, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

}  // namespace

std::string secretDigest(const std::string& salt, const std::string& secret) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  std::string input = salt + ":" + secret;
  EVP_Digest(input.data(), input.size(), out, &n, EVP_sha256(), nullptr);
  return hexOf(out, n);
}

std::string md5Hex(const std::string& text) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), out, &n, EVP_md5(), nullptr);
  return hexOf(out, n);
}

std::string randomHex(size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  if (RAND_bytes(buf.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no random bytes");
  return hexOf(buf.data(), bytes);
}

}  // namespace devserver

namespace devserver {

bool runProgram(const std::vector<std::string>& argv, std::string* output) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  if (output && ::pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (output) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output) {
    ::close(pipeFds[1]);
    char buf[4096];
    ssize_t n;
    while (rc == 0 && (n = ::read(pipeFds[0], buf, sizeof buf)) > 0) output->append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
  }
  if (rc != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---- The media queue ----

namespace {

int mediaUsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::thread::hardware_concurrency());
}

std::atomic<int> gMediaRunners{0};

// Runner threads started on first use; they live as long as the process.
class MediaQueue {
 public:
  struct Job {
    std::vector<std::string> argv;
    bool wantOutput = false;
    std::promise<std::pair<bool, std::string>> done;
  };

  static MediaQueue& shared() {
    static MediaQueue* queue = new MediaQueue(mediaRunners());  // never destroyed: runners outlive main
    return *queue;
  }

  // The job's future, or none when the queue is full.
  std::optional<std::future<std::pair<bool, std::string>>> submit(std::vector<std::string> argv, bool wantOutput) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (jobs_.size() >= kMediaQueueWaiting) return std::nullopt;
    auto job = std::make_unique<Job>();
    job->argv = std::move(argv);
    job->wantOutput = wantOutput;
    auto future = job->done.get_future();
    jobs_.push_back(std::move(job));
    ready_.notify_one();
    return future;
  }

 private:
  explicit MediaQueue(int runners) {
    for (int i = 0; i < runners; ++i) std::thread([this] { run(); }).detach();
  }

  void run() {
    for (;;) {
      std::unique_ptr<Job> job;
      {
        std::unique_lock<std::mutex> hold(mutex_);
        ready_.wait(hold, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      std::string output;
      bool ok = runProgram(job->argv, job->wantOutput ? &output : nullptr);
      job->done.set_value({ok, std::move(output)});
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::unique_ptr<Job>> jobs_;
};

}  // namespace

void setMediaRunners(int runners) { gMediaRunners = runners; }

int mediaRunners() {
  const int set = gMediaRunners.load();
  return set > 0 ? set : std::max(1, mediaUsableCores() / 2);
}

std::optional<bool> runMediaProgram(const std::vector<std::string>& argv, std::string* output) {
  auto future = MediaQueue::shared().submit(argv, output != nullptr);
  if (!future) return std::nullopt;
  std::pair<bool, std::string> result;
  {
    FrontWorkerWait lent;
    result = future->get();
  }
  if (output) *output = std::move(result.second);
  return result.first;
}

}  // namespace devserver
