/*
 * Holds an analytics configuration, app version, user id and started flag, and turns each setter,
 * start, page view and event into a recorded call. stateMutex_ guards the state and is never held
 * while a call is recorded, so readers of the state do not wait for the log file. Page views and
 * events are recorded whether or not a start came first.
 */
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Kits/SecondAnalyticsKit.h"

namespace kits {

SecondAnalyticsKit& SecondAnalyticsKit::shared() {
  static SecondAnalyticsKit kit;
  return kit;
}

SecondAnalyticsKit::Config SecondAnalyticsKit::sharedConfig() const {
  std::lock_guard lock(stateMutex_);
  return config_;
}

void SecondAnalyticsKit::setSharedConfig(const Config& config) {
  {
    std::lock_guard lock(stateMutex_);
    config_ = config;
  }
  record("setSharedConfig", {{"appKey", config.appKey}, {"channelId", config.channelId}}, {"appKey"});
}

void SecondAnalyticsKit::setAppVersion(const std::string& version) {
  {
    std::lock_guard lock(stateMutex_);
    appVersion_ = version;
  }
  record("setAppVersion", {{"appVersion", version}});
}

void SecondAnalyticsKit::setUserId(const std::string& userId) {
  // Recorded before the value changes, the reverse of the other setters, so another thread can see
  // the call while userId() still gives the old id.
  record("setUserId", {{"userId", userId}});
  std::lock_guard lock(stateMutex_);
  userId_ = userId;
}

std::string SecondAnalyticsKit::userId() const {
  std::lock_guard lock(stateMutex_);
  return userId_;
}

// The configuration, app version and started flag last through a reset.
void SecondAnalyticsKit::reset() {
  {
    std::lock_guard lock(stateMutex_);
    userId_.clear();
  }
  resetForTesting();
}

std::string SecondAnalyticsKit::appVersion() const {
  std::lock_guard lock(stateMutex_);
  return appVersion_;
}

void SecondAnalyticsKit::startWithConfig(const Config& config) {
  {
    std::lock_guard lock(stateMutex_);
    // A start also replaces the shared configuration, so sharedConfig() then returns what was
    // passed here.
    config_ = config;
    started_ = true;
  }
  record("startWithConfig", {{"appKey", config.appKey}, {"channelId", config.channelId}}, {"appKey"});
}

bool SecondAnalyticsKit::started() const {
  std::lock_guard lock(stateMutex_);
  return started_;
}

void SecondAnalyticsKit::beginLogPageView(const std::string& pageName) {
  record("beginLogPageView", {{"pageName", pageName}});
}

void SecondAnalyticsKit::endLogPageView(const std::string& pageName) {
  record("endLogPageView", {{"pageName", pageName}});
}

void SecondAnalyticsKit::event(const std::string& eventId, const fnd::Dictionary& attributes) {
  // The attributes go in as one nested value, so an attribute that is itself named eventId cannot
  // clash with the event's id.
  record("event", {{"eventId", eventId}, {"attributes", fnd::Value(attributes)}});
}

}  // namespace kits

RUXI_RESET_HOOK(SecondAnalyticsKit, 0) { kits::SecondAnalyticsKit::shared().reset(); }
