// Stand-ins for the chart (TROrovi) and the contour plot (TContourPlot) while those controls are
// being written: the same calls the window makes, with simple drawing (frame, caption, axes,
// marks; a colour surface interpolated between the pivots). The window reaches them only through
// app/plots.hpp, which switches to the real controls once they exist; this file then goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "color/zylcolors.hpp"
#include "platform/control.hpp"
#include "platform/host.hpp"
#include "scale/scale.hpp"

namespace zyl::standin {

// The x or y axis of one layer: its range.
class TAxisRange {
public:
  [[nodiscard]] double RangeLow() const { return FLow; }
  [[nodiscard]] double RangeHigh() const { return FHigh; }
  void SetRangeLow(double v) { FLow = v; }
  void SetRangeHigh(double v) { FHigh = v; }

private:
  double FLow = 0.0, FHigh = 1.0;
};

// What both plots share: margins, caption, one pair of axes, the off-screen picture.
class TPlotBase : public TCustomControl {
public:
  explicit TPlotBase(TComponent* AOwner, IHost* AHost);
  ~TPlotBase() override;

  void SuppressPaint(bool Value);
  void SetMarginLeft(int v) { FMargin[0] = v; }
  void SetMarginRight(int v) { FMargin[1] = v; }
  void SetMarginTop(int v) { FMargin[2] = v; }
  void SetMarginBottom(int v) { FMargin[3] = v; }
  void SetCaption(const std::string& v) { FCaption = v; }
  [[nodiscard]] const std::string& Caption() const { return FCaption; }
  [[nodiscard]] int MarginLeft() const { return FMargin[0]; }
  [[nodiscard]] int MarginRight() const { return FMargin[1]; }
  [[nodiscard]] int MarginTop() const { return FMargin[2]; }
  [[nodiscard]] int MarginBottom() const { return FMargin[3]; }

  // Control pixel of a world point (linear axes, halves to even).
  void WorldToPixel(int Layer, double X, double Y, int& PX, int& PY) const;
  [[nodiscard]] const TBitmap& ControlBitmap() const { return FControlBitmap; }
  [[nodiscard]] bool SaveToPng(const std::string& Path) const;
  void Paint() override;

protected:
  void CreateWnd() override;
  // Draws the chart area (Width × Height pixels at (MarginLeft, MarginTop) of c).
  virtual void PaintArea(TCanvas& c) = 0;
  TAxisRange FX, FY;

private:
  void PaintAxes(TCanvas& c);
  int FMargin[4] = {50, 10, 16, 32};
  std::string FCaption;
  bool FSuppressed = true;
  TBitmap FControlBitmap;
  std::unique_ptr<TScale> FScaleX, FScaleY;
};

class TROrovi : public TPlotBase {
public:
  explicit TROrovi(TComponent* AOwner = nullptr, IHost* AHost = nullptr) : TPlotBase(AOwner, AHost) {}

  void ClearItems() { FMarks.clear(); }
  void SetDataColor(TColor c) { FColor = c; }
  void AddMark(std::uint8_t MarkType, double X, double Y) { FMarks.push_back({X, Y, FColor, MarkType}); }
  // Layer 0 or 1: the marks' extent, a single value widened to ±1, then Margin percent more.
  void AutoRange(int Layer, double Margin);
  [[nodiscard]] TAxisRange& Scale1X() { return FX; }
  [[nodiscard]] TAxisRange& Scale1Y() { return FY; }
  [[nodiscard]] int NumDataItems() const { return static_cast<int>(FMarks.size()); }
  // Colour and position of data item i (1-based).
  [[nodiscard]] TColor ItemColor(int i) const { return FMarks[static_cast<std::size_t>(i - 1)].Color; }
  [[nodiscard]] double ItemX(int i) const { return FMarks[static_cast<std::size_t>(i - 1)].X; }
  [[nodiscard]] double ItemY(int i) const { return FMarks[static_cast<std::size_t>(i - 1)].Y; }

protected:
  void PaintArea(TCanvas& c) override;

private:
  struct TMark {
    double X, Y;
    TColor Color;
    std::uint8_t Type;
  };
  std::vector<TMark> FMarks;
  TColor FColor = 0;
};

using TEstimateZValEvent =
    std::function<void(TObject* Sender, double x, double y, int pivx, int pivy, double& z, std::uint8_t& Mask)>;

class TContourPlot : public TPlotBase {
public:
  explicit TContourPlot(TComponent* AOwner = nullptr, IHost* AHost = nullptr);

  // Each change re-estimates, as does a change of SurfaceColors.
  void SetIsoLow(double v);
  void SetIsoHigh(double v);
  void SetIsoDist(double v);
  [[nodiscard]] double IsoLow() const { return FIsoLow; }
  [[nodiscard]] double IsoHigh() const { return FIsoHigh; }
  [[nodiscard]] double IsoDist() const { return FIsoDist; }
  [[nodiscard]] TColorArray& SurfaceColors() { return FSurfaceColors; }
  void SetRange(double XLow, double YLow, double XHigh, double YHigh);
  [[nodiscard]] TAxisRange& ScaleX() { return FX; }
  [[nodiscard]] TAxisRange& ScaleY() { return FY; }
  // Counts clamped to 2..1000; the resolution sets both from the plot area (pixels per pivot).
  void SetNumPivotsX(int v);
  void SetNumPivotsY(int v);
  void SetPivotResolution(int v);
  [[nodiscard]] int NumPivotsX() const { return FNX; }
  [[nodiscard]] int NumPivotsY() const { return FNY; }
  // z of pivot (i, j), 1-based; 0 outside the grid.
  [[nodiscard]] double ZValue(int i, int j) const;
  // Re-estimates every pivot and repaints. The pass lets the host process pending events before
  // each column; a Recalculate arriving meanwhile runs one more pass when this one ends.
  void Recalculate();

  TEstimateZValEvent OnEstimateZVal;

protected:
  void PaintArea(TCanvas& c) override;

private:
  void EstimationPass();
  TColorArray FSurfaceColors;
  double FIsoLow = -1.0, FIsoHigh = 1.0, FIsoDist = 0.1;
  int FNX = 2, FNY = 2;
  std::vector<double> FZ;
  std::vector<std::uint8_t> FMask;
  bool FStale = true, FRunning = false, FAgain = false;
};

}  // namespace zyl::standin
