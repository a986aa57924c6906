// The demonstration's response plot (417 x 305, 42 x 30 pivots answered by the learner on the
// first training set, k = 15, "Average"): a whole refresh, the surface pass alone, and a pan step.
// The whole refresh reports the share of the processor core it ran on (bench/core_probe.hpp).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/workflow.hpp"
#include "bench/core_probe.hpp"
#include "chart/contour/contourplot.hpp"
#include "platform/host.hpp"

namespace zyl {
namespace {

struct TDemoPlot {
  TTestHost host;
  TDemoWorkflow flow;
  std::unique_ptr<TContourPlot> plot;
  TPlotRange range;

  TDemoPlot() {
    flow.GenerateData();
    flow.LoadLearner();
    flow.ChangeK(15);
    flow.ChangeLocalModel(0);
    plot = std::make_unique<TContourPlot>(nullptr, &host);
    plot->SetBounds(0, 0, 417, 305);
    plot->SetCaption("MemBL Response");
    plot->SetNumPivotsX(41);
    plot->SetNumPivotsY(29);
    plot->SetPivotResolution(205);
    plot->SetIsoLow(0.5);
    plot->SetIsoHigh(2.5);
    plot->SetIsoDist(0.1);
    plot->SurfaceColors().FillGradient(64, {0xFF0000, 0xFFFFFF, 0x0000FF});
    range = TrainingDataRange(flow.TrnData());
    plot->SetRange(range.XLow, range.YLow, range.XHigh, range.YHigh);
    plot->OnEstimateZVal = [this](TObject*, double x, double y, int, int, double& z, std::uint8_t&) {
      z = flow.Estimate(x, y);
    };
    plot->CreateHandle();
  }
};

// Estimation, surface, frame and axes into the finished screen bitmap.
void BM_ContourDemoRefresh(benchmark::State& state) {
  TDemoPlot d;
  bench::TimedOnCore(state, [&] {
    d.plot->Recalculate();
    benchmark::DoNotOptimize(d.plot->Screen().Bits());
  });
}
BENCHMARK(BM_ContourDemoRefresh)->Unit(benchmark::kMicrosecond);

// The surface pass alone on the estimated grid.
void BM_ContourSurfacePass(benchmark::State& state) {
  TDemoPlot d;
  TBitmap plot = d.plot->ChartBitmap();
  contour::TPivotGrid g;
  g.NX = d.plot->NumPivotsX();
  g.NY = d.plot->NumPivotsY();
  g.Z = d.plot->ZGrid().ColumnData(1);
  g.Mask = d.plot->MaskGrid().ColumnData(1);
  g.XLow = d.range.XLow, g.XHigh = d.range.XHigh, g.YLow = d.range.YLow, g.YHigh = d.range.YHigh;
  const contour::TPlotMapping m = d.plot->PlotMapping(plot);
  const contour::TSurfaceStyle style{TContourPlotMode::cpmColorSurface, d.plot->SurfaceColors().Colors(), 0.5, 2.5, 0.1};
  for (auto _ : state) {
    contour::SurfacePass(plot, m, g, style, {});
    benchmark::DoNotOptimize(plot.Bits());
  }
}
BENCHMARK(BM_ContourSurfacePass)->Unit(benchmark::kMicrosecond);

// A pan step: new ranges, re-estimation and repaint.
void BM_ContourPanStep(benchmark::State& state) {
  TDemoPlot d;
  const double step = (d.range.XHigh - d.range.XLow) / 50;
  int n = 0;
  for (auto _ : state) {
    const double s = step * (n++ % 8 - 4);
    d.plot->SetRange(d.range.XLow + s, d.range.YLow + s / 2, d.range.XHigh + s, d.range.YHigh + s / 2);
    benchmark::DoNotOptimize(d.plot->Screen().Bits());
  }
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ContourPanStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zyl
