// Calendar and locale: the date numbering of the platform (day 0 = 30 December 1899, the
// fraction is the time of day), English month abbreviations and the decimal separator.
//
// A date value's day is its integral part taken toward zero and its time of day the absolute
// value of its fraction, so -1.25 is 29 December 1899, 06:00.
#pragma once

#include <string>

namespace zyl {

struct TDate {
  int Year = 0;  // MinYear..MaxYear for a valid date, 0 for none
  int Month = 0;
  int Day = 0;
  friend bool operator==(const TDate&, const TDate&) = default;
};

struct TTimeOfDay {
  int Hour = 0;
  int Min = 0;
  int Sec = 0;
  int MSec = 0;
  friend bool operator==(const TTimeOfDay&, const TTimeOfDay&) = default;
};

// The calendar is proleptic Gregorian over years MinYear..MaxYear (wider than the years 1..9999
// that dialogs show, so that axes reaching day 3000000 still read as dates); year 0 is never a
// valid year.
inline constexpr int MinYear = 1;
inline constexpr int MaxYear = 20000;
// Day 1 of year 1, 31 December 9999 and 31 December of MaxYear as day numbers.
inline constexpr int MinDateValue = -693593;
inline constexpr int MaxDateValue9999 = 2958465;
inline constexpr int MaxDateValue = 6611256;

[[nodiscard]] bool IsLeapYear(int Year);
// Days of Month (1..12) in Year; 0 for a month outside 1..12.
[[nodiscard]] int DaysInMonth(int Year, int Month);
// The day number of a date of years MinYear..MaxYear; false (Value untouched) for an invalid
// date.
bool TryEncodeDate(int Year, int Month, int Day, double& Value);
// As TryEncodeDate; throws std::invalid_argument for an invalid date.
[[nodiscard]] double EncodeDate(int Year, int Month, int Day);
// The fraction of a day for a time; false for a time outside 0..23:59:59.999.
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, double& Value);
// The calendar date of a date value's day; all zero for a value outside
// MinDateValue..MaxDateValue or not finite.
[[nodiscard]] TDate DecodeDate(double Value);
// The time of day of a date value, rounded to the millisecond (a fraction that rounds up to
// 24:00 gives 23:59:59.999); all zero for a value that is not finite.
[[nodiscard]] TTimeOfDay DecodeTime(double Value);
// 1 = Sunday .. 7 = Saturday for a date value's day; 0 when DecodeDate gives no date.
[[nodiscard]] int DayOfWeek(double Value);

// "Jan" .. "Dec" for Month 1..12; "" otherwise.
[[nodiscard]] std::string ShortMonthName(int Month);
// The decimal separator of the C locale in effect.
[[nodiscard]] char DecimalSeparator();

}  // namespace zyl
