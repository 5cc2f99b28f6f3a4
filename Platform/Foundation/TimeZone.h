// TimeZone: the device's local time zone identifier ("Asia/Shanghai").
//
// The default comes from $TZ, else /etc/localtime, else "UTC"; tests and the
// host may set it. Reads are thread-safe.
#pragma once

#include <string>

namespace fnd {

class TimeZone {
 public:
  static std::string localIdentifier();
  // An empty identifier restores the default.
  static void setLocalIdentifier(const std::string& identifier);
  // Seconds east of UTC in the zone at the date (daylight saving included);
  // 0 for an unknown zone.
  static int secondsFromGMT(double secondsSince1970, const std::string& identifier = {});
  static bool isKnown(const std::string& identifier);
};

}  // namespace fnd
