/*
 * Accepts client connections on a loopback port and gives each a thread, which reads one request
 * head, checks the proxy credentials and then either opens a tunnel or sends a rewritten request
 * upstream. Both ways end in the same copy loop between the two sockets. The mutex guards the
 * expected credentials, the recorded heads and the lists of client sockets and threads, while the
 * counters are atomics. stop() ends the accept loop first, then shuts the client sockets down so
 * that blocked threads return, and joins them last.
 */
#include "tests/support/LoopbackProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tests/support/LoopbackListener.h"

namespace testsupport {

namespace {

bool sendAll(int fd, const std::string& bytes) {
  size_t off = 0;
  while (off < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; a SIGPIPE would end the
    // whole test process.
    ssize_t n = ::send(fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    off += static_cast<size_t>(n);
  }
  return true;
}

int connectLoopback(const std::string& host, int port) {
  if (host != "127.0.0.1" && host != "localhost") return -1;  // loopback targets only
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Copies bytes both ways until either side closes.
void splice(int a, int b) {
  char buf[65536];
  pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
  while (true) {
    if (::poll(p, 2, 1000) < 0 && errno != EINTR) return;
    for (int i = 0; i < 2; ++i) {
      // A hang-up or error counts as readable too, so that recv reports it and the copying ends.
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::recv(p[i].fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      if (!sendAll(p[1 - i].fd, std::string(buf, static_cast<size_t>(n)))) return;
    }
  }
}

std::string headerValue(const std::string& head, const char* name) {
  size_t pos = 0;
  size_t len = strlen(name);
  // The search starts at the first line end, which skips the request line. Asking for the colon
  // right after the name keeps a longer name with the same beginning from matching.
  while ((pos = head.find("\r\n", pos)) != std::string::npos) {
    pos += 2;
    if (head.size() >= pos + len + 1 && strncasecmp(head.c_str() + pos, name, len) == 0 && head[pos + len] == ':') {
      size_t start = pos + len + 1;
      while (start < head.size() && head[start] == ' ') ++start;
      size_t end = head.find("\r\n", start);
      return head.substr(start, end - start);
    }
  }
  return {};
}

}  // namespace

LoopbackProxy::LoopbackProxy() {
  listenFd_ = listenOnLoopback(64, &port_);
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackProxy::~LoopbackProxy() { stop(); }

void LoopbackProxy::requireBasicAuth(const std::string& user, const std::string& password) {
  std::string plain = user + ":" + password;
  // Room for the NUL that EVP_EncodeBlock adds: "a:b" is 3 bytes, takes 5 here and is cut to 4
  // below.
  std::string b64(4 * ((plain.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()),
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  b64.resize(static_cast<size_t>(n));
  std::lock_guard<std::mutex> lock(mutex_);
  expectedAuth_ = "Basic " + b64;
}

std::vector<std::string> LoopbackProxy::requestHeads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return heads_;
}

void LoopbackProxy::stop() {
  if (stopped_.exchange(true)) return;
  // With the accept thread joined, no connection can be added any more, so the lists below are
  // complete.
  stopListening(listenFd_, acceptThread_);
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
    // The threads are joined without the lock, because each one takes it at its end to remove its
    // descriptor.
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
}

void LoopbackProxy::acceptLoop() {
  while (!stopped_) {
    int fd = acceptConnection(listenFd_);
    if (fd < 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    fds_.push_back(fd);
    // A finished thread stays in the list until stop() joins it.
    threads_.emplace_back([this, fd] {
      serve(fd);
      std::lock_guard<std::mutex> l(mutex_);
      // Removed and closed under one lock, so stop() cannot shut down a number that was closed and
      // given to another socket.
      fds_.erase(std::remove(fds_.begin(), fds_.end(), fd), fds_.end());
      ::close(fd);
    });
  }
}

void LoopbackProxy::serve(int fd) {
  std::string buffer;
  char chunk[16384];
  size_t end;
  while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0 || buffer.size() > (1u << 20)) {
      ::shutdown(fd, SHUT_RDWR);
      return;
    }
    buffer.append(chunk, static_cast<size_t>(n));
  }
  std::string head = buffer.substr(0, end + 4);
  // Bytes that came along with the head, such as the start of a body, are kept and passed upstream
  // later.
  std::string rest = buffer.substr(end + 4);
  std::string expected;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the credentials are checked, so refused requests appear in requestHeads()
    // too.
    heads_.push_back(head);
    expected = expectedAuth_;
  }
  if (!expected.empty() && headerValue(head, "Proxy-Authorization") != expected) {
    ++refused_;
    sendAll(fd,
            "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
            "Content-Length: 0\r\nConnection: close\r\n\r\n");
    ::shutdown(fd, SHUT_RDWR);
    return;
  }
  std::string line = head.substr(0, head.find("\r\n"));
  size_t s1 = line.find(' '), s2 = line.rfind(' ');
  std::string method = line.substr(0, s1);
  std::string target = line.substr(s1 + 1, s2 - s1 - 1);
  if (method == "CONNECT") {
    ++connects_;
    size_t colon = target.rfind(':');
    int up = connectLoopback(target.substr(0, colon), std::atoi(target.c_str() + colon + 1));
    if (up < 0) {
      sendAll(fd, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      ::shutdown(fd, SHUT_RDWR);
      return;
    }
    sendAll(fd, "HTTP/1.1 200 Connection established\r\n\r\n");
    if (!rest.empty()) sendAll(up, rest);
    // stop() knows only the client's socket; shutting that down makes recv return 0 here, which
    // ends the tunnel.
    splice(fd, up);
    ::close(up);
    ::shutdown(fd, SHUT_RDWR);
    return;
  }
  // Absolute form: http://host:port/path
  ++forwards_;
  size_t hostStart = target.find("://");
  if (hostStart == std::string::npos) {
    sendAll(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    ::shutdown(fd, SHUT_RDWR);
    return;
  }
  hostStart += 3;
  size_t pathStart = target.find('/', hostStart);
  std::string authority = target.substr(hostStart, pathStart - hostStart);
  std::string path = pathStart == std::string::npos ? "/" : target.substr(pathStart);
  size_t colon = authority.rfind(':');
  int port = colon == std::string::npos ? 80 : std::atoi(authority.c_str() + colon + 1);
  int up = connectLoopback(authority.substr(0, colon), port);
  if (up < 0) {
    sendAll(fd, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    ::shutdown(fd, SHUT_RDWR);
    return;
  }
  // Rewrite: origin-form target, no proxy fields, one request per connection.
  std::string out = method + " " + path + line.substr(s2) + "\r\n";
  size_t pos = head.find("\r\n") + 2;
  while (pos < head.size()) {
    size_t eol = head.find("\r\n", pos);
    std::string field = head.substr(pos, eol - pos);
    pos = eol + 2;
    if (field.empty()) break;
    // The prefix covers both Proxy-Authorization and Proxy-Connection. The client's Connection
    // field goes because the proxy adds its own.
    if (strncasecmp(field.c_str(), "Proxy-", 6) == 0 || strncasecmp(field.c_str(), "Connection:", 11) == 0) continue;
    out += field + "\r\n";
  }
  // Makes the upstream server close after its reply, and that close is what ends the copy loop.
  out += "Connection: close\r\n\r\n";
  sendAll(up, out + rest);
  splice(fd, up);
  ::close(up);
  ::shutdown(fd, SHUT_RDWR);
}

}  // namespace testsupport
