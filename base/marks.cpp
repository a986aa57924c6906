/*
 * Draws the plot marks and the bevelled frames. PaintMark holds the centre within the pixel limit
 * and then takes one of two paths. Types 52 and up are written as a character of the canvas font.
 * Lower types go to a short-lived TMarkPainter, whose Shape turns each type into patterns, lines
 * or figures placed by offsets from the centre. The brush colour is saved before that and restored
 * after it, because filled figures overwrite it. PaintFrame3D holds its corners the same way and
 * picks either a plain outline or a Bevel, choosing the four ring colours by style.
 */
#include "base/marks.hpp"
#include "base/rounding.hpp"

#include <array>
#include <initializer_list>
#include <string>

namespace zyl {
namespace {

// 7 x 7 pixel patterns, rows y-3..y+3; bit k of a row stands for column x+3-k.
using TPattern = std::array<std::uint8_t, 7>;
constexpr TPattern Patterns[] = {
    {0x00, 0x00, 0x08, 0x1C, 0x08, 0x00, 0x00},  // 1 small plus
    {0x00, 0x08, 0x08, 0x3E, 0x08, 0x08, 0x00},  // 2 plus, arms of 2
    {0x08, 0x08, 0x08, 0x7F, 0x08, 0x08, 0x08},  // 3 plus, arms of 3
    {0x00, 0x00, 0x14, 0x08, 0x14, 0x00, 0x00},  // 4 small diagonal cross
    {0x00, 0x22, 0x14, 0x08, 0x14, 0x22, 0x00},  // 5 diagonal cross, arms of 2
    {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41},  // 6 diagonal cross, arms of 3
};
constexpr TPattern Checkerboard = {0x55, 0x2A, 0x55, 0x2A, 0x55, 0x2A, 0x55};  // 18

// Binds a canvas to a centre only for the length of one PaintMark call. Every helper takes offsets
// from (x, y) and adds the centre itself.
struct TMarkPainter {
  TCanvas& c;
  int x, y;

  // Leaves the pen at the end point, so SquareByLines and DiamondByLines can go on with plain
  // LineTo calls.
  void Line(int x1, int y1, int x2, int y2) const {
    c.MoveTo(x + x1, y + y1);
    c.LineTo(x + x2, y + y2);
  }
  // A pixel drawn as the pen's tip (a 1-pixel line), so that it scales with a printer's pen.
  void Dot(int dx, int dy) const { Line(dx, dy, dx + 1, dy); }
  // Row 0..6 maps to dy -3..3 and bit k to dx 3-k, so bit 0 of row 3 is the pixel (x+3, y) and bit
  // 6 of that row is (x-3, y).
  void Pattern(const TPattern& p, bool penDots) const {
    for (int row = 0; row < 7; ++row)
      for (int k = 0; k < 7; ++k)
        if ((p[static_cast<std::size_t>(row)] >> k) & 1) {
          if (penDots) Dot(3 - k, row - 3);
          else c.SetPixel(x + 3 - k, y + row - 3, c.Pen.Color);
        }
  }
  // Filled figures take the pen colour as their brush; outline figures a clear brush, which
  // becomes solid again afterwards.
  void Filled() const {
    // This overwrites the caller's brush colour, which PaintMark puts back.
    c.Brush.Color = c.Pen.Color;
    c.Brush.Style = TBrushStyle::bsSolid;
  }
  // Boxes exclude their right and bottom edges, so (-2, -2, 3, 3) covers offsets -2..2, a
  // five-pixel figure centred on the mark.
  void Ellipse(bool filled, int x1, int y1, int x2, int y2) const {
    Figure(filled, [&] { c.Ellipse(x + x1, y + y1, x + x2, y + y2); });
  }
  void Rectangle(bool filled, int x1, int y1, int x2, int y2) const {
    Figure(filled, [&] { c.Rectangle(x + x1, y + y1, x + x2, y + y2); });
  }
  // The fixed array holds at most four points. Every call in Shape passes three or four.
  void Polygon(bool filled, std::initializer_list<TPoint> pts) const {
    TPoint p[4];
    std::size_t n = 0;
    for (const TPoint& q : pts) p[n++] = {x + q.X, y + q.Y};
    Figure(filled, [&] { c.Polygon(std::span<const TPoint>(p, n)); });
  }
  template <class F>
  void Figure(bool filled, F draw) const {
    if (filled) {
      Filled();
      draw();
    } else {
      c.Brush.Style = TBrushStyle::bsClear;
      draw();
      c.Brush.Style = TBrushStyle::bsSolid;
    }
  }
  // Lines through the corners of a square of half-side a, back to the start.
  void SquareByLines(int a) const {
    Line(-a, -a, -a, a);
    c.LineTo(x + a, y + a);
    c.LineTo(x + a, y - a);
    c.LineTo(x - a, y - a);
  }
  void DiamondByLines() const {
    Line(-3, 0, 0, 3);
    c.LineTo(x + 3, y);
    c.LineTo(x, y - 3);
    c.LineTo(x - 3, y);
  }
  // Draws three parallel lines along each diagonal. On screen, a = 4 stops the drawn pixels at 3,
  // matching the -3 start, because a line omits its end point.
  void BoldCross(int a, int b) const {
    Line(-3, -3, a, a);
    Line(-3, -2, b, a);
    Line(-2, -3, a, b);
    Line(-3, 3, a, -a);
    Line(-3, 2, b, -a);
    Line(-2, 3, a, -b);
  }
  // hi lies one past the last pixel: Plus(-3, 4) covers -3..3 on both axes.
  void Plus(int lo, int hi) const {
    Line(lo, 0, hi, 0);
    Line(0, lo, 0, hi);
  }

  // Types 52 and up never arrive here, because PaintMark writes them as text first.
  void Shape(std::uint8_t type) const {
    const bool printer = c.IsPrinter();
    switch (type) {
      case 0: c.SetPixel(x, y, c.Pen.Color); break;
      case 1: case 2: case 3:
        if (printer) {
          // type 2 gives a = 3, arms from -3 to 3.
          const int a = type + 1;
          Line(-a, 0, a, 0);
          Line(0, -a, 0, a);
        } else {
          Pattern(Patterns[type - 1], false);
        }
        break;
      case 4: case 5: case 6:
        if (printer) {
          // type 4 gives a = 2 and type 6 gives a = 4.
          const int a = type - 2;
          Line(-a, -a, a, a);
          Line(-a, a, a, -a);
        } else {
          Pattern(Patterns[type - 1], false);
        }
        break;
      // A filled box of -1..1, which is 3 × 3 pixels. Types 8 and 9 grow it to 5 × 5 and 7 × 7.
      case 7: Rectangle(true, -1, -1, 2, 2); break;
      case 8: Rectangle(true, -2, -2, 3, 3); break;
      case 9: Rectangle(true, -3, -3, 4, 4); break;
      // Half-sides 1, 2 and 3 for types 10, 11 and 12.
      case 10: case 11: case 12: SquareByLines(type - 9); break;
      case 13: DiamondByLines(); c.SetPixel(x, y, c.Pen.Color); break;
      case 14: case 15: {
        // type 14 gives a = 2 and type 15 gives a = 3.
        const int a = type - 12;
        Polygon(true, {{-a, 0}, {0, a}, {a, 0}, {0, -a}});
        break;
      }
      case 16: Ellipse(false, -2, -2, 3, 3); break;
      case 17: Ellipse(false, -3, -3, 4, 4); break;
      case 18: Pattern(Checkerboard, printer); break;
      case 19: DiamondByLines(); break;
      case 20: case 21: {
        // type 20 gives a = 3 and type 21 gives a = 4.
        const int a = type - 17;
        Line(0, 0, -a, a);
        Line(0, 0, a, a);
        break;
      }
      case 22: case 23: {
        // type 22 gives a = 3 and type 23 gives a = 4, mirroring types 20 and 21.
        const int a = type - 19;
        Line(0, 0, -a, -a);
        Line(0, 0, a, -a);
        break;
      }
      case 24: Ellipse(true, -3, -3, 4, 4); break;
      case 25: printer ? BoldCross(3, 2) : BoldCross(4, 3); break;
      case 26: Ellipse(true, -2, -2, 3, 3); break;
      case 27: Ellipse(false, -2, -2, 2, 2); break;
      case 28: Ellipse(true, -2, -2, 2, 2); break;
      case 29: case 30: case 31: case 32: {
        // Odd types get a = 2 and even types a = 3. 29 and 30 are filled, 31 and 32 outlined.
        const int a = type % 2 == 1 ? 2 : 3;
        Polygon(type <= 30, {{-a, 0}, {0, a}, {a, 0}});
        break;
      }
      case 33: case 34: Polygon(type == 34, {{-4, -3}, {0, 4}, {4, -3}}); break;
      case 35: case 36: Polygon(type == 36, {{-4, 3}, {0, -4}, {4, 3}}); break;
      case 37: Line(-3, 0, 4, 0); Line(0, 0, 0, -8); break;
      case 38: Line(-3, -2, 4, -2); Line(-3, 2, 4, 2); Line(0, -2, 0, 2); break;
      case 39: Ellipse(false, -3, -3, 4, 4); Plus(-3, 4); break;
      case 40: case 41: Polygon(type == 41, {{3, -2}, {-2, 0}, {3, 2}}); break;
      case 42: case 43: Polygon(type == 43, {{4, -3}, {-3, 0}, {4, 3}}); break;
      case 44: case 45: Polygon(type == 45, {{-3, -2}, {2, 0}, {-3, 2}}); break;
      case 46: case 47: Polygon(type == 47, {{-4, -3}, {3, 0}, {-4, 3}}); break;
      case 48: Rectangle(false, -3, -3, 4, 4); Plus(-3, 4); break;
      case 49: Rectangle(false, -2, -2, 3, 3); Plus(-4, 5); break;
      case 50:
        c.Brush.Style = TBrushStyle::bsSolid;
        Plus(-4, 5);
        Line(-3, -3, 4, 4);
        Line(-3, 3, 4, -4);
        break;
      case 51:
        c.Brush.Style = TBrushStyle::bsSolid;
        Plus(-4, 5);
        Line(-1, -3, 2, -3);
        Line(-1, 3, 2, 3);
        Line(-3, -1, -3, 2);
        Line(3, -1, 3, 2);
        break;
      default: break;
    }
  }
};

// A bevel: two L-shaped pairs of lines, the outer ring in c1 (top-left) and c2 (bottom-right),
// the inner ring in c3 and c4.
void Bevel(TCanvas& c, int l, int t, int r, int b, TColor c1, TColor c2, TColor c3, TColor c4) {
  // The top edge runs to r + 1 because a line omits its end point.
  c.Pen.Color = c1;
  c.MoveTo(l, b);
  c.LineTo(l, t);
  c.LineTo(r + 1, t);
  // Starts one pixel below the corner that c1 already drew.
  c.MoveTo(r, t + 1);
  c.Pen.Color = c2;
  c.LineTo(r, b);
  // Goes to l - 1 so that the bottom edge includes column l.
  c.LineTo(l - 1, b);
  c.Pen.Color = c3;
  // The inner ring sits one pixel inside the outer ring on every side.
  c.MoveTo(l + 1, b - 1);
  c.LineTo(l + 1, t + 1);
  c.LineTo(r, t + 1);
  c.MoveTo(r - 1, t + 2);
  c.Pen.Color = c4;
  c.LineTo(r - 1, b - 1);
  c.LineTo(l, b - 1);
}

}  // namespace

void PaintMark(TCanvas& Canvas, std::uint8_t Type, int x, int y) {
  // A centre beyond the pixel limit lies off every bitmap; held there, the shape's offsets
  // cannot overflow.
  x = SatPixel(x), y = SatPixel(y);
  if (Type >= 52) {
    // Types 200..209 become codes 48..57, so 203 is written as "3". Other types are used as the
    // character code as they stand.
    const char ch = static_cast<char>(Type >= 200 && Type <= 209 ? Type - 152 : Type);
    const std::string text(1, ch);
    const int w = Canvas.TextWidth(text), h = Canvas.TextHeight(text);
    Canvas.Font.Color = Canvas.Pen.Color;
    Canvas.Brush.Style = TBrushStyle::bsClear;
    // Halving the width and height centres the text; integer division truncates.
    Canvas.TextOut(x - w / 2, y - h / 2, text);
    return;
  }
  // Kept because filled figures replace the brush colour with the pen colour.
  const TColor brush = Canvas.Brush.Color;
  TMarkPainter{Canvas, x, y}.Shape(Type);
  Canvas.Brush.Color = brush;
}

void PaintFrame3D(TCanvas& Canvas, TFrameStyle Style, int Left, int Top, int Right, int Bottom,
                  TColor Highlight, TColor Light, TColor Shadow, TColor DarkShadow, TColor SimpleColor) {
  // Held within the pixel limit: the bevels reach one pixel beyond the corners.
  const int l = SatPixel(Left), t = SatPixel(Top), r = SatPixel(Right), b = SatPixel(Bottom);
  // Only the low seven bits count: a value of 130 draws as fsLowered.
  switch (static_cast<TFrameStyle>(static_cast<std::uint8_t>(Style) % 128)) {
    case TFrameStyle::fsNone: break;
    // The closing LineTo leaves its end pixel undrawn, but the first segment already covered it.
    case TFrameStyle::fsSimple:
      Canvas.Pen.Color = SimpleColor;
      Canvas.MoveTo(l, t);
      Canvas.LineTo(l, b);
      Canvas.LineTo(r, b);
      Canvas.LineTo(r, t);
      Canvas.LineTo(l, t);
      break;
    // Lowered uses dark colours on the top-left and light ones on the bottom-right. Raised swaps
    // them.
    case TFrameStyle::fsLowered: Bevel(Canvas, l, t, r, b, Shadow, Highlight, DarkShadow, Light); break;
    case TFrameStyle::fsRaised: Bevel(Canvas, l, t, r, b, Highlight, DarkShadow, Light, Shadow); break;
    case TFrameStyle::fsEmbossed: Bevel(Canvas, l, t, r, b, Highlight, Shadow, Shadow, Highlight); break;
    case TFrameStyle::fsEngraved: Bevel(Canvas, l, t, r, b, Shadow, Highlight, Highlight, Shadow); break;
    default: break;
  }
}

}  // namespace zyl
