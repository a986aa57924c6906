// Bulk items: AddPolyline, AddMarks and AppendPoints keep their points in columns behind one item,
// and draw exactly what the single items (AddMoveTo, AddDrawTo, AddMark) drew in their place.
#include "chart/rorovi.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "platform/host.hpp"

namespace zyl {
namespace {

using TPoints = std::vector<double>;

// A random walk of n points from (0, 50), x growing by 0..1, y by -2..2.
void Walk(unsigned Seed, int n, TPoints& x, TPoints& y, double X0 = 0) {
  std::mt19937 g(Seed);
  std::uniform_real_distribution<double> dx(0, 1), dy(-2, 2);
  x.resize(static_cast<std::size_t>(n)), y.resize(static_cast<std::size_t>(n));
  double px = X0, py = 50;
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = px += dx(g), y[i] = py += dy(g);
}

// The same points as a bulk call or as the single items it stands for.
struct TAdd {
  TROrovi& c;
  bool Bulk;
  void Line(const TPoints& x, const TPoints& y) const {
    if (Bulk) return c.AddPolyline(x, y);
    c.AddMoveTo(x[0], y[0]);
    for (std::size_t i = 1; i < x.size(); ++i) c.AddDrawTo(x[i], y[i]);
  }
  void Append(const TPoints& x, const TPoints& y) const {
    if (Bulk) return c.AppendPoints(x, y);
    for (std::size_t i = 0; i < x.size(); ++i) c.AddDrawTo(x[i], y[i]);
  }
  void Marks(std::uint8_t Type, const TPoints& x, const TPoints& y) const {
    if (Bulk) return c.AddMarks(Type, x, y);
    for (std::size_t i = 0; i < x.size(); ++i) c.AddMark(Type, x[i], y[i]);
  }
};

struct TBulkCase {
  const char* Name;
  std::function<void(const TAdd&)> Build;  // items and settings on a 280 x 200 chart over 0..100
  bool Fit;                                // AutoRange(0, 5) before painting
};

class ChartBulk : public ::testing::TestWithParam<TBulkCase> {};

// Both charts are painted twice: once as built, once with an item event that changes nothing (the
// event's path through the points) and one that recolours the points above y = 50.
TEST_P(ChartBulk, DrawsWhatTheSingleItemsDrew) {
  const TBulkCase& tc = GetParam();
  TTestHost host;
  TROrovi bulk(nullptr, &host), single(nullptr, &host);
  for (TROrovi* c : {&bulk, &single}) {
    c->Scale1X().SetVisible(true);
    c->Scale1Y().SetVisible(true);
    c->SetRange(0, 0, 0, 100, 100);
    tc.Build(TAdd{*c, c == &bulk});
    if (tc.Fit) c->AutoRange(0, 5);
  }
  EXPECT_LT(bulk.DataCount(), single.DataCount());
  for (int l = 1; l <= NumLayers; ++l) {
    EXPECT_EQ(bulk.ScaleX(l).RangeLow(), single.ScaleX(l).RangeLow()) << l;
    EXPECT_EQ(bulk.ScaleX(l).RangeHigh(), single.ScaleX(l).RangeHigh()) << l;
    EXPECT_EQ(bulk.ScaleY(l).RangeLow(), single.ScaleY(l).RangeLow()) << l;
    EXPECT_EQ(bulk.ScaleY(l).RangeHigh(), single.ScaleY(l).RangeHigh()) << l;
  }
  const std::vector<TBeforeRenderCItemEvent> events = {
      nullptr, [](TObject*, TrcChartItem&, int, bool) {},
      [](TObject*, TrcChartItem& it, int, bool) {
        if (it.Y1 > 50) it.LineColor = clRed;
      }};
  for (std::size_t e = 0; e < events.size(); ++e) {
    for (TROrovi* c : {&bulk, &single}) {
      c->OnBeforeRenderOroviItem = events[e];
      c->RenderControl();
    }
    EXPECT_TRUE(bulk.ControlBitmap() == single.ControlBitmap()) << "event " << e;
  }
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, ChartBulk,
    ::testing::Values(
        TBulkCase{"RandomWalk",
                  [](const TAdd& a) {
                    TPoints x, y;
                    Walk(1, 20000, x, y);
                    for (double& v : x) v /= 200;
                    a.Line(x, y);
                  },
                  false},
        TBulkCase{"RandomWalkFitted",
                  [](const TAdd& a) {
                    TPoints x, y;
                    Walk(2, 5000, x, y);
                    a.Line(x, y);
                  },
                  true},
        TBulkCase{"GapsAndInfinities",
                  [](const TAdd& a) {
                    TPoints x, y;
                    Walk(3, 3000, x, y);
                    for (std::size_t i = 0; i < x.size(); i += 97) y[i] = NaN;
                    for (std::size_t i = 50; i < x.size(); i += 211) x[i] = i % 2 ? Inf : -Inf;
                    for (double& v : x) v /= 30;
                    a.Line(x, y);
                    a.Marks(3, x, y);
                  },
                  true},
        TBulkCase{"InfiniteEndsFitted",  // a line whose x stops rising at its ends: the fit takes finite values only
                  [](const TAdd& a) {
                    TPoints x, y;
                    Walk(9, 9000, x, y);
                    x.front() = -Inf, x.back() = Inf, y[4500] = Inf;
                    a.Line(x, y);
                  },
                  true},
        TBulkCase{"LogarithmicAxes",
                  [](const TAdd& a) {
                    TPoints x, y;
                    Walk(4, 4000, x, y, 1);
                    a.c.SetRange(1, 1, 1, 4000, 200);
                    a.c.Scale1X().SetLogarithmic(true);
                    a.c.Scale1Y().SetLogarithmic(true);
                    a.Line(x, y);
                    a.Marks(1, x, y);
                  },
                  false},
        TBulkCase{"ClippedRangeFarBeyondTheArea",
                  [](const TAdd& a) {
                    TPoints x, y;
                    Walk(5, 3000, x, y);
                    for (std::size_t i = 0; i < x.size(); ++i) y[i] = (y[i] - 50) * (i % 7 == 0 ? 1e7 : 30) + 50;
                    a.c.SetRange(1, 200, 20, 600, 80);
                    a.Line(x, y);
                    a.Marks(26, x, y);
                  },
                  false},
        TBulkCase{"MarksAroundTheRangeEnds",  // those just outside are not drawn, though they would show
                  [](const TAdd& a) {
                    TPoints x, y;
                    for (double u = 5; u < 95; u += 0.7)
                      for (const double v : {9.2, 9.7, 50.0, 90.4, 91.0}) x.push_back(u), y.push_back(v);
                    a.c.SetRange(1, 10, 10, 90, 90);
                    a.c.SetDataColor(clRed);
                    a.Marks(26, y, x);  // the first marks lie outside: the colour is set by the first drawn
                    a.Marks(26, x, y);
                  },
                  false},
        TBulkCase{"MarkTypesColoursAndThinning",
                  [](const TAdd& a) {
                    TPoints x, y;
                    Walk(6, 600, x, y);
                    for (double& v : x) v /= 6;
                    a.c.SetAvoidDuplicateMarks(true);
                    const std::uint8_t types[] = {0, 1, 9, 26, 40, 51, 65};
                    for (std::size_t k = 0; k < std::size(types); ++k) {
                      a.c.SetDataColor(k % 2 ? clRed : clNavy);
                      a.c.SetLineWidth(static_cast<std::uint8_t>(1 + k % 3));
                      a.Marks(types[k], x, y);
                      for (double& v : y) v -= 3;
                    }
                  },
                  false},
        TBulkCase{"LayersClassesAndPens",
                  [](const TAdd& a) {
                    TPoints x, y;
                    Walk(7, 2000, x, y);
                    a.c.SetRange(2, 0, 30, 1000, 70);
                    a.c.SetDataLayer(2);
                    a.c.SetPenStyle(TPenStyle::psDash);
                    a.Line(x, y);
                    a.c.SetDataLayer(3);
                    a.c.SetPenStyle(TPenStyle::psSolid);
                    a.c.SetLineWidth(3);
                    a.c.SetDataColor(clGreen);
                    a.Line(x, y);
                    a.c.SetClassDefault(4);
                    a.c.SetDataLayer(1);
                    a.Marks(2, x, y);
                    a.c.SetClassVisible(4, false);
                    a.c.SetLayerVisible(5, false);
                    a.c.SetDataLayer(5);
                    a.Line(x, y);
                  },
                  true},
        TBulkCase{"BetweenSingleItems",
                  [](const TAdd& a) {
                    TPoints x, y;
                    Walk(8, 400, x, y);
                    for (double& v : x) v /= 4;
                    a.c.AddMoveTo(0, 0);
                    a.c.AddDrawTo(50, 90);  // a pending polyline the bulk item's move ends
                    a.c.SetDataColor(clBlue);
                    a.Line(x, y);
                    a.c.AddDrawTo(100, 0);  // goes on from the line's last point
                    a.c.AddMark(5, 20, 20);
                    a.Marks(5, x, y);
                    a.c.AddText(50, 50, "between");
                    a.c.SetDataColor(clRed);
                    a.c.AddDrawTo(0, 100);
                    a.c.SetAnnotationMode(true);
                    a.Line(y, x);
                    a.c.AddLine(0, 100, 100, 0);
                  },
                  true},
        TBulkCase{"RepeatedCallsAndStreaming",
                  [](const TAdd& a) {
                    TPoints x, y;
                    Walk(9, 900, x, y);
                    for (double& v : x) v /= 9;
                    const auto part = [&](std::size_t from, std::size_t to, TPoints& v) {
                      return TPoints(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to));
                    };
                    a.Line(part(0, 300, x), part(0, 300, y));
                    a.Line(part(300, 400, x), part(300, 400, y));  // same settings: the item moves on
                    a.Append(part(400, 700, x), part(400, 700, y));
                    for (std::size_t i = 700; i < 900; ++i) a.Append(part(i, i + 1, x), part(i, i + 1, y));
                    a.c.SetPenStyle(TPenStyle::psDot);
                    a.Line(part(0, 100, y), part(0, 100, x));  // other settings: a new item
                    a.Marks(7, part(0, 50, x), part(0, 50, y));
                    a.Marks(7, part(50, 90, x), part(50, 90, y));
                    a.Marks(8, part(0, 50, x), part(0, 50, y));
                  },
                  false},
        TBulkCase{"ClearedAndFilledAgain",
                  [](const TAdd& a) {
                    TPoints x, y;
                    Walk(10, 500, x, y);
                    a.Line(x, y);
                    a.c.RenderControl();
                    a.c.ClearItems();
                    for (double& v : x) v /= 5;
                    a.Marks(1, x, y);
                    a.Line(x, y);
                  },
                  true},
        // Many points to a pixel column: the bulk line puts out a few points a column, the single
        // items draw every segment.
        TBulkCase{"SpikesStepsAndFlatRunsInDenseColumns",
                  [](const TAdd& a) {
                    TPoints x, y;
                    for (int i = 0; i < 40000; ++i) {
                      x.push_back(i / 400.0);
                      const double step = (i / 1700) % 3 * 20 + 20, spike = i % 613 == 0 ? (i % 2 ? 1e6 : -35) : 0;
                      y.push_back(i % 5000 < 2500 ? step + spike : 50 + (i % 7));
                    }
                    a.Line(x, y);
                    a.c.SetLineWidth(4);
                    a.c.SetDataColor(clRed);
                    for (double& v : y) v += 10;
                    a.Line(x, y);
                  },
                  false},
        TBulkCase{"LineEndsInsideAColumn",  // the last point of each line is its end pixel: not drawn
                  [](const TAdd& a) {
                    for (int k = 0; k < 24; ++k) {
                      TPoints x, y;
                      Walk(static_cast<unsigned>(20 + k), 300, x, y);
                      for (double& v : x) v = v / 40 + 4 * k;
                      // Up and down in the last column, ending on a row the column reached before.
                      const double u = x.back(), h = (k % 3 + 1) * (k % 2 ? 2 : -2);
                      const double zigzag[] = {0, h, 0, h, h};
                      for (int z = 0; z < 4 + k % 2; ++z) x.push_back(u + 1e-4 * z), y.push_back(50 + zigzag[z]);
                      a.c.SetLineWidth(static_cast<std::uint8_t>(1 + k % 3));
                      a.Line(x, y);
                    }
                  },
                  false},
        TBulkCase{"UnsortedXAndColumnsVisitedAgain",
                  [](const TAdd& a) {
                    TPoints x, y;
                    std::mt19937 g(13);
                    std::uniform_real_distribution<double> u(0, 100);
                    for (int i = 0; i < 6000; ++i) x.push_back(u(g)), y.push_back(u(g));
                    for (int i = 0; i < 6000; ++i) x.push_back(50 + 0.1 * std::sin(i)), y.push_back(50 + 40 * std::sin(i * 0.37));
                    for (int i = 0; i < 6000; ++i) x.push_back(i % 600 / 6.0), y.push_back(i / 60.0);
                    a.Line(x, y);
                  },
                  false},
        TBulkCase{"NotFiniteYInASortedLine",
                  [](const TAdd& a) {
                    TPoints x, y;
                    Walk(14, 30000, x, y);
                    for (double& v : x) v /= 150;
                    for (std::size_t i = 5; i < x.size(); i += 1103) y[i] = NaN;
                    for (std::size_t i = 700; i < x.size(); i += 2909) y[i] = i % 2 ? Inf : -Inf;
                    for (std::size_t i = 900; i < x.size(); i += 3001) y[i] = 1e300;
                    a.Line(x, y);
                  },
                  false},
        // Narrow x windows of a long sorted line, with most points far beyond the area on both
        // sides: wide pen tips just beyond the edges reach in, a reversed axis counts columns the
        // other way.
        TBulkCase{"ZoomedWindowsOfASortedLine",
                  [](const TAdd& a) {
                    TPoints x, y;
                    Walk(15, 60000, x, y);
                    for (std::size_t i = 0; i < x.size(); i += 997) y[i] += 300;
                    a.c.SetRange(1, 15000.3, 20, 15004.1, 80);  // a few points in the window
                    a.c.SetRange(2, 5000, 0, 25000, 100);       // many points a column
                    a.c.SetRange(3, 30400, 0, 30000, 100);      // reversed
                    a.c.SetRange(4, 29990, 0, 30200, 100);      // the line ends inside
                    for (int l = 1; l <= 4; ++l) {
                      a.c.SetDataLayer(l);
                      a.c.SetLineWidth(static_cast<std::uint8_t>(2 * l + 1));
                      a.c.SetDataColor(l % 2 ? clNavy : clRed);
                      a.Line(x, y);
                      a.c.SetLineWidth(1);
                      a.c.SetDataColor(clGreen);
                      a.Line(x, y);
                    }
                    // A comb: every column beyond the edges spans the rows 10..90, which a wide pen's
                    // tips carry into the area.
                    TPoints cx, cy;
                    for (int i = 0; i < 60000; ++i) cx.push_back(4000 + i * 0.5), cy.push_back(i % 2 ? 10 : 90);
                    a.c.SetDataLayer(2);
                    a.c.SetLineWidth(5);
                    a.c.SetDataColor(clMaroon);
                    a.Line(cx, cy);
                  },
                  false},
        // Spikes in the columns just beyond the area, which only a wide pen's tips carry in (the chart
        // frame covers the area's outermost columns).
        TBulkCase{"WidePenTipsFromBeyondTheEdges",
                  [](const TAdd& a) {
                    a.c.SetRange(1, 1000, 0, 2000, 100);
                    const double pixel = 1000.0 / a.c.ChartAreaWidth();
                    TPoints x, y;
                    for (int i = 0; i <= 300000; ++i) x.push_back(i / 100.0), y.push_back(50);
                    for (const double at : {1000 - pixel, 2000 + pixel, 1000 - 2 * pixel, 2000 + 2 * pixel}) {
                      const auto k = static_cast<std::size_t>(at * 100);
                      y[k] = at < 1500 ? 95 : 5;
                    }
                    a.c.SetLineWidth(5);
                    a.Line(x, y);
                  },
                  false},
        TBulkCase{"BreaksBetweenAppendedRuns",  // each AddPolyline starts afresh, AppendPoints goes on
                  [](const TAdd& a) {
                    TPoints x, y;
                    Walk(16, 12000, x, y);
                    for (double& v : x) v /= 60;
                    const auto part = [](const TPoints& v, std::size_t from, std::size_t to) {
                      return TPoints(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to));
                    };
                    a.Line(part(x, 0, 4000), part(y, 0, 4000));
                    a.Line(part(x, 3000, 6000), part(y, 3000, 6000));  // back in x: a new line
                    a.Append(part(x, 7000, 9000), part(y, 7000, 9000));
                    a.Append(part(x, 6000, 6500), part(y, 6000, 6500));  // goes back: no longer sorted
                    a.Append(part(x, 9000, 12000), part(y, 9000, 12000));
                    a.c.SetDataColor(clRed);
                    a.Line(part(x, 0, 3000), part(y, 0, 3000));
                    for (std::size_t i = 3000; i < 3600; i += 7) a.Append(part(x, i, i + 7), part(y, i, i + 7));
                  },
                  false},
        TBulkCase{"SortedLinesFittedFromTheirEnds",  // AutoRange reads sorted lines' ends and summary
                  [](const TAdd& a) {
                    TPoints x, y, x2, y2;
                    Walk(17, 3000, x, y, 20);
                    Walk(18, 1000, x2, y2, -40);  // the item's second line: further left, ends inside the first
                    for (double& v : y2) v -= 70;
                    a.Line(x, y);
                    a.Line(x2, y2);
                  },
                  true},
        TBulkCase{"DenseMarksAndDots",  // most marks repeat a centre pixel of their item
                  [](const TAdd& a) {
                    TPoints x, y;
                    std::mt19937 g(17);
                    std::normal_distribution<double> d(50, 15);
                    for (int i = 0; i < 30000; ++i) x.push_back(d(g)), y.push_back(d(g));
                    const std::uint8_t types[] = {0, 2, 4, 26, 1, 12};
                    for (std::size_t k = 0; k < std::size(types); ++k) {
                      a.c.SetDataColor(k % 2 ? clRed : clNavy);
                      a.c.SetLineWidth(static_cast<std::uint8_t>(1 + k % 2));
                      a.Marks(types[k], x, y);
                      // Off the cloud, then again on a centre drawn before: the line from where the
                      // last mark left the pen shows where that was.
                      const double k6 = 6.0 * static_cast<double>(k);
                      a.Marks(types[k], TPoints{3 + k6, x[k]}, TPoints{97, y[k]});
                      a.c.AddDrawRel(7, 5);
                    }
                  },
                  false},
        TBulkCase{"SharedData",
                  [](const TAdd& a) {
                    // The chart shows the data of a source that is destroyed after the source
                    // added more points: the chart keeps them all as its own.
                    TPoints x, y;
                    Walk(11, 800, x, y);
                    for (double& v : x) v /= 8;
                    TROrovi source(nullptr, &a.c.Host());
                    TAdd s{source, a.Bulk};
                    s.Line(x, y);
                    a.c.SetUseDataOf(&source);
                    for (double& v : y) v -= 10;
                    s.Append(x, y);
                    a.Marks(3, x, y);
                  },
                  true}),
    [](const ::testing::TestParamInfo<TBulkCase>& row) { return std::string(row.param.Name); });

TEST(ChartBulk, ABulkItemIsOneItemOfItsList) {
  TROrovi c;
  c.SetDataColor(clRed);
  c.SetDataLayer(2);
  c.SetFillColor(clYellow);
  c.AddMark(1, 0, 0);
  c.AddPolyline(TPoints{1, 2, 3}, TPoints{4, 5, 6});
  c.AddPolyline(TPoints{7, 8}, TPoints{9, 10, 11});  // the same settings: more points, a new start
  c.AppendPoints(TPoints{12}, TPoints{13});
  c.AddMarks(4, TPoints{1, 2}, TPoints{3, 4});
  c.AddMarks(4, TPoints{}, TPoints{1});  // nothing
  c.AddMarks(5, TPoints{5}, TPoints{6});
  ASSERT_EQ(c.DataCount(), 4);
  EXPECT_EQ(c.DataCapacity(), 1000);
  EXPECT_EQ(c.KindCount(ikPolyline), 1);
  EXPECT_EQ(c.KindCount(ikMarks), 2);
  const TrcChartItem line = c.DataItem(1);
  EXPECT_EQ(line.ItemKind, ikPolyline);
  EXPECT_EQ(line.LineColor, clRed);
  EXPECT_EQ(line.BrushColor, clYellow);
  EXPECT_EQ(line.Layer, 2);
  EXPECT_EQ(line.LineWidthOrText, 1);
  EXPECT_EQ(line.X1, 1);
  EXPECT_EQ(line.Y1, 4);
  EXPECT_EQ(line.X2, 12);
  EXPECT_EQ(line.Y2, 13);
  EXPECT_EQ(line.Param1, 6);
  const TBulkPoints p = c.DataPoints(1);
  EXPECT_EQ(TPoints(p.X.begin(), p.X.end()), (TPoints{1, 2, 3, 7, 8, 12}));
  EXPECT_EQ(TPoints(p.Y.begin(), p.Y.end()), (TPoints{4, 5, 6, 9, 10, 13}));
  EXPECT_EQ(std::vector<std::size_t>(p.Breaks.begin(), p.Breaks.end()), std::vector<std::size_t>{3});
  EXPECT_EQ(c.DataItem(2).MarkType, 4);
  EXPECT_EQ(c.DataItem(2).BrushColor, 0u);
  EXPECT_EQ(c.DataItem(3).Param1, 1);
  EXPECT_TRUE(c.DataPoints(0).X.empty());
  EXPECT_TRUE(c.DataPoints(4).X.empty());

  // Taken over without a copy.
  TPoints x(100, 1.0), y(100, 2.0);
  const double* data = x.data();
  c.SetDataColor(clBlue);
  c.AddPolyline(std::move(x), std::move(y));
  EXPECT_EQ(c.DataPoints(4).X.data(), data);
  // Growing it moves the points into storage of the chart's own; a copy of the list has its own.
  c.AppendPoints(TPoints{7, 8}, TPoints{9, 10});
  const TBulkPoints grown = c.DataPoints(4);
  ASSERT_EQ(grown.X.size(), 102u);
  EXPECT_EQ(grown.X[0], 1.0);
  EXPECT_EQ(grown.X[101], 8.0);
  EXPECT_EQ(grown.Y[100], 9.0);
  const TRcItemContainer copy = c.DataList();
  const TPointColumns& copied = copy.Columns[static_cast<std::size_t>(c.DataItem(4).Param2)];
  EXPECT_TRUE(std::equal(grown.X.begin(), grown.X.end(), copied.X.begin(), copied.X.end()));
  EXPECT_TRUE(std::equal(grown.Y.begin(), grown.Y.end(), copied.Y.begin(), copied.Y.end()));
  EXPECT_NE(copied.X.data(), grown.X.data());

  // AddItem cannot copy the points of a record: the copy draws nothing.
  c.AddItem(c.DataItem(1));
  EXPECT_EQ(c.DataItem(5).Param2, -1);
  EXPECT_TRUE(c.DataPoints(5).X.empty());
  c.AppendPoints(TPoints{1}, TPoints{1});  // not a bulk item at the end: a new line
  EXPECT_EQ(c.DataCount(), 7);

  c.SetAnnotationMode(true);
  c.AddMarks(1, TPoints{1, 2}, TPoints{3, 4});
  EXPECT_EQ(c.AnnotCount(), 1);
  EXPECT_EQ(c.AnnotPoints(0).X.size(), 2u);
  EXPECT_EQ(c.KindCount(ikMarks), 2);

  c.ClearItems();
  EXPECT_EQ(c.DataCount(), 0);
  EXPECT_EQ(c.DataList().Columns.size(), 0u);
  EXPECT_EQ(c.KindCount(ikPolyline), 0);
  EXPECT_EQ(c.AnnotCount(), 1);
}

// Large columns (from 2 MB on) keep their storage for the next ones when they go: points added
// afresh, to this chart or another, are exactly the new ones.
TEST(ChartBulk, LargeColumnsFilledAfresh) {
  constexpr int N = 300000;
  TPoints x1, y1, x2, y2;
  Walk(4, N, x1, y1);
  Walk(5, N + 1000, x2, y2, 7);
  auto same = [](const TBulkPoints& p, const TPoints& x, const TPoints& y) {
    return std::equal(p.X.begin(), p.X.end(), x.begin(), x.end()) && std::equal(p.Y.begin(), p.Y.end(), y.begin(), y.end());
  };
  TROrovi a, b;
  a.AddPolyline(x1, y1);
  b.AddMarks(1, x2, y2);
  a.ClearItems();
  a.AddPolyline(x2, y2);
  b.ClearItems();
  b.AddMarks(1, x1, y1);
  b.AppendPoints(x2, y2);
  EXPECT_TRUE(same(a.DataPoints(0), x2, y2));
  TPoints x12 = x1, y12 = y1;
  x12.insert(x12.end(), x2.begin(), x2.end()), y12.insert(y12.end(), y2.begin(), y2.end());
  EXPECT_TRUE(same(b.DataPoints(0), x12, y12));
}

// A bulk item's marks are found once for a mapping: repaints, appended points, other ranges and a
// chart sharing the data each draw what the single marks draw.
TEST(ChartBulk, MarksKeptBetweenPaintsFollowAppendsAndRanges) {
  TTestHost host;
  TROrovi bulk(nullptr, &host), single(nullptr, &host), sharer(nullptr, &host);
  TPoints x, y;
  std::mt19937 g(18);
  std::normal_distribution<double> d(50, 20);
  for (int i = 0; i < 20000; ++i) x.push_back(d(g)), y.push_back(d(g));
  const auto part = [](const TPoints& v, std::size_t from, std::size_t to) {
    return TPoints(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to));
  };
  const auto add = [&](std::size_t from, std::size_t to) {
    for (TROrovi* c : {&bulk, &single}) {
      TAdd a{*c, c == &bulk};
      for (const std::uint8_t type : {std::uint8_t{0}, std::uint8_t{12}}) {
        c->SetDataColor(type == 0 ? clNavy : clRed);
        a.Marks(type, part(x, from, to), part(y, from, to));
      }
    }
  };
  const auto same = [&](const char* step) {
    bulk.RenderControl();
    single.RenderControl();
    EXPECT_TRUE(bulk.ControlBitmap() == single.ControlBitmap()) << step;
  };
  for (TROrovi* c : {&bulk, &single}) c->SetRange(1, 0, 0, 100, 100);
  add(0, 10000);
  same("first");
  same("again");
  bulk.SetRange(1, 30, 20, 60, 80);
  single.SetRange(1, 30, 20, 60, 80);
  same("zoomed");
  sharer.SetUseDataOf(&bulk);
  sharer.SetRange(1, 0, 0, 100, 100);
  sharer.RenderControl();
  bulk.SetRange(1, 0, 0, 100, 100);
  single.SetRange(1, 0, 0, 100, 100);
  same("back");
  EXPECT_TRUE(sharer.ControlBitmap() == single.ControlBitmap());
  for (TROrovi* c : {&bulk, &single}) c->AddDrawRel(9, 4);  // ends the bulk items: more marks are new items
  add(10000, 15000);
  same("more items");
  for (TROrovi* c : {&bulk, &single}) {
    c->SetDataColor(clRed);
    TAdd{*c, c == &bulk}.Marks(12, part(x, 15000, 20000), part(y, 15000, 20000));  // on the last item
  }
  same("appended");
  for (TROrovi* c : {&bulk, &single}) c->SetMarginRight(-5000);  // an area wider than the chart bitmap (4096 pixels at most)
  same("beyond the bitmap");
}

TEST(ChartBulk, TheItemEventSeesEachPointAsItsSingleItem) {
  TROrovi c;
  c.SetRange(1, 0, 0, 10, 10);
  c.AddMark(1, 1, 1);
  c.AddPolyline(TPoints{1, 2, 3}, TPoints{1, 2, 3});
  c.AddPolyline(TPoints{4, 5}, TPoints{4, 5});
  c.AddMarks(9, TPoints{6}, TPoints{7});
  std::vector<std::tuple<int, std::uint8_t, double>> seen;
  c.OnBeforeRenderOroviItem = [&](TObject*, TrcChartItem& it, int i, bool) {
    seen.emplace_back(i, it.ItemKind, it.X1);
    EXPECT_EQ(it.Param2, 0);
    if (it.ItemKind == ikMark) {
      EXPECT_EQ(it.BrushColor, 0u);
    }
  };
  c.RenderControl();
  using T = std::tuple<int, std::uint8_t, double>;
  EXPECT_EQ(seen, (std::vector<T>{T{0, ikMark, 1}, T{1, ikMoveTo, 1}, T{1, ikDrawTo, 2}, T{1, ikDrawTo, 3},
                                  T{1, ikMoveTo, 4}, T{1, ikDrawTo, 5}, T{2, ikMark, 6}}));
}

// A handler called while a bulk item is drawn changes the chart: the paint stops or goes on as the
// header says, reads nothing freed, and ends with the picture of the new state.
struct TBulkHandlerCase {
  const char* Name;
  int At;  // the event (1..4000) whose handler acts
  std::function<void(TROrovi& c, TROrovi& other)> Act;
  int Count;  // items of c's data list afterwards
};

class ChartBulkHandlers : public ::testing::TestWithParam<TBulkHandlerCase> {};

TEST_P(ChartBulkHandlers, PaintStopsOrGoesOnSafely) {
  const TBulkHandlerCase& tc = GetParam();
  TTestHost host;
  TROrovi c(nullptr, &host), other(nullptr, &host);
  TPoints x, y;
  Walk(12, 2000, x, y);
  for (double& v : x) v /= 20;
  c.SetRange(1, 0, 0, 100, 100);
  other.SetRange(1, 0, 0, 100, 100);
  c.AddMarks(3, x, y);
  c.AddPolyline(x, y);  // drawn from event 2001 on
  other.AddMarks(1, y, x);
  int calls = 0;
  c.OnBeforeRenderOroviItem = [&](TObject*, TrcChartItem&, int, bool) {
    if (++calls == tc.At) tc.Act(c, other);
  };
  c.RenderControl();
  EXPECT_GE(calls, tc.At);
  EXPECT_EQ(c.DataCount(), tc.Count);
  const TBitmap shown = c.ControlBitmap();
  c.RenderControl();
  if (tc.Count != 2) {
    EXPECT_TRUE(shown == c.ControlBitmap());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChartBulkHandlers,
    ::testing::Values(
        TBulkHandlerCase{"ClearItemsInTheMarks", 1000, [](TROrovi& c, TROrovi&) { c.ClearItems(); }, 0},
        TBulkHandlerCase{"ClearItemsInTheLine", 3000, [](TROrovi& c, TROrovi&) { c.ClearItems(); }, 0},
        TBulkHandlerCase{"UseDataOf", 3000, [](TROrovi& c, TROrovi& o) { c.SetUseDataOf(&o); }, 1},
        TBulkHandlerCase{"Assign", 1000, [](TROrovi& c, TROrovi& o) { c.Assign(o); }, 1},
        TBulkHandlerCase{"AppendManyPoints", 3000,  // the line's columns move; the new points wait
                         [](TROrovi& c, TROrovi&) {
                           const TPoints more(1 << 16, 50.0);
                           c.AppendPoints(more, more);
                         },
                         2},
        TBulkHandlerCase{"ClearThenAddAgain", 2500,
                         [](TROrovi& c, TROrovi&) {
                           c.ClearItems();
                           c.AddPolyline(TPoints{0, 100}, TPoints{0, 100});
                         },
                         1}),
    [](const ::testing::TestParamInfo<TBulkHandlerCase>& row) { return std::string(row.param.Name); });

}  // namespace
}  // namespace zyl
