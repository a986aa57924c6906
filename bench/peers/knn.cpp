// The learner's index against nanoflann's k-d tree: the 1260 queries of the 42 x 30 grid,
// k = 15 nearest rows in two dimensions under the Euclidean distance, one query at a time on one
// thread, with the mean of the neighbours' targets as the answer (the learner's "Average" model;
// nanoflann's side sums the targets of the rows it returns).
//
// peers_knn SIDE N: SIDE is ours, nanoflann, check or empty, or ours-scattered or
// nanoflann-scattered for the grid's queries in a shuffled order; N the table's rows. The first
// figure is the build of the index plus the first pass over the grid (repeated on fresh builds as
// peers::RunJob repeats a chart's first draw), the second the median pass over the grid alone.
// "check" builds both and prints how many queries got different neighbour sets,
// and how many of those differ only among rows at the k-th distance (a tie that the two break
// differently: the learner keeps the higher row number).
//
// The learner is used through its public API: the index is built by PrepareSearch (on two
// threads for a large table, as the learner always builds it) and searched by ApplyModel.
// nanoflann's tree has its default leaf size (10 rows); ours has 16.
#include <nanoflann.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "learn/membl.hpp"
#include "peers.hpp"

namespace {

using namespace zyl;
using peers::TKnnData;

// The learner on the table: inputs in columns 1 and 2, the target in column 3, k = 15, the index.
struct TOurs {
  TMemBasedLearner learner;
  explicit TOurs(const TKnnData& d) {
    TDataTable& t = learner.TrainData();
    const int n = static_cast<int>(d.X.size());
    t.Resize(3, n);
    {
      TDataTableUpdate bulk(t);
      for (int r = 1; r <= n; ++r) {
        const auto i = static_cast<std::size_t>(r - 1);
        t.SetEntry(1, r, d.X[i]);
        t.SetEntry(2, r, d.Y[i]);
        t.SetEntry(3, r, d.Target[i]);
      }
    }
    learner.SetColRole(1, RoleInput);
    learner.SetColRole(2, RoleInput);
    learner.SetColRole(3, RoleTarget);
    learner.SetNumNearestNb(peers::NearestK);
    learner.SetLocalModel(TMBLLocalModel::mblLMAverage);
    learner.SetSearch(TMBLSearch::mblSearchIndex);
  }
  // A change notice of the table drops the index (and refreshes the column statistics).
  void Drop() { learner.TrainData().SetEntry(3, 1, learner.TrainData().Entry(3, 1)); }
  void Build() {
    if (!learner.PrepareSearch()) peers::Fail("peers_knn: the learner built no index");
  }
  double Query(double x, double y) {
    double v[3] = {x, y, 0.0};
    learner.ApplyModel(v, 0, 0);
    return v[2];
  }
};

// nanoflann's view of the table.
struct TCloud {
  const TKnnData& d;
  [[nodiscard]] std::size_t kdtree_get_point_count() const { return d.X.size(); }
  [[nodiscard]] double kdtree_get_pt(std::size_t i, std::size_t dim) const { return dim == 0 ? d.X[i] : d.Y[i]; }
  template <class TBox>
  bool kdtree_get_bbox(TBox&) const {
    return false;
  }
};
using TTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, TCloud>, TCloud, 2>;

struct TNanoflann {
  const TKnnData& d;
  TCloud cloud;
  std::unique_ptr<TTree> tree;
  std::uint32_t rows[peers::NearestK] = {};  // the tree's default index type
  double dist2[peers::NearestK] = {};
  explicit TNanoflann(const TKnnData& data) : d(data), cloud{data} {}
  void Drop() { tree.reset(); }
  void Build() { tree = std::make_unique<TTree>(2, cloud); }  // the constructor builds the tree
  double Query(double x, double y) {
    const double q[2] = {x, y};
    const std::size_t found = tree->knnSearch(q, peers::NearestK, rows, dist2);
    double s = 0;
    for (std::size_t i = 0; i < found; ++i) s += d.Target[rows[i]];
    return s / static_cast<double>(found);
  }
};

// The queries (x, y in turn) one after another.
template <class TSide>
double Grid(TSide& side, const std::vector<double>& queries) {
  double s = 0;
  for (std::size_t q = 0; q < queries.size(); q += 2) s += side.Query(queries[q], queries[q + 1]);
  return s;
}

// The grid's queries in a fixed shuffled order: neighbouring queries no longer follow each other,
// which shows what a search gains from a query lying close to the one before.
std::vector<double> Scattered(const std::vector<double>& grid) {
  std::vector<std::size_t> order(grid.size() / 2);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  peers::TSplitMix rng{7};
  for (std::size_t i = order.size() - 1; i > 0; --i)  // Fisher–Yates; Uniform() lies in (0, 1]
    std::swap(order[i], order[std::min(i, static_cast<std::size_t>(rng.Uniform() * static_cast<double>(i + 1)))]);
  std::vector<double> out;
  for (const std::size_t i : order) out.insert(out.end(), {grid[2 * i], grid[2 * i + 1]});
  return out;
}

// One run on a freshly built index: build + the first pass over the queries; with last, the
// median pass alone goes into out.RepaintMs.
template <class TSide>
double Run(TSide& side, const std::vector<double>& queries, bool last, peers::TLastRun& out) {
  side.Drop();
  volatile double sink = 0;
  const double first = peers::Ms([&] {
    side.Build();
    sink = sink + Grid(side, queries);
  });
  if (last) out.RepaintMs = peers::MedianMs([&] { sink = sink + Grid(side, queries); });
  return first;
}

// Compares the neighbour sets of every query of the grid.
void Check(const TKnnData& d) {
  TOurs ours(d);
  TNanoflann nano(d);
  ours.Build();
  nano.Build();
  std::vector<std::int32_t> ourRows;
  std::vector<double> ourDist;
  ours.learner.OnModelApplied = [&](TObject*, int, const TIntArray& nix, const TDoubleArray& dist, int) {
    ourRows.assign(nix.begin(), nix.begin() + peers::NearestK);
    ourDist.assign(dist.begin(), dist.begin() + peers::NearestK);
  };
  int differ = 0, ties = 0;
  for (std::size_t q = 0; q < d.Queries.size(); q += 2) {
    ours.Query(d.Queries[q], d.Queries[q + 1]);
    nano.Query(d.Queries[q], d.Queries[q + 1]);
    std::vector<std::int32_t> theirs;
    for (const std::uint32_t r : nano.rows) theirs.push_back(static_cast<std::int32_t>(r + 1));
    std::vector<std::int32_t> mine = ourRows;
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    if (mine == theirs) continue;
    ++differ;
    // Only a tie at the k-th distance may be broken differently: every row of theirs that is not
    // ours lies exactly at our k-th distance.
    bool tie = true;
    for (const std::uint32_t r : nano.rows) {
      if (std::find(mine.begin(), mine.end(), static_cast<std::int32_t>(r + 1)) != mine.end()) continue;
      const double dx = d.Queries[q] - d.X[r], dy = d.Queries[q + 1] - d.Y[r];
      tie = tie && std::sqrt(dx * dx + dy * dy) == ourDist.back();
    }
    ties += tie ? 1 : 0;
  }
  std::printf("{\"queries\": %zu, \"differ\": %d, \"ties\": %d}\n", d.Queries.size() / 2, differ, ties);
}

}  // namespace

int main(int argc, char** argv) {
  const peers::TJob job = peers::ParseArgs(argc, argv, "empty|ours|nanoflann|ours-scattered|nanoflann-scattered|check");
  if (job.Name == "empty") {
    peers::Report(0, 0);
    return 0;
  }
  if (job.N < static_cast<std::size_t>(peers::NearestK) + 1 || job.N > 100000000)
    peers::Fail("peers_knn: N must lie in 16..10^8");
  const TKnnData d(job.N);
  const bool scattered = job.Name.ends_with("-scattered");
  const std::vector<double> queries = scattered ? Scattered(d.Queries) : d.Queries;
  const std::string side = scattered ? job.Name.substr(0, job.Name.size() - 10) : job.Name;
  if (side == "ours") {
    TOurs ours(d);
    peers::RunJob(job, [&](bool last, peers::TLastRun& out) { return Run(ours, queries, last, out); });
  } else if (side == "nanoflann") {
    TNanoflann nano(d);
    peers::RunJob(job, [&](bool last, peers::TLastRun& out) { return Run(nano, queries, last, out); });
  } else if (side == "check") {
    Check(d);
  } else {
    peers::Fail("peers_knn: unknown side " + job.Name);
  }
}
