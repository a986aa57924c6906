/*
 * Draws each plot into an off-screen bitmap and then presents it. TPlotBase::Paint fills the
 * background, writes the caption and lets two TScale objects draw the axes. It then whitens the
 * chart area, hands it to the subclass's PaintArea and draws the frame last. TROrovi keeps a list
 * of coloured marks and can fit its ranges to them. TContourPlot fills a grid of pivot values
 * through OnEstimateZVal and colours every area pixel from a bilinear blend of the four pivots
 * around it. Its setters call Recalculate, which marks the grid stale and repaints; the estimation
 * pass itself runs inside PaintArea. Painting stays off until CreateWnd or SuppressPaint(false),
 * and Paint does nothing without a window handle.
 */
#include "app/plots_standin.hpp"

#include <algorithm>
#include <cmath>

#include "base/marks.hpp"
#include "base/rounding.hpp"
#include "platform/picture.hpp"

namespace zyl::standin {

TPlotBase::TPlotBase(TComponent* AOwner, IHost* AHost)
    : TCustomControl(AOwner, AHost),
      FScaleX(std::make_unique<TScale>(nullptr, &Host())),
      FScaleY(std::make_unique<TScale>(nullptr, &Host())) {
  SetTabStop(false);
  // These scale types only hold until the first paint, because PaintAxes sets other types on every
  // paint.
  FScaleX->SetScaleType(TScaleType::sctXB);
  FScaleY->SetScaleType(TScaleType::sctYL);
  for (TScale* s : {FScaleX.get(), FScaleY.get()}) {
    s->SetTransparent(true);
    s->SetFrameStyle(TFrameStyle::fsNone);
    s->SetDecPlaces(-2);
    s->SetMinTicks(3);
  }
}

TPlotBase::~TPlotBase() = default;

void TPlotBase::CreateWnd() { FSuppressed = false; }

void TPlotBase::SuppressPaint(bool Value) {
  if (Value == FSuppressed) return;
  FSuppressed = Value;
  // Switching painting back on repaints at once, so changes made while it was off show up.
  if (!Value) Paint();
}

void TPlotBase::WorldToPixel(int, double X, double Y, int& PX, int& PY) const {
  const double w = Width() - MarginLeft() - MarginRight(), h = Height() - MarginTop() - MarginBottom();
  PX = Round(MarginLeft() + (X - FX.RangeLow()) * w / (FX.RangeHigh() - FX.RangeLow()));
  PY = Round(Height() - MarginBottom() - (Y - FY.RangeLow()) * h / (FY.RangeHigh() - FY.RangeLow()));
}

bool TPlotBase::SaveToPng(const std::string& Path) const { return SavePng(FControlBitmap, Path); }

void TPlotBase::Paint() {
  if (FSuppressed || !HandleAllocated()) return;
  FControlBitmap.SetSize(Width(), Height());
  TCanvas& c = FControlBitmap.Canvas();
  c.Pen = TPen{};
  c.Pen.Color = clBtnFace;
  c.Brush.Color = clBtnFace;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Rectangle(0, 0, Width(), Height());
  c.Font = Font();
  c.Brush.Style = TBrushStyle::bsClear;
  // The caption is right-aligned with the chart area's right edge, 16 pixels above its top.
  c.TextOut(Width() - MarginRight() - c.TextWidth(FCaption), MarginTop() - 16, FCaption);
  PaintAxes(c);
  c.Pen = TPen{};
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = clWhite;
  // The +1 makes the rectangle cover the area's right and bottom edges as well. This white fill
  // comes after the axes, so any part of a scale reaching into the area is hidden.
  c.Rectangle(MarginLeft(), MarginTop(), Width() - MarginRight() + 1, Height() - MarginBottom() + 1);
  PaintArea(c);
  c.Pen = TPen{};
  c.Brush.Style = TBrushStyle::bsClear;
  // The frame is drawn after PaintArea so that marks or surface pixels on the edge cannot cover
  // it.
  c.Rectangle(MarginLeft(), MarginTop(), Width() - MarginRight() + 1, Height() - MarginBottom() + 1);
  Screen() = FControlBitmap;
  Present();
}

void TPlotBase::PaintAxes(TCanvas& c) {
  TFont f = Font();
  // Axis labels use the control's font at 11 pixels.
  f.Height = 11;
  const int W = Width(), H = Height();
  FScaleX->SetBounds(0, 0, W, H);
  FScaleX->SetMarginLeft(MarginLeft());
  FScaleX->SetMarginRight(MarginRight() - 1);
  FScaleX->SetMarginBottom(H - MarginBottom() - 1 - 0);
  FScaleX->SetMarginTop(H - MarginBottom());
  FScaleY->SetBounds(0, 0, W, H);
  FScaleY->SetMarginTop(MarginTop());
  FScaleY->SetMarginBottom(MarginBottom() - 1);
  FScaleY->SetMarginRight(W - MarginLeft() - 1);
  FScaleY->SetMarginLeft(0);
  // The margins and types are set again on every paint, so a resize or a change of margins is
  // picked up without extra calls.
  FScaleX->SetScaleType(TScaleType::sctXT);
  FScaleY->SetScaleType(TScaleType::sctYR);
  FScaleX->SetRange(FX.RangeLow(), FX.RangeHigh());
  FScaleY->SetRange(FY.RangeLow(), FY.RangeHigh());
  for (TScale* s : {FScaleX.get(), FScaleY.get()}) {
    s->SetFont(f);
    s->SetTarget(&c);
    s->RenderNow();
  }
}

// The layer argument is ignored. Example with Margin 5: marks at x 2..6 give 1.8..6.2, and a
// single x of 3 is first widened to 2..4 and then becomes 1.9..4.1.
void TROrovi::AutoRange(int, double Margin) {
  if (FMarks.empty()) {
    // With no marks, both axes are reset and get -1.1..1.1, which is the ±1 range widened by 5
    // percent.
    FX = {};
    FY = {};
    FX.SetRangeLow(-1.1), FX.SetRangeHigh(1.1), FY.SetRangeLow(-1.1), FY.SetRangeHigh(1.1);
    Paint();
    return;
  }
  double lo[2] = {1.7e308, 1.7e308}, hi[2] = {-1.7e308, -1.7e308};
  for (const TMark& m : FMarks) {
    lo[0] = std::min(lo[0], m.X), hi[0] = std::max(hi[0], m.X);
    lo[1] = std::min(lo[1], m.Y), hi[1] = std::max(hi[1], m.Y);
  }
  TAxisRange* axes[2] = {&FX, &FY};
  for (int a = 0; a < 2; ++a) {
    if (lo[a] == hi[a]) lo[a] -= 1.0, hi[a] += 1.0;
    if (Margin > 0.0) {
      const double e = Margin / 100.0 * (hi[a] - lo[a]);
      lo[a] -= e;
      hi[a] += e;
    }
    axes[a]->SetRangeLow(lo[a]);
    axes[a]->SetRangeHigh(hi[a]);
  }
  Paint();
}

void TROrovi::PaintArea(TCanvas& c) {
  c.Pen = TPen{};
  for (const TMark& m : FMarks) {
    int x = 0, y = 0;
    // Marks always use the layer-1 mapping; WorldToPixel ignores the layer anyway.
    WorldToPixel(1, m.X, m.Y, x, y);
    c.Pen.Color = m.Color;
    c.Brush.Color = m.Color;
    c.Brush.Style = TBrushStyle::bsSolid;
    PaintMark(c, m.Type, x, y);
  }
}

TContourPlot::TContourPlot(TComponent* AOwner, IHost* AHost) : TPlotBase(AOwner, AHost), FSurfaceColors(this) {
  FX.SetRangeLow(-5.2), FX.SetRangeHigh(5.2), FY.SetRangeLow(-5.2), FY.SetRangeHigh(5.2);
  // A change of the colour table re-estimates and repaints the surface just like a change of the
  // iso range.
  FSurfaceColors.OnChange = [this](TObject*) { Recalculate(); };
}

void TContourPlot::SetIsoLow(double v) {
  if (v == FIsoLow) return;
  FIsoLow = v;
  // Keeps FIsoLow below FIsoHigh: setting the low end to 3 while the high end is 1 moves the high
  // end to 4. SetIsoHigh does the mirror image.
  if (FIsoHigh <= v) FIsoHigh = v + 1;
  Recalculate();
}

void TContourPlot::SetIsoHigh(double v) {
  if (v == FIsoHigh) return;
  FIsoHigh = v;
  if (v <= FIsoLow) FIsoLow = v - 1;
  Recalculate();
}

void TContourPlot::SetIsoDist(double v) {
  if (v == FIsoDist) return;
  FIsoDist = v;
  Recalculate();
}

void TContourPlot::SetRange(double XLow, double YLow, double XHigh, double YHigh) {
  FX.SetRangeLow(XLow), FX.SetRangeHigh(XHigh), FY.SetRangeLow(YLow), FY.SetRangeHigh(YHigh);
  Recalculate();
}

void TContourPlot::SetNumPivotsX(int v) { FNX = std::clamp(v, 2, 1000); }
void TContourPlot::SetNumPivotsY(int v) { FNY = std::clamp(v, 2, 1000); }
// The longer side of the chart area gets v / 5 + 1 pivots and the shorter side a proportional
// count. Example: an area of 347 x 245 with v = 205 gives FNX = 42 and FNY = Round(41 * 245 / 347)
// + 1 = 30. The area is read from the current size and margins, so these must be set first.
void TContourPlot::SetPivotResolution(int v) {
  v = std::clamp(v, 10, 5000);
  const double w = std::max(1, Width() - MarginLeft() - MarginRight()), h = std::max(1, Height() - MarginTop() - MarginBottom());
  if (w < h) {
    FNY = v / 5 + 1;
    FNX = Round(v / 5.0 * w / h) + 1;
  } else {
    FNX = v / 5 + 1;
    FNY = Round(v / 5.0 * h / w) + 1;
  }
}

double TContourPlot::ZValue(int i, int j) const {
  // The grid holds column after column, with j running fastest. Before the first pass, or after a
  // count change without a new pass, the size test fails and every pivot reads as 0.
  if (i < 1 || i > FNX || j < 1 || j > FNY || FZ.size() != static_cast<std::size_t>(FNX * FNY)) return 0.0;
  return FZ[static_cast<std::size_t>((i - 1) * FNY + (j - 1))];
}

void TContourPlot::Recalculate() {
  FStale = true;
  // A call that arrives during a pass, through ProcessMessages, only asks for another pass instead
  // of painting from inside the running one.
  if (FRunning) FAgain = true;
  else Paint();
}

void TContourPlot::EstimationPass() {
  if (FRunning) {
    FAgain = true;
    return;
  }
  FRunning = true;
  struct TEnd {
    bool& Running;
    // FRunning is cleared on every way out of the pass, including an exception thrown by the
    // callback.
    ~TEnd() { Running = false; }
  } end{FRunning};
  do {
    FAgain = false;
    FStale = false;
    FZ.assign(static_cast<std::size_t>(FNX * FNY), 0.0);
    FMask.assign(FZ.size(), 0);
    for (int i = 1; i <= FNX; ++i) {
      // Pending events are handled before each column. If one of them called Recalculate, the
      // column loop stops and the outer loop starts over with a zeroed grid.
      Host().ProcessMessages();
      if (FAgain) break;
      // i = 1 lands on the low end and i = FNX on the high end. With 42 pivots over -5.2..5.2 the
      // step is 10.4 / 41, about 0.254.
      const double x = (FX.RangeHigh() - FX.RangeLow()) * (i - 1) / (FNX - 1) + FX.RangeLow();
      for (int j = 1; j <= FNY; ++j) {
        const double y = (FY.RangeHigh() - FY.RangeLow()) * (j - 1) / (FNY - 1) + FY.RangeLow();
        const std::size_t n = static_cast<std::size_t>((i - 1) * FNY + (j - 1));
        if (OnEstimateZVal) OnEstimateZVal(this, x, y, i, j, FZ[n], FMask[n]);
      }
    }
  } while (FAgain);
}

void TContourPlot::PaintArea(TCanvas& c) {
  if (FStale) EstimationPass();
  // If the counts changed after the last pass, the grid no longer matches them and the area stays
  // white.
  if (FZ.size() != static_cast<std::size_t>(FNX * FNY)) return;
  const int l = MarginLeft(), t = MarginTop(), r = Width() - MarginRight(), b = Height() - MarginBottom();
  const auto colors = FSurfaceColors.Colors();
  const int n = static_cast<int>(colors.size());
  for (int py = t; py <= b; ++py) {
    // The bottom row maps to pivot row 0 and the top row to FNY - 1. The j cap below keeps j + 1
    // inside the grid, so the top row uses j = FNY - 2 with fy = 1.
    const double v = static_cast<double>(b - py) / std::max(1, b - t) * (FNY - 1);
    const int j = std::min(static_cast<int>(v), FNY - 2);
    const double fy = v - j;
    for (int px = l; px <= r; ++px) {
      const double u = static_cast<double>(px - l) / std::max(1, r - l) * (FNX - 1);
      const int i = std::min(static_cast<int>(u), FNX - 2);
      const double fx = u - i;
      const auto z = [&](int a, int bb) { return FZ[static_cast<std::size_t>(a * FNY + bb)]; };
      const double zz = (1 - fx) * ((1 - fy) * z(i, j) + fy * z(i, j + 1)) + fx * ((1 - fy) * z(i + 1, j) + fy * z(i + 1, j + 1));
      // Maps the blended value onto colour 1..n over the iso range. With 100 colours and an iso
      // range of -1..1, z = 0 gives colour 50; values outside the range take the first or last
      // colour.
      const int k = std::clamp(Round((zz - FIsoLow) / (FIsoHigh - FIsoLow) * n), 1, n);
      c.SetPixel(px, py, colors[static_cast<std::size_t>(k - 1)]);
    }
  }
}

}  // namespace zyl::standin
