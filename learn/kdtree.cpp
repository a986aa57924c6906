#include "learn/kdtree.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>

namespace zyl::detail {

using TPlan = TMemBasedLearner::TPlan;

namespace {

// The tree's arrays while they are put in order: input c of position i at x[c][i], its row at
// row[i]. Each array is read alone where it can be: a split reads one input's.
template <int P>
struct TColumns {
  double* x[P];
  std::int32_t* row;

  void Swap(int i, int j) {
    for (int c = 0; c < P; ++c) std::swap(x[c][i], x[c][j]);
    std::swap(row[i], row[j]);
  }
  // Whether position i ranks before position j along the axis: by value, equal values by row.
  [[nodiscard]] bool Before(int axis, int i, int j) const {
    const double u = x[axis][i], v = x[axis][j];
    return (u < v) | ((u == v) & (row[i] < row[j]));
  }
};

constexpr int ParallelRows = 50000;  // from this many rows on, a tree is built on two threads
constexpr int SampleRows = 64;       // values a selection samples to place its two pivots
constexpr int PivotGap = 8;          // ranks in the sample from the target's place to a pivot (2 sd)
constexpr int LocalRows = 512;       // up to this many positions, a selection orders a copy of keys

// Moves the positions of b .. e - 1 for which `before` holds to the front, in their order, and
// returns where the others begin. A block's positions are tested first, into a list that needs
// no branch, and then moved: the tests do not wait for the moves.
template <int P, class F>
int Partition(TColumns<P>& t, int b, int e, F before) {
  constexpr int Block = 64;
  int k = b;
  for (int i = b; i < e; i += Block) {
    const int n = std::min(Block, e - i);
    std::uint8_t at[Block];
    int moving = 0;
    for (int j = 0; j < n; ++j) {
      at[moving] = static_cast<std::uint8_t>(j);
      moving += before(i + j) ? 1 : 0;
    }
    for (int u = 0; u < moving; ++u) t.Swap(k + u, i + at[u]);
    k += moving;
  }
  return k;
}

// Orders positions b .. e - 1 of t (which has Before(i, j) and Swap(i, j)) by Before as
// std::nth_element does: at m the one of that rank, the ones before it lower, the ones after it
// higher. Quickselect whose pivot is the median of three positions drawn by a fixed generator,
// so that no order the rows come in (sorted, reversed, repeating) makes it slow, and whose
// partitions do not branch on the values.
template <class T>
void QuickSelect(T& t, int b, int e, int m) {
  std::uint32_t seed = static_cast<std::uint32_t>(b) * 2654435761U ^ static_cast<std::uint32_t>(e);
  const auto draw = [&] {
    seed = seed * 1664525U + 1013904223U;
    return b + static_cast<int>((std::uint64_t{seed} * static_cast<std::uint32_t>(e - b)) >> 32);
  };
  while (e - b > 2) {
    int p0 = draw(), p1 = draw();
    const int p2 = draw(), last = e - 1;
    if (t.Before(p1, p0)) std::swap(p0, p1);
    if (t.Before(p2, p1)) p1 = t.Before(p2, p0) ? p0 : p2;
    t.Swap(p1, last);  // the pivot, the median of the three, waits at the end
    int k = b;
    for (int i = b; i < last; ++i) {
      const bool lower = t.Before(i, last);
      t.Swap(i, k);
      k += lower ? 1 : 0;
    }
    t.Swap(k, last);
    if (k == m) return;
    if (m < k) {
      e = k;
    } else {
      b = k + 1;
    }
  }
  if (e - b == 2 && t.Before(b + 1, b)) t.Swap(b, b + 1);
}

// Positions of t ordered along an axis, for QuickSelect.
template <int P>
struct TAlong {
  TColumns<P>& t;
  int axis;
  [[nodiscard]] bool Before(int i, int j) const { return t.Before(axis, i, j); }
  void Swap(int i, int j) { t.Swap(i, j); }
};

// A copy of a few positions' keys along an axis, for QuickSelect: small to move.
struct TKeys {
  struct TKey {
    double value;
    std::int32_t row, at;
  };
  std::array<TKey, LocalRows> key;
  [[nodiscard]] bool Before(int i, int j) const {
    const TKey &u = key[static_cast<std::size_t>(i)], &v = key[static_cast<std::size_t>(j)];
    return (u.value < v.value) | ((u.value == v.value) & (u.row < v.row));
  }
  void Swap(int i, int j) { std::swap(key[static_cast<std::size_t>(i)], key[static_cast<std::size_t>(j)]); }
};

// Narrows positions b .. e - 1, to be ordered around m, by two values from an even sample of
// them, which bracket the target's: one partition around them moves the lower values before
// and the higher after the ones between them, usually a small share, which remain to order.
// False where that fails to halve the range (ties, or an unlucky sample).
template <int P>
bool Narrow(TColumns<P>& t, int& b, int& e, int m, int axis) {
  const double* v = t.x[axis];
  const std::int64_t n = e - b;
  double sample[SampleRows];
  for (int i = 0; i < SampleRows; ++i) sample[i] = v[b + (2 * i + 1) * n / (2 * SampleRows)];
  std::sort(sample, sample + SampleRows);
  const auto place = static_cast<int>(static_cast<std::int64_t>(m - b) * SampleRows / n);
  const double low = sample[std::max(place - PivotGap, 0)];
  const double high = sample[std::min(place + PivotGap, SampleRows - 1)];
  const int i = Partition(t, b, e, [&](int p) { return v[p] < low; });
  const int j = i > m ? i : Partition(t, i, e, [&](int p) { return v[p] <= high; });
  const bool between = i <= m && m < j;  // all equal when low == high: the rows decide
  if (i > m) {
    e = i;
  } else if (j <= m) {
    b = j;
  } else {
    b = i;
    e = j;
  }
  return 2 * (e - b) <= n && !(between && low == high);
}

// Orders positions b .. e - 1 as QuickSelect does: a large range narrowed first, a small one
// ordered as a copy of its keys, which the values then follow.
template <int P>
void Select(TColumns<P>& t, int b, int e, int m, int axis) {
  while (e - b > LocalRows) {
    if (!Narrow(t, b, e, m, axis)) {
      TAlong<P> along{t, axis};
      QuickSelect(along, b, e, m);
      return;
    }
  }
  const int n = e - b;
  TKeys keys;
  for (int i = 0; i < n; ++i) keys.key[static_cast<std::size_t>(i)] = {t.x[axis][b + i], t.row[b + i], b + i};
  QuickSelect(keys, 0, n, m - b);
  std::array<double, LocalRows> moved;
  for (int c = 0; c < P; ++c) {
    for (int i = 0; i < n; ++i) moved[static_cast<std::size_t>(i)] = t.x[c][keys.key[static_cast<std::size_t>(i)].at];
    std::copy_n(moved.begin(), n, t.x[c] + b);
  }
  for (int i = 0; i < n; ++i) t.row[b + i] = keys.key[static_cast<std::size_t>(i)].row;
}

// Builds the nodes of a tree whose leaves lie at depth `leaves`, putting its arrays in order.
template <int P>
struct TBuilder {
  TColumns<P> t;
  int leaves;
  double* boxes;
  std::int32_t* top;
  double* cut;
  std::uint8_t* axes;

  // Node n over positions b .. e - 1 at depth, whose rows lie within the cell lo .. hi: its
  // children over the two halves, split at the median along the cell's widest side (equal values
  // ordered by row), and its cut (that side and the upper half's lowest value on it); then its
  // box and highest row, from its children's (a leaf's from its rows).
  void Node(int n, int b, int e, int depth, const double* lo, const double* hi) {
    double* box = boxes + 2 * P * n;
    if (depth == leaves) {
      for (int c = 0; c < P; ++c) {
        const auto [low, high] = std::minmax_element(t.x[c] + b, t.x[c] + e);
        box[c] = b < e ? *low : std::numeric_limits<double>::infinity();
        box[P + c] = b < e ? *high : -std::numeric_limits<double>::infinity();
      }
      top[n] = b < e ? *std::max_element(t.row + b, t.row + e) : 0;
      return;
    }
    int axis = 0;
    for (int c = 1; c < P; ++c)
      if (hi[c] - lo[c] > hi[axis] - lo[axis]) axis = c;
    const int m = b + (e - b) / 2;
    Select(t, b, e, m, axis);
    double below[P], above[P];  // the upper bounds of the lower half, the lower of the upper
    std::copy_n(hi, P, below);
    std::copy_n(lo, P, above);
    below[axis] = above[axis] = cut[n] = t.x[axis][m];
    axes[n] = static_cast<std::uint8_t>(axis);
    const int l = 2 * n + 1, r = l + 1;
    const auto lower = [&] { Node(l, b, m, depth + 1, lo, below); };
    // A large table's two halves are built at once, on two threads where there are two cores.
    std::optional<std::jthread> helper;
    if (depth == 0 && e - b >= ParallelRows && std::thread::hardware_concurrency() > 1) {
      try {
        helper.emplace(lower);
      } catch (const std::system_error&) {  // no thread to be had: one after the other
      }
    }
    if (!helper) lower();
    Node(r, m, e, depth + 1, above, hi);
    helper.reset();
    const double* bl = boxes + 2 * P * l;
    const double* br = boxes + 2 * P * r;
    for (int c = 0; c < P; ++c) {
      box[c] = std::min(bl[c], br[c]);
      box[P + c] = std::max(bl[P + c], br[P + c]);
    }
    top[n] = std::max(top[l], top[r]);
  }

  void Root(int count) {
    double lo[P], hi[P];
    for (int c = 0; c < P; ++c) {
      const auto [low, high] = std::minmax_element(t.x[c], t.x[c] + count);
      lo[c] = count > 0 ? *low : 0.0;
      hi[c] = count > 0 ? *high : 0.0;
    }
    Node(0, 0, count, 0, lo, hi);
  }
};

// One search: the query, the lists and the tree's arrays. While it runs, the lists hold tree
// positions in place of rows (Finish turns them into rows), so that they can seed the next search.
template <int P, bool Manhattan>
struct TSearch {
  double a[P];
  const double* values[P];
  const std::int32_t* rows;
  const double* boxes;
  const std::int32_t* top;
  double* dist;
  std::int32_t* at;  // tree positions
  // The entries in the order they came, while the lists are not full; left unfilled at first.
  double comeDist[MaxNearestNb];
  std::int32_t comeAt[MaxNearestNb];
  int last, leaveOut;
  int used = 0;  // entries holding a row (in order once full); those after them are all unused
  // While the lists are not full, a row enters when it ranks before (open, row 0): 1.7e308, the
  // unused entries', or the distance within which a seed knows enough rows.
  double open = NoDistance;
  // The last entry's distance and row; BoundOf and SureOf its distance: a sum above bound never
  // enters, one below sure always does (unless left out), and only those between need the root.
  double worst = 0.0, bound = 0.0, sure = 0.0;
  std::int32_t worstRow = 0;

  void Refresh() {
    const bool full = used > last;
    worst = full ? dist[last] : open;
    worstRow = full ? rows[at[last]] : 0;
    bound = BoundOf(Manhattan, worst);
    sure = SureOf(Manhattan, worst);
  }

  // The distance sum of tree position i.
  [[nodiscard]] double Sum(int i) const {
    double s = Term<Manhattan>(a[0] - values[0][i]);
    for (int c = 1; c < P; ++c) s += Term<Manhattan>(a[c] - values[c][i]);
    return s;
  }

  // Opens with the distance of the farthest of the first len seed rows (not left out): those len
  // rows rank before (that distance, row 0), so the final lists do too. Nothing without enough
  // of them, or where that distance is beyond every list's reach.
  void Seed(const TSlot& s) {
    double most = 0.0;
    int known = 0;
    for (int i = 0; i < s.seeds && known <= last; ++i) {
      const std::int32_t p = s.seed[static_cast<std::size_t>(i)];
      if (leaveOut != 0 && rows[p] == leaveOut) continue;
      most = std::max(most, Sum(p));
      ++known;
    }
    const double d = Manhattan ? most : std::sqrt(most);
    if (known > last && d <= NoDistance) open = d;
  }

  // Whether a row at distance d ranks before the last entry and so enters the lists.
  [[nodiscard]] bool Enters(double d, std::int32_t row) const {
    return d < worst || (d == worst && row > worstRow);
  }

  // The distance sum from the query to node n's box, formed as a row's sum is: each term is at
  // most the term of any row inside (rounding is monotone), and so is the sum.
  [[nodiscard]] double BoxSum(int n) const {
    const double* lo = boxes + 2 * P * n;
    const double* hi = lo + P;
    double sum = 0.0;
    for (int c = 0; c < P; ++c) {
      const double t = Term<Manhattan>(std::max(std::max(lo[c] - a[c], a[c] - hi[c]), 0.0));
      sum = c == 0 ? t : sum + t;
    }
    return sum;
  }

  // Whether a row of node n (whose box sum is boxSum) may still enter: none nearer than the box,
  // and at the box's distance only rows above the last entry's.
  [[nodiscard]] bool Open(double boxSum, int n) const {
    if (boxSum < sure) return true;
    if (!(boxSum <= bound)) return false;
    return Enters(Manhattan ? boxSum : std::sqrt(boxSum), top[n]);
  }

  // The rows of tree positions b .. e - 1 (at most LeafRows): their sums first, in one pass that
  // vectorises, then the few within the bound, one by one against the lists as they are then.
  void Leaf(int b, int e) {
    static_assert(TKdTree::LeafRows <= 32, "one bit per row");
    double sum[TKdTree::LeafRows];
    const int n = e - b;
    for (int j = 0; j < n; ++j) sum[j] = Sum(b + j);
    std::uint32_t within = 0;
    for (int j = 0; j < n; ++j) within |= static_cast<std::uint32_t>(sum[j] <= bound) << j;
    if (within == 0) return;
    // The distances of all, in one pass: a root taken one at a time would hold up the
    // insertion that waits for it.
    double root[TKdTree::LeafRows];
    for (int j = 0; j < n; ++j) root[j] = Manhattan ? sum[j] : std::sqrt(sum[j]);
    for (; within != 0; within &= within - 1) {
      const int j = std::countr_zero(within);
      const std::int32_t row = rows[b + j];
      if (!(sum[j] <= bound) || row == leaveOut) continue;
      const double d = root[j];
      if (!(sum[j] < sure) && !Enters(d, row)) continue;
      // While the lists are not full, an entering row is kept aside as it comes; the entries
      // are put in order into the lists once, when the last one is filled (or at the end):
      // cheaper than moving them one insertion at a time, which rarely guesses its stop right.
      if (used <= last) {
        comeDist[used] = d;
        comeAt[used] = b + j;
        if (++used > last) {
          Order();
          Refresh();
        }
        continue;
      }
      // Entries behind the new one move up: nearer ones stay, and so do equal ones with a
      // higher row.
      int i = last;
      for (; i > 0 && dist[i - 1] > d; --i) {
        dist[i] = dist[i - 1];
        at[i] = at[i - 1];
      }
      for (; i > 0 && dist[i - 1] == d && rows[at[i - 1]] < row; --i) {
        dist[i] = dist[i - 1];
        at[i] = at[i - 1];
      }
      dist[i] = d;
      at[i] = b + j;
      Refresh();
    }
  }

  // Puts the entries kept aside into the lists in rank order: each goes to the place given by
  // the number of entries that rank before it, counted without a branch (in doubles, so that
  // the loop runs as vector instructions): the nearer ones, and where two are as near, the one
  // with the higher row.
  void Order() {
    const double* d = comeDist;
    const std::int32_t* p = comeAt;
    double ahead[MaxNearestNb];
    std::fill_n(ahead, used, 0.0);
    for (int j = 0; j < used; ++j) {
      const double dj = d[j];
      for (int i = 0; i < used; ++i) ahead[i] += dj < d[i] ? 1.0 : 0.0;
    }
    // Without equal distances, every pair of entries is counted once.
    const double pairs = std::accumulate(ahead, ahead + used, 0.0);
    if (pairs != 0.5 * used * (used - 1)) {
      for (int i = 0; i < used; ++i) {
        const std::int32_t row = rows[p[i]];
        for (int j = 0; j < used; ++j) ahead[i] += d[j] == d[i] && rows[p[j]] > row ? 1.0 : 0.0;
      }
    }
    for (int i = 0; i < used; ++i) {
      const auto k = static_cast<std::size_t>(ahead[i]);
      dist[k] = d[i];
      at[k] = p[i];
    }
  }

  // The lists in order, their positions turned into rows; full lists are kept as the slot's seed.
  void Finish(TSlot& s, std::uint64_t build) {
    if (used <= last) Order();
    const int found = std::min(used, last + 1);
    if (used > last) {
      std::copy_n(at, found, s.seed.begin());
      s.seeds = found;
      s.seedBuild = build;
    }
    for (int i = 0; i < found; ++i) at[i] = rows[at[i]];
  }
};

}  // namespace

bool TKdTree::Serves(const TPlan& plan) {
  return !plan.inputs.empty() && plan.inputs.size() <= static_cast<std::size_t>(MaxInputs);
}

TKdTree::TInputKey TKdTree::KeyOf(const TPlan::Input& in) {
  return {in.col, in.data, in.rounded, in.scaling, std::bit_cast<std::uint64_t>(in.mean),
          std::bit_cast<std::uint64_t>(in.sd)};
}

bool TKdTree::Matches(const TPlan& plan) const {
  if (plan.version != FVersion || plan.rows != FTableRows || plan.inputs.size() != FKeys.size()) return false;
  for (std::size_t c = 0; c < FKeys.size(); ++c)
    if (!(KeyOf(plan.inputs[c]) == FKeys[c])) return false;
  return true;
}

void TKdTree::Build(const TPlan& plan) {
  FKeys.clear();
  FTableRows = -1;  // matches nothing until complete
  FBuild = 0;
  FInputs = static_cast<int>(plan.inputs.size());
  switch (FInputs) {
    case 1: BuildShape<1>(plan); break;
    case 2: BuildShape<2>(plan); break;
    case 3: BuildShape<3>(plan); break;
    default: BuildShape<4>(plan); break;
  }
  static_assert(MaxInputs == 4, "one case per input count");
  for (const TPlan::Input& in : plan.inputs) FKeys.push_back(KeyOf(in));
  FVersion = plan.version;
  FTableRows = plan.rows;
  static std::atomic<std::uint64_t> builds{0};
  FBuild = ++builds;
}

template <int P>
void TKdTree::BuildShape(const TPlan& plan) {
  // The rows' values as the distance compares them, one array per input, in row order; then
  // the rows with a non-finite value are left out, the others closing up.
  const auto rows = static_cast<std::size_t>(plan.rows);
  FValues.resize(P * rows);
  FRows.resize(rows);
  for (int c = 0; c < P; ++c) TransformRows(plan.inputs[static_cast<std::size_t>(c)], 0, plan.rows, FValues.data() + c * rows);
  std::iota(FRows.begin(), FRows.end(), 1);
  const auto finite = [&](std::size_t i) {
    for (int c = 0; c < P; ++c)
      if (!std::isfinite(FValues[c * rows + i])) return false;
    return true;
  };
  std::size_t count = 0;
  while (count < rows && finite(count)) ++count;
  for (std::size_t i = count; i < rows; ++i) {
    if (!finite(i)) continue;
    for (int c = 0; c < P; ++c) FValues[c * rows + count] = FValues[c * rows + i];
    FRows[count++] = FRows[i];
  }
  for (int c = 1; c < P; ++c)  // the arrays close up too
    std::copy_n(FValues.begin() + static_cast<std::ptrdiff_t>(c * rows), count, FValues.begin() + static_cast<std::ptrdiff_t>(c * count));
  FValues.resize(P * count);
  FRows.resize(count);
  FCount = static_cast<int>(count);
  // The least depth whose leaves hold at most LeafRows rows: the halves of a node differ by at
  // most one row, so every leaf holds ⌊count / 2^depth⌋ or ⌈count / 2^depth⌉ rows.
  FDepth = 0;
  while (((static_cast<std::int64_t>(FCount) + (std::int64_t{1} << FDepth) - 1) >> FDepth) > LeafRows) ++FDepth;
  const std::size_t nodes = (std::size_t{2} << FDepth) - 1;
  FBoxes.assign(nodes * 2 * P, 0.0);
  FTop.assign(nodes, 0);
  TColumns<P> t{};
  for (int c = 0; c < P; ++c) t.x[c] = FValues.data() + c * count;
  t.row = FRows.data();
  FCut.assign(nodes, 0.0);
  FAxis.assign(nodes, 0);
  TBuilder<P>{t, FDepth, FBoxes.data(), FTop.data(), FCut.data(), FAxis.data()}.Root(FCount);
}

void TKdTree::Search(const TPlan& plan, TSlot& s) const {
  const auto run = [&]<int P>() {
    if (plan.manhattan) {
      SearchShape<P, true>(s);
    } else {
      SearchShape<P, false>(s);
    }
  };
  switch (FInputs) {
    case 1: run.template operator()<1>(); break;
    case 2: run.template operator()<2>(); break;
    case 3: run.template operator()<3>(); break;
    default: run.template operator()<4>(); break;
  }
}

template <int P, bool Manhattan>
void TKdTree::SearchShape(TSlot& s) const {
  if (FCount == 0) return;
  TSearch<P, Manhattan> q;  // each member set before it is read, none cleared for nothing
  for (int c = 0; c < P; ++c) {
    q.a[c] = s.qa[static_cast<std::size_t>(c)];
    if (!std::isfinite(q.a[c])) return;
    q.values[c] = FValues.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(FCount);
  }
  q.rows = FRows.data();
  q.boxes = FBoxes.data();
  q.top = FTop.data();
  q.dist = s.dist.data();
  q.at = s.nix.data();
  q.last = s.len - 1;
  q.leaveOut = s.leaveOut;
  if (s.seedBuild == FBuild) q.Seed(s);
  q.Refresh();

  // Depth first, each node's half on the query's side of its cut first (on the cut, the upper
  // half, whose rows tend to be higher: ties split by row); the other halves wait on a stack
  // and are looked at when their turn comes, against the lists as they are then. Each waits
  // with the term of the query's gap to the cut, a bound below its rows' sums that costs
  // nothing to keep (its rows lie beyond the cut): only a half within that bound has its box
  // sum formed. The stack holds at most one node per level.
  struct TPending {
    double gap;  // Term(query - cut) along the cut's axis
    int node, b, e;
  };
  std::array<TPending, 64> stack;
  int pending = 0;
  const int firstLeaf = (1 << FDepth) - 1;
  int n = 0, b = 0, e = FCount;
  bool next = q.Open(q.BoxSum(0), 0);
  while (next) {
    while (n < firstLeaf) {
      const int m = b + (e - b) / 2, l = 2 * n + 1, r = l + 1;
      const auto node = static_cast<std::size_t>(n);
      const double gap = q.a[FAxis[node]] - FCut[node];
      const bool lower = gap < 0.0;
      const int far = lower ? r : l;
      stack[static_cast<std::size_t>(pending++)] = {Term<Manhattan>(gap), far, lower ? m : b, lower ? e : m};
      n = lower ? l : r;
      b = lower ? b : m;
      e = lower ? m : e;
    }
    q.Leaf(b, e);
    next = false;
    while (pending > 0 && !next) {
      const TPending& p = stack[static_cast<std::size_t>(--pending)];
      next = p.gap <= q.bound && q.Open(q.BoxSum(p.node), p.node);
      n = p.node;
      b = p.b;
      e = p.e;
    }
  }
  q.Finish(s, FBuild);
}

std::size_t TKdTree::MemoryBytes() const {
  return FValues.capacity() * sizeof(double) + FRows.capacity() * sizeof(std::int32_t) +
         FBoxes.capacity() * sizeof(double) + FTop.capacity() * sizeof(std::int32_t) +
         FCut.capacity() * sizeof(double) + FAxis.capacity() * sizeof(std::uint8_t) +
         FKeys.capacity() * sizeof(TInputKey);
}

}  // namespace zyl::detail
