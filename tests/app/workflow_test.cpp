#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include "app/csv.hpp"
#include "app/plots.hpp"
#include "app/workflow.hpp"
#include "data/math1.hpp"

namespace zyl {
namespace {

// Every test starts from program start: the same random sequence as a fresh run.
class Workflow : public ::testing::Test {
protected:
  void SetUp() override { RunStartupSequence(); }
  // The window's first show: the first training set, loaded into the learner.
  void Show() {
    flow.GenerateData();
    flow.LoadLearner();
  }
  TDemoWorkflow flow;
};

TEST_F(Workflow, FirstTrainingSets) {
  const std::uint32_t start = RandSeed();
  // The parameters of each cloud are the first two uniform draws of the set.
  const auto params = [](long double centre, long double span, long double spread, long double spreadSpan) {
    const long double u1 = Random(), u2 = Random();
    return std::pair<double, double>(static_cast<double>(centre + span * u1), static_cast<double>(spread + spreadSpan * u2));
  };
  auto [m1, s1] = params(10, 5, 0.5, 0.5);
  EXPECT_NEAR(m1, 13.974991, 5e-7);
  EXPECT_NEAR(s1, 0.766163, 5e-7);
  SetRandSeed(start);

  flow.GenerateData();
  const TDataTable& t = flow.TrnData();
  EXPECT_NEAR(t.Entry(1, 1), 13.945474, 5e-7);
  EXPECT_NEAR(t.Entry(2, 1), 14.802351, 5e-7);
  EXPECT_NEAR(t.Entry(1, 51), 15.616265, 5e-7);
  EXPECT_NEAR(t.Entry(2, 51), 11.037837, 5e-7);
  for (int r = 1; r <= 100; ++r) EXPECT_EQ(t.RowAttrib(r), r <= 50 ? 1 : 2) << r;

  // The set of the first "New Data" starts with class-1 parameters 11.937674 / 0.737053.
  const std::uint32_t afterFirst = RandSeed();
  std::tie(m1, s1) = params(10, 5, 0.5, 0.5);
  EXPECT_NEAR(m1, 11.937674, 5e-7);
  EXPECT_NEAR(s1, 0.737053, 5e-7);
  SetRandSeed(afterFirst);

  // A second run from start-up draws the same first set.
  const double first = t.Entry(1, 1);
  RunStartupSequence();
  flow.GenerateData();
  EXPECT_EQ(t.Entry(1, 1), first);
}

TEST_F(Workflow, LoadLearnerCopiesPointsAndClasses) {
  EXPECT_EQ(flow.MBL1().NumNearestNb(), 1);
  Show();
  const TDataTable& t = flow.MBL1().TrainData();
  ASSERT_EQ(t.NrOfColumns(), 3);
  ASSERT_EQ(t.NrOfRows(), 100);
  for (int r = 1; r <= 100; ++r) {
    EXPECT_EQ(t.Entry(1, r), flow.TrnData().Entry(1, r));
    EXPECT_EQ(t.Entry(3, r), r <= 50 ? 1.0 : 2.0);
  }
  EXPECT_EQ(t.ColAttrib(1), 1);
  EXPECT_EQ(t.ColAttrib(2), 1);
  EXPECT_EQ(t.ColAttrib(3), 2);
  EXPECT_EQ(flow.MBL1().ColStats().Entry(3, 1), 1.5);
}

// The published estimates of the first training set, to six decimals.
TEST_F(Workflow, EstimatesOnTheFirstSet) {
  Show();
  struct Case {
    double x, y;
    int k, model;
    double z;
  };
  const Case cases[] = {
      {16, 12, 1, 0, 2.0},       {16, 12, 1, 1, 2.0},       {16, 12, 1, 2, 2.0},
      {16, 12, 5, 0, 1.4},       {16, 12, 5, 1, 1.417970},  {16, 12, 5, 2, 1.0},  {16, 12, 5, 3, 1.674873},
      {16, 12, 15, 0, 1.466667}, {16, 12, 15, 1, 1.466908}, {16, 12, 15, 2, 1.0}, {16, 12, 15, 3, 1.681360},
      {14, 14, 5, 3, 1.0},       {14, 14, 15, 3, 1.0},
  };
  for (const Case& c : cases) {
    flow.ChangeK(c.k);
    flow.ChangeLocalModel(c.model);
    EXPECT_NEAR(flow.Estimate(c.x, c.y), c.z, 5e-7) << c.k << " " << LocalModelItems[static_cast<std::size_t>(c.model)];
  }
  for (const int k : {1, 5, 15})
    for (const int model : {0, 1, 2}) {
      flow.ChangeK(k);
      flow.ChangeLocalModel(model);
      EXPECT_EQ(flow.Estimate(14, 14), 1.0) << k << " " << model;
    }
}

// k as typed: 0 and negative act as 1; 100 and more refuse (every z 0); halves round to even.
TEST_F(Workflow, KBoxValues) {
  Show();
  const TPlotRange range = TrainingDataRange(flow.TrnData());
  flow.ChangeK(1);
  const auto one = ResponseSurface(flow, range);
  std::set<double> values;
  for (const TSurfacePoint& p : one) values.insert(p.z);
  EXPECT_EQ(values, (std::set<double>{1.0, 2.0}));
  for (const double k : {0.0, -7.0}) {
    flow.ChangeK(k);
    const auto s = ResponseSurface(flow, range);
    for (std::size_t n = 0; n < s.size(); ++n) ASSERT_EQ(s[n].z, one[n].z);
  }
  flow.ChangeK(2.5);
  EXPECT_EQ(flow.MBL1().NumNearestNb(), 2);
  flow.ChangeK(1e6);
  EXPECT_EQ(flow.MBL1().NumNearestNb(), 100);
  for (const TSurfacePoint& p : ResponseSurface(flow, range)) ASSERT_EQ(p.z, 0.0);
}

TEST_F(Workflow, NewDataKeepsKAndModel) {
  Show();
  flow.ChangeK(7);
  flow.ChangeLocalModel(3);
  flow.ChangeLocalModel(9);  // not an item: nothing changes
  flow.GenerateData();
  flow.LoadLearner();
  EXPECT_EQ(flow.MBL1().NumNearestNb(), 7);
  EXPECT_EQ(flow.MBL1().LocalModel(), TMBLLocalModel::mblLMRegress);
  EXPECT_NEAR(flow.TrnData().Entry(1, 1), 11.937674, 3.0);  // drawn around the new centre
}

// The chart range and the pivots: 5 % margins, pivots from limit to limit, i outer; the batch
// gives the same surface as one estimate per pivot.
TEST_F(Workflow, SurfaceGrid) {
  Show();
  TDataTable& t = flow.TrnData();
  const TPlotRange range = TrainingDataRange(t);
  double lo = 1e300, hi = -1e300;
  for (int r = 1; r <= 100; ++r) {
    lo = std::min(lo, t.Entry(1, r));
    hi = std::max(hi, t.Entry(1, r));
  }
  EXPECT_EQ(range.XLow, lo - 0.05 * (hi - lo));
  EXPECT_EQ(range.XHigh, hi + 0.05 * (hi - lo));
  for (int model = 0; model < 4; ++model) {
    flow.ChangeK(15);
    flow.ChangeLocalModel(model);
    const auto single = ResponseSurface(flow, range, false);
    const auto batch = ResponseSurface(flow, range, true);
    ASSERT_EQ(single.size(), 1260u);
    for (std::size_t n = 0; n < single.size(); ++n) ASSERT_EQ(single[n].z, batch[n].z);
    EXPECT_EQ(single[1].i, 1);
    EXPECT_EQ(single[1].j, 2);
    EXPECT_EQ(single.front().x, range.XLow);
    EXPECT_EQ(single.front().y, range.YLow);
    EXPECT_EQ(single.back().x, range.XHigh);
    EXPECT_EQ(single.back().y, range.YHigh);
  }
  // A single value widens to ±1 before the margin.
  TDataTable one;
  one.Resize(2, 1);
  one.SetEntry(1, 1, 3.0);
  const TPlotRange r1 = TrainingDataRange(one);
  EXPECT_DOUBLE_EQ(r1.XLow, 1.9);
  EXPECT_DOUBLE_EQ(r1.XHigh, 4.1);
}

std::string TrainFile(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "workflow_" + name;
  std::ofstream(path) << text;
  return path;
}

// The learner's table as rows of (x, y, target).
std::vector<std::array<double, 3>> Table(const TDemoWorkflow& f) {
  const TDataTable& t = f.MBL1().TrainData();
  std::vector<std::array<double, 3>> rows;
  for (int r = 1; r <= t.NrOfRows(); ++r) rows.push_back({t.Entry(1, r), t.Entry(2, r), t.Entry(3, r)});
  return rows;
}

// A file's first two columns are x and y, its last the target (middle columns are not read);
// the look follows the targets: integer targets widen the range by a half, real ones span it.
TEST_F(Workflow, OwnTrainingFile) {
  Show();
  flow.ChangeK(5);
  flow.LoadTrainingFile(TrainFile("own.csv", "x,y,note,t\n1,2,abc,0\n3,4,,5\n-1,0.5,z,3\n"));
  EXPECT_EQ(flow.TrainingFile(), ::testing::TempDir() + "workflow_own.csv");
  EXPECT_EQ(Table(flow), (std::vector<std::array<double, 3>>{{1, 2, 0}, {3, 4, 5}, {-1, 0.5, 3}}));
  EXPECT_EQ(flow.MBL1().TrainData().ColAttrib(1), RoleInput);
  EXPECT_EQ(flow.MBL1().TrainData().ColAttrib(3), RoleTarget);
  EXPECT_EQ(flow.MBL1().NumNearestNb(), 3);  // the typed 5, clamped to the 3 rows
  EXPECT_EQ(flow.Look().IsoLow, -0.5);
  EXPECT_EQ(flow.Look().IsoHigh, 5.5);
  EXPECT_DOUBLE_EQ(flow.Look().IsoDist, 0.3);
  EXPECT_EQ(flow.AddTarget(false), 0.0);  // not the demo's classes: smallest and largest
  EXPECT_EQ(flow.AddTarget(true), 5.0);

  flow.LoadTrainingFile(TrainFile("real.csv", "x,y,v\n0,0,0.25\n1,1,1.75\n"));
  EXPECT_FALSE(flow.Look().Integral);
  EXPECT_EQ(flow.Look().IsoLow, 0.25);
  EXPECT_EQ(flow.Look().IsoHigh, 1.75);

  // The demo's look: 0.5 .. 2.5 by 0.1, exactly the window's stored values.
  flow.GenerateData();
  flow.LoadLearner();
  EXPECT_EQ(flow.TrainingFile(), "");
  EXPECT_EQ(flow.MBL1().NumNearestNb(), 5);  // the typed k again
  EXPECT_EQ(flow.Look().IsoLow, 0.5);
  EXPECT_EQ(flow.Look().IsoHigh, 2.5);
  EXPECT_EQ(flow.Look().IsoDist, 0.1);
  EXPECT_EQ(flow.AddTarget(false), 1.0);
  EXPECT_EQ(flow.AddTarget(true), 2.0);
}

// A bad file raises the reader's "file:line:column: what" and leaves the set as it was.
TEST_F(Workflow, BadTrainingFileChangesNothing) {
  Show();
  const auto before = Table(flow);
  struct TCase {
    const char* name;
    const char* text;
    const char* message;
  };
  for (const TCase& c : {TCase{"cell.csv", "x,y,t\n1,2,1\n1,x,2\n", "cell.csv:3:2: not a number \"x\""},
                         TCase{"two.csv", "x,t\n1,1\n", "two.csv:1: needs three columns: x, y and the target (the last column)"},
                         TCase{"rows.csv", "x,y,t\n", "rows.csv: no data rows"},
                         TCase{"ragged.csv", "x,y,t\n1,2\n", "ragged.csv:2: row has 2 cells, the header 3"}}) {
    const std::string path = TrainFile(c.name, c.text);
    try {
      flow.LoadTrainingFile(path);
      ADD_FAILURE() << c.name;
    } catch (const cli::EInputError& e) {
      EXPECT_EQ(std::string(e.what()), ::testing::TempDir() + "workflow_" + c.message);
    }
    EXPECT_EQ(Table(flow), before) << c.name;
    EXPECT_EQ(flow.TrainingFile(), "");
  }
}

// Added points are the last rows; a removal keeps the others' order; undo restores each state
// exactly, more than a hundred edits deep, and a load forgets the edits.
TEST_F(Workflow, EditsAndUndo) {
  Show();
  std::vector<std::vector<std::array<double, 3>>> states{Table(flow)};
  for (int n = 0; n < 150; ++n) {
    if (n % 3 == 2)
      flow.RemovePoint(1 + n % 40);
    else
      flow.AddPoint(n * 0.1, 20.0 - n * 0.1, 1.0 + n % 2);
    states.push_back(Table(flow));
  }
  EXPECT_EQ(states[1].back(), (std::array<double, 3>{0.0, 20.0, 1.0}));
  EXPECT_EQ(states[1].size(), 101u);
  EXPECT_EQ(states[3].size(), 101u);  // the removal of row 3
  EXPECT_EQ(states[3][2], states[2][3]);
  for (std::size_t n = states.size() - 1; n > 0; --n) {
    ASSERT_TRUE(flow.Undo()) << n;
    ASSERT_EQ(Table(flow), states[n - 1]) << n;
  }
  EXPECT_FALSE(flow.Undo());
  flow.AddPoint(1, 1, 1);
  flow.LoadLearner();
  EXPECT_FALSE(flow.Undo());
}

// A pivot the learner cannot estimate (k not below the row count) is masked, not shown as 0.
TEST_F(Workflow, FailedPivotsAreMasked) {
  Show();
  double z = -1.0;
  std::uint8_t mask = 7;
  EXPECT_EQ(flow.EstimatePivot(14.0, 14.0, z, mask), mblOK);
  EXPECT_EQ(z, 1.0);
  EXPECT_EQ(mask, 0);
  flow.ChangeK(100);
  EXPECT_EQ(flow.EstimatePivot(14.0, 14.0, z, mask), mblTooFewRows);
  EXPECT_EQ(z, 0.0);
  EXPECT_EQ(mask, FailedPivotMask);
  EXPECT_EQ(flow.LargestK(), 99);
  const TNeighbourhood n = flow.Neighbourhood(14.0, 14.0);
  EXPECT_TRUE(n.Rows.empty());
  EXPECT_NE(flow.NeighbourhoodText(n).find("the largest usable k is 99"), std::string::npos) << flow.NeighbourhoodText(n);
  flow.AddPoint(0, 0, 1);  // 101 rows: k = 100 is usable now
  EXPECT_EQ(flow.EstimatePivot(14.0, 14.0, z, mask), mblOK);
  EXPECT_EQ(mask, 0);
}

// The demo's classes keep their blue and red; in a set with other targets every mark takes the
// response's colour at its target, so a point and the surface under it agree (a 2 among 1..3 is
// the gradient's white, not red).
TEST(TargetColours, ClassSetsKeepBlueAndRedOtherSetsTakeTheGradient) {
  TColorArray gradient;
  gradient.FillGradient(64, {0xFF0000, 0xFFFFFF, 0x0000FF});
  const TResponseLook classes;  // the demo's 1 and 2 over 0.5 .. 2.5
  EXPECT_EQ(TargetColor(1.0, gradient, classes), 0xFF0000u);
  EXPECT_EQ(TargetColor(2.0, gradient, classes), 0x0000FFu);
  TResponseLook three = classes;
  three.IsoHigh = 3.5;
  three.MaxTarget = 3.0;
  const TColor one = TargetColor(1.0, gradient, three), two = TargetColor(2.0, gradient, three);
  EXPECT_NE(one, 0xFF0000u);
  EXPECT_EQ(one >> 16, 0xFFu);  // blue, lightened towards white
  EXPECT_EQ(two, 0xFFFFFFu);    // the middle of 0.5 .. 3.5
}

}  // namespace
}  // namespace zyl
