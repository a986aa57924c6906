// Least squares by singular value decomposition, and the running statistics of TCurveFit.
//
// The decomposition is the Golub–Reinsch algorithm in its classic one-sided form: Householder
// bidiagonalisation, accumulation of both factors, then implicit-shift QR sweeps (at most 30 per
// singular value). Singular values come out unsorted. Matrices are column-major like TMatrix:
// element (c, r) of an m-row matrix lives at index (c - 1) * m + (r - 1).
//
// The raw-array forms do the work without allocating, so a caller that solves many small
// systems (the learner's local regression) brings its own scratch; the TMatrix/TVector forms
// wrap them.
#pragma once

#include <cstdint>

#include "platform/component.hpp"
#include "data/matrix.hpp"
#include "data/vector.hpp"

namespace zyl {

// Decomposes A (n = NrOfColumns coefficients, m = NrOfRows observations) into U·diag(W)·Vᵀ:
// A is replaced by U, V becomes the n × n right factor and W the n singular values (V and W
// are resized when they do not have that shape). Also handles m < n (then some W are 0).
// Returns false when a singular value needed a 30th QR sweep; the factors are still complete.
bool SVDecompose(TMatrix& A, TMatrix& V, TVector& W);

// b := V·diag(1/W)·Uᵀ·y, skipping zero singular values (the minimum-norm solution when some
// were zeroed). se, when given, receives the coefficients' standard errors for unit noise
// variance. b and se are resized to n when needed. Always returns true.
bool SVBackSubst(const TMatrix& U, const TMatrix& V, const TVector& W, const TVector& y,
                 TVector& b, TVector* se = nullptr);

// Solves min ‖A·b − y‖: decomposes A (destroying it), sets every singular value below
// 1e-14 × the largest to 0 (RankDeficient then becomes true) and back-substitutes. Returns false,
// leaving b untouched, when the decomposition did not converge.
bool LeastSquaresSVD(TMatrix& A, const TVector& y, TVector& b, TVector* se, bool& RankDeficient);

// The same three routines on raw column-major arrays; e is a work vector of n entries.
bool SVDecompose(double* a, int m, int n, double* w, double* v, double* e);
void SVBackSubst(const double* u, int m, int n, const double* v, const double* w,
                 const double* y, double* b, double* t, double* se);
// Scratch: v (n·n), w, e, t (n each); se may be null. b is untouched when false is returned.
bool LeastSquaresSVD(double* a, int m, int n, const double* y, double* b, double* v, double* w,
                     double* e, double* t, double* se, bool& RankDeficient);

// Running statistics of a stream of (x, y) pairs, summed in extended precision.
class TCurveFit : public TComponent {
public:
  explicit TCurveFit(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // Clears the count and all sums.
  void InitStats() { FN = FSumX = FSumX2 = FSumY = FSumY2 = 0.0L; }
  void AddPoint(double x, double y) {
    FN += 1.0L;
    FSumX += x;
    FSumX2 += static_cast<long double>(x) * x;
    FSumY += y;
    FSumY2 += static_cast<long double>(y) * y;
  }
  [[nodiscard]] std::int64_t NumData() const { return static_cast<std::int64_t>(FN); }
  // Sample standard deviation of x (and of y); 0.0 below three points.
  [[nodiscard]] double StdDevX() const { return StdDev(FSumX, FSumX2); }
  [[nodiscard]] double StdDevY() const { return StdDev(FSumY, FSumY2); }

  // The sample standard deviation from a count and extended sums: 0.0 when n < 3, otherwise
  // √|(Σx² − (Σx)²/n) / (n − 1)|.
  [[nodiscard]] static double StdDev(long double n, long double sum, long double sum2);

private:
  [[nodiscard]] double StdDev(long double sum, long double sum2) const {
    return StdDev(FN, sum, sum2);
  }
  long double FN = 0.0L, FSumX = 0.0L, FSumX2 = 0.0L, FSumY = 0.0L, FSumY2 = 0.0L;
};

}  // namespace zyl
