#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include <cmath>
#include <string>
#include <vector>

#include "platform/bitmap.hpp"
#include "platform/host.hpp"
#include "scale/scale.hpp"

namespace zyl {
namespace {

using ::testing::ElementsAre;

constexpr TColor Face = 0xF0F0F0;  // clBtnFace as drawn

// A scale drawn on demand, as hosts keep it.
struct ScaleFixture : ::testing::Test {
  TTestHost host;
  TScale s{nullptr, &host};
  void SetUp() override { s.SetPaintSuppressed(true); }
  TColor Px(int x, int y) { return s.Screen().Canvas().Pixel(x, y); }
};

// Label cells show up as red boxes when the brush is red. The runs of columns with red
// anywhere in rows top..bottom-1 are their horizontal extents (glyph ink never fills a column).
std::vector<std::pair<int, int>> RedRuns(TBitmap& b, int top, int bottom) {
  const auto red = [&](int x) {
    for (int y = top; y < bottom; ++y)
      if (b.Canvas().Pixel(x, y) == clRed) return true;
    return false;
  };
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < b.Width(); ++x) {
    if (!red(x)) continue;
    int e = x;
    while (e < b.Width() && red(e)) ++e;
    runs.emplace_back(x, e);
    x = e;
  }
  return runs;
}

TEST_F(ScaleFixture, HorizontalBottomAxisPixels) {
  s.SetBounds(0, 0, 400, 80);
  s.SetRange(0, 100);
  EXPECT_DOUBLE_EQ(s.Factor(), 3.59);
  EXPECT_DOUBLE_EQ(s.Offset(), 20);
  // Label cells show up red: the brush turns red at the first tick, before any label.
  s.OnScaleTickDrawn = [](TObject*, TCanvas& c, TScaleType, double, int, int) { c.Brush.Color = clRed; };
  std::vector<std::string> labels;
  s.OnBeforeTickLabel = [&](TObject*, TScaleType, double, std::string& l) { labels.push_back(l); };
  s.RenderNow();
  EXPECT_EQ(s.NumTicks(), 21);
  EXPECT_THAT(labels, ElementsAre("0", "20", "40", "60", "80", "100"));

  const std::vector<int> mains = {20, 92, 164, 235, 307, 379};
  for (int x = 20; x <= 379; ++x) EXPECT_EQ(Px(x, 59), clBlack) << x;  // base line and last tick
  EXPECT_EQ(Px(19, 59), Face);
  EXPECT_EQ(Px(380, 59), Face);
  for (int x = 18; x < 382; ++x) {
    const bool main = std::find(mains.begin(), mains.end(), x) != mains.end();
    const bool tick = main || std::abs(s.ValueToPixel(std::round(s.PixelToValue(x) / 5) * 5) - x) == 0;
    EXPECT_EQ(Px(x, 56) == clBlack, tick) << x;   // short ticks reach rows 59..56
    EXPECT_EQ(Px(x, 53) == clBlack, main) << x;   // main ticks rows 59..53
    EXPECT_NE(Px(x, 52), clBlack) << x;
  }
  // Labels centred over their ticks, bottom edge 7 pixels above the line.
  TCanvas& c = s.Screen().Canvas();
  c.Font = s.Font();
  const int h = c.TextHeight("0");
  const auto runs = RedRuns(s.Screen(), 59 - 7 - h, 59 - 7);
  ASSERT_EQ(runs.size(), 6u);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const int w = c.TextWidth(labels[i]);
    EXPECT_EQ(runs[i].first, mains[i] - w / 2) << i;
    EXPECT_EQ(runs[i].second - runs[i].first, w) << i;
    EXPECT_EQ(Px(runs[i].first, 59 - 7 - h), clRed) << i;
    EXPECT_NE(Px(runs[i].first, 59 - 7 - h - 1), clRed) << i;
  }
  // The lowered frame: shadow on the top-left outer ring, highlight on the bottom-right one.
  EXPECT_EQ(Px(0, 0), clGray);
  EXPECT_EQ(Px(399, 79), clWhite);
}

TEST_F(ScaleFixture, VerticalTickPicture) {
  s.SetBounds(0, 0, 12, 27);
  s.SetMarginLeft(2);
  s.SetMarginRight(2);
  s.SetMarginTop(2);
  s.SetMarginBottom(2);
  s.SetScaleType(TScaleType::sctYL);
  s.SetFrameStyle(TFrameStyle::fsNone);
  s.SetColorBackGnd(clWhite);
  s.SetLabelType(TFigType::ftNoFigs);
  s.SetRange(0, 11);  // 2 pixels a unit; main ticks every 5, short ticks every 1
  s.SetMinTicks(2);
  s.RenderNow();
  const char* const picture[] = {
      "............", "............", "..####......", "..#.........", "..######....", "..#.........",
      "..####......", "..#.........", "..####......", "..#.........", "..####......", "..#.........",
      "..####......", "..#.........", "..######....", "..#.........", "..####......", "..#.........",
      "..####......", "..#.........", "..####......", "..#.........", "..####......", "..#.........",
      "..######....", "............", "............"};
  for (int y = 0; y < 27; ++y) {
    std::string row;
    for (int x = 0; x < 12; ++x) row += Px(x, y) == clBlack ? '#' : Px(x, y) == clWhite ? '.' : '?';
    EXPECT_EQ(row, picture[y]) << "row " << y;
  }
}

TEST_F(ScaleFixture, HorizontalLabelsStayInsideTheControl) {
  s.SetBounds(0, 0, 300, 60);
  s.SetMarginLeft(0);
  s.SetMarginRight(0);
  s.SetScaleType(TScaleType::sctXT);
  s.SetRange(1, 1000);
  s.SetLogarithmic(true);  // logarithmic: the tick event precedes its label
  s.OnScaleTickDrawn = [](TObject*, TCanvas& c, TScaleType, double, int, int) { c.Brush.Color = clRed; };
  s.OnBeforeTickLabel = [](TObject*, TScaleType, double, std::string& l) { l += "ab"; };  // even widths
  s.RenderNow();
  TCanvas& c = s.Screen().Canvas();
  c.Font = s.Font();
  const auto runs = RedRuns(s.Screen(), 20 + 7, 20 + 7 + c.TextHeight("0"));
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs.front().first, 2);  // "1ab" centred on x = 0 would start left of 2
  ASSERT_EQ(c.TextWidth("1000ab") % 2, 0);
  EXPECT_EQ(runs.back().second, 300 - 2);  // flush right
}

// Margins at the ends of the int range put the labels' tick positions at the ends of the pixel
// range; the labels are still placed without overflow (a chart hands its axes such margins).
TEST_F(ScaleFixture, LabelsAtTheEndsOfThePixelRange) {
  s.SetBounds(0, 0, 300, 60);
  for (const auto& [left, right] :
       {std::pair{INT_MIN, INT_MAX}, std::pair{INT_MAX, INT_MIN}, std::pair{INT_MIN, INT_MIN}}) {
    s.SetMarginLeft(left);
    s.SetMarginRight(right);
    for (TScaleType t : {TScaleType::sctXT, TScaleType::sctXB}) {
      s.SetScaleType(t);
      s.RenderNow();
    }
  }
}

// The last label of a top axis 300 wide sits on the tick at P = 299 - MarginRight: centred on it
// while P + w div 2 stays below Width - 2, flush right (left = 298 - 2 (w div 2)) from there on.
TEST_F(ScaleFixture, LastLabelTurnsFlushRightAtTheEdge) {
  TCanvas& c = s.Screen().Canvas();
  c.Font = s.Font();
  std::string even, odd;  // labels of an even and an odd text width
  for (char ch : std::string("1.:ajmrtxAM")) {
    const std::string t = std::string(1, ch) + "1";
    (c.TextWidth(t) % 2 == 0 ? even : odd) = t;
  }
  ASSERT_FALSE(even.empty() || odd.empty());
  for (const std::string& label : {even, odd}) {
    const int hw = c.TextWidth(label) / 2;
    // right margin, expected left edge of the label
    const struct { int margin, left; } cases[] = {
        {hw + 2, 297 - 2 * hw},  // P + hw = 297: centred, the last one that is
        {hw + 1, 298 - 2 * hw},  // 298: flush right, where centring would put it too
        {hw, 298 - 2 * hw},      // 299: flush right, one pixel left of centred
        {0, 298 - 2 * hw},
    };
    for (const auto& k : cases) {
      s.SetBounds(0, 0, 300, 60);
      s.SetFrameStyle(TFrameStyle::fsNone);  // an odd label reaches the last column
      s.SetMarginLeft(0);
      s.SetMarginRight(k.margin);
      s.SetScaleType(TScaleType::sctXT);
      s.SetRange(0, 100);
      s.OnBeforeTickLabel = [&](TObject*, TScaleType, double, std::string& l) { l = label; };
      s.OnScaleTickDrawn = [](TObject*, TCanvas& cv, TScaleType, double, int, int) { cv.Brush.Color = clRed; };
      s.RenderNow();
      const auto runs = RedRuns(s.Screen(), 20 + 7, 20 + 7 + c.TextHeight("0"));
      ASSERT_FALSE(runs.empty());
      EXPECT_EQ(runs.back().first, k.left) << label << " margin " << k.margin;
      EXPECT_EQ(runs.back().second - runs.back().first, c.TextWidth(label)) << label << " margin " << k.margin;
    }
  }
}

TEST_F(ScaleFixture, RightAxisLabelsEndEightPixelsLeftOfTheLine) {
  s.SetBounds(0, 0, 200, 300);
  s.SetScaleType(TScaleType::sctYR);
  s.SetRange(0, 10);
  s.OnScaleTickDrawn = [](TObject*, TCanvas& c, TScaleType, double, int, int) { c.Brush.Color = clRed; };
  s.OnBeforeTickLabel = [](TObject*, TScaleType, double v, std::string& l) {
    if (v == 4) l = "a much longer label";
  };
  s.RenderNow();
  const int A = 200 - 20 - 1;
  TCanvas& c = s.Screen().Canvas();
  c.Font = s.Font();
  const int h = c.TextHeight("0");
  for (double v : {0.0, 4.0, 10.0}) {
    const int P = s.ValueToPixel(v);
    const auto runs = RedRuns(s.Screen(), P - h / 2, P - h / 2 + h);
    ASSERT_EQ(runs.size(), 1u) << v;
    EXPECT_EQ(runs[0].second, A - 8) << v;
    const std::string text = v == 4 ? "a much longer label" : v == 0 ? "0.0" : "10.0";
    EXPECT_EQ(runs[0].first, A - 8 - c.TextWidth(text)) << v;
    EXPECT_EQ(Px(runs[0].first, P - h / 2), clRed);
    EXPECT_NE(Px(runs[0].first, P - h / 2 - 1), clRed);
  }
  // Ticks run 6 pixels to the left of the line.
  const int P = s.ValueToPixel(4);
  EXPECT_EQ(Px(A - 5, P), clBlack);
  EXPECT_NE(Px(A - 6, P), clBlack);
}

TEST_F(ScaleFixture, TransparentEmbeddedScaleDrawsOnlyItsAxis) {
  TBitmap page(400, 200);
  page.Fill(clWhite);
  s.SetBounds(0, 0, 400, 100);
  s.SetTransparent(true);
  s.SetEmbedded(true);
  s.SetScaleType(TScaleType::sctXT);
  s.SetCaption("metres");
  s.SetTarget(&page.Canvas(), 0, 50);
  TCanvas* drawnOn = nullptr;
  s.OnAfterScaleRendered = [&](TObject*, TCanvas& c) { drawnOn = &c; };
  s.RenderNow();
  EXPECT_EQ(drawnOn, &page.Canvas());
  // Axis line at y = 50 + MarginTop; ticks, labels and caption below it within 40 rows.
  for (int x = 20; x < 380; ++x) EXPECT_EQ(page.Canvas().Pixel(x, 70), clBlack) << x;
  int ink = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) {
      if (page.Canvas().Pixel(x, y) == clWhite) continue;
      ++ink;
      EXPECT_TRUE(y >= 70 && y < 110) << x << "," << y;
    }
  EXPECT_GT(ink, 400);
}

TEST_F(ScaleFixture, PrinterCanvasKeepsThePointSize) {
  TBitmap page(200, 200);
  page.Canvas().SetDevice(true, 600);
  TFont f;
  f.SetSize(10);
  s.SetFont(f);
  s.SetTransparent(true);
  s.SetTarget(&page.Canvas());
  s.RenderNow();
  EXPECT_EQ(page.Canvas().Font.Height, 83);  // 10 points at 600 pixels per inch
  // An opaque scale draws into its own image first, with the printer's font size as well.
  int height = 0;
  s.OnAfterScaleRendered = [&](TObject*, TCanvas& c) { height = c.Font.Height; };
  s.SetTransparent(false);
  s.RenderNow();
  EXPECT_EQ(height, 83);
}

TEST_F(ScaleFixture, EventOrderFollowsTheFamily) {
  std::vector<std::string> seq;
  s.OnScaleTickDrawn = [&](TObject*, TCanvas&, TScaleType, double v, int, int) {
    seq.push_back("tick " + std::to_string(static_cast<int>(v)));
  };
  s.OnBeforeTickLabel = [&](TObject*, TScaleType, double v, std::string&) {
    seq.push_back("label " + std::to_string(static_cast<int>(v)));
  };
  s.SetShortTicks(false);
  s.SetRange(0, 20);
  s.SetMinTicks(2);
  s.RenderNow();  // horizontal linear: label first
  EXPECT_THAT(seq, ElementsAre("label 0", "tick 0", "label 10", "tick 10", "label 20", "tick 20"));
  seq.clear();
  s.SetScaleType(TScaleType::sctYL);
  s.RenderNow();  // vertical linear: tick first
  EXPECT_THAT(seq, ElementsAre("tick 0", "label 0", "tick 10", "label 10", "tick 20", "label 20"));

  // Horizontal logarithmic without short ticks: no intermediate ticks and no events for them.
  seq.clear();
  s.SetScaleType(TScaleType::sctXB);
  s.SetRange(1, 100);
  s.SetLogarithmic(true);
  s.SetMinTicks(5);
  s.RenderNow();
  EXPECT_THAT(seq, ElementsAre("tick 1", "label 1", "tick 2", "label 2", "tick 5", "label 5", "tick 10",
                               "label 10", "tick 20", "label 20", "tick 50", "label 50", "tick 100",
                               "label 100"));
}

TEST_F(ScaleFixture, CalendarMessageCentredOnTheRange) {
  s.SetBounds(0, 0, 400, 80);
  s.SetLabelType(TFigType::ftDateTime);
  s.SetRange(45001, 45000);  // reversed: invalid
  s.RenderNow();
  EXPECT_EQ(s.NumTicks(), 0);
  TCanvas& c = s.Screen().Canvas();
  c.Font = s.Font();
  const int w = c.TextWidth("invalid DateTime scale"), h = c.TextHeight("T");
  const int M = s.ValueToPixel(45000.5), left = M - w / 2, top = 59 + 7;
  int ink = 0;
  for (int y = 21; y < 78; ++y)
    for (int x = 2; x < 398; ++x) {
      if (Px(x, y) == Face || y == 59) continue;
      ++ink;
      EXPECT_TRUE(x >= left && x < left + w && y >= top && y < top + h) << x << "," << y;
    }
  EXPECT_GT(ink, 30);
}

TEST_F(ScaleFixture, Mapping) {
  s.SetBounds(0, 0, 100, 300);
  s.SetScaleType(TScaleType::sctYL);
  s.SetRange(0, 10);
  EXPECT_EQ(s.ValueToPixel(10), 20);
  EXPECT_EQ(s.ValueToPixel(0), 279);
  EXPECT_NEAR(s.PixelToValue(s.ValueToPixel(2.5)), 2.5, 0.05);
  EXPECT_EQ(s.ValueToPixel(1e300), -2147483647);
  EXPECT_EQ(s.ValueToPixel(-1e300), 2147483647);
  EXPECT_EQ(s.ValueToPixel(std::nan("")), 0);

  s.SetRange(1, 1000);
  s.SetLogarithmic(true);
  EXPECT_EQ(s.ValueToPixel(1000), 20);
  EXPECT_EQ(s.ValueToPixel(1), 279);
  EXPECT_EQ(s.ValueToPixel(0), 0);  // at or below 1e-100
  EXPECT_NEAR(s.PixelToValue(s.ValueToPixel(100)), 100, 3);

  s.SetMarginTop(280);  // no room: everything maps to the middle
  EXPECT_EQ(s.Factor(), 0);
  EXPECT_EQ(s.Offset(), 150);
}

TEST_F(ScaleFixture, SettersCorrectSilently) {
  s.SetRange(0, 100);
  s.SetRangeLow(100);
  EXPECT_EQ(s.RangeHigh(), 101);
  s.SetRangeHigh(5);
  s.SetRangeHigh(100);
  s.SetRange(7, 7);
  EXPECT_EQ(s.RangeLow(), 7);
  EXPECT_EQ(s.RangeHigh(), 8);
  s.SetRangeLow(1e300);
  s.SetRangeHigh(1e300);
  EXPECT_NE(s.RangeLow(), s.RangeHigh());  // kept apart where + 1 vanishes

  const struct { int in, dec, ticks; } clamp[] = {{-9, -3, 2}, {0, 0, 0}, {1, 1, 2}, {20, 12, 10}, {5, 5, 5}};
  for (auto c : clamp) {
    s.SetDecPlaces(c.in);
    s.SetMinTicks(c.in);
    EXPECT_EQ(s.DecPlaces(), c.dec);
    EXPECT_EQ(s.MinTicks(), c.ticks);
  }
  s.SetLabelType(TFigType::ftTime);
  EXPECT_EQ(s.DecPlaces(), 4);
  s.SetRange(1, 10);
  s.SetLogarithmic(true);
  s.SetLabelType(TFigType::ftDateTime);
  EXPECT_FALSE(s.Logarithmic());

  // A scale never loaded accepts any value; after loading the range must allow it.
  s.SetLabelType(TFigType::ftNum);
  s.SetRange(0, 100);
  s.SetLogarithmic(true);
  EXPECT_TRUE(s.Logarithmic());
  s.SetLogarithmic(false);
  s.BeginLoading();
  s.Loaded();
  s.SetLogarithmic(true);
  EXPECT_FALSE(s.Logarithmic());
  s.SetRange(1e-100, 100);
  s.SetLogarithmic(true);
  EXPECT_TRUE(s.Logarithmic());
}

TEST(DragRange, PanZoomAndZoomDrag) {
  const TDragGeometry g;  // 400 x 400, margins 20: H = 360
  struct Case {
    TMouseActMode a;
    bool vertical, log;
    int x, y, x0, y0;
    double lo, hi, wantLo, wantHi;
  };
  const Case cases[] = {
      {TMouseActMode::maPan, false, false, 236, 0, 200, 0, 0, 100, -10, 90},
      {TMouseActMode::maPan, false, true, 20, 0, 200, 0, 1, 100, 10, 1000},
      {TMouseActMode::maPan, true, false, 0, 236, 0, 200, 0, 100, 10, 110},
      {TMouseActMode::maZoom, false, false, 200, 0, 290, 0, 0, 100, 0, 150},
      {TMouseActMode::maZoom, false, false, 200, 0, 110, 0, 0, 100, -50, 100},  // left half: high stays
      // Vertical: the lower half moves the low end (the value 25 at y0 = 290 follows to y = 200),
      // the upper half the high end (75 at y0 = 110).
      {TMouseActMode::maZoom, true, false, 0, 200, 0, 290, 0, 100, -50, 100},
      {TMouseActMode::maZoom, true, false, 0, 200, 0, 110, 0, 100, 0, 150},
      // Logarithmic 1..100 (gm = j = 10), a quarter of the axis: one decade and a quarter.
      {TMouseActMode::maZoom, false, true, 200, 0, 290, 0, 1, 100, 1, std::pow(10.0, 2.25)},
      {TMouseActMode::maZoom, false, true, 200, 0, 110, 0, 1, 100, std::pow(10.0, -0.25), 100},
      {TMouseActMode::maZoom, true, true, 0, 200, 0, 290, 1, 100, std::pow(10.0, -0.25), 100},
      {TMouseActMode::maZoom, true, true, 0, 200, 0, 110, 1, 100, 1, std::pow(10.0, 2.25)},
      {TMouseActMode::maZoomDrag, false, false, 100, 0, 300, 0, 0, 100, -25, 125},
      {TMouseActMode::maZoomDrag, false, false, 300, 0, 100, 0, 0, 100, 25, 75},
      // Vertically, moving down by half the control's height widens the range by half.
      {TMouseActMode::maZoomDrag, true, false, 0, 300, 0, 100, 0, 100, -25, 125},
      {TMouseActMode::maZoomDrag, true, false, 0, 100, 0, 300, 0, 100, 25, 75},
      {TMouseActMode::maZoomDrag, false, true, 100, 0, 300, 0, 1, 100, std::pow(10.0, -0.5), std::pow(10.0, 2.5)},
      {TMouseActMode::maZoomDrag, false, true, 300, 0, 100, 0, 1, 100, std::pow(10.0, 0.5), std::pow(10.0, 1.5)},
  };
  for (const Case& c : cases) {
    double lo = 0, hi = 0;
    ASSERT_TRUE(DragRange(c.a, c.vertical, c.log, g, c.x, c.y, c.x0, c.y0, c.lo, c.hi, c.lo, c.hi, lo, hi));
    EXPECT_NEAR(lo, c.wantLo, 1e-9) << static_cast<int>(c.a) << " " << c.x << "," << c.y;
    EXPECT_NEAR(hi, c.wantHi, 1e-9) << static_cast<int>(c.a) << " " << c.x << "," << c.y;
  }
  double lo = 3, hi = 4;
  EXPECT_FALSE(DragRange(TMouseActMode::maNone, false, false, g, 1, 1, 2, 2, 0, 1, 0, 1, lo, hi));
  // A zoom that would divide by zero changes nothing.
  EXPECT_FALSE(DragRange(TMouseActMode::maZoom, false, false, g, 20, 0, 300, 0, 0, 1, 0, 1, lo, hi));
  EXPECT_EQ(lo, 3);
}

TEST_F(ScaleFixture, MouseDragPansAndDoubleClickToggles) {
  s.SetRange(0, 100);
  s.SetMouseAction(TMouseActMode::maPan);
  int zoomPans = 0, moves = 0;
  s.OnZoomPan = [&](TObject*) { ++zoomPans; };
  s.OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
  const TShiftState left{ssLeft};
  s.DispatchMouseMove(left, 200, 200);  // starts the drag
  s.DispatchMouseMove(left, 10, 200);   // outside the axis span: does not count
  s.DispatchMouseMove(left, 236, 200);
  EXPECT_EQ(moves, 3);
  EXPECT_EQ(zoomPans, 1);
  EXPECT_NEAR(s.RangeLow(), -10, 1e-9);
  EXPECT_NEAR(s.RangeHigh(), 90, 1e-9);
  s.DispatchMouseUp(mbLeft, {}, 236, 200);
  s.DispatchMouseMove(left, 300, 200);  // a new drag starts here
  EXPECT_EQ(zoomPans, 1);

  s.DispatchDblClick(mbLeft, {}, 5, 5);
  EXPECT_EQ(s.MouseAction(), TMouseActMode::maZoom);
  s.DispatchDblClick(mbLeft, {}, 5, 5);
  EXPECT_EQ(s.MouseAction(), TMouseActMode::maPan);
  s.SetMouseAction(TMouseActMode::maNone);
  s.DispatchDblClick(mbLeft, {}, 5, 5);
  EXPECT_EQ(s.MouseAction(), TMouseActMode::maNone);
}

TEST_F(ScaleFixture, AssignAndResetDefaults) {
  TScale t(nullptr, &host);
  t.SetRange(-5, 5);
  t.SetScaleType(TScaleType::sctYR);
  t.SetCaption("volts");
  t.SetDecPlaces(3);
  t.DateFormat().SetDateSeparator('/');
  t.OnBeforeTickLabel = [](TObject*, TScaleType, double, std::string&) {};
  t.RenderNow();
  int changes = 0;
  s.DateFormat().OnChange = [&](TObject*) { ++changes; };
  s.Assign(t);
  EXPECT_EQ(s.RangeLow(), -5);
  EXPECT_EQ(s.ScaleType(), TScaleType::sctYR);
  EXPECT_EQ(s.Caption(), "volts");
  EXPECT_EQ(s.DecPlaces(), 3);
  EXPECT_EQ(s.DateFormat().DateSeparator(), '/');
  EXPECT_EQ(s.NumTicks(), t.NumTicks());
  EXPECT_EQ(s.Factor(), t.Factor());
  EXPECT_TRUE(s.OnBeforeTickLabel);
  s.DateFormat().SetDateSeparator('.');  // our own handler is kept
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(s.Assign(t.DateFormat()), EAssignError);

  s.ResetDefaults();
  EXPECT_EQ(s.RangeLow(), 0);
  EXPECT_EQ(s.RangeHigh(), 100);
  EXPECT_EQ(s.ScaleType(), TScaleType::sctXB);
  EXPECT_EQ(s.Caption(), "");
  EXPECT_EQ(s.DecPlaces(), -2);
  EXPECT_EQ(s.DateFormat().DateSeparator(), '-');
  EXPECT_EQ(s.DateFormat().DateForTime(), TDateForTime::dtOnePerDay);
  EXPECT_EQ(s.NumTicks(), 0);
  EXPECT_DOUBLE_EQ(s.Factor(), 3.59);
}

}  // namespace
}  // namespace zyl

namespace zyl {
namespace {

TEST(ScaleLifecycle, PaintsOnceItsWindowExistsOrOnDemand) {
  TTestHost host;
  TScale s(nullptr, &host);
  s.SetRange(0, 50);
  s.SetCaption("x");
  EXPECT_EQ(host.Presents, 0);  // suppressed until the window exists
  s.CreateHandle();
  EXPECT_FALSE(s.PaintSuppressed());
  const int presents = host.Presents;
  EXPECT_GT(presents, 0);
  EXPECT_EQ(s.NumTicks(), 26);  // horizontal with short ticks: only the short series (every 2) is recorded
  EXPECT_EQ(s.GetTickPos(1), 0);
  EXPECT_EQ(s.GetTickPos(0), 0);
  EXPECT_EQ(s.GetTickPos(26), 50);
  EXPECT_EQ(s.GetTickPos(27), 0);
  s.SetMinTicks(5);  // an opaque scale repaints at once
  EXPECT_EQ(host.Presents, presents + 1);

  // A host's scale draws its opaque image at the origin it was given.
  TScale e(nullptr, &host);
  TBitmap page(300, 200);
  page.Fill(clWhite);
  e.SetBounds(0, 0, 100, 50);
  e.SetColorBackGnd(clYellow);
  e.SetTarget(&page.Canvas(), 150, 120);
  e.SetEmbedded(true);  // still suppressed: nothing yet
  EXPECT_EQ(page.Canvas().Pixel(200, 140), clWhite);
  e.RenderNow();
  EXPECT_TRUE(e.PaintSuppressed());
  EXPECT_EQ(page.Canvas().Pixel(155, 125), clYellow);
  EXPECT_EQ(page.Canvas().Pixel(149, 125), clWhite);
  EXPECT_EQ(page.Canvas().Pixel(155, 119), clWhite);
}

}  // namespace
}  // namespace zyl
