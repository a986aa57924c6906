/*
 * Checks TCanvas drawing on TBitmap against hand-drawn pictures and against independent per-pixel
 * models written into a second bitmap through ScanLine. The models are a naive Bresenham line, a
 * square tip stamped along it, an inscribed-ellipse test and an even-odd polygon test. In the
 * pictures, '#' marks white, 'o' red and '.' black, and Rows can also crop a region. Random cases
 * use fixed seeds and print their coordinates on failure. Other cases cover dash phases, xor,
 * arcs, extreme coordinates and TBitmap's layout, moves, resizing and blits.
 */
#include "platform/canvas.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "platform/bitmap.hpp"
#include "platform/pixel_rows.hpp"

namespace zyl {
namespace {

using test::Picture;
using test::Rows;

// White pen in the chosen mode and red brush, so outline and fill pixels differ; pen width and
// style stay as the canvas had them.
TCanvas& WhitePen(TBitmap& b, TPenMode mode = TPenMode::pmCopy) {
  TCanvas& c = b.Canvas();
  c.Pen.Color = clWhite;
  c.Pen.Mode = mode;
  c.Brush.Color = clRed;
  return c;
}

// Pen position ends at (7,3), but pixel (7,3) is not painted, and the line from (0,4) up to (0,1)
// paints rows 4 to 2 only.
TEST(Canvas, LineCoversStartNotEnd) {
  TBitmap b(8, 5);
  TCanvas& c = WhitePen(b);
  c.MoveTo(1, 1);
  c.LineTo(7, 3);
  EXPECT_EQ(c.PenPos(), (TPoint{7, 3}));
  c.MoveTo(0, 4);
  c.LineTo(0, 1);
  EXPECT_EQ(Rows(b), Picture({"........",
                              ".##.....",
                              "#..###..",
                              "#.....#.",
                              "#......."}));
}

// The pixels of a line by the textbook error-term Bresenham, unclipped; ties step away from the
// start.
std::vector<TPoint> NaiveLine(TPoint a, TPoint b) {
  std::vector<TPoint> out;
  // Differences are taken in 64 bits because endpoints may lie anywhere in the int range.
  const long long dx = std::llabs(static_cast<long long>(b.X) - a.X), dy = std::llabs(static_cast<long long>(b.Y) - a.Y);
  const int sx = b.X >= a.X ? 1 : -1, sy = b.Y >= a.Y ? 1 : -1;
  long long x = a.X, y = a.Y;
  if (dx >= dy) {
    long long err = dx;  // 2 * (minor error) + dx, in units of 1 / (2 dx)
    // Exactly dx pixels are emitted: the start is included and the end never is, so a zero-length
    // line yields nothing.
    for (long long i = 0; i < dx; ++i, x += sx) {
      out.push_back({static_cast<int>(x), static_cast<int>(y)});
      err += 2 * dy;
      // Example (0,0) to (2,1): dx = 2, dy = 1, err starts at 2. After pushing (0,0), err becomes
      // 4, which reaches 2dx, so y steps. The result is (0,0) then (1,1).
      if (err >= 2 * dx) { err -= 2 * dx; y += sy; }
    }
  } else {
    long long err = dy;
    for (long long i = 0; i < dy; ++i, y += sy) {
      out.push_back({static_cast<int>(x), static_cast<int>(y)});
      err += 2 * dx;
      if (err >= 2 * dy) { err -= 2 * dy; x += sx; }
    }
  }
  return out;
}

// Endpoints up to 40 pixels outside a 31x23 bitmap must paint exactly the naive pixels that land
// inside. Odd cases use xor, which on black gives the same white as copy only if no pixel is
// painted twice.
TEST(Canvas, ClippedLinesMatchNaiveBresenham) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(-40, 70);
  for (int k = 0; k < 2000; ++k) {
    const TPoint a{coord(rng), coord(rng)};
    TPoint e{coord(rng), coord(rng)};
    if (k % 10 == 0) e.Y = a.Y;  // the span and column paths
    if (k % 10 == 5) e.X = a.X;
    TBitmap got(31, 23), want(31, 23);
    TCanvas& c = WhitePen(got, k % 2 ? TPenMode::pmXor : TPenMode::pmCopy);
    c.MoveTo(a.X, a.Y);
    c.LineTo(e.X, e.Y);
    for (TPoint p : NaiveLine(a, e))
      if (p.X >= 0 && p.Y >= 0 && p.X < 31 && p.Y < 23) want.ScanLine(p.Y)[p.X] = 0xFFFFFF;
    ASSERT_EQ(Rows(got), Rows(want)) << a.X << "," << a.Y << " -> " << e.X << "," << e.Y;
  }
}

// A wide pen is a square tip stamped on every pixel of the thin line; xor touches each covered
// pixel once.
TEST(Canvas, WideLinesAreStampedSquares) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> coord(-20, 50), width(2, 6);
  for (int k = 0; k < 500; ++k) {
    const TPoint a{coord(rng), coord(rng)};
    TPoint e{coord(rng), coord(rng)};
    if (k % 10 == 0) e.Y = a.Y;  // horizontal and vertical lines take the box path
    if (k % 10 == 5) e.X = a.X;
    // off centres the tip, so width 4 covers offsets -1 to 2 around each line pixel and even
    // widths reach one further right and down.
    const int w = width(rng), off = (w - 1) / 2;
    TBitmap got(31, 23), want(31, 23);
    // Under xor, a pixel covered by overlapping stamps would toggle back if painted twice, so the
    // canvas must paint the union of the stamps exactly once.
    TCanvas& c = WhitePen(got, TPenMode::pmXor);
    c.Pen.Width = w;
    c.MoveTo(a.X, a.Y);
    c.LineTo(e.X, e.Y);
    for (TPoint p : NaiveLine(a, e))
      for (int y = p.Y - off; y < p.Y - off + w; ++y)
        for (int x = p.X - off; x < p.X - off + w; ++x)
          if (x >= 0 && y >= 0 && x < 31 && y < 23) want.ScanLine(y)[x] = 0xFFFFFF;
    ASSERT_EQ(Rows(got), Rows(want)) << a.X << "," << a.Y << " -> " << e.X << "," << e.Y << " width " << w;
  }
}

// Every primitive drawn into a small bitmap equals the same primitive drawn 40 pixels further
// right and down into a large bitmap, cropped: clipping neither loses nor adds pixels.
TEST(Canvas, ClippingMatchesCropOfLargerBitmap) {
  using Draw = std::function<void(TCanvas&, int)>;  // canvas, offset
  // Each shape draws relative to offset o: the small bitmap sees o = 0, the large one o = 40, and
  // the large one is then cropped to the window lining up with the small bitmap.
  const std::vector<std::pair<const char*, Draw>> shapes = {
      {"line", [](TCanvas& c, int o) { c.MoveTo(o - 9, o + 3); c.LineTo(o + 17, o + 14); }},
      {"wide line", [](TCanvas& c, int o) { c.Pen.Width = 4; c.MoveTo(o - 9, o + 13); c.LineTo(o + 17, o - 2); }},
      {"rectangle", [](TCanvas& c, int o) { c.Rectangle(o - 3, o - 2, o + 5, o + 6); }},
      {"wide rectangle", [](TCanvas& c, int o) { c.Pen.Width = 3; c.Rectangle(o + 9, o + 5, o + 18, o + 17); }},
      {"dashed rectangle", [](TCanvas& c, int o) { c.Pen.Style = TPenStyle::psDashDot; c.Rectangle(o - 5, o + 1, o + 30, o + 8); }},
      {"ellipse", [](TCanvas& c, int o) { c.Ellipse(o - 4, o - 6, o + 7, o + 5); }},
      {"wide ellipse", [](TCanvas& c, int o) { c.Pen.Width = 3; c.Ellipse(o + 6, o + 4, o + 19, o + 16); }},
      {"arc", [](TCanvas& c, int o) { c.Arc(o - 6, o - 5, o + 8, o + 9, o + 8, o + 9, o - 6, o); }},
      {"polygon", [](TCanvas& c, int o) {
         const TPoint p[] = {{o - 5, o - 4}, {o + 14, o + 3}, {o + 2, o + 15}, {o + 9, o - 7}, {o - 2, o + 9}};
         c.Polygon(p);
       }},
      {"text", [](TCanvas& c, int o) { c.TextOut(o - 5, o - 4, "Wg12"); }},
  };
  for (const auto& [name, draw] : shapes) {
    TBitmap small(12, 10), large(60, 60);
    // Width and style changes made by a shape apply only to its own fresh bitmap, so each bitmap
    // starts from WhitePen defaults.
    draw(WhitePen(small), 0);
    draw(WhitePen(large), 40);
    EXPECT_EQ(Rows(small), Rows(large, 40, 40, 52, 50)) << name;
  }
}

// Endpoints at the int limits must clip without overflow: the full-range diagonal passes every (i,
// i), and the reversed horizontal line still reaches both edge columns.
TEST(Canvas, ExtremeCoordinatesAreClippedQuickly) {
  TBitmap b(20, 15);
  TCanvas& c = WhitePen(b);
  c.MoveTo(INT_MIN, INT_MIN);
  c.LineTo(INT_MAX, INT_MAX);  // the main diagonal
  for (int i = 0; i < 15; ++i) EXPECT_EQ(c.Pixel(i, i), clWhite) << i;
  EXPECT_EQ(c.Pixel(1, 0), clBlack);
  c.MoveTo(INT_MAX, 7);
  c.LineTo(INT_MIN, 7);
  EXPECT_EQ(c.Pixel(0, 7), clWhite);
  EXPECT_EQ(c.Pixel(19, 7), clWhite);

  TBitmap e(20, 15);
  TCanvas& ec = WhitePen(e);
  ec.Pen.Width = 1000;
  ec.MoveTo(INT_MIN, 3);
  ec.LineTo(INT_MAX, 9);
  ec.Pen.Width = 1;
  ec.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // outline outside, inside the brush
  EXPECT_EQ(ec.Pixel(0, 0), clRed);
  ec.Brush.Color = clBlue;
  ec.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // centre region fully inside
  EXPECT_EQ(ec.Pixel(10, 7), clBlue);
  const TPoint tri[] = {{INT_MIN, INT_MIN}, {INT_MAX, 0}, {0, INT_MAX}};
  ec.Polygon(tri);
  ec.Arc(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 1, 1);
  ec.TextOut(INT_MAX - 2, INT_MIN, "Text");
  ec.StretchDraw({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, b);
  EXPECT_EQ(ec.Pixel(7, 7), clWhite);  // pixel (10, 7) of b, on its row-7 line
}

TEST(Canvas, RectangleOutlineAndInterior) {
  TBitmap b(8, 6);
  TCanvas& c = WhitePen(b);
  // The outline covers columns 1 to 5 and rows 1 to 4, so the right and bottom coordinates are
  // exclusive; later pen and brush changes leave drawn pixels alone.
  c.Rectangle(6, 5, 1, 1);  // corners in any order
  c.Pen.Width = 3;
  c.Brush.Style = TBrushStyle::bsClear;
  EXPECT_EQ(Rows(b), Picture({"........",
                              ".#####..",
                              ".#ooo#..",
                              ".#ooo#..",
                              ".#####..",
                              "........"}));
  TBitmap w(9, 9);
  TCanvas& wc = WhitePen(w);
  wc.Pen.Width = 3;  // centred on the 1-pixel outline
  wc.Rectangle(2, 2, 7, 7);
  wc.Pen.Style = TPenStyle::psInsideFrame;  // inside the box
  EXPECT_EQ(Rows(w), Picture({".........",
                              ".#######.",
                              ".#######.",
                              ".#######.",
                              ".###o###.",
                              ".#######.",
                              ".#######.",
                              ".#######.",
                              "........."}));
  // An inside-frame pen of width 3 on the box one pixel larger each side must give the same pixels
  // as the centred pen above.
  TBitmap f(9, 9);
  TCanvas& fc = WhitePen(f);
  fc.Pen.Width = 3;
  fc.Pen.Style = TPenStyle::psInsideFrame;
  fc.Rectangle(1, 1, 8, 8);
  EXPECT_EQ(Rows(f), Rows(w));
}

TEST(Canvas, EllipseIsTheInscribedDisc) {
  TBitmap b(16, 16);
  TCanvas& c = WhitePen(b);
  // The 5x5 box is cropped with a one-pixel margin so any pixel leaking outside would show.
  c.Ellipse(8, 8, 13, 13);
  EXPECT_EQ(Rows(b, 7, 7, 14, 14), Picture({".......",
                                            "..###..",
                                            ".#ooo#.",
                                            ".#ooo#.",
                                            ".#ooo#.",
                                            "..###..",
                                            "......."}));
  TBitmap wide(11, 7);
  WhitePen(wide).Ellipse(0, 0, 11, 7);
  EXPECT_EQ(Rows(wide), Picture({"...#####...",
                                 ".##ooooo##.",
                                 "#ooooooooo#",
                                 "#ooooooooo#",
                                 "#ooooooooo#",
                                 ".##ooooo##.",
                                 "...#####..."}));
}

// Pixel centres inside or on the ellipse inscribed in the box, tested one by one.
TEST(Canvas, EllipseRegionMatchesPerPixelTest) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> coord(-6, 30);
  for (int k = 0; k < 300; ++k) {
    const int x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
    TBitmap got(24, 24);
    TCanvas& c = got.Canvas();
    // The pen is cleared so only the brush region is compared; boxes with zero width or height
    // fill nothing.
    c.Pen.Style = TPenStyle::psClear;
    c.Brush.Color = clWhite;
    c.Ellipse(x1, y1, x2, y2);
    TBitmap want(24, 24);
    const double l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), bt = std::max(y1, y2);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        // u and v are the pixel centre's offsets from the box centre divided by the half-axes; box
        // 0..4 at pixel 0 gives u = (0.5 - 2) / 2 = -0.75.
        const double u = (x + 0.5 - (l + r) / 2) / ((r - l) / 2), v = (y + 0.5 - (t + bt) / 2) / ((bt - t) / 2);
        if (r > l && bt > t && u * u + v * v <= 1 + 1e-12) want.ScanLine(y)[x] = 0xFFFFFF;
      }
    ASSERT_EQ(Rows(got), Rows(want)) << x1 << "," << y1 << "," << x2 << "," << y2;
  }
}

// Even-odd crossing test of the point (x, y) against the polygon, edges including their lower
// end and excluding their upper end, crossings on or left of x counted.
bool InsideEvenOdd(const std::vector<TPoint>& p, double x, double y) {
  bool in = false;
  // j starts at the last vertex, so the closing edge is tested too; the vector must not be empty.
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const double yi = p[i].Y, yj = p[j].Y;
    // Edges not straddling y are skipped; the half-open test counts a vertex at exactly y once and
    // never counts horizontal edges.
    if ((yi <= y) == (yj <= y)) continue;
    const double xc = p[i].X + (y - yi) * (p[j].X - p[i].X) / (yj - yi);
    if (xc <= x) in = !in;
  }
  return in;
}

// Random polygons of 3 to 7 vertices may cross themselves or leave the bitmap. The reference tests
// integer pixel coordinates, not pixel centres as in the ellipse test.
TEST(Canvas, PolygonFillMatchesEvenOddReference) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coord(-5, 28), count(3, 7);
  for (int k = 0; k < 300; ++k) {
    std::vector<TPoint> pts(static_cast<std::size_t>(count(rng)));
    for (TPoint& p : pts) p = {coord(rng), coord(rng)};
    TBitmap got(24, 24), want(24, 24);
    TCanvas& c = got.Canvas();
    c.Pen.Style = TPenStyle::psClear;
    c.Brush.Color = clWhite;
    c.Polygon(pts);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x)
        if (InsideEvenOdd(pts, x, y)) want.ScanLine(y)[x] = 0xFFFFFF;
    ASSERT_EQ(Rows(got), Rows(want)) << "case " << k;
  }
}

TEST(Canvas, PolygonStarHasHole) {
  TBitmap b(11, 11);
  TCanvas& c = WhitePen(b);
  c.Pen.Style = TPenStyle::psClear;
  // Listing the vertices in star order makes the edges cross, so under even-odd the inner pentagon
  // lies outside.
  const TPoint star[] = {{5, 0}, {8, 10}, {0, 4}, {10, 4}, {2, 10}};
  c.Polygon(star);
  EXPECT_EQ(c.Pixel(5, 5), clBlack);  // the pentagon in the middle is crossed twice
  EXPECT_EQ(c.Pixel(5, 2), clRed);
}

TEST(Canvas, PolygonOutlineIsDrawnOverTheFill) {
  TBitmap b(9, 9);
  TCanvas& c = WhitePen(b);  // white pen, red brush
  const TPoint tri[] = {{1, 1}, {7, 1}, {1, 7}};
  // The red fill stays strictly inside, and the white outline, including the diagonal, is drawn
  // after it.
  c.Polygon(tri);
  EXPECT_EQ(Rows(b), Picture({".........",
                              ".#######.",
                              ".#oooo#..",
                              ".#ooo#...",
                              ".#oo#....",
                              ".#o#.....",
                              ".##......",
                              ".#.......",
                              "........."}));
}

TEST(Canvas, DashesContinueAcrossLineTo) {
  TBitmap b(30, 3);
  TCanvas& c = WhitePen(b);
  c.Pen.Style = TPenStyle::psDot;
  c.MoveTo(0, 0);
  c.LineTo(4, 0);
  // The second segment picks up the dot phase at pixel 4 where the first stopped, rather than
  // restarting the pattern.
  c.LineTo(14, 0);
  c.Pen.Style = TPenStyle::psDashDot;
  c.MoveTo(0, 1);
  c.LineTo(30, 1);
  c.Pen.Style = TPenStyle::psDashDotDot;
  c.MoveTo(0, 2);
  c.LineTo(30, 2);
  EXPECT_EQ(Rows(b), Picture({"###...###...##................",
                              "#########......###......######",
                              "#########...###...###...######"}));
  TBitmap d(30, 1);
  TCanvas& dc = WhitePen(d);
  dc.Pen.Style = TPenStyle::psDash;
  dc.MoveTo(0, 0);
  dc.LineTo(30, 0);
  // A clear pen paints nothing while moving back to the start, so the dashes stay as drawn.
  dc.Pen.Style = TPenStyle::psClear;
  dc.LineTo(0, 0);
  EXPECT_EQ(Rows(d), Picture({"##################......######"}));
}

TEST(Canvas, XorTwiceRestores) {
  TBitmap b(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) b.ScanLine(y)[x] = static_cast<std::uint32_t>(x * 977 + y * 131) & 0xFFFFFF;
  const TBitmap before(b);
  TCanvas& c = b.Canvas();
  c.Pen.Mode = TPenMode::pmXor;
  c.Pen.Color = 0x5A3C1F;
  c.Brush.Style = TBrushStyle::bsClear;
  // The repeated vertex (1,1) makes the polyline overlap itself; two xor passes must still cancel,
  // which needs each pixel toggled exactly once per call.
  const TPoint pts[] = {{1, 1}, {18, 3}, {9, 18}, {1, 1}, {15, 15}};
  for (int pass = 0; pass < 2; ++pass) {
    c.MoveTo(-3, 2);
    c.LineTo(25, 17);
    c.Rectangle(2, 2, 17, 13);
    c.Pen.Width = 3;
    c.Rectangle(4, 4, 12, 19);
    c.MoveTo(0, 19);
    c.LineTo(19, 0);
    c.Pen.Width = 1;
    c.Ellipse(1, 3, 18, 16);
    c.Polyline(pts);
    c.InvertRect({5, -4, 30, 8});
  }
  EXPECT_EQ(b, before);
}

TEST(Canvas, ArcRunsCounterClockwiseFromStartToEndRay) {
  // With the brush cleared, the ellipse outline is the reference for an arc whose start and end
  // rays coincide.
  TBitmap full(9, 9), arc(9, 9);
  TCanvas& fc = WhitePen(full);
  fc.Brush.Style = TBrushStyle::bsClear;
  fc.Ellipse(0, 0, 9, 9);
  WhitePen(arc).Arc(0, 0, 9, 9, 5, 5, 5, 5);  // equal rays: the whole outline
  EXPECT_EQ(arc, full);

  TBitmap q(9, 9);
  WhitePen(q).Arc(0, 0, 9, 9, 9, 4, 4, 0);  // from the right to the top: upper-right quarter
  EXPECT_EQ(Rows(q), Picture({"....###..",
                              ".......#.",
                              "........#",
                              "........#",
                              ".........",
                              ".........",
                              ".........",
                              ".........",
                              "........."}));
}

TEST(Bitmap, CombineMatchesPerPixelAndRefusesOtherSizes) {
  TBitmap a(5, 4), b(5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      a.ScanLine(y)[x] = 0x123456u * static_cast<std::uint32_t>(x + 1) & 0xFFFFFF;
      b.ScanLine(y)[x] = 0x0F0F0Fu * static_cast<std::uint32_t>(y + 2) & 0xFFFFFF;
    }
  struct Op {
    // fn is a pointer to member, so the same loop runs And, Or and Xor against their per-pixel
    // lambdas.
    void (TBitmap::*fn)(const TBitmap&);
    std::uint32_t (*ref)(std::uint32_t, std::uint32_t);
  };
  const Op ops[] = {{&TBitmap::And, [](std::uint32_t p, std::uint32_t q) { return p & q; }},
                    {&TBitmap::Or, [](std::uint32_t p, std::uint32_t q) { return p | q; }},
                    {&TBitmap::Xor, [](std::uint32_t p, std::uint32_t q) { return p ^ q; }}};
  for (const Op& op : ops) {
    TBitmap r(a);
    (r.*op.fn)(b);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(r.ScanLine(y)[x], op.ref(a.ScanLine(y)[x], b.ScanLine(y)[x]));
    TBitmap other(4, 5);
    EXPECT_THROW((r.*op.fn)(other), std::invalid_argument);
  }
}

TEST(Bitmap, PixelsSizeAndMemoryLayout) {
  TBitmap b(3, 2);
  TCanvas& c = b.Canvas();
  // TColor stores red in the low byte, whereas ScanLine pixels store it in the high byte.
  c.SetPixel(1, 1, 0x00332211);  // TColor 0x00BBGGRR
  EXPECT_EQ(b.ScanLine(1)[1], 0x00112233u);  // pixel 0x00RRGGBB
  EXPECT_EQ(c.Pixel(1, 1), 0x00332211u);
  c.SetPixel(0, 0, clBtnFace);  // system colours resolve when drawn
  EXPECT_EQ(c.Pixel(0, 0), 0xF0F0F0u);
  EXPECT_EQ(c.Pixel(-1, 0), clNone);
  EXPECT_EQ(c.Pixel(3, 0), clNone);
  c.SetPixel(5, 5, clRed);  // ignored

  TBitmap moved(std::move(b));
  EXPECT_EQ(moved.Canvas().Pixel(1, 1), 0x00332211u);
  moved.Canvas().SetPixel(2, 1, clRed);  // the canvas follows the pixels
  EXPECT_EQ(moved.ScanLine(1)[2], 0xFF0000u);

  // A negative size leaves the bitmap empty, and resizing clears the pixels. A failed allocation
  // throws bad_alloc and keeps the previous width.
  moved.SetSize(-4, 7);
  EXPECT_TRUE(moved.Empty());
  moved.SetSize(4, 2);
  EXPECT_EQ(moved, TBitmap(4, 2));  // resizing keeps nothing
  EXPECT_THROW(moved.SetSize(INT_MAX, INT_MAX), std::bad_alloc);
  EXPECT_EQ(moved.Width(), 4);
}

TEST(Canvas, DrawAndStretchDraw) {
  TBitmap src(2, 2);
  src.Canvas().SetPixel(0, 0, clWhite);
  src.Canvas().SetPixel(1, 1, clRed);
  TBitmap b(5, 5);
  // Each source pixel becomes a 2x2 block. Draw at y = -1 clips the source's top row and copies
  // its black pixels as well as the red one.
  b.Canvas().StretchDraw({0, 0, 4, 4}, src);
  b.Canvas().Draw(3, -1, src);
  b.Canvas().StretchDraw({4, 4, 3, 3}, src);  // an inverted box draws nothing
  EXPECT_EQ(Rows(b), Picture({"##..o",
                              "##...",
                              "..oo.",
                              "..oo.",
                              "....."}));
  // Row 2 becomes ".##.." from the old row 1, not from the freshly written one, so the self-copy
  // reads the pixels as they were before it started.
  b.Canvas().Draw(1, 1, b);  // onto itself
  EXPECT_EQ(Rows(b), Picture({"##..o",
                              "###..",
                              ".##..",
                              "...oo",
                              "...oo"}));
}

}  // namespace
}  // namespace zyl
