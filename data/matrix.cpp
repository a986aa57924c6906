/*
 * Implements TMatrix on a zero-filled column-major array. Resize builds a new array, copies the
 * overlap and swaps it in, but first asks CheckShapeChange whether an owner permits a new shape.
 * Edits end with Changed, which bumps the version and calls OnChange. Block operations first
 * normalise their bounds with ClipBlockBounds, then walk column by column.
 */
#include "data/matrix.hpp"

#include <algorithm>

#include "data/math1.hpp"

namespace zyl {
namespace {

// A zero-filled c x r array, or the matrix's out-of-memory error.
TZeroedArray<double> Allocate(const TMatrix& m, int c, int r) {
  TZeroedArray<double> a;
  if (!a.Allocate(static_cast<std::size_t>(c) * static_cast<std::size_t>(r)))
    RaiseComponentError<EZYLMatrixError>(m, ": not enough memory on heap");
  return a;
}

}  // namespace

// With N = 10: (0, 0) gives 1..10, and (12, -3) clamps to 10 and 1, then swaps to 1..10. Only a
// pair of zeros means the whole range; a single zero clamps to 1.
void ClipBlockBounds(int& lo, int& hi, int N) {
  if (lo == 0 && hi == 0) {
    lo = 1;
    hi = N;
    return;
  }
  lo = std::clamp(lo, 1, N);
  hi = std::clamp(hi, 1, N);
  if (hi < lo) std::swap(lo, hi);
}

TMatrix::TMatrix(TComponent* AOwner) : TComponent(AOwner), FData(Allocate(*this, 1, 1)) {}

void TMatrix::SetNrOfColumns(int v) { Resize(std::max(v, 0), FRows); }
void TMatrix::SetNrOfRows(int v) { Resize(FCols, std::max(v, 0)); }

void TMatrix::SetEntry(int c, int r, double v) {
  if (!Inside(c, r)) return;
  FData[Index(c, r)] = v;
  Changed();
}

void TMatrix::CheckShapeChange() const {
  if (!ShapeChangeAllowed()) RaiseComponentError<EZYLMatrixError>(*this, ": the shape is set by the owner");
}

bool TMatrix::Resize(int c, int r) {
  if (c < 1 || r < 1 || (c == FCols && r == FRows)) return false;
  // An invalid or unchanged shape has already returned false, so such requests never raise even
  // where the shape is fixed.
  CheckShapeChange();
  TZeroedArray<double> data = Allocate(*this, c, r);
  const int keepCols = std::min(c, FCols), keepRows = std::min(r, FRows);
  for (int col = 1; col <= keepCols; ++col) {
    const double* from = ColumnData(col);
    std::copy(from, from + keepRows, data.begin() + static_cast<std::ptrdiff_t>(col - 1) * r);
  }
  FData.swap(data);
  FCols = c;
  FRows = r;
  Changed();
  if (OnResize) OnResize(this);
  return true;
}

void TMatrix::Fill(double v) {
  std::fill(FData.begin(), FData.end(), v);
  Changed();
}

void TMatrix::FillGaussian(int c1, int c2, int r1, int r2, double mean, double sd) {
  ClipBlockBounds(c1, c2, FCols);
  ClipBlockBounds(r1, r2, FRows);
  // Column by column, rows ascending: the order of the draws makes the sets reproducible.
  for (int c = c1; c <= c2; ++c)
    for (int r = r1; r <= r2; ++r)
      FData[Index(c, r)] = static_cast<double>(mean + static_cast<long double>(sd) * GaussRandom());
  Changed();
}

void TMatrix::BlockMeanVariance(int c1, int r1, int c2, int r2, double& mean, double& variance) const {
  ClipBlockBounds(c1, c2, FCols);
  ClipBlockBounds(r1, r2, FRows);
  long double n = 0, S = 0, Q = 0;
  for (int c = c1; c <= c2; ++c)
    for (int r = r1; r <= r2; ++r) {
      const long double x = FData[Index(c, r)];
      n += 1;
      S += x;
      Q += x * x;
    }
  mean = static_cast<double>(S / n);
  // Q - S*S/n is the sum of squared deviations; values 1, 2, 3 give S = 6 and Q = 14, so (14 - 12)
  // / 2 = 1. Rounding can leave it slightly negative, hence the clamp below.
  variance = n < 3 ? 1.0 : static_cast<double>((Q - S * S / n) / (n - 1));
  if (variance < 0.0) variance = 0.0;
}

void TMatrix::BlockMinMax(int c1, int r1, int c2, int r2, double& minimum, double& maximum) const {
  ClipBlockBounds(c1, c2, FCols);
  ClipBlockBounds(r1, r2, FRows);
  minimum = 1.7e38;
  maximum = -1.7e38;
  for (int c = c1; c <= c2; ++c)
    for (int r = r1; r <= r2; ++r) {
      const double x = FData[Index(c, r)];
      if (x < minimum) minimum = x;
      if (x > maximum) maximum = x;
    }
}

void TMatrix::Assign(const TPersistent& Source) {
  const auto* s = dynamic_cast<const TMatrix*>(&Source);
  if (!s) return TPersistent::Assign(Source);
  if (s == this) return;
  // The owner is consulted only when the shape differs, so a same-shape copy into a fixed matrix
  // goes ahead.
  if (s->FCols != FCols || s->FRows != FRows) CheckShapeChange();
  if (!FData.CopyFrom(s->FData)) RaiseComponentError<EZYLMatrixError>(*this, ": not enough memory on heap");
  FCols = s->FCols;
  FRows = s->FRows;
  FDataID = s->FDataID;
  // The version is bumped directly rather than through Changed, so no OnChange fires.
  ++FVersion;
  OnChange = s->OnChange;
  OnResize = s->OnResize;
  OnSortExchange = s->OnSortExchange;
  OnCalcDistance = s->OnCalcDistance;
  OnPercentDone = s->OnPercentDone;
}

}  // namespace zyl
