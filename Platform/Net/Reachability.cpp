#include "Platform/Net/Reachability.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/URLParts.h"
#include "Platform/Foundation/ResetHooks.h"

namespace net {

struct Reachability::State : std::enable_shared_from_this<Reachability::State> {
  std::string host;  // "" for the internet at large
  std::mutex mutex;
  fnd::RunLoop* loop = nullptr;
  ChangeCallback callback;
  std::weak_ptr<Reachability> owner;
  bool running = false;
  std::optional<NetworkStatus> last;
  std::atomic<int> resolved{-1};  // -1 not tried, 0 failed, 1 resolved

  void check();
  void report(NetworkStatus status);
};

namespace {

std::mutex gStatusMutex;
std::optional<NetworkStatus> gForcedStatus;
std::vector<std::weak_ptr<Reachability::State>> gRunning;
bool gWatcherStarted = false;

bool isLoopbackName(const std::string& host) {
  return host == "localhost" || fnd::hasSuffix(host, ".localhost") || fnd::hasPrefix(host, "127.") || host == "::1";
}

// The interface state: an interface up, running and addressed (loopback apart).
NetworkStatus interfaceStatus(bool loopbackHost) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkStatus::NotReachable;
  NetworkStatus best = NetworkStatus::NotReachable;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || !(a->ifa_flags & IFF_UP)) continue;
    int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    bool loopback = a->ifa_flags & IFF_LOOPBACK;
    if (loopback != loopbackHost) continue;
    if (!loopback && !(a->ifa_flags & IFF_RUNNING)) continue;
    std::string name = a->ifa_name ? a->ifa_name : "";
    bool mobile = fnd::hasPrefix(name, "wwan") || fnd::hasPrefix(name, "ppp") || fnd::hasPrefix(name, "wwp");
    NetworkStatus s = mobile ? NetworkStatus::ReachableViaWWAN : NetworkStatus::ReachableViaWiFi;
    if (static_cast<int>(s) > static_cast<int>(best)) best = s;  // Wi-Fi wins over mobile data
  }
  freeifaddrs(list);
  return best;
}

// The interface state as last read, per kind of host (other, loopback), kept
// while the kernel watcher runs and has reported no change since: a status
// asked on every request then costs no interface listing.
std::atomic<bool> gWatching{false};
std::atomic<uint64_t> gInterfaceChanges{0};
struct KnownStatus {
  bool known = false;
  uint64_t changes = 0;
  NetworkStatus status = NetworkStatus::NotReachable;
};
KnownStatus gKnownStatus[2];  // guarded by gStatusMutex

NetworkStatus currentInterfaceStatus(bool loopbackHost) {
  if (!gWatching.load()) return interfaceStatus(loopbackHost);
  const uint64_t changes = gInterfaceChanges.load();
  {
    std::lock_guard<std::mutex> lock(gStatusMutex);
    const KnownStatus& k = gKnownStatus[loopbackHost ? 1 : 0];
    if (k.known && k.changes == changes) return k.status;
  }
  NetworkStatus s = interfaceStatus(loopbackHost);
  std::lock_guard<std::mutex> lock(gStatusMutex);
  // Read before the listing: a change reported meanwhile makes the next ask list again.
  gKnownStatus[loopbackHost ? 1 : 0] = KnownStatus{true, changes, s};
  return s;
}

std::vector<std::shared_ptr<Reachability::State>> runningStates() {
  std::lock_guard<std::mutex> lock(gStatusMutex);
  std::vector<std::shared_ptr<Reachability::State>> out;
  gRunning.erase(std::remove_if(gRunning.begin(), gRunning.end(),
                                [&](const auto& w) {
                                  auto s = w.lock();
                                  if (s) out.push_back(s);
                                  return !s;
                                }),
                 gRunning.end());
  return out;
}

// Watches the kernel's link and address changes and re-checks every running
// monitor. Lives for the process; without netlink no changes are seen.
void startWatcherLocked() {
  if (gWatcherStarted) return;
  gWatcherStarted = true;
  int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return;
  sockaddr_nl addr{};
  addr.nl_family = AF_NETLINK;
  addr.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return;
  }
  gWatching = true;
  std::thread([fd] {
    char buf[8192];
    while (true) {
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == ENOBUFS) n = 0;  // changes were lost: as good as a change
      if (n < 0) {
        gWatching = false;
        return;
      }
      ++gInterfaceChanges;
      for (auto& s : runningStates()) s->check();
    }
  }).detach();
}

}  // namespace

static NetworkStatus computeStatus(const std::string& host, int resolved) {
  {
    std::lock_guard<std::mutex> lock(gStatusMutex);
    if (gForcedStatus) return *gForcedStatus;
  }
  bool loopback = !host.empty() && isLoopbackName(host);
  NetworkStatus s = currentInterfaceStatus(loopback);
  if (s != NetworkStatus::NotReachable && !host.empty() && resolved == 0) return NetworkStatus::NotReachable;
  return s;
}

void Reachability::State::check() {
  std::optional<NetworkStatus> forced;
  {
    std::lock_guard<std::mutex> lock(gStatusMutex);
    forced = gForcedStatus;
  }
  auto self = shared_from_this();
  if (forced) {
    report(*forced);
    return;
  }
  if (host.empty() || isLoopbackName(host) || isIPAddress(host)) {
    if (!host.empty()) resolved = 1;
    report(computeStatus(host, resolved));
    return;
  }
  // Name resolution may take seconds: off the loop thread, counted as
  // background work so a test's virtual clock waits for it.
  fnd::Activity::begin();
  std::thread([self] {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    int rc = ::getaddrinfo(self->host.c_str(), nullptr, &hints, &result);
    if (result) freeaddrinfo(result);
    self->resolved = rc == 0 ? 1 : 0;
    self->report(computeStatus(self->host, self->resolved));
    fnd::Activity::end();
  }).detach();
}

void Reachability::State::report(NetworkStatus status) {
  std::lock_guard<std::mutex> lock(mutex);
  if (!running || !loop) return;
  std::weak_ptr<State> weak = weak_from_this();
  loop->perform(
      [weak, status] {
        auto s = weak.lock();
        if (!s) return;
        ChangeCallback cb;
        std::shared_ptr<Reachability> owner;
        {
          std::lock_guard<std::mutex> l(s->mutex);
          if (!s->running || (s->last && *s->last == status)) return;
          s->last = status;
          cb = s->callback;
          owner = s->owner.lock();
        }
        if (cb && owner) cb(*owner);
      },
      fnd::kDefaultRunLoopMode);
}

std::shared_ptr<Reachability> Reachability::forHostName(std::string hostName) {
  std::shared_ptr<Reachability> r(new Reachability());
  std::string h = fnd::toLower(fnd::trimWhitespace(hostName));
  if (!h.empty() && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  r->host_ = h;
  r->state_ = std::make_shared<State>();
  r->state_->host = h;
  return r;
}

std::shared_ptr<Reachability> Reachability::forInternetConnection() { return forHostName(""); }

Reachability::~Reachability() { stopNotifier(); }

NetworkStatus Reachability::currentReachabilityStatus() const {
  return computeStatus(state_->host, state_->resolved.load());
}

std::optional<NetworkStatus> Reachability::lastReportedStatus() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->last;
}

bool Reachability::startNotifier(fnd::RunLoop& loop, ChangeCallback callback) {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->running) return false;
    state_->running = true;
    state_->loop = &loop;
    state_->callback = std::move(callback);
    state_->owner = weak_from_this();
  }
  {
    std::lock_guard<std::mutex> lock(gStatusMutex);
    gRunning.push_back(state_);
    startWatcherLocked();
  }
  state_->check();
  return true;
}

void Reachability::stopNotifier() {
  if (!state_) return;
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->running = false;
  state_->callback = nullptr;
}

bool Reachability::isNotifierRunning() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->running;
}

void Reachability::forceStatusForTesting(std::optional<NetworkStatus> status) {
  {
    std::lock_guard<std::mutex> lock(gStatusMutex);
    gForcedStatus = status;
  }
  for (auto& s : runningStates()) s->check();
}

}  // namespace net

// Back to the first state between tests.
RUXI_RESET_HOOK(ForcedReachability, 0) { net::Reachability::forceStatusForTesting(std::nullopt); }
