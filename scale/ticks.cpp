#include "scale/ticks.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "data/math1.hpp"
#include "numio/numio.hpp"
#include "scale/ticks_detail.hpp"

namespace zyl {

using detail::TRunBuilder;

namespace {

constexpr long double E = TickTolerance;
constexpr long double StepSlack = 0.001L;  // how far, in steps, a tick may lie past a range end
constexpr int MaxLabelLength = 14;

// Elapsed-time steps in seconds and their subdivisions; index 0 stands for "no step".
struct TTimeStep {
  double Step;
  int Sub;
};
constexpr TTimeStep TimeStepTable[29] = {
    {0, 1},      {0.001, 5}, {0.002, 4}, {0.005, 5}, {0.01, 5},  {0.02, 4},   {0.05, 5},   {0.1, 5},
    {0.2, 4},    {0.5, 5},   {1, 5},     {2, 4},     {5, 5},     {10, 5},     {20, 4},     {30, 6},
    {60, 6},     {120, 6},   {180, 6},   {300, 5},   {600, 5},   {1200, 6},   {1800, 6},   {3600, 6},
    {7200, 4},   {14400, 4}, {21600, 6}, {43200, 6}, {86400, 6}};

void CutLabel(std::string& s) {
  if (s.size() > MaxLabelLength) s.resize(MaxLabelLength);
}

// The last step of every numeric label: user texts or the inscript (without one the number
// stays as it is).
void FinishLabel(const TAxisDesc& a, TTick& t) {
  if (a.LabelType == TFigType::ftUserText)
    t.Label = UserTickItem(a.UserTickText, t.Counter);
  else if (!a.ScaleInscript.empty())
    t.Label = ApplyScaleInscript(t.Label, a.ScaleInscript);
}

// Linear axes (and logarithmic ones within a decade, and declined elapsed-time axes).
void LinearTicks(const TAxisDesc& a, bool Vertical, TTickRun& run) {
  long double First = 0, Step = 0;
  std::uint16_t Sub = 1;
  RoundTickRange(a.MinTicks, First, Step, Sub, a.RangeHigh, a.RangeLow);
  // Equal ends give step 0 (no ticks in either orientation); non-finite ranges give nothing.
  if (Step == 0 || !std::isfinite(Step) || !std::isfinite(First)) return;
  const long double ShortStep = Step / Sub;
  const long double d = a.RangeHigh > a.RangeLow ? 1 : -1;
  const long double Hi = a.RangeHigh, Lo = a.RangeLow;
  // Room for both series at once, up to their bound (a wide range with integer steps).
  const long double ticks = std::fabs((Hi - Lo) / Step) * (a.ShortTicks ? Sub + 1 : 1);
  run.Ticks.reserve(static_cast<std::size_t>(ticks < 2 * MaxTicksPerSeries ? ticks : 2 * MaxTicksPerSeries) + 4);
  TRunBuilder b(run);

  if (a.ShortTicks) {
    const long double start = First - Step;
    for (int k = 0; k < MaxTicksPerSeries; ++k) {
      const long double v = start + k * ShortStep;
      if (k > 0 && !(StepSlack * std::fabs(ShortStep) >= d * (v - Hi))) break;
      if (d * v >= d * Lo) b.Add(static_cast<double>(v), false, true);
    }
  }

  const long double span = static_cast<long double>(a.RangeHigh) - a.RangeLow;
  const bool labels = a.LabelType != TFigType::ftNoFigs;
  const int D = labels ? AutoDecPlaces(a.DecPlaces, a.RangeHigh, a.RangeLow) : 0;
  // Where the step is lost in rounding (integer steps far from zero) the same value comes many
  // times in a row; its number is written once.
  double numbered = 0.0;
  std::string number;
  for (int j = 0; j < MaxTicksPerSeries; ++j) {
    const auto generated = static_cast<double>(First + j * Step);
    if (j > 0 && !(StepSlack * std::fabs(Step) >= d * (generated - Hi))) break;
    const bool snap = std::fabs(generated / span) < 1e-14L;
    TTick& t = b.Add(generated, true, Vertical || !a.ShortTicks);
    t.Counter = j + 1;
    if (!labels) continue;
    t.HasLabel = true;
    if (snap) t.Value = 0.0;
    if (j == 0 || generated != numbered) {
      numbered = generated;
      if (snap) {
        number = std::fabs(span) <= 100000 ? FormatTickNumber(1, D, 0) : (D != 0 ? "0.0" : "0");
      } else {
        number = FormatTickNumber(1, D, t.Value);
      }
      CutLabel(number);
      if (a.DecPlaces == 0 && std::fabs(t.Value - std::nearbyint(t.Value)) > 1e-6) number.clear();
    }
    t.Label = number;
    FinishLabel(a, t);
  }
}

// Labels of logarithmic axes in automatic mode lose their trailing zeros (2.500 -> 2.5, 3.000 -> 3).
void TrimTrailingZeros(std::string& s) {
  if (s.find('.') == std::string::npos || s.find_first_of("eE") != std::string::npos) return;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
}

// Logarithmic axes over at least one decade: decades, and with room for them 2 and 5 (labelled)
// and 3, 4, 6..9 (short) times each decade.
void LogTicks(const TAxisDesc& a, long double decades, TTickRun& run) {
  const long double lo = std::min(a.RangeLow, a.RangeHigh), hi = std::max(a.RangeLow, a.RangeHigh);
  const bool labels = a.LabelType != TFigType::ftNoFigs;
  const int D = AutoDecPlacesLog(a.DecPlaces, lo, hi);
  const bool between = a.MinTicks > decades + 0.5L;
  const int e0 = FloorInt(std::log10(lo * E));
  TRunBuilder b(run);
  int counter = 0;
  // The decade exponents of finite positive ends span less than 700 decades.
  for (int e = e0; e - e0 < 1000; ++e) {
    const long double decade = std::pow(10.0L, static_cast<long double>(e));
    for (int f = 1; f <= 9; ++f) {
      if (f > 1 && !between) break;
      const bool labelled = f == 1 || f == 2 || f == 5;
      if (!labelled && !a.ShortTicks) continue;
      const long double v = f * decade;
      if (!(lo * E < v && v < hi / E)) continue;
      // Vertical axes draw every candidate long; IsMain still tells the labelled ones.
      TTick& t = b.Add(static_cast<double>(v), labelled, true);
      if (!labelled || !labels) continue;
      t.HasLabel = true;
      t.Counter = ++counter;
      if (D == -3) {
        if (f == 1) t.Label = std::to_string(e);
      } else {
        t.Label = FormatTickNumber(1, D, t.Value);
      }
      CutLabel(t.Label);
      if (a.DecPlaces == -2) TrimTrailingZeros(t.Label);
      FinishLabel(a, t);
    }
    if (!(hi >= E * decade * 10)) break;
  }
}

// Elapsed-time axes (seconds) with steps from TimeStepTable; false when the wished interval is
// below 1 ms or at least a day, or MinTicks is 0: the numeric rules take over.
bool ElapsedTimeTicks(const TAxisDesc& a, bool Vertical, TTickRun& run) {
  if (a.MinTicks <= 0) return false;
  const long double d = a.RangeHigh > a.RangeLow ? 1 : -1;
  const long double q = std::fabs(static_cast<long double>(a.RangeHigh) - a.RangeLow) / a.MinTicks;
  int i = 28;
  while (i > 0 && q < TimeStepTable[i].Step) --i;
  if (i == 0 || i == 28 || !std::isfinite(q)) return false;

  const long double Step = d * TimeStepTable[i].Step;
  const long double ShortStep = Step / TimeStepTable[i].Sub;
  const std::int64_t N =
      std::min<std::int64_t>(Trunc64((a.RangeHigh - static_cast<long double>(a.RangeLow)) / ShortStep) + 5,
                             MaxTicksPerSeries);
  // The last multiple of the step at or before the range start (one within a billionth of a step
  // beyond it counts as at it). Rounding down also below zero keeps the short ticks between the
  // start and the first main tick of a range that begins at a negative time. The relative
  // tolerance is held to a thousandth of a step: far from zero it would otherwise start the
  // ticks whole steps before the range, or off it (a 0.1 s axis 100 days out).
  const long double start = a.RangeLow / Step;
  const long double First = std::floor(std::min(start >= 0 ? start / E : start * E, start + StepSlack)) * Step;
  // Both ends widened outward by a relative billionth, held to a thousandth of a short step as
  // above; outward is toward -d at the low end and toward d at the high end, so a reversed axis
  // keeps the ticks on its ends as well.
  const long double most = StepSlack * std::fabs(ShortStep);
  const auto widened = [most](long double end, long double outward) {
    const long double far = (end > 0) == (outward > 0) && end != 0 ? end / E : end * E;
    return end + std::clamp(far - end, -most, most);
  };
  const long double LowLim = widened(a.RangeLow, -d), HighLim = widened(a.RangeHigh, d);
  const auto inside = [&](long double v) { return !(d * LowLim > d * v) && d * HighLim >= d * v; };
  TRunBuilder b(run);

  if (a.ShortTicks) {
    for (std::int64_t k = 0; k <= N; ++k) {
      const auto v = static_cast<double>(First + k * ShortStep);
      if (inside(v)) b.Add(v, false, true);
    }
  }
  const bool labels = a.LabelType != TFigType::ftNoFigs;
  int counter = 0;
  for (std::int64_t k = 0; k <= N; ++k) {
    const auto v = static_cast<double>(First + k * ShortStep);
    const long double r = v / Step;
    // Round half away from zero.
    if (!(std::fabs(r - std::trunc(r + (r < 0 ? -0.5L : 0.5L))) <= 0.01L) || !inside(v)) continue;
    TTick& t = b.Add(v, true, Vertical || !a.ShortTicks);
    t.Counter = ++counter;
    if (!labels) continue;
    t.HasLabel = true;
    t.Label = FormatElapsedTime(i <= 9, v);
  }
  return true;
}

}  // namespace

TDateLabelFormat DateLabelFormatOf(const TDTLabel& l) {
  return {l.TimeFormat(), l.DateSeparator(), l.TimeSeparator(), l.YearLength(),
          l.MonthName(),  l.DateOrder(),     l.DateForTime()};
}

TTickRun GenerateTicks(const TAxisDesc& Desc, bool Vertical) {
  TTickRun run;
  TAxisDesc Axis = Desc;
  Axis.DecPlaces = std::clamp(Axis.DecPlaces, -3, 12);  // as the owners' setters keep it
  if (Axis.LabelType == TFigType::ftDateTime) {
    run.Family = TTickFamily::tkDateTime;
    detail::DateTimeTicks(Axis, Vertical, run);
    return run;
  }
  if (Axis.LabelType == TFigType::ftTime) {
    run.Family = TTickFamily::tkElapsedTime;
    if (ElapsedTimeTicks(Axis, Vertical, run)) return run;
  }
  // A logarithmic axis needs two finite positive ends; otherwise the linear rules serve.
  const double lo = std::min(Axis.RangeLow, Axis.RangeHigh), hi = std::max(Axis.RangeLow, Axis.RangeHigh);
  if (Axis.Logarithmic && lo > 0 && std::isfinite(hi)) {
    const long double decades = std::fabs(std::log10(static_cast<long double>(Axis.RangeHigh) / Axis.RangeLow));
    if (decades >= 1) {
      run.Family = TTickFamily::tkLogarithmic;
      LogTicks(Axis, decades, run);
      return run;
    }
  }
  run.Family = TTickFamily::tkLinear;
  LinearTicks(Axis, Vertical, run);
  return run;
}

int AutoDecPlaces(int P, long double A, long double B) {
  if (P != -2 && P != -3) return P;
  const long double s = std::fabs(A - B);
  if (s >= 1000000 || s <= 0.0001) return -1;
  if (s >= 100) return 0;
  if (!(s > 0)) return -1;  // NaN
  return 2 - Round(std::log(s) / 2.5L);
}

int AutoDecPlacesLog(int P, long double A, long double B) {
  if (P != -2) return P;
  const long double lo = std::min(A, B), hi = std::max(A, B);
  if (hi - lo >= 1000000 || hi - lo <= 0.0001 || std::isnan(hi - lo)) return -1;
  if (lo >= 1) return 0;
  if (lo == 0) return -1;  // no decade to count decimals from
  return 1 - Round(std::log10(std::fabs(lo)));
}

std::string FormatTickNumber(int Width, int Decimals, long double X) {
  // Axis labels are fixed-point numbers of double tick values: written on the stack, whose
  // buffer holds every double's 309 integer digits and the 324 decimals that reach its smallest
  // value (a logarithmic axis down to there asks for them). Everything else (exponential, wide
  // fields, values beyond, non-finite values) goes to the field formatter, which gives the same
  // text for these.
  if (Width <= 1 && Decimals >= 0 && std::isfinite(X)) {
    char buf[1 + 309 + 1 + 324];
    const auto x = static_cast<double>(X);  // exact for tick values, and much faster
    const auto res = static_cast<long double>(x) == X
                         ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, Decimals)
                         : std::to_chars(buf, buf + sizeof buf, X, std::chars_format::fixed, Decimals);
    if (res.ec == std::errc{}) return std::string(buf, res.ptr);
  }
  return FormatFloatField(Width, Decimals, X);
}

std::string ApplyScaleInscript(std::string_view Label, std::string_view Inscript) {
  if (Label.empty()) return {};
  const auto amp = Inscript.find('&');
  const std::string_view head = Inscript.substr(0, amp);
  const std::string_view tail = amp == std::string_view::npos ? std::string_view{} : Inscript.substr(amp + 1);
  std::string s;  // one allocation for the whole label
  s.reserve(head.size() + Label.size() + tail.size());
  s.append(head).append(Label).append(tail);
  return s;
}

std::string UserTickItem(std::string_view Text, int N) {
  if (Text.empty()) return {};
  std::size_t start = 0;
  for (int item = 1;; ++item) {
    const auto bar = Text.find('|', start);
    if (item >= N || bar == std::string_view::npos) return std::string(Text.substr(start, bar - start));
    start = bar + 1;
  }
}

std::string FormatElapsedTime(bool WithMillis, double Seconds) {
  if (!std::isfinite(Seconds)) return FormatFloatField(1, 0, Seconds);
  const long double c = std::fabs(static_cast<long double>(Seconds));
  std::int64_t H, Mi, S, ms = 0;
  if (WithMillis) {
    // Whole milliseconds first, so that 59.9996 s reads 00:01:00.000 rather than 00:00:59.1000.
    const std::int64_t t = Round64(c * 1000);
    ms = t % 1000;
    S = t / 1000 % 60;
    Mi = t / 60000 % 60;
    H = t / 3600000;
  } else {
    H = Trunc64(c / 3600);
    const long double rest = std::clamp(c - 3600.0L * H, 0.0L, 3599.0L);
    Mi = Trunc64(rest / 60);
    S = Trunc64(rest - 60.0L * Mi);
  }
  char buf[64];
  const char sign = Seconds >= 0 ? ' ' : '-';
  if (WithMillis)
    std::snprintf(buf, sizeof buf, "%c%02lld:%02lld:%02lld.%03lld", sign, static_cast<long long>(H),
                  static_cast<long long>(Mi), static_cast<long long>(S), static_cast<long long>(ms));
  else
    std::snprintf(buf, sizeof buf, "%c%02lld:%02lld:%02lld", sign, static_cast<long long>(H),
                  static_cast<long long>(Mi), static_cast<long long>(S));
  return buf;
}

}  // namespace zyl
