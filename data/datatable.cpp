/*
 * Implements TDataTable. The cell values live in an embedded TTableMatrix, beside flat per-cell,
 * per-column and per-row arrays and sparse name maps that must always match the matrix's shape.
 * ConnectMatrix sends the matrix's change and sort-exchange notifications back into the table. As
 * a result, sorts done by the matrix carry cell states along, and, when NameExchange is set, also
 * attributes, kinds and names. Resize and Assign allocate every new array aside, raise FReshaping
 * so the matrix accepts the new shape, and swap the arrays in only after the matrix has succeeded.
 * Changed defers OnChange while a BeginUpdate is open.
 */
#include "data/datatable.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace zyl {
namespace {

std::string Cut(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// E.g. DefaultName('C', 3) is "C-3".
std::string DefaultName(char prefix, int n) { return std::string{prefix} + "-" + std::to_string(n); }

// The name of line i: the one set for it, else the default of its position.
std::string NameAt(const std::map<int, std::string>& m, char prefix, int i) {
  const auto it = m.find(i);
  return it != m.end() ? it->second : DefaultName(prefix, i);
}

// A list of count entries keeping the first min(count, old) of old; false when out of memory.
template <class T>
bool Resized(const TZeroedArray<T>& old, int count, TZeroedArray<T>& out) {
  if (!out.Allocate(static_cast<std::size_t>(count))) return false;
  // Only the overlap is copied; e.g. an old list of 5 resized to 3 keeps entries 1..3.
  std::memcpy(out.data(), old.data(), std::min(out.size(), old.size()) * sizeof(T));
  return true;
}

// Drops the entries of indices above count.
template <class V>
void DropAbove(std::map<int, V>& m, int count) {
  // upper_bound finds the first key above count; e.g. count 4 erases keys 5 and up and keeps 4.
  m.erase(m.upper_bound(count), m.end());
}

// Names are kept only where they differ from the default of their position, so exchanging two
// lines moves a default name as well: each side takes the other's name as it reads, and a name
// that lands on its own default is dropped again.
void SwapNames(std::map<int, std::string>& m, char prefix, int a, int b) {
  // E.g. when rows 2 and 5 are exchanged and only row 5 is named "Total": row 2 stores "Total",
  // while row 5 receives "R-2". That name differs from its own default "R-5", so it is stored too.
  const auto store = [&](int i, std::string name) {
    if (name == DefaultName(prefix, i))
      m.erase(i);
    else
      m[i] = std::move(name);
  };
  // Both names are read before either store, so the second read never sees the first store.
  std::string na = NameAt(m, prefix, a), nb = NameAt(m, prefix, b);
  store(a, std::move(nb));
  store(b, std::move(na));
}

template <class V>
void SwapKeys(std::map<int, V>& m, int a, int b) {
  // A missing key stands for empty level names, so an entry present on only one side moves across.
  auto ia = m.find(a), ib = m.find(b);
  if (ia != m.end() && ib != m.end()) {
    std::swap(ia->second, ib->second);
  } else if (ia != m.end()) {
    // Inserting into a std::map leaves ia valid, so the value can be moved and the old key erased
    // afterwards.
    m[b] = std::move(ia->second);
    m.erase(a);
  } else if (ib != m.end()) {
    m[a] = std::move(ib->second);
    m.erase(b);
  }
}

// Holds a flag raised for the lifetime of the scope, also when it is left by an exception.
class TRaised {
public:
  explicit TRaised(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TRaised() { FFlag = false; }
  TRaised(const TRaised&) = delete;
  TRaised& operator=(const TRaised&) = delete;

private:
  bool& FFlag;
};

}  // namespace

void TDataTable::TTableMatrix::Assign(const TPersistent& Source) {
  TMatrix::Assign(Source);  // also takes the source matrix's handlers ...
  FTable.ConnectMatrix();   // ... which must keep reaching the table
}

TDataTable::TDataTable(TComponent* AOwner) : TComponent(AOwner) {
  // One slot each matches the 1 x 1 matrix the table starts with.
  if (!FCellState.Allocate(1) || !FColAttrib.Allocate(1) || !FRowAttrib.Allocate(1) || !FVarKind.Allocate(1))
    RaiseComponentError<EZYLDataTableError>(*this, ": failed to initialize (out of memory)");
  FVarKind[0] = 3;
  ConnectMatrix();
}

void TDataTable::ConnectMatrix() {
  // The lambdas capture this, so the handlers always reach this table. FMatrixDetached silences
  // them during Resize.
  FMatrix.OnChange = [this](TObject*) {
    if (!FMatrixDetached) Changed();
  };
  FMatrix.OnSortExchange = [this](TObject*, std::uint8_t what, int i1, int i2, int first, int last) {
    MatrixExchanged(what, i1, i2, first, last);
  };
}

void TDataTable::Changed() {
  // Inside a bulk update the change is only recorded.
  if (FUpdateDepth > 0) {
    FChangePending = true;
    return;
  }
  if (OnChange) OnChange(this);
}

void TDataTable::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored.
  if (FUpdateDepth == 0) return;
  // The flag is cleared first; FUpdateDepth is now 0, so Changed fires OnChange at once.
  if (--FUpdateDepth == 0 && FChangePending) {
    FChangePending = false;
    Changed();
  }
}

void TDataTable::SetComment(const std::string& v) {
  FComment.clear();
  // Only bytes below 32 are dropped; bytes of 128 and above survive because of the unsigned cast.
  for (char ch : v)
    if (static_cast<unsigned char>(ch) >= 32) FComment += ch;
  if (OnChangeSetup) OnChangeSetup(this);
}

void TDataTable::Resize(int columns, int rows) {
  const int oldCols = NrOfColumns(), oldRows = NrOfRows();
  if (columns < 1) columns = oldCols;
  if (rows < 1) rows = oldRows;
  if (columns == oldCols && rows == oldRows) return;

  // Everything is allocated aside first, so that a failure leaves the table as it was.
  TZeroedArray<std::uint8_t> cells, kinds;
  TZeroedArray<std::int32_t> colAttrib, rowAttrib;
  // The cell count is multiplied in size_t, so large tables do not overflow int.
  const bool allocated = cells.Allocate(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) &&
                         Resized(FVarKind, columns, kinds) && Resized(FColAttrib, columns, colAttrib) &&
                         Resized(FRowAttrib, rows, rowAttrib);
  if (!allocated) RaiseComponentError<EZYLDataTableError>(*this, ": not enough memory on heap");
  // CellIndex still uses the matrix's old row count here, so this copy must run before
  // FMatrix.Resize. Each new column starts at (c - 1) * rows.
  for (int c = 1; c <= std::min(columns, oldCols); ++c)
    std::memcpy(cells.data() + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(rows),
                FCellState.data() + CellIndex(c, 1), static_cast<std::size_t>(std::min(rows, oldRows)));
  // Resized kept the existing kinds; only the added columns get kind 3.
  std::fill(kinds.begin() + std::min(columns, oldCols), kinds.end(), std::uint8_t{3});

  try {
    const TRaised detached(FMatrixDetached);  // the resize is announced by OnResize, not OnChange
    // FReshaping lets TTableMatrix accept the change of shape.
    const TRaised reshaping(FReshaping);
    FMatrix.Resize(columns, rows);
  } catch (const EZYLMatrixError&) {
    // Nothing has been swapped yet, so the table's arrays are still the old ones.
    RaiseComponentError<EZYLDataTableError>(*this, ": not enough memory on heap");
  }
  FCellState.swap(cells);
  FVarKind.swap(kinds);
  FColAttrib.swap(colAttrib);
  FRowAttrib.swap(rowAttrib);
  // Names beyond the new size are dropped, so growing again later shows default names.
  DropAbove(FColName, columns);
  DropAbove(FLevelNames, columns);
  DropAbove(FRowName, rows);
  if (OnResize) OnResize(this, oldCols, oldRows, columns, rows);
}

double TDataTable::Entry(int c, int r) const {
  const double v = FMatrix.Entry(c, r);
  const std::uint8_t kind = VarKind(c);
  // nearbyint uses the current rounding mode, which by default rounds ties to even, e.g. 2.5 reads
  // as 2.
  return kind == 1 || kind == 2 ? std::nearbyint(v) : v;
}

void TDataTable::SetEntry(int c, int r, double v) {
  if (!InsideCol(c) || !InsideRow(r)) return;
  FMatrix.SetEntry(c, r, v);
  // The matrix's own notification has already called Changed once; this is the second call.
  Changed();
}

std::uint8_t TDataTable::CellState(int c, int r) const {
  return InsideCol(c) && InsideRow(r) ? FCellState[CellIndex(c, r)] : 0;
}

void TDataTable::SetCellState(int c, int r, std::uint8_t v) {
  // An equal value returns without raising the event.
  if (!InsideCol(c) || !InsideRow(r) || FCellState[CellIndex(c, r)] == v) return;
  FCellState[CellIndex(c, r)] = v;
  if (OnChangeCellState) OnChangeCellState(this);
}

std::int32_t TDataTable::RowAttrib(int r) const { return InsideRow(r) ? FRowAttrib[static_cast<std::size_t>(r - 1)] : 0; }
void TDataTable::SetRowAttrib(int r, std::int32_t v) {
  if (!InsideRow(r)) return;
  FRowAttrib[static_cast<std::size_t>(r - 1)] = v;
  if (OnChangeAttrib) OnChangeAttrib(this);
}

void TDataTable::SetColAttrib(int c, std::int32_t v) {
  if (!InsideCol(c)) return;
  FColAttrib[static_cast<std::size_t>(c - 1)] = v;
  if (OnChangeAttrib) OnChangeAttrib(this);
}

std::string TDataTable::ColName(int c) const {
  if (!InsideCol(c)) return {};
  return NameAt(FColName, 'C', c);
}

std::string TDataTable::RowName(int r) const {
  if (!InsideRow(r)) return {};
  return NameAt(FRowName, 'R', r);
}

void TDataTable::SetColName(int c, const std::string& v) {
  // Even a name equal to the default is stored; SwapNames later drops such entries.
  if (InsideCol(c)) FColName[c] = Cut(v, MaxNameLength);
}

void TDataTable::SetRowName(int r, const std::string& v) {
  if (InsideRow(r)) FRowName[r] = Cut(v, MaxNameLength);
}

void TDataTable::SetVarKind(int c, std::uint8_t v) {
  if (InsideCol(c) && v < VarKindNames.size()) FVarKind[static_cast<std::size_t>(c - 1)] = v;
}

std::string TDataTable::LevelName(int c, int level) const {
  if (!InsideCol(c) || level < 0 || level >= NrOfLevelNames) return {};
  const auto it = FLevelNames.find(c);
  return it != FLevelNames.end() ? it->second[static_cast<std::size_t>(level)] : std::string();
}

void TDataTable::SetLevelName(int c, int level, const std::string& v) {
  if (!InsideCol(c) || level < 0 || level >= NrOfLevelNames) return;
  // operator[] creates the full set of 151 empty level names for the column on its first use.
  FLevelNames[c][static_cast<std::size_t>(level)] = Cut(v, MaxLevelNameLength);
}

void TDataTable::CopyFrom(const TDataTable* Source, int c1, int r1, int c2, int r2, int dc, int dr) {
  if (!Source) return;
  c1 = std::clamp(c1, 1, Source->NrOfColumns());
  c2 = std::clamp(c2, 1, Source->NrOfColumns());
  r1 = std::clamp(r1, 1, Source->NrOfRows());
  r2 = std::clamp(r2, 1, Source->NrOfRows());
  if (r2 < r1) std::swap(r1, r2);
  if (c2 < c1) std::swap(c1, c2);

  // A copy within this table reads from a snapshot, so that an overlapping block is not read
  // after it has been overwritten.
  TDataTable snapshot;
  if (Source == this) {
    snapshot.Resize(c2, r2);
    for (int c = c1; c <= c2; ++c) {
      snapshot.SetVarKind(c, VarKind(c));
      for (int r = r1; r <= r2; ++r) {
        snapshot.FMatrix.SetEntry(c, r, FMatrix.Entry(c, r));
        snapshot.FCellState[snapshot.CellIndex(c, r)] = CellState(c, r);
      }
    }
    Source = &snapshot;
  }

  // The handlers are moved out so that per-cell writes raise nothing. The matrix's notification
  // still reaches Changed, but OnChange is empty at that point.
  TNotifyEvent saved[] = {std::move(OnChange), std::move(OnChangeSetup), std::move(OnChangeNames),
                          std::move(OnChangeAttrib), std::move(OnChangeCellState)};
  OnChange = OnChangeSetup = OnChangeNames = OnChangeAttrib = OnChangeCellState = nullptr;
  // E.g. c1 = 3 and dc = 10 give a shift of 7, so column 3 lands on column 10; 64 bits keep the
  // sum from overflowing.
  const std::int64_t colShift = std::int64_t{dc} - c1, rowShift = std::int64_t{dr} - r1;
  for (int c = c1; c <= c2; ++c) {
    const std::int64_t tc = c + colShift;
    if (tc < 1 || tc > NrOfColumns()) continue;
    for (int r = r1; r <= r2; ++r) {
      const std::int64_t tr = r + rowShift;
      if (tr < 1 || tr > NrOfRows()) continue;
      SetEntry(static_cast<int>(tc), static_cast<int>(tr), Source->Entry(c, r));
      SetCellState(static_cast<int>(tc), static_cast<int>(tr), Source->CellState(c, r));
    }
  }
  OnChange = std::move(saved[0]);
  OnChangeSetup = std::move(saved[1]);
  OnChangeNames = std::move(saved[2]);
  OnChangeAttrib = std::move(saved[3]);
  OnChangeCellState = std::move(saved[4]);
  // Changed still honours an open bulk update.
  Changed();
  if (OnChangeCellState) OnChangeCellState(this);
}

void TDataTable::MatrixExchanged(std::uint8_t what, int i1, int i2, int first, int last) {
  const bool columns = what == 1;
  const int count = columns ? NrOfColumns() : NrOfRows();
  const int span = columns ? NrOfRows() : NrOfColumns();
  if (i1 >= 1 && i1 <= count && i2 >= 1 && i2 <= count) {
    // first..last is a range in the other dimension, clamped into it and ordered.
    const int lo = std::clamp(std::min(first, last), 1, span), hi = std::clamp(std::max(first, last), 1, span);
    for (int k = lo; k <= hi; ++k) {
      if (columns)
        std::swap(FCellState[CellIndex(i1, k)], FCellState[CellIndex(i2, k)]);
      else
        std::swap(FCellState[CellIndex(k, i1)], FCellState[CellIndex(k, i2)]);
    }
    // Without NameExchange, names, attributes and kinds stay with their positions.
    if (FNameExchange) {
      const auto a = static_cast<std::size_t>(i1 - 1), b = static_cast<std::size_t>(i2 - 1);
      if (columns) {
        std::swap(FColAttrib[a], FColAttrib[b]);
        std::swap(FVarKind[a], FVarKind[b]);
        SwapKeys(FLevelNames, i1, i2);
        SwapNames(FColName, 'C', i1, i2);
      } else {
        std::swap(FRowAttrib[a], FRowAttrib[b]);
        SwapNames(FRowName, 'R', i1, i2);
      }
    }
  }
  // Forwarded even when the indices lie outside the table.
  if (OnSortExchange) OnSortExchange(this, what, i1, i2, first, last);
}

void TDataTable::Assign(const TPersistent& Source) {
  const auto* s = dynamic_cast<const TDataTable*>(&Source);
  if (!s) return TPersistent::Assign(Source);
  if (s == this) return;
  TZeroedArray<std::uint8_t> cells, kinds;
  TZeroedArray<std::int32_t> colAttrib, rowAttrib;
  // All copies are made before anything is replaced, so a failure leaves this table unchanged.
  if (!cells.CopyFrom(s->FCellState) || !kinds.CopyFrom(s->FVarKind) || !colAttrib.CopyFrom(s->FColAttrib) ||
      !rowAttrib.CopyFrom(s->FRowAttrib))
    RaiseComponentError<EZYLDataTableError>(*this, ": not enough memory on heap");
  try {
    const TRaised reshaping(FReshaping);
    // FReshaping lets the matrix take the source's shape, and TTableMatrix::Assign reconnects its
    // handlers to this table.
    FMatrix.Assign(s->FMatrix);
  } catch (const EZYLMatrixError&) {
    RaiseComponentError<EZYLDataTableError>(*this, ": not enough memory on heap");
  }
  FCellState.swap(cells);
  FVarKind.swap(kinds);
  FColAttrib.swap(colAttrib);
  FRowAttrib.swap(rowAttrib);
  FComment = s->FComment;
  FNameExchange = s->FNameExchange;
  FColName = s->FColName;
  FRowName = s->FRowName;
  FLevelNames = s->FLevelNames;
  // The handlers are copied too, so this table then calls the same callbacks as the source.
  OnChange = s->OnChange;
  OnChangeSetup = s->OnChangeSetup;
  OnChangeNames = s->OnChangeNames;
  OnChangeAttrib = s->OnChangeAttrib;
  OnChangeCellState = s->OnChangeCellState;
  OnPercentDone = s->OnPercentDone;
  OnResize = s->OnResize;
  OnSortExchange = s->OnSortExchange;
  OnExportText = s->OnExportText;
}

}  // namespace zyl
