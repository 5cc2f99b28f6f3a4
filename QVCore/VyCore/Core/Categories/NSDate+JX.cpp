/*
 * Turns a date into short display texts and a sign number. The two message-time functions first
 * ask whether the date falls on the current day and pick their formatter by the answer.
 */
#include "QVCore/VyCore/Core/Categories/NSDate+JX.h"

#include "Platform/Foundation/Calendar.h"
#include "Platform/Foundation/Clock.h"
#include "QVCore/VyCore/Core/Categories/NSDateFormatter+JX.h"

namespace NSDateJX {

namespace {

// Same calendar day as now, compared as "yy-MM-dd" texts in the local zone.
bool isToday(double date) {
  // One formatter makes both texts, so both dates are cut to a day by the same pattern and zone.
  const fnd::DateFormatter day = NSDateFormatterJX::pmSessionFormater();
  return day.stringFromDate(date) == day.stringFromDate(fnd::now());
}

}  // namespace

std::string stringForShortDate(double date) { return NSDateFormatterJX::pmSessionFormater().stringFromDate(date); }

std::string stringForPMDate(double date) {
  return (isToday(date) ? NSDateFormatterJX::pmSessionShortFormater() : NSDateFormatterJX::pmFormater())
      .stringFromDate(date);
}

std::string stringForPMSessionDate(double date) {
  return (isToday(date) ? NSDateFormatterJX::pmSessionShortFormater() : NSDateFormatterJX::pmSessionFormater())
      .stringFromDate(date);
}

uint64_t astroType(double date) {
  struct Boundary {
    int day;
    uint64_t below;
    uint64_t from;
  };
  // One row per month, January first: the day the sign changes, the sign before that day, the sign
  // from it on. 20 March gives 12 because 20 < 21; 21 March gives 1.
  static constexpr Boundary kBoundaries[12] = {{20, 10, 11}, {19, 11, 12}, {21, 12, 1}, {21, 1, 2},
                                               {21, 2, 3},   {22, 3, 4},   {23, 4, 5},  {23, 5, 6},
                                               {23, 6, 7},   {23, 7, 8},   {22, 8, 9},  {22, 9, 10}};
  const fnd::DateComponents c = fnd::Calendar::components(date);
  // Keeps the table index within 0 to 11.
  if (c.month < 1 || c.month > 12) return 0;
  const Boundary& b = kBoundaries[c.month - 1];
  return c.day < b.day ? b.below : b.from;
}

}  // namespace NSDateJX
