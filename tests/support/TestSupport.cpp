#include "tests/support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/wait.h>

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
  return env ? env : buildSourceDir();
}

namespace {

int readCommand(const std::string& command, std::string* out) {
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

// Many suites compare with Python. The python3 found on the PATH may be a
// version manager's launcher script, which costs about a second per start
// before the interpreter runs; the interpreter it starts is asked for its own
// path once, and commands name that path instead.
const std::string& pythonInterpreter() {
  static const std::string interpreter = [] {
    std::string path;
    if (readCommand("python3 -c 'import sys; print(sys.executable)' 2>/dev/null", &path) != 0) return std::string();
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    // Only a plain path goes into a shell command.
    if (path.empty() || path.front() != '/' ||
        path.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._+-") !=
            std::string::npos) {
      return std::string();
    }
    return path;
  }();
  return interpreter;
}

// The command with each word "python3" in a command position (at the start, or
// after white space or ; & | ( ) replaced by the interpreter's own path.
std::string withPythonInterpreter(const std::string& command) {
  static const std::string word = "python3";
  size_t at = command.find(word);
  if (at == std::string::npos || pythonInterpreter().empty()) return command;
  std::string result;
  size_t from = 0;
  for (; at != std::string::npos; at = command.find(word, at + word.size())) {
    const bool startsWord = at == 0 || std::strchr(" \t\n;&|(", command[at - 1]) != nullptr;
    const size_t end = at + word.size();
    const bool endsWord = end == command.size() || std::strchr(" \t\n", command[end]) != nullptr;
    if (!startsWord || !endsWord) continue;
    result.append(command, from, at - from);
    result += pythonInterpreter();
    from = end;
  }
  result.append(command, from, std::string::npos);
  return result;
}

}  // namespace

int runCommand(const std::string& command, std::string* out) {
  return readCommand(withPythonInterpreter(command), out);
}

}  // namespace testsupport
