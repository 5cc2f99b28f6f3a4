/*
 * Carries an operation through its state flags and handles its finish once. Flags are set under
 * the mutex but the notices are sent outside it, because didChange calls isFinished(), which locks
 * again. A Finished notice leads to finishedNotice, which wakes waiters, sends the completion
 * block to the global pool and tells the queue.
 */
#include "Platform/Foundation/Operation.h"

#include "Platform/Foundation/Dispatch.h"

namespace fnd {

Operation::Operation() = default;
Operation::~Operation() = default;

void Operation::start() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (executing_ || finished_) return;
  }
  if (isCancelled()) {
    // Finishing without main() still releases waiters and the queue slot.
    setFinished(true);
    return;
  }
  setExecuting(true);
  main();
  setExecuting(false);
  setFinished(true);
}

void Operation::cancel() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) return;
  }
  willChange(StateKey::Cancelled);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
  }
  didChange(StateKey::Cancelled);
}

bool Operation::isCancelled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cancelled_;
}

bool Operation::isExecuting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return executing_;
}

bool Operation::isFinished() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_;
}

void Operation::setCompletionBlock(std::function<void()> block) {
  std::lock_guard<std::mutex> lock(mutex_);
  completion_ = std::move(block);
}

OperationPriority Operation::queuePriority() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return priority_;
}

void Operation::setQueuePriority(OperationPriority priority) {
  std::lock_guard<std::mutex> lock(mutex_);
  priority_ = priority;
}

void Operation::waitUntilFinished() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Waits for the handled finish rather than finished_, which a subclass with state of its own may
  // leave unset. The completion block may still be running when this returns.
  finishedCv_.wait(lock, [this] { return finishHandled_; });
}

void Operation::willChange(StateKey) {}

void Operation::didChange(StateKey key) {
  // isFinished() is virtual, so a subclass must have its new state in place before sending this
  // notice, or the finish is not handled.
  if (key == StateKey::Finished && isFinished()) finishedNotice();
}

void Operation::setExecuting(bool executing) {
  willChange(StateKey::Executing);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    executing_ = executing;
  }
  didChange(StateKey::Executing);
}

void Operation::setFinished(bool finished) {
  willChange(StateKey::Finished);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = finished;
  }
  didChange(StateKey::Finished);
}

void Operation::finishedNotice() {
  std::function<void()> completion;
  std::function<void(Operation*)> queueFinished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finishHandled_) return;
    finishHandled_ = true;
    completion = completion_;
    // Moved out so that the operation stops holding the queue's state once this call ends.
    queueFinished = std::move(queueFinished_);
    queueFinished_ = nullptr;
  }
  finishedCv_.notify_all();
  if (completion) globalQueue().async(std::move(completion));
  if (queueFinished) queueFinished(this);
}

}  // namespace fnd
