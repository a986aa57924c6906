// The learner on the demonstration's 42 × 30 response grid, in milliseconds per grid.
//
// Training set: two Gaussian clouds of N / 2 rows each, class 1 around (13, 13) with deviation
// 0.8, class 2 around (15, 15) with deviation 2.0, drawn by splitmix64 and Box–Muller so that
// bench/compare_sklearn.py rebuilds exactly the same points. The grid spans the points' range
// widened by 5 % on each side, as the training chart's AutoRange sets it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/splitmix.hpp"
#include "data/math1.hpp"
#include "learn/membl.hpp"

namespace {

using namespace zyl;

constexpr int GridX = 42, GridY = 30;

using bench::TSplitMix;

struct TCase {
  TMemBasedLearner learner;
  std::vector<double> grid;  // 1260 query vectors (x, y, 0)
};

TCase& Case(int n) {
  static std::map<int, std::unique_ptr<TCase>> cases;
  std::unique_ptr<TCase>& c = cases[n];
  if (c) return *c;
  c = std::make_unique<TCase>();
  TDataTable& t = c->learner.TrainData();
  t.Resize(3, n);
  TSplitMix rng{20260101};
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  {
    TDataTableUpdate bulk(t);
    for (int r = 1; r <= n; ++r) {
      const bool first = r <= n / 2;
      const double u1 = rng.Uniform(), u2 = rng.Uniform();
      const double radius = std::sqrt(-2.0 * std::log(u1)), angle = 2.0 * std::numbers::pi * u2;
      const double centre = first ? 13.0 : 15.0, sd = first ? 0.8 : 2.0;
      const double p[2] = {centre + sd * radius * std::cos(angle), centre + sd * radius * std::sin(angle)};
      for (int k = 0; k < 2; ++k) {
        t.SetEntry(k + 1, r, p[k]);
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
      }
      t.SetEntry(3, r, first ? 1.0 : 2.0);
    }
  }
  c->learner.SetColRole(1, RoleInput);
  c->learner.SetColRole(2, RoleInput);
  c->learner.SetColRole(3, RoleTarget);
  for (int k = 0; k < 2; ++k) {
    const double e = 5.0 / 100.0 * (hi[k] - lo[k]);
    lo[k] -= e;
    hi[k] += e;
  }
  for (int i = 1; i <= GridX; ++i)
    for (int j = 1; j <= GridY; ++j)
      c->grid.insert(c->grid.end(), {(hi[0] - lo[0]) * (i - 1) / (GridX - 1) + lo[0],
                                     (hi[1] - lo[1]) * (j - 1) / (GridY - 1) + lo[1], 0.0});
  return *c;
}

// Args: N, k, local model (0 average, 1 Gaussian, 2 majority, 3 regression), batched, search
// (0 auto, 1 scan, 2 index; the index is built before the timing starts).
void BM_Grid(benchmark::State& state) {
  TCase& c = Case(static_cast<int>(state.range(0)));
  TMemBasedLearner& l = c.learner;
  l.SetNumNearestNb(static_cast<int>(state.range(1)));
  l.SetLocalModel(static_cast<TMBLLocalModel>(state.range(2)));
  l.SetSearch(static_cast<TMBLSearch>(state.range(4)));
  l.PrepareSearch();
  const bool batched = state.range(3) != 0;
  std::vector<double> queries = c.grid;
  std::vector<int> errnums(queries.size() / 3);
  for (auto _ : state) {
    std::copy(c.grid.begin(), c.grid.end(), queries.begin());
    if (batched) {
      l.ApplyModelBatch(queries, errnums);
    } else {
      for (std::size_t q = 0; q < errnums.size(); ++q)
        errnums[q] = l.ApplyModel(std::span<double>(queries).subspan(q * 3, 3), 0, 0);
    }
    benchmark::DoNotOptimize(queries.data());
  }
}
BENCHMARK(BM_Grid)
    ->ArgNames({"N", "k", "model", "batched", "search"})
    ->ArgsProduct({{100, 10000, 100000}, {5, 15}, {0, 1, 2, 3}, {0, 1}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The scan and the index side by side: around the crossover (IndexMinRows), and for large
// tables (bench/compare_sklearn.py reads these).
BENCHMARK(BM_Grid)
    ->Name("BM_ScanVsIndex")
    ->ArgNames({"N", "k", "model", "batched", "search"})
    ->ArgsProduct({{100, 200, 300, 500, 1000, 2000, 10000, 100000}, {15}, {0}, {0, 1}, {1, 2}})
    ->Args({1000000, 15, 0, 1, 1})
    ->Args({1000000, 15, 0, 0, 2})
    ->Args({1000000, 15, 0, 1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Building the index after a change of the table (the change itself, which refreshes the
// statistics, is not timed). Counter "memory": the index's bytes over the input columns' bytes.
void BM_IndexBuild(benchmark::State& state) {
  TCase& c = Case(static_cast<int>(state.range(0)));
  TMemBasedLearner& l = c.learner;
  l.SetLocalModel(TMBLLocalModel::mblLMAverage);
  l.SetSearch(TMBLSearch::mblSearchIndex);
  for (auto _ : state) {
    state.PauseTiming();
    l.TrainData().SetEntry(3, 1, l.TrainData().Entry(3, 1));  // a change notice: the index is dropped
    state.ResumeTiming();
    l.PrepareSearch();
  }
  state.counters["memory"] = static_cast<double>(l.IndexBytes()) / (2.0 * 8.0 * static_cast<double>(state.range(0)));
  l.SetSearch(TMBLSearch::mblSearchAuto);
}
BENCHMARK(BM_IndexBuild)->ArgName("N")->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two target cases with the baseline kernels only, as on a processor without 512-bit
// vectors (the results are the same).
void BM_GridBaselineKernels(benchmark::State& state) {
  SetWideKernels(false);
  BM_Grid(state);
  SetWideKernels(true);
}
BENCHMARK(BM_GridBaselineKernels)
    ->ArgNames({"N", "k", "model", "batched", "search"})
    ->Args({100, 15, 0, 0, 0})
    ->Args({100000, 15, 0, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The straightforward search for comparison: every row read through the table, its distance
// inserted into the sorted 100-entry list, then the average of the first k (N = 100, k = 15).
void BM_DemoStraightforward(benchmark::State& state) {
  TCase& c = Case(100);
  const TDataTable& t = c.learner.TrainData();
  std::vector<double> dist(MaxNearestNb);
  std::vector<std::int32_t> nix(MaxNearestNb);
  double total = 0.0;
  for (auto _ : state) {
    for (std::size_t q = 0; q < c.grid.size(); q += 3) {
      std::fill(dist.begin(), dist.end(), NoDistance);
      std::fill(nix.begin(), nix.end(), 0);
      for (int r = 1; r <= t.NrOfRows(); ++r) {
        double sum = 0.0;
        for (int col = 1; col <= 2; ++col) {
          const double d = c.grid[q + static_cast<std::size_t>(col - 1)] - t.Entry(col, r);
          sum += d * d;
        }
        const int p = SortedInsertDouble(dist, MaxNearestNb - 1, true, std::sqrt(sum), true);
        if (p >= 0) InsertInt(nix, MaxNearestNb - 1, r, p);
      }
      double s = 0.0;
      for (int n = 0; n < 15; ++n) s += t.Entry(3, nix[static_cast<std::size_t>(n)]);
      total += s / 15;
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_DemoStraightforward)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
