// TColorScale: a colour bar with a numeric axis, the legend of a colour-coded plot. The bar maps
// ColorLow..ColorHigh linearly onto the entries of a TColorArray; the axis is an embedded TScale
// drawn into the control's off-screen image. The mouse drags a value marker (the crosshair)
// along the bar, or pans and zooms the colour range.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/zylbase.hpp"
#include "color/zylcolors.hpp"
#include "platform/control.hpp"
#include "scale/scale.hpp"

namespace zyl {

enum class TColScaleOrientation : std::uint8_t { csoHorizontal, csoVertical };

using TRenderEvent = std::function<void(TObject* Sender, TCanvas& Canvas)>;
using TMouseMoveInColorScaleEvent =
    std::function<void(TObject* Sender, bool InScale, TShiftState Shift, double rMousePos)>;

class TColorScale : public TCustomControl {
public:
  // A 300 x 75 control with the default gradient over -10..10.
  explicit TColorScale(TComponent* AOwner = nullptr, IHost* AHost = nullptr);
  ~TColorScale() override;

  // ---- ranges ----
  [[nodiscard]] double ScaleRangeLow() const { return FScaleRangeLow; }
  [[nodiscard]] double ScaleRangeHigh() const { return FScaleRangeHigh; }
  // Given to the axis, which keeps its ends apart; the property then reads the axis's value.
  void SetScaleRangeLow(double v);
  void SetScaleRangeHigh(double v);
  [[nodiscard]] double ColorLow() const { return FColorLow; }
  [[nodiscard]] double ColorHigh() const { return FColorHigh; }
  void SetColorLow(double v);   // drags ColorHigh along when above it
  void SetColorHigh(double v);  // drags ColorLow along when below it
  // Axis and colours over Low..High (equal ends widen to Low - 1..High + 1).
  void SetRanges(double Low, double High);

  // ---- bar ----
  [[nodiscard]] TColorArray& ColorArray() { return *FColorArray; }
  [[nodiscard]] bool ExtendColors() const { return FExtendColors; }
  void SetExtendColors(bool v);
  [[nodiscard]] bool FramedColorScale() const { return FFramedColorScale; }
  void SetFramedColorScale(bool v);
  [[nodiscard]] int MarginTop() const { return FMarginTop; }
  [[nodiscard]] int MarginBottom() const { return FMarginBottom; }
  [[nodiscard]] int MarginLeft() const { return FMarginLeft; }
  [[nodiscard]] int MarginRight() const { return FMarginRight; }
  // Each margin leaves at least one pixel of bar between it and the opposite one.
  void SetMarginTop(int v);
  void SetMarginBottom(int v);
  void SetMarginLeft(int v);
  void SetMarginRight(int v);
  [[nodiscard]] TColScaleOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TColScaleOrientation v);
  [[nodiscard]] int MinTicks() const { return FScale->MinTicks(); }
  void SetMinTicks(int v);  // clamped to 2..10

  // ---- appearance ----
  [[nodiscard]] TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle v);
  [[nodiscard]] TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme v);
  [[nodiscard]] TColor ColorSclBkgd() const { return FColorSclBkgd; }
  void SetColorSclBkgd(TColor v);
  [[nodiscard]] TColor ColorOfScale() const { return FColorOfScale; }
  void SetColorOfScale(TColor v);
  [[nodiscard]] const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& v);
  [[nodiscard]] TColor CaptionColor() const { return FCaptionColor; }
  void SetCaptionColor(TColor v);
  [[nodiscard]] int CaptionPosX() const { return FCaptionPosX; }
  [[nodiscard]] int CaptionPosY() const { return FCaptionPosY; }
  void SetCaptionPosX(int v);
  void SetCaptionPosY(int v);
  [[nodiscard]] int CaptionSize() const { return FCaptionSize; }
  void SetCaptionSize(int v);
  [[nodiscard]] TFontStyles CaptionStyle() const { return FCaptionStyle; }
  void SetCaptionStyle(TFontStyles v);

  // ---- crosshair and mouse ----
  [[nodiscard]] TCrossHair& CrossHair() { return *FCrossHair; }
  void SetCrossHair(const TCrossHair& v);  // copies the settings
  [[nodiscard]] TMouseActMode MouseAction() const { return FMouseAction; }
  void SetMouseAction(TMouseActMode v);

  // The embedded axis, for reading its mapping.
  [[nodiscard]] const TScale& Scale() const { return *FScale; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetFont(const TFont& v) override;  // labels and caption; repaints
  void Paint() override;
  // Copies settings, ranges, crosshair, margins, events, the axis and the colours; any other
  // source raises EAssignError.
  void Assign(const TPersistent& Source) override;

  TNotifyEvent OnCrossHairMove;
  TRenderEvent OnDataRendered;
  TMouseMoveInColorScaleEvent OnMouseMoveInScale;
  TZoomPanEvent OnZoomPan;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void LayoutScale();
  void ReadScaleRange();
  void PaintBar(TBitmap& b);
  [[nodiscard]] bool IsHorizontal() const { return FOrientation == TColScaleOrientation::csoHorizontal; }

  TFrameStyle FFrameStyle = TFrameStyle::fsLowered;
  TColorScheme FColorScheme = TColorScheme::csBWG;
  TColor FSchemeShadow = clGray, FSchemeHighlight = clWhite;  // kept for the scheme; not drawn
  std::string FCaption;
  TColor FCaptionColor = clBlack;
  int FCaptionPosX = 10, FCaptionPosY = 10;
  int FCaptionSize = 12;
  TFontStyles FCaptionStyle{TFontStyle::fsBold};
  double FScaleRangeLow = -10.0, FScaleRangeHigh = 10.0;
  double FColorLow = -10.0, FColorHigh = 10.0;
  bool FExtendColors = false;
  bool FFramedColorScale = true;
  int FMarginTop = 8, FMarginBottom = 22, FMarginLeft = 16, FMarginRight = 16;
  TMouseActMode FMouseAction = TMouseActMode::maNone;
  TColScaleOrientation FOrientation = TColScaleOrientation::csoHorizontal;
  TColor FColorSclBkgd = clSilver;
  TColor FColorOfScale = clBlack;

  // Drag state.
  int FDragX0 = 0, FDragY0 = 0;
  double FDragLow0 = 0.0, FDragHigh0 = 0.0;
  int FDragMode = 0;  // 0 pan, 1 low end, 2 high end
  bool FCrossHairArmed = false;

  std::unique_ptr<TColorArray> FColorArray;
  std::unique_ptr<TCrossHair> FCrossHair;
  TBitmap FImage;  // the off-screen image
  std::unique_ptr<TScale> FScale;
  bool FReady = false;  // construction has finished: paints may run
};

}  // namespace zyl
