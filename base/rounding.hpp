// Real-to-integer conversions, kept in one place. "Round" is round half to even; every
// conversion to int saturates at the int range and maps NaN to 0, so no caller can reach
// undefined behaviour with an extreme or invalid value.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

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
