#include "Platform/Foundation/Dispatch.h"

#include <pthread.h>
#include <semaphore.h>
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <thread>
#include <vector>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"

namespace fnd {

namespace {

// The shared worker pool behind every global and serial queue. Higher-priority
// work is taken first.
class WorkerPool {
 public:
  // idle: the workers take only processor time no other thread wants.
  WorkerPool(int n, bool idle) {
    size_ = n;
    sem_init(&ready_, 0, 0);
    for (int i = 0; i < n; ++i) {
      std::thread([this, idle] {
        if (idle) {
          sched_param none{};
          pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);  // else it runs as any other
        }
        work();
      }).detach();
    }
  }
  void submit(QueuePriority p, std::function<void()> fn) {
    Activity::begin();
    {
      std::lock_guard<std::mutex> lock(m_);
      queues_[static_cast<int>(p)].push_back(std::move(fn));
    }
    // Posting a semaphore never waits (a condition variable's signal may wait
    // for earlier waiters to leave): the main thread handing out work goes on
    // drawing at once.
    sem_post(&ready_);
  }
  int size() const { return size_; }

 private:
  void work() {
    while (true) {
      std::function<void()> fn;
      {
        // One post per job: a job waits in the queues.
        while (sem_wait(&ready_) != 0) {
        }
        std::lock_guard<std::mutex> lock(m_);
        for (auto& q : queues_) {
          if (!q.empty()) {
            fn = std::move(q.front());
            q.pop_front();
            break;
          }
        }
      }
      fn();
      fn = nullptr;
      Activity::end();
    }
  }
  std::mutex m_;
  sem_t ready_{};
  std::deque<std::function<void()>> queues_[4];
  int size_ = 0;
};

WorkerPool& pool() {
  // Lives for the process.
  static WorkerPool* p =
      new WorkerPool(std::min(8, std::max(2, static_cast<int>(std::thread::hardware_concurrency()))), false);
  return *p;
}

// Background work: one worker of its own at the lowest processor priority, so
// that a thread with work to do takes the processor from it at once.
WorkerPool& backgroundPool() {
  static WorkerPool* p = new WorkerPool(1, true);  // lives for the process
  return *p;
}

class MainQueue : public DispatchQueue {
 public:
  void async(std::function<void()> fn) override { RunLoop::main().perform(std::move(fn)); }
  void sync(std::function<void()> fn) override { RunLoop::main().performAndWait(std::move(fn)); }
  std::string label() const override { return "com.apple.main-thread"; }
};

class GlobalQueue : public DispatchQueue {
 public:
  explicit GlobalQueue(QueuePriority p) : p_(p) {}
  void async(std::function<void()> fn) override {
    (p_ == QueuePriority::Background ? backgroundPool() : pool()).submit(p_, std::move(fn));
  }
  std::string label() const override { return "global"; }

 private:
  QueuePriority p_;
};

class SerialQueue : public DispatchQueue, public std::enable_shared_from_this<SerialQueue> {
 public:
  explicit SerialQueue(std::string label) : label_(std::move(label)) {}
  void async(std::function<void()> fn) override {
    bool start = false;
    {
      std::lock_guard<std::mutex> lock(m_);
      pending_.push_back(std::move(fn));
      if (!running_) {
        running_ = true;
        start = true;
      }
    }
    if (start) pump();
  }
  std::string label() const override { return label_; }

 private:
  void pump() {
    auto self = shared_from_this();
    pool().submit(QueuePriority::Default, [self] {
      std::function<void()> fn;
      {
        std::lock_guard<std::mutex> lock(self->m_);
        fn = std::move(self->pending_.front());
        self->pending_.pop_front();
      }
      fn();
      bool more;
      {
        std::lock_guard<std::mutex> lock(self->m_);
        more = !self->pending_.empty();
        if (!more) self->running_ = false;
      }
      if (more) self->pump();
    });
  }
  std::string label_;
  std::mutex m_;
  std::deque<std::function<void()>> pending_;
  bool running_ = false;
};

}  // namespace

DispatchQueue::~DispatchQueue() = default;

void DispatchQueue::sync(std::function<void()> fn) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  async([&] {
    fn();
    std::lock_guard<std::mutex> lock(m);
    done = true;
    cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(m);
  cv.wait(lock, [&] { return done; });
}

DispatchQueue& mainQueue() {
  static MainQueue q;
  return q;
}

DispatchQueue& globalQueue(QueuePriority priority) {
  static GlobalQueue queues[4] = {GlobalQueue(QueuePriority::High), GlobalQueue(QueuePriority::Default),
                                  GlobalQueue(QueuePriority::Low), GlobalQueue(QueuePriority::Background)};
  return queues[static_cast<int>(priority)];
}

std::shared_ptr<DispatchQueue> makeSerialQueue(std::string label) {
  return std::make_shared<SerialQueue>(std::move(label));
}

void dispatchAfter(double delaySeconds, DispatchQueue& queue, std::function<void()> fn) {
  if (&queue == &mainQueue()) {
    RunLoop::main().scheduleTimer(delaySeconds, false, [f = std::move(fn)](Timer&) { f(); });
    return;
  }
  RunLoop::main().scheduleTimer(delaySeconds, false,
                                [&queue, f = std::move(fn)](Timer&) mutable { queue.async(std::move(f)); });
}

int globalPoolSize() { return pool().size(); }

}  // namespace fnd

RUXI_STATELESS(DispatchQueues,
               "worker threads and the queues over them: their tasks end, or are drained by the "
               "loops they post to");
