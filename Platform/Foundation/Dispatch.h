// Dispatch queues: the main queue (the main run loop), the global queues (one
// shared pool of worker threads) and serial queues (one task at a time, in
// order, on the pool). Background tasks run in order on one worker of their
// own at the lowest processor priority: they take only time no other thread
// wants, and any thread with work takes the processor from them at once.
//
// Every task queued off the main thread counts as background Activity until it
// ends, so the test driver never moves a virtual clock under running work.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace fnd {

enum class QueuePriority { High, Default, Low, Background };

class DispatchQueue {
 public:
  virtual ~DispatchQueue();
  virtual void async(std::function<void()> fn) = 0;
  // Runs fn on the queue and waits for it. Calling sync on the queue you are
  // running on deadlocks, as on the platform; the main queue runs inline when
  // called from the main thread.
  virtual void sync(std::function<void()> fn);
  virtual std::string label() const = 0;
};

DispatchQueue& mainQueue();
DispatchQueue& globalQueue(QueuePriority priority = QueuePriority::Default);
std::shared_ptr<DispatchQueue> makeSerialQueue(std::string label);

// Runs fn on the queue after the delay (measured on the process clock).
void dispatchAfter(double delaySeconds, DispatchQueue& queue, std::function<void()> fn);
// Shorthands.
inline void dispatchMain(std::function<void()> fn) { mainQueue().async(std::move(fn)); }
inline void dispatchGlobal(std::function<void()> fn) { globalQueue().async(std::move(fn)); }

using OnceFlag = std::once_flag;
template <class F>
void dispatchOnce(OnceFlag& flag, F&& fn) {
  std::call_once(flag, std::forward<F>(fn));
}

// Number of worker threads in the global pool.
int globalPoolSize();

}  // namespace fnd
