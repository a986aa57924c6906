#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <tuple>
#include <vector>

#include "learn/membl.hpp"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts heap allocations while enabled, to check that a warm ApplyModel makes none.
namespace {
std::atomic<bool> gCountAllocs{false};
std::atomic<int> gAllocs{0};
}  // namespace
void* operator new(std::size_t n) {
  if (gCountAllocs) ++gAllocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zyl {
namespace {

using Row = std::vector<double>;

// Loads rows into the learner; roles per column.
void Load(TMemBasedLearner& l, const std::vector<Row>& rows, const std::vector<std::uint8_t>& roles) {
  TDataTable& t = l.TrainData();
  t.Resize(static_cast<int>(roles.size()), static_cast<int>(rows.size()));
  {
    TDataTableUpdate bulk(t);
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < roles.size(); ++c) t.SetEntry(static_cast<int>(c + 1), static_cast<int>(r + 1), rows[r][c]);
  }
  for (std::size_t c = 0; c < roles.size(); ++c) l.SetColRole(static_cast<int>(c + 1), roles[c]);
}

std::vector<Row> RandomRows(int n, std::mt19937& gen, bool grid) {
  std::uniform_real_distribution<double> u(0.0, 10.0);
  std::uniform_int_distribution<int> g(0, 6);
  std::vector<Row> rows;
  for (int i = 0; i < n; ++i) {
    const double x = grid ? g(gen) : u(gen), y = grid ? g(gen) : u(gen);
    rows.push_back({x, y, i < n / 2 ? 1.0 : 2.0});
  }
  return rows;
}

struct Applied {
  TIntArray nix;
  TDoubleArray dist;
  int errnum = 99, calls = 0;
};


void Record(TMemBasedLearner& l, Applied& a) {
  l.OnModelApplied = [&a](TObject*, int, const TIntArray& nix, const TDoubleArray& dist, int err) {
    a.nix = nix;
    a.dist = dist;
    a.errnum = err;
    ++a.calls;
  };
}

TEST(MemBasedLearner, NumNearestNbClamps) {
  TMemBasedLearner l;
  EXPECT_EQ(l.NumNearestNb(), 3);
  EXPECT_EQ(l.ModelName(), "undefined");
  l.SetNumNearestNb(3);
  EXPECT_EQ(l.NumNearestNb(), 1);  // one-row table
  l.TrainData().Resize(3, 250);
  l.SetNumNearestNb(0);
  EXPECT_EQ(l.NumNearestNb(), 1);
  l.SetNumNearestNb(1000);
  EXPECT_EQ(l.NumNearestNb(), 100);
  l.TrainData().Resize(3, 50);
  EXPECT_EQ(l.NumNearestNb(), 100);  // no re-clamp on a table change
  l.SetColRole(3, 0x82);
  EXPECT_EQ(l.TrainData().ColAttrib(3), 2);
  l.SetColRole(4, 1);  // outside: nothing
}

// All rows but leave, nearest first: sorted by (distance ascending, row descending), with each
// distance computed one coordinate at a time as the definition reads. Rows at a NaN distance
// are not neighbours.
std::vector<std::pair<double, int>> BruteForce(const TMemBasedLearner& l, const std::vector<Row>& data, const Row& q,
                                               int leave) {
  const bool euclid = l.DistMode() != TMBLDistMode::mblDistManhattan;
  const bool scaled = l.ScalingMode() == TMBLScalingMode::mblStandardized;
  std::vector<std::pair<double, int>> ref;
  for (int i = 1; i <= static_cast<int>(data.size()); ++i) {
    if (i == leave) continue;
    double s = 0.0;
    for (int c = 0; c < 2; ++c) {
      double x = q[static_cast<std::size_t>(c)], t = data[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(c)];
      if (scaled) {
        const double m = l.ColStats().Entry(c + 1, 1), sd = std::sqrt(l.ColStats().Entry(c + 1, 2));
        x = (x - m) / sd;
        t = (t - m) / sd;
      }
      s += euclid ? (x - t) * (x - t) : std::fabs(x - t);
    }
    const double d = euclid ? std::sqrt(s) : s;
    if (!std::isnan(d)) ref.emplace_back(d, -i);
  }
  std::sort(ref.begin(), ref.end());
  return ref;
}

// The search against the brute-force sort, on grid points full of equal distances, with and
// without a left-out row and under every distance and scaling mode; the lists end in row 0 at
// 1.7e308 when fewer than 100 rows are searched.
TEST(MemBasedLearner, NeighbourListsMatchBruteForce) {
  std::mt19937 gen(3);
  for (const int rows : {7, 150, 450}) {
    TMemBasedLearner l;
    const std::vector<Row> data = RandomRows(rows, gen, true);
    Load(l, data, {1, 1, 2});
    l.SetNumNearestNb(3);
    Applied a;
    Record(l, a);
    for (const auto dist : {TMBLDistMode::mblDistEuclid, TMBLDistMode::mblDistManhattan})
      for (const auto scaling : {TMBLScalingMode::mblUnscaled, TMBLScalingMode::mblStandardized})
        for (const int leave : {0, 2}) {
          l.SetDistMode(dist);
          l.SetScalingMode(scaling);
          const Row q = {3.0, 2.0, 0.0};
          Row v = q;
          l.ApplyModel(v, leave, 0);
          const auto ref = BruteForce(l, data, q, leave);
          ASSERT_EQ(a.nix.size(), 100u);
          for (std::size_t n = 0; n < 100; ++n) {
            const bool used = n < ref.size();
            EXPECT_EQ(a.nix[n], used ? -ref[n].second : 0) << n;
            EXPECT_EQ(a.dist[n], used ? ref[n].first : 1.7e308) << n;
          }
        }
  }
}

// The learner's Average estimates at 12 queries (every fourth leaving a row out) against the
// average of the brute-force neighbours, summed nearest first.
void ExpectBruteForceAverages(TMemBasedLearner& l, const std::vector<Row>& data, int k) {
  for (int i = 0; i < 12; ++i) {
    const Row q = {i * 0.61, 9.0 - i * 0.83, 0.0};
    const int leave = i % 4 == 0 ? 1 + i * 5 : 0;
    Row v = q;
    ASSERT_EQ(l.ApplyModel(v, leave, 0), 0);
    const auto ref = BruteForce(l, data, q, leave);
    double sum = 0.0;
    for (int n = 0; n < k; ++n) sum += data[static_cast<std::size_t>(-ref[static_cast<std::size_t>(n)].second - 1)][2];
    EXPECT_EQ(v[2], sum / k) << "query " << i;
  }
}

// Without a handler the learner keeps only the k nearest rows; its estimate must still be the
// average of exactly the brute-force neighbours, summed nearest first. Every target differs, so
// a wrong or missing neighbour changes the estimate. Covers tables smaller and larger than one
// pass of the search, equal distances, rows with a missing (NaN) coordinate, left-out rows and
// k from 1 to many, with and without the wide kernels, and through the index.
TEST(MemBasedLearner, EstimatesMatchBruteForceNeighbours) {
  std::mt19937 gen(21);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (const int pass : {0, 1, 2}) {
    const bool wide = pass == 0;
    SetWideKernels(wide);
    for (const int rows : {70, 100, 333, 2600})
      for (const bool grid : {true, false}) {
        std::vector<Row> data = RandomRows(rows, gen, grid);
        for (Row& r : data) r[2] = u(gen);
        for (const auto scaling : {TMBLScalingMode::mblStandardized, TMBLScalingMode::mblUnscaled}) {
          if (scaling == TMBLScalingMode::mblUnscaled) data[static_cast<std::size_t>(rows / 3)][0] = std::nan("");
          TMemBasedLearner l;
          Load(l, data, {1, 1, 2});
          l.SetScalingMode(scaling);
          l.SetSearch(pass == 2 ? TMBLSearch::mblSearchIndex : TMBLSearch::mblSearchScan);
          for (const auto dist : {TMBLDistMode::mblDistEuclid, TMBLDistMode::mblDistManhattan})
            for (const int k : {1, 4, 15, 40, 99}) {
              if (k >= rows - 1) continue;
              SCOPED_TRACE(testing::Message() << rows << " rows, k " << k << ", pass " << pass);
              l.SetDistMode(dist);
              l.SetNumNearestNb(k);
              ExpectBruteForceAverages(l, data, k);
            }
        }
      }
  }
  SetWideKernels(true);
}

TEST(MemBasedLearner, EqualDistanceHigherRowFirst) {
  TMemBasedLearner l;
  Load(l, {{1, 0, 5}, {-1, 0, 7}, {0, 3, 9}}, {1, 1, 2});
  l.SetNumNearestNb(1);
  Applied a;
  Record(l, a);
  Row v = {0, 0, 0};
  EXPECT_EQ(l.ApplyModel(v, 0, 0), 0);
  EXPECT_EQ(a.nix[0], 2);
  EXPECT_EQ(a.nix[1], 1);
  EXPECT_EQ(v[2], 7.0);
}

// A category column (kind 1 or 2) is compared by its rounded values.
TEST(MemBasedLearner, CategoryInputsAreRounded) {
  TMemBasedLearner l;
  Load(l, {{1.6, 0, 5}, {0.55, 0, 7}, {9, 9, 9}}, {1, 1, 2});
  l.SetNumNearestNb(1);
  Applied a;
  Record(l, a);
  Row v = {1.45, 0, 0};
  l.ApplyModel(v, 0, 0);
  EXPECT_EQ(a.nix[0], 1);  // raw values: 0.15 away
  l.TrainData().SetVarKind(1, 1);
  v = {1.45, 0, 0};
  l.ApplyModel(v, 0, 0);
  EXPECT_EQ(a.nix[0], 2);  // rounded to 1: 0.45 away
  EXPECT_EQ(a.dist[0], 1.45 - 1.0);
  EXPECT_EQ(v[2], 7.0);
}

TEST(MemBasedLearner, ErrorNumbers) {
  TMemBasedLearner l;
  std::mt19937 gen(1);
  Load(l, RandomRows(100, gen, false), {1, 1, 2});
  Applied a;
  Record(l, a);
  Row wrong = {1, 2};
  EXPECT_EQ(l.ApplyModel(wrong, 0, 5), -3);
  EXPECT_EQ(wrong, (Row{0, 0}));
  EXPECT_EQ(a.calls, 0);

  l.SetNumNearestNb(1000);  // 100 = the row count: refused, inputs zeroed, event raised
  Row v = {4, 5, 6};
  EXPECT_EQ(l.ApplyModel(v, 0, 42), -2);
  EXPECT_EQ(v, (Row{0, 0, 0}));
  EXPECT_EQ(a.errnum, -2);
  EXPECT_NE(a.nix[99], 0);  // the lists were still filled

  l.SetNumNearestNb(99);  // compared with the full 100 rows, also with a row left out
  for (const int leave : {0, 5}) {
    v = {4, 5, 0};
    EXPECT_EQ(l.ApplyModel(v, leave, 0), 0);
    EXPECT_GT(v[2], 1.0);
  }
}

struct ModelCase {
  const char* name;
  TMBLLocalModel model;
  int k;
  std::vector<Row> rows;
  Row query;
  double expected;
  int errnum;
};

TEST(MemBasedLearner, LocalModels) {
  // Neighbours of (0, 0) in order: rows at distance 1, 2, 3, ... along x.
  const std::vector<Row> line = {{4, 0, 2}, {3, 0, 1}, {2, 0, 1}, {1, 0, 2}, {9, 9, 1}, {8, 9, 1}};
  // Classes 2, 1, 2, 1 nearest first: a tie that the farthest neighbour would win otherwise.
  const std::vector<Row> alternating = {{1, 0, 2}, {2, 0, 1}, {3, 0, 2}, {4, 0, 1}, {9, 9, 1}, {8, 9, 2}};
  const std::vector<Row> same = {{1, 1, 3}, {2, 2, 3}, {5, 1, 3}, {7, 7, 3}};
  const std::vector<Row> circle = {{1, 0, 1}, {0, 1, 2}, {-1, 0, 2}, {0, -1, 2}, {0.6, 0.8, 1}};
  const std::vector<Row> plane = {{0, 0, 1}, {1, 0, 3}, {0, 1, 4}, {1, 1, 6}, {2, 1, 8}, {9, 9, 0}};
  const std::vector<Row> far = {{0, 0, 1}, {0.5, 0, 2}, {1, 0, 2}, {0, 1, 1}};
  const ModelCase cases[] = {
      {"k=1 average", TMBLLocalModel::mblLMAverage, 1, line, {0, 0, 0}, 2.0, 0},
      {"k=1 gauss", TMBLLocalModel::mblLMWgtGauss, 1, line, {0, 0, 0}, 2.0, 0},
      {"k=1 majority", TMBLLocalModel::mblLMMajority, 1, line, {0, 0, 0}, 2.0, 0},
      {"average of 3", TMBLLocalModel::mblLMAverage, 3, line, {0, 0, 0}, 4.0 / 3.0, 0},
      {"majority tie 2,1,1,2", TMBLLocalModel::mblLMMajority, 4, line, {0, 0, 0}, 2.0, 0},
      {"majority tie 2,1,2,1", TMBLLocalModel::mblLMMajority, 4, alternating, {0, 0, 0}, 2.0, 0},
      {"majority 2 against 1,1", TMBLLocalModel::mblLMMajority, 3, line, {0, 0, 0}, 1.0, 0},
      {"majority all equal", TMBLLocalModel::mblLMMajority, 3, same, {0, 0, 0}, 3.0, 0},
      {"gauss equal distances", TMBLLocalModel::mblLMWgtGauss, 4, circle, {0, 0, 0}, 1.75, 0},
      {"gauss far away", TMBLLocalModel::mblLMWgtGauss, 2, far, {1e5, 0, 0}, 2.0, 0},
      {"regression plane", TMBLLocalModel::mblLMRegress, 5, plane, {0.5, 0.5, 0}, 3.5, 0},
      {"regression on a line", TMBLLocalModel::mblLMRegress, 3, line, {0, 0, 0}, 0.0, -1},
  };
  int tag = 100;
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMemBasedLearner l;
    Load(l, c.rows, {1, 1, 2});
    l.SetNumNearestNb(c.k);
    l.SetLocalModel(c.model);
    // The event hands back the caller's tag, with the learner as its sender.
    std::vector<std::pair<TObject*, int>> applied;
    l.OnModelApplied = [&](TObject* sender, int t, const TIntArray&, const TDoubleArray&, int) {
      applied.emplace_back(sender, t);
    };
    Row v = c.query;
    EXPECT_EQ(l.ApplyModel(v, 0, ++tag), c.errnum);
    EXPECT_EQ(applied, (std::vector<std::pair<TObject*, int>>{{&l, tag}}));
    EXPECT_TRUE(std::isfinite(v[2]));
    if (c.errnum == 0) {
      EXPECT_NEAR(v[2], c.expected, 1e-12);
    }
    EXPECT_EQ(v[0], c.query[0]);  // inputs untouched
  }
}

// Regression with fewer neighbours than coefficients: the minimum-norm fit still passes
// through the neighbours, reported as rank-deficient.
TEST(MemBasedLearner, RegressionWithFewNeighbours) {
  TMemBasedLearner l;
  Load(l, {{0, 0, 0, 1}, {1, 0, 0, 3}, {5, 5, 5, 9}, {6, 5, 5, 9}}, {1, 1, 1, 2});
  l.SetNumNearestNb(2);
  l.SetLocalModel(TMBLLocalModel::mblLMRegress);
  Row v = {0, 0, 0, 0};
  EXPECT_EQ(l.ApplyModel(v, 0, 0), -1);
  EXPECT_NEAR(v[3], 1.0, 1e-12);
}

TEST(MemBasedLearner, MahalanobisEqualsEuclidAndConstantColumnIsCentred) {
  std::mt19937 gen(5);
  std::vector<Row> rows = RandomRows(40, gen, false);
  for (Row& r : rows) r.insert(r.begin() + 1, 4.0);  // a constant input column
  TMemBasedLearner l;
  Load(l, rows, {1, 1, 1, 2});
  l.SetNumNearestNb(5);
  l.SetLocalModel(TMBLLocalModel::mblLMWgtGauss);
  l.SetScalingMode(TMBLScalingMode::mblStandardized);
  Applied a;
  Record(l, a);
  Row v = {3, 9, 3, 0};
  l.ApplyModel(v, 0, 0);
  const Applied euclid = a;
  l.SetDistMode(TMBLDistMode::mblDistMahalanobis);
  Row w = {3, 9, 3, 0};
  l.ApplyModel(w, 0, 0);
  EXPECT_EQ(w, v);
  EXPECT_EQ(a.dist, euclid.dist);
  // The constant column adds (9 - 4)² - unscaled - to every distance.
  const double m0 = l.ColStats().Entry(1, 1), s0 = std::sqrt(l.ColStats().Entry(1, 2));
  const double m2 = l.ColStats().Entry(3, 1), s2 = std::sqrt(l.ColStats().Entry(3, 2));
  const Row& r = rows[static_cast<std::size_t>(a.nix[0] - 1)];
  const double dx = (3 - m0) / s0 - (r[0] - m0) / s0, dz = (3 - m2) / s2 - (r[2] - m2) / s2;
  EXPECT_EQ(a.dist[0], std::sqrt(dx * dx + 25.0 + dz * dz));
}

// The batch gives exactly the results of ApplyModel query by query, for every model, distance
// and scaling mode, with left-out rows, on one and on two threads, with and without the wide
// kernels, on grid points (many equal distances) and on real-valued points with a category
// input.
TEST(MemBasedLearner, BatchEqualsSingleCalls) {
  std::mt19937 gen(11);
  for (const bool grid : {true, false}) {
  TMemBasedLearner l;
  Load(l, RandomRows(grid ? 700 : 2300, gen, grid), {1, 1, 2});  // one and two passes of the search
  l.SetSearch(TMBLSearch::mblSearchScan);
  if (!grid) l.TrainData().SetVarKind(2, 2);  // an ordinal input, read rounded
  std::vector<double> queries;
  std::vector<int> leave;
  for (int i = 0; i < 101; ++i) {
    queries.insert(queries.end(), {i * 0.07, 6.0 - i * 0.05, -1.0});
    leave.push_back(i % 3 == 0 ? i + 1 : 0);
  }
  for (int model = 0; model < 4; ++model)
    for (const auto dist : {TMBLDistMode::mblDistEuclid, TMBLDistMode::mblDistManhattan})
      for (const auto scaling : {TMBLScalingMode::mblUnscaled, TMBLScalingMode::mblStandardized})
        for (const int k : {1, 15}) {
          l.SetLocalModel(static_cast<TMBLLocalModel>(model));
          l.SetDistMode(dist);
          l.SetScalingMode(scaling);
          l.SetNumNearestNb(k);
          std::vector<double> single = queries;
          std::vector<int> err(leave.size());
          for (std::size_t i = 0; i < leave.size(); ++i)
            err[i] = l.ApplyModel(std::span<double>(single).subspan(i * 3, 3), leave[i], 0);
          for (const int threads : {1, 2})
            for (const bool wide : {true, false}) {
              SetWideKernels(wide);
              std::vector<double> batch = queries;
              std::vector<int> berr(leave.size());
              l.ApplyModelBatch(batch, berr, leave, threads);
              SetWideKernels(true);
              EXPECT_EQ(batch, single);
              EXPECT_EQ(berr, err);
            }
        }
  std::vector<int> berr(2);
  std::vector<double> bad(5);
  EXPECT_THROW(l.ApplyModelBatch(bad, berr), EZYLMemBLError);
  }
}

// The neighbours behind one estimate are the first k of the brute-force ranking (ties: the
// higher row first), through the scan and the index, with and without a left-out row; the
// estimate equals ApplyModel's. A refused estimate has no neighbours.
TEST(MemBasedLearner, NeighboursOfOneQueryMatchBruteForce) {
  std::mt19937 gen(5);
  for (const int rows : {40, 900})
    for (const auto search : {TMBLSearch::mblSearchScan, TMBLSearch::mblSearchIndex}) {
      TMemBasedLearner l;
      const std::vector<Row> data = RandomRows(rows, gen, true);  // many equal distances
      Load(l, data, {1, 1, 2});
      l.SetSearch(search);
      for (const int k : {1, 7, 39})
        for (const int leave : {0, 3}) {
          l.SetNumNearestNb(k);
          const Row q = {2.5, 4.0, 0.0};
          Row v = q, w = q;
          TIntArray nix;
          TDoubleArray dist;
          ASSERT_EQ(l.Neighbours(v, leave, nix, dist), l.ApplyModel(w, leave, 0));
          EXPECT_EQ(v, w);
          const auto ref = BruteForce(l, data, q, leave);
          ASSERT_EQ(nix.size(), static_cast<std::size_t>(k));
          ASSERT_EQ(dist.size(), static_cast<std::size_t>(k));
          for (std::size_t n = 0; n < nix.size(); ++n) {
            EXPECT_EQ(nix[n], -ref[n].second) << rows << " k " << k << " #" << n;
            EXPECT_EQ(dist[n], ref[n].first) << n;
          }
        }
    }
  TMemBasedLearner l;
  Load(l, {{0, 0, 1}, {1, 1, 2}}, {1, 1, 2});
  l.SetNumNearestNb(2);
  Row v = {0.5, 0.5, 0.0};
  TIntArray nix{1};
  TDoubleArray dist{1.0};
  EXPECT_EQ(l.Neighbours(v, 0, nix, dist), mblTooFewRows);
  EXPECT_TRUE(nix.empty());
  EXPECT_TRUE(dist.empty());
}

// Every k from one search equals ApplyModel at that k, bit for bit, under all four models, on
// grid points (ties) and on scattered points, with a left-out row; k from the row count on is
// refused as ApplyModel refuses it.
TEST(MemBasedLearner, EveryKEqualsApplyModelAtEachK) {
  std::mt19937 gen(8);
  for (const bool grid : {true, false}) {
    TMemBasedLearner l;
    std::vector<Row> data = RandomRows(60, gen, grid);
    if (!grid)
      for (Row& r : data) r[2] += r[0] * 0.3;  // a real-valued target
    Load(l, data, {1, 1, 2});
    for (int model = 0; model < 4; ++model) {
      l.SetLocalModel(static_cast<TMBLLocalModel>(model));
      for (const int leave : {0, 17}) {
        const Row q = grid ? Row{data[16][0], data[16][1], 0.0} : Row{4.1, 6.3, 0.0};
        const int kmax = 62;  // past the 60 rows
        std::vector<double> est(kmax);
        std::vector<int> err(kmax);
        l.ApplyModelEveryK(q, leave, kmax, est, err);
        for (int k = 1; k <= kmax; ++k) {
          l.SetNumNearestNb(k);
          Row v = q;
          const int e = l.ApplyModel(v, leave, 0);
          ASSERT_EQ(err[static_cast<std::size_t>(k - 1)], e) << "model " << model << " k " << k;
          ASSERT_EQ(est[static_cast<std::size_t>(k - 1)], v[2]) << "model " << model << " k " << k;
        }
      }
    }
    std::vector<double> est(3);
    std::vector<int> err(2);
    EXPECT_THROW(l.ApplyModelEveryK(Row{1, 1, 0}, 0, 2, est, err), EZYLMemBLError);
    EXPECT_THROW(l.ApplyModelEveryK(Row{1, 1, 0}, 0, 101, est, err), EZYLMemBLError);
  }
}

// A learner's answers do not depend on what it answered before: along a path of queries, with
// the table, k, the left-out row and the distance mode changing in between, the lists and
// estimates are those of a learner that has answered nothing before.
TEST(MemBasedLearner, NeighbourListsIndependentOfThePreviousQuery) {
  std::mt19937 gen(5);
  std::vector<Row> data = RandomRows(150, gen, true);
  TMemBasedLearner l;
  Load(l, data, {1, 1, 2});
  Applied a, b;
  Record(l, a);
  for (int i = 0; i < 80; ++i) {
    if (i == 30) {  // the table changes under the remembered bound
      data[7] = {3.0, 3.0, data[7][2]};
      l.TrainData().SetEntry(1, 8, 3.0);
      l.TrainData().SetEntry(2, 8, 3.0);
    }
    const int k = i < 50 ? 5 : 15;
    const int leave = i % 7 == 0 ? 8 : 0;
    const auto dist = i % 11 == 0 ? TMBLDistMode::mblDistManhattan : TMBLDistMode::mblDistEuclid;
    l.SetNumNearestNb(k);
    l.SetDistMode(dist);
    const double x = i % 13 == 0 ? 20.0 - i * 0.1 : i * 0.08, y = 6.0 - i * 0.07;
    Row v = {x, y, 0};
    const int err = l.ApplyModel(v, leave, 0);

    TMemBasedLearner fresh;
    Load(fresh, data, {1, 1, 2});
    fresh.SetNumNearestNb(k);
    fresh.SetDistMode(dist);
    Record(fresh, b);
    Row w = {x, y, 0};
    EXPECT_EQ(fresh.ApplyModel(w, leave, 0), err) << i;
    EXPECT_EQ(v, w) << i;
    EXPECT_EQ(a.nix, b.nix) << i;
    EXPECT_EQ(a.dist, b.dist) << i;
    // Without a listener only the k nearest are searched, with the same estimate.
    l.OnModelApplied = nullptr;
    Row u = {x, y, 0};
    EXPECT_EQ(l.ApplyModel(u, leave, 0), err) << i;
    EXPECT_EQ(u, w) << i;
    Record(l, a);
  }
}

TEST(MemBasedLearner, StatisticsFollowCellChangesAndProgressIsPassedOn) {
  TMemBasedLearner l;
  Load(l, {{1, 10, 1}, {3, 20, 2}, {5, 60, 2}}, {1, 1, 2});
  EXPECT_EQ(l.ColStats().Entry(1, 1), 3.0);
  EXPECT_EQ(l.ColStats().Entry(1, 2), 4.0);
  l.TrainData().SetEntry(1, 3, 8.0);
  EXPECT_EQ(l.ColStats().Entry(1, 1), 4.0);
  int percent = -1;
  TObject* sender = nullptr;
  l.OnPercentDone = [&](TObject* s, int p) { sender = s; percent = p; };
  l.TrainData().OnPercentDone(&l.TrainData(), 40);
  EXPECT_EQ(sender, &l);
  EXPECT_EQ(percent, 40);
}

TEST(MemBasedLearner, AssignedTableKeepsTheStatisticsCurrent) {
  TMemBasedLearner l, fresh;
  Load(l, {{1, 10, 1}, {3, 20, 2}, {5, 60, 2}}, {1, 1, 2});
  Load(fresh, {{2, 40, 1}, {9, 10, 2}, {4, 30, 1}, {7, 70, 2}}, {1, 1, 2});
  bool sourceHandlerRan = false;
  fresh.TrainData().OnChange = [&](TObject*) { sourceHandlerRan = true; };
  l.TrainData().Assign(fresh.TrainData());
  EXPECT_EQ(l.ColStats().Entry(1, 1), 5.5);  // the assigned table's, at once
  l.TrainData().SetEntry(1, 4, 11.0);         // and after later changes
  EXPECT_EQ(l.ColStats().Entry(1, 1), 6.5);
  EXPECT_FALSE(sourceHandlerRan);
  EXPECT_THROW(l.TrainData().Assign(l.ColStats()), EAssignError);
  l.TrainData().SetEntry(1, 4, 7.0);
  EXPECT_EQ(l.ColStats().Entry(1, 1), 5.5);
}

// With the scan and with the index.
TEST(MemBasedLearner, WarmApplyModelDoesNotAllocate) {
  std::mt19937 gen(2);
  for (const auto search : {TMBLSearch::mblSearchScan, TMBLSearch::mblSearchIndex}) {
  TMemBasedLearner l;
  Load(l, RandomRows(300, gen, false), {1, 1, 2});
  l.SetSearch(search);
  l.SetNumNearestNb(15);
  for (int model = 0; model < 4; ++model) {
    l.SetLocalModel(static_cast<TMBLLocalModel>(model));
    Row v = {5, 5, 0};
    l.ApplyModel(v, 0, 0);
    gAllocs = 0;
    gCountAllocs = true;
    for (int i = 0; i < 50; ++i) {
      v = {i * 0.2, 5, 0};
      l.ApplyModel(v, 0, 0);
    }
    gCountAllocs = false;
    EXPECT_EQ(gAllocs, 0) << model;
  }
  }
}

}  // namespace
}  // namespace zyl
