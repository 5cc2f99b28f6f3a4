/*
 * Formats and parses dates through one ICU formatter built in the constructor. Any failure there
 * leaves the formatter unset, and later calls then answer an empty string or nullopt.
 */
#include "Platform/Foundation/DateFormatter.h"

#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "Platform/Foundation/Locale.h"

namespace fnd {

// Must be complete before the destructor and moves defaulted below, because the unique_ptr holding
// it deletes it there.
struct DateFormatter::Impl {
  std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter(std::string pattern, std::string localeId, std::string timeZoneId)
    : pattern_(std::move(pattern)),
      localeId_(localeId.empty() ? Locale::currentIdentifier() : std::move(localeId)),
      timeZoneId_(timeZoneId.empty() ? TimeZone::localIdentifier() : std::move(timeZoneId)),
      impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  auto fmt = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern_),
                                                     icu::Locale::createFromName(localeId_.c_str()), status);
  if (U_FAILURE(status)) return;
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneId_)));
  // ICU answers an unrecognised id with its "unknown" zone, which behaves like GMT; without this
  // test a misspelt zone would give wrong times instead of an invalid formatter.
  if (!zone || *zone == icu::TimeZone::getUnknown()) return;
  // The format takes ownership of the zone, hence the release.
  fmt->adoptTimeZone(zone.release());
  // Out-of-range fields, such as month 13, are then refused instead of rolling over into the next
  // year.
  fmt->setLenient(false);
  impl_->format = std::move(fmt);
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

// A moved-from formatter has no impl_, so it also counts as invalid.
bool DateFormatter::isValid() const { return impl_ && impl_->format; }

std::string DateFormatter::stringFromDate(double secondsSince1970) const {
  if (!isValid()) return "";
  icu::UnicodeString out;
  // ICU dates are in milliseconds: 1.5 s is passed as 1500.
  impl_->format->format(secondsSince1970 * 1000.0, out);
  std::string text;
  out.toUTF8String(text);
  return text;
}

std::optional<double> DateFormatter::dateFromString(std::string_view text) const {
  if (!isValid() || text.empty()) return std::nullopt;
  icu::UnicodeString in =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  icu::ParsePosition pos(0);
  UDate ms = impl_->format->parse(in, pos);
  // The whole text must match the pattern.
  if (pos.getErrorIndex() >= 0 || pos.getIndex() != in.length()) return std::nullopt;
  return ms / 1000.0;
}

}  // namespace fnd
