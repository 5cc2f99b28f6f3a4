// The run loop's one wait: sources' descriptors, posted work and timers end
// it, whichever comes first; sources come and go while other threads wake it.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/RunLoopSources.h"

namespace {

// Watches one descriptor and keeps what the loop's poll saw of it.
class PipeSource : public fnd::RunLoopSource {
 public:
  explicit PipeSource(int fd) : fd_(fd) {}
  double prepare(std::vector<fnd::WaitDescriptor>& fds, bool) override {
    fds.push_back(fnd::WaitDescriptor{fd_, POLLIN, 0});
    return -1;
  }
  void dispatch(const fnd::WaitDescriptor* fds, size_t count) override {
    if (count == 1 && (fds[0].revents & POLLIN)) ++readySeen;
  }
  int readySeen = 0;

 private:
  int fd_;
};

struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  int fds[2];
};

TEST(LoopSources, AReadyDescriptorEndsTheWaitAndReachesItsSource) {
  Pipe p;
  int seen = 0;
  fnd::WakeCounts counts;
  std::thread owner([&] {
    auto& loop = fnd::RunLoop::current();
    auto source = std::make_shared<PipeSource>(p.fds[0]);
    fnd::addRunLoopSource(loop, source);
    std::thread writer([&] { ASSERT_EQ(::write(p.fds[1], "x", 1), 1); });
    // Nothing else can end this wait within the hour.
    loop.runOnce(fnd::kDefaultRunLoopMode, 3600);
    writer.join();
    seen = source->readySeen;
    counts = fnd::runLoopWakeCounts(loop);
    fnd::removeRunLoopSource(loop, source.get());
  });
  owner.join();
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(counts.forSources, 1u);
  EXPECT_EQ(counts.empty, 0u);
}

// Work posted from another thread ends a wait that watches descriptors too,
// and a due timer ends it on time: a quiet loop only wakes for a reason.
TEST(LoopSources, PostedWorkAndTimersEndAWaitOnDescriptors) {
  Pipe p;
  std::vector<std::string> log;
  fnd::WakeCounts counts;
  std::thread owner([&] {
    auto& loop = fnd::RunLoop::current();
    auto source = std::make_shared<PipeSource>(p.fds[0]);
    fnd::addRunLoopSource(loop, source);
    std::thread poster([&] { loop.perform([&] { log.push_back("posted"); }); });
    while (log.empty()) loop.runOnce(fnd::kDefaultRunLoopMode, 3600);
    poster.join();
    int fires = 0;
    auto timer = loop.scheduleTimer(0.005, true, [&](fnd::Timer&) { ++fires; });
    while (fires < 5) loop.runOnce(fnd::kDefaultRunLoopMode, 3600);
    timer->invalidate();
    log.push_back("fired " + std::to_string(fires));
    counts = fnd::runLoopWakeCounts(loop);
    fnd::removeRunLoopSource(loop, source.get());
  });
  owner.join();
  EXPECT_EQ(log, (std::vector<std::string>{"posted", "fired 5"}));
  EXPECT_EQ(counts.forSources, 0u);
  EXPECT_EQ(counts.empty, 0u);
  EXPECT_GE(counts.forTimers, 4u);
}

// Sources come and go on the loop's thread while other threads wake it: no
// wake is lost and none reaches a closed descriptor.
TEST(LoopSources, SourcesComeAndGoWhileOtherThreadsWake) {
  Pipe p;
  std::atomic<fnd::RunLoop*> loop{nullptr};
  std::atomic<bool> stop{false};
  std::atomic<bool> wakerDone{false};
  std::atomic<int> ran{0};
  std::thread owner([&] {
    auto& l = fnd::RunLoop::current();
    loop = &l;
    for (int i = 0; i < 2000; ++i) {
      auto source = std::make_shared<PipeSource>(p.fds[0]);
      fnd::addRunLoopSource(l, source);
      l.runOnce(fnd::kDefaultRunLoopMode, 0.001);
      fnd::removeRunLoopSource(l, source.get());
      l.runOnce(fnd::kDefaultRunLoopMode, 0.001);
    }
    stop = true;
    // The loop goes with this thread: outlive the waker and run its last posts.
    while (!wakerDone) l.runOnce(fnd::kDefaultRunLoopMode, 0.001);
    l.drain();
  });
  while (!loop) std::this_thread::yield();
  int posted = 0;
  std::thread waker([&] {
    while (!stop) {
      loop.load()->perform([&] { ++ran; });
      ++posted;
    }
    wakerDone = true;
  });
  owner.join();
  waker.join();
  EXPECT_EQ(ran.load(), posted);
}

}  // namespace
