/*
 * Exercises the tick generator on its own, without drawing. Each test builds an axis description
 * with Axis, calls GenerateTicks with the axis orientation (true for vertical), and reads back the
 * run's family, its ordered Ticks (value, main flag, label, date line), the TickList of recorded
 * positions and any Message. The small extractors below split a run into main values, short
 * values, labels and date lines, so each series can be compared in order. Other tests check the
 * number, elapsed-time and calendar formatting helpers directly, and a final sweep feeds
 * degenerate ranges to every label type to show that generation stays bounded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <set>
#include <string>

#include "numio/numio.hpp"
#include "scale/ticks.hpp"

namespace zyl {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Builds a description with only the range, MinTicks and label type set; every other field keeps
// its TAxisDesc default, which the tests below change one at a time (ShortTicks, DecPlaces,
// Logarithmic, date format).
TAxisDesc Axis(double lo, double hi, int minTicks = 3, TFigType type = TFigType::ftNum) {
  TAxisDesc a;
  a.RangeLow = lo;
  a.RangeHigh = hi;
  a.MinTicks = minTicks;
  a.LabelType = type;
  return a;
}

// Keeps generation order, so a reversed axis yields descending values; passing false gives the
// short series, which on linear axes also repeats the main positions.
std::vector<double> Values(const TTickRun& r, bool main) {
  std::vector<double> v;
  for (const auto& t : r.Ticks)
    if (t.IsMain == main) v.push_back(t.Value);
  return v;
}
// Only ticks flagged HasLabel are collected, so an expected "" means a labelled tick whose text
// came out empty, not a tick without a label.
std::vector<std::string> Labels(const TTickRun& r) {
  std::vector<std::string> v;
  for (const auto& t : r.Ticks)
    if (t.HasLabel) v.push_back(t.Label);
  return v;
}
// Every main tick contributes, even with an empty date line, so the position of each non-empty
// entry shows which main ticks carry the date.
std::vector<std::string> DateLines(const TTickRun& r) {
  std::vector<std::string> v;
  for (const auto& t : r.Ticks)
    if (t.IsMain) v.push_back(t.DateLine);
  return v;
}

// ---- linear axes ----

TEST(LinearTicks, SymmetricRangeWithShortTicks) {
  // Range -1..1 with MinTicks 3 gives a main step of 0.5, hence 5 main ticks, with five short
  // intervals of 0.1 per main step.
  const TTickRun r = GenerateTicks(Axis(-1, 1), true);
  EXPECT_EQ(r.Family, TTickFamily::tkLinear);
  EXPECT_THAT(Values(r, true), ElementsAre(-1, -0.5, 0, 0.5, 1));
  EXPECT_THAT(Labels(r), ElementsAre("-1.00", "-0.50", "0.00", "0.50", "1.00"));
  // Short ticks every 0.1 from the range start on, main positions included.
  const auto shorts = Values(r, false);
  // 2 / 0.1 + 1 = 21 short positions from -1 to 1.
  ASSERT_EQ(shorts.size(), 21u);
  for (std::size_t k = 0; k < shorts.size(); ++k) EXPECT_NEAR(shorts[k], -1 + 0.1 * static_cast<double>(k), 1e-12);
  // A vertical axis records both series: 21 short and 5 main values.
  EXPECT_EQ(r.TickList.size(), 26u);
}

// A horizontal run records only one series in TickList: the short one when short ticks are on,
// otherwise the main one.
TEST(LinearTicks, HorizontalRecordsMainTicksOnlyWithoutShortTicks) {
  TAxisDesc a = Axis(0, 100);
  // 0..100 with a main step of 20 and short ticks every 5: 100 / 5 + 1 = 21 entries.
  EXPECT_EQ(GenerateTicks(a, false).TickList.size(), 21u);  // short ticks every 5
  a.ShortTicks = false;
  const TTickRun r = GenerateTicks(a, false);
  EXPECT_THAT(r.TickList, ElementsAre(0, 20, 40, 60, 80, 100));
  EXPECT_EQ(r.Ticks.size(), 6u);
}

// A reversed range starts its ticks at RangeLow and steps downward toward RangeHigh.
TEST(LinearTicks, ReversedAndIntegerSteps) {
  EXPECT_THAT(Values(GenerateTicks(Axis(10, 0), false), true), ElementsAre(10, 8, 6, 4, 2, 0));

  // MinTicks 0 forces whole-number steps; here 1 per main tick and 0.2 per short one, so 7 / 0.2 +
  // 1 = 36 short values.
  const TTickRun r7 = GenerateTicks(Axis(0, 7, 0), false);
  EXPECT_THAT(Values(r7, true), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7));
  EXPECT_EQ(Values(r7, false).size(), 36u);  // every 0.2
  EXPECT_THAT(Labels(r7), ElementsAre("0.0", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0"));

  // A reversed axis with integer steps counts down from its start to its end.
  EXPECT_THAT(Values(GenerateTicks(Axis(7, 0, 0), false), true), ElementsAre(7, 6, 5, 4, 3, 2, 1, 0));
  // -2.5 is not a whole number, so the first main tick is the next whole number inside the range,
  // -3.
  EXPECT_THAT(Values(GenerateTicks(Axis(-2.5, -6, 0), true), true), ElementsAre(-3, -4, -5, -6));

  // With 26 whole-number main ticks there is no room for subdivision, so the short series equals
  // the main one.
  const TTickRun r25 = GenerateTicks(Axis(0, 25, 0), false);
  EXPECT_EQ(Values(r25, true).size(), 26u);
  EXPECT_EQ(Values(r25, false).size(), 26u);  // one subdivision: only the main positions
}

TEST(LinearTicks, LabelRules) {
  TAxisDesc a = Axis(0, 1);
  // Main step 0.2 gives 6 ticks; with 0 decimals only 0 and 1 can be written exactly, the rest get
  // empty labels.
  a.DecPlaces = 0;  // non-integer ticks stay unlabelled
  EXPECT_THAT(Labels(GenerateTicks(a, false)), ElementsAre("0", "", "", "", "", "1"));

  a = Axis(0, 1e7);
  a.DecPlaces = -1;  // exponential; a snapped zero on a wide span reads 0.0
  EXPECT_THAT(Labels(GenerateTicks(a, false)),
              ElementsAre("0.0", " 2.0E+06", " 4.0E+06", " 6.0E+06", " 8.0E+06", " 1.0E+07"));

  // Main step 0.2 from -0.6 to 0.6; the middle value must be exactly +0.0 so it neither prints as
  // -0.00 nor misses the zero.
  a = Axis(-0.7, 0.7);  // the zero tick is a long double sum, snapped to exactly 0
  const TTickRun r = GenerateTicks(a, true);
  EXPECT_THAT(Labels(r), ElementsAre("-0.60", "-0.40", "-0.20", "0.00", "0.20", "0.40", "0.60"));
  EXPECT_EQ(Values(r, true)[3], 0.0);
  EXPECT_FALSE(std::signbit(Values(r, true)[3]));

  // 0..16 with step 5 ends at 15, since 20 lies outside the range.
  a = Axis(0, 16, 3);
  a.DecPlaces = 0;
  // The number replaces the '&' in the inscript; an inscript without '&' is put in front of the
  // number, as the next case shows.
  a.ScaleInscript = "& m";
  EXPECT_THAT(Labels(GenerateTicks(a, false)), ElementsAre("0 m", "5 m", "10 m", "15 m"));
  a.ScaleInscript = "x=";
  EXPECT_THAT(Labels(GenerateTicks(a, false)), ElementsAre("x=0", "x=5", "x=10", "x=15"));

  // Tick n takes the n-th '|'-separated item; once the items run out the last one repeats, and an
  // empty last item leaves the remaining labels empty.
  a = Axis(0, 4, 0, TFigType::ftUserText);
  a.UserTickText = "low|mid|high";
  EXPECT_THAT(Labels(GenerateTicks(a, false)), ElementsAre("low", "mid", "high", "high", "high"));
  a.UserTickText = "low|mid|";
  EXPECT_THAT(Labels(GenerateTicks(a, false)), ElementsAre("low", "mid", "", "", ""));

  // Without figures the ticks are still generated (5 main ones for 0..4) but none is labelled.
  a = Axis(0, 4, 0, TFigType::ftNoFigs);
  const TTickRun none = GenerateTicks(a, false);
  EXPECT_EQ(Values(none, true).size(), 5u);
  EXPECT_TRUE(Labels(none).empty());
}

TEST(LinearTicks, LongLabelsAreCutTo14Characters) {
  // 1e20 needs 21 digits at 0 decimals, so every label is cut to the 14-character limit.
  TAxisDesc a = Axis(1e20, 1e20 + 1e6);  // 0 decimals would need 21 digits
  a.DecPlaces = 0;
  for (const auto& l : Labels(GenerateTicks(a, false))) EXPECT_EQ(l.size(), 14u) << l;

  // Integer steps past 2^53 come out of rounding in pairs of equal values; each tick is still
  // labelled by its own value, and the cut labels change every hundred steps.
  a = Axis(9007199254740992.0, 9007199254740992.0 + 3000, 0);
  a.DecPlaces = 0;
  const TTickRun run = GenerateTicks(a, false);
  std::set<std::string> distinct;
  int repeated = 0;
  for (std::size_t i = 0; i < run.Ticks.size(); ++i) {
    const TTick& t = run.Ticks[i];
    if (!t.IsMain) continue;
    EXPECT_EQ(t.Label, FormatTickNumber(1, 0, t.Value).substr(0, 14)) << i;
    distinct.insert(t.Label);
    repeated += i > 0 && run.Ticks[i - 1].IsMain && run.Ticks[i - 1].Value == t.Value;
  }
  // A span of 3000 cut at hundreds gives about 30 distinct labels, and roughly every other step
  // repeats its predecessor's value.
  EXPECT_GE(distinct.size(), 30u);
  EXPECT_GE(repeated, 1000);
}

TEST(TickLabelHelpers, DecimalPlacesAndNumbers) {
  // DecPlaces -2 picks decimals from the span (10.4 gives 1, 1 gives 2, 0.01 gives 4, 99 and 100
  // give 0) and switches to exponential (-1) at spans of 1e6 or 1e-4; explicit values 5 and -1
  // pass through unchanged.
  const struct { int p; double a, b; int want; } dec[] = {
      {-2, 0, 10.4, 1}, {-2, 0, 1, 2}, {-2, 0, 0.01, 4}, {-2, 0, 99, 0},   {-3, 0, 1, 2},
      {-2, 0, 1e6, -1}, {-2, 0, 1e-4, -1}, {-2, 0, 100, 0}, {5, 0, 1, 5}, {-1, 0, 1, -1}};
  for (auto c : dec) EXPECT_EQ(AutoDecPlaces(c.p, c.a, c.b), c.want) << c.p << " " << c.b;
  // The logarithmic variant chooses from the ends: a low end of 0.01 needs 3 decimals, 0.5 needs
  // 1, and 1..1000 none; 1..1e7 and a low end of 0 give exponential, and -3 is kept as the
  // decade-exponent mode.
  const struct { int p; double a, b; int want; } declog[] = {
      {-2, 0.01, 10, 3}, {-2, 0.5, 10, 1}, {-2, 1, 1000, 0}, {-2, 1, 1e7, -1}, {-3, 0.01, 10, -3}, {-2, 0, 0.5, -1}};
  for (auto c : declog) EXPECT_EQ(AutoDecPlacesLog(c.p, c.a, c.b), c.want) << c.a;

  // Exponential form (d = -1) keeps one mantissa digit after the point and a leading space in the
  // sign slot for non-negative values; an exponent too wide for the field gives asterisks.
  const struct { int d; long double x; const char* want; } num[] = {
      {2, 12.345L, "12.35"}, {2, -0.5L, "-0.50"}, {0, 3, "3"},     {-1, 12000, " 1.2E+04"},
      {-1, -3.5e-7L, "-3.5E-07"}, {-1, 1e120L, "********"}, {-1, 0, " 0.0E+00"}};
  // Each case passes 1 as the first argument, the same as the production calls checked below.
  for (auto c : num) EXPECT_EQ(FormatTickNumber(1, c.d, c.x), c.want) << c.want;

  // The stack fast path writes what the field formatter writes.
  for (long double x : {0.0L, -0.0L, 0.125L, 0.375L, -2.5L, 1e17L, -9.99e17L, 1e18L, 123456.789L, -1e-20L, 1e300L,
                        static_cast<long double>(1e300), static_cast<long double>(-1.7976931348623157e308),
                        static_cast<long double>(4.9e-324), static_cast<long double>(3.3e19)})
    for (int d : {0, 1, 2, 3, 12})
      EXPECT_EQ(FormatTickNumber(1, d, x), FormatFloatField(1, d, x)) << static_cast<double>(x) << " " << d;

  // The first '&' takes the number; with "x=&&" the second '&' stays as literal text.
  EXPECT_EQ(ApplyScaleInscript("5", "& m"), "5 m");
  EXPECT_EQ(ApplyScaleInscript("5", "x=&&"), "x=5&");
  EXPECT_EQ(ApplyScaleInscript("5", ""), "5");
  // An empty label stays empty, so unlabelled ticks do not gain a bare inscript.
  EXPECT_EQ(ApplyScaleInscript("", "x="), "");

  // Items count from 1; 0 yields the first item, any count past the end yields the last, and text
  // without '|' is one item.
  const struct { const char* text; int n; const char* want; } items[] = {
      {"a|b|c", 1, "a"}, {"a|b|c", 3, "c"}, {"a|b|c", 9, "c"}, {"a|b|", 3, ""},
      {"", 1, ""},       {"single", 2, "single"}, {"a|b", 0, "a"}};
  for (auto c : items) EXPECT_EQ(UserTickItem(c.text, c.n), c.want) << c.text << " " << c.n;
}

// ---- logarithmic axes ----

TEST(LogTicks, DecadesOnlyWhenTheyAreEnough) {
  // With the default MinTicks of 3 the four decades suffice, so no intermediate or short ticks are
  // added.
  TAxisDesc a = Axis(1, 1000);
  a.Logarithmic = true;
  const TTickRun r = GenerateTicks(a, false);
  EXPECT_EQ(r.Family, TTickFamily::tkLogarithmic);
  EXPECT_THAT(Values(r, true), ElementsAre(1, 10, 100, 1000));
  EXPECT_THAT(Labels(r), ElementsAre("1", "10", "100", "1000"));
  EXPECT_TRUE(Values(r, false).empty());
}

// MinTicks 5 cannot be met by four decades, so 1-2-5 steps become main ticks and the remaining
// integers of each decade become short ticks.
TEST(LogTicks, IntermediateTicksAndDecadeExponents) {
  TAxisDesc a = Axis(1, 1000, 5);
  a.Logarithmic = true;
  TTickRun r = GenerateTicks(a, true);
  EXPECT_THAT(Values(r, true), ElementsAre(1, 2, 5, 10, 20, 50, 100, 200, 500, 1000));
  EXPECT_THAT(Labels(r), ElementsAre("1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"));
  EXPECT_THAT(Values(r, false), ElementsAre(3, 4, 6, 7, 8, 9, 30, 40, 60, 70, 80, 90, 300, 400,
                                            600, 700, 800, 900));
  // On a vertical axis both series are recorded: 10 main plus 18 short values.
  EXPECT_EQ(r.TickList.size(), 28u);
  // The final tick is the tenth main tick, 1000, and its Counter is 10.
  EXPECT_EQ(r.Ticks.back().Counter, 10);

  // DecPlaces -3 labels decades by their exponent and leaves the 2 and 5 ticks blank.
  a.DecPlaces = -3;
  EXPECT_THAT(Labels(GenerateTicks(a, false)), ElementsAre("0", "", "", "1", "", "", "2", "", "", "3"));

  a.DecPlaces = -2;
  a.ShortTicks = false;
  r = GenerateTicks(a, false);
  EXPECT_TRUE(Values(r, false).empty());
  // A horizontal axis without short ticks records only the 10 main values.
  EXPECT_EQ(r.TickList.size(), 10u);
}

TEST(LogTicks, FractionsLoseTrailingZerosAndShortRangesAreLinear) {
  TAxisDesc a = Axis(0.01, 1, 5);
  a.Logarithmic = true;
  a.ShortTicks = false;
  // Logarithmic labels print fractions at their own length, 0.1 rather than 0.10.
  EXPECT_THAT(Labels(GenerateTicks(a, false)), ElementsAre("0.01", "0.02", "0.05", "0.1", "0.2", "0.5", "1"));
  // 1..5 spans less than a decade, so the generator falls back to linear ticks.
  a = Axis(1, 5);
  a.Logarithmic = true;
  EXPECT_EQ(GenerateTicks(a, false).Family, TTickFamily::tkLinear);
}

// ---- elapsed time ----

TEST(ElapsedTimeTicks, HourInTwentyMinuteSteps) {
  // 3600 s with MinTicks 3 gives 20-minute main steps; the leading space is the sign slot.
  const TTickRun r = GenerateTicks(Axis(0, 3600, 3, TFigType::ftTime), true);
  EXPECT_EQ(r.Family, TTickFamily::tkElapsedTime);
  EXPECT_THAT(Values(r, true), ElementsAre(0, 1200, 2400, 3600));
  EXPECT_THAT(Labels(r), ElementsAre(" 00:00:00", " 00:20:00", " 00:40:00", " 01:00:00"));
  // 3600 / 200 + 1 = 19 short positions, main ones included.
  EXPECT_EQ(Values(r, false).size(), 19u);  // every 200 s
}

TEST(ElapsedTimeTicks, NegativeAndReversedRanges) {
  // Short ticks reach back to the range start also before zero.
  const TTickRun neg = GenerateTicks(Axis(-3900, 0, 3, TFigType::ftTime), false);
  // Main ticks sit on multiples of 1200 inside the range, so -3900 itself is not one.
  EXPECT_THAT(Values(neg, true), ElementsAre(-3600, -2400, -1200, 0));
  // The first short tick is the first multiple of 200 at or above -3900.
  EXPECT_EQ(Values(neg, false).front(), -3800);
  EXPECT_EQ(Values(neg, false).back(), 0);
  const TTickRun rev = GenerateTicks(Axis(3600, 0, 3, TFigType::ftTime), false);
  EXPECT_THAT(Values(rev, true), ElementsAre(3600, 2400, 1200, 0));
  EXPECT_THAT(Labels(rev), ElementsAre(" 01:00:00", " 00:40:00", " 00:20:00", " 00:00:00"));
}

TEST(ElapsedTimeTicks, ShortSpanFarFromZero) {
  // A tenth of a second about 100 days before zero, both ways: the ticks lie on the axis, the
  // main ones every 5 ms (a relative billionth of the ends is 8.6 s there).
  const double lo = -8590336000.968, hi = -8590336000.875;
  for (const auto& [from, to] : {std::pair{lo, hi}, std::pair{hi, lo}}) {
    const TTickRun r = GenerateTicks(Axis(from, to, 11, TFigType::ftTime), false);
    ASSERT_EQ(r.Family, TTickFamily::tkElapsedTime);
    for (const TTick& t : r.Ticks) EXPECT_TRUE(t.Value >= lo && t.Value <= hi) << std::setprecision(17) << t.Value;
    // (0.965 - 0.875) / 0.005 + 1 = 19 main ticks, the same in either direction.
    EXPECT_EQ(Values(r, true).size(), 19u) << from;  // -...000.965 .. -...000.875
  }
}

TEST(ElapsedTimeTicks, DeclinesToNumbers) {
  // Wished intervals below 1 ms or of a day and more, and MinTicks 0 (integer seconds).
  for (const TAxisDesc& a : {Axis(0, 0.002, 3, TFigType::ftTime), Axis(0, 864000, 3, TFigType::ftTime),
                             Axis(0, 5, 0, TFigType::ftTime)}) {
    const TTickRun r = GenerateTicks(a, false);
    // Each of these falls back to plain numbers and still produces ticks.
    EXPECT_EQ(r.Family, TTickFamily::tkLinear) << a.RangeHigh;
    EXPECT_FALSE(r.Ticks.empty());
  }
  // MinTicks 0 counts whole seconds with the linear number labels.
  EXPECT_THAT(Labels(GenerateTicks(Axis(0, 5, 0, TFigType::ftTime), false)),
              ElementsAre("0.0", "1.0", "2.0", "3.0", "4.0", "5.0"));
}

TEST(ElapsedTimeTicks, Format) {
  // Hours are not wrapped at 24; with milliseconds 59.9996 rounds up and carries into the minute,
  // while without them 59.9 is cut to 59.
  const struct { bool ms; double x; const char* want; } cases[] = {
      {true, 3725.5, " 01:02:05.500"}, {false, -90, "-00:01:30"},     {false, 360000, " 100:00:00"},
      {true, 59.9996, " 00:01:00.000"}, {true, 0.3, " 00:00:00.300"}, {false, 59.9, " 00:00:59"}};
  for (auto c : cases) EXPECT_EQ(FormatElapsedTime(c.ms, c.x), c.want) << c.x;
}

// ---- calendar ----

constexpr double Mar15_2023 = 45000;  // a Wednesday

TEST(DateTimeTicks, HoursOfOneDayWithDateLines) {
  // One day with MinTicks 4 gives 6-hour main steps and 2-hour short steps.
  TAxisDesc a = Axis(Mar15_2023, Mar15_2023 + 1, 4, TFigType::ftDateTime);
  const TTickRun r = GenerateTicks(a, false);
  EXPECT_EQ(r.Family, TTickFamily::tkDateTime);
  EXPECT_THAT(Labels(r), ElementsAre("00:00", "06:00", "12:00", "18:00", "00:00"));
  // 12 intervals of 2 h give 13 positions; the 8 short values are those that are not main ticks.
  EXPECT_EQ(Values(r, false).size(), 8u);  // every 2 h between the main ticks
  // With the default date mode a main tick at midnight carries the date of the day it starts.
  EXPECT_THAT(DateLines(r), ElementsAre("15-Mar-2023", "", "", "", "16-Mar-2023"));
  EXPECT_EQ(r.TickList.size(), 13u);

  a.RangeHigh = Mar15_2023 + 2;
  a.MinTicks = 8;
  EXPECT_THAT(DateLines(GenerateTicks(a, true)),
              ElementsAre("15-Mar-2023", "", "", "", "16-Mar-2023", "", "", "", "17-Mar-2023"));
  // In dtOnePerOrovi mode only the first main tick carries a date.
  a.DateFormat.DateForTime = TDateForTime::dtOnePerOrovi;
  EXPECT_THAT(DateLines(GenerateTicks(a, true)), ElementsAre("15-Mar-2023", "", "", "", "", "", "", "", ""));
}

TEST(DateTimeTicks, Messages) {
  // A calendar range running backwards yields no ticks, only a message.
  TAxisDesc a = Axis(Mar15_2023 + 1, Mar15_2023, 4, TFigType::ftDateTime);
  EXPECT_THAT(GenerateTicks(a, false).Message, ElementsAre("invalid DateTime scale"));
  // A vertical axis puts the message one word per line.
  EXPECT_THAT(GenerateTicks(a, true).Message, ElementsAre("invalid", "DateTime", "scale"));
  EXPECT_TRUE(GenerateTicks(a, true).Ticks.empty());
  // An out-of-range start or a NaN also gives a single-line message.
  a = Axis(-700000, 0, 4, TFigType::ftDateTime);
  EXPECT_EQ(GenerateTicks(a, false).Message.size(), 1u);
  a = Axis(std::nan(""), 0, 4, TFigType::ftDateTime);
  EXPECT_EQ(GenerateTicks(a, false).Message.size(), 1u);

  // One second with MinTicks 5: hundredths on a vertical axis, too fine for a horizontal one.
  const double t0 = Mar15_2023 + (14 * 3600 + 5 * 60 + 30) / 86400.0;
  // One second with MinTicks 5 gives 200 ms main steps, labelled to the millisecond.
  a = Axis(t0, t0 + 1 / 86400.0, 5, TFigType::ftDateTime);
  EXPECT_THAT(GenerateTicks(a, false).Message, ElementsAre("DateTime range is below 1 second"));
  const TTickRun r = GenerateTicks(a, true);
  EXPECT_TRUE(r.Message.empty());
  EXPECT_THAT(Labels(r), ElementsAre("14:05:30.000", "14:05:30.200", "14:05:30.400", "14:05:30.600",
                                     "14:05:30.800", "14:05:31.000"));
  EXPECT_EQ(Values(r, false).size(), 5u);
  // 50 ms is too short even vertically; the vertical message is split into four lines.
  a.RangeHigh = a.RangeLow + 0.05 / 86400.0;
  EXPECT_THAT(GenerateTicks(a, true).Message, ElementsAre("DateTime", "range is", "below 1", "second"));
}

TEST(DateTimeTicks, DaysMonthsAndYears) {
  TAxisDesc a = Axis(45063, 45063 + 6, 3, TFigType::ftDateTime);  // 17 May 2023, 2-day steps
  // Year-first order without a year and with numeric months leaves month-day labels.
  a.DateFormat.DateOrder = TDateOrder::doYYMMDD;
  a.DateFormat.YearLength = TYearLength::ylNone;
  a.DateFormat.MonthName = false;
  EXPECT_THAT(Labels(GenerateTicks(a, false)), ElementsAre("05-17", "05-19", "05-21", "05-23"));

  // Months: step 3 from 1 Feb, no short ticks: main months are 1, 4, 7, 10.
  a = Axis(44958, 44958 + 320, 3, TFigType::ftDateTime);
  a.ShortTicks = false;
  const TTickRun m = GenerateTicks(a, false);
  EXPECT_THAT(Labels(m), ElementsAre("Apr-2023", "Jul-2023", "Oct-2023"));
  // Without a year part only the month name remains.
  a.DateFormat.YearLength = TYearLength::ylNone;
  EXPECT_THAT(Labels(GenerateTicks(a, false)), ElementsAre("Apr", "Jul", "Oct"));
  a.ShortTicks = true;
  const TTickRun ms = GenerateTicks(a, false);
  // Every month that is not a main month gets a short tick, eight in this range.
  EXPECT_EQ(Values(ms, false).size(), 8u);  // Feb, Mar, May, Jun, Aug, Sep, Nov, Dec

  // Years: 2020..2060 with MinTicks 4: step 10, short ticks every 5 years.
  a = Axis(43831, 43831 + 40 * 365.25, 4, TFigType::ftDateTime);
  const TTickRun y = GenerateTicks(a, false);
  EXPECT_THAT(Labels(y), ElementsAre("2020", "2030", "2040", "2050", "2060"));
  EXPECT_EQ(Values(y, false).size(), 4u);
  // ylYY keeps only the last two digits of the year.
  a.DateFormat.YearLength = TYearLength::ylYY;
  EXPECT_THAT(Labels(GenerateTicks(a, false)), ElementsAre("20", "30", "40", "50", "60"));
}

TEST(DateTimeTicks, MainMonthsCountFromJanuary) {
  // Without short ticks a step above one month always moves past the starting month first, so an
  // axis that starts on 1 January opens with the next main month.
  const struct { double lo, span; int minTicks; bool shortTicks; std::vector<std::string> labels; } cases[] = {
      {44927, 320, 3, false, {"Apr-2023", "Jul-2023", "Oct-2023"}},               // 1 Jan 2023, step 3
      {44927, 320, 3, true, {"Jan-2023", "Apr-2023", "Jul-2023", "Oct-2023"}},    // short ticks from January
      {44941, 320, 3, true, {"Apr-2023", "Jul-2023", "Oct-2023"}},                // from 15 January
      {44927, 200, 3, false, {"Mar-2023", "May-2023", "Jul-2023"}},               // step 2: odd months
      {44927, 730, 3, false, {"Jul-2023", "Jan-2024", "Jul-2024"}},               // step 6
      {44896, 320, 3, false, {"Jan-2023", "Apr-2023", "Jul-2023", "Oct-2023"}},   // 1 Dec 2022: into the next year
  };
  for (const auto& c : cases) {
    TAxisDesc a = Axis(c.lo, c.lo + c.span, c.minTicks, TFigType::ftDateTime);
    a.ShortTicks = c.shortTicks;
    EXPECT_THAT(Labels(GenerateTicks(a, false)), ElementsAreArray(c.labels)) << c.lo << " + " << c.span;
  }
}

TEST(DateTimeTicks, YearAxisEndsAtTheLastDay) {
  // The range reaches past the last representable day, so the final tick is placed on that day
  // instead of the next 2000-year mark.
  TAxisDesc a = Axis(-693593, 3000000, 3, TFigType::ftDateTime);
  a.ShortTicks = false;
  const TTickRun r = GenerateTicks(a, false);
  ASSERT_FALSE(r.Ticks.empty());
  EXPECT_EQ(r.Ticks.back().Value, 2958465);  // 31 Dec 9999
  EXPECT_EQ(r.Ticks.back().Label, "9999");
  EXPECT_THAT(Labels(r), ElementsAre("2000", "4000", "6000", "8000", "9999"));
}

TEST(DateTimeFormat, PatternsAndValues) {
  // Separators are quoted in the pattern so they print literally; ylNone leaves the year out
  // entirely.
  const struct { bool name; TYearLength y; TDateOrder o; const char* want; } pats[] = {
      {true, TYearLength::ylYYYY, TDateOrder::doDDMMYY, "dd\"-\"mmm\"-\"yyyy"},
      {false, TYearLength::ylYY, TDateOrder::doMMDDYY, "mm\"-\"dd\"-\"yy"},
      {true, TYearLength::ylYYYY, TDateOrder::doYYMMDD, "yyyy\"-\"mmm\"-\"dd"},
      {false, TYearLength::ylNone, TDateOrder::doYYMMDD, "mm\"-\"dd"},
      {true, TYearLength::ylNone, TDateOrder::doDDMMYY, "dd\"-\"mmm"}};
  for (auto p : pats) EXPECT_EQ(BuildDateFormat(p.name, p.y, p.o, '-'), p.want);

  const double t = Mar15_2023 + (14 * 3600 + 5 * 60 + 30.05) / 86400.0;
  // Serial 0 is 30 December 1899, and negative serials count back linearly, so -1.25 is 28
  // December at 18:00.
  const struct { const char* pattern; double x; const char* want; } cases[] = {
      {"dd mmm yyyy hh:nn", -1.25, "28 Dec 1899 18:00"},
      {"dd hh:nn", -2.000000001, "28 00:00"},  // a rounding error short of midnight
      {"dd/mm/yy", 0, "30/12/99"},
      {"h\"h\"nn", t, "14h05"},
      {"ham/pm", t, "2pm"},
      {"h:nnam/pm", Mar15_2023 + 0.25 / 24, "12:15am"},
      {"hh:nn:ss.zz", t, "14:05:30.050"},
      {"\"yyyy\" yyyy", 1, "yyyy 1899"},
      {"hh\"", 0.5, "12"}};
  // "zz" prints milliseconds with three digits, and am/pm switches to a 12-hour clock where hour 0
  // reads 12.
  for (auto c : cases) EXPECT_EQ(FormatAxisDate(c.pattern, c.x), c.want) << c.pattern;
}

// ---- termination and bounds for any input ----

TEST(TickRobustness, AnyRangeEndsBoundedWithShortLabels) {
  // NaN, infinities, the smallest denormal and far-apart or reversed ends probe every family's
  // loop bounds.
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan(""),
               den = std::numeric_limits<double>::denorm_min();
  const double ranges[][2] = {{nan, 1},     {0, nan},  {-inf, inf}, {0, inf},     {den, 2 * den},
                              {0, 1e-300},  {-1e300, 1e300}, {1e300, -1e300}, {5, 5}, {1e20, 1e20 + 1e5},
                              {-1.7e308, 1.7e308}, {1e-100, 1e300}, {3000000, -693593}};
  // Every label type, log flag, MinTicks value and orientation is tried against every range above.
  for (TFigType type : {TFigType::ftNum, TFigType::ftTime, TFigType::ftDateTime, TFigType::ftUserText})
    for (bool log : {false, true})
      for (int minTicks : {0, 3, 10})
        for (const auto& r : ranges) {
          TAxisDesc a = Axis(r[0], r[1], minTicks, type);
          a.Logarithmic = log;
          for (bool vertical : {false, true}) {
            const TTickRun run = GenerateTicks(a, vertical);
            // Whatever the input, a run stays within 250 recorded positions and two series of
            // MaxTicksPerSeries ticks each.
            EXPECT_LE(run.TickList.size(), 250u);
            EXPECT_LE(run.Ticks.size(), 2u * MaxTicksPerSeries);
            if (type != TFigType::ftTime) {
              for (const auto& t : run.Ticks) EXPECT_LE(t.Label.size(), 14u) << r[0] << " " << r[1];
            }
          }
        }
}

}  // namespace
}  // namespace zyl
