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
  // The estimated grid as the passes read it.
  [[nodiscard]] contour::TPivotGrid Grid() const {
    contour::TPivotGrid g;
    g.NX = plot->NumPivotsX();
    g.NY = plot->NumPivotsY();
    g.Z = plot->ZGrid().ColumnData(1);
    g.Mask = plot->MaskGrid().ColumnData(1);
    g.XLow = range.XLow, g.XHigh = range.XHigh, g.YLow = range.YLow, g.YHigh = range.YHigh;
    return g;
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
  const contour::TPivotGrid g = d.Grid();
  const contour::TPlotMapping m = d.plot->PlotMapping(plot);
  const contour::TSurfaceStyle style{TContourPlotMode::cpmColorSurface, d.plot->SurfaceColors().Colors(), 0.5, 2.5, 0.1};
  for (auto _ : state) {
    contour::SurfacePass(plot, m, g, style, {});
    benchmark::DoNotOptimize(plot.Bits());
  }
}
BENCHMARK(BM_ContourSurfacePass)->Unit(benchmark::kMicrosecond);

// The dot mode's pass on the estimated grid, with iso levels 0.1 apart (20 levels over the
// demonstration's iso range), 0.001 apart (2000) and 1e-6 apart (two million: far more levels
// than pixels on every scan line).
void BM_ContourDotPass(benchmark::State& state) {
  TDemoPlot d;
  TBitmap plot = d.plot->ChartBitmap();
  const contour::TPivotGrid g = d.Grid();
  const contour::TPlotMapping m = d.plot->PlotMapping(plot);
  const double dist = state.range(0) == 0 ? 0.1 : state.range(0) == 1 ? 0.001 : 1e-6;
  const contour::TSurfaceStyle style{TContourPlotMode::cpmDots, d.plot->SurfaceColors().Colors(), 0.5, 2.5, dist};
  for (auto _ : state) {
    contour::SurfacePass(plot, m, g, style, {});
    benchmark::DoNotOptimize(plot.Bits());
  }
}
BENCHMARK(BM_ContourDotPass)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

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
