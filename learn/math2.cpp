/*
 * Solves least squares by singular value decomposition on raw column-major arrays, with
 * TMatrix/TVector wrappers that copy their inputs into local vectors and call the raw forms.
 * SVDecompose reduces a to bidiagonal form (diagonal in w, superdiagonal in e), builds V in v,
 * then overwrites a with U, and finally runs QR sweeps that update w, e, U and V together.
 * LeastSquaresSVD calls SVDecompose, zeroes tiny singular values, then SVBackSubst forms b and the
 * standard errors. TCurveFit::StdDev turns running sums into a sample standard deviation.
 */
#include "learn/math2.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zyl {
namespace {

// Sweep limit per singular value; reaching it only clears the convergence flag.
constexpr int MaxSweeps = 30;

// √(a² + b²) straight from the squares.
double Hypot(double a, double b) { return std::sqrt(a * a + b * b); }

// |a| with the sign of b, b = 0 counting as positive.
double SignOf(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// 1-based access to a column-major matrix of `rows` rows: (r, c) = row r, column c.
struct ColMajor {
  // Borrowed storage; the view owns nothing.
  double* p;
  int rows;
  double& operator()(int r, int c) const {
    // With rows = 3, (2, 2) maps to index 1·3 + 1 = 4.
    return p[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(r - 1)];
  }
};

// x counts as zero when adding it to anorm leaves anorm unchanged in double: with anorm = 1, x =
// 1e-17 is negligible.
bool Negligible(double x, double anorm) { return std::fabs(x) + anorm == anorm; }

}  // namespace

bool SVDecompose(double* aData, int m, int n, double* wData, double* vData, double* eData) {
  // Empty input writes nothing and reports convergence.
  if (m < 1 || n < 1) return true;
  const ColMajor a{aData, m}, v{vData, n};
  // Offset by one so that w[1..n] and e[1..n] address entries 0..n-1.
  double* const w = wData - 1;  // 1-based views
  double* const e = eData - 1;
  // g and scale carry across iterations: each pass's row reflection leaves the next superdiagonal
  // in scale·g, which the following pass stores in e[i].
  double g = 0.0, scale = 0.0, anorm = 0.0;
  int l = 1;

  // Householder reduction to bidiagonal form.
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    // For i = 1, scale and g are still 0, so e[1] is 0.
    e[i] = scale * g;
    g = scale = 0.0;
    double s = 0.0;
    if (i <= m) {
      // The column's absolute sum scales it against overflow in s; a zero sum means nothing to
      // reflect, so w[i] stays 0.
      for (int k = i; k <= m; ++k) scale += std::fabs(a(k, i));
      if (scale != 0.0) {
        for (int k = i; k <= m; ++k) {
          a(k, i) /= scale;
          s += a(k, i) * a(k, i);
        }
        const double f = a(i, i);
        // g takes the opposite sign of f, so f − g adds magnitudes instead of cancelling.
        g = -SignOf(std::sqrt(s), f);
        const double h = f * g - s;
        a(i, i) = f - g;
        for (int j = l; j <= n; ++j) {
          double sum = 0.0;
          for (int k = i; k <= m; ++k) sum += a(k, i) * a(k, j);
          const double fj = sum / h;
          for (int k = i; k <= m; ++k) a(k, j) += fj * a(k, i);
        }
        for (int k = i; k <= m; ++k) a(k, i) *= scale;
      }
    }
    w[i] = scale * g;
    g = s = scale = 0.0;
    // Row reflections stop at the last column, which has no superdiagonal.
    if (i <= m && i != n) {
      for (int k = l; k <= n; ++k) scale += std::fabs(a(i, k));
      if (scale != 0.0) {
        for (int k = l; k <= n; ++k) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        const double f = a(i, l);
        g = -SignOf(std::sqrt(s), f);
        const double h = f * g - s;
        a(i, l) = f - g;
        // e[l..n] briefly holds the scaled reflection vector; later passes overwrite it with the
        // real superdiagonal.
        for (int k = l; k <= n; ++k) e[k] = a(i, k) / h;
        for (int j = l; j <= m; ++j) {
          double sum = 0.0;
          for (int k = l; k <= n; ++k) sum += a(j, k) * a(i, k);
          for (int k = l; k <= n; ++k) a(j, k) += sum * e[k];
        }
        for (int k = l; k <= n; ++k) a(i, k) *= scale;
      }
    }
    // anorm, the largest |w| + |e|, is the scale Negligible tests against.
    anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(e[i]));
  }

  // Accumulation of the right-hand transformations.
  for (int i = n; i >= 1; --i) {
    if (i < n) {
      if (g != 0.0) {
        // Double division avoids a possible underflow.
        for (int j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
        for (int j = l; j <= n; ++j) {
          double s = 0.0;
          for (int k = l; k <= n; ++k) s += a(i, k) * v(k, j);
          for (int k = l; k <= n; ++k) v(k, j) += s * v(k, i);
        }
      }
      // Clears row and column i of V beyond the diagonal before the diagonal is set to 1.
      for (int j = l; j <= n; ++j) v(i, j) = v(j, i) = 0.0;
    }
    v(i, i) = 1.0;
    g = e[i];
    l = i;
  }

  // Accumulation of the left-hand transformations.
  for (int i = std::min(m, n); i >= 1; --i) {
    l = i + 1;
    g = w[i];
    for (int j = l; j <= n; ++j) a(i, j) = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (int j = l; j <= n; ++j) {
        double s = 0.0;
        for (int k = l; k <= m; ++k) s += a(k, i) * a(k, j);
        const double f = (s / a(i, i)) * g;
        for (int k = i; k <= m; ++k) a(k, j) += f * a(k, i);
      }
      for (int j = i; j <= m; ++j) a(j, i) *= g;
    } else {
      // A zero singular value leaves column i as the unit vector e_i once the 1 is added below.
      for (int j = i; j <= m; ++j) a(j, i) = 0.0;
    }
    a(i, i) += 1.0;
  }

  // Diagonalisation of the bidiagonal form by implicit-shift QR sweeps.
  bool converged = true;
  // Diagonalises from the last singular value upward; value k is done once its e[k] is negligible.
  for (int k = n; k >= 1; --k) {
    for (int sweep = 1; sweep <= MaxSweeps; ++sweep) {
      bool cancel = true;
      int nm = 0;
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        if (l == 1 || Negligible(e[l], anorm)) {  // e(1) is zero by construction
          cancel = false;
          break;
        }
        if (Negligible(w[nm], anorm)) break;
      }
      if (cancel) {  // w(l - 1) is negligible: chase e(l..k) out with Givens rotations
        double c = 0.0, s = 1.0;
        for (int i = l; i <= k; ++i) {
          const double f = s * e[i];
          e[i] = c * e[i];
          // Once a rotated term is negligible, the rest of the chase would change nothing.
          if (Negligible(f, anorm)) break;
          g = w[i];
          double h = Hypot(f, g);
          w[i] = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          // Applies the rotation to columns nm and i of U.
          for (int j = 1; j <= m; ++j) {
            const double y = a(j, nm), z = a(j, i);
            a(j, nm) = y * c + z * s;
            a(j, i) = z * c - y * s;
          }
        }
      }
      double z = w[k];
      if (l == k) {  // converged
        // Singular values end nonnegative; flipping V's column keeps the product unchanged.
        if (z < 0.0) {
          w[k] = -z;
          for (int j = 1; j <= n; ++j) v(j, k) = -v(j, k);
        }
        break;
      }
      if (sweep == MaxSweeps) converged = false;  // this last sweep still runs
      // Shift from the trailing 2 × 2 block.
      double x = w[l];
      nm = k - 1;
      double y = w[nm];
      g = e[nm];
      double h = e[k];
      // The shift comes from the trailing 2 × 2 block of the bidiagonal; f becomes the first
      // rotation's leading value.
      double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = Hypot(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + SignOf(g, f))) - h)) / x;
      double c = 1.0, s = 1.0;
      // Chases the bulge from l to k: each step rotates columns j and i of V, then of U.
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = e[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = Hypot(f, h);
        e[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int jj = 1; jj <= n; ++jj) {
          x = v(jj, j);
          z = v(jj, i);
          v(jj, j) = x * c + z * s;
          v(jj, i) = z * c - x * s;
        }
        z = Hypot(f, h);
        w[j] = z;
        // For z = 0, c and s keep their previous values.
        if (z != 0.0) {
          z = 1.0 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int jj = 1; jj <= m; ++jj) {
          y = a(jj, j);
          z = a(jj, i);
          a(jj, j) = y * c + z * s;
          a(jj, i) = z * c - y * s;
        }
      }
      // The sweep ends with the new superdiagonal end in e[k] and diagonal end in w[k].
      e[l] = 0.0;
      e[k] = f;
      w[k] = x;
    }
  }
  // False when any value hit the sweep limit; w, U and V are written either way.
  return converged;
}

// t = diag(1/w)·Uᵀ·y with zero w contributing 0, then b = V·t. Example: U column (0.6, 0.8), w =
// 2, y = (3, 4): t = 5/2 = 2.5, V = 1, b = 2.5, se = √(1/4) = 0.5. Here w is 0-based.
void SVBackSubst(const double* uData, int m, int n, const double* vData, const double* w,
                 const double* y, double* b, double* t, double* se) {
  const ColMajor u{const_cast<double*>(uData), m}, v{const_cast<double*>(vData), n};
  for (int i = 1; i <= n; ++i) {
    double s = 0.0;
    if (w[i - 1] != 0.0) {
      for (int r = 1; r <= m; ++r) s += u(r, i) * y[r - 1];
      s /= w[i - 1];
    }
    t[i - 1] = s;
  }
  for (int j = 1; j <= n; ++j) {
    double s = 0.0;
    for (int i = 1; i <= n; ++i) s += v(j, i) * t[i - 1];
    b[j - 1] = s;
  }
  if (se == nullptr) return;
  for (int l = 1; l <= n; ++l) {
    double s = 0.0;
    for (int i = 1; i <= n; ++i) {
      if (w[i - 1] != 0.0) s += v(l, i) * v(l, i) * (1.0 / (w[i - 1] * w[i - 1]));
    }
    se[l - 1] = std::sqrt(s);
  }
}

bool LeastSquaresSVD(double* a, int m, int n, const double* y, double* b, double* v, double* w,
                     double* e, double* t, double* se, bool& RankDeficient) {
  RankDeficient = false;
  // On non-convergence b is left unwritten and RankDeficient is false.
  if (!SVDecompose(a, m, n, w, v, e)) return false;
  double wmax = 0.0;
  for (int i = 0; i < n; ++i) wmax = std::max(wmax, w[i]);
  // With wmax = 1000 the threshold is 1e-11. An all-zero matrix gives threshold 0, so nothing is
  // zeroed and RankDeficient stays false; back-substitution still skips the zeros, giving b = 0.
  const double threshold = 1e-14 * wmax;
  for (int i = 0; i < n; ++i) {
    if (w[i] < threshold) {
      w[i] = 0.0;
      RankDeficient = true;
    }
  }
  SVBackSubst(a, m, n, v, w, y, b, t, se);
  return true;
}

bool SVDecompose(TMatrix& A, TMatrix& V, TVector& W) {
  const int n = A.NrOfColumns(), m = A.NrOfRows();
  V.Resize(n, n);
  W.Resize(n);
  std::vector<double> e(static_cast<std::size_t>(n));
  // Relies on TMatrix keeping all columns contiguous from column 1; e is only scratch.
  return SVDecompose(A.ColumnData(1), m, n, W.Data(), V.ColumnData(1), e.data());
}

namespace {
using Doubles = std::vector<double>;
Doubles Zeros(int n) { return Doubles(static_cast<std::size_t>(n)); }
// y's first n entries; missing ones count as 0.
Doubles Entries(const TVector& y, int n) {
  Doubles d = Zeros(n);
  for (int i = 1; i <= n; ++i) d[static_cast<std::size_t>(i - 1)] = y.Entry(i);
  return d;
}
}  // namespace

bool SVBackSubst(const TMatrix& U, const TMatrix& V, const TVector& W, const TVector& y,
                 TVector& b, TVector* se) {
  const int n = U.NrOfColumns(), m = U.NrOfRows();
  b.Resize(n);
  if (se) se->Resize(n);
  // V is copied into one contiguous n × n array; t is back-substitution scratch.
  Doubles v = Zeros(n * n), t = Zeros(n);
  for (int c = 1; c <= n; ++c)
    for (int r = 1; r <= n; ++r) v[static_cast<std::size_t>((c - 1) * n + r - 1)] = V.Entry(c, r);
  SVBackSubst(U.ColumnData(1), m, n, v.data(), Entries(W, n).data(), Entries(y, m).data(),
              b.Data(), t.data(), se ? se->Data() : nullptr);
  return true;
}

// Solves into local vectors, so b and se change only on success; A is overwritten by U.
bool LeastSquaresSVD(TMatrix& A, const TVector& y, TVector& b, TVector* se, bool& RankDeficient) {
  const int n = A.NrOfColumns(), m = A.NrOfRows();
  Doubles v = Zeros(n * n), w = Zeros(n), e = Zeros(n), t = Zeros(n), bb = Zeros(n), ss = Zeros(n);
  if (!LeastSquaresSVD(A.ColumnData(1), m, n, Entries(y, m).data(), bb.data(), v.data(), w.data(),
                       e.data(), t.data(), ss.data(), RankDeficient))
    return false;
  b.Resize(n);
  std::copy(bb.begin(), bb.end(), b.Data());
  if (se) {
    se->Resize(n);
    std::copy(ss.begin(), ss.end(), se->Data());
  }
  return true;
}

double TCurveFit::StdDev(long double n, long double sum, long double sum2) {
  if (n < 3.0L) return 0.0;
  // fabs absorbs a small negative variance from rounding. Example: n = 3, Σx = 6, Σx² = 14 gives
  // (14 − 12)/2 = 1, so 1.
  return static_cast<double>(std::sqrt(std::fabs((sum2 - sum * sum / n) / (n - 1.0L))));
}

}  // namespace zyl
