// Dates and the service's timestamps. A date is seconds since 1970 (a double); a
// timestamp is milliseconds since 1970, 0 meaning "no time given".
#pragma once

#include <optional>
#include <string>

namespace NSDateTools {

// Nil for the timestamp 0; otherwise the date at timestamp / 1000 seconds.
std::optional<double> dateWithTimeStamp(double timeStamp);
// The date's milliseconds since 1970, fractions kept.
double timeStamp(double date);
// Today as "yyyy-MM-dd" in the local time zone.
std::string todayString();
// The date's interval since the other date in seconds (positive when the date is
// later); the default when the other date is nil.
double safeTimeIntervalSinceDate(double date, std::optional<double> other, double defaultValue = 0);
// "MM-dd HH:mm" and "yyyy-MM-dd HH:mm" in the local time zone.
std::string MMddHHmm(double date);
std::string yyyyMMddHHmm(double date);
// The current locale's medium date and short time, and short date and short time.
std::string stringOfLoaclDateFormat(double date);
std::string stringOfLoaclDateShortFormat(double date);

}  // namespace NSDateTools
