// OperationQueue: runs operations on the global worker pool, at most
// maxConcurrentOperationCount at a time (unlimited by default), higher queue
// priority first, then in the order added.
//
// An operation keeps its slot from the moment its start() is called until it
// reports finished (a concurrent operation's start() returns early but the slot
// stays taken). The queue holds its operations until they finish. Its worker
// counts as fnd::Activity only while an operation's start()/main() body runs.
// A cancelled operation waiting for a slot is still started, and finishes at once.
// A concurrent operation that gets a slot as it is added is started on the
// adding thread (its start() returns at once); every other start runs on a
// worker of the pool.
//
// Threading: every member is safe from any thread. Destroying the queue leaves
// its operations running (and its waiting ones starting) to the end.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Platform/Foundation/Operation.h"

namespace fnd {

class OperationQueue : public Object {
 public:
  static constexpr int kDefaultMaxConcurrentOperationCount = -1;

  OperationQueue();
  ~OperationQueue() override;
  std::string className() const override { return "NSOperationQueue"; }

  // Adding an operation that is already finished or in a queue does nothing.
  void addOperation(OperationRef op);
  void addOperationWithBlock(std::function<void()> block);

  // Operations not yet finished: running ones first, then waiting ones in start order.
  std::vector<OperationRef> operations() const;
  size_t operationCount() const;

  int maxConcurrentOperationCount() const;
  // Raising the limit starts waiting operations at once; lowering it lets
  // running ones end.
  void setMaxConcurrentOperationCount(int count);

  void cancelAllOperations();
  // Blocks until every operation added so far (and any added meanwhile) finished.
  void waitUntilAllOperationsAreFinished();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace fnd
