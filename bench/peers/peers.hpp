// What the peer programs share: the jobs' data, a clock, the process's peak memory and the one
// line each program prints. Every program draws one job per process (so that its peak memory is
// the job's) and bench/compare_peers.py runs them alternately.
//
// The data are those of bench/chart_bench.cpp and bench/learn_bench.cpp, with the same seeds:
// the demonstration's two clouds (mt19937 seed 1), the random walk (seed 2), the cloud of marks
// and dots (seed 3), and the learner's two Gaussian classes (splitmix64 and Box-Muller).
// Standard C++17: the Qt 5 program, whose Qwt headers do not compile as C++20, includes it too.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../splitmix.hpp"  // by its path: the Qt 5 peer sees none of the library's folders

namespace peers {

// The image every side draws into: the demonstration chart's size.
constexpr int Width = 417, Height = 305;

// The colour surface: 42 x 30 values over the demonstration's plane, shown from 0.5 to 2.5.
constexpr int SurfaceNX = 42, SurfaceNY = 30;
constexpr double SurfaceXLow = 10.5, SurfaceXHigh = 22.0, SurfaceYLow = 9.8, SurfaceYHigh = 21.6;
constexpr double SurfaceZLow = 0.5, SurfaceZHigh = 2.5;

// The learner's job: the 42 x 30 grid of queries, k nearest rows.
constexpr double Pi = 3.141592653589793;  // std::numbers::pi, which C++17 lacks
constexpr int GridX = 42, GridY = 30, NearestK = 15;

// One run: the job's name, its point count and, optionally, a PNG file for the picture.
struct TJob {
  std::string Name;
  std::size_t N = 0;
  std::string Png;
};

// Reads "JOB N [PNG]"; exits with status 2 and the usage line on anything else.
inline TJob ParseArgs(int argc, char** argv, const char* jobs) {
  TJob job;
  char* end = nullptr;
  if (argc >= 3) job.N = std::strtoull(argv[2], &end, 10);
  if (argc < 3 || argc > 4 || end == argv[2] || *end != '\0') {
    std::fprintf(stderr, "usage: %s %s N [PNG]\n", argc > 0 ? argv[0] : "peers", jobs);
    std::exit(2);
  }
  job.Name = argv[1];
  if (argc == 4) job.Png = argv[3];
  return job;
}

[[noreturn]] inline void Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(2);
}

// ---- data ----------------------------------------------------------------------------------------

// The demonstration's training set: 50 points around (14, 14) (deviation 0.8) in the first class,
// 50 around (16, 16) (deviation 2.5) in the second, drawn x then y, point by point.
inline void TrainingSet(double* x0, double* y0, double* x1, double* y1) {
  std::mt19937 g(1);
  std::normal_distribution<double> a(14, 0.8), b(16, 2.5);
  for (int i = 0; i < 50; ++i) x0[i] = a(g), y0[i] = a(g);
  for (int i = 0; i < 50; ++i) x1[i] = b(g), y1[i] = b(g);
}

// A random walk of n points: x = 0, 1, 2, ..., y the running sum of standard normal steps.
inline void RandomWalk(double* x, double* y, std::size_t n) {
  std::mt19937 g(2);
  std::normal_distribution<double> step(0, 1);
  double v = 0;
  for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>(i), y[i] = v += step(g);
}

// n points of a standard normal cloud (the marks and the dots).
inline void Cloud(double* x, double* y, std::size_t n) {
  std::mt19937 g(3);
  std::normal_distribution<double> d(0, 1);
  for (std::size_t i = 0; i < n; ++i) x[i] = d(g), y[i] = d(g);
}

// Pivot i (0-based) of n evenly spread over lo..hi.
inline double Pivot(double lo, double hi, int i, int n) { return lo + (hi - lo) * i / (n - 1); }

// The surface's value at pivot (i, j), 0-based: a smooth step from 1 to 2 across the diagonal with
// a ripple, so that every colour band of the scale appears.
inline double SurfaceZ(int i, int j) {
  const double x = Pivot(SurfaceXLow, SurfaceXHigh, i, SurfaceNX), y = Pivot(SurfaceYLow, SurfaceYHigh, j, SurfaceNY);
  return 1.5 + 0.5 * std::tanh((x - 16) / 2 + (y - 15) / 3) + 0.08 * std::sin(1.7 * x) * std::cos(1.3 * y);
}

// The surface's 42 x 30 values, x major: pivot (i, j) at i * SurfaceNY + j.
inline std::vector<double> SurfaceValues() {
  std::vector<double> z;
  for (int i = 0; i < SurfaceNX; ++i)
    for (int j = 0; j < SurfaceNY; ++j) z.push_back(SurfaceZ(i, j));
  return z;
}

// A chart job's arrays in any container with resize() and data() (std::vector, QVector): the
// demonstration's two classes in (X, Y) and (X1, Y1), the walk or the cloud in (X, Y); none for
// "empty" and "surface". Exits with status 2 on an unknown job.
template <class V>
struct TChartData {
  V X, Y, X1, Y1;
  explicit TChartData(const TJob& job) {
    const auto fill = [this](std::size_t n, auto generate) {
      X.resize(static_cast<decltype(X.size())>(n));
      Y.resize(static_cast<decltype(Y.size())>(n));
      generate(X.data(), Y.data(), n);
    };
    if (job.Name == "demo") {
      X.resize(50), Y.resize(50), X1.resize(50), Y1.resize(50);
      TrainingSet(X.data(), Y.data(), X1.data(), Y1.data());
    } else if (job.Name == "line") {
      fill(job.N, RandomWalk);
    } else if (job.Name == "marks" || job.Name == "dots") {
      fill(job.N, Cloud);
    } else if (job.Name != "empty" && job.Name != "surface") {
      Fail("unknown job " + job.Name);
    }
  }
};

using zyl::bench::TSplitMix;  // the learner's benchmark draws its tables with it too

// The learner's table: n rows, class 1 (target 1.0) around (13, 13) with deviation 0.8 in the
// first half, class 2 (target 2.0) around (15, 15) with deviation 2.0 in the second; and the
// 42 x 30 grid of queries over the points' range widened by 5 % on each side, x major.
struct TKnnData {
  std::vector<double> X, Y, Target, Queries;  // Queries: x, y of each query in turn
  explicit TKnnData(std::size_t n) : X(n), Y(n), Target(n) {
    TSplitMix rng{20260101};
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (std::size_t r = 0; r < n; ++r) {
      const bool first = r < n / 2;
      const double u1 = rng.Uniform(), u2 = rng.Uniform();
      const double radius = std::sqrt(-2.0 * std::log(u1)), angle = 2.0 * Pi * u2;
      const double centre = first ? 13.0 : 15.0, sd = first ? 0.8 : 2.0;
      const double p[2] = {centre + sd * radius * std::cos(angle), centre + sd * radius * std::sin(angle)};
      X[r] = p[0], Y[r] = p[1], Target[r] = first ? 1.0 : 2.0;
      for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    }
    for (int k = 0; k < 2; ++k) {
      const double e = 5.0 / 100.0 * (hi[k] - lo[k]);
      lo[k] -= e, hi[k] += e;
    }
    for (int i = 0; i < GridX; ++i)
      for (int j = 0; j < GridY; ++j)
        Queries.insert(Queries.end(), {Pivot(lo[0], hi[0], i, GridX), Pivot(lo[1], hi[1], j, GridY)});
  }
};

// ---- measuring -----------------------------------------------------------------------------------

// Milliseconds of wall time that f takes.
template <class F>
double Ms(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The median of repeated runs of f: at least 3, more while less than a quarter second has
// passed, at most 50.
template <class F>
double MedianMs(F&& f) {
  std::vector<double> times;
  double total = 0;
  while (times.size() < 3 || (total < 250 && times.size() < 50)) {
    times.push_back(Ms(f));
    total += times.back();
  }
  return Median(times);
}

// The process's peak resident memory so far (VmHWM), in kB; -1 where it cannot be read.
inline long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// The one line a program prints: the first draw's and the repaint's milliseconds (for the
// learner: build + first pass of queries, and the queries alone), the peak memory and, for the
// marks and the dots, how many pixels of the picture have the marks' colour (-1: not counted).
inline void Report(double first, double repaint, long ink = -1) {
  std::printf("{\"first_ms\": %.6f, \"repaint_ms\": %.6f, \"hwm_kb\": %ld, \"ink\": %ld}\n", first, repaint,
              PeakKb(), ink);
}

// The marks' and dots' colour, navy, as 0xRRGGBB.
constexpr std::uint32_t InkRgb = 0x000080;

// Pixels of the Width x Height picture whose 0xRRGGBB is InkRgb; row(y) gives row y's 32-bit
// pixels (the high byte is ignored). The count shows whether a side drew every mark: a side that
// leaves some out (sampling) covers fewer pixels.
template <class TRow>
long InkPixels(TRow&& row) {
  long n = 0;
  for (int y = 0; y < Height; ++y) {
    const std::uint32_t* p = row(y);
    for (int x = 0; x < Width; ++x) n += (p[x] & 0xFFFFFF) == InkRgb ? 1 : 0;
  }
  return n;
}

// What the last run of a job measures besides its first draw.
struct TLastRun {
  double RepaintMs = 0;  // for the learner: the queries alone
  long Ink = -1;
};

// Runs a job, each time on a chart (or index) of its own: run(last, out) draws the job and gives
// its first draw's milliseconds; with last set it also fills out (the median repaint, the ink of
// the marks and dots) and writes the picture. The first run only takes the process's one-time
// costs (glyphs of the tick labels, code and heap touched the first time); then it runs again
// while less than a quarter second has passed (at most 20 times), so that a short first draw is
// the median of several on a busy machine. Prints the report line. The empty job runs once.
template <class F>
void RunJob(const TJob& job, F&& run) {
  TLastRun out;
  if (job.Name == "empty") {
    run(true, out);
    Report(0, 0);
    return;
  }
  double previous = run(false, out), total = 0;
  std::vector<double> firsts;
  for (bool last = false; !last;) {
    last = firsts.size() + 1 >= 20 || total + previous >= 250;  // the next run would end the time
    previous = run(last, out);
    firsts.push_back(previous);
    total += previous;
  }
  Report(Median(firsts), out.RepaintMs, out.Ink);
}

}  // namespace peers
