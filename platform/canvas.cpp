// TCanvas: the raster operations. Every primitive is reduced to horizontal spans (or single
// pixels for thin slanted lines) written by one clipping painter, so the clipping rule and the
// copy/xor rule each live in one place. Coordinates are widened to 64 bits, and to 128 bits
// where products of two coordinates occur, so extreme values neither overflow nor slow down:
// loops run over the clipped part only.
#include "platform/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/bitmap.hpp"
#include "platform/text.hpp"

namespace zyl {
namespace {

__extension__ using i128 = __int128;
using i64 = long long;

i128 FloorDiv(i128 a, i128 b) {  // b > 0
  i128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}
i128 CeilDiv(i128 a, i128 b) { return -FloorDiv(-a, b); }  // b > 0

i64 Clamp64(i128 v) {
  constexpr i64 lo = std::numeric_limits<i64>::min() / 4, hi = std::numeric_limits<i64>::max() / 4;
  return v < lo ? lo : v > hi ? hi : static_cast<i64>(v);
}

// A box of pixels, columns X0..X1-1 and rows Y0..Y1-1.
struct TBox {
  i64 X0, Y0, X1, Y1;
  [[nodiscard]] bool Empty() const { return X0 >= X1 || Y0 >= Y1; }
};

TBox Normalized(int x1, int y1, int x2, int y2) {
  return {std::min<i64>(x1, x2), std::min<i64>(y1, y2), std::max<i64>(x1, x2), std::max<i64>(y1, y2)};
}

// Writes spans and pixels of one colour into a bitmap, copying or xor-ing, clipped to it.
class TPainter {
public:
  TPainter(TBitmap& b, TColor c, bool xorMode)
      : FB(b), FPixel(ColorToPixel(c)), FXor(xorMode), W(b.Width()), H(b.Height()) {}

  void Span(i64 y, i64 x0, i64 x1) const {
    if (y < 0 || y >= H) return;
    x0 = std::max<i64>(x0, 0);
    x1 = std::min<i64>(x1, W);
    if (x0 >= x1) return;
    std::uint32_t* row = FB.ScanLine(static_cast<int>(y)) + x0;
    const auto n = static_cast<std::size_t>(x1 - x0);
    if (FXor) {
      for (std::size_t i = 0; i < n; ++i) row[i] ^= FPixel;
    } else {
      FillPixels(row, n, FPixel);
    }
  }
  void Box(const TBox& b) const {
    for (i64 y = std::max<i64>(b.Y0, 0), e = std::min<i64>(b.Y1, H); y < e; ++y) Span(y, b.X0, b.X1);
  }
  // Column x, rows y0..y1-1.
  void Column(i64 x, i64 y0, i64 y1) const {
    if (x < 0 || x >= W) return;
    y0 = std::max<i64>(y0, 0);
    y1 = std::min<i64>(y1, H);
    if (y0 >= y1) return;
    std::uint32_t* p = FB.ScanLine(static_cast<int>(y0)) + x;
    const auto stride = static_cast<std::ptrdiff_t>(W);
    for (i64 n = y1 - y0; n > 0; --n, p += stride) *p = FXor ? *p ^ FPixel : FPixel;
  }
  void Plot(i64 x, i64 y) const {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    std::uint32_t& p = FB.ScanLine(static_cast<int>(y))[x];
    p = FXor ? p ^ FPixel : FPixel;
  }
  // Outer without Inner, as non-overlapping spans (a frame; all of Outer when Inner is empty).
  void Frame(const TBox& o, TBox in) const {
    if (o.Empty()) return;
    if (in.Empty()) return Box(o);
    in = {std::max(in.X0, o.X0), std::max(in.Y0, o.Y0), std::min(in.X1, o.X1), std::min(in.Y1, o.Y1)};
    Box({o.X0, o.Y0, o.X1, in.Y0});
    Box({o.X0, in.Y1, o.X1, o.Y1});
    Box({o.X0, in.Y0, in.X0, in.Y1});
    Box({in.X1, in.Y0, o.X1, in.Y1});
  }

  TBitmap& FB;
  std::uint32_t FPixel;
  bool FXor;
  i64 W, H;
};

// Calls f(i, x, y) for the pixels i = 0..n-1 of the line (x0, y0) -> (x1, y1), end excluded,
// that fall inside Clip; returns n. Bresenham with the minor coordinate of pixel i equal to
// floor((2 i dMinor + dMajor) / (2 dMajor)): ties step away from the start. The clipped range
// of i is solved in closed form, so the loop only visits pixels inside Clip.
template <class F>
i64 WalkLine(i64 x0, i64 y0, i64 x1, i64 y1, const TBox& clip, F&& f) {
  const i64 dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
  const bool xMajor = dx >= dy;
  const i64 n = xMajor ? dx : dy;
  if (n == 0 || clip.Empty()) return n;
  const i64 a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  const i64 sa = (xMajor ? x1 >= x0 : y1 >= y0) ? 1 : -1;
  const i64 sb = (xMajor ? y1 >= y0 : x1 >= x0) ? 1 : -1;
  const i64 da = n, db = xMajor ? dy : dx;
  const i64 aLo = xMajor ? clip.X0 : clip.Y0, aHi = (xMajor ? clip.X1 : clip.Y1) - 1;
  const i64 bLo = xMajor ? clip.Y0 : clip.X0, bHi = (xMajor ? clip.Y1 : clip.X1) - 1;

  i64 ilo = 0, ihi = n - 1;
  if (sa > 0) {
    ilo = std::max(ilo, aLo - a0);
    ihi = std::min(ihi, aHi - a0);
  } else {
    ilo = std::max(ilo, a0 - aHi);
    ihi = std::min(ihi, a0 - aLo);
  }
  const i64 tlo = sb > 0 ? bLo - b0 : b0 - bHi;
  const i64 thi = sb > 0 ? bHi - b0 : b0 - bLo;
  if (db == 0) {
    if (tlo > 0 || thi < 0) return n;
  } else {
    ilo = std::max<i64>(ilo, Clamp64(CeilDiv(i128{2} * da * tlo - da, i128{2} * db)));
    ihi = std::min<i64>(ihi, Clamp64(CeilDiv(i128{2} * da * (i128{thi} + 1) - da, i128{2} * db) - 1));
  }
  if (ilo > ihi) return n;

  const i128 num = i128{2} * ilo * db + da;
  i64 t = static_cast<i64>(FloorDiv(num, i128{2} * da));
  i64 rem = static_cast<i64>(num - i128{t} * 2 * da);
  for (i64 i = ilo; i <= ihi; ++i) {
    const i64 a = a0 + sa * i, b = b0 + sb * t;
    if (xMajor) f(i, a, b); else f(i, b, a);
    rem += 2 * db;
    if (rem >= 2 * da) {
      rem -= 2 * da;
      ++t;
    }
  }
  return n;
}

// Dash patterns of 1-pixel pens as on/off run lengths, in pixels along the major axis.
struct TDash {
  std::uint32_t Mask;  // bit k set: pixel k of the pattern is drawn
  int Length;          // 0: solid
};

TDash DashOf(TPenStyle s) {
  auto make = [](std::initializer_list<int> runs) {
    TDash d{0, 0};
    bool on = true;
    for (int r : runs) {
      for (int k = 0; k < r; ++k, ++d.Length)
        if (on) d.Mask |= 1u << d.Length;
      on = !on;
    }
    return d;
  };
  switch (s) {
    case TPenStyle::psDash: return make({18, 6});
    case TPenStyle::psDot: return make({3, 3});
    case TPenStyle::psDashDot: return make({9, 6, 3, 6});
    case TPenStyle::psDashDotDot: return make({9, 3, 3, 3, 3, 3});
    default: return {0, 0};
  }
}

int PenWidth(const TPen& p) { return std::max(p.Width, 1); }

// The pixel span [X0, X1) of row y inside the ellipse inscribed in b: pixel centres (x + 1/2,
// y + 1/2) with ((2x + 1 - sx) / w)^2 + ((2y + 1 - sy) / h)^2 <= 1, sx = X0 + X1, sy = Y0 + Y1.
struct TSpan {
  i64 X0, X1;
};
TSpan EllipseSpan(const TBox& b, i64 y) {
  const i64 w = b.X1 - b.X0, h = b.Y1 - b.Y0;
  if (w <= 0 || h <= 0 || y < b.Y0 || y >= b.Y1) return {0, 0};
  const i64 sx = b.X0 + b.X1;
  const i64 Y = 2 * y + 1 - (b.Y0 + b.Y1);
  // Largest X of the right parity (that of 1 - sx) with X^2 h^2 <= w^2 (h^2 - Y^2).
  const long double q = static_cast<long double>(w) *
                        std::sqrt(std::max(0.0L, 1.0L - (static_cast<long double>(Y) / h) * (static_cast<long double>(Y) / h)));
  i64 X = static_cast<i64>(std::floor(q));
  const i64 parity = (1 - sx) & 1;
  if ((X & 1) != parity) --X;
  if (w < (i64{1} << 30) && h < (i64{1} << 30)) {  // exact correction where the products fit
    const i128 R = i128{w} * w * (i128{h} * h - i128{Y} * Y);
    auto inside = [&](i64 v) { return i128{v} * v * h * h <= R; };
    while (X >= 0 && !inside(X)) X -= 2;
    while (inside(X + 2)) X += 2;
  }
  if (X < 0) return {0, 0};
  return {(-X + sx - 1) / 2, (X + sx - 1) / 2 + 1};
}

// The pen's ring of an ellipse or rectangle box: Outer and Inner boxes of a pen Width wide,
// centred on the 1-pixel outline, or inside the box for psInsideFrame.
void PenBoxes(const TBox& b, const TPen& pen, TBox& outer, TBox& inner) {
  const i64 w = PenWidth(pen);
  const i64 a = pen.Style == TPenStyle::psInsideFrame ? 0 : (w - 1) / 2;
  const i64 grow = pen.Style == TPenStyle::psInsideFrame ? 0 : w - 1 - a;
  outer = {b.X0 - a, b.Y0 - a, b.X1 + grow, b.Y1 + grow};
  inner = {outer.X0 + w, outer.Y0 + w, outer.X1 - w, outer.Y1 - w};
}

// Walks the rows of an ellipse's region and outline: for every row y within the bitmap, calls
// f(y, region span, interior span); the outline is the region without the interior. A 1-pixel
// pen's outline is every region pixel with a 4-neighbour outside; a wider pen's is the ring
// between the ellipses of its outer and inner boxes.
template <class F>
void WalkEllipse(const TBox& b, const TPen& pen, i64 H, F&& f) {
  const bool thin = PenWidth(pen) == 1 || pen.Style == TPenStyle::psClear;
  TBox outer = b, inner = b;
  if (!thin) PenBoxes(b, pen, outer, inner);
  for (i64 y = std::max<i64>(outer.Y0, 0), e = std::min<i64>(outer.Y1, H); y < e; ++y) {
    const TSpan s = EllipseSpan(outer, y);
    TSpan in;
    if (thin) {
      const TSpan up = EllipseSpan(b, y - 1), dn = EllipseSpan(b, y + 1);
      in = {std::max({s.X0 + 1, up.X0, dn.X0}), std::min({s.X1 - 1, up.X1, dn.X1})};
      if (up.X0 >= up.X1 || dn.X0 >= dn.X1) in = {0, 0};
    } else {
      in = EllipseSpan(inner, y);
    }
    if (in.X0 >= in.X1) in = {s.X0, s.X0};
    f(y, s, in);
  }
}

}  // namespace

// Accessor for the helpers of this file.
struct TCanvasAccess {
  static TPainter PenPainter(TCanvas& c) {
    return {c.Bitmap(), c.Pen.Color, c.Pen.Mode == TPenMode::pmXor};
  }
  static TPainter BrushPainter(TCanvas& c) { return {c.Bitmap(), c.Brush.Color, false}; }

  // One line with the canvas's pen, end pixel excluded; advances the dash position.
  static void Line(TCanvas& c, i64 x0, i64 y0, i64 x1, i64 y1) {
    if (c.Pen.Style == TPenStyle::psClear) return;
    const TPainter p = PenPainter(c);
    const i64 w = PenWidth(c.Pen);
    if (w == 1) return ThinLine(c, p, x0, y0, x1, y1);
    // Wide pens: a square tip of w x w pixels at every line pixel, merged into one span per row
    // so that xor touches each pixel once.
    const i64 a = (w - 1) / 2;
    if (y0 == y1 || x0 == x1) {  // one box from the first pixel to the last (one short of the end)
      if (x0 == x1 && y0 == y1) return;
      const i64 xl = x1 - (x1 > x0) + (x1 < x0), yl = y1 - (y1 > y0) + (y1 < y0);
      return p.Box({std::min(x0, xl) - a, std::min(y0, yl) - a, std::max(x0, xl) - a + w, std::max(y0, yl) - a + w});
    }
    const TBox clip{a - w + 1, a - w + 1, p.W + a, p.H + a};
    std::vector<TSpan> rows(static_cast<std::size_t>(p.H), TSpan{std::numeric_limits<i64>::max(), std::numeric_limits<i64>::min()});
    WalkLine(x0, y0, x1, y1, clip, [&](i64, i64 x, i64 y) {
      for (i64 r = std::max<i64>(y - a, 0), e = std::min<i64>(y - a + w, p.H); r < e; ++r) {
        TSpan& s = rows[static_cast<std::size_t>(r)];
        s.X0 = std::min(s.X0, x - a);
        s.X1 = std::max(s.X1, x - a + w);
      }
    });
    for (i64 r = 0; r < p.H; ++r) p.Span(r, rows[static_cast<std::size_t>(r)].X0, rows[static_cast<std::size_t>(r)].X1);
  }

  static void ThinLine(TCanvas& c, const TPainter& p, i64 x0, i64 y0, i64 x1, i64 y1) {
    const TDash dash = DashOf(c.Pen.Style);
    if (dash.Length == 0 && y0 == y1) {  // horizontal: one span
      return x1 >= x0 ? p.Span(y0, x0, x1) : p.Span(y0, x1 + 1, x0 + 1);
    }
    if (dash.Length == 0 && x0 == x1) return y1 >= y0 ? p.Column(x0, y0, y1) : p.Column(x0, y1 + 1, y0 + 1);
    const TBox clip{0, 0, p.W, p.H};
    i64 n;
    if (dash.Length == 0) {
      n = WalkLine(x0, y0, x1, y1, clip, [&](i64, i64 x, i64 y) { p.Plot(x, y); });
    } else {
      const i64 phase = c.FDashPos;
      n = WalkLine(x0, y0, x1, y1, clip, [&](i64 i, i64 x, i64 y) {
        if ((dash.Mask >> ((phase + i) % dash.Length)) & 1u) p.Plot(x, y);
      });
      c.FDashPos = static_cast<int>((phase + n % dash.Length) % dash.Length);
    }
  }
};

void TCanvas::SetDevice(bool Printer, int PixelsPerInch) {
  FPrinter = Printer;
  FPixelsPerInch = PixelsPerInch > 0 ? PixelsPerInch : ScreenPixelsPerInch;
}

void TCanvas::MoveTo(int x, int y) {
  FPenPos = {x, y};
  FDashPos = 0;
}

void TCanvas::LineTo(int x, int y) {
  TCanvasAccess::Line(*this, FPenPos.X, FPenPos.Y, x, y);
  FPenPos = {x, y};
}

void TCanvas::Polyline(std::span<const TPoint> Points) {
  FDashPos = 0;
  for (std::size_t i = 1; i < Points.size(); ++i)
    TCanvasAccess::Line(*this, Points[i - 1].X, Points[i - 1].Y, Points[i].X, Points[i].Y);
}

void TCanvas::Polygon(std::span<const TPoint> Points) {
  if (Points.empty()) return;
  if (Brush.Style == TBrushStyle::bsSolid && Points.size() >= 3) {
    // Even-odd rule with pixel (x, y) standing for the point (x, y), where the outline's own
    // pixels lie: a pixel is inside when x lies in [xl, xr) of a crossing pair of its row, and a
    // row crosses an edge when it lies in [ymin, ymax) of the edge.
    const TPainter p = TCanvasAccess::BrushPainter(*this);
    i64 ymin = Points[0].Y, ymax = Points[0].Y;
    for (const TPoint& q : Points) {
      ymin = std::min<i64>(ymin, q.Y);
      ymax = std::max<i64>(ymax, q.Y);
    }
    std::vector<double> xs;
    for (i64 y = std::max<i64>(ymin, 0), e = std::min<i64>(ymax, p.H); y < e; ++y) {
      const auto yc = static_cast<double>(y);
      xs.clear();
      for (std::size_t i = 0; i < Points.size(); ++i) {
        const TPoint& a = Points[i];
        const TPoint& b = Points[(i + 1) % Points.size()];
        if (a.Y == b.Y) continue;
        const double ya = a.Y, yb = b.Y;
        if (yc < std::min(ya, yb) || yc >= std::max(ya, yb)) continue;
        xs.push_back(a.X + (yc - ya) * (static_cast<double>(b.X) - a.X) / (yb - ya));
      }
      std::sort(xs.begin(), xs.end());
      for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
        const double l = std::ceil(xs[k]), r = std::ceil(xs[k + 1]);
        if (l < r) p.Span(y, static_cast<i64>(std::max(l, -1.0)), static_cast<i64>(std::min(r, static_cast<double>(p.W) + 1)));
      }
    }
  }
  FDashPos = 0;
  for (std::size_t i = 0; i < Points.size(); ++i) {
    const TPoint& a = Points[i];
    const TPoint& b = Points[(i + 1) % Points.size()];
    TCanvasAccess::Line(*this, a.X, a.Y, b.X, b.Y);
  }
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  const TBox b = Normalized(x1, y1, x2, y2);
  if (b.Empty()) return;
  const bool pen = Pen.Style != TPenStyle::psClear;
  TBox outer = b, inner{b.X0 + 1, b.Y0 + 1, b.X1 - 1, b.Y1 - 1};
  if (pen && PenWidth(Pen) > 1) PenBoxes({b.X0, b.Y0, b.X1, b.Y1}, Pen, outer, inner);
  if (Brush.Style == TBrushStyle::bsSolid) TCanvasAccess::BrushPainter(*this).Box(pen ? inner : b);
  if (!pen) return;
  const TDash dash = DashOf(Pen.Style);
  if (dash.Length != 0 && PenWidth(Pen) == 1 && b.X1 - b.X0 >= 2 && b.Y1 - b.Y0 >= 2) {
    const auto X0 = static_cast<int>(b.X0), Y0 = static_cast<int>(b.Y0);
    const auto X1 = static_cast<int>(b.X1 - 1), Y1 = static_cast<int>(b.Y1 - 1);
    const TPoint corners[] = {{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}, {X0, Y0}};
    Polyline(corners);
    return;
  }
  TCanvasAccess::PenPainter(*this).Frame(outer, inner);
}

void TCanvas::FillRect(const TRect& r) {
  if (Brush.Style != TBrushStyle::bsSolid) return;
  TCanvasAccess::BrushPainter(*this).Box({r.Left, r.Top, r.Right, r.Bottom});
}

void TCanvas::FrameRect(const TRect& r, TColor Color) {
  const TPainter p(*FBitmap, Color, false);
  p.Frame({r.Left, r.Top, r.Right, r.Bottom}, {i64{r.Left} + 1, i64{r.Top} + 1, i64{r.Right} - 1, i64{r.Bottom} - 1});
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  const TBox b = Normalized(x1, y1, x2, y2);
  if (b.Empty()) return;
  const bool pen = Pen.Style != TPenStyle::psClear;
  const bool brush = Brush.Style == TBrushStyle::bsSolid;
  const TPainter pp = TCanvasAccess::PenPainter(*this), bp = TCanvasAccess::BrushPainter(*this);
  WalkEllipse(b, Pen, bp.H, [&](i64 y, TSpan s, TSpan in) {
    if (!pen) {
      if (brush) bp.Span(y, s.X0, s.X1);
      return;
    }
    if (brush) bp.Span(y, in.X0, in.X1);
    pp.Span(y, s.X0, in.X0);
    pp.Span(y, std::max(in.X1, in.X0), s.X1);
  });
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  const TBox b = Normalized(x1, y1, x2, y2);
  if (b.Empty() || Pen.Style == TPenStyle::psClear) return;
  // Angles measured counter-clockwise on screen (y up) around the box centre, in doubled
  // coordinates so that the centre is integral.
  const double cx = static_cast<double>(b.X0 + b.X1), cy = static_cast<double>(b.Y0 + b.Y1);
  auto angle = [&](double x2d, double y2d) { return std::atan2(cy - y2d, x2d - cx); };
  constexpr double twoPi = 2 * std::numbers::pi;
  const double a0 = angle(2.0 * x3, 2.0 * y3);
  double sweep = std::fmod(angle(2.0 * x4, 2.0 * y4) - a0 + 2 * twoPi, twoPi);
  if (sweep == 0) sweep = twoPi;
  const TPainter pp = TCanvasAccess::PenPainter(*this);
  auto plotIfOnArc = [&](i64 y, i64 xa, i64 xb) {
    for (i64 x = std::max<i64>(xa, 0), e = std::min<i64>(xb, pp.W); x < e; ++x) {
      const double d = std::fmod(angle(2.0 * static_cast<double>(x) + 1, 2.0 * static_cast<double>(y) + 1) - a0 + 2 * twoPi, twoPi);
      if (d <= sweep) pp.Plot(x, y);
    }
  };
  WalkEllipse(b, Pen, pp.H, [&](i64 y, TSpan s, TSpan in) {
    plotIfOnArc(y, s.X0, in.X0);
    plotIfOnArc(y, std::max(in.X1, in.X0), s.X1);
  });
}

TColor TCanvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= FBitmap->Width() || y >= FBitmap->Height()) return clNone;
  return PixelToColor(FBitmap->ScanLine(y)[x]);
}

void TCanvas::SetPixel(int x, int y, TColor Color) { TPainter(*FBitmap, Color, false).Plot(x, y); }

void TCanvas::Draw(int x, int y, const TBitmap& Source) {
  if (&Source == FBitmap) {
    const TBitmap copy(Source);
    return Draw(x, y, copy);
  }
  const i64 x0 = std::max<i64>(x, 0), x1 = std::min<i64>(i64{x} + Source.Width(), FBitmap->Width());
  const i64 y0 = std::max<i64>(y, 0), y1 = std::min<i64>(i64{y} + Source.Height(), FBitmap->Height());
  if (x0 >= x1) return;
  for (i64 r = y0; r < y1; ++r)
    std::memcpy(FBitmap->ScanLine(static_cast<int>(r)) + x0, Source.ScanLine(static_cast<int>(r - y)) + (x0 - x),
                static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t));
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap& Source) {
  if (r.Width() <= 0 || r.Height() <= 0 || Source.Empty()) return;
  if (&Source == FBitmap) {
    const TBitmap copy(Source);
    return StretchDraw(r, copy);
  }
  const i64 x0 = std::max<i64>(r.Left, 0), x1 = std::min<i64>(r.Right, FBitmap->Width());
  const i64 y0 = std::max<i64>(r.Top, 0), y1 = std::min<i64>(r.Bottom, FBitmap->Height());
  if (x0 >= x1 || y0 >= y1) return;
  // Source pixel under the centre of target pixel d: floor((2 (d - Left) + 1) sw / (2 rw)).
  auto source = [](i64 d, i64 origin, i64 extent, i64 size) {
    return static_cast<i64>((i128{2} * (d - origin) + 1) * size / (i128{2} * extent));
  };
  std::vector<int> column(static_cast<std::size_t>(x1 - x0));
  for (i64 x = x0; x < x1; ++x) column[static_cast<std::size_t>(x - x0)] = static_cast<int>(source(x, r.Left, r.Width(), Source.Width()));
  for (i64 y = y0; y < y1; ++y) {
    const std::uint32_t* src = Source.ScanLine(static_cast<int>(source(y, r.Top, r.Height(), Source.Height())));
    std::uint32_t* dst = FBitmap->ScanLine(static_cast<int>(y)) + x0;
    for (std::size_t i = 0; i < column.size(); ++i) dst[i] = src[column[i]];
  }
}

void TCanvas::InvertRect(const TRect& r) {
  const TPainter p(*FBitmap, clWhite, true);
  p.Box({r.Left, r.Top, r.Right, r.Bottom});
}

// Text: the face of Font, cached on the canvas while Font's face fields stay the same.
const TTextFace& TCanvas::Face() {
  if (FFace == nullptr || FFaceFont.Name != Font.Name || FFaceFont.Height != Font.Height ||
      FFaceFont.Style != Font.Style) {
    FFace = &FindTextFace(Font);
    FFaceFont = Font;
  }
  return *FFace;
}

int TCanvas::TextWidth(std::string_view Text) { return Face().Width(Text); }
int TCanvas::TextHeight(std::string_view) { return Face().Height(); }
TSize TCanvas::TextExtent(std::string_view Text) { return {TextWidth(Text), Face().Height()}; }

void TCanvas::TextOut(int x, int y, std::string_view Text) {
  DrawText({std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
            std::numeric_limits<int>::max()},
           x, y, Text);
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view Text) { DrawText(r, x, y, Text); }

void TCanvas::DrawText(const TRect& r, int x, int y, std::string_view Text) {
  const TTextFace& face = Face();
  const i64 width = face.Width(Text);
  const TBox clip{std::max<i64>(r.Left, 0), std::max<i64>(r.Top, 0), std::min<i64>(r.Right, FBitmap->Width()),
                  std::min<i64>(r.Bottom, FBitmap->Height())};
  const auto clipBox = [&](TBox b) {
    return TBox{std::max(b.X0, clip.X0), std::max(b.Y0, clip.Y0), std::min(b.X1, clip.X1), std::min(b.Y1, clip.Y1)};
  };
  if (Brush.Style == TBrushStyle::bsSolid)
    TCanvasAccess::BrushPainter(*this).Box(clipBox({x, y, x + width, i64{y} + face.Height()}));
  FPenPos = {static_cast<int>(std::clamp<i64>(x + width, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())), y};
  if (clip.Empty()) return;

  const TColor c = ResolveColor(Font.Color);
  const std::uint32_t fr = c & 0xFF, fg = (c >> 8) & 0xFF, fb = (c >> 16) & 0xFF;
  const std::uint32_t solid = ColorToPixel(c);
  const i64 baseline = i64{y} + face.Ascender;
  i64 penX = x;
  for (const char ch : Text) {
    const TGlyph& g = face.Glyph(static_cast<unsigned char>(ch));
    const i64 left = penX + g.Left, top = baseline - g.Top;
    const TBox gb = clipBox({left, top, left + g.Width, top + g.Rows});
    for (i64 row = gb.Y0; row < gb.Y1; ++row) {
      const std::uint8_t* cov = g.Coverage.data() + (row - top) * g.Width;
      std::uint32_t* dst = FBitmap->ScanLine(static_cast<int>(row));
      for (i64 col = gb.X0; col < gb.X1; ++col) {
        const std::uint32_t a = cov[col - left];
        if (a == 0) continue;
        if (a == 255) {
          dst[col] = solid;
          continue;
        }
        const std::uint32_t d = dst[col];
        auto mix = [a](std::uint32_t f, std::uint32_t b) { return (f * a + b * (255 - a) + 127) / 255; };
        dst[col] = (mix(fr, (d >> 16) & 0xFF) << 16) | (mix(fg, (d >> 8) & 0xFF) << 8) | mix(fb, d & 0xFF);
      }
    }
    penX += g.Advance;
  }
  const TPainter lines(*FBitmap, Font.Color, false);
  auto rule = [&](i64 top) {
    const TBox b = clipBox({x, top, x + width, top + face.LineThickness});
    if (!b.Empty()) lines.Box(b);
  };
  if (face.Underline) rule(baseline + face.UnderlinePos);
  if (face.StrikeOut) rule(baseline - (face.Ascender * 3 + 5) / 10 - face.LineThickness / 2);
}

}  // namespace zyl
