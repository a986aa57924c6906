// Real-to-integer conversions, kept in one place. "Round" is round half to even; every
// conversion to int saturates at the int range and maps NaN to 0, so no caller can reach
// undefined behaviour with an extreme or invalid value.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zyl {

// x converted to int after it has been made integral: saturating, NaN -> 0.
[[nodiscard]] inline int SaturateToInt(long double x) {
  if (std::isnan(x)) return 0;
  if (x <= static_cast<long double>(INT_MIN)) return INT_MIN;
  if (x >= static_cast<long double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(x);
}

[[nodiscard]] inline std::int64_t SaturateToInt64(long double x) {
  if (std::isnan(x)) return 0;
  if (x <= static_cast<long double>(INT64_MIN)) return INT64_MIN;
  if (x >= static_cast<long double>(INT64_MAX)) return INT64_MAX;
  return static_cast<std::int64_t>(x);
}

// Nearest integer, ties to even (the default floating-point rounding mode). rint gives the same
// value as nearbyint without saving and restoring the exception state, several times faster.
[[nodiscard]] inline int Round(long double x) { return SaturateToInt(std::rint(x)); }
[[nodiscard]] inline std::int64_t Round64(long double x) { return SaturateToInt64(std::rint(x)); }

// Round for a value known to lie strictly within the int range (NaN excluded), without a library
// call: adding and subtracting 1.5 * 2^(mantissa bits - 1) leaves the value rounded half to even
// in the default rounding mode. For raster loops; Round gives the same result.
[[nodiscard]] inline int RoundInRange(double x) {
  constexpr double M = 6755399441055744.0;  // 1.5 * 2^52
  return static_cast<int>((x + M) - M);
}
[[nodiscard]] inline int RoundInRange(long double x) {
  constexpr long double M = 13835058055282163712.0L;  // 1.5 * 2^63 (64-bit mantissa)
  static_assert(std::numeric_limits<long double>::digits == 64 || std::numeric_limits<long double>::digits == 53);
  if constexpr (std::numeric_limits<long double>::digits == 53) return RoundInRange(static_cast<double>(x));
  // Through double (exact for a whole number of this size): a direct conversion of a long double
  // switches the x87 rounding mode twice.
  return static_cast<int>(static_cast<double>((x + M) - M));
}

// Pixel arithmetic saturates, never wraps. Positions built from control sizes, margins, offsets
// and mapped coordinates are summed in 64 bits (no sum of a few ints can overflow there) and then
// held within +-PixelLimit: far beyond any bitmap, and small enough that two such values still add
// or subtract within the int range.
inline constexpr int PixelLimit = 0x3FFFFFFF;
[[nodiscard]] constexpr int SatPixel(long long v) {
  return v < -PixelLimit ? -PixelLimit : v > PixelLimit ? PixelLimit : static_cast<int>(v);
}

// Toward zero.
[[nodiscard]] inline int Trunc(long double x) { return SaturateToInt(std::trunc(x)); }
[[nodiscard]] inline std::int64_t Trunc64(long double x) { return SaturateToInt64(std::trunc(x)); }

// Integral and fractional parts, as reals (Int(-2.5) = -2, Frac(-2.5) = -0.5).
[[nodiscard]] inline double Int(double x) { return std::trunc(x); }
[[nodiscard]] inline long double Int(long double x) { return std::trunc(x); }
[[nodiscard]] inline double Frac(double x) { return x - std::trunc(x); }
[[nodiscard]] inline long double Frac(long double x) { return x - std::trunc(x); }

// Largest integer <= x and smallest integer >= x.
[[nodiscard]] inline int FloorInt(long double x) { return SaturateToInt(std::floor(x)); }
[[nodiscard]] inline int CeilInt(long double x) { return SaturateToInt(std::ceil(x)); }

}  // namespace zyl
