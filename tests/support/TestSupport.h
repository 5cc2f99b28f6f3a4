// Helpers shared by every test suite.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Clock.h"

namespace testsupport {

// Installs a virtual clock for the life of the scope and leaves the main loop
// empty at both ends.
class VirtualTime {
 public:
  explicit VirtualTime(double start = 1.7e9);
  ~VirtualTime();
  fnd::VirtualClock& clock() { return *clock_; }
  double now() const { return clock_->now(); }

 private:
  std::shared_ptr<fnd::VirtualClock> clock_;
  std::shared_ptr<fnd::Clock> previous_;
};

// A fresh directory under the system temporary folder, removed with the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Root of the source tree (fixtures, resources): RUXI_SOURCE_DIR, else this build's tree.
std::string sourceDir();
// This build's paths (tests/support/BuildPaths.cpp).
const char* buildSourceDir();
const char* buildTestCertificateDir();
const char* ruxiProgramPath();
const char* devServerProgramPath();
// Runs a shell command, returns its exit status; output captured into *out.
int runCommand(const std::string& command, std::string* out = nullptr);

}  // namespace testsupport
