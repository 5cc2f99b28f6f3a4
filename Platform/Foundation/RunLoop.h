// RunLoop: one per thread that asks for it; the main thread's loop runs screens,
// notifications, timers, delayed work and every request callback.
//
// Contract:
// - perform() may be called from any thread; the work runs on the loop's thread in
//   a later turn, in posting order.
// - Timers fire in order of due time on the clock (fnd::clock()); a repeating
//   timer that is late skips the fires it missed. The loop holds a timer until it
//   is invalidated; callbacks should capture their owner weakly.
// - Work and timers carry a mode set. kCommonModes items run in every mode; items
//   in a named private mode run only while the loop runs in that mode (a
//   synchronous request runs its thread's loop in a private mode).
// - runOnce() may nest (a synchronous wait inside a callback); run() is for a
//   thread whose whole life is its loop.
// - The loop owns its thread's one wait (RunLoopSources.h: transports and the
//   window's display register there as sources); nothing replaces it.
// - Under a virtual clock the loop never waits on time: it waits to be woken (new
//   work, the clock advancing). Tests drive the main loop with runUntil().
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fnd {

inline constexpr const char* kDefaultRunLoopMode = "kCFRunLoopDefaultMode";
inline constexpr const char* kCommonModes = "kCFRunLoopCommonModes";

class RunLoop;
class RunLoopSource;
struct WakeCounts;

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Callback = std::function<void(Timer&)>;
  double interval() const { return interval_; }
  bool repeats() const { return repeats_; }
  double fireDate() const;
  bool isValid() const { return valid_.load(); }
  // Stops the timer; safe from any thread and from inside its own callback.
  void invalidate();
  // Runs the callback now (a repeating timer keeps its schedule).
  void fire();
  void setFireDate(double date);

 private:
  friend class RunLoop;
  Timer() = default;
  double interval_ = 0;
  bool repeats_ = false;
  double fireDate_ = 0;  // guarded by the owning loop's mutex
  uint64_t seq_ = 0;
  std::string mode_;
  const void* target_ = nullptr;  // for cancelPerforms
  std::string key_;
  Callback callback_;
  std::atomic<bool> valid_{true};
  RunLoop* loop_ = nullptr;
};

class RunLoop {
 public:
  // The main thread's loop (the thread that loaded the program).
  static RunLoop& main();
  // This thread's loop, made on first use.
  static RunLoop& current();
  static bool isMainThread();

  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // ---- Work from any thread ----
  void perform(std::function<void()> fn, const std::string& mode = kCommonModes);
  // Runs fn on this loop and waits for it; runs inline when called on the loop's
  // own thread.
  void performAndWait(std::function<void()> fn);
  // Lets go of held on this loop's thread at the end of its next turn (after
  // the turn's work and its transport), without waking the loop for it: what a
  // thread hands back to the thread that built it, whose allocator arena its
  // blocks belong to (a reply's value tree). A loop that sleeps on is woken
  // within a second. Call from the main thread or the loop's own.
  void releaseOnLoopThread(std::shared_ptr<const void> held);
  // Runs fn at the end of the loop's current turn, after the turn's work and
  // its transport (what the turn started is on its way first). Call from the
  // loop's own thread; outside a turn it runs at the end of the next one.
  void performAtEndOfTurn(std::function<void()> fn);

  // ---- Timers ----
  std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Timer::Callback fn,
                                       const std::string& mode = kCommonModes);
  // A one-shot call after the delay, cancellable by target (and optionally key).
  void performAfterDelay(const void* target, double delay, std::function<void()> fn, const std::string& key = {});
  // Cancels every pending delayed call aimed at the target (with this key when given).
  void cancelPerforms(const void* target, const std::string& key = {});
  bool hasPendingPerforms(const void* target) const;

  // ---- Running ----
  // One turn: runs due work for the mode; when none was due, waits up to
  // maxWaitSeconds of real time (0 = don't wait) for work or the next timer.
  // Returns true when something ran.
  bool runOnce(const std::string& mode = kDefaultRunLoopMode, double maxWaitSeconds = 0);
  // Runs until stop() (threads whose life is their loop).
  void run();
  void stop();
  void wake();

  // ---- Introspection ----
  // Due time of the earliest valid timer (any mode), or +inf.
  double nextTimerDate() const;
  // True when work is queued or a timer is due now.
  bool hasDueWork() const;
  bool isCurrentThread() const { return thread_ == std::this_thread::get_id(); }
  // Drops queued work and timers (tests, between cases).
  void resetForTesting();

  // ---- Test driver (main loop, virtual clock) ----
  struct RunOptions {
    // Advance the virtual clock even while background work is in flight (a
    // request waiting on a stalled server, for a time-out test); never while a
    // task or timer callback runs on another loop, so such a callback always
    // sees the time it was due at.
    bool advanceWhileBusy = false;
    // Give up after this much real time without the predicate holding.
    double realTimeLimit = 60;
  };
  // Runs the loop until pred() holds or the clock passes now + timeout. Under a
  // virtual clock, time jumps to the next due timer whenever nothing else can
  // happen (no queued work, no background activity). Returns pred().
  // Only work the loop knows of holds it: a condition that another thread makes
  // true without posting to the loop or holding an Activity is seen only if it
  // already holds when nothing else is left, so wait for such a condition on
  // that thread's own signal. With advanceWhileBusy, time moves to due timers
  // while work is in flight, but never past the last timer to the deadline
  // while work is still open.
  bool runUntil(const std::function<bool()>& pred, double timeout, RunOptions options);
  bool runUntil(const std::function<bool()>& pred, double timeout = 30) {
    return runUntil(pred, timeout, RunOptions{});
  }
  // Runs until nothing is queued or due now (no clock movement).
  void drain();
  // Advances the virtual clock by seconds, firing everything due on the way.
  void runFor(double seconds);

 private:
  RunLoop();
  struct Task {
    std::function<void()> fn;
    std::string mode;
  };
  static bool modeMatches(const std::string& itemMode, const std::string& runMode);
  void addTimer(const std::shared_ptr<Timer>& t);
  bool runTasks(const std::string& mode);
  bool fireTimers(const std::string& mode);
  void pollSources();
  void releaseHeld();
  double nextTimerDateLocked(const std::string& mode) const;
  friend class Timer;
  friend void addRunLoopSource(RunLoop& loop, std::shared_ptr<RunLoopSource> source);
  friend void removeRunLoopSource(RunLoop& loop, const RunLoopSource* source);
  friend size_t runLoopSourceCount(const RunLoop& loop);
  friend WakeCounts runLoopWakeCounts(const RunLoop& loop);

  std::thread::id thread_;
  mutable std::mutex mutex_;
  std::vector<Task> tasks_;
  std::vector<std::shared_ptr<Timer>> timers_;      // unsorted; small per loop
  std::vector<std::shared_ptr<const void>> held_;   // let go at the end of the next turn
  std::vector<std::function<void()>> atEndOfTurn_;  // the loop's own thread only
  uint64_t nextSeq_ = 1;
  // The loop's one wait (RunLoop.cpp): a wake word and the loop's sources.
  // Made with the loop and gone with it, so wake() needs no lock to reach it.
  class Wait;
  const std::unique_ptr<Wait> wait_;
  std::atomic<bool> stopped_{false};
  int depth_ = 0;
};

// Background activity that the test driver must wait for before moving a
// virtual clock: global-queue tasks, transfers in flight. RAII token.
//
// A device token stands for a device that runs on the real clock for as long
// as it is open (a sound card plays its silence between sounds): it counts in
// inFlight() like any work, and devices() tells how many of those tokens are
// devices, so a watcher of the running program can tell work that ends (a
// request, a decoding) from a card that stays open.
class Activity {
 public:
  enum class Kind { Work, Device };
  explicit Activity(Kind kind = Kind::Work);
  ~Activity();
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;
  static int inFlight();
  // Of inFlight(), the open devices.
  static int devices();
  static void begin();
  static void end();

 private:
  Kind kind_;
};

}  // namespace fnd
