/*
 * Checks the mark and frame painters pixel by pixel on small bitmaps. Mark paints one mark type at
 * the centre of a 9 × 9 bitmap, on either a screen device or a 600-dpi printer device. Rows turns
 * a bitmap into text rows for comparison with Picture. Besides the pixels, the tests check the
 * canvas state PaintMark leaves behind: brush colour, brush style and font colour. Marks and
 * frames at the ends of the int range must draw nothing and must not overflow. PaintFrame3D styles
 * are compared through a map from colours to letters.
 */
#include "base/marks.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "platform/bitmap.hpp"
#include "platform/pixel_rows.hpp"

namespace zyl {
namespace {

using test::Picture;
using test::Rows;

// A 9 x 9 bitmap with the mark drawn in white at its centre (4, 4) (type 37 at (4, 8)), brush red
// beforehand.
TBitmap Mark(std::uint8_t type, bool printer = false) {
  // With the centre at (4, 4), a mark can reach four pixels in each direction before leaving the
  // bitmap.
  TBitmap b(9, 9);
  TCanvas& c = b.Canvas();
  // The device is set on each call, at 600 dpi for the printer and 96 for the screen, so the mark
  // never depends on a previous setting.
  c.SetDevice(printer, printer ? 600 : 96);
  c.Pen.Color = clWhite;
  c.Brush.Color = clRed;
  PaintMark(c, type, 4, type == 37 ? 8 : 4);
  return b;
}

// Disc type 26 is drawn centred at (10, 10) on a 21 × 21 bitmap.
TEST(PaintMark, DiscKeepsBrushColour) {
  TBitmap b(21, 21);
  TCanvas& c = b.Canvas();
  c.Pen.Color = clWhite;
  c.Brush.Color = clRed;
  PaintMark(c, 26, 10, 10);
  // Rows crops the square from 7 up to 14, which gives the seven rows of seven pixels in the
  // picture.
  EXPECT_EQ(Rows(b, 7, 7, 14, 14), Picture({".......",
                                            "..###..",
                                            ".#####.",
                                            ".#####.",
                                            ".#####.",
                                            "..###..",
                                            "......."}));
  // Filling the disc must leave the caller's brush colour as it found it.
  EXPECT_EQ(c.Brush.Color, clRed);
}

// Every shape, white on black; filled figures take the pen colour for their brush, so any red
// left in a picture would be a fill in the caller's brush. Type 37 stands on row 8, its stem
// reaching up to row 1.
TEST(PaintMark, ShapesOnScreen) {
  struct Case {
    std::uint8_t type;
    std::string picture;
  };
  // One picture per type from 0 to 51, listed top to bottom. Types 1, 2 and 3 are plus signs
  // reaching 1, 2 and 3 pixels out; types 4, 5 and 6 are crosses of the same sizes.
  const Case cases[] = {
      {0, Picture({".........", ".........", ".........", ".........", "....#....", ".........", ".........", ".........", "........."})},
      {1, Picture({".........", ".........", ".........", "....#....", "...###...", "....#....", ".........", ".........", "........."})},
      {2, Picture({".........", ".........", "....#....", "....#....", "..#####..", "....#....", "....#....", ".........", "........."})},
      {3, Picture({".........", "....#....", "....#....", "....#....", ".#######.", "....#....", "....#....", "....#....", "........."})},
      {4, Picture({".........", ".........", ".........", "...#.#...", "....#....", "...#.#...", ".........", ".........", "........."})},
      {5, Picture({".........", ".........", "..#...#..", "...#.#...", "....#....", "...#.#...", "..#...#..", ".........", "........."})},
      {6, Picture({".........", ".#.....#.", "..#...#..", "...#.#...", "....#....", "...#.#...", "..#...#..", ".#.....#.", "........."})},
      {7, Picture({".........", ".........", ".........", "...###...", "...###...", "...###...", ".........", ".........", "........."})},
      {8, Picture({".........", ".........", "..#####..", "..#####..", "..#####..", "..#####..", "..#####..", ".........", "........."})},
      {9, Picture({".........", ".#######.", ".#######.", ".#######.", ".#######.", ".#######.", ".#######.", ".#######.", "........."})},
      {10, Picture({".........", ".........", ".........", "...###...", "...#.#...", "...###...", ".........", ".........", "........."})},
      {11, Picture({".........", ".........", "..#####..", "..#...#..", "..#...#..", "..#...#..", "..#####..", ".........", "........."})},
      {12, Picture({".........", ".#######.", ".#.....#.", ".#.....#.", ".#.....#.", ".#.....#.", ".#.....#.", ".#######.", "........."})},
      {13, Picture({".........", "....#....", "...#.#...", "..#...#..", ".#..#..#.", "..#...#..", "...#.#...", "....#....", "........."})},
      {14, Picture({".........", ".........", "....#....", "...###...", "..#####..", "...###...", "....#....", ".........", "........."})},
      {15, Picture({".........", "....#....", "...###...", "..#####..", ".#######.", "..#####..", "...###...", "....#....", "........."})},
      {16, Picture({".........", ".........", "...###...", "..#...#..", "..#...#..", "..#...#..", "...###...", ".........", "........."})},
      {17, Picture({".........", "...###...", "..#...#..", ".#.....#.", ".#.....#.", ".#.....#.", "..#...#..", "...###...", "........."})},
      {18, Picture({".........", ".#.#.#.#.", "..#.#.#..", ".#.#.#.#.", "..#.#.#..", ".#.#.#.#.", "..#.#.#..", ".#.#.#.#.", "........."})},
      {19, Picture({".........", "....#....", "...#.#...", "..#...#..", ".#.....#.", "..#...#..", "...#.#...", "....#....", "........."})},
      {20, Picture({".........", ".........", ".........", ".........", "....#....", "...#.#...", "..#...#..", ".........", "........."})},
      {21, Picture({".........", ".........", ".........", ".........", "....#....", "...#.#...", "..#...#..", ".#.....#.", "........."})},
      {22, Picture({".........", ".........", "..#...#..", "...#.#...", "....#....", ".........", ".........", ".........", "........."})},
      {23, Picture({".........", ".#.....#.", "..#...#..", "...#.#...", "....#....", ".........", ".........", ".........", "........."})},
      {24, Picture({".........", "...###...", "..#####..", ".#######.", ".#######.", ".#######.", "..#####..", "...###...", "........."})},
      {25, Picture({".........", ".##...##.", ".###.###.", "..#####..", "...###...", "..#####..", ".###.###.", ".##...##.", "........."})},
      {26, Picture({".........", ".........", "...###...", "..#####..", "..#####..", "..#####..", "...###...", ".........", "........."})},
      {27, Picture({".........", ".........", "...##....", "..#..#...", "..#..#...", "...##....", ".........", ".........", "........."})},
      {28, Picture({".........", ".........", "...##....", "..####...", "..####...", "...##....", ".........", ".........", "........."})},
      {29, Picture({".........", ".........", ".........", ".........", "..#####..", "...###...", "....#....", ".........", "........."})},
      {30, Picture({".........", ".........", ".........", ".........", ".#######.", "..#####..", "...###...", "....#....", "........."})},
      {31, Picture({".........", ".........", ".........", ".........", "..#####..", "...#.#...", "....#....", ".........", "........."})},
      {32, Picture({".........", ".........", ".........", ".........", ".#######.", "..#...#..", "...#.#...", "....#....", "........."})},
      {33, Picture({".........", "#########", ".#.....#.", ".#.....#.", "..#...#..", "..#...#..", "...#.#...", "...#.#...", "....#...."})},
      {34, Picture({".........", "#########", ".#######.", ".#######.", "..#####..", "..#####..", "...###...", "...###...", "....#...."})},
      {35, Picture({"....#....", "...#.#...", "...#.#...", "..#...#..", "..#...#..", ".#.....#.", ".#.....#.", "#########", "........."})},
      {36, Picture({"....#....", "...###...", "...###...", "..#####..", "..#####..", ".#######.", ".#######.", "#########", "........."})},
      {37, Picture({".........", "....#....", "....#....", "....#....", "....#....", "....#....", "....#....", "....#....", ".#######."})},
      {38, Picture({".........", ".........", ".#######.", "....#....", "....#....", "....#....", ".#######.", ".........", "........."})},
      {39, Picture({".........", "...###...", "..#.#.#..", ".#..#..#.", ".#######.", ".#..#..#.", "..#.#.#..", "...###...", "........."})},
      {40, Picture({".........", ".........", "......##.", "....##.#.", "..##...#.", "....##.#.", "......##.", ".........", "........."})},
      {41, Picture({".........", ".........", "......##.", "....####.", "..######.", "....####.", "......##.", ".........", "........."})},
      {42, Picture({".........", ".......##", ".....##.#", "...##...#", ".##.....#", "...##...#", ".....##.#", ".......##", "........."})},
      {43, Picture({".........", ".......##", ".....####", "...######", ".########", "...######", ".....####", ".......##", "........."})},
      {44, Picture({".........", ".........", ".##......", ".#.##....", ".#...##..", ".#.##....", ".##......", ".........", "........."})},
      {45, Picture({".........", ".........", ".##......", ".####....", ".######..", ".####....", ".##......", ".........", "........."})},
      {46, Picture({".........", "##.......", "#.##.....", "#...##...", "#.....##.", "#...##...", "#.##.....", "##.......", "........."})},
      {47, Picture({".........", "##.......", "####.....", "######...", "########.", "######...", "####.....", "##.......", "........."})},
      {48, Picture({".........", ".#######.", ".#..#..#.", ".#..#..#.", ".#######.", ".#..#..#.", ".#..#..#.", ".#######.", "........."})},
      {49, Picture({"....#....", "....#....", "..#####..", "..#.#.#..", "#########", "..#.#.#..", "..#####..", "....#....", "....#...."})},
      {50, Picture({"....#....", ".#..#..#.", "..#.#.#..", "...###...", "#########", "...###...", "..#.#.#..", ".#..#..#.", "....#...."})},
      {51, Picture({"....#....", "...###...", "....#....", ".#..#..#.", "#########", ".#..#..#.", "....#....", "...###...", "....#...."})},
  };
  // The type is streamed as an int because a uint8_t would print as a character.
  for (const Case& c : cases) EXPECT_EQ(Rows(Mark(c.type)), c.picture) << "type " << int{c.type};
}

TEST(PaintMark, PrinterDrawsPatternsWithLines) {
  // Plus and cross of types 1..6 reach 2, 3, 4 pixels out and, as every line, stop before their
  // ends; the bold cross 25 is one pixel smaller.
  struct Case {
    std::uint8_t type;
    std::string picture;
  };
  // Because each line stops before its end, the printer plus of type 1 reaches two pixels left but
  // only one pixel right (row "..####...").
  const Case cases[] = {
      {1, Picture({".........", ".........", "....#....", "....#....", "..####...", "....#....", ".........", ".........", "........."})},
      {2, Picture({".........", "....#....", "....#....", "....#....", ".######..", "....#....", "....#....", ".........", "........."})},
      {3, Picture({"....#....", "....#....", "....#....", "....#....", "########.", "....#....", "....#....", "....#....", "........."})},
      {4, Picture({".........", ".........", "..#......", "...#.#...", "....#....", "...#.#...", "..#......", ".........", "........."})},
      {5, Picture({".........", ".#.......", "..#...#..", "...#.#...", "....#....", "...#.#...", "..#...#..", ".#.......", "........."})},
      {6, Picture({"#........", ".#.....#.", "..#...#..", "...#.#...", "....#....", "...#.#...", "..#...#..", ".#.....#.", "#........"})},
      {25, Picture({".........", ".##......", ".###.##..", "..#####..", "...###...", "..#####..", ".###.##..", ".##......", "........."})},
  };
  // Types 1 to 6 and 25 change under the printer device. The checkerboard of type 18 must match
  // its screen picture exactly.
  for (const Case& c : cases) EXPECT_EQ(Rows(Mark(c.type, true)), c.picture) << "type " << int{c.type};
  // Every set pixel of the checkerboard still appears as a dot of the pen.
  EXPECT_EQ(Rows(Mark(18, true)), Rows(Mark(18)));
}

// These three types draw outlines in the pictures above. Starting from a clear brush, PaintMark
// must leave the brush solid.
TEST(PaintMark, OutlineMarkLeavesBrushSolid) {
  for (const int type : {16, 31, 48}) {
    TBitmap b(9, 9);
    b.Canvas().Brush.Style = TBrushStyle::bsClear;
    PaintMark(b.Canvas(), static_cast<std::uint8_t>(type), 4, 4);
    EXPECT_EQ(b.Canvas().Brush.Style, TBrushStyle::bsSolid) << type;
  }
}

// Each type is paired with the text it must show. The reference image draws that text with the
// pen's colour as font colour and a clear brush.
TEST(PaintMark, CharactersAreCentredInPenColour) {
  for (const auto& [type, text] : {std::pair<std::uint8_t, const char*>{204, "4"}, {65, "A"}, {200, "0"}}) {
    TBitmap got(30, 30), want(30, 30);
    got.Canvas().Pen.Color = clAqua;
    PaintMark(got.Canvas(), type, 15, 15);
    EXPECT_EQ(got.Canvas().Font.Color, clAqua);
    EXPECT_EQ(got.Canvas().Brush.Style, TBrushStyle::bsClear);

    TCanvas& c = want.Canvas();
    c.Font.Color = clAqua;
    c.Brush.Style = TBrushStyle::bsClear;
    // Centres the text by halving its width and height with integer division, which rounds down.
    // PaintMark must place it the same way for the bitmaps to be equal.
    c.TextOut(15 - c.TextWidth(text) / 2, 15 - c.TextHeight(text) / 2, text);
    EXPECT_EQ(got, want) << int{type};
  }
}

// Checks every shape type from 0 to 51 on a 40 × 40 bitmap centred at (20, 20). Each type must set
// at least one pixel, and every set pixel must lie close to the centre.
TEST(PaintMark, EveryTypeStaysNearItsCentre) {
  for (int type = 0; type < 52; ++type) {
    TBitmap b(40, 40);
    b.Canvas().Pen.Color = clWhite;
    PaintMark(b.Canvas(), static_cast<std::uint8_t>(type), 20, 20);
    int count = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        if (b.ScanLine(y)[x] != 0) {
          ++count;
          // The limit is a Manhattan distance of 16; a corner of a 9-pixel square centred at (20,
          // 20) lies at distance 8.
          EXPECT_LE(std::abs(x - 20) + std::abs(y - 20), 16) << "type " << type;
        }
    EXPECT_GT(count, 0) << "type " << type;
  }
}

// Centres and corners at the ends of the int range: nothing overflows (the sanitized build would
// stop here) and nothing lands on the bitmap.
TEST(PaintMark, ExtremePositionsDrawNothingAndDoNotOverflow) {
  TBitmap b(40, 40);
  TCanvas& c = b.Canvas();
  c.Pen.Color = clWhite;
  // Tries all 256 type values at both int extremes, on screen and printer. The second call keeps y
  // on row 20, so only x is extreme.
  for (int type = 0; type < 256; ++type)
    for (int v : {INT_MIN, INT_MAX})
      for (bool printer : {false, true}) {
        c.SetDevice(printer, printer ? 600 : 96);
        PaintMark(c, static_cast<std::uint8_t>(type), v, v);
        PaintMark(c, static_cast<std::uint8_t>(type), v, 20);
      }
  for (int style = 0; style <= 5; ++style)
    PaintFrame3D(c, static_cast<TFrameStyle>(style), INT_MIN, INT_MIN, INT_MAX, INT_MAX, clWhite, clSilver, clGray,
                 clRed, clBlue);
  // Equality with a new 40 × 40 bitmap means no pixel changed, neither for the marks nor for the
  // six frame calls over the full int range.
  EXPECT_EQ(b, TBitmap(40, 40));
}

// The frame runs from (0, 0) to (6, 5) inclusive, so it covers the outer ring of the 7 × 6 bitmap
// and also draws an inner ring.
TBitmap Frame(TFrameStyle style) {
  TBitmap b(7, 6);
  PaintFrame3D(b.Canvas(), style, 0, 0, 6, 5, clWhite, clSilver, clGray, clRed, clBlue);
  return b;
}

TEST(PaintFrame3D, Styles) {
  const auto rows = [](TFrameStyle s) {
    // Maps each of the five colours passed to PaintFrame3D to a letter, so the picture shows which
    // colour each pixel took.
    return Rows(Frame(s), {{clWhite, 'H'}, {clSilver, 'L'}, {clGray, 'S'}, {clRed, 'D'}, {clBlue, 'B'}});
  };
  // Lowered puts S on the outer top and left and H on the outer bottom and right, with D and L on
  // the inner ring. Raised swaps these sides. Simple draws a single B ring. Embossed and engraved
  // use only H and S.
  EXPECT_EQ(rows(TFrameStyle::fsLowered), Picture({"SSSSSSS", "SDDDDDH", "SD...LH", "SD...LH", "SLLLLLH", "HHHHHHH"}));
  EXPECT_EQ(rows(TFrameStyle::fsRaised), Picture({"HHHHHHH", "HLLLLLD", "HL...SD", "HL...SD", "HSSSSSD", "DDDDDDD"}));
  EXPECT_EQ(rows(TFrameStyle::fsSimple), Picture({"BBBBBBB", "B.....B", "B.....B", "B.....B", "B.....B", "BBBBBBB"}));
  EXPECT_EQ(rows(TFrameStyle::fsEmbossed), Picture({"HHHHHHH", "HSSSSSS", "HS...HS", "HS...HS", "HHHHHHS", "SSSSSSS"}));
  EXPECT_EQ(rows(TFrameStyle::fsEngraved), Picture({"SSSSSSS", "SHHHHHH", "SH...SH", "SH...SH", "SSSSSSH", "HHHHHHH"}));
  // The value 130 must draw the same as fsLowered, while 6 and fsNone must leave the bitmap blank.
  EXPECT_EQ(rows(static_cast<TFrameStyle>(128 + 2)), rows(TFrameStyle::fsLowered));
  EXPECT_EQ(Frame(static_cast<TFrameStyle>(6)), TBitmap(7, 6));
  EXPECT_EQ(Frame(TFrameStyle::fsNone), TBitmap(7, 6));
}

}  // namespace
}  // namespace zyl
