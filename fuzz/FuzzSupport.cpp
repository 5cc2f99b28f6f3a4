#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"

namespace fuzzsupport {

namespace {
// The process's standard error as it was at start: an input may send the
// process's stderr elsewhere (the client's debug push writes its console to a
// file in its documents), and a broken invariant must still be seen.
const int kOriginalStandardError = ::dup(STDERR_FILENO);
}  // namespace

int originalStandardError() { return kOriginalStandardError; }

void fail(const char* file, int line, const char* what, const std::string& detail) {
  std::fflush(stderr);
  const int fd = kOriginalStandardError >= 0 ? kOriginalStandardError : STDERR_FILENO;
  dprintf(fd, "%s:%d: invariant broken: %s\n  %s\n", file, line, what, detail.c_str());
  std::abort();
}

namespace {

bool sameNumber(const fnd::Value& a, const fnd::Value& b) {
  using K = fnd::Value::Kind;
  if (a.kind() == b.kind()) {
    switch (a.kind()) {
      case K::Integer: return a.int64Value() == b.int64Value();
      case K::Unsigned: return a.uint64Value() == b.uint64Value();
      case K::Real: {
        double x = a.doubleValue(), y = b.doubleValue();
        return std::memcmp(&x, &y, sizeof x) == 0 || (std::isnan(x) && std::isnan(y));
      }
      default: return false;
    }
  }
  // A signed and an unsigned integer of the same value.
  if (a.isInteger() && b.isInteger()) {
    bool aNeg = a.kind() == K::Integer && a.int64Value() < 0;
    bool bNeg = b.kind() == K::Integer && b.int64Value() < 0;
    if (aNeg || bNeg) return aNeg && bNeg && a.int64Value() == b.int64Value();
    return a.uint64Value() == b.uint64Value();
  }
  // A whole real and the integer it prints as.
  const fnd::Value& r = a.isReal() ? a : b;
  const fnd::Value& i = a.isReal() ? b : a;
  if (!r.isReal() || !i.isInteger()) return false;
  double d = r.doubleValue();
  if (!std::isfinite(d) || d != std::trunc(d)) return false;
  if (i.kind() == K::Integer) {
    if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return false;
    return static_cast<int64_t>(d) == i.int64Value();
  }
  if (d < 0 || d >= 18446744073709551616.0) return false;
  return static_cast<uint64_t>(d) == i.uint64Value();
}

}  // namespace

bool sameValue(const fnd::Value& a, const fnd::Value& b, std::string* where) {
  using K = fnd::Value::Kind;
  auto differ = [&](const std::string& why) {
    if (where) *where = why + ": " + a.description().substr(0, 200) + " vs " + b.description().substr(0, 200);
    return false;
  };
  bool aNum = a.isInteger() || a.isReal(), bNum = b.isInteger() || b.isReal();
  if (aNum && bNum) return sameNumber(a, b) ? true : differ("numbers");
  if (a.kind() != b.kind()) return differ("kinds");
  switch (a.kind()) {
    case K::Nil:
    case K::Null: return true;
    case K::Bool: return a.boolValue() == b.boolValue() ? true : differ("booleans");
    case K::String: return a.string() == b.string() ? true : differ("strings");
    case K::Data: return *a.dataPtr() == *b.dataPtr() ? true : differ("data");
    case K::Date: {
      double x = a.dateValue(), y = b.dateValue();
      return std::memcmp(&x, &y, sizeof x) == 0 ? true : differ("dates");
    }
    case K::Array: {
      const fnd::Array& x = *a.arrayPtr();
      const fnd::Array& y = *b.arrayPtr();
      if (x.size() != y.size()) return differ("array sizes");
      for (size_t i = 0; i < x.size(); ++i)
        if (!sameValue(x[i], y[i], where)) return false;
      return true;
    }
    case K::Dictionary: {
      const fnd::Dictionary& x = *a.dictPtr();
      const fnd::Dictionary& y = *b.dictPtr();
      if (x.size() != y.size()) return differ("dictionary sizes");
      for (const auto& [key, value] : x) {
        const fnd::Value* other = y.find(key);
        if (!other) return differ("missing key \"" + key + "\"");
        if (!sameValue(value, *other, where)) return false;
      }
      return true;
    }
    default: return a == b ? true : differ("objects");
  }
}

std::vector<std::string_view> lines(std::string_view text, size_t limit) {
  std::vector<std::string_view> out;
  while (!text.empty() && out.size() < limit) {
    size_t nl = text.find('\n');
    if (nl == std::string_view::npos) {
      out.push_back(text);
      break;
    }
    out.push_back(text.substr(0, nl));
    text.remove_prefix(nl + 1);
  }
  return out;
}

namespace {
// In memory where the system has such a folder: the entry points that run the
// client write its preferences and database (each write flushed to disk) on
// every input, and a flush to a shared disk costs more than the input.
std::string homeParent() {
  std::error_code ignored;
  if (std::filesystem::is_directory("/dev/shm", ignored) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return "/tmp";
}

struct Home {
  std::string path;
  Home() {
    std::string pattern = homeParent() + "/ruxi-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (!made) fail(__FILE__, __LINE__, "mkdtemp", std::strerror(errno));
    path = made;
    std::filesystem::create_directories(path + "/bundle");
    // The root the reset hooks go back to is private too: objects remade by
    // a reset read and write nothing of the user's own application folder.
    setenv("RUXI_HOME", (path + "/home").c_str(), 1);
    fnd::AppHome::setRoot(path + "/home");
    fnd::Bundle::main().setResourcePath(path + "/bundle");
    fnd::UserDefaults::resetStandardForTesting();
  }
  ~Home() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};
}  // namespace

const std::string& home() {
  static Home h;
  return h.path;
}

std::string homeFile(const std::string& name) { return home() + "/" + name; }

}  // namespace fuzzsupport
