// OnlineConfigKit: stand-in of the outside online-parameter service, which
// hands the program named string parameters (switches such as whether a
// splash shows). An update, asked with the application's key, reads the
// parameters the service would send from the app home's
// Library/OnlineConfig.plist (a dictionary of strings; no file, no
// parameters) and posts "OnlineConfigDidFinishedNotification" on the main
// queue. Nothing leaves the machine.
//
// Threading: main thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Kits/RecordingKit.h"

namespace kits {

inline constexpr const char* kOnlineConfigDidFinishedNotification = "OnlineConfigDidFinishedNotification";

class OnlineConfigKit : public RecordingKit {
 public:
  static OnlineConfigKit& shared();

  // Reads the parameters again and posts the notification; the key is
  // recorded shortened.
  void updateOnlineConfigWithAppKey(const std::string& appKey);
  // The parameter's current value; nil when the service sent none (or no
  // update has run yet).
  std::optional<std::string> getConfigParams(const std::string& name) const;
  // Where an update reads the parameters from.
  static std::string parametersPath();

  // Sets the current parameters directly (tests) and forgets the calls.
  void setParametersForTesting(fnd::Dictionary parameters) { parameters_ = std::move(parameters); }
  void reset();

 private:
  OnlineConfigKit() : RecordingKit("OnlineConfigKit") {}
  fnd::Dictionary parameters_;
};

}  // namespace kits
