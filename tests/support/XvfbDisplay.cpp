#include "tests/support/XvfbDisplay.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

namespace {

pid_t gServer = -1;
std::string gName;

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

void stopServer() {
  if (gServer <= 0) return;
  ::kill(gServer, SIGTERM);
  int status = 0;
  ::waitpid(gServer, &status, 0);
  gServer = -1;
}

}  // namespace

std::string XvfbDisplay::start(std::string* error) {
  static std::once_flag once;
  std::call_once(once, [error] {
    // A number no other server holds (its lock file and socket are absent),
    // away from the low numbers a desktop uses.
    for (int n = 90 + static_cast<int>(::getpid() % 400); n < 1000; ++n) {
      const std::string num = std::to_string(n);
      if (exists("/tmp/.X" + num + "-lock") || exists("/tmp/.X11-unix/X" + num)) continue;
      pid_t pid = ::fork();
      if (pid == 0) {
        ::setpgid(0, 0);
        ::execlp("Xvfb", "Xvfb", (":" + num).c_str(), "-screen", "0", "1024x1024x24", "-nolisten", "tcp", "-ac",
                 static_cast<char*>(nullptr));
        ::_exit(127);
      }
      if (pid < 0) break;
      // The socket appears once the server listens; a server that lost the
      // race for this number exits, and the next number is tried. Bounded
      // generously for a loaded machine.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      bool up = false;
      while (std::chrono::steady_clock::now() < until) {
        if (exists("/tmp/.X11-unix/X" + num)) {
          up = true;
          break;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (!up) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        continue;
      }
      gServer = pid;
      gName = ":" + num;
      ::setenv("DISPLAY", gName.c_str(), 1);
      ::unsetenv("WAYLAND_DISPLAY");
      std::atexit(stopServer);
      return;
    }
    if (error) *error = "no Xvfb could be started (is the xvfb package installed?)";
  });
  return gName;
}

}  // namespace testsupport
