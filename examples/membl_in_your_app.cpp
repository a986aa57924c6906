// membl_in_your_app: a memory-based learner trained from a CSV file, and its response drawn by
// a contour plot in a plain QWidget, with the training points on top.
//   membl_in_your_app training.csv [picture.png]   (with a picture: save the window and exit)
// The file: a header line, then rows "x,y,class" with class 1 or 2.
#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chart/contour/contourplot.hpp"
#include "learn/membl.hpp"
#include "platform/qt/qthost.hpp"

// Fills the learner's table from the file (x and y its inputs, the class its target); returns
// what is wrong with the file, or "".
std::string LoadTraining(const char* path, zyl::TMemBasedLearner& learner) {
  std::ifstream in(path);
  std::string line;
  std::vector<double> cells;
  std::getline(in, line);  // the header
  for (int n = 2; std::getline(in, line); ++n) {
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream row(line);
    double x = 0, y = 0, c = 0;
    if (!(row >> x >> y >> c)) return "line " + std::to_string(n) + ": expected x,y,class";
    cells.insert(cells.end(), {x, y, c});
  }
  if (cells.size() < 18) return "cannot read it, or fewer than 6 rows";
  zyl::TDataTable& table = learner.TrainData();
  table.Resize(3, static_cast<int>(cells.size() / 3));
  zyl::TDataTableUpdate once(table);  // the learner refreshes its statistics once, at the end
  for (std::size_t i = 0; i < cells.size(); ++i)
    table.SetEntry(static_cast<int>(i % 3) + 1, static_cast<int>(i / 3) + 1, cells[i]);
  learner.SetColRole(1, zyl::RoleInput);
  learner.SetColRole(2, zyl::RoleInput);
  learner.SetColRole(3, zyl::RoleTarget);
  return "";
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zyl::TMemBasedLearner learner;
  const std::string error = argc > 1 ? LoadTraining(argv[1], learner) : "usage: membl_in_your_app training.csv";
  if (!error.empty()) return std::fprintf(stderr, "membl_in_your_app: %s\n", error.c_str()), 2;
  learner.SetNumNearestNb(5);
  zyl::TQtHost host;           // our controls' link to Qt
  zyl::SetDefaultHost(&host);  // controls created from here on use it
  // The plot asks for z at every pivot of its grid: the learner's estimate of the class there.
  zyl::TContourPlot plot;
  plot.OnEstimateZVal = [&](zyl::TObject*, double x, double y, int, int, double& z, std::uint8_t&) {
    double query[3] = {x, y, 0.0};    // one entry per training column
    learner.ApplyModel(query, 0, 0);  // writes the estimate into the target entry
    z = query[2];
  };
  plot.SetCaption("k = 5 nearest neighbours");
  plot.SetIsoLow(1.0);  // class 1 blue, 1.5 white, class 2 red (colours are 0xBBGGRR)
  plot.SetIsoHigh(2.0);
  plot.SurfaceColors().FillGradient(64, {0xFF0000, 0xFFFFFF, 0x0000FF});
  for (int r = 1; r <= learner.TrainData().NrOfRows(); ++r) {  // class 1 white, class 2 black
    plot.SetDataColor(learner.TrainData().Entry(3, r) < 1.5 ? zyl::clWhite : zyl::clBlack);
    plot.AddMark(26, learner.TrainData().Entry(1, r), learner.TrainData().Entry(2, r));
  }
  plot.AutoRange(1, 5);  // the plot spans the training points, 5 % wider

  QWidget window;
  (new QVBoxLayout(&window))->addWidget(new zyl::TQtControlWidget(plot, host));
  window.resize(480, 420);
  window.show();
  const int result = argc > 2 ? (window.grab().save(argv[2]) ? 0 : 1) : QApplication::exec();
  zyl::SetDefaultHost(nullptr);
  return result;
}
