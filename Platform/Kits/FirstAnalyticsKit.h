// FirstAnalyticsKit: stand-in of the first outside analytics service: a session
// started with an API key, page-view counts, timed events, plain events with
// parameters and the user's position. Recorded and logged only.
//
// Threading: safe from any thread.
#pragma once

#include <string>

#include "Platform/Kits/RecordingKit.h"

namespace kits {

class FirstAnalyticsKit : public RecordingKit {
 public:
  static FirstAnalyticsKit& shared();

  void startSession(const std::string& apiKey);
  void logPageView();
  void logEvent(const std::string& name, const fnd::Dictionary& parameters = {});
  // A timed event runs from its begin to the end of the same name.
  void beginTimedEvent(const std::string& name, const fnd::Dictionary& parameters = {});
  void endTimedEvent(const std::string& name, const fnd::Dictionary& parameters = {});
  void setLatitude(double latitude, double longitude, double horizontalAccuracy, double verticalAccuracy);

  // The key of the last session start ("" before any).
  std::string sessionKey() const;

 private:
  FirstAnalyticsKit() : RecordingKit("FirstAnalyticsKit") {}
  mutable std::mutex keyMutex_;
  std::string sessionKey_;
};

}  // namespace kits
