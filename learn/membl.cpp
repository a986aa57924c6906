/*
 * Estimates a query's target columns from its nearest training rows. MakePlan copies the settings
 * and column roles into a TPlan, UseIndex may attach the k-d tree, and TScratch::Fit sizes one
 * slot per query. EstimateGroup starts each query with StartQuery, then finds the neighbours,
 * either by an index search per query or by one SearchGroup pass shared by the whole group. Finish
 * then writes each local model's estimate into the query vector. Single-query calls reuse FPlan
 * and FScratch, ApplyModelBatch gives each helper thread its own scratch, and RefreshStats drops
 * FIndex whenever the table changes.
 */
#include "learn/membl.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <thread>
#include <tuple>
#include <utility>

#include "learn/kdtree.hpp"
#include "learn/math2.hpp"
#include "learn/nearest.hpp"

namespace zyl {

namespace {

using TPlan = TMemBasedLearner::TPlan;
using TScratch = TMemBasedLearner::TScratch;
using detail::TSlot;
using detail::TScaling;
using detail::Zero;

using TColumn = TPlan::Column;

// Sums the targets of the first plan.k neighbours in list order and divides by k; targets 2, 4 and
// 9 with k = 3 give 5.
double Average(const TPlan& plan, const TSlot& s, const TColumn& col) {
  double sum = 0.0;
  for (int n = 0; n < plan.k; ++n) sum += col.At(s.nix[static_cast<std::size_t>(n)]);
  return sum / plan.k;
}

double WgtGauss(const TPlan& plan, const TSlot& s, const TColumn& col, double width) {
  // The negated test also sends a NaN width to the plain average.
  if (!(width > 0.0) || !std::isfinite(width)) return Average(plan, s, col);
  // Weights exp(-(d/width)² + shift); shift 0 first, and when every weight underflows, the
  // nearest neighbour's (d₁/width)², which gives the same quotient without the underflow.
  const auto weighted = [&](double shift) {
    double sum = 0.0, wsum = 0.0;
    for (int n = 0; n < plan.k; ++n) {
      const double r = s.dist[static_cast<std::size_t>(n)] / width;
      const double g = std::exp(-(r * r - shift));
      wsum += g;
      sum += col.At(s.nix[static_cast<std::size_t>(n)]) * g;
    }
    return std::pair(sum, wsum);
  };
  auto [sum, wsum] = weighted(0.0);
  // Every weight has underflowed. With the nearest neighbour's shift, its own weight becomes
  // exp(0) = 1, so wsum is no longer 0. With width 1 and distances 30 and 31, exp(-900) is 0 but
  // the shifted weights are 1 and exp(-61).
  if (wsum == 0.0) {
    const double r1 = s.dist[0] / width;
    std::tie(sum, wsum) = weighted(r1 * r1);
  }
  return sum / wsum;
}

double Majority(const TPlan& plan, const TSlot& s, const TColumn& col) {
  // tol is the target column's standard deviation (ColStats row 2). A zero variance returns the
  // value of row 1 without voting.
  const double tol = std::sqrt(plan.stats->Entry(col.col, 2));
  if (tol == 0.0) return col.At(1);
  std::array<double, MaxNearestNb> v;  // the neighbours' targets, read once
  for (int n = 0; n < plan.k; ++n) v[static_cast<std::size_t>(n)] = col.At(s.nix[static_cast<std::size_t>(n)]);
  // Each neighbour gets one vote from every neighbour within tol of it, itself included. Because
  // the test is a strict >, the nearest of the tied leaders wins. Targets 1, 1.2 and 5 with tol
  // 0.5 get votes 2, 2 and 1, so the result is 1.
  int winner = 0, best = -1;
  for (int n = 0; n < plan.k; ++n) {
    int votes = 0;
    for (int m = 0; m < plan.k; ++m)
      votes += std::fabs(v[static_cast<std::size_t>(n)] - v[static_cast<std::size_t>(m)]) < tol ? 1 : 0;
    if (votes > best) {
      best = votes;
      winner = n;
    }
  }
  return v[static_cast<std::size_t>(winner)];
}

// Local linear regression on the neighbours; sets rankDeficient when singular values were
// discarded or the decomposition failed (then the neighbours' average is used).
double Regress(const TPlan& plan, TScratch& w, const TSlot& s, const TColumn& col, bool& rankDeficient) {
  // p input slopes plus an intercept make n coefficients. When k < n, the system still has n rows,
  // with zeros below the k neighbours.
  const int p = static_cast<int>(plan.inputs.size()), n = p + 1, k = plan.k;
  const int m = std::max(k, n);  // fewer neighbours than coefficients: zero rows pad the system
  const auto at = [](std::vector<double>& v, int i) -> double& { return v[static_cast<std::size_t>(i)]; };
  // The matrix is column-major, so entry (r, c) sits at c·m + r. Only the m·n entries this system
  // uses are cleared.
  std::fill(w.a.begin(), w.a.begin() + m * n, 0.0);
  std::fill(w.y.begin(), w.y.begin() + m, 0.0);
  for (int r = 0; r < k; ++r) {
    const int row = s.nix[static_cast<std::size_t>(r)];
    for (int c = 0; c < p; ++c) at(w.a, c * m + r) = plan.inputs[static_cast<std::size_t>(c)].At(row);
    at(w.a, p * m + r) = 1.0;
    at(w.y, r) = col.At(row);
  }
  bool flag = false;
  if (!LeastSquaresSVD(w.a.data(), m, n, w.y.data(), w.b.data(), w.v.data(), w.w.data(), w.e.data(),
                       w.t.data(), nullptr, flag)) {
    rankDeficient = true;
    return Average(plan, s, col);
  }
  if (flag) rankDeficient = true;
  // The intercept b[p] plus each slope times the query's raw input value. The design rows use the
  // same unscaled column values.
  double estimate = at(w.b, p);
  for (int c = 0; c < p; ++c)
    estimate += at(w.b, c) * s.q[static_cast<std::size_t>(plan.inputs[static_cast<std::size_t>(c)].col - 1)];
  return estimate;
}

// The local model on the finished search.
int Finish(const TPlan& plan, TScratch& w, const TSlot& s) {
  // StartQuery still searches when k >= rows if full lists were asked for, so that OnModelApplied
  // sees them. The estimate itself is refused here.
  if (plan.k >= plan.rows) {
    Zero(s.q);
    return mblTooFewRows;
  }
  // This is the standard deviation of the distances to every searched row, gathered only for the
  // Gaussian model.
  const double width = s.wantWidth ? TCurveFit::StdDev(s.n, s.sumD, s.sumD2) : 0.0;
  bool rankDeficient = false;
  for (const TColumn& col : plan.targets) {
    // Estimates overwrite the query's own target entries. Regress reads only input entries, and
    // those columns are never targets.
    double& out = s.q[static_cast<std::size_t>(col.col - 1)];
    switch (plan.model) {
      case TMBLLocalModel::mblLMAverage: out = Average(plan, s, col); break;
      case TMBLLocalModel::mblLMWgtGauss: out = WgtGauss(plan, s, col, width); break;
      case TMBLLocalModel::mblLMMajority: out = Majority(plan, s, col); break;
      case TMBLLocalModel::mblLMRegress: out = Regress(plan, w, s, col, rankDeficient); break;
      default: break;
    }
  }
  // A single rank-deficient target marks the whole query -1.
  return rankDeficient ? mblRankDeficient : mblOK;
}

// A group of queries estimated together: one search through the table for all of them. The
// queries' lists hold all 100 entries when fullLists is set, otherwise the k that the model
// reads.
void EstimateGroup(const TPlan& plan, TScratch& w, std::span<double> vectors, std::span<const int> leaveOut,
                   std::span<int> errnums, bool fullLists) {
  const std::size_t count = errnums.size(), cols = static_cast<std::size_t>(plan.cols);
  bool any = false;
  for (std::size_t g = 0; g < count; ++g) {
    // With one query whose length is wrong, the whole vector is passed on, so that StartQuery can
    // zero it and report mblBadLength.
    std::span<double> q = cols * count == vectors.size() ? vectors.subspan(g * cols, cols) : vectors;
    // StartQuery is placed before || so that it runs for every query, not just until one succeeds.
    any = detail::StartQuery(plan, w.slots[g], q, leaveOut.empty() ? 0 : leaveOut[g], fullLists, errnums[g]) || any;
  }
  if (!any) return;
  if (plan.index) {
    for (std::size_t g = 0; g < count; ++g)
      if (w.slots[g].active) plan.index->Search(plan, w.slots[g]);
  } else {
    detail::SearchGroup(plan, w, count);
  }
  for (std::size_t g = 0; g < count; ++g)
    if (w.slots[g].active) errnums[g] = Finish(plan, w, w.slots[g]);
}

// The estimates of one target column for every k = 1..K of a finished search of K neighbours,
// est[(k - 1) * stride]: the local models' sums grown one neighbour at a time, in the order and
// with the arithmetic of Average, WgtGauss and Majority above, so each equals the model at that
// k bit for bit. The regression is solved afresh for each k (its decomposition has no running
// form); errs[k - 1] receives its rank flag.
void EveryK(const TPlan& plan, TScratch& w, const TSlot& s, const TColumn& col, int K, double* est,
            std::size_t stride, int* errs) {
  // Estimates for all targets are interleaved: target t at k sits at (k - 1)·stride + t.
  const auto at = [&](int k) -> double& { return est[static_cast<std::size_t>(k - 1) * stride]; };
  const auto target = [&](int n) { return col.At(s.nix[static_cast<std::size_t>(n)]); };
  const auto average = [&] {
    double sum = 0.0;
    // A running sum in Average's order, so each prefix equals Average at that k bit for bit.
    for (int n = 0; n < K; ++n) at(n + 1) = (sum += target(n)) / (n + 1);
  };
  switch (plan.model) {
    case TMBLLocalModel::mblLMAverage: average(); break;
    case TMBLLocalModel::mblLMWgtGauss: {
      // The width comes from every searched row, not from the K neighbours, so it is the same for
      // each k.
      const double width = TCurveFit::StdDev(s.n, s.sumD, s.sumD2);
      if (!(width > 0.0) || !std::isfinite(width)) {
        average();
        break;
      }
      const double r1 = s.dist[0] / width, shift = r1 * r1;
      double sum = 0.0, wsum = 0.0, sumS = 0.0, wsumS = 0.0;  // unshifted and shifted weights
      for (int n = 0; n < K; ++n) {
        const double r = s.dist[static_cast<std::size_t>(n)] / width;
        // Subtracting 0.0 repeats weighted(0.0)'s exact operations. Each k picks the shifted sums
        // only where the unshifted ones underflow, as WgtGauss does.
        const double g = std::exp(-(r * r - 0.0)), gS = std::exp(-(r * r - shift));
        wsum += g;
        sum += target(n) * g;
        wsumS += gS;
        sumS += target(n) * gS;
        at(n + 1) = wsum != 0.0 ? sum / wsum : sumS / wsumS;
      }
      break;
    }
    case TMBLLocalModel::mblLMMajority: {
      const double tol = std::sqrt(plan.stats->Entry(col.col, 2));
      std::array<double, MaxNearestNb> v;
      std::array<int, MaxNearestNb> votes{};
      for (int m = 0; m < K; ++m) {
        v[static_cast<std::size_t>(m)] = target(m);
        int& own = votes[static_cast<std::size_t>(m)];
        // Adding neighbour m gives one vote to each earlier neighbour within tol and counts those
        // votes for m. The totals then equal Majority's counts over the first m + 1 neighbours.
        own = 1;  // its own vote
        for (int n = 0; n < m; ++n)
          if (std::fabs(v[static_cast<std::size_t>(n)] - v[static_cast<std::size_t>(m)]) < tol) {
            ++votes[static_cast<std::size_t>(n)];
            ++own;
          }
        if (tol == 0.0) {
          at(m + 1) = col.At(1);
          continue;
        }
        int winner = 0;
        for (int n = 1; n <= m; ++n)
          if (votes[static_cast<std::size_t>(n)] > votes[static_cast<std::size_t>(winner)]) winner = n;
        at(m + 1) = v[static_cast<std::size_t>(winner)];
      }
      break;
    }
    case TMBLLocalModel::mblLMRegress: {
      // Regress reads plan.k entries of the list, which is nearest first, so the first k are
      // exactly the k nearest.
      TPlan one = plan;
      for (int k = 1; k <= K; ++k) {
        one.k = k;
        bool rankDeficient = false;
        at(k) = Regress(one, w, s, col, rankDeficient);
        // Only flagged k are set; the caller has filled ErrNums with mblOK.
        if (rankDeficient) errs[k - 1] = mblRankDeficient;
      }
      break;
    }
    default: break;
  }
}

}  // namespace

// The plan and the scratch set every member where they declare it: made without the zero fill
// of value-initialisation, which would clear the scratch's blocks (tens of kilobytes) twice.
TMemBasedLearner::TMemBasedLearner(TComponent* AOwner)
    : TComponent(AOwner), FTrainData(*this), FColStats(this), FPlan(std::make_unique_for_overwrite<TPlan>()),
      FScratch(std::make_unique_for_overwrite<TScratch>()) {
  // The handlers make every later table change refresh the statistics. RefreshStats gives ColStats
  // its columns × 2 shape at once.
  HookTable();
  RefreshStats();
}

void TMemBasedLearner::HookTable() {
  // Each change drops the index and recomputes every column's mean and variance.
  FTrainData.OnChange = [this](TObject*) { RefreshStats(); };
  FTrainData.OnPercentDone = [this](TObject*, int percent) {
    if (OnPercentDone) OnPercentDone(this, percent);
  };
}

void TMemBasedLearner::TTrainTable::Assign(const TPersistent& Source) {
  try {
    TDataTable::Assign(Source);
  } catch (...) {
    FLearner.HookTable();
    FLearner.RefreshStats();
    throw;
  }
  FLearner.HookTable();
  FLearner.RefreshStats();
}

TMemBasedLearner::~TMemBasedLearner() = default;

void TMemBasedLearner::SetNumNearestNb(int k) {
  // The row count is applied first, then 100, then a floor of 1. k = 250 with 40 rows gives 40,
  // and an empty table gives 1.
  k = std::min(k, FTrainData.NrOfRows());
  k = std::min(k, MaxNearestNb);
  FNumNearestNb = std::max(k, 1);
}

void TMemBasedLearner::SetColRole(int column, std::uint8_t role) {
  // Only the low seven bits are kept, so 0x81 becomes 1, an input.
  if (column >= 1 && column <= FTrainData.NrOfColumns())
    FTrainData.SetColAttrib(column, role & 0x7F);
}

void TMemBasedLearner::RefreshStats() {
  FIndex.reset();
  const int cols = FTrainData.NrOfColumns(), rows = FTrainData.NrOfRows();
  FColStats.Resize(cols, 2);
  const TMatrix& data = FTrainData.DataMatrix();
  for (int c = 1; c <= cols; ++c) {
    double mean = 0.0, variance = 0.0;
    // Columns and rows are 1-based; the block is all of column c.
    data.BlockMeanVariance(c, 1, c, rows, mean, variance);
    FColStats.SetEntry(c, 1, mean);
    FColStats.SetEntry(c, 2, variance);
  }
}

void TMemBasedLearner::MakePlan(TPlan& plan) const {
  plan.cols = FTrainData.NrOfColumns();
  plan.rows = FTrainData.NrOfRows();
  plan.k = FNumNearestNb;
  plan.manhattan = FDistMode == TMBLDistMode::mblDistManhattan;
  plan.model = FLocalModel;
  plan.stats = &FColStats;
  plan.version = FTrainData.DataMatrix().Version();
  plan.index = nullptr;
  plan.inputs.clear();
  plan.targets.clear();
  plan.plain = true;
  const bool standardized = FScalingMode == TMBLScalingMode::mblStandardized;
  for (int c = 1; c <= plan.cols; ++c) {
    const std::int32_t role = FTrainData.ColAttrib(c);
    if (role != RoleInput && role != RoleTarget) continue;
    const std::uint8_t kind = FTrainData.VarKind(c);
    // Kinds 1 and 2 are compared after rounding, which is the column's third field.
    const TPlan::Column column{c, FTrainData.DataMatrix().ColumnData(c), kind == 1 || kind == 2};
    if (role == RoleTarget) {
      plan.targets.push_back(column);
      continue;
    }
    TPlan::Input& in = plan.inputs.emplace_back();  // built in place: no copy per estimate
    static_cast<TPlan::Column&>(in) = column;
    if (standardized) {
      in.mean = FColStats.Entry(c, 1);
      in.sd = std::sqrt(FColStats.Entry(c, 2));
      // With a zero standard deviation the input is centred only, so nothing is divided by 0.
      in.scaling = in.sd != 0.0 ? TScaling::Standardize : TScaling::Centre;
    }
    // plain holds only while every input is unrounded and unscaled; the fast kernels require it.
    plan.plain = plan.plain && !in.rounded && in.scaling == TScaling::None;
  }
}

void TMemBasedLearner::UseIndex(TPlan& plan) {
  plan.index = nullptr;
  // The Gaussian model is excluded because its width needs every row's distance.
  const bool model = plan.model == TMBLLocalModel::mblLMAverage || plan.model == TMBLLocalModel::mblLMMajority ||
                     plan.model == TMBLLocalModel::mblLMRegress;
  if (FSearch == TMBLSearch::mblSearchScan || !model || !detail::TKdTree::Serves(plan)) return;
  if (FSearch == TMBLSearch::mblSearchAuto && plan.rows < IndexMinRows) return;
  try {
    if (!FIndex) FIndex = std::make_unique<detail::TKdTree>();
    // The tree is rebuilt only when it no longer matches the plan.
    if (!FIndex->Matches(plan)) FIndex->Build(plan);
    plan.index = FIndex.get();
  } catch (const std::bad_alloc&) {  // the scan needs no memory of its own
    FIndex.reset();
  }
}

bool TMemBasedLearner::PrepareSearch() {
  MakePlan(*FPlan);
  UseIndex(*FPlan);
  return FPlan->index != nullptr;
}

std::size_t TMemBasedLearner::IndexBytes() const { return FIndex ? FIndex->MemoryBytes() : 0; }

int TMemBasedLearner::ApplyModel(std::span<double> DataVec, int LeaveOutRow, int Tag) {
  MakePlan(*FPlan);
  UseIndex(*FPlan);
  FScratch->Fit(*FPlan, 1);
  // The full 100-entry lists are filled only when a handler will read them.
  const bool observed = static_cast<bool>(OnModelApplied);
  int errnum = mblOK;
  EstimateGroup(*FPlan, *FScratch, DataVec, std::span<const int>(&LeaveOutRow, 1), std::span<int>(&errnum, 1), observed);
  // mblTooFewRows still raises the event, with the full lists; a bad length does not.
  if (observed && errnum != mblBadLength) {
    const TSlot& s = FScratch->slots.front();
    OnModelApplied(this, Tag, s.nix, s.dist, errnum);
  }
  return errnum;
}

void TMemBasedLearner::ApplyModelBatch(std::span<double> Vectors, std::span<int> ErrNums,
                                       std::span<const int> LeaveOutRows, int Threads) {
  const std::size_t cols = static_cast<std::size_t>(FTrainData.NrOfColumns());
  const std::size_t count = ErrNums.size();
  if (Vectors.size() != count * cols || (!LeaveOutRows.empty() && LeaveOutRows.size() != count))
    RaiseComponentError<EZYLMemBLError>(*this, ": query and result sizes do not match");
  TPlan plan;
  MakePlan(plan);
  UseIndex(plan);
  // The prefilter is decided once over the whole table here, with each input's largest magnitude
  // noted.
  if (!plan.index) detail::PreparePrefilter(plan);
  // Groups of queries share each pass over the table; threads take groups in turn.
  constexpr std::size_t Group = 32;
  // This rounds up: 70 queries make 3 groups.
  const std::size_t groups = (count + Group - 1) / Group;
  std::size_t workers = Threads > 0 ? static_cast<std::size_t>(Threads) : std::max(1u, std::thread::hardware_concurrency());
  // A small batch costs less than starting a thread.
  constexpr double MinRowsPerThread = 4e6;
  constexpr double IndexSearchRows = 4000.0;  // an index search costs about as much as scanning as many rows
  const double rowQueries = static_cast<double>(count) * (plan.index ? IndexSearchRows : static_cast<double>(plan.rows));
  // 1000 queries on 10,000 scanned rows give 1e7 row-queries, so 1e7 / 4e6 = 2.5 truncates to 2,
  // plus 1, for 3 workers, capped by the core count.
  if (Threads <= 0) workers = std::min(workers, static_cast<std::size_t>(rowQueries / MinRowsPerThread) + 1);
  // There is at least one worker, and never more than one per group.
  workers = std::max<std::size_t>(1, std::min(workers, groups));
  // The calling thread works in the learner's own scratch, each helper in one made for it (its
  // arrays unfilled: they are written before they are read).
  const auto made = std::make_unique_for_overwrite<TScratch[]>(workers - 1);
  const auto scratch = [&](std::size_t t) -> TScratch& { return t == 0 ? *FScratch : made[t - 1]; };
  for (std::size_t t = 0; t < workers; ++t) scratch(t).Fit(plan, std::min(Group, count));  // a small batch is one short group
  std::atomic<std::size_t> next{0};
  const auto work = [&](TScratch& s) {
    // The atomic counter hands out each group index once, so no group is estimated twice and the
    // results do not depend on which thread took it.
    for (std::size_t g = next++; g < groups; g = next++) {
      const std::size_t first = g * Group, n = std::min(count, first + Group) - first;
      // Each group writes only its own ranges of Vectors and ErrNums.
      EstimateGroup(plan, s, Vectors.subspan(first * cols, n * cols),
                    LeaveOutRows.empty() ? LeaveOutRows : LeaveOutRows.subspan(first, n), ErrNums.subspan(first, n), false);
    }
  };
  std::vector<std::jthread> pool;
  // pool is declared after made, so its jthreads are joined before the helpers' scratch is
  // destroyed and before the function returns.
  for (std::size_t t = 1; t < workers; ++t) pool.emplace_back(work, std::ref(scratch(t)));
  work(scratch(0));
}

int TMemBasedLearner::Neighbours(std::span<double> DataVec, int LeaveOutRow, TIntArray& Rows,
                                 TDoubleArray& Distances) {
  MakePlan(*FPlan);
  UseIndex(*FPlan);
  FScratch->Fit(*FPlan, 1);
  int errnum = mblOK;
  EstimateGroup(*FPlan, *FScratch, DataVec, std::span<const int>(&LeaveOutRow, 1), std::span<int>(&errnum, 1), false);
  Rows.clear();
  Distances.clear();
  // The lists are returned only when an estimate was made; with -2 StartQuery skipped the search.
  if (errnum == mblOK || errnum == mblRankDeficient) {
    const TSlot& s = FScratch->slots.front();
    // s.len is k here, so exactly the k entries the model read are copied.
    Rows.assign(s.nix.begin(), s.nix.begin() + FPlan->k);
    Distances.assign(s.dist.begin(), s.dist.begin() + FPlan->k);
  }
  return errnum;
}

void TMemBasedLearner::ApplyModelEveryK(std::span<const double> DataVec, int LeaveOutRow, int KMax,
                                        std::span<double> Estimates, std::span<int> ErrNums) {
  TPlan plan;
  MakePlan(plan);
  const std::size_t targets = plan.targets.size();
  if (KMax < 1 || KMax > MaxNearestNb || ErrNums.size() != static_cast<std::size_t>(KMax) ||
      Estimates.size() != targets * static_cast<std::size_t>(KMax))
    RaiseComponentError<EZYLMemBLError>(*this, ": query and result sizes do not match");
  std::fill(Estimates.begin(), Estimates.end(), 0.0);
  std::fill(ErrNums.begin(), ErrNums.end(), mblOK);
  // k from the row count on is refused, as ApplyModel refuses it.
  const int searched = std::min(KMax, plan.rows - 1);
  for (int k = std::max(searched, 0) + 1; k <= KMax; ++k) ErrNums[static_cast<std::size_t>(k - 1)] = mblTooFewRows;
  if (searched < 1) return;
  plan.k = searched;
  UseIndex(plan);
  FScratch->Fit(plan, 1);
  // StartQuery zeroes a vector of wrong length, and the caller's DataVec must stay untouched.
  std::vector<double> q(DataVec.begin(), DataVec.end());
  TSlot& s = FScratch->slots.front();
  int errnum = mblOK;
  // Since plan.k < rows, only a wrong length fails here, and -3 then replaces every error number,
  // the -2 entries included.
  if (!detail::StartQuery(plan, s, q, LeaveOutRow, false, errnum)) {
    std::fill(ErrNums.begin(), ErrNums.end(), errnum);
    return;
  }
  if (plan.index) plan.index->Search(plan, s);
  else detail::SearchGroup(plan, *FScratch, 1);
  for (std::size_t t = 0; t < targets; ++t)
    EveryK(plan, *FScratch, s, plan.targets[t], searched, Estimates.data() + t, targets, ErrNums.data());
}

}  // namespace zyl
