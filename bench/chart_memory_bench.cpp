// Peak memory of a 10^7-point line on the demonstration's chart (417 x 305): the points made in
// the caller's arrays, added with AddPolyline (copied, the caller then dropping its arrays; or
// handed over), fitted with AutoRange and painted. "peak_bytes_per_point" is the process's peak
// resident size over the points, everything included (program, libraries, bitmaps); run one case
// per process (--benchmark_filter), since the peak of one case stays for the next.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <random>
#include <vector>

#include "chart/rorovi.hpp"
#include "platform/host.hpp"

namespace {

using namespace zyl;

void BM_LinePeakMemory(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const bool handOver = state.range(1) != 0;
  TTestHost host;
  TROrovi c(nullptr, &host);
  c.SetBounds(11, 61, 417, 305);
  c.CreateHandle();
  for (auto _ : state) {
    c.SuppressPaint(true);
    c.ClearItems();
    {
      std::vector<double> x(n), y(n);
      std::mt19937 g(2);
      std::normal_distribution<double> step(0, 1);
      double v = 0;
      for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>(i), y[i] = v += step(g);
      if (handOver) {
        c.AddPolyline(std::move(x), std::move(y));
      } else {
        c.AddPolyline(x, y);
      }
    }
    c.AutoRange(0, 5);
    c.SuppressPaint(false);
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_bytes_per_point"] = static_cast<double>(u.ru_maxrss) * 1024.0 / static_cast<double>(n);
  state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_LinePeakMemory)->Args({10000000, 0})->Args({10000000, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
