// live_chart: a resizable Qt window with a streaming line chart beside a contour plot.
// A timer adds samples to the line; the chart scrolls along until you zoom or pan it.
// Mouse: the wheel zooms about the pointer, dragging pans; Backspace steps back through the
// earlier views of the chart that has the keyboard focus (click it first).
//   live_chart [ticks [picture.png]]   stop after that many timer ticks (and save the window)
#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "chart/contour/contourplot.hpp"
#include "chart/rorovi.hpp"
#include "platform/qt/qthost.hpp"

namespace {

constexpr int TickMs = 20;           // one timer tick every 20 ms ...
constexpr int SamplesPerTick = 5;    // ... brings 5 new samples (250 per second)
constexpr double ShownSeconds = 10;  // the width of the scrolling view

double Signal(double t) { return 0.8 * std::sin(3.0 * t) + 0.2 * std::sin(17.0 * t); }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int stopAfter = argc > 1 ? std::atoi(argv[1]) : 0;  // 0: run until the window closes

  zyl::TQtHost host;           // our controls' link to Qt: painting, input, cursors, focus
  zyl::SetDefaultHost(&host);  // controls created from here on use it

  // The streaming chart: drag pans, the wheel zooms, Backspace goes back.
  zyl::TROrovi chart;
  chart.SetCaption("Signal");
  chart.SetMouseAction(zyl::TMouseActMode::maPan);
  chart.SetMouseWheelZoom(true);
  chart.SetDataColor(zyl::clNavy);
  const double t0 = 0.0, y0 = Signal(t0);
  chart.AppendPoints({&t0, 1}, {&y0, 1});  // the streaming line: one bulk item, 16 bytes a point
  chart.SetRange(1, 0.0, -1.2, ShownSeconds, 1.2);

  // The contour plot asks for z at each point of its grid; panning or zooming asks again.
  zyl::TContourPlot plot;
  plot.SetCaption("sin x cos y");
  plot.SetMouseAction(zyl::TMouseActMode::maPan);
  plot.SetMouseWheelZoom(true);
  plot.OnEstimateZVal = [](zyl::TObject*, double x, double y, int, int, double& z, std::uint8_t&) {
    z = std::sin(x) * std::cos(y);
  };

  // Each control is shown by a TQtControlWidget, an ordinary QWidget for any layout.
  QWidget window;
  window.setWindowTitle("live_chart");
  auto* layout = new QHBoxLayout(&window);
  auto* chartWidget = new zyl::TQtControlWidget(chart, host);
  layout->addWidget(chartWidget, 3);
  layout->addWidget(new zyl::TQtControlWidget(plot, host), 2);
  window.resize(900, 360);
  window.show();
  chartWidget->setFocus();

  // The view follows the newest samples until the user zooms or pans.
  bool follow = true;
  chart.OnZoomPan = [&follow](zyl::TObject*) { follow = false; };
  int tick = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    double x[SamplesPerTick], y[SamplesPerTick];
    for (int i = 0; i < SamplesPerTick; ++i) {
      x[i] = (tick * SamplesPerTick + i + 1) * (TickMs / 1000.0 / SamplesPerTick);
      y[i] = Signal(x[i]);
    }
    ++tick;
    chart.AppendPoints(x, y);  // continues the line; amortised O(1), no repaint by itself
    const double now = x[SamplesPerTick - 1];
    if (follow && now > ShownSeconds)  // scroll (not recorded in the history Backspace walks)
      chart.SetJoinedRange(1, false, false, now - ShownSeconds, -1.2, now, 1.2);
    else
      chart.Paint();  // show the new samples
    if (tick == stopAfter) {
      if (argc > 2) window.grab().save(argv[2]);
      QApplication::quit();
    }
  });
  timer.start(TickMs);

  const int result = QApplication::exec();
  zyl::SetDefaultHost(nullptr);
  return result;
}
