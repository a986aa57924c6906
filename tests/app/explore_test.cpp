// The window as a tool for one's own data, driven through Qt's own events on the offscreen
// platform: loading (drop, Ctrl+O, command line), editing the points, the neighbours under the
// pointer, the best k, the refused pivots, and the picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/demo.hpp"
#include "app/mainform.hpp"
#include "data/math1.hpp"

namespace zyl {
namespace {

QApplication& App() {
  if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return *a;
  static int argc = 1;
  static char name[] = "test_app_window";
  static char* argv[] = {name, nullptr};
  auto* a = new QApplication(argc, argv);  // lives until the process ends
  AddApplicationFonts();
  return *a;
}

std::string TrainFile(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "explore_" + name;
  std::ofstream(path) << text;
  return path;
}

// Runs Answer on the next modal dialog (a message box or a file dialog) once it is open.
void AnswerNextDialog(std::function<void(QWidget*)> Answer) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, Answer] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      Answer(w);
    }
  });
  timer->start();
}

class Explore : public ::testing::Test {
protected:
  Explore() {
    RunStartupSequence();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QWidget* Widget(const TCustomControl& c) { return window.WidgetOf(c); }
  TContourPlot& plot() { return window.CPlotResponse(); }
  TROrovi& chart() { return window.RCTrnData(); }
  const TDataTable& set() { return window.Workflow().MBL1().TrainData(); }

  // Every pivot: the learner's estimate and its mask for the window's current state.
  void ExpectSurfaceOfCurrentState() {
    for (int i = 1; i <= plot().NumPivotsX(); ++i)
      for (int j = 1; j <= plot().NumPivotsY(); ++j) {
        double z = 0.0;
        std::uint8_t mask = 0;
        const double x = contour::PivotCoord(plot().ScaleX().RangeLow(), plot().ScaleX().RangeHigh(), i, plot().NumPivotsX());
        const double y = contour::PivotCoord(plot().ScaleY().RangeLow(), plot().ScaleY().RangeHigh(), j, plot().NumPivotsY());
        (void)window.Workflow().EstimatePivot(x, y, z, mask);
        ASSERT_EQ(plot().ZGrid().Entry(i, j), z) << i << "," << j;
        ASSERT_EQ(plot().MaskGrid().GetCell(i, j), mask) << i << "," << j;
      }
  }
  // The control pixel of the training chart at world (x, y).
  QPoint ChartPixel(double x, double y) {
    int px = 0, py = 0;
    chart().WorldToPixel(1, x, y, px, py);
    return {px, py};
  }
  void Drop(const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(400, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(400, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
  }
  void TypeK(const std::string& text) {
    window.NIOk().SetText(text);
    window.NIOkChange();
  }
  std::string KTip() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.BestK() != nullptr; }, 20000));
    return Widget(window.NIOk())->toolTip().toStdString();
  }

  QApplication& app = App();
  TFrmMain window;
};

const char* Own = "x,y,label,t\n0,0,a,3\n10,0,b,5\n0,10,c,4\n10,10,d,3\n5,5,e,5\n2,8,f,4\n";

// A dropped file: its points in the gradient's colours over the iso range 2.5 .. 5.5, the
// ranges fitted to them, the caption naming the file, the response of the new set; "New Data"
// returns to the demonstration.
TEST_F(Explore, DroppedFileIsShownAndNewDataReturns) {
  const std::string path = TrainFile("own.csv", Own);
  Drop(path);
  EXPECT_EQ(window.windowTitle(), "Memory Based Learner - explore_own.csv");
  ASSERT_EQ(chart().DataCount(), 6);
  EXPECT_EQ(plot().IsoLow(), 2.5);
  EXPECT_EQ(plot().IsoHigh(), 5.5);
  EXPECT_DOUBLE_EQ(plot().IsoDist(), 0.15);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(chart().DataItem(i).LineColor,
              TargetColor(set().Entry(3, i + 1), plot().SurfaceColors(), window.Workflow().Look()));
  EXPECT_NE(chart().DataItem(0).LineColor, chart().DataItem(1).LineColor);
  EXPECT_EQ(chart().Scale1X().RangeLow(), -0.5);  // the extent 0..10 widened by 5 per cent
  EXPECT_EQ(chart().Scale1X().RangeHigh(), 10.5);
  EXPECT_EQ(plot().ScaleX().RangeLow(), -0.5);
  ExpectSurfaceOfCurrentState();

  QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);  // Ctrl+N = "New Data"
  EXPECT_EQ(window.windowTitle(), "Memory Based Learner");
  EXPECT_EQ(chart().DataCount(), 100);
  EXPECT_EQ(plot().IsoLow(), 0.5);
  EXPECT_EQ(plot().IsoHigh(), 2.5);
  EXPECT_EQ(plot().IsoDist(), 0.1);
  EXPECT_EQ(chart().DataItem(0).LineColor, 0xFF0000u);
  ExpectSurfaceOfCurrentState();
}

// A bad file from a drop or Ctrl+O: an information box with the reader's text, and the data
// shown stays.
TEST_F(Explore, BadFileShowsItsErrorAndKeepsTheData) {
  const double first = set().Entry(1, 1);
  const std::string bad = TrainFile("bad.csv", "x,y,t\n1,2,1\n1,2,zz\n");
  std::string shown;
  AnswerNextDialog([&](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) shown = box->text().toStdString();
    w->close();
  });
  Drop(bad);
  EXPECT_EQ(shown, bad + ":3:3: not a number \"zz\"");
  EXPECT_EQ(set().Entry(1, 1), first);
  EXPECT_EQ(set().NrOfRows(), 100);
  EXPECT_EQ(window.windowTitle(), "Memory Based Learner");

  // Ctrl+O: the file dialog picks the file; a good one then loads.
  const std::string good = TrainFile("open.csv", Own);
  AnswerNextDialog([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QString::fromStdString(good));
    static_cast<QDialog*>(dialog)->accept();
  });
  window.activateWindow();  // back from the message box
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(window.windowTitle(), "Memory Based Learner - explore_open.csv");
  EXPECT_EQ(set().NrOfRows(), 6);
}

// Ctrl+click adds a point of target 1 at the pointer as the last row, Ctrl+right-click one of
// target 2; Shift+click removes the nearest point within 6 pixels (and nothing farther away);
// Ctrl+Z undoes. Each edit re-estimates at once; the ranges stay.
TEST_F(Explore, EditingThePoints) {
  QWidget* w = Widget(chart());
  const double xLow = chart().Scale1X().RangeLow(), yHigh = chart().Scale1Y().RangeHigh();
  const QPoint at(200, 150);
  double wx = 0.0, wy = 0.0;
  chart().PixelToWorld(1, at.x(), at.y(), wx, wy);
  QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, at);
  ASSERT_EQ(set().NrOfRows(), 101);
  EXPECT_EQ(set().Entry(1, 101), wx);
  EXPECT_EQ(set().Entry(2, 101), wy);
  EXPECT_EQ(set().Entry(3, 101), 1.0);
  EXPECT_EQ(chart().DataCount(), 101);
  EXPECT_EQ(chart().DataItem(100).LineColor, 0xFF0000u);
  ExpectSurfaceOfCurrentState();

  QTest::mouseClick(w, Qt::RightButton, Qt::ControlModifier, QPoint(260, 100));
  ASSERT_EQ(set().NrOfRows(), 102);
  EXPECT_EQ(set().Entry(3, 102), 2.0);
  EXPECT_EQ(chart().DataItem(101).LineColor, 0x0000FFu);

  // Shift+click 4 pixels off the first added point removes it; 20 pixels off nothing.
  QTest::mouseClick(w, Qt::LeftButton, Qt::ShiftModifier, QPoint(380, 60));
  EXPECT_EQ(set().NrOfRows(), 102);
  QTest::mouseClick(w, Qt::LeftButton, Qt::ShiftModifier, at + QPoint(4, 0));
  ASSERT_EQ(set().NrOfRows(), 101);
  EXPECT_EQ(set().Entry(3, 101), 2.0);  // the right-click point moved up
  ExpectSurfaceOfCurrentState();
  EXPECT_EQ(chart().Scale1X().RangeLow(), xLow);
  EXPECT_EQ(chart().Scale1Y().RangeHigh(), yHigh);

  for (int undo = 0; undo < 3; ++undo) QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(set().NrOfRows(), 100);
  EXPECT_EQ(chart().DataCount(), 100);
  ExpectSurfaceOfCurrentState();
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);  // nothing left to undo
  EXPECT_EQ(set().NrOfRows(), 100);
}

// The pointer over the response: the k neighbours the learner used ringed on the training chart,
// crosshairs at the same world position on both plots, a tooltip with position, estimate, model
// and k; nothing while a button is held; leaving the plot removes them.
TEST_F(Explore, NeighboursUnderThePointer) {
  TypeK("5");
  QWidget* pw = Widget(plot());
  const TBitmap before = chart().ControlBitmap();
  const long long estimates = window.Estimates();
  QTest::mouseMove(pw, QPoint(200, 150));
  ASSERT_TRUE(window.Neighbours().Shown());
  EXPECT_EQ(window.Estimates(), estimates);  // no re-estimation
  const TNeighbourhood& n = window.Neighbours().Current();
  double wx = 0.0, wy = 0.0;
  plot().PixelToWorld(1, 200, 150, wx, wy);
  EXPECT_EQ(n.X, wx);
  EXPECT_EQ(n.Y, wy);
  TIntArray rows;
  TDoubleArray dist;
  std::vector<double> q{wx, wy, 0.0};
  ASSERT_EQ(window.Workflow().MBL1().Neighbours(q, 0, rows, dist), 0);
  EXPECT_EQ(n.Rows, rows);
  EXPECT_EQ(n.Z, q[2]);
  for (TCustomROrovi* c : {static_cast<TCustomROrovi*>(&chart()), static_cast<TCustomROrovi*>(&plot())}) {
    EXPECT_EQ(c->CrossHair(1).Mode(), TCrossHMode::chBoth);
    EXPECT_EQ(c->CrossHair(1).PosX(), wx);
    EXPECT_EQ(c->CrossHair(1).PosY(), wy);
  }
  // Each neighbour's ring: black pixels 5 to the left and right of its mark, where nothing
  // black was before.
  const TBitmap& after = chart().ControlBitmap();
  for (const int row : rows) {
    const QPoint p = ChartPixel(set().Entry(1, row), set().Entry(2, row));
    EXPECT_EQ(after.ScanLine(p.y())[p.x() - 5], 0u) << row;
    EXPECT_EQ(after.ScanLine(p.y())[p.x() + 5], 0u) << row;
  }
  int changed = 0;
  for (int y = 0; y < after.Height(); ++y)
    for (int x = 0; x < after.Width(); ++x) changed += after.ScanLine(y)[x] != before.ScanLine(y)[x] ? 1 : 0;
  EXPECT_GT(changed, 0);
  const std::string tip = pw->toolTip().toStdString();
  for (const std::string part : {"x = ", "y = ", "estimate", "Average", "k = 5"})
    EXPECT_NE(tip.find(part), std::string::npos) << part << " in " << tip;

  QTest::mouseMove(pw, QPoint(5, 5));  // outside the chart area
  EXPECT_FALSE(window.Neighbours().Shown());
  QTest::mouseMove(pw, QPoint(210, 160));
  EXPECT_TRUE(window.Neighbours().Shown());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(pw, &leave);
  EXPECT_FALSE(window.Neighbours().Shown());
  EXPECT_EQ(chart().CrossHair(1).Mode(), TCrossHMode::chOff);
  EXPECT_EQ(plot().CrossHair(1).Mode(), TCrossHMode::chOff);
  EXPECT_TRUE(pw->toolTip().isEmpty());
  const TBitmap& clean = chart().ControlBitmap();
  for (int y = 0; y < clean.Height(); ++y)
    for (int x = 0; x < clean.Width(); ++x) ASSERT_EQ(clean.ScanLine(y)[x], before.ScanLine(y)[x]) << x << "," << y;
}

// The k box's tooltip: the leave-one-out figure at the current k and the best k; with k of 100
// on the 100 rows the pivots are masked grey (not a confident class 1) and both tooltips say
// why.
TEST_F(Explore, BestKAndRefusedPivots) {
  const TBestK reference = LeaveOneOutEveryK(window.Workflow().MBL1());
  std::string tip = KTip();
  const std::string best = "best k = " + std::to_string(reference.Best);
  EXPECT_NE(tip.find("leave-one-out at k = 1: accuracy"), std::string::npos) << tip;
  EXPECT_NE(tip.find(best), std::string::npos) << tip;
  EXPECT_EQ(window.BestK()->PerK.size(), reference.PerK.size());
  EXPECT_EQ(window.BestK()->Best, reference.Best);

  TypeK("100");
  ExpectSurfaceOfCurrentState();
  for (int i = 1; i <= 42; ++i)
    for (int j = 1; j <= 30; ++j) ASSERT_EQ(plot().MaskGrid().GetCell(i, j), FailedPivotMask);
  const TBitmap& shown = plot().ControlBitmap();
  EXPECT_EQ(shown.ScanLine(150)[200], 0x808080u);  // grey, neither blue, white nor red
  tip = KTip();
  EXPECT_NE(tip.find("the largest usable k is 99"), std::string::npos) << tip;
  QTest::mouseMove(Widget(plot()), QPoint(200, 150));
  EXPECT_NE(Widget(plot())->toolTip().toStdString().find("the largest usable k is 99"), std::string::npos);
  EXPECT_TRUE(window.Neighbours().Current().Rows.empty());

  // A model change computes again; the tooltip says so until the figures are there.
  window.CBoxLocModel()->setCurrentIndex(2);
  window.CBoxLocModelChange();
  EXPECT_NE(KTip().find("Majority"), std::string::npos);
}

// Ctrl+S writes the window's picture through the file dialog, Ctrl+C puts it on the clipboard:
// both the picture --snapshot writes.
TEST_F(Explore, SaveAndCopyThePicture) {
  const QImage shown = window.Snapshot();
  const std::string path = ::testing::TempDir() + "explore_saved.png";
  std::remove(path.c_str());  // else the dialog asks before replacing it
  AnswerNextDialog([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QString::fromStdString(path));
    static_cast<QDialog*>(dialog)->accept();
  });
  QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32), shown);
  window.activateWindow();  // back from the file dialog
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), shown);
  // In the focused k box with a selected text, Ctrl+C copies that text.
  window.NIOk().SetText("17");
  Widget(window.NIOk())->setFocus();
  window.NIOk().SetSelStart(0);
  window.NIOk().SetSelEnd(2);
  QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "17");
  EXPECT_FALSE(window.SavePicture("/nonexistent-folder/x.png"));
}

// --train, --add and --hover on the command line give the state the gestures give.
TEST_F(Explore, SnapshotStepsEqualTheGestures) {
  TDemoOptions o;
  o.Train = TrainFile("steps.csv", Own);
  o.Add = {{3.0, 4.0, 5.0}, {7.5, 1.0, 3.0}};
  o.K = 2;
  o.Model = 1;
  o.Hover = std::array<double, 2>{4.0, 6.0};
  ApplyDemoSteps(window, o);
  ASSERT_EQ(set().NrOfRows(), 8);
  EXPECT_EQ(set().Entry(1, 7), 3.0);
  EXPECT_EQ(set().Entry(3, 8), 3.0);
  EXPECT_EQ(window.Workflow().MBL1().NumNearestNb(), 2);
  ASSERT_TRUE(window.Neighbours().Shown());
  EXPECT_EQ(window.Neighbours().Current().X, 4.0);
  EXPECT_EQ(window.Neighbours().Current().Rows.size(), 2u);
  EXPECT_TRUE(Widget(plot())->toolTip().isEmpty());  // no tooltip in a snapshot
  ExpectSurfaceOfCurrentState();
}

// The program: a bad training file is one line on standard error and exit status 2.
TEST(ExploreProgram, BadTrainingFile) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);  // checked before any display
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const std::string bad = TrainFile("cli_bad.csv", "x,y,t\n1,2\n");
  const QString png = QString::fromStdString(::testing::TempDir() + "explore_cli.png");
  for (const QStringList& args : {QStringList{"--snapshot", png, "--train", QString::fromStdString(bad)},
                                  QStringList{"--train", QString::fromStdString(bad)}}) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(MEMBL_DEMO, args);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_EQ(p.readAllStandardError().toStdString(), "membl-demo: " + bad + ":2: row has 2 cells, the header 3\n");
  }
}

}  // namespace
}  // namespace zyl
