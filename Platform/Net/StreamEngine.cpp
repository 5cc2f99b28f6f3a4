#include "Platform/Net/StreamEngine.h"

// The engine hands curl its sockets through curl_multi_socket_all, which runs
// every transfer as curl_multi_perform does and then reports each transfer's
// sockets to the socket callback; curl marks it as superseded by the
// event-driven call, whose per-socket bookkeeping the engine does not need.
#define CURL_DISABLE_DEPRECATION 1
#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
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

double realNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

// The engine as its loop's source. The loop holds it, and it holds the
// engine: an engine lives as long as its loop.
class StreamEngine::LoopSource : public fnd::RunLoopSource {
 public:
  explicit LoopSource(std::shared_ptr<StreamEngine> engine) : engine_(std::move(engine)) {}
  double prepare(std::vector<fnd::WaitDescriptor>& fds, bool) override { return engine_->prepareWait(fds); }
  void dispatch(const fnd::WaitDescriptor* fds, size_t count) override { engine_->afterWait(fds, count); }
  void poll() override { engine_->performIfAttached(); }

 private:
  std::shared_ptr<StreamEngine> engine_;
};

std::shared_ptr<StreamEngine> StreamEngine::forLoop(fnd::RunLoop& loop) {
  if (auto e = existing(loop)) return e;
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
  auto engine = std::make_shared<StreamEngine>(loop);
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry()[&loop] = engine;
  }
  fnd::addRunLoopSource(loop, std::make_shared<LoopSource>(engine));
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
  curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &StreamEngine::onSocket);
  curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
}

int StreamEngine::onSocket(void*, int socket, int what, void* engine, void*) {
  auto* self = static_cast<StreamEngine*>(engine);
  switch (what) {
    case CURL_POLL_IN: self->sockets_[socket] = POLLIN; break;
    case CURL_POLL_OUT: self->sockets_[socket] = POLLOUT; break;
    case CURL_POLL_INOUT: self->sockets_[socket] = POLLIN | POLLOUT; break;
    default: self->sockets_.erase(socket); break;  // CURL_POLL_REMOVE
  }
  return 0;
}

double StreamEngine::prepareWait(std::vector<fnd::WaitDescriptor>& fds) {
  for (const auto& [socket, events] : sockets_) fds.push_back(fnd::WaitDescriptor{socket, events, 0});
  long ms = -1;
  curl_multi_timeout(multi_, &ms);
  curlDeadline_ = ms < 0 ? -1 : realNow() + ms / 1000.0;
  return ms < 0 ? -1 : ms / 1000.0;
}

void StreamEngine::afterWait(const fnd::WaitDescriptor* fds, size_t count) {
  bool ready = !transfers_.empty();
  for (size_t i = 0; i < count; ++i) {
    if (fds[i].revents & POLLNVAL) sockets_.erase(fds[i].fd);  // closed under curl: stop watching it
    if (fds[i].revents) ready = true;
  }
  if (curlDeadline_ >= 0 && realNow() >= curlDeadline_) ready = true;
  if (ready) performNow();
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

void StreamEngine::wake() { loop_->wake(); }

bool StreamEngine::noteConnectionKey(const std::string& key) { return !seenKeys_.insert(key).second; }

void StreamEngine::performIfAttached() {
  if (attachedSincePerform_) performNow();
}

void StreamEngine::performNow() {
  if (inPerform_) return;
  attachedSincePerform_ = false;
  auto keep = shared_from_this();
  inPerform_ = true;
  int running = 0;
  // Runs every transfer, then tells the socket callback which sockets each
  // one waits on now.
  curl_multi_socket_all(multi_, &running);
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

RUXI_STATELESS(StreamEngines,
               "one engine per run loop, held by the loop as one of its sources; each test ends its own transfers");
