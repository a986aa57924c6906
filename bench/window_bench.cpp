// The window: one refresh after a change of k (what the user waits for), and membl-demo
// --snapshot as a whole process (Qt start-up included).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "app/mainform.hpp"

extern char** environ;

namespace {

using namespace zyl;

QApplication& App() {
  static int argc = 1;
  static char name[] = "window_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    auto* a = new QApplication(argc, argv);
    AddApplicationFonts();
    return a;
  }();
  return *app;
}

// A new k typed into the k box (alternately 5 and 6): 1260 pivots estimated by the learner on
// 100 training rows, the surface rendered, the screen bitmap ready; the chart is not touched.
// The events the refresh leaves behind (Qt's blit of the new bitmap) run outside the timing.
void BM_RefreshAfterKChange(benchmark::State& state) {
  App();
  TFrmMain window;
  window.show();
  QApplication::processEvents();
  bool five = false;
  for (auto _ : state) {
    five = !five;
    window.NIOk().SetText(five ? "5" : "6");
    window.NIOkChange();
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["estimates"] = benchmark::Counter(static_cast<double>(window.Estimates()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RefreshAfterKChange)->Unit(benchmark::kMicrosecond);

// The pointer moving over the response, alternately between two positions, with k = 5 on the
// demo's 100 rows: the neighbours of the estimate there found and ringed on the training chart,
// the crosshairs moved on both plots, both repainted and the tooltip text set; no pivot is
// estimated again.
void BM_NeighboursOnMove(benchmark::State& state) {
  App();
  TFrmMain window;
  window.show();
  window.NIOk().SetText("5");
  window.NIOkChange();
  QApplication::processEvents();
  const long long estimates = window.Estimates();
  const TScalePropsHoriz& sx = window.CPlotResponse().ScaleX();
  const TScalePropsVert& sy = window.CPlotResponse().ScaleY();
  const auto at = [](const TScaleProps& s, double f) { return s.RangeLow() + f * (s.RangeHigh() - s.RangeLow()); };
  bool first = false;
  for (auto _ : state) {
    first = !first;
    window.ShowNeighbours(at(sx, first ? 0.4 : 0.6), at(sy, first ? 0.45 : 0.55));
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  if (window.Estimates() != estimates) state.SkipWithError("a move estimated the response again");
}
BENCHMARK(BM_NeighboursOnMove)->Unit(benchmark::kMicrosecond);

// The k box's leave-one-out figures: every k = 1..99 on the demo's first 100 rows, one search
// per row, for each local model (argument: 0 Average, 1 Wgt Gauss, 2 Majority, 3 Regression).
void BM_LeaveOneOutEveryK(benchmark::State& state) {
  TDemoWorkflow flow;
  flow.GenerateData();
  flow.LoadLearner();
  flow.ChangeLocalModel(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(LeaveOneOutEveryK(flow.MBL1()));
}
BENCHMARK(BM_LeaveOneOutEveryK)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// membl-demo --snapshot FILE.png, start to exit.
void BM_SnapshotProcess(benchmark::State& state) {
  const std::string out = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                          "/window_bench_snapshot.png";
  std::string program = MEMBL_DEMO, option = "--snapshot", file = out;
  char* argv[] = {program.data(), option.data(), file.data(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start membl-demo");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("membl-demo failed");
      break;
    }
  }
}
BENCHMARK(BM_SnapshotProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
