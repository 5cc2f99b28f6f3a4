/*
 * Reads HTTP/1.x requests off raw sockets and hands each to the test's script, which answers
 * through the Connection with whatever bytes it likes. The accept thread makes a Connection and a
 * thread for each socket; that thread parses a request, records it, runs the script and repeats
 * until the connection or the server ends. The server's mutex guards the requests, the lists and
 * the release flag, and each Connection has its own mutex for its descriptor; where both are held,
 * the server's is taken first. A script may block until release() or stop(), while the test runs
 * the main loop until enough requests have come.
 */
#include "tests/support/ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <strings.h>

#include "Platform/Foundation/RunLoop.h"
#include "tests/support/LoopbackListener.h"

namespace testsupport {

namespace {

bool iequals(std::string_view a, std::string_view b) {
  // The equal sizes are checked first, since the views need not end in a NUL and the comparison
  // must stay inside both.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

// Reads until `buffer` holds `needed` bytes or the peer goes; false on EOF/error.
bool fill(int fd, std::string& buffer, size_t needed) {
  char chunk[16384];
  while (buffer.size() < needed) {
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // One read may bring more than was needed. The surplus stays in the buffer for the next line,
    // body or request.
    buffer.append(chunk, static_cast<size_t>(n));
  }
  return true;
}

bool readLine(int fd, std::string& buffer, std::string& line) {
  while (true) {
    size_t eol = buffer.find("\r\n");
    if (eol != std::string::npos) {
      line = buffer.substr(0, eol);
      buffer.erase(0, eol + 2);
      return true;
    }
    if (buffer.size() > (1u << 20)) return false;
    // Asking for one byte more than is held means waiting for whatever arrives next.
    if (!fill(fd, buffer, buffer.size() + 1)) return false;
  }
}

}  // namespace

std::string ScriptedServer::Request::header(std::string_view name) const {
  // The first field of that name wins. A missing field and an empty one both give an empty string;
  // hasHeader() tells them apart.
  for (const auto& [n, v] : headers) {
    if (iequals(n, name)) return v;
  }
  return {};
}

bool ScriptedServer::Request::hasHeader(std::string_view name) const {
  for (const auto& f : headers) {
    if (iequals(f.first, name)) return true;
  }
  return false;
}

bool ScriptedServer::Connection::send(std::string_view bytes) {
  // Held until all the bytes are out, so two sends on one connection do not mix.
  std::lock_guard<std::mutex> lock(mutex_);
  while (!bytes.empty()) {
    if (fd_ < 0) return false;
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool ScriptedServer::Connection::respond(int status, std::string_view body, const Fields& fields) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
  bool hasLength = false;
  for (const auto& [n, v] : fields) {
    head += n + ": " + v + "\r\n";
    // A script that gives its own length or transfer coding keeps it, so it can announce a length
    // that differs from the body.
    if (iequals(n, "Content-Length") || iequals(n, "Transfer-Encoding")) hasLength = true;
  }
  if (!hasLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  head += "\r\n";
  return send(head + std::string(body));
}

bool ScriptedServer::Connection::respondChunked(int status, const std::vector<std::string>& chunks,
                                                const Fields& fields) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
  for (const auto& [n, v] : fields) head += n + ": " + v + "\r\n";
  head += "Transfer-Encoding: chunked\r\n\r\n";
  if (!send(head)) return false;
  for (const auto& c : chunks) {
    // An empty chunk would be written with size 0, which is the mark for the end of the body.
    if (c.empty()) continue;
    char size[32];
    // Chunk sizes are hexadecimal: 26 bytes are announced as "1a".
    snprintf(size, sizeof size, "%zx\r\n", c.size());
    if (!send(std::string(size) + c + "\r\n")) return false;
  }
  return send("0\r\n\r\n");
}

void ScriptedServer::Connection::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ < 0) return;
  ::shutdown(fd_, SHUT_WR);
  // Let the peer read what was sent before the socket goes.
  char sink[4096];
  pollfd p{fd_, POLLIN, 0};
  // Ends at the peer's close, at the first 20 ms without input, or after 50 reads. Draining
  // matters because closing a socket with unread bytes can reset the connection and lose the
  // reply.
  for (int i = 0; i < 50 && ::poll(&p, 1, 20) > 0; ++i) {
    if (::recv(fd_, sink, sizeof sink, 0) <= 0) break;
  }
  ::close(fd_);
  fd_ = -1;
}

void ScriptedServer::Connection::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ < 0) return;
  // Lingering with a time of zero makes the close send a reset instead of the orderly end that
  // close() gives.
  linger l{1, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  ::close(fd_);
  fd_ = -1;
}

bool ScriptedServer::Connection::isClosed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fd_ < 0;
}

bool ScriptedServer::Connection::waitForRelease() {
  std::unique_lock<std::mutex> lock(server_->mutex_);
  // stop() wakes this wait too, as it could not join the thread otherwise; the result is then
  // false unless release() came before. The flag stays set, so later waits return at once.
  server_->releaseCv_.wait(lock, [&] { return server_->released_ || server_->stopped_; });
  return server_->released_;
}

void ScriptedServer::Connection::pause(double seconds) {
  std::unique_lock<std::mutex> lock(server_->mutex_);
  // Only stop() cuts the pause short; release() wakes the thread, but it goes back to waiting for
  // the remaining time.
  server_->releaseCv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return server_->stopped_.load(); });
}

ScriptedServer::ScriptedServer(Script script) : script_(std::move(script)) {
  listenFd_ = listenOnLoopback(128, &port_);
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

ScriptedServer::~ScriptedServer() { stop(); }

std::string ScriptedServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int ScriptedServer::requestsReceived() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(requests_.size());
}

bool ScriptedServer::runMainLoopUntilRequests(int count, double timeout) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A nonzero awaitedRequests_ means an Activity is open. Whoever sets it back to 0 under the
    // lock, serve() or the code below, also calls end(), so each begin() gets one end().
    if (static_cast<int>(requests_.size()) < count && awaitedRequests_ == 0) {
      awaitedRequests_ = count;
      fnd::Activity::begin();
    }
  }
  fnd::RunLoop::main().runUntil([&] { return requestsReceived() >= count; }, timeout);
  std::lock_guard<std::mutex> lock(mutex_);
  if (awaitedRequests_ > 0) {  // gave up before the server read them
    awaitedRequests_ = 0;
    fnd::Activity::end();
  }
  // The loop stops at count or more, but only the exact number is a success: a surplus request
  // gives false.
  return static_cast<int>(requests_.size()) == count;
}

std::vector<ScriptedServer::Request> ScriptedServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void ScriptedServer::release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so a waiter cannot test the old value and then miss the notification.
    released_ = true;
  }
  releaseCv_.notify_all();
}

void ScriptedServer::stop() {
  if (stopped_.exchange(true)) return;
  {
    // stopped_ was set without this lock. Taking it before notifying makes sure that a waiter
    // which has just tested the flag is already asleep and gets woken.
    std::lock_guard<std::mutex> lock(mutex_);
    releaseCv_.notify_all();
  }
  releaseCv_.notify_all();
  stopListening(listenFd_, acceptThread_);
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& c : open_) {
      std::lock_guard<std::mutex> cl(c->mutex_);
      // Only a shutdown, which makes a blocked recv return; the connection's own thread still
      // closes the descriptor.
      if (c->fd_ >= 0) ::shutdown(c->fd_, SHUT_RDWR);
    }
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
}

void ScriptedServer::acceptLoop() {
  while (!stopped_) {
    int fd = acceptConnection(listenFd_);
    if (fd < 0) return;
    if (stopped_) {
      ::close(fd);
      return;
    }
    // Small writes go out at once, so pieces the script sends one by one are not held back to be
    // joined.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto c = std::make_shared<Connection>();
    c->server_ = this;
    c->fd_ = fd;
    c->number_ = ++connections_;
    std::lock_guard<std::mutex> lock(mutex_);
    // Closed connections stay in this list with a descriptor of -1, which stop() checks for.
    open_.push_back(c);
    threads_.emplace_back([this, c] { serve(c); });
  }
}

void ScriptedServer::serve(std::shared_ptr<Connection> c) {
  int fd;
  {
    std::lock_guard<std::mutex> lock(c->mutex_);
    // Reading uses this copy and does not hold the connection's mutex, so a blocked read does not
    // keep others from sending or shutting down. The loop checks isClosed() before reading the
    // next request.
    fd = c->fd_;
  }
  std::string buffer;
  int index = 0;
  while (!stopped_ && !c->isClosed()) {
    Request r;
    std::string line;
    if (!readLine(fd, buffer, line)) break;
    if (line.empty()) continue;  // tolerate a stray CRLF between requests
    size_t s1 = line.find(' '), s2 = line.rfind(' ');
    // The target lies between the first and the last space, so a line with fewer than two spaces
    // ends the connection.
    if (s1 == std::string::npos || s2 == s1) break;
    r.method = line.substr(0, s1);
    r.target = line.substr(s1 + 1, s2 - s1 - 1);
    r.version = line.substr(s2 + 1);
    bool ok = true;
    while (true) {
      if (!readLine(fd, buffer, line)) {
        ok = false;
        break;
      }
      if (line.empty()) break;
      size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      r.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    if (!ok) break;
    // Has to go out before the body is read, because a client that sent this field may hold its
    // body back until then.
    if (iequals(r.header("Expect"), "100-continue")) c->send("HTTP/1.1 100 Continue\r\n\r\n");
    if (iequals(r.header("Transfer-Encoding"), "chunked")) {
      while (true) {
        if (!readLine(fd, buffer, line)) {
          ok = false;
          break;
        }
        // The conversion stops at the first character that is not hexadecimal, so "1a;x=1" gives
        // 26 and the chunk extension is ignored.
        size_t size = std::strtoul(line.c_str(), nullptr, 16);
        if (size == 0) {
          readLine(fd, buffer, line);
          break;
        }
        // Two bytes more than the data, for the line end that follows each chunk.
        if (!fill(fd, buffer, size + 2)) {
          ok = false;
          break;
        }
        r.body += buffer.substr(0, size);
        buffer.erase(0, size + 2);
      }
    } else if (r.hasHeader("Content-Length")) {
      size_t length = std::strtoul(r.header("Content-Length").c_str(), nullptr, 10);
      if (!fill(fd, buffer, length)) ok = false;
      if (ok) {
        r.body = buffer.substr(0, length);
        buffer.erase(0, length);
      }
    }
    if (!ok) break;
    r.connection = c->number();
    r.indexOnConnection = ++index;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Recorded before the script runs, so a request whose answer is still held back by
      // waitForRelease() already counts.
      requests_.push_back(r);
      if (awaitedRequests_ > 0 && static_cast<int>(requests_.size()) >= awaitedRequests_) {
        awaitedRequests_ = 0;
        fnd::Activity::end();  // wakes the main loop
      }
    }
    script_(*c, r);
    // HTTP/1.1 connections stay open unless the client asks for a close; HTTP/1.0 ones close
    // unless it asks for keep-alive.
    bool closeAfter = iequals(r.header("Connection"), "close") ||
                      (r.version == "HTTP/1.0" && !iequals(r.header("Connection"), "keep-alive"));
    if (closeAfter) c->close();
  }
  // Does nothing if the script has already closed or reset the connection.
  c->close();
}

std::string ScriptedServer::reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    // A status not listed still gets a word, so the status line keeps its three parts.
    default: return "Status";
  }
}

}  // namespace testsupport
