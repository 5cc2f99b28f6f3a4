// How what a request thread hands to the main thread gets there: gathered
// while a stream event is handled and posted as one task (on the network
// thread, once per turn of its loop), and the response-cache entries that
// thread writes between requests.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Class/RUXI-network/NQ/NQCacheDelegate.h"
#include "Class/RUXI-network/NQ/NQHTTPRequestState.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/RunLoop.h"

namespace nq {

namespace {

struct GatheredDeliveries {
  int depth = 0;
  bool isNetworkThread = false;
  bool flushQueued = false;
  std::vector<std::function<void()>> pending;
  // Run on this thread once what is gathered has been posted.
  std::vector<std::function<void()>> after;
};

GatheredDeliveries& gathered() {
  thread_local GatheredDeliveries g;
  return g;
}

void runAfter(GatheredDeliveries& g) {
  for (auto& fn : std::exchange(g.after, {})) fn();
}

void flushGathered() {
  GatheredDeliveries& g = gathered();
  g.flushQueued = false;
  if (!g.pending.empty()) {
    fnd::RunLoop::main().perform([batch = std::exchange(g.pending, {})] {
      for (const auto& fn : batch) fn();
    });
  }
  runAfter(g);
}

}  // namespace

void markNetworkThread() { gathered().isNetworkThread = true; }

void performOnMainThread(std::function<void()> fn) {
  if (fnd::RunLoop::isMainThread()) {
    fn();
    return;
  }
  GatheredDeliveries& g = gathered();
  // Behind what is gathered and not yet posted, so that the order holds.
  if (g.depth > 0 || g.flushQueued) {
    g.pending.push_back(std::move(fn));
  } else {
    fnd::RunLoop::main().perform(std::move(fn));
  }
}

MainDeliveryBatch::MainDeliveryBatch() { ++gathered().depth; }

namespace {

// If no request follows, queued entries wait this long before they are written.
constexpr double kQueuedCacheEntriesDelay = 0.05;
// A larger body is written by the background queue: the network thread is not
// held up by it.
constexpr size_t kWrittenOnNetworkThreadLimit = 64 * 1024;

// Held weakly, as requests hold their cache: a cache let go writes what it
// still has queued as it goes.
struct QueuedCacheEntries {
  std::vector<std::weak_ptr<NQCacheDelegate>> caches;
  bool atEndOfTurn = false;
};

QueuedCacheEntries& queuedCacheEntries() {
  thread_local QueuedCacheEntries q;
  return q;
}

void writeQueuedCacheEntries() {
  QueuedCacheEntries& q = queuedCacheEntries();
  q.atEndOfTurn = false;
  fnd::RunLoop::current().cancelPerforms(&q);
  for (const auto& queued : std::exchange(q.caches, {})) {
    if (auto cache = queued.lock()) cache->writeStoredResponses();
  }
}

}  // namespace

void writeQueuedCacheEntriesSoon(const std::shared_ptr<NQCacheDelegate>& cache, size_t bodySize) {
  if (bodySize > kWrittenOnNetworkThreadLimit || !gathered().isNetworkThread) {
    fnd::globalQueue(fnd::QueuePriority::Background).async([cache] { cache->writeStoredResponses(); });
    return;
  }
  QueuedCacheEntries& q = queuedCacheEntries();
  auto same = [&cache](const std::weak_ptr<NQCacheDelegate>& queued) {
    return !queued.owner_before(cache) && !cache.owner_before(queued);
  };
  if (std::none_of(q.caches.begin(), q.caches.end(), same)) q.caches.push_back(cache);
  fnd::RunLoop& loop = fnd::RunLoop::current();
  if (!loop.hasPendingPerforms(&q)) loop.performAfterDelay(&q, kQueuedCacheEntriesDelay, writeQueuedCacheEntries);
}

void writeQueuedCacheEntriesAfterThisTurn() {
  QueuedCacheEntries& q = queuedCacheEntries();
  if (q.caches.empty() || q.atEndOfTurn) return;
  q.atEndOfTurn = true;
  fnd::RunLoop::current().performAtEndOfTurn(writeQueuedCacheEntries);
}

void performAfterMainDeliveries(std::function<void()> fn) {
  GatheredDeliveries& g = gathered();
  if (g.depth > 0 || g.flushQueued) {
    g.after.push_back(std::move(fn));
  } else {
    fn();
  }
}

MainDeliveryBatch::~MainDeliveryBatch() {
  GatheredDeliveries& g = gathered();
  if (--g.depth > 0 || g.flushQueued) return;
  if (g.pending.empty()) {
    runAfter(g);
    return;
  }
  if (g.isNetworkThread) {
    // The network thread posts at the end of its loop's turn: the stream events
    // curl produced together (the head, the body, the end) and the reading of a
    // finished reply reach the main thread as one task. A task on its own loop
    // wakes nothing.
    // Background work until the deliveries are on the main loop, so a test's
    // virtual clock (and its wait for idle threads) waits for them.
    g.flushQueued = true;
    fnd::Activity::begin();
    fnd::RunLoop::current().perform([] {
      flushGathered();
      fnd::Activity::end();
    });
    return;
  }
  flushGathered();
}

}  // namespace nq
