// The chart at the ends of its value ranges (margins, positions, offsets and ranges near the limits
// of their types), and results that went wrong there. Signed overflow ends the sanitized test
// build, so the table below fails by crashing where pixel arithmetic would wrap.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <new>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "base/rounding.hpp"
#include "chart/rorovi.hpp"
#include "platform/host.hpp"

namespace zyl {
namespace {

using enum TMouseActMode;

// The demonstration's chart size with something of everything that is drawn: items of both
// coordinate modes, caption, grid, a crosshair and a shadowed text label.
struct TProbe {
  TTestHost host;
  TROrovi c{nullptr, &host};
  TProbe() {
    c.SetBounds(0, 0, 417, 305);
    c.CreateHandle();
    c.SetRange(1, 0, 0, 10, 10);
    c.AddMark(26, 5, 5);
    c.AddMark(65, 20, 20, cmPixel);
    c.AddLine(0, 0, 10, 10);
    c.AddText(5, 5, "text");
    c.AddVertLine(3);
    c.AddHorizLine(3);
    c.SetCaption("Caption");
    c.SetGridStyle(GridStyleType::gsLines);
    c.CrossHair(1).SetMode(TCrossHMode::chBoth);
    c.CrossHair(1).SetPosX(5);
    c.CrossHair(1).SetPosY(5);
    TTextLabel& l = c.TextLabel(1);
    l.SetMode(TTxtLblMode::tlShadow);
    l.SetCaption("label");
    l.SetPosX(100);
    l.SetPosY(100);
  }
  // A press inside the chart area, moves inside and to both ends of the int range, a release.
  void Press() {
    TShiftState left;
    left.Include(ssLeft);
    c.DispatchMouseDown(mbLeft, left, 200, 150);
    for (TPoint p : {TPoint{200, 150}, TPoint{210, 160}, TPoint{INT_MIN + 1, INT_MIN + 1}, TPoint{INT_MAX, INT_MAX},
                     TPoint{INT_MIN, 150}, TPoint{220, 170}})
      c.DispatchMouseMove(left, p.X, p.Y);
    c.DispatchMouseUp(mbLeft, {}, 220, 170);
  }
};

struct TExtremeCase {
  const char* Name;
  std::function<void(TROrovi&)> Set;
};

TEST(ChartExtremes, PixelArithmeticSaturatesAtTheEndsOfTheIntRange) {
  const TExtremeCase cases[] = {
      {"left margin INT_MAX", [](TROrovi& c) { c.SetMarginLeft(INT_MAX); }},
      {"left margin INT_MIN", [](TROrovi& c) { c.SetMarginLeft(INT_MIN); }},
      {"right margin INT_MAX, then SetBounds",
       [](TROrovi& c) {
         c.SetMarginRight(INT_MAX);
         c.SetBounds(0, 0, 417, 305);
       }},
      {"top margin INT_MIN", [](TROrovi& c) { c.SetMarginTop(INT_MIN); }},
      {"bottom margin INT_MAX, then SetBounds",
       [](TROrovi& c) {
         c.SetMarginBottom(INT_MAX);
         c.SetBounds(0, 0, 417, 305);
       }},
      {"all margins INT_MIN",
       [](TROrovi& c) {
         c.SetMarginLeft(INT_MIN), c.SetMarginRight(INT_MIN), c.SetMarginTop(INT_MIN), c.SetMarginBottom(INT_MIN);
       }},
      {"caption position INT_MAX, INT_MIN",
       [](TROrovi& c) {
         c.SetCaptionPosX(INT_MAX);
         c.SetCaptionPosY(INT_MIN);
         c.SetCaptionAnchorHoriz(TCaptionAnchorHoriz::cahControlRight);
       }},
      {"x axis ScalePos INT_MAX", [](TROrovi& c) { c.ScaleX(1).SetScalePos(INT_MAX); }},
      {"y axis ScalePos INT_MIN", [](TROrovi& c) { c.ScaleY(1).SetScalePos(INT_MIN); }},
      {"axis caption positions INT_MAX",
       [](TROrovi& c) {
         c.ScaleX(1).SetCaption("x");
         c.ScaleX(1).SetCaptionPosX(INT_MAX);
         c.ScaleY(1).SetCaption("y");
         c.ScaleY(1).SetCaptionPosY(INT_MAX);
         c.ScaleY(1).SetCaptionAnchor(TScaleUnitAnchor::uaSclCenter);
       }},
      {"label shadow offset INT_MAX, INT_MIN",
       [](TROrovi& c) {
         c.TextLabel(1).SetShadowDx(INT_MAX);
         c.TextLabel(1).SetShadowDy(INT_MIN);
       }},
      {"range +-1e300 with grid steps of 1e-300",
       [](TROrovi& c) {
         c.SetRange(1, -1e300, -1e300, 1e300, 1e300);
         c.SetGridDx(1e-300);
         c.SetGridDy(1e-300);
       }},
      {"crosshair far outside the view, dragged",
       [](TROrovi& c) {
         c.CrossHair(1).SetPosX(-2e8);
         c.SetMouseAction(maDragCrossH);
       }},
      {"text label far outside the view, dragged",
       [](TROrovi& c) {
         c.TextLabel(1).SetAttachToData(TTxtLblAttachMode::tlamBoth);
         c.TextLabel(1).SetPosX(-2e8);
         c.TextLabel(1).SetPosY(3e9);
         c.SetMouseAction(maDragLabel);
       }},
      {"isometric zoom band", [](TROrovi& c) {
         c.SetIsometric(true);
         c.SetMouseAction(maZoomWind);
       }},
      {"pan with extreme margins", [](TROrovi& c) {
         c.SetMarginRight(INT_MIN);
         c.SetMarginBottom(INT_MAX);
         c.SetMouseAction(maPan);
       }},
      {"axis drag with extreme ScalePos", [](TROrovi& c) {
         c.ScaleX(1).SetScalePos(INT_MIN);
         c.ScaleX(1).SetMouseAction(maZoom);
         c.SetMarginLeft(INT_MIN);
       }},
  };
  for (const TExtremeCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TProbe p;
    k.Set(p.c);
    p.c.Paint();
    p.Press();
    p.c.Paint();
    // Saturated: chart-area sizes within the pixel limit, bitmaps that exist.
    EXPECT_LE(std::abs(p.c.ChartAreaWidth()), PixelLimit);
    EXPECT_LE(std::abs(p.c.ChartAreaHeight()), PixelLimit);
    EXPECT_LE(p.c.ChartBitmap().Width(), 4096);
    EXPECT_LE(p.c.ChartBitmap().Height(), 4096);
    EXPECT_LE(p.c.Width(), 4096);
    EXPECT_LE(p.c.Height(), 4096);
  }
}

TEST(ChartExtremes, CrosshairFarOutsideReportsASaturatedOffset) {
  TProbe p;
  p.c.CrossHair(1).SetMode(TCrossHMode::chVert);
  p.c.CrossHair(1).SetPosX(-2e8);  // pixel -2147483647 on the 0..10 axis
  p.c.SetMouseAction(maDragCrossH);
  int dx = 0;
  p.c.OnBeforeCrossHairMove = [&](TObject*, TCrossHair&, int DX, int, bool&) { dx = DX; };
  p.Press();
  EXPECT_EQ(dx, PixelLimit);  // 200 - (-2147483647), held at the limit with its sign
}

// ---- Results that were wrong ---------------------------------------------------------------------

// A chart without margins on a black chart area whose world coordinates are its pixels.
struct TPlainChart {
  TTestHost host;
  TROrovi c{nullptr, &host};
  explicit TPlainChart(int W = 200, int H = 60) {
    c.SetMarginLeft(0), c.SetMarginRight(0), c.SetMarginTop(0), c.SetMarginBottom(0);
    c.SetBounds(0, 0, W, H);
    c.SetChartColor(clBlack);
    c.Scale1X().SetVisible(false);
    c.Scale1Y().SetVisible(false);
    c.SetRange(1, 0, 0, W, H);
    c.CreateHandle();
  }
  // Pixels of colour Color in columns X1..X2 of the chart bitmap.
  [[nodiscard]] int Count(TColor Color, int X1, int X2) const {
    int n = 0;
    const TBitmap& b = c.ChartBitmap();
    for (int y = 0; y < b.Height(); ++y)
      for (int x = X1; x <= X2; ++x) n += b.ScanLine(y)[x] == ColorToPixel(Color);
    return n;
  }
};

TEST(ChartWrongResults, TextAfterACharacterMarkKeepsItsOwnColour) {
  TPlainChart p;
  p.c.SetDataColor(clRed);
  p.c.AddText(20, 30, "A", cmPixel);
  p.c.SetDataColor(clLime);
  p.c.AddMark(65, 60, 30, cmPixel);  // "A" as a mark, in the pen colour
  p.c.SetDataColor(clRed);
  p.c.AddText(120, 30, "WWW", cmPixel);
  p.c.Paint();
  EXPECT_GT(p.Count(clLime, 50, 70), 0);
  EXPECT_GT(p.Count(clRed, 90, 150), 0);
  EXPECT_EQ(p.Count(clLime, 90, 150), 0);
}

TEST(ChartWrongResults, LongTextsGoWithTheItemsThatUseThem) {
  TPlainChart p;
  const std::string longText(30, 'x');
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < MaxLongTexts; ++i) ASSERT_NO_THROW(p.c.AddText(10, 10, longText + std::to_string(i))) << round;
    EXPECT_THROW(p.c.AddText(10, 10, longText), EZYLROroviError);
    p.c.ClearItems();
  }
  p.c.AddText(10, 10, longText + "!");
  EXPECT_EQ(p.c.DataItem(0).LineWidthOrText, 1);
  EXPECT_EQ(p.c.DataList().LongTexts.Text(1), longText + "!");
}

// Ranges: whatever the setters are given, the stored range keeps a positive width (as stored)
// and the mapping stays usable; a change that cannot keep it is refused.
TEST(ChartWrongResults, StoredRangesKeepAPositiveWidth) {
  const TExtremeCase cases[] = {
      {"equal ends at 1e10 (MinRange rounds away)",
       [](TROrovi& c) {
         c.ScaleX(1).SetRangeHigh(1e10);
         c.ScaleX(1).SetRangeLow(1e10);
       }},
      {"equal ends at -1e10, high end set last",
       [](TROrovi& c) {
         c.ScaleX(1).SetRangeLow(-1e10);
         c.ScaleX(1).SetRangeHigh(-1e10);
       }},
      {"logarithmic axis, partial store onto the other end",
       [](TROrovi& c) {
         c.SetRange(1, 1, 1, 10, 10);
         c.ScaleX(1).SetLogarithmic(true);
         c.SetLayerRange(1, false, false, 10, 1, 1e-200, 10);  // only the low end is loggable
       }},
      {"ends whose width overflows", [](TROrovi& c) { c.SetRange(1, -1.7e308, 0, 1.7e308, 1); }},
  };
  for (const TExtremeCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TPlainChart p;
    k.Set(p.c);
    const TScaleProps& a = p.c.ScaleX(1);
    EXPECT_NE(a.RangeLow(), a.RangeHigh());
    EXPECT_TRUE(std::isfinite(a.RangeHigh() - a.RangeLow()));
    int lo = 0, hi = 0, y = 0;
    p.c.WorldToPixel(1, a.RangeLow(), 1, lo, y);
    p.c.WorldToPixel(1, a.RangeHigh(), 1, hi, y);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 200);
    double x = 0, wy = 0;
    p.c.PixelToWorld(1, 100, 30, x, wy);
    EXPECT_TRUE(std::isfinite(x));
    EXPECT_NO_THROW(p.c.Paint());
  }
}

TEST(ChartWrongResults, LogarithmicHighEndBelowTheLowEndIsRefused) {
  TPlainChart p;
  TScaleProps& a = p.c.ScaleX(1);
  p.c.SetRange(1, 1e-11, 1, 1, 10);
  a.SetLogarithmic(true);
  ASSERT_TRUE(a.Logarithmic());
  // Within MinRange of the low end: the low end would move to 5e-12 - 1e-10 < 0.
  EXPECT_NO_THROW(a.SetRangeHigh(5e-12));
  EXPECT_EQ(a.RangeLow(), 1e-11);
  EXPECT_EQ(a.RangeHigh(), 1.0);
  EXPECT_NO_THROW(a.SetRangeLow(-3));
  EXPECT_EQ(a.RangeLow(), 1e-11);
  EXPECT_NO_THROW(p.c.Paint());
}

TEST(ChartWrongResults, AxisChangesAndCopiesKeepTheRangeHistory) {
  TPlainChart p;
  for (int n = 2; n <= NumLayers; ++n) p.c.JointLayers().SetXControlledBy(n, 1);
  p.c.SetRange(1, 0, 0, 50, 60);
  const int index = p.c.RangeHistoryIndex();
  const TRangeHistorySlot newest = p.c.RangeHistory((index + RangeHistorySize - 2) % RangeHistorySize + 1);
  EXPECT_EQ(newest.Ranges[5][1], 50.0);  // one entry for the change, taken after the joins followed
  for (int i = 0; i < 16; ++i) p.c.ScaleX(1).SetCaption("caption " + std::to_string(i));
  EXPECT_EQ(p.c.RangeHistoryIndex(), index);

  TPlainChart copy;
  copy.c.Assign(p.c);
  EXPECT_EQ(copy.c.RangeHistoryIndex(), index);
  for (int s = 1; s <= RangeHistorySize; ++s) EXPECT_EQ(copy.c.RangeHistory(s).Ranges, p.c.RangeHistory(s).Ranges);
}

TEST(ChartWrongResults, ErrorBarsFitTheirDrawnExtent) {
  TROrovi c;
  c.AddErrorBar(5, 5, 1, 3, true, 0);    // drawn from x 4 to 8
  c.AddErrorBar(5, 20, -2, 4, false, 0);  // drawn from y 18 to 24
  c.AutoRange(1, 0);
  EXPECT_DOUBLE_EQ(c.ScaleX(1).RangeLow(), 4);
  EXPECT_DOUBLE_EQ(c.ScaleX(1).RangeHigh(), 8);
  EXPECT_DOUBLE_EQ(c.ScaleY(1).RangeLow(), 5);
  EXPECT_DOUBLE_EQ(c.ScaleY(1).RangeHigh(), 24);
}

TEST(ChartWrongResults, ArcAnglesAreReducedModuloTwoPi) {
  TROrovi c;
  c.AddArc(0, 0, 1, 1, 100, -100);
  c.AddArc(0, 0, 1, 1, 0.5, 2 * std::numbers::pi);
  const double r = std::fmod(100.0, 2 * std::numbers::pi);
  EXPECT_EQ(c.DataItem(0).Param1, std::lround(r * 1e8));
  EXPECT_EQ(c.DataItem(0).Param2, -std::lround(r * 1e8));
  EXPECT_EQ(c.DataItem(1).Param1, 50000000);  // angles below 2 pi are kept as they are
  EXPECT_EQ(c.DataItem(1).Param2, 0);
}

TEST(ChartWrongResults, FailedGrowthLeavesTheListUnchanged) {
  TROrovi c;
  for (int i = 0; i < 3; ++i) c.AddMark(1, i, i);
  // More points than memory can hold; the growth fails before any point is read.
  const double one = 0;
  const std::span<const double> huge(&one, std::size_t{1} << 57);
  EXPECT_THROW(c.AddMarks(1, huge, huge), std::bad_alloc);
  EXPECT_EQ(c.DataCount(), 3);
  EXPECT_EQ(c.DataCapacity(), 1000);
  c.AddMark(1, 3, 3);
  EXPECT_EQ(c.DataCapacity(), 1000);
  // A bulk item that cannot take the points keeps those it had.
  const std::vector<double> two = {1, 2};
  c.AddMarks(1, two, two);
  EXPECT_THROW(c.AddMarks(1, huge, huge), std::bad_alloc);
  EXPECT_EQ(c.DataCount(), 5);
  EXPECT_EQ(c.DataPoints(4).X.size(), 2u);
  EXPECT_EQ(c.DataPoints(4).Y.size(), 2u);
}

TEST(ChartWrongResults, RenderToBitmapShowsThePictureOnTheControl) {
  TTestHost host;
  TROrovi c(nullptr, &host);
  c.CreateHandle();
  c.AddMark(26, 0.5, 0.5);
  const TBitmap& picture = c.RenderToBitmap(400, 300);
  ASSERT_EQ(picture.Width(), 400);
  EXPECT_EQ(c.Screen(), picture);
}

TEST(ChartWrongResults, AssigningAnAxisWaitsForTheNextPaint) {
  TPlainChart p;
  int paints = 0;
  p.c.OnScalesRendered = [&](TObject*, TCanvas&, int, int) { ++paints; };
  TScalePropsHoriz axis;  // no receiver: its own changes reach no chart
  axis.SetCaption("assigned");
  p.c.SetScale1X(axis);
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(p.c.Scale1X().Caption(), "assigned");
  p.c.Scale1X().SetCaption("set");  // a property of the chart's own axis repaints
  EXPECT_EQ(paints, 1);
}

}  // namespace
}  // namespace zyl
