// SecondAnalyticsKit: stand-in of the second outside analytics service: a
// shared configuration (app key, channel), the app version, a start, page views
// by name and events with attributes. Recorded and logged only.
//
// Threading: safe from any thread.
#pragma once

#include <string>

#include "Platform/Kits/RecordingKit.h"

namespace kits {

class SecondAnalyticsKit : public RecordingKit {
 public:
  struct Config {
    std::string appKey;
    std::string channelId;
  };

  static SecondAnalyticsKit& shared();

  // The configuration the next start uses.
  Config sharedConfig() const;
  void setSharedConfig(const Config& config);
  void setAppVersion(const std::string& version);
  std::string appVersion() const;
  void startWithConfig(const Config& config);
  bool started() const;

  // The user the sessions are counted for ("" until set).
  void setUserId(const std::string& userId);
  std::string userId() const;
  // Forgets the calls and the user (tests).
  void reset();

  void beginLogPageView(const std::string& pageName);
  void endLogPageView(const std::string& pageName);
  void event(const std::string& eventId, const fnd::Dictionary& attributes = {});

 private:
  SecondAnalyticsKit() : RecordingKit("SecondAnalyticsKit") {}
  mutable std::mutex stateMutex_;
  Config config_;
  std::string appVersion_;
  std::string userId_;
  bool started_ = false;
};

}  // namespace kits
