// RecordingKit: base of the outside-service kit stand-ins. A kit accepts every
// call at once and never fails visibly; it keeps the most recent calls in
// memory (for tests; at most kCallWindow, the oldest dropped first) and appends
// each as one readable line to its log file in the app home,
// Library/Logs/<kit name>.log. A log that reaches kLogLimit bytes is renamed to
// "<kit name>.log.1" (replacing the previous one) and a new log begun, so a
// long-running process keeps at most about twice the limit on disk. Nothing
// ever leaves the machine.
//
// Threading: every member is safe from any thread.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"

namespace kits {

struct KitCall {
  std::string name;           // the kit operation, e.g. "beginLogPageView"
  fnd::Dictionary arguments;  // what the program passed, by parameter name
  double time = 0;            // seconds since 1970 on the process clock
  // Numbered across every kit of the process, in the order the calls came, so
  // calls on different kits at one clock time keep their order.
  uint64_t sequence = 0;
};

class RecordingKit {
 public:
  static constexpr size_t kCallWindow = 1000;
  static constexpr uint64_t kLogLimit = 1 << 20;

  explicit RecordingKit(std::string kitName);
  virtual ~RecordingKit();
  RecordingKit(const RecordingKit&) = delete;
  RecordingKit& operator=(const RecordingKit&) = delete;

  const std::string& kitName() const { return kitName_; }
  // The recent calls (at most kCallWindow), oldest first.
  std::vector<KitCall> calls() const;
  // The calls of one operation.
  std::vector<KitCall> callsNamed(const std::string& name) const;
  // The log file of this kit in the current app home, and the previous one.
  std::string logPath() const;
  std::string previousLogPath() const { return logPath() + ".1"; }
  // Forgets the calls kept in memory (the log file stays).
  void resetForTesting();

 protected:
  // Keeps the call and appends its line to the log. Argument names listed in
  // `masked` are written to the file shortened (keys are not for logs); the
  // in-memory record keeps them whole.
  void record(std::string name, fnd::Dictionary arguments, std::initializer_list<const char*> masked = {});

 private:
  std::string kitName_;
  mutable std::mutex mutex_;
  std::deque<KitCall> calls_;
};

}  // namespace kits
