#include "learn/membl.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "data/math1.hpp"
#include "learn/math2.hpp"

// The distance kernels are compiled for several instruction sets and picked at load time; the
// arithmetic is the same IEEE double arithmetic in each (no contraction into fused operations).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
#define ZYL_KERNEL __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define ZYL_KERNEL
#endif

namespace zyl {

namespace {
constexpr int BlockRows = 512;  // rows whose distances are computed in one pass

// How an input column's training value is transformed before it is compared.
enum class TScaling : std::uint8_t { None, Centre, Standardize };
}  // namespace

struct TMemBasedLearner::TPlan {
  struct Input {
    int col = 0;
    const double* data = nullptr;  // the column's contiguous values
    bool rounded = false;          // a category column, read rounded
    TScaling scaling = TScaling::None;
    double mean = 0.0, sd = 0.0;
  };
  std::vector<Input> inputs;
  std::vector<int> targets;
  int cols = 0, rows = 0, k = 1;
  bool manhattan = false;
  TMBLLocalModel model = TMBLLocalModel::mblLMAverage;
  const TDataTable* table = nullptr;
  const TMatrix* stats = nullptr;
};

struct TMemBasedLearner::TScratch {
  TDoubleArray dist = TDoubleArray(MaxNearestNb);  // NearNDist
  TIntArray nix = TIntArray(MaxNearestNb);         // NearNix
  std::vector<double> qa;                          // the query's input values, scaled
  std::vector<double> a, v, w, e, t, y, b;         // local regression
  alignas(64) std::array<double, BlockRows> sum{};

  void Fit(const TPlan& plan) {
    const std::size_t p = plan.inputs.size(), n = p + 1;
    const std::size_t m = std::max<std::size_t>(static_cast<std::size_t>(plan.k), n);
    qa.resize(p);
    a.resize(n * m);
    v.resize(n * n);
    w.resize(n);
    e.resize(n);
    t.resize(n);
    b.resize(n);
    y.resize(m);
  }
};

namespace {

using TPlan = TMemBasedLearner::TPlan;
using TScratch = TMemBasedLearner::TScratch;

template <bool Manhattan>
inline double Term(double diff) {
  return Manhattan ? std::fabs(diff) : diff * diff;
}

template <bool Manhattan, bool Rounded, TScaling S>
inline void AddColumn(double* sum, const double* t, int n, double a, double mean, double sd) {
  for (int j = 0; j < n; ++j) {
    double b = Rounded ? std::nearbyint(t[j]) : t[j];
    if constexpr (S == TScaling::Centre) b = b - mean;
    if constexpr (S == TScaling::Standardize) b = (b - mean) / sd;
    sum[j] += Term<Manhattan>(a - b);
  }
}

template <bool Manhattan, bool Rounded>
inline void AddColumn(double* sum, const double* t, int n, double a, const TPlan::Input& in) {
  switch (in.scaling) {
    case TScaling::None: AddColumn<Manhattan, Rounded, TScaling::None>(sum, t, n, a, 0.0, 1.0); break;
    case TScaling::Centre: AddColumn<Manhattan, Rounded, TScaling::Centre>(sum, t, n, a, in.mean, 1.0); break;
    case TScaling::Standardize:
      AddColumn<Manhattan, Rounded, TScaling::Standardize>(sum, t, n, a, in.mean, in.sd);
      break;
  }
}

// sum[0..n) := the distance sums of rows r0 + 1 .. r0 + n: Σ (a − b)² or Σ |a − b| over the input
// columns in ascending order, each partial sum rounded to double.
ZYL_KERNEL void DistanceSums(double* sum, int n, int r0, const TPlan::Input* in, int nin,
                             const double* qa, bool manhattan) {
  std::fill(sum, sum + n, 0.0);
  for (int c = 0; c < nin; ++c) {
    const double* t = in[c].data + r0;
    if (manhattan) {
      in[c].rounded ? AddColumn<true, true>(sum, t, n, qa[c], in[c]) : AddColumn<true, false>(sum, t, n, qa[c], in[c]);
    } else {
      in[c].rounded ? AddColumn<false, true>(sum, t, n, qa[c], in[c]) : AddColumn<false, false>(sum, t, n, qa[c], in[c]);
    }
  }
}

// How many of sum[0..n) are <= bound.
ZYL_KERNEL int CountAtMost(const double* sum, int n, double bound) {
  int count = 0;
  for (int j = 0; j < n; ++j) count += sum[j] <= bound ? 1 : 0;
  return count;
}

// A bound on the squared sum s that every s with √s <= d satisfies (√ is correctly rounded,
// so s <= d²(1 + 2ε) up to the rounding of d² itself).
double SquaredBound(double d) {
  if (d < 1e-150) return 1e-290;
  return d * d * (1.0 + 1e-14);
}

class TSearch {
public:
  TSearch(TScratch& s, int len) : FDist(s.dist.data(), static_cast<std::size_t>(len)), FNix(s.nix.data(), static_cast<std::size_t>(len)) {}
  [[nodiscard]] double Worst() const { return FDist.back(); }
  void Offer(double d, int row) {
    const int last = static_cast<int>(FDist.size()) - 1;
    const int p = SortedInsertDouble(FDist, last, true, d, true);
    if (p >= 0) InsertInt(FNix, last, row, p);
  }

private:
  std::span<double> FDist;
  std::span<std::int32_t> FNix;
};

// Fills the first len entries of the neighbour lists with the nearest rows; returns the
// sample standard deviation of all distances when wanted.
double Search(const TPlan& plan, TScratch& s, int len, int leaveOut, bool wantWidth) {
  TSearch list(s, len);
  const int nin = static_cast<int>(plan.inputs.size());
  long double n = 0.0L, sumD = 0.0L, sumD2 = 0.0L;
  for (int r0 = 0; r0 < plan.rows; r0 += BlockRows) {
    const int count = std::min(BlockRows, plan.rows - r0);
    double* sum = s.sum.data();
    DistanceSums(sum, count, r0, plan.inputs.data(), nin, s.qa.data(), plan.manhattan);
    if (wantWidth) {
      for (int j = 0; j < count; ++j) {
        const int row = r0 + j + 1;
        if (row == leaveOut) continue;
        const double d = plan.manhattan ? sum[j] : std::sqrt(sum[j]);
        n += 1.0L;
        sumD += d;
        sumD2 += static_cast<long double>(d) * d;
        if (d <= list.Worst()) list.Offer(d, row);
      }
      continue;
    }
    // Most rows are farther than the current k-th neighbour: count the candidates first.
    double bound = plan.manhattan ? list.Worst() : SquaredBound(list.Worst());
    if (CountAtMost(sum, count, bound) == 0) continue;
    for (int j = 0; j < count; ++j) {
      if (!(sum[j] <= bound) || r0 + j + 1 == leaveOut) continue;
      const double d = plan.manhattan ? sum[j] : std::sqrt(sum[j]);
      if (d <= list.Worst()) {
        list.Offer(d, r0 + j + 1);
        bound = plan.manhattan ? list.Worst() : SquaredBound(list.Worst());
      }
    }
  }
  return wantWidth ? TCurveFit::StdDev(n, sumD, sumD2) : 0.0;
}

double Target(const TPlan& plan, int col, int row) { return plan.table->Entry(col, row); }

double Average(const TPlan& plan, const TScratch& s, int col) {
  double sum = 0.0;
  for (int n = 0; n < plan.k; ++n) sum += Target(plan, col, s.nix[static_cast<std::size_t>(n)]);
  return sum / plan.k;
}

double WgtGauss(const TPlan& plan, const TScratch& s, int col, double width) {
  if (!(width > 0.0) || !std::isfinite(width)) return Average(plan, s, col);
  double sum = 0.0, wsum = 0.0;
  for (int n = 0; n < plan.k; ++n) {
    const double r = s.dist[static_cast<std::size_t>(n)] / width;
    const double g = std::exp(-(r * r));
    wsum += g;
    sum += Target(plan, col, s.nix[static_cast<std::size_t>(n)]) * g;
  }
  if (wsum != 0.0) return sum / wsum;
  // Every weight underflowed: weigh relative to the nearest neighbour.
  const double r1 = s.dist[0] / width;
  sum = wsum = 0.0;
  for (int n = 0; n < plan.k; ++n) {
    const double r = s.dist[static_cast<std::size_t>(n)] / width;
    const double g = std::exp(-(r * r - r1 * r1));
    wsum += g;
    sum += Target(plan, col, s.nix[static_cast<std::size_t>(n)]) * g;
  }
  return sum / wsum;
}

double Majority(const TPlan& plan, const TScratch& s, int col) {
  const double tol = std::sqrt(plan.stats->Entry(col, 2));
  if (tol == 0.0) return Target(plan, col, 1);
  const auto v = [&](int n) { return Target(plan, col, s.nix[static_cast<std::size_t>(n)]); };
  int winner = 0, best = -1;
  for (int n = 0; n < plan.k; ++n) {
    int votes = 0;
    for (int m = 0; m < plan.k; ++m) votes += std::fabs(v(n) - v(m)) < tol ? 1 : 0;
    if (votes > best) {
      best = votes;
      winner = n;
    }
  }
  return v(winner);
}

// Local linear regression on the neighbours; sets rankDeficient when singular values were
// discarded or the decomposition failed (then the neighbours' average is used).
double Regress(const TPlan& plan, TScratch& s, int col, std::span<const double> q, bool& rankDeficient) {
  const int p = static_cast<int>(plan.inputs.size()), n = p + 1, k = plan.k;
  const int m = std::max(k, n);  // fewer neighbours than coefficients: zero rows pad the system
  std::fill(s.a.begin(), s.a.begin() + m * n, 0.0);
  std::fill(s.y.begin(), s.y.begin() + m, 0.0);
  for (int r = 0; r < k; ++r) {
    const int row = s.nix[static_cast<std::size_t>(r)];
    for (int c = 0; c < p; ++c) s.a[static_cast<std::size_t>(c * m + r)] = Target(plan, plan.inputs[static_cast<std::size_t>(c)].col, row);
    s.a[static_cast<std::size_t>(p * m + r)] = 1.0;
    s.y[static_cast<std::size_t>(r)] = Target(plan, col, row);
  }
  bool flag = false;
  if (!LeastSquaresSVD(s.a.data(), m, n, s.y.data(), s.b.data(), s.v.data(), s.w.data(), s.e.data(),
                       s.t.data(), nullptr, flag)) {
    rankDeficient = true;
    return Average(plan, s, col);
  }
  if (flag) rankDeficient = true;
  double estimate = s.b[static_cast<std::size_t>(p)];
  for (int c = 0; c < p; ++c)
    estimate += s.b[static_cast<std::size_t>(c)] * q[static_cast<std::size_t>(plan.inputs[static_cast<std::size_t>(c)].col - 1)];
  return estimate;
}

void Zero(std::span<double> q) { std::fill(q.begin(), q.end(), 0.0); }

// One query: the search and the local model. fullLists fills all 100 list entries (for the
// event); otherwise only the k that the model reads.
int Estimate(const TPlan& plan, TScratch& s, std::span<double> q, int leaveOut, bool fullLists) {
  if (q.size() != static_cast<std::size_t>(plan.cols)) {
    Zero(q);
    return mblBadLength;
  }
  const bool tooFew = plan.k >= plan.rows;
  if (tooFew && !fullLists) {
    Zero(q);
    return mblTooFewRows;
  }
  const int len = fullLists ? MaxNearestNb : plan.k;
  std::fill_n(s.dist.begin(), len, NoDistance);
  std::fill_n(s.nix.begin(), len, 0);
  for (std::size_t c = 0; c < plan.inputs.size(); ++c) {
    const TPlan::Input& in = plan.inputs[c];
    double a = q[static_cast<std::size_t>(in.col - 1)];
    if (in.scaling == TScaling::Centre) a = a - in.mean;
    if (in.scaling == TScaling::Standardize) a = (a - in.mean) / in.sd;
    s.qa[c] = a;
  }
  const bool gauss = plan.model == TMBLLocalModel::mblLMWgtGauss;
  const double width = Search(plan, s, len, leaveOut, gauss && !tooFew);
  if (tooFew) {
    Zero(q);
    return mblTooFewRows;
  }
  bool rankDeficient = false;
  for (const int col : plan.targets) {
    double& out = q[static_cast<std::size_t>(col - 1)];
    switch (plan.model) {
      case TMBLLocalModel::mblLMAverage: out = Average(plan, s, col); break;
      case TMBLLocalModel::mblLMWgtGauss: out = WgtGauss(plan, s, col, width); break;
      case TMBLLocalModel::mblLMMajority: out = Majority(plan, s, col); break;
      case TMBLLocalModel::mblLMRegress: out = Regress(plan, s, col, q, rankDeficient); break;
      default: break;
    }
  }
  return rankDeficient ? mblRankDeficient : mblOK;
}

}  // namespace

TMemBasedLearner::TMemBasedLearner(TComponent* AOwner)
    : TComponent(AOwner), FTrainData(this), FColStats(this), FPlan(std::make_unique<TPlan>()),
      FScratch(std::make_unique<TScratch>()) {
  FTrainData.OnChange = [this](TObject*) { RefreshStats(); };
  FTrainData.OnPercentDone = [this](TObject*, int percent) {
    if (OnPercentDone) OnPercentDone(this, percent);
  };
  RefreshStats();
}

TMemBasedLearner::~TMemBasedLearner() = default;

void TMemBasedLearner::SetNumNearestNb(int k) {
  k = std::min(k, FTrainData.NrOfRows());
  k = std::min(k, MaxNearestNb);
  FNumNearestNb = std::max(k, 1);
}

void TMemBasedLearner::SetColRole(int column, std::uint8_t role) {
  if (column >= 1 && column <= FTrainData.NrOfColumns())
    FTrainData.SetColAttrib(column, role & 0x7F);
}

void TMemBasedLearner::RefreshStats() {
  const int cols = FTrainData.NrOfColumns(), rows = FTrainData.NrOfRows();
  FColStats.Resize(cols, 2);
  const TMatrix& data = FTrainData.DataMatrix();
  for (int c = 1; c <= cols; ++c) {
    double mean = 0.0, variance = 0.0;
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
  plan.table = &FTrainData;
  plan.stats = &FColStats;
  plan.inputs.clear();
  plan.targets.clear();
  const bool standardized = FScalingMode == TMBLScalingMode::mblStandardized;
  for (int c = 1; c <= plan.cols; ++c) {
    const std::int32_t role = FTrainData.ColAttrib(c);
    if (role == RoleTarget) plan.targets.push_back(c);
    if (role != RoleInput) continue;
    TPlan::Input in;
    in.col = c;
    in.data = FTrainData.DataMatrix().ColumnData(c);
    const std::uint8_t kind = FTrainData.VarKind(c);
    in.rounded = kind == 1 || kind == 2;
    if (standardized) {
      in.mean = FColStats.Entry(c, 1);
      in.sd = std::sqrt(FColStats.Entry(c, 2));
      in.scaling = in.sd != 0.0 ? TScaling::Standardize : TScaling::Centre;
    }
    plan.inputs.push_back(in);
  }
}

int TMemBasedLearner::ApplyModel(std::span<double> DataVec, int LeaveOutRow, int Tag) {
  if (DataVec.size() != static_cast<std::size_t>(FTrainData.NrOfColumns())) {
    Zero(DataVec);
    return mblBadLength;
  }
  MakePlan(*FPlan);
  FScratch->Fit(*FPlan);
  const bool observed = static_cast<bool>(OnModelApplied);
  const int errnum = Estimate(*FPlan, *FScratch, DataVec, LeaveOutRow, observed);
  if (observed) OnModelApplied(this, Tag, FScratch->nix, FScratch->dist, errnum);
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
  constexpr std::size_t Chunk = 16;
  const std::size_t chunks = (count + Chunk - 1) / Chunk;
  std::size_t workers = Threads > 0 ? static_cast<std::size_t>(Threads) : std::max(1u, std::thread::hardware_concurrency());
  workers = std::max<std::size_t>(1, std::min(workers, chunks));
  std::vector<TScratch> scratch(workers);
  for (TScratch& s : scratch) s.Fit(plan);
  std::atomic<std::size_t> next{0};
  const auto work = [&](TScratch& s) {
    for (std::size_t c = next++; c < chunks; c = next++) {
      for (std::size_t i = c * Chunk; i < std::min(count, (c + 1) * Chunk); ++i) {
        ErrNums[i] = Estimate(plan, s, Vectors.subspan(i * cols, cols), LeaveOutRows.empty() ? 0 : LeaveOutRows[i], false);
      }
    }
  };
  std::vector<std::jthread> pool;
  for (std::size_t t = 1; t < workers; ++t) pool.emplace_back(work, std::ref(scratch[t]));
  work(scratch[0]);
}

}  // namespace zyl
