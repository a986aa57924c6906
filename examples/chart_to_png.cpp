// chart_to_png: draws a chart without any window and saves it as a PNG file.
//   chart_to_png [picture.png]
#include <cmath>
#include <cstdio>

#include "chart/rorovi.hpp"

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "chart_to_png.png";

  zyl::TROrovi chart;  // no window: the chart renders into its own bitmap
  chart.SetCaption("Damped oscillation");
  chart.Scale1X().SetCaption("t [s]");

  // A line: a move-to the first point, then draw-tos through the others.
  chart.SetDataColor(zyl::clNavy);
  chart.AddMoveTo(0.0, 1.0);
  for (int i = 1; i <= 200; ++i) {
    const double t = i * 0.05;
    chart.AddDrawTo(t, std::exp(-0.3 * t) * std::cos(2.0 * t));
  }

  // Marks (type 26, a filled circle) at the samples that were measured.
  chart.SetDataColor(zyl::clRed);
  for (int i = 0; i <= 10; ++i) chart.AddMark(26, i, std::exp(-0.3 * i) * std::cos(2.0 * i));

  chart.AutoRange(0, 5);             // every layer's ranges fitted to the items, 5 % wider
  chart.RenderToBitmap(480, 320);    // size the chart and render it
  if (!chart.SaveToPng(path)) {
    std::fprintf(stderr, "chart_to_png: cannot write %s\n", path);
    return 1;
  }
  std::printf("wrote %s\n", path);
  return 0;
}
