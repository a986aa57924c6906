#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "data/math1.hpp"
#include "data/matrix.hpp"
#include "data/stringl.hpp"

namespace zyl {
namespace {

TEST(RandomSource, SameSequenceAfterEveryStartUp) {
  RunStartupSequence();
  const std::uint32_t afterStartup = RandSeed();
  const long double a = Random(), b = Random();
  RunStartupSequence();
  EXPECT_EQ(RandSeed(), afterStartup);
  EXPECT_EQ(Random(), a);
  EXPECT_EQ(Random(), b);
}

TEST(RandomSource, DrawsAreInRangeAndAdvanceTheState) {
  SetRandSeed(1234);
  EXPECT_EQ(Random(1), 0);
  EXPECT_NE(RandSeed(), 1234u);  // n = 1 still advances
  SetRandSeed(0);
  EXPECT_EQ(Random(), 0x1p-32L);  // state 1 after one step from 0
  EXPECT_EQ(RandSeed(), 1u);
  // From 0xFFFFFFFF (that is, -1) the next state is 1 - 134775813 mod 2^32 = 4160191484, and the
  // draw is the high word of 4160191484 * 7 = 29121340388 = 6 * 2^32 + 3351536612.
  SetRandSeed(0xFFFFFFFFu);
  EXPECT_EQ(Random(7), 6);
  EXPECT_EQ(RandSeed(), 4160191484u);
  for (int i = 0; i < 1000; ++i) {
    const int r = Random(255);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 255);
    const long double u = Random();
    ASSERT_GE(u, 0.0L);
    ASSERT_LT(u, 1.0L);
  }
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
}

TEST(RandomSource, PermutationTablesAreInverse) {
  RunStartupSequence();
  const auto& fwd = PermutationForward();
  const auto& inv = PermutationInverse();
  EXPECT_EQ(fwd[0], 0);
  EXPECT_EQ(inv[0], 0);
  std::set<int> values(fwd.begin() + 1, fwd.end());
  EXPECT_EQ(values.size(), 255u);
  EXPECT_EQ(*values.begin(), 1);
  for (int p = 1; p <= 255; ++p) EXPECT_EQ(inv[fwd[static_cast<std::size_t>(p)]], p);
}

TEST(GaussRandom, PublishedPolarSequenceFromSeed1234) {
  SetRandSeed(1234);
  ClearGaussRandom();
  const double expected[] = {0.753635, 0.490572, -0.699540, -0.346017};
  for (double e : expected) EXPECT_NEAR(GaussRandom(), e, 5e-7);
  // Six uniform draws in all: one pair was rejected.
  const std::uint32_t after = RandSeed();
  SetRandSeed(1234);
  for (int i = 0; i < 6; ++i) (void)Random();
  EXPECT_EQ(RandSeed(), after);
}

TEST(GaussRandom, SecondCallOfAPairDrawsNothing) {
  SetRandSeed(99);
  ClearGaussRandom();
  (void)GaussRandom();
  const std::uint32_t s = RandSeed();
  (void)GaussRandom();
  EXPECT_EQ(RandSeed(), s);
}

// The first training set of the demonstration: two uniform draws give class 1's mean and spread,
// then a column-by-column Gaussian fill of rows 1..50.
TEST(GaussRandom, FirstTrainingSetAfterStartUp) {
  RunStartupSequence();
  TMatrix m;
  m.Resize(2, 100);
  const long double u1 = Random(), u2 = Random();
  const double mean1 = static_cast<double>(10 + 5 * u1), sd1 = static_cast<double>(0.5L + 0.5L * u2);
  EXPECT_NEAR(mean1, 13.974991, 5e-7);
  EXPECT_NEAR(sd1, 0.766163, 5e-7);
  m.FillGaussian(1, 2, 1, 50, mean1, sd1);
  EXPECT_NEAR(m.Entry(1, 1), 13.945474, 5e-7);
  EXPECT_NEAR(m.Entry(2, 1), 14.802351, 5e-7);
  const long double u3 = Random(), u4 = Random();
  const double mean2 = static_cast<double>(12 + 5 * u3), sd2 = static_cast<double>(0.5L + 2 * u4);
  EXPECT_NEAR(mean2, 15.272352, 5e-7);
  EXPECT_NEAR(sd2, 2.298043, 5e-7);
  m.FillGaussian(1, 2, 51, 100, mean2, sd2);
  EXPECT_NEAR(m.Entry(1, 51), 15.616265, 5e-7);
  EXPECT_NEAR(m.Entry(2, 51), 11.037837, 5e-7);
  // The next set ("New Data") continues the same sequence.
  EXPECT_NEAR(static_cast<double>(10 + 5 * Random()), 11.937674, 5e-7);
  EXPECT_NEAR(static_cast<double>(0.5L + 0.5L * Random()), 0.737053, 5e-7);
}

TEST(RoundTickRange, StepClassesAndFirstTick) {
  const struct {
    int n;
    long double lo, hi, first, step;
    int sub;
  } cases[] = {
      {3, 0, 1, 0, 0.2L, 4},     // 1/3: mantissa 3.33 -> class 2
      {3, -5.2L, 5.2L, -4, 2, 4},
      {1, 0, 2, 0, 1, 5},        // exactly 2 stays in class 1
      {1, 0, 5, 0, 2, 4},        // exactly 5 stays in class 2
      {0, 0, 7, 0, 1, 5},        // integer mode
      {0, 0, 25, 0, 1, 1},
      {0, 10, 0, 10, -1, 5},     // integer mode, reversed: counts down from the start
      {0, -3.5L, -30, -4, -1, 1},
      {0, 2.5L, 9, 3, 1, 5},
      {3, 10, 0, 10, -2, 4},     // reversed: the step follows the direction
      {5, 0, 1e6L, 0, 100000, 5},   // exactly 2e5 per interval -> 1e5
  };
  for (const auto& c : cases) {
    long double first = -1, step = -1;
    std::uint16_t sub = 0;
    RoundTickRange(c.n, first, step, sub, c.hi, c.lo);
    EXPECT_NEAR(static_cast<double>(step), static_cast<double>(c.step), 1e-12) << c.n << " " << double(c.lo);
    EXPECT_NEAR(static_cast<double>(first), static_cast<double>(c.first), 1e-9) << c.n << " " << double(c.lo);
    EXPECT_EQ(sub, c.sub) << c.n << " " << double(c.lo);
  }
}

TEST(RoundTickRange, DegenerateAndNonFiniteRangesTerminate) {
  long double first = 0, step = 0;
  std::uint16_t sub = 0;
  RoundTickRange(3, first, step, sub, 4, 4);
  EXPECT_EQ(step, 0);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(sub, 1);
  const long double inf = INFINITY, nan = NAN;
  const long double ends[][2] = {{0, inf}, {-inf, inf}, {nan, 1}, {1, nan}, {-1e300L, 1e300L},
                                 {1e300L, 1e300L * (1 + 1e-15L)}, {1e-300L, 2e-300L}};
  for (auto e : ends) RoundTickRange(3, first, step, sub, e[1], e[0]);  // must return
  RoundTickRange(0, first, step, sub, 1e300L, -1e300L);
  SUCCEED();
}

TEST(SortedInsert, EqualValuesGoInFront) {
  std::vector<double> d(5, 1.7e308);
  std::vector<std::int32_t> ix(5, 0);
  const double values[] = {3, 1, 3, 2, 5, 0.5, 3};
  for (int i = 0; i < 7; ++i) {
    const int p = SortedInsertDouble(d, 4, true, values[i], true);
    if (p >= 0) InsertInt(ix, 4, i + 1, p);
  }
  EXPECT_EQ(d, (std::vector<double>{0.5, 1, 2, 3, 3}));
  EXPECT_EQ(ix, (std::vector<std::int32_t>{6, 2, 4, 7, 3}));  // later 3 ranks before earlier 3
  EXPECT_EQ(SortedInsertDouble(d, 4, true, 99, true), -1);     // beyond every entry
  EXPECT_EQ(SortedInsertDouble(d, 4, true, 2, false), -1);     // duplicate refused
  EXPECT_EQ(SortedInsertDouble(d, 4, true, NAN, true), -1);
  EXPECT_EQ(SortedInsertDouble(d, 99, true, 0, true), 0);      // last index limited to the list
  std::vector<double> desc{9, 5, 1};
  EXPECT_EQ(SortedInsertDouble(desc, 2, false, 5, true), 1);
  EXPECT_EQ(desc, (std::vector<double>{9, 5, 5}));
  InsertInt(ix, 4, 42, 5);  // outside: nothing
  InsertInt(ix, 4, 42, -1);
  EXPECT_EQ(ix, (std::vector<std::int32_t>{0 + 6, 2, 4, 7, 3}));
}

TEST(StringRoutines, ReplaceChar) {
  EXPECT_EQ(ReplaceChar("1,5,0", ',', '.'), "1.5.0");
  EXPECT_EQ(ReplaceChar("", ',', '.'), "");
}

}  // namespace
}  // namespace zyl
