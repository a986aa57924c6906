#include <gtest/gtest.h>

#include <cmath>

#include "color/colorscale.hpp"
#include "platform/host.hpp"

namespace zyl {
namespace {

struct ColorScaleFixture : ::testing::Test {
  TTestHost host;
  TColorScale cs{nullptr, &host};
  void SetUp() override { cs.CrossHair().SetMode(TCrossHMode::chOff); }
  TColor Px(int x, int y) { return cs.Screen().Canvas().Pixel(x, y); }
  // The bar colour of column x (or row y of a vertical bar) by the stated rule, computed the
  // slow way from the axis mapping.
  TColor Expected(int p) {
    const TScale& s = cs.Scale();
    const int S = cs.ColorArray().Size();
    const bool h = cs.Orientation() == TColScaleOrientation::csoHorizontal;
    const int first = h ? cs.MarginLeft() : cs.MarginTop();
    const int last = h ? cs.Width() - cs.MarginRight() - 1 : cs.Height() - cs.MarginBottom() - 1;
    const int c = s.ValueToPixel(cs.ColorLow()), d = s.ValueToPixel(cs.ColorHigh());
    const int p1 = std::min(std::max(c, first), last), p2 = std::min(std::max(d, first), last);
    const int k = p1 == p2 ? S / 2 : static_cast<int>(std::nearbyint(double(p - c) / (d - c) * S));
    return cs.ColorArray().GetColor(std::max(1, std::min(k, S)));
  }
};

TEST_F(ColorScaleFixture, RangesAndMargins) {
  cs.SetRanges(2, 2);
  EXPECT_EQ(cs.ScaleRangeLow(), 1);
  EXPECT_EQ(cs.ScaleRangeHigh(), 3);
  EXPECT_EQ(cs.ColorLow(), 1);
  EXPECT_EQ(cs.ColorHigh(), 3);
  EXPECT_EQ(cs.Scale().RangeLow(), 1);
  cs.SetColorLow(5);
  EXPECT_EQ(cs.ColorHigh(), 5);
  cs.SetColorHigh(-4);
  EXPECT_EQ(cs.ColorLow(), -4);
  cs.SetScaleRangeLow(3);  // the axis moves its other end away
  EXPECT_EQ(cs.ScaleRangeHigh(), 4);

  cs.SetMarginLeft(500);
  EXPECT_EQ(cs.MarginLeft(), 283);
  cs.SetMarginLeft(16);
  cs.SetMarginBottom(100);
  EXPECT_EQ(cs.MarginBottom(), 75 - 8 - 1);
  EXPECT_EQ(cs.Scale().MarginTop(), 75 - cs.MarginBottom());
  cs.SetMinTicks(50);
  EXPECT_EQ(cs.MinTicks(), 10);
}

TEST_F(ColorScaleFixture, HorizontalBarFollowsTheMapping) {
  const int y = 20;  // a row inside the bar (8..52)
  for (double lo : {-10.0, -20.0}) {
    cs.SetRanges(-10, 10);
    cs.SetColorLow(lo);
    cs.SetColorHigh(-lo);
    for (int x = 17; x <= 282; ++x) ASSERT_EQ(Px(x, y), Expected(x)) << lo << " " << x;
  }
  // -20..20 on -10..10: only the middle half of the colours shows.
  const auto shows = [&](int x, int from, int to) {
    for (int k = from; k <= to; ++k)
      if (Px(x, y) == cs.ColorArray().GetColor(k)) return true;
    return false;
  };
  EXPECT_TRUE(shows(17, 250, 256));
  EXPECT_TRUE(shows(282, 745, 751));
  // The frame around the bar, in the axis colour.
  EXPECT_EQ(Px(16, 8), clBlack);
  EXPECT_EQ(Px(283, 53), clBlack);

  // Both ends on one pixel: the middle entry.
  cs.SetColorLow(0);
  cs.SetColorHigh(0);
  EXPECT_EQ(Px(cs.Scale().ValueToPixel(0), y), cs.ColorArray().GetColor(500));
  EXPECT_EQ(Px(cs.Scale().ValueToPixel(0) + 1, y), clSilver);
}

TEST_F(ColorScaleFixture, ExtendColorsFillsTheOuterParts) {
  cs.SetColorLow(-5);
  cs.SetColorHigh(5);
  EXPECT_EQ(Px(30, 20), clSilver);
  cs.SetExtendColors(true);
  const TColor first = cs.ColorArray().GetColor(1), last = cs.ColorArray().GetColor(1000);
  const int p1 = cs.Scale().ValueToPixel(-5), p2 = cs.Scale().ValueToPixel(5);
  for (int x = 17; x <= p1; ++x) EXPECT_EQ(Px(x, 20), first) << x;
  for (int x = p2; x <= 282; ++x) EXPECT_EQ(Px(x, 20), last) << x;
  for (int x = p1 + 1; x < p2; ++x) EXPECT_EQ(Px(x, 20), Expected(x)) << x;
}

TEST_F(ColorScaleFixture, VerticalBarGrowsUpward) {
  cs.SetBounds(0, 0, 80, 300);
  cs.SetOrientation(TColScaleOrientation::csoVertical);
  EXPECT_EQ(cs.Scale().ScaleType(), TScaleType::sctYL);
  EXPECT_EQ(cs.Scale().MarginLeft(), 80 - 16);
  const int x = 30;
  for (int y = 9; y < 300 - 23; ++y) ASSERT_EQ(Px(x, y), Expected(y)) << y;
  EXPECT_EQ(Px(x, 300 - 23), clBlack);  // the frame's bottom row
}

// A vertical bar of 80 x 300: bar rows 8..277 (h = 270), columns 16..64.
TEST_F(ColorScaleFixture, VerticalMarkerExtensionAndMargins) {
  cs.SetBounds(0, 0, 80, 300);
  cs.SetOrientation(TColScaleOrientation::csoVertical);

  // The marker is a row at PosY, from MarginLeft + 1 to the bar's last column.
  cs.CrossHair().SetMode(TCrossHMode::chBoth);
  cs.CrossHair().SetLineType(TPenStyle::psSolid);
  cs.CrossHair().SetPosX(5);
  cs.CrossHair().SetPosY(0);
  const int pos = cs.Scale().ValueToPixel(0);
  for (int x = 0; x < 80; ++x) EXPECT_EQ(Px(x, pos) == clRed, x >= 17 && x <= 63) << x;
  cs.CrossHair().SetMode(TCrossHMode::chOff);

  // ExtendColors: entry 1 from ColorLow down to the bottom, entry S from ColorHigh up to the top.
  cs.SetColorLow(-5);
  cs.SetColorHigh(5);
  cs.SetExtendColors(true);
  const int p1 = cs.Scale().ValueToPixel(-5), p2 = cs.Scale().ValueToPixel(5);
  ASSERT_GT(p1, p2);
  for (int y = 9; y < 277; ++y) {
    const TColor want = y >= p1 ? cs.ColorArray().GetColor(1) : y <= p2 ? cs.ColorArray().GetColor(1000) : Expected(y);
    ASSERT_EQ(Px(30, y), want) << y;
  }

  // The axis runs along the bar's right edge: the top and bottom margins pass to the scale, the
  // right margin sets its left one.
  cs.SetMarginTop(30);
  cs.SetMarginBottom(40);
  cs.SetMarginRight(20);
  cs.SetMarginLeft(5);
  EXPECT_EQ(cs.Scale().MarginTop(), 30);
  EXPECT_EQ(cs.Scale().MarginBottom(), 40);
  EXPECT_EQ(cs.Scale().MarginLeft(), 80 - 20);
}

TEST_F(ColorScaleFixture, VerticalZoomPanGrabsTheNearerEnd) {
  cs.SetBounds(0, 0, 80, 300);
  cs.SetOrientation(TColScaleOrientation::csoVertical);
  cs.SetMouseAction(TMouseActMode::maZoomPanColors);
  // Upper 42 % (y < 8 + 113) grabs the high end, lower 42 % (y > 8 + 157) the low end; 27 pixels
  // are 2 units of the range -10..10 over h = 270.
  const struct { int y0, y1; double low, high; } cases[] = {
      {20, 47, -10, 12},     // high end dragged down: it moves up (zoom out)
      {120, 93, -10, 8},     // still in the upper part
      {250, 223, -12, 10},   // low end dragged up
      {166, 193, -8, 10},    // still in the lower part
      {143, 116, -12, 8},    // the middle pans: both ends
  };
  for (const auto& c : cases) {
    cs.SetRanges(-10, 10);
    cs.DispatchMouseDown(mbLeft, {ssLeft}, 40, c.y0);
    cs.DispatchMouseMove({ssLeft}, 40, c.y1);
    cs.DispatchMouseUp(mbLeft, {}, 40, c.y1);
    EXPECT_NEAR(cs.ColorLow(), c.low, 1e-12) << c.y0;
    EXPECT_NEAR(cs.ColorHigh(), c.high, 1e-12) << c.y0;
    EXPECT_NEAR(cs.ScaleRangeHigh(), c.high, 1e-12) << c.y0;
  }
}

TEST_F(ColorScaleFixture, CrossHairMarker) {
  cs.CrossHair().SetMode(TCrossHMode::chBoth);
  cs.CrossHair().SetPosX(0);
  const int pos = cs.Scale().ValueToPixel(0);
  // A dotted red line from MarginTop + 1 down to the bar's last row.
  int red = 0;
  for (int y = 9; y < 53; ++y) red += Px(pos, y) == clRed;
  EXPECT_GT(red, 10);
  EXPECT_NE(Px(pos, 8), clRed);
  cs.CrossHair().SetMode(TCrossHMode::chOff);
  for (int y = 0; y < 75; ++y) EXPECT_NE(Px(pos, y), clRed);
}

TEST_F(ColorScaleFixture, DragCrossHairArmsOnTheFirstMove) {
  cs.CrossHair().SetMode(TCrossHMode::chVert);
  cs.SetMouseAction(TMouseActMode::maDragCrossH);
  int moves = 0;
  cs.OnCrossHairMove = [&](TObject*) { ++moves; };
  const TShiftState left{ssLeft};
  cs.DispatchMouseMove(left, 100, 20);
  EXPECT_EQ(moves, 0);
  cs.DispatchMouseMove(left, 100, 20);
  EXPECT_EQ(moves, 1);
  EXPECT_DOUBLE_EQ(cs.CrossHair().PosX(), cs.Scale().PixelToValue(100));
  EXPECT_EQ(cs.CrossHair().PosY(), cs.CrossHair().PosX());
  cs.DispatchMouseMove(left, 2000, 20);  // held within the axis range
  EXPECT_EQ(cs.CrossHair().PosX(), 10);
  cs.DispatchMouseMove({}, 100, 20);
  cs.DispatchMouseMove(left, 120, 20);  // re-arms only
  EXPECT_EQ(moves, 2);
}

TEST_F(ColorScaleFixture, ZoomPanColorsDrag) {
  cs.SetMouseAction(TMouseActMode::maZoomPanColors);
  int zoomPans = 0;
  cs.OnZoomPan = [&](TObject*) { ++zoomPans; };
  const int w = 300 - 32;
  const int mid = 16 + w / 2;
  cs.DispatchMouseDown(mbLeft, {ssLeft}, mid, 20);
  cs.DispatchMouseMove({ssLeft}, mid + 100, 20);
  EXPECT_NEAR(cs.ColorLow(), -10 - 20.0 * 100 / w, 1e-12);
  EXPECT_NEAR(cs.ColorHigh(), 10 - 20.0 * 100 / w, 1e-12);
  EXPECT_EQ(cs.ScaleRangeLow(), cs.ColorLow());
  cs.DispatchMouseUp(mbLeft, {}, mid + 100, 20);
  EXPECT_EQ(zoomPans, 1);

  // Grabbing the left end moves only the low end; it never crosses the high end.
  cs.SetRanges(-10, 10);
  cs.DispatchMouseDown(mbLeft, {ssLeft}, 20, 20);
  cs.DispatchMouseMove({ssLeft}, 20 + 50, 20);
  EXPECT_LT(cs.ColorLow(), -10);
  EXPECT_EQ(cs.ColorHigh(), 10);
  cs.DispatchMouseMove({ssLeft}, 20 - 1000, 20);
  EXPECT_LT(cs.ColorLow(), cs.ColorHigh());
}

TEST_F(ColorScaleFixture, MouseMoveInScaleIncludesTheMarginLines) {
  std::vector<bool> inside;
  cs.OnMouseMoveInScale = [&](TObject*, bool in, TShiftState, double) { inside.push_back(in); };
  for (auto [x, y] : {std::pair{16, 8}, {284, 53}, {15, 20}, {100, 54}}) cs.DispatchMouseMove({}, x, y);
  EXPECT_EQ(inside, (std::vector<bool>{true, true, false, false}));
}

TEST_F(ColorScaleFixture, AssignCopiesSettingsAndColours) {
  TColorScale other(nullptr, &host);
  other.SetRanges(0, 50);
  other.SetCaption("z");
  other.SetExtendColors(true);
  other.ColorArray().FillGradient(0, {clRed, clBlue});
  other.SetOrientation(TColScaleOrientation::csoVertical);
  cs.Assign(other);
  EXPECT_EQ(cs.ColorHigh(), 50);
  EXPECT_EQ(cs.Scale().RangeHigh(), 50);
  EXPECT_EQ(cs.Caption(), "z");
  EXPECT_TRUE(cs.ExtendColors());
  EXPECT_EQ(cs.ColorArray().GetColor(1), other.ColorArray().GetColor(1));
  EXPECT_EQ(cs.Orientation(), TColScaleOrientation::csoVertical);
  EXPECT_THROW(cs.Assign(other.ColorArray()), EAssignError);
}

}  // namespace
}  // namespace zyl
