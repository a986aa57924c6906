// What share of the processor core a benchmark ran on. The host may run another hardware thread
// on the same physical core for a while (outside this machine: loading its other processor
// changes nothing); the clock stays, but the core issues about half the instructions per cycle
// for this one, which stretches every timing taken meanwhile by up to 1.6 and makes runs of the
// same program look bimodal. Two chains of integer adds tell it: one dependent chain runs at one
// add per cycle whatever else runs on the core (the clock), four independent chains at four
// adds per cycle only on a core of its own. A benchmark reports their ratio as the counter
// "core" (about 1 on a core of its own, 0.5-0.75 shared), so that figures are compared on a
// whole core.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>

namespace zyl::bench {

// The thread's processor time in nanoseconds (time spent waiting for the processor not counted).
inline double ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// The share of the core: adds per nanosecond of four independent chains over four times those of
// one dependent chain, each the best of three runs of half a million adds (32 per loop turn, so
// that the loop's own instructions and its placement never set the pace); 0 where there is no
// probe.
[[gnu::noinline]] inline double CoreShare() {
#if defined(__x86_64__) && defined(__GNUC__)
  constexpr int Turns = 15625;
  constexpr double Adds = 32.0 * Turns;
  double one = 0.0, four = 0.0;
  for (int probe = 0; probe < 3; ++probe) {
    unsigned long a = 0, b = 0, c = 0, d = 0;
    double t0 = ThreadNanoseconds();
    for (int i = 0; i < Turns; ++i) asm volatile(".rept 32\n\tadd $1, %0\n\t.endr" : "+r"(a));
    one = std::max(one, Adds / (ThreadNanoseconds() - t0));
    t0 = ThreadNanoseconds();
    for (int i = 0; i < Turns; ++i)
      asm volatile(".rept 8\n\tadd $1, %0\n\tadd $1, %1\n\tadd $1, %2\n\tadd $1, %3\n\t.endr"
                   : "+r"(a), "+r"(b), "+r"(c), "+r"(d));
    four = std::max(four, Adds / (ThreadNanoseconds() - t0));
  }
  return four / (4.0 * one);
#else
  return 0.0;
#endif
}

// Runs the timing loop of state through Body and reports as "core" the mean of the shares probed
// about every 20 ms between iterations (outside the timing) and at the end.
template <class F>
void TimedOnCore(benchmark::State& state, F&& Body) {
  using TClock = std::chrono::steady_clock;
  double sum = 0.0;
  int probes = 0;
  auto last = TClock::now();
  for (auto _ : state) {
    Body();
    if (TClock::now() - last < std::chrono::milliseconds(20)) continue;
    state.PauseTiming();
    sum += CoreShare();
    ++probes;
    last = TClock::now();
    state.ResumeTiming();
  }
  state.counters["core"] = (sum + CoreShare()) / (probes + 1);
}

}  // namespace zyl::bench
