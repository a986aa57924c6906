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
