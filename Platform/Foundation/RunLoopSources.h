// RunLoopSources: what a run loop waits on besides its work and timers.
//
// Contract:
// - A loop owns its thread's only wait. What else the loop waits on registers
//   with it as a source (the sockets of the loop's transfers, the window's
//   display connection): one poll(2) covers the loop's wake counter, every
//   source's descriptors and the next timer, so no component sleeps in a wait
//   of its own and none replaces another's. A loop with no source sleeps on a
//   futex word.
// - The loop sleeps until a source is ready, work is posted or a timer is due:
//   nothing wakes it periodically. WakeCounts says what ended each sleep.
// - Sources are added and removed on the loop's own thread; their calls come
//   on that thread, inside RunLoop::runOnce().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace fnd {

class RunLoop;

// One descriptor of a loop's wait, laid out as poll(2)'s pollfd.
struct WaitDescriptor {
  int fd = -1;
  short events = 0;
  short revents = 0;
};

class RunLoopSource {
 public:
  virtual ~RunLoopSource();
  // Before the loop sleeps: appends the descriptors to watch to fds and
  // returns the longest sleep the source allows in seconds (< 0: no limit of
  // its own; 0: something is ready now). nested is true when the wait runs
  // inside a callback of this loop (a synchronous request), where a source
  // whose events only the outermost turn handles must not end the wait.
  virtual double prepare(std::vector<WaitDescriptor>& fds, bool nested) = 0;
  // After the sleep: the descriptors this source appended, with what the poll
  // saw (revents), in the order given.
  virtual void dispatch(const WaitDescriptor* fds, size_t count) = 0;
  // After a turn that ran work (such a turn does not wait): does what is ready
  // without blocking (a transport sends what the turn started).
  virtual void poll() {}
};

// What ended a loop's sleeps (waits with a timeout above zero), for a test
// that checks a quiet loop sleeps.
struct WakeCounts {
  uint64_t sleeps = 0;
  uint64_t forWork = 0;     // woken: work posted, a timer added, something handed back
  uint64_t forTimers = 0;   // a timer fired after it
  uint64_t forSources = 0;  // a source's descriptor was ready
  uint64_t empty = 0;       // nothing to do: a quiet loop never has one
};

// The loop holds the source until removeRunLoopSource.
void addRunLoopSource(RunLoop& loop, std::shared_ptr<RunLoopSource> source);
void removeRunLoopSource(RunLoop& loop, const RunLoopSource* source);
size_t runLoopSourceCount(const RunLoop& loop);
WakeCounts runLoopWakeCounts(const RunLoop& loop);

}  // namespace fnd
