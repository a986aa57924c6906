// The contour plot on arbitrary settings: pivot counts and resolution, ranges (reversed, tiny,
// huge, logarithmic), z values (NaN, infinities, +-1e300), masks, iso settings, colour array
// sizes, margins and every plot mode, on a small plot. Every run ends without a crash, a hang
// or a write outside the bitmaps (the sanitizers watch).
#include <cstdint>
#include <cstring>
#include <limits>

#include "chart/contour/contourplot.hpp"
#include "platform/host.hpp"

namespace {

using namespace zyl;

class TReader {
public:
  TReader(const std::uint8_t* d, std::size_t n) : FData(d), FSize(n) {}
  std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  int Small(int n) { return Byte() % n; }
  // Mostly ordinary values, sometimes the awkward ones.
  double Real() {
    constexpr double special[] = {std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  1e300, -1e300, 0.0, 1e-300, -1e-12, 5e-324};
    const std::uint8_t k = Byte();
    if (k < 16) return special[k % (sizeof special / sizeof special[0])];
    double v = 0;
    std::uint8_t b[8] = {};
    for (auto& x : b) x = Byte();
    std::memcpy(&v, b, 8);
    if (k < 48) return v;                                  // any bit pattern
    return static_cast<double>(static_cast<std::int8_t>(b[0])) / 8.0 + k / 64.0;  // ordinary
  }

private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TReader r(data, size);
  TTestHost host;
  TContourPlot plot(nullptr, &host);
  plot.SuppressPaint(true);
  plot.SetBounds(0, 0, 40 + r.Small(120), 30 + r.Small(100));
  plot.SetMarginLeft(r.Small(80) - 10);
  plot.SetMarginTop(r.Small(60) - 10);
  plot.SetShadowWidth(r.Small(8));
  if (r.Byte() & 1) plot.SetPivotResolution(r.Small(60) * 7 - 20);
  else {
    plot.SetNumPivotsX(r.Small(70) - 3);
    plot.SetNumPivotsY(r.Small(70) - 3);
  }
  plot.SetRange(r.Real(), r.Real(), r.Real(), r.Real());
  if (r.Byte() & 1) plot.ScaleX().SetLogarithmic(true);
  if (r.Byte() & 1) plot.ScaleY().SetLogarithmic(true);
  plot.SetIsoLow(r.Real());
  plot.SetIsoHigh(r.Real());
  plot.SetIsoDist(r.Byte() & 1 ? r.Real() : 1.0 / (1 + r.Small(200)));
  plot.SurfaceColors().SetSize(1 + r.Small(40) * r.Small(40));
  plot.SurfaceColors().FillGradient(r.Small(5), {0xFF0000, 0xFFFFFF, 0x0000FF});
  plot.SetPlotMode(static_cast<TContourPlotMode>(r.Small(5)));
  // z and masks from a small table of the input, repeated over the grid.
  double z[16];
  std::uint8_t masks[16];
  for (int k = 0; k < 16; ++k) {
    z[k] = r.Real();
    const std::uint8_t m = r.Byte();
    masks[k] = m < 160 ? 0 : m < 180 ? 1 : m < 200 ? 255 : m;
  }
  const bool keepMask = (r.Byte() & 1) != 0;
  plot.OnEstimateZVal = [&](TObject*, double, double, int i, int j, double& v, std::uint8_t& m) {
    v = z[(i * 7 + j) & 15];
    if (!keepMask) m = masks[(i + 3 * j) & 15];
  };
  const int repaints = 1 + r.Small(3);
  try {
    plot.CreateHandle();
    plot.SuppressPaint(false);
    for (int k = 0; k < repaints; ++k) {
      host.Post([&] { plot.SetPlotMode(static_cast<TContourPlotMode>(r.Small(5))); });
      plot.Recalculate();
    }
  } catch (const EZYLError&) {
    // A logarithmic axis over a non-positive range refuses to paint: an ordinary failure.
  }
  return 0;
}
