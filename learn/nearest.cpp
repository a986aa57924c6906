#include "learn/nearest.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

// The distance kernels are compiled for several instruction sets and picked at load time; the
// arithmetic is the same IEEE double arithmetic in each (no contraction into fused operations).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
#define ZYL_KERNEL __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define ZYL_KERNEL
#endif
// A few loops of the search (the opening selection, the batch prefilter) also have a
// hand-written 512-bit form, chosen at run time (TWide below).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define ZYL_HAVE_WIDE 1
#define ZYL_WIDE __attribute__((target("arch=x86-64-v4")))
#include <immintrin.h>
#else
#define ZYL_HAVE_WIDE 0
#endif
// Everything a kernel calls is inlined into each of its clones: a call from a wide-vector clone
// into code compiled for the baseline costs a register-state transition per call.
#if defined(__GNUC__)
#define ZYL_INLINE __attribute__((always_inline))
#else
#define ZYL_INLINE
#endif

namespace zyl::detail {

using TPlan = TMemBasedLearner::TPlan;
using TScratch = TMemBasedLearner::TScratch;

namespace {

// A training value as it is compared: rounded in a category column, then centred or
// standardized as the scaling mode asks.
template <bool Rounded, TScaling S>
ZYL_INLINE inline double Transformed(double b, double mean, double sd) {
  if constexpr (Rounded) b = std::nearbyint(b);
  if constexpr (S == TScaling::Centre) b = b - mean;
  if constexpr (S == TScaling::Standardize) b = (b - mean) / sd;
  return b;
}

// Calls f.template operator()<Rounded, S>() for the input's transformation.
template <class F>
ZYL_INLINE inline void WithTransform(const TPlan::Input& in, F&& f) {
  switch ((in.rounded ? 3 : 0) + static_cast<int>(in.scaling)) {
    case 0: f.template operator()<false, TScaling::None>(); break;
    case 1: f.template operator()<false, TScaling::Centre>(); break;
    case 2: f.template operator()<false, TScaling::Standardize>(); break;
    case 3: f.template operator()<true, TScaling::None>(); break;
    case 4: f.template operator()<true, TScaling::Centre>(); break;
    default: f.template operator()<true, TScaling::Standardize>(); break;
  }
}

template <bool Manhattan, bool Rounded, TScaling S>
inline void AddColumn(double* sum, const double* t, int n, double a, double mean, double sd) {
  for (int j = 0; j < n; ++j) sum[j] += Term<Manhattan>(a - Transformed<Rounded, S>(t[j], mean, sd));
}

// sum[0..n) := the distance sums of rows r0 + 1 .. r0 + n: Σ (a − b)² or Σ |a − b| over the input
// columns in ascending order, each partial sum rounded to double.
ZYL_KERNEL void DistanceSums(double* sum, int n, int r0, const TPlan::Input* in, int nin,
                             const double* qa, bool manhattan) {
  std::fill(sum, sum + n, 0.0);
  for (int c = 0; c < nin; ++c) {
    const double* t = in[c].From(r0);
    WithTransform(in[c], [&]<bool Rounded, TScaling S>() {
      if (manhattan) {
        AddColumn<true, Rounded, S>(sum, t, n, qa[c], in[c].mean, in[c].sd);
      } else {
        AddColumn<false, Rounded, S>(sum, t, n, qa[c], in[c].mean, in[c].sd);
      }
    });
  }
}

// sum[j] := √sum[j] (correctly rounded, as one at a time).
ZYL_KERNEL void SquareRoots(double* sum, int n) {
  for (int j = 0; j < n; ++j) sum[j] = std::sqrt(sum[j]);
}

// Inserts row into the sorted lists, dropping the last entry; the caller has checked that d
// ranks among the first len (d <= the last distance). Entries at or beyond d move up, so an
// equal distance goes in front of the rows already there, which have lower numbers: the same
// position SortedInsertDouble finds, reached from the back without a call per entry.
ZYL_INLINE inline void Offer(TSlot& s, double d, int row) {
  double* dist = s.dist.data();
  std::int32_t* nix = s.nix.data();
  int j = s.len - 1;
  for (; j > 0 && dist[j - 1] >= d; --j) {
    dist[j] = dist[j - 1];
    nix[j] = nix[j - 1];
  }
  dist[j] = d;
  nix[j] = row;
}

// One query against one to three plain input columns (neither rounded nor scaled) from row
// index r0 on.
template <int P, bool Manhattan>
struct TPlainRows {
  const double* t[P];
  double qa[P];
  ZYL_INLINE TPlainRows(const TPlan& plan, const TSlot& s, int r0) {
    for (int c = 0; c < P; ++c) {
      t[c] = plan.inputs[static_cast<std::size_t>(c)].From(r0);
      qa[c] = s.qa[static_cast<std::size_t>(c)];
    }
  }
  // The distance sum of row index j in column order, as DistanceSums forms it (0.0 + x = x for
  // the non-negative terms, so the leading add of 0.0 is left out).
  [[nodiscard]] ZYL_INLINE double Sum(int j) const {
    double sum = Term<Manhattan>(qa[0] - t[0][j]);
    for (int c = 1; c < P; ++c) sum += Term<Manhattan>(qa[c] - t[c][j]);
    return sum;
  }
};

// Calls f.template operator()<P, Manhattan>() for a plan of one to three plain inputs; false,
// calling nothing, for any other plan.
template <class F>
ZYL_INLINE inline bool WithPlainShape(const TPlan& plan, F&& f) {
  const int nin = static_cast<int>(plan.inputs.size());
  if (!plan.plain || nin < 1 || nin > 3) return false;
  switch (nin * 2 + (plan.manhattan ? 1 : 0)) {
    case 2: f.template operator()<1, false>(); break;
    case 3: f.template operator()<1, true>(); break;
    case 4: f.template operator()<2, false>(); break;
    case 5: f.template operator()<2, true>(); break;
    case 6: f.template operator()<3, false>(); break;
    default: f.template operator()<3, true>(); break;
  }
  return true;
}

// The common case of one to three plain inputs (no rounding, no scaling), fused: the distance
// sums of 64 rows at a time stay close at hand, and only rows within the bound of the current
// last neighbour are looked at one by one. Same arithmetic, in the same order, as DistanceSums.
template <int P, bool Manhattan>
ZYL_INLINE inline void ScanPlain(const TPlan& plan, TSlot& s, int r0, int n) {
  constexpr int Chunk = 64;
  const TPlainRows<P, Manhattan> rows(plan, s, r0);
  double bound = BoundOf(Manhattan, s.dist[static_cast<std::size_t>(s.len - 1)]);
  const auto offer = [&](int j, double sum) ZYL_INLINE {
    const int row = r0 + j + 1;
    if (!(sum <= bound) || row == s.leaveOut) return;
    const double d = Manhattan ? sum : std::sqrt(sum);
    if (d > s.dist[static_cast<std::size_t>(s.len - 1)]) return;
    Offer(s, d, row);
    bound = BoundOf(Manhattan, s.dist[static_cast<std::size_t>(s.len - 1)]);
  };
  int j = 0;
  for (; j + Chunk <= n; j += Chunk) {
    double sum[Chunk];
    std::int64_t hits = 0;  // as wide as a double lane: no narrowing in the vector loop
    for (int i = 0; i < Chunk; ++i) {
      sum[i] = rows.Sum(j + i);
      hits += sum[i] <= bound ? 1 : 0;
    }
    if (hits == 0) continue;
    for (int i = 0; i < Chunk; ++i) offer(j + i, sum[i]);
  }
  for (; j < n; ++j) offer(j, rows.Sum(j));
}

// False, scanning nothing, unless the plan has one to three plain inputs.
ZYL_KERNEL bool ScanPlainRows(const TPlan& plan, TSlot& s, int r0, int n) {
  return WithPlainShape(plan, [&]<int P, bool Manhattan>() ZYL_INLINE { ScanPlain<P, Manhattan>(plan, s, r0, n); });
}

// Batches of plain inputs of moderate size: a float prefilter (16 rows per vector), then the exact
// double distance for the rows it lets through. The prefilter is conservative: with u = 2⁻²⁴,
// each float difference is within E_c = 2.0001·u·(|a_c| + max|t_c|) of the exact one, so the
// float norm exceeds the exact one by at most ΣE_c (plus relative float rounding), and bound
// is widened by that much before rows are rejected.
constexpr double MaxPrefilterValue = 1e18;  // squares of differences stay finite in float

// One query's prefilter over one block: the query and the block's columns in both precisions,
// the exact bound and the widened float filter, and the exact check of a row that passed.
template <int P, bool Manhattan>
struct TPrefilter {
  static constexpr double u = 0x1.0p-24;
  TSlot& s;
  int r0;
  TPlainRows<P, Manhattan> exact;
  const float* tf[P];
  float qf[P];
  double slack = 0.0, bound = 0.0;
  float filter = 0.0f;

  ZYL_INLINE TPrefilter(const TPlan& plan, TSlot& slot, const float* single, int first)
      : s(slot), r0(first), exact(plan, slot, first) {
    for (int c = 0; c < P; ++c) {
      tf[c] = single + c * BlockRows;
      qf[c] = static_cast<float>(exact.qa[c]);
      slack += 2.0001 * u * (std::fabs(exact.qa[c]) + plan.inputs[static_cast<std::size_t>(c)].maxAbs);
    }
    slack = slack * 1.01 + 1e-40;  // and float subnormals are absolute, not relative
    Update();
  }
  ZYL_INLINE void Update() {
    const double worst = s.dist[static_cast<std::size_t>(s.len - 1)];
    bound = BoundOf(Manhattan, worst);
    const double root = Manhattan ? worst : std::sqrt(bound);
    const double reach = root * (1.0 + 1e-12) + slack;
    const double wide = (Manhattan ? reach : reach * reach) * (1.0 + 1e-6);
    filter = wide < 1e38 ? static_cast<float>(wide) : std::numeric_limits<float>::infinity();
  }
  // The float sum of row j; the wide-vector loop computes the same operations 16 rows at once.
  [[nodiscard]] ZYL_INLINE float Approx(int j) const {
    float sum = Manhattan ? std::fabs(qf[0] - tf[0][j]) : (qf[0] - tf[0][j]) * (qf[0] - tf[0][j]);
    for (int c = 1; c < P; ++c) {
      const float d = qf[c] - tf[c][j];
      sum += Manhattan ? std::fabs(d) : d * d;
    }
    return sum;
  }
  ZYL_INLINE void Offer(int j) {
    const int row = r0 + j + 1;
    const double sum = exact.Sum(j);
    if (!(sum <= bound) || row == s.leaveOut) return;
    const double d = Manhattan ? sum : std::sqrt(sum);
    if (d > s.dist[static_cast<std::size_t>(s.len - 1)]) return;
    detail::Offer(s, d, row);
    Update();
  }
};

constexpr int PrefilterChunk = 64;  // rows tested together before any is looked at

// The loops that have a hand-written 512-bit form. The search is written once over these and
// compiled twice, for TBaseline (itself cloned per instruction set) and for TWide, chosen at
// run time; both compute the same operations, so the results are identical.
struct TBaseline {
  // How many of v[0..n) are <= t.
  static int CountAtMost(const double* v, int n, double t) {
    int count = 0;
    for (int j = 0; j < n; ++j) count += v[j] <= t ? 1 : 0;
    return count;
  }
  // The entries v[j] <= within other than v[skip], with their rows r0 + j + 1, copied in order
  // to cd and row; returns how many.
  static int Compact(const double* v, int n, double within, int skip, int r0, double* cd, std::int32_t* row) {
    int c = 0;
    for (int j = 0; j < n; ++j) {
      cd[c] = v[j];
      row[c] = r0 + j + 1;
      c += (v[j] <= within) & (j != skip);
    }
    return c;
  }
  // rank[0..C) := how many of v[0..c) rank in front of each v[i]: the smaller ones, and the
  // equal ones further on (v[j] == v[i], j > i). Strict comparisons first; only when two values
  // are equal (the ranks of v[0..c) then repeat) are the ties counted as well. Nothing
  // branches on a comparison.
  template <int C>
  static void Ranks(const double* v, int c, std::int32_t* rank) {
    std::fill_n(rank, C, 0);
    for (int j = 0; j < c; ++j)
      for (int i = 0; i < C; ++i) rank[i] += v[j] < v[i] ? 1 : 0;
    if (DistinctRanks(rank, c)) return;
    for (int j = 0; j < c; ++j)
      for (int i = 0; i < C; ++i) rank[i] += static_cast<int>(v[j] == v[i]) & static_cast<int>(j > i);
  }
  // Whether rank[0..c) (each below c <= 64) are c different numbers.
  static bool DistinctRanks(const std::int32_t* rank, int c) {
    std::uint64_t seen = 0;
    for (int i = 0; i < c; ++i) seen |= std::uint64_t{1} << rank[i];
    return seen == (c == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << c) - 1);
  }
  // Bit i: the float sum of row j + i passes the filter.
  template <int P, bool Manhattan>
  static std::uint64_t PrefilterMask(const TPrefilter<P, Manhattan>& f, int j) {
    float sum[PrefilterChunk];
    std::int32_t hits = 0;
    for (int i = 0; i < PrefilterChunk; ++i) {
      sum[i] = f.Approx(j + i);
      hits += sum[i] <= f.filter ? 1 : 0;
    }
    std::uint64_t mask = 0;
    if (hits > 0)
      for (int i = 0; i < PrefilterChunk; ++i) mask |= static_cast<std::uint64_t>(sum[i] <= f.filter) << i;
    return mask;
  }
};

// How many of sum[0..n) are <= bound, for the plain scan of a block.
ZYL_KERNEL int CountAtMost(const double* sum, int n, double bound) { return TBaseline::CountAtMost(sum, n, bound); }

#if ZYL_HAVE_WIDE
struct TWide {
  ZYL_WIDE static __mmask8 Tail(int left) {  // the first min(max(left, 0), 8) lanes
    return left >= 8 ? __mmask8{0xFF} : left <= 0 ? __mmask8{0} : static_cast<__mmask8>((1u << left) - 1);
  }
  ZYL_WIDE static int CountAtMost(const double* v, int n, double t) {
    const __m512d bound = _mm512_set1_pd(t);
    int count = 0;
    for (int j = 0; j < n; j += 8) {
      const __mmask8 m = Tail(n - j);
      count += std::popcount(static_cast<unsigned>(_mm512_mask_cmp_pd_mask(m, _mm512_maskz_loadu_pd(m, v + j), bound, _CMP_LE_OQ)));
    }
    return count;
  }
  ZYL_WIDE static int Compact(const double* v, int n, double within, int skip, int r0, double* cd, std::int32_t* row) {
    const __m512d bound = _mm512_set1_pd(within);
    const __m256i step = _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8);
    int c = 0;
    for (int j = 0; j < n; j += 8) {
      __mmask8 m = Tail(n - j);
      if (skip >= j && skip < j + 8) m = static_cast<__mmask8>(m & ~(1u << (skip - j)));
      const __m512d x = _mm512_maskz_loadu_pd(m, v + j);
      m = _mm512_mask_cmp_pd_mask(m, x, bound, _CMP_LE_OQ);
      // Compressed in registers and stored whole (a compressing store is slow): the buffers
      // have room for the 8 entries past the last.
      _mm512_storeu_pd(cd + c, _mm512_maskz_compress_pd(m, x));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + c),
                          _mm256_maskz_compress_epi32(m, _mm256_add_epi32(_mm256_set1_epi32(r0 + j), step)));
      c += std::popcount(static_cast<unsigned>(m));
    }
    return c;
  }
  // Ranks with the ranks of eight values in one register.
  template <int C>
  ZYL_WIDE static void Ranks(const double* v, int c, std::int32_t* rank) {
    constexpr int G = C / 8;
    __m512d d[G];
    __m512i r[G];
    for (int g = 0; g < G; ++g) {
      d[g] = _mm512_loadu_pd(v + 8 * g);
      r[g] = _mm512_setzero_si512();
    }
    const __m512i one = _mm512_set1_epi64(1);
    for (int j = 0; j < c; ++j) {
      const __m512d dj = _mm512_set1_pd(v[j]);
      for (int g = 0; g < G; ++g) r[g] = _mm512_mask_add_epi64(r[g], _mm512_cmp_pd_mask(dj, d[g], _CMP_LT_OQ), r[g], one);
    }
    StoreRanks<G>(r, rank);
    if (TBaseline::DistinctRanks(rank, c)) return;
    for (int j = 0; j < c; ++j) {
      const __m512d dj = _mm512_set1_pd(v[j]);
      const std::uint64_t lower = (std::uint64_t{1} << j) - 1;  // the values i < j
      for (int g = 0; g < G; ++g) {
        const auto tie = static_cast<__mmask8>(lower >> (8 * g));
        r[g] = _mm512_mask_add_epi64(r[g], _mm512_mask_cmp_pd_mask(tie, dj, d[g], _CMP_EQ_OQ), r[g], one);
      }
    }
    StoreRanks<G>(r, rank);
  }
  template <int G>
  ZYL_WIDE static void StoreRanks(const __m512i* r, std::int32_t* rank) {
    for (int g = 0; g < G; ++g) _mm256_storeu_si256(reinterpret_cast<__m256i*>(rank + 8 * g), _mm512_maskz_cvtepi64_epi32(__mmask8{0xFF}, r[g]));
  }
  // The float arithmetic of TPrefilter::Approx, in the same order, 16 rows at a time.
  template <int P, bool Manhattan>
  ZYL_WIDE static std::uint64_t PrefilterMask(const TPrefilter<P, Manhattan>& f, int j) {
    const __m512 filter = _mm512_set1_ps(f.filter);
    std::uint64_t mask = 0;
    for (int b = 0; b < PrefilterChunk; b += 16) {
      __m512 sum = _mm512_setzero_ps();
      for (int c = 0; c < P; ++c) {
        const __m512 d = _mm512_sub_ps(_mm512_set1_ps(f.qf[c]), _mm512_loadu_ps(f.tf[c] + j + b));
        const __m512 term = Manhattan ? _mm512_abs_ps(d) : _mm512_mul_ps(d, d);
        sum = c == 0 ? term : _mm512_add_ps(sum, term);
      }
      mask |= static_cast<std::uint64_t>(_mm512_cmp_ps_mask(sum, filter, _CMP_LE_OQ)) << b;
    }
    return mask;
  }
};
#endif

// Only the rows whose float sums pass are looked at exactly.
template <class Isa, int P, bool Manhattan>
inline void ScanPrefiltered(const TPlan& plan, TSlot& s, const float* single, int r0, int n) {
  TPrefilter<P, Manhattan> f(plan, s, single, r0);
  int j = 0;
  for (; j + PrefilterChunk <= n; j += PrefilterChunk)
    for (std::uint64_t mask = Isa::template PrefilterMask<P, Manhattan>(f, j); mask != 0; mask &= mask - 1)
      f.Offer(j + std::countr_zero(mask));
  for (; j < n; ++j)
    if (f.Approx(j) <= f.filter) f.Offer(j);
}

template <class Isa>
inline void ScanPrefilteredRows(const TPlan& plan, TSlot& s, const float* single, int r0, int n) {
  WithPlainShape(plan, [&]<int P, bool Manhattan>() ZYL_INLINE {
    ScanPrefiltered<Isa, P, Manhattan>(plan, s, single, r0, n);
  });
}

// A block's plain input columns as floats, for the prefilter of every query of a group.
ZYL_KERNEL void ToSingle(const TPlan& plan, float* single, int r0, int n) {
  for (std::size_t c = 0; c < plan.inputs.size(); ++c) {
    const double* t = plan.inputs[c].From(r0);
    float* f = single + c * BlockRows;
    for (int j = 0; j < n; ++j) f[j] = static_cast<float>(t[j]);
  }
}

// Whether the float prefilter may serve rows r0 + 1 .. r0 + n: one to three plain inputs, all
// values there finite and of moderate size. Notes each input's largest magnitude over those rows
// for the prefilter's error bound.
bool PrefilterFits(TPlan& plan, int r0, int n) {
  bool fits = plan.plain && !plan.inputs.empty() && plan.inputs.size() <= 3;
  for (TPlan::Input& in : plan.inputs) {
    const double* t = in.From(r0);
    double largest = 0.0;
    for (int j = 0; j < n; ++j) largest = std::max(largest, std::fabs(t[j]));  // NaN is skipped
    bool finite = true;
    for (int j = 0; j < n && finite; ++j) finite = std::isfinite(t[j]);
    in.maxAbs = largest;
    fits = fits && finite && largest < MaxPrefilterValue;
  }
  return fits;
}

bool Prefilterable(const TPlan& plan, const TSlot& s) {
  if (!plan.prefilter || s.wantWidth) return false;
  for (const double a : s.qa)
    if (!(std::fabs(a) < MaxPrefilterValue)) return false;
  return true;
}

// Places candidates by rank, nearest first: a candidate ranks behind every nearer one and
// behind an equally near one with a higher row (the candidates come in row order, so a higher
// row is a higher index); those with rank < len take their place in the lists. The ranks are
// counted for all candidates at once, one candidate against all per pass, so that nothing
// branches on a comparison. cd[c .. C) is padding at +inf; C is fixed, so that each pass is a
// few whole vectors.
template <class Isa, int C>
inline void PlaceByRank(TSlot& s, const double* cd, const std::int32_t* row, int c) {
  std::int32_t rank[C];
  Isa::template Ranks<C>(cd, c, rank);
  // The ranks of the c candidates are 0 .. c - 1: sort them by rank, then take the first.
  double sortedDist[C];
  std::int32_t sortedRow[C];
  for (int i = 0; i < c; ++i) {
    sortedDist[rank[i]] = cd[i];
    sortedRow[rank[i]] = row[i];
  }
  const int n = std::min(c, s.len);
  for (int i = 0; i < n && sortedDist[i] <= NoDistance; ++i) {  // farther rows never enter
    s.dist[static_cast<std::size_t>(i)] = sortedDist[i];
    s.nix[static_cast<std::size_t>(i)] = sortedRow[i];
  }
}

template <class Isa>
inline void PlaceByRank(TSlot& s, double* cd, const std::int32_t* row, int c) {
  const auto pad = [&](int to) { std::fill(cd + c, cd + to, std::numeric_limits<double>::infinity()); };
  if (c <= 16) {
    pad(16);
    PlaceByRank<Isa, 16>(s, cd, row, c);
  } else if (c <= 24) {
    pad(24);
    PlaceByRank<Isa, 24>(s, cd, row, c);
  } else if (c <= 32) {
    pad(32);
    PlaceByRank<Isa, 32>(s, cd, row, c);
  } else {
    pad(64);
    PlaceByRank<Isa, 64>(s, cd, row, c);
  }
}

// The opening of a search, its lists still empty, with the distance sums v[0..n) of its first
// rows known (squared: Euclidean sums of squares, otherwise the distances themselves): the
// nearest rows are selected rather than inserted one by one. A small sorted sample of v gives
// a threshold under which at least len rows lie; only the few rows within it are ranked.
// Same lists as offering the rows in order.
template <class Isa>
inline void SelectNearest(TSlot& s, TScratch& w, const double* v, bool squared, int r0, int n) {
  constexpr int Sample = 16;
  constexpr double Inf = std::numeric_limits<double>::infinity();
  const int skip = s.leaveOut - r0 - 1;  // the left-out row's entry, when it lies in the block
  const int skipped = skip >= 0 && skip < n ? 1 : 0;
  double within = Inf;                   // candidates: v <= within (NaN never)
  if (n >= 4 * s.len && n >= 4 * Sample) {
    // The sample sorted by counting ranks (no branch per pair); NaN sorts last.
    std::array<double, Sample> sample{}, sorted{};
    for (int i = 0; i < Sample; ++i) {
      const double x = v[(2 * i + 1) * n / (2 * Sample)];
      sample[static_cast<std::size_t>(i)] = std::isnan(x) ? Inf : x;
    }
    std::array<std::int32_t, Sample> rank{};
    Isa::template Ranks<Sample>(sample.data(), Sample, rank.data());
    for (int i = 0; i < Sample; ++i) sorted[static_cast<std::size_t>(rank[static_cast<std::size_t>(i)])] = sample[static_cast<std::size_t>(i)];
    // Start at the sample entry expected just above len rows; go up while too few lie below
    // (the left-out row counted out). At least len rows lie within t, so the lists end at a
    // distance <= √t, and every row at such a distance has a sum <= SquaredBound(√t).
    for (int r = std::clamp((s.len + 1) * (Sample + 1) / n, 0, Sample - 1); r < Sample; ++r) {
      const double t = sorted[static_cast<std::size_t>(r)];
      if (Isa::CountAtMost(v, n, t) - (skipped && v[skip] <= t ? 1 : 0) < s.len) continue;
      within = squared ? SquaredBound(std::sqrt(t)) : t;
      break;
    }
  }
  double* cd = w.candDist.data();
  std::int32_t* row = w.candRow.data();
  const int c = Isa::Compact(v, n, within, skip, r0, cd, row);
  if (squared)
    for (int i = 0; i < c; ++i) cd[i] = std::sqrt(cd[i]);
  if (c <= 64) {
    PlaceByRank<Isa>(s, cd, row, c);
  } else {  // the threshold let many through (long lists)
    for (int i = 0; i < c; ++i)
      if (cd[i] <= s.dist[static_cast<std::size_t>(s.len - 1)]) Offer(s, cd[i], row[i]);
  }
}

// The opening of a search: the distance sums of its first n rows, then the selection. Plain
// inputs (one to three, neither rounded nor scaled) are summed here in one pass, with the
// arithmetic of DistanceSums.
template <class Isa>
inline void Open(const TPlan& plan, TSlot& s, TScratch& w, int n) {
  double* sum = w.sum.data();
  const bool plain = WithPlainShape(plan, [&]<int P, bool Manhattan>() ZYL_INLINE {
    const TPlainRows<P, Manhattan> rows(plan, s, 0);
    for (int j = 0; j < n; ++j) sum[j] = rows.Sum(j);
  });
  if (!plain) DistanceSums(sum, n, 0, plan.inputs.data(), static_cast<int>(plan.inputs.size()), s.qa.data(), plan.manhattan);
  SelectNearest<Isa>(s, w, sum, !plan.manhattan, 0, n);
}

// The kernels of both forms; flatten inlines the whole search into each of them.
#define ZYL_FLAT __attribute__((flatten))
ZYL_KERNEL ZYL_FLAT void OpenBaseline(const TPlan& plan, TSlot& s, TScratch& w, int n) { Open<TBaseline>(plan, s, w, n); }
ZYL_KERNEL ZYL_FLAT void SelectNearestBaseline(TSlot& s, TScratch& w, const double* v, bool squared, int r0, int n) {
  SelectNearest<TBaseline>(s, w, v, squared, r0, n);
}
ZYL_KERNEL ZYL_FLAT void ScanPrefilteredBaseline(const TPlan& plan, TSlot& s, const float* single, int r0, int n) {
  ScanPrefilteredRows<TBaseline>(plan, s, single, r0, n);
}
#if ZYL_HAVE_WIDE
ZYL_WIDE ZYL_FLAT void OpenWide(const TPlan& plan, TSlot& s, TScratch& w, int n) { Open<TWide>(plan, s, w, n); }
ZYL_WIDE ZYL_FLAT void SelectNearestWide(TSlot& s, TScratch& w, const double* v, bool squared, int r0, int n) {
  SelectNearest<TWide>(s, w, v, squared, r0, n);
}
ZYL_WIDE ZYL_FLAT void ScanPrefilteredWide(const TPlan& plan, TSlot& s, const float* single, int r0, int n) {
  ScanPrefilteredRows<TWide>(plan, s, single, r0, n);
}
#endif

std::atomic<bool> gWideAllowed{true};

bool WideKernels() {
#if ZYL_HAVE_WIDE
  static const bool cpu = __builtin_cpu_supports("x86-64-v4");
  return cpu && gWideAllowed.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

void SelectNearest(TSlot& s, TScratch& w, const double* v, bool squared, int r0, int n, bool wide) {
#if ZYL_HAVE_WIDE
  if (wide) return SelectNearestWide(s, w, v, squared, r0, n);
#endif
  (void)wide;
  SelectNearestBaseline(s, w, v, squared, r0, n);
}

void Open(const TPlan& plan, TSlot& s, TScratch& w, int n, bool wide) {
#if ZYL_HAVE_WIDE
  if (wide) return OpenWide(plan, s, w, n);
#endif
  (void)wide;
  OpenBaseline(plan, s, w, n);
}

void ScanPrefiltered(const TPlan& plan, TSlot& s, const float* single, int r0, int n, bool wide) {
#if ZYL_HAVE_WIDE
  if (wide) return ScanPrefilteredWide(plan, s, single, r0, n);
#endif
  (void)wide;
  ScanPrefilteredBaseline(plan, s, single, r0, n);
}

// Rows r0 + 1 .. r0 + count of one query's search.
void ScanBlock(const TPlan& plan, TScratch& w, TSlot& s, int r0, int count, bool wide) {
  const TPlan::Input* in = plan.inputs.data();
  const int nin = static_cast<int>(plan.inputs.size());
  double* sum = w.sum.data();
  const auto distance = [&](int j) { return plan.manhattan ? sum[j] : std::sqrt(sum[j]); };
  if (s.wantWidth) {  // every distance counts towards the Gaussian width
    DistanceSums(sum, count, r0, in, nin, s.qa.data(), plan.manhattan);
    if (!plan.manhattan) SquareRoots(sum, count);
    long double n = s.n, sumD = s.sumD, sumD2 = s.sumD2;  // kept in registers over the block
    for (int j = 0; j < count; ++j) {
      if (r0 + j + 1 == s.leaveOut) continue;
      const double d = sum[j];
      n += 1.0L;
      sumD += d;
      sumD2 += static_cast<long double>(d) * d;
    }
    s.n = n;
    s.sumD = sumD;
    s.sumD2 = sumD2;
    const int first = r0 == 0 ? std::min(count, SelectRows) : 0;
    if (first > 0) SelectNearest(s, w, sum, false, r0, first, wide);
    for (int j = first; j < count; ++j)
      if (sum[j] <= s.dist[static_cast<std::size_t>(s.len - 1)] && r0 + j + 1 != s.leaveOut) Offer(s, sum[j], r0 + j + 1);
    return;
  }
  if (ScanPlainRows(plan, s, r0, count)) return;
  // Most rows lie beyond the current last neighbour: count the candidates first.
  double bound = BoundOf(plan.manhattan, s.dist[static_cast<std::size_t>(s.len - 1)]);
  DistanceSums(sum, count, r0, in, nin, s.qa.data(), plan.manhattan);
  if (CountAtMost(sum, count, bound) == 0) return;
  for (int j = 0; j < count; ++j) {
    if (!(sum[j] <= bound) || r0 + j + 1 == s.leaveOut) continue;
    const double d = distance(j);
    if (d <= s.dist[static_cast<std::size_t>(s.len - 1)]) {
      Offer(s, d, r0 + j + 1);
      bound = BoundOf(plan.manhattan, s.dist[static_cast<std::size_t>(s.len - 1)]);
    }
  }
}

}  // namespace

ZYL_KERNEL void TransformRows(const TPlan::Input& in, int r0, int n, double* out) {
  const double* t = in.From(r0);
  WithTransform(in, [&]<bool Rounded, TScaling S>() {
    for (int j = 0; j < n; ++j) out[j] = Transformed<Rounded, S>(t[j], in.mean, in.sd);
  });
}

bool StartQuery(const TPlan& plan, TSlot& s, std::span<double> q, int leaveOut, bool fullLists, int& errnum) {
  s.active = false;
  if (q.size() != static_cast<std::size_t>(plan.cols)) {
    Zero(q);
    errnum = mblBadLength;
    return false;
  }
  const bool tooFew = plan.k >= plan.rows;
  if (tooFew && !fullLists) {  // nobody sees the lists: skip the search
    Zero(q);
    errnum = mblTooFewRows;
    return false;
  }
  s.q = q;
  s.leaveOut = leaveOut;
  s.len = fullLists ? MaxNearestNb : plan.k;
  s.wantWidth = plan.model == TMBLLocalModel::mblLMWgtGauss && !tooFew;
  if (s.wantWidth) s.n = s.sumD = s.sumD2 = 0.0L;  // read only for the width
  std::fill_n(s.dist.begin(), s.len, NoDistance);
  std::fill_n(s.nix.begin(), s.len, 0);
  for (std::size_t c = 0; c < plan.inputs.size(); ++c) {
    const TPlan::Input& in = plan.inputs[c];
    double a = q[static_cast<std::size_t>(in.col - 1)];
    if (in.scaling == TScaling::Centre) a = a - in.mean;
    if (in.scaling == TScaling::Standardize) a = (a - in.mean) / in.sd;
    s.qa[c] = a;
  }
  s.active = true;
  return true;
}

// The group's view of the table for scaled or category inputs: plain inputs whose values are
// the block's transformed ones (TransformBlock), so that each row is transformed once for all
// the group's queries instead of once per query. The arithmetic is unchanged.
void MakeView(const TPlan& plan, TScratch& w) {
  TPlan& view = w.view;
  view.cols = plan.cols;
  view.rows = plan.rows;
  view.k = plan.k;
  view.manhattan = plan.manhattan;
  view.model = plan.model;
  view.plain = true;
  view.prefilter = false;
  view.inputs.assign(plan.inputs.begin(), plan.inputs.end());
  for (TPlan::Input& in : view.inputs) {
    in.rounded = false;
    in.scaling = TScaling::None;
  }
  w.transformed.resize(plan.inputs.size() * static_cast<std::size_t>(BlockRows));
}

void TransformBlock(const TPlan& plan, TScratch& w, int r0, int rows) {
  for (std::size_t c = 0; c < plan.inputs.size(); ++c) {
    double* out = w.transformed.data() + c * static_cast<std::size_t>(BlockRows);
    TransformRows(plan.inputs[c], r0, rows, out);
    w.view.inputs[c].data = out;
    w.view.inputs[c].first = r0;
  }
  w.view.prefilter = PrefilterFits(w.view, r0, rows);
}

void SearchGroup(const TPlan& table, TScratch& w, std::size_t count) {
  const auto active = std::count_if(w.slots.begin(), w.slots.begin() + static_cast<std::ptrdiff_t>(count),
                                    [](const TSlot& s) { return s.active; });
  const bool transform = !table.plain && active > 1;
  if (transform) MakeView(table, w);
  const TPlan& plan = transform ? w.view : table;
  const bool wide = WideKernels();
  for (int r0 = 0; r0 < plan.rows; r0 += BlockRows) {
    const int rows = std::min(BlockRows, plan.rows - r0);
    if (transform) TransformBlock(table, w, r0, rows);
    const bool prefilter = std::any_of(w.slots.begin(), w.slots.begin() + static_cast<std::ptrdiff_t>(count),
                                       [&](const TSlot& s) { return s.active && Prefilterable(plan, s); });
    if (prefilter) ToSingle(plan, w.single.data(), r0, rows);
    for (std::size_t g = 0; g < count; ++g) {
      TSlot& s = w.slots[g];
      if (!s.active) continue;
      // The search opens with a selection among the first rows, which sets a close bound at
      // once (the Gaussian model's pass over all distances does the same itself).
      int first = 0;
      if (r0 == 0 && !s.wantWidth) {
        first = std::min(rows, SelectRows);
        Open(plan, s, w, first, wide);
      }
      if (first == rows) continue;
      if (prefilter && Prefilterable(plan, s)) {
        ScanPrefiltered(plan, s, w.single.data() + first, r0 + first, rows - first, wide);
      } else {
        ScanBlock(plan, w, s, r0 + first, rows - first, wide);
      }
    }
  }
}

void PreparePrefilter(TPlan& plan) { plan.prefilter = PrefilterFits(plan, 0, plan.rows); }

}  // namespace zyl::detail

namespace zyl {
void SetWideKernels(bool allowed) { detail::gWideAllowed = allowed; }
}  // namespace zyl
