#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/ResetHooks.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace fnd {

namespace {

std::mutex& clockMutex() {
  static std::mutex m;
  return m;
}

// Never destroyed: threads that live for the process (the network thread) may
// still read the time while the program's static objects are torn down at exit.
std::shared_ptr<Clock>& installed() {
  static auto* c = new std::shared_ptr<Clock>(std::make_shared<RealClock>());
  return *c;
}

// Fast path for now(): a raw pointer kept beside the owning shared_ptr.
std::atomic<Clock*>& current() {
  static std::atomic<Clock*> c{installed().get()};
  return c;
}

std::function<void()>& advanceHook() {
  static std::function<void()> h;
  return h;
}

}  // namespace

Clock::~Clock() = default;

RealClock::RealClock() {
  using namespace std::chrono;
  base_ = duration<double>(system_clock::now().time_since_epoch()).count();
  steadyNs_ = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

double RealClock::now() const {
  using namespace std::chrono;
  int64_t ns = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
  return base_ + static_cast<double>(ns - steadyNs_) * 1e-9;
}

VirtualClock::VirtualClock(double start) : now_(start) {}

void VirtualClock::advanceTo(double t) {
  double cur = now_.load();
  while (t > cur && !now_.compare_exchange_weak(cur, t)) {
  }
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> lock(clockMutex());
    hook = advanceHook();
  }
  if (hook) hook();
}

Clock& clock() { return *current().load(std::memory_order_acquire); }

bool clockIsVirtual() { return clock().isVirtual(); }

std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> c) {
  if (!c) c = std::make_shared<RealClock>();
  std::lock_guard<std::mutex> lock(clockMutex());
  std::shared_ptr<Clock> old = installed();
  installed() = c;
  current().store(c.get(), std::memory_order_release);
  // Readers on other threads may still hold the old raw pointer: keep every
  // retired clock alive for the life of the process (they are tiny).
  static std::vector<std::shared_ptr<Clock>> retired;
  retired.push_back(old);
  return old;
}

VirtualClock* virtualClock() { return dynamic_cast<VirtualClock*>(&clock()); }

void setClockAdvanceHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(clockMutex());
  advanceHook() = std::move(hook);
}

}  // namespace fnd

RUXI_STATELESS(InstalledClock,
               "a test installs its virtual clock through VirtualTime, which puts the previous "
               "one back; retired clocks are kept only for readers still holding them");
