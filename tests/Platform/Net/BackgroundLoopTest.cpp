// Work running on another thread's loop (the network thread) holds a virtual
// clock still, as a transfer in flight does: the test driver must not jump
// time while a task it cannot see is half done.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/Foundation/RunLoop.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(BackgroundLoop, VirtualTimeWaitsForATaskRunningOnAnotherLoop) {
  testsupport::VirtualTime time;
  std::atomic<fnd::RunLoop*> loop{nullptr};
  std::thread network([&] {
    loop = &fnd::RunLoop::current();
    fnd::RunLoop::current().run();
  });
  while (!loop) std::this_thread::yield();
  for (int i = 0; i < 5; ++i) {
    std::atomic<bool> done{false};
    // Work that takes a while before it starts anything the driver could see.
    loop.load()->perform([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      done = true;
    });
    double start = time.now();
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return done.load(); }, 10));
    EXPECT_EQ(start, time.now());
  }
  loop.load()->stop();
  network.join();
}

}  // namespace
