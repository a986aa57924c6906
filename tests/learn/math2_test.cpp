/*
 * Checks the SVD and least-squares routines of math2 against Eigen's JacobiSVD. Each test matrix
 * is built in Eigen, copied into the 1-based TMatrix/TVector types by Fill, and then decomposed by
 * SVDecompose or solved by LeastSquaresSVD through Solve. The shapes cover square, tall, wide,
 * rank-deficient and zero matrices. Further cases cover the identity, duplicate columns, a NaN
 * that stops convergence, and TCurveFit's x standard deviation.
 */
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "learn/math2.hpp"

namespace zyl {
namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

// TMatrix is indexed (column, row) from 1. A 3x2 Eigen matrix therefore becomes Resize(2, 3), and
// a(2, 1) lands in entry (2, 3).
void Fill(TMatrix& m, const MatrixXd& a) {  // Eigen (row, col) -> TMatrix (col, row)
  m.Resize(static_cast<int>(a.cols()), static_cast<int>(a.rows()));
  for (int r = 0; r < a.rows(); ++r)
    for (int c = 0; c < a.cols(); ++c) m.SetEntry(c + 1, r + 1, a(r, c));
}

void Fill(TVector& v, const VectorXd& y) {
  v.Resize(static_cast<int>(y.size()));
  for (int i = 0; i < y.size(); ++i) v.SetEntry(i + 1, y(i));
}

// min ‖A·b − y‖ through the TMatrix interface.
bool Solve(const MatrixXd& a, const VectorXd& y, TVector& b, TVector* se, bool& deficient) {
  TMatrix A;
  TVector Y;
  Fill(A, a);
  Fill(Y, y);
  return LeastSquaresSVD(A, Y, b, se, deficient);
}

struct Shape {
  const char* name;
  int rows, cols;
  int rank;  // -1 = full; otherwise built as a product of rank-r factors
};

MatrixXd Build(const Shape& s, std::mt19937& gen) {
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  // Wrapping NullaryExpr in MatrixXd evaluates it at once, so the draws from gen happen here, in a
  // fixed order.
  const auto random = [&](int r, int c) { return MatrixXd(MatrixXd::NullaryExpr(r, c, [&] { return u(gen); })); };
  // Rank 0 gives the zero matrix and a negative rank gives a plain random matrix. A positive r
  // multiplies an r-column factor by an r-row factor, so the rank is at most r.
  if (s.rank == 0) return MatrixXd::Zero(s.rows, s.cols);
  if (s.rank < 0) return random(s.rows, s.cols);
  return random(s.rows, s.rank) * random(s.rank, s.cols);
}

// Decomposition and solution against Eigen's Jacobi SVD over shapes from square to tall and
// wide, full rank, rank-deficient and zero.
TEST(Math2, MatchesJacobiSvdOverShapes) {
  const Shape shapes[] = {{"1x1", 1, 1, -1},      {"square", 5, 5, -1},   {"tall", 20, 3, -1},
                          {"tall wide", 30, 10, -1}, {"column", 10, 1, -1}, {"rank 1", 8, 3, 1},
                          {"rank 2 of 6", 12, 6, 2}, {"zero", 4, 4, 0},     {"wide", 2, 4, -1},
                          {"wide rank 1", 3, 5, 1}};
  std::mt19937 gen(7);
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    const MatrixXd a = Build(s, gen);
    const VectorXd y = VectorXd::NullaryExpr(s.rows, [&] { return std::uniform_real_distribution<double>(-1, 1)(gen); });
    Eigen::JacobiSVD<MatrixXd> ref(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
    // Singular values below 1e-10 times the largest count as zero in ref.solve. That makes
    // ref.solve return the minimum-norm solution that b is compared with.
    ref.setThreshold(1e-10);

    TMatrix U, V;
    Fill(U, a);
    TVector W;
    ASSERT_TRUE(SVDecompose(U, V, W));
    ASSERT_EQ(W.NrOfElem(), s.cols);
    // W holds one value per column, but Eigen gives only min(rows, cols). For the 2x4 shape, two
    // expected values stay 0. Both lists are sorted, so no order of W is assumed.
    std::vector<double> w(W.Data(), W.Data() + s.cols), expected(static_cast<std::size_t>(s.cols), 0.0);
    for (int i = 0; i < ref.singularValues().size(); ++i) expected[static_cast<std::size_t>(i)] = ref.singularValues()(i);
    std::sort(w.begin(), w.end());
    std::sort(expected.begin(), expected.end());
    // The tolerance scales with the largest singular value, with 1e-12 as its absolute floor.
    const double scale = std::max(1.0, expected.back());
    for (std::size_t i = 0; i < w.size(); ++i) {
      EXPECT_GE(w[i], 0.0);
      EXPECT_NEAR(w[i], expected[i], 1e-12 * scale);
    }
    // U·diag(W)·Vᵀ reproduces A, and V is orthogonal.
    for (int r = 1; r <= s.rows; ++r)
      for (int c = 1; c <= s.cols; ++c) {
        double sum = 0.0;
        // After the call, U holds the left factor in place of A, read as U.Entry(i, r) for column
        // i and row r.
        for (int i = 1; i <= s.cols; ++i) sum += U.Entry(i, r) * W.Entry(i) * V.Entry(i, c);
        EXPECT_NEAR(sum, a(r - 1, c - 1), 1e-12 * scale);
      }
    for (int i = 1; i <= s.cols; ++i)
      for (int j = 1; j <= s.cols; ++j) {
        double dot = 0.0;
        // Dots column i of V with column j over the s.cols rows.
        for (int r = 1; r <= s.cols; ++r) dot += V.Entry(i, r) * V.Entry(j, r);
        EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12);
      }

    TVector b, se;
    bool deficient = true;
    ASSERT_TRUE(Solve(a, y, b, &se, deficient));
    // Wide and rank-deficient shapes report deficient. The zero matrix does not, as also checked
    // on its own below.
    const bool fullRank = s.rank < 0 && s.rows >= s.cols;
    EXPECT_EQ(deficient, !fullRank && s.rank != 0);
    const VectorXd x = ref.solve(y);  // least squares, minimum norm
    for (int i = 0; i < s.cols; ++i) EXPECT_NEAR(b.Entry(i + 1), x(i), 1e-9 * std::max(1.0, x.norm()));
    // The standard errors are only checked at full rank, as √diag((AᵀA)⁻¹) with no residual
    // variance factor.
    if (fullRank) {  // standard errors: √diag((AᵀA)⁻¹)
      const MatrixXd inv = (a.transpose() * a).inverse();
      for (int i = 0; i < s.cols; ++i) EXPECT_NEAR(se.Entry(i + 1), std::sqrt(inv(i, i)), 1e-9 * std::sqrt(inv(i, i)));
    }
  }
}

TEST(Math2, IdentityAndDuplicateColumnsAndZero) {
  TVector b;
  bool deficient = true;
  ASSERT_TRUE(Solve(MatrixXd::Identity(3, 3), VectorXd::LinSpaced(3, 1, 3), b, nullptr, deficient));
  EXPECT_FALSE(deficient);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(b.Entry(i), i, 1e-15);

  // Two identical columns: one singular value is dropped and the coefficients split evenly.
  MatrixXd d(4, 2);
  // Rows are (1,1) to (4,4) and y is 2, 4, 6, 8 = 2x. The minimum-norm fit splits the 2 into 1 and
  // 1.
  d << 1, 1, 2, 2, 3, 3, 4, 4;
  ASSERT_TRUE(Solve(d, VectorXd::LinSpaced(4, 2, 8), b, nullptr, deficient));
  EXPECT_TRUE(deficient);
  EXPECT_NEAR(b.Entry(1), 1.0, 1e-14);
  EXPECT_NEAR(b.Entry(2), 1.0, 1e-14);

  ASSERT_TRUE(Solve(MatrixXd::Zero(3, 3), VectorXd::Ones(3), b, nullptr, deficient));
  EXPECT_FALSE(deficient);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(b.Entry(i), 0.0);
}

// A matrix the sweeps cannot diagonalise (NaN never becomes negligible): false, b untouched.
TEST(Math2, NonConvergenceLeavesSolutionUntouched) {
  MatrixXd a = MatrixXd::Ones(3, 2);
  a(1, 1) = std::nan("");
  TVector b;
  b.Resize(2);
  b.SetEntry(1, 7.0);
  bool deficient = false;
  EXPECT_FALSE(Solve(a, VectorXd::Ones(3), b, nullptr, deficient));
  // The value 7.0 set before the failed solve must survive.
  EXPECT_EQ(b.Entry(1), 7.0);
}

TEST(Math2, CurveFitStdDevX) {
  TCurveFit fit;
  fit.InitStats();
  fit.AddPoint(1.0, 1.0);
  fit.AddPoint(2.0, 2.0);
  EXPECT_EQ(fit.StdDevX(), 0.0);  // below three points
  fit.AddPoint(6.0, 6.0);
  // The mean is 3 and the squared deviations are 4, 1 and 9, which sum to 14. Dividing by n − 1 =
  // 2 gives 7.
  EXPECT_DOUBLE_EQ(fit.StdDevX(), std::sqrt(7.0));  // values 1, 2, 6: variance 7
  fit.InitStats();
  for (int i = 0; i < 5; ++i) fit.AddPoint(1e8 + 0.5, 0.0);
  EXPECT_EQ(fit.StdDevX(), 0.0);  // extended sums: no cancellation noise
}

}  // namespace
}  // namespace zyl
