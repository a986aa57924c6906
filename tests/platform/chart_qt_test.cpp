// A chart in the Qt host, driven with real Qt mouse events on the offscreen platform; the host
// on screens of high density; a chart in a layout that is resized.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "chart/rorovi.hpp"
#include "platform/qt/qthost.hpp"
#include "platform/qt/sketch.hpp"
#include "platform/qt_app.hpp"

namespace zyl {
namespace {

// The offscreen platform of this executable has four screens side by side, with device pixel
// ratios 1 (the primary one, where widgets open), 2, 3 and 2.5. It is set up before the
// QApplication exists; on any other platform the tests that need the screens are skipped.
struct TTestScreen {
  const char* Name;
  int X;
  double Ratio;
};
constexpr TTestScreen TestScreens[] = {{"one", 0, 1.0}, {"two", 2000, 2.0}, {"three", 4000, 3.0}, {"twohalf", 6000, 2.5}};

const bool ScreensConfigured = [] {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && platform != "offscreen") return false;
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("zyl_chart_qt_screens_" + std::to_string(getpid()) + ".json")).string();
  std::ofstream json(path);
  json << "{\"screens\": [";
  for (const TTestScreen& s : TestScreens)
    json << (s.X == 0 ? "" : ",") << "{\"name\": \"" << s.Name << "\", \"x\": " << s.X
         << ", \"y\": 0, \"width\": 1600, \"height\": 1200, \"logicalDpi\": 96, \"dpr\": " << s.Ratio << "}";
  json << "]}\n";
  if (!json.flush()) return false;
  std::atexit([] { std::filesystem::remove(path); });
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path.c_str());
  return true;
}();

// Opens Widget on the test screen of ratio Ratio; false when there is no such screen.
bool ShowOnScreen(QWidget& Widget, double Ratio) {
  for (const TTestScreen& t : TestScreens)
    for (QScreen* s : QGuiApplication::screens())
      if (t.Ratio == Ratio && s->name() == t.Name && s->devicePixelRatio() == Ratio) {
        Widget.move(s->geometry().topLeft() + QPoint(20, 20));
        Widget.show();
        return QTest::qWaitForWindowExposed(&Widget) && Widget.devicePixelRatioF() == Ratio;
      }
  return false;
}

// A chart area of 200 x 200 pixels (x 50..250, y 20..220) showing 0..10 on layer 1 only.
class ChartInQt : public ::testing::Test {
protected:
  ChartInQt() {
    widget.resize(270, 260);
    widget.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    for (int n = 2; n <= NumLayers; ++n) chart.SetLayerVisible(n, false);
    chart.SetRange(1, 0, 0, 10, 10);
  }
  // A move with the left button held (QTest's own moves carry no buttons).
  void DragTo(int x, int y) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), widget.mapToGlobal(QPointF(x, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
  }
  void ExpectRanges(double xl, double xh, double yl, double yh) {
    EXPECT_NEAR(chart.ScaleX(1).RangeLow(), xl, 1e-9);
    EXPECT_NEAR(chart.ScaleX(1).RangeHigh(), xh, 1e-9);
    EXPECT_NEAR(chart.ScaleY(1).RangeLow(), yl, 1e-9);
    EXPECT_NEAR(chart.ScaleY(1).RangeHigh(), yh, 1e-9);
  }

  QApplication& app = TestApplication();  // before any widget
  TQtHost host;
  TROrovi chart{nullptr, &host};
  TQtControlWidget widget{chart, host};
};

TEST_F(ChartInQt, PanAndZoomWindowWithQtMouseEvents) {
  ASSERT_EQ(chart.Width(), 270);
  chart.SetMouseAction(TMouseActMode::maPan);
  QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(100, 100));
  DragTo(100, 100);
  DragTo(110, 100);
  QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(110, 100));
  ExpectRanges(-0.5, 9.5, 0, 10);

  chart.SetRange(1, 0, 0, 10, 10);
  chart.SetMouseAction(TMouseActMode::maZoomWind);
  QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(60, 200));
  DragTo(110, 150);
  DragTo(160, 100);
  QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(160, 100));
  ExpectRanges(0.5, 5.5, 1, 6);
}

// The interaction an embedding program switches on: the wheel zooms about the pointer, and
// Backspace, once the chart has the focus, brings back the view before.
TEST_F(ChartInQt, WheelZoomsAndBackspaceStepsBackWithQtEvents) {
  chart.SetMouseAction(TMouseActMode::maPan);
  chart.SetMouseWheelZoom(true);
  widget.activateWindow();
  widget.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
  QWheelEvent wheel(QPointF(150, 120), widget.mapToGlobal(QPointF(150, 120)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &wheel);
  const double width = chart.ScaleX(1).RangeHigh() - chart.ScaleX(1).RangeLow();
  EXPECT_LT(width, 10.0);
  EXPECT_GT(width, 8.0);
  QTest::keyClick(&widget, Qt::Key_Backspace);
  ExpectRanges(0, 10, 0, 10);
}

TEST_F(ChartInQt, ChartCursorIsARealQtCursorWithItsHotSpot) {
  chart.SetMouseAction(TMouseActMode::maPan);
  chart.SetMouseCursorFixed(false);
  QTest::mouseMove(&widget, QPoint(150, 120));
  const QCursor* c = QGuiApplication::overrideCursor();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->shape(), Qt::BitmapCursor);
  EXPECT_EQ(c->pixmap().size(), QSize(32, 32));
  const TCursorImage& hand = *ChartCursorImage(crChartHand);
  EXPECT_EQ(c->hotSpot(), QPoint(hand.HotX(), hand.HotY()));
  QTest::mouseMove(&widget, QPoint(5, 5));  // outside the chart area: the default again
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ---- High-density screens ----------------------------------------------------------------------

class DenseScreen : public ::testing::TestWithParam<double> {
protected:
  QApplication& app = TestApplication();
  TQtHost host;
};

// On every ratio from 2 on, each control pixel is a whole floor(r) x floor(r) block of device
// pixels, and the picture covers the widget; at 2 and 3 the control has the widget's size.
TEST_P(DenseScreen, ChartShowsCrispWholePixelBlocksOverTheWholeWidget) {
  const double r = GetParam();
  TROrovi chart{nullptr, &host};
  chart.AddLine(0, 0, 1, 1);
  TQtControlWidget widget{chart, host};
  widget.resize(270, 260);
  if (!ShowOnScreen(widget, r)) GTEST_SKIP() << "no offscreen screen of ratio " << r;
  const int s = static_cast<int>(std::floor(r));
  EXPECT_EQ(chart.Width(), static_cast<int>(std::ceil(270 * r / s)));
  EXPECT_EQ(chart.Height(), static_cast<int>(std::ceil(260 * r / s)));
  QTest::qWait(20);
  const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.width(), static_cast<int>(std::lround(270 * r)));
  ASSERT_EQ(shown.height(), static_cast<int>(std::lround(260 * r)));
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFFu, chart.Screen().ScanLine(y / s)[x / s]) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Ratios, DenseScreen, ::testing::Values(2.0, 3.0, 2.5));

// A widget position lands on the control pixel whose device pixels contain it; at ratio 1 a
// position is taken as Qt gives it.
TEST(DenseScreenInput, MouseReachesTheControlPixelUnderThePointer) {
  TestApplication();
  struct TCase {
    double Ratio;
    QPointF At;
    std::string Logged;
  };
  for (const TCase& c : {TCase{1.0, {40, 30}, "down 0 40,30"}, TCase{2.0, {40.5, 30.5}, "down 0 40,30"},
                         TCase{2.0, {41, 30}, "down 0 41,30"}, TCase{3.0, {40.67, 30.34}, "down 0 40,30"},
                         TCase{2.5, {40, 30}, "down 0 50,37"}, TCase{2.5, {40.4, 30.8}, "down 0 50,38"}}) {
    TQtHost host;
    TSketch sketch{nullptr, &host};
    TQtControlWidget widget{sketch, host};
    widget.resize(120, 80);
    if (!ShowOnScreen(widget, c.Ratio)) GTEST_SKIP() << "no offscreen screen of ratio " << c.Ratio;
    QMouseEvent press(QEvent::MouseButtonPress, c.At, widget.mapToGlobal(c.At), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    ASSERT_FALSE(sketch.Log.empty());
    EXPECT_EQ(sketch.Log.back(), c.Logged) << "ratio " << c.Ratio;
  }
}

// Moving a window to a screen of another ratio gives its control the size it has there.
TEST(DenseScreenInput, ControlTakesTheSizeOfTheScreenItMovesTo) {
  TestApplication();
  TQtHost host;
  TROrovi chart{nullptr, &host};
  TQtControlWidget widget{chart, host};
  widget.resize(270, 260);
  if (!ShowOnScreen(widget, 1.0)) GTEST_SKIP() << "no offscreen test screens";
  EXPECT_EQ(chart.Width(), 270);
  ASSERT_TRUE(ShowOnScreen(widget, 2.5));
  EXPECT_EQ(chart.Width(), 338);
  EXPECT_EQ(chart.Height(), 325);
  ASSERT_TRUE(ShowOnScreen(widget, 1.0));
  EXPECT_EQ(chart.Width(), 270);
  EXPECT_EQ(chart.Height(), 260);
}

// ---- A chart in a layout -----------------------------------------------------------------------

// Resizing a window lays out its charts again: each is rendered once per resize, also the one
// that moves as well.
TEST(ChartInLayout, ResizingTheWindowRendersEachChartOnce) {
  TestApplication();
  TQtHost host;
  TROrovi left{nullptr, &host}, right{nullptr, &host};
  int leftRenders = 0, rightRenders = 0;
  left.OnScalesRendered = [&](TObject*, TCanvas&, int, int) { ++leftRenders; };
  right.OnScalesRendered = [&](TObject*, TCanvas&, int, int) { ++rightRenders; };
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  layout->addWidget(new TQtControlWidget(left, host));
  layout->addWidget(new TQtControlWidget(right, host));
  window.resize(700, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const QSize size : {QSize(800, 300), QSize(800, 360), QSize(650, 280)}) {
    leftRenders = rightRenders = 0;
    window.resize(size);
    QTest::qWait(10);
    EXPECT_EQ(leftRenders, 1) << size.width() << "x" << size.height();
    EXPECT_EQ(rightRenders, 1) << size.width() << "x" << size.height();
    EXPECT_EQ(right.Width(), window.layout()->itemAt(1)->widget()->width());
  }
}

}  // namespace
}  // namespace zyl
