// A chart in the Qt host, driven with real Qt mouse events on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "chart/rorovi.hpp"
#include "platform/qt/qthost.hpp"
#include "platform/qt_app.hpp"

namespace zyl {
namespace {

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

}  // namespace
}  // namespace zyl
