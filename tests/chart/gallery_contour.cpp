// docs/contour.png: the contour plot in each mode on one analytic surface, the three kinds of
// mask with an attached colour scale, and the demonstration's response plot for k = 1 and
// k = 15 on the first training set.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/workflow.hpp"
#include "chart/contour/contourplot.hpp"
#include "color/colorscale.hpp"
#include "platform/host.hpp"
#include "platform/picture.hpp"

using namespace zyl;

namespace {

// z = sin x · cos 0.8y + 0.15x. Over x in -3.5..3.5 the linear term adds up to ±0.525, so z
// reaches about ±1.5, beyond the ±1.2 iso range.
double Surface(double x, double y) { return std::sin(x) * std::cos(0.8 * y) + 0.15 * x; }

// 25 x 20 pivots over -3.5..3.5 by -3..3, with iso lines from -1.2 to 1.2 every 0.2 (13 levels).
// The handler is set before CreateHandle.
std::unique_ptr<TContourPlot> AnalyticPlot(TTestHost& host, TContourPlotMode mode, const std::string& caption) {
  auto p = std::make_unique<TContourPlot>(nullptr, &host);
  p->SetBounds(0, 0, 300, 240);
  p->SetCaption(caption);
  p->SetNumPivotsX(25);
  p->SetNumPivotsY(20);
  p->SetIsoLow(-1.2);
  p->SetIsoHigh(1.2);
  p->SetIsoDist(0.2);
  p->SetPlotMode(mode);
  p->SetRange(-3.5, -3.0, 3.5, 3.0);
  p->OnEstimateZVal = [](TObject*, double x, double y, int, int, double& z, std::uint8_t&) { z = Surface(x, y); };
  p->CreateHandle();
  return p;
}

// The demonstration's response plot (417 x 305, 42 x 30 pivots) for k on the first training set.
std::unique_ptr<TContourPlot> ResponsePlot(TTestHost& host, TDemoWorkflow& flow, int k) {
  // Sets k and local model 0 on the shared workflow before the plot is built. The handler captures
  // flow by reference, so flow must outlive the plot.
  flow.ChangeK(k);
  flow.ChangeLocalModel(0);
  auto p = std::make_unique<TContourPlot>(nullptr, &host);
  p->SetBounds(0, 0, 417, 305);
  p->SetCaption("MemBL Response, k = " + std::to_string(k));
  p->SetNumPivotsX(41);
  p->SetNumPivotsY(29);
  p->SetPivotResolution(205);
  p->SetIsoLow(0.5);
  p->SetIsoHigh(2.5);
  p->SetIsoDist(0.1);
  // 64 colours graded from red through white to blue.
  p->SurfaceColors().FillGradient(64, {0xFF0000, 0xFFFFFF, 0x0000FF});
  const TPlotRange r = TrainingDataRange(flow.TrnData());
  p->SetRange(r.XLow, r.YLow, r.XHigh, r.YHigh);
  p->OnEstimateZVal = [&flow](TObject*, double x, double y, int, int, double& z, std::uint8_t&) {
    z = flow.Estimate(x, y);
  };
  p->CreateHandle();
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "docs/contour.png";
  TTestHost host;
  // Five plots at a 305-pixel step from x 5 end at 5 + 4·305 + 300 = 1525, inside the 1530 width.
  TBitmap page(1530, 590);
  page.Fill(0xF0F0F0);
  TCanvas& c = page.Canvas();

  const std::pair<TContourPlotMode, const char*> modes[] = {
      {TContourPlotMode::cpmColorSurface, "cpmColorSurface"},
      {TContourPlotMode::cpmColorSurfNoIp, "cpmColorSurfNoIp"},
      {TContourPlotMode::cpmColorSurfNoIpTransp, "cpmColorSurfNoIpTransp"},
      {TContourPlotMode::cpmDots, "cpmDots"},
      {TContourPlotMode::cpmMonoDots, "cpmMonoDots"}};
  int left = 5;
  for (const auto& [mode, name] : modes) {
    auto p = AnalyticPlot(host, mode, name);
    c.Draw(left, 5, p->ControlBitmap());
    left += 305;
  }

  // Masks: a hidden disc, two class bands (red 11, blue 14) and a highlighted square.
  auto masks = AnalyticPlot(host, TContourPlotMode::cpmColorSurface, "masks: 1, 11, 14, 255");
  masks->OnEstimateZVal = [](TObject*, double x, double y, int, int, double& z, std::uint8_t& m) {
    z = Surface(x, y);
    // The first matching test wins: the disc (r² < 1.2) gives 1, y > 2.2 gives 11, y < -2.2 gives
    // 14, and the square gives 255. For example, (2.5, 1) lies outside the disc and the bands, so
    // it gets 255.
    m = x * x + y * y < 1.2 ? 1 : y > 2.2 ? 11 : y < -2.2 ? 14 : (x > 1.8 && x < 3 && y > 0 && y < 1.5) ? 255 : 0;
  };
  auto scale = std::make_unique<TColorScale>(nullptr, &host);
  scale->SetOrientation(TColScaleOrientation::csoVertical);
  scale->SetBounds(0, 0, 100, 240);
  scale->SetMarginRight(40);
  scale->SetCaption("z");
  masks->SetAttachedColorScale(scale.get());
  masks->SurfaceColors().FillGradient(0, {0x400020, 0xEF1200, 0x00FF18, 0x00F6FF, 0x000040});
  scale->CreateHandle();
  // AnalyticPlot already created the handle with the plain surface handler, so the plot is
  // recalculated once the mask handler, colours and scale are in place.
  masks->Recalculate();
  c.Draw(5, 275, masks->ControlBitmap());
  c.Draw(310, 275, scale->Screen());

  TDemoWorkflow flow;
  flow.GenerateData();
  flow.LoadLearner();
  // Both plots share flow, and the next ResponsePlot call changes k. That is why each bitmap is
  // drawn right after its plot is created.
  auto k1 = ResponsePlot(host, flow, 1);
  c.Draw(415, 275, k1->ControlBitmap());
  auto k15 = ResponsePlot(host, flow, 15);
  c.Draw(415 + 422, 275, k15->ControlBitmap());

  if (!SavePng(page, out)) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
