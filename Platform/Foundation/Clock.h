// Clock: the one source of time for timers, delayed calls, animations, dates and
// time-outs. The process runs on a real clock (monotonic, offset to wall time at
// start); tests install a VirtualClock, which only moves when told to (by the run
// loop's test driver or explicitly), so a 180 s heartbeat runs in microseconds.
//
// Threading: now() may be called from any thread. Installing a clock is done by
// tests on the main thread while no background work runs.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace fnd {

class Clock {
 public:
  virtual ~Clock();
  // Seconds since 1970.
  virtual double now() const = 0;
  virtual bool isVirtual() const { return false; }
};

class RealClock : public Clock {
 public:
  RealClock();
  double now() const override;

 private:
  double base_;       // wall seconds at construction
  int64_t steadyNs_;  // steady clock at construction
};

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(double start = 1.7e9);
  double now() const override { return now_.load(); }
  bool isVirtual() const override { return true; }
  // Moves time forward (never back) and wakes every run loop so due timers fire.
  void advanceTo(double t);
  void advanceBy(double seconds) { advanceTo(now() + seconds); }

 private:
  std::atomic<double> now_;
};

// The process clock.
Clock& clock();
inline double now() { return clock().now(); }
bool clockIsVirtual();
// Replaces the process clock (tests). Returns the previous one.
std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> c);
// The installed virtual clock, or nullptr when the clock is real.
VirtualClock* virtualClock();

// Called by VirtualClock::advanceTo; the run loop registers its wake-up here.
void setClockAdvanceHook(std::function<void()> hook);

}  // namespace fnd
