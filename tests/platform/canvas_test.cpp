#include <gtest/gtest.h>

#include "platform/bitmap.hpp"

namespace zyl {
namespace {

TEST(Canvas, Smoke) {
  TBitmap bmp(40, 30);
  TCanvas& c = bmp.Canvas();
  c.Pen.Color = clRed;
  c.MoveTo(2, 2);
  c.LineTo(20, 2);
  EXPECT_EQ(c.Pixel(2, 2), clRed);
  EXPECT_EQ(c.Pixel(20, 2), clBlack);
}

}  // namespace
}  // namespace zyl

namespace zyl {
namespace {
TEST(Text, TahomaMeasure) {
  TFont f;
  EXPECT_EQ(TextWidth(f, "Training Data 12.50"), 95) << FontFaceUsed(f);
  EXPECT_GT(TextHeight(f), 10);
  TBitmap bmp(100, 20);
  bmp.Canvas().Font = f;
  bmp.Canvas().TextOut(2, 2, "Training Data 12.50");
}
}  // namespace
}  // namespace zyl
