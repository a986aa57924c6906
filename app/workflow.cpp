/*
 * Holds the demo's data and its learner. TDemoWorkflow draws a two-class set into TrnData and
 * loads it, or a CSV file, into the learner's three-column table (x, y, target). It keeps a
 * bounded undo list of added and removed points and answers single estimates, pivot estimates,
 * neighbourhoods and status texts. Each load recomputes the look (target range and iso settings),
 * and every change of the table reapplies the user's k. Free functions fit plot ranges and build
 * the response grid. They also run leave-one-out for each k from 1 to the largest usable one;
 * TBestKJob does this on a copy of the learner in its own thread.
 */
#include "app/workflow.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/csv.hpp"
#include "base/rounding.hpp"
#include "data/math1.hpp"

namespace zyl {

// The training data starts as 100 rows of two columns for GenerateData to fill. The learner starts
// as 1-nearest-neighbour averaging over unscaled Euclidean distances.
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
  // With 100 rows, rows 1..50 form class 1 and rows 51..100 form class 2; with an odd count the
  // second class gets the extra row.
  const int R = FTrnData.NrOfRows(), C = FTrnData.NrOfColumns(), h = R / 2;
  TMatrix& m = FTrnData.DataMatrix();
  // One class: two uniform draws set the cloud's centre and spread. An empty block is skipped,
  // since block bounds of 0 would mean the whole matrix.
  const auto cloud = [&](int r1, int r2, std::int32_t cls, long double centre, long double centreSpan,
                         long double spread, long double spreadSpan) {
    // Both draws come before the empty-block check, so each class uses up two random numbers
    // whatever its size.
    const long double u1 = Random();
    const long double u2 = Random();
    if (r1 > r2) return;
    // One centre is used for every column of the block.
    m.FillGaussian(1, C, r1, r2, static_cast<double>(centre + centreSpan * u1),
                   static_cast<double>(spread + spreadSpan * u2));
    for (int r = r1; r <= r2; ++r) FTrnData.SetRowAttrib(r, cls);
  };
  // Class 1 has centre 10 + 5 u1 and spread 0.5 + 0.5 u2, so u1 = 0.4 and u2 = 0.2 give centre 12
  // and spread 0.6. Class 2 has centre 12 + 5 u1 and spread 0.5 + 2 u2.
  cloud(1, h, 1, 10.0L, 5.0L, 0.5L, 0.5L);
  cloud(h + 1, R, 2, 12.0L, 5.0L, 0.5L, 2.0L);
}

void TDemoWorkflow::LoadLearner() {
  const int R = FTrnData.NrOfRows();
  TDataTable& t = FMBL1.TrainData();
  t.Resize(3, R);
  {
    TDataTableUpdate bulk(t);  // one statistics refresh for the whole copy
    // Columns 1 and 2 of TrnData become x and y, and each row's class becomes the target in column
    // 3.
    t.CopyFrom(&FTrnData, 1, 1, 2, R, 1, 1);
    for (int i = 1; i <= R; ++i) t.SetEntry(3, i, static_cast<double>(FTrnData.RowAttrib(i)));
  }
  FMBL1.SetColRole(1, RoleInput);
  FMBL1.SetColRole(2, RoleInput);
  FMBL1.SetColRole(3, RoleTarget);
  FMBL1.SetNumNearestNb(FTypedK);  // a k clamped by a smaller own set comes back
  // The file name and the undo list belonged to the previous set and are dropped.
  FTrainingFile.clear();
  FEdits.clear();
  SetLook();
}

double TDemoWorkflow::Estimate(double x, double y) {
  FQuery.assign({x, y, 0.0});
  (void)FMBL1.ApplyModel(FQuery, 0, 0);
  return FQuery[2];
}

void TDemoWorkflow::ChangeK(double value) {
  // The typed value is kept because the learner may hold a smaller k for a small set, and every
  // later change of the set reapplies this value.
  FTypedK = Round(value);
  FMBL1.SetNumNearestNb(FTypedK);
}

void TDemoWorkflow::ChangeLocalModel(int index) {
  // List positions match the enum values; an index outside the list is ignored.
  if (index >= 0 && index < static_cast<int>(LocalModelItems.size()))
    FMBL1.SetLocalModel(static_cast<TMBLLocalModel>(index));
}

// Uses the same rule as TROrovi::AutoRange on columns 1 and 2. Example: x from 2 to 6 with Margin
// 5 gives 1.8..6.2.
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

// i = 1 gives lo and i = n gives hi. Example: lo = -5.2, hi = 5.2, n = 42, i = 22 gives 10.4 * 21
// / 41 - 5.2, about 0.127.
double PivotPosition(double lo, double hi, int i, int n) { return (hi - lo) * (i - 1) / (n - 1) + lo; }

std::vector<TSurfacePoint> ResponseSurface(TDemoWorkflow& flow, const TPlotRange& range, bool batched) {
  std::vector<TSurfacePoint> grid;
  grid.reserve(SurfacePivotsX * SurfacePivotsY);
  // Same order as the contour plot's grid, with i outer and j inner, so point n is pivot ((n /
  // FNY) + 1, (n % FNY) + 1).
  for (int i = 1; i <= SurfacePivotsX; ++i)
    for (int j = 1; j <= SurfacePivotsY; ++j)
      grid.push_back({i, j, PivotPosition(range.XLow, range.XHigh, i, SurfacePivotsX),
                      PivotPosition(range.YLow, range.YHigh, j, SurfacePivotsY), 0.0});
  TMemBasedLearner& learner = flow.MBL1();
  // The batch packs queries in threes, so any table other than the three-column one is estimated
  // point by point.
  if (!batched || learner.TrainData().NrOfColumns() != 3) {
    for (TSurfacePoint& p : grid) p.z = flow.Estimate(p.x, p.y);
    return grid;
  }
  std::vector<double> queries;
  queries.reserve(grid.size() * 3);
  for (const TSurfacePoint& p : grid) queries.insert(queries.end(), {p.x, p.y, 0.0});
  std::vector<int> errnums(grid.size());
  learner.ApplyModelBatch(queries, errnums);
  // The per-query error numbers are not looked at; each z is read from the third slot of its
  // query.
  for (std::size_t n = 0; n < grid.size(); ++n) grid[n].z = queries[n * 3 + 2];
  return grid;
}

// ---- The training set: own files and edits ----------------------------------------------------

void TDemoWorkflow::LoadTrainingFile(const std::string& Path) {
  // The whole file is parsed before the learner's table is touched, so a file that fails to parse
  // leaves the current set as it was.
  std::vector<double> xs, ys, ts;
  {
    cli::TCsvReader in(Path);
    const int n = static_cast<int>(in.Header().size());
    // x and y are read from the first two columns and the target from the last one; any columns in
    // between are ignored.
    if (n < 3) throw cli::EInputError(Path + ":1: needs three columns: x, y and the target (the last column)");
    std::vector<std::string_view> cells;
    while (in.Next(cells)) {
      // Row counts must stay within int, because the table is sized with int.
      if (xs.size() == static_cast<std::size_t>(INT_MAX - 1)) in.Fail(-1, "too many rows");
      xs.push_back(in.Number(cells, 0));
      ys.push_back(in.Number(cells, 1));
      ts.push_back(in.Number(cells, n - 1));
    }
    if (xs.empty()) throw cli::EInputError(Path + ": no data rows");
  }
  TDataTable& t = FMBL1.TrainData();
  try {
    t.Resize(3, static_cast<int>(xs.size()));
  } catch (const EZYLError&) {
    throw cli::EInputError(Path + ": the table does not fit in memory");
  }
  {
    TDataTableUpdate bulk(t);
    TMatrix& m = t.DataMatrix();
    // Writes each column straight into the matrix, one block of doubles per column.
    std::copy(xs.begin(), xs.end(), m.ColumnData(1));
    std::copy(ys.begin(), ys.end(), m.ColumnData(2));
    std::copy(ts.begin(), ts.end(), m.ColumnData(3));
    if (m.OnChange) m.OnChange(&m);  // the direct writes raise nothing by themselves
  }
  FMBL1.SetColRole(1, RoleInput);
  FMBL1.SetColRole(2, RoleInput);
  FMBL1.SetColRole(3, RoleTarget);
  FMBL1.SetNumNearestNb(FTypedK);
  FTrainingFile = Path;
  FEdits.clear();
  SetLook();
}

void TDemoWorkflow::SetLook() {
  const TDataTable& t = FMBL1.TrainData();
  TResponseLook l;
  l.Integral = TargetsIntegral(FMBL1);
  l.MinTarget = 1.7e308;
  l.MaxTarget = -1.7e308;
  for (int r = 1; r <= t.NrOfRows(); ++r) {
    l.MinTarget = std::min(l.MinTarget, t.Entry(3, r));
    l.MaxTarget = std::max(l.MaxTarget, t.Entry(3, r));
  }
  // Whole-number targets, or a single target value, get half a unit more on each side. Classes 1
  // and 2 give an iso range of 0.5..2.5 with spacing 0.1, while real targets from 0.2 to 3.4 keep
  // 0.2..3.4 with spacing 0.16.
  const double widen = l.Integral || l.MinTarget == l.MaxTarget ? 0.5 : 0.0;
  l.IsoLow = l.MinTarget - widen;
  l.IsoHigh = l.MaxTarget + widen;
  l.IsoDist = 0.05 * (l.IsoHigh - l.IsoLow);
  FLook = l;
}

// Row `row` becomes (x, y, target); the rows from there on move one down.
void TDemoWorkflow::InsertRow(int row, double x, double y, double target) {
  TDataTable& t = FMBL1.TrainData();
  const int R = t.NrOfRows();
  // The table grows first; the bulk update then covers the moves and the change event.
  t.Resize(3, R + 1);
  TDataTableUpdate bulk(t);
  TMatrix& m = t.DataMatrix();
  const double v[3] = {x, y, target};
  for (int c = 1; c <= 3; ++c) {
    double* d = m.ColumnData(c);
    // Moves rows row..R one down in each column. For R = 5 and row = 2 that is 4 values; for row =
    // R + 1 nothing moves and the point is appended.
    std::memmove(d + row, d + row - 1, static_cast<std::size_t>(R - row + 1) * sizeof(double));
    d[row - 1] = v[c - 1];
  }
  if (m.OnChange) m.OnChange(&m);
  FMBL1.SetNumNearestNb(FTypedK);
}

void TDemoWorkflow::Record(const TTrainingEdit& e) {
  FEdits.push_back(e);
  // Only the last UndoDepth edits are kept; the oldest is dropped first.
  if (FEdits.size() > UndoDepth) FEdits.pop_front();
}

void TDemoWorkflow::AddPoint(double x, double y, double target) {
  // A new point is always appended, and the recorded row lets Undo remove exactly that row.
  const int row = FMBL1.TrainData().NrOfRows() + 1;
  InsertRow(row, x, y, target);
  Record({true, row, x, y, target});
}

void TDemoWorkflow::RemovePoint(int row) {
  TDataTable& t = FMBL1.TrainData();
  const int R = t.NrOfRows();
  if (row < 1 || row > R || R < 2) return;  // a table keeps at least one row
  // The old values are recorded before the move so Undo can put the point back in the same row.
  Record({false, row, t.Entry(1, row), t.Entry(2, row), t.Entry(3, row)});
  {
    TDataTableUpdate bulk(t);
    TMatrix& m = t.DataMatrix();
    for (int c = 1; c <= 3; ++c) {
      double* d = m.ColumnData(c);
      // Moves rows row + 1..R up by one before the table shrinks. For R = 5 and row = 2 that is 3
      // values.
      std::memmove(d + row - 1, d + row, static_cast<std::size_t>(R - row) * sizeof(double));
    }
    t.Resize(3, R - 1);
    if (m.OnChange) m.OnChange(&m);
  }
  FMBL1.SetNumNearestNb(FTypedK);
}

bool TDemoWorkflow::Undo() {
  if (FEdits.empty()) return false;
  const TTrainingEdit e = FEdits.back();
  FEdits.pop_back();
  // Edits are undone newest first, so each recorded row number matches the table as it is now.
  // InsertRow records nothing, so only the removal path needs to trim the list.
  if (e.Added) {
    const std::size_t keep = FEdits.size();
    RemovePoint(e.Row);
    FEdits.resize(keep);  // the removal is no edit of its own
  } else {
    InsertRow(e.Row, e.X, e.Y, e.Target);
  }
  return true;
}

double TDemoWorkflow::AddTarget(bool Second) const {
  // A class set adds class 1 or 2; any other set adds its smallest or largest target.
  if (FLook.Classes()) return Second ? 2.0 : 1.0;
  return Second ? FLook.MaxTarget : FLook.MinTarget;
}

int TDemoWorkflow::EstimatePivot(double x, double y, double& z, std::uint8_t& Mask) {
  FQuery.assign({x, y, 0.0});
  const int errnum = FMBL1.ApplyModel(FQuery, 0, 0);
  z = FQuery[2];
  // The failure cases get FailedPivotMask; any other error number leaves the mask at 0.
  Mask = errnum == mblTooFewRows || errnum == mblBadLength ? FailedPivotMask : 0;
  return errnum;
}

TNeighbourhood TDemoWorkflow::Neighbourhood(double x, double y) {
  TNeighbourhood n;
  n.X = x;
  n.Y = y;
  FQuery.assign({x, y, 0.0});
  // The learner fills the neighbours' rows and distances and writes the estimate into the query's
  // third slot.
  n.ErrNum = FMBL1.Neighbours(FQuery, 0, n.Rows, n.Distances);
  n.Z = FQuery[2];
  return n;
}

// k must stay below the row count: 100 rows allow up to min(MaxNearestNb, 99), and a single row
// allows 0.
int TDemoWorkflow::LargestK() const { return std::min(MaxNearestNb, FMBL1.TrainData().NrOfRows() - 1); }

namespace {

std::string Fmt(const char* format, double v) {
  char buf[64];
  // The 64-byte buffer is ample for %.6g and %.4g.
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::string ModelItem(TMBLLocalModel m) {
  const auto i = static_cast<std::size_t>(m);
  // A model outside the item list shows as "?".
  return i < LocalModelItems.size() ? LocalModelItems[i] : "?";
}

}  // namespace

std::string TDemoWorkflow::NeighbourhoodText(const TNeighbourhood& n) const {
  const int k = FMBL1.NumNearestNb(), rows = FMBL1.TrainData().NrOfRows();
  std::string text = "x = " + Fmt("%.6g", n.X) + ", y = " + Fmt("%.6g", n.Y) + "\n";
  if (n.ErrNum == mblTooFewRows || n.ErrNum == mblBadLength)
    return text + "no estimate: k = " + std::to_string(k) + " is not below the " + std::to_string(rows) +
           " training rows (the largest usable k is " + std::to_string(LargestK()) + ")";
  return text + "estimate " + Fmt("%.6g", n.Z) + " (" + ModelItem(FMBL1.LocalModel()) + ", k = " + std::to_string(k) + ")";
}

std::string TDemoWorkflow::BestKText(const TBestK* Result) const {
  const int k = FMBL1.NumNearestNb(), rows = FMBL1.TrainData().NrOfRows(), kmax = LargestK();
  // The checks run in this order: too few rows, still running (no result yet), then a stopped or
  // empty result.
  if (kmax < 1) return "leave-one-out needs at least two training rows";
  if (Result == nullptr) return "leave-one-out: computing...";
  if (Result->PerK.empty() || Result->Best < 1) return "leave-one-out: no result";
  const auto figure = [&](const TLooFigure& f) {
    return Result->Integral ? "accuracy " + Fmt("%.4g", f.Accuracy) : "RMSE " + Fmt("%.6g", f.Rmse);
  };
  std::string text;
  if (k > kmax)
    text = "k = " + std::to_string(k) + " is not below the " + std::to_string(rows) +
           " training rows: no estimate (the largest usable k is " + std::to_string(kmax) + ")\n";
  else
    text = "leave-one-out at k = " + std::to_string(k) + ": " + figure(Result->PerK[static_cast<std::size_t>(k - 1)]) + "\n";
  return text + "best k = " + std::to_string(Result->Best) + ": " +
         figure(Result->PerK[static_cast<std::size_t>(Result->Best - 1)]) + " (" + ModelItem(FMBL1.LocalModel()) +
         ", k = 1.." + std::to_string(kmax) + ")";
}

// ---- Leave-one-out for every k -------------------------------------------------------------------

void TLooSums::AddRow(std::span<const double> Estimates, std::span<const double> Truths) {
  bool hit = true;
  for (std::size_t t = 0; t < Truths.size(); ++t) {
    const double e = Estimates[t] - Truths[t];
    FAbsSum += std::fabs(e);
    FSqSum += e * e;
    // A row counts as a hit only when every target's estimate rounds to its true value.
    hit = hit && std::nearbyint(Estimates[t]) == Truths[t];
  }
  FHits += hit ? 1 : 0;
}

TLooFigure TLooSums::Figure(int K, std::size_t Rows, std::size_t Targets) const {
  const double pairs = static_cast<double>(Rows * Targets);
  // Mean absolute error and RMSE are taken over all row-target pairs, accuracy over rows. Example:
  // one target and errors 1 and -3 give an MAE of 2 and an RMSE of sqrt(5), about 2.24.
  return {K, FAbsSum / pairs, std::sqrt(FSqSum / pairs), static_cast<double>(FHits) / static_cast<double>(Rows)};
}

// The result is true when every entry of every target column is a whole number, which includes a
// table with no target column or no rows.
bool TargetsIntegral(const TMemBasedLearner& Learner) {
  const TDataTable& t = Learner.TrainData();
  for (int c = 1; c <= t.NrOfColumns(); ++c) {
    if (t.ColAttrib(c) != RoleTarget) continue;
    for (int r = 1; r <= t.NrOfRows(); ++r)
      if (t.Entry(c, r) != std::nearbyint(t.Entry(c, r))) return false;
  }
  return true;
}

std::unique_ptr<TMemBasedLearner> CopyLearner(const TMemBasedLearner& Learner) {
  // The copy has its own table and settings, so the original can change while the copy is in use.
  auto l = std::make_unique<TMemBasedLearner>();
  l->TrainData().Assign(Learner.TrainData());
  l->SetDistMode(Learner.DistMode());
  l->SetLocalModel(Learner.LocalModel());
  l->SetScalingMode(Learner.ScalingMode());
  l->SetSearch(Learner.Search());
  l->SetNumNearestNb(Learner.NumNearestNb());
  return l;
}

TBestK LeaveOneOutEveryK(TMemBasedLearner& Learner, const std::atomic<bool>* Stop,
                         const std::function<void(double)>& Progress) {
  const TDataTable& t = Learner.TrainData();
  const int rows = t.NrOfRows(), kmax = std::min(MaxNearestNb, rows - 1);
  TBestK result;
  if (kmax < 1) return result;
  std::vector<int> inputs, targets;
  for (int c = 1; c <= t.NrOfColumns(); ++c) {
    if (t.ColAttrib(c) == RoleInput) inputs.push_back(c);
    if (t.ColAttrib(c) == RoleTarget) targets.push_back(c);
  }
  if (targets.empty()) return result;
  const std::size_t T = targets.size(), K = static_cast<std::size_t>(kmax);
  std::vector<TLooSums> sums(K);
  // The estimates come in blocks of T values, one block per k, from k = 1 up.
  std::vector<double> query(static_cast<std::size_t>(t.NrOfColumns())), estimates(K * T), truths(T);
  std::vector<int> errnums(K);
  for (int r = 1; r <= rows; ++r) {
    // A stop request returns an empty result, whose Best of 0 reads as "no result".
    if (Stop != nullptr && Stop->load(std::memory_order_relaxed)) return {};
    std::fill(query.begin(), query.end(), 0.0);
    // Only input columns are filled; every other slot of the query stays 0.
    for (const int c : inputs) query[static_cast<std::size_t>(c - 1)] = t.Entry(c, r);
    for (std::size_t i = 0; i < T; ++i) truths[i] = t.Entry(targets[i], r);
    Learner.ApplyModelEveryK(query, r, kmax, estimates, errnums);
    for (std::size_t k = 0; k < K; ++k) sums[k].AddRow(std::span<const double>(estimates).subspan(k * T, T), truths);
    if (Progress && r % 1024 == 0) Progress(static_cast<double>(r) / rows);
  }
  result.Integral = TargetsIntegral(Learner);
  for (std::size_t k = 0; k < K; ++k) {
    result.PerK.push_back(sums[k].Figure(static_cast<int>(k + 1), static_cast<std::size_t>(rows), T));
    const TLooFigure& f = result.PerK.back();
    const TLooFigure* best = result.Best > 0 ? &result.PerK[static_cast<std::size_t>(result.Best - 1)] : nullptr;
    // Only a strictly better figure replaces the best, so a tie keeps the smaller k. Class sets
    // compare accuracy (higher wins) and others compare RMSE (lower wins).
    if (best == nullptr || (result.Integral ? f.Accuracy > best->Accuracy : f.Rmse < best->Rmse)) result.Best = f.K;
  }
  return result;
}

void TBestKJob::Start(const TMemBasedLearner& Learner, TDone Done) {
  // The previous run is stopped and joined first, so at most one job runs at a time.
  Stop();
  std::shared_ptr<TMemBasedLearner> copy = CopyLearner(Learner);
  FThread = std::jthread([copy, done = std::move(Done)](std::stop_token stop) {
    std::atomic<bool> stopped{false};
    // The thread's stop token is turned into the atomic flag that LeaveOneOutEveryK checks once
    // per row.
    std::stop_callback onStop(stop, [&stopped] { stopped = true; });
    auto result = std::make_shared<const TBestK>(LeaveOneOutEveryK(*copy, &stopped));
    // Done is called on the worker thread, and only for a run that was not stopped.
    if (!stopped) done(std::move(result));
  });
}

void TBestKJob::Stop() {
  if (!FThread.joinable()) return;
  // Join blocks until the worker ends, which takes at most the rest of the row it is on.
  FThread.request_stop();
  FThread.join();
}

}  // namespace zyl
