// TDataTable: a table of doubles (an owned TMatrix) with per-row and per-column metadata —
// names, integer attributes, a variable definition per column and a state byte per cell —
// kept in step with the matrix's size, and change events. 1-based: columns 1..NrOfColumns,
// rows 1..NrOfRows. Reads outside the table return 0 (0.0 for cells); writes outside do nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/component.hpp"
#include "data/matrix.hpp"
#include "data/storage.hpp"

namespace zyl {

using TDataTableResizeEvent =
    std::function<void(TObject* Sender, int OldColumns, int OldRows, int NewColumns, int NewRows)>;

// Kinds of variable a column holds; kinds 1 and 2 hold category codes, read back rounded.
inline constexpr std::array<const char*, 5> VarKindNames = {"Unknown", "Nominal", "Ordinal",
                                                            "Interval", "Ratio"};
inline constexpr int NrOfLevelNames = 151;  // level names 0..150 per column
inline constexpr std::size_t MaxNameLength = 50;
inline constexpr std::size_t MaxLevelNameLength = 10;

class TDataTable : public TComponent {
public:
  // A 1 x 1 table holding 0.0, named C-1 / R-1, VarKind 3, events unassigned.
  explicit TDataTable(TComponent* AOwner = nullptr);

  [[nodiscard]] const std::string& Comment() const { return FComment; }
  void SetComment(const std::string& v);  // control characters removed; then OnChangeSetup

  [[nodiscard]] int NrOfColumns() const { return FMatrix.NrOfColumns(); }
  [[nodiscard]] int NrOfRows() const { return FMatrix.NrOfRows(); }
  void SetNrOfColumns(int v) { Resize(v, NrOfRows()); }
  void SetNrOfRows(int v) { Resize(NrOfColumns(), v); }
  // Resizes both dimensions in one step keeping the overlap (new cells 0.0, new names C-n / R-n,
  // attributes 0, VarKind 3) and raises OnResize once; not OnChange. A count below 1 leaves that
  // dimension as it is; nothing happens when both stay. Raises EZYLDataTableError when out of
  // memory (the table is then unchanged).
  void Resize(int columns, int rows);

  // The cell; kinds 1 and 2 read rounded to the nearest integer (ties to even).
  [[nodiscard]] double Entry(int c, int r) const;
  // Stores into DataMatrix (whose notification raises OnChange) and raises OnChange again.
  void SetEntry(int c, int r, double v);

  [[nodiscard]] std::uint8_t CellState(int c, int r) const;
  void SetCellState(int c, int r, std::uint8_t v);  // OnChangeCellState when the value differs
  [[nodiscard]] std::int32_t RowAttrib(int r) const;
  void SetRowAttrib(int r, std::int32_t v);  // then OnChangeAttrib
  [[nodiscard]] std::int32_t ColAttrib(int c) const { return InsideCol(c) ? FColAttrib[static_cast<std::size_t>(c - 1)] : 0; }
  void SetColAttrib(int c, std::int32_t v);  // then OnChangeAttrib
  [[nodiscard]] std::string ColName(int c) const;
  void SetColName(int c, const std::string& v);  // cut to 50 characters
  [[nodiscard]] std::string RowName(int r) const;
  void SetRowName(int r, const std::string& v);  // cut to 50 characters
  [[nodiscard]] std::uint8_t VarKind(int c) const { return InsideCol(c) ? FVarKind[static_cast<std::size_t>(c - 1)] : 0; }  // 0 outside
  void SetVarKind(int c, std::uint8_t v);           // values above 4 are ignored
  [[nodiscard]] std::string LevelName(int c, int level) const;  // level 0..150
  void SetLevelName(int c, int level, const std::string& v);    // cut to 10 characters

  // Whether names, attributes and variable definitions follow rows and columns that the data
  // matrix exchanges.
  [[nodiscard]] bool NameExchange() const { return FNameExchange; }
  void SetNameExchange(bool v) { FNameExchange = v; }

  // The cell values. Operations on it reach OnChange once per matrix operation. Its shape
  // follows the table: resizing or assigning another shape through it raises EZYLMatrixError
  // (resize the table instead); assigning keeps it connected to the table.
  [[nodiscard]] TMatrix& DataMatrix() { return FMatrix; }
  [[nodiscard]] const TMatrix& DataMatrix() const { return FMatrix; }

  // Copies the block c1..c2 x r1..r2 of Source (clamped into it, swapped when reversed) to
  // (dc, dr) onward, values read through Source's rounding rule and cell states with them; cells
  // beyond this table are skipped. Raises OnChange once and OnChangeCellState once. Copying
  // within the same table behaves as if the block were read first.
  void CopyFrom(const TDataTable* Source, int c1, int r1, int c2, int r2, int dc, int dr);

  // Bulk updates: between BeginUpdate and the matching EndUpdate, OnChange is held back and
  // raised once at the end if anything changed — e.g. loading many rows through DataMatrix().
  void BeginUpdate() { ++FUpdateDepth; }
  void EndUpdate();

  // Copies everything, including the event handlers; DataMatrix stays connected to this table.
  void Assign(const TPersistent& Source) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnChangeSetup;
  TNotifyEvent OnChangeNames;
  TNotifyEvent OnChangeAttrib;
  TNotifyEvent OnChangeCellState;
  TOnPercentDoneEvent OnPercentDone;
  TDataTableResizeEvent OnResize;
  TSortExchgEvent OnSortExchange;
  TExportTextEvent OnExportText;

private:
  using TLevelNames = std::array<std::string, NrOfLevelNames>;

  // The table's matrix: only the table changes its shape, so that the per-cell, per-column and
  // per-row arrays always match it.
  class TTableMatrix final : public TMatrix {
  public:
    explicit TTableMatrix(TDataTable& table) : FTable(table) {}
    void Assign(const TPersistent& Source) override;

  protected:
    [[nodiscard]] bool ShapeChangeAllowed() const override { return FTable.FReshaping; }

  private:
    TDataTable& FTable;
  };

  [[nodiscard]] bool InsideCol(int c) const { return c >= 1 && c <= NrOfColumns(); }
  [[nodiscard]] bool InsideRow(int r) const { return r >= 1 && r <= NrOfRows(); }
  [[nodiscard]] std::size_t CellIndex(int c, int r) const { return ColumnMajorIndex(c, r, NrOfRows()); }
  void ConnectMatrix();
  void Changed();
  void MatrixExchanged(std::uint8_t what, int i1, int i2, int first, int last);

  TTableMatrix FMatrix{*this};
  bool FReshaping = false;  // the table is changing the matrix's shape along with its arrays
  std::string FComment;
  bool FNameExchange = false;
  // Per-cell, per-column and per-row values live in flat arrays (allocation failures are
  // reported, not fatal); names and level names are kept only where they were set or moved
  // to, so a table of a million rows holds no million strings. A row or column without an
  // entry is named R-n / C-n after its position and has empty level names.
  TZeroedArray<std::uint8_t> FCellState;  // column-major like the matrix
  TZeroedArray<std::int32_t> FColAttrib, FRowAttrib;
  TZeroedArray<std::uint8_t> FVarKind;
  std::map<int, std::string> FColName, FRowName;
  std::map<int, TLevelNames> FLevelNames;
  bool FMatrixDetached = false;  // the matrix's notification does not reach OnChange
  int FUpdateDepth = 0;
  bool FChangePending = false;
};

// Holds a table in a bulk update for the lifetime of the scope.
class TDataTableUpdate {
public:
  explicit TDataTableUpdate(TDataTable& t) : FTable(t) { FTable.BeginUpdate(); }
  ~TDataTableUpdate() { FTable.EndUpdate(); }
  TDataTableUpdate(const TDataTableUpdate&) = delete;
  TDataTableUpdate& operator=(const TDataTableUpdate&) = delete;

private:
  TDataTable& FTable;
};

}  // namespace zyl
