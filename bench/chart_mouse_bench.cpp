// One pan step of the demonstration's chart: a mouse move with the left button held, from the
// event to the finished screen bitmap (new ranges, frame, axes, 100 marks). Target: 150 us or
// less, so that panning keeps more than 5000 repaints per second of headroom.
#include <benchmark/benchmark.h>

#include <random>

#include "chart/rorovi.hpp"
#include "platform/host.hpp"

namespace {

using namespace zyl;

// The chart of the demonstration window (417 x 305, caption, two classes of 100 marks in all,
// ranges fitted with a 5 % margin), set to pan.
void SetUpDemoChart(TROrovi& chart) {
  chart.SetBounds(11, 61, 417, 305);
  chart.SetCaption("Training Data");
  chart.CreateHandle();
  chart.SuppressPaint(true);
  chart.ClearItems();
  std::mt19937 rng(1);
  std::normal_distribution<double> d(0.0, 1.0);
  for (int i = 0; i < 100; ++i) {
    const bool second = i % 2 == 1;
    chart.SetDataColor(second ? clRed : clBlue);
    chart.AddMark(26, d(rng) + (second ? 1.5 : -1.5), d(rng));
  }
  chart.AutoRange(0, 5);
  chart.SuppressPaint(false);
  chart.SetMouseAction(TMouseActMode::maPan);
}

void BM_PanStepDemoChart(benchmark::State& state) {
  TTestHost host;
  TROrovi chart(nullptr, &host);
  SetUpDemoChart(chart);
  const TShiftState left{ssLeft};
  chart.DispatchMouseDown(mbLeft, {}, 200, 150);
  chart.DispatchMouseMove(left, 200, 150);  // the drag's start
  int step = 0;
  for (auto _ : state) {
    // Back and forth over 40 pixels: every step moves the ranges.
    ++step;
    const int dx = step % 80 < 40 ? step % 40 : 40 - step % 40;
    chart.DispatchMouseMove(left, 200 + dx, 150 + dx / 2);
    benchmark::DoNotOptimize(chart.Screen().Bits());
  }
  chart.DispatchMouseUp(mbLeft, {}, 200, 150);
  state.counters["presents_per_step"] =
      benchmark::Counter(static_cast<double>(host.Presents), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PanStepDemoChart)->Unit(benchmark::kMicrosecond);

}  // namespace
