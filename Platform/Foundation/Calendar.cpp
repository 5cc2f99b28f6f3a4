/*
 * Converts between seconds since 1970 and calendar fields by way of ICU, which counts in
 * milliseconds. Each public call works on a calendar of its own, so no state is shared between
 * threads. startOfDay() is a round trip through components() and date(), while daysBetween()
 * compares day numbers directly. ICU failures surface as zero fields, nullopt, the unchanged input
 * or 0, depending on the method.
 */
#include "Platform/Foundation/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

#include "Platform/Foundation/TimeZone.h"

namespace fnd {

namespace {

std::unique_ptr<icu::GregorianCalendar> makeCalendar(const std::string& timeZoneId) {
  std::string id = timeZoneId.empty() ? TimeZone::localIdentifier() : timeZoneId;
  UErrorCode status = U_ZERO_ERROR;
  // The calendar takes ownership of the zone. ICU answers an unknown identifier with a GMT zone
  // rather than a failure, so a misspelt name gives GMT fields.
  auto cal =
      std::make_unique<icu::GregorianCalendar>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)), status);
  if (U_FAILURE(status)) return nullptr;
  return cal;
}

int field(icu::Calendar& cal, UCalendarDateFields f) {
  UErrorCode status = U_ZERO_ERROR;
  int v = cal.get(f, status);
  return U_SUCCESS(status) ? v : 0;
}

}  // namespace

DateComponents Calendar::components(double secondsSince1970, const std::string& timeZoneId) {
  DateComponents c;
  auto cal = makeCalendar(timeZoneId);
  if (!cal) return c;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(secondsSince1970 * 1000.0, status);
  if (U_FAILURE(status)) return c;
  c.year = field(*cal, UCAL_EXTENDED_YEAR);
  // ICU numbers months from 0; date() subtracts the 1 again.
  c.month = field(*cal, UCAL_MONTH) + 1;
  c.day = field(*cal, UCAL_DATE);
  c.hour = field(*cal, UCAL_HOUR_OF_DAY);
  c.minute = field(*cal, UCAL_MINUTE);
  c.second = field(*cal, UCAL_SECOND);
  c.weekday = field(*cal, UCAL_DAY_OF_WEEK);
  // Rounding down keeps the fraction positive before 1970: -0.25 has the whole second -1 and
  // 750000000 nanoseconds.
  double whole = std::floor(secondsSince1970);
  c.nanosecond = static_cast<int>(std::lround((secondsSince1970 - whole) * 1e9));
  // Rounding can reach a full second, which would no longer fit the second field already read.
  if (c.nanosecond >= 1000000000) c.nanosecond = 999999999;
  return c;
}

std::optional<double> Calendar::date(const DateComponents& c, const std::string& timeZoneId) {
  auto cal = makeCalendar(timeZoneId);
  if (!cal) return std::nullopt;
  // A new calendar holds the current time; without clearing, its milliseconds would leak into the
  // result. The calendar is lenient by default, so month 13 rolls over to the next January.
  cal->clear();
  cal->set(UCAL_EXTENDED_YEAR, c.year);
  cal->set(UCAL_MONTH, c.month - 1);
  cal->set(UCAL_DATE, c.day);
  cal->set(UCAL_HOUR_OF_DAY, c.hour);
  cal->set(UCAL_MINUTE, c.minute);
  cal->set(UCAL_SECOND, c.second);
  UErrorCode status = U_ZERO_ERROR;
  UDate ms = cal->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return ms / 1000.0 + c.nanosecond / 1e9;
}

double Calendar::startOfDay(double secondsSince1970, const std::string& timeZoneId) {
  DateComponents c = components(secondsSince1970, timeZoneId);
  c.hour = c.minute = c.second = c.nanosecond = 0;
  return date(c, timeZoneId).value_or(secondsSince1970);
}

int Calendar::daysBetween(double a, double b, const std::string& timeZoneId) {
  auto cal = makeCalendar(timeZoneId);
  if (!cal) return 0;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(a * 1000.0, status);
  // The Julian day number changes at local midnight, so 23:59 to 00:01 counts as 1 day, and days
  // of 23 or 25 hours cause no error.
  int ja = field(*cal, UCAL_JULIAN_DAY);
  cal->setTime(b * 1000.0, status);
  int jb = field(*cal, UCAL_JULIAN_DAY);
  // One check covers both setTime() calls, since ICU functions do nothing once the status holds a
  // failure.
  return U_SUCCESS(status) ? jb - ja : 0;
}

}  // namespace fnd
