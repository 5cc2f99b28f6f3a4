/*
 * Keeps the start key, the custom values and the user in function-local statics, each built on
 * first use, so no caller depends on static initialisation order. One mutex guards the three of
 * them, and getters return copies made while it is held. Starts also go to a recorder, which is
 * reached separately from that mutex.
 */
#include "Platform/Kits/CrashReportKit.h"

#include <mutex>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Kits/RecordingKit.h"

namespace kits {

namespace {

class CrashReportRecorder : public RecordingKit {
 public:
  // The using line below makes record public here, because the static functions of CrashReportKit
  // call it from outside the class hierarchy.
  CrashReportRecorder() : RecordingKit("CrashReportKit") {}
  using RecordingKit::record;
};

CrashReportRecorder& crashReportRecorder() {
  static CrashReportRecorder kit;
  return kit;
}

std::string& startedKey() {
  static std::string key;
  return key;
}

// Must be held around each use of startedKey(), keys() and crashReportUser(), since those hand out
// plain references to shared state. It is not recursive, so code holding it must not call the
// public getters or setters.
std::mutex& keysMutex() {
  static std::mutex m;
  return m;
}

fnd::Dictionary& keys() {
  static fnd::Dictionary values;
  return values;
}

struct CrashReportUser {
  std::string identifier;
  std::string name;
};

CrashReportUser& crashReportUser() {
  static CrashReportUser user;
  return user;
}

}  // namespace

RecordingKit& CrashReportKit::recorder() { return crashReportRecorder(); }

void CrashReportKit::startWithAPIKey(const std::string& apiKey) {
  {
    std::lock_guard<std::mutex> hold(keysMutex());
    // The first non-empty key wins: starting with "a" and then "b" leaves "a", yet both starts are
    // recorded below. An empty key does not count as a start here, so a later one can still be
    // stored.
    if (startedKey().empty()) startedKey() = apiKey;
  }
  crashReportRecorder().record("startWithAPIKey", {{"apiKey", apiKey}}, {"apiKey"});
}

std::string CrashReportKit::apiKey() {
  std::lock_guard<std::mutex> hold(keysMutex());
  return startedKey();
}

void CrashReportKit::setUserIdentifier(const std::string& identifier) {
  std::lock_guard<std::mutex> hold(keysMutex());
  crashReportUser().identifier = identifier;
}

void CrashReportKit::setUserName(const std::string& name) {
  std::lock_guard<std::mutex> hold(keysMutex());
  crashReportUser().name = name;
}

std::string CrashReportKit::userIdentifier() {
  std::lock_guard<std::mutex> hold(keysMutex());
  return crashReportUser().identifier;
}

std::string CrashReportKit::userName() {
  std::lock_guard<std::mutex> hold(keysMutex());
  return crashReportUser().name;
}

void CrashReportKit::setObjectValue(const std::string& value, const std::string& key) {
  std::lock_guard<std::mutex> hold(keysMutex());
  keys().set(key, fnd::Value(value));
}

void CrashReportKit::setIntValue(int value, const std::string& key) {
  std::lock_guard<std::mutex> hold(keysMutex());
  // Shares one dictionary with setObjectValue, so the later call replaces the earlier: "7" and
  // then 7 under the same key leaves the integer.
  keys().set(key, fnd::Value(value));
}

fnd::Value CrashReportKit::customValue(const std::string& key) {
  std::lock_guard<std::mutex> hold(keysMutex());
  return keys().get(key);
}

void CrashReportKit::resetForTesting() {
  std::lock_guard<std::mutex> hold(keysMutex());
  keys().clear();
  crashReportUser() = {};
  startedKey().clear();
  // Runs with keysMutex still held, so nothing the recorder does in its reset may call back into
  // CrashReportKit.
  crashReportRecorder().resetForTesting();
}

}  // namespace kits

// Back to the first state between tests.
RUXI_RESET_HOOK(CrashReportKit, 0) { kits::CrashReportKit::resetForTesting(); }
