// Small helpers shared by the chart's source files; not part of the public interface.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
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

// One axis of a linear layer: Pixel(x) == PixelOf(K * x + D) for every double x, K and D extended.
//
// The value is first computed in double from double copies k and d of the factors. With K and D
// normal doubles after rounding, the double result v is off from the extended one by less than
// (|k x| + |d|) * 3.02 * 2^-53: k and d each carry one rounding of 2^-53 (relative), the product
// and the sum one each, the extended product and sum 2^-64 each; an underflowing product adds at
// most 2^-1075, which cannot matter near a half-integer (there |v| >= 1/2). Err below is that
// bound times more than two. When v lies farther than Err from every half-integer, the extended
// value lies on the same side of all of them and rounds to the same integer, and inside +-2^30
// the clamp changes neither. Otherwise (close to a half-integer, large, infinite, not a number)
// the extended route decides.
struct TAxisMap {
  long double K = 0, D = 0;
  double k = 0, d = 0;
  bool Fast = false;  // k and d usable: finite and either normal or exactly zero like K and D

  TAxisMap() = default;
  TAxisMap(long double Factor, long double Offset)
      : K(Factor), D(Offset), k(static_cast<double>(Factor)), d(static_cast<double>(Offset)) {
    auto usable = [](double v, long double ext) {
      return std::isfinite(v) && (v == 0 ? ext == 0 : std::fabs(v) >= std::numeric_limits<double>::min());
    };
    Fast = usable(k, K) && usable(d, D);
  }

  [[nodiscard]] int Pixel(double x) const {
    if (Fast) {
      const double p = k * x, v = p + d;
      // Adding and taking away 1.5 * 2^52 rounds a double of magnitude below 2^51 half to even.
      constexpr double shift = 0x1.8p52;
      const double r = (v + shift) - shift;
      const double err = (std::fabs(p) + std::fabs(d)) * 0x1p-50;
      if (std::fabs(v - r) + err < 0.5 && std::fabs(v) < 0x1p30) return static_cast<int>(r);
    }
    return Exact(x);
  }
  // The extended route, out of line so that Pixel stays small enough to inline.
  [[gnu::noinline]] int Exact(double x) const { return PixelOf(K * x + D); }
};

// Items are drawn with every coordinate clamped into +-30000 pixels.
inline constexpr int ItemClamp = 30000;

// What margins too large for the control can ask for is held to this many pixels a side: the
// enlargement of the control in SetBounds, and the chart-area bitmap beyond the control's size.
inline constexpr int MaxMarginArea = 4096;

// A control pixel as a chart-area pixel of an item (worked out in 64 bits: margins may be extreme).
inline int AreaPixel(int Control, int Margin) {
  return static_cast<int>(std::clamp<long long>(0LL + std::clamp(Control, -ItemClamp, ItemClamp) - Margin, -ItemClamp, ItemClamp));
}

// A layer's two maps for points whose x and y lie side by side, mapped both at once with the
// double route of TAxisMap::Pixel and taken to item pixels as AreaPixel does. Where that route
// cannot be taken, or a pixel would be clamped, the caller maps those points one by one.
struct TPointMap {
  using TVec = double __attribute__((vector_size(2 * sizeof(double))));
  using TMask = long long __attribute__((vector_size(2 * sizeof(long long))));
  using TInts = int __attribute__((vector_size(2 * sizeof(int))));
  TVec k, d, absD, reach;
  TInts margin;
  bool Fast;

  TPointMap(const TAxisMap& X, const TAxisMap& Y, int Left, int Top)
      : k{X.k, Y.k}, d{X.d, Y.d}, absD{std::fabs(X.d), std::fabs(Y.d)},
        // Within this of 0, a rounded control pixel and its item pixel need no clamping.
        reach{ItemClamp - 1.0 - std::fabs(static_cast<double>(Left)), ItemClamp - 1.0 - std::fabs(static_cast<double>(Top))},
        margin{Left, Top}, Fast(X.Fast && Y.Fast) {}

  static TVec Abs(TVec v) { return reinterpret_cast<TVec>(reinterpret_cast<TMask>(v) & 0x7FFFFFFFFFFFFFFFLL); }

  // Out[2i], Out[2i + 1] := the item pixel of the point (X[Stride * i], Y[Stride * i]), for
  // i < Count; false (Out partly written) when any of them has to go the other way.
  bool AreaPixels(const double* X, const double* Y, std::ptrdiff_t Stride, int Count, int* Out) const {
    // Adding 1.5 * 2^52 rounds a double of magnitude below 2^51 half to even; the sum's low 32
    // bits are then that whole number.
    const TVec shift = TVec{} + 0x1.8p52;
    // Both tests of every point counted per lane (a true comparison is -1): combining them with
    // & instead makes the compiler take the lanes apart.
    TMask passed{};
    for (int i = 0; i < Count; ++i, X += Stride, Y += Stride) {
      const TVec v{*X, *Y};
      const TVec p = k * v, s = p + d, t = s + shift;
      passed -= Abs(s - (t - shift)) + (Abs(p) + absD) * 0x1p-50 < 0.5;
      passed -= Abs(s) < reach;
      const TInts a = __builtin_convertvector(reinterpret_cast<TMask>(t), TInts) - margin;
      std::memcpy(Out + 2 * i, &a, sizeof a);
    }
    return Fast && passed[0] == 2LL * Count && passed[1] == 2LL * Count;
  }
};

}  // namespace zyl::rorovi_detail
