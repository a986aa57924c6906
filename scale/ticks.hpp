// Tick and label rules of every axis: where the ticks of an axis fall, which are main ticks,
// and what their labels read. Linear, logarithmic, elapsed-time and calendar axes. Pure
// functions without any canvas; the axis drawing (scale.hpp) renders what GenerateTicks returns.
//
// Every run is bounded whatever the input: NaN, infinite, denormal or reversed ranges end in a
// short (possibly empty) sequence, never in a hang; at most MaxTicksPerSeries ticks are made
// per series.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/zylbase.hpp"

namespace zyl {

// Relative tolerance of the logarithmic, elapsed-time and calendar rules.
inline constexpr double TickTolerance = 0.999999999;
// Smallest end of a logarithmic axis.
inline constexpr double MinLogValue = 1e-100;
// Capacity of the tick list.
inline constexpr int MaxTickList = 250;
// Upper bound of the ticks one series of one run makes (integer steps over a wide range would
// otherwise make millions).
inline constexpr int MaxTicksPerSeries = 10000;

// The settings of calendar labels, a value copy of a TDTLabel. Defaults are those of a scale.
struct TDateLabelFormat {
  TTimeFormat TimeFormat = TTimeFormat::tfHHMMSS;
  char DateSeparator = '-';
  char TimeSeparator = ':';
  TYearLength YearLength = TYearLength::ylYYYY;
  bool MonthName = true;
  TDateOrder DateOrder = TDateOrder::doDDMMYY;
  TDateForTime DateForTime = TDateForTime::dtOnePerDay;
  friend bool operator==(const TDateLabelFormat&, const TDateLabelFormat&) = default;
};
[[nodiscard]] TDateLabelFormat DateLabelFormatOf(const TDTLabel& l);

// What an axis shows, as its owner (a scale, a chart axis) holds it. The owner's setters keep
// the ends apart and a logarithmic axis positive; the rules cope with anything regardless.
struct TAxisDesc {
  double RangeLow = 0.0;
  double RangeHigh = 100.0;
  bool Logarithmic = false;
  TFigType LabelType = TFigType::ftNum;
  int DecPlaces = -2;  // 0..12 fixed, -1 exponential, -2 automatic, -3 automatic/decade exponents
  int MinTicks = 3;    // wished intervals; 0 = integer steps on linear axes
  bool ShortTicks = true;
  std::string ScaleInscript;  // "&" marks where the number goes; otherwise a prefix
  std::string UserTickText;   // "|"-separated labels for ftUserText
  TDateLabelFormat DateFormat;
};

// Which rules made a run; the drawing takes tick lengths and event order from it.
enum class TTickFamily : std::uint8_t { tkLinear, tkLogarithmic, tkElapsedTime, tkDateTime };

struct TTick {
  double Value = 0.0;     // axis units; a snapped zero is exactly 0
  bool IsMain = false;    // main tick (long, possibly labelled) or short tick
  bool HasLabel = false;  // a main tick whose label is drawn (the text may be empty)
  std::string Label;
  std::string DateLine;   // calendar time-of-day ticks: the date above the time, or empty
  int Counter = 0;        // label counter, the item number for ftUserText
};

struct TTickRun {
  TTickFamily Family = TTickFamily::tkLinear;
  std::vector<TTick> Ticks;       // in generation order
  std::vector<double> TickList;   // recorded values, at most MaxTickList
  std::vector<std::string> Message;  // calendar message lines instead of ticks; empty if none
};

// The ticks of one drawing of the axis. Vertical for sctYL/sctYR. DecPlaces outside -3..12 is
// taken as the nearest bound, as the owners' setters keep it.
[[nodiscard]] TTickRun GenerateTicks(const TAxisDesc& Axis, bool Vertical);

// Decimals of the labels: P unless P is -2 or -3, then chosen from the span |A - B|.
[[nodiscard]] int AutoDecPlaces(int P, long double A, long double B);
// The same for logarithmic axes: P unless P is -2, then chosen from the lower end.
[[nodiscard]] int AutoDecPlacesLog(int P, long double A, long double B);
// X with Decimals >= 0 decimals, or exponential (" 2.0E+06") for Decimals < 0, at least Width
// characters; an exponent of 100 or more turns the text into "*".
[[nodiscard]] std::string FormatTickNumber(int Width, int Decimals, long double X);
// Label placed into Inscript at its first "&", or Inscript as a prefix; an empty label stays empty.
[[nodiscard]] std::string ApplyScaleInscript(std::string_view Label, std::string_view Inscript);
// Item N (1-based) of the "|"-separated Text, the last item when there are fewer.
[[nodiscard]] std::string UserTickItem(std::string_view Text, int N);
// " hh:nn:ss" or " hh:nn:ss.zzz" ("-" for negative values), hours with as many digits as needed.
[[nodiscard]] std::string FormatElapsedTime(bool WithMillis, double Seconds);

// Calendar labels. Dates are day numbers (day 0 = 30 Dec 1899, fraction = time of day).
// The date pattern of a DateLine (and of a day label): day, month and year in DateOrder,
// joined by Separator; without a year when YearLength is ylNone.
[[nodiscard]] std::string BuildDateFormat(bool MonthName, TYearLength YearLength, TDateOrder DateOrder,
                                          char Separator);
// X written by Pattern: dd, mm, mmm, yy, yyyy, hh, h, nn, ss, zz, am/pm and "quoted" literals;
// other characters stand for themselves.
[[nodiscard]] std::string FormatAxisDate(std::string_view Pattern, double X);

}  // namespace zyl
