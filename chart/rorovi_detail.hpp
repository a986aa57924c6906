// Small helpers shared by the chart's source files; not part of the public interface.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace zyl::rorovi_detail {

// Suppresses painting for a scope and restores the previous flag without painting.
class TPaintHold {
public:
  explicit TPaintHold(bool& Flag) : FFlag(Flag), FOld(Flag) { Flag = true; }
  ~TPaintHold() { FFlag = FOld; }
  TPaintHold(const TPaintHold&) = delete;
  TPaintHold& operator=(const TPaintHold&) = delete;

private:
  bool& FFlag;
  bool FOld;
};

// The lines of a text, split at line feeds (a text without one is one line).
inline std::vector<std::string_view> SplitLines(std::string_view Text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = Text.find('\n', start);
    lines.push_back(Text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

// Clamped into +-2147483647 and rounded half to even. Adding and taking away 1.5 * 2^63 rounds
// an extended value of magnitude below 2^62 to an integer in the default rounding mode, without
// a library call.
inline int PixelOf(long double v) {
  constexpr long double lim = 2147483647.0L;
  if (v > -lim && v < lim) {
    static_assert(std::numeric_limits<long double>::digits == 64, "extended precision expected");
    constexpr long double shift = 0x1.8p63L;
    // Integral now: through double, the conversion needs no change of the x87 rounding mode.
    return static_cast<int>(static_cast<double>((v + shift) - shift));
  }
  if (std::isnan(v)) return 0;
  return v < 0 ? -2147483647 : 2147483647;
}

// Items are drawn with every coordinate clamped into +-30000 pixels.
inline constexpr int ItemClamp = 30000;

// A control pixel as a chart-area pixel of an item.
inline int AreaPixel(int Control, int Margin) {
  return std::clamp(std::clamp(Control, -ItemClamp, ItemClamp) - Margin, -ItemClamp, ItemClamp);
}

}  // namespace zyl::rorovi_detail
