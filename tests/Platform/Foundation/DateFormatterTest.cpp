/*
 * Checks formatting, parsing, zone lookup and calendar arithmetic around one fixed instant, given
 * in seconds since 1970. Most cases name their zone explicitly, so the machine's own setting does
 * not matter; those that depend on the local zone set it for a short scope or through TZ and undo
 * it afterwards. Shanghai, eight hours ahead, is paired with UTC because the two can disagree on
 * the day.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/Foundation/DateFormatter.h"
#include "tests/support/TestSupport.h"

using fnd::Calendar;
using fnd::DateFormatter;
using fnd::TimeZone;

namespace {
constexpr double kDate = 1466000000;  // 2016-06-15 14:13:20 UTC, a Wednesday

// Fixes the local zone for the scope.
class LocalZone {
 public:
  // The destructor clears the override instead of bringing back a previous one, so these scopes
  // should follow one another and not nest.
  explicit LocalZone(const std::string& id) { TimeZone::setLocalIdentifier(id); }
  ~LocalZone() { TimeZone::setLocalIdentifier(""); }
};
}  // namespace

TEST(DateFormatter, FormatsPatternsInFixedZones) {
  struct Case {
    const char* pattern;
    const char* locale;
    const char* zone;
    const char* expected;
    double parsed;  // what the text reads back as; 0 = not checked (fields missing)
  };
  // The first pattern has no seconds, so 22:13:20 is written as 22:13 and reads back 20 seconds
  // earlier. Cases lacking a year or a date are only formatted.
  const Case cases[] = {
      {"yy-MM-dd HH:mm", "zh_CN", "Asia/Shanghai", "16-06-15 22:13", kDate - 20},
      {"yyyy-MM-dd HH:mm:ss", "en_US_POSIX", "UTC", "2016-06-15 14:13:20", kDate},
      {"MM月dd日 HH:mm", "zh_CN", "Asia/Shanghai", "06月15日 22:13", 0},
      {"EEE", "zh_CN", "Asia/Shanghai", "周三", 0},
      {"EEE", "en_US_POSIX", "UTC", "Wed", 0},
      {"EEE, dd MMM yyyy HH:mm:ss zzz", "en_US_POSIX", "GMT", "Wed, 15 Jun 2016 14:13:20 GMT", kDate},
  };
  for (const Case& c : cases) {
    DateFormatter f(c.pattern, c.locale, c.zone);
    ASSERT_TRUE(f.isValid()) << c.pattern;
    EXPECT_EQ(f.stringFromDate(kDate), c.expected) << c.pattern;
    if (c.parsed != 0) {
      EXPECT_EQ(f.dateFromString(c.expected), c.parsed) << c.pattern;
    }
  }
}

TEST(DateFormatter, HttpDatesMatchPythonAndParseBack) {
  DateFormatter http("EEE, dd MMM yyyy HH:mm:ss zzz", "en_US_POSIX", "GMT");
  std::string theirs;
  // Needs python3 on the machine. The script uses sys.stdout.write because print would add a
  // newline and break the exact comparison.
  ASSERT_EQ(
      testsupport::runCommand(
          "python3 -c \"import email.utils,sys;sys.stdout.write(email.utils.formatdate(1466000000,usegmt=True))\"",
          &theirs),
      0);
  EXPECT_EQ(http.stringFromDate(kDate), theirs);
  EXPECT_EQ(http.dateFromString(theirs), kDate);
  // Zero is a valid parsed date, which the table above cannot check because it uses 0 as its skip
  // mark.
  EXPECT_EQ(http.dateFromString("Thu, 01 Jan 1970 00:00:00 GMT"), 0);
}

TEST(DateFormatter, ParsingIsStrict) {
  DateFormatter f("yyyy-MM-dd HH:mm:ss", "en_US_POSIX", "Asia/Shanghai");
  EXPECT_EQ(f.dateFromString("2016-06-15 22:13:20"), kDate);
  // Trailing text, a month 13 with day 45, and a missing time each fail the whole parse; nothing
  // is rolled over or filled in.
  for (const char* bad : {"", "garbage", "2016-06-15 22:13:20 trailing", "2016-13-45 22:13:20", "2016-06-15"}) {
    EXPECT_FALSE(f.dateFromString(bad)) << bad;
  }
  // The pattern is fine, but an unknown zone alone makes the formatter invalid, and it then
  // formats to an empty string.
  DateFormatter broken("yyyy", "en_US_POSIX", "No/Such_Zone");
  EXPECT_FALSE(broken.isValid());
  EXPECT_EQ(broken.stringFromDate(kDate), "");
}

TEST(DateFormatter, DefaultsToTheLocalZone) {
  {
    LocalZone zone("Asia/Shanghai");
    EXPECT_EQ(TimeZone::localIdentifier(), "Asia/Shanghai");
    EXPECT_EQ(DateFormatter("HH:mm", "en_US_POSIX").stringFromDate(kDate), "22:13");
    EXPECT_EQ(TimeZone::secondsFromGMT(kDate), 8 * 3600);
  }
  {
    LocalZone zone("UTC");
    EXPECT_EQ(DateFormatter("HH:mm", "en_US_POSIX").stringFromDate(kDate), "14:13");
  }
  const char* saved = getenv("TZ");
  // Copied before setenv, which may invalidate the pointer from getenv. Afterwards the pointer is
  // only tested for null, to tell a variable that was unset from one that was empty.
  std::string keep = saved ? saved : "";
  // The leading colon is a legal TZ form and must not appear in the identifier.
  setenv("TZ", ":Europe/Berlin", 1);
  EXPECT_EQ(TimeZone::localIdentifier(), "Europe/Berlin");
  if (saved)
    setenv("TZ", keep.c_str(), 1);
  else
    unsetenv("TZ");
  EXPECT_EQ(TimeZone::secondsFromGMT(kDate, "America/New_York"), -4 * 3600);       // summer time
  EXPECT_EQ(TimeZone::secondsFromGMT(1450000000, "America/New_York"), -5 * 3600);  // winter
  EXPECT_TRUE(TimeZone::isKnown("Asia/Shanghai"));
  EXPECT_FALSE(TimeZone::isKnown("No/Such_Zone"));
}

TEST(Calendar, ComponentsAndStartOfDayInFixedZones) {
  fnd::DateComponents sh = Calendar::components(kDate, "Asia/Shanghai");
  EXPECT_EQ(sh.year, 2016);
  EXPECT_EQ(sh.month, 6);
  EXPECT_EQ(sh.day, 15);
  EXPECT_EQ(sh.hour, 22);
  EXPECT_EQ(sh.minute, 13);
  EXPECT_EQ(sh.second, 20);
  EXPECT_EQ(sh.weekday, 4);  // Wednesday; 1 = Sunday
  // Two hours after 22:13 is 00:13 on the next day in Shanghai, so both day and weekday advance.
  fnd::DateComponents late = Calendar::components(kDate + 2 * 3600, "Asia/Shanghai");
  EXPECT_EQ(late.day, 16);
  EXPECT_EQ(late.weekday, 5);
  EXPECT_EQ(Calendar::components(kDate, "UTC").hour, 14);

  // Local midnight as an instant: 22:13:20 is 80000 seconds into the Shanghai day, and 1466000000
  // - 80000 = 1465920000.
  EXPECT_EQ(Calendar::startOfDay(kDate, "Asia/Shanghai"), 1465920000);
  EXPECT_EQ(Calendar::startOfDay(kDate, "UTC"), 1465948800);
  EXPECT_EQ(Calendar::date(sh, "Asia/Shanghai"), kDate);
  // Counts midnights crossed in the zone, not spans of 24 hours: the same two hours make 1 day in
  // Shanghai and 0 in UTC. An earlier second date gives a negative count.
  EXPECT_EQ(Calendar::daysBetween(kDate, kDate + 2 * 3600, "Asia/Shanghai"), 1);
  EXPECT_EQ(Calendar::daysBetween(kDate, kDate + 2 * 3600, "UTC"), 0);
  EXPECT_EQ(Calendar::daysBetween(kDate, kDate - 86400 * 3, "UTC"), -3);
}
