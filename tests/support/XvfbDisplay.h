// XvfbDisplay: a private X server (Xvfb) on a free display number for a test
// program's real windows. Started once per program, stopped at exit; the
// program's DISPLAY names it from start() on, so windows opened afterwards go
// there and never to a developer's desktop.
#pragma once

#include <string>

namespace testsupport {

class XvfbDisplay {
 public:
  // Starts the server (once per process) and points DISPLAY at it. Returns
  // the display name (":N"), or "" with why in *error when it cannot start.
  static std::string start(std::string* error = nullptr);
};

}  // namespace testsupport
