// Calendar: Gregorian date components of a date in a time zone, and back.
//
// Weekday numbers follow the platform: 1 = Sunday ... 7 = Saturday. An empty
// zone identifier means the local zone (TimeZone::localIdentifier()).
//
// Threading: pure functions, callable from any thread.
#pragma once

#include <optional>
#include <string>

namespace fnd {

struct DateComponents {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 0;  // 1 = Sunday
  int nanosecond = 0;
};

class Calendar {
 public:
  static DateComponents components(double secondsSince1970, const std::string& timeZoneId = {});
  // The date of the components in the zone (weekday ignored); nullopt when out of range.
  static std::optional<double> date(const DateComponents& c, const std::string& timeZoneId = {});
  // Midnight at the start of the day holding the date, in the zone.
  static double startOfDay(double secondsSince1970, const std::string& timeZoneId = {});
  // Whole calendar days from a's day to b's day in the zone (b later: positive).
  static int daysBetween(double a, double b, const std::string& timeZoneId = {});
};

}  // namespace fnd
