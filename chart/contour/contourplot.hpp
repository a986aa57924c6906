// TContourPlot: a scalar function z(x, y) over the plane, shown as an interpolated colour
// surface, flat colour cells or dots along iso levels. The plot does not compute z itself: it
// samples the function on a regular grid of pivots spanning the ranges of its axes (layer 1 of
// the chart, published as ScaleX and ScaleY) and asks the application for each pivot's z, and
// optionally a mask byte, through OnEstimateZVal.
//
// Refresh cycle: property changes set the stale flag and repaint at once. A paint with the
// stale flag set re-estimates the whole grid (column by column, letting the host process pending
// events before each reported column), renders the surface, the mask overlays, the chart items
// and text labels; a paint without it shows the previous rendering again.
//
// Re-entry: handlers (OnEstimateZVal, OnProgress, the chart's events) and the events the host
// processes during the estimation pass may call any public method of the plot. The contract is
// the chart's (chart/rorovi.hpp): a repaint asked for while a refresh is running does not start a
// second pass on the same grid; the refresh runs once more when the current one has finished. A
// pass whose grid is rebuilt or reassigned, whose plot bitmap is resized or whose item list is
// emptied under it stops at once, and the refresh starts again on the new state. The surface
// pass draws with its own copy of SurfaceColors.
//
// Mask bytes: 0 normal; 1 hidden (the background shows); 2..254 a flat cell in MaskColors entry
// (mask); 255 rendered and then shown inverted. Only mask-0 pivots take part in their
// neighbours' interpolation. Masks survive from pass to pass until the grid is rebuilt.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "chart/contour/surface.hpp"
#include "chart/rorovi.hpp"
#include "color/colorscale.hpp"
#include "color/zylcolors.hpp"
#include "data/dstruct.hpp"
#include "data/matrix.hpp"

namespace zyl {

using TEstimateZValEvent = std::function<void(TObject* Sender, double x, double y, int pivx, int pivy,
                                              double& z, std::uint8_t& Mask)>;

class TContourPlot : public TCustomROrovi {
public:
  // A 280 x 200 plot with 42 x 28 pivots (the plot area div 5), ranges -5.2..5.2, iso range
  // -1..1 with IsoDist 0.1, the default 1000-colour gradient; painting starts with the window.
  explicit TContourPlot(TComponent* AOwner = nullptr, IHost* AHost = nullptr);
  ~TContourPlot() override;

  // ---- pivot grid ------------------------------------------------------------------------------
  [[nodiscard]] int NumPivotsX() const { return FNumPivotsX; }
  [[nodiscard]] int NumPivotsY() const { return FNumPivotsY; }
  // Clamped into 2..1000; every write rebuilds the grids (z 0.0, masks 0) and repaints.
  void SetNumPivotsX(int v);
  void SetNumPivotsY(int v);
  // 5 x the larger pivot count.
  [[nodiscard]] int PivotResolution() const;
  // r clamped into 10..5000: the longer side of the plot area gets r div 5 + 1 pivots, the other
  // side round(r / 5 x its share) + 1 (not clamped to 1000); at least 2 each, also when the plot
  // area has no size. Rebuilds the grids.
  void SetPivotResolution(int r);

  // The z grid (NumPivotsX columns x NumPivotsY rows) and the mask grid (reads 1 outside).
  [[nodiscard]] const TMatrix& ZGrid() const { return *FZ; }
  [[nodiscard]] const TByteMatrix& MaskGrid() const { return *FMask; }
  // Extremes of the z values stored by the last estimation pass (-1.7e308 / 1.7e308 before).
  [[nodiscard]] double LargestZ() const { return FLargestZ; }
  [[nodiscard]] double SmallestZ() const { return FSmallestZ; }
  // The grid must be re-estimated at the next paint.
  [[nodiscard]] bool Stale() const { return FStale; }

  // ---- appearance ------------------------------------------------------------------------------
  [[nodiscard]] TContourPlotMode PlotMode() const { return FPlotMode; }
  void SetPlotMode(TContourPlotMode v);  // when changed: stale, repaint
  [[nodiscard]] double IsoLow() const { return FIsoLow; }
  [[nodiscard]] double IsoHigh() const { return FIsoHigh; }
  [[nodiscard]] double IsoDist() const { return FIsoDist; }
  // A new value is stored; IsoHigh is pushed to IsoLow + 1 when not above it (and IsoLow to
  // IsoHigh - 1 the other way). Then stale, UpdateColorScale, repaint. NaN is ignored.
  void SetIsoLow(double v);
  void SetIsoHigh(double v);
  // Spacing of the iso levels of the dot modes (no dots unless > 0); stale, repaint.
  void SetIsoDist(double v);
  // Whether the estimation pass asks OnEstimateZVal (without, every z is 0.0); a change repaints
  // the old surface and takes effect at the next estimation. The plot's own setting: the control
  // keeps taking mouse and key input either way.
  [[nodiscard]] bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v) override;

  // Colours of the surface (1000 entries, the default gradient); a change repaints.
  [[nodiscard]] TColorArray& SurfaceColors() { return *FSurfaceColors; }
  // Colours of mask values 2..254 (255 entries): a black-blue-green-red-yellow-white gradient
  // whose entries 2..17 are the sixteen basic colours (mask 2 black, 11 red, 14 blue).
  [[nodiscard]] TColorArray& MaskColors() { return *FMaskColors; }

  // A colour scale kept in step with SurfaceColors and the iso range (not owned; forgotten when
  // it is destroyed). Plain store: the scale is updated at the next change.
  [[nodiscard]] TColorScale* AttachedColorScale() const;
  void SetAttachedColorScale(TColorScale* v);
  // Copies SurfaceColors into the attached scale and gives it the iso range.
  void UpdateColorScale();

  // ---- axes and ranges -------------------------------------------------------------------------
  using TCustomROrovi::ScaleX;
  using TCustomROrovi::ScaleY;
  [[nodiscard]] TScalePropsHoriz& ScaleX() { return TCustomROrovi::ScaleX(1); }
  [[nodiscard]] TScalePropsVert& ScaleY() { return TCustomROrovi::ScaleY(1); }
  using TCustomROrovi::SetRange;
  // Sets stale, then the ranges of layer 1 (repainting under the chart's rule).
  void SetRange(double XLow, double YLow, double XHigh, double YHigh);
  // Asks for a fresh estimation: stale, repaint.
  void Recalculate();

  // The chart's first crosshair; writing copies the settings and repaints.
  using TCustomROrovi::CrossHair;
  [[nodiscard]] TCrossHair& CrossHair() { return TCustomROrovi::CrossHair(1); }
  void SetCrossHair(const TCrossHair& v);

  // Chart settings that change the plot area or its colours set stale first.
  void SetMarginLeft(int v);
  void SetMarginRight(int v);
  void SetMarginTop(int v);
  void SetMarginBottom(int v);
  void SetShadowWidth(int v);
  void SetChartColor(TColor v);
  void SetChartFrameColor(TColor v);

  // ---- rendering -------------------------------------------------------------------------------
  // Frame and axes; with the stale flag set a fresh plot bitmap, estimation and rendering; then
  // the plot bitmap, the crosshairs and the screen. Nothing while suppressed, loading or hidden.
  void Paint() override;
  // The same into ControlBitmap only, whatever the suppression state (headless use).
  void RenderControl() override;
  // Clearing the flag sets stale and paints.
  void SuppressPaint(bool Value) override;
  // Layer 1's world-to-pixel mapping onto a plot bitmap of Plot's size (the chart's mapping,
  // margins subtracted).
  [[nodiscard]] contour::TPlotMapping PlotMapping(const TBitmap& Plot) const;
  // The render-data step on the plot bitmap (Left = Top = 0 in this system).
  void RenderDataIntoBitmap(TBitmap& Bitmap, int Left, bool NoGrid, bool Mono, int Top) override;

  // From another contour plot: mode, grids, colours, pivot counts, iso settings, extremes, the
  // stale flag and both events, then everything the chart copies; then repaints. Enabled and
  // the attached colour scale stay. Other sources go to the chart.
  void Assign(const TPersistent& Source) override;

  // Supplies z (and optionally the mask) of pivot (pivx, pivy) at (x, y). The handler in force
  // when a column of the estimation pass starts is asked for its pivots.
  TChartEvent<TEstimateZValEvent> OnEstimateZVal;
  // Progress of a refresh in percent: estimation up to 100, then 70..85 surface, 85..100 masks.
  TChartEvent<TOnPercentDoneEvent> OnProgress;

protected:
  void Resize() override;  // the plot area changed: stale

private:
  void SetStale();
  void HookTextLabels();
  void RebuildGrids();
  // The whole rendering once: frame, plot bitmap, crosshairs into ControlBitmap.
  void RenderOnce() override;
  // Fills the grid through OnEstimateZVal; false when the grid was rebuilt meanwhile.
  bool EstimationPass(double XLow, double YLow, double XHigh, double YHigh);
  void InitMaskColors();

  TContourPlotMode FPlotMode = TContourPlotMode::cpmColorSurface;
  std::unique_ptr<TMatrix> FZ;
  std::unique_ptr<TByteMatrix> FMask;
  int FNumPivotsX = 2;
  int FNumPivotsY = 2;
  double FIsoLow = -1.0;
  double FIsoHigh = 1.0;
  double FIsoDist = 0.1;
  double FLargestZ = -1.7e308;
  double FSmallestZ = 1.7e308;
  std::unique_ptr<TColorArray> FSurfaceColors;
  std::unique_ptr<TColorArray> FMaskColors;
  TColorScale* FColorScale = nullptr;
  std::weak_ptr<const void> FColorScaleLife;

  bool FEnabled = true;
  bool FStale = true;
  std::array<double, 4> FEstimatedRange{};  // x low, x high, y low, y high of the last pass
  unsigned FStaleSerial = 0;   // counts every SetStale
  unsigned FGridSerial = 0;    // counts every rebuild and assignment of the grids
  bool FReady = false;         // construction has finished
};

}  // namespace zyl
