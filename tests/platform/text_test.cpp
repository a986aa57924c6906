/*
 * Checks text metrics and text drawing on bitmaps: the default face and its fallback, how height,
 * size, style and pixels per inch change widths and heights, how Windows-1252 bytes decode, and
 * what TextOut, TextRect and underline change. Changed gives the box of pixels that differ between
 * a drawing and an untouched copy, which is how most tests find what was drawn.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/bitmap.hpp"
#include "platform/font.hpp"
#include "platform/pixel_rows.hpp"
#include "platform/text.hpp"

namespace zyl {
namespace {

TEST(Text, TahomaMetricsOfTheWindow) {
  const TFont f;  // "Tahoma", 11 px
  EXPECT_NE(FontFaceUsed(f).find("Tahoma"), std::string::npos) << FontFaceUsed(f);
  // A fixed width for a known string pins the metrics of the face.
  EXPECT_EQ(TextWidth(f, "Training Data 12.50"), 95);
  EXPECT_EQ(TextWidth(f, ""), 0);
  // Width is the sum of the advances; height does not depend on the text.
  EXPECT_EQ(TextWidth(f, "12.50"), TextWidth(f, "1") + TextWidth(f, "2") + TextWidth(f, ".") + TextWidth(f, "5") +
                                       TextWidth(f, "0"));
  TBitmap b(1, 1);
  b.Canvas().Font = f;
  EXPECT_EQ(b.Canvas().TextHeight("x"), TextHeight(f));
  EXPECT_EQ(b.Canvas().TextHeight("(8g]}"), TextHeight(f));
  EXPECT_GE(TextHeight(f), 11);
  EXPECT_LE(TextHeight(f), 14);
}

TEST(Text, UnknownFaceFallsBackToDejaVuSans) {
  TFont f;
  f.Name = "No Such Face 123";
  EXPECT_NE(FontFaceUsed(f).find("DejaVu Sans"), std::string::npos) << FontFaceUsed(f);
  EXPECT_GT(TextWidth(f, "abc"), 0);
}

TEST(Text, SizesAndStylesChangeMetrics) {
  TFont small, large, bold;
  large.Height = 22;
  bold.Style = {TFontStyle::fsBold};
  EXPECT_GT(TextWidth(large, "Data"), TextWidth(small, "Data"));
  EXPECT_GT(TextHeight(large), TextHeight(small));
  EXPECT_GE(TextWidth(bold, "Data"), TextWidth(small, "Data"));
  TFont zero, one;
  zero.Height = 0;  // drawn as 1 pixel
  one.Height = 1;
  EXPECT_EQ(TextHeight(zero), TextHeight(one));
  EXPECT_EQ(TextWidth(zero, "Data"), TextWidth(one, "Data"));
  large.SetSize(10);  // points at 96 pixels per inch
  // 10 points at 96 pixels per inch is 10 * 96 / 72 = 13.3, kept as 13; at 600 it is 83.3, kept as
  // 83.
  EXPECT_EQ(large.Height, 13);
  large.PixelsPerInch = 600;
  large.SetSize(10);
  EXPECT_EQ(large.Height, 83);
  // Size gives back 10 from a height of 83 at 600 pixels per inch.
  EXPECT_EQ(large.Size(), 10);
  large.SetSize(INT_MAX);  // saturates instead of overflowing
  EXPECT_EQ(large.Height, INT_MAX);
  EXPECT_GT(TextHeight(large), 1000);  // drawn at the largest pixel size
}

TEST(Text, Windows1252Bytes) {
  const struct { unsigned char byte; char32_t code; } cases[] = {
      {'A', U'A'},       {0x80, U'\u20AC'}, {0x99, U'\u2122'}, {0x9F, U'\u0178'}, {0xA7, U'\u00A7'},
      {0xC4, U'\u00C4'}, {0xDC, U'\u00DC'}, {0xFF, U'\u00FF'}, {0x81, 0x81},       // undefined: itself
  };
  // Bytes 0x80..0x9F map to other code points; 0x81 has none and decodes to itself.
  for (const auto& c : cases) EXPECT_EQ(DecodeWindows1252(c.byte), c.code) << int{c.byte};
  // The euro sign is drawn as itself, not as the missing glyph of an undefined byte.
  const TTextFace& face = FindTextFace(TFont{});
  const TGlyph &euro = face.Glyph(0x80), &undefined = face.Glyph(0x81);
  // The euro glyph must differ from the undefined byte's glyph in coverage or advance.
  EXPECT_TRUE(euro.Coverage != undefined.Coverage || euro.Advance != undefined.Advance);
  EXPECT_GT(euro.Rows, 0);
}

// The pixels that differ between two bitmaps, as a bounding box.
TRect Changed(const TBitmap& a, const TBitmap& b) {
  // Starts inverted (Left at the width, Right at -1) so the first differing pixel sets it; with no
  // difference Right stays below Left.
  TRect r{a.Width(), a.Height(), -1, -1};
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.ScanLine(y)[x] != b.ScanLine(y)[x]) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

TEST(Text, TextOutFillsTheTextCellAndMovesThePen) {
  TBitmap b(80, 30);
  const TBitmap empty(b);
  TCanvas& c = b.Canvas();
  c.Brush.Color = clRed;
  c.Font.Color = clWhite;
  const int w = c.TextWidth("Hg12"), h = c.TextHeight("Hg12");
  c.TextOut(5, 7, "Hg12");
  // A solid brush fills the whole w by h text cell, so the changed box is exactly that cell.
  EXPECT_EQ(Changed(empty, b), (TRect{5, 7, 5 + w, 7 + h}));
  // The pen moves right by the text width and stays on the same line.
  EXPECT_EQ(c.PenPos(), (TPoint{5 + w, 7}));
  int ink = 0;
  for (int y = 7; y < 7 + h; ++y)
    for (int x = 5; x < 5 + w; ++x) ink += c.Pixel(x, y) != clRed;
  // Over 20 non-red pixels in the cell show that glyphs were drawn on the red fill.
  EXPECT_GT(ink, 20);

  // A clear brush leaves the background; the glyphs stay inside the cell.
  TBitmap t(80, 30);
  t.Canvas().Brush.Style = TBrushStyle::bsClear;
  t.Canvas().Font.Color = clWhite;
  t.Canvas().TextOut(5, 7, "Hg12");
  const TRect g = Changed(empty, t);
  EXPECT_GE(g.Left, 5);
  EXPECT_GE(g.Top, 7);
  EXPECT_LE(g.Right, 5 + w);
  EXPECT_LE(g.Bottom, 7 + h);
}

TEST(Text, TextRectClipsBackgroundAndGlyphs) {
  TBitmap full(80, 30), clipped(80, 30);
  for (TBitmap* b : {&full, &clipped}) {
    b->Canvas().Brush.Color = clRed;
    b->Canvas().Font.Color = clWhite;
  }
  full.Canvas().TextOut(5, 7, "Clipped text");
  const TRect r{10, 9, 40, 14};
  clipped.Canvas().TextRect(r, 5, 7, "Clipped text");
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
      // Outside r the clipped bitmap stays black (0); inside it matches the unclipped drawing
      // pixel for pixel.
      ASSERT_EQ(clipped.ScanLine(y)[x], inside ? full.ScanLine(y)[x] : 0u) << x << "," << y;
    }
}

TEST(Text, UnderlineAddsARuleUnderTheText) {
  TBitmap plain(60, 20), under(60, 20);
  plain.Canvas().Brush.Style = under.Canvas().Brush.Style = TBrushStyle::bsClear;
  plain.Canvas().Font.Color = under.Canvas().Font.Color = clWhite;
  under.Canvas().Font.Style = {TFontStyle::fsUnderline};
  plain.Canvas().TextOut(2, 2, "ab");
  under.Canvas().TextOut(2, 2, "ab");
  // The drawings differ only in the rule, which spans the full text width and lies in the lower
  // half of the cell.
  const TRect d = Changed(plain, under);
  EXPECT_EQ(d.Left, 2);
  EXPECT_EQ(d.Right, 2 + plain.Canvas().TextWidth("ab"));
  EXPECT_GT(d.Top, 2 + plain.Canvas().TextHeight("ab") / 2);
}

}  // namespace
}  // namespace zyl
