// Locks with the platform's lock/unlock/tryLock shape, usable with
// std::lock_guard and std::unique_lock.
#pragma once

#include <mutex>

namespace fnd {

class Lock {
 public:
  void lock() { m_.lock(); }
  void unlock() { m_.unlock(); }
  bool tryLock() { return m_.try_lock(); }
  bool try_lock() { return m_.try_lock(); }

 private:
  std::mutex m_;
};

// May be locked again by the thread that holds it; unlock as often as locked.
class RecursiveLock {
 public:
  void lock() { m_.lock(); }
  void unlock() { m_.unlock(); }
  bool tryLock() { return m_.try_lock(); }
  bool try_lock() { return m_.try_lock(); }

 private:
  std::recursive_mutex m_;
};

}  // namespace fnd
