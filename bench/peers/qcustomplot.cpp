// The chart jobs of bench/peers/peers.hpp drawn with QCustomPlot (Qt 6) into a 417 x 305 QImage
// (QCustomPlot::toPainter), antialiasing off for every element, its other settings as they come.
//
// peers_qcustomplot JOB N [PNG]: as peers_ours. The first draw is timed from the arrays: setData,
// rescaleAxes widened by 10 % (our AutoRange's 5 % on each side), draw; the repaint draws the
// unchanged plot again. Before either, the empty plot is drawn once; every run of the job has a
// plot of its own (peers::RunJob).
//
// Closest equivalents where the APIs differ:
// - marks: QCPGraph with QCPScatterStyle::ssDisc of size 5 (a disc filled in the pen colour, drawn
//   by QPainter::drawEllipse) and no line; dots: ssDot (one pixel). A QCPGraph keeps its data
//   sorted by key, so setData sorts the unsorted cloud; the walk's keys are handed over as
//   sorted (alreadySorted = true), as a caller who knows it would.
// - the demonstration chart: one graph per class, the caption as a QCPTextElement above the
//   axis rect.
// - the colour surface: a QCPColorMap of the 42 x 30 values with interpolation on (the image of
//   the cells scaled smoothly to the plot area) and a blue-white-red gradient of 65 levels over
//   0.5..2.5; QCustomPlot caches the colour map's image until the data change, so its repaint
//   draws the cached image.
#include <functional>

#include <qcustomplot.h>

#include "qtpeer.hpp"

namespace {

using peers::TJob;

void Draw(QCustomPlot& plot, QImage& image) {
  QCPPainter painter(&image);
  plot.toPainter(&painter, peers::Width, peers::Height);
}

void Rescale(QCustomPlot& plot) {
  plot.rescaleAxes();
  plot.xAxis->scaleRange(1.1);
  plot.yAxis->scaleRange(1.1);
}

QCPGraph* Scatter(QCustomPlot& plot, QCPScatterStyle::ScatterShape shape, const QColor& colour) {
  QCPGraph* g = plot.addGraph();
  g->setLineStyle(QCPGraph::lsNone);
  g->setScatterStyle(QCPScatterStyle(shape, colour, shape == QCPScatterStyle::ssDot ? 1 : 5));
  g->setPen(QPen(colour));
  return g;
}

// One plot drawing the job: the first draw's milliseconds; with Last, out filled and the picture
// written.
double Run(const TJob& job, const peers::TQtData& d, bool Last, peers::TLastRun& out) {
  QCustomPlot plot;
  plot.resize(peers::Width, peers::Height);
  plot.setAntialiasedElements(QCP::aeNone);
  plot.setNotAntialiasedElements(QCP::aeAll);
  QImage image(peers::Width, peers::Height, QImage::Format_RGB32);
  if (job.Name == "demo" || job.Name == "surface") {
    plot.plotLayout()->insertRow(0);
    plot.plotLayout()->addElement(0, 0, new QCPTextElement(&plot, job.Name == "demo" ? "Training Data" : "MemBL Response"));
  }
  Draw(plot, image);

  std::function<void()> add;
  if (job.Name == "demo") {
    QCPGraph* a = Scatter(plot, QCPScatterStyle::ssDisc, Qt::blue);
    QCPGraph* b = Scatter(plot, QCPScatterStyle::ssDisc, Qt::red);
    add = [&, a, b] {
      a->setData(d.X, d.Y);
      b->setData(d.X1, d.Y1);
    };
  } else if (job.Name == "line") {
    QCPGraph* g = plot.addGraph();
    g->setPen(QPen(Qt::black));
    add = [&, g] { g->setData(d.X, d.Y, true); };
  } else if (job.Name == "marks" || job.Name == "dots") {
    QCPGraph* g = Scatter(plot, job.Name == "marks" ? QCPScatterStyle::ssDisc : QCPScatterStyle::ssDot, QColor(QRgb(peers::InkRgb)));
    add = [&, g] { g->setData(d.X, d.Y); };
  } else if (job.Name == "surface") {
    auto* map = new QCPColorMap(plot.xAxis, plot.yAxis);
    QCPColorGradient gradient;
    gradient.setColorStopAt(0.0, Qt::blue);
    gradient.setColorStopAt(0.5, Qt::white);
    gradient.setColorStopAt(1.0, Qt::red);
    gradient.setLevelCount(65);
    map->setGradient(gradient);
    map->setInterpolate(true);
    add = [map, z = peers::SurfaceValues()] {
      map->data()->setSize(peers::SurfaceNX, peers::SurfaceNY);
      map->data()->setRange(QCPRange(peers::SurfaceXLow, peers::SurfaceXHigh),
                            QCPRange(peers::SurfaceYLow, peers::SurfaceYHigh));
      for (int i = 0; i < peers::SurfaceNX; ++i)
        for (int j = 0; j < peers::SurfaceNY; ++j) map->data()->setCell(i, j, z[static_cast<std::size_t>(i * peers::SurfaceNY + j)]);
      map->setDataRange(QCPRange(peers::SurfaceZLow, peers::SurfaceZHigh));
    };
  }

  double first = 0;
  if (add) {
    first = peers::Ms([&] {
      add();
      if (job.Name == "surface")
        plot.rescaleAxes();
      else
        Rescale(plot);
      Draw(plot, image);
    });
    if (Last) out.RepaintMs = peers::MedianMs([&] { Draw(plot, image); });
  }
  peers::FinishLastRun(job, image, Last, out);
  return first;
}

}  // namespace

int main(int argc, char** argv) { return peers::QtMain(argc, argv, Run); }
