#include "Platform/Net/StreamEngine.h"

#include <curl/curl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/StreamTransfer.h"

namespace net {

namespace {

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::map<const fnd::RunLoop*, std::weak_ptr<StreamEngine>>& registry() {
  static std::map<const fnd::RunLoop*, std::weak_ptr<StreamEngine>> r;
  return r;
}

class EngineWaiter : public fnd::RunLoop::Waiter {
 public:
  explicit EngineWaiter(std::shared_ptr<StreamEngine> engine) : engine_(std::move(engine)) {}
  void wait(double timeoutSeconds) override { engine_->pollAndPerform(timeoutSeconds); }
  void wake() override { engine_->wake(); }
  void poll() override { engine_->performIfAttached(); }

 private:
  std::shared_ptr<StreamEngine> engine_;
};

}  // namespace

std::shared_ptr<StreamEngine> StreamEngine::forLoop(fnd::RunLoop& loop) {
  if (auto e = existing(loop)) return e;
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
  auto engine = std::make_shared<StreamEngine>(loop);
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry()[&loop] = engine;
  }
  loop.setWaiter(std::make_unique<EngineWaiter>(engine));
  return engine;
}

std::shared_ptr<StreamEngine> StreamEngine::existing(const fnd::RunLoop& loop) {
  std::lock_guard<std::mutex> lock(registryMutex());
  auto it = registry().find(&loop);
  return it == registry().end() ? nullptr : it->second.lock();
}

StreamEngine::StreamEngine(fnd::RunLoop& loop) : loop_(&loop) {
  multi_ = curl_multi_init();
  // One exchange per connection at a time, as the platform's HTTP/1.1 streams do.
  curl_multi_setopt(multi_, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_NOTHING));
  // Posting work to the loop wakes its poll through an eventfd: one counter
  // write, cheaper for the posting thread (the main thread starting a request)
  // than curl's own wake-up, a byte sent over a socket pair.
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

StreamEngine::~StreamEngine() {
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    auto it = registry().find(loop_);
    if (it != registry().end() && it->second.expired()) registry().erase(it);
  }
  for (auto& t : transfers_) {
    if (t->added) {
      curl_multi_remove_handle(multi_, t->easy);
      t->added = false;
    }
  }
  transfers_.clear();
  curl_multi_cleanup(multi_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void StreamEngine::attach(const std::shared_ptr<HTTPReadStream::Transfer>& t) {
  t->engine = weak_from_this();
  transfers_.push_back(t);
  attachedSincePerform_ = true;
  if (curl_multi_add_handle(multi_, t->easy) == CURLM_OK) {
    t->added = true;
  } else {
    t->finished(CURLE_FAILED_INIT);
  }
  // On the loop's own thread curl is asked before the loop next sleeps, and a
  // newly added transfer makes that wait end at once.
  if (!loop_->isCurrentThread()) wake();
}

void StreamEngine::wake() {
  if (wakeFd_ < 0) {
    curl_multi_wakeup(multi_);
    return;
  }
  // A loop that is not asleep in its poll looks at its work before it polls
  // again: only a sleeping one needs the eventfd written.
  if (pollState_.exchange(kWoken) != kPolling) return;
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

bool StreamEngine::noteConnectionKey(const std::string& key) { return !seenKeys_.insert(key).second; }

void StreamEngine::pollAndPerform(double timeoutSeconds) {
  int ms;
  if (timeoutSeconds < 0) {
    ms = 3600 * 1000;
  } else {
    ms = static_cast<int>(std::min(std::ceil(timeoutSeconds * 1000.0), 3600.0 * 1000.0));
  }
  if (ms > 0) {
    if (wakeFd_ >= 0) {
      // The write that ended the last poll is read now, after the work it
      // woke the loop for rather than before.
      if (wakeToSpend_) {
        uint64_t count = 0;
        [[maybe_unused]] ssize_t n = ::read(wakeFd_, &count, sizeof count);
        wakeToSpend_ = false;
      }
      uint32_t awake = kAwake;
      // A wake since the loop last looked at its work ends this wait at once.
      if (pollState_.compare_exchange_strong(awake, kPolling)) {
        curl_waitfd wakeUp{wakeFd_, CURL_WAIT_POLLIN, 0};
        curl_multi_poll(multi_, &wakeUp, 1, ms, nullptr);
        if (wakeUp.revents) wakeToSpend_ = true;
      }
      pollState_.store(kAwake);
    } else {
      curl_multi_poll(multi_, nullptr, 0, ms, nullptr);
    }
  }
  performNow();
}

void StreamEngine::performIfAttached() {
  if (attachedSincePerform_) performNow();
}

void StreamEngine::performNow() {
  if (inPerform_) return;
  attachedSincePerform_ = false;
  auto keep = shared_from_this();
  inPerform_ = true;
  int running = 0;
  curl_multi_perform(multi_, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    HTTPReadStream::Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    CURLcode code = msg->data.result;
    if (t) t->finished(code);
  }
  inPerform_ = false;
  finishPerform();
}

void StreamEngine::finishPerform() {
  // Work that may not run inside curl's callbacks: pause changes, teardown of
  // closed streams, and queuing events.
  std::vector<std::shared_ptr<HTTPReadStream::Transfer>> live;
  live.reserve(transfers_.size());
  auto list = transfers_;
  for (auto& t : list) {
    if (t->dead) {
      t->teardown();
      continue;
    }
    if (t->pauseChangePending) t->applyPause();
    if (t->dirty) {
      t->dirty = false;
      t->signal();
    }
  }
  for (auto& t : transfers_) {
    if (!t->dead && t->easy) live.push_back(t);
  }
  transfers_.swap(live);
}

}  // namespace net

RUXI_STATELESS(StreamEngines, "one engine per run loop, held weakly: it goes with the streams it moves");
