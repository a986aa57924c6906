// The Qt host driven with real Qt events on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include "platform/qt/qthost.hpp"
#include "platform/qt/sketch.hpp"
#include "platform/qt_app.hpp"

namespace zyl {
namespace {

// TestApplication makes the single QApplication on its first call, so all tests share it.
QApplication& App() { return TestApplication(); }

class QtHost : public ::testing::Test {
protected:
  // Showing the widget and waiting until it is exposed gives the control its size and window
  // before each test body runs.
  QtHost() {
    widget.resize(120, 80);
    widget.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
  }
  // What the widget shows on screen, pixel for pixel.
  QImage Shown() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // Members are built in declaration order: the application first, then the host, the sketch that
  // uses the host, and the widget that wraps both.
  QApplication& app = App();  // before any widget
  TQtHost host;
  TSketch sketch{nullptr, &host};
  TQtControlWidget widget{sketch, host};
};

TEST_F(QtHost, ControlGetsTheGeometryAndTheWindow) {
  EXPECT_EQ(sketch.Width(), 120);
  EXPECT_EQ(sketch.Height(), 80);
  EXPECT_TRUE(sketch.HandleAllocated());
  widget.resize(150, 90);
  EXPECT_EQ(sketch.Screen().Width(), 150);
  EXPECT_EQ(sketch.Log.back(), "resize 150x90");
}

TEST_F(QtHost, MouseClickDrawsAndTheWidgetShowsTheBitmap) {
  QTest::mouseClick(&widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(40, 30));
  ASSERT_GE(sketch.Log.size(), 3u);
  const std::vector<std::string> mouse(sketch.Log.end() - 3, sketch.Log.end());
  // A click reaches the control as press, click and release, each with button 0, the Shift state
  // and the position.
  EXPECT_EQ(mouse, (std::vector<std::string>{"down 0 shift 40,30", "click", "up 0 shift 40,30"}));
  ASSERT_EQ(sketch.Marks.size(), 1u);
  EXPECT_EQ(sketch.Canvas().Pixel(40, 30), TSketch::Ink);
  EXPECT_EQ(sketch.Canvas().Pixel(60, 60), TSketch::Background);
  // Lets the event loop run so the widget has repainted before it is grabbed.
  QTest::qWait(20);
  const QImage shown = Shown();
  ASSERT_EQ(shown.width(), 120);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFFu, sketch.Screen().ScanLine(y)[x]) << x << "," << y;
}

TEST_F(QtHost, DragDoubleClickWheelAndKeys) {
  QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(10, 10));
  // Built by hand so that the move carries LeftButton as held.
  QMouseEvent move(QEvent::MouseMove, QPointF(30, 12), widget.mapToGlobal(QPointF(30, 12)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &move);
  QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(30, 12));
  EXPECT_EQ(sketch.Trace.size(), 2u);
  // (20, 11) lies halfway along the line from (10, 10) to (30, 12).
  EXPECT_EQ(sketch.Canvas().Pixel(20, 11), TSketch::Ink);  // on the trace from (10, 10) to (30, 12)

  sketch.Log.clear();
  QTest::mouseDClick(&widget, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_NE(std::find(sketch.Log.begin(), sketch.Log.end(), "dblclick"), sketch.Log.end());

  QWheelEvent wheel(QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &wheel);
  EXPECT_EQ(sketch.Log.back(), "wheel 120");
  EXPECT_EQ(sketch.MarkType, 27);

  widget.setFocus();
  QTest::keyClick(&widget, Qt::Key_Left);
  // Because the control takes Tab, focus stays and the key is logged as 9.
  QTest::keyClick(&widget, Qt::Key_Tab);  // wanted by the control: no focus move
  QTest::keyClick(&widget, Qt::Key_Dollar, Qt::ShiftModifier);
  // Four entries: Left, Tab, then the Shift key itself and the shifted key.
  const std::vector<std::string> keys(sketch.Log.end() - 4, sketch.Log.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"key 37", "key 9", "key 16 shift", "key 52 shift"}));
  EXPECT_EQ(host.Focused(), &sketch);
}

TEST_F(QtHost, TimersClipboardAndCursor) {
  int ticks = 0;
  int id = 0;
  // id is captured by reference so the lambda sees the value StartTimer returns; the third tick
  // stops the timer.
  id = host.StartTimer(5, [&] {
    if (++ticks == 3) host.StopTimer(id);
  });
  ASSERT_GT(id, 0);
  // Waits up to 100 times 5 ms; the extra 30 ms afterwards shows that no tick comes after the
  // stop.
  for (int i = 0; i < 100 && ticks < 3; ++i) QTest::qWait(5);
  QTest::qWait(30);
  EXPECT_EQ(ticks, 3);

  host.SetClipboardText("12,5 \xB0");
  EXPECT_TRUE(host.HasClipboardText());
  EXPECT_EQ(host.ClipboardText(), "12,5 \xB0");

  // LoadCursor returns false here, yet SetCursor(1) still shows an open hand.
  EXPECT_FALSE(host.LoadCursor(1, "CURHAND"));  // no resource image here: a stand-in
  host.SetCursor(1);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::OpenHandCursor);
  // crDefault clears the application's override cursor.
  host.SetCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtHostLifetime, ControlDestroyedBeforeItsWidget) {
  App();
  TQtHost host;
  auto sketch = std::make_unique<TSketch>(nullptr, &host);
  TQtControlWidget widget(*sketch, host);
  widget.resize(30, 20);
  widget.show();
  // Destroying the control first leaves the widget with a null Control; the click and repaint that
  // follow must not reach it.
  sketch.reset();
  EXPECT_EQ(widget.Control(), nullptr);
  QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(5, 5));  // nothing to deliver to
  widget.repaint();
}

}  // namespace
}  // namespace zyl
