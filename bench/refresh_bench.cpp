// The window's two plots on large training sets: N rows of two inputs and a class target (the
// demonstration's two clouds drawn at N rows), the training chart and the response plot set up
// and filled by the window's own steps (app/plots, app/workflow).
// - a change of k: the 42 x 30 pivots re-estimated through the learner (its index from 500 rows
//   on, built before the timing, as a change of k keeps it) and the response repainted;
// - the training chart's repaint: N class-coloured marks, then with duplicate marks thinned
//   (second argument 1, MinDupMarkDist 1) as a measure of what thinning would save.
// The first argument 100 is the demonstration's own set. Both report the share of the processor
// core they ran on (bench/core_probe.hpp).
#include <benchmark/benchmark.h>

#include "app/plots.hpp"
#include "app/workflow.hpp"
#include "bench/core_probe.hpp"
#include "platform/host.hpp"

namespace {

using namespace zyl;

struct TLargeSet {
  TTestHost host;
  TDemoWorkflow flow;
  TROrovi chart{nullptr, &host};
  TContourPlot plot{nullptr, &host};

  explicit TLargeSet(int rows) {
    SetUpTrainingChart(chart);
    SetUpResponsePlot(plot);
    chart.CreateHandle();
    plot.CreateHandle();
    flow.TrnData().Resize(2, rows);
    flow.GenerateData();
    PlotTrainingData(flow.TrnData(), chart);
    flow.LoadLearner();
    flow.ChangeK(5);
    plot.SetIsoLow(0.5);
    plot.SetIsoHigh(2.5);
    plot.SetIsoDist(0.1);
    plot.SurfaceColors().FillGradient(64, {0xFF0000, 0xFFFFFF, 0x0000FF});
    plot.OnEstimateZVal = [this](TObject*, double x, double y, int, int, double& z, std::uint8_t&) {
      z = flow.Estimate(x, y);
    };
    TakeChartRanges(chart, plot);  // the first estimation pass, which builds the index
  }
};

// k typed alternately as 5 and 6, then the response recalculated and repainted.
void BM_RefreshAfterKChange(benchmark::State& state) {
  TLargeSet set(static_cast<int>(state.range(0)));
  bool five = false;
  bench::TimedOnCore(state, [&] {
    five = !five;
    set.flow.ChangeK(five ? 5 : 6);
    set.plot.Recalculate();
    benchmark::DoNotOptimize(set.plot.Screen().Bits());
  });
}
BENCHMARK(BM_RefreshAfterKChange)->ArgName("N")->Arg(100)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The training chart painted again with all N marks.
void BM_TrainingChartRepaint(benchmark::State& state) {
  TLargeSet set(static_cast<int>(state.range(0)));
  set.chart.SetAvoidDuplicateMarks(state.range(1) != 0);
  bench::TimedOnCore(state, [&] {
    set.chart.Paint();
    benchmark::DoNotOptimize(set.chart.Screen().Bits());
  });
}
BENCHMARK(BM_TrainingChartRepaint)
    ->ArgNames({"N", "thin"})
    ->ArgsProduct({{100, 10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
