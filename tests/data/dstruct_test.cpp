/*
 * Pins TByteMatrix by example: sizes below one become one, and growth keeps cells and zero-fills
 * the rest. Reads outside give the default value while writes outside are dropped. Assign copies
 * cells, default and handler, and a failed allocation keeps the old shape.
 */
#include <gtest/gtest.h>

#include <climits>

#include "data/dstruct.hpp"
#include "data/matrix.hpp"

namespace zyl {
namespace {

TEST(ByteMatrix, SizesBelowOneBecomeOne) {
  TByteMatrix m;
  m.SetSize(3, 4);
  m.SetNrOfColumns(0);
  EXPECT_EQ(m.NrOfColumns(), 1);
  m.SetNrOfRows(-7);
  EXPECT_EQ(m.NrOfRows(), 1);
  // SetSize reports false when a size is below one.
  EXPECT_FALSE(m.SetSize(0, 3));
}

TEST(ByteMatrix, GrowKeepsCellsAndZeroFillsEvenWithADefault) {
  TByteMatrix m;
  m.SetDefaultValue(9);
  m.SetSize(2, 2);
  m.PutCell(1, 1, 1);
  m.PutCell(1, 2, 2);
  m.PutCell(2, 1, 3);
  m.PutCell(2, 2, 4);
  int changes = 0;
  m.OnChange = [&](TObject*) { ++changes; };
  // SetSize returns true and raises OnChange once, and only when the shape changes.
  EXPECT_FALSE(m.SetSize(2, 2));
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(m.SetSize(3, 3));
  EXPECT_EQ(changes, 1);
  // New cells are 0, not the default 9.
  const int expected[3][3] = {{1, 2, 0}, {3, 4, 0}, {0, 0, 0}};
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(m.GetCell(c, r), expected[c - 1][r - 1]) << c << "," << r;
}

TEST(ByteMatrix, OutsideReadsGiveTheDefaultAndWritesAreIgnored) {
  TByteMatrix m;
  m.SetSize(2, 3);
  m.SetDefaultValue(7);
  int changes = 0;
  m.OnChange = [&](TObject*) { ++changes; };
  EXPECT_EQ(m.GetCell(0, 1), 7);
  EXPECT_EQ(m.GetCell(1, 4), 7);
  m.PutCell(3, 1, 5);
  m.PutCell(INT_MIN, INT_MIN, 5);
  EXPECT_EQ(changes, 0);
  // FillAll raises one OnChange, while the writes outside raised none.
  m.FillAll(6);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(m.GetCell(2, 3), 6);
}

TEST(ByteMatrix, AssignBothWaysAndRefusesOtherClasses) {
  TByteMatrix a, b;
  a.SetSize(2, 2);
  a.SetDefaultValue(3);
  a.PutCell(2, 2, 8);
  int changes = 0;
  a.OnChange = [&](TObject*) { ++changes; };
  // Assign raises nothing on a, but b keeps a's handler, so b's later writes count on a's counter.
  b.Assign(a);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(b.GetCell(2, 2), 8);
  EXPECT_EQ(b.DefaultValue(), 3);
  b.PutCell(1, 1, 1);
  EXPECT_EQ(changes, 1);  // the handler came along
  TMatrix m;
  EXPECT_THROW(b.Assign(m), EAssignError);
  EXPECT_THROW(m.Assign(b), EAssignError);
}

TEST(ByteMatrix, AllocationFailureKeepsTheOldShape) {
  TByteMatrix m;
  m.SetName("Mask");
  m.SetSize(4, 4);
  try {
    // The failure throws EZYLDStructError naming the component.
    m.SetSize(INT_MAX, INT_MAX);
    FAIL() << "no exception";
  } catch (const EZYLDStructError& e) {
    EXPECT_STREQ(e.what(), "Component \"Mask\": not enough memory on heap");
  }
  EXPECT_EQ(m.NrOfColumns(), 4);
  EXPECT_EQ(m.NrOfRows(), 4);
}

}  // namespace
}  // namespace zyl
