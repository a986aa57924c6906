// TNumIO2: painting. Everything is drawn into an off-screen bitmap of the control's size and
// handed to the screen in one step.
#include <algorithm>

#include "base/marks.hpp"
#include "base/rounding.hpp"
#include "numio/numio2.hpp"

namespace zyl {
namespace {

// Tall enough for accents and descenders: "(8g]}" with capital U and A with diaeresis and the
// section sign.
constexpr const char* HeightSample = "(8g]}\xDC\xC4\xA7";

struct TSchemeColors {
  TColor Highlight, Shadow, Dark;
};

TSchemeColors SchemeColors(TColorScheme s) {
  return s == TColorScheme::csBWG ? TSchemeColors{clWhite, clGray, clBlack}
                                  : TSchemeColors{clBtnHighlight, clBtnShadow, clBlack};
}

void Line(TCanvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

// A filled arrow of horizontal lines, pointing up (Dir = -1) or down (Dir = 1), tip at (cx, tipY).
void PaintArrow(TCanvas& c, int cx, int tipY, int Dir) {
  for (int i = 0; i < 4; ++i) Line(c, cx - i, tipY + Dir * i, cx + i + 1, tipY + Dir * i);
}

}  // namespace

bool TNumIO2::OutOfRange() const {
  const double v = Value();
  return v < FP.RangeLow || v > FP.RangeHigh;
}

// The bevelled box of the text and of the freeze box, filled with Fill.
void TNumIO2::PaintBoxFrame(TCanvas& c, TFrameStyle Style, int l, int t, int r, int b,
                            TColor Fill) {
  const TSchemeColors sc = SchemeColors(FP.ColorScheme);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = Fill;
  if (Style == TFrameStyle::fsNone || Style == TFrameStyle::fsSimple) {
    c.Pen.Color = Style == TFrameStyle::fsSimple ? sc.Shadow : Fill;
    c.Rectangle(l, t, r, b);
    return;
  }
  TColor outline = sc.Shadow, topLeft = sc.Dark, bottomRight = sc.Highlight;
  switch (Style) {
    case TFrameStyle::fsRaised: std::swap(topLeft, bottomRight); break;
    case TFrameStyle::fsEmbossed:
      outline = sc.Highlight;
      topLeft = bottomRight = sc.Shadow;
      break;
    case TFrameStyle::fsEngraved:
      outline = sc.Shadow;
      topLeft = bottomRight = sc.Highlight;
      break;
    default: break;
  }
  c.Pen.Color = outline;
  c.Rectangle(l, t, r - 1, b - 1);
  c.Pen.Color = topLeft;
  c.MoveTo(l + 1, b - 3);
  c.LineTo(l + 1, t + 1);
  c.LineTo(r - 2, t + 1);
  c.Pen.Color = bottomRight;
  c.MoveTo(l + 1, b - 1);
  c.LineTo(r - 1, b - 1);
  c.LineTo(r - 1, t);
}

// A caption at (x, y); when disabled it is embossed: white one pixel right and down, then grey.
void TNumIO2::PaintCaption(TCanvas& c, const std::string& s, int x, int y) {
  c.Brush.Style = TBrushStyle::bsClear;
  if (Enabled()) {
    c.Font.Color = FP.ColorOutText;
  } else {
    c.Font.Color = clWhite;
    c.TextOut(x + 1, y + 1, s);
    c.Font.Color = clGray;
  }
  c.TextOut(x, y, s);
  c.Brush.Style = TBrushStyle::bsSolid;
}

void TNumIO2::PaintButtons(TCanvas& c) {
  const int x = FP.LeftSpace + FP.TextBoxWidth + FP.ButSpace;
  const int half = FP.ButHeight / 2;
  const int r = x + FP.ButWidth + 1;  // exclusive
  c.Pen.Color = clGray;
  c.Brush.Color = FP.ButColor;
  c.Rectangle(x, 0, r, 2 * half - 1);
  Line(c, x, half - 1, r, half - 1);
  if (FP.But3D) {
    for (const int top : {1, half}) {     // first face row of each half
      const int bottom = top + half - 3;  // last face row
      c.Pen.Color = clWhite;
      Line(c, x + 1, bottom, x + 1, top);
      Line(c, x + 1, top, r - 2, top);
      c.Pen.Color = clBlack;
      Line(c, x + 1, bottom, r - 2, bottom);
      Line(c, r - 2, bottom, r - 2, top - 1);
    }
  }
  c.Pen.Color = (Enabled() && !FP.ReadOnly) ? clBlack : clGray;
  const int cx = x + FP.ButWidth / 2;
  PaintArrow(c, cx, (half - 1) / 2 - 1, 1);          // up: tip on top, widening downwards
  PaintArrow(c, cx, half + (half - 1) / 2 + 1, -1);  // down: tip at the bottom
}

void TNumIO2::PaintFreezeBox(TCanvas& c) {
  const int l = FreezeBoxX(), t = FP.FreezeBoxTop, s = FP.FreezeBoxSize;
  PaintBoxFrame(c, FP.FrameStyle, l, t, l + s, t + s, Enabled() ? FP.ColorBoxBG : clSilver);
  if (!FP.FreezeBoxChecked) return;
  // A tick: a short stroke down to the right, a long one up to the top right, drawn twice one
  // pixel apart for weight.
  const TPoint tick[] = {
      {l + s / 4, t + s / 2}, {l + s / 2 - 1, t + 3 * s / 4 - 1}, {l + 3 * s / 4 + 1, t + s / 4}};
  c.Pen.Color = clBlack;
  for (int d = 0; d < 2; ++d) {
    const TPoint stroke[] = {
        {tick[0].X, tick[0].Y + d}, {tick[1].X, tick[1].Y + d}, {tick[2].X, tick[2].Y + d}};
    c.Polyline(stroke);
  }
}

void TNumIO2::PaintGauge(TCanvas& c) {
  const int l = FP.GaugeLeftMargin, r = l + FP.GaugeWidth;
  const int t = Height() - GaugeArea() + FP.GaugeTopMargin, b = t + FP.GaugeHeight;
  c.Brush.Color = FP.GaugeColorBg;
  c.Pen.Color = FP.GaugeFrameStyle == TFrameStyle::fsNone ? FP.GaugeColorBg : FP.GaugeColorFrame;
  c.Rectangle(l, t, r, b);
  const double span = FP.RangeHigh - FP.RangeLow;
  const double f = span > 0 ? std::clamp((Value() - FP.RangeLow) / span, 0.0, 1.0) : 1.0;
  c.Brush.Color = (Enabled() && !FP.ReadOnly) ? FP.GaugeColor : clGray;
  c.FillRect(l + 1, t + 1, std::min(l + Round(FP.GaugeWidth * f), r - 1), b - 1);
  const TSchemeColors sc = SchemeColors(FP.ColorScheme);
  PaintFrame3D(c, FP.GaugeFrameStyle, l, t, r - 1, b - 1, sc.Highlight, clSilver, sc.Shadow,
               sc.Dark, FP.GaugeColorFrame);
}

void TNumIO2::PaintTextBox(TCanvas& c, int ty) {
  const int L = FP.LeftSpace, W = FP.TextBoxWidth, bottom = Height() - GaugeArea();
  const bool outOfRange = OutOfRange();
  const bool grey = !Enabled() || FP.FreezeBoxChecked;
  const TColor fill = grey ? clSilver : outOfRange ? FP.ColorWarnBG : FP.ColorBoxBG;
  PaintBoxFrame(c, FP.FrameStyle, L, 0, L + W + 2, bottom, fill);
  if (FP.HideInputEditor) return;

  const int w = c.TextWidth(FText);
  // Left edge of the text; the caret sits one pixel before the glyphs it follows.
  int x = 0;
  switch (FP.Alignment) {
    case TAlignment::taLeftJustify: x = L + 4; break;
    case TAlignment::taRightJustify: x = L + W - w - 2; break;
    case TAlignment::taCenter: x = L + (W - w) / 2 + 2; break;
  }
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = grey ? clGray : outOfRange ? FP.ColorWarnText : FP.ColorBoxText;
  c.TextRect(TRect{L + 3, 2, L + W - 1, bottom - 3}, x, ty, FText);
  c.Brush.Style = TBrushStyle::bsSolid;

  const auto widthTo = [&](int i) {
    return c.TextWidth(FText.substr(0, static_cast<std::size_t>(i)));
  };
  if (FCaretVisible) {
    const int k = x - L - 1 + widthTo(FCaret);
    if (k > 0 && k < W) {
      c.Pen.Color = clBlack;
      Line(c, L + k, 3, L + k, bottom - 3);
    }
  }
  if (FSelEnd > FSelStart && (Focused() || !FP.HideSelection)) {
    const int x1 = std::clamp(x + widthTo(FSelStart), L, L + W);
    const int x2 = std::clamp(x + widthTo(FSelEnd), L, L + W);
    c.InvertRect(TRect{x1, 3, x2, bottom - 3});
  }
}

void TNumIO2::Paint() {
  if (!Visible()) return;
  TCanvas& c = Canvas();
  c.Font = Font();
  if (FP.AutoSize) {
    const int h = c.TextHeight("E0") + 6;
    if (std::max(h, 18) != Height()) return SetBounds(Left(), Top(), Width(), h);  // repaints
  }
  c.Pen = TPen{};
  c.Brush = TBrush{};
  const int gh = GaugeArea();
  const int ty = (Height() - gh - c.TextHeight(HeightSample)) / 2;

  c.Brush.Color = FP.ColorOutBG;
  c.FillRect(0, 0, Width(), Height());

  if (!FP.LeftText.empty()) {
    const int w = c.TextWidth(FP.LeftText);
    int x = (FP.LeftSpace - w) / 2;
    if (FP.LeftTextAlignment == TAlignment::taLeftJustify) x = 7;
    if (FP.LeftTextAlignment == TAlignment::taRightJustify) x = FP.LeftSpace - w - 5;
    PaintCaption(c, FP.LeftText, x, ty);
  }
  if (FP.ButVisible) PaintButtons(c);
  if (!FP.RightText.empty()) {
    const int w = c.TextWidth(FP.RightText);
    const int start =
        FP.LeftSpace + FP.TextBoxWidth + (FP.ButVisible ? FP.ButWidth + FP.ButSpace : 0);
    int x = start + (Width() - start - w) / 2;
    if (FP.RightTextAlignment == TAlignment::taLeftJustify) x = start + 7;
    if (FP.RightTextAlignment == TAlignment::taRightJustify) x = Width() - w - 6;
    PaintCaption(c, FP.RightText, x, ty);
  }
  if (FP.FreezeBoxVisible) PaintFreezeBox(c);
  if (FP.GaugeVisible) PaintGauge(c);
  PaintTextBox(c, ty);
  Present();
}

}  // namespace zyl
