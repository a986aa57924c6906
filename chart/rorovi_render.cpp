// The chart's paint pipeline: bitmaps, frame, caption, axes, chart-area background, grid, item
// lists, text labels, crosshairs, mouse trace, repaint rule and copying a chart.
#include <algorithm>
#include <cmath>

#include "base/rounding.hpp"

#include "chart/rorovi.hpp"
#include "chart/rorovi_detail.hpp"
#include "platform/host.hpp"
#include "platform/picture.hpp"

namespace zyl {

using rorovi_detail::SplitLines;
using rorovi_detail::TPaintHold;

namespace {

// Renders the chart control in layers and decides when a render runs and reaches the screen. A
// control-sized bitmap gets the frame: the background around the chart area, the shadow, the
// caption and the visible axes. A separate chart-area bitmap gets the chart background, grid, item
// lists, text labels, frame and mouse trace, and is then drawn into the control bitmap at the
// margins; crosshairs go on top last. Paint requests go through Repaint, SuppressPaint and Paint
// to Refresh, which runs RenderOnce again when a handler asks for a paint mid-render, up to a
// bound. FRenderShown records whether the render sits in the screen bitmap after a swap or still
// in FControlBitmap; Assign copies another chart under a paint hold and paints once.
constexpr int AreaClamp = rorovi_detail::ItemClamp;
// A paint asked for during a paint starts it again; a handler that asks for one on every run would
// never let the paint return, so the runs stop here.
constexpr int MaxRunsAgain = 16;

// A control pixel, clamped into +-30000, as a chart-area pixel.
int AreaOffset(int Control, int Margin) { return SatPixel(0LL + std::clamp(Control, -AreaClamp, AreaClamp) - Margin); }


// Sets style and mode as well as colour, so a dotted or XOR pen left by earlier drawing on the
// same canvas does not carry into the next outline.
void SolidPen(TCanvas& c, TColor Color) {
  c.Pen.Color = Color;
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Mode = TPenMode::pmCopy;
}


}  // namespace

// ---- Repaint rule -------------------------------------------------------------------------------

void TCustomROrovi::Repaint() {
  // Property setters come here; with FAutoRedraw off a change stays unseen until something calls
  // Paint.
  if (FAutoRedraw) Paint();
}

// Setting the current value again does nothing. Turning suppression off paints at once, so changes
// made while it was on become visible.
void TCustomROrovi::SuppressPaint(bool Value) {
  if (Value == FSuppressPaint) return;
  FSuppressPaint = Value;
  if (!Value) Paint();
}

void TCustomROrovi::Paint() {
  // While loading (between BeginLoading and Loaded), while suppressed or while hidden nothing
  // renders; Loaded and SuppressPaint(false) paint afterwards.
  if (FSuppressPaint || FLoading || !Visible()) return;
  Refresh(true);
}

// Renders into the bitmaps without presenting them; RenderToBitmap presents afterwards itself.
void TCustomROrovi::RenderControl() { Refresh(false); }

// A call that arrives while a render runs (from a handler inside RenderOnce) only marks Again and
// whether the screen is wanted; the outer call does the work, so renders never nest.
void TCustomROrovi::Refresh(bool ToScreen) {
  if (FPaintRun.Running) {
    FPaintRun.Again = true;
    FPaintRun.ToScreen |= ToScreen;
    return;
  }
  // Resets FPaintRun when Refresh leaves by any path, an exception included, so a later paint is
  // not taken for a nested one and dropped.
  struct TRunning {
    TCustomROrovi& c;
    ~TRunning() { c.FPaintRun = {}; }
  } running{*this};
  FPaintRun.Running = true;
  // run goes 0..MaxRunsAgain, so at most 17 renders; if a handler still asks after the last one,
  // the loop ends anyway and that render stands.
  for (int run = 0; run <= MaxRunsAgain; ++run) {
    FPaintRun.Again = false;
    RenderOnce();
    // A screen paint also stops rerunning once the control is hidden or suppressed in the
    // meantime, since the result would not be shown.
    if (!FPaintRun.Again || (ToScreen && (FSuppressPaint || !Visible()))) break;
  }
  // A nested screen request during a RenderControl call still presents, because it was ORed into
  // FPaintRun.ToScreen; the guard clears that flag only after this line.
  if (ToScreen || FPaintRun.ToScreen) ShowControlBitmap();
}

// When FRenderShown is already set the render is on screen, so only Present runs.
void TCustomROrovi::ShowControlBitmap() {
  TBitmap& screen = Screen();
  if (!FRenderShown) {
    // Same size: swap and set FRenderShown. Other size: the screen is resized and Width*Height
    // elements of Bits() are copied, and FRenderShown stays false, so FControlBitmap keeps the
    // render.
    if (screen.Width() == FControlBitmap.Width() && screen.Height() == FControlBitmap.Height()) {
      // The render becomes the screen's picture without a copy; the control bitmap takes the old
      // picture, which the next render overwrites whole.
      screen.Swap(FControlBitmap);
      FRenderShown = true;
    } else {
      screen.SetSize(FControlBitmap.Width(), FControlBitmap.Height());
      // A zero-sized screen has nothing to copy.
      if (!screen.Empty())
        std::copy_n(FControlBitmap.Bits(), static_cast<std::size_t>(screen.Width()) * static_cast<std::size_t>(screen.Height()),
                    screen.Bits());
    }
  }
  Present();
}

// Always the bitmap that holds the latest render, whether or not it was swapped to the screen.
const TBitmap& TCustomROrovi::ControlBitmap() const { return FRenderShown ? Screen() : FControlBitmap; }

// Swaps the render back into FControlBitmap; without a prior swap there is nothing to undo.
void TCustomROrovi::TakeRenderBack() {
  if (!FRenderShown) return;
  FControlBitmap.Swap(Screen());
  FRenderShown = false;
}

// Order matters: RenderFrame sizes the control bitmap and runs CalcScaleFactors, which the
// WorldToPixel calls after it use. The chart bitmap is filled, then placed, and crosshairs come
// last so they lie over both frame and chart area. DrawChartBackground takes (Left, Height, Width,
// Top).
void TCustomROrovi::RenderOnce() {
  RenderFrame();
  SizeChartBitmap();
  DrawChartBackground(FChartBitmap.Canvas(), 0, FChartBitmap.Height(), FChartBitmap.Width(), 0);
  RenderDataIntoBitmap(FChartBitmap, 0, false, false, 0);
  DrawMouseTrace(FChartBitmap.Canvas());
  ShowChartBitmap(FChartBitmap);
  DrawCrossHairs(FControlBitmap.Canvas());
}

const TBitmap& TCustomROrovi::RenderToBitmap(int AWidth, int AHeight) {
  {
    // SetBounds runs inside a TPaintHold scope on FSuppressPaint, which ends before the explicit
    // render below.
    TPaintHold hold(FSuppressPaint);
    SetBounds(Left(), Top(), AWidth, AHeight);
  }
  RenderControl();
  ShowControlBitmap();  // the control shows what it rendered
  return ControlBitmap();
}

// Goes through ControlBitmap, so the saved picture is the latest render wherever it currently
// sits.
bool TCustomROrovi::SaveToPng(const std::string& Path) const { return SavePng(ControlBitmap(), Path); }

// A chart area that negative margins stretch beyond the control gets a bitmap no larger than the
// control (or MaxMarginArea) a side: the part beyond could never be seen, and for extreme margins
// it could not be allocated.
TSize TCustomROrovi::ChartBitmapSize() const {
  // The +1 leaves room for the frame line drawn at column cw and row ch: an area width of 399
  // gives 400 columns. An area narrower than -1 (margins overlapping) clamps to 0.
  return {std::clamp(ChartAreaWidth() + 1, 0, std::max(Width(), rorovi_detail::MaxMarginArea)),
          std::clamp(ChartAreaHeight() + 1, 0, std::max(Height(), rorovi_detail::MaxMarginArea))};
}

void TCustomROrovi::SizeChartBitmap() {
  const TSize s = ChartBitmapSize();
  // Resizes only on a change, so a steady size does not reallocate on every run.
  if (FChartBitmap.Width() != s.cx || FChartBitmap.Height() != s.cy) FChartBitmap.SetSize(s.cx, s.cy);
}

namespace {

// The pixels of a W x H bitmap that a bitmap of Size drawn at (Left, Top) covers.
TRect Covered(int W, int H, int Left, int Top, TSize Size) {
  // Sums are taken in 64 bits so a large margin plus size cannot overflow before clamping into
  // 0..W or 0..H. With W=300, Left=-20 and a width of 100, the result spans columns 0 to 80.
  auto clamp = [](long long v, int hi) { return static_cast<int>(std::clamp<long long>(v, 0, hi)); };
  return {clamp(Left, W), clamp(Top, H), clamp(0LL + Left + Size.cx, W), clamp(0LL + Top + Size.cy, H)};
}

// A rectangle with zero or negative width or height counts as empty.
bool Empty(const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

}  // namespace

void TCustomROrovi::ShowChartBitmap(const TBitmap& Plot) {
  TCanvas& c = FControlBitmap.Canvas();
  // drawn is where the chart bitmap lands now; FFrameHole is the part RenderFrame left unpainted
  // for it, at the geometry the frame used.
  const TRect drawn = Covered(FControlBitmap.Width(), FControlBitmap.Height(), FMarginLeft, FMarginTop,
                              {Plot.Width(), Plot.Height()});
  const TRect& hole = FFrameHole;
  // An empty hole leaves nothing unpainted, so it needs no fill.
  const bool covered = Empty(hole) || (drawn.Left <= hole.Left && drawn.Top <= hole.Top &&
                                       drawn.Right >= hole.Right && drawn.Bottom >= hole.Bottom);
  if (!covered) {
    // The chart area moved while it was rendered (a handler changed the geometry): its old place
    // gets the background the frame left out.
    const TBrush keep = c.Brush;
    // The brush is saved and restored around the fill, so the caller's brush state is unchanged.
    c.Brush = TBrush{FWindColor, TBrushStyle::bsSolid};
    c.FillRect(hole);
    c.Brush = keep;
  }
  c.Draw(FMarginLeft, FMarginTop, Plot);
}

// ---- Frame: background, shadow, caption, axes ---------------------------------------------------

void TCustomROrovi::RenderFrame() {
  const int W = Width(), H = Height();
  // Everything below draws into FControlBitmap, so a swapped-out render must not be reported as
  // shown any more.
  FRenderShown = false;  // the control bitmap holds the render again from here on
  if (FControlBitmap.Width() != W || FControlBitmap.Height() != H) FControlBitmap.SetSize(W, H);
  TCanvas& c = FControlBitmap.Canvas();
  c.Pen.Width = 1;
  SolidPen(c, FWindColor);
  c.Brush = TBrush{FWindColor, TBrushStyle::bsSolid};
  // The background, but for the chart area: the chart bitmap drawn there covers it
  // (ShowChartBitmap).
  const TRect& hole = FFrameHole = Covered(W, H, FMarginLeft, FMarginTop, ChartBitmapSize());
  if (Empty(hole)) {
    c.FillRect({0, 0, W, H});
  } else {
    c.FillRect({0, 0, W, hole.Top});
    c.FillRect({0, hole.Bottom, W, H});
    c.FillRect({0, hole.Top, hole.Left, hole.Bottom});
    c.FillRect({hole.Right, hole.Top, W, hole.Bottom});
  }
  // Drawn after the background so the shadow bands cover it.
  if (FShadowWidth > 0) DrawShadow(c);
  DrawCaption(c);
  // Scale factors are computed before the axes draw and before any WorldToPixel call later in this
  // run.
  CalcScaleFactors();
  // All horizontal axes of layers 1..NumLayers draw first, then all vertical ones, each synced
  // just before it renders.
  for (bool vertical : {false, true})
    for (int n = 1; n <= NumLayers; ++n) {
      const TScaleProps& a = vertical ? static_cast<const TScaleProps&>(ScaleY(n)) : ScaleX(n);
      if (!a.Visible()) continue;  // an invisible axis draws nothing
      SyncScale(n, vertical);
      AxisScale(n, vertical).RenderNow();
    }
  // The handler gets the control canvas, so offsets are zero.
  if (OnScalesRendered) OnScalesRendered(this, c, 0, 0);
}

// The shadow is an sw-wide band along the right and bottom edges. The two corner squares at the
// band's outer ends get the back colour; the two polygons fill the band in the shadow colour; then
// a black outline is drawn around the body (0,0)-(W-sw,H-sw).
void TCustomROrovi::DrawShadow(TCanvas& c) {
  const int W = Width(), H = Height(), sw = FShadowWidth;
  SolidPen(c, FShadowBakColor);
  c.Brush = TBrush{FShadowBakColor, TBrushStyle::bsSolid};
  c.Rectangle(W - sw, 0, W, sw);
  c.Rectangle(0, H - sw, sw, H);
  c.Brush.Color = FShadowColor;
  // Flying style starts each polygon sw-1 pixels in, slanting its outer end, and outlines it in
  // the shadow colour; otherwise the polygons start at 0 with a black outline. With sw=5 and
  // H=100, the bottom polygon runs from (4,95) flying or (0,95) plain, through (4,99), (W-1,99)
  // and (W-5,95).
  const bool flying = FShadowStyle == TShadowStyle::ssFlying;
  c.Pen.Color = flying ? FShadowColor : clBlack;
  const int f = flying ? sw - 1 : 0;
  const TPoint bottom[] = {{f, H - sw}, {sw - 1, H - 1}, {W - 1, H - 1}, {W - sw, H - sw}};
  const TPoint right[] = {{W - sw, H - sw}, {W - 1, H - 1}, {W - 1, sw - 1}, {W - sw, f}};
  c.Polygon(bottom);
  c.Polygon(right);
  c.Pen.Color = clBlack;
  c.MoveTo(0, 0);
  c.LineTo(W - sw, 0);
  c.LineTo(W - sw, H - sw);
  c.LineTo(0, H - sw);
  c.LineTo(0, 0);
}

void TCustomROrovi::DrawCaption(TCanvas& c) {
  // An empty caption draws nothing, and the font is left untouched.
  if (FCaption.empty()) return;
  const int W = Width(), H = Height(), sw = FShadowWidth;
  SolidPen(c, FChartFrameColor);
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font = Font();
  std::string text = FCaption;
  int width = c.TextWidth(text);
  // FCaptionTrim is a percentage (5..100, set by SetCaptionTrim) of the width between the margins,
  // less the shadow. With W=400, sw=0, margins 50 and 50 and trim 50, a=150; a 40-character
  // caption 300 pixels wide keeps round(40*150/300)-2 = 18 characters plus "...".
  if (FCaptionTrim != 0) {
    const int a = Round((0.0L + W - sw - FMarginLeft - FMarginRight) * 0.01L * FCaptionTrim);
    if (a < width) {
      const int keep = Round(static_cast<long double>(text.size()) * a / width) - 2;
      // The count is clamped so a tiny allowance keeps zero characters (only "...") instead of a
      // negative length; the width is measured again for alignment.
      text = text.substr(0, static_cast<std::size_t>(std::clamp(keep, 0, static_cast<int>(text.size())))) + "...";
      width = c.TextWidth(text);
    }
  }
  // Positions are summed in 64 bits and saturated only at TextOut, so large positions plus control
  // sizes cannot overflow.
  long long x = FCaptionPosX, y = FCaptionPosY;
  switch (FCaptionAnchorHoriz) {
    case TCaptionAnchorHoriz::cahControlLeft: break;
    case TCaptionAnchorHoriz::cahChartLeft: x += FMarginLeft; break;
    // Centre of the span between the margins, less the shadow: with W=400, margins 40 and 60 and
    // sw=0, x gets 40+150 = 190 added.
    case TCaptionAnchorHoriz::cahChartCenter: x += FMarginLeft + (0LL + W - FMarginLeft - FMarginRight - sw) / 2; break;
    case TCaptionAnchorHoriz::cahChartRight: x += 0LL + W - FMarginRight - sw; break;
    case TCaptionAnchorHoriz::cahControlRight: x += W; break;
  }
  switch (FCaptionAnchorVert) {
    case TCaptionAnchorVert::cavControlTop: break;
    case TCaptionAnchorVert::cavChartTop: y += FMarginTop; break;
    case TCaptionAnchorVert::cavChartCenter: y += FMarginTop + (0LL + H - FMarginTop - FMarginBottom - sw) / 2; break;
    case TCaptionAnchorVert::cavChartBottom: y += 0LL + H - FMarginBottom; break;
    case TCaptionAnchorVert::cavControlBottom: y += H; break;
  }
  // Left justification keeps x as the text's left edge; the others move it by the measured width.
  if (FCaptionAlignment == TAlignment::taRightJustify) x -= width;
  if (FCaptionAlignment == TAlignment::taCenter) x -= width / 2;
  c.TextOut(SatPixel(x), SatPixel(y), text);
}

// ---- Chart-area background ----------------------------------------------------------------------

void TCustomROrovi::DrawChartBackground(TCanvas& c, int Left, int Height, int Width, int Top) {
  // Left, Top, Width and Height describe the rectangle filled with the chart colour and outlined
  // in the frame colour.
  c.Pen.Width = 1;
  SolidPen(c, FChartFrameColor);
  c.Brush = TBrush{FChartColor, TBrushStyle::bsSolid};
  const TBakGndImg& img = FBackGroundImg;
  if (!img.Name().empty()) {
    // The file is loaded on each render. If loading fails or yields an empty picture, a plain
    // background is drawn and the name is cleared, so later renders do not try the file again.
    if (!LoadPictureFile(img.Name(), FImageBitmap) || FImageBitmap.Empty()) {
      c.Rectangle(Left, Top, Left + Width, Top + Height);
      // Cleared quietly: this runs inside a paint.
      TNotifyEvent keep = std::move(FBackGroundImg.OnChange);
      FBackGroundImg.OnChange = nullptr;
      FBackGroundImg.SetName("");
      FBackGroundImg.OnChange = std::move(keep);
      return;
    }
    const int iw = FImageBitmap.Width(), ih = FImageBitmap.Height();
    // The image modes place the picture from (0,0) rather than from Left/Top.
    switch (img.FillMode()) {
      case TBkgFill::bfSimple:
        c.Rectangle(0, 0, Width, Height);
        c.Draw(0, 0, FImageBitmap);
        break;
      case TBkgFill::bfStretch:
        c.StretchDraw(TRect{0, 0, Width, Height}, FImageBitmap);
        break;
      case TBkgFill::bfTile:
        // Row and column counts round up: Height 301 with a 100-pixel image gives 300/100+1 = 4
        // rows, so a partly visible last tile is still drawn.
        for (int r = 0; r < (Height - 1) / ih + 1; ++r)
          for (int col = 0; col < (Width - 1) / iw + 1; ++col) c.Draw(col * iw, r * ih, FImageBitmap);
        break;
    }
    return;
  }
  c.Rectangle(Left, Top, Left + Width, Top + Height);
  // The area band is drawn only without an image, since the image path returned above.
  if (img.AreaMode() == TBGAreaMode::bamNone) return;
  SolidPen(c, img.AreaColor());
  c.Brush.Color = img.AreaColor();
  int xl, yt, xr, yb;
  // WorldToPixel yields control pixels; AreaOffset clamps them and subtracts the margin. With a
  // control x of 530 and a left margin of 50, the chart-area x is 480.
  WorldToPixel(FDataLayer, img.AreaLeft(), img.AreaTop(), xl, yt);
  WorldToPixel(FDataLayer, img.AreaRight(), img.AreaBottom(), xr, yb);
  xl = AreaOffset(xl, FMarginLeft);
  xr = AreaOffset(xr, FMarginLeft);
  yt = AreaOffset(yt, FMarginTop);
  yb = AreaOffset(yb, FMarginTop);
  const int L = Left, T = Top, R = Left + Width, B = Top + Height;
  auto rect = [&c](int a, int b, int d, int e) { c.Rectangle(a, b, d, e); };
  // The modes paint one side, a stripe or a rectangle bounded by the world edges. The Inv modes
  // paint the complement, as two or four rectangles that may overlap at the corners in the same
  // colour.
  switch (img.AreaMode()) {
    case TBGAreaMode::bamLeft: rect(L, T, xl, B); break;
    case TBGAreaMode::bamRight: rect(xr, T, R, B); break;
    case TBGAreaMode::bamTop: rect(L, T, R, yt); break;
    case TBGAreaMode::bamBottom: rect(L, yb, R, B); break;
    case TBGAreaMode::bamVStripe: rect(xl, T, xr, B); break;
    case TBGAreaMode::bamHStripe: rect(L, yt, R, yb); break;
    case TBGAreaMode::bamRect: rect(xl, yt, xr, yb); break;
    case TBGAreaMode::bamRectInv:
      rect(L, T, xl, B), rect(xr, T, R, B), rect(L, T, R, yt), rect(L, yb, R, B);
      break;
    case TBGAreaMode::bamVStripeInv: rect(L, T, xl, B), rect(xr, T, R, B); break;
    case TBGAreaMode::bamHStripeInv: rect(L, T, R, yt), rect(L, yb, R, B); break;
    default: break;
  }
}

// ---- Chart-area contents ------------------------------------------------------------------------

void TCustomROrovi::RenderDataIntoBitmap(TBitmap& Bitmap, int Left, bool NoGrid, bool Mono, int Top) {
  // RenderData does not use its Left and Top parameters; drawing is in the canvas's own
  // coordinates.
  RenderData(Bitmap.Canvas(), Left, NoGrid, Mono, Top);
}

void TCustomROrovi::RenderData(TCanvas& c, int, bool NoGrid, bool Mono, int) {
  // The mark grid covers the bitmap plus d cells on each side, all -1. A 400x300 bitmap with d=3
  // gives 406x306 = 124236 cells; it is rebuilt on every render.
  if (FAvoidDuplicateMarks) {
    const int d = FMinDupMarkDist;
    FRender.GridD = d;
    FRender.GridW = c.Bitmap().Width() + 2 * d;
    FRender.GridH = c.Bitmap().Height() + 2 * d;
    FRender.MarkGrid.assign(static_cast<std::size_t>(FRender.GridW) * static_cast<std::size_t>(FRender.GridH), -1);
  } else {
    FRender.MarkGrid.clear();
  }
  // The handler gets the margins as offsets. Only brush and pen colours are restored after it;
  // other pen or brush changes it makes carry on.
  if (OnBeforeRenderData) {
    const TColor brush = c.Brush.Color, pen = c.Pen.Color;
    OnBeforeRenderData(this, c, FMarginTop, FMarginLeft);
    c.Brush.Color = brush, c.Pen.Color = pen;
  }
  // The grid goes first so items, labels and the frame lie over it.
  if (!NoGrid && FGridStyle != GridStyleType::gsNone) DrawGrid(c);
  if (!RenderItemLists(c, Mono)) return;  // the paint starts again
  c.Pen.Width = 1;
  // Labels draw above the items, and the frame draws last, so nothing covers its border.
  DrawTextLabels(c);
  if (OnDataRendered) OnDataRendered(this, c, FMarginTop, FMarginLeft);
  DrawChartFrame(c);
}

bool TCustomROrovi::RenderItemLists(TCanvas& c, bool Mono) {
  // Data goes below annotations unless FDataOnTop is set, and then above them. Annotations draw in
  // passes 1 and 2 when FAnnotTextOnTop is set, otherwise in one pass 0. The first list that
  // returns false ends the whole render with false.
  ResetRenderer(c);
  if (!FDataOnTop && !RenderList(c, false, Mono, 0)) return false;
  if (FShowAnnotations) {
    const bool drawn = FAnnotTextOnTop ? RenderList(c, true, Mono, 1) && RenderList(c, true, Mono, 2)
                                       : RenderList(c, true, Mono, 0);
    if (!drawn) return false;
    FlushPolyline(c);
  }
  // Without FDataOnTop the data list already ran above, so the result is true here.
  return !FDataOnTop || RenderList(c, false, Mono, 0);
}

namespace {

// A grid direction: the values of one axis at which grid lines lie, ascending, below the range
// end, at most 1000.
std::vector<double> GridValues(const TScaleProps& a, double Step, const TScale* Scale) {
  constexpr int MaxLines = 1000;
  // Low and high are ordered first, so a reversed axis range gives the same values; a non-finite
  // end gives no lines.
  std::vector<double> v;
  const double lo = std::min(a.RangeLow(), a.RangeHigh()), hi = std::max(a.RangeLow(), a.RangeHigh());
  if (!std::isfinite(lo) || !std::isfinite(hi)) return v;
  // Step 0 follows the axis ticks, sorted. Ticks {0,10,20} with hi=25 give 0, 10, 20. Without a
  // scale or ticks the only line is at lo.
  if (Step == 0) {
    std::vector<double> ticks;
    for (int i = 1; Scale != nullptr && i <= Scale->NumTicks(); ++i) ticks.push_back(Scale->GetTickPos(i));
    std::sort(ticks.begin(), ticks.end());
    double x = ticks.empty() ? lo : ticks.front();
    for (std::size_t i = 0; x < hi && static_cast<int>(v.size()) < MaxLines;) {
      v.push_back(x);
      // Beyond the last tick comes the axis maximum, which is not drawn.
      x = ++i < ticks.size() ? ticks[i] : hi;
    }
    return v;
  }
  // A linear step starts at the first multiple of Step at or above lo: lo=3, hi=20 and Step=5 give
  // 5, 10, 15.
  if (!a.Logarithmic() || Step > 0) {
    const double s = std::fabs(Step);
    // A step too small to move on from a value ends the grid there.
    for (double x = std::ceil(lo / Step) * Step; x < hi && static_cast<int>(v.size()) < MaxLines; x += s) {
      v.push_back(x);
      if (x + s == x) break;
    }
    return v;
  }
  // Logarithmic: value = m * 10^k.
  int k = static_cast<int>(std::floor(std::log10(lo)));
  const double u = std::nearbyint(lo / std::pow(10.0, k));
  int m;
  // -1 gives decades from the first power of ten at or above lo, -2 gives a 1-2-5 sequence and
  // other negatives every mantissa 1..9. With lo=30 and hi=1000: -1 gives 100; -2 gives 50, 100,
  // 200, 500; the rest give 30, 40, ..., 90, 100, 200, ..., 900.
  if (Step == -1) {
    k = static_cast<int>(std::ceil(std::log10(lo)));
    m = 1;
  } else if (Step == -2) {
    m = u <= 2 ? 2 : u <= 5 ? 5 : 10;
  } else {
    m = static_cast<int>(u);
  }
  // The guard bounds the loop at 4000 passes even if values stop growing; m reaching 10 rolls over
  // to 1 in the next decade.
  for (int guard = 0; guard < 4 * MaxLines && static_cast<int>(v.size()) < MaxLines; ++guard) {
    if (m >= 10) m /= 10, ++k;
    const double x = m * std::pow(10.0, k);
    if (!(x < hi)) break;
    v.push_back(x);
    if (Step == -1) ++k;
    else if (Step == -2) m = m == 1 ? 2 : m == 2 ? 5 : 10;
    else ++m;
  }
  return v;
}

}  // namespace

void TCustomROrovi::DrawGrid(TCanvas& c) {
  // The grid follows the axes of the current data layer. Tick positions are used only for an axis
  // that has a scale object and is visible.
  const int n = FDataLayer;
  const TScaleProps &ax = ScaleX(n), &ay = ScaleY(n);
  const auto& ox = FScaleObjX[static_cast<std::size_t>(n - 1)];
  const auto& oy = FScaleObjY[static_cast<std::size_t>(n - 1)];
  const std::vector<double> xs = GridValues(ax, FGridDx, ox && ax.Visible() ? ox.get() : nullptr);
  const std::vector<double> ys = GridValues(ay, FGridDy, oy && ay.Visible() ? oy.get() : nullptr);
  c.Brush.Color = FChartColor;
  c.Pen.Color = FGridColor;
  c.Pen.Mode = TPenMode::pmCopy;
  c.Pen.Width = 1;
  // Pixel columns and rows of the values (chart-area pixels).
  const double refX = std::min(ax.RangeLow(), ax.RangeHigh()), refY = std::min(ay.RangeLow(), ay.RangeHigh());
  std::vector<int> px, py;
  int dummy;
  // Each value maps with the other coordinate at its range minimum, then moves into chart-area
  // pixels with a saturating subtraction.
  for (double x : xs) WorldToPixel(n, x, refY, px.emplace_back(), dummy), px.back() = SatPixel(0LL + px.back() - FMarginLeft);
  for (double y : ys) WorldToPixel(n, refX, y, dummy, py.emplace_back()), py.back() = SatPixel(0LL + py.back() - FMarginTop);
  const int cw = ChartAreaWidth(), ch = ChartAreaHeight();
  const GridStyleType s = FGridStyle;
  if (s == GridStyleType::gsPoints) {
    // Each crossing once and only those inside the area: a dense grid (up to a thousand values a
    // way) costs the area's pixels at most, not a million calls.
    const auto inside = [](std::vector<int>& v, int end) {
      std::erase_if(v, [end](int p) { return p < 0 || p >= end; });
      std::sort(v.begin(), v.end());
      v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    inside(px, cw), inside(py, ch);
    for (int x : px)
      for (int y : py) c.SetPixel(x, y, FGridColor);
    return;
  }
  const bool dotted = s == GridStyleType::gsHorizDotLines || s == GridStyleType::gsVertDotLines ||
                      s == GridStyleType::gsDotLines;
  c.Pen.Style = dotted ? TPenStyle::psDot : TPenStyle::psSolid;
  // Vertical lines span rows 0..ch and horizontal lines columns 0..cw, meeting the frame that
  // DrawChartFrame draws.
  if (s == GridStyleType::gsVertLines || s == GridStyleType::gsLines || s == GridStyleType::gsVertDotLines || s == GridStyleType::gsDotLines)
    for (int x : px) c.MoveTo(x, 0), c.LineTo(x, ch);
  if (s == GridStyleType::gsHorizLines || s == GridStyleType::gsLines || s == GridStyleType::gsHorizDotLines || s == GridStyleType::gsDotLines)
    for (int y : py) c.MoveTo(0, y), c.LineTo(cw, y);
  // Solid style is restored so later drawing on the canvas does not come out dotted.
  c.Pen.Style = TPenStyle::psSolid;
}

void TCustomROrovi::DrawTextLabels(TCanvas& c, int ForceLayer) {
  // Labels draw from the highest index down, so label 1 ends on top. Visibility is checked against
  // the label's own layer even when ForceLayer moves it.
  for (int i = NumTextLabels; i >= 1; --i) {
    const TTextLabel& l = *FTextLabels[static_cast<std::size_t>(i - 1)];
    if (l.Mode() == TTxtLblMode::tlOff || !l.Visible() || !LayerVisible(l.Layer())) continue;
    const int layer = ForceLayer >= 1 && ForceLayer <= NumLayers ? ForceLayer : l.Layer();
    int wx, wy;
    WorldToPixel(layer, l.PosX(), l.PosY(), wx, wy);
    const TTxtLblAttachMode m = l.AttachToData();
    // An attached axis uses the world position's pixel; an unattached one takes PosX/PosY as
    // control pixels, rounded. Both then go into chart-area pixels.
    const bool worldX = m == TTxtLblAttachMode::tlamXOnly || m == TTxtLblAttachMode::tlamBoth;
    const bool worldY = m == TTxtLblAttachMode::tlamYOnly || m == TTxtLblAttachMode::tlamBoth;
    int x = AreaOffset(worldX ? wx : Round(l.PosX()), FMarginLeft);
    int y = AreaOffset(worldY ? wy : Round(l.PosY()), FMarginTop);
    c.Font = l.Font();
    SolidPen(c, l.ColorBorder());
    c.Brush = TBrush{l.ColorBkg(), l.Transparent() ? TBrushStyle::bsClear : TBrushStyle::bsSolid};
    const std::vector<std::string_view> lines = SplitLines(l.Caption());
    std::vector<int> widths;
    int w = 0;
    for (std::string_view s : lines) w = std::max(w, widths.emplace_back(c.TextWidth(s)));
    // One line height, taken from "0", spaces all lines. y is the bottom of the block: vaTop moves
    // it down by the block height, vaCenter by half. With lh=14, n=2, vaCenter and y=100: y
    // becomes 114, the box runs 84..116 and the lines start at 86 and 100.
    const int lh = c.TextHeight("0"), n = static_cast<int>(lines.size());
    if (l.VerticalAlignment() == TVerticalAlignment::vaTop) y += lh * n;
    if (l.VerticalAlignment() == TVerticalAlignment::vaCenter) y += lh * n / 2;
    if (l.Alignment() == TAlignment::taRightJustify) x -= w;
    if (l.Alignment() == TAlignment::taCenter) x -= w / 2;
    // The box adds 4 pixels left and right and 2 above and below the text block.
    const TRect b{x - 4, y - lh * n - 2, x + w + 4, y + 2};
    auto bkgBox = [&] {
      if (l.Transparent()) return;
      c.Pen.Color = l.ColorBkg();
      c.Rectangle(b);
    };
    // tlsimple fills only a background box, none when transparent; tlBox outlines with the border
    // pen over the (possibly clear) brush; tlShadow draws the offset shadow box first and the
    // bordered box over it.
    switch (l.Mode()) {
      case TTxtLblMode::tlsimple: bkgBox(); break;
      case TTxtLblMode::tlBox: c.Rectangle(b); break;
      case TTxtLblMode::tlUnderline:
        bkgBox();
        c.Pen.Color = l.ColorBorder();
        c.MoveTo(x, y), c.LineTo(x + w, y);
        break;
      case TTxtLblMode::tlShadow: {
        const TBrush keep = c.Brush;
        c.Pen.Color = l.ColorShadow();
        c.Brush = TBrush{l.ColorShadow(), TBrushStyle::bsSolid};
        const long long dx = l.ShadowDx(), dy = l.ShadowDy();
        c.Rectangle(SatPixel(b.Left + dx), SatPixel(b.Top + dy), SatPixel(b.Right + dx), SatPixel(b.Bottom + dy));
        c.Brush = keep;
        c.Pen.Color = l.ColorBorder();
        c.Rectangle(b);
        break;
      }
      default: break;
    }
    // A clear brush keeps the glyph cells from painting over the box just drawn.
    c.Brush.Style = TBrushStyle::bsClear;
    for (int k = 0; k < n; ++k) {
      const int lw = widths[static_cast<std::size_t>(k)];
      // Each line is aligned within the widest line's width w, so right or centred labels line up
      // inside the box.
      const int o = l.Alignment() == TAlignment::taRightJustify ? w - lw
                    : l.Alignment() == TAlignment::taCenter     ? (w - lw) / 2
                                                                : 0;
      c.TextOut(x + o, y - lh * (n - k), lines[static_cast<std::size_t>(k)]);
    }
  }
}

void TCustomROrovi::DrawChartFrame(TCanvas& c) {
  // The outline runs to (cw,ch) inclusive, which is why the chart bitmap is one pixel larger than
  // the area.
  const int cw = ChartAreaWidth(), ch = ChartAreaHeight();
  c.Pen.Width = 1;
  SolidPen(c, FChartFrameColor);
  c.MoveTo(0, 0);
  c.LineTo(cw, 0);
  c.LineTo(cw, ch);
  c.LineTo(0, ch);
  c.LineTo(0, 0);
}

void TCustomROrovi::DrawCrossHairs(TCanvas& c) {
  // Crosshairs draw on the control bitmap in control pixels, the highest index first so crosshair
  // 1 ends on top. Pen and brush style are restored at the end.
  const TPen pen = c.Pen;
  const TBrushStyle brushStyle = c.Brush.Style;
  const int W = Width(), H = Height(), sw = FShadowWidth;
  for (int i = NumCrossHairs; i >= 1; --i) {
    const TCrossHair& ch = *FCrossHairs[static_cast<std::size_t>(i - 1)];
    const TCrossHMode m = ch.Mode();
    if (m == TCrossHMode::chOff) continue;
    int x, y;
    WorldToPixel(ch.Layer(), ch.PosX(), ch.PosY(), x, y);
    c.Pen.Color = ch.Color();
    c.Pen.Width = std::clamp(ch.LineWid(), 1, 255);
    c.Pen.Style = ch.LineType();
    c.Pen.Mode = TPenMode::pmCopy;
    c.Brush.Color = FChartColor;
    const long long h = ch.LineWid() / 2;
    // The limits inset the chart area by half the line width plus one, so a thick line stays off
    // the frame: a top margin of 20 with LineWid 5 gives top 23.
    const int top = SatPixel(FMarginTop + h + 1), bottom = SatPixel(0LL + H - FMarginBottom - sw - h);
    const int left = SatPixel(FMarginLeft + h + 1), right = SatPixel(0LL + W - FMarginRight - sw - h);
    // A crosshair whose point lies outside the limits on an axis draws no line along that axis.
    const bool inY = top <= y && y < bottom;
    const bool inX = left <= x && x < right;
    if ((m == TCrossHMode::chHoriz || m == TCrossHMode::chBoth) && inY) c.MoveTo(left, y), c.LineTo(right, y);
    if ((m == TCrossHMode::chVert || m == TCrossHMode::chBoth) && inX) c.MoveTo(x, top), c.LineTo(x, bottom);
    // The cross box is a 27-pixel cross with a white square and a black square nested at its
    // centre.
    if (m == TCrossHMode::chCrossBox && inX && inY) {
      c.MoveTo(x - 13, y), c.LineTo(x + 14, y);
      c.MoveTo(x, y - 13), c.LineTo(x, y + 14);
      c.Brush.Style = TBrushStyle::bsClear;
      c.Pen.Style = TPenStyle::psSolid;
      c.Pen.Color = clWhite;
      c.Rectangle(x - 3, y - 3, x + 4, y + 4);
      c.Pen.Color = clBlack;
      c.Rectangle(x - 2, y - 2, x + 3, y + 3);
    }
    if (m == TCrossHMode::chBox && inX && inY) {
      c.Brush.Style = TBrushStyle::bsClear;
      c.Rectangle(x - 4, y - 4, x + 5, y + 5);
    }
    c.Brush.Style = brushStyle;
  }
  c.Pen = pen;
  c.Brush.Style = brushStyle;
}

// Draws a segment between each pair of neighbouring points. Bit 0 on the starting point skips the
// segment (a break in the trace), and bit 1 on the ending point draws it in XOR. Fewer than two
// points draw nothing.
void TCustomROrovi::DrawMouseTrace(TCanvas& c) {
  const TPenMode mode = c.Pen.Mode;
  c.Pen.Width = 1;
  c.Pen.Style = TPenStyle::psSolid;
  auto pixel = [this](const TMouseTracePoint& p) {
    int x, y;
    WorldToPixel(FDataLayer, p.X, p.Y, x, y);
    return TPoint{AreaOffset(x, FMarginLeft), AreaOffset(y, FMarginTop)};
  };
  for (std::size_t i = 1; i < FMouseTrace.size(); ++i) {
    const TMouseTracePoint &a = FMouseTrace[i - 1], &b = FMouseTrace[i];
    if (a.Flags & 1) continue;
    c.Pen.Color = b.Color;
    c.Pen.Mode = (b.Flags & 2) ? TPenMode::pmXor : TPenMode::pmCopy;
    const TPoint p = pixel(a), q = pixel(b);
    c.MoveTo(p.X, p.Y);
    c.LineTo(q.X, q.Y);
  }
  // An XOR mode in force before the call comes back as copy mode; any other mode comes back as it
  // was.
  c.Pen.Mode = mode == TPenMode::pmXor ? TPenMode::pmCopy : mode;
}

// ---- Copying a chart ----------------------------------------------------------------------------

void TCustomROrovi::Assign(const TPersistent& Source) {
  // A source that is not a chart goes to the base class; assigning a chart to itself does nothing.
  const auto* s = dynamic_cast<const TCustomROrovi*>(&Source);
  if (s == nullptr) {
    TCustomControl::Assign(Source);
    return;
  }
  if (s == this) return;
  {
    // Fields are set directly rather than through setters, so no per-property repaint runs; the
    // one Paint comes after the hold's scope ends.
    TPaintHold hold(FSuppressPaint);
    FMarginLeft = s->FMarginLeft, FMarginRight = s->FMarginRight, FMarginTop = s->FMarginTop;
    FMarginBottom = s->FMarginBottom, FShadowWidth = s->FShadowWidth;
    FWindColor = s->FWindColor, FChartColor = s->FChartColor, FChartFrameColor = s->FChartFrameColor;
    FShadowStyle = s->FShadowStyle, FShadowColor = s->FShadowColor, FShadowBakColor = s->FShadowBakColor;
    FCaption = s->FCaption, FCaptionPosX = s->FCaptionPosX, FCaptionPosY = s->FCaptionPosY;
    FCaptionAlignment = s->FCaptionAlignment, FCaptionAnchorHoriz = s->FCaptionAnchorHoriz;
    FCaptionAnchorVert = s->FCaptionAnchorVert, FCaptionTrim = s->FCaptionTrim;
    FGridStyle = s->FGridStyle, FGridColor = s->FGridColor, FGridDx = s->FGridDx, FGridDy = s->FGridDy;
    FAllocSize = s->FAllocSize, FDataColor = s->FDataColor, FPenStyle = s->FPenStyle, FLineWidth = s->FLineWidth;
    FClassDefault = s->FClassDefault, FDataLayer = s->FDataLayer, FItemTag = s->FItemTag;
    FAnnotationMode = s->FAnnotationMode;
    FAutoRedraw = s->FAutoRedraw, FAvoidDuplicateMarks = s->FAvoidDuplicateMarks, FMinDupMarkDist = s->FMinDupMarkDist;
    FTextFont = s->FTextFont, FFillColor = s->FFillColor, FTextBkStyle = s->FTextBkStyle;
    FTextAlignment = s->FTextAlignment, FIsometric = s->FIsometric, FStandardLayout = s->FStandardLayout;
    FMouseAction = s->FMouseAction, FMouseCursorFixed = s->FMouseCursorFixed;
    FMouseTraceColor = s->FMouseTraceColor, FMouseTraceInvert = s->FMouseTraceInvert;
    FPanGridDx = s->FPanGridDx, FPanGridDy = s->FPanGridDy, FPanGridOffsX = s->FPanGridOffsX;
    FPanGridOffsY = s->FPanGridOffsY;
    // The lists by value. A sharer becomes a copy of Source alone; a source's group shows the copy.
    LeaveSource();
    // When both charts share one data container, GroupData(true) is given nothing to copy, since
    // it already holds the source's items.
    const bool same = FData == s->FData;
    TRcItemContainer& data = GroupData(same);
    if (!same) data = *s->FData;
    FAnnot = s->FAnnot;
    // Capacity rounds up to the next multiple of FAllocSize above the count: with FAllocSize 100,
    // a count of 250 gives 300 and a count of 300 gives 400.
    for (TRcItemContainer* d : {&data, &FAnnot}) d->Capacity = FAllocSize * (d->Count() / FAllocSize + 1);
    FClassVisible = s->FClassVisible, FAnnotClassVisible = s->FAnnotClassVisible, FLayerVisible = s->FLayerVisible;
    FShowAnnotations = s->FShowAnnotations, FAnnotTextOnTop = s->FAnnotTextOnTop, FDataOnTop = s->FDataOnTop;
    for (std::size_t i = 0; i < NumLayers; ++i) {
      for (auto [d, src] : {std::pair<TScaleProps*, const TScaleProps*>{FScaleX[i].get(), s->FScaleX[i].get()},
                            std::pair<TScaleProps*, const TScaleProps*>{FScaleY[i].get(), s->FScaleY[i].get()}}) {
        // Sub-object Assign also copies OnChange, so each handler is saved and put back to keep
        // notifications going to this chart, not to the source.
        TNotifyEvent keep = d->OnChange;
        d->Assign(*src);
        d->OnChange = keep;
      }
    }
    FFactors = s->FFactors;
    FRangeHistory = s->FRangeHistory, FRangeHistIndex = s->FRangeHistIndex, FRangeLimits = s->FRangeLimits;
    for (std::size_t i = 0; i < NumCrossHairs; ++i) {
      TNotifyEvent keep = FCrossHairs[i]->OnChange;
      FCrossHairs[i]->Assign(*s->FCrossHairs[i]);
      FCrossHairs[i]->OnChange = keep;
    }
    for (std::size_t i = 0; i < NumTextLabels; ++i) {
      TNotifyEvent keep = FTextLabels[i]->OnChange;
      FTextLabels[i]->Assign(*s->FTextLabels[i]);
      FTextLabels[i]->OnChange = keep;
    }
    TNotifyEvent keep = FBackGroundImg.OnChange;
    FBackGroundImg.Assign(s->FBackGroundImg);
    FBackGroundImg.OnChange = keep;
    FJointLayers.Assign(s->FJointLayers);
    OnBeforeRenderData = s->OnBeforeRenderData, OnDataRendered = s->OnDataRendered;
    OnScalesRendered = s->OnScalesRendered, OnBeforeRenderOroviItem = s->OnBeforeRenderOroviItem;
    OnBeforeRenderText = s->OnBeforeRenderText, OnScaleTickDrawn = s->OnScaleTickDrawn;
    OnBeforeTickLabel = s->OnBeforeTickLabel;
    AssignMouse(*s);
    // After the copy the chart bitmap, scales and factors are brought in line with the new
    // geometry before painting.
    SizeChartBitmap();
    ScalesChanged();
    CalcScaleFactors();
  }
  Paint();
}

void TCustomROrovi::AssignTo(TPersistent& Dest) const {
  // Copying into another chart is done by that chart's Assign, so both directions behave the same.
  if (auto* d = dynamic_cast<TCustomROrovi*>(&Dest)) {
    d->Assign(*this);
    return;
  }
  TCustomControl::AssignTo(Dest);
}

// Scales are flagged too, and Paint returns at once while FLoading is set, so streaming property
// values triggers no renders.
void TCustomROrovi::BeginLoading() {
  FLoading = true;
  for (int n = 1; n <= NumLayers; ++n) ScaleX(n).SetLoading(true), ScaleY(n).SetLoading(true);
}

// Scales leave loading first, then scales are synced and factors computed, so the single Paint
// uses the final settings.
void TCustomROrovi::Loaded() {
  for (int n = 1; n <= NumLayers; ++n) ScaleX(n).SetLoading(false), ScaleY(n).SetLoading(false);
  FLoading = false;
  SyncAllScales();
  CalcScaleFactors();
  Paint();
}

void TCustomROrovi::SetWindColor(TColor v) { FWindColor = v, Repaint(); }
void TCustomROrovi::SetChartColor(TColor v) { FChartColor = v, Repaint(); }
void TCustomROrovi::SetChartFrameColor(TColor v) { FChartFrameColor = v, Repaint(); }
void TCustomROrovi::SetShadowStyle(TShadowStyle v) { FShadowStyle = v, Repaint(); }
void TCustomROrovi::SetShadowColor(TColor v) { FShadowColor = v, Repaint(); }
void TCustomROrovi::SetShadowBakColor(TColor v) { FShadowBakColor = v, Repaint(); }
void TCustomROrovi::SetCaption(const std::string& v) { FCaption = v, Repaint(); }
void TCustomROrovi::SetCaptionPosX(int v) { FCaptionPosX = v, Repaint(); }
void TCustomROrovi::SetCaptionPosY(int v) { FCaptionPosY = v, Repaint(); }
void TCustomROrovi::SetCaptionAlignment(TAlignment v) { FCaptionAlignment = v, Repaint(); }
void TCustomROrovi::SetCaptionAnchorHoriz(TCaptionAnchorHoriz v) { FCaptionAnchorHoriz = v, Repaint(); }
void TCustomROrovi::SetCaptionAnchorVert(TCaptionAnchorVert v) { FCaptionAnchorVert = v, Repaint(); }
// 0 turns trimming off; other values clamp into 5..100 percent, so 3 becomes 5 and 150 becomes
// 100.
void TCustomROrovi::SetCaptionTrim(int v) { FCaptionTrim = v == 0 ? 0 : std::clamp(v, 5, 100), Repaint(); }
void TCustomROrovi::SetGridStyle(GridStyleType v) { FGridStyle = v, Repaint(); }
void TCustomROrovi::SetGridColor(TColor v) { FGridColor = v, Repaint(); }
// Values below -3 are ignored without a repaint. GridValues reads 0 as tick positions, positive
// values as linear steps and -1, -2 as logarithmic decade and 1-2-5 steps.
void TCustomROrovi::SetGridDx(double v) {
  if (v >= -3) FGridDx = v, Repaint();
}
void TCustomROrovi::SetGridDy(double v) {
  if (v >= -3) FGridDy = v, Repaint();
}
void TCustomROrovi::SetBackGroundImg(const TBakGndImg& v) {
  // Assigning the object to itself is skipped; either way the chart's OnChange handler is kept and
  // the chart repaints.
  if (&v != &FBackGroundImg) {
    TNotifyEvent keep = FBackGroundImg.OnChange;
    FBackGroundImg.Assign(v);
    FBackGroundImg.OnChange = keep;
  }
  Repaint();
}
// Out-of-range indices clamp: 0 or less gives crosshair 1, above NumCrossHairs gives the last one.
// TextLabel clamps the same way.
TCrossHair& TCustomROrovi::CrossHair(int i) { return *FCrossHairs[static_cast<std::size_t>(std::clamp(i, 1, NumCrossHairs) - 1)]; }
TTextLabel& TCustomROrovi::TextLabel(int i) { return *FTextLabels[static_cast<std::size_t>(std::clamp(i, 1, NumTextLabels) - 1)]; }

void TBakGndImg::Changed() {
  if (OnChange) OnChange(this);
}
void TBakGndImg::SetName(const std::string& v) {
  if (FIncludePath) {
    FName = v;
  } else {
    const std::size_t p = v.find_last_of("/\\");
    FName = p == std::string::npos ? v : v.substr(p + 1);
  }
  Changed();
}
// Turning the flag off strips a stored path; turning it on again cannot bring the path back.
void TBakGndImg::SetIncludePath(bool v) {
  FIncludePath = v;
  if (!v) {
    const std::size_t p = FName.find_last_of("/\\");
    if (p != std::string::npos) FName = FName.substr(p + 1);
  }
  Changed();
}
void TBakGndImg::SetFillMode(TBkgFill v) { FFillMode = v, Changed(); }
void TBakGndImg::SetAreaMode(TBGAreaMode v) { FAreaMode = v, Changed(); }
void TBakGndImg::SetAreaColor(TColor v) { FAreaColor = v, Changed(); }
void TBakGndImg::SetAreaLeft(double v) { FAreaLeft = v, Changed(); }
void TBakGndImg::SetAreaRight(double v) { FAreaRight = v, Changed(); }
void TBakGndImg::SetAreaTop(double v) { FAreaTop = v, Changed(); }
void TBakGndImg::SetAreaBottom(double v) { FAreaBottom = v, Changed(); }
// OnChange is copied with the rest, which is why the chart's callers save and restore their own
// handler around this call.
void TBakGndImg::Assign(const TPersistent& Source) {
  const auto* s = dynamic_cast<const TBakGndImg*>(&Source);
  if (s == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FName = s->FName;
  FIncludePath = s->FIncludePath;
  FFillMode = s->FFillMode;
  FAreaMode = s->FAreaMode;
  FAreaColor = s->FAreaColor;
  FAreaLeft = s->FAreaLeft, FAreaRight = s->FAreaRight, FAreaTop = s->FAreaTop, FAreaBottom = s->FAreaBottom;
  OnChange = s->OnChange;
}

TROrovi::TROrovi(TComponent* AOwner, IHost* AHost) : TCustomROrovi(AOwner, AHost) {}
// Forwards unchanged to the base SetBounds.
void TROrovi::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomROrovi::SetBounds(ALeft, ATop, AWidth, AHeight);
}

}  // namespace zyl
