// Dates and timestamps in a fixed time zone, checked against python3.
#include <gtest/gtest.h>

#include "Platform/Foundation/Calendar.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/TimeZone.h"
#include "QVCore/VyCore/Core/Categories/NSDate+JX.h"
#include "QVCore/VyCore/Core/Categories/NSDate+Tools.h"
#include "tests/support/TestSupport.h"

namespace {

// 2014-12-08 09:05:00 in Asia/Shanghai (UTC+8).
constexpr double kMorning = 1418000700;

// Sets the process-wide local time zone for the length of a scope. It has to be a named variable,
// since an unnamed temporary would end on the same line; the destructor sets the identifier again
// so the chosen zone does not carry over to later tests.
class Zone {
 public:
  explicit Zone(const std::string& id) { fnd::TimeZone::setLocalIdentifier(id); }
  ~Zone() { fnd::TimeZone::setLocalIdentifier(""); }
};

}  // namespace

TEST(Dates, TimestampsAreMillisecondsAndZeroMeansNone) {
  // Zero is the one value read as no date. Negative values are real times before 1970, so -1000
  // gives -1.0 seconds.
  EXPECT_EQ(NSDateTools::dateWithTimeStamp(0), std::nullopt);
  EXPECT_EQ(NSDateTools::dateWithTimeStamp(1000), std::optional<double>(1.0));
  EXPECT_EQ(NSDateTools::dateWithTimeStamp(-1000), std::optional<double>(-1.0));
  const double ms = 1418000700123;
  // The milliseconds have to survive the way to seconds and back: 1418000700123 becomes
  // 1418000700.123 and returns unchanged.
  EXPECT_DOUBLE_EQ(NSDateTools::timeStamp(*NSDateTools::dateWithTimeStamp(ms)), ms);
  EXPECT_DOUBLE_EQ(NSDateTools::timeStamp(1.5), 1500);
  // A missing second date gives 0, or the third argument if there is one, so callers need no check
  // of their own.
  EXPECT_DOUBLE_EQ(NSDateTools::safeTimeIntervalSinceDate(100, std::nullopt), 0);
  EXPECT_DOUBLE_EQ(NSDateTools::safeTimeIntervalSinceDate(100, std::nullopt, -1), -1);
  EXPECT_DOUBLE_EQ(NSDateTools::safeTimeIntervalSinceDate(100, 10.0), 90);
}

TEST(Dates, FixedPatternsMatchPythonInTheLocalZone) {
  for (const char* zone : {"Asia/Shanghai", "UTC", "America/New_York"}) {
    Zone z(zone);
    // Around midnight, around a New York DST change, and an ordinary time.
    for (double t : {kMorning, 1418054399.0, 1425798000.0, 1425801600.0, 0.0}) {
      // The Python program prints the three patterns joined by bars, followed by a newline, which
      // is why the comparison below adds one. At 1425798000, or 07:00 UTC, New York jumps from
      // 02:00 to 03:00, so the expected text there reads 03:00.
      std::string expected;
      ASSERT_EQ(testsupport::runCommand("python3 -c \"import datetime,zoneinfo; d=datetime.datetime.fromtimestamp(" +
                                            std::to_string(t) + ", zoneinfo.ZoneInfo('" + zone +
                                            "')); print(d.strftime('%m-%d %H:%M|%Y-%m-%d %H:%M|%y-%m-%d'))\"",
                                        &expected),
                0);
      EXPECT_EQ(
          NSDateTools::MMddHHmm(t) + "|" + NSDateTools::yyyyMMddHHmm(t) + "|" + NSDateJX::stringForShortDate(t) + "\n",
          expected)
          << zone << " " << t;
    }
  }
}

TEST(Dates, TodayAndPrivateMessageTimes) {
  Zone z("Asia/Shanghai");
  // Today is judged against this clock, so the expected texts do not depend on the day the test
  // runs.
  testsupport::VirtualTime time(kMorning + 3600 * 5);  // 14:05 the same day
  EXPECT_EQ(NSDateTools::todayString(), "2014-12-08");
  EXPECT_EQ(NSDateJX::stringForPMDate(kMorning), "09:05");
  EXPECT_EQ(NSDateJX::stringForPMSessionDate(kMorning), "09:05");
  // Going back 9 hours and 5 minutes reaches midnight, and 60 seconds more lands on the previous
  // day although it is less than 24 hours ago.
  const double lastNight = kMorning - (9 * 3600 + 5 * 60) - 60;  // 23:59 the day before
  EXPECT_EQ(NSDateJX::stringForPMDate(lastNight), "14-12-07 23:59");
  EXPECT_EQ(NSDateJX::stringForPMSessionDate(lastNight), "14-12-07");
  // A later time of the same calendar day still counts as today.
  EXPECT_EQ(NSDateJX::stringForPMDate(kMorning + 3600 * 14), "23:05");
}

TEST(Dates, LocaleStylesCarryTheDate) {
  Zone z("Asia/Shanghai");
  fnd::Locale::setCurrentIdentifier("en_US");
  // Both English texts are made before the locale changes, because each call formats with the
  // locale current at that moment. Only parts are searched for, which leaves the wording between
  // date and time open.
  const std::string medium = NSDateTools::stringOfLoaclDateFormat(kMorning);
  const std::string shortForm = NSDateTools::stringOfLoaclDateShortFormat(kMorning);
  fnd::Locale::setCurrentIdentifier("zh_CN");
  EXPECT_NE(medium.find("Dec 8, 2014"), std::string::npos) << medium;
  EXPECT_NE(medium.find("9:05"), std::string::npos) << medium;
  EXPECT_NE(shortForm.find("12/8/14"), std::string::npos) << shortForm;
  EXPECT_NE(NSDateTools::stringOfLoaclDateFormat(kMorning).find("2014"), std::string::npos);
}

TEST(Dates, ZodiacSignsChangeOnTheirBoundaryDays) {
  Zone z("Asia/Shanghai");
  struct Row {
    int month;
    int day;
    uint64_t sign;
  };
  // Each pair holds the last day of one sign and the first day of the next. Sign 10 spans the new
  // year, from December 22 to January 19, so it appears at both ends of the table.
  const Row rows[] = {{1, 19, 10}, {1, 20, 11}, {2, 18, 11}, {2, 19, 12}, {3, 20, 12}, {3, 21, 1},
                      {4, 20, 1},  {4, 21, 2},  {5, 20, 2},  {5, 21, 3},  {6, 21, 3},  {6, 22, 4},
                      {7, 22, 4},  {7, 23, 5},  {8, 22, 5},  {8, 23, 6},  {9, 22, 6},  {9, 23, 7},
                      {10, 22, 7}, {10, 23, 8}, {11, 21, 8}, {11, 22, 9}, {12, 21, 9}, {12, 22, 10}};
  for (const Row& r : rows) {
    std::optional<double> date = fnd::Calendar::date(fnd::DateComponents{.year = 1990, .month = r.month, .day = r.day});
    ASSERT_TRUE(date);
    // Early morning local time: the UTC date is still the day before.
    EXPECT_EQ(NSDateJX::astroType(*date + 3600), r.sign) << r.month << "-" << r.day;
  }
}
