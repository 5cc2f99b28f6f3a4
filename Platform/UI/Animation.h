// Records of view animations. The headless UI sets end values at once and runs
// completions on the main loop when delay + duration have passed on the clock
// (timers of fnd::RunLoop, so tests move virtual time to see them). While
// records for tests are kept (fnd::keepsTestRecords, on in the test programs,
// off in the program) every animate call is recorded here so tests can read
// durations, delays, options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

struct AnimationRecord {
  double duration = 0;
  double delay = 0;
  uint64_t options = 0;
  double startTime = 0;  // clock time of the call
  bool spring = false;
  bool completed = false;  // the completion has run (or there was none and time passed)
};

class AnimationLog {
 public:
  // Every animation since the last clear, oldest first (none while records
  // for tests are not kept).
  static const std::vector<AnimationRecord>& records();
  static void clear();
  // Animations whose completion has not run yet.
  static int pendingCount();
  // Keeps the record only while records for tests are kept.
  static void record(const AnimationRecord& r);
  static void markCompleted(size_t index);
};

}  // namespace ui
