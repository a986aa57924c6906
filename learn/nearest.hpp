// The learner's nearest-neighbour search: the plan of a query (columns, scaling, k), the lists
// of the queries in flight, and the search through the table that fills them. Internal to the
// learner.
//
// The search reads the table in blocks of BlockRows rows, each block once for a whole group of
// queries. A query's lists start empty; the search opens with a selection among the first
// SelectRows rows, which sets a close bound at once, and then offers a row only when its
// distance is within the bound of the current last neighbour. A group with scaled or category
// inputs transforms each block once and searches it as plain inputs. Equal distances rank the
// higher row nearer, as TMemBasedLearner documents.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "learn/membl.hpp"

namespace zyl {

namespace detail {
class TKdTree;
inline constexpr int BlockRows = 2048;  // rows whose distances are computed in one pass
inline constexpr int SelectRows = 256;  // rows among which a search selects its first neighbours
static_assert(SelectRows + 64 <= BlockRows, "the candidate buffers take whole vectors past the last entry");

// How an input column's training value is transformed before it is compared.
enum class TScaling : std::uint8_t { None, Centre, Standardize };

// One query in flight: its neighbour lists and distance statistics.
struct TSlot {
  TDoubleArray dist = TDoubleArray(MaxNearestNb);  // NearNDist
  TIntArray nix = TIntArray(MaxNearestNb);         // NearNix
  std::vector<double> qa;                          // the query's input values, scaled
  std::span<double> q;
  int leaveOut = 0, len = 0;
  bool wantWidth = false, active = false;
  long double n = 0.0L, sumD = 0.0L, sumD2 = 0.0L;
  // The index's positions of the rows the slot's last full lists held, and the index build they
  // belong to: the next search through that build opens with their distances as its bound.
  std::array<std::int32_t, MaxNearestNb> seed{};
  int seeds = 0;
  std::uint64_t seedBuild = 0;
};
}  // namespace detail

struct TMemBasedLearner::TPlan {
  struct Column {
    int col = 0;
    const double* data = nullptr;  // the column's contiguous values
    bool rounded = false;          // a category column, read rounded
    // The value of row (1-based) as the table gives it; row 0, an unused list entry, reads 0.0.
    [[nodiscard]] double At(int row) const {
      if (row < 1) return 0.0;
      const double v = data[row - 1];
      return rounded ? std::nearbyint(v) : v;
    }
  };
  struct Input : Column {
    int first = 0;        // the row index (0-based) at which data starts
    double maxAbs = 0.0;  // largest |value| (batches only)
    detail::TScaling scaling = detail::TScaling::None;
    double mean = 0.0, sd = 0.0;
    // The values from row index r (0-based) on.
    [[nodiscard]] const double* From(int r) const { return data + (r - first); }
  };
  std::vector<Input> inputs;
  std::vector<Column> targets;
  int cols = 0, rows = 0, k = 1;
  bool manhattan = false;
  bool plain = true;  // no input is rounded or scaled
  bool prefilter = false;  // plain, 1..3 inputs, all of moderate size: float prefilter allowed
  TMBLLocalModel model = TMBLLocalModel::mblLMAverage;
  const TMatrix* stats = nullptr;
  std::uint64_t version = 0;               // the table's values (TMatrix::Version)
  const detail::TKdTree* index = nullptr;  // searches in place of the scan when set
};

struct TMemBasedLearner::TScratch {
  std::vector<detail::TSlot> slots;
  std::vector<double> a, v, w, e, t, y, b;  // local regression
  // Working arrays, each written before it is read: left unfilled when the scratch is made.
  alignas(64) std::array<double, detail::BlockRows> sum;
  alignas(64) std::array<float, 3 * detail::BlockRows> single;  // a block's plain inputs as floats
  alignas(64) std::array<double, detail::BlockRows> candDist;   // the opening selection's candidates
  alignas(64) std::array<std::int32_t, detail::BlockRows> candRow;
  // A group's view of the table with scaled or category inputs: each block's inputs
  // transformed once for all its queries.
  TPlan view;
  std::vector<double> transformed;

  void Fit(const TPlan& plan, std::size_t group) {
    const std::size_t p = plan.inputs.size(), n = p + 1;
    const std::size_t m = std::max<std::size_t>(static_cast<std::size_t>(plan.k), n);
    if (slots.size() == group && w.size() == n && y.size() == m) return;  // as the last call left it
    slots.resize(group);
    for (detail::TSlot& s : slots) s.qa.resize(p);
    a.resize(n * m);
    v.resize(n * n);
    w.resize(n);
    e.resize(n);
    t.resize(n);
    b.resize(n);
    y.resize(m);
  }
};

namespace detail {

inline void Zero(std::span<double> q) { std::fill(q.begin(), q.end(), 0.0); }

// The term of one input column in a row's distance sum: |a − b| or (a − b)², diff = a − b with
// a the query's value and b the training value, both transformed. The sum adds the terms in
// ascending column order; the index computes the same sum the same way.
template <bool Manhattan>
[[gnu::always_inline]] inline double Term(double diff) {
  return Manhattan ? std::fabs(diff) : diff * diff;
}

// A bound on the squared sum s that every s with √s <= d satisfies (√ is correctly rounded,
// so s <= d²(1 + 2ε) up to the rounding of d² itself).
[[gnu::always_inline]] inline double SquaredBound(double d) {
  if (d < 1e-150) return 1e-290;
  return d * d * (1.0 + 1e-14);
}

// The largest distance sum that can still give a distance <= worst.
[[gnu::always_inline]] inline double BoundOf(bool manhattan, double worst) {
  return manhattan ? worst : SquaredBound(worst);
}

// A distance sum below which the distance is surely < worst, so that no square root is needed
// to tell. Squared: below worst² narrowed by 1e-14 (its rounding included), a sum's exact root
// lies far more than half an ulp below worst, so the rounded root does too; for a tiny worst
// (worst² not a normal number) nothing is sure. An overflowing worst² (worst > 1.3e154) gives
// infinity, and every finite sum has a root below worst.
[[gnu::always_inline]] inline double SureOf(bool manhattan, double worst) {
  if (manhattan) return worst;
  if (worst < 1e-150) return 0.0;
  return worst * worst * (1.0 - 1e-14);
}

// out[0..n) := the values of rows r0 + 1 .. r0 + n of an input as the distance compares them:
// rounded in a category column, then centred or standardized as the scaling mode asks.
void TransformRows(const TMemBasedLearner::TPlan::Input& in, int r0, int n, double* out);

// Sets up slot s for the query q (one entry per training column) leaving out row leaveOut:
// false, with errnum set and q zeroed, when the query is answered without a search.
bool StartQuery(const TMemBasedLearner::TPlan& plan, TSlot& s, std::span<double> q, int leaveOut, bool fullLists,
                int& errnum);

// Searches the table for the active queries among w.slots[0 .. count).
void SearchGroup(const TMemBasedLearner::TPlan& plan, TMemBasedLearner::TScratch& w, std::size_t count);

// Decides whether a batch may use the float prefilter (plain inputs of moderate size) and notes
// each input column's largest magnitude for its error bound.
void PreparePrefilter(TMemBasedLearner::TPlan& plan);

}  // namespace detail
}  // namespace zyl
