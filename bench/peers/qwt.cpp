// The chart jobs of bench/peers/peers.hpp drawn with Qwt (Qt 5) into a 417 x 305 QImage
// (QwtPlotRenderer::renderTo), without antialiasing (Qwt's default for every item), its other
// settings as they come. A program of its own: Qt 5 and Qt 6 cannot share a process.
//
// peers_qwt JOB N [PNG]: as peers_ours. The first draw is timed from the arrays: setSamples (the
// curve shares the arrays' implicitly shared storage), replot (which autoscales the axes to
// Qwt's tick-aligned ranges), render; the repaint renders the unchanged plot again. Before
// either, the empty plot is rendered once; every run of the job has a plot of its own
// (peers::RunJob).
//
// Closest equivalents where the APIs differ:
// - marks: a QwtPlotCurve of style NoCurve with a QwtSymbol::Ellipse of 5 x 5 pixels, filled and
//   outlined in the mark colour; dots: style Dots (one pixel a point).
// - the demonstration chart: one curve per class, the caption as the plot's title.
// - the colour surface: a QwtPlotSpectrogram of the 42 x 30 values (QwtMatrixRasterData,
//   bilinear resampling) with a blue-white-red QwtLinearColorMap over 0.5..2.5, continuous
//   rather than in 64 steps; Qwt renders the image again at every repaint.
#include <functional>

#include <qwt_color_map.h>
#include <qwt_matrix_raster_data.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>
#include <qwt_plot_spectrogram.h>
#include <qwt_symbol.h>

#include "qtpeer.hpp"

namespace {

using peers::TJob;

QwtPlotCurve* Curve(QwtPlot& plot, QwtPlotCurve::CurveStyle style, const QColor& colour, bool disc) {
  auto* c = new QwtPlotCurve;
  c->setStyle(style);
  c->setPen(QPen(colour));
  if (disc) c->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(colour), QPen(colour), QSize(5, 5)));
  c->attach(&plot);
  return c;
}

// One plot drawing the job: the first draw's milliseconds; with Last, out filled and the picture
// written.
double Run(const TJob& job, const peers::TQtData& d, bool Last, peers::TLastRun& out) {
  QwtPlot plot;
  plot.resize(peers::Width, peers::Height);
  plot.setCanvasBackground(Qt::white);
  if (job.Name == "demo") plot.setTitle("Training Data");
  if (job.Name == "surface") plot.setTitle("MemBL Response");
  QImage image(peers::Width, peers::Height, QImage::Format_RGB32);
  QwtPlotRenderer renderer;
  const auto draw = [&] {
    image.fill(Qt::white);
    renderer.renderTo(&plot, image);
  };
  plot.replot();
  draw();

  std::function<void()> add;
  if (job.Name == "demo") {
    QwtPlotCurve* a = Curve(plot, QwtPlotCurve::NoCurve, Qt::blue, true);
    QwtPlotCurve* b = Curve(plot, QwtPlotCurve::NoCurve, Qt::red, true);
    add = [&, a, b] {
      a->setSamples(d.X, d.Y);
      b->setSamples(d.X1, d.Y1);
    };
  } else if (job.Name == "line") {
    QwtPlotCurve* c = Curve(plot, QwtPlotCurve::Lines, Qt::black, false);
    add = [&, c] { c->setSamples(d.X, d.Y); };
  } else if (job.Name == "marks" || job.Name == "dots") {
    const bool marks = job.Name == "marks";
    QwtPlotCurve* c = Curve(plot, marks ? QwtPlotCurve::NoCurve : QwtPlotCurve::Dots, QColor(QRgb(peers::InkRgb)), marks);
    add = [&, c] { c->setSamples(d.X, d.Y); };
  } else if (job.Name == "surface") {
    auto* s = new QwtPlotSpectrogram;
    auto* colours = new QwtLinearColorMap(Qt::blue, Qt::red);
    colours->addColorStop(0.5, Qt::white);
    s->setColorMap(colours);
    s->attach(&plot);
    // Qwt's matrix is y major: row j holds the values at the j-th y.
    const std::vector<double> z = peers::SurfaceValues();
    QVector<double> rows(peers::SurfaceNX * peers::SurfaceNY);
    for (int i = 0; i < peers::SurfaceNX; ++i)
      for (int j = 0; j < peers::SurfaceNY; ++j) rows[j * peers::SurfaceNX + i] = z[static_cast<std::size_t>(i * peers::SurfaceNY + j)];
    add = [&plot, s, rows] {
      auto* m = new QwtMatrixRasterData;
      m->setInterval(Qt::XAxis, QwtInterval(peers::SurfaceXLow, peers::SurfaceXHigh));
      m->setInterval(Qt::YAxis, QwtInterval(peers::SurfaceYLow, peers::SurfaceYHigh));
      m->setInterval(Qt::ZAxis, QwtInterval(peers::SurfaceZLow, peers::SurfaceZHigh));
      m->setResampleMode(QwtMatrixRasterData::BilinearInterpolation);
      m->setValueMatrix(rows, peers::SurfaceNX);
      s->setData(m);
      // The plot area spans the data, as on the other sides (autoscaling would widen it to ticks).
      plot.setAxisScale(QwtPlot::xBottom, peers::SurfaceXLow, peers::SurfaceXHigh);
      plot.setAxisScale(QwtPlot::yLeft, peers::SurfaceYLow, peers::SurfaceYHigh);
    };
  }

  double first = 0;
  if (add) {
    first = peers::Ms([&] {
      add();
      plot.replot();
      draw();
    });
    if (Last) out.RepaintMs = peers::MedianMs(draw);
  }
  peers::FinishLastRun(job, image, Last, out);
  return first;
}

}  // namespace

int main(int argc, char** argv) { return peers::QtMain(argc, argv, Run); }
