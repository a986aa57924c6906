/*
 * Checks the calendar helpers that map dates and times to a serial double. Its integral part
 * counts days from 30 December 1899, which is day 0, and its fraction is the time of day. The Try
 * functions return false on invalid input and leave the output untouched, while EncodeDate throws.
 * Non-finite or out-of-range values decode to a default TDate and weekday 0.
 */
#include "platform/calendar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zyl {
namespace {

TEST(Calendar, EncodeAndDecodeDates) {
  struct Case {
    int y, m, d;
    double value;
  };
  // Rows run in both directions. Year 1 starts at -693593, so -693594 below is one day too early,
  // and the 10113 row shows the range reaching past year 9999.
  const Case cases[] = {{1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1899, 12, 29, -1},
                        {2000, 2, 29, 36585}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {2026, 12, 12, 46368},
                        {10113, 9, 19, 3000000}};
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.value) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(DecodeDate(c.value), (TDate{c.y, c.m, c.d})) << c.value;
  }
  double v = 5;
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, v));  // not a leap year
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
  EXPECT_FALSE(TryEncodeDate(2000, 13, 1, v));
  EXPECT_EQ(v, 5);
  EXPECT_THROW((void)EncodeDate(2001, 2, 29), std::invalid_argument);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2024, 0), 0);
}

TEST(Calendar, NegativeValuesAndTimeOfDay) {
  // The day is the integral part toward zero; the time of day the fraction's absolute value.
  EXPECT_EQ(DecodeDate(-1.25), (TDate{1899, 12, 29}));
  EXPECT_EQ(DecodeTime(-1.25), (TTimeOfDay{6, 0, 0, 0}));
  EXPECT_EQ(DecodeTime(0.75 + 1.0 / 86400 + 0.6 / 86400000), (TTimeOfDay{18, 0, 1, 1}));  // to the nearest ms
  EXPECT_EQ(DecodeTime(0.99999999999), (TTimeOfDay{23, 59, 59, 999}));  // never 24:00
  double t = 0;
  EXPECT_TRUE(TryEncodeTime(12, 30, 0, 0, t));
  EXPECT_EQ(t, 0.5 + 30.0 / 1440);
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, t));
  EXPECT_EQ(DayOfWeek(0), 7);  // 30 December 1899 was a Saturday
}

TEST(Calendar, OutOfRangeAndNonFinite) {
  for (double v : {-693594.0, MaxDateValue + 1.0, std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity(), 1e300}) {
    EXPECT_EQ(DecodeDate(v), TDate{}) << v;
    EXPECT_EQ(DayOfWeek(v), 0) << v;
  }
  EXPECT_EQ(DecodeTime(std::numeric_limits<double>::quiet_NaN()), TTimeOfDay{});
}

TEST(Calendar, MonthNamesAndSeparator) {
  EXPECT_EQ(ShortMonthName(1), "Jan");
  EXPECT_EQ(ShortMonthName(12), "Dec");
  EXPECT_EQ(ShortMonthName(0), "");
  EXPECT_EQ(ShortMonthName(13), "");
  EXPECT_EQ(DecimalSeparator(), '.');  // the C locale
}

}  // namespace
}  // namespace zyl
