// TMatrix: a resizable two-dimensional array of doubles, 1-based (column first, then row),
// stored column by column. Reads outside the array return 0.0 and writes outside are ignored;
// neither raises.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/component.hpp"
#include "data/storage.hpp"

namespace zyl {

using TOnCalcDistanceEvent =
    std::function<void(TObject* Sender, int Row1, int Row2, double& Distance)>;

class TMatrix : public TComponent {
public:
  // A 1 x 1 matrix holding 0.0.
  explicit TMatrix(TComponent* AOwner = nullptr);

  [[nodiscard]] int NrOfColumns() const { return FCols; }
  [[nodiscard]] int NrOfRows() const { return FRows; }
  void SetNrOfColumns(int v);  // Resize(max(v, 0), NrOfRows)
  void SetNrOfRows(int v);     // Resize(NrOfColumns, max(v, 0))
  [[nodiscard]] const std::string& DataID() const { return FDataID; }
  void SetDataID(const std::string& v) { FDataID = v; }

  [[nodiscard]] double Entry(int c, int r) const {
    return Inside(c, r) ? FData[Index(c, r)] : 0.0;
  }
  // Stores and raises OnChange; ignored (no event) outside the matrix.
  void SetEntry(int c, int r, double v);

  // Reallocates to c x r keeping the overlap (new elements 0.0), raises OnChange then OnResize
  // and returns true; returns false with nothing changed when c or r is below 1 or both equal
  // the current counts. Raises EZYLMatrixError when the storage cannot be allocated, or when
  // the matrix belongs to an owner that sets its shape (a data table's matrix).
  bool Resize(int c, int r);

  // Sets every element, then raises OnChange once.
  void Fill(double v);
  // Fills the block with mean + sd * GaussRandom(), column by column and rows ascending within a
  // column, then raises OnChange once. Bounds: both 0 = the whole range; otherwise clamped into
  // the matrix and swapped when reversed (the same rule for all block operations).
  void FillGaussian(int c1, int c2, int r1, int r2, double mean, double sd);
  // Mean and sample variance of a block (variance 1.0 below three values, never negative).
  void BlockMeanVariance(int c1, int r1, int c2, int r2, double& mean, double& variance) const;
  // Minimum and maximum of a block (starting from 1.7e38 and -1.7e38).
  void BlockMinMax(int c1, int r1, int c2, int r2, double& minimum, double& maximum) const;

  // Contiguous storage of column c (NrOfRows values), or nullptr outside. Valid until the next
  // resize. Writing through ColumnData raises no event: wrap bulk writes in an update of the
  // owner (see TDataTable::BeginUpdate) or raise the notification yourself.
  [[nodiscard]] const double* ColumnData(int c) const {
    return c >= 1 && c <= FCols ? FData.data() + Index(c, 1) : nullptr;
  }
  [[nodiscard]] double* ColumnData(int c) {
    return c >= 1 && c <= FCols ? FData.data() + Index(c, 1) : nullptr;
  }

  // Copies both counts, DataID, every element and the handlers of all five events; raises
  // nothing. Any other source raises EAssignError; a source of another shape raises
  // EZYLMatrixError where the shape is fixed, as for Resize.
  void Assign(const TPersistent& Source) override;

  // Grows with every change made by an operation that raises OnChange, and with Assign, whether
  // or not anyone listens (writes through ColumnData do not count): a reader that derived data
  // from the matrix tells by it that the data is out of date.
  [[nodiscard]] std::uint64_t Version() const { return FVersion; }

  TNotifyEvent OnChange;
  TNotifyEvent OnResize;
  TSortExchgEvent OnSortExchange;
  TOnCalcDistanceEvent OnCalcDistance;
  TOnPercentDoneEvent OnPercentDone;

protected:
  // Whether the shape may change now. An owner that keeps arrays in step with the matrix
  // answers no except while it resizes them together.
  [[nodiscard]] virtual bool ShapeChangeAllowed() const { return true; }

private:
  void CheckShapeChange() const;
  [[nodiscard]] bool Inside(int c, int r) const { return InsideGrid(c, r, FCols, FRows); }
  [[nodiscard]] std::size_t Index(int c, int r) const { return ColumnMajorIndex(c, r, FRows); }
  void Changed() {
    ++FVersion;
    if (OnChange) OnChange(this);
  }

  int FCols = 1;
  int FRows = 1;
  std::string FDataID;
  TZeroedArray<double> FData;
  std::uint64_t FVersion = 0;
};

// The block-bound rule shared by the block operations: both 0 = 1..N; otherwise each bound is
// clamped into 1..N, and the pair is swapped when the upper one is below the lower.
void ClipBlockBounds(int& lo, int& hi, int N);

}  // namespace zyl
