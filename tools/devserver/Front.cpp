// The plain-HTTP listener: a watcher thread reads requests whole, a bounded
// pool of workers answers them (Front.h).
#include "tools/devserver/Front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "tools/devserver/DevServer.h"

namespace devserver {

using FrontClock = std::chrono::steady_clock;

// A connection the watcher or a worker holds.
struct FrontConnection {
  int fd = -1;
  enum class State { Waiting, Head, Body, Busy } state = State::Waiting;
  std::string in;   // bytes read and not yet answered
  size_t need = 0;  // bytes of the whole request, once its head is read
  size_t held = 0;  // of the buffer budget
  bool closeAfter = false;
  size_t answered = 0;
  FrontClock::time_point deadline;
};

namespace {

// Case-insensitive comparison of a header name.
bool frontSameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view frontTrim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The cores this process may run on (a service held to two of eight cores has two).
int frontUsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::thread::hardware_concurrency());
}

const char* frontReason(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 431: return "Request Header Fields Too Large";
    default: return "Service Unavailable";
  }
}

// A request read whole, answered by the library's request handling: reads
// come from the connection's buffer, writes go to the socket within a time.
class FrontStream final : public httplib::Stream {
 public:
  FrontStream(FrontConnection& connection, FrontClock::time_point writeDeadline)
      : connection_(connection), writeDeadline_(writeDeadline) {}

  bool is_readable() const override { return read_ < connection_.need; }
  bool is_writable() const override { return waitWritable(); }
  ssize_t read(char* ptr, size_t size) override {
    size_t n = std::min(size, connection_.need - read_);
    if (n == 0) return 0;
    std::memcpy(ptr, connection_.in.data() + read_, n);
    read_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    size_t sent = 0;
    while (sent < size) {
      ssize_t n = ::send(connection_.fd, ptr + sent, size - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!waitWritable()) return -1;
      } else {
        return -1;
      }
    }
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { address(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address(false, ip, port); }
  socket_t socket() const override { return connection_.fd; }

 private:
  bool waitWritable() const {
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(writeDeadline_ - FrontClock::now()).count();
      if (left <= 0) return false;
      pollfd p{connection_.fd, POLLOUT, 0};
      int r = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
      if (r > 0) return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
      if (r < 0 && errno != EINTR) return false;
    }
  }
  void address(bool peer, std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t length = sizeof addr;
    int r = peer ? ::getpeername(connection_.fd, reinterpret_cast<sockaddr*>(&addr), &length)
                 : ::getsockname(connection_.fd, reinterpret_cast<sockaddr*>(&addr), &length);
    if (r != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
      auto* a = reinterpret_cast<sockaddr_in*>(&addr);
      ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
      port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
      auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
      ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
      port = ntohs(a->sin6_port);
    }
    ip = text;
  }

  FrontConnection& connection_;
  FrontClock::time_point writeDeadline_;
  size_t read_ = 0;
};

// Runs each task at once on the thread that gives it: the accepting thread
// only hands connections to the watcher.
class FrontAcceptQueue final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

}  // namespace

RequestHead readRequestHead(const std::string& in) {
  RequestHead head;
  size_t end = in.find("\r\n\r\n");
  if (end == std::string::npos || end + 4 > kMaxRequestHeadBytes) {
    head.state = in.size() > kMaxRequestHeadBytes ? RequestHead::State::TooLarge : RequestHead::State::Partial;
    return head;
  }
  head.headEnd = end + 4;
  head.state = RequestHead::State::Whole;
  // Lines end with CR LF only: the library also ends them at a bare LF, and a line this
  // reading took as one (an Expect or a length behind it) must not be two there. A NUL
  // is refused too: the library reads a value only up to it, so a value this reading
  // takes as other ("100-continue" and more) would be an Expect there.
  for (size_t i = 0; i < end; ++i) {
    if ((in[i] == '\n' && (i == 0 || in[i - 1] != '\r')) || (in[i] == '\r' && in[i + 1] != '\n') || in[i] == '\0') {
      head.state = RequestHead::State::Bad;
      return head;
    }
  }
  bool sawLength = false;
  size_t pos = in.find("\r\n");  // after the request line
  while (pos != std::string::npos && pos < end) {
    size_t start = pos + 2;
    size_t lineEnd = in.find("\r\n", start);
    std::string_view line(in.data() + start, lineEnd - start);
    size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      std::string_view name = frontTrim(line.substr(0, colon)), value = frontTrim(line.substr(colon + 1));
      if (frontSameName(name, "Content-Length")) {
        bool digits =
            !value.empty() && value.size() <= 15 && value.find_first_not_of("0123456789") == std::string_view::npos;
        size_t n = 0;
        for (char ch : digits ? value : std::string_view()) n = n * 10 + static_cast<size_t>(ch - '0');
        // Two lengths that differ make the body's end unknown.
        if (!digits || (sawLength && n != head.contentLength)) head.state = RequestHead::State::Bad;
        head.contentLength = n;
        sawLength = true;
      } else if (frontSameName(name, "Transfer-Encoding") && !frontSameName(value, "identity")) {
        if (head.state == RequestHead::State::Whole) head.state = RequestHead::State::Chunked;
      } else if (frontSameName(name, "Expect") && frontSameName(value, "100-continue")) {
        // The watcher answers the one Expect line it takes out; a second one would reach the library.
        if (head.expectsContinue) head.state = RequestHead::State::Bad;
        head.expectsContinue = true;
        head.expectLineStart = start;
        head.expectLineEnd = lineEnd + 2;
      }
    }
    pos = lineEnd;
  }
  return head;
}

namespace {
// The front (its Impl) whose worker the calling thread is; nullptr on other threads.
void*& frontOfThisThread() {
  thread_local void* front = nullptr;
  return front;
}
}  // namespace

struct FrontServer::Impl {
  FrontServer& server;
  FrontLimits limits;
  int epoll = -1;
  int wake = -1;
  std::atomic<bool> stopping{false};
  std::thread watcher;
  std::vector<std::thread> workers;

  // The watcher's connections, by socket.
  std::unordered_map<int, std::unique_ptr<FrontConnection>> connections;
  size_t heldBytes = 0;  // the watcher's count of the buffer budget in use

  // Handed between threads.
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<FrontConnection*> requests;   // whole requests for the workers
  std::vector<int> accepted;               // new sockets for the watcher
  std::vector<FrontConnection*> returned;  // answered kept-alive connections for the watcher
  std::vector<FrontConnection*> finished;  // answered connections to close (the watcher owns them)

  Impl(FrontServer& s, FrontLimits l) : server(s), limits(l) {
    if (limits.workers <= 0) limits.workers = std::max(4, frontUsableCores());
    epoll = ::epoll_create1(EPOLL_CLOEXEC);
    wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll < 0 || wake < 0) throw std::runtime_error("cannot watch connections");
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = wake;
    ::epoll_ctl(epoll, EPOLL_CTL_ADD, wake, &e);
    watcher = std::thread([this] { watch(); });
    for (int i = 0; i < limits.workers; ++i) workers.emplace_back([this] { work(); });
  }

  ~Impl() {
    {
      // Under the lock: no worker lends its place (starting another) after this.
      std::lock_guard<std::mutex> hold(mutex);
      stopping = true;
    }
    signal();
    ready.notify_all();
    watcher.join();
    for (auto& w : workers) w.join();
    for (auto& [fd, c] : connections) ::close(fd);
    for (int fd : accepted) ::close(fd);
    ::close(epoll);
    ::close(wake);
  }

  void signal() {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake, &one, sizeof one);
  }

  void hand(int fd) {
    {
      std::lock_guard<std::mutex> hold(mutex);
      accepted.push_back(fd);
    }
    signal();
  }

  // ---- The watcher ----

  void watch() {
    std::vector<epoll_event> events(256);
    auto lastSweep = FrontClock::now();
    while (!stopping) {
      int n = ::epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 50);
      if (n < 0 && errno != EINTR) break;
      for (int i = 0; i < n; ++i) {
        int fd = events[static_cast<size_t>(i)].data.fd;
        if (fd == wake) {
          uint64_t count;
          while (::read(wake, &count, sizeof count) > 0) {
          }
          takeHanded();
          continue;
        }
        auto it = connections.find(fd);
        if (it != connections.end() && it->second->state != FrontConnection::State::Busy) readFrom(*it->second);
      }
      auto now = FrontClock::now();
      if (now - lastSweep >= std::chrono::milliseconds(50)) {
        lastSweep = now;
        sweep(now);
      }
    }
  }

  void takeHanded() {
    std::vector<int> fresh;
    std::vector<FrontConnection*> back, done;
    {
      std::lock_guard<std::mutex> hold(mutex);
      fresh.swap(accepted);
      back.swap(returned);
      done.swap(finished);
    }
    for (FrontConnection* c : done) drop(*c);
    for (int fd : fresh) admit(fd);
    for (FrontConnection* c : back) {
      release(*c);
      c->state = FrontConnection::State::Waiting;
      c->deadline = FrontClock::now() + std::chrono::milliseconds(limits.idleMillis);
      if (!watchFd(c->fd)) {
        drop(*c);
        continue;
      }
      // Bytes of the next request may be here already.
      advance(*c);
    }
  }

  bool watchFd(int fd) {
    epoll_event e{};
    e.events = EPOLLIN | EPOLLRDHUP;
    e.data.fd = fd;
    return ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &e) == 0;
  }

  void admit(int fd) {
    if (connections.size() >= limits.maxConnections) {
      // Room is made by the connection idle the longest; with none idle the new one is refused.
      FrontConnection* oldest = nullptr;
      for (auto& [key, c] : connections) {
        if (c->state == FrontConnection::State::Waiting && (!oldest || c->deadline < oldest->deadline)) {
          oldest = c.get();
        }
      }
      if (!oldest) {
        ::close(fd);
        return;
      }
      drop(*oldest);
    }
    int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto c = std::make_unique<FrontConnection>();
    c->fd = fd;
    c->deadline = FrontClock::now() + std::chrono::milliseconds(limits.headMillis);
    if (!watchFd(fd)) {
      ::close(fd);
      return;
    }
    connections.emplace(fd, std::move(c));
  }

  void drop(FrontConnection& c) {
    release(c);
    ::epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
    ::close(c.fd);
    connections.erase(c.fd);
  }

  void release(FrontConnection& c) {
    heldBytes -= std::min(heldBytes, c.held);
    c.held = 0;
  }

  void readFrom(FrontConnection& c) {
    char buffer[16384];
    for (;;) {
      ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        c.in.append(buffer, static_cast<size_t>(n));
        // Past the head's limit while the head is not whole: stop reading, advance answers.
        if (c.state != FrontConnection::State::Body && c.in.size() > kMaxRequestHeadBytes + sizeof buffer) break;
        if (c.state == FrontConnection::State::Body && c.in.size() >= c.need) break;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n < 0) return drop(c);
      // The peer sends no more: a request it sent whole is still answered, then the connection ends.
      c.closeAfter = true;
      if (advance(c) && c.state != FrontConnection::State::Busy) drop(c);
      return;
    }
    advance(c);
  }

  // Moves a connection on by what it has read: a head begun, a head whole, a body whole.
  // Answers false when the connection was refused and is gone.
  bool advance(FrontConnection& c) {
    using State = FrontConnection::State;
    auto now = FrontClock::now();
    if (c.state == State::Waiting) {
      // Blank lines before a request are allowed.
      size_t skip = 0;
      while (skip + 1 < c.in.size() && c.in[skip] == '\r' && c.in[skip + 1] == '\n') skip += 2;
      c.in.erase(0, skip);
      if (c.in.empty()) return true;
      c.state = State::Head;
      c.deadline = now + std::chrono::milliseconds(limits.headMillis);
    }
    if (c.state == State::Head) {
      RequestHead head = readRequestHead(c.in);
      switch (head.state) {
        case RequestHead::State::Partial: return true;
        case RequestHead::State::TooLarge: return refuse(c, 431, "请求头太大"), false;
        case RequestHead::State::Bad: return refuse(c, 400, "请求无法处理"), false;
        case RequestHead::State::Chunked: return refuse(c, 411, "请求需要 Content-Length"), false;
        case RequestHead::State::Whole: break;
      }
      size_t headEnd = head.headEnd;
      if (head.contentLength > server.payload_max_length_) {
        // The library answers it (413) from the head alone.
        c.need = headEnd;
        c.closeAfter = true;
        dispatch(c);
        return true;
      }
      if (head.expectsContinue) {
        c.in.erase(head.expectLineStart, head.expectLineEnd - head.expectLineStart);
        headEnd -= head.expectLineEnd - head.expectLineStart;
        static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        [[maybe_unused]] ssize_t n = ::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
      }
      c.need = headEnd + head.contentLength;
      if (heldBytes + c.need > limits.bufferBudget) return refuse(c, 503, "服务器忙，请稍后再试"), false;
      c.held = c.need;
      heldBytes += c.held;
      c.state = State::Body;
      c.deadline = now + std::chrono::milliseconds(limits.bodyMillis) +
                   std::chrono::milliseconds(1000 * static_cast<int64_t>(head.contentLength / 65536));
    }
    if (c.state == State::Body && c.in.size() >= c.need) dispatch(c);
    return true;
  }

  void dispatch(FrontConnection& c) {
    c.state = FrontConnection::State::Busy;
    ::epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
    {
      std::lock_guard<std::mutex> hold(mutex);
      requests.push_back(&c);
    }
    ready.notify_one();
  }

  // Answers the service's error envelope and closes (the rest of the request is not read).
  void refuse(FrontConnection& c, int status, const char* message) {
    httplib::Response res;
    replyError(res, status, status, message);
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + frontReason(status) +
                      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(res.body.size()) +
                      "\r\nConnection: close\r\n\r\n" + res.body;
    [[maybe_unused]] ssize_t n = ::send(c.fd, out.data(), out.size(), MSG_NOSIGNAL);
    drop(c);
  }

  // Closes the connections past their time: waiting for a request, its head or its body.
  void sweep(FrontClock::time_point now) {
    std::vector<FrontConnection*> late;
    for (auto& [fd, c] : connections) {
      if (c->state != FrontConnection::State::Busy && c->deadline <= now) late.push_back(c.get());
    }
    for (FrontConnection* c : late) {
      if (c->state == FrontConnection::State::Waiting) {
        drop(*c);
      } else {
        refuse(*c, 408, "请求超时");
      }
    }
  }

  // ---- The workers ----

  // Workers waiting for work done elsewhere (FrontWorkerWait): while one
  // waits, another thread answers in its place, so at least limits.workers
  // threads answer. A thread started so stays, an answering worker (the
  // waits are few: the media queue bounds them).
  int lent = 0;

  void lend() {
    std::lock_guard<std::mutex> hold(mutex);
    ++lent;
    if (!stopping && static_cast<int>(workers.size()) - lent < limits.workers) {
      workers.emplace_back([this] { work(); });
    }
  }
  void unlend() {
    std::lock_guard<std::mutex> hold(mutex);
    --lent;
  }

  void work() {
    frontOfThisThread() = this;
    for (;;) {
      FrontConnection* c = nullptr;
      {
        std::unique_lock<std::mutex> hold(mutex);
        ready.wait(hold, [this] { return stopping || !requests.empty(); });
        if (stopping) return;
        c = requests.front();
        requests.pop_front();
      }
      answer(*c);
    }
  }

  void answer(FrontConnection& c) {
    bool keep = false;
    {
      FrontStream stream(c, FrontClock::now() + std::chrono::milliseconds(limits.writeMillis));
      bool lastOne = c.closeAfter || stopping || ++c.answered >= limits.maxRequestsPerConnection;
      bool closed = false;
      bool ok = server.process_request(stream, lastOne, closed, nullptr);
      keep = ok && !closed && !lastOne;
    }
    c.in.erase(0, std::min(c.need, c.in.size()));
    c.need = 0;
    {
      std::lock_guard<std::mutex> hold(mutex);
      (keep ? returned : finished).push_back(&c);
    }
    signal();
  }
};

FrontServer::FrontServer(FrontLimits limits) : impl_(std::make_unique<Impl>(*this, limits)) {
  new_task_queue = [] { return new FrontAcceptQueue; };
  set_tcp_nodelay(true);
  // What the replies' Keep-Alive header says.
  set_keep_alive_max_count(impl_->limits.maxRequestsPerConnection);
  set_keep_alive_timeout(std::max(1, impl_->limits.idleMillis / 1000));
}

FrontServer::~FrontServer() { impl_.reset(); }

FrontWorkerWait::FrontWorkerWait() : front_(frontOfThisThread()) {
  if (front_) static_cast<FrontServer::Impl*>(front_)->lend();
}

FrontWorkerWait::~FrontWorkerWait() {
  if (front_) static_cast<FrontServer::Impl*>(front_)->unlend();
}

bool FrontServer::process_and_close_socket(socket_t sock) {
  impl_->hand(sock);
  return true;
}

// ---- In-process answers ----------------------------------------------------------------------------

namespace {

// A request read from a string, its reply written into one.
class StringStream final : public httplib::Stream {
 public:
  StringStream(const std::string& in, size_t need) : in_(in), need_(std::min(need, in.size())) {}
  bool is_readable() const override { return read_ < need_; }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    size_t n = std::min(size, need_ - read_);
    std::copy(in_.data() + read_, in_.data() + read_ + n, ptr);
    read_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    out.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 40000;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 8317;
  }
  socket_t socket() const override { return -1; }
  std::string out;

 private:
  const std::string& in_;
  size_t need_;
  size_t read_ = 0;
};

}  // namespace

std::string InProcessServer::answer(const std::string& in, size_t need) {
  StringStream stream(in, need);
  bool closed = false;
  process_request(stream, true, closed, nullptr);
  return std::move(stream.out);
}

}  // namespace devserver
