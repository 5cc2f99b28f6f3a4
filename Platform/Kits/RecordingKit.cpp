#include "Platform/Kits/RecordingKit.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"

namespace kits {

namespace {

std::string maskedText(const std::string& s) {
  if (s.size() <= 4) return std::string(s.size(), '*');
  return s.substr(0, 4) + std::string(s.size() - 4, '*');
}

// One line: local time, the operation, then name=value pairs. Line breaks in
// values are written as "\n" so every call stays on one line.
std::string logLine(const KitCall& call, std::initializer_list<const char*> masked) {
  // One per thread: a formatter may be used by one thread at a time, and kits
  // record from any thread.
  static thread_local const fnd::DateFormatter formatter("yyyy-MM-dd HH:mm:ss.SSS", "en_US_POSIX");
  std::string line = formatter.stringFromDate(call.time) + " " + call.name;
  for (const auto& [key, value] : call.arguments) {
    std::string text = value.description();
    for (const char* m : masked) {
      if (key == m) text = maskedText(text);
    }
    line += " " + key + "=" + fnd::replaceAll(fnd::replaceAll(text, "\r", "\\r"), "\n", "\\n");
  }
  return line + "\n";
}

std::atomic<uint64_t> callsMade{0};
RUXI_STATELESS(RecordingKitCallNumbers, "numbers that only order calls; no test reads their values");

}  // namespace

RecordingKit::RecordingKit(std::string kitName) : kitName_(std::move(kitName)) {}
RecordingKit::~RecordingKit() = default;

std::vector<KitCall> RecordingKit::calls() const {
  std::lock_guard lock(mutex_);
  return {calls_.begin(), calls_.end()};
}

std::vector<KitCall> RecordingKit::callsNamed(const std::string& name) const {
  std::lock_guard lock(mutex_);
  std::vector<KitCall> out;
  for (const KitCall& c : calls_) {
    if (c.name == name) out.push_back(c);
  }
  return out;
}

std::string RecordingKit::logPath() const { return fnd::AppHome::libraryPath() + "/Logs/" + kitName_ + ".log"; }

void RecordingKit::resetForTesting() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

void RecordingKit::record(std::string name, fnd::Dictionary arguments, std::initializer_list<const char*> masked) {
  KitCall call{std::move(name), std::move(arguments), fnd::now(), ++callsMade};
  std::string line = logLine(call, masked);
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
  while (calls_.size() > kCallWindow) calls_.pop_front();
  // The log is a convenience: a folder or file that cannot be written is
  // skipped without bothering the caller.
  std::string path = logPath();
  fnd::FileManager::createDirectory(fnd::deletingLastPathComponent(path), true);
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (!ec && size + line.size() > kLogLimit) std::filesystem::rename(path, previousLogPath(), ec);
  // Created readable by the user alone, as everything in the home.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) {
    if (FILE* f = ::fdopen(fd, "a")) {
      std::fwrite(line.data(), 1, line.size(), f);
      std::fclose(f);
    } else {
      ::close(fd);
    }
  }
}

}  // namespace kits
