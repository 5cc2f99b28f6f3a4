/*
 * Converts between dates in seconds and timestamps in milliseconds, and formats dates as text.
 * Fixed patterns go through the platform's formatter; the locale's own styles go through ICU.
 */
#include "QVCore/VyCore/Core/Categories/NSDate+Tools.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/TimeZone.h"

namespace NSDateTools {

namespace {

// A date in one of the locale's styles, in the local zone.
std::string styled(double date, icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle) {
  const icu::Locale locale(fnd::Locale::currentIdentifier().c_str());
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, locale));
  // ICU gives a null pointer when it cannot create the format; the text is then empty.
  if (!format) return std::string();
  const std::string zone = fnd::TimeZone::localIdentifier();
  // The format takes ownership of the new zone, so it must not be deleted here.
  format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
  icu::UnicodeString text;
  // ICU counts dates in milliseconds, hence the factor of 1000.
  format->format(date * 1000.0, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::optional<double> dateWithTimeStamp(double timeStamp) {
  // Exactly 0 is the one value read as nil; a negative timestamp is a date before 1970, and 1500
  // gives 1.5.
  if (timeStamp == 0) return std::nullopt;
  return timeStamp / 1000.0;
}

// The date 0 becomes the timestamp 0, which dateWithTimeStamp reads as nil.
double timeStamp(double date) { return date * 1000.0; }

std::string todayString() { return fnd::DateFormatter("yyyy-MM-dd").stringFromDate(fnd::now()); }

double safeTimeIntervalSinceDate(double date, std::optional<double> other, double defaultValue) {
  return other ? date - *other : defaultValue;
}

std::string MMddHHmm(double date) { return fnd::DateFormatter("MM-dd HH:mm").stringFromDate(date); }

std::string yyyyMMddHHmm(double date) { return fnd::DateFormatter("yyyy-MM-dd HH:mm").stringFromDate(date); }

std::string stringOfLoaclDateFormat(double date) {
  return styled(date, icu::DateFormat::kMedium, icu::DateFormat::kShort);
}

std::string stringOfLoaclDateShortFormat(double date) {
  return styled(date, icu::DateFormat::kShort, icu::DateFormat::kShort);
}

}  // namespace NSDateTools
