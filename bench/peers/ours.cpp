// Our side of the chart comparison: the jobs of bench/peers/peers.hpp drawn by the chart
// (TROrovi) and the contour plot's colour surface, through the public API only, into the
// control's 417 x 305 bitmap.
//
// peers_ours JOB N [PNG]: JOB is empty, demo, line, marks, dots or surface. The first draw is
// timed from the arrays: bulk add, AutoRange (5 % margins), paint; the repaint is Paint() on the
// unchanged data. Before either, the empty chart is painted once; every run of the job has a chart
// of its own (peers::RunJob).
#include <vector>

#include "chart/contour/contourplot.hpp"
#include "chart/rorovi.hpp"
#include "peers.hpp"
#include "platform/host.hpp"

namespace {

using namespace zyl;
using peers::TJob;

// Blue and red (0x00BBGGRR), the demonstration's two classes.
constexpr TColor ClassColors[2] = {0xFF0000, 0x0000FF};
constexpr std::uint8_t Disc5 = 26;  // a filled disc of 5 x 5 pixels without its corners
constexpr std::uint8_t Dot = 0;     // one pixel

using TData = peers::TChartData<std::vector<double>>;

// One chart drawing the job: the first draw's milliseconds; with Last, out filled and the picture
// written.
double Chart(const TJob& job, const TData& d, IHost& host, bool Last, peers::TLastRun& out) {
  TROrovi c(nullptr, &host);
  c.SetBounds(0, 0, peers::Width, peers::Height);
  if (job.Name == "demo") c.SetCaption("Training Data");
  c.CreateHandle();
  c.Paint();
  const auto add = [&] {
    if (job.Name == "demo") {
      c.SetDataColor(ClassColors[0]);
      c.AddMarks(Disc5, d.X, d.Y);
      c.SetDataColor(ClassColors[1]);
      c.AddMarks(Disc5, d.X1, d.Y1);
    } else if (job.Name == "line") {
      c.SetDataColor(clBlack);
      c.AddPolyline(d.X, d.Y);
    } else if (job.Name != "empty") {
      c.SetDataColor(clNavy);  // peers::InkRgb
      c.AddMarks(job.Name == "marks" ? Disc5 : Dot, d.X, d.Y);
    }
  };
  const double first = peers::Ms([&] {
    c.SuppressPaint(true);
    add();
    c.AutoRange(0, 5);
    c.SuppressPaint(false);
  });
  if (Last) {
    out.RepaintMs = peers::MedianMs([&] { c.Paint(); });
    if (job.Name == "marks" || job.Name == "dots") out.Ink = peers::InkPixels([&](int y) { return c.ControlBitmap().ScanLine(y); });
    if (!job.Png.empty() && !c.SaveToPng(job.Png)) peers::Fail("peers_ours: cannot write " + job.Png);
  }
  return first;
}

// The colour surface: the demonstration's response plot (caption, 64-step blue-white-red
// gradient over 0.5..2.5) with the 42 x 30 values handed over by OnEstimateZVal. The first draw
// sets the range, estimates (looks the values up) and renders; a repaint shows the rendered
// surface again with frame and axes, as Paint() does while the values are unchanged.
double Surface(const TJob& job, IHost& host, bool Last, peers::TLastRun& out) {
  TContourPlot p(nullptr, &host);
  p.SetBounds(0, 0, peers::Width, peers::Height);
  p.SetCaption("MemBL Response");
  p.SetPivotResolution(5 * (peers::SurfaceNX - 1));
  p.SetIsoLow(peers::SurfaceZLow);
  p.SetIsoHigh(peers::SurfaceZHigh);
  p.SetIsoDist(0.1);
  p.SurfaceColors().FillGradient(64, {0xFF0000, 0xFFFFFF, 0x0000FF});
  p.CreateHandle();
  if (p.NumPivotsX() != peers::SurfaceNX || p.NumPivotsY() != peers::SurfaceNY)
    peers::Fail("peers_ours: the plot has " + std::to_string(p.NumPivotsX()) + " x " +
                std::to_string(p.NumPivotsY()) + " pivots, not 42 x 30");
  const std::vector<double> z = peers::SurfaceValues();
  const double first = peers::Ms([&] {
    p.SuppressPaint(true);
    p.OnEstimateZVal = [&z](TObject*, double, double, int pivx, int pivy, double& v, std::uint8_t&) {
      v = z[static_cast<std::size_t>((pivx - 1) * peers::SurfaceNY + pivy - 1)];
    };
    p.SetRange(peers::SurfaceXLow, peers::SurfaceYLow, peers::SurfaceXHigh, peers::SurfaceYHigh);
    p.SuppressPaint(false);
  });
  if (Last) {
    out.RepaintMs = peers::MedianMs([&] { p.Paint(); });
    if (!job.Png.empty() && !p.SaveToPng(job.Png)) peers::Fail("peers_ours: cannot write " + job.Png);
  }
  return first;
}

}  // namespace

int main(int argc, char** argv) {
  const TJob job = peers::ParseArgs(argc, argv, "empty|demo|line|marks|dots|surface");
  TTestHost host;
  const TData d(job);
  peers::RunJob(job, [&](bool last, peers::TLastRun& out) {
    return job.Name == "surface" ? Surface(job, host, last, out) : Chart(job, d, host, last, out);
  });
}
