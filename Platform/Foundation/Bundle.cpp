/*
 * Locates the resources folder and answers file and Info.plist lookups from it. Both kinds of
 * lookup start at resourcePath(), which prefers the explicit path and otherwise keeps the result
 * of a search. One non-recursive mutex guards the paths and the parsed plist, so a method must not
 * call resourcePath() while holding it.
 */
#include "Platform/Foundation/Bundle.h"

#include <unistd.h>

#include <cstdlib>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"

namespace fnd {

namespace {

std::string executableDir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink() writes no terminating zero, so the text is built from the returned length.
  return deletingLastPathComponent(std::string(buf, static_cast<size_t>(n)));
}

// resources/ beside the executable or in one of the folders above it (a build
// folder inside the source tree finds the tree's resources/).
std::string searchResources() {
  // The variable's path is taken as given, without the Info.plist check the search below makes.
  if (const char* env = std::getenv("RUXI_RESOURCES"); env && *env) return env;
  std::string dir = executableDir();
  // For an executable in /a/b this tries /a/b/resources, /a/resources, then /resources. The break
  // at "/" ends the loop whatever the parent of the root is taken to be.
  while (!dir.empty()) {
    std::string candidate = dir == "/" ? "/resources" : dir + "/resources";
    if (FileManager::fileExists(candidate + "/Info.plist")) return candidate;
    if (dir == "/") break;
    dir = deletingLastPathComponent(dir);
  }
  return {};
}

}  // namespace

Bundle& Bundle::main() {
  static Bundle* bundle = new Bundle();  // lives for the process
  return *bundle;
}

std::string Bundle::resourcePath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!explicitPath_.empty()) return explicitPath_;
  // A search that finds nothing leaves the path empty, so the next call searches again.
  if (foundPath_.empty()) foundPath_ = searchResources();
  return foundPath_;
}

void Bundle::setResourcePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  explicitPath_ = path;
  // Makes the next default lookup search afresh. The parsed plist needs no clearing, as info()
  // compares the folder it came from.
  foundPath_.clear();
}

std::string Bundle::pathForResource(std::string_view name, std::string_view type) const {
  if (name.empty() || name.front() == '/') return "";
  // Whole components are compared: "img/../x" is refused, while "a..b" is an ordinary name.
  for (const std::string& part : split(name, "/")) {
    if (part == "..") return "";
  }
  if (!type.empty() && type.front() == '.') type.remove_prefix(1);
  if (type.find('/') != std::string_view::npos || type == "..") return "";
  std::string root = resourcePath();
  if (root.empty()) return "";
  std::string path = root + "/" + std::string(name);
  if (!type.empty()) path += "." + std::string(type);
  return FileManager::fileExists(path) ? path : "";
}

std::shared_ptr<const Dictionary> Bundle::info() const {
  // Must come before the lock below, because resourcePath() takes the same mutex.
  std::string root = resourcePath();
  std::lock_guard<std::mutex> lock(mutex_);
  // An unreadable plist is cached too, as an empty dictionary, and is not read again until the
  // folder differs. Callers share ownership, so a dictionary being replaced stays valid for those
  // still using it.
  if (!info_ || infoPath_ != root) {
    Value plist = root.empty() ? Value() : readPropertyListFile(root + "/Info.plist");
    info_ = std::make_shared<const Dictionary>(plist.isDict() ? *plist.dictPtr() : Dictionary());
    infoPath_ = root;
  }
  return info_;
}

Value Bundle::infoValue(std::string_view key) const { return info()->get(key); }

std::string Bundle::infoString(std::string_view key) const {
  Value v = infoValue(key);
  return v.isString() ? v.string() : "";
}

}  // namespace fnd

RUXI_RESET_HOOK(MainBundle, 0) { fnd::Bundle::main().setResourcePath(""); }
