// Chart costs: the demonstration's "Training Data" chart from SuppressPaint(false) to a finished
// screen bitmap (target: under 100 us); a random walk of 10^6 points on that chart, drawn first
// from the arrays (AddPolyline, AutoRange, paint) and repainted, and the memory floor of reading
// that many item records; 10^6 marks painted, with and without duplicate-mark thinning;
// appending 10^6 marks (counting the allocations); streaming points onto a line.
// bench/compare_matplotlib.py draws the same pictures with matplotlib's Agg.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <span>
#include <vector>

#include "chart/rorovi.hpp"
#include "platform/host.hpp"

// Every allocation of the program is counted, so that a benchmark can report how often appending
// items allocates.
namespace {
std::atomic<long long> Allocations{0};
}
void* operator new(std::size_t n) {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace zyl;

constexpr std::array<TColor, 2> ClassColors = {0xFF0000, 0x0000FF};

// Two Gaussian clouds of 50 points each, as the demonstration draws them.
void TrainingSet(std::vector<double>& x, std::vector<double>& y, std::vector<int>& cls) {
  std::mt19937 g(1);
  std::normal_distribution<double> a(14, 0.8), b(16, 2.5);
  for (int i = 0; i < 100; ++i) {
    const bool first = i < 50;
    x.push_back(first ? a(g) : b(g));
    y.push_back(first ? a(g) : b(g));
    cls.push_back(first ? 0 : 1);
  }
}

// The window's chart: 417 x 305, caption, both first axes visible.
void DemoChart(TROrovi& c) {
  c.SetBounds(11, 61, 417, 305);
  c.SetCaption("Training Data");
  c.CreateHandle();
}

void BM_DemoChartPaint(benchmark::State& state) {
  TTestHost host;
  TROrovi c(nullptr, &host);
  DemoChart(c);
  std::vector<double> x, y;
  std::vector<int> cls;
  TrainingSet(x, y, cls);
  c.SuppressPaint(true);
  c.ClearItems();
  for (std::size_t i = 0; i < x.size(); ++i) {
    c.SetDataColor(ClassColors[static_cast<std::size_t>(cls[i])]);
    c.AddMark(26, x[i], y[i]);
  }
  c.AutoRange(0, 5);
  for (auto _ : state) {
    c.SuppressPaint(true);
    c.SuppressPaint(false);
    benchmark::DoNotOptimize(c.Screen().Bits());
  }
}
BENCHMARK(BM_DemoChartPaint)->Unit(benchmark::kMicrosecond);

void RandomWalk(std::vector<double>& x, std::vector<double>& y, std::size_t n) {
  std::mt19937 g(2);
  std::normal_distribution<double> step(0, 1);
  x.resize(n), y.resize(n);
  double v = 0;
  for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>(i), y[i] = v += step(g);
}

// The demo chart and a random walk of n points for its data.
struct TWalkChart {
  TTestHost host;
  TROrovi c{nullptr, &host};
  std::vector<double> x, y;
  explicit TWalkChart(std::size_t n) {
    DemoChart(c);
    RandomWalk(x, y, n);
  }
  // The walk as the chart's only data, painting held back.
  void SetWalk() {
    c.SuppressPaint(true);
    c.SetAllocSize(1000000);
    c.ClearItems();
    c.AddPolyline(x, y);
    c.AutoRange(0, 5);
  }
};

// The first picture of a walk: AddPolyline, AutoRange and the paint, from the caller's arrays.
void BM_FirstDrawFromArrays(benchmark::State& state) {
  TWalkChart w(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    w.SetWalk();
    w.c.SuppressPaint(false);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FirstDrawFromArrays)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_RandomWalkPaint(benchmark::State& state) {
  TWalkChart w(static_cast<std::size_t>(state.range(0)));
  w.SetWalk();
  w.c.SuppressPaint(false);
  for (auto _ : state) w.c.Paint();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RandomWalkPaint)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The first paint after the walk was added.
void BM_RandomWalkFirstPaint(benchmark::State& state) {
  TWalkChart w(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    w.SetWalk();
    state.ResumeTiming();
    w.c.SuppressPaint(false);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RandomWalkFirstPaint)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One pan step of a long walk: a window of a tenth of the walk's x range moved by 1 % of its width
// and painted (the rate of repaints a drag can show).
void BM_PanWalkWindow(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  TWalkChart w(n);
  w.SetWalk();
  w.c.SuppressPaint(false);
  const double width = static_cast<double>(n) / 10, ylo = w.c.ScaleY(1).RangeLow(), yhi = w.c.ScaleY(1).RangeHigh();
  double from = 0;
  for (auto _ : state) {
    from = from + width / 100 > static_cast<double>(n) - width ? 0 : from + width / 100;
    w.c.SuppressPaint(true);
    w.c.SetRange(1, from, ylo, from + width, yhi);
    w.c.SuppressPaint(false);  // one paint
  }
}
BENCHMARK(BM_PanWalkWindow)->Arg(10000000)->Unit(benchmark::kMillisecond);

// The floor under painting 10^6 items: one pass that only reads what every item is tested on
// (coordinates, class, kind, coordinate mode). An item record spans almost two cache lines, so
// this streams the whole list from memory, as a paint does; with the second argument 1 it also
// fetches 32 items ahead, as the paint's draw-to loop does.
void BM_ItemReadFloor(benchmark::State& state) {
  std::vector<double> x, y;
  RandomWalk(x, y, static_cast<std::size_t>(state.range(0)));
  std::vector<TrcChartItem> items(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) items[i].X1 = x[i], items[i].Y1 = y[i], items[i].ItemKind = ikDrawTo;
  const std::ptrdiff_t ahead = state.range(1) != 0 ? 32 : 0;
  for (auto _ : state) {
    double s = 0;
    unsigned k = 0;
    const TrcChartItem* const end = items.data() + items.size();
    for (const TrcChartItem* it = items.data(); it != end; ++it) {
      if (ahead != 0 && end - it > ahead) {
        const char* a = reinterpret_cast<const char*>(it + ahead);
        __builtin_prefetch(a);
        __builtin_prefetch(a + sizeof(TrcChartItem) - 1);
      }
      s += it->X1 + it->Y1, k += it->Class + it->ItemKind + it->CoordMode;
    }
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(k);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ItemReadFloor)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

void Cloud(std::vector<double>& x, std::vector<double>& y, std::size_t n) {
  std::mt19937 g(3);
  std::normal_distribution<double> d(0, 1);
  x.resize(n), y.resize(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = d(g), y[i] = d(g);
}

void BM_MarksPaint(benchmark::State& state) {
  TTestHost host;
  TROrovi c(nullptr, &host);
  DemoChart(c);
  std::vector<double> x, y;
  Cloud(x, y, static_cast<std::size_t>(state.range(0)));
  c.SuppressPaint(true);
  c.SetAllocSize(1000000);
  c.AddMarks(26, x, y);
  c.AutoRange(0, 5);
  c.SetAvoidDuplicateMarks(state.range(1) != 0);
  c.SuppressPaint(false);
  for (auto _ : state) c.Paint();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MarksPaint)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

// Appending 10^6 marks one by one or in bulk (first argument), with AllocSize 10^6 or the default
// 1000 (second); "allocs" is the number of allocations per run. The storage grows geometrically
// whatever AllocSize is.
void BM_AddMarks(benchmark::State& state) {
  std::vector<double> x, y;
  Cloud(x, y, 1000000);
  const bool bulk = state.range(0) != 0;
  TTestHost host;
  long long allocs = 0;
  for (auto _ : state) {
    TROrovi c(nullptr, &host);
    c.SetAllocSize(static_cast<int>(state.range(1)));
    const long long before = Allocations.load();
    if (bulk) {
      c.AddMarks(26, x, y);
    } else {
      for (std::size_t i = 0; i < x.size(); ++i) c.AddMark(26, x[i], y[i]);
    }
    allocs = Allocations.load() - before;
    benchmark::DoNotOptimize(c.DataCount());
  }
  state.counters["allocs"] = static_cast<double>(allocs);
}
BENCHMARK(BM_AddMarks)->Args({0, 1000000})->Args({1, 1000000})->Args({0, 1000})->Unit(benchmark::kMillisecond);

// Streaming: 10^6 points appended to one line in calls of state.range(0) points, then one paint;
// "allocs" is the number of allocations per run.
void BM_StreamPoints(benchmark::State& state) {
  TWalkChart w(1000000);
  const auto block = static_cast<std::size_t>(state.range(0));
  long long allocs = 0;
  for (auto _ : state) {
    w.c.SuppressPaint(true);
    w.c.ClearItems();
    w.c.SetRange(1, 0, -2000, 1e6, 2000);
    const long long before = Allocations.load();
    for (std::size_t i = 0; i < w.x.size(); i += block) {
      const std::size_t m = std::min(block, w.x.size() - i);
      w.c.AppendPoints(std::span(w.x).subspan(i, m), std::span(w.y).subspan(i, m));
    }
    allocs = Allocations.load() - before;
    w.c.SuppressPaint(false);
  }
  state.counters["allocs"] = static_cast<double>(allocs);
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_StreamPoints)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
