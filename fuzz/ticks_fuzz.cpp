// The tick generator and the label formatters on arbitrary axis descriptions: every run ends,
// stays within its bounds, and numeric labels keep to 14 characters.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numio/numio.hpp"
#include "scale/ticks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zyl;
  if (size < 22) return 0;
  TAxisDesc a;
  std::memcpy(&a.RangeLow, data, 8);
  std::memcpy(&a.RangeHigh, data + 8, 8);
  a.Logarithmic = (data[16] & 1) != 0;
  a.ShortTicks = (data[16] & 2) != 0;
  const bool vertical = (data[16] & 4) != 0;
  a.LabelType = static_cast<TFigType>(data[17] % 5);
  a.DecPlaces = data[18] % 16 - 3;  // -3..12
  a.MinTicks = data[19] % 12;       // 0, 1 and the clamped range, and a little beyond
  // Integer steps (MinTicks 0) make a tick per unit, up to MaxTicksPerSeries in each series,
  // and cost in proportion: the input says how many it asks for. Numeric spans are cut to 200
  // units; with flag 8 to 200 << k units for k = 1..7 in the flags' top bits (past the bound of
  // a series from k = 6 on), and not at all for k = 0.
  const int k = data[16] >> 4 & 7;
  const double span = (data[16] & 8) == 0 ? 200.0 : k == 0 ? HUGE_VAL : std::ldexp(200.0, k);
  if (a.MinTicks == 0 && a.LabelType != TFigType::ftDateTime && std::fabs(a.RangeHigh - a.RangeLow) > span)
    a.RangeHigh = a.RangeLow + std::copysign(span, a.RangeHigh - a.RangeLow);
  a.DateFormat.TimeFormat = static_cast<TTimeFormat>(data[20] % 3);
  a.DateFormat.YearLength = static_cast<TYearLength>(data[20] / 3 % 3);
  a.DateFormat.DateOrder = static_cast<TDateOrder>(data[21] % 3);
  a.DateFormat.DateForTime = static_cast<TDateForTime>(data[21] / 3 % 4);
  a.DateFormat.MonthName = (data[21] & 0x80) != 0;
  const std::string text(reinterpret_cast<const char*>(data + 22), size - 22);
  a.ScaleInscript = text.substr(0, text.size() / 2);
  a.UserTickText = text.substr(text.size() / 2);

  const TTickRun run = GenerateTicks(a, vertical);
  if (run.TickList.size() > static_cast<std::size_t>(MaxTickList)) std::abort();
  if (run.Ticks.size() > 2u * MaxTicksPerSeries) std::abort();
  if (!run.Message.empty() && !run.Ticks.empty()) std::abort();
  // Every tick lies on the axis, give or take a thousandth of a step (up to the span, or 1 for
  // integer steps), where the ends are finite and moderate enough for such a margin to exceed
  // rounding. The first main tick of a linear run is made whatever its place (integer steps on
  // a span without an integer put it past the end).
  const double lo = std::min(a.RangeLow, a.RangeHigh), hi = std::max(a.RangeLow, a.RangeHigh);
  if (std::isfinite(lo) && std::isfinite(hi) && std::max(-lo, hi) < 1e12 && hi - lo > 1e-6) {
    const double margin = 0.002 * std::max(hi - lo, 1.0);
    bool first = run.Family == TTickFamily::tkLinear;
    for (const TTick& t : run.Ticks) {
      if (first && t.IsMain) {
        first = false;
        continue;
      }
      if (!(t.Value >= lo - margin && t.Value <= hi + margin)) std::abort();
    }
  }
  const bool numeric = run.Family == TTickFamily::tkLinear || run.Family == TTickFamily::tkLogarithmic;
  for (const TTick& t : run.Ticks) {
    if (numeric && a.LabelType == TFigType::ftNum && a.ScaleInscript.empty() && t.Label.size() > 14)
      std::abort();
  }

  if (FormatTickNumber(1, a.DecPlaces, a.RangeLow) != FormatFloatField(1, a.DecPlaces, a.RangeLow)) std::abort();
  (void)FormatElapsedTime(a.ShortTicks, a.RangeHigh);
  (void)FormatAxisDate(text, a.RangeLow);
  (void)FormatAxisDate(BuildDateFormat(a.DateFormat.MonthName, a.DateFormat.YearLength,
                                       a.DateFormat.DateOrder, text.empty() ? '-' : text[0]),
                       a.RangeHigh);
  return 0;
}
