#include "Platform/Foundation/AppHome.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/ResetHooks.h"

namespace fnd {

namespace {

std::mutex& homeMutex() {
  static std::mutex m;
  return m;
}

std::string& rootOverride() {
  static std::string root;
  return root;
}

std::string defaultRoot() {
  if (const char* home = std::getenv("RUXI_HOME"); home && *home) return home;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/ruxi";
  const char* user = std::getenv("HOME");
  return std::string(user && *user ? user : "/tmp") + "/.local/share/ruxi";
}

std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A root made by an earlier version may be readable by others: once per
// process and root, one the user owns loses its group and other permissions.
void keepPrivate(const std::string& root) {
  static std::mutex m;
  static std::set<std::string> done;
  std::lock_guard<std::mutex> lock(m);
  if (!done.insert(root).second) return;
  struct stat st;
  if (::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077)) {
    ::chmod(root.c_str(), st.st_mode & 07700);
  }
}

// The folder under the root, made when missing (private to the user, as every
// folder and file the application makes in its home).
std::string folder(const char* relative) {
  const std::string root = AppHome::root();
  std::string path = root;
  if (*relative) path += std::string("/") + relative;
  FileManager::createDirectory(path, true);
  keepPrivate(root);
  return path;
}

}  // namespace

std::string AppHome::root() {
  std::string root;
  {
    std::lock_guard<std::mutex> lock(homeMutex());
    root = rootOverride();
  }
  return withoutTrailingSlash(root.empty() ? defaultRoot() : root);
}

std::string AppHome::setRoot(const std::string& path) {
  std::lock_guard<std::mutex> lock(homeMutex());
  std::string previous = rootOverride();
  rootOverride() = path;
  return previous;
}

std::string AppHome::documentsPath() { return folder("Documents"); }
std::string AppHome::libraryPath() { return folder("Library"); }
std::string AppHome::cachesPath() { return folder("Library/Caches"); }
std::string AppHome::preferencesPath() { return folder("Library/Preferences"); }
std::string AppHome::tmpPath() { return folder("tmp"); }

}  // namespace fnd

// A test's home is set by its TempAppHome, which puts the previous one back;
// this only catches a home left set.
RUXI_RESET_HOOK(AppHomeRoot, 0) { fnd::AppHome::setRoot(""); }
