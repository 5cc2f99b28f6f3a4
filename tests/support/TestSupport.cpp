#include "tests/support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Platform/Foundation/RunLoop.h"

namespace testsupport {

VirtualTime::VirtualTime(double start) : clock_(std::make_shared<fnd::VirtualClock>(start)) {
  fnd::RunLoop::main().resetForTesting();
  previous_ = fnd::setClock(clock_);
}

VirtualTime::~VirtualTime() {
  fnd::RunLoop::main().resetForTesting();
  fnd::setClock(previous_);
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "ruxi-test-XXXXXX").string();
  char* p = mkdtemp(tmpl.data());
  path_ = p ? p : tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string sourceDir() {
  const char* env = std::getenv("RUXI_SOURCE_DIR");
  return env ? env : RUXI_SOURCE_DIR_DEFAULT;
}

int runCommand(const std::string& command, std::string* out) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  int status = pclose(p);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
