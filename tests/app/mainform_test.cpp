// The window driven through Qt's own events on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/cli/membl_cli.hpp"
#include "app/demo.hpp"
#include "app/mainform.hpp"
#include "data/math1.hpp"

namespace zyl {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_app_window";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);  // lives until the process ends
    AddApplicationFonts();
    return a;
  }();
  return *app;
}

// A window shown from program start: the first training set, k = 1, "Average".
class Window : public ::testing::Test {
protected:
  Window() {
    RunStartupSequence();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QWidget* Widget(const TCustomControl& c) { return window.WidgetOf(c); }
  TContourPlot& plot() { return window.CPlotResponse(); }

  // Every pivot's z is the learner's estimate at the pivot for the window's current state, over
  // the chart's current ranges.
  void ExpectSurfaceOfCurrentState() {
    TROrovi& chart = window.RCTrnData();
    ASSERT_EQ(plot().ScaleX().RangeLow(), chart.Scale1X().RangeLow());
    ASSERT_EQ(plot().ScaleX().RangeHigh(), chart.Scale1X().RangeHigh());
    ASSERT_EQ(plot().ScaleY().RangeLow(), chart.Scale1Y().RangeLow());
    ASSERT_EQ(plot().ScaleY().RangeHigh(), chart.Scale1Y().RangeHigh());
    const TPlotRange r{chart.Scale1X().RangeLow(), chart.Scale1Y().RangeLow(), chart.Scale1X().RangeHigh(),
                       chart.Scale1Y().RangeHigh()};
    for (const TSurfacePoint& p : ResponseSurface(window.Workflow(), r))
      ASSERT_EQ(plot().ZGrid().Entry(p.i, p.j), p.z) << p.i << "," << p.j;
  }

  // Replaces the k box's text by typing, as a user does.
  void TypeK(const std::string& text) {
    QWidget* w = Widget(window.NIOk());
    w->setFocus();
    QTest::keyClick(w, Qt::Key_End);
    for (std::size_t n = window.NIOk().Text().size(); n > 0; --n) QTest::keyClick(w, Qt::Key_Backspace);
    QTest::keyClicks(w, QString::fromStdString(text));
    ASSERT_EQ(window.NIOk().Text(), text);
  }

  QApplication& app = App();  // before any widget
  TFrmMain window;
};

TEST_F(Window, LayoutAsStored) {
  EXPECT_EQ(window.windowTitle(), "Memory Based Learner");
  EXPECT_EQ(window.size(), QSize(865, 374));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());  // not resizable
  EXPECT_EQ(window.font().family(), "Tahoma");
  EXPECT_EQ(window.font().pixelSize(), 13);
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));

  struct TPlace {
    QWidget* w;
    QRect r;
  };
  for (const TPlace& p : {TPlace{window.SButNewData(), {8, 8, 113, 27}},
                          TPlace{Widget(window.RCTrnData()), {11, 61, 417, 305}},
                          TPlace{Widget(plot()), {443, 61, 417, 305}},
                          TPlace{Widget(window.NIOk()), {488, 28, 121, 27}},
                          TPlace{window.CBoxLocModel(), {640, 28, 89, 24}}}) {
    ASSERT_NE(p.w, nullptr);
    EXPECT_EQ(p.w->geometry(), p.r) << p.w->metaObject()->className();
  }
  for (const TCustomControl* c : {static_cast<TCustomControl*>(&window.RCTrnData()),
                                  static_cast<TCustomControl*>(&plot()), static_cast<TCustomControl*>(&window.NIOk())})
    EXPECT_EQ(QRect(c->Left(), c->Top(), c->Width(), c->Height()), Widget(*c)->geometry()) << c->Name();

  // Labels: stored place, never narrower than stored, the whole caption visible.
  struct TLabelPlace {
    QLabel* l;
    const char* text;
    QRect r;
  };
  for (const TLabelPlace& p : {TLabelPlace{window.Label1(), "No. of Neighbors", {488, 6, 105, 16}},
                               TLabelPlace{window.Label2(), "Local Model", {640, 6, 75, 16}}}) {
    EXPECT_EQ(p.l->text(), p.text);
    EXPECT_TRUE(p.l->font().bold());
    EXPECT_EQ(p.l->geometry().topLeft(), p.r.topLeft());
    EXPECT_EQ(p.l->height(), p.r.height());
    EXPECT_GE(p.l->width(), std::max(p.r.width(), QFontMetrics(p.l->font()).horizontalAdvance(p.text)));
  }

  EXPECT_EQ(window.SButNewData()->text(), "New Data");
  EXPECT_FALSE(window.SButNewData()->icon().pixmap(16, 16, QIcon::Normal).isNull());
  EXPECT_NE(window.SButNewData()->icon().pixmap(16, 16, QIcon::Normal).toImage(),
            window.SButNewData()->icon().pixmap(16, 16, QIcon::Disabled).toImage());
  QComboBox* box = window.CBoxLocModel();
  EXPECT_FALSE(box->isEditable());
  ASSERT_EQ(box->count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(box->itemText(i), LocalModelItems[static_cast<std::size_t>(i)]);
  EXPECT_EQ(box->currentIndex(), 0);

  const TNumIO2& k = window.NIOk();
  EXPECT_EQ(k.LeftText(), "k = ");
  EXPECT_EQ(k.Text(), "1");
  EXPECT_EQ(k.InputFormat(), TInFormat::itInt);
  EXPECT_TRUE(k.ButVisible());
  EXPECT_EQ(k.ButHeight(), 27);
  EXPECT_EQ(k.TextBoxWidth(), 50);
  EXPECT_EQ(k.ColorWarnBG(), 0x6088FFF0u);
  EXPECT_EQ(plot().NumPivotsX(), 42);
  EXPECT_EQ(plot().NumPivotsY(), 30);
  EXPECT_EQ(window.RCTrnData().Caption(), "Training Data");
  EXPECT_EQ(plot().Caption(), "MemBL Response");
}

TEST_F(Window, TabOrderIsKBoxThenList) {
  EXPECT_EQ(window.SButNewData()->focusPolicy(), Qt::NoFocus);
  QWidget* k = Widget(window.NIOk());
  k->setFocus();
  QTest::keyClick(k, Qt::Key_Tab);
  EXPECT_TRUE(window.CBoxLocModel()->hasFocus());
  QTest::keyClick(window.CBoxLocModel(), Qt::Key_Tab);
  EXPECT_TRUE(k->hasFocus());
}

// A click on a plot leaves the keyboard where it was, and Esc never closes the window (it has
// no Cancel button), whichever input has the focus.
TEST_F(Window, KeyboardStaysWithTheInputs) {
  QWidget* k = Widget(window.NIOk());
  QComboBox* list = window.CBoxLocModel();
  for (QWidget* focused : {k, static_cast<QWidget*>(list)})
    for (QWidget* clicked : {Widget(window.RCTrnData()), Widget(plot())}) {
      focused->setFocus();
      QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(200, 150));
      EXPECT_TRUE(focused->hasFocus()) << clicked->metaObject()->className();
      QTest::keyClick(focused, Qt::Key_Escape);
      EXPECT_TRUE(window.isVisible());
      EXPECT_EQ(window.result(), 0);
    }
  k->setFocus();
  QTest::keyClick(k, Qt::Key_Tab);
  EXPECT_TRUE(list->hasFocus());
  QTest::keyClick(list, Qt::Key_Backtab);
  EXPECT_TRUE(k->hasFocus());
}

// The client area sits in the middle of the screen (its corner kept on a screen too small).
TEST_F(Window, CentredOnTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect client = window.geometry();
  for (const auto& [lo, extent, screenLo, screenExtent] :
       {std::tuple{client.left(), client.width(), area.left(), area.width()},
        std::tuple{client.top(), client.height(), area.top(), area.height()}}) {
    if (extent > screenExtent)
      EXPECT_GE(lo, screenLo);
    else
      EXPECT_LE(std::abs(2 * (lo - screenLo) + extent - screenExtent), 1);
  }
}

// Every part Qt draws uses the face the self-drawn controls use, at the window's 13 pixels.
TEST_F(Window, QtPartsUseTheWindowFace) {
  QComboBox* list = window.CBoxLocModel();
  for (QWidget* w : {static_cast<QWidget*>(window.Label1()), static_cast<QWidget*>(window.Label2()),
                     static_cast<QWidget*>(window.SButNewData()), static_cast<QWidget*>(list),
                     static_cast<QWidget*>(list->view())}) {
    const QFontInfo used(w->font());
    EXPECT_EQ(used.family(), "Tahoma") << w->metaObject()->className();
    EXPECT_EQ(used.pixelSize(), 13) << w->metaObject()->className();
  }
}

// The bold captions keep their stored label widths and still show whole: a face wider than the
// layout's is condensed to fit, never cut.
TEST_F(Window, LabelsKeepTheirStoredWidths) {
  const struct {
    QLabel* label;
    int width;
  } cases[] = {{window.Label1(), 105}, {window.Label2(), 75}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.label->width(), c.width) << c.label->text().toStdString();
    EXPECT_TRUE(QFontInfo(c.label->font()).bold());
    EXPECT_LE(QFontMetrics(c.label->font()).horizontalAdvance(c.label->text()), c.width);
  }
}

// The list's hover shading goes with the pointer once its popup has closed.
TEST_F(Window, ListDropsItsHoverWhenThePopupCloses) {
  QComboBox* list = window.CBoxLocModel();
  QTest::mouseMove(list, QPoint(10, 10));
  QCoreApplication::processEvents();
  ASSERT_TRUE(list->testAttribute(Qt::WA_UnderMouse));
  list->showPopup();
  QCursor::setPos(window.mapToGlobal(QPoint(200, 200)));
  list->hidePopup();
  EXPECT_FALSE(list->testAttribute(Qt::WA_UnderMouse));
}

TEST_F(Window, FirstShowPlotsTheSetAndItsSurface) {
  TROrovi& chart = window.RCTrnData();
  const TDataTable& trn = window.Workflow().TrnData();
  ASSERT_EQ(chart.DataCount(), 100);
  const TBitmap& shown = chart.ControlBitmap();
  for (int i = 1; i <= 100; ++i) {
    const TColor colour = i <= 50 ? 0xFF0000u : 0x0000FFu;
    EXPECT_EQ(chart.DataItem(i - 1).LineColor, colour) << i;
    EXPECT_EQ(chart.DataItem(i - 1).X1, trn.Entry(1, i));
    EXPECT_EQ(chart.DataItem(i - 1).Y1, trn.Entry(2, i));
    int x = 0, y = 0;
    chart.WorldToPixel(1, trn.Entry(1, i), trn.Entry(2, i), x, y);
    // The mark's centre shows its class colour unless a later mark lies on top of it.
    bool covered = false;
    for (int j = i + 1; j <= 100; ++j) {
      int xj = 0, yj = 0;
      chart.WorldToPixel(1, trn.Entry(1, j), trn.Entry(2, j), xj, yj);
      covered = covered || (std::abs(xj - x) <= 6 && std::abs(yj - y) <= 6);
    }
    if (!covered) {
      EXPECT_EQ(shown.ScanLine(y)[x], colour == 0xFF0000u ? 0x0000FFu : 0xFF0000u) << i;  // as RGB
    }
  }

  // The pivots equal `membl surface --new-data 0 --k 1`.
  RunStartupSequence();
  std::ostringstream out, err;
  const char* args[] = {"membl", "surface", "--new-data", "0", "--k", "1"};
  ASSERT_EQ(cli::RunMembl(6, args, out, err), 0) << err.str();
  std::istringstream lines(out.str());
  std::string line;
  std::getline(lines, line);
  int count = 0;
  while (std::getline(lines, line)) {
    int i = 0, j = 0;
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%lf,%lf,%lf", &i, &j, &x, &y, &z), 5) << line;
    ASSERT_EQ(plot().ZGrid().Entry(i, j), z) << line;
    ASSERT_TRUE(z == 1.0 || z == 2.0) << line;  // k = 1, "Average": the nearest point's class
    ASSERT_EQ(plot().MaskGrid().GetCell(i, j), 0) << line;  // the handler leaves every mask alone
    ++count;
  }
  EXPECT_EQ(count, 1260);
  ExpectSurfaceOfCurrentState();
}

TEST_F(Window, ControlsChangeTheSurfaceAndNewDataKeepsKAndModel) {
  const double firstX = window.Workflow().TrnData().Entry(1, 1);
  QTest::mouseClick(window.SButNewData(), Qt::LeftButton);
  EXPECT_NE(window.Workflow().TrnData().Entry(1, 1), firstX);
  ExpectSurfaceOfCurrentState();

  TypeK("5");
  EXPECT_EQ(window.Workflow().MBL1().NumNearestNb(), 5);
  ExpectSurfaceOfCurrentState();

  QComboBox* box = window.CBoxLocModel();
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Down);
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(box->currentIndex(), 2);
  EXPECT_EQ(window.Workflow().MBL1().LocalModel(), TMBLLocalModel::mblLMMajority);
  ExpectSurfaceOfCurrentState();

  const long long before = window.Estimates();
  QTest::mouseClick(window.SButNewData(), Qt::LeftButton);
  EXPECT_GE(window.Estimates() - before, 1260);
  EXPECT_EQ(window.Workflow().MBL1().NumNearestNb(), 5);
  EXPECT_EQ(window.Workflow().MBL1().LocalModel(), TMBLLocalModel::mblLMMajority);
  ExpectSurfaceOfCurrentState();
}

TEST_F(Window, KOfHundredOrMoreGivesAFlatZeroSurface) {
  for (const char* k : {"100", "5000"}) {
    TypeK(k);
    EXPECT_EQ(window.Workflow().MBL1().NumNearestNb(), 100);
    for (int i = 1; i <= 42; ++i)
      for (int j = 1; j <= 30; ++j) ASSERT_EQ(plot().ZGrid().Entry(i, j), 0.0) << k << " " << i << "," << j;
  }
}

// Input that arrives while a pass is running is handled between two columns: the pass that
// follows answers every pivot from the final state.
TEST_F(Window, InputDuringAPassWins) {
  struct TCase {
    const char* name;
    std::function<void(TFrmMain&)> input;
  };
  const std::vector<TCase> cases = {
      {"new data", [](TFrmMain& w) { w.SButNewData()->click(); }},
      {"model", [](TFrmMain& w) {
         w.CBoxLocModel()->setCurrentIndex(3);
         w.CBoxLocModelChange();
       }},
      {"new data twice, then k", [](TFrmMain& w) {
         w.SButNewData()->click();
         w.SButNewData()->click();
         w.NIOk().SetText("9");
         w.NIOkChange();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    long long ranAt = -1;
    const long long start = window.Estimates();
    QTimer::singleShot(0, &window, [&] {
      ranAt = window.Estimates() - start;
      c.input(window);
    });
    window.NIOk().SetText("3");
    window.NIOkChange();  // starts a pass; the queued input runs at one of its yields
    ASSERT_GE(ranAt, 0);
    EXPECT_LT(ranAt, 1260);  // inside the pass, not after it
    ExpectSurfaceOfCurrentState();
  }
  // The queued k of the last case came after the typed one: it stays.
  EXPECT_EQ(window.Workflow().MBL1().NumNearestNb(), 9);
  EXPECT_EQ(window.Workflow().MBL1().LocalModel(), TMBLLocalModel::mblLMRegress);
}

// The picture --snapshot writes is what the shown window looks like in that state.
TEST_F(Window, SnapshotEqualsTheShownWindow) {
  TDemoOptions options;
  options.Snapshot = ::testing::TempDir() + "membl_demo_snapshot.png";
  options.NewData = 2;
  options.K = 7;
  options.Model = 1;
  RunStartupSequence();
  std::ostringstream err;
  ASSERT_TRUE(WriteSnapshot(options, err)) << err.str();
  const QImage written = QImage(QString::fromStdString(options.Snapshot)).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(written.size(), QSize(865, 374));

  RunStartupSequence();
  TFrmMain shown;
  shown.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
  ApplyDemoSteps(shown, options);
  QTest::qWait(10);
  const QImage screen =
      shown.screen()->grabWindow(shown.winId()).toImage().convertToFormat(QImage::Format_RGB32).copy(0, 0, 865, 374);
  ASSERT_EQ(screen.size(), written.size());
  int differ = 0;
  for (int y = 0; y < 374; ++y)
    for (int x = 0; x < 865; ++x) differ += screen.pixel(x, y) != written.pixel(x, y) ? 1 : 0;
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(shown.Workflow().MBL1().NumNearestNb(), 7);
  EXPECT_EQ(shown.CBoxLocModel()->currentText(), "Wgt Gauss");
}

// The program itself, without any display in its environment: it picks the offscreen platform
// on its own, writes the picture and prints nothing; without --snapshot it says why it cannot
// show the window.
TEST(DemoProgram, SnapshotWithoutADisplay) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) env.remove(name);
  const QString file = QString::fromStdString(::testing::TempDir() + "membl_demo_program.png");
  const auto run = [&](const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(MEMBL_DEMO, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return std::tuple(p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString());
  };
  const auto [status, out, err] = run({"--snapshot", file, "--new-data", "1", "--k", "4", "--model", "majority"});
  EXPECT_EQ(status, 0) << err;
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  EXPECT_EQ(QImage(file).size(), QSize(865, 374));

  // A negative k is typed like any other (the learner then keeps 1).
  EXPECT_EQ(std::get<0>(run({"--snapshot", file, "--k", "-3"})), 0);

  const auto [noDisplay, out2, err2] = run({});
  EXPECT_EQ(noDisplay, 1);
  EXPECT_EQ(std::count(err2.begin(), err2.end(), '\n'), 1) << err2;
  const auto [unwritable, out3, err3] = run({"--snapshot", "/nonexistent-folder/x.png"});
  EXPECT_EQ(unwritable, 1);
  EXPECT_NE(err3.find("cannot write"), std::string::npos) << err3;
}

struct TParse {
  std::vector<std::string> args;
  std::optional<int> status;
};

TEST(DemoArgs, CommandLine) {
  const std::vector<TParse> cases = {
      {{}, std::nullopt},
      {{"--snapshot", "a.png", "--new-data", "3", "--k", "15", "--model", "regress"}, std::nullopt},
      {{"--model", "gauss"}, std::nullopt},
      {{"--help"}, 0},
      {{"--k"}, 2},
      {{"--k", "1.5"}, 2},
      {{"--new-data", "-1"}, 2},
      {{"--model", "median"}, 2},
      {{"--snapshot"}, 2},
      {{"--colour", "red"}, 2},
      {{"extra"}, 2},
      {{"--train", "t.csv", "--add", "1,2,3", "--add", "-4.5,5e1,6", "--hover", "1,2"}, std::nullopt},
      {{"--add", "1,2"}, 2},
      {{"--add", "1,2,3,4"}, 2},
      {{"--add", "1,2,inf"}, 2},
      {{"--add", "1, 2,3"}, 2},
      {{"--hover", "1,x"}, 2},
  };
  for (const TParse& c : cases) {
    std::vector<const char*> argv{"membl-demo"};
    for (const std::string& a : c.args) argv.push_back(a.c_str());
    TDemoOptions o;
    std::ostringstream out, err;
    const auto status = ParseDemoArgs(static_cast<int>(argv.size()), argv.data(), o, out, err);
    const std::string what = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(status, c.status) << what;
    if (status == 2) {
      const std::string e = err.str();
      EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
      EXPECT_EQ(e.rfind("membl-demo: ", 0), 0u) << e;
      EXPECT_TRUE(out.str().empty());
    }
    if (status == 0) {
      for (const char* option : {"--snapshot", "--new-data", "--k", "--model", "--train", "--add", "--hover", "--help"})
        EXPECT_NE(out.str().find(option), std::string::npos) << option;
    }
    if (c.args.size() == 8 && c.args[0] == "--train") {
      EXPECT_EQ(o.Train, "t.csv");
      EXPECT_EQ(o.Add, (std::vector<std::array<double, 3>>{{1, 2, 3}, {-4.5, 50, 6}}));
      EXPECT_EQ(o.Hover, (std::array<double, 2>{1, 2}));
    } else if (c.args.size() == 8) {
      EXPECT_EQ(o.Snapshot, "a.png");
      EXPECT_EQ(o.NewData, 3);
      EXPECT_EQ(o.K, 15);
      EXPECT_EQ(o.Model, 3);
    }
  }
}

}  // namespace
}  // namespace zyl
