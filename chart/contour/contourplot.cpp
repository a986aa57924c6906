// TContourPlot: pivot grid, estimation pass, properties and the paint routine. The raster
// passes themselves live in surface.cpp.
#include "chart/contour/contourplot.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/rounding.hpp"
#include "platform/host.hpp"

namespace zyl {

namespace {

// Bounds for the pivot counts. SetNumPivotsX and SetNumPivotsY clamp into both of them. The
// constructor and SetPivotResolution apply only the lower bound, so SetPivotResolution can give
// more than 1000 pivots on a side.
constexpr int MinPivots = 2, MaxPivots = 1000;

// The sixteen basic colours, the first entries of the mask colours from mask 2 on.
constexpr TColor BasicColors[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                    0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                    0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

}  // namespace

// ---- construction -------------------------------------------------------------------------------

TContourPlot::TContourPlot(TComponent* AOwner, IHost* AHost)
    : TCustomROrovi(AOwner, AHost),
      FZ(std::make_unique<TMatrix>(this)),
      FMask(std::make_unique<TByteMatrix>(this)),
      FSurfaceColors(std::make_unique<TColorArray>(this)),
      FMaskColors(std::make_unique<TColorArray>(this)) {
  // Reads outside the grid then return mask 1, the hidden value.
  FMask->SetDefaultValue(1);
  // The attached scale is updated first so that it shows the new colours. The surface is then
  // marked stale, because its colours are painted into the plot bitmap and a plain repaint would
  // show the old ones.
  FSurfaceColors->OnChange = [this](TObject*) {
    UpdateColorScale();
    SetStale();
    Paint();
  };
  HookTextLabels();
  // The plot area at construction, div 5 (42 x 28 on the new control).
  FNumPivotsX = std::max((Width() - MarginLeft() - MarginRight()) / 5, MinPivots);
  FNumPivotsY = std::max((Height() - MarginTop() - MarginBottom()) / 5, MinPivots);
  // FReady is still false here, so the Paint calls made by RebuildGrids and by the setters below
  // do nothing until construction has finished.
  RebuildGrids();
  InitMaskColors();
  SetIsometric(false);
  SetGridStyle(GridStyleType::gsPoints);
  SetPanGridDx(1.0);
  SetPanGridDy(1.0);
  SetPanGridOffsX(0.0);
  SetPanGridOffsY(0.0);
  ShowAxesOfLayerOnly(1);
  SetLayerRange(1, false, false, -5.2, -5.2, 5.2, 5.2);
  // Set again after the setters, so the first paint once the plot is ready estimates the grid
  // whatever the setters left behind.
  FStale = true;
  FReady = true;
}

TContourPlot::~TContourPlot() {
  // These handlers capture this. Clearing them stops a change made while members or the base chart
  // are torn down from calling back into a plot that is partly destroyed.
  FSurfaceColors->OnChange = nullptr;
  for (int i = 1; i <= NumTextLabels; ++i) TextLabel(i).OnChange = nullptr;
}

void TContourPlot::InitMaskColors() {
  FMaskColors->SetSize(255);
  FMaskColors->FillGradient(0, {0x000000, 0xFF0000, 0x008000, 0x0000FF, 0x00FFFF, 0xFFFFFF});
  // Overwrites entries 2..17 of the gradient with BasicColors in order, so mask 2 takes
  // BasicColors[0] and mask 17 takes BasicColors[15].
  for (int k = 0; k < 16; ++k) FMaskColors->SetColor(k + 2, BasicColors[k]);
}

// The text labels are drawn into the plot bitmap, so a change of one re-renders the plot.
void TContourPlot::HookTextLabels() {
  for (int i = 1; i <= NumTextLabels; ++i)
    TextLabel(i).OnChange = [this](TObject*) {
      SetStale();
      Paint();
    };
}

void TContourPlot::SetStale() {
  FStale = true;
  // The serial lets a render that is running tell whether anything made the plot stale while it
  // ran (see RenderDataIntoBitmap).
  ++FStaleSerial;
}

// ---- pivot grid ---------------------------------------------------------------------------------

void TContourPlot::RebuildGrids() {
  // The new z matrix is built before it replaces FZ. Bumping FGridSerial makes EstimationPass and
  // the surface passes, which hold raw column pointers, stop at their next check. The mask grid is
  // resized and zeroed in place, which is where masks from earlier passes are lost.
  auto z = std::make_unique<TMatrix>(this);
  z->Resize(FNumPivotsX, FNumPivotsY);
  FMask->SetSize(FNumPivotsX, FNumPivotsY);
  FMask->FillAll(0);
  FZ = std::move(z);
  ++FGridSerial;
  SetStale();
  Paint();
}

void TContourPlot::SetNumPivotsX(int v) {
  FNumPivotsX = std::clamp(v, MinPivots, MaxPivots);
  RebuildGrids();
}

void TContourPlot::SetNumPivotsY(int v) {
  FNumPivotsY = std::clamp(v, MinPivots, MaxPivots);
  RebuildGrids();
}

// For example, 42 x 28 pivots give 5 x 42 = 210.
int TContourPlot::PivotResolution() const { return 5 * std::max(FNumPivotsX, FNumPivotsY); }

void TContourPlot::SetPivotResolution(int r) {
  r = std::clamp(r, 10, 5000);
  // A side without positive size counts as one pixel: the ratio of the sides then stays within
  // 0..1 for the shorter one, and both counts come out usable whatever the margins.
  const double w = std::max(0.0 + Width() - MarginLeft() - MarginRight(), 1.0);
  const double h = std::max(0.0 + Height() - MarginTop() - MarginBottom(), 1.0);
  const double fifth = r / 5.0;
  int nx, ny;
  // Equal sides take the else branch. Example: r = 210 on a 280 x 200 area gives nx = 42 + 1 = 43
  // and ny = Round(42 x 200 / 280) + 1 = 31.
  if (w < h) {
    ny = r / 5 + 1;
    nx = Round(fifth * w / h) + 1;
  } else {
    nx = r / 5 + 1;
    ny = Round(fifth * h / w) + 1;
  }
  FNumPivotsX = std::max(nx, MinPivots);
  FNumPivotsY = std::max(ny, MinPivots);
  RebuildGrids();
}

bool TContourPlot::EstimationPass(double XLow, double YLow, double XHigh, double YHigh) {
  // Sentinels that the first stored z replaces. They stay in place only if the pass returns early.
  FLargestZ = -1.7e308;
  FSmallestZ = 1.7e308;
  const unsigned grid = FGridSerial;
  const int nx = FNumPivotsX, ny = FNumPivotsY;
  const int s = contour::ProgressStep(nx);
  for (int i = 1; i <= nx; ++i) {
    // Only every s-th column reports progress and yields to the host. Host events may rebuild the
    // grid, so the serial is checked right after.
    if (i % s == 0) {
      if (OnProgress) OnProgress(this, Round(100.0 * i / nx));
      Host().ProcessMessages();
      if (grid != FGridSerial) return false;
    }
    // Copied, so a handler that replaces OnEstimateZVal from inside itself stays alive until the
    // column ends.
    const TEstimateZValEvent estimate = OnEstimateZVal.Handler();
    const double x = contour::PivotCoord(XLow, XHigh, i, nx);
    for (int j = 1; j <= ny; ++j) {
      const double y = contour::PivotCoord(YLow, YHigh, j, ny);
      double z = 0.0;
      // The stored mask is passed in, so the handler can keep or change the value from the last
      // pass.
      std::uint8_t mask = FMask->ColumnData(i)[j - 1];
      // Without a handler, or while disabled, z is 0.0 and the mask is written back unchanged.
      if (estimate && FEnabled) {
        estimate(this, x, y, i, j, z, mask);
        // Checked after every call, because the handler may rebuild the grids and the column
        // pointers below would then refer to the old ones.
        if (grid != FGridSerial) return false;
      }
      FZ->ColumnData(i)[j - 1] = z;
      FMask->ColumnData(i)[j - 1] = mask;
      // Masked pivots count towards the extremes too.
      if (z > FLargestZ) FLargestZ = z;
      if (z < FSmallestZ) FSmallestZ = z;
    }
  }
  return true;
}

// ---- properties ---------------------------------------------------------------------------------

void TContourPlot::SetPlotMode(TContourPlotMode v) {
  if (v == FPlotMode) return;
  FPlotMode = v;
  SetStale();
  Paint();
}

void TContourPlot::SetIsoLow(double v) {
  if (v == FIsoLow || std::isnan(v)) return;
  FIsoLow = v;
  // For example, IsoLow 3 with IsoHigh 1 moves IsoHigh to 4. FIsoHigh is never NaN, because NaN is
  // rejected above.
  if (!(FIsoHigh > v)) FIsoHigh = v + 1;
  SetStale();
  // Runs after the pair has been made consistent, so the scale never receives a low end above its
  // high end.
  UpdateColorScale();
  Paint();
}

void TContourPlot::SetIsoHigh(double v) {
  if (v == FIsoHigh || std::isnan(v)) return;
  FIsoHigh = v;
  if (!(v > FIsoLow)) FIsoLow = v - 1;
  SetStale();
  UpdateColorScale();
  Paint();
}

void TContourPlot::SetIsoDist(double v) {
  if (v == FIsoDist || std::isnan(v)) return;
  FIsoDist = v;
  SetStale();
  Paint();
}

void TContourPlot::SetEnabled(bool v) {
  if (v == FEnabled) return;
  FEnabled = v;
  // Not stale: the old surface is shown, and the new setting only applies at the next estimation.
  Paint();
}

TColorScale* TContourPlot::AttachedColorScale() const {
  // The weak token expires when the scale is destroyed, so a dangling pointer is never returned.
  return FColorScaleLife.expired() ? nullptr : FColorScale;
}

void TContourPlot::SetAttachedColorScale(TColorScale* v) {
  FColorScale = v;
  // Storing nullptr leaves an empty token, which reads as expired.
  FColorScaleLife = v != nullptr ? v->LifeToken() : std::weak_ptr<const void>();
}

void TContourPlot::UpdateColorScale() {
  TColorScale* scale = AttachedColorScale();
  if (scale == nullptr) return;
  scale->ColorArray().CopyColors(FSurfaceColors.get(), 1, FSurfaceColors->Size(), 1);
  scale->SetRanges(FIsoLow, FIsoHigh);
}

void TContourPlot::SetRange(double XLow, double YLow, double XHigh, double YHigh) {
  // Set before the base call, because the base may repaint at once and would otherwise show the
  // old rendering.
  SetStale();
  TCustomROrovi::SetRange(1, XLow, YLow, XHigh, YHigh);
}

void TContourPlot::Recalculate() {
  SetStale();
  Paint();
}

void TContourPlot::SetCrossHair(const TCrossHair& v) {
  TCrossHair& own = CrossHair();
  if (&v != &own) {
    // Assign would copy the source's handler. Keeping this crosshair's own handler keeps it wired
    // to this chart.
    const TNotifyEvent keep = own.OnChange;
    own.Assign(v);
    own.OnChange = keep;
  }
  // Nothing is marked stale: crosshairs are drawn over the plot bitmap in RenderOnce, so moving
  // them never re-estimates the grid.
  Repaint();
}

void TContourPlot::SetMarginLeft(int v) {
  if (v == MarginLeft()) return;
  // The pivots span the plot area, so a change of margin must re-estimate before the base setter
  // repaints.
  SetStale();
  TCustomROrovi::SetMarginLeft(v);
}
void TContourPlot::SetMarginRight(int v) {
  if (v == MarginRight()) return;
  SetStale();
  TCustomROrovi::SetMarginRight(v);
}
void TContourPlot::SetMarginTop(int v) {
  if (v == MarginTop()) return;
  SetStale();
  TCustomROrovi::SetMarginTop(v);
}
void TContourPlot::SetMarginBottom(int v) {
  if (v == MarginBottom()) return;
  SetStale();
  TCustomROrovi::SetMarginBottom(v);
}
void TContourPlot::SetShadowWidth(int v) {
  if (v == ShadowWidth()) return;
  SetStale();
  TCustomROrovi::SetShadowWidth(v);
}
void TContourPlot::SetChartColor(TColor v) {
  if (v == ChartColor()) return;
  SetStale();
  TCustomROrovi::SetChartColor(v);
}
void TContourPlot::SetChartFrameColor(TColor v) {
  if (v == ChartFrameColor()) return;
  SetStale();
  TCustomROrovi::SetChartFrameColor(v);
}

void TContourPlot::Resize() {
  SetStale();
  TCustomROrovi::Resize();
}

// ---- painting -----------------------------------------------------------------------------------

void TContourPlot::SuppressPaint(bool Value) {
  if (Value == FSuppressPaint) return;
  FSuppressPaint = Value;
  // Changes made while painting was suppressed have not been rendered, so resuming always
  // re-estimates.
  if (!Value) {
    SetStale();
    Paint();
  }
}

void TContourPlot::Paint() {
  // Guards against calls from the base constructor and from the constructor's setters before the
  // members are set up.
  if (FReady) TCustomROrovi::Paint();
}

void TContourPlot::RenderControl() {
  if (FReady) TCustomROrovi::RenderControl();
}

void TContourPlot::RenderOnce() {
  // Ranges changed by the chart itself (mouse zoom and pan, axis drags, range fitting) make
  // the grid stale as SetRange does.
  const TScaleProps& ax = TCustomROrovi::ScaleX(1);
  const TScaleProps& ay = TCustomROrovi::ScaleY(1);
  // This catches range changes that bypass SetRange, by comparing with the ranges recorded by the
  // last pass.
  if (FEstimatedRange != std::array{ax.RangeLow(), ax.RangeHigh(), ay.RangeLow(), ay.RangeHigh()}) SetStale();
  RenderFrame();
  TBitmap& plot = ChartBitmapRef();
  // Without the stale flag the plot bitmap keeps its previous contents, and RenderDataIntoBitmap
  // only adds the OnDataRendered output and the frame.
  if (FStale) {
    SizeChartBitmap();
    DrawChartBackground(plot.Canvas(), 0, plot.Height(), plot.Width(), 0);
  }
  RenderDataIntoBitmap(plot, 0, false, false, 0);
  ShowChartBitmap(plot);
  DrawCrossHairs(ControlBitmapRef().Canvas());
}

contour::TPlotMapping TContourPlot::PlotMapping(const TBitmap& Plot) const {
  // Index 0 holds the factors of layer 1, the layer this plot draws.
  const TFactors& f = FFactors[0];
  const TScaleProps& ax = TCustomROrovi::ScaleX(1);
  const TScaleProps& ay = TCustomROrovi::ScaleY(1);
  contour::TPlotMapping m;
  m.X = {f.kx, f.dx, ax.Logarithmic(), ax.RangeHigh() < ax.RangeLow() ? Width() : 0};
  m.Y = {f.ky, f.dy, ay.Logarithmic(), ay.RangeHigh() < ay.RangeLow() ? 0 : Height()};
  m.MarginLeft = MarginLeft();
  m.MarginTop = MarginTop();
  m.Width = Plot.Width();
  m.Height = Plot.Height();
  return m;
}

void TContourPlot::RenderDataIntoBitmap(TBitmap& Bitmap, int, bool, bool Mono, int) {
  if (!FZ) return;
  TCanvas& c = Bitmap.Canvas();
  // At the end the stale flag is cleared only if no SetStale happened meanwhile. A change made by
  // a handler during the render therefore re-estimates at the next paint.
  const unsigned serial = FStaleSerial;
  if (FStale) {
    if (OnBeforeRenderData) {
      // The handler may change the brush or pen; they are restored before the passes draw.
      const TColor brush = c.Brush.Color, pen = c.Pen.Color;
      OnBeforeRenderData(this, c, MarginTop(), MarginLeft());
      c.Brush.Color = brush;
      c.Pen.Color = pen;
    }
    const TScaleProps& ax = TCustomROrovi::ScaleX(1);
    const TScaleProps& ay = TCustomROrovi::ScaleY(1);
    const double xl = ax.RangeLow(), xh = ax.RangeHigh(), yl = ay.RangeLow(), yh = ay.RangeHigh();
    // Recorded before the pass so that the next RenderOnce finds the ranges unchanged.
    FEstimatedRange = {xl, xh, yl, yh};
    if (!EstimationPass(xl, yl, xh, yh)) {
      RunPaintAgain();  // the grid was rebuilt under the pass: start again
      return;
    }
    const unsigned gridSerial = FGridSerial;
    contour::TPivotGrid grid;
    grid.NX = FNumPivotsX;
    grid.NY = FNumPivotsY;
    // These pointers read the grids in place. They stay valid only while FGridSerial equals
    // gridSerial, which the progress callback reports.
    grid.Z = FZ->ColumnData(1);
    grid.Mask = FMask->ColumnData(1);
    grid.XLow = xl, grid.XHigh = xh, grid.YLow = yl, grid.YHigh = yh;
    const contour::TPlotMapping map = PlotMapping(Bitmap);
    const contour::TSurfaceStyle style{FPlotMode, FSurfaceColors->Colors(), FIsoLow, FIsoHigh, FIsoDist};
    // The passes read the grids in place: a handler that rebuilds or reassigns them stops the pass.
    const contour::TProgressFn progress = [this, gridSerial](int p) {
      if (OnProgress) OnProgress(this, p);
      return gridSerial == FGridSerial;
    };
    // Short-circuit order: surface, then masks, then chart items. Any step that reports a stop
    // schedules a full refresh.
    if (!contour::SurfacePass(Bitmap, map, grid, style, progress) ||
        !contour::MaskPass(Bitmap, map, grid, *FMaskColors, progress) || !RenderItemLists(c, Mono)) {
      RunPaintAgain();
      return;
    }
    // The labels are always drawn with a one-pixel pen, whatever the passes left.
    c.Pen.Width = 1;
    DrawTextLabels(c, 1);
  }
  // Runs on every paint, including those that reuse the previous rendering.
  if (OnDataRendered) OnDataRendered(this, c, MarginTop(), MarginLeft());
  if (serial == FStaleSerial) FStale = false;
  DrawChartFrame(c);
}

// ---- copying ------------------------------------------------------------------------------------

void TContourPlot::Assign(const TPersistent& Source) {
  const auto* s = dynamic_cast<const TContourPlot*>(&Source);
  if (s != nullptr && s != this) {
    FPlotMode = s->FPlotMode;
    FZ->Assign(*s->FZ);
    FMask->Assign(*s->FMask);
    FMask->OnChange = nullptr;
    FSurfaceColors->Assign(*s->FSurfaceColors);
    FNumPivotsX = s->FNumPivotsX;
    FNumPivotsY = s->FNumPivotsY;
    FIsoLow = s->FIsoLow;
    FIsoHigh = s->FIsoHigh;
    FIsoDist = s->FIsoDist;
    FLargestZ = s->FLargestZ;
    FSmallestZ = s->FSmallestZ;
    // Goes through SetStale so that the serial also moves for a render that is running.
    if (s->FStale) SetStale(); else FStale = false;
    OnEstimateZVal = s->OnEstimateZVal;
    OnProgress = s->OnProgress;
    FMaskColors->Assign(*s->FMaskColors);
    ++FGridSerial;  // a pass running on the old grid must not go on
  }
  // Runs for any source, so a non-contour source still copies the chart settings.
  TCustomROrovi::Assign(Source);
  HookTextLabels();  // the chart copies the labels with the source's handlers
}

}  // namespace zyl
