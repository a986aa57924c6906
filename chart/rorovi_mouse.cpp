// The chart's mouse interaction: the chart-wide MouseAction (pan, zoom drag, bands, crosshair and
// label drags, the mouse trace), drags on the axis bands, the double click on an axis, the
// rectangle pick, the cursor, and the optional wheel zoom and history key.
//
// A drag starts at the first move with the left button held: that move records the start state
// and changes nothing; later moves compute the new ranges from the start state, so the picture
// follows the mouse without accumulating rounding. Bands are drawn in xor on the screen bitmap
// and erased by drawing them again.
#include <algorithm>
#include <cmath>

#include "base/rounding.hpp"
#include "chart/cursors.hpp"
#include "chart/rorovi.hpp"
#include "chart/rorovi_detail.hpp"
#include "platform/host.hpp"

namespace zyl {
namespace {

constexpr int AxisBand = 50;    // depth of an axis band outside the chart area
constexpr int XAxisHitBand = 40;  // the x axes' band depth when a drag or double click looks for an axis
constexpr double WheelStep = 0.9;  // range width after one wheel notch towards the user
constexpr int WheelNotch = 120;

using enum TMouseActMode;
using rorovi_detail::TPaintHold;

bool IsPan(TMouseActMode a) { return a == maPan || a == maPanHoriz || a == maPanVert || a == maPanGrid; }
bool IsBand(TMouseActMode a) { return a == maRubberBand || a == maZoomWind || a == maZoomWindPos || a == maSelectRect; }
bool IsVertical(TScaleType t) { return t == TScaleType::sctYL || t == TScaleType::sctYR; }

// Snaps a pan grid low end: truncated to a multiple of Step, plus Offset (no grid for Step <= 0).
double Snap(double v, double Step, double Offset) { return Step > 0 ? Int(v / Step) * Step + Offset : v; }

// Painting suppressed from the first Begin until Finish, which restores the previous state (and so
// paints once when it was clear); a batch that never began paints nothing. Leaving by an exception
// restores the state too.
class TPaintBatch {
public:
  explicit TPaintBatch(TCustomROrovi& Chart) : FChart(Chart), FWas(Chart.PaintSuppressed()) {}
  TPaintBatch(const TPaintBatch&) = delete;
  TPaintBatch& operator=(const TPaintBatch&) = delete;
  ~TPaintBatch() {
    if (!FBegun) return;
    try {
      FChart.SuppressPaint(FWas);
    } catch (...) {  // the exception that is already leaving matters more than a failed repaint
    }
  }
  void Begin() {
    if (FBegun) return;
    FBegun = true;
    FChart.SuppressPaint(true);
  }
  [[nodiscard]] bool Begun() const { return FBegun; }
  void Finish() {
    if (!FBegun) return;
    FBegun = false;
    FChart.SuppressPaint(FWas);
  }

private:
  TCustomROrovi& FChart;
  bool FWas;
  bool FBegun = false;
};

// Runs f with painting suppressed; the previous state returns afterwards (painting once when it
// was clear).
template <class F>
void WithPaintSuppressed(TCustomROrovi& Chart, F&& f) {
  TPaintBatch batch(Chart);
  batch.Begin();
  f();
  batch.Finish();
}

// Whether (X, Y) lies in the band of axis A of Chart: the strip just outside the chart-area edge
// that the axis sits on, beyond its ScalePos, AxisBand pixels deep for y axes and XDepth pixels
// for x axes, and along the axis between the margins (bounds excluded).
bool InAxisBand(const TCustomROrovi& Chart, const TScaleProps& A, bool Vertical, int X, int Y, int XDepth) {
  // In 64 bits: margins and ScalePos may lie anywhere in the int range.
  const long long W = Chart.Width(), H = Chart.Height(), p = A.ScalePos();
  // v beyond the edge (outward) or before it, Depth pixels deep.
  auto band = [p](long long v, long long Edge, int Depth, bool Outward) {
    return Outward ? Edge + p < v && v < Edge + p + Depth : Edge - p - Depth < v && v < Edge - p;
  };
  if (Vertical) {
    const bool right = A.ScaleType() == TScaleType::sctYL;
    return Chart.MarginTop() < Y && Y < H - Chart.MarginBottom() &&
           band(X, right ? W - Chart.MarginRight() : Chart.MarginLeft(), AxisBand, right);
  }
  const bool bottom = A.ScaleType() == TScaleType::sctXT;
  return Chart.MarginLeft() < X && X < W - Chart.MarginRight() &&
         band(Y, bottom ? H - Chart.MarginBottom() : Chart.MarginTop(), XDepth, bottom);
}

// (a - b)^2 of two pixels, without overflow.
double Square(int a, int b) {
  const double d = static_cast<double>(a) - b;
  return d * d;
}

// The candidate nearest so far: candidate 1 until a smaller distance is offered.
struct TNearest {
  int Best = 1;
  double Distance = 1.7e308;
  void Offer(int Candidate, double d) {
    if (d < Distance) {
      Distance = d;
      Best = Candidate;
    }
  }
};

}  // namespace

// ---- Geometry -------------------------------------------------------------------------------------

bool TCustomROrovi::InChartArea(int X, int Y) const {
  return FMarginLeft <= X && X <= 0LL + Width() - FMarginRight - FShadowWidth && FMarginTop <= Y &&
         Y <= 0LL + Height() - FMarginBottom - FShadowWidth;
}

TPoint TCustomROrovi::ClampToChartArea(int X, int Y) const {
  // The lower bound wins when the chart area is empty; the result is a saturated pixel.
  const long long right = 0LL + Width() - FMarginRight - FShadowWidth, bottom = 0LL + Height() - FMarginBottom - FShadowWidth;
  return {SatPixel(std::max<long long>(FMarginLeft, std::min<long long>(X, right))),
          SatPixel(std::max<long long>(FMarginTop, std::min<long long>(Y, bottom)))};
}

int TCustomROrovi::AxisAt(int X, int Y) const {
  for (int n = 1; n <= NumLayers; ++n)
    if (ScaleY(n).Visible() && InAxisBand(*this, ScaleY(n), true, X, Y, AxisBand)) return n;
  for (int n = 1; n <= NumLayers; ++n)
    if (ScaleX(n).Visible() && InAxisBand(*this, ScaleX(n), false, X, Y, XAxisHitBand)) return -n;
  return 0;
}

// ---- Drag bookkeeping -----------------------------------------------------------------------------

void TCustomROrovi::RecordDragStart(int X, int Y) {
  FMouse.Start = {X, Y};
  for (int n = 1; n <= NumLayers; ++n) {
    const TScaleProps &x = ScaleX(n), &y = ScaleY(n);
    FMouse.StartRanges[static_cast<std::size_t>(n - 1)] = {x.RangeLow(), x.RangeHigh(), y.RangeLow(), y.RangeHigh()};
  }
}

void TCustomROrovi::EndDrag() {
  FMouse.DragActive = false;
  FMouse.CrossHair = 0;
  FMouse.TextLabel = 0;
}

void TCustomROrovi::RaiseZoomPan() {
  if (OnZoomPan) OnZoomPan(this);
}

// ---- Platform input -------------------------------------------------------------------------------

void TCustomROrovi::MouseMoveMessage(TShiftState Shift, int X, int Y) {
  // An event handler that processes pending messages must not enter the move handling again.
  if (FMouse.InMoveMessage) return;
  FMouse.InMoveMessage = true;
  try {
    TCustomControl::MouseMoveMessage(Shift, X, Y);
    if (OnMouseMoveInChart) {
      double wx = 0, wy = 0;
      PixelToWorld(FDataLayer, X, Y, wx, wy);
      OnMouseMoveInChart(this, InChartArea(X, Y), Shift, wx, wy);
    }
  } catch (...) {
    FMouse.InMoveMessage = false;
    throw;
  }
  FMouse.InMoveMessage = false;
}

void TCustomROrovi::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FMouse.DoubleClick) {
    // The press that the platform delivers with the double click belongs to it; the press or
    // release after it is swallowed and ends the double click.
    if (!Shift.Has(ssDouble)) FMouse.DoubleClick = false;
    return;
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (FMouse.PickState == TRectPickState::rpArmed) {
    if (Button == mbRight) {
      FMouse.PickState = TRectPickState::rpIdle;
    } else {
      FMouse.Pick1 = FMouse.Pick2 = {X, Y};
      FMouse.PickState = TRectPickState::rpDragging;
    }
  }
  if (IsBand(FMouseAction) && !FMouse.BandActive && Button == mbLeft && InChartArea(X, Y)) {
    FMouse.BandActive = true;
    FMouse.BandStart = FMouse.BandEnd = {X, Y};
  }
}

void TCustomROrovi::MouseMove(TShiftState Shift, int X, int Y) {
  FMouse.Last = {X, Y};
  TCustomControl::MouseMove(Shift, X, Y);
  if (FMouse.PickState == TRectPickState::rpDragging) {
    const TPoint p = ClampToChartArea(X, Y);
    XorBand(false, FMouse.Pick1, FMouse.Pick2);
    XorBand(false, FMouse.Pick1, p);
    FMouse.Pick2 = p;
    Present();
  }
  DragAxes(Shift, X, Y);
  switch (FMouseAction) {
    case maPan: case maPanHoriz: case maPanVert: case maPanGrid: case maZoomDrag:
      if (!Shift.Has(ssLeft)) {
        EndDrag();
        break;
      }
      if (!FMouse.DragActive) {
        RecordDragStart(X, Y);
      } else if (InChartArea(X, Y)) {
        if (FMouseAction == maZoomDrag) ZoomDragStep(X, Y);
        else PanStep(X, Y);
      }
      FMouse.DragActive = true;
      break;
    case maRubberBand: case maZoomWind: case maZoomWindPos: case maSelectRect:
      MoveBand(X, Y);
      break;
    case maDragCrossH: DragCrossHair(Shift, X, Y); break;
    case maDragLabel: DragTextLabel(Shift, X, Y); break;
    case maDrawMTrace: AddTracePoint(Shift, X, Y); break;
    default: break;  // maNone, maZoom and the rotations act on other controls
  }
  if (InChartArea(X, Y)) PixelToWorld(FDataLayer, X, Y, FMouse.WorldX, FMouse.WorldY);
  UpdateCursor(X, Y);
}

void TCustomROrovi::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FMouse.DoubleClick) {
    FMouse.DoubleClick = false;
    return;
  }
  EndDrag();
  if (FMouse.PickState == TRectPickState::rpDragging) {
    if (Button == mbRight) {
      FMouse.PickState = TRectPickState::rpIdle;
    } else {
      FMouse.PickEnd = {X, Y};
      FMouse.PickState = TRectPickState::rpDone;
    }
    XorBand(false, FMouse.Pick1, FMouse.Pick2);
    Present();
  }
  if (FMouseAction == maDrawMTrace && !FMouseTrace.empty()) FMouseTrace.back().Flags |= 1;  // pen up
  if (IsBand(FMouseAction) && FMouse.BandActive) FinishBand(Button);
  if (IsPan(FMouseAction) || FMouseAction == maZoomDrag) PushRangeHistory();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomROrovi::DblClick() {
  FMouse.DoubleClick = true;
  if (const int n = AxisAt(FMouse.Last.X, FMouse.Last.Y); n != 0) {
    TScaleProps& a = n > 0 ? static_cast<TScaleProps&>(ScaleY(n)) : ScaleX(-n);
    if (a.MouseAction() == maPan) a.SetMouseAction(maZoom);
    else if (a.MouseAction() == maZoom) a.SetMouseAction(maPan);
  }
  TCustomControl::DblClick();
}

void TCustomROrovi::MouseLeave() {
  // The application cursor is process-wide: a chart cursor must not stay over other controls.
  if (FMouse.CursorSet) {
    Host().SetCursor(crDefault);
    FMouse.CursorSet = false;
  }
  TCustomControl::MouseLeave();
}

TDialogKeys TCustomROrovi::WantedDialogKeys() const { return {TDialogKey::dkArrows, TDialogKey::dkTab}; }

// ---- Axis drags ---------------------------------------------------------------------------------

void TCustomROrovi::DragAxes(TShiftState Shift, int X, int Y) {
  if (!Shift.Has(ssLeft)) {
    EndDrag();
    return;
  }
  if (!FMouse.DragActive) {
    if (AxisAt(X, Y) != 0) {
      RecordDragStart(X, Y);
      FMouse.DragActive = true;
    }
    return;
  }
  if (FMouse.BandActive) return;
  const TDragGeometry g{FMarginLeft, FMarginRight, FMarginTop, FMarginBottom, Width(), Height()};
  // While dragging, every axis with an action has its band, shown or not.
  auto drag = [&](const TScaleProps& a, bool vertical, const std::array<double, 4>& start, double& lo, double& hi) {
    const std::size_t k = vertical ? 2 : 0;
    return a.MouseAction() != maNone && InAxisBand(*this, a, vertical, X, Y, AxisBand) &&
           DragRange(a.MouseAction(), IsVertical(a.ScaleType()), a.Logarithmic(), g, X, Y, FMouse.Start.X,
                     FMouse.Start.Y, a.RangeLow(), a.RangeHigh(), start[k], start[k + 1], lo, hi);
  };
  TPaintBatch batch(*this);  // begins with the first range that changes
  for (int n = 1; n <= NumLayers; ++n) {
    const auto& start = FMouse.StartRanges[static_cast<std::size_t>(n - 1)];
    const TScaleProps &x = ScaleX(n), &y = ScaleY(n);
    double lo = 0, hi = 0;
    if (drag(x, false, start, lo, hi)) {
      batch.Begin();
      SetJoinedRange(n, false, true, lo, y.RangeLow(), hi, y.RangeHigh());
    }
    if (drag(y, true, start, lo, hi)) {
      batch.Begin();
      SetJoinedRange(n, false, true, x.RangeLow(), lo, x.RangeHigh(), hi);
    }
  }
  if (!batch.Begun()) return;
  batch.Finish();
  RaiseZoomPan();
}

// ---- Chart-wide drags -----------------------------------------------------------------------------

void TCustomROrovi::PanStep(int X, int Y) {
  // The pan is the axis pan over the chart area: the shadow belongs to the right and bottom margins.
  const TDragGeometry g{FMarginLeft, SatPixel(0LL + FMarginRight + FShadowWidth), FMarginTop,
                        SatPixel(0LL + FMarginBottom + FShadowWidth), Width(), Height()};
  const bool panX = FMouseAction != maPanVert, panY = FMouseAction != maPanHoriz;
  WithPaintSuppressed(*this, [&] {
    for (int n = 1; n <= NumLayers; ++n) {
      if (!LayerVisible(n)) continue;
      const auto& s = FMouse.StartRanges[static_cast<std::size_t>(n - 1)];
      const TScaleProps &x = ScaleX(n), &y = ScaleY(n);
      if (FMouseAction == maPanGrid && (x.Logarithmic() || y.Logarithmic())) continue;
      double xl = x.RangeLow(), xh = x.RangeHigh(), yl = y.RangeLow(), yh = y.RangeHigh();
      const int x0 = FMouse.Start.X, y0 = FMouse.Start.Y;
      if (panX)
        DragRange(maPan, false, x.Logarithmic(), g, X, Y, x0, y0, x.RangeLow(), x.RangeHigh(), s[0], s[1], xl, xh);
      if (panY)
        DragRange(maPan, true, y.Logarithmic(), g, X, Y, x0, y0, y.RangeLow(), y.RangeHigh(), s[2], s[3], yl, yh);
      if (FMouseAction == maPanGrid) {
        // The low ends snap to the grid; the widths of the start ranges stay.
        xl = Snap(xl, FPanGridDx, FPanGridOffsX);
        xh = s[1] - (s[0] - xl);
        yl = Snap(yl, FPanGridDy, FPanGridOffsY);
        yh = s[3] - (s[2] - yl);
      }
      SetJoinedRange(n, false, true, xl, yl, xh, yh);
    }
  });
  RaiseZoomPan();
}

void TCustomROrovi::ZoomDragStep(int X, int Y) {
  // Symmetric zoom about the middle of the start ranges, linear on every axis; an isometric
  // chart zooms y by the horizontal movement too.
  const TDragGeometry g{FMarginLeft, FMarginRight, FMarginTop, FMarginBottom, Width(), Height()};
  const int x0 = FMouse.Start.X, y0 = FMouse.Start.Y;
  WithPaintSuppressed(*this, [&] {
    for (int n = 1; n <= NumLayers; ++n) {
      if (!LayerVisible(n)) continue;
      const auto& s = FMouse.StartRanges[static_cast<std::size_t>(n - 1)];
      const TScaleProps &x = ScaleX(n), &y = ScaleY(n);
      double xl = x.RangeLow(), xh = x.RangeHigh(), yl = y.RangeLow(), yh = y.RangeHigh();
      DragRange(maZoomDrag, false, false, g, X, Y, x0, y0, xl, xh, s[0], s[1], xl, xh);
      DragRange(maZoomDrag, !FIsometric, false, g, X, Y, x0, y0, yl, yh, s[2], s[3], yl, yh);
      SetJoinedRange(n, false, true, xl, yl, xh, yh);
    }
  });
  RaiseZoomPan();
}

// ---- Crosshairs and text labels -------------------------------------------------------------------

int TCustomROrovi::PickCrossHair(int X, int Y) const {
  using enum TCrossHMode;
  TNearest nearest;
  for (int i = 1; i <= NumCrossHairs; ++i) {
    const TCrossHair& c = *FCrossHairs[static_cast<std::size_t>(i - 1)];
    const TCrossHMode m = c.Mode();
    int px = 0, py = 0;
    WorldToPixel(c.Layer(), c.PosX(), c.PosY(), px, py);
    const bool box = m == chBoth || m == chCrossBox || m == chBox;
    if (m == chVert || box) nearest.Offer(i, Square(px, X));
    if (m == chHoriz || box) nearest.Offer(i, Square(py, Y));
  }
  return nearest.Best;
}

void TCustomROrovi::DragCrossHair(TShiftState Shift, int X, int Y) {
  if (!Shift.Has(ssLeft)) {
    EndDrag();
    return;
  }
  if (!InChartArea(X, Y)) return;
  if (FMouse.DragActive && FMouse.CrossHair != 0) {
    TCrossHair& c = CrossHair(FMouse.CrossHair);
    double wx = 0, wy = 0;
    PixelToWorld(c.Layer(), X, Y, wx, wy);
    {
      // One paint for both ends. A crosshair is drawn over the finished rendering, so the paint
      // goes through Paint alone, not through a change of SuppressPaint (which a derived control
      // may take as a reason to render its data again).
      TPaintHold hold(FSuppressPaint);
      c.SetPosX(wx);
      c.SetPosY(wy);
    }
    Paint();
    if (OnCrossHairMove) OnCrossHairMove(this, c);
    return;
  }
  FMouse.CrossHair = PickCrossHair(X, Y);
  TCrossHair& c = CrossHair(FMouse.CrossHair);
  bool allow = true;
  if (OnBeforeCrossHairMove) {
    int px = 0, py = 0;
    WorldToPixel(c.Layer(), c.PosX(), c.PosY(), px, py);
    OnBeforeCrossHairMove(this, c, SatPixel(0LL + X - px), SatPixel(0LL + Y - py), allow);
  }
  if (allow) {
    RecordDragStart(X, Y);
    FMouse.DragActive = true;
  }
}

int TCustomROrovi::PickTextLabel(int X, int Y) const {
  using enum TTxtLblAttachMode;
  TNearest nearest;
  for (int i = 1; i <= NumTextLabels; ++i) {
    const TTextLabel& t = *FTextLabels[static_cast<std::size_t>(i - 1)];
    if (t.Mode() == TTxtLblMode::tlOff || !t.Visible()) continue;
    int wx = 0, wy = 0;
    WorldToPixel(t.Layer(), t.PosX(), t.PosY(), wx, wy);
    const TTxtLblAttachMode a = t.AttachToData();
    const int px = a == tlamXOnly || a == tlamBoth ? wx : Round(t.PosX());
    const int py = a == tlamYOnly || a == tlamBoth ? wy : Round(t.PosY());
    nearest.Offer(i, Square(px, X) + Square(py, Y));
  }
  return nearest.Best;
}

void TCustomROrovi::DragTextLabel(TShiftState Shift, int X, int Y) {
  using enum TTxtLblAttachMode;
  if (!Shift.Has(ssLeft)) {
    EndDrag();
    return;
  }
  if (FMouse.DragActive && FMouse.TextLabel != 0) {
    TTextLabel& t = TextLabel(FMouse.TextLabel);
    double wx = 0, wy = 0;
    PixelToWorld(t.Layer(), X, Y, wx, wy);
    const TTxtLblAttachMode a = t.AttachToData();
    WithPaintSuppressed(*this, [&] {  // one paint for both ends
      t.SetPosX(a == tlamXOnly || a == tlamBoth ? wx : X);
      t.SetPosY(a == tlamYOnly || a == tlamBoth ? wy : Y);
    });
    if (OnTextLabelMove) OnTextLabelMove(this, t);
  } else {
    RecordDragStart(X, Y);
    FMouse.TextLabel = PickTextLabel(X, Y);
  }
  FMouse.DragActive = true;
}

// ---- Mouse trace ----------------------------------------------------------------------------------

void TCustomROrovi::AddTracePoint(TShiftState Shift, int X, int Y) {
  if (FMouse.BandActive || !Shift.Has(ssLeft)) return;
  if (FMouseTrace.size() >= static_cast<std::size_t>(MaxMouseTrace)) return;
  const TPoint p = ClampToChartArea(X, Y);
  TMouseTracePoint t;
  PixelToWorld(FDataLayer, p.X, p.Y, t.X, t.Y);
  t.Flags = FMouseTraceInvert ? 2 : 0;
  t.Color = FMouseTraceColor;
  FMouseTrace.push_back(t);
  if (FMouseTrace.size() < 2) return;
  const TMouseTracePoint& prev = FMouseTrace[FMouseTrace.size() - 2];
  if ((prev.Flags & 1) != 0) return;
  int px = 0, py = 0;
  WorldToPixel(FDataLayer, prev.X, prev.Y, px, py);
  TCanvas& c = Canvas();
  c.Pen.Color = FMouseTraceColor;
  c.Pen.Width = 1;
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Mode = FMouseTraceInvert ? TPenMode::pmXor : TPenMode::pmCopy;
  c.MoveTo(px, py);
  c.LineTo(p.X, p.Y);
  c.Pen.Mode = TPenMode::pmCopy;
  Present();
}

// ---- Bands ----------------------------------------------------------------------------------------

void TCustomROrovi::XorBand(bool Line, TPoint From, TPoint To) {
  TCanvas& c = Canvas();
  c.Pen.Mode = TPenMode::pmXor;
  c.Pen.Color = clWhite;
  c.Pen.Width = 1;
  c.Pen.Style = TPenStyle::psSolid;
  c.Brush.Style = TBrushStyle::bsClear;
  if (Line) {
    c.MoveTo(From.X, From.Y);
    c.LineTo(To.X, To.Y);
  } else {
    c.Rectangle(From.X, From.Y, To.X, To.Y);
  }
  c.Pen.Mode = TPenMode::pmCopy;
  c.Brush.Style = TBrushStyle::bsSolid;
}

void TCustomROrovi::MoveBand(int X, int Y) {
  if (!FMouse.BandActive) return;
  const TPoint s = FMouse.BandStart;
  TPoint p = ClampToChartArea(X, Y);
  if (FIsometric && (FMouseAction == maZoomWind || FMouseAction == maZoomWindPos)) {
    // A square in pixels, on the side of the start where the mouse is.
    const long long dx = 0LL + p.X - s.X;
    p.Y = SatPixel((0LL + Y - s.Y) * dx >= 1 ? s.Y + dx : s.Y - dx);
    p = ClampToChartArea(p.X, p.Y);
  }
  const bool line = FMouseAction == maRubberBand;
  XorBand(line, s, FMouse.BandEnd);
  XorBand(line, s, p);
  FMouse.BandEnd = p;
  Present();
}

void TCustomROrovi::FinishBand(TMouseButton Button) {
  FMouse.BandActive = false;
  const TPoint s = FMouse.BandStart, e = FMouse.BandEnd;
  if (Button != mbLeft || s.X == e.X || s.Y == e.Y) {
    // Nothing to do: take the band off the screen as it was drawn.
    XorBand(FMouseAction == maRubberBand, s, e);
    Present();
    return;
  }
  const bool ordered = FMouseAction == maZoomWindPos || FMouseAction == maSelectRect;
  // Orders a pair of world ends like the axis (ascending or descending).
  auto order = [](const TScaleProps& a, double& v1, double& v2) {
    const bool ascending = a.RangeLow() < a.RangeHigh(), descending = a.RangeLow() > a.RangeHigh();
    if ((v2 < v1 && ascending) || (v2 > v1 && descending)) std::swap(v1, v2);
  };
  TPaintBatch batch(*this);
  batch.Begin();
  for (int n = 1; n <= NumLayers; ++n) {
    if (!LayerVisible(n)) continue;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PixelToWorld(n, s.X, s.Y, x1, y1);
    PixelToWorld(n, e.X, e.Y, x2, y2);
    if (ordered) {
      order(ScaleX(n), x1, x2);
      order(ScaleY(n), y1, y2);
    }
    switch (FMouseAction) {
      case maRubberBand:
        if (OnRubberBand) OnRubberBand(this, n, x1, y1, x2, y2);
        break;
      case maSelectRect:
        if (OnSelectRect) OnSelectRect(this, n, x1, y1, x2, y2);
        break;
      default: SetJoinedRange(n, true, false, x1, y1, x2, y2); break;
    }
  }
  RaiseZoomPan();
  batch.Finish();  // the repaint also removes the band
}

// ---- Cursor ---------------------------------------------------------------------------------------

void TCustomROrovi::UpdateCursor(int X, int Y) {
  TCursor c = crDefault;
  if (InChartArea(X, Y) && !FMouseCursorFixed) {
    switch (FMouseAction) {
      case maNone: c = crCross; break;
      case maPan: case maPanHoriz: case maPanVert: case maPanGrid: c = crChartHand; break;
      case maZoomWind: c = crChartZoomWindow; break;
      case maZoomDrag: c = crChartZoomDrag; break;
      case maZoomWindPos: c = crChartZoomAtPos; break;
      case maRubberBand: case maDragCrossH: case maDragLabel: case maSelectRect: break;
      default: return;  // the other actions leave the cursor as it is
    }
  }
  Host().SetCursor(c);
  FMouse.CursorSet = c != crDefault;
}

// ---- Rectangle pick -------------------------------------------------------------------------------

void TCustomROrovi::ArmRectPick() {
  CancelRectPick();
  FMouse.PickState = TRectPickState::rpArmed;
}

void TCustomROrovi::CancelRectPick() {
  if (FMouse.PickState == TRectPickState::rpDragging) {
    XorBand(false, FMouse.Pick1, FMouse.Pick2);
    Present();
  }
  FMouse.PickState = TRectPickState::rpIdle;
}

// ---- Wheel zoom and history key -------------------------------------------------------------------

bool TCustomROrovi::MouseWheel(TShiftState Shift, int WheelDelta, int X, int Y) {
  if (TCustomControl::MouseWheel(Shift, WheelDelta, X, Y)) return true;  // the application's handler first
  if (!FMouse.WheelZoom || (FMouseAction != maPan && FMouseAction != maZoomDrag) || !InChartArea(X, Y) ||
      WheelDelta == 0)
    return false;
  // Towards the user zooms in; the world point under the pointer stays where it is.
  const double f = std::pow(WheelStep, static_cast<double>(WheelDelta) / WheelNotch);
  auto zoom = [f](double at, double lo, double hi, bool log, double& newLo, double& newHi) {
    const double l = log ? at * std::pow(lo / at, f) : at - (at - lo) * f;
    const double h = log ? at * std::pow(hi / at, f) : at + (hi - at) * f;
    if (!std::isfinite(l) || !std::isfinite(h)) return;
    newLo = l;
    newHi = h;
  };
  WithPaintSuppressed(*this, [&] {
    for (int n = 1; n <= NumLayers; ++n) {
      if (!LayerVisible(n)) continue;
      const TScaleProps &x = ScaleX(n), &y = ScaleY(n);
      double wx = 0, wy = 0;
      PixelToWorld(n, X, Y, wx, wy);
      double xl = x.RangeLow(), xh = x.RangeHigh(), yl = y.RangeLow(), yh = y.RangeHigh();
      zoom(wx, xl, xh, x.Logarithmic(), xl, xh);
      zoom(wy, yl, yh, y.Logarithmic(), yl, yh);
      SetJoinedRange(n, true, true, xl, yl, xh, yh);
    }
  });
  RaiseZoomPan();
  return true;
}

void TCustomROrovi::KeyDown(TKey& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);  // the application's handler first; it may take the key
  if (Key == VK_BACK && FMouse.WheelZoom && Focused() && RangeHistoryBack()) Key = 0;
}

bool TCustomROrovi::RangeHistoryBack() {
  const int newest = (FRangeHistIndex + RangeHistorySize - 2) % RangeHistorySize + 1;
  const auto same = [](const TRangeHistorySlot& a, const TRangeHistorySlot& b) { return a.Ranges == b.Ranges; };
  // A range saved since the last step starts the walk again from the newest slot.
  if (FMouse.HistoryIndex != FRangeHistIndex || !same(FMouse.HistoryNewest, RangeHistory(newest))) {
    FMouse.HistorySteps = 0;
    FMouse.HistoryIndex = FRangeHistIndex;
    FMouse.HistoryNewest = RangeHistory(newest);
  }
  const auto layer = static_cast<std::size_t>(FDataLayer - 1);
  const TScaleProps &cx = ScaleX(FDataLayer), &cy = ScaleY(FDataLayer);
  const std::array<double, 4> current{cx.RangeLow(), cx.RangeHigh(), cy.RangeLow(), cy.RangeHigh()};
  for (int k = FMouse.HistorySteps; k < RangeHistorySize; ++k) {
    const TRangeHistorySlot& slot = RangeHistory((newest - 1 - k + RangeHistorySize) % RangeHistorySize + 1);
    const auto& r = slot.Ranges[layer];
    if (r == std::array<double, 4>{}) break;  // never written
    if (r == current) continue;
    WithPaintSuppressed(*this, [&] {
      for (int n = 1; n <= NumLayers; ++n) {
        const auto& s = slot.Ranges[static_cast<std::size_t>(n - 1)];
        SetLayerRange(n, false, false, s[0], s[2], s[1], s[3]);
      }
    });
    FMouse.HistorySteps = k + 1;
    RaiseZoomPan();
    return true;
  }
  return false;
}

void TCustomROrovi::AssignMouse(const TCustomROrovi& Source) {
  FMouse.WheelZoom = Source.FMouse.WheelZoom;
  OnZoomPan = Source.OnZoomPan;
  OnRubberBand = Source.OnRubberBand;
  OnSelectRect = Source.OnSelectRect;
  OnMouseMoveInChart = Source.OnMouseMoveInChart;
  OnBeforeCrossHairMove = Source.OnBeforeCrossHairMove;
  OnCrossHairMove = Source.OnCrossHairMove;
  OnTextLabelMove = Source.OnTextLabelMove;
}

}  // namespace zyl
