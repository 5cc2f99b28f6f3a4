// A thread's run loop: timers and performed work by mode, the one wait on its
// sources and the clock, nested turns, and the count of background work that a
// virtual clock waits for (Activity).
#include "Platform/Foundation/RunLoop.h"

#include <linux/futex.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <iterator>
#include <limits>
#include <utility>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoopSources.h"

namespace fnd {

namespace {

const std::thread::id gMainThread = std::this_thread::get_id();

constexpr uint32_t kIdle = 0;
constexpr uint32_t kWoken = 1;
constexpr uint32_t kSleepingFutex = 2;
constexpr uint32_t kSleepingPoll = 3;

static_assert(sizeof(WaitDescriptor) == sizeof(pollfd) && offsetof(WaitDescriptor, fd) == offsetof(pollfd, fd) &&
              offsetof(WaitDescriptor, events) == offsetof(pollfd, events) &&
              offsetof(WaitDescriptor, revents) == offsetof(pollfd, revents));

int waitMilliseconds(double seconds) {
  if (seconds < 0) return -1;
  // Rounded up, so the loop never wakes just before a timer and spins.
  return static_cast<int>(std::min(std::ceil(seconds * 1000.0), 3600.0 * 1000.0));
}

}  // namespace

// A loop's own wait: one wake word, and the loop's sources. Without a source
// the loop sleeps on the word itself (a futex); with sources, in one poll()
// over an eventfd and every source's descriptors. A wake costs a system call
// only when the loop sleeps, and the woken loop makes none on its way back.
class RunLoop::Wait {
 public:
  ~Wait() {
    // A source that goes with the loop may look at the list as it goes.
    auto sources = std::move(sources_);
    sources_.clear();
    sources.clear();
    if (wakeFd_ >= 0) ::close(wakeFd_);
  }

  // Blocks until wake() or until the timeout (seconds of real time; < 0 = none).
  void wait(double timeoutSeconds) {
    int ms = waitMilliseconds(timeoutSeconds);
    if (sources_.empty()) {
      uint32_t idle = kIdle;
      // A wake since the loop last looked at its work ends this wait at once.
      if (ms != 0 && word_.compare_exchange_strong(idle, kSleepingFutex)) {
        timespec relative{};
        timespec* timeout = nullptr;
        if (ms > 0) {
          relative.tv_sec = ms / 1000;
          relative.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
          timeout = &relative;
        }
        // Returns at a wake, at the timeout, at a signal, or at once when the
        // word changed first; the loop looks at its queues after any of them.
        syscall(SYS_futex, &word_, FUTEX_WAIT_PRIVATE, kSleepingFutex, timeout, nullptr, 0);
      }
      if (word_.exchange(kIdle) == kWoken) ++wakes_;
      return;
    }
    // A source may add or remove sources while it prepares or dispatches.
    std::vector<std::shared_ptr<RunLoopSource>> sources = sources_;
    std::vector<size_t> starts;
    starts.reserve(sources.size() + 1);
    std::vector<WaitDescriptor> fds;
    fds.reserve(8);
    fds.push_back(WaitDescriptor{wakeFd_, POLLIN, 0});
    const bool nested = nested_;
    bool readyNow = false;
    for (const auto& source : sources) {
      starts.push_back(fds.size());
      const int allowed = waitMilliseconds(source->prepare(fds, nested));
      if (allowed >= 0 && (ms < 0 || allowed < ms)) ms = allowed;
      // A source with something in hand (input already read in) ends the wait.
      readyNow = readyNow || allowed == 0;
    }
    starts.push_back(fds.size());
    uint32_t idle = kIdle;
    if (ms != 0 && !word_.compare_exchange_strong(idle, kSleepingPoll)) ms = 0;
    const int ready = ::poll(reinterpret_cast<pollfd*>(fds.data()), fds.size(), ms);
    if (word_.exchange(kIdle) == kWoken) ++wakes_;
    if (ready < 0) {
      for (auto& d : fds) d.revents = 0;  // a signal: nothing is ready
    } else if (fds[0].revents & POLLIN) {
      uint64_t count = 0;
      [[maybe_unused]] ssize_t n = ::read(wakeFd_, &count, sizeof count);
    }
    for (size_t i = 1; i < fds.size() && !readyNow; ++i) readyNow = fds[i].revents != 0;
    if (readyNow) ++sourceWakes_;
    for (size_t i = 0; i < sources.size(); ++i) sources[i]->dispatch(fds.data() + starts[i], starts[i + 1] - starts[i]);
  }

  void wake() {
    switch (word_.exchange(kWoken)) {
      case kSleepingFutex: syscall(SYS_futex, &word_, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0); break;
      case kSleepingPoll: {
        // The eventfd is made before the loop first sleeps in poll and lives as long as the loop.
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
        break;
      }
      default: break;  // awake: it looks at its work before it sleeps again
    }
  }

  // Lets the sources do what is ready without blocking (a transport sends and
  // reads what it can); called after a turn that ran work, since such a turn
  // does not wait.
  void poll() {
    if (sources_.empty()) return;
    std::vector<std::shared_ptr<RunLoopSource>> sources = sources_;
    for (const auto& source : sources) source->poll();
  }

  void add(std::shared_ptr<RunLoopSource> source) {
    if (wakeFd_ < 0) wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    sources_.push_back(std::move(source));
  }
  void remove(const RunLoopSource* source) {
    auto it = std::find_if(sources_.begin(), sources_.end(), [&](const auto& s) { return s.get() == source; });
    if (it == sources_.end()) return;
    // Let go once the list no longer names it: its destructor may add or remove others.
    std::shared_ptr<RunLoopSource> gone = std::move(*it);
    sources_.erase(it);
  }
  size_t count() const { return sources_.size(); }

  // The loop's thread only.
  bool nested_ = false;
  uint64_t sourceWakes_ = 0;
  // Sleeps ended by wake(): work posted, a timer added or moved, something
  // handed back to the loop's thread.
  uint64_t wakes_ = 0;
  // Read from any thread.
  std::mutex countsMutex_;
  WakeCounts counts_;

 private:
  std::atomic<uint32_t> word_{kIdle};
  int wakeFd_ = -1;
  std::vector<std::shared_ptr<RunLoopSource>> sources_;
};

namespace {

// Every live loop, so a virtual clock advance wakes them all.
std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::vector<RunLoop*>& registry() {
  static std::vector<RunLoop*> r;
  return r;
}

void wakeAll() {
  std::lock_guard<std::mutex> lock(registryMutex());
  for (RunLoop* l : registry()) l->wake();
}

std::atomic<int> gActivity{0};

// Tasks and timer callbacks running now on loops other than the main one, and
// how often such work began or ended. The test driver never moves a virtual
// clock under them, not even where it may move while other work is in flight
// (RunOptions::advanceWhileBusy): a callback on another loop sees the time it
// was due at, however long the processor keeps it waiting.
std::atomic<int> gLoopWorkRunning{0};
std::atomic<uint64_t> gLoopWorkEvents{0};

void beginLoopWork() {
  gLoopWorkRunning.fetch_add(1);
  gLoopWorkEvents.fetch_add(1);
}

void endLoopWork() {
  gLoopWorkEvents.fetch_add(1);
  if (gLoopWorkRunning.fetch_sub(1) == 1 && clockIsVirtual()) RunLoop::main().wake();
}

constexpr double kInf = std::numeric_limits<double>::infinity();

double realSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// ---- Timer ----

double Timer::fireDate() const {
  if (!loop_) return fireDate_;
  std::lock_guard<std::mutex> lock(loop_->mutex_);
  return fireDate_;
}

void Timer::invalidate() { valid_ = false; }

void Timer::fire() {
  if (!valid_) return;
  auto self = shared_from_this();
  Callback cb = callback_;
  if (!repeats_) valid_ = false;
  if (cb) cb(*this);
}

void Timer::setFireDate(double date) {
  if (loop_) {
    {
      std::lock_guard<std::mutex> lock(loop_->mutex_);
      fireDate_ = date;
    }
    loop_->wake();
  } else {
    fireDate_ = date;
  }
}

// ---- RunLoop ----

RunLoop::RunLoop() : thread_(std::this_thread::get_id()), wait_(std::make_unique<Wait>()) {
  std::lock_guard<std::mutex> lock(registryMutex());
  registry().push_back(this);
  static std::once_flag hookOnce;
  std::call_once(hookOnce, [] { setClockAdvanceHook(wakeAll); });
}

RunLoop::~RunLoop() {
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
  }
  // Work that will never run is no longer background work.
  for (size_t i = 0; i < tasks_.size(); ++i) Activity::end();
}

RunLoop& RunLoop::main() {
  // Made on the main thread on first use from anywhere; never destroyed.
  static RunLoop* loop = [] {
    auto* l = new RunLoop();
    l->thread_ = gMainThread;
    return l;
  }();
  return *loop;
}

RunLoop& RunLoop::current() {
  if (std::this_thread::get_id() == gMainThread) return main();
  thread_local std::unique_ptr<RunLoop> loop(new RunLoop());
  return *loop;
}

bool RunLoop::isMainThread() { return std::this_thread::get_id() == gMainThread; }

void addRunLoopSource(RunLoop& loop, std::shared_ptr<RunLoopSource> source) {
  if (source) loop.wait_->add(std::move(source));
}

void removeRunLoopSource(RunLoop& loop, const RunLoopSource* source) { loop.wait_->remove(source); }

size_t runLoopSourceCount(const RunLoop& loop) { return loop.wait_->count(); }

WakeCounts runLoopWakeCounts(const RunLoop& loop) {
  std::lock_guard<std::mutex> lock(loop.wait_->countsMutex_);
  return loop.wait_->counts_;
}

RunLoopSource::~RunLoopSource() = default;

void RunLoop::wake() { wait_->wake(); }

bool RunLoop::modeMatches(const std::string& itemMode, const std::string& runMode) {
  if (itemMode == runMode) return true;
  // Common-mode items run in the default mode and every private mode.
  return itemMode == kCommonModes;
}

void RunLoop::perform(std::function<void()> fn, const std::string& mode) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Work queued on another thread's loop is background work to the test
    // driver from the moment it is posted until it has run: the driver reads the
    // count, so there is no moment when the work is queued but not counted (it
    // would move a virtual clock while a request is on its way to its thread).
    if (this != &main()) Activity::begin();
    tasks_.push_back(Task{std::move(fn), mode});
  }
  // Work posted on the loop's own thread is seen before the loop next waits.
  if (!isCurrentThread()) wake();
}

void RunLoop::releaseOnLoopThread(std::shared_ptr<const void> held) {
  if (!held) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.push_back(std::move(held));
  }
  if (isCurrentThread()) return;
  if (this == &main()) {
    wake();
    return;
  }
  // One delayed look at a time: a loop woken by other work before then has
  // let go already, and the look finds nothing to do.
  RunLoop& m = main();
  if (m.hasPendingPerforms(&held_)) return;
  m.performAfterDelay(&held_, 1.0, [this] {
    std::lock_guard<std::mutex> lock(registryMutex());
    const auto& r = registry();
    if (std::find(r.begin(), r.end(), this) != r.end()) wake();
  });
}

void RunLoop::performAtEndOfTurn(std::function<void()> fn) { atEndOfTurn_.push_back(std::move(fn)); }

void RunLoop::releaseHeld() {
  std::vector<std::shared_ptr<const void>> held;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (held_.empty()) return;
    held.swap(held_);
  }
  // Let go here, outside the lock: a destructor may post to this loop.
}

void RunLoop::performAndWait(std::function<void()> fn) {
  if (isCurrentThread()) {
    fn();
    return;
  }
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  perform([&] {
    fn();
    std::lock_guard<std::mutex> lock(m);
    done = true;
    cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(m);
  cv.wait(lock, [&] { return done; });
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& t) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    t->seq_ = nextSeq_++;
    timers_.push_back(t);
  }
  // The loop's own thread reads the timers before it next waits.
  if (!isCurrentThread()) wake();
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Callback fn,
                                              const std::string& mode) {
  std::shared_ptr<Timer> t(new Timer());
  t->interval_ = std::max(interval, 0.0);
  // A repeating timer with no interval would spin; the platform uses 0.1 ms.
  if (repeats && t->interval_ <= 0) t->interval_ = 0.0001;
  t->repeats_ = repeats;
  t->fireDate_ = now() + t->interval_;
  t->mode_ = mode;
  t->callback_ = std::move(fn);
  t->loop_ = this;
  addTimer(t);
  return t;
}

void RunLoop::performAfterDelay(const void* target, double delay, std::function<void()> fn, const std::string& key) {
  std::shared_ptr<Timer> t(new Timer());
  t->interval_ = std::max(delay, 0.0);
  t->repeats_ = false;
  t->fireDate_ = now() + t->interval_;
  t->mode_ = kDefaultRunLoopMode;
  t->target_ = target;
  t->key_ = key;
  t->callback_ = [f = std::move(fn)](Timer&) { f(); };
  t->loop_ = this;
  addTimer(t);
}

void RunLoop::cancelPerforms(const void* target, const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& t : timers_) {
    if (t->target_ && t->target_ == target && (key.empty() || t->key_ == key)) t->valid_ = false;
  }
}

bool RunLoop::hasPendingPerforms(const void* target) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& t : timers_) {
    if (t->target_ == target && t->valid_) return true;
  }
  return false;
}

bool RunLoop::runTasks(const std::string& mode) {
  std::vector<Task> batch;
  bool background = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (tasks_.empty()) return false;
    // Take every task that may run in this mode, keeping the others in order.
    std::vector<Task> keep;
    for (auto& t : tasks_) {
      if (modeMatches(t.mode, mode)) {
        batch.push_back(std::move(t));
      } else {
        keep.push_back(std::move(t));
      }
    }
    tasks_ = std::move(keep);
    // Each task on another thread's loop was counted as background work when
    // it was posted; the count ends once it has run.
    background = this != &main();
    if (background) beginLoopWork();
  }
  for (auto& t : batch) t.fn();
  if (background) {
    endLoopWork();
    for (size_t i = 0; i < batch.size(); ++i) Activity::end();
  }
  return !batch.empty();
}

bool RunLoop::fireTimers(const std::string& mode) {
  bool fired = false;
  // Fire due timers one at a time, earliest first, re-reading the clock so that
  // timers added by callbacks are seen in order.
  for (int guard = 0; guard < 10000; ++guard) {
    std::shared_ptr<Timer> next;
    // Spent timers are let go after the lock: the last reference to what a
    // callback captured may be in one, and its destructor may use this loop
    // (cancel its own performs), which would wait on the lock forever.
    std::vector<std::shared_ptr<Timer>> spent;
    bool background = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      double t0 = now();
      // One pass: spent timers leave (the list is unsorted, so the last one
      // takes their place) and the earliest due one is found. A loop may hold
      // hundreds of pending delayed calls, and this runs every turn.
      for (size_t i = 0; i < timers_.size();) {
        if (!timers_[i]->valid_.load()) {
          spent.push_back(std::move(timers_[i]));
          timers_[i] = std::move(timers_.back());
          timers_.pop_back();
          continue;
        }
        Timer* t = timers_[i].get();
        if (t->fireDate_ <= t0 && modeMatches(t->mode_, mode) &&
            (!next || t->fireDate_ < next->fireDate_ || (t->fireDate_ == next->fireDate_ && t->seq_ < next->seq_))) {
          next = timers_[i];
        }
        ++i;
      }
      if (!next) break;
      // As for tasks: a timer firing on another thread's loop is background work.
      background = this != &main();
      if (background) {
        Activity::begin();
        beginLoopWork();
      }
      if (next->repeats_) {
        // Skip missed fires: the next date is the first one after now.
        double d = next->fireDate_ + next->interval_;
        if (d <= t0) d = t0 + next->interval_ - std::fmod(t0 - next->fireDate_, next->interval_);
        if (d <= t0) d = t0 + next->interval_;
        next->fireDate_ = d;
        next->seq_ = nextSeq_++;
      } else {
        next->valid_ = false;
      }
    }
    Timer::Callback cb = next->callback_;
    if (cb) cb(*next);
    if (background) {
      endLoopWork();
      Activity::end();
    }
    fired = true;
  }
  return fired;
}

double RunLoop::nextTimerDateLocked(const std::string& mode) const {
  double best = kInf;
  for (const auto& t : timers_) {
    if (!t->valid_) continue;
    if (!mode.empty() && !modeMatches(t->mode_, mode)) continue;
    best = std::min(best, t->fireDate_);
  }
  return best;
}

double RunLoop::nextTimerDate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return nextTimerDateLocked({});
}

bool RunLoop::hasDueWork() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!tasks_.empty()) return true;
  return nextTimerDateLocked({}) <= now();
}

void RunLoop::pollSources() {
  // A busy turn does not wait, and the transport only moves while the loop
  // waits: a request that this turn's work started goes out now, before the
  // work the turn queued for the next one (deliveries to other threads).
  wait_->poll();
}

bool RunLoop::runOnce(const std::string& mode, double maxWaitSeconds) {
  ++depth_;
  bool did = runTasks(mode);
  did = fireTimers(mode) || did;
  if (did) pollSources();
  if (!did && maxWaitSeconds > 0) {
    double wait;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      bool ready = false;
      for (const auto& t : tasks_) {
        if (modeMatches(t.mode, mode)) ready = true;
      }
      double next = nextTimerDateLocked(mode);
      if (ready) {
        wait = 0;
      } else if (clockIsVirtual()) {
        wait = maxWaitSeconds;  // only a wake (work, clock advance) ends it
      } else {
        wait = std::min(maxWaitSeconds, std::max(0.0, next - now()));
      }
    }
    Wait* own = wait_.get();
    own->nested_ = depth_ > 1;
    const uint64_t sourceWakes = own->sourceWakes_;
    const uint64_t wakes = own->wakes_;
    if (wait > 0) own->wait(wait);
    const bool tasksRan = runTasks(mode);
    const bool timersFired = fireTimers(mode);
    did = tasksRan || timersFired;
    if (wait > 0) {
      std::lock_guard<std::mutex> lock(own->countsMutex_);
      WakeCounts& c = own->counts_;
      ++c.sleeps;
      if (tasksRan || own->wakes_ != wakes) {
        ++c.forWork;
      } else if (timersFired) {
        ++c.forTimers;
      } else if (own->sourceWakes_ != sourceWakes) {
        ++c.forSources;
      } else {
        ++c.empty;
      }
    }
    if (did) pollSources();
  }
  while (!atEndOfTurn_.empty()) {
    for (auto& fn : std::exchange(atEndOfTurn_, {})) fn();
  }
  releaseHeld();
  --depth_;
  return did;
}

void RunLoop::run() {
  stopped_ = false;
  while (!stopped_) runOnce(kDefaultRunLoopMode, 3600);
}

void RunLoop::stop() {
  stopped_ = true;
  wake();
}

void RunLoop::resetForTesting() {
  std::vector<Task> tasks;
  std::vector<std::shared_ptr<Timer>> timers;
  std::vector<std::shared_ptr<const void>> held;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks.swap(tasks_);
    for (auto& t : timers_) t->valid_ = false;
    timers.swap(timers_);
    held.swap(held_);
  }
  std::vector<std::function<void()>> atEndOfTurn;
  if (isCurrentThread()) atEndOfTurn.swap(atEndOfTurn_);
  if (this != &main()) {
    for (size_t i = 0; i < tasks.size(); ++i) Activity::end();
  }
  // Dropped outside the lock: what a callback captured may use the loop as it dies.
}

void RunLoop::drain() {
  for (int i = 0; i < 100000; ++i) {
    if (!runOnce(kDefaultRunLoopMode, 0)) break;
  }
}

bool RunLoop::runUntil(const std::function<bool()>& pred, double timeout, RunOptions options) {
  const double deadline = now() + timeout;
  const double realStart = realSeconds();
  while (true) {
    if (pred()) return true;
    if (runOnce(kDefaultRunLoopMode, 0)) continue;
    if (pred()) return true;
    if (realSeconds() - realStart > options.realTimeLimit) return false;

    VirtualClock* vc = virtualClock();
    if (!vc) {
      if (now() >= deadline) return pred();
      double next = std::min(nextTimerDate(), deadline);
      runOnce(kDefaultRunLoopMode, std::clamp(next - now(), 0.001, 0.05));
      continue;
    }

    // Virtual time: move only when nothing else can happen now. The count is
    // read before the queues: background work posts its results (here or on
    // another loop) before its count ends, so work that ends after this read
    // is found queued below.
    // Work running on another loop holds the clock in any case (it is read
    // before and after the look, which catches work that began or ended during it).
    const uint64_t loopWorkBefore = gLoopWorkEvents.load();
    bool busy = (Activity::inFlight() > 0 && !options.advanceWhileBusy) || gLoopWorkRunning.load() > 0;
    bool othersDue = false;
    double next = kInf;
    {
      std::lock_guard<std::mutex> lock(registryMutex());
      for (RunLoop* l : registry()) {
        if (l == this) continue;
        if (l->hasDueWork()) othersDue = true;
        next = std::min(next, l->nextTimerDate());
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      next = std::min(next, nextTimerDateLocked(kDefaultRunLoopMode));
      for (const auto& t : tasks_) {
        if (modeMatches(t.mode, kDefaultRunLoopMode)) othersDue = true;
      }
    }
    if (next <= now()) othersDue = true;  // due elsewhere, or in a mode not running here
    if (gLoopWorkRunning.load() > 0 || gLoopWorkEvents.load() != loopWorkBefore) busy = true;
    if (busy || othersDue) {
      // Wait (woken by posted work or the end of activity), briefly re-checking.
      runOnce(kDefaultRunLoopMode, 0.01);
      continue;
    }
    if (next > deadline) {
      if (Activity::inFlight() > 0) {
        runOnce(kDefaultRunLoopMode, 0.01);
        continue;
      }
      vc->advanceTo(deadline);
      drain();
      return pred();
    }
    vc->advanceTo(next);
  }
}

void RunLoop::runFor(double seconds) {
  VirtualClock* vc = virtualClock();
  if (!vc) {
    double end = now() + seconds;
    while (now() < end) runOnce(kDefaultRunLoopMode, std::min(0.05, end - now()));
    return;
  }
  runUntil([] { return false; }, seconds);
}

// ---- Activity ----

namespace {
std::atomic<int> gDeviceActivity{0};
}  // namespace

Activity::Activity(Kind kind) : kind_(kind) {
  if (kind_ == Kind::Device) gDeviceActivity.fetch_add(1);
  begin();
}
Activity::~Activity() {
  end();
  if (kind_ == Kind::Device) gDeviceActivity.fetch_sub(1);
}
int Activity::inFlight() { return gActivity.load(); }
int Activity::devices() { return gDeviceActivity.load(); }
void Activity::begin() { gActivity.fetch_add(1); }
void Activity::end() {
  // Only the test driver waits for the end of background work (to move a
  // virtual clock); under the real clock the main loop is not disturbed.
  if (gActivity.fetch_sub(1) == 1 && clockIsVirtual()) RunLoop::main().wake();
}

}  // namespace fnd

RUXI_STATELESS(RunLoops, "the loops tests run: each test runs its own work to its end");
