#include <gtest/gtest.h>

#include <thread>

#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

void updateMainOnlyState() { fnd::assertMainThread(); }

void updateFromWorkerThread() { std::thread(updateMainOnlyState).join(); }

// Main-only entries stop the program when entered from another thread, naming
// the entry; on the main thread (the one running the main loop) they pass.
TEST(MainThreadDeathTest, AnEntryCalledOffTheMainThreadAbortsNamingItself) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_TRUE(fnd::checksMainThread());
  ASSERT_TRUE(fnd::RunLoop::isMainThread());
  updateMainOnlyState();
  bool ranOnMainLoop = false;
  fnd::RunLoop::main().perform([&] {
    updateMainOnlyState();
    ranOnMainLoop = true;
  });
  fnd::RunLoop::main().drain();
  EXPECT_TRUE(ranOnMainLoop);
  EXPECT_DEATH(updateFromWorkerThread(), "updateMainOnlyState.*must be called on the main thread only");
}

}  // namespace
