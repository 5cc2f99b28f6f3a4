// Process-wide state of the HTTP client, shared by the files that make up
// NQHTTPRequest. Made once, never destroyed (the network thread outlives every
// static destructor).
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-network/NQ/NQDataDecompressor.h"
#include "Class/RUXI-network/NQ/NQFileSupport.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Lock.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/OperationQueue.h"

// An open file a request writes to (body file, download files).
struct NQHTTPRequest::OutputFile {
  nqfile::File file;
};

// A proxy auto-configuration file being read from disk.
struct NQHTTPRequest::PACFileRead {
  int fd = -1;
  std::shared_ptr<fnd::Timer> timeout;
  std::shared_ptr<fnd::Timer> poll;
  ~PACFileRead();
};

namespace nq {

struct ClassState {
  // Connections lock: the pool, the running-request count, the indicator flag,
  // the counters and the shared queue's width.
  fnd::RecursiveLock connectionsLock;
  std::vector<NQConnectionRecordRef> pool;
  int runningRequestCount = 0;
  bool shouldUpdateNetworkActivityIndicator = true;
  uint64_t nextConnectionNumberToCreate = 0;
  uint64_t nextRequestID = 0;

  // Progress lock: setProgress deliveries and end-of-exchange bookkeeping.
  fnd::RecursiveLock progressLock;

  // Bandwidth-throttling lock (not recursive).
  fnd::Lock bandwidthThrottlingLock;
  unsigned long maxBandwidthPerSecond = 0;
  unsigned long bandwidthUsedInLastSecond = 0;
  std::optional<double> bandwidthMeasurementDate;
  std::deque<unsigned long> bandwidthUsageTracker;
  unsigned long averageBandwidthUsedPerSecond = 0;
  std::optional<double> throttleWakeUpTime;
  bool shouldThrottleBandwidthForWWANOnly = false;
  bool isOnWWANNow = false;

  fnd::RecursiveLock sessionCookiesLock;
  std::optional<std::vector<NQCookieRef>> sessionCookies;

  fnd::RecursiveLock sessionCredentialsLock;
  std::vector<NQSessionCredentialsRecordRef> sessionCredentialsStore;
  std::vector<NQSessionCredentialsRecordRef> sessionProxyCredentialsStore;

  // One request at a time looks for credentials and asks for them.
  fnd::RecursiveLock delegateAuthenticationLock;

  std::atomic<double> defaultTimeOutSeconds{10.0};

  // Class-wide synchronisation: user agent, default cache, network thread.
  std::recursive_mutex classSync;
  std::optional<std::string> defaultUserAgent;
  std::shared_ptr<NQCacheDelegate> defaultCache;
  fnd::RunLoop* networkLoop = nullptr;

  std::shared_ptr<fnd::OperationQueue> sharedQueue;

  // Reachability observation for the mobile-data limit.
  std::recursive_mutex reachabilityMutex;
  std::shared_ptr<void> reachabilityObservation;
};

ClassState& state();

// Closes a stream on the thread of the loop it belongs to.
void closeStreamOnItsLoop(std::shared_ptr<net::HTTPReadStream> stream, fnd::RunLoop* loop);

// Changes the shared queue's width (a request waiting on its PAC download
// holds a slot the download must not wait for).
void widenSharedQueue(int by);

// The one error of each of the codes 2, 3, 4, 5 and 9 (any other code: 9).
const fnd::ErrorRef& sharedError(int code);

// Runs fn on the main thread: at once when already there, else queued without
// waiting (gathered while a MainDeliveryBatch is open on this thread).
void performOnMainThread(std::function<void()> fn);

// While one is open on a thread other than the main one, what that thread hands
// to performOnMainThread is gathered, and the outermost batch posts it to the
// main loop as one task when it closes, in order: the request thread handles a
// stream event (and the locks it takes for it) without waking the main thread
// for each callback, and the main thread is woken once, after it.
// On the one network thread (its loop runs for the life of the process) the
// outermost batch leaves its posting to a task on that loop, so the batches
// of one turn of the loop are posted together.
void markNetworkThread();
// Runs fn on this thread once the deliveries gathered so far are posted to the
// main loop (at once when none are being gathered): work that must not hold
// them back.
void performAfterMainDeliveries(std::function<void()> fn);
// Response-cache entries queued on the network thread are written there while
// it waits for a server: at the end of the turn that sends the next request
// (after its bytes are on their way), or after a short delay when no request
// follows. Writing them on another thread instead takes a processor, and its
// file system calls (which the kernel does not interrupt), from the very
// threads a request hands over between. A large body (over 64 KB), or one
// queued on another thread, is written by the background queue.
void writeQueuedCacheEntriesSoon(const std::shared_ptr<NQCacheDelegate>& cache, size_t bodySize);
// Called by a request whose exchange this turn sends.
void writeQueuedCacheEntriesAfterThisTurn();
class MainDeliveryBatch {
 public:
  MainDeliveryBatch();
  ~MainDeliveryBatch();
  MainDeliveryBatch(const MainDeliveryBatch&) = delete;
  MainDeliveryBatch& operator=(const MainDeliveryBatch&) = delete;
};

}  // namespace nq
