// Axis and colour-scale drawing costs: one numeric axis with about ten labels, generated and
// drawn into a bitmap (target: under 20 us), and a 300 x 75 colour scale painted (under 100 us).
#include <benchmark/benchmark.h>

#include "color/colorscale.hpp"
#include "platform/bitmap.hpp"
#include "platform/host.hpp"
#include "scale/scale.hpp"

namespace {

using namespace zyl;

// Ticks and labels alone (0..100, eleven labels).
void BM_GenerateTicks(benchmark::State& state) {
  TAxisDesc a;
  a.MinTicks = 10;
  for (auto _ : state) benchmark::DoNotOptimize(GenerateTicks(a, false));
}
BENCHMARK(BM_GenerateTicks);

void BM_FormatTickNumber(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FormatTickNumber(1, 1, 12.5));
}
BENCHMARK(BM_FormatTickNumber);

// An axis as a chart draws it: transparent, embedded, onto the chart's bitmap.
void BM_NumericAxisOnHostBitmap(benchmark::State& state) {
  TTestHost host;
  TBitmap page(400, 300);
  TScale s(nullptr, &host);
  s.SetBounds(0, 0, 400, 300);
  s.SetTransparent(true);
  s.SetEmbedded(true);
  s.SetScaleType(TScaleType::sctXT);
  s.SetMinTicks(10);
  s.SetTarget(&page.Canvas());
  for (auto _ : state) s.RenderNow();
  int labels = 0;
  for (const TTick& t : GenerateTicks(TAxisDesc{0, 100, false, TFigType::ftNum, -2, 10}, false).Ticks)
    labels += t.HasLabel;
  state.counters["labels"] = labels;
}
BENCHMARK(BM_NumericAxisOnHostBitmap);

// A stand-alone opaque scale of 400 x 40: background, axis, frame, copy to its screen.
void BM_NumericAxisOpaque(benchmark::State& state) {
  TTestHost host;
  TScale s(nullptr, &host);
  s.SetBounds(0, 0, 400, 40);
  s.SetMinTicks(10);
  for (auto _ : state) s.RenderNow();
}
BENCHMARK(BM_NumericAxisOpaque);

void BM_ColorScalePaint(benchmark::State& state) {
  TTestHost host;
  TColorScale cs(nullptr, &host);
  for (auto _ : state) cs.Paint();
}
BENCHMARK(BM_ColorScalePaint);

}  // namespace
