// DateFormatter: formats and parses dates with LDML patterns ("yy-MM-dd HH:mm",
// "EEE, dd MMM yyyy HH:mm:ss zzz"), the way the platform's formatter does, over
// ICU. An empty locale means the current one (fnd::Locale); an empty zone means
// the local zone (fnd::TimeZone). Parsing is strict about the pattern (lenient
// off) and gives nullopt for text that does not match.
//
// Threading: a formatter may be used by one thread at a time; make one per
// thread (they are cheap enough to keep per screen).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Calendar.h"
#include "Platform/Foundation/TimeZone.h"

namespace fnd {

class DateFormatter {
 public:
  explicit DateFormatter(std::string pattern, std::string localeId = "", std::string timeZoneId = "");
  ~DateFormatter();
  DateFormatter(DateFormatter&&) noexcept;
  DateFormatter& operator=(DateFormatter&&) noexcept;

  const std::string& pattern() const { return pattern_; }
  const std::string& localeId() const { return localeId_; }
  const std::string& timeZoneId() const { return timeZoneId_; }
  // False when ICU refused the pattern, locale or zone (every call then fails).
  bool isValid() const;

  std::string stringFromDate(double secondsSince1970) const;
  std::optional<double> dateFromString(std::string_view text) const;

 private:
  struct Impl;
  std::string pattern_;
  std::string localeId_;
  std::string timeZoneId_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fnd
