// The transfer engine installs its waiter on a loop that other threads may be
// waking at that moment: the swap must never free a waiter in use.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/Foundation/RunLoop.h"

namespace {

class CountingWaiter : public fnd::RunLoop::Waiter {
 public:
  void wait(double) override {}
  void wake() override { ++wakes; }
  std::atomic<int> wakes{0};
};

TEST(WaiterSwap, WakingWhileTheWaiterIsReplacedIsSafe) {
  std::atomic<fnd::RunLoop*> loop{nullptr};
  std::atomic<bool> stop{false};
  std::atomic<bool> wakerDone{false};
  std::thread owner([&] {
    loop = &fnd::RunLoop::current();
    for (int i = 0; i < 3000; ++i) fnd::RunLoop::current().setWaiter(std::make_unique<CountingWaiter>());
    fnd::RunLoop::current().setWaiter(nullptr);
    stop = true;
    // The loop goes with this thread: outlive the waker.
    while (!wakerDone) std::this_thread::yield();
  });
  while (!loop) std::this_thread::yield();
  std::thread waker([&] {
    while (!stop) loop.load()->wake();
    wakerDone = true;
  });
  owner.join();
  waker.join();
  SUCCEED();
}

}  // namespace
