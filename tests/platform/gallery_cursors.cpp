// Picture of the chart's four mouse cursors: each enlarged on a light and a dark ground with its
// hot spot marked in red, and at its real size over a white and a grey chart area.
// Usage: gallery_cursors OUTPUT.png
#include <cstdio>
#include <string>

#include "chart/cursors.hpp"
#include "platform/bitmap.hpp"
#include "platform/picture.hpp"

using namespace zyl;

namespace {

constexpr int Zoom = 5;
constexpr int Cell = 32 * Zoom + 20;  // one enlarged cursor with a border

// Draws Image at (x, y), each pixel a Scale x Scale square; transparent pixels leave the ground.
void DrawCursor(TCanvas& c, const TCursorImage& Image, int x, int y, int Scale) {
  c.Pen.Style = TPenStyle::psClear;
  c.Brush.Style = TBrushStyle::bsSolid;
  for (int py = 0; py < Image.Height(); ++py)
    for (int px = 0; px < Image.Width(); ++px) {
      const auto p = Image.Pixel(px, py);
      if (p == TCursorImage::TPixel::Transparent) continue;
      c.Brush.Color = p == TCursorImage::TPixel::Black ? clBlack : clWhite;
      c.FillRect(x + px * Scale, y + py * Scale, x + (px + 1) * Scale, y + (py + 1) * Scale);
    }
  c.Pen.Style = TPenStyle::psSolid;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gallery_cursors OUTPUT.png\n");
    return 2;
  }
  TBitmap page(4 * Cell + 20, 2 * Cell + 110);
  TCanvas& c = page.Canvas();
  c.Brush.Color = clBtnFace;
  c.FillRect(0, 0, page.Width(), page.Height());
  c.Font.Name = "Tahoma";
  c.Font.Height = 13;
  c.Font.Color = clBlack;
  for (TCursor id = crChartHand; id <= crChartZoomAtPos; ++id) {
    const TCursorImage& image = *ChartCursorImage(id);
    const int x = 10 + (id - 1) * Cell;
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextOut(x + 10, 8, std::to_string(id) + "  " + ChartCursorName(id));
    for (int row = 0; row < 2; ++row) {
      const int y = 30 + row * Cell;
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = row == 0 ? TColor{0xE8E8E8} : TColor{0x404040};
      c.Pen.Color = clGray;
      c.Rectangle(x, y, x + Cell - 10, y + Cell - 10);
      const int ox = x + 5, oy = y + 5;
      DrawCursor(c, image, ox, oy, Zoom);
      c.Pen.Color = clRed;
      c.Brush.Style = TBrushStyle::bsClear;
      c.Rectangle(ox + image.HotX() * Zoom, oy + image.HotY() * Zoom, ox + (image.HotX() + 1) * Zoom,
                  oy + (image.HotY() + 1) * Zoom);
    }
    // Real size over chart-like grounds.
    const int y = 30 + 2 * Cell;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clWhite;
    c.Pen.Color = clBlack;
    c.Rectangle(x, y, x + 70, y + 60);
    c.Brush.Color = clGray;
    c.Rectangle(x + 80, y, x + 150, y + 60);
    DrawCursor(c, image, x + 20, y + 14, 1);
    DrawCursor(c, image, x + 100, y + 14, 1);
  }
  if (!SavePng(page, argv[1])) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
