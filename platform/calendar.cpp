/*
 * Maps calendar dates and times to day numbers and back using std::chrono's proleptic Gregorian
 * sys_days, offset by DayZero. Encoding validates its fields before converting, decoding rejects
 * values outside the supported range, and the static_asserts keep the header's range constants in
 * step with the calendar.
 */
#include "platform/calendar.hpp"

#include <chrono>
#include <clocale>
#include <cmath>
#include <stdexcept>

namespace zyl {
namespace {

using namespace std::chrono;

// Day 0 of the date numbering as a count of days since the Unix epoch.
constexpr int DayZero = static_cast<int>(sys_days{year{1899} / December / 30}.time_since_epoch().count());
// If MaxYear or either constant changes without the others, compilation fails here.
static_assert(sys_days{year{MaxYear} / December / 31}.time_since_epoch().count() - DayZero == MaxDateValue);
static_assert(sys_days{year{9999} / December / 31}.time_since_epoch().count() - DayZero == MaxDateValue9999);

}  // namespace

bool IsLeapYear(int Year) { return year{Year}.is_leap(); }

int DaysInMonth(int Year, int Month) {
  if (Month < 1 || Month > 12) return 0;
  // The year/month/last form yields the month's last day, e.g. DaysInMonth(2024, 2) gives 29.
  return static_cast<int>(static_cast<unsigned>((year{Year} / month{static_cast<unsigned>(Month)} / last).day()));
}

bool TryEncodeDate(int Year, int Month, int Day, double& Value) {
  // The explicit checks come first because chrono would accept a day such as 31 February and
  // produce a date that is not ok.
  if (Year < MinYear || Year > MaxYear || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month)) return false;
  const sys_days d = year{Year} / month{static_cast<unsigned>(Month)} / day{static_cast<unsigned>(Day)};
  // 1 January 1900 lies two days after DayZero, so it encodes as 2.
  Value = static_cast<double>(d.time_since_epoch().count() - DayZero);
  return true;
}

double EncodeDate(int Year, int Month, int Day) {
  double v = 0;
  if (!TryEncodeDate(Year, Month, Day, v)) throw std::invalid_argument("invalid date");
  return v;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, double& Value) {
  if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999) return false;
  // For example, 06:00:00.000 gives 21600000 / 86400000 = 0.25.
  Value = (((Hour * 60.0 + Min) * 60.0 + Sec) * 1000.0 + MSec) / 86400000.0;
  return true;
}

TDate DecodeDate(double Value) {
  // The upper bound is exclusive at MaxDateValue + 1, so any time on the last day is still
  // accepted.
  if (!std::isfinite(Value) || Value < MinDateValue || Value >= MaxDateValue + 1.0) return {};
  const auto dayNumber = static_cast<int>(std::trunc(Value));
  const year_month_day ymd{sys_days{days{dayNumber + DayZero}}};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

TTimeOfDay DecodeTime(double Value) {
  if (!std::isfinite(Value)) return {};
  // The sign is dropped, so -1.25 yields 0.25, which is 06:00.
  const double f = std::fabs(Value - std::trunc(Value));
  auto ms = static_cast<long long>(std::nearbyint(f * 86400000.0));
  // A fraction just below 1 can round to 86400000 ms; clamping keeps the hour at 23.
  if (ms >= 86400000) ms = 86399999;
  return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
          static_cast<int>(ms % 1000)};
}

int DayOfWeek(double Value) {
  if (DecodeDate(Value).Year == 0) return 0;
  const sys_days d{days{static_cast<int>(std::trunc(Value)) + DayZero}};
  // c_encoding counts Sunday as 0, so day 0 (30 December 1899, a Saturday) gives 6 + 1 = 7.
  return static_cast<int>(weekday{d}.c_encoding()) + 1;
}

std::string ShortMonthName(int Month) {
  static constexpr const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return Month >= 1 && Month <= 12 ? names[Month - 1] : "";
}

char DecimalSeparator() {
  const std::lconv* lc = std::localeconv();
  // Falls back to '.' when the locale reports no separator or an empty one.
  return lc != nullptr && lc->decimal_point != nullptr && lc->decimal_point[0] != '\0' ? lc->decimal_point[0] : '.';
}

}  // namespace zyl
