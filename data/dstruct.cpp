/*
 * Implements the byte matrix. Every size change goes through SetSize, which allocates a new
 * zero-filled column-major array, copies the overlap and then swaps it in, so a failed allocation
 * raises before any state changes. Cell writes, fills and resizes end with Changed, which calls
 * OnChange. Assign copies the storage before the fields, so a copy failure also leaves the target
 * as it was.
 */
#include "data/dstruct.hpp"

#include <algorithm>

namespace zyl {
namespace {

TZeroedArray<std::uint8_t> Allocate(const TByteMatrix& m, int c, int r) {
  TZeroedArray<std::uint8_t> a;
  // The count is multiplied in size_t so that large column and row counts cannot overflow int.
  if (!a.Allocate(static_cast<std::size_t>(c) * static_cast<std::size_t>(r)))
    RaiseComponentError<EZYLDStructError>(m, ": not enough memory on heap");
  return a;
}

}  // namespace

TByteMatrix::TByteMatrix(TComponent* AOwner) : TComponent(AOwner), FData(Allocate(*this, 1, 1)) {}

void TByteMatrix::SetNrOfColumns(int n) { SetSize(std::max(n, 1), FRows); }
void TByteMatrix::SetNrOfRows(int n) { SetSize(FCols, std::max(n, 1)); }

bool TByteMatrix::SetSize(int columns, int rows) {
  if ((columns == FCols && rows == FRows) || columns < 1 || rows < 1) return false;
  TZeroedArray<std::uint8_t> data = Allocate(*this, columns, rows);
  const int keepCols = std::min(columns, FCols), keepRows = std::min(rows, FRows);
  for (int c = 1; c <= keepCols; ++c)
    std::copy_n(ColumnData(c), keepRows, data.begin() + static_cast<std::ptrdiff_t>(c - 1) * rows);
  FData.swap(data);
  FCols = columns;
  FRows = rows;
  Changed();
  return true;
}

void TByteMatrix::FillAll(std::uint8_t v) {
  std::fill(FData.begin(), FData.end(), v);
  Changed();
}

void TByteMatrix::PutCell(int c, int r, std::uint8_t v) {
  if (!Inside(c, r)) return;
  FData[Index(c, r)] = v;
  Changed();
}

void TByteMatrix::Assign(const TPersistent& Source) {
  const auto* s = dynamic_cast<const TByteMatrix*>(&Source);
  if (!s) return TPersistent::Assign(Source);
  if (s == this) return;
  if (!FData.CopyFrom(s->FData)) RaiseComponentError<EZYLDStructError>(*this, ": not enough memory on heap");
  FCols = s->FCols;
  FRows = s->FRows;
  FDefaultValue = s->FDefaultValue;
  OnChange = s->OnChange;
}

// A byte matrix copies itself into another byte matrix; every other destination is refused.
void TByteMatrix::AssignTo(TPersistent& Dest) const {
  if (auto* d = dynamic_cast<TByteMatrix*>(&Dest)) return d->Assign(*this);
  TPersistent::AssignTo(Dest);
}

}  // namespace zyl
