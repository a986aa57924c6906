// A chart in a QWidget of an outside program, drawn by Qt (run it with QT_QPA_PLATFORM=offscreen
// where there is no display): the pixels of a red line across the chart must be red on screen.
#include <QApplication>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

#include "chart/rorovi.hpp"
#include "platform/qt/qthost.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zyl::TQtHost host;
  zyl::SetDefaultHost(&host);
  int failures = 0;
  {
    zyl::TROrovi chart;
    chart.SetRange(1, 0, 0, 10, 10);
    chart.SetDataColor(zyl::clRed);
    chart.AddLine(0, 5, 10, 5);
    QWidget window;
    auto* shown = new zyl::TQtControlWidget(chart, host);
    (new QVBoxLayout(&window))->addWidget(shown);
    window.resize(320, 240);
    window.show();
    QApplication::processEvents();
    const QImage picture = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const double x : {1.0, 5.0, 9.0}) {
      int px = 0, py = 0;
      chart.WorldToPixel(1, x, 5, px, py);
      const QRgb on = picture.pixel(px, py), off = picture.pixel(px, py - 3);
      if (on != qRgb(255, 0, 0) || off != qRgb(255, 255, 255)) {
        std::printf("qt_consumer: at (%d, %d) %08x and above it %08x\n", px, py, on, off);
        ++failures;
      }
    }
    std::printf("qt_consumer: a %dx%d chart in a QWidget, line %s\n", chart.Width(), chart.Height(),
                failures == 0 ? "red where expected" : "WRONG");
  }
  zyl::SetDefaultHost(nullptr);
  return failures == 0 ? 0 : 1;
}
