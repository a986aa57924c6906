// The number text routines and a full repaint of the numeric input control, which runs on every
// key press and every caret blink. strtod on the same text is the yardstick for the parser.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "numio/numio2.hpp"

namespace {

using namespace zyl;

const std::string Number = "-12345.678901e-3";

void BM_ParseDouble(benchmark::State& state) {
  for (auto _ : state) {
    int pos = 1;
    benchmark::DoNotOptimize(ParseDouble(Number, true, TDecPSep::dsBoth, pos));
  }
}
BENCHMARK(BM_ParseDouble);

void BM_Strtod(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::strtod(Number.c_str(), nullptr));
}
BENCHMARK(BM_Strtod);

void BM_IsFloatString(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(IsFloatString(Number, true, TDecPSep::dsBoth));
}
BENCHMARK(BM_IsFloatString);

void BM_FormatFloatField(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FormatFloatField(1, 2, 12345.678L));
}
BENCHMARK(BM_FormatFloatField);

// The demonstration's k box with a gauge: one full repaint into the control's bitmap.
void BM_PaintNumIO2(benchmark::State& state) {
  TTestHost host;
  TNumIO2 ctl(nullptr, &host);
  ctl.CreateHandle();
  ctl.SetLeftText("k = ");
  ctl.SetButVisible(true);
  ctl.SetHeight(40);
  ctl.SetGaugeVisible(true);
  ctl.SetInputFormat(TInFormat::itInt);
  ctl.SetValue(15);
  ctl.SetFocus();
  for (auto _ : state) ctl.Paint();
}
BENCHMARK(BM_PaintNumIO2);

}  // namespace
