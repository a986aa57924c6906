// The chart's mouse interaction driven through the test host: ranges, events, xor bands on the
// screen bitmap, cursors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/cursors.hpp"
#include "chart/rorovi.hpp"
#include "platform/host.hpp"

namespace zyl {
namespace {

using enum TMouseActMode;

// A 270 x 260 chart whose chart area is 200 x 200 pixels (x 50..250, y 20..220), showing 0..10 on
// both axes of layer 1; the other layers are hidden so that every layer loop sees one layer.
class ChartMouse : public ::testing::Test {
protected:
  ChartMouse() {
    chart.SetBounds(0, 0, 270, 260);
    chart.CreateHandle();
    for (int n = 2; n <= NumLayers; ++n) chart.SetLayerVisible(n, false);
    chart.SetRange(1, 0, 0, 10, 10);
    chart.OnZoomPan = [this](TObject*) { ++zoomPans; };
  }

  void Down(int x, int y, TMouseButton b = mbLeft) { chart.DispatchMouseDown(b, {}, x, y); }
  void Move(int x, int y, bool held = true) {
    TShiftState s;
    if (held) s.Include(ssLeft);
    chart.DispatchMouseMove(s, x, y);
  }
  void Up(int x, int y, TMouseButton b = mbLeft) { chart.DispatchMouseUp(b, {}, x, y); }
  // Press, moves with the left button held, release at the last point.
  void Drag(std::vector<TPoint> path, TMouseButton b = mbLeft) {
    Down(path.front().X, path.front().Y, b);
    for (TPoint p : path) Move(p.X, p.Y);
    Up(path.back().X, path.back().Y, b);
  }

  std::vector<double> Ranges(int n = 1) {
    return {chart.ScaleX(n).RangeLow(), chart.ScaleX(n).RangeHigh(), chart.ScaleY(n).RangeLow(),
            chart.ScaleY(n).RangeHigh()};
  }
  TTestHost host;
  TROrovi chart{nullptr, &host};
  int zoomPans = 0;
};

void ExpectRanges(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "range end " << i;
}

// ---- Pan family and zoom drag ----

TEST_F(ChartMouse, PanStartsAtTheFirstMoveAndFollowsTheStartState) {
  chart.SetMouseAction(maPan);
  Down(100, 100);
  Move(100, 100);  // records the start, changes nothing
  ExpectRanges(Ranges(), {0, 10, 0, 10});
  EXPECT_EQ(zoomPans, 0);
  const int presents = host.Presents;
  Move(110, 100);  // 10 pixels of 200 = 0.5 to the right: the picture follows
  ExpectRanges(Ranges(), {-0.5, 9.5, 0, 10});
  EXPECT_EQ(host.Presents, presents + 1);  // one repaint per step
  Move(120, 110);  // relative to the start, not to the previous move
  ExpectRanges(Ranges(), {-1, 9, 0.5, 10.5});
  EXPECT_EQ(zoomPans, 2);  // once per move that pans
  const int history = chart.RangeHistoryIndex();
  Up(120, 110);
  EXPECT_EQ(chart.RangeHistoryIndex(), history % RangeHistorySize + 1);
  Move(150, 150, false);  // no button: no drag
  ExpectRanges(Ranges(), {-1, 9, 0.5, 10.5});
}

TEST_F(ChartMouse, PanDirectionsGridAndLogarithmicAxes) {
  struct Case {
    TMouseActMode action;
    double x0, x1;  // start range of both axes
    bool logX;
    TPoint from, to;
    std::vector<double> want;
  };
  const Case cases[] = {
      {maPanHoriz, 0, 10, false, {100, 100}, {120, 120}, {-1, 9, 0, 10}},
      {maPanVert, 0, 10, false, {100, 100}, {120, 120}, {0, 10, 1, 11}},
      // dx = 0.7 on 0.2..5.2: the low end -0.5 truncates to 0 and the width stays.
      {maPanGrid, 0.2, 5.2, false, {100, 100}, {128, 100}, {0, 5, 0, 5}},
      // Half the area to the left on 1..100: a factor of 10.
      {maPan, 1, 100, true, {200, 100}, {100, 100}, {10, 1000, 1, 100}},
      // maPanGrid leaves layers with a logarithmic axis alone.
      {maPanGrid, 1, 100, true, {200, 100}, {100, 100}, {1, 100, 1, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    chart.ScaleX(1).SetLogarithmic(false);
    chart.SetRange(1, c.x0, c.x0, c.x1, c.x1);
    chart.ScaleX(1).SetLogarithmic(c.logX);
    chart.SetMouseAction(c.action);
    Drag({c.from, c.to});
    ExpectRanges(Ranges(), c.want);
  }
}

TEST_F(ChartMouse, ZoomDragScalesAboutTheMiddleByControlSize) {
  chart.SetMouseAction(maZoomDrag);
  Down(100, 100);
  Move(100, 100);
  Move(127, 126);  // 27 of 270 pixels right zooms x in by 10 %, 26 of 260 down zooms y out by 10 %
  ExpectRanges(Ranges(), {0.5, 9.5, -0.5, 10.5});
  Up(127, 126);
}

// ---- Bands ----

TEST_F(ChartMouse, ZoomWindowDirections) {
  struct Case {
    TMouseActMode action;
    TPoint from, to;
    std::vector<double> want;
    bool xDescending = false;  // x from 10 at the left to 0 at the right
  };
  // Pixel x 60 is world 0.5 (9.5 descending), x 160 is 5.5 (4.5); pixel y 200 is world 1, y 100 is 6.
  const Case cases[] = {
      {maZoomWind, {60, 200}, {160, 100}, {0.5, 5.5, 1, 6}},     // lower left to upper right
      {maZoomWind, {60, 100}, {160, 200}, {0.5, 5.5, 6, 1}},     // upper left to lower right: y reversed
      {maZoomWind, {160, 100}, {60, 200}, {5.5, 0.5, 6, 1}},     // right to left reverses x too
      {maZoomWindPos, {60, 100}, {160, 200}, {0.5, 5.5, 1, 6}},  // always the axis direction
      {maZoomWindPos, {160, 200}, {60, 100}, {0.5, 5.5, 1, 6}},
      {maZoomWindPos, {160, 200}, {60, 100}, {9.5, 4.5, 1, 6}, true},  // a descending axis stays so
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.X * 1000 + c.from.Y);
    chart.SetRange(1, c.xDescending ? 10 : 0, 0, c.xDescending ? 0 : 10, 10);
    chart.SetMouseAction(c.action);
    zoomPans = 0;
    const int history = chart.RangeHistoryIndex();
    Drag({c.from, {110, 150}, c.to});
    ExpectRanges(Ranges(), c.want);
    EXPECT_EQ(zoomPans, 1);
    EXPECT_NE(chart.RangeHistoryIndex(), history);
  }
}

TEST_F(ChartMouse, BandIsXorOnTheScreenAndErasedExactly) {
  chart.SetMouseAction(maZoomWind);
  const TBitmap before = chart.Screen();
  Down(60, 60);
  Move(70, 80);
  Move(100, 120);
  // Only the outline of the latest rectangle differs, inverted.
  const TBitmap& s = chart.Screen();
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const bool rows = x >= 60 && x < 100 && (y == 60 || y == 119);
      const bool columns = y >= 60 && y < 120 && (x == 60 || x == 99);
      const bool outline = rows || columns;
      const std::uint32_t want = outline ? before.ScanLine(y)[x] ^ 0xFFFFFFu : before.ScanLine(y)[x];
      ASSERT_EQ(s.ScanLine(y)[x], want) << x << "," << y;
    }
  Up(100, 120, mbRight);  // cancelled: erased, nothing else
  EXPECT_TRUE(chart.Screen() == before);
  ExpectRanges(Ranges(), {0, 10, 0, 10});
}

TEST_F(ChartMouse, ZeroSizeBandChangesAndRaisesNothing) {
  for (TMouseActMode a : {maRubberBand, maZoomWind, maSelectRect}) {
    SCOPED_TRACE(static_cast<int>(a));
    chart.SetMouseAction(a);
    int events = 0;
    chart.OnZoomPan = [&](TObject*) { ++events; };
    chart.OnRubberBand = chart.OnSelectRect = [&](TObject*, int, double, double, double, double) { ++events; };
    const TBitmap before = chart.Screen();
    const int history = chart.RangeHistoryIndex();
    Drag({{60, 100}, {160, 100}});  // no height
    Drag({{60, 100}, {60, 180}});   // no width
    EXPECT_EQ(events, 0);
    EXPECT_EQ(chart.RangeHistoryIndex(), history);
    ExpectRanges(Ranges(), {0, 10, 0, 10});
    EXPECT_TRUE(chart.Screen() == before);  // the line or empty box is gone as well
  }
}

TEST_F(ChartMouse, RubberBandAndSelectRectReportWorldCorners) {
  struct Got {
    int layer;
    double x1, y1, x2, y2;
  };
  std::vector<Got> got;
  chart.OnRubberBand = [&](TObject*, int n, double a, double b, double c, double d) { got.push_back({n, a, b, c, d}); };
  chart.OnSelectRect = chart.OnRubberBand;
  chart.SetMouseAction(maRubberBand);
  Drag({{160, 100}, {60, 200}});
  chart.SetMouseAction(maSelectRect);
  Drag({{160, 100}, {60, 200}});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].layer, 1);
  EXPECT_DOUBLE_EQ(got[0].x1, 5.5);  // as dragged
  EXPECT_DOUBLE_EQ(got[0].y1, 6);
  EXPECT_DOUBLE_EQ(got[0].x2, 0.5);
  EXPECT_DOUBLE_EQ(got[0].y2, 1);
  EXPECT_DOUBLE_EQ(got[1].x1, 0.5);  // ordered like the axes
  EXPECT_DOUBLE_EQ(got[1].y1, 1);
  EXPECT_DOUBLE_EQ(got[1].x2, 5.5);
  EXPECT_DOUBLE_EQ(got[1].y2, 6);
  EXPECT_EQ(zoomPans, 2);
  ExpectRanges(Ranges(), {0, 10, 0, 10});
}

TEST_F(ChartMouse, IsometricZoomWindowIsASquare) {
  chart.SetIsometric(true);
  chart.SetRange(1, 0, 0, 10, 10);
  chart.SetMouseAction(maZoomWind);
  ExpectRanges(Ranges(), {0, 10, 0, 10});
  Drag({{60, 200}, {100, 190}});  // 40 pixels right and a little up: a 40-pixel square upwards
  ExpectRanges(Ranges(), {0.5, 2.5, 1, 3});
}

// ---- Crosshairs, labels, trace ----

TEST_F(ChartMouse, CrosshairDragPicksTheNearestAndAsksFirst) {
  // Vertical crosshairs at pixel x 100 (world 2.5) and 180 (world 6.5).
  for (int i : {1, 2}) {
    chart.CrossHair(i).SetLayer(1);
    chart.CrossHair(i).SetMode(TCrossHMode::chVert);
    chart.CrossHair(i).SetPosY(5);
  }
  chart.CrossHair(1).SetPosX(2.5);
  chart.CrossHair(2).SetPosX(6.5);
  chart.SetMouseAction(maDragCrossH);
  std::vector<int> asked;
  bool allow = false;
  chart.OnBeforeCrossHairMove = [&](TObject*, TCrossHair& c, int dx, int dy, bool& Allow) {
    asked.push_back(&c == &chart.CrossHair(2) ? 2 : 1);
    asked.push_back(dx);
    asked.push_back(dy);
    Allow = allow;
  };
  int moved = 0;
  chart.OnCrossHairMove = [&](TObject*, TCrossHair& c) { moved += &c == &chart.CrossHair(2) ? 1 : 100; };
  Drag({{150, 100}, {160, 120}});  // refused: asked at every move, nothing moves
  EXPECT_EQ(asked, (std::vector<int>{2, -30, -20, 2, -20, 0}));
  EXPECT_EQ(moved, 0);
  allow = true;
  Drag({{150, 100}, {160, 120}});  // distance 900 against 2500: the one at 180
  EXPECT_EQ(moved, 1);
  EXPECT_DOUBLE_EQ(chart.CrossHair(2).PosX(), 5.5);
  EXPECT_DOUBLE_EQ(chart.CrossHair(2).PosY(), 5);
  EXPECT_DOUBLE_EQ(chart.CrossHair(1).PosX(), 2.5);
}

TEST_F(ChartMouse, TextLabelDragByAttachMode) {
  using enum TTxtLblAttachMode;
  const TTxtLblAttachMode modes[] = {tlamNone, tlamXOnly, tlamYOnly, tlamBoth};
  for (int i = 1; i <= NumTextLabels; ++i) chart.TextLabel(i).SetMode(TTxtLblMode::tlOff);
  chart.SetMouseAction(maDragLabel);
  int moved = 0;
  chart.OnTextLabelMove = [&](TObject*, TTextLabel& t) { moved += &t == &chart.TextLabel(3) ? 1 : 100; };
  for (TTxtLblAttachMode m : modes) {
    TTextLabel& t = chart.TextLabel(3);
    t.SetMode(TTxtLblMode::tlBox);
    t.SetLayer(1);
    t.SetAttachToData(m);
    // At pixel (100, 120) = world (2.5, 5) in every mode.
    t.SetPosX(m == tlamXOnly || m == tlamBoth ? 2.5 : 100);
    t.SetPosY(m == tlamYOnly || m == tlamBoth ? 5 : 120);
    Drag({{104, 118}, {150, 170}});
    EXPECT_DOUBLE_EQ(t.PosX(), m == tlamXOnly || m == tlamBoth ? 5.0 : 150.0);
    EXPECT_DOUBLE_EQ(t.PosY(), m == tlamYOnly || m == tlamBoth ? 2.5 : 170.0);
  }
  EXPECT_EQ(moved, 4);
}

TEST_F(ChartMouse, TraceStopsAt5000PointsAndPenUpSeparatesStrokes) {
  chart.SetMouseAction(maDrawMTrace);
  const TBitmap before = chart.Screen();
  Drag({{60, 60}, {100, 60}});
  ASSERT_EQ(chart.MouseTrace().size(), 2u);
  EXPECT_EQ(chart.MouseTrace()[0].Flags, 2);  // inverting
  EXPECT_EQ(chart.MouseTrace()[1].Flags, 3);  // and pen up after the stroke
  EXPECT_DOUBLE_EQ(chart.MouseTrace()[1].X, 2.5);
  EXPECT_EQ(chart.Screen().ScanLine(60)[80], before.ScanLine(60)[80] ^ 0xFFFFFFu);  // drawn in xor
  Drag({{100, 100}, {300, 300}});  // the next stroke is clamped into the chart area, unconnected
  EXPECT_DOUBLE_EQ(chart.MouseTrace()[3].X, 10);
  EXPECT_DOUBLE_EQ(chart.MouseTrace()[3].Y, 0);
  EXPECT_EQ(chart.Screen().ScanLine(80)[100], before.ScanLine(80)[100]);  // no line from (100, 60)

  Down(60, 60);
  for (int i = 0; i < MaxMouseTrace; ++i) Move(60 + i % 100, 60 + i % 77);
  Up(60, 60);
  EXPECT_EQ(chart.MouseTrace().size(), static_cast<std::size_t>(MaxMouseTrace));
  chart.ClearItems();
  Drag({{70, 70}});
  EXPECT_EQ(chart.MouseTrace().size(), 1u);
}

// ---- Axes ----

TEST_F(ChartMouse, AxisDragsThroughTheAxisRule) {
  chart.ScaleX(1).SetMouseAction(maPan);
  chart.ScaleY(1).SetMouseAction(maZoom);
  // The bottom axis band is 220 < y < 260 (hit test), the left one 0 < x < 50.
  Drag({{100, 230}, {136, 230}});  // 36 of 200 pixels: 1.8
  ExpectRanges(Ranges(), {-1.8, 8.2, 0, 10});
  EXPECT_EQ(zoomPans, 1);
  // Grabbed at y 170 (world 2.5, lower half: the high end stays) and pulled to 195.
  Drag({{25, 170}, {25, 195}});
  ExpectRanges(Ranges(), {-1.8, 8.2, 10 - 10.0 * 150 / 175, 10});
  // An axis without an action stays.
  chart.ScaleX(1).SetMouseAction(maNone);
  Drag({{100, 230}, {136, 230}});
  ExpectRanges(Ranges(), {-1.8, 8.2, 10 - 10.0 * 150 / 175, 10});
  EXPECT_EQ(zoomPans, 2);
}

TEST_F(ChartMouse, DoubleClickOnAnAxisTogglesPanAndZoomAndSwallowsTheRelease) {
  std::vector<std::string> log;
  chart.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("down"); };
  chart.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
  chart.OnDblClick = [&](TObject*) { log.push_back("dblclick"); };
  chart.ScaleX(1).SetMouseAction(maPan);
  auto doubleClick = [&](int x, int y) {
    Move(x, y, false);
    Down(x, y);
    Up(x, y);
    chart.DispatchDblClick(mbLeft, {}, x, y);
    Up(x, y);
  };
  doubleClick(100, 230);
  EXPECT_EQ(chart.ScaleX(1).MouseAction(), maZoom);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "dblclick"}));
  doubleClick(100, 230);
  EXPECT_EQ(chart.ScaleX(1).MouseAction(), maPan);
  chart.ScaleY(1).SetMouseAction(maRubberBand);
  doubleClick(25, 100);  // other actions stay
  EXPECT_EQ(chart.ScaleY(1).MouseAction(), maRubberBand);
  log.clear();
  Down(100, 100);
  Up(100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));  // the swallowing is over
}

// ---- Events, pick, keys, cursors ----

TEST_F(ChartMouse, MoveEventsInOrderWithReentryGuard) {
  std::vector<std::string> log;
  chart.OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
    log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  };
  chart.OnMouseMoveInChart = [&](TObject*, bool in, TShiftState, double wx, double wy) {
    log.push_back(std::string(in ? "in " : "out ") + std::to_string(wx) + "," + std::to_string(wy));
    chart.DispatchMouseMove({}, 1, 1);  // a handler that processes pending input
  };
  Move(150, 120, false);
  Move(10, 240, false);
  EXPECT_EQ(log, (std::vector<std::string>{"move 150,120", "in 5.000000,5.000000", "move 10,240",
                                           "out -2.000000,-1.000000"}));
  EXPECT_DOUBLE_EQ(chart.MouseWorldX(), 5);  // the last position inside the chart area
  EXPECT_DOUBLE_EQ(chart.MouseWorldY(), 5);
}

TEST_F(ChartMouse, RectanglePick) {
  const TBitmap before = chart.Screen();
  EXPECT_EQ(chart.RectPickState(), TRectPickState::rpIdle);
  Drag({{60, 60}, {90, 90}});  // not armed: nothing
  EXPECT_EQ(chart.RectPickState(), TRectPickState::rpIdle);
  chart.ArmRectPick();
  Down(60, 60, mbMiddle);
  EXPECT_EQ(chart.RectPickState(), TRectPickState::rpDragging);
  Move(300, 10, false);  // clamped into the chart area
  EXPECT_EQ(chart.RectPickCorner2().X, 250);
  EXPECT_EQ(chart.RectPickCorner2().Y, 20);
  EXPECT_FALSE(chart.Screen() == before);
  Up(300, 10, mbMiddle);
  EXPECT_EQ(chart.RectPickState(), TRectPickState::rpDone);
  EXPECT_EQ(chart.RectPickCorner1().X, 60);
  EXPECT_EQ(chart.RectPickEnd().X, 300);
  EXPECT_EQ(chart.RectPickEnd().Y, 10);
  EXPECT_TRUE(chart.Screen() == before);
  // The right button cancels when armed and while dragging.
  chart.ArmRectPick();
  Down(60, 60, mbRight);
  EXPECT_EQ(chart.RectPickState(), TRectPickState::rpIdle);
  chart.ArmRectPick();
  Down(60, 60);
  Move(80, 80);
  Up(80, 80, mbRight);
  EXPECT_EQ(chart.RectPickState(), TRectPickState::rpIdle);
  EXPECT_TRUE(chart.Screen() == before);
}

TEST_F(ChartMouse, CursorsAreRegisteredAndFollowTheAction) {
  for (TCursor id = 1; id <= 4; ++id) {
    EXPECT_EQ(host.LoadedCursors[id], ChartCursorName(id));
    const TCursorImage* image = FindCursorResource(ChartCursorName(id));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 32);
    EXPECT_EQ(image->Height(), 32);
    EXPECT_NE(image->Pixel(image->HotX(), image->HotY()), TCursorImage::TPixel::Transparent);
  }
  struct Case {
    TMouseActMode action;
    TCursor inside;
  };
  const Case cases[] = {{maNone, crCross},
                        {maPan, crChartHand},
                        {maPanGrid, crChartHand},
                        {maZoomWind, crChartZoomWindow},
                        {maZoomDrag, crChartZoomDrag},
                        {maZoomWindPos, crChartZoomAtPos},
                        {maSelectRect, crDefault}};
  for (const Case& c : cases) {
    chart.SetMouseAction(c.action);
    chart.SetMouseCursorFixed(true);  // the default: always the platform's cursor
    Move(150, 120, false);
    EXPECT_EQ(host.Cursor(), crDefault);
    chart.SetMouseCursorFixed(false);
    Move(150, 120, false);
    EXPECT_EQ(host.Cursor(), c.inside);
    Move(10, 10, false);
    EXPECT_EQ(host.Cursor(), crDefault);
  }
  chart.SetMouseAction(maPan);
  Move(150, 120, false);
  chart.DispatchMouseLeave();  // no chart cursor over other controls
  EXPECT_EQ(host.Cursor(), crDefault);
  chart.SetMouseAction(maRotate);  // leaves the cursor alone
  host.SetCursor(crChartZoomDrag);
  Move(150, 120, false);
  EXPECT_EQ(host.Cursor(), crChartZoomDrag);
}

TEST_F(ChartMouse, CopyTakesTheWheelSwitchAndTheMouseEvents) {
  chart.SetMouseWheelZoom(true);
  chart.SetMouseAction(maPan);
  TROrovi copy{nullptr, &host};
  copy.Assign(chart);
  EXPECT_TRUE(copy.MouseWheelZoom());
  EXPECT_EQ(copy.MouseAction(), maPan);
  ASSERT_TRUE(copy.OnZoomPan);
  copy.OnZoomPan(&copy);
  EXPECT_EQ(zoomPans, 1);
}

TEST_F(ChartMouse, DialogKeysAreArrowsAndTab) {
  EXPECT_EQ(chart.WantedDialogKeys(), (TDialogKeys{TDialogKey::dkArrows, TDialogKey::dkTab}));
}

TEST_F(ChartMouse, WheelZoomAndHistoryKeyOnlyWhenSwitchedOn) {
  chart.SetMouseAction(maPan);
  chart.SetFocus();
  chart.DispatchMouseWheel({}, 120, 150, 120);
  chart.DispatchKeyDown(VK_BACK, {});
  ExpectRanges(Ranges(), {0, 10, 0, 10});
  EXPECT_EQ(zoomPans, 0);

  chart.SetMouseWheelZoom(true);
  chart.DispatchMouseWheel({}, 120, 100, 120);  // at world (2.5, 5): 10 % narrower about it
  ExpectRanges(Ranges(), {0.25, 9.25, 0.5, 9.5});
  EXPECT_EQ(zoomPans, 1);
  chart.DispatchMouseWheel({}, 120, 10, 10);  // outside the chart area
  EXPECT_EQ(zoomPans, 1);
  Drag({{150, 120}, {170, 120}});  // a pan after the zoom
  ExpectRanges(Ranges(), {-0.65, 8.35, 0.5, 9.5});
  chart.DispatchKeyDown(VK_BACK, {});
  ExpectRanges(Ranges(), {0.25, 9.25, 0.5, 9.5});  // back to before the pan
  chart.DispatchKeyDown(VK_BACK, {});
  ExpectRanges(Ranges(), {0, 10, 0, 10});  // and before the zoom
  chart.DispatchMouseWheel({}, -120, 150, 120);
  host.SetFocus(nullptr);
  chart.DispatchKeyDown(VK_BACK, {});  // without the focus the key does nothing
  ExpectRanges(Ranges(), {-5.0 / 9, 10 + 5.0 / 9, -5.0 / 9, 10 + 5.0 / 9});

  chart.SetMouseAction(maZoomWind);  // other actions leave the wheel alone
  chart.DispatchMouseWheel({}, -120, 150, 120);
  ExpectRanges(Ranges(), {-5.0 / 9, 10 + 5.0 / 9, -5.0 / 9, 10 + 5.0 / 9});
}

}  // namespace
}  // namespace zyl
