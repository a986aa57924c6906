// Calendar axes: the level (hundredths of a second up to years), ticks on whole calendar units
// counted from midnight, the 1st of a month or 1 January, and their labels.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/rounding.hpp"
#include "platform/calendar.hpp"
#include "scale/ticks.hpp"
#include "scale/ticks_detail.hpp"

namespace zyl {

namespace {

using detail::TRunBuilder;

constexpr double MinDate = -693593;   // 1 January 0001
constexpr double MaxDate = 3000000;
// A tick within this distance of either range end (in days) counts as inside the range, so that
// an end set to a whole calendar unit gets its tick despite rounding in the day number.
constexpr long double EndTolerance = 1e-8;
constexpr std::int64_t MSecsPerDay = 86400000;
// Day numbers the formatter accepts; values beyond are written as the nearest bound.
constexpr long double FormatDayLimit = 4000000;

struct TDateTimeParts {
  int Year, Month, Day, Hour, Minute, Second, MSec;
};

// The calendar date of a whole day number (the platform calendar reaches beyond day 3000000).
TDateTimeParts DecodeDay(int day) {
  const TDate d = DecodeDate(day);
  return {d.Year, d.Month, d.Day, 0, 0, 0, 0};
}

// The calendar reading of a value: the day is the floor of the value, the time of day its
// fraction in whole milliseconds. A fraction that rounds up to a full day carries into the next
// day, so a tick a rounding error short of midnight reads as that midnight.
TDateTimeParts DecodeDateTime(long double x) {
  if (std::fabs(x) < EndTolerance || std::isnan(x)) x = 0;
  x = std::clamp(x, -FormatDayLimit, FormatDayLimit);
  long double day = std::floor(x);
  std::int64_t ms = Round64((x - day) * MSecsPerDay);
  if (ms >= MSecsPerDay) {
    day += 1;
    ms -= MSecsPerDay;
  }
  TDateTimeParts p = DecodeDay(static_cast<int>(day));
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.MSec = static_cast<int>(ms % 1000);
  return p;
}

void AppendNumber(std::string& out, int v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", digits, v);
  out += buf;
}

std::string Quoted(char c) { return std::string("\"") + c + '"'; }

// A calendar tick, recorded in the tick list; a main tick gets the next label number and its
// label written by Pattern.
TTick& AddDateTick(TRunBuilder& b, long double Value, bool Main, const std::string& Pattern, int& Counter) {
  TTick& t = b.Add(static_cast<double>(Value), Main, true);
  if (Main) {
    t.Counter = ++Counter;
    t.HasLabel = true;
    t.Label = FormatAxisDate(Pattern, t.Value);
  }
  return t;
}

// Steps of the sub-day levels and the day level, in the row's unit.
struct TStepRow {
  int Step[6];
  int Short[6];
};
constexpr TStepRow HourSteps = {{1, 2, 3, 6, 8, 12}, {1, 1, 1, 2, 2, 3}};
constexpr TStepRow MinSecSteps = {{1, 2, 5, 10, 20, 30}, {1, 1, 1, 2, 5, 10}};
constexpr TStepRow DaySteps = {{1, 2, 3, 7, 14, 28}, {1, 1, 1, 1, 7, 7}};
constexpr TStepRow HundredthSteps = {{1, 2, 5, 10, 20, 50}, {1, 1, 1, 5, 10, 10}};

enum class TLevel { Hundredths, Seconds, Minutes, Hours, Days, Months, Years, BelowSecond };

TLevel ChooseLevel(long double q, bool Vertical) {
  if (Vertical) {
    if (q <= 1.1574074074074074e-07L) return TLevel::BelowSecond;
    if (q <= 1.1574074074074073e-05L) return TLevel::Hundredths;
    if (q <= 0.0006944444444444445L) return TLevel::Seconds;
  } else {
    if (q <= 1.1574e-05L) return TLevel::BelowSecond;
    if (q <= 0.00069444L) return TLevel::Seconds;
  }
  if (q <= 0.041667L) return TLevel::Minutes;
  if (q <= 1) return TLevel::Hours;
  if (q <= 30) return TLevel::Days;
  if (q > 366) return TLevel::Years;
  return TLevel::Months;
}

// Largest column whose step does not exceed x (column 1 at least).
int StepColumn(const TStepRow& row, long double x) {
  int c = 5;
  while (c > 0 && x < row.Step[c]) --c;
  return c;
}

std::string TimeOfDayPattern(TLevel level, const TDateLabelFormat& f) {
  const std::string S = Quoted(f.TimeSeparator);
  switch (f.TimeFormat) {
    case TTimeFormat::tfHHhMM:
      switch (level) {
        case TLevel::Hours: return "h\"h\"";
        case TLevel::Minutes: return "h\"h\"nn";
        case TLevel::Seconds: return "h\"h\"nn" + S + "ss";
        default: return "h\"h\"nn" + S + "ss.zz";
      }
    case TTimeFormat::tfAMPM:
      switch (level) {
        case TLevel::Hours: return "ham/pm";
        case TLevel::Minutes: return "h" + S + "nnam/pm";
        case TLevel::Seconds: return "h" + S + "nn\".\"ssam/pm";
        default: return "h" + S + "nn\".\"ss.zzam/pm";
      }
    default:
      switch (level) {
        case TLevel::Hours:
        case TLevel::Minutes: return "hh" + S + "nn";
        case TLevel::Seconds: return "hh" + S + "nn" + S + "ss";
        default: return "hh" + S + "nn" + S + "ss.zz";
      }
  }
}

// Hundredths, seconds, minutes and hours: multiples of the step counted from midnight.
void SubDayTicks(const TAxisDesc& a, long double q, TLevel level, TTickRun& run) {
  const TStepRow& row = level == TLevel::Hours     ? HourSteps
                        : level == TLevel::Hundredths ? HundredthSteps
                                                      : MinSecSteps;
  const long double u = level == TLevel::Hours      ? 24
                        : level == TLevel::Minutes    ? 1440
                        : level == TLevel::Seconds    ? 86400
                                                      : 8640000;
  const int c = StepColumn(row, q * u);
  const long double Step = row.Step[c] / u, ShortStep = row.Short[c] / u;
  const int s = row.Step[c];
  const long double Lo = a.RangeLow, Hi = a.RangeHigh;

  // The first multiple of the step at or after the range start. The time of day is taken as
  // Lo - floor(Lo), which is 0 at midnight also before 1900.
  const long double D0 = std::floor(Lo);
  const int k = CeilInt(u * (Lo - D0 - EndTolerance));
  int e = k == 0 ? 0 : s - k % s;
  if (e == s) e = 0;
  long double First = D0 + (k + e) / u;
  if (a.ShortTicks) {
    for (int i = 0; i < MaxTicksPerSeries && First > Lo; ++i) First -= ShortStep;
  }

  const std::string timePattern = TimeOfDayPattern(level, a.DateFormat);
  const std::string datePattern = BuildDateFormat(a.DateFormat.MonthName, a.DateFormat.YearLength,
                                                  a.DateFormat.DateOrder, a.DateFormat.DateSeparator);
  const long double advance = a.ShortTicks ? ShortStep : Step;
  int lastDay = -1;  // day of month of the last date line shown
  int counter = 0;
  TRunBuilder b(run);
  for (int i = 0; i < MaxTicksPerSeries && First - Hi < EndTolerance; ++i, First += advance) {
    if (First < Lo - EndTolerance) continue;
    const long double r = First / Step;
    const bool main = !a.ShortTicks || std::fabs(r - std::nearbyint(r)) <= 0.1L;
    TTick& t = AddDateTick(b, First, main, timePattern, counter);
    if (!main) continue;
    const int dom = DecodeDateTime(t.Value).Day;
    bool dateLine = false;
    switch (a.DateFormat.DateForTime) {
      case TDateForTime::dtNone: break;
      case TDateForTime::dtOnePerOrovi: dateLine = counter == 1; break;
      case TDateForTime::dtOnePerDay: dateLine = counter == 1 || dom != lastDay; break;
      case TDateForTime::dtAllTicks: dateLine = true; break;
    }
    if (dateLine) {
      t.DateLine = FormatAxisDate(datePattern, t.Value);
      if (a.DateFormat.DateForTime != TDateForTime::dtAllTicks) lastDay = dom;
    }
  }
}

std::string YearPattern(TYearLength y) {
  return y == TYearLength::ylYY ? "yy" : y == TYearLength::ylYYYY ? "yyyy" : "";
}
std::string MonthPattern(bool MonthName) { return MonthName ? "mmm" : "mm"; }

int FloorMod(int a, int m) { return ((a % m) + m) % m; }

void DayTicks(const TAxisDesc& a, long double q, TTickRun& run) {
  const long double Lo = a.RangeLow, Hi = a.RangeHigh;
  const int c = StepColumn(DaySteps, q);
  const int s = DaySteps.Step[c];
  const int ShortStep = c <= 3 ? 1 : 7;
  const int J = static_cast<int>(EncodeDate(DecodeDateTime(Lo).Year, 1, 1));
  long double First = J + (Trunc(Lo - J) / s) * s;
  // Floored remainders keep the phase across day 0 (30 Dec 1899).
  const int p = FloorMod(Round(First), s);
  const std::string pattern = BuildDateFormat(a.DateFormat.MonthName, a.DateFormat.YearLength,
                                              a.DateFormat.DateOrder, a.DateFormat.DateSeparator);
  const int advance = a.ShortTicks ? ShortStep : s;
  int counter = 0;
  TRunBuilder b(run);
  for (int i = 0; i < MaxTicksPerSeries && First - Hi < EndTolerance; ++i, First += advance) {
    if (First < Lo - EndTolerance) continue;
    AddDateTick(b, First, !(a.ShortTicks && FloorMod(Round(First), s) != p), pattern, counter);
  }
}

void MonthTicks(const TAxisDesc& a, int n, TTickRun& run) {
  const long double Lo = a.RangeLow, Hi = a.RangeHigh;
  const long double qm = (Hi - Lo) / 30.4375L / n;
  int s = 1;
  for (int step : {2, 3, 4, 6})
    if (step <= qm) s = step;
  const TDateTimeParts start = DecodeDateTime(Lo);
  int Y = start.Year, M = start.Month;
  const auto next = [&](int by) {
    M += by;
    Y += (M - 1) / 12;
    M = (M - 1) % 12 + 1;
  };
  if (s > 1 && !a.ShortTicks) {
    do next(1);
    while (M % s != 1);
  }
  const TDateLabelFormat& f = a.DateFormat;
  const std::string S = Quoted(f.DateSeparator), Mp = MonthPattern(f.MonthName), Yp = YearPattern(f.YearLength);
  const std::string pattern = Yp.empty() ? Mp : f.DateOrder == TDateOrder::doYYMMDD ? Yp + S + Mp : Mp + S + Yp;
  int counter = 0;
  TRunBuilder b(run);
  for (int i = 0; i < MaxTicksPerSeries; ++i, next(a.ShortTicks ? 1 : s)) {
    const long double First = EncodeDate(Y, M, 1);
    if (!(First - Hi < EndTolerance)) break;
    if (First < Lo - EndTolerance) continue;
    AddDateTick(b, First, !(a.ShortTicks && s != 1 && M % s != 1), pattern, counter);
  }
}

void YearTicks(const TAxisDesc& a, int n, TTickRun& run) {
  const long double Lo = a.RangeLow, Hi = a.RangeHigh;
  const TDateTimeParts start = DecodeDateTime(Lo);
  const long double yp = std::max((Hi - Lo) / 365.25L / n, 1.0L);
  const long double L = std::log10(yp);
  const long double w = std::pow(10.0L, L - std::trunc(L));
  const int f = w < 2 ? 1 : w < 5 ? 2 : 5;
  const int s = Round(std::trunc(std::pow(10.0L, std::trunc(L))) * f);
  const int t = !a.ShortTicks || s <= 1 ? s : Round(static_cast<long double>(s) / (f == 5 ? 5 : 2));
  int Y = ((start.Year - 1) / t + 1) * t;
  if (Y == start.Year && (start.Month > 1 || start.Day > 1)) Y += t;
  int counter = 0;
  TRunBuilder b(run);
  for (int i = 0; i < MaxTicksPerSeries; ++i) {
    const bool last = Y > 9999;
    const long double First = last ? EncodeDate(9999, 12, 31) : EncodeDate(Y, 1, 1);
    if (!(First - Hi < EndTolerance)) break;
    const int year = last ? 9999 : Y;
    const bool main = !(a.ShortTicks && year % s != 0);
    TTick& tk = b.Add(static_cast<double>(First), main, true);
    if (main) {
      tk.Counter = ++counter;
      tk.HasLabel = true;
      if (a.DateFormat.YearLength == TYearLength::ylYY) {
        tk.Label = FormatAxisDate("yy", tk.Value);
      } else if (a.DateFormat.YearLength == TYearLength::ylYYYY) {
        tk.Label = std::to_string(year);
      }
    }
    if (last) break;
    Y += t;
  }
}

}  // namespace

namespace detail {

void DateTimeTicks(const TAxisDesc& a, bool Vertical, TTickRun& run) {
  const long double Lo = a.RangeLow, Hi = a.RangeHigh;
  if (!(Hi >= Lo && Lo >= MinDate && Hi <= MaxDate)) {
    run.Message = Vertical ? std::vector<std::string>{"invalid", "DateTime", "scale"}
                           : std::vector<std::string>{"invalid DateTime scale"};
    return;
  }
  // MinTicks 0 (integer steps on numeric axes) has no calendar meaning: the sparsest wish, 2.
  const int n = a.MinTicks > 0 ? a.MinTicks : 2;
  const long double q = (Hi - Lo) / n;
  switch (const TLevel level = ChooseLevel(q, Vertical)) {
    case TLevel::BelowSecond:
      run.Message = Vertical ? std::vector<std::string>{"DateTime", "range is", "below 1", "second"}
                             : std::vector<std::string>{"DateTime range is below 1 second"};
      return;
    case TLevel::Days: DayTicks(a, q, run); return;
    case TLevel::Months: MonthTicks(a, n, run); return;
    case TLevel::Years: YearTicks(a, n, run); return;
    default: SubDayTicks(a, q, level, run); return;
  }
}

}  // namespace detail

std::string BuildDateFormat(bool MonthName, TYearLength YearLength, TDateOrder DateOrder, char Separator) {
  const std::string S = Quoted(Separator), M = MonthPattern(MonthName), Y = YearPattern(YearLength);
  if (Y.empty()) return DateOrder == TDateOrder::doDDMMYY ? "dd" + S + M : M + S + "dd";
  switch (DateOrder) {
    case TDateOrder::doMMDDYY: return M + S + "dd" + S + Y;
    case TDateOrder::doDDMMYY: return "dd" + S + M + S + Y;
    default: return Y + S + M + S + "dd";
  }
}

std::string FormatAxisDate(std::string_view Pattern, double X) {
  const TDateTimeParts p = DecodeDateTime(X);
  const bool ampm = Pattern.find("am/pm") != std::string_view::npos;
  const int hour = ampm ? (p.Hour % 12 == 0 ? 12 : p.Hour % 12) : p.Hour;
  std::string out;
  std::size_t i = 0;
  const auto take = [&](std::string_view token) {
    if (Pattern.substr(i, token.size()) != token) return false;
    i += token.size();
    return true;
  };
  while (i < Pattern.size()) {
    if (Pattern[i] == '"') {
      const auto close = Pattern.find('"', i + 1);
      const auto end = close == std::string_view::npos ? Pattern.size() : close;
      out.append(Pattern.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (take("am/pm")) {
      out += p.Hour < 12 ? "am" : "pm";
    } else if (take("yyyy")) {
      AppendNumber(out, p.Year, 4);
    } else if (take("yy")) {
      AppendNumber(out, FloorMod(p.Year, 100), 2);
    } else if (take("mmm")) {
      out += ShortMonthName(p.Month);
    } else if (take("mm")) {
      AppendNumber(out, p.Month, 2);
    } else if (take("dd")) {
      AppendNumber(out, p.Day, 2);
    } else if (take("hh")) {
      AppendNumber(out, hour, 2);
    } else if (take("h")) {
      AppendNumber(out, hour, 1);
    } else if (take("nn")) {
      AppendNumber(out, p.Minute, 2);
    } else if (take("ss")) {
      AppendNumber(out, p.Second, 2);
    } else if (take("zz")) {
      // Three digits: 50 ms after the second reads .050, never .50.
      AppendNumber(out, p.MSec, 3);
    } else {
      out += Pattern[i++];
    }
  }
  return out;
}

}  // namespace zyl
