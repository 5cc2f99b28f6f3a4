/*
 * Turns each analytics call into one named record with its arguments as a dictionary, through the
 * RecordingKit base. Nothing is computed from the calls here: timed events are not paired or
 * measured. The session key is the one value kept besides the records, under its own mutex.
 */
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Kits/FirstAnalyticsKit.h"

namespace kits {

FirstAnalyticsKit& FirstAnalyticsKit::shared() {
  static FirstAnalyticsKit kit;
  return kit;
}

void FirstAnalyticsKit::startSession(const std::string& apiKey) {
  {
    std::lock_guard lock(keyMutex_);
    // Each start overwrites the key, so the last one counts. The inner block releases keyMutex_
    // before record is called, so the two are never nested here.
    sessionKey_ = apiKey;
  }
  // The last argument names the field that holds a key, as opposed to ordinary event data.
  record("startSession", {{"apiKey", apiKey}}, {"apiKey"});
}

void FirstAnalyticsKit::logPageView() { record("logPageView", {}); }

void FirstAnalyticsKit::logEvent(const std::string& name, const fnd::Dictionary& parameters) {
  record("logEvent", {{"name", name}, {"parameters", fnd::Value(parameters)}});
}

void FirstAnalyticsKit::beginTimedEvent(const std::string& name, const fnd::Dictionary& parameters) {
  // Stored independently of its end: a begin without an end, or two begins of one name, simply
  // leaves those records.
  record("beginTimedEvent", {{"name", name}, {"parameters", fnd::Value(parameters)}});
}

void FirstAnalyticsKit::endTimedEvent(const std::string& name, const fnd::Dictionary& parameters) {
  record("endTimedEvent", {{"name", name}, {"parameters", fnd::Value(parameters)}});
}

void FirstAnalyticsKit::setLatitude(double latitude, double longitude, double horizontalAccuracy,
                                    double verticalAccuracy) {
  record("setLatitude", {{"latitude", latitude},
                         {"longitude", longitude},
                         {"horizontalAccuracy", horizontalAccuracy},
                         {"verticalAccuracy", verticalAccuracy}});
}

std::string FirstAnalyticsKit::sessionKey() const {
  // The copy is made under the lock, so a concurrent startSession cannot change the string while
  // it is being read.
  std::lock_guard lock(keyMutex_);
  return sessionKey_;
}

}  // namespace kits

RUXI_RESET_HOOK(FirstAnalyticsKit, 0) { kits::FirstAnalyticsKit::shared().resetForTesting(); }
