// LOG: the program's logging front end. Every subsystem reports notable events
// with a level and a module name ("Audio", "NewPost", "Request", "Login"):
//
//   LOG::warn("Request", "reply of %@ took %ld ms", name, cost);
//
// Levels: 1 "Error", 2 "Warn", 3 "Debug", 4 "INFO". While the logger's own level
// is 1, every message (whatever its level) becomes an error-log record
// "[<level name>] [<module>] <message>" of the statistics centre (type 9);
// otherwise messages are dropped without being formatted. The logger starts at
// level 4. Values of secret fields (passwords, client secrets, access and refresh
// tokens, the session token "p") are masked in every record.
//
// Formats are literals of our own code ("%@"-style, fnd::format); text from
// outside goes in as an argument, never as the format.
//
// Threading: callable from any thread; records reach the statistics centre on
// the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

class LOG : public fnd::Object {
 public:
  static constexpr int64_t kLevelError = 1;
  static constexpr int64_t kLevelWarn = 2;
  static constexpr int64_t kLevelDebug = 3;
  static constexpr int64_t kLevelInfo = 4;

  // The one logger, made on first use with level 4.
  static std::shared_ptr<LOG> sharedLOG();

  template <class... A>
  static void error(std::string_view module, std::string_view format, const A&... args) {
    logWith(kLevelError, module, format, args...);
  }
  template <class... A>
  static void warn(std::string_view module, std::string_view format, const A&... args) {
    logWith(kLevelWarn, module, format, args...);
  }
  template <class... A>
  static void debug(std::string_view module, std::string_view format, const A&... args) {
    logWith(kLevelDebug, module, format, args...);
  }
  template <class... A>
  static void info(std::string_view module, std::string_view format, const A&... args) {
    logWith(kLevelInfo, module, format, args...);
  }
  // An error with a platform status code: "<message> [OSStatus: <decimal>
  // <8 upper-case hex digits> <the code's bytes, least significant first, as
  // up to four characters>]".
  static void errorMessageError(std::string_view module, std::string_view message, int32_t status);

  // Hands the message to the shared logger.
  static void log(int64_t level, std::string_view module, std::string_view format, const fnd::FormatArg* args,
                  size_t count);
  void logModuleFormatArguments(int64_t level, std::string_view module, std::string_view format,
                                const fnd::FormatArg* args, size_t count);

  int64_t logLevel() const { return logLevel_.load(); }
  void setLogLevel(int64_t level) { logLevel_.store(level); }
  std::vector<std::string> logModules() const;
  void setLogModules(std::vector<std::string> modules);

  // "Error", "Warn", "Debug", "INFO"; "" for any other level.
  static std::string levelName(int64_t level);
  // The text with the values of secret fields masked (query "name=value", JSON
  // "\"name\":\"value\"" and description "name = value;" forms).
  static std::string redactSecrets(std::string_view text);

  RUXI_CLASS(LOG, fnd::Object)

 private:
  // Whether a message would reach the statistics centre (nothing is formatted
  // otherwise).
  bool emits() const { return logLevel_.load() == kLevelError; }

  template <class... A>
  static void logWith(int64_t level, std::string_view module, std::string_view format, const A&... args) {
    const std::shared_ptr<LOG> shared = sharedLOG();
    if (!shared->emits()) return;
    if constexpr (sizeof...(A) == 0) {
      shared->logModuleFormatArguments(level, module, format, nullptr, 0);
    } else {
      const fnd::FormatArg list[] = {fnd::FormatArg(args)...};
      shared->logModuleFormatArguments(level, module, format, list, sizeof...(A));
    }
  }

  std::atomic<int64_t> logLevel_{kLevelInfo};
  mutable std::mutex modulesMutex_;
  std::vector<std::string> logModules_;
};
