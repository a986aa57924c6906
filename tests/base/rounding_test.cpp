/*
 * Checks the rounding helpers against fixed values. Round sends exact halves to the even
 * neighbour, Trunc and Int go toward zero, and FloorInt and CeilInt go toward minus and plus
 * infinity. Values beyond the integer range saturate, and NaN gives 0.
 */
#include <gtest/gtest.h>

#include <limits>

#include "base/rounding.hpp"

namespace zyl {
namespace {

TEST(Rounding, RoundHalfToEven) {
  const struct { long double x; int r; } cases[] = {
      {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2}, {2.4999L, 2}, {2.5001L, 3}};
  for (auto c : cases) EXPECT_EQ(Round(c.x), c.r) << static_cast<double>(c.x);
}

TEST(Rounding, TruncIntFracFloorCeil) {
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_EQ(Trunc(2.7), 2);
  EXPECT_EQ(Int(-2.5), -2.0);
  EXPECT_EQ(Frac(-2.5), -0.5);
  EXPECT_EQ(FloorInt(-2.5), -3);
  EXPECT_EQ(CeilInt(-2.5), -2);
  EXPECT_EQ(FloorInt(3.0), 3);
  // Even 1e-7 above an integer lifts CeilInt to the next one.
  EXPECT_EQ(CeilInt(3.0000001), 4);
}

TEST(Rounding, ExtremeValuesSaturate) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Round(inf), std::numeric_limits<int>::max());
  EXPECT_EQ(Round(-inf), std::numeric_limits<int>::min());
  EXPECT_EQ(Round(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(Round(nan), 0);
  EXPECT_EQ(Trunc(-1e20), std::numeric_limits<int>::min());
  EXPECT_EQ(FloorInt(nan), 0);
  EXPECT_EQ(Round64(1e300), std::numeric_limits<std::int64_t>::max());
}

}  // namespace
}  // namespace zyl
