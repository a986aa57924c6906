/*
 * Draws a colour bar with a numeric axis into an offscreen bitmap, then copies that bitmap to the
 * control's canvas. An embedded TScale renders the axis into the same bitmap and maps values to
 * pixels for the bar, the crosshair and mouse input. Setters store a value and repaint. Margin and
 * orientation changes also re-place the scale through LayoutScale. FReady stays false until the
 * constructor ends, so resizing and painting do nothing before the scale is set up. Mouse handling
 * either drags the crosshair or zooms and pans the axis range, which the colour range follows.
 */
#include "color/colorscale.hpp"

#include <algorithm>
#include <cstring>

#include "base/marks.hpp"
#include "base/rounding.hpp"

namespace zyl {

namespace {

// Stores v and repaints; a write of the current value does nothing.
template <class T>
bool Changed(T& field, const T& v) {
  // Returns true only when the stored value differed, so callers repaint just on a real change. T
  // must support == and assignment.
  if (field == v) return false;
  field = v;
  return true;
}

}  // namespace

TColorScale::TColorScale(TComponent* AOwner, IHost* AHost)
    : TCustomControl(AOwner, AHost),
      FColorArray(std::make_unique<TColorArray>(this)),
      FCrossHair(std::make_unique<TCrossHair>()),
      FScale(std::make_unique<TScale>(this, &Host())) {
  SetTabStop(false);
  // Any change to the colour entries or to the crosshair repaints the whole control.
  FColorArray->OnChange = [this](TObject*) { Paint(); };
  FCrossHair->SetColor(clRed);
  FCrossHair->SetMode(TCrossHMode::chBoth);
  FCrossHair->SetLineType(TPenStyle::psDot);
  FCrossHair->SetLineWid(1);
  FCrossHair->OnChange = [this](TObject*) { Paint(); };

  TScale& s = *FScale;
  // The scale draws onto the offscreen image at its origin rather than onto a window of its own,
  // and Paint triggers it through RenderNow.
  s.SetPaintSuppressed(true);
  s.SetEmbedded(true);
  s.SetTarget(&FImage.Canvas(), 0, 0);
  s.SetName("ColorScale");
  s.SetFrameStyle(TFrameStyle::fsNone);
  s.SetTransparent(true);
  s.SetScaleType(TScaleType::sctXT);
  s.SetRange(-10, 10);
  // The base SetBounds is called directly, so the override's layout and repaint are skipped during
  // construction.
  TCustomControl::SetBounds(0, 0, 300, 75);
  FImage.SetSize(300, 75);
  LayoutScale();
  // Set last, because Paint and SetBounds return early while this is false.
  FReady = true;
}

TColorScale::~TColorScale() = default;

void TColorScale::LayoutScale() {
  TScale& s = *FScale;
  s.SetBounds(0, 0, Width(), Height());
  // The axis sits in the margin beyond the bar, at the bottom when horizontal and on the right
  // when vertical. For example, with a height of 75 and a bottom margin of 30, the scale's top
  // margin becomes 45.
  if (IsHorizontal()) {
    s.SetScaleType(TScaleType::sctXT);
    s.SetMarginTop(Height() - FMarginBottom);
    s.SetMarginLeft(FMarginLeft);
    s.SetMarginRight(FMarginRight);
  } else {
    s.SetScaleType(TScaleType::sctYL);
    s.SetMarginLeft(Width() - FMarginRight);
    s.SetMarginTop(FMarginTop);
    s.SetMarginBottom(FMarginBottom);
  }
}

void TColorScale::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!FReady) return;
  LayoutScale();
  Paint();
}

void TColorScale::SetFont(const TFont& v) {
  TCustomControl::SetFont(v);
  if (!HandleAllocated()) Paint();  // a windowed control has just repainted
}

// ---- ranges ----

void TColorScale::ReadScaleRange() {
  // The scale's range is read back after every write to it, so the cached fields always hold what
  // the scale holds.
  FScaleRangeLow = FScale->RangeLow();
  FScaleRangeHigh = FScale->RangeHigh();
}

void TColorScale::SetScaleRangeLow(double v) {
  FScale->SetRangeLow(v);
  ReadScaleRange();
  Paint();
}

void TColorScale::SetScaleRangeHigh(double v) {
  FScale->SetRangeHigh(v);
  ReadScaleRange();
  Paint();
}

void TColorScale::SetColorLow(double v) {
  FColorLow = v;
  // This keeps ColorLow <= ColorHigh. For example, with low 0 and high 5, SetColorLow(8) leaves
  // both at 8.
  if (v > FColorHigh) FColorHigh = v;
  Paint();
}

void TColorScale::SetColorHigh(double v) {
  FColorHigh = v;
  if (v < FColorLow) FColorLow = v;
  Paint();
}

void TColorScale::SetRanges(double Low, double High) {
  // An empty range is widened to keep a non-zero span, so (3, 3) becomes (2, 4). The colour range
  // is then set to the same values as the axis.
  if (Low == High) {
    Low -= 1;
    High += 1;
  }
  FScale->SetRangeLow(Low);
  FScale->SetRangeHigh(High);
  ReadScaleRange();
  FColorLow = Low;
  FColorHigh = High;
  Paint();
}

// ---- plain properties ----

void TColorScale::SetExtendColors(bool v) {
  if (Changed(FExtendColors, v)) Paint();
}
void TColorScale::SetFramedColorScale(bool v) {
  if (Changed(FFramedColorScale, v)) Paint();
}
void TColorScale::SetFrameStyle(TFrameStyle v) {
  if (Changed(FFrameStyle, v)) Paint();
}
void TColorScale::SetColorSclBkgd(TColor v) {
  if (Changed(FColorSclBkgd, v)) Paint();
}
void TColorScale::SetColorOfScale(TColor v) {
  if (Changed(FColorOfScale, v)) Paint();
}
void TColorScale::SetCaption(const std::string& v) {
  if (Changed(FCaption, v)) Paint();
}
void TColorScale::SetCaptionColor(TColor v) {
  if (Changed(FCaptionColor, v)) Paint();
}
void TColorScale::SetCaptionPosX(int v) {
  if (Changed(FCaptionPosX, v)) Paint();
}
void TColorScale::SetCaptionPosY(int v) {
  if (Changed(FCaptionPosY, v)) Paint();
}
void TColorScale::SetCaptionSize(int v) {
  if (Changed(FCaptionSize, v)) Paint();
}
void TColorScale::SetCaptionStyle(TFontStyles v) {
  if (Changed(FCaptionStyle, v)) Paint();
}
void TColorScale::SetMouseAction(TMouseActMode v) {
  if (Changed(FMouseAction, v)) Paint();
}

void TColorScale::SetColorScheme(TColorScheme v) {
  if (!Changed(FColorScheme, v)) return;
  const bool system = v == TColorScheme::csSystem;
  // csSystem uses the system button colours; every other scheme uses fixed grey and white.
  FSchemeShadow = system ? clBtnShadow : clGray;
  FSchemeHighlight = system ? clBtnHighlight : clWhite;
  Paint();
}

void TColorScale::SetOrientation(TColScaleOrientation v) {
  if (!Changed(FOrientation, v)) return;
  LayoutScale();
  Paint();
}

void TColorScale::SetMinTicks(int v) {
  // The requested value is compared before it is clamped, and the stored value is limited to
  // 2..10. For example, a request of 15 stores 10.
  if (v == FScale->MinTicks()) return;
  FScale->SetMinTicks(std::clamp(v, 2, 10));
  Paint();
}

void TColorScale::SetCrossHair(const TCrossHair& v) {
  // The handler is moved out so the repaint hook survives the copy. A self-assignment skips the
  // copy, and a single Paint follows in every case.
  TNotifyEvent handler = std::move(FCrossHair->OnChange);
  if (&v != FCrossHair.get()) FCrossHair->Assign(v);  // takes the source's handler: ours goes back
  FCrossHair->OnChange = std::move(handler);
  Paint();
}

void TColorScale::SetMarginTop(int v) {
  // Top and bottom margins together always leave at least one pixel of bar. For example, with a
  // height of 75 and a bottom of 30, the top is capped at 44. Only the scale margin that matters
  // in the current orientation is forwarded; LayoutScale sets the rest.
  if (!Changed(FMarginTop, std::min(v, Height() - FMarginBottom - 1))) return;
  if (!IsHorizontal()) FScale->SetMarginTop(FMarginTop);
  Paint();
}

void TColorScale::SetMarginBottom(int v) {
  if (!Changed(FMarginBottom, std::min(v, Height() - FMarginTop - 1))) return;
  // When horizontal, the scale's top edge follows the bottom margin, so the axis stays below the
  // bar.
  if (IsHorizontal())
    FScale->SetMarginTop(Height() - FMarginBottom);
  else
    FScale->SetMarginBottom(FMarginBottom);
  Paint();
}

void TColorScale::SetMarginLeft(int v) {
  // Left and right margins are capped the same way against the width.
  if (!Changed(FMarginLeft, std::min(v, Width() - FMarginRight - 1))) return;
  if (IsHorizontal()) FScale->SetMarginLeft(FMarginLeft);
  Paint();
}

void TColorScale::SetMarginRight(int v) {
  if (!Changed(FMarginRight, std::min(v, Width() - FMarginLeft - 1))) return;
  if (IsHorizontal())
    FScale->SetMarginRight(FMarginRight);
  else
    FScale->SetMarginLeft(Width() - FMarginRight);
  Paint();
}

// ---- painting ----

// The bar: entry 1 at ColorLow, entry Size at ColorHigh, linear in between, only where the axis
// shows it; with ExtendColors the end colours fill the rest of the bar. A horizontal bar is one
// row of colours copied to every row; a vertical bar is one colour per row.
void TColorScale::PaintBar(TBitmap& b) {
  // S is the entry count. c and d are the unclamped pixels of ColorLow and ColorHigh, and p1 and
  // p2 are the same pixels held inside the bar.
  const int S = FColorArray->Size();
  const int W = Width(), H = Height();
  const bool horizontal = IsHorizontal();
  const int c = FScale->ValueToPixel(FColorLow), d = FScale->ValueToPixel(FColorHigh);
  // The bar spans [first, last] along the axis and [across0, across1) across it.
  const int first = horizontal ? FMarginLeft : FMarginTop;
  const int last = horizontal ? W - FMarginRight - 1 : H - FMarginBottom - 1;
  const int across0 = horizontal ? FMarginTop : FMarginLeft;
  const int across1 = horizontal ? H - FMarginBottom : W - FMarginRight;
  const auto hold = [&](int p) { return std::max(first, std::min(p, last)); };
  const int p1 = hold(c), p2 = hold(d);
  const auto entry = [&](int p) {
    // Entry index is proportional to the distance from c. For example, with S=256, c=10 and d=266,
    // pixel 138 gives 128, and pixel 10 gives 0, which is clamped to 1. When p1 equals p2, the
    // middle entry is used, which also avoids dividing by zero when c equals d.
    const int k = p1 == p2 ? S / 2 : Round(static_cast<double>(p - c) / (d - c) * S);
    return ColorToPixel(FColorArray->GetColor(std::clamp(k, 1, S)));
  };

  // Pixel of every position along the axis (0 = untouched).
  const int length = horizontal ? W : H;
  if (length <= 0 || b.Width() <= 0 || b.Height() <= 0) return;
  std::vector<std::uint32_t> line(static_cast<std::size_t>(length));
  // Positions that no step marks keep the background colour already filled into the bitmap.
  std::vector<bool> set(static_cast<std::size_t>(length), false);
  const auto put = [&](int p, std::uint32_t px) {
    if (p < 0 || p >= length) return;
    line[static_cast<std::size_t>(p)] = px;
    set[static_cast<std::size_t>(p)] = true;
  };
  if (horizontal) {
    // This runs only when p1 <= p2, that is, when ColorLow maps left of ColorHigh. In a vertical
    // bar ColorLow has the larger y, so the loop counts down.
    for (int x = p1; x <= p2; ++x) put(x, entry(x));
  } else {
    for (int y = p1; y >= p2; --y) put(y, entry(y));
  }
  if (FExtendColors) {
    const std::uint32_t lowColor = ColorToPixel(FColorArray->GetColor(1));
    const std::uint32_t highColor = ColorToPixel(FColorArray->GetColor(S));
    const int end = last + 1;  // W - MarginRight or H - MarginBottom
    if (horizontal) {
      if (p1 > first)
        for (int x = first; x <= p1; ++x) put(x, lowColor);
      if (end > p2)
        for (int x = p2; x <= end; ++x) put(x, highColor);
    } else {
      if (end > p1)
        for (int y = p1; y <= end; ++y) put(y, lowColor);
      if (p2 > first)
        for (int y = first; y <= p2; ++y) put(y, highColor);
    }
  }

  // Across the axis, writes are limited to the bitmap, so a negative margin or an undersized
  // bitmap cannot index past it.
  const int a0 = std::max(across0, 0);
  if (horizontal) {
    const int a1 = std::min(across1, b.Height());
    for (int y = a0; y < a1; ++y) {
      std::uint32_t* row = b.ScanLine(y);
      for (int x = 0; x < length; ++x)
        if (set[static_cast<std::size_t>(x)]) row[x] = line[static_cast<std::size_t>(x)];
    }
  } else {
    const int a1 = std::min(across1, b.Width());
    for (int y = 0; y < length; ++y) {
      if (!set[static_cast<std::size_t>(y)] || a1 <= a0) continue;
      std::fill(b.ScanLine(y) + a0, b.ScanLine(y) + a1, line[static_cast<std::size_t>(y)]);
    }
  }
}

void TColorScale::Paint() {
  // An invisible control skips all drawing, including the image resize.
  if (!FReady || !Visible()) return;
  const int W = Width(), H = Height();
  // The image follows the control size, which PaintBar relies on, since it writes across the full
  // width or height.
  if (FImage.Width() != W || FImage.Height() != H) FImage.SetSize(W, H);
  TCanvas& c = FImage.Canvas();
  FImage.Fill(FColorSclBkgd);
  PaintBar(FImage);

  // Drawing order is background, bar, frame, axis, caption, the OnDataRendered callback,
  // crosshair, and then the 3D frame. The callback therefore draws over the axis and caption but
  // under the crosshair.
  c.Pen = TPen{};
  if (FFramedColorScale) {
    c.Pen.Color = FColorOfScale;
    c.Brush.Style = TBrushStyle::bsClear;
    if (IsHorizontal())
      c.Rectangle(FMarginLeft, FMarginTop, W - FMarginRight, H - FMarginBottom + 1);
    else
      c.Rectangle(FMarginLeft, FMarginTop, W - FMarginRight + 1, H - FMarginBottom);
  }

  // Font and colour are pushed to the scale on every paint, so they track the control's font and
  // the scale colour.
  FScale->SetFont(Font());
  FScale->SetColorScale(FColorOfScale);
  FScale->RenderNow();

  if (!FCaption.empty()) {
    c.Font = Font();
    c.Font.SetSize(FCaptionSize);
    c.Font.Style = FCaptionStyle;
    c.Font.Color = FCaptionColor;
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextOut(FCaptionPosX, FCaptionPosY, FCaption);
  }
  if (OnDataRendered) OnDataRendered(this, c);

  const TCrossHair& ch = *FCrossHair;
  if (ch.Mode() != TCrossHMode::chOff) {
    c.Brush = TBrush{clWhite, TBrushStyle::bsSolid};
    c.Pen.Color = ch.Color();
    c.Pen.Width = ch.LineWid();
    c.Pen.Style = ch.LineType();
    // The line is inset by half its width plus one so it stays inside the bar. For example, a
    // width of 3 runs from MarginTop+2 to H-MarginBottom-1. A horizontal bar uses PosX and a
    // vertical bar uses PosY.
    const int half = ch.LineWid() / 2;
    if (IsHorizontal()) {
      const int pos = FScale->ValueToPixel(ch.PosX());
      c.MoveTo(pos, FMarginTop + half + 1);
      c.LineTo(pos, H - FMarginBottom - half);
    } else {
      const int pos = FScale->ValueToPixel(ch.PosY());
      c.MoveTo(FMarginLeft + half + 1, pos);
      c.LineTo(W - FMarginRight - half, pos);
    }
    // The pen is restored to width 1 and solid for the 3D frame that follows.
    c.Pen.Width = 1;
    c.Pen.Style = TPenStyle::psSolid;
  }
  PaintFrame3D(c, FFrameStyle, 0, 0, W - 1, H - 1, clWhite, clSilver, clGray, clBlack, clBlack);
  // Everything is built offscreen and then copied in one draw before presenting.
  Canvas().Draw(0, 0, FImage);
  Present();
}

// ---- mouse ----

void TColorScale::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Only a left press in zoom/pan mode starts a drag, and it records the press point and the range
  // at that moment.
  if (FMouseAction != TMouseActMode::maZoomPanColors || Button != mbLeft) return;
  FDragX0 = X;
  FDragY0 = Y;
  FDragLow0 = FScale->RangeLow();
  FDragHigh0 = FScale->RangeHigh();
  const int w = Width() - FMarginLeft - FMarginRight, h = Height() - FMarginTop - FMarginBottom;
  // The end of the bar near the pressed point is grabbed; the middle 16 % pans.
  if (IsHorizontal())
    FDragMode = X < FMarginLeft + Round(0.42 * w) ? 1 : X > FMarginLeft + Round(0.58 * w) ? 2 : 0;
  else
    FDragMode = Y < FMarginTop + Round(0.42 * h) ? 2 : Y > FMarginTop + Round(0.58 * h) ? 1 : 0;
}

void TColorScale::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const bool horizontal = IsHorizontal();
  const int along = horizontal ? X : Y;
  if (FMouseAction == TMouseActMode::maDragCrossH) {
    if (Shift.Has(ssLeft) && FCrossHair->Mode() != TCrossHMode::chOff) {
      // The first move with the button down only arms the drag, so the crosshair moves from the
      // second move event on.
      if (FCrossHairArmed) {
        const double lo = std::min(FScale->RangeLow(), FScale->RangeHigh());
        const double hi = std::max(FScale->RangeLow(), FScale->RangeHigh());
        // The value is clamped between the ends in either order, so a reversed range still works.
        const double v = std::clamp(FScale->PixelToValue(along), lo, hi);
        TNotifyEvent handler = std::move(FCrossHair->OnChange);
        // The handler is detached so the two position writes do not each repaint; one Paint
        // follows.
        FCrossHair->OnChange = nullptr;
        FCrossHair->SetPosX(v);
        // Both coordinates are set, so whichever one the orientation reads holds the value.
        FCrossHair->SetPosY(v);
        FCrossHair->OnChange = std::move(handler);
        Paint();
        if (OnCrossHairMove) OnCrossHairMove(this);
      }
      FCrossHairArmed = true;
    } else {
      FCrossHairArmed = false;
    }
  } else if (FMouseAction == TMouseActMode::maZoomPanColors && Shift.Has(ssLeft)) {
    const int w = Width() - FMarginLeft - FMarginRight, h = Height() - FMarginTop - FMarginBottom;
    const double span = FScale->RangeHigh() - FScale->RangeLow();
    // Delta scales the pointer offset by the current span. For example, with span 20, w=200 and a
    // 50-pixel move right, delta is 5, and mode 0 shifts both ends down by 5. When vertical, an
    // upward drag gives a positive delta.
    const double delta = horizontal ? span * (X - FDragX0) / w : span * (FDragY0 - Y) / h;
    const double lo = FDragMode == 2 ? FDragLow0 : FDragLow0 - delta;
    const double hi = FDragMode == 1 ? FDragHigh0 : FDragHigh0 - delta;
    // A grabbed end never crosses the other one.
    if (std::isfinite(lo) && std::isfinite(hi) && lo < hi) {
      FScale->SetRange(lo, hi);
      ReadScaleRange();
      FColorLow = lo;
      FColorHigh = hi;
      Paint();
    }
  }
  if (OnMouseMoveInScale) {
    // Bounds are inclusive at both edges. The value under the pointer is reported even when the
    // pointer is outside the bar.
    const bool inScale = FMarginLeft <= X && X <= Width() - FMarginRight && FMarginTop <= Y &&
                         Y <= Height() - FMarginBottom;
    OnMouseMoveInScale(this, inScale, Shift, FScale->PixelToValue(along));
  }
}

void TColorScale::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // OnZoomPan fires on every left release in this mode, even if the range did not change.
  if (FMouseAction == TMouseActMode::maZoomPanColors && Button == mbLeft && OnZoomPan) OnZoomPan(this);
}

// ---- copying ----

void TColorScale::Assign(const TPersistent& Source) {
  // A source of another type goes to the base Assign. Self-assignment returns without change.
  const auto* s = dynamic_cast<const TColorScale*>(&Source);
  if (s == nullptr) {
    TCustomControl::Assign(Source);
    return;
  }
  if (s == this) return;
  FFrameStyle = s->FFrameStyle;
  FSchemeShadow = s->FSchemeShadow;
  FSchemeHighlight = s->FSchemeHighlight;
  FColorScheme = s->FColorScheme;
  OnDataRendered = s->OnDataRendered;
  FCaption = s->FCaption;
  FCaptionColor = s->FCaptionColor;
  FCaptionPosX = s->FCaptionPosX;
  FCaptionPosY = s->FCaptionPosY;
  FCaptionSize = s->FCaptionSize;
  FCaptionStyle = s->FCaptionStyle;
  FScaleRangeLow = s->FScaleRangeLow;
  FScaleRangeHigh = s->FScaleRangeHigh;
  FColorLow = s->FColorLow;
  FColorHigh = s->FColorHigh;
  {
    // The crosshair copy keeps this control's own repaint handler, just as in SetCrossHair.
    TNotifyEvent handler = std::move(FCrossHair->OnChange);
    FCrossHair->Assign(*s->FCrossHair);
    FCrossHair->OnChange = std::move(handler);
  }
  FExtendColors = s->FExtendColors;
  FMarginTop = s->FMarginTop;
  FMarginBottom = s->FMarginBottom;
  FMarginLeft = s->FMarginLeft;
  FMarginRight = s->FMarginRight;
  FMouseAction = s->FMouseAction;
  FDragMode = s->FDragMode;
  FFramedColorScale = s->FFramedColorScale;
  FOrientation = s->FOrientation;
  FColorSclBkgd = s->FColorSclBkgd;
  FColorOfScale = s->FColorOfScale;
  OnMouseMoveInScale = s->OnMouseMoveInScale;
  OnCrossHairMove = s->OnCrossHairMove;
  OnZoomPan = s->OnZoomPan;
  // The scale and colour entries are copied after the fields, and a single Paint at the end shows
  // the result.
  FScale->Assign(*s->FScale);
  FColorArray->Assign(*s->FColorArray);
  Paint();
}

}  // namespace zyl
