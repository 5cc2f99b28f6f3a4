#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/RunLoopSources.h"
#include "tests/support/TestSupport.h"

using fnd::RunLoop;

TEST(RunLoop, TimersFireInOrderOfDueTimeOnVirtualClock) {
  testsupport::VirtualTime time;
  std::vector<int> order;
  auto& loop = RunLoop::main();
  auto t1 = loop.scheduleTimer(180, false, [&](fnd::Timer&) { order.push_back(180); });
  auto t2 = loop.scheduleTimer(1.8, false, [&](fnd::Timer&) { order.push_back(2); });
  auto t3 = loop.scheduleTimer(0.5, false, [&](fnd::Timer&) { order.push_back(1); });
  EXPECT_TRUE(loop.runUntil([&] { return order.size() == 3; }, 200));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 180}));
  EXPECT_NEAR(time.now() - 1.7e9, 180, 1e-6);
}

TEST(RunLoop, RepeatingTimerAndInvalidate) {
  testsupport::VirtualTime time;
  int fires = 0;
  auto t = RunLoop::main().scheduleTimer(6, true, [&](fnd::Timer& timer) {
    if (++fires == 3) timer.invalidate();
  });
  RunLoop::main().runFor(100);
  EXPECT_EQ(fires, 3);
  EXPECT_FALSE(t->isValid());
}

TEST(RunLoop, DelayedPerformsCancelPerTarget) {
  testsupport::VirtualTime time;
  int a = 0, b = 0;
  int targetA, targetB;
  auto& loop = RunLoop::main();
  loop.performAfterDelay(&targetA, 1, [&] { ++a; });
  loop.performAfterDelay(
      &targetA, 2, [&] { ++a; }, "other");
  loop.performAfterDelay(&targetB, 1, [&] { ++b; });
  EXPECT_TRUE(loop.hasPendingPerforms(&targetA));
  loop.cancelPerforms(&targetA, "other");
  loop.runFor(5);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  loop.performAfterDelay(&targetA, 1, [&] { ++a; });
  loop.cancelPerforms(&targetA);
  loop.runFor(5);
  EXPECT_EQ(a, 1);
}

TEST(RunLoop, WaitsForBackgroundWorkBeforeMovingTime) {
  testsupport::VirtualTime time;
  std::atomic<bool> done{false};
  bool timedOut = false;
  auto guard = RunLoop::main().scheduleTimer(10, false, [&](fnd::Timer&) { timedOut = true; });
  fnd::dispatchGlobal([&] {
    // Some real work on the pool, then back to main.
    volatile long x = 0;
    for (long i = 0; i < 2000000; ++i) x = x + i;
    fnd::dispatchMain([&] { done = true; });
  });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 60));
  EXPECT_FALSE(timedOut);  // the clock did not jump past the timer while work ran
}

TEST(RunLoop, TimeMovesWhileBusyOnlyBetweenAnotherLoopsCallbacks) {
  // With advanceWhileBusy the clock moves while work is in flight (a request
  // waiting on a server), but not while another loop runs a callback: a
  // repeating status check on a slow thread sees each of its due times.
  testsupport::VirtualTime time;
  std::promise<RunLoop*> made;
  std::thread thread([&] {
    RunLoop& loop = RunLoop::current();
    made.set_value(&loop);
    loop.run();
  });
  RunLoop* loop = made.get_future().get();
  std::mutex lock;
  std::vector<double> seen;
  std::shared_ptr<fnd::Timer> tick;
  const double start = time.now();
  loop->performAndWait([&] {
    tick = loop->scheduleTimer(0.25, true, [&](fnd::Timer&) {
      // A check that keeps its processor busy for a while, as on a loaded
      // machine (it stops early when the clock moved under it).
      const double due = fnd::now();
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
      while (fnd::now() == due && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      std::lock_guard<std::mutex> hold(lock);
      seen.push_back(fnd::now());
    });
  });
  fnd::Activity inFlight;  // a request on its way
  RunLoop::RunOptions options;
  options.advanceWhileBusy = true;
  EXPECT_TRUE(RunLoop::main().runUntil(
      [&] {
        std::lock_guard<std::mutex> hold(lock);
        return seen.size() >= 4;
      },
      10, options));
  // The loop stops itself: its thread may end (and its loop with it) as soon
  // as the stop is seen, so this thread must not touch it after that.
  loop->perform([&] {
    tick->invalidate();
    RunLoop::current().stop();
  });
  thread.join();
  ASSERT_GE(seen.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(seen[i], start + 0.25 * static_cast<double>(i + 1)) << i;
}

// An open device counts as activity like work in flight, and is told apart
// from it: the window's watchers wait for work to end, not for a card to close.
TEST(RunLoop, ActivityTellsDevicesFromWork) {
  const int work = fnd::Activity::inFlight(), devices = fnd::Activity::devices();
  {
    fnd::Activity card(fnd::Activity::Kind::Device);
    fnd::Activity request;
    EXPECT_EQ(fnd::Activity::inFlight(), work + 2);
    EXPECT_EQ(fnd::Activity::devices(), devices + 1);
  }
  EXPECT_EQ(fnd::Activity::inFlight(), work);
  EXPECT_EQ(fnd::Activity::devices(), devices);
}

TEST(RunLoop, SerialQueueKeepsOrder) {
  testsupport::VirtualTime time;
  auto q = fnd::makeSerialQueue("test");
  std::vector<int> seen;
  std::mutex m;
  for (int i = 0; i < 50; ++i) {
    q->async([&, i] {
      std::lock_guard<std::mutex> lock(m);
      seen.push_back(i);
    });
  }
  q->sync([] {});
  ASSERT_EQ(seen.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
}

// Background work runs in order on a worker that takes only idle processor
// time, and a test's wait for background work waits for it.
TEST(RunLoop, BackgroundQueueRunsInOrderAtTheLowestPriority) {
  testsupport::VirtualTime time;
  std::vector<int> seen;
  std::vector<int> policies;
  for (int i = 0; i < 20; ++i) {
    fnd::globalQueue(fnd::QueuePriority::Background).async([&, i] {
      seen.push_back(i);  // one worker: no two tasks at once
      int policy = -1;
      sched_param param{};
      pthread_getschedparam(pthread_self(), &policy, &param);
      policies.push_back(policy);
    });
  }
  ASSERT_TRUE(RunLoop::main().runUntil([] { return fnd::Activity::inFlight() == 0; }, 1));
  ASSERT_EQ(seen.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
  // Where threads may not change their policy at all, the worker runs as any other.
  bool idleAllowed = false;
  std::thread([&] {
    sched_param none{};
    idleAllowed = pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) == 0;
  }).join();
  if (!idleAllowed) return;
  for (int policy : policies) EXPECT_EQ(policy, SCHED_IDLE);
}

TEST(RunLoop, DispatchAfterOnMainUsesTheClock) {
  testsupport::VirtualTime time;
  bool ran = false;
  fnd::dispatchAfter(1.0, fnd::mainQueue(), [&] { ran = true; });
  RunLoop::main().drain();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran; }, 2));
}

TEST(RunLoop, PrivateModeRunsOnlyItsOwnWork) {
  testsupport::VirtualTime time;
  bool common = false, privateRan = false, defaultOnly = false;
  auto& loop = RunLoop::main();
  loop.perform([&] { common = true; });
  loop.perform([&] { privateRan = true; }, "NQHTTPRequestRunLoopMode");
  loop.perform([&] { defaultOnly = true; }, fnd::kDefaultRunLoopMode);
  loop.runOnce("NQHTTPRequestRunLoopMode");
  EXPECT_TRUE(common);
  EXPECT_TRUE(privateRan);
  EXPECT_FALSE(defaultOnly);
  loop.drain();
  EXPECT_TRUE(defaultOnly);
}

TEST(RunLoop, ResetDropsCallbacksWhoseCapturesUseTheLoop) {
  testsupport::VirtualTime time;
  // A capture that cancels its delayed calls when it dies, as views do.
  struct CancelsOnDeath {
    ~CancelsOnDeath() { RunLoop::main().cancelPerforms(this); }
  };
  auto owner = std::make_shared<CancelsOnDeath>();
  RunLoop::main().scheduleTimer(5, false, [owner](fnd::Timer&) {});
  RunLoop::main().perform([owner] {});
  owner.reset();
  RunLoop::main().resetForTesting();  // must not deadlock
  EXPECT_FALSE(RunLoop::main().hasDueWork());
}

TEST(RunLoop, ASpentTimerHoldingTheLastReferenceIsLetGoOutsideTheLock) {
  testsupport::VirtualTime time;
  // A request model kept alive only by its delayed call, whose destructor
  // cancels its other delayed calls.
  struct CancelsOnDeath {
    ~CancelsOnDeath() { RunLoop::main().cancelPerforms(this); }
  };
  auto owner = std::make_shared<CancelsOnDeath>();
  std::weak_ptr<CancelsOnDeath> watch = owner;
  int fired = 0;
  int target;
  RunLoop::main().performAfterDelay(&target, 1, [owner, &fired] { ++fired; });
  owner.reset();
  RunLoop::main().runFor(2);  // fires, then sweeps the spent timer: must not deadlock
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(watch.expired());
}

// Hundreds of pending delayed calls, half of them cancelled while they wait:
// the rest fire once each, by due time and, at equal times, in the order they
// were asked for.
TEST(RunLoop, ManyPendingCallsFireInOrderAfterCancellations) {
  testsupport::VirtualTime time;
  auto& loop = RunLoop::main();
  std::mt19937 rng(7);
  std::vector<int> targets(300);
  struct Call {
    int id;
    double due;
    bool cancelled;
  };
  std::vector<Call> calls;
  std::vector<int> fired;
  for (int i = 0; i < 300; ++i) {
    double delay = static_cast<double>(rng() % 40) / 4;  // many equal due times
    calls.push_back({i, delay, false});
    loop.performAfterDelay(&targets[static_cast<size_t>(i)], delay, [&fired, i] { fired.push_back(i); });
  }
  for (auto& c : calls) {
    if (rng() % 2) {
      c.cancelled = true;
      loop.cancelPerforms(&targets[static_cast<size_t>(c.id)]);
    }
    // Some turns in between, so cancelled calls leave while others wait.
    if (c.id % 50 == 0) loop.runFor(0.25);
  }
  loop.runFor(20);
  std::vector<Call> expected;
  for (const auto& c : calls) {
    if (!c.cancelled) expected.push_back(c);
  }
  std::stable_sort(expected.begin(), expected.end(), [](const Call& a, const Call& b) { return a.due < b.due; });
  // A call due before a cancelling pass may already have run: it must not be cancelled then.
  std::vector<int> want;
  for (const auto& c : expected) want.push_back(c.id);
  std::vector<int> got;
  for (int id : fired) {
    if (!calls[static_cast<size_t>(id)].cancelled) got.push_back(id);
  }
  EXPECT_EQ(got, want);
  EXPECT_FALSE(loop.hasPendingPerforms(&targets[0]));
}

namespace {

// A source with nothing to watch that logs each poll the loop gives it.
struct LoggingSource : fnd::RunLoopSource {
  explicit LoggingSource(std::vector<std::string>* log) : log(log) {}
  double prepare(std::vector<fnd::WaitDescriptor>&, bool) override { return -1; }
  void dispatch(const fnd::WaitDescriptor*, size_t) override {}
  void poll() override { log->push_back("poll"); }
  std::vector<std::string>* log;
};

}  // namespace

// A turn that ran work lets the loop's sources do what is ready (a transport
// sends a request just started) before the work that turn queued.
TEST(RunLoop, ABusyTurnPollsTheSourcesBeforeTheNextTurn) {
  std::vector<std::string> log;
  std::thread owner([&] {
    auto& loop = RunLoop::current();
    auto source = std::make_shared<LoggingSource>(&log);
    fnd::addRunLoopSource(loop, source);
    loop.perform([&] {
      log.push_back("first");
      loop.perform([&] { log.push_back("second"); });
    });
    loop.runOnce(fnd::kDefaultRunLoopMode, 0);
    loop.runOnce(fnd::kDefaultRunLoopMode, 0);
    loop.runOnce(fnd::kDefaultRunLoopMode, 0);  // nothing to do: no poll
    fnd::removeRunLoopSource(loop, source.get());
  });
  owner.join();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "poll", "second", "poll"}));
}

// Work asked for the end of a turn runs after the turn's work and its sources'
// poll, before the work the turn queued; asked outside a turn, at the end of
// the next one, even a turn with nothing else to do.
TEST(RunLoop, EndOfTurnWorkRunsAfterTheTurnsTransport) {
  std::vector<std::string> log;
  std::thread owner([&] {
    auto& loop = RunLoop::current();
    auto source = std::make_shared<LoggingSource>(&log);
    fnd::addRunLoopSource(loop, source);
    loop.perform([&] {
      log.push_back("first");
      loop.performAtEndOfTurn([&] {
        log.push_back("end of first");
        loop.performAtEndOfTurn([&] { log.push_back("asked at the end"); });
      });
      loop.perform([&] { log.push_back("second"); });
    });
    loop.runOnce(fnd::kDefaultRunLoopMode, 0);
    loop.performAtEndOfTurn([&] { log.push_back("asked between turns"); });
    loop.runOnce(fnd::kDefaultRunLoopMode, 0);
    loop.performAtEndOfTurn([&] { log.push_back("asked again"); });
    loop.runOnce(fnd::kDefaultRunLoopMode, 0);  // nothing else to do
    fnd::removeRunLoopSource(loop, source.get());
  });
  owner.join();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "poll", "end of first", "asked at the end", "second", "poll",
                                           "asked between turns", "asked again"}));
}

// Work posted from other threads always wakes a loop, whether the post finds
// it asleep or busy with the previous task; none is lost or run twice.
TEST(RunLoop, WorkPostedFromManyThreadsWakesTheLoopEveryTime) {
  std::promise<RunLoop*> made;
  std::thread owner([&] {
    RunLoop& loop = RunLoop::current();
    made.set_value(&loop);
    loop.run();
  });
  RunLoop* loop = made.get_future().get();
  constexpr int kPosters = 4;
  constexpr int kEach = 1500;
  std::atomic<int> ran{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kPosters; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        if (i % 3 != 0) {
          loop->perform([&] { ++ran; });
          continue;
        }
        // Every third post waits for its task, so that the next finds the loop asleep.
        std::promise<void> done;
        auto doneFuture = done.get_future();
        loop->perform([&] {
          ++ran;
          done.set_value();
        });
        ASSERT_EQ(doneFuture.wait_for(std::chrono::seconds(30)), std::future_status::ready) << i;
      }
    });
  }
  for (auto& p : posters) p.join();
  std::promise<int> count;
  auto counted = count.get_future();
  loop->perform([&] { count.set_value(ran.load()); });
  ASSERT_EQ(counted.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(counted.get(), kPosters * kEach);
  loop->stop();
  owner.join();
}

// What the main thread hands back to another loop is let go on that loop's
// thread, at the end of the loop's next turn, without waking it; a loop left
// asleep is woken within a second.
TEST(RunLoop, HeldValuesAreLetGoOnTheLoopsOwnThreadAfterItsNextTurn) {
  testsupport::VirtualTime time;
  struct Probe {
    explicit Probe(std::promise<std::thread::id>* p) : letGo(p) {}
    Probe(const Probe&) = delete;
    ~Probe() { letGo->set_value(std::this_thread::get_id()); }
    std::promise<std::thread::id>* letGo;
  };
  std::promise<RunLoop*> made;
  std::thread::id owner;
  std::thread thread([&] {
    owner = std::this_thread::get_id();
    RunLoop& loop = RunLoop::current();
    made.set_value(&loop);
    loop.run();
  });
  RunLoop* loop = made.get_future().get();

  std::promise<std::thread::id> first;
  auto firstDone = first.get_future();
  loop->releaseOnLoopThread(std::make_shared<const Probe>(&first));
  // Nothing woke the loop: it still holds the value.
  EXPECT_EQ(firstDone.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  // Its next turn (here, posted work) lets it go, on its own thread.
  loop->perform([] {});
  ASSERT_EQ(firstDone.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(firstDone.get(), owner);

  std::promise<std::thread::id> second;
  auto secondDone = second.get_future();
  loop->releaseOnLoopThread(std::make_shared<const Probe>(&second));
  RunLoop::main().runFor(1.0);  // the delayed look wakes the loop
  ASSERT_EQ(secondDone.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(secondDone.get(), owner);

  loop->stop();
  thread.join();
}
