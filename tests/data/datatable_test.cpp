/*
 * Pins TDataTable by example: defaults, resizing, category rounding, the events each call raises,
 * bulk updates, block copies, assignment and sort exchanges. The table owns a TMatrix reached
 * through DataMatrix. Value changes made there come back through the table's handlers, while shape
 * changes must go through the table. A Listener records every event name in order, so each
 * expected list fixes both the events and their sequence.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "data/datatable.hpp"

namespace zyl {
namespace {

// OnResize is recorded with old columns, old rows, new columns and new rows, in that order.
struct Listener {
  std::vector<std::string> events;
  void Attach(TDataTable& t) {
    t.OnChange = [this](TObject*) { events.emplace_back("change"); };
    t.OnChangeCellState = [this](TObject*) { events.emplace_back("cellstate"); };
    t.OnChangeAttrib = [this](TObject*) { events.emplace_back("attrib"); };
    t.OnChangeSetup = [this](TObject*) { events.emplace_back("setup"); };
    t.OnResize = [this](TObject*, int oc, int orr, int nc, int nr) {
      events.push_back("resize " + std::to_string(oc) + "," + std::to_string(orr) + "," +
                       std::to_string(nc) + "," + std::to_string(nr));
    };
  }
};

// Columns are named C-n and rows R-n after their position, and kind 3 is the default.
TEST(DataTable, NewTableDefaults) {
  TDataTable t;
  EXPECT_EQ(t.NrOfColumns(), 1);
  EXPECT_EQ(t.NrOfRows(), 1);
  EXPECT_EQ(t.Entry(1, 1), 0.0);
  EXPECT_EQ(t.ColName(1), "C-1");
  EXPECT_EQ(t.RowName(1), "R-1");
  EXPECT_EQ(t.VarKind(1), 3);
  EXPECT_FALSE(t.NameExchange());
}

TEST(DataTable, GrowingAColumnKeepsValuesAndRaisesOnlyOnResize) {
  TDataTable t;
  t.Resize(2, 100);
  for (int c = 1; c <= 2; ++c)
    for (int r = 1; r <= 100; ++r) t.SetEntry(c, r, c + r / 1000.0);
  t.SetCellState(2, 100, 5);
  t.SetColName(2, "y");
  Listener l;
  l.Attach(t);
  // Growing raises only OnResize, not OnChange. The new column reads zero and takes the default
  // name and kind, while the names and cell states of old columns survive.
  t.SetNrOfColumns(3);
  EXPECT_EQ(l.events, (std::vector<std::string>{"resize 2,100,3,100"}));
  for (int c = 1; c <= 2; ++c)
    for (int r = 1; r <= 100; ++r) ASSERT_EQ(t.Entry(c, r), c + r / 1000.0);
  EXPECT_EQ(t.Entry(3, 50), 0.0);
  EXPECT_EQ(t.ColName(2), "y");
  EXPECT_EQ(t.ColName(3), "C-3");
  EXPECT_EQ(t.VarKind(3), 3);
  EXPECT_EQ(t.CellState(2, 100), 5);
  l.events.clear();
  t.SetNrOfRows(100);  // unchanged
  t.SetNrOfRows(0);    // ignored
  EXPECT_TRUE(l.events.empty());
  t.Resize(1, 102);
  EXPECT_EQ(t.RowName(102), "R-102");
  EXPECT_EQ(t.ColName(2), "");  // gone with the column
  EXPECT_EQ(l.events, (std::vector<std::string>{"resize 3,100,1,102"}));
}

TEST(DataTable, CategoryColumnsReadRoundedHalfToEven) {
  TDataTable t;
  t.Resize(2, 2);
  // Kind 1 makes the column read rounded half to even, so 2.5 reads 2 and 3.5 reads 4. Column 2
  // keeps the default kind and reads the stored values.
  t.SetVarKind(1, 1);
  const double stored[] = {2.5, 3.5};
  for (int r = 1; r <= 2; ++r) {
    t.SetEntry(1, r, stored[r - 1]);
    t.SetEntry(2, r, stored[r - 1]);
  }
  EXPECT_EQ(t.Entry(1, 1), 2.0);
  EXPECT_EQ(t.Entry(1, 2), 4.0);
  EXPECT_EQ(t.DataMatrix().Entry(1, 1), 2.5);  // the stored value is untouched
  EXPECT_EQ(t.Entry(2, 1), 2.5);
  EXPECT_EQ(t.Entry(2, 2), 3.5);
}

TEST(DataTable, EntryWriteRaisesOnChangeTwiceAndOutsideNothing) {
  TDataTable t;
  t.Resize(2, 3);
  Listener l;
  l.Attach(t);
  // A single write raises OnChange twice, and this list pins that.
  t.SetEntry(1, 1, 4.0);
  EXPECT_EQ(l.events, (std::vector<std::string>{"change", "change"}));
  l.events.clear();
  // Writes outside the table are dropped silently, and reads there give zero.
  t.SetEntry(0, 1, 1.0);
  t.SetRowAttrib(4, 1);
  t.SetColAttrib(-1, 1);
  t.SetCellState(3, 1, 1);
  EXPECT_TRUE(l.events.empty());
  EXPECT_EQ(t.Entry(0, 1), 0.0);
  EXPECT_EQ(t.RowAttrib(4), 0);
  EXPECT_EQ(t.CellState(1, INT_MAX), 0);
  t.SetCellState(1, 1, 0);  // unchanged state: no event
  EXPECT_TRUE(l.events.empty());
  // A row attribute change raises OnChangeAttrib and a cell state change raises OnChangeCellState,
  // the latter only when the state really changes.
  t.SetRowAttrib(3, 2);
  t.SetCellState(1, 1, 1);
  EXPECT_EQ(l.events, (std::vector<std::string>{"attrib", "cellstate"}));
}

TEST(DataTable, MatrixOperationsReachOnChangeOncePerOperation) {
  TDataTable t;
  t.Resize(2, 50);
  Listener l;
  l.Attach(t);
  // Zeros for all limits cover the whole matrix, and each operation reaches the table's OnChange
  // once.
  t.DataMatrix().FillGaussian(0, 0, 0, 0, 1.0, 1.0);
  t.DataMatrix().Fill(2.0);
  EXPECT_EQ(l.events, (std::vector<std::string>{"change", "change"}));
}

TEST(DataTable, BulkUpdateRaisesOnChangeOnce) {
  TDataTable t;
  t.Resize(3, 1000);
  Listener l;
  l.Attach(t);
  {
    // While a TDataTableUpdate lives, changes are held back. Its destruction raises one OnChange,
    // and only if something changed.
    TDataTableUpdate bulk(t);
    for (int r = 1; r <= 1000; ++r) {
      t.SetEntry(1, r, r);
      t.DataMatrix().SetEntry(2, r, -r);
    }
    // ColumnData gives the raw column storage indexed from 0, so row r sits at index r - 1. Writes
    // through it raise nothing by themselves.
    double* col3 = t.DataMatrix().ColumnData(3);
    for (int r = 0; r < 1000; ++r) col3[r] = 0.5;
    t.DataMatrix().OnChange(&t.DataMatrix());  // direct storage writes announce themselves
    EXPECT_TRUE(l.events.empty());
  }
  EXPECT_EQ(l.events, (std::vector<std::string>{"change"}));
  EXPECT_EQ(t.Entry(3, 1000), 0.5);
  l.events.clear();
  { TDataTableUpdate idle(t); }
  EXPECT_TRUE(l.events.empty());  // nothing changed, nothing raised
}

TEST(DataTable, CopyFromClampsSwapsAndRaisesOnce) {
  TDataTable src, dst;
  src.Resize(3, 4);
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 4; ++r) {
      src.SetEntry(c, r, 10 * c + r);
      src.SetCellState(c, r, static_cast<std::uint8_t>(c * r));
    }
  src.SetVarKind(3, 2);
  src.SetEntry(3, 4, 34.5);  // read through the source's rounding: 34.5 -> 34
  dst.Resize(3, 3);
  Listener l;
  l.Attach(dst);
  // Arguments are source, first column, first row, last column and last row, then the destination
  // column and row. Reversed limits are swapped.
  dst.CopyFrom(&src, 3, 0, 1, 99, 1, 1);  // columns 3..1 -> 1..3, rows clamp to 1..4
  // A copy raises OnChange and then OnChangeCellState, because cell states are copied with the
  // values.
  EXPECT_EQ(l.events, (std::vector<std::string>{"change", "cellstate"}));
  EXPECT_EQ(dst.Entry(1, 1), 11.0);
  EXPECT_EQ(dst.Entry(3, 3), 33.0);
  // Destination column 2, row 3 holds the source state 2 * 3 = 6.
  EXPECT_EQ(dst.CellState(2, 3), 6);
  EXPECT_EQ(dst.NrOfRows(), 3);  // not enlarged: row 4 did not fit
  l.events.clear();
  // The single cell (3, 4) lands at (2, 2) after the source's kind-2 rounding.
  dst.CopyFrom(&src, 3, 4, 3, 4, 2, 2);
  EXPECT_EQ(dst.Entry(2, 2), 34.0);
  dst.CopyFrom(nullptr, 1, 1, 1, 1, 1, 1);
  dst.CopyFrom(&src, 1, 1, 3, 4, INT_MAX, INT_MIN);  // entirely outside
  // The three calls after the clear yield only two pairs of events, so not every call here raises
  // them.
  EXPECT_EQ(l.events, (std::vector<std::string>{"change", "cellstate", "change", "cellstate"}));
}

TEST(DataTable, CopyWithinTheSameTableReadsTheBlockFirst) {
  TDataTable t;
  t.Resize(1, 5);
  for (int r = 1; r <= 5; ++r) t.SetEntry(1, r, r);
  // Rows 1..4 land on rows 2..5. A forward cell-by-cell copy in place would spread the first value
  // down, so the block must be read before any write.
  t.CopyFrom(&t, 1, 1, 1, 4, 1, 2);  // shift rows 1..4 down by one
  const double expected[] = {1, 1, 2, 3, 4};
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(t.Entry(1, r), expected[r - 1]) << r;
}

TEST(DataTable, AssignCopiesEverythingAndKeepsItsMatrixConnected) {
  TDataTable a, b;
  a.SetName("A");
  a.Resize(2, 3);
  a.SetEntry(2, 3, 9.0);
  a.SetComment("note");
  a.SetRowAttrib(2, 7);
  a.SetColName(1, "x");
  a.SetVarKind(2, 4);
  // Level names keep only their first ten characters, as b's read-back shows.
  a.SetLevelName(2, 150, "levelnamethatislong");
  a.SetNameExchange(true);
  int aChanges = 0;
  a.OnChange = [&](TObject*) { ++aChanges; };
  aChanges = 0;
  b.Assign(a);
  EXPECT_EQ(b.NrOfColumns(), 2);
  EXPECT_EQ(b.Entry(2, 3), 9.0);
  EXPECT_EQ(b.Comment(), "note");
  EXPECT_EQ(b.RowAttrib(2), 7);
  EXPECT_EQ(b.ColName(1), "x");
  EXPECT_EQ(b.VarKind(2), 4);
  EXPECT_EQ(b.LevelName(2, 150), "levelnamet");
  EXPECT_TRUE(b.NameExchange());
  // b's matrix notifies through b (to the handler copied from a), not through a.
  int bSenders = 0;
  b.OnChange = [&](TObject* s) { bSenders += s == &b; };
  b.DataMatrix().Fill(1.0);
  EXPECT_EQ(bSenders, 1);
  EXPECT_EQ(aChanges, 0);
  TMatrix m;
  // A table accepts no plain TMatrix in Assign.
  EXPECT_THROW(b.Assign(m), EAssignError);
}

TEST(DataTable, CommentDropsControlCharacters) {
  TDataTable t;
  Listener l;
  l.Attach(t);
  // Tabs and newlines are removed, and a comment change raises only OnChangeSetup.
  t.SetComment("a\tb\nc");
  EXPECT_EQ(t.Comment(), "abc");
  EXPECT_EQ(l.events, (std::vector<std::string>{"setup"}));
}

TEST(DataTable, ExchangeFollowsTheSwitch) {
  TDataTable t;
  t.Resize(2, 3);
  t.SetCellState(1, 2, 4);
  t.SetColName(1, "first");
  int exchanges = 0;
  t.OnSortExchange = [&](TObject*, std::uint8_t, int, int, int, int) { ++exchanges; };
  // After the sender come the kind, the two indices and the range they swap over, and kind 1 swaps
  // columns. Cell states swap on every exchange.
  t.DataMatrix().OnSortExchange(&t.DataMatrix(), 1, 1, 2, 1, 3);  // columns 1 and 2
  EXPECT_EQ(t.CellState(2, 2), 4);
  EXPECT_EQ(t.ColName(1), "first");  // names stay: switch off
  t.SetNameExchange(true);
  t.DataMatrix().OnSortExchange(&t.DataMatrix(), 1, 1, 2, 1, 3);
  EXPECT_EQ(t.CellState(1, 2), 4);
  EXPECT_EQ(t.ColName(2), "first");
  // The table raises its own OnSortExchange for both exchanges, whatever the switch.
  EXPECT_EQ(exchanges, 2);
}

TEST(DataTable, ExchangeMovesDefaultNamesWithTheirLines) {
  TDataTable t;
  t.Resize(2, 2);
  t.SetNameExchange(true);
  // Default names move too, so the swapped lines show their old positions.
  t.DataMatrix().OnSortExchange(&t.DataMatrix(), 1, 1, 2, 1, 2);  // columns 1 and 2
  t.DataMatrix().OnSortExchange(&t.DataMatrix(), 2, 1, 2, 1, 2);  // rows 1 and 2
  EXPECT_EQ(t.ColName(1) + " " + t.ColName(2) + " " + t.RowName(1) + " " + t.RowName(2), "C-2 C-1 R-2 R-1");

  // A set name and a default one trade places; so do the attribute and the kind.
  t.Resize(3, 3);
  t.SetColName(1, "A");
  t.SetColAttrib(1, 7);
  t.SetVarKind(1, 1);
  // Name, attribute and kind of the swapped columns trade places, so column 1 now shows the
  // default name and kind.
  t.DataMatrix().OnSortExchange(&t.DataMatrix(), 1, 1, 3, 1, 3);
  EXPECT_EQ(t.ColName(1), "C-3");
  EXPECT_EQ(t.ColName(3), "A");
  EXPECT_EQ(t.ColAttrib(3), 7);
  EXPECT_EQ(t.VarKind(3), 1);
  EXPECT_EQ(t.VarKind(1), 3);
  // Growing after the exchange names the new column by its position.
  t.SetNrOfColumns(2);
  t.SetNrOfColumns(3);
  EXPECT_EQ(t.ColName(3), "C-3");
}

TEST(DataTable, ItsMatrixChangesShapeOnlyThroughTheTable) {
  TDataTable t;
  t.Resize(2, 2);
  t.SetEntry(2, 2, 5.0);
  TMatrix other;
  other.Resize(4, 5);
  const std::function<void()> reshapes[] = {
      [&] { t.DataMatrix().Resize(4, 5); },
      [&] { t.DataMatrix().SetNrOfColumns(4); },
      [&] { t.DataMatrix().SetNrOfRows(5); },
      [&] { t.DataMatrix().Assign(other); },
  };
  for (const auto& reshape : reshapes) {
    // Every reshape through the matrix throws EZYLMatrixError and leaves it 2 by 2.
    EXPECT_THROW(reshape(), EZYLMatrixError);
    EXPECT_EQ(t.DataMatrix().NrOfColumns(), 2);
    EXPECT_EQ(t.DataMatrix().NrOfRows(), 2);
  }
  // Reads outside the table's columns give kind 0 and state 0, and writes there are dropped.
  EXPECT_EQ(t.VarKind(4), 0);
  t.SetCellState(4, 5, 9);
  EXPECT_EQ(t.CellState(4, 5), 0);
  EXPECT_EQ(t.Entry(2, 2), 5.0);

  // Value work through the matrix still reaches the table, and an assignment of the same shape
  // keeps the matrix connected to it.
  int changes = 0;
  t.OnChange = [&](TObject*) { ++changes; };
  t.DataMatrix().FillGaussian(0, 0, 0, 0, 1.0, 1.0);
  other.Resize(2, 2);
  other.SetEntry(1, 1, 3.0);
  t.DataMatrix().Assign(other);
  t.DataMatrix().Fill(1.0);
  EXPECT_EQ(changes, 2);
  t.Resize(4, 5);  // the table itself still resizes
  EXPECT_EQ(t.DataMatrix().NrOfColumns(), 4);
  // The new column 4 takes the default kind 3, unlike the 0 read outside before.
  EXPECT_EQ(t.VarKind(4), 3);
}

// Cell states of a 3 x 3 table, row by row: "123 456 789" is the starting grid.
std::string States(const TDataTable& t) {
  std::string s;
  for (int r = 1; r <= t.NrOfRows(); ++r) {
    if (r > 1) s += ' ';
    // Each state becomes one digit, so the grid only reads right while every state is below 10.
    for (int c = 1; c <= t.NrOfColumns(); ++c) s += static_cast<char>('0' + t.CellState(c, r));
  }
  return s;
}

TEST(DataTable, CellStatesFollowCopiesAndExchanges) {
  TDataTable source;
  source.Resize(3, 3);
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 3; ++r) source.SetCellState(c, r, 9);
  // Builds an action that raises the matrix's sort exchange, with the given kind, indices and
  // range, on the table it receives.
  const auto exchange = [](std::uint8_t what, int i1, int i2, int first, int last) {
    return [=](TDataTable& t) { t.DataMatrix().OnSortExchange(&t.DataMatrix(), what, i1, i2, first, last); };
  };
  const struct { const char* name; std::function<void(TDataTable&)> act; const char* states, *names; }
      cases[] = {
          {"copy to an offset", [&](TDataTable& t) { t.CopyFrom(&source, 1, 1, 2, 1, 2, 3); },
           "123 456 799", "C-1 C-2 C-3 R-1 R-2 R-3"},
          {"columns 1, 3 over rows 1..2", exchange(1, 1, 3, 1, 2), "321 654 789", "C-3 C-2 C-1 R-1 R-2 R-3"},
          {"rows 1, 3 (kind 0)", exchange(0, 1, 3, 1, 3), "789 456 123", "C-1 C-2 C-3 R-3 R-2 R-1"},
          {"rows 1, 3 over columns 2..3 (kind 2)", exchange(2, 1, 3, 2, 3), "189 456 723",
           "C-1 C-2 C-3 R-3 R-2 R-1"},
          {"rows 1, 2 over columns 3..1 (kind 255)", exchange(255, 1, 2, 3, 1), "456 123 789",
           "C-1 C-2 C-3 R-2 R-1 R-3"},
          {"rows 1, 4: outside", exchange(0, 1, 4, 1, 3), "123 456 789", "C-1 C-2 C-3 R-1 R-2 R-3"},
      };
  for (const auto& c : cases) {
    TDataTable t;
    t.Resize(3, 3);
    t.SetNameExchange(true);
    for (int col = 1; col <= 3; ++col)
      for (int r = 1; r <= 3; ++r) t.SetCellState(col, r, static_cast<std::uint8_t>(3 * (r - 1) + col));
    c.act(t);
    EXPECT_EQ(States(t), c.states) << c.name;
    std::string names;
    for (int i = 1; i <= 3; ++i) names += t.ColName(i) + " ";
    for (int i = 1; i <= 3; ++i) names += t.RowName(i) + (i < 3 ? " " : "");
    EXPECT_EQ(names, c.names) << c.name;
  }
}

TEST(DataTable, AllocationFailureRaisesTheTableMessageAndKeepsTheTable) {
  TDataTable t;
  t.SetName("TrnData");
  t.Resize(2, 100);
  t.SetEntry(2, 100, 1.5);
  // The first fails on the cell count, the second on the 32 GiB of cell values.
  for (int cols : {INT_MAX, 2}) {
    try {
      // Both failures throw EZYLDataTableError with the table's name, and the old shape and values
      // stay.
      t.Resize(cols, INT_MAX);
      FAIL() << "no exception";
    } catch (const EZYLDataTableError& e) {
      EXPECT_STREQ(e.what(), "Component \"TrnData\": not enough memory on heap");
    }
  }
  EXPECT_EQ(t.NrOfColumns(), 2);
  EXPECT_EQ(t.NrOfRows(), 100);
  EXPECT_EQ(t.Entry(2, 100), 1.5);
}

}  // namespace
}  // namespace zyl
