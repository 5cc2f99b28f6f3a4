// Dates of private messages and the zodiac sign of a date. A date is seconds
// since 1970.
#pragma once

#include <cstdint>
#include <string>

namespace NSDateJX {

// "yy-MM-dd".
std::string stringForShortDate(double date);
// A message's time: "HH:mm" on the current day, else "yy-MM-dd HH:mm".
std::string stringForPMDate(double date);
// A conversation's time: "HH:mm" on the current day, else "yy-MM-dd".
std::string stringForPMSessionDate(double date);
// The zodiac sign of the date's month and day in the local zone: 1 Aries (from
// 21 March) to 12 Pisces; 0 for none.
uint64_t astroType(double date);

}  // namespace NSDateJX
