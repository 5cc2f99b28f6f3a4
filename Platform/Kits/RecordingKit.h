// RecordingKit: base of the outside-service kit stand-ins. A kit accepts every
// call at once and never fails visibly; it records the call in memory (for
// tests) and appends it as one readable line to its log file in the app home,
// Library/Logs/<kit name>.log. Nothing ever leaves the machine.
//
// Threading: every member is safe from any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"

namespace kits {

struct KitCall {
  std::string name;           // the kit operation, e.g. "beginLogPageView"
  fnd::Dictionary arguments;  // what the program passed, by parameter name
  double time = 0;            // seconds since 1970 on the process clock
};

class RecordingKit {
 public:
  explicit RecordingKit(std::string kitName);
  virtual ~RecordingKit();
  RecordingKit(const RecordingKit&) = delete;
  RecordingKit& operator=(const RecordingKit&) = delete;

  const std::string& kitName() const { return kitName_; }
  // Every call so far, oldest first.
  std::vector<KitCall> calls() const;
  // The calls of one operation.
  std::vector<KitCall> callsNamed(const std::string& name) const;
  // The log file of this kit in the current app home.
  std::string logPath() const;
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
  std::vector<KitCall> calls_;
};

}  // namespace kits
