#include "app/workflow.hpp"

#include <algorithm>

#include "base/rounding.hpp"
#include "data/math1.hpp"

namespace zyl {

TDemoWorkflow::TDemoWorkflow(TComponent* AOwner) : TComponent(AOwner), FTrnData(this), FMBL1(this) {
  FTrnData.SetName("TrnData");
  FTrnData.Resize(2, 100);
  FMBL1.SetName("MBL1");
  FMBL1.SetDistMode(TMBLDistMode::mblDistEuclid);
  FMBL1.SetLocalModel(TMBLLocalModel::mblLMAverage);
  FMBL1.SetNumNearestNb(1);
  FMBL1.SetScalingMode(TMBLScalingMode::mblUnscaled);
}

void TDemoWorkflow::GenerateData() {
  const int R = FTrnData.NrOfRows(), C = FTrnData.NrOfColumns(), h = R / 2;
  TMatrix& m = FTrnData.DataMatrix();
  // One class: two uniform draws set the cloud's centre and spread. An empty block is skipped,
  // since block bounds of 0 would mean the whole matrix.
  const auto cloud = [&](int r1, int r2, std::int32_t cls, long double centre, long double centreSpan,
                         long double spread, long double spreadSpan) {
    const long double u1 = Random();
    const long double u2 = Random();
    if (r1 > r2) return;
    m.FillGaussian(1, C, r1, r2, static_cast<double>(centre + centreSpan * u1),
                   static_cast<double>(spread + spreadSpan * u2));
    for (int r = r1; r <= r2; ++r) FTrnData.SetRowAttrib(r, cls);
  };
  cloud(1, h, 1, 10.0L, 5.0L, 0.5L, 0.5L);
  cloud(h + 1, R, 2, 12.0L, 5.0L, 0.5L, 2.0L);
}

void TDemoWorkflow::LoadLearner() {
  const int R = FTrnData.NrOfRows();
  TDataTable& t = FMBL1.TrainData();
  t.Resize(3, R);
  {
    TDataTableUpdate bulk(t);  // one statistics refresh for the whole copy
    t.CopyFrom(&FTrnData, 1, 1, 2, R, 1, 1);
    for (int i = 1; i <= R; ++i) t.SetEntry(3, i, static_cast<double>(FTrnData.RowAttrib(i)));
  }
  FMBL1.SetColRole(1, RoleInput);
  FMBL1.SetColRole(2, RoleInput);
  FMBL1.SetColRole(3, RoleTarget);
}

double TDemoWorkflow::Estimate(double x, double y) {
  FQuery.assign({x, y, 0.0});
  (void)FMBL1.ApplyModel(FQuery, 0, 0);
  return FQuery[2];
}

void TDemoWorkflow::ChangeK(double value) { FMBL1.SetNumNearestNb(Round(value)); }

void TDemoWorkflow::ChangeLocalModel(int index) {
  if (index >= 0 && index < static_cast<int>(LocalModelItems.size()))
    FMBL1.SetLocalModel(static_cast<TMBLLocalModel>(index));
}

TPlotRange TrainingDataRange(const TDataTable& data, double Margin) {
  double lo[2] = {1.7e308, 1.7e308}, hi[2] = {-1.7e308, -1.7e308};
  for (int r = 1; r <= data.NrOfRows(); ++r)
    for (int c = 0; c < 2; ++c) {
      const double v = data.Entry(c + 1, r);
      lo[c] = std::min(lo[c], v);
      hi[c] = std::max(hi[c], v);
    }
  for (int c = 0; c < 2; ++c) {
    if (lo[c] == hi[c]) {
      lo[c] -= 1.0;
      hi[c] += 1.0;
    }
    if (Margin > 0.0) {
      const double e = Margin / 100.0 * (hi[c] - lo[c]);
      lo[c] -= e;
      hi[c] += e;
    }
  }
  return {lo[0], lo[1], hi[0], hi[1]};
}

double PivotPosition(double lo, double hi, int i, int n) { return (hi - lo) * (i - 1) / (n - 1) + lo; }

std::vector<TSurfacePoint> ResponseSurface(TDemoWorkflow& flow, const TPlotRange& range, bool batched) {
  std::vector<TSurfacePoint> grid;
  grid.reserve(SurfacePivotsX * SurfacePivotsY);
  for (int i = 1; i <= SurfacePivotsX; ++i)
    for (int j = 1; j <= SurfacePivotsY; ++j)
      grid.push_back({i, j, PivotPosition(range.XLow, range.XHigh, i, SurfacePivotsX),
                      PivotPosition(range.YLow, range.YHigh, j, SurfacePivotsY), 0.0});
  TMemBasedLearner& learner = flow.MBL1();
  if (!batched || learner.TrainData().NrOfColumns() != 3) {
    for (TSurfacePoint& p : grid) p.z = flow.Estimate(p.x, p.y);
    return grid;
  }
  std::vector<double> queries;
  queries.reserve(grid.size() * 3);
  for (const TSurfacePoint& p : grid) queries.insert(queries.end(), {p.x, p.y, 0.0});
  std::vector<int> errnums(grid.size());
  learner.ApplyModelBatch(queries, errnums);
  for (std::size_t n = 0; n < grid.size(); ++n) grid[n].z = queries[n * 3 + 2];
  return grid;
}

}  // namespace zyl
