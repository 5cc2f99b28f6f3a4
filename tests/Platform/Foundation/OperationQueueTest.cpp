/*
 * Tests how an operation queue hands out its slots: the concurrency limit, priority order,
 * cancellation, operations that report their own end, and a queue destroyed with work pending.
 * Several tests fill a single slot with a Gate body, line up further operations behind it, then
 * release the gate and check what ran. What happens on other threads is awaited either by running
 * the main loop until a condition holds or by waiting on the queue itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "tests/support/TestSupport.h"

using fnd::Operation;
using fnd::OperationQueue;
using fnd::RunLoop;

namespace {

// Counts how many bodies run at once; each body waits until released.
struct Gate {
  // Guards the fields below while bodies run. The one condition variable serves two kinds of
  // waiters, bodies waiting for open and a test waiting for a count, hence notify_all throughout.
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  int running = 0;
  int peak = 0;
  int done = 0;
  void body() {
    std::unique_lock<std::mutex> lock(m);
    // Counts this body in before comparing: with two bodies inside, running goes 1, 2 and peak
    // ends at 2.
    peak = std::max(peak, ++running);
    cv.notify_all();
    // Waiting gives up the lock, so further bodies can enter and be counted. open stays true once
    // set, so bodies that start after the release pass straight through.
    cv.wait(lock, [this] { return open; });
    --running;
    ++done;
  }
  void release() {
    std::lock_guard<std::mutex> lock(m);
    open = true;
    cv.notify_all();
  }
  // Counts the bodies inside now, not those started so far. Call it before release(); afterwards
  // bodies leave and the count may not reach n again.
  void waitRunning(int n) {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return running >= n; });
  }
};

class BlockOp : public Operation {
 public:
  explicit BlockOp(std::function<void()> fn) : fn_(std::move(fn)) {}
  void main() override { fn_(); }

 private:
  std::function<void()> fn_;
};

// A concurrent operation: start() returns at once; it finishes when told to, from
// any thread, with its own flags and change notices.
class LongOperation : public Operation {
 public:
  bool isConcurrent() const override { return true; }
  bool isExecuting() const override { return inProgress_; }
  bool isFinished() const override { return finished_; }
  void start() override {
    // Stored before started_ is set, so a thread that has seen started_ true can read startThread_
    // without a race.
    startThread_ = std::this_thread::get_id();
    started_ = true;
    willChange(StateKey::Executing);
    inProgress_ = true;
    didChange(StateKey::Executing);
  }
  // Opens both notices before touching either flag and closes them after both have changed, so
  // code reacting to a didChange sees the operation finished and no longer executing.
  void markAsFinished() {
    willChange(StateKey::Finished);
    willChange(StateKey::Executing);
    inProgress_ = false;
    finished_ = true;
    didChange(StateKey::Executing);
    didChange(StateKey::Finished);
  }
  std::atomic<bool> started_{false};
  std::thread::id startThread_;

 private:
  std::atomic<bool> inProgress_{false};
  std::atomic<bool> finished_{false};
};

}  // namespace

TEST(OperationQueue, HonoursTheLimitAndItsChangesWhileRunning) {
  testsupport::VirtualTime time;
  OperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  Gate gate;
  for (int i = 0; i < 5; ++i) queue.addOperationWithBlock([&] { gate.body(); });
  gate.waitRunning(1);
  // The running operation counts along with the four that wait.
  EXPECT_EQ(queue.operationCount(), 5u);
  queue.setMaxConcurrentOperationCount(2);  // raised: one more starts at once
  gate.waitRunning(2);
  gate.release();
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(gate.done, 5);
  EXPECT_EQ(gate.peak, 2);
  EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, HigherPriorityStartsFirstThenInOrder) {
  OperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  Gate gate;
  std::mutex m;
  std::vector<int> order;
  queue.addOperationWithBlock([&] { gate.body(); });  // holds the one slot
  gate.waitRunning(1);
  // The block runs after make has returned, so tag is captured by value; m and order belong to the
  // test and outlast the queue's work.
  auto make = [&](int tag, fnd::OperationPriority p) {
    auto op = std::make_shared<BlockOp>([&, tag] {
      std::lock_guard<std::mutex> lock(m);
      order.push_back(tag);
    });
    op->setQueuePriority(p);
    return op;
  };
  queue.addOperation(make(1, fnd::OperationPriority::Normal));
  queue.addOperation(make(2, fnd::OperationPriority::Low));
  queue.addOperation(make(3, fnd::OperationPriority::High));
  queue.addOperation(make(4, fnd::OperationPriority::Normal));
  gate.release();
  queue.waitUntilAllOperationsAreFinished();
  // 3 is High and overtakes the rest; 1 and 4 are both Normal and keep the order they were added
  // in; 2 is Low and comes last although it was added second.
  EXPECT_EQ(order, (std::vector<int>{3, 1, 4, 2}));
}

TEST(OperationQueue, CancelledWaitingOperationsFinishWithoutRunning) {
  OperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  Gate gate;
  std::atomic<int> ran{0};
  std::atomic<int> completions{0};
  queue.addOperationWithBlock([&] { gate.body(); });
  gate.waitRunning(1);
  std::vector<std::shared_ptr<Operation>> waiting;
  for (int i = 0; i < 3; ++i) {
    auto op = std::make_shared<BlockOp>([&] { ++ran; });
    op->setCompletionBlock([&] { ++completions; });
    waiting.push_back(op);
    queue.addOperation(op);
  }
  queue.cancelAllOperations();
  // The gate body does not look at cancellation, so it still needs the release to end and let the
  // wait below return.
  gate.release();
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(ran, 0);
  for (auto& op : waiting) {
    EXPECT_TRUE(op->isCancelled());
    EXPECT_TRUE(op->isFinished());
    EXPECT_FALSE(op->isExecuting());
  }
  // Completion blocks run on the pool; the loop waits for them as background work.
  testsupport::VirtualTime time;
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return completions == 3; }, 5));
}

TEST(OperationQueue, ConcurrentOperationKeepsItsSlotUntilItReportsFinished) {
  testsupport::VirtualTime time;
  OperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  auto longOp = std::make_shared<LongOperation>();
  std::atomic<bool> secondRan{false};
  queue.addOperation(longOp);
  queue.addOperationWithBlock([&] { secondRan = true; });
  // start() returned long ago, yet the slot stays taken.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return longOp->started_.load(); }, 5));
  // The slot was free, so start() ran to its end inside addOperation and the executing flag is
  // already set.
  EXPECT_TRUE(longOp->isExecuting());
  EXPECT_EQ(queue.operationCount(), 2u);
  EXPECT_FALSE(secondRan);
  // It finishes later, from the main thread (as a network callback would).
  fnd::dispatchMain([&] { longOp->markAsFinished(); });
  // Running the loop carries out the dispatched markAsFinished, which frees the slot for the
  // waiting block.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return secondRan.load(); }, 5));
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(queue.operationCount(), 0u);
  longOp->waitUntilFinished();  // already finished: returns at once
}

// A concurrent operation added to a free slot is started by the adding thread
// (its start() only hands the work on); one that waited for a slot, and every
// plain operation, start on a pool worker.
TEST(OperationQueue, ConcurrentOperationsStartOnTheAddingThreadWhenASlotIsFree) {
  testsupport::VirtualTime time;
  OperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  auto first = std::make_shared<LongOperation>();
  auto second = std::make_shared<LongOperation>();
  queue.addOperation(first);
  EXPECT_TRUE(first->started_);
  EXPECT_EQ(first->startThread_, std::this_thread::get_id());
  queue.addOperation(second);
  EXPECT_FALSE(second->started_);
  fnd::dispatchMain([&] { first->markAsFinished(); });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return second->started_.load(); }, 5));
  EXPECT_NE(second->startThread_, std::this_thread::get_id());
  // Frees the slot; without this the plain operation below could not start and the wait would not
  // end.
  second->markAsFinished();
  // Starts out true, so the final check also fails if the block did not run.
  std::atomic<bool> onCaller{true};
  const auto caller = std::this_thread::get_id();
  queue.addOperationWithBlock([&] { onCaller = std::this_thread::get_id() == caller; });
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_FALSE(onCaller);
}

TEST(OperationQueue, OperationsStartedDirectlyAndAddedTwice) {
  std::atomic<int> runs{0};
  auto op = std::make_shared<BlockOp>([&] { ++runs; });
  op->start();  // synchronously, on this thread
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(op->isFinished());
  // Starting a finished operation again must not run its body: runs is still 1 at the end.
  op->start();
  OperationQueue queue;
  queue.addOperation(op);  // finished already: ignored
  EXPECT_EQ(queue.operationCount(), 0u);
  EXPECT_EQ(runs, 1);
}

TEST(OperationQueue, QueueMayGoAwayWhileItsOperationsRun) {
  testsupport::VirtualTime time;
  // The gate and the counter stand outside the inner block because the operations use them after
  // the queue is gone.
  Gate gate;
  std::atomic<int> after{0};
  {
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    queue.addOperationWithBlock([&] { gate.body(); });
    queue.addOperationWithBlock([&] { ++after; });
    // Makes sure the first body holds the slot when the queue is destroyed, so the second
    // operation is still waiting at that point.
    gate.waitRunning(1);
  }
  gate.release();
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return after == 1; }, 5));
}

TEST(OperationQueue, VirtualTimeWaitsWhileABodyRuns) {
  testsupport::VirtualTime time;
  OperationQueue queue;
  std::atomic<bool> done{false};
  bool timerFired = false;
  bool doneBeforeTimer = false;
  // Due at 10, inside the 20 allowed below. The callback copies done at the moment it fires, which
  // shows whether the worker had finished by then.
  auto timer = RunLoop::main().scheduleTimer(10, false, [&](fnd::Timer&) {
    timerFired = true;
    doneBeforeTimer = done;
  });
  queue.addOperationWithBlock([&] {
    // Real work on a worker; the loop must not jump to the timer meanwhile.
    volatile uint64_t x = 0;
    // x is volatile so that the compiler cannot drop the loop and the body takes real time.
    for (int i = 0; i < 3000000; ++i) x = x * 31 + static_cast<uint64_t>(i);
    done = true;
  });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return timerFired; }, 20));
  EXPECT_TRUE(doneBeforeTimer);
}
