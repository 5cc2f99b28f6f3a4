// Operation: a unit of work an OperationQueue runs (or a caller starts itself).
//
// The default start() runs main() synchronously between the executing and
// finished states; a cancelled operation finishes at once without main(). A
// concurrent operation (isConcurrent() true) overrides start() to begin its work
// elsewhere and return at once; it may override isExecuting()/isFinished()/
// isCancelled() to read state of its own, and must then bracket every change of
// that state with willChange(key)/didChange(key). A queue learns that an
// operation finished only from didChange(Finished) (setFinished() sends it).
//
// When the operation finishes its completion block runs once, on a worker of the
// global pool.
//
// Threading: state queries, cancel() and setters are safe from any thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Foundation/Object.h"

namespace fnd {

class OperationQueue;

enum class OperationPriority : int { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };

class Operation : public Object {
 public:
  enum class StateKey { Executing, Finished, Cancelled };

  Operation();
  ~Operation() override;
  std::string className() const override { return "NSOperation"; }

  virtual void start();
  virtual void main() {}
  // Marks the operation cancelled; work in main() should check isCancelled().
  virtual void cancel();
  virtual bool isCancelled() const;
  virtual bool isExecuting() const;
  virtual bool isFinished() const;
  virtual bool isConcurrent() const { return false; }

  void setCompletionBlock(std::function<void()> block);
  OperationPriority queuePriority() const;
  void setQueuePriority(OperationPriority priority);

  // Blocks the calling thread until the operation has finished. Never call it on
  // the thread the operation needs to finish.
  void waitUntilFinished();

 protected:
  // Change notices around a change of state (the key's getter may already answer
  // the new value in didChange).
  void willChange(StateKey key);
  void didChange(StateKey key);
  // The default flags, changed with their notices.
  void setExecuting(bool executing);
  void setFinished(bool finished);

 private:
  friend class OperationQueue;
  void finishedNotice();

  mutable std::mutex mutex_;
  std::condition_variable finishedCv_;
  bool executing_ = false;
  bool finished_ = false;
  bool cancelled_ = false;
  bool finishHandled_ = false;
  OperationPriority priority_ = OperationPriority::Normal;
  std::function<void()> completion_;
  bool inQueue_ = false;
  // Set by the queue running this operation; called once when it finishes (it
  // keeps the queue's state alive until then).
  std::function<void(Operation*)> queueFinished_;
};

using OperationRef = std::shared_ptr<Operation>;

}  // namespace fnd
