// The drawing surface: pen, brush, font and the canvas operations on one bitmap.
//
// Pixel rules, exact and the same for every operation:
// - a line covers its start pixel and not its end pixel (Bresenham; ties step away from the
//   start); a polyline omits only its final point;
// - boxes (Rectangle, FillRect, Ellipse, Arc) given as (x1, y1, x2, y2) cover columns x1..x2-1
//   and rows y1..y2-1;
// - everything is clipped to the bitmap, whatever the coordinates (no overflow, no write
//   outside);
// - system colours are resolved when a pixel is written.
// Dashed styles apply at pen width 1 only (pattern in pixels along the major axis, continued
// from one LineTo to the next, gaps left untouched); wider pens draw solid with a square tip of
// Width x Width pixels whose top-left corner is (Width-1) div 2 up and left of the line pixel.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/colors.hpp"
#include "platform/font.hpp"

namespace zyl {

class TBitmap;
struct TTextFace;

enum class TPenStyle : std::uint8_t {
  psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame
};
enum class TPenMode : std::uint8_t { pmCopy, pmXor };
enum class TBrushStyle : std::uint8_t { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;  // values below 1 draw as 1
  TPenStyle Style = TPenStyle::psSolid;
  TPenMode Mode = TPenMode::pmCopy;
  friend bool operator==(const TPen&, const TPen&) = default;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
  friend bool operator==(const TBrush&, const TBrush&) = default;
};

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(TPoint, TPoint) = default;
};

// A box: columns Left..Right-1, rows Top..Bottom-1.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  [[nodiscard]] long long Width() const { return static_cast<long long>(Right) - Left; }
  [[nodiscard]] long long Height() const { return static_cast<long long>(Bottom) - Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(TSize, TSize) = default;
};

class TCanvas {
public:
  // The canvas of Target; lives as long as the bitmap (TBitmap owns it).
  explicit TCanvas(TBitmap& Target) : FBitmap(&Target) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // Plain values, read by every operation when it draws.
  TPen Pen;
  TBrush Brush;
  TFont Font;

  [[nodiscard]] TBitmap& Bitmap() const { return *FBitmap; }

  // The device: a printer canvas draws some marks with lines and scales fonts; default is the
  // screen (96 pixels per inch).
  [[nodiscard]] bool IsPrinter() const { return FPrinter; }
  [[nodiscard]] int PixelsPerInch() const { return FPixelsPerInch; }
  // Relative width and height of a pixel (the device's ASPECTX and ASPECTY): square pixels.
  [[nodiscard]] static constexpr int AspectX() { return 36; }
  [[nodiscard]] static constexpr int AspectY() { return 36; }
  void SetDevice(bool Printer, int PixelsPerInch);

  // Pen position, set by MoveTo, LineTo, Polyline's last point and TextOut.
  [[nodiscard]] TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }

  // Moves the pen position and restarts the dash pattern.
  void MoveTo(int x, int y);
  // Draws from the pen position to (x, y), end pixel excluded; the pen position becomes (x, y).
  void LineTo(int x, int y);
  // Connected lines through Points; only the final point is left out. Pen position unchanged.
  void Polyline(std::span<const TPoint> Points);
  // Interior in the brush (even-odd rule; pixel (x, y) is inside when the point (x, y) is, edges
  // on the left and top included), then the closed outline in the pen.
  void Polygon(std::span<const TPoint> Points);
  // Outline in the pen, inside in the brush; corners in any order.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // The box in the brush alone (nothing for a clear brush or an empty box).
  void FillRect(const TRect& r);
  void FillRect(int x1, int y1, int x2, int y2) { FillRect(TRect{x1, y1, x2, y2}); }
  // The 1-pixel outline of the box in Color (a frame of the brush colour without the pen).
  void FrameRect(const TRect& r, TColor Color);
  // The ellipse inscribed in the box: pixels whose centre lies inside or on it; outline in the
  // pen, inside in the brush.
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // The outline of that ellipse counter-clockwise (on screen) from the ray through (x3, y3) to
  // the ray through (x4, y4); equal rays give the whole outline.
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

  // A pixel as TColor; clNone outside the bitmap.
  [[nodiscard]] TColor Pixel(int x, int y) const;
  // Writes one pixel (ignoring pen mode); nothing outside the bitmap.
  void SetPixel(int x, int y, TColor Color);

  // Text with its top-left corner at (x, y) in Font; the text cell is filled with the brush
  // first when the brush is solid. The pen position moves to (x + TextWidth, y).
  void TextOut(int x, int y, std::string_view Text);
  // As TextOut, clipped to r (background and glyphs).
  void TextRect(const TRect& r, int x, int y, std::string_view Text);
  // Sum of the glyph advances in Font.
  [[nodiscard]] int TextWidth(std::string_view Text);
  // Ascender - descender of Font (the same for every text).
  [[nodiscard]] int TextHeight(std::string_view Text);
  [[nodiscard]] TSize TextExtent(std::string_view Text);

  // Copies Source with its top-left corner at (x, y).
  void Draw(int x, int y, const TBitmap& Source);
  // Scales Source into r by nearest pixel (the source pixel under each target pixel centre).
  void StretchDraw(const TRect& r, const TBitmap& Source);
  // Inverts every colour bit of the box (the inverting copy of a rectangle onto itself).
  void InvertRect(const TRect& r);

private:
  friend struct TCanvasAccess;
  const TTextFace& Face();
  void DrawText(const TRect& clip, int x, int y, std::string_view Text);

  TBitmap* FBitmap;
  TPoint FPenPos;
  int FDashPos = 0;  // pixels of the dash pattern used since the last MoveTo
  bool FPrinter = false;
  int FPixelsPerInch = ScreenPixelsPerInch;
  const TTextFace* FFace = nullptr;  // face of FFaceFont, owned by the text cache
  TFont FFaceFont;
};

}  // namespace zyl
