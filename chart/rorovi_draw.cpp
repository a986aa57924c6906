// Drawing one chart item: coordinate modes, the renderer state (pen, brush and font changed only
// when an item needs another value), the polyline buffer, duplicate-mark thinning, mono drawing
// and every item kind. Every point is clamped into -30000..30000 chart-area pixels.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/marks.hpp"
#include "base/rounding.hpp"
#include "chart/rorovi.hpp"
#include "chart/rorovi_detail.hpp"
#include "color/zylcolors.hpp"

namespace zyl {

using rorovi_detail::AreaPixel;
using rorovi_detail::PixelOf;

namespace {

constexpr int ClampLimit = rorovi_detail::ItemClamp;
constexpr TColor MonoFill = 0xC0C0C0;
// Pen widths and font sizes beyond these only cost time: nothing larger fits a chart.
constexpr int MaxPenWidth = 255;
constexpr int MaxFontPoints = 200;

// How far ahead the items of a list are fetched from memory while it is drawn.
constexpr int PrefetchItems = 32;

int ClampCoord(int v) { return std::clamp(v, -ClampLimit, ClampLimit); }
TPoint ClampPoint(TPoint p) { return {ClampCoord(p.X), ClampCoord(p.Y)}; }
int PixelCoord(double v) { return ClampCoord(Round(v)); }

// Which coordinates of a point are pixels, by coordinate mode (codes beyond 5 read as world).
struct TPixelAxes {
  bool X, Y;
};
TPixelAxes PixelAxes(std::uint8_t Mode, bool Second) {
  switch (Mode) {
    case cmPixel: return {true, true};
    case cmWorldPixel: return {Second, Second};
    case cmPixelWorld: return {!Second, !Second};
    case cmPixelX: return {true, false};
    case cmPixelY: return {false, true};
    default: return {false, false};
  }
}

bool HasFill(std::uint8_t Kind) {
  switch (Kind) {
    case ikRect: case ikFillRect: case ikBar3D: case ikEllipse: case ikArrow: case ikDoubleArrow:
    case ikPixelBox: case ikCross:
      return true;
    default:
      return false;
  }
}

// Whether a is a draw-to in world coordinates and b continues the run it begins: drawn in one go.
bool Continues(const TrcChartItem& a, const TrcChartItem& b) {
  return a.ItemKind == ikDrawTo && a.CoordMode == cmWorld && b.ItemKind == ikDrawTo && b.CoordMode == cmWorld &&
         b.Layer == a.Layer && b.Class == a.Class && b.LineColor == a.LineColor && b.BrushColor == a.BrushColor &&
         b.PenStyle == a.PenStyle && b.LineWidthOrText == a.LineWidthOrText;
}

// Two corners of a box that should both be covered: the larger x and y grow by one.
void CoverCorners(TPoint& a, TPoint& b) {
  (a.X > b.X ? a.X : b.X) += 1;
  (a.Y > b.Y ? a.Y : b.Y) += 1;
}

}  // namespace

void TCustomROrovi::ResetRenderer(TCanvas& c) {
  FRender.PenWidth = std::clamp<int>(FLineWidth, 0, MaxPenWidth);
  FRender.Current = {0, 0};
  FRender.PolyCount = 0;
  FRender.PenColor = FRender.BrushColor = FRender.FontColor = FChartColor;
  FRender.PenStyle = TPenStyle::psSolid;
  c.Pen.Width = FRender.PenWidth;
  c.Pen.Color = FChartColor;
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Mode = TPenMode::pmCopy;
  c.Brush.Color = FChartColor;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Font.Color = FChartColor;
  c.MoveTo(0, 0);
}

void TCustomROrovi::PolyPoint(TCanvas& c, TPoint p) {
  const int pixel[2] = {p.X, p.Y};
  PolyPoints(c, pixel, 1);
}

// The buffer holds the current point and up to PolylineBufferSize - 1 more; when full, it is
// drawn and starts again from its last point. A solid zero-length segment draws nothing, so
// repeated points are left out (dashed pens keep them, since each polyline restarts the dash
// pattern).
void TCustomROrovi::PolyPoints(TCanvas& c, const int* Pixel, int Count) {
  const int keepRepeats = c.Pen.Style == TPenStyle::psSolid ? 0 : 1;
  TPoint* const buf = FRender.Poly.data();
  int n = FRender.PolyCount;
  if (n == 0) buf[n++] = FRender.Current;
  TPoint last = buf[n - 1];
  for (int i = 0; i < Count; ++i) {
    // Written always and kept when it moves on: whether a point of a long line repeats the last
    // pixel is as good as random, so a branch on it would mostly be mispredicted.
    const TPoint p{Pixel[2 * i], Pixel[2 * i + 1]};
    buf[n] = p;
    n += static_cast<int>(p != last) | keepRepeats;
    last = p;
    if (n >= PolylineBufferSize) {
      FRender.PolyCount = n;
      FlushPolyline(c);
      buf[0] = p;
      n = 1;
    }
  }
  FRender.PolyCount = n;
}

void TCustomROrovi::FlushPolyline(TCanvas& c) {
  int& n = FRender.PolyCount;
  if (n == 0) return;
  const TPoint last = FRender.Poly[static_cast<std::size_t>(n - 1)];
  c.Polyline(std::span<const TPoint>(FRender.Poly.data(), static_cast<std::size_t>(n)));
  c.MoveTo(last.X, last.Y);
  FRender.Current = last;
  n = 0;
}

// Pen colour, pen style and brush colour of an item, each set only when it differs.
void TCustomROrovi::SetPen(TCanvas& c, const TrcChartItem& Item, bool Mono) {
  const TColor pen = Mono ? clBlack : Item.LineColor;
  const TColor brush = Mono && HasFill(Item.ItemKind) ? MonoFill : Item.BrushColor;
  if (pen != FRender.PenColor) c.Pen.Color = FRender.PenColor = pen;
  if (Item.PenStyle != FRender.PenStyle) c.Pen.Style = FRender.PenStyle = Item.PenStyle;
  if (brush != FRender.BrushColor) c.Brush.Color = FRender.BrushColor = brush;
}

void TCustomROrovi::RenderItem(TCanvas& c, const TrcChartItem& Source, const TLongTextArray& LongTexts, int Index,
                               bool IsAnnotation, bool Mono) {
  if (Source.PenStyle > TPenStyle::psInsideFrame) {  // not a pen style: drawn solid
    TrcChartItem copy = Source;
    copy.PenStyle = TPenStyle::psSolid;
    RenderItem(c, copy, LongTexts, Index, IsAnnotation, Mono);
    return;
  }
  const TrcChartItem& it = Source;
  const std::uint8_t kind = it.ItemKind;
  const int layer = std::clamp(it.Layer, 1, NumLayers);
  const bool isText = kind == ikText || kind == ikTextOffset;
  if (!isText) {
    const int width = std::clamp(it.LineWidthOrText, 0, MaxPenWidth);
    if (width != FRender.PenWidth) {
      FlushPolyline(c);
      c.Pen.Width = FRender.PenWidth = width;
    }
  }
  auto point1 = [&] {
    const TPixelAxes a = PixelAxes(it.CoordMode, false);
    return ItemPoint(layer, it.X1, it.Y1, a.X, a.Y);
  };
  auto point2 = [&] {
    const TPixelAxes a = PixelAxes(it.CoordMode, true);
    return ItemPoint(layer, it.X2, it.Y2, a.X, a.Y);
  };
  auto world = [&](double x, double y) { return ItemPoint(layer, x, y, false, false); };
  auto brushStyle = [&] { c.Brush.Style = it.OutlineOnly == 1 ? TBrushStyle::bsClear : TBrushStyle::bsSolid; };
  const TColor lineColor = Mono ? clBlack : it.LineColor;
  auto lineOrPixel = [&](TPoint a, TPoint b) {
    if (a == b) {
      c.SetPixel(a.X, a.Y, lineColor);
    } else {
      c.MoveTo(a.X, a.Y);
      c.LineTo(b.X, b.Y);
    }
  };
  // Two-corner figures: one pixel when the corners coincide, else both corners covered.
  auto box = [&](TPoint a, TPoint b, auto&& draw) {
    if (a == b) {
      c.SetPixel(a.X, a.Y, lineColor);
      return;
    }
    CoverCorners(a, b);
    draw(a, b);
  };
  // The position the next relative item starts from: the end of the pending polyline, if any.
  auto penPosition = [&] {
    return FRender.PolyCount == 0 ? c.PenPos() : FRender.Poly[static_cast<std::size_t>(FRender.PolyCount - 1)];
  };
  // Draw-to, relative draw and vector: a pen change ends the pending polyline.
  auto polyPen = [&] {
    const TColor pen = lineColor, brush = it.BrushColor;
    if (pen != FRender.PenColor || it.PenStyle != FRender.PenStyle || brush != FRender.BrushColor) {
      FlushPolyline(c);
      SetPen(c, it, Mono);
    }
  };

  switch (kind) {
    case ikMark: {
      FlushPolyline(c);
      TPoint p;
      if (it.CoordMode == cmWorld) {
        if (!InLayerRange(layer, it.X1, it.Y1)) return;
        p = world(it.X1, it.Y1);
      } else {
        const double cw = 0.0 + Width() - FMarginRight - FMarginLeft, ch = 0.0 + Height() - FMarginBottom - FMarginTop;
        if (!(it.X1 >= 0 && it.X1 <= cw && it.Y1 >= 0 && it.Y1 <= ch)) return;
        p = {PixelCoord(it.X1), PixelCoord(it.Y1)};
      }
      if (lineColor != FRender.PenColor) c.Pen.Color = FRender.PenColor = lineColor;
      if (it.PenStyle != FRender.PenStyle) c.Pen.Style = FRender.PenStyle = it.PenStyle;
      ThinnedMark(c, static_cast<std::uint8_t>(it.MarkType), p);
      return;
    }
    case ikLine: {
      FlushPolyline(c);
      SetPen(c, it, Mono);
      lineOrPixel(point1(), point2());
      return;
    }
    case ikDrawTo: {
      const TPoint p = point1();
      polyPen();
      PolyPoint(c, p);
      return;
    }
    case ikRect: {
      FlushPolyline(c);
      SetPen(c, it, Mono);
      brushStyle();
      box(point1(), point2(), [&](TPoint a, TPoint b) { c.Rectangle(a.X, a.Y, b.X, b.Y); });
      return;
    }
    case ikFillRect: {
      FlushPolyline(c);
      const TColor fill = Mono ? MonoFill : it.BrushColor;
      const TColor outline = Mono ? clBlack : it.BrushColor;
      if (outline != FRender.PenColor) c.Pen.Color = FRender.PenColor = outline;
      if (fill != FRender.BrushColor) c.Brush.Color = FRender.BrushColor = fill;
      if (it.PenStyle != FRender.PenStyle) c.Pen.Style = FRender.PenStyle = it.PenStyle;
      c.Brush.Style = TBrushStyle::bsSolid;
      TPoint a = point1(), b = point2();
      const int x1 = std::min(a.X, b.X), x2 = std::max(a.X, b.X), y1 = std::max(a.Y, b.Y), y2 = std::min(a.Y, b.Y);
      if (x1 == x2 && y1 == y2) {
        c.SetPixel(x1, y1, fill);
        return;
      }
      c.Rectangle(x1, y1, x2, y2);
      if (it.EdgeStyle < 2 || it.EdgeStyle > 5) return;
      TColor e1 = Mono ? clBlack : it.EdgeColor1, e2 = Mono ? clBlack : it.EdgeColor2;
      if (it.EdgeStyle == 3 || it.EdgeStyle == 5) std::swap(e1, e2);
      if (it.EdgeStyle <= 3) {
        c.Pen.Color = e1;
        c.MoveTo(x1, y1), c.LineTo(x1, y2), c.LineTo(x2, y2);
        c.Pen.Color = e2;
        c.LineTo(x2, y1), c.LineTo(x1, y1);
      } else {
        c.Pen.Color = e1;
        c.MoveTo(x1 + 1, y1), c.LineTo(x1 + 1, y2 + 1), c.LineTo(x2, y2 + 1), c.LineTo(x2, y1), c.LineTo(x1 + 1, y1);
        c.Pen.Color = e2;
        c.MoveTo(x1, y1 - 1), c.LineTo(x1, y2), c.LineTo(x2 - 1, y2), c.LineTo(x2 - 1, y1 - 1), c.LineTo(x1, y1 - 1);
      }
      FRender.PenColor = e2;
      return;
    }
    case ikBar3D: {
      FlushPolyline(c);
      SetPen(c, it, Mono);
      c.Brush.Style = TBrushStyle::bsSolid;
      const TPoint a = world(it.X1, it.Y1), b = world(it.X2, it.Y2);
      int x1 = std::min(a.X, b.X), x2 = std::max(a.X, b.X);
      const int y1 = std::min(a.Y, b.Y), y2 = std::max(a.Y, b.Y);
      const double angle = it.Param1 * std::numbers::pi / 180;
      const int l = ClampCoord(Round(std::cos(angle) * it.Param2)), h = -ClampCoord(Round(std::sin(angle) * it.Param2));
      if (it.Param1 > 90) std::swap(x1, x2);
      const TPoint top[] = {{x1, y1}, {x1 + l, y1 + h}, {x2 + l, y1 + h}, {x2, y1}};
      const TPoint side[] = {{x2 + l, y1 + h}, {x2, y1}, {x2, y2}, {x2 + l, y2 + h}};
      c.Polygon(top);
      c.Polygon(side);
      TPoint p = {x1, y1}, q = {x2, y2};
      CoverCorners(p, q);
      c.Rectangle(p.X, p.Y, q.X, q.Y);
      return;
    }
    case ikText: {
      const TPoint p = point1();
      DrawTextItem(c, it, LongTexts, Index, IsAnnotation, Mono, p.X, p.Y);
      return;
    }
    case ikTextOffset: {
      const TPoint p = world(it.X1, it.Y1);
      DrawTextItem(c, it, LongTexts, Index, IsAnnotation, Mono, ClampCoord(p.X + PixelCoord(it.X2)),
                   ClampCoord(p.Y + PixelCoord(it.Y2)));
      return;
    }
    case ikMoveTo:
    case ikMoveRel: {
      TPoint p;
      if (kind == ikMoveTo) {
        p = point1();
      } else {
        const TPoint from = penPosition();
        p = ClampPoint({from.X + PixelCoord(it.X1), from.Y + PixelCoord(it.Y1)});
      }
      FlushPolyline(c);
      FRender.Current = p;
      c.MoveTo(p.X, p.Y);
      return;
    }
    case ikDrawRel: {
      const TPoint from = penPosition();
      const TPoint p = ClampPoint({from.X + PixelCoord(it.X1), from.Y + PixelCoord(it.Y1)});
      polyPen();
      PolyPoint(c, p);
      return;
    }
    case ikEllipse: {
      FlushPolyline(c);
      SetPen(c, it, Mono);
      brushStyle();
      box(world(it.X1 - it.X2, it.Y1 + it.Y2), world(it.X1 + it.X2, it.Y1 - it.Y2),
          [&](TPoint a, TPoint b) { c.Ellipse(a.X, a.Y, b.X, b.Y); });
      return;
    }
    case ikArrow:
    case ikDoubleArrow: {
      FlushPolyline(c);
      SetPen(c, it, Mono);
      brushStyle();
      const TPoint a = point1(), b = point2();
      if (a == b) {
        c.SetPixel(a.X, a.Y, lineColor);
        return;
      }
      const bool contrast = it.PenStyle != TPenStyle::psSolid && it.BrushColor == it.LineColor;
      if (contrast) c.Brush.Color = ContrastColor(it.LineColor);
      c.MoveTo(a.X, a.Y);
      c.LineTo(b.X, b.Y);
      if (contrast) c.Brush.Color = FRender.BrushColor;
      if (it.Param1 < 1) return;
      const double len = std::min(it.Param1, 2 * ClampLimit);
      const double pi = std::numbers::pi;
      double phi;
      if (a.X != b.X) {
        phi = std::atan(static_cast<double>(b.Y - a.Y) / (b.X - a.X)) + (b.X < a.X ? 3 * pi / 2 : pi / 2);
      } else {
        // Straight down: the head points down; straight up: it points up.
        phi = b.Y - a.Y < 1 ? 2 * pi : pi;
      }
      c.Pen.Style = FRender.PenStyle = TPenStyle::psSolid;
      const double twenty = 20 * pi / 180;
      auto head = [&](TPoint tip, int sign) {
        TPoint q[2];
        for (int k = 0; k < 2; ++k) {
          const double beta = phi + (k == 0 ? twenty : -twenty);
          q[k] = ClampPoint({tip.X - sign * Round(std::sin(beta) * len), tip.Y + sign * Round(std::cos(beta) * len)});
        }
        if (it.OutlineOnly == 1) {
          c.MoveTo(tip.X, tip.Y), c.LineTo(q[0].X, q[0].Y);
          c.MoveTo(tip.X, tip.Y), c.LineTo(q[1].X, q[1].Y);
        } else {
          const TPoint tri[] = {tip, q[0], q[1]};
          c.Polygon(tri);
        }
      };
      head(b, 1);
      if (kind == ikDoubleArrow) head(a, -1);
      return;
    }
    case ikPixelBox: {
      FlushPolyline(c);
      SetPen(c, it, Mono);
      brushStyle();
      const TPoint m = world(it.X1, it.Y1);
      const int hx = ClampCoord(it.Param1), hy = ClampCoord(it.Param2);
      box(ClampPoint({m.X - hx, m.Y - hy}), ClampPoint({m.X + hx, m.Y + hy}),
          [&](TPoint a, TPoint b) { c.Rectangle(a.X, a.Y, b.X, b.Y); });
      return;
    }
    case ikErrorBar: {
      FlushPolyline(c);
      const double lo = std::fabs(it.X2), hi = std::fabs(it.Y2);
      const TScaleProps &ax = ScaleX(layer), &ay = ScaleY(layer);
      auto meets = [](double a, double b, const TScaleProps& s) {
        return b >= std::min(s.RangeLow(), s.RangeHigh()) && a <= std::max(s.RangeLow(), s.RangeHigh());
      };
      if (!meets(it.X1 - lo, it.X1 + hi, ax) || !meets(it.Y1 - lo, it.Y1 + hi, ay)) return;
      SetPen(c, it, Mono);
      const TPoint m = world(it.X1, it.Y1);
      for (const double e : {-lo, hi}) {
        if (it.Param1 != 0) {
          const TPoint p = world(it.X1 + e, it.Y1);
          c.MoveTo(m.X, m.Y), c.LineTo(p.X, m.Y);
          c.MoveTo(p.X, m.Y - 3), c.LineTo(p.X, m.Y + 4);
        } else {
          const TPoint p = world(it.X1, it.Y1 + e);
          c.MoveTo(m.X, m.Y), c.LineTo(m.X, p.Y);
          c.MoveTo(m.X - 3, p.Y), c.LineTo(m.X + 4, p.Y);
        }
      }
      DrawMark(c, static_cast<std::uint8_t>(it.MarkType), m.X, m.Y);
      return;
    }
    case ikOffsetLine: {
      FlushPolyline(c);
      SetPen(c, it, Mono);
      const TPoint a = world(it.X1, it.Y1), b = world(it.X2, it.Y2);
      const int dx = ClampCoord(it.Param1), dy = ClampCoord(it.Param2);
      lineOrPixel(ClampPoint({a.X + dx, a.Y + dy}), ClampPoint({b.X + dx, b.Y + dy}));
      return;
    }
    case ikArc: {
      FlushPolyline(c);
      if (lineColor != FRender.PenColor) c.Pen.Color = FRender.PenColor = lineColor;
      const TPoint m = world(it.X1, it.Y1);
      const double a1 = it.Param1 / 1e8, a2 = it.Param2 / 1e8;
      box(world(it.X1 - it.X2, it.Y1 - it.Y2), world(it.X1 + it.X2, it.Y1 + it.Y2), [&](TPoint a, TPoint b) {
        c.Arc(a.X, a.Y, b.X, b.Y, m.X + Round(std::cos(a1) * 1e8), m.Y - Round(std::sin(a1) * 1e8),
              m.X + Round(std::cos(a2) * 1e8), m.Y - Round(std::sin(a2) * 1e8));
      });
      return;
    }
    case ikVector: {
      polyPen();
      const TPoint a = world(it.X1, it.Y1);
      const TPoint b = ClampPoint({a.X + PixelCoord(it.X2), a.Y + PixelCoord(it.Y2)});
      if (a == b) {
        c.SetPixel(a.X, a.Y, lineColor);
        return;
      }
      FlushPolyline(c);
      FRender.Current = a;
      PolyPoint(c, b);
      return;
    }
    case ikVertLine:
    case ikHorizLine: {
      const TPoint p = point1();
      FlushPolyline(c);
      c.Pen.Color = FRender.PenColor = lineColor;
      c.Pen.Style = FRender.PenStyle = it.PenStyle;
      c.Brush.Color = FRender.BrushColor = it.BrushColor;
      if (kind == ikVertLine) {
        c.MoveTo(p.X, 0), c.LineTo(p.X, SatPixel(0LL + Height() - FMarginBottom - FMarginTop));
      } else {
        c.MoveTo(0, p.Y), c.LineTo(SatPixel(0LL + Width() - FMarginLeft - FMarginRight), p.Y);
      }
      return;
    }
    case ikCross: {
      FlushPolyline(c);
      SetPen(c, it, Mono);
      c.Brush.Style = TBrushStyle::bsSolid;
      TPoint a, b;
      if (it.CoordMode == cmPixel) {
        a = {PixelCoord(it.X1 - it.X2), PixelCoord(it.Y1 + it.Y2)};
        b = {PixelCoord(it.X1 + it.X2), PixelCoord(it.Y1 - it.Y2)};
      } else if (it.CoordMode == cmWorldPixel) {
        const TPoint m = world(it.X1, it.Y1);
        const int hx = PixelCoord(it.X2), hy = PixelCoord(it.Y2);
        a = ClampPoint({m.X - hx, m.Y + hy});
        b = ClampPoint({m.X + hx, m.Y - hy});
      } else {
        a = world(it.X1 - it.X2, it.Y1 + it.Y2);
        b = world(it.X1 + it.X2, it.Y1 - it.Y2);
      }
      box(a, b, [&](TPoint p, TPoint q) {
        const int mx = (p.X + q.X) / 2, my = (p.Y + q.Y) / 2;
        c.MoveTo(mx, p.Y), c.LineTo(mx, q.Y);
        c.MoveTo(p.X, my), c.LineTo(q.X, my);
        FRender.Current = {mx, my};
      });
      return;
    }
    default:
      return;  // 0, 10, 11 and unknown kinds draw nothing
  }
}

// A visible mark at chart-area pixel p: skipped when duplicate marks are thinned and a mark of
// its type lies within MinDupMarkDist pixels, else drawn and its neighbourhood marked.
void TCustomROrovi::ThinnedMark(TCanvas& c, std::uint8_t Type, TPoint p) {
  if (FAvoidDuplicateMarks && !FRender.MarkGrid.empty()) {
    const int d = FRender.GridD, gx = p.X + d, gy = p.Y + d;
    // A visible mark always lies on the grid; a point off it is drawn without thinning.
    if (gx >= 0 && gy >= 0 && gx < FRender.GridW && gy < FRender.GridH) {
      const std::size_t w = static_cast<std::size_t>(FRender.GridW);
      if (FRender.MarkGrid[static_cast<std::size_t>(gy) * w + static_cast<std::size_t>(gx)] == Type) return;
      for (int y = std::max(gy - d, 0); y <= std::min(gy + d, FRender.GridH - 1); ++y) {
        std::int32_t* row = FRender.MarkGrid.data() + static_cast<std::size_t>(y) * w;
        for (int x = std::max(gx - d, 0); x <= std::min(gx + d, FRender.GridW - 1); ++x) row[x] = Type;
      }
    }
  }
  DrawMark(c, Type, p.X, p.Y);
}

// Pass 0 draws every item, pass 1 all but texts, pass 2 only texts.
//
// Without an item event and mono drawing, world draw-tos and world marks on linear layers whose
// pen matches the renderer state take a short path: the same mapping, polyline buffer and mark
// drawing as RenderItem, without its general dispatch (the tests compare both paths).
//
// The item and text events may change the chart: after each, the list is looked up again. The
// items drawn so far stay valid while it is the same list with the same stamp (a list only grows
// meanwhile; what was appended waits for the next paint); otherwise the pass stops.
bool TCustomROrovi::RenderList(TCanvas& c, bool IsAnnotation, bool Mono, int Pass) {
  const TRcItemContainer* const list = &ShownList(IsAnnotation);
  const std::uint64_t stamp = list->Stamp.Value();
  auto unchanged = [&] {
    const TRcItemContainer& now = ShownList(IsAnnotation);
    return &now == list && now.Stamp.Value() == stamp;
  };
  const auto& visible = IsAnnotation ? FAnnotClassVisible : FClassVisible;
  const TBeforeRenderCItemEvent onItem = OnBeforeRenderOroviItem.Handler();
  const bool plain = !onItem && !Mono;
  std::array<bool, NumLayers> linear{};
  std::array<TScaleProps*, NumLayers * 2> axes{};
  std::array<rorovi_detail::TAxisMap, NumLayers> mapX, mapY;
  for (std::size_t l = 0; l < NumLayers; ++l) {
    linear[l] = !FScaleX[l]->FLogarithmic && !FScaleY[l]->FLogarithmic;
    axes[2 * l] = FScaleX[l].get(), axes[2 * l + 1] = FScaleY[l].get();
    mapX[l] = {FFactors[l].kx, FFactors[l].dx};
    mapY[l] = {FFactors[l].ky, FFactors[l].dy};
  }
  const int n = list->Count();
  for (int i = 0; i < n; ++i) {
    const TrcChartItem& it = list->Items[static_cast<std::size_t>(i)];
    // An item spans two cache lines; the hardware's stream prefetch alone leaves a long list
    // waiting for memory, so the lines of an item further on are asked for now.
    if (i + PrefetchItems < n) {
      const char* ahead = reinterpret_cast<const char*>(&it + PrefetchItems);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + sizeof(TrcChartItem) - 1);
    }
    if (Pass != 0) {
      const bool text = it.ItemKind == ikText || it.ItemKind == ikTextOffset;
      if (text != (Pass == 2)) continue;
    }
    if (!visible[it.Class] || !LayerVisible(it.Layer)) continue;
    if (it.ItemKind == ikPolyline || it.ItemKind == ikMarks) {
      if (!RenderBulk(c, *list, i, IsAnnotation, Mono, onItem)) break;
      continue;
    }
    if (plain && it.CoordMode == cmWorld && it.LineWidthOrText == FRender.PenWidth && it.LineColor == FRender.PenColor &&
        it.PenStyle == FRender.PenStyle && linear[static_cast<std::size_t>(it.Layer - 1)]) {
      const std::size_t l = static_cast<std::size_t>(it.Layer - 1);
      const rorovi_detail::TAxisMap &fx = mapX[l], &fy = mapY[l];
      if (it.ItemKind == ikDrawTo && it.BrushColor == FRender.BrushColor) {
        i = DrawToRun(c, *list, i, fx, fy);
        continue;
      }
      if (it.ItemKind == ikMark) {
        FlushPolyline(c);
        const TScaleProps &ax = *axes[2 * l], &ay = *axes[2 * l + 1];
        const bool inside = it.X1 >= std::min(ax.FRangeLow, ax.FRangeHigh) && it.X1 <= std::max(ax.FRangeLow, ax.FRangeHigh) &&
                            it.Y1 >= std::min(ay.FRangeLow, ay.FRangeHigh) && it.Y1 <= std::max(ay.FRangeLow, ay.FRangeHigh);
        if (inside)
          ThinnedMark(c, static_cast<std::uint8_t>(it.MarkType),
                      {AreaPixel(fx.Pixel(it.X1), FMarginLeft), AreaPixel(fy.Pixel(it.Y1), FMarginTop)});
        continue;
      }
    }
    if (onItem) {
      TrcChartItem copy = it;
      onItem(this, copy, i, IsAnnotation);
      if (!unchanged()) break;
      RenderItem(c, copy, list->LongTexts, i, IsAnnotation, Mono);
    } else {
      RenderItem(c, it, list->LongTexts, i, IsAnnotation, Mono);
    }
    if (!unchanged()) break;  // the text event too
  }
  FlushPolyline(c);
  if (unchanged()) return true;
  RunPaintAgain();
  return false;
}

// Draw-tos from item First on that share its layer, class, pen and brush and world coordinates.
// Returns the last one taken.
int TCustomROrovi::DrawToRun(TCanvas& c, const TRcItemContainer& List, int First, const rorovi_detail::TAxisMap& MapX,
                             const rorovi_detail::TAxisMap& MapY) {
  const TrcChartItem* const items = List.Items.data();
  const int n = List.Count();
  int last = First;
  while (last + 1 < n && Continues(items[First], items[last + 1])) ++last;
  constexpr std::ptrdiff_t stride = sizeof(TrcChartItem) / sizeof(double);
  static_assert(sizeof(TrcChartItem) % sizeof(double) == 0);
  DrawToPoints(c, &items[First].X1, &items[First].Y1, stride, last - First + 1, MapX, MapY);
  return last;
}

// Count points, x at X[Stride * i] and y at Y[Stride * i], appended to the polyline buffer. They
// are mapped a block at a time, by pairs where the double route allows.
void TCustomROrovi::DrawToPoints(TCanvas& c, const double* X, const double* Y, std::ptrdiff_t Stride, int Count,
                                 const rorovi_detail::TAxisMap& MapX, const rorovi_detail::TAxisMap& MapY) {
  constexpr int Block = 64;
  const rorovi_detail::TPointMap map(MapX, MapY, FMarginLeft, FMarginTop);
  std::array<int, 2 * Block> pixel;  // x and y of each point of a block
  for (int done = 0; done < Count; done += Block) {
    const double* const x = X + Stride * done;
    const double* const y = Y + Stride * done;
    const int m = std::min(Block, Count - done);
    if (!map.AreaPixels(x, y, Stride, m, pixel.data()))
      for (int i = 0; i < m; ++i) {
        pixel[static_cast<std::size_t>(2 * i)] = AreaPixel(MapX.Pixel(x[Stride * i]), FMarginLeft);
        pixel[static_cast<std::size_t>(2 * i + 1)] = AreaPixel(MapY.Pixel(y[Stride * i]), FMarginTop);
      }
    PolyPoints(c, pixel.data(), m);
  }
}

// Shapes (types 0..51) of solid pens up to 4 pixels wide on a screen canvas go through the stamp
// cache; characters and everything else are drawn directly.
void TCustomROrovi::DrawMark(TCanvas& c, std::uint8_t Type, int x, int y) {
  if (TMarkStamp* s = Stamp(c, Type)) return PutStamp(c, *s, x, y);
  PaintMark(c, Type, x, y);
  FRender.FontColor = c.Font.Color;  // a character mark writes in the pen colour
}

TCustomROrovi::TMarkStamp* TCustomROrovi::Stamp(TCanvas& c, std::uint8_t Type) {
  constexpr int MaxStampPen = 4, Mid = TMarkStamp::Size / 2;
  if (Type > 51 || c.IsPrinter() || c.Pen.Mode != TPenMode::pmCopy || c.Pen.Style != TPenStyle::psSolid ||
      c.Pen.Width > MaxStampPen)
    return nullptr;
  auto found = std::find_if(FStamps.begin(), FStamps.end(), [&](const TMarkStamp& s) {
    return s.Type == Type && s.Pen == c.Pen && s.Brush == c.Brush;
  });
  if (found != FStamps.end()) return &*found;
  // Drawn on a black and on a white square: a pixel that differs on either was written.
  TMarkStamp s;
  s.Type = Type, s.Pen = c.Pen, s.Brush = c.Brush;
  TBitmap black(TMarkStamp::Size, TMarkStamp::Size), white(TMarkStamp::Size, TMarkStamp::Size);
  white.Fill(clWhite);
  const TPoint sentinel{-100000, -100000};
  for (TBitmap* b : {&black, &white}) {
    TCanvas& t = b->Canvas();
    t.Pen = c.Pen, t.Brush = c.Brush, t.Font = c.Font;
    t.MoveTo(sentinel.X, sentinel.Y);
    PaintMark(t, Type, Mid, Mid);
  }
  const TCanvas& t = white.Canvas();
  s.PenAfter = t.Pen, s.BrushAfter = t.Brush;
  s.MovesPen = t.PenPos() != sentinel;
  s.PenOffset = {t.PenPos().X - Mid, t.PenPos().Y - Mid};
  for (int py = 0; py < TMarkStamp::Size; ++py)
    for (int px = 0; px < TMarkStamp::Size; ++px) {
      const std::uint32_t b0 = black.ScanLine(py)[px], b1 = white.ScanLine(py)[px];
      if (b0 == 0 && b1 == 0x00FFFFFFu) continue;
      s.DX.push_back(px - Mid), s.DY.push_back(py - Mid);
      s.Pixel.push_back(b0 != 0 ? b0 : b1);
    }
  if (FStamps.size() >= 8) FStamps.erase(FStamps.begin());
  FStamps.push_back(std::move(s));
  return &FStamps.back();
}

void TCustomROrovi::PutStamp(TCanvas& c, TMarkStamp& s, int x, int y) {
  constexpr int Mid = TMarkStamp::Size / 2;
  TBitmap& b = c.Bitmap();
  const int W = b.Width(), H = b.Height();
  const std::size_t n = s.Pixel.size();
  if (x >= Mid && y >= Mid && x < W - Mid && y < H - Mid) {
    if (s.OffsetWidth != W) {
      s.Offset.resize(n);
      for (std::size_t i = 0; i < n; ++i) s.Offset[i] = static_cast<std::ptrdiff_t>(s.DY[i]) * W + s.DX[i];
      s.OffsetWidth = W;
    }
    std::uint32_t* centre = b.ScanLine(y) + x;
    for (std::size_t i = 0; i < n; ++i) centre[s.Offset[i]] = s.Pixel[i];
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      const long long px = static_cast<long long>(x) + s.DX[i], py = static_cast<long long>(y) + s.DY[i];
      if (px >= 0 && py >= 0 && px < W && py < H) b.ScanLine(static_cast<int>(py))[px] = s.Pixel[i];
    }
  }
  c.Pen = s.PenAfter;
  c.Brush = s.BrushAfter;
  if (s.MovesPen) c.MoveTo(x + s.PenOffset.X, y + s.PenOffset.Y);
}

// Texts of kinds 7 and 16 at chart-area pixel (x, y): vertically centred on y, aligned by
// MarkType (0 left, 1 right, 2 centre); several lines align to the widest.
void TCustomROrovi::DrawTextItem(TCanvas& c, const TrcChartItem& Item, const TLongTextArray& LongTexts, int Index,
                                 bool IsAnnotation, bool Mono, int x, int y) {
  FlushPolyline(c);
  const TColor ink = Mono ? clBlack : Item.LineColor, bk = Mono ? clWhite : Item.BrushColor;
  c.Font.Name = FTextFont.Name;
  c.Font.Style = FTextFont.Style;
  c.Font.PixelsPerInch = FTextFont.PixelsPerInch;
  c.Font.SetSize(Item.Param1 >= 1 ? std::min(Item.Param1, MaxFontPoints) : FTextFont.Size());
  if (ink != FRender.FontColor) c.Font.Color = FRender.FontColor = ink;
  if (bk != FRender.BrushColor) c.Brush.Color = FRender.BrushColor = bk;
  const bool opaque = (Item.Param2 & 0xFF) != 0;
  c.Brush.Style = opaque ? TBrushStyle::bsSolid : TBrushStyle::bsClear;
  std::string text = Item.LineWidthOrText < 1 ? std::string(Item.ShortText.View()) : LongTexts.Text(Item.LineWidthOrText);
  const std::int32_t alignment = Item.MarkType;  // Item may lie in a list the event changes
  if (OnBeforeRenderText) OnBeforeRenderText(this, text, Index, IsAnnotation);

  const std::vector<std::string_view> lines = rorovi_detail::SplitLines(text);
  std::vector<int> widths;
  int w = 0;
  for (std::string_view l : lines) w = std::max(w, widths.emplace_back(c.TextWidth(l)));
  if (w == 0) w = c.TextWidth(text);
  const int lh = c.TextHeight("0") + 1, n = static_cast<int>(lines.size());
  y -= lh / 2;
  if (alignment == 1) x -= w;
  if (alignment == 2) x -= w / 2;
  if (n == 1) {
    c.TextOut(x, y, text);
    return;
  }
  if (opaque) {
    c.Pen.Color = FRender.PenColor = bk;
    c.Rectangle(x - 4, y - 2, x + w + 4, y + n * lh + 2);
  }
  for (int k = 0; k < n; ++k) {
    const int lw = widths[static_cast<std::size_t>(k)];
    const int o = alignment == 1 ? w - lw : alignment == 2 ? (w - lw) / 2 : 0;
    c.TextOut(x + o, y + k * lh, lines[static_cast<std::size_t>(k)]);
  }
}

}  // namespace zyl
