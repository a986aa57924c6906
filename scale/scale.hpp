// TScale: one axis (ruler, ticks, labels, caption) as a control of its own, and the drawing
// object behind every axis of the chart, the contour plot and the colour scale. Hosts keep
// their scales suppressed, link them to their own canvas (SetTarget) and call RenderNow.
//
// Geometry: the axis line lies on one edge of the scale rectangle (the bounds minus the four
// margins), chosen by ScaleType:
//   sctXB  horizontal at y = Height - MarginBottom - 1, ticks and labels upward
//   sctXT  horizontal at y = MarginTop, downward
//   sctYL  vertical at x = MarginLeft, to the right
//   sctYR  vertical at x = Width - MarginRight - 1, to the left
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/zylbase.hpp"
#include "platform/control.hpp"
#include "scale/ticks.hpp"

namespace zyl {

enum class TScaleUnitAnchor : std::uint8_t { uaSclTopLft, uaSclCenter, uaSclBotRgt };

using TZoomPanEvent = std::function<void(TObject* Sender)>;
using TScaleRenderedEvent = std::function<void(TObject* Sender, TCanvas& Canvas)>;
// Once per tick line; (ChartX, ChartY) is where the tick meets the axis line.
using TScaleTickDrawnEvent = std::function<void(TObject* Sender, TCanvas& Canvas, TScaleType ScaleType,
                                                double CurrentTickPos, int ChartX, int ChartY)>;
// Before a tick label (or a date line) is measured and drawn; the handler may change it.
using TBeforeTickLabelEvent =
    std::function<void(TObject* Sender, TScaleType ScaleType, double CurrentTickPos, std::string& TickLabel)>;

// The pixel rectangle a drag works in.
struct TDragGeometry {
  int MarginLeft = 20, MarginRight = 20, MarginTop = 20, MarginBottom = 20;
  int Width = 400, Height = 400;
};

// The range a mouse drag from (x0, y0) to (x, y) gives: maPan moves the range so that the
// grabbed value follows the cursor; maZoom keeps the far end and moves the grabbed one to the
// cursor; maZoomDrag zooms symmetrically about the middle. Low/High are the current range,
// Low0/High0 the range when the drag started. Returns false (NewLow/NewHigh untouched) for any
// other action, and when the result would not be finite.
bool DragRange(TMouseActMode Action, bool Vertical, bool Logarithmic, const TDragGeometry& G, int x, int y,
               int x0, int y0, double Low, double High, double Low0, double High0, double& NewLow,
               double& NewHigh);

class TScale : public TCustomControl {
public:
  // A 400 x 400 scale with the defaults below, suppressed until its window exists.
  explicit TScale(TComponent* AOwner = nullptr, IHost* AHost = nullptr);
  ~TScale() override;

  // ---- axis description ----
  [[nodiscard]] double RangeLow() const { return FAxis.RangeLow; }
  [[nodiscard]] double RangeHigh() const { return FAxis.RangeHigh; }
  // A value equal to the other end moves the other end to value + 1.
  void SetRangeLow(double v);
  void SetRangeHigh(double v);
  // Both ends at once; equal ends become Low, Low + 1.
  void SetRange(double Low, double High);
  [[nodiscard]] bool Logarithmic() const { return FAxis.Logarithmic; }
  // Once loading has ended (Loaded), switching on is ignored unless both ends are at least
  // 1e-100 and the labels are not calendar dates. A scale never loaded accepts any value.
  void SetLogarithmic(bool v);
  [[nodiscard]] TFigType LabelType() const { return FAxis.LabelType; }
  // ftDateTime switches Logarithmic off; ftTime sets DecPlaces to 4.
  void SetLabelType(TFigType v);
  [[nodiscard]] int DecPlaces() const { return FAxis.DecPlaces; }
  void SetDecPlaces(int v);  // clamped to -3..12
  [[nodiscard]] int MinTicks() const { return FAxis.MinTicks; }
  void SetMinTicks(int v);  // 0 stays 0, others clamped to 2..10
  [[nodiscard]] bool ShortTicks() const { return FAxis.ShortTicks; }
  void SetShortTicks(bool v);
  [[nodiscard]] const std::string& ScaleInscript() const { return FAxis.ScaleInscript; }
  void SetScaleInscript(const std::string& v);
  [[nodiscard]] const std::string& UserTickText() const { return FAxis.UserTickText; }
  void SetUserTickText(const std::string& v);
  // The owned date label format; a change of any field repaints the scale.
  [[nodiscard]] TDTLabel& DateFormat() { return FDateFormat; }
  [[nodiscard]] const TDTLabel& DateFormat() const { return FDateFormat; }
  void SetDateFormat(const TDTLabel& v);  // copies the settings

  // ---- geometry and appearance ----
  [[nodiscard]] TScaleType ScaleType() const { return FScaleType; }
  void SetScaleType(TScaleType v);
  [[nodiscard]] bool Vertical() const {
    return FScaleType == TScaleType::sctYL || FScaleType == TScaleType::sctYR;
  }
  [[nodiscard]] int MarginLeft() const { return FMarginLeft; }
  [[nodiscard]] int MarginRight() const { return FMarginRight; }
  [[nodiscard]] int MarginTop() const { return FMarginTop; }
  [[nodiscard]] int MarginBottom() const { return FMarginBottom; }
  void SetMarginLeft(int v);
  void SetMarginRight(int v);
  void SetMarginTop(int v);
  void SetMarginBottom(int v);
  [[nodiscard]] TColor ColorScale() const { return FColorScale; }
  void SetColorScale(TColor v);
  [[nodiscard]] TColor ColorBackGnd() const { return FColorBackGnd; }
  void SetColorBackGnd(TColor v);
  [[nodiscard]] TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme v);  // also sets the frame's shadow and highlight colours
  [[nodiscard]] TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle v);
  [[nodiscard]] bool ShowBaseLine() const { return FShowBaseLine; }
  void SetShowBaseLine(bool v);
  [[nodiscard]] bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v);
  [[nodiscard]] const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& v);
  [[nodiscard]] int CaptionPosX() const { return FCaptionPosX; }
  [[nodiscard]] int CaptionPosY() const { return FCaptionPosY; }
  void SetCaptionPosX(int v);
  void SetCaptionPosY(int v);
  [[nodiscard]] TAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(TAlignment v);
  [[nodiscard]] TScaleUnitAnchor CaptionAnchor() const { return FCaptionAnchor; }
  void SetCaptionAnchor(TScaleUnitAnchor v);
  [[nodiscard]] TMouseActMode MouseAction() const { return FMouseAction; }
  void SetMouseAction(TMouseActMode v) { FMouseAction = v; }
  void SetFont(const TFont& v) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // ---- results of the last drawing ----
  [[nodiscard]] int NumTicks() const { return static_cast<int>(FTickList.size()); }
  // Tick value i (1-based) of the last drawing; 0.0 outside 1..NumTicks.
  [[nodiscard]] double GetTickPos(int i) const;

  // ---- mapping ----
  [[nodiscard]] double Factor() const { return FFactor; }
  [[nodiscard]] double Offset() const { return FOffset; }
  void UpdateMapping();
  // Pixel of v along the axis in the scale's own coordinates (clamped to the int range).
  [[nodiscard]] int ValueToPixel(double v) const;
  [[nodiscard]] double PixelToValue(int p) const;

  // ---- host link ----
  // Later paints draw on Canvas (nullptr: the scale's own screen) with the origin shifted by
  // (OffsetX, OffsetY). The canvas must outlive the link.
  void SetTarget(TCanvas* Canvas, int OffsetX = 0, int OffsetY = 0);
  [[nodiscard]] bool PaintSuppressed() const { return FPaintSuppressed; }
  void SetPaintSuppressed(bool v);  // repaints when it changes to false
  [[nodiscard]] bool Embedded() const { return FEmbedded; }
  void SetEmbedded(bool v);  // repaints when it changes
  // One repaint even while painting is suppressed.
  void RenderNow();

  // ---- lifecycle ----
  // Every published property back to its construction default (the bounds, the host link and
  // the event handlers stay), the drag ended, the mapping recomputed.
  void ResetDefaults();
  // Loading from stored properties: setters skip the mapping until Loaded, which computes it,
  // ends the unconditional acceptance of Logarithmic and repaints.
  void BeginLoading() { FLoading = true; }
  void Loaded();
  [[nodiscard]] bool Loading() const { return FLoading; }

  // Copies another TScale's settings, range, mapping, tick list, host origin, flags and drawing
  // events; any other source raises EAssignError.
  void Assign(const TPersistent& Source) override;

  void Paint() override;

  TZoomPanEvent OnZoomPan;
  TScaleRenderedEvent OnBeforeScaleRendered;
  TScaleRenderedEvent OnAfterScaleRendered;
  TScaleTickDrawnEvent OnScaleTickDrawn;
  TBeforeTickLabelEvent OnBeforeTickLabel;

protected:
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void CreateWnd() override;

private:
  void RequestRepaint();
  void MappingChanged();
  void SetDefaults();
  void CopyDateFormat(const TDTLabel& v);  // settings only, without notification
  [[nodiscard]] TAxisDesc AxisDesc() const;
  // Draws ticks, labels, messages and caption on c with the axis line at A (x of a vertical
  // axis, y of a horizontal one); Target is the canvas the scale finally lands on.
  void DrawAxis(TCanvas& c, const TCanvas& Target, int A);
  void DrawBaseLine(TCanvas& c, int ox, int oy) const;
  void DrawHorizontalText(TCanvas& c, int P, int top, const std::string& Text) const;
  void DrawCaption(TCanvas& c, int A);
  void DrawMessage(TCanvas& c, int A, const std::vector<std::string>& Lines);
  [[nodiscard]] int AxisLine() const;
  [[nodiscard]] TColor FrameShadow() const;
  [[nodiscard]] TColor FrameHighlight() const;

  TAxisDesc FAxis;
  TDTLabel FDateFormat;
  TScaleType FScaleType = TScaleType::sctXB;
  int FMarginLeft = 20, FMarginRight = 20, FMarginTop = 20, FMarginBottom = 20;
  TColor FColorScale = clBlack;
  TColor FColorBackGnd = clBtnFace;
  TColorScheme FColorScheme = TColorScheme::csBWG;
  TFrameStyle FFrameStyle = TFrameStyle::fsLowered;
  bool FShowBaseLine = true;
  bool FTransparent = false;
  std::string FCaption;
  int FCaptionPosX = 4, FCaptionPosY = 4;
  TAlignment FCaptionAlignment = TAlignment::taCenter;
  TScaleUnitAnchor FCaptionAnchor = TScaleUnitAnchor::uaSclTopLft;
  TMouseActMode FMouseAction = TMouseActMode::maNone;

  double FFactor = 1.0, FOffset = 0.0;
  std::vector<double> FTickList;

  TCanvas* FTarget = nullptr;
  int FOffsetX = 0, FOffsetY = 0;
  bool FEmbedded = false;
  bool FPaintSuppressed = true;
  bool FLoading = false;
  bool FWasLoaded = false;  // loading has ended once: Logarithmic is checked from now on

  bool FDragging = false;
  int FDragX0 = 0, FDragY0 = 0;
  double FDragLow0 = 0.0, FDragHigh0 = 0.0;

  TBitmap FBuffer;  // the opaque scale's off-screen image, kept between paints
};

}  // namespace zyl
