// XvfbDisplay: a private X server (Xvfb) on a free display number for a test
// program's real windows. Started once per program, stopped at exit; the
// program's DISPLAY names it from start() on, so windows opened afterwards go
// there and never to a developer's desktop.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class XvfbDisplay {
 public:
  // A started server: its process and display number (-1 when none came up).
  struct Server {
    pid_t pid = -1;
    int number = -1;
  };
  // Starts Xvfb with `options` (screen size and the like), letting the server
  // pick a free display number itself and say it (-displayfd), so programs
  // starting servers at the same moment never share one. Its output goes to
  // logFile (appended; /dev/null when empty). Waits up to `seconds`.
  static Server launch(const std::vector<std::string>& options, const std::string& logFile, double seconds);

  // Starts the server (once per process) and points DISPLAY at it. Returns
  // the display name (":N"), or "" with why in *error when it cannot start.
  static std::string start(std::string* error = nullptr);
};

}  // namespace testsupport
