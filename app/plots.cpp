/*
 * Builds the stored layout of the two plots, draws a training set as coloured marks, and hands the
 * chart's ranges to the response plot. It also finds the row nearest a pixel and shows the
 * neighbours behind an estimate. TNeighbourView ties these together: Show asks the workflow for
 * the neighbourhood at a world point, keeps it, and sets crosshair 1 on both plots. While a
 * neighbourhood is shown, the chart's OnDataRendered handler rings its rows on every render.
 * Refresh re-runs Show at the kept point, so the rings follow a new k, model or set.
 */
#include "app/plots.hpp"

#include <cmath>

#include "app/workflow.hpp"

namespace zyl {

// The window's font: "Tahoma", 13 pixels high; controls take it as their parent font.
TFont FormFont() {
  TFont f;
  f.Name = "Tahoma";
  f.Height = 13;
  return f;
}

namespace {

// What both plots share: fonts, caption placement, shadow and text settings.
void SetUpPlotFrame(TCustomROrovi& c, const std::string& Caption, int Left) {
  c.SetFont(FormFont());
  c.SetTabStop(false);
  // Both plots are 417 × 305 pixels at top 61; Left alone tells them apart: 11 for the training
  // chart and 443 for the response plot.
  c.SetBounds(Left, 61, 417, 305);
  c.SetMarginRight(20);
  c.SetMarginTop(20);
  c.SetMarginBottom(40);
  c.SetClassDefault(0);
  c.SetIsometric(false);
  c.SetCaption(Caption);
  c.SetCaptionAlignment(TAlignment::taRightJustify);
  c.SetCaptionAnchorHoriz(TCaptionAnchorHoriz::cahChartRight);
  c.SetCaptionAnchorVert(TCaptionAnchorVert::cavChartTop);
  c.SetCaptionPosX(0);
  c.SetCaptionPosY(-16);
  c.SetCaptionTrim(100);
  c.SetShadowStyle(TShadowStyle::ssFlying);
  c.SetShadowColor(clGrayText);
  c.SetShadowBakColor(clBtnFace);
  TFont text;
  text.Name = "Tahoma";
  text.Height = 11;
  c.SetTextFont(text);
  c.SetTextBkStyle(TTextBkg::tbClear);
  c.SetTextAlignment(TAlignment::taCenter);
}

// The first pair of axes: numeric labels in "Tahoma" 11 px, captions below the x axis and above
// the y axis; the calendar formats are stored though numeric labels never show them.
void SetUpAxis(TScaleProps& a, bool Vertical) {
  a.SetVisible(true);
  a.SetLabelType(TFigType::ftNum);
  a.SetDecPlaces(-2);
  a.SetMinTicks(3);
  a.SetMinRange(1e-10);
  a.SetShortTicks(true);
  a.SetLogarithmic(false);
  a.SetColorScale(clBlack);
  TFont f;
  f.Name = "Tahoma";
  f.Height = 11;
  a.SetFont(f);
  a.SetCaptionPosX(0);
  a.SetCaptionPosY(Vertical ? -16 : 22);
  a.SetCaptionAnchor(Vertical ? TScaleUnitAnchor::uaSclTopLft : TScaleUnitAnchor::uaSclCenter);
  a.SetCaptionAlignment(Vertical ? TAlignment::taLeftJustify : TAlignment::taCenter);
  TDTLabel& d = a.DateFormat();
  d.SetTimeFormat(TTimeFormat::tfHHMMSS);
  d.SetDateSeparator('-');
  d.SetTimeSeparator(':');
  d.SetYearLength(TYearLength::ylYYYY);
  d.SetMonthName(true);
  d.SetDateOrder(TDateOrder::doDDMMYY);
  d.SetDateForTime(TDateForTime::dtOnePerDay);
}

}  // namespace

void SetUpTrainingChart(TROrovi& c) {
  c.SetName("RCTrnData");
  SetUpPlotFrame(c, "Training Data", 11);
  c.SetAutoRedraw(true);
  c.SetAllocSize(1000);
  c.SetAvoidDuplicateMarks(false);
  c.SetMinDupMarkDist(1);
  c.SetGridStyle(GridStyleType::gsNone);
  c.SetMouseAction(TMouseActMode::maNone);
  c.SetMouseCursorFixed(true);
  c.SetMouseTraceColor(clWhite);
  c.SetMouseTraceInvert(true);
  c.SetPanGridDx(1.0);
  c.SetPanGridDy(1.0);
  // Crosshairs 1 to 4 each sit on their own layer and start off; PlaceCrossHair later switches on
  // only crosshair 1.
  for (int i = 1; i <= 4; ++i) {
    TCrossHair& h = c.CrossHair(i);
    h.SetMode(TCrossHMode::chOff);
    h.SetColor(clRed);
    h.SetLineType(TPenStyle::psDashDotDot);
    h.SetLineWid(1);
    h.SetLayer(i);
  }
  c.JointLayers().SetXControlledBy(1, 1);
  c.JointLayers().SetYControlledBy(1, 1);
  c.JointLayers().SetXControlledBy(2, 2);
  c.JointLayers().SetYControlledBy(2, 2);
  TBakGndImg& bg = c.BackGroundImg();
  bg.SetName("");
  bg.SetFillMode(TBkgFill::bfStretch);
  bg.SetAreaMode(TBGAreaMode::bamNone);
  bg.SetAreaColor(0xDDDDDD);
  bg.SetAreaLeft(-1.0);
  bg.SetAreaRight(1.0);
  bg.SetAreaTop(1.0);
  bg.SetAreaBottom(-1.0);
  SetUpAxis(c.Scale1X(), false);
  SetUpAxis(c.Scale1Y(), true);
  // These 0 .. 1 ranges hold only until data are plotted; PlotTrainingData then fits them with
  // AutoRange.
  c.Scale1X().SetRangeLow(0.0);
  c.Scale1X().SetRangeHigh(1.0);
  c.Scale1Y().SetRangeLow(0.0);
  c.Scale1Y().SetRangeHigh(1.0);
  for (TScaleProps* a : {static_cast<TScaleProps*>(&c.Scale2X()), static_cast<TScaleProps*>(&c.Scale2Y())}) {
    a->SetVisible(false);
    a->SetColorScale(clMaroon);
  }
}

void SetUpResponsePlot(TContourPlot& p) {
  p.SetName("CPlotResponse");
  SetUpPlotFrame(p, "MemBL Response", 443);
  p.SetMarginLeft(50);
  p.SetChartColor(clWhite);
  p.SetChartFrameColor(clBlack);
  p.CrossHair().SetMode(TCrossHMode::chOff);
  p.SetEnabled(true);
  p.SetIsoLow(-1.0);
  p.SetIsoHigh(1.0);
  p.SetIsoDist(0.1);
  p.SetMouseAction(TMouseActMode::maPan);
  p.SetNumPivotsX(41);
  p.SetNumPivotsY(29);
  p.SetPivotResolution(205);
  SetUpAxis(p.ScaleX(), false);
  SetUpAxis(p.ScaleY(), true);
  // The arguments are x low, y low, x high, y high, the same order TakeChartRanges uses.
  p.SetRange(-5.2, -5.2, 5.2, 5.2);
  p.SetPlotMode(TContourPlotMode::cpmColorSurface);
  p.SetShadowWidth(0);
}

void PlotTrainingData(const TDataTable& Data, TROrovi& Chart) {
  // Painting is held off while the marks are cleared and added again, then released once at the
  // end.
  Chart.SuppressPaint(true);
  Chart.ClearItems();
  // Rows are numbered from 1; columns 1 and 2 are x and y, and the row's attribute picks the class
  // colour.
  for (int i = 1; i <= Data.NrOfRows(); ++i) {
    Chart.SetDataColor(ClassColor(Data.RowAttrib(i)));
    Chart.AddMark(26, Data.Entry(1, i), Data.Entry(2, i));
  }
  Chart.AutoRange(0, 5);
  Chart.SuppressPaint(false);
}

void TakeChartRanges(TROrovi& Chart, TContourPlot& Plot) {
  Plot.SetRange(Chart.Scale1X().RangeLow(), Chart.Scale1Y().RangeLow(), Chart.Scale1X().RangeHigh(),
                Chart.Scale1Y().RangeHigh());
}

TColor TargetColor(double Target, const TColorArray& Gradient, const TResponseLook& Look) {
  // With a class look, a target of exactly 1.0 takes ClassColors[0] and 2.0 takes ClassColors[1].
  // Any other value, such as 1.5, takes its gradient colour from its place in the look's iso
  // range.
  if (Look.Classes() && (Target == 1.0 || Target == 2.0)) return ClassColors[Target == 2.0 ? 1 : 0];
  return Gradient.GetColor(contour::SurfaceColorIndex(Target, Look.IsoLow, Look.IsoHigh, Gradient.Size()));
}

void PlotTrainingSet(const TDataTable& Set, const TColorArray& Gradient, const TResponseLook& Look, TROrovi& Chart,
                     bool FitRanges) {
  Chart.SuppressPaint(true);
  Chart.ClearItems();
  for (int i = 1; i <= Set.NrOfRows(); ++i) {
    Chart.SetDataColor(TargetColor(Set.Entry(3, i), Gradient, Look));
    Chart.AddMark(26, Set.Entry(1, i), Set.Entry(2, i));
  }
  // Edits pass false, so the ranges stay put and the view does not jump when a point is added or
  // removed.
  if (FitRanges) Chart.AutoRange(0, 5);
  Chart.SuppressPaint(false);
}

void ApplyLook(const TResponseLook& Look, TContourPlot& Plot) {
  Plot.SetIsoLow(Look.IsoLow);
  Plot.SetIsoHigh(Look.IsoHigh);
  Plot.SetIsoDist(Look.IsoDist);
}

// Both edges are inclusive: X equal to MarginLeft + ChartAreaWidth still counts as inside.
bool InChartArea(const TCustomROrovi& Chart, int X, int Y) {
  return X >= Chart.MarginLeft() && X <= Chart.MarginLeft() + Chart.ChartAreaWidth() && Y >= Chart.MarginTop() &&
         Y <= Chart.MarginTop() + Chart.ChartAreaHeight();
}

int PointNear(const TCustomROrovi& Chart, const TDataTable& Set, int X, int Y, int Within) {
  int best = 0;
  // Starting at Within² admits only points inside a circle of that radius. With Within 6, an
  // offset of (3, 4) gives 25 ≤ 36 and is taken, while (5, 5) gives 50 and is rejected although it
  // passes the box test.
  long long bestD = static_cast<long long>(Within) * Within;
  for (int i = 1; i <= Set.NrOfRows(); ++i) {
    int px = 0, py = 0;
    Chart.WorldToPixel(1, Set.Entry(1, i), Set.Entry(2, i), px, py);
    const long long dx = static_cast<long long>(px) - X, dy = static_cast<long long>(py) - Y;
    if (std::llabs(dx) > Within || std::llabs(dy) > Within) continue;
    const long long d = dx * dx + dy * dy;
    // With <=, the later of two equally near rows wins; 0 is returned when no row qualifies, since
    // real rows start at 1.
    if (d <= bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

void DrawNeighbourRings(const TCustomROrovi& Chart, const TDataTable& Set, const TIntArray& Rows, TCanvas& Canvas,
                        int Top, int Left) {
  // Mark 26 covers 5 x 5 pixels around its point; the ring keeps two pixels clear of it.
  constexpr int Radius = 5;
  Canvas.Pen.Color = clBlack;
  Canvas.Pen.Width = 1;
  Canvas.Pen.Style = TPenStyle::psSolid;
  Canvas.Pen.Mode = TPenMode::pmCopy;
  Canvas.Brush.Style = TBrushStyle::bsClear;
  for (const int row : Rows) {
    // Row numbers outside the table are skipped, not drawn.
    if (row < 1 || row > Set.NrOfRows()) continue;
    int px = 0, py = 0;
    Chart.WorldToPixel(1, Set.Entry(1, row), Set.Entry(2, row), px, py);
    // Pixel positions are shifted by the Left and Top passed in, and rings whose centre lies more
    // than Radius beyond the chart area are skipped.
    const long long x = static_cast<long long>(px) - Left, y = static_cast<long long>(py) - Top;
    if (x < -Radius || y < -Radius || x > Chart.ChartAreaWidth() + Radius || y > Chart.ChartAreaHeight() + Radius) continue;
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    // The box runs from cx − 5 to cx + 6, so the ring is centred on the mark.
    Canvas.Ellipse(cx - Radius, cy - Radius, cx + Radius + 1, cy + Radius + 1);
  }
  // Restores a solid brush for whatever the chart draws next.
  Canvas.Brush.Style = TBrushStyle::bsSolid;
}

bool PlaceCrossHair(TCustomROrovi& Chart, bool On, double X, double Y) {
  TCrossHair& c = Chart.CrossHair(1);
  const TCrossHMode mode = On ? TCrossHMode::chBoth : TCrossHMode::chOff;
  // Returns false when nothing would change: the mode is the same and the crosshair is either off
  // or already at (X, Y). This lets callers skip a repaint.
  if (c.Mode() == mode && (!On || (c.PosX() == X && c.PosY() == Y))) return false;
  // OnChange is moved out so the three setters do not fire it, then put back.
  TNotifyEvent keep = std::move(c.OnChange);  // the caller repaints once
  c.SetMode(mode);
  c.SetPosX(X);
  c.SetPosY(Y);
  c.OnChange = std::move(keep);
  return true;
}

TNeighbourView::TNeighbourView(TDemoWorkflow& Flow, TROrovi& Chart, TContourPlot& Plot)
    : FFlow(Flow), FChart(Chart), FPlot(Plot) {
  // Rings are drawn only while a neighbourhood is shown, using the rows kept by the last Show.
  FChart.OnDataRendered = [this](TObject*, TCanvas& Canvas, int Top, int Left) {
    if (FShown) DrawNeighbourRings(FChart, FFlow.MBL1().TrainData(), FCurrent.Rows, Canvas, Top, Left);
  };
}

const TNeighbourhood& TNeighbourView::Show(double X, double Y) {
  FCurrent = FFlow.Neighbourhood(X, Y);
  FShown = true;
  (void)PlaceCrossHair(FChart, true, X, Y);
  FChart.Repaint();
  if (PlaceCrossHair(FPlot, true, X, Y)) FPlot.Repaint();
  return FCurrent;
}

void TNeighbourView::Hide() {
  // Hiding twice is a no-op; the kept rows are cleared so a later render draws no rings.
  if (!FShown) return;
  FShown = false;
  FCurrent.Rows.clear();
  if (PlaceCrossHair(FChart, false, 0.0, 0.0)) FChart.Repaint();
  if (PlaceCrossHair(FPlot, false, 0.0, 0.0)) FPlot.Repaint();
}

void TNeighbourView::Refresh() {
  // Recomputes the neighbourhood at the last shown point; nothing happens while hidden.
  if (FShown) (void)Show(FCurrent.X, FCurrent.Y);
}

}  // namespace zyl
