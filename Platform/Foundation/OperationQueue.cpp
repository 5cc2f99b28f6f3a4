/*
 * Runs operations by priority while keeping to a limit on how many run at once. addOperation gives
 * the operation a finish callback and lists it as waiting; pump moves it to running and starts it;
 * its finish calls State::finished, which frees the slot and pumps again.
 */
#include "Platform/Foundation/OperationQueue.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "Platform/Foundation/Dispatch.h"

namespace fnd {

namespace {

class BlockOperation : public Operation {
 public:
  explicit BlockOperation(std::function<void()> block) : block_(std::move(block)) {}
  std::string className() const override { return "NSBlockOperation"; }
  void main() override {
    if (block_) block_();
  }

 private:
  std::function<void()> block_;
};

}  // namespace

// Shared with the callback of each queued operation, so work can still finish after the queue
// object is gone.
struct OperationQueue::State {
  mutable std::mutex mutex;
  std::condition_variable idle;
  int maxCount = kDefaultMaxConcurrentOperationCount;
  std::vector<OperationRef> running;  // started and not finished
  std::vector<OperationRef> waiting;  // in the order added

  // Starts waiting operations while slots are free. A concurrent operation's
  // start() only hands its work elsewhere, so when the caller adds work (it
  // holds no operation's lock) it is started right here rather than through a
  // pool worker, a thread hop that would only add latency.
  void pump(bool startConcurrentHere = false) {
    std::vector<OperationRef> starting;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // A negative limit means no bound, and zero starts nothing. With a limit of 2 and one
      // running, a single operation is picked, since each pick counts as running at once.
      while (!waiting.empty() && (maxCount < 0 || static_cast<int>(running.size()) < maxCount)) {
        auto best = waiting.begin();
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
          // Strictly greater keeps equal priorities in the order added: of Normal, High, High the
          // second is taken. queuePriority() locks the operation inside the queue's lock, so the
          // queue's mutex must not be taken while an operation's is held.
          if ((*it)->queuePriority() > (*best)->queuePriority()) best = it;
        }
        running.push_back(*best);
        starting.push_back(*best);
        waiting.erase(best);
      }
    }
    // Started after unlocking, because start() may finish the operation right away and re-enter
    // through finished(), which takes the same mutex.
    for (auto& op : starting) {
      if (startConcurrentHere && op->isConcurrent()) {
        op->start();
      } else {
        globalQueue().async([op] { op->start(); });
      }
    }
  }

  void finished(Operation* op) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      auto same = [op](const OperationRef& o) { return o.get() == op; };
      running.erase(std::remove_if(running.begin(), running.end(), same), running.end());
      // An operation can finish while still waiting, for instance when a caller started it
      // directly.
      waiting.erase(std::remove_if(waiting.begin(), waiting.end(), same), waiting.end());
      if (running.empty() && waiting.empty()) idle.notify_all();
    }
    pump();
  }
};

OperationQueue::OperationQueue() : state_(std::make_shared<State>()) {}
OperationQueue::~OperationQueue() = default;

void OperationQueue::addOperation(OperationRef op) {
  if (!op) return;
  {
    std::lock_guard<std::mutex> opLock(op->mutex_);
    // An operation is queued once in its life. One whose finish was already handled would send no
    // further callback and would hold its slot for good.
    if (op->inQueue_ || op->finishHandled_) return;
    op->inQueue_ = true;
    std::shared_ptr<State> state = state_;
    op->queueFinished_ = [state](Operation* finished) { state->finished(finished); };
  }
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->waiting.push_back(std::move(op));
  }
  state_->pump(true);
}

void OperationQueue::addOperationWithBlock(std::function<void()> block) {
  addOperation(std::make_shared<BlockOperation>(std::move(block)));
}

std::vector<OperationRef> OperationQueue::operations() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  std::vector<OperationRef> all = state_->running;
  all.insert(all.end(), state_->waiting.begin(), state_->waiting.end());
  return all;
}

size_t OperationQueue::operationCount() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->running.size() + state_->waiting.size();
}

int OperationQueue::maxConcurrentOperationCount() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->maxCount;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->maxCount = count < 0 ? kDefaultMaxConcurrentOperationCount : count;
  }
  // A higher limit can start waiting work now; a lower one leaves running operations alone.
  state_->pump();
}

void OperationQueue::cancelAllOperations() {
  // Works on a copy of the lists, so cancel() runs without the queue's mutex. Cancelled operations
  // stay listed until they finish.
  for (auto& op : operations()) op->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->idle.wait(lock, [this] { return state_->running.empty() && state_->waiting.empty(); });
}

}  // namespace fnd
