// What the two Qt peer programs share (Qt 5 and Qt 6 alike): the application on the offscreen
// platform, the job's arrays as QVectors, and the end of the last run (the marks' pixels counted,
// the picture written).
#pragma once

#include <cstdint>

#include <QApplication>
#include <QImage>
#include <QString>
#include <QVector>

#include "peers.hpp"

namespace peers {

using TQtData = TChartData<QVector<double>>;

// With Last: counts the marks' pixels of image into out and writes it as PNG when asked.
inline void FinishLastRun(const TJob& job, const QImage& image, bool Last, TLastRun& out) {
  if (!Last) return;
  if (job.Name == "marks" || job.Name == "dots")
    out.Ink = InkPixels([&](int y) { return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)); });
  if (!job.Png.empty() && !image.save(QString::fromStdString(job.Png))) Fail("cannot write " + job.Png);
}

// The program: run(job, data, last, out) is one run of the job on a plot of its own (RunJob).
template <class TRun>
int QtMain(int argc, char** argv, TRun&& run) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;  // the job's arguments are not Qt's
  QApplication app(qtArgc, argv);
  const TJob job = ParseArgs(argc, argv, "empty|demo|line|marks|dots|surface");
  const TQtData d(job);
  RunJob(job, [&](bool last, TLastRun& out) { return run(job, d, last, out); });
  return 0;
}

}  // namespace peers
