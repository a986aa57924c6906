// Renders what the platform layer and the mark routines draw into one picture: every mark type,
// every frame style, pen styles and widths, ellipses, polygons, arcs, text and a JPEG file.
// Usage: gallery_platform OUT.png
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/marks.hpp"
#include "platform/bitmap.hpp"
#include "platform/picture.hpp"
#include "platform/jpeg_writer.hpp"

namespace {

using namespace zyl;

// Draws with a clear brush so the text has no background, then restores the plain style and height
// 11. The brush is left clear and the font black, so callers that fill shapes set the brush style
// again.
void Caption(TCanvas& c, int x, int y, const std::string& text, int height = 11, TFontStyles style = {TFontStyle::fsBold}) {
  c.Font.Height = height;
  c.Font.Style = style;
  c.Font.Color = clBlack;
  c.Brush.Style = TBrushStyle::bsClear;
  c.TextOut(x, y, text);
  c.Font.Style = {};
  c.Font.Height = 11;
}

// Marks 0..51 sit in a grid of 13 columns 34 px apart. Mark 27, for example, is in column 1, row
// 2: x = left + 48, y = top + 104. Its number is drawn 10 px below it.
void Marks(TCanvas& c, int left, int top) {
  Caption(c, left, top, "Marks 0..51 (pen navy, brush yellow)");
  for (int t = 0; t < 52; ++t) {
    const int x = left + 14 + (t % 13) * 34, y = top + 36 + (t / 13) * 34;
    // Pen and brush are reset for each mark because the Caption of the last number left the brush
    // clear.
    c.Pen = TPen{};
    c.Pen.Color = clNavy;
    c.Brush.Color = clYellow;
    c.Brush.Style = TBrushStyle::bsSolid;
    PaintMark(c, static_cast<std::uint8_t>(t), x, y);
    Caption(c, x - 6, y + 10, std::to_string(t), 9, {});
  }
  Caption(c, left, top + 176, "Marks 52..255 (characters; 200..209 are the digits)");
  c.Font.Name = "Tahoma";
  for (int t = 52; t < 256; ++t) {
    // The 204 character marks fill 34 columns 13 px apart in rows 16 px apart, which makes 6 rows.
    const int i = t - 52, x = left + 8 + (i % 34) * 13, y = top + 202 + (i / 34) * 16;
    c.Pen.Color = t >= 200 && t <= 209 ? clRed : clBlack;
    PaintMark(c, static_cast<std::uint8_t>(t), x, y);
  }
}

// names[s] labels the style cast from s, so the array follows the enum's order. Each panel is
// filled with the button face colour and framed 4 px inside its edge.
void Frames(TCanvas& c, int left, int top) {
  Caption(c, left, top, "PaintFrame3D styles");
  const char* names[] = {"fsNone", "fsSimple", "fsLowered", "fsRaised", "fsEmbossed", "fsEngraved"};
  for (int s = 0; s < 6; ++s) {
    const int x = left + (s % 3) * 100, y = top + 22 + (s / 3) * 50;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clBtnFace;
    c.Pen.Color = clBtnFace;
    c.Rectangle(x, y, x + 90, y + 40);
    PaintFrame3D(c, static_cast<TFrameStyle>(s), x + 4, y + 4, x + 85, y + 35, clWhite, clSilver, clGray, clBlack, clBlack);
    Caption(c, x + 12, y + 14, names[s], 11, {});
  }
}

void Pens(TCanvas& c, int left, int top) {
  Caption(c, left, top, "Pen styles (width 1) and widths 1, 2, 3, 5, 8");
  const TPenStyle styles[] = {TPenStyle::psSolid, TPenStyle::psDash, TPenStyle::psDot, TPenStyle::psDashDot,
                              TPenStyle::psDashDotDot};
  for (int i = 0; i < 5; ++i) {
    c.Pen = TPen{};
    c.Pen.Style = styles[i];
    c.MoveTo(left, top + 24 + i * 8);
    c.LineTo(left + 130, top + 24 + i * 8);
    // Each pen style is drawn both horizontally and slanted.
    c.MoveTo(left + 140 + i * 10, top + 20);
    c.LineTo(left + 170 + i * 10, top + 60);
  }
  const int widths[] = {1, 2, 3, 5, 8};
  for (int i = 0; i < 5; ++i) {
    c.Pen = TPen{};
    c.Pen.Color = clMaroon;
    c.Pen.Width = widths[i];
    c.MoveTo(left + 230 + i * 14, top + 22);
    c.LineTo(left + 260 + i * 14, top + 62);
  }
  // Xor: a band drawn twice disappears, once it inverts what lies below.
  c.Pen = TPen{};
  c.Pen.Mode = TPenMode::pmXor;
  c.Pen.Color = clWhite;
  c.Pen.Width = 6;
  c.MoveTo(left, top + 70);
  c.LineTo(left + 300, top + 70);
  // Resets the pen so the Xor mode and width 6 do not carry into the sections drawn later.
  c.Pen = TPen{};
}

void Shapes(TCanvas& c, int left, int top) {
  Caption(c, left, top, "Rectangles, ellipses, polygons (even-odd), arcs");
  c.Pen = TPen{};
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = clAqua;
  c.Rectangle(left, top + 22, left + 40, top + 62);
  c.Pen.Width = 4;
  c.Brush.Color = clLime;
  c.Rectangle(left + 50, top + 22, left + 90, top + 62);
  c.Pen.Width = 1;
  c.Brush.Color = clFuchsia;
  c.Ellipse(left + 100, top + 22, left + 150, top + 62);
  // Two very small ellipses, 5 and 7 px across, show how the smallest sizes come out.
  c.Ellipse(left + 156, top + 22, left + 161, top + 27);
  c.Ellipse(left + 156, top + 32, left + 163, top + 39);
  c.Pen.Width = 3;
  c.Brush.Style = TBrushStyle::bsClear;
  // A clear brush with a 3 px pen draws only the ellipse's outline.
  c.Ellipse(left + 170, top + 22, left + 210, top + 62);
  c.Pen.Width = 1;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = clYellow;
  // The five points are joined in star order, so the edges cross. Even-odd filling leaves the
  // inner pentagon unfilled.
  const TPoint star[] = {{left + 245, top + 20}, {left + 265, top + 64}, {left + 220, top + 36},
                         {left + 270, top + 36}, {left + 225, top + 64}};
  c.Polygon(star);
  c.Pen.Color = clBlue;
  c.Arc(left + 280, top + 22, left + 330, top + 62, left + 330, top + 42, left + 305, top + 22);
  c.Pen.Color = clRed;
  c.Pen.Width = 3;
  c.Arc(left + 340, top + 22, left + 390, top + 62, left + 340, top + 42, left + 390, top + 42);
  c.Pen = TPen{};
}

void Texts(TCanvas& c, int left, int top) {
  Caption(c, left, top, "Text (Tahoma; fallback DejaVu Sans)");
  int y = top + 20;
  for (int h : {8, 11, 13, 16, 20, 28}) {
    c.Font.Height = h;
    c.Font.Color = clBlack;
    c.Brush.Style = TBrushStyle::bsClear;
    const std::string s = "Training Data 12.50 (" + std::to_string(h) + " px)";
    c.TextOut(left, y, s);
    // Each line moves down by the height of the text just drawn, so the spacing grows with the
    // font height.
    y += c.TextHeight(s);
  }
  c.Font.Height = 13;
  c.Font.Style = {TFontStyle::fsBold};
  c.TextOut(left, y, "Bold");
  c.Font.Style = {TFontStyle::fsItalic};
  c.TextOut(left + 50, y, "Italic");
  c.Font.Style = {TFontStyle::fsUnderline};
  c.TextOut(left + 100, y, "Underline");
  c.Font.Style = {TFontStyle::fsStrikeOut};
  c.TextOut(left + 180, y, "Strike-out");
  c.Font.Style = {};
  // A solid brush makes TextOut fill the text's background navy behind white letters.
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = clNavy;
  c.Font.Color = clWhite;
  c.TextOut(left + 270, y, " Opaque \xDC\xC4\xA7 \x80 ");
  c.Font.Height = 11;
}

void Jpeg(TCanvas& c, int left, int top) {
  Caption(c, left, top, "A JPEG file: drawn, stretched (nearest pixel)");
  TBitmap src(64, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x)
      src.ScanLine(y)[x] = static_cast<std::uint32_t>((x * 4) << 16 | (y * 6) << 8 | (255 - x * 2));
  TCanvas& s = src.Canvas();
  s.Pen.Color = clWhite;
  s.Brush.Color = clYellow;
  s.Ellipse(20, 8, 44, 32);
  const auto path = std::filesystem::temp_directory_path() / "zyl_gallery.jpg";
  // The image is encoded at quality 90 and written to a temporary file, so what is shown has gone
  // through the picture file loader. The file is removed whether or not the load worked.
  const auto bytes = test::EncodeJpeg(src, 90);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  TBitmap pic;
  if (!LoadPictureFile(path.string(), pic)) std::fprintf(stderr, "could not read %s\n", path.string().c_str());
  std::filesystem::remove(path);
  c.Draw(left, top + 22, pic);
  // The stretch to 160x100 is exactly 2.5 times the 64x40 source on both axes.
  c.StretchDraw({left + 74, top + 22, left + 74 + 160, top + 22 + 100}, pic);
}

}  // namespace

// Returns 2 for a wrong argument count and 1 when the PNG cannot be written. The sections fill a
// white 920x660 canvas in two columns, at x 10 and x 500.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gallery_platform OUT.png\n");
    return 2;
  }
  TBitmap b(920, 660);
  b.Fill(clWhite);
  Marks(b.Canvas(), 10, 10);
  Frames(b.Canvas(), 500, 10);
  Pens(b.Canvas(), 500, 140);
  Shapes(b.Canvas(), 10, 330);
  Texts(b.Canvas(), 10, 420);
  Jpeg(b.Canvas(), 500, 420);
  if (!SavePng(b, argv[1])) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
