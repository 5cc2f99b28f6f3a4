/*
 * Forks an Xvfb process, learns its display number through a pipe, and keeps one such server for
 * the whole program. launch() hands the running child to its caller, who must end and reap it;
 * start() calls launch() once, records the result in the two globals, sets DISPLAY and registers
 * stopServer() for exit.
 */
#include "tests/support/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

namespace {

pid_t gServer = -1;
std::string gName;

void stopServer() {
  if (gServer <= 0) return;
  ::kill(gServer, SIGTERM);
  int status = 0;
  ::waitpid(gServer, &status, 0);
  gServer = -1;
}

}  // namespace

XvfbDisplay::Server XvfbDisplay::launch(const std::vector<std::string>& options, const std::string& logFile,
                                        double seconds) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1])};
  args.insert(args.end(), options.begin(), options.end());
  // These pointers lead into the strings of args, so args must not change from here on. Everything
  // is built before the fork because the child must not allocate.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string log = logFile.empty() ? "/dev/null" : logFile;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only what may run between fork and exec in a program with threads.
    ::setpgid(0, 0);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in >= 0) ::dup2(in, 0);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::fcntl(fds[1], F_SETFD, 0);  // the one descriptor the server inherits
    ::execvp("Xvfb", argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return {};
  }
  // The server writes its number and a line end once it listens.
  std::string said;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The number may come in pieces, so reading goes on to the line end. The parent has closed its
  // write end, so a server that dies gives end of file, not a wait until the deadline.
  while (said.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000))) < 0) break;
    if (p.revents == 0) continue;
    char buf[32];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;  // the server ended without a number
    said.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  // Accepts digits and a line end only: "12\n" gives 12, while a timeout leaves no line end and
  // the child is stopped and reaped.
  if (said.find('\n') == std::string::npos || said.find_first_not_of("0123456789\n") != std::string::npos) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return {};
  }
  return {pid, std::stoi(said)};
}

std::string XvfbDisplay::start(std::string* error) {
  static std::once_flag once;
  // A failed first try also counts as done: later calls return the empty name without launching
  // again.
  std::call_once(once, [error] {
    // Bounded generously for a loaded machine.
    const Server server = launch({"-screen", "0", "1024x1024x24", "-nolisten", "tcp", "-ac"}, "", 60);
    if (server.number < 0) {
      if (error) *error = "no Xvfb could be started (is the xvfb package installed?)";
      return;
    }
    gServer = server.pid;
    gName = ":" + std::to_string(server.number);
    ::setenv("DISPLAY", gName.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    std::atexit(stopServer);
  });
  return gName;
}

}  // namespace testsupport
