// The learner's index against its scan: the same neighbour lists, bit for bit, and the same
// estimates, over tables full of equal distances, duplicated rows, missing and extreme values,
// category and scaled inputs, left-out rows, k up to 100 and tables smaller than k.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "learn/membl.hpp"

namespace zyl {
namespace {

using Row = std::vector<double>;

enum class Data { Real, Grid, Duplicates, Extremes, Category };

struct TableCase {
  const char* name;
  Data data;
  int rows, inputs;
};

// rows x (inputs + 1) values, the last column the target (every target differs, so a wrong
// neighbour shows in the estimate).
std::vector<Row> MakeRows(const TableCase& c, std::mt19937& gen) {
  std::uniform_real_distribution<double> u(0.0, 10.0);
  std::uniform_int_distribution<int> g(0, 6);
  std::vector<Row> rows;
  for (int i = 0; i < c.rows; ++i) {
    Row r;
    for (int k = 0; k < c.inputs; ++k) {
      switch (c.data) {
        case Data::Grid: r.push_back(g(gen)); break;
        case Data::Duplicates: r.push_back(i % 3 == 0 ? 2.0 : 5.0); break;  // three points in all
        default: r.push_back(u(gen)); break;
      }
    }
    if (c.data == Data::Extremes) {
      const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
      const double odd[] = {nan, inf, -inf, 1e200, -1e300, 1e-320};
      if (i % 7 == 3) r[static_cast<std::size_t>(i % c.inputs)] = odd[(i / 7) % 6];
    }
    r.push_back(i * 0.001 + 1.0);
    rows.push_back(r);
  }
  return rows;
}

void Load(TMemBasedLearner& l, const std::vector<Row>& rows) {
  const int cols = static_cast<int>(rows.front().size());
  TDataTable& t = l.TrainData();
  t.Resize(cols, static_cast<int>(rows.size()));
  {
    TDataTableUpdate bulk(t);
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (int c = 0; c < cols; ++c) t.SetEntry(c + 1, static_cast<int>(r + 1), rows[r][static_cast<std::size_t>(c)]);
  }
  for (int c = 1; c < cols; ++c) l.SetColRole(c, RoleInput);
  l.SetColRole(cols, RoleTarget);
}

// Queries on the grid of the data (many exactly on training rows), between them, far away,
// and with a missing or infinite coordinate.
std::vector<Row> Queries(int inputs, std::mt19937& gen) {
  std::uniform_real_distribution<double> u(-1.0, 11.0);
  std::vector<Row> q;
  for (int i = 0; i < 24; ++i) {
    Row r;
    for (int k = 0; k < inputs; ++k) r.push_back(i < 8 ? (i + k) % 7 : i < 12 ? 2.0 + 3.0 * (i % 2) : u(gen));
    r.push_back(0.0);
    q.push_back(r);
  }
  q[20][0] = 1e6;
  q[21][0] = -3e150;
  q[22][0] = std::numeric_limits<double>::quiet_NaN();
  q[23][0] = std::numeric_limits<double>::infinity();
  return q;
}

struct Answer {
  TIntArray nix;
  TDoubleArray dist;
  Row estimate;
  int errnum = 0;
  bool operator==(const Answer& o) const {
    return nix == o.nix && errnum == o.errnum && dist.size() == o.dist.size() &&
           std::memcmp(dist.data(), o.dist.data(), dist.size() * sizeof(double)) == 0 &&
           estimate.size() == o.estimate.size() &&
           std::memcmp(estimate.data(), o.estimate.data(), estimate.size() * sizeof(double)) == 0;
  }
};

// The learner's answer to q with search mode s: the full lists (with a listener) and the
// estimate searched for the k nearest alone (without one).
Answer Ask(TMemBasedLearner& l, TMBLSearch s, const Row& q, int leave) {
  l.SetSearch(s);
  Answer a;
  l.OnModelApplied = [&a](TObject*, int, const TIntArray& nix, const TDoubleArray& dist, int) {
    a.nix = nix;
    a.dist = dist;
  };
  Row v = q;
  l.ApplyModel(v, leave, 0);
  l.OnModelApplied = nullptr;
  a.estimate = q;
  a.errnum = l.ApplyModel(a.estimate, leave, 0);
  return a;
}

std::string Describe(const Answer& a) {
  std::string s = "errnum " + std::to_string(a.errnum) + ", nearest:";
  for (std::size_t n = 0; n < 6 && n < a.nix.size(); ++n)
    s += " " + std::to_string(a.nix[n]) + "@" + std::to_string(a.dist[n]);
  return s;
}

// Every table case under both distances and scalings, with k from 1 to 100, rows left out or
// not: the index gives exactly the scan's lists and estimates.
TEST(LearnerIndex, AnswersExactlyAsTheScan) {
  const TableCase cases[] = {
      {"real, 50 rows", Data::Real, 50, 2},       {"grid, 120 rows", Data::Grid, 120, 2},
      {"grid, 3000 rows", Data::Grid, 3000, 2},   {"duplicates, 2500 rows", Data::Duplicates, 2500, 2},
      {"real, 20000 rows", Data::Real, 20000, 2}, {"extremes, 4000 rows", Data::Extremes, 4000, 2},
      {"one input", Data::Grid, 2000, 1},         {"three inputs", Data::Real, 3000, 3},
      {"four inputs", Data::Grid, 3000, 4},       {"category", Data::Category, 3000, 2},
      {"fewer rows than k", Data::Grid, 30, 2},
      {"grid, 60000 rows: built on two threads", Data::Grid, 60000, 2},
  };
  std::mt19937 gen(14);
  for (const TableCase& c : cases) {
    const std::vector<Row> rows = MakeRows(c, gen);
    const std::vector<Row> queries = Queries(c.inputs, gen);
    TMemBasedLearner l;
    Load(l, rows);
    if (c.data == Data::Category) l.TrainData().SetVarKind(1, 1);  // read rounded
    for (const auto dist : {TMBLDistMode::mblDistEuclid, TMBLDistMode::mblDistManhattan})
      for (const auto scaling : {TMBLScalingMode::mblUnscaled, TMBLScalingMode::mblStandardized})
        for (const int k : {1, 7, 100}) {
          l.SetDistMode(dist);
          l.SetScalingMode(scaling);
          l.SetNumNearestNb(k);
          for (std::size_t i = 0; i < queries.size(); ++i) {
            const int leave = i % 3 == 0 ? static_cast<int>(1 + i * 37 % rows.size()) : 0;
            const Answer scan = Ask(l, TMBLSearch::mblSearchScan, queries[i], leave);
            const Answer index = Ask(l, TMBLSearch::mblSearchIndex, queries[i], leave);
            ASSERT_GT(l.IndexBytes(), 0u);
            ASSERT_TRUE(index == scan) << c.name << ", dist " << static_cast<int>(dist) << ", scaling "
                                       << static_cast<int>(scaling) << ", k " << k << ", query " << i
                                       << "\n scan:  " << Describe(scan) << "\n index: " << Describe(index);
          }
        }
  }
}

// The local models that search through the index, and batches on one and two threads, give
// exactly the estimates of the scan.
TEST(LearnerIndex, ModelsAndBatchesMatchTheScan) {
  std::mt19937 gen(7);
  const TableCase c{"grid", Data::Grid, 2600, 2};
  TMemBasedLearner l;
  Load(l, MakeRows(c, gen));
  const std::vector<Row> queries = Queries(2, gen);
  std::vector<double> flat;
  std::vector<int> leave;
  for (std::size_t i = 0; i < queries.size(); ++i) {
    flat.insert(flat.end(), queries[i].begin(), queries[i].end());
    leave.push_back(i % 4 == 0 ? static_cast<int>(i + 1) : 0);
  }
  for (const auto model : {TMBLLocalModel::mblLMAverage, TMBLLocalModel::mblLMMajority, TMBLLocalModel::mblLMRegress})
    for (const int k : {1, 15, 60}) {
      l.SetLocalModel(model);
      l.SetNumNearestNb(k);
      l.SetSearch(TMBLSearch::mblSearchScan);
      std::vector<double> scan = flat;
      std::vector<int> scanErr(leave.size());
      l.ApplyModelBatch(scan, scanErr, leave, 1);
      l.SetSearch(TMBLSearch::mblSearchAuto);  // 2600 rows: the index
      for (const int threads : {1, 2}) {
        std::vector<double> index = flat;
        std::vector<int> indexErr(leave.size());
        l.ApplyModelBatch(index, indexErr, leave, threads);
        EXPECT_EQ(std::memcmp(index.data(), scan.data(), scan.size() * sizeof(double)), 0)
            << "model " << static_cast<int>(model) << ", k " << k << ", threads " << threads;
        EXPECT_EQ(indexErr, scanErr);
      }
      EXPECT_GT(l.IndexBytes(), 0u);
    }
}

// Queries close together one after another, as over a response grid, on a table full of ties
// and on one of distinct points: with the left-out row the last query's nearest, k and the
// lists' length changing, and the table shrinking on the way, every answer is exactly the scan's.
TEST(LearnerIndex, QueriesInARowAnswerAsTheScan) {
  struct WalkCase {
    TableCase table;
    double step;  // between queries, in a row of 30
  };
  const WalkCase cases[] = {{{"grid", Data::Grid, 3000, 2}, 0.25}, {{"real", Data::Real, 3000, 2}, 0.02}};
  // The full lists with a listener, otherwise the k neighbours, and the estimate.
  const auto ask = [](TMemBasedLearner& l, const Row& q, int leave, bool full) {
    Answer a;
    a.estimate = q;
    if (full) {
      l.OnModelApplied = [&a](TObject*, int, const TIntArray& nix, const TDoubleArray& dist, int) {
        a.nix = nix;
        a.dist = dist;
      };
      a.errnum = l.ApplyModel(a.estimate, leave, 0);
      l.OnModelApplied = nullptr;
    } else {
      a.errnum = l.Neighbours(a.estimate, leave, a.nix, a.dist);
    }
    return a;
  };
  const int ks[] = {15, 3, 16, 17, 100};
  std::mt19937 gen(11);
  for (const WalkCase& c : cases) {
    const std::vector<Row> rows = MakeRows(c.table, gen);
    TMemBasedLearner index, scan;
    for (TMemBasedLearner* l : {&index, &scan}) Load(*l, rows);
    index.SetSearch(TMBLSearch::mblSearchIndex);
    scan.SetSearch(TMBLSearch::mblSearchScan);
    int nearest = 0;
    for (int step = 0; step < 240; ++step) {
      if (step == 150)
        for (TMemBasedLearner* l : {&index, &scan}) l->TrainData().Resize(3, 1700);  // a new build
      for (TMemBasedLearner* l : {&index, &scan}) l->SetNumNearestNb(ks[step / 12 % 5]);
      const Row q = {c.step * (step % 30), c.step * (step / 30) - 0.5, 0.0};
      const bool full = step % 7 < 3;
      const int leave = step % 2 == 1 ? nearest : 0;
      const Answer expected = ask(scan, q, leave, full);
      const Answer got = ask(index, q, leave, full);
      ASSERT_TRUE(got == expected) << c.table.name << ", step " << step << "\n scan:  " << Describe(expected)
                                   << "\n index: " << Describe(got);
      nearest = got.nix.empty() ? 0 : got.nix.front();
    }
    EXPECT_GT(index.IndexBytes(), 0u);
  }
}

// After each kind of change of what the distance compares, the index answers as the scan does
// on the changed table, and a change of the values drops the index at once.
TEST(LearnerIndex, FollowsEveryChangeOfTheTable) {
  std::mt19937 gen(3);
  const TableCase c{"real", Data::Real, 2500, 3};
  std::vector<Row> rows = MakeRows(c, gen);
  TMemBasedLearner l;
  Load(l, rows);
  l.SetSearch(TMBLSearch::mblSearchIndex);
  EXPECT_TRUE(l.PrepareSearch());
  EXPECT_GT(l.IndexBytes(), 0u);
  l.TrainData().SetEntry(1, 1, 1.0);
  EXPECT_EQ(l.IndexBytes(), 0u);
  TDataTable other;
  other.Assign(l.TrainData());
  for (int r = 1; r <= 2500; ++r) other.SetEntry(1, r, 10.0 - other.Entry(1, r));
  const Row q = {5.0, 5.0, 5.0, 0.0};
  const auto expectSame = [&](const char* what) {
    EXPECT_TRUE(Ask(l, TMBLSearch::mblSearchIndex, q, 0) == Ask(l, TMBLSearch::mblSearchScan, q, 0)) << what;
  };
  const auto moveToQuery = [&](int row) {  // the row becomes the nearest
    for (int col = 1; col <= 3; ++col) l.TrainData().SetEntry(col, row, q[static_cast<std::size_t>(col - 1)]);
  };
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"cells", [&] { moveToQuery(17); }},
      {"cells within a held-back update",
       [&] {
         l.TrainData().BeginUpdate();
         moveToQuery(18);
         expectSame("inside the update");
         moveToQuery(19);
         expectSame("inside the update, again");
         l.TrainData().EndUpdate();
       }},
      {"the scaling", [&] { l.SetScalingMode(TMBLScalingMode::mblStandardized); }},
      {"the distance", [&] { l.SetDistMode(TMBLDistMode::mblDistManhattan); }},
      {"an input ignored", [&] { l.SetColRole(3, 0); }},
      {"a category input", [&] { l.TrainData().SetVarKind(2, 2); }},
      {"an input back", [&] { l.SetColRole(3, RoleInput); }},
      {"fewer rows", [&] { l.TrainData().Resize(4, 2100); }},
      {"another table assigned", [&] { l.TrainData().Assign(other); }},
      {"cells after the assignment", [&] { moveToQuery(5); }},
  };
  for (const Change& change : changes) {
    change.apply();
    expectSame(change.name);
  }
}

// The index serves tables above IndexMinRows in the automatic mode and the models that read
// only the nearest rows; the Gaussian model and five inputs keep the scan.
TEST(LearnerIndex, ServesWhereItCan) {
  std::mt19937 gen(5);
  struct Case {
    int rows, inputs;
    TMBLLocalModel model;
    TMBLSearch search;
    bool index;
  };
  const Case cases[] = {
      {IndexMinRows, 2, TMBLLocalModel::mblLMAverage, TMBLSearch::mblSearchAuto, true},
      {IndexMinRows - 1, 2, TMBLLocalModel::mblLMAverage, TMBLSearch::mblSearchAuto, false},
      {100, 2, TMBLLocalModel::mblLMMajority, TMBLSearch::mblSearchIndex, true},
      {IndexMinRows, 2, TMBLLocalModel::mblLMAverage, TMBLSearch::mblSearchScan, false},
      {IndexMinRows, 2, TMBLLocalModel::mblLMWgtGauss, TMBLSearch::mblSearchIndex, false},
      {IndexMinRows, 5, TMBLLocalModel::mblLMRegress, TMBLSearch::mblSearchIndex, false},
  };
  for (const Case& c : cases) {
    TMemBasedLearner l;
    Load(l, MakeRows({"", Data::Real, c.rows, c.inputs}, gen));
    l.SetLocalModel(c.model);
    l.SetSearch(c.search);
    EXPECT_EQ(l.PrepareSearch(), c.index) << c.rows << " rows, " << c.inputs << " inputs";
  }
}

}  // namespace
}  // namespace zyl
