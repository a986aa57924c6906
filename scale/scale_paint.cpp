// Axis drawing: the paint sequence of a scale and the pixel layout of its ticks, labels, date
// lines, messages, caption and base line.
#include <algorithm>

#include "base/marks.hpp"
#include "base/rounding.hpp"
#include "platform/bitmap.hpp"
#include "scale/scale.hpp"

namespace zyl {

namespace {

constexpr int ShortTickLength = 4;
constexpr int MainTickLengthVertical = 6;
constexpr int MainTickLengthHorizontal = 7;
constexpr int LabelGap = 8;    // vertical axes: axis line to label
constexpr int LabelGapH = 7;   // horizontal axes: axis line to label
constexpr int LabelMinLeft = 2;  // horizontal labels keep this distance from both control edges

}  // namespace

TAxisDesc TScale::AxisDesc() const {
  TAxisDesc a = FAxis;
  a.DateFormat = DateLabelFormatOf(FDateFormat);
  return a;
}

int TScale::AxisLine() const {
  switch (FScaleType) {
    case TScaleType::sctXB: return SatPixel(0LL + Height() - FMarginBottom - 1);
    case TScaleType::sctXT: return SatPixel(FMarginTop);
    case TScaleType::sctYL: return SatPixel(FMarginLeft);
    default: return SatPixel(0LL + Width() - FMarginRight - 1);
  }
}

void TScale::Paint() {
  if (FPaintSuppressed || FLoading || !Visible()) return;
  TCanvas& target = FTarget != nullptr ? *FTarget : Canvas();
  const int ox = FTarget != nullptr ? FOffsetX : 0, oy = FTarget != nullptr ? FOffsetY : 0;
  target.Font = Font();
  if (OnBeforeScaleRendered) OnBeforeScaleRendered(this, target);

  if (FTransparent) {
    target.Pen = TPen{};
    target.Pen.Color = FColorScale;
    DrawAxis(target, target, AxisLine() + (Vertical() ? ox : oy));
    if (FShowBaseLine) DrawBaseLine(target, ox, oy);
    if (OnAfterScaleRendered) OnAfterScaleRendered(this, target);
  } else {
    if (FBuffer.Width() != Width() || FBuffer.Height() != Height()) FBuffer.SetSize(Width(), Height());
    TCanvas& c = FBuffer.Canvas();
    c.Font = Font();
    c.Pen = TPen{};
    c.Pen.Color = FColorBackGnd;
    c.Brush = TBrush{FColorBackGnd, TBrushStyle::bsSolid};
    c.Rectangle(0, 0, Width(), Height());
    c.Pen.Color = FColorScale;
    DrawAxis(c, target, AxisLine());
    if (FShowBaseLine) DrawBaseLine(c, 0, 0);
    if (OnAfterScaleRendered) OnAfterScaleRendered(this, c);
    PaintFrame3D(c, FFrameStyle, 0, 0, Width() - 1, Height() - 1, FrameHighlight(), clSilver, FrameShadow(),
                 clBlack, clBlack);
    target.Draw(ox, oy, FBuffer);
  }
  if (FTarget == nullptr) Present();
}

void TScale::DrawBaseLine(TCanvas& c, int ox, int oy) const {
  c.Pen.Color = FColorScale;
  const int right = SatPixel(0LL + Width() - FMarginRight - 1), bottom = SatPixel(0LL + Height() - FMarginBottom - 1);
  switch (FScaleType) {
    case TScaleType::sctXB:
    case TScaleType::sctXT: {
      const int y = SatPixel(0LL + oy + (FScaleType == TScaleType::sctXB ? bottom : FMarginTop));
      c.MoveTo(FMarginLeft, y);
      c.LineTo(right, y);
      break;
    }
    default: {
      const int x = SatPixel(0LL + ox + (FScaleType == TScaleType::sctYL ? FMarginLeft : right));
      c.MoveTo(x, FMarginTop);
      c.LineTo(x, bottom);
      break;
    }
  }
}

// A horizontal axis's label centred on P, kept 2 pixels inside the left edge and flush right
// when it would reach the right edge.
void TScale::DrawHorizontalText(TCanvas& c, int P, int top, const std::string& Text) const {
  const long long hw = c.TextWidth(Text) / 2;  // positions at the ends of the int range stay exact
  long long left = std::max<long long>(P - hw, LabelMinLeft);
  if (P + hw >= 0LL + Width() - LabelMinLeft) left = 0LL + Width() - 2 * hw - LabelMinLeft;
  c.TextOut(SatPixel(left), top, Text);
}

void TScale::DrawAxis(TCanvas& c, const TCanvas& Target, int A) {
  // On the printer the labels keep their point size at the printer's resolution.
  if (Target.IsPrinter()) c.Font.Height = Round(Font().Size() * static_cast<long double>(Target.PixelsPerInch()) / 72);
  c.Brush.Style = FTransparent ? TBrushStyle::bsClear : TBrushStyle::bsSolid;
  FTickList.clear();

  const TTickRun run = GenerateTicks(AxisDesc(), Vertical());
  FTickList = run.TickList;
  const bool vertical = Vertical();
  const bool logFamily = run.Family == TTickFamily::tkLogarithmic;
  // Tick events come before the label on vertical linear and logarithmic axes and on horizontal
  // logarithmic axes, after the label (and date line) on all others.
  const bool eventFirst = logFamily || (vertical && run.Family == TTickFamily::tkLinear);
  const int dir = FScaleType == TScaleType::sctYL || FScaleType == TScaleType::sctXT ? 1 : -1;
  const int h0 = c.TextHeight("0");
  std::string text;

  for (const TTick& t : run.Ticks) {
    const int P = ValueToPixel(t.Value);
    const int len = t.IsMain ? (vertical ? MainTickLengthVertical : MainTickLengthHorizontal)
                             : (vertical && logFamily ? MainTickLengthVertical : ShortTickLength);
    const int cx = vertical ? A : P, cy = vertical ? P : A;
    c.MoveTo(cx, cy);
    if (vertical)
      c.LineTo(A + dir * len, P);
    else
      c.LineTo(P, A + dir * len);
    if (eventFirst && OnScaleTickDrawn) OnScaleTickDrawn(this, c, FScaleType, t.Value, cx, cy);

    if (t.IsMain && t.HasLabel) {
      text = t.Label;
      if (OnBeforeTickLabel) OnBeforeTickLabel(this, FScaleType, t.Value, text);
      const int h = run.Family == TTickFamily::tkDateTime ? c.TextHeight(text) : h0;
      if (vertical)
        c.TextOut(dir > 0 ? A + LabelGap : A - c.TextWidth(text) - LabelGap, P - h / 2, text);
      else
        DrawHorizontalText(c, P, dir > 0 ? A + LabelGapH : A - h - LabelGapH, text);
    }
    if (!t.DateLine.empty()) {
      text = t.DateLine;
      if (OnBeforeTickLabel) OnBeforeTickLabel(this, FScaleType, t.Value, text);
      const int hd = c.TextHeight(text);
      if (vertical)
        c.TextOut(dir > 0 ? A + LabelGap : A - c.TextWidth(text) - LabelGap, P - 3 * (hd / 2), text);
      else
        DrawHorizontalText(c, P, dir > 0 ? A + hd + LabelGapH : A - hd - hd - LabelGapH, text);
    }
    if (!eventFirst && OnScaleTickDrawn) OnScaleTickDrawn(this, c, FScaleType, t.Value, cx, cy);
  }
  if (!run.Message.empty()) DrawMessage(c, A, run.Message);
  if (!FCaption.empty()) DrawCaption(c, A);
}

// The calendar messages, centred on the middle of the range.
void TScale::DrawMessage(TCanvas& c, int A, const std::vector<std::string>& Lines) {
  const int M = ValueToPixel((FAxis.RangeLow + FAxis.RangeHigh) / 2);
  if (!Vertical()) {
    c.TextOut(M - c.TextWidth(Lines.front()) / 2, A + LabelGapH, Lines.front());
    return;
  }
  const int h = c.TextHeight("T");
  int top = M - h;
  for (const std::string& line : Lines) {
    c.TextOut(FScaleType == TScaleType::sctYL ? A + 2 : A - c.TextWidth(line) - 2, top, line);
    top += h;
  }
}

void TScale::DrawCaption(TCanvas& c, int A) {
  const int w = c.TextWidth(FCaption);
  // In 64 bits: positions and margins may lie anywhere in the int range.
  long long x, y;
  if (Vertical()) {
    x = 0LL + A + FCaptionPosX;
    y = FCaptionPosY + (FCaptionAnchor == TScaleUnitAnchor::uaSclTopLft ? FMarginTop
                        : FCaptionAnchor == TScaleUnitAnchor::uaSclCenter
                            ? FMarginTop + (0LL + Height() - FMarginTop - FMarginBottom) / 2
                            : 0LL + Height() - FMarginBottom);
  } else {
    y = 0LL + A + FCaptionPosY;
    x = FCaptionPosX + (FCaptionAnchor == TScaleUnitAnchor::uaSclTopLft ? FMarginLeft
                        : FCaptionAnchor == TScaleUnitAnchor::uaSclCenter
                            ? FMarginLeft + (0LL + Width() - FMarginLeft - FMarginRight) / 2
                            : 0LL + Width() - FMarginRight);
  }
  if (FCaptionAlignment == TAlignment::taRightJustify)
    x -= w;
  else if (FCaptionAlignment == TAlignment::taCenter)
    x -= w / 2;
  c.TextOut(SatPixel(x), SatPixel(y), FCaption);
}

}  // namespace zyl
