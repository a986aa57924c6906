// Raster and text speed of the platform layer, each against the plain loop it must keep up with.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "platform/bitmap.hpp"

namespace {

using namespace zyl;

constexpr int W = 417, H = 305;

// The reference: std::fill_n over the same rows of pixels that FillRect covers.
void BM_FillN_417x305(benchmark::State& state) {
  TBitmap b(W + 20, H + 20);
  const std::uint32_t px = ColorToPixel(clSilver);
  for (auto _ : state) {
    for (int y = 10; y < 10 + H; ++y) std::fill_n(b.ScanLine(y) + 10, W, px);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillN_417x305);

void BM_FillRect_417x305(benchmark::State& state) {
  TBitmap b(W + 20, H + 20);
  TCanvas& c = b.Canvas();
  c.Brush.Color = clSilver;
  for (auto _ : state) {
    c.FillRect(10, 10, 10 + W, 10 + H);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillRect_417x305);

// 1000 labels of 5 characters at 11 px, glyphs already cached.
void BM_TextOut_1000Labels(benchmark::State& state) {
  TBitmap b(400, 300);
  TCanvas& c = b.Canvas();
  c.Font.Height = 11;
  c.Brush.Style = TBrushStyle::bsClear;
  c.TextOut(0, 0, "0123456789.-");
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) c.TextOut(i % 360, (i * 7) % 280, "12.50");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextOut_1000Labels)->Unit(benchmark::kMicrosecond);

// Horizontal and vertical lines and rectangle outlines, against setting the same pixels one by
// one through the canvas.
void BM_Lines_HV(benchmark::State& state) {
  TBitmap b(W, H);
  TCanvas& c = b.Canvas();
  for (auto _ : state) {
    for (int y = 0; y < H; y += 4) {
      c.MoveTo(0, y);
      c.LineTo(W, y);
    }
    for (int x = 0; x < W; x += 4) {
      c.MoveTo(x, 0);
      c.LineTo(x, H);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Lines_HV);

void BM_Lines_HV_PerPixel(benchmark::State& state) {
  TBitmap b(W, H);
  TCanvas& c = b.Canvas();
  for (auto _ : state) {
    for (int y = 0; y < H; y += 4)
      for (int x = 0; x < W; ++x) c.SetPixel(x, y, clBlack);
    for (int x = 0; x < W; x += 4)
      for (int y = 0; y < H; ++y) c.SetPixel(x, y, clBlack);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Lines_HV_PerPixel);

void BM_Rectangles(benchmark::State& state) {
  TBitmap b(W, H);
  TCanvas& c = b.Canvas();
  c.Brush.Style = TBrushStyle::bsClear;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) c.Rectangle(i, i, W - i, H - i);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Rectangles);

void BM_Ellipse_Filled(benchmark::State& state) {
  TBitmap b(W, H);
  TCanvas& c = b.Canvas();
  for (auto _ : state) {
    c.Ellipse(0, 0, W, H);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Ellipse_Filled);

void BM_DiagonalLines(benchmark::State& state) {
  TBitmap b(W, H);
  TCanvas& c = b.Canvas();
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      c.MoveTo(-50 + i, -20);
      c.LineTo(W + 30 - i, H + 40);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DiagonalLines);

}  // namespace
