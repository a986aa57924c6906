#include "base/marks.hpp"

#include <gtest/gtest.h>

#include "platform/bitmap.hpp"
#include "platform/pixel_rows.hpp"

namespace zyl {
namespace {

using test::Picture;
using test::Rows;

// A 9 x 9 bitmap with the mark drawn in white at its centre (4, 4), brush red beforehand.
TBitmap Mark(std::uint8_t type, bool printer = false) {
  TBitmap b(9, 9);
  TCanvas& c = b.Canvas();
  c.SetDevice(printer, printer ? 600 : 96);
  c.Pen.Color = clWhite;
  c.Brush.Color = clRed;
  PaintMark(c, type, 4, 4);
  return b;
}

TEST(PaintMark, DiscKeepsBrushColour) {
  TBitmap b(21, 21);
  TCanvas& c = b.Canvas();
  c.Pen.Color = clWhite;
  c.Brush.Color = clRed;
  PaintMark(c, 26, 10, 10);
  EXPECT_EQ(Rows(b, 7, 7, 14, 14), Picture({".......",
                                            "..###..",
                                            ".#####.",
                                            ".#####.",
                                            ".#####.",
                                            "..###..",
                                            "......."}));
  EXPECT_EQ(c.Brush.Color, clRed);
}

TEST(PaintMark, ShapesOnScreen) {
  struct Case {
    std::uint8_t type;
    std::string picture;
  };
  const Case cases[] = {
      {3, Picture({".........", "....#....", "....#....", "....#....", ".#######.", "....#....", "....#....", "....#....", "........."})},
      {6, Picture({".........", ".#.....#.", "..#...#..", "...#.#...", "....#....", "...#.#...", "..#...#..", ".#.....#.", "........."})},
      {7, Picture({".........", ".........", ".........", "...###...", "...###...", "...###...", ".........", ".........", "........."})},
      {11, Picture({".........", ".........", "..#####..", "..#...#..", "..#...#..", "..#...#..", "..#####..", ".........", "........."})},
      {13, Picture({".........", "....#....", "...#.#...", "..#...#..", ".#..#..#.", "..#...#..", "...#.#...", "....#....", "........."})},
      {15, Picture({".........", "....#....", "...###...", "..#####..", ".#######.", "..#####..", "...###...", "....#....", "........."})},
      {18, Picture({".........", ".#.#.#.#.", "..#.#.#..", ".#.#.#.#.", "..#.#.#..", ".#.#.#.#.", "..#.#.#..", ".#.#.#.#.", "........."})},
      {27, Picture({".........", ".........", "...##....", "..#..#...", "..#..#...", "...##....", ".........", ".........", "........."})},
      {31, Picture({".........", ".........", ".........", ".........", "..#####..", "...#.#...", "....#....", ".........", "........."})},
      {37, Picture({"....#....", "....#....", "....#....", "....#....", ".#######.", ".........", ".........", ".........", "........."})},
      {49, Picture({"....#....", "....#....", "..#####..", "..#.#.#..", "#########", "..#.#.#..", "..#####..", "....#....", "....#...."})},
  };
  for (const Case& c : cases) EXPECT_EQ(Rows(Mark(c.type)), c.picture) << "type " << int{c.type};
}

TEST(PaintMark, PrinterDrawsPatternsWithLines) {
  // The plus of type 1 reaches 2 pixels left and up but, as every line, stops before its end.
  EXPECT_EQ(Rows(Mark(1, true)), Picture({".........", ".........", "....#....", "....#....", "..####...",
                                          "....#....", ".........", ".........", "........."}));
  // Every set pixel of the checkerboard still appears as a dot of the pen.
  EXPECT_EQ(Rows(Mark(18, true)), Rows(Mark(18)));
}

TEST(PaintMark, OutlineMarkLeavesBrushSolid) {
  for (const int type : {16, 31, 48}) {
    TBitmap b(9, 9);
    b.Canvas().Brush.Style = TBrushStyle::bsClear;
    PaintMark(b.Canvas(), static_cast<std::uint8_t>(type), 4, 4);
    EXPECT_EQ(b.Canvas().Brush.Style, TBrushStyle::bsSolid) << type;
  }
}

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
    c.TextOut(15 - c.TextWidth(text) / 2, 15 - c.TextHeight(text) / 2, text);
    EXPECT_EQ(got, want) << int{type};
  }
}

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
          EXPECT_LE(std::abs(x - 20) + std::abs(y - 20), 16) << "type " << type;
        }
    EXPECT_GT(count, 0) << "type " << type;
  }
}

TBitmap Frame(TFrameStyle style) {
  TBitmap b(7, 6);
  PaintFrame3D(b.Canvas(), style, 0, 0, 6, 5, clWhite, clSilver, clGray, clRed, clBlue);
  return b;
}

TEST(PaintFrame3D, Styles) {
  const auto rows = [](TFrameStyle s) {
    return Rows(Frame(s), {{clWhite, 'H'}, {clSilver, 'L'}, {clGray, 'S'}, {clRed, 'D'}, {clBlue, 'B'}});
  };
  EXPECT_EQ(rows(TFrameStyle::fsLowered), Picture({"SSSSSSS", "SDDDDDH", "SD...LH", "SD...LH", "SLLLLLH", "HHHHHHH"}));
  EXPECT_EQ(rows(TFrameStyle::fsRaised), Picture({"HHHHHHH", "HLLLLLD", "HL...SD", "HL...SD", "HSSSSSD", "DDDDDDD"}));
  EXPECT_EQ(rows(TFrameStyle::fsSimple), Picture({"BBBBBBB", "B.....B", "B.....B", "B.....B", "B.....B", "BBBBBBB"}));
  EXPECT_EQ(rows(static_cast<TFrameStyle>(128 + 2)), rows(TFrameStyle::fsLowered));
  EXPECT_EQ(Frame(static_cast<TFrameStyle>(6)), TBitmap(7, 6));
  EXPECT_EQ(Frame(TFrameStyle::fsNone), TBitmap(7, 6));
}

}  // namespace
}  // namespace zyl
