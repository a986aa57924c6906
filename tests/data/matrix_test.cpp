/*
 * Pins TMatrix and TVector by example: new sizes, which resizes count as changes and the order of
 * their events, and silent access outside. It also covers block statistics with clamped and
 * swapped limits, Gaussian fills, Assign, and allocation failures that keep the old contents.
 * EventLog turns each notification into a name, so an expected list fixes the sequence.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/matrix.hpp"
#include "data/vector.hpp"

namespace zyl {
namespace {

// Records the order of a component's notifications.
struct EventLog {
  std::vector<std::string> events;
  // Only the pointer is captured, so the string it names must outlive the handler, as string
  // literals do.
  TNotifyEvent Record(const char* name) {
    return [this, name](TObject*) { events.emplace_back(name); };
  }
};

TEST(Matrix, NewIsOneByOneAndSameSizeResizeDoesNothing) {
  TMatrix m;
  EventLog log;
  m.OnChange = log.Record("change");
  EXPECT_EQ(m.NrOfColumns(), 1);
  EXPECT_EQ(m.NrOfRows(), 1);
  EXPECT_EQ(m.Entry(1, 1), 0.0);
  // Resize returns false for the current shape and for a size below one, and raises nothing in
  // either case.
  EXPECT_FALSE(m.Resize(1, 1));
  EXPECT_FALSE(m.Resize(0, 5));
  m.SetNrOfColumns(-3);
  m.SetNrOfRows(0);
  EXPECT_EQ(m.NrOfColumns(), 1);
  EXPECT_TRUE(log.events.empty());
}

TEST(Matrix, GrowKeepsValuesAndNotifiesChangeThenResize) {
  TMatrix m;
  m.Resize(2, 100);
  for (int c = 1; c <= 2; ++c)
    for (int r = 1; r <= 100; ++r) m.SetEntry(c, r, c * 1000 + r);
  EventLog log;
  m.OnChange = log.Record("change");
  m.OnResize = log.Record("resize");
  EXPECT_TRUE(m.Resize(3, 100));
  // A real resize raises OnChange before OnResize.
  EXPECT_EQ(log.events, (std::vector<std::string>{"change", "resize"}));
  for (int c = 1; c <= 2; ++c)
    for (int r = 1; r <= 100; ++r) ASSERT_EQ(m.Entry(c, r), c * 1000 + r);
  for (int r = 1; r <= 100; ++r) ASSERT_EQ(m.Entry(3, r), 0.0);
  m.Resize(1, 3);  // shrink keeps the overlap
  EXPECT_EQ(m.Entry(1, 3), 1003.0);
}

TEST(Matrix, OutsideAccessIsSilent) {
  TMatrix m;
  m.Resize(2, 2);
  EventLog log;
  m.OnChange = log.Record("change");
  const int bad[][2] = {{0, 1}, {1, 0}, {3, 1}, {1, 3}, {INT_MIN, INT_MAX}, {-1, -1}};
  for (auto b : bad) {
    m.SetEntry(b[0], b[1], 5.0);
    EXPECT_EQ(m.Entry(b[0], b[1]), 0.0);
  }
  EXPECT_TRUE(log.events.empty());
  // ColumnData gives null for a column outside the matrix.
  EXPECT_EQ(m.ColumnData(0), nullptr);
  EXPECT_EQ(m.ColumnData(3), nullptr);
}

TEST(Matrix, BlockBoundsAndStatistics) {
  TMatrix m;
  m.Resize(3, 3);
  m.SetEntry(1, 1, 1.0);
  m.SetEntry(1, 2, 3.0);
  double mean = 0, var = 0;
  m.BlockMeanVariance(1, 1, 1, 2, mean, var);
  EXPECT_EQ(mean, 2.0);
  EXPECT_EQ(var, 1.0);  // fewer than three values
  m.SetEntry(1, 2, 2.0);
  m.SetEntry(1, 3, 3.0);
  // Rows 3..1 of column 1 hold 1, 2 and 3, giving a mean of 2.
  m.BlockMeanVariance(1, 3, 1, 1, mean, var);  // reversed rows are swapped
  EXPECT_EQ(mean, 2.0);
  EXPECT_EQ(var, 1.0);
  m.BlockMeanVariance(2, -4, 2, 99, mean, var);  // clamped: three zeros
  EXPECT_EQ(var, 0.0);
  double lo = 0, hi = 0;
  m.BlockMinMax(0, 0, 0, 0, lo, hi);  // whole matrix
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 3.0);
  m.Fill(0.1);
  m.BlockMeanVariance(0, 0, 0, 0, mean, var);  // nine equal values: rounding never goes negative
  EXPECT_GE(var, 0.0);
}

TEST(Matrix, FillGaussianClipsAndNotifiesOnce) {
  TMatrix m;
  m.Resize(3, 60);
  int changes = 0;
  m.OnChange = [&](TObject*) { ++changes; };
  m.FillGaussian(2, 1, 50, 1, 5.0, 1.0);  // columns 1..2, rows 1..50
  EXPECT_EQ(changes, 1);
  EXPECT_NE(m.Entry(1, 1), 0.0);
  EXPECT_NE(m.Entry(2, 50), 0.0);
  EXPECT_EQ(m.Entry(2, 51), 0.0);
  EXPECT_EQ(m.Entry(3, 1), 0.0);
  // Zeros for all limits fill the whole matrix, reaching column 3.
  m.FillGaussian(0, 0, 0, 0, 5.0, 1.0);
  EXPECT_NE(m.Entry(3, 60), 0.0);
}

TEST(Matrix, AssignCopiesShapeValuesAndHandlers) {
  TMatrix a, b;
  a.Resize(2, 3);
  a.SetEntry(2, 3, 7.5);
  a.SetDataID("id");
  int changes = 0;
  a.OnChange = [&](TObject*) { ++changes; };
  // Assign raises nothing on a, but b takes a's shape, values, data ID and handler, as b's later
  // write shows on a's counter.
  b.Assign(a);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(b.NrOfColumns(), 2);
  EXPECT_EQ(b.NrOfRows(), 3);
  EXPECT_EQ(b.Entry(2, 3), 7.5);
  EXPECT_EQ(b.DataID(), "id");
  b.SetEntry(1, 1, 1.0);
  EXPECT_EQ(changes, 1);
  TVector v;
  EXPECT_THROW(b.Assign(v), EAssignError);
}

TEST(Matrix, AllocationFailureRaisesTheComponentMessage) {
  TMatrix m;
  m.SetName("M");
  m.Resize(2, 2);
  m.SetEntry(2, 2, 4.0);
  try {
    // The failed resize throws EZYLMatrixError named after the component, keeping shape and
    // values.
    m.Resize(INT_MAX, INT_MAX);
    FAIL() << "no exception";
  } catch (const EZYLMatrixError& e) {
    EXPECT_STREQ(e.what(), "Component \"M\": not enough memory on heap");
  }
  EXPECT_EQ(m.NrOfColumns(), 2);  // unchanged
  EXPECT_EQ(m.Entry(2, 2), 4.0);
}

TEST(Vector, ResizeRulesAndEvents) {
  TVector v;
  EventLog log;
  v.OnChange = log.Record("change");
  v.OnResize = log.Record("resize");
  EXPECT_EQ(v.NrOfElem(), 1);
  // Unlike TMatrix, an unchanged size returns true, while a size below one still returns false and
  // raises nothing.
  EXPECT_TRUE(v.Resize(1));  // unchanged counts as success
  EXPECT_FALSE(v.Resize(0));
  EXPECT_TRUE(log.events.empty());
  v.SetEntry(1, 2.5);
  EXPECT_TRUE(v.Resize(4));
  // The write raises one change, then growing raises a change and a resize.
  EXPECT_EQ(log.events, (std::vector<std::string>{"change", "change", "resize"}));
  EXPECT_EQ(v.Entry(1), 2.5);
  EXPECT_EQ(v.Entry(4), 0.0);
  EXPECT_EQ(v.Entry(5), 0.0);
  // A negative count is ignored and the size stays 4.
  v.SetNrOfElem(-1);
  EXPECT_EQ(v.NrOfElem(), 4);
}

// The test environment refuses allocations above 8 GiB under the address sanitizer; without it
// a vector of INT_MAX doubles might really be allocated, so the test runs only there.
TEST(Vector, AllocationFailureMessages) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "needs the sanitizer's allocation limit";
#endif
  TVector v;
  v.SetName("V");
  try {
    v.Resize(INT_MAX);
    FAIL() << "no exception";
  } catch (const EZYLVectorError& e) {
    // The vector message lacks the heap suffix that the matrix message has.
    EXPECT_STREQ(e.what(), "Component \"V\": not enough memory");
  } catch (...) {
    FAIL() << "wrong exception class";
  }
}

}  // namespace
}  // namespace zyl
