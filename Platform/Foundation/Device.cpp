/*
 * Answers which device the program runs as: injected facts if a test set them, otherwise the
 * struct's defaults, with gaps filled from the host. The machine and interface names are read once
 * per process. The advertising identifier lives in a file under the app home and is cached for the
 * current root.
 */
#include "Platform/Foundation/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>

#include <mutex>
#include <optional>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/ResetHooks.h"

namespace fnd {

namespace {

std::mutex& deviceMutex() {
  static std::mutex m;
  return m;
}

// Holds no value unless a test has set facts. Callers must hold deviceMutex() while they use the
// reference.
std::optional<DeviceFacts>& injected() {
  static std::optional<DeviceFacts> facts;
  return facts;
}

std::string hostMachine() {
  static const std::string machine = [] {
    struct utsname u;
    return uname(&u) == 0 ? std::string(u.machine) : std::string("x86_64");
  }();
  return machine;
}

std::string primaryInterface() {
  // The first answer is kept for the process, even an empty one, so interfaces that come up later
  // are not noticed.
  static const std::string name = [] {
    std::string found;
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (auto* a = list; a; a = a->ifa_next) {
      if (!a->ifa_name || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
      found = a->ifa_name;
      break;
    }
    freeifaddrs(list);
    return found;
  }();
  return name;
}

// Accepts upper-case hex only, the form uuidString() produces; a lower-case identifier in the file
// counts as malformed and is replaced.
bool isUuidText(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// Fills only what is missing, so a test's own values survive. With no running interface "en0"
// stays out of the map, and hostInterfaceName() then returns the name unchanged.
void fillDefaults(DeviceFacts& f) {
  if (f.machine.empty()) f.machine = hostMachine();
  if (f.advertisingIdentifier.empty()) f.advertisingIdentifier = Device::installationAdvertisingIdentifier();
  if (!f.interfaceNames.count("en0")) {
    std::string primary = primaryInterface();
    if (!primary.empty()) f.interfaceNames["en0"] = primary;
  }
}

}  // namespace

DeviceFacts Device::current() {
  DeviceFacts facts;
  {
    std::lock_guard<std::mutex> lock(deviceMutex());
    if (injected()) facts = *injected();
  }
  // Done on the copy after the lock is released, because filling may read or write the identifier
  // file and takes a second mutex.
  fillDefaults(facts);
  return facts;
}

double Device::currentScale() {
  std::lock_guard<std::mutex> lock(deviceMutex());
  // Taken once from the struct's own default, which avoids building all its strings on each call.
  static const double kDefaultScale = DeviceFacts().scale;
  return injected() ? injected()->scale : kDefaultScale;
}

void Device::setCurrentForTesting(DeviceFacts facts) {
  std::lock_guard<std::mutex> lock(deviceMutex());
  injected() = std::move(facts);
}

void Device::resetForTesting() {
  std::lock_guard<std::mutex> lock(deviceMutex());
  injected().reset();
}

std::string Device::hostInterfaceName(const std::string& platformName) {
  DeviceFacts f = current();
  auto it = f.interfaceNames.find(platformName);
  return it == f.interfaceNames.end() ? platformName : it->second;
}

std::string Device::installationAdvertisingIdentifier() {
  // Read once per app home (device facts are asked for on every layout).
  static std::mutex m;
  static std::string cachedRoot, cachedId;
  std::lock_guard<std::mutex> lock(m);
  std::string root = AppHome::root();
  // The cache holds for one root only: when the app home changes, the identifier is read again
  // from the new place.
  if (root == cachedRoot && !cachedId.empty()) return cachedId;
  std::string path = AppHome::libraryPath() + "/ruxi-advertising-id";
  std::string id;
  if (auto bytes = FileManager::readFile(path)) {
    id.assign(bytes->begin(), bytes->end());
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
  }
  // A missing or empty file also lands here, since an empty id fails the length check. The new
  // identifier is written back so that later runs can read the same one.
  if (!isUuidText(id)) {
    id = uuidString();
    FileManager::writeFile(path, id, true);
  }
  cachedRoot = root;
  cachedId = id;
  return id;
}

}  // namespace fnd

// Back to the first state between tests.
RUXI_RESET_HOOK(CurrentDevice, 10) { fnd::Device::resetForTesting(); }
