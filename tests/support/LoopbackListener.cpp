/*
 * Wraps the socket calls of a loopback server: opening the listener, the blocking step of an
 * accept loop, and an orderly end of that loop.
 */
#include "tests/support/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

int listenOnLoopback(int backlog, int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(fd, backlog);
  // Port 0 let the system choose, so the real port has to be read back from the bound socket.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

int acceptConnection(int listenFd) {
  while (true) {
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    // A signal only interrupts the wait, so accept is tried again; other errors go to the caller
    // as -1.
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

void stopListening(int listenFd, std::thread& acceptThread) {
  ::shutdown(listenFd, SHUT_RDWR);
  // The shutdown wakes a blocked accept. The close comes after the join, so the descriptor number
  // cannot be reused while the thread still accepts on it.
  if (acceptThread.joinable()) acceptThread.join();
  ::close(listenFd);
}

}  // namespace testsupport
