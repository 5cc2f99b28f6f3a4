/*
 * Turns files dropped into a folder into pushes for the application's delegate. A repeating timer
 * or a direct call runs checkDropFolder, which reads, removes and parses the files and hands each
 * payload to deliver; deliver tells the delegate at once or stores the payload in delivered_ until
 * openDeliveredNotification takes it out. Registration has to come first, because a payload read
 * before it is lost along with its file. Everything except the token and the waiting files lives
 * in the one shared instance.
 */
#include "Platform/UI/RemoteNotifications.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Application.h"

namespace ui {

namespace {

constexpr size_t kDeviceTokenLength = 32;
// This also ends in ".json", so the single kPushSuffix test in checkDropFolder admits both kinds
// of file.
constexpr const char* kOpenedSuffix = ".open.json";
constexpr const char* kPushSuffix = ".json";

std::string deviceTokenPath() { return fnd::appendPathComponent(fnd::AppHome::libraryPath(), "ruxi-push-token"); }

}  // namespace

RemoteNotifications& RemoteNotifications::shared() {
  static RemoteNotifications notifications;
  return notifications;
}

std::string RemoteNotifications::dropFolder() {
  std::string folder;
  // A variable that is set but empty counts as unset.
  if (const char* set = std::getenv("RUXI_PUSH_FOLDER"); set && *set) {
    folder = set;
  } else {
    folder = fnd::appendPathComponent(fnd::AppHome::libraryPath(), "PushDrop");
  }
  fnd::FileManager::createDirectory(folder, true);
  return folder;
}

std::string RemoteNotifications::dropPayload(const fnd::Value& payload, bool opened) {
  auto text = fnd::writeJsonPretty(payload);
  if (!text) return "";
  // Names sort in the order of arrival.
  static uint64_t sequence = 0;
  char name[64];
  // The zero padding makes text order match number order up to 999999. The count restarts with
  // each process, so the random part keeps a new run from reusing the name of a file still
  // waiting.
  std::snprintf(name, sizeof(name), "push-%06llu-%s", static_cast<unsigned long long>(++sequence),
                fnd::uuidString().substr(0, 8).c_str());
  const std::string path =
      fnd::appendPathComponent(dropFolder(), std::string(name) + (opened ? kOpenedSuffix : kPushSuffix));
  return fnd::FileManager::writeFile(path, *text, true) ? path : "";
}

fnd::Bytes RemoteNotifications::deviceToken() {
  const std::string path = deviceTokenPath();
  // A kept file of any other length is treated as missing and replaced by a new token.
  if (auto kept = fnd::FileManager::readFile(path); kept && kept->size() == kDeviceTokenLength) return *kept;
  fnd::Bytes token = fnd::randomBytes(kDeviceTokenLength);
  fnd::FileManager::writeFile(path, token, true);
  return token;
}

void RemoteNotifications::registerApplication() {
  registered_ = true;
  // registered_ is already true here, so a push read before this block runs is delivered, even
  // ahead of the token.
  fnd::mainQueue().async([] {
    if (auto delegate = Application::shared().delegate())
      delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(deviceToken());
  });
}

size_t RemoteNotifications::checkDropFolder() {
  const std::string folder = dropFolder();
  auto names = fnd::FileManager::contentsOfDirectory(folder);
  if (!names) return 0;
  std::sort(names->begin(), names->end());
  size_t read = 0;
  for (const std::string& name : *names) {
    if (!fnd::hasSuffix(name, kPushSuffix)) continue;
    const std::string path = fnd::appendPathComponent(folder, name);
    auto bytes = fnd::FileManager::readFile(path);
    // Removed before the result is looked at, so an unreadable or malformed file is not tried
    // again at every tick.
    fnd::FileManager::removeItem(path);
    if (!bytes) continue;
    // Counts files that could be read, including those dropped below: one good and one malformed
    // file give 2.
    ++read;
    fnd::Value payload = fnd::parseJson(*bytes);
    if (!payload.isDict()) {
      std::fprintf(stderr, "RemoteNotifications: %s holds no JSON object: dropped\n", name.c_str());
      continue;
    }
    if (!registered_) {
      std::fprintf(stderr, "RemoteNotifications: not registered: %s dropped\n", name.c_str());
      continue;
    }
    deliver(payload, fnd::hasSuffix(name, kOpenedSuffix));
  }
  return read;
}

void RemoteNotifications::deliver(const fnd::Value& payload, bool opened) {
  auto& app = Application::shared();
  // Only Active takes this path, and `opened` has no effect on it. An inactive application is
  // treated like one in the background.
  if (app.applicationState() == ApplicationState::Active) {
    if (auto delegate = app.delegate()) delegate->applicationDidReceiveRemoteNotification(payload);
    return;
  }
  // In the background the system shows it and sets the badge it names.
  const fnd::Value& badge = payload["aps"]["badge"];
  if (badge.isNumber()) app.setApplicationIconBadgeNumber(static_cast<long>(badge.int64Value()));
  delivered_.push_back(payload);
  if (opened) openDeliveredNotification(delivered_.size() - 1);
}

bool RemoteNotifications::openDeliveredNotification(size_t index) {
  if (index >= delivered_.size()) return false;
  // Copied and erased before the delegate hears it, since erasing destroys the element and the
  // delegate may itself change delivered_. Later pushes move down by one index.
  fnd::Value payload = delivered_[index];
  delivered_.erase(delivered_.begin() + static_cast<long>(index));
  openPayload(payload);
  return true;
}

void RemoteNotifications::openPayload(const fnd::Value& payload) {
  auto& app = Application::shared();
  // The application comes forward (inactive), hears the push, then becomes active.
  app.setApplicationState(ApplicationState::Inactive);
  if (auto delegate = app.delegate()) delegate->applicationDidReceiveRemoteNotification(payload);
  app.setApplicationState(ApplicationState::Active);
}

void RemoteNotifications::startWatching(double interval) {
  // A second call thus replaces the timer instead of adding another.
  stopWatching();
  watch_ = fnd::RunLoop::main().scheduleTimer(interval, true, [](fnd::Timer&) { shared().checkDropFolder(); });
}

void RemoteNotifications::stopWatching() {
  if (watch_) watch_->invalidate();
  watch_.reset();
}

// The token file and files still in the drop folder stay.
void RemoteNotifications::resetForTesting() {
  stopWatching();
  registered_ = false;
  delivered_.clear();
}

}  // namespace ui

RUXI_RESET_HOOK(RemoteNotifications, 20) { ui::RemoteNotifications::shared().resetForTesting(); }
