/*
 * Keeps one process-wide locale identifier behind a mutex and works out the preferred language
 * from it. The mutex and the string are function-local statics, so a static initializer elsewhere
 * can use them before this file's own have run.
 */
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/ResetHooks.h"

#include <mutex>

namespace fnd {

namespace {
std::mutex& localeMutex() {
  static std::mutex m;
  return m;
}
std::string& currentId() {
  static std::string id = "zh_CN";
  return id;
}
}  // namespace

std::string Locale::currentIdentifier() {
  std::lock_guard<std::mutex> lock(localeMutex());
  return currentId();
}

void Locale::setCurrentIdentifier(const std::string& identifier) {
  std::lock_guard<std::mutex> lock(localeMutex());
  currentId() = identifier;
}

std::string Locale::preferredLanguage() {
  std::string id = currentIdentifier();
  if (id.rfind("zh", 0) == 0) {
    if (id.find("TW") != std::string::npos || id.find("HK") != std::string::npos ||
        id.find("Hant") != std::string::npos) {
      return "zh-Hant";
    }
    return "zh-Hans";
  }
  // Only the part before the first separator is kept: "en_US" gives "en".
  size_t sep = id.find_first_of("_-");
  return sep == std::string::npos ? id : id.substr(0, sep);
}

}  // namespace fnd

RUXI_RESET_HOOK(CurrentLocale, 0) { fnd::Locale::setCurrentIdentifier("zh_CN"); }
