#include "learn/kdtree.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>

namespace zyl::detail {

using TPlan = TMemBasedLearner::TPlan;

namespace {

// A row while the tree is built: its transformed inputs and its number.
template <int P>
struct TRecord {
  double x[P];
  std::int32_t row;
};

constexpr int ParallelRows = 50000;  // from this many rows on, a tree is built on two threads

// Builds the nodes of a tree whose leaves lie at depth `leaves`, over records in place.
template <int P>
struct TBuilder {
  TRecord<P>* rec;
  int leaves;
  double* boxes;
  std::int32_t* top;

  // Node n over rec[b .. e) at depth, whose rows lie within the cell lo .. hi: its children
  // over the two halves, split at the median along the cell's widest side (equal values ordered
  // by row); then its box and highest row, from its children's (a leaf's from its rows).
  void Node(int n, int b, int e, int depth, const double* lo, const double* hi) {
    double* box = boxes + 2 * P * n;
    if (depth == leaves) {
      std::fill_n(box, P, std::numeric_limits<double>::infinity());
      std::fill_n(box + P, P, -std::numeric_limits<double>::infinity());
      std::int32_t highest = 0;
      for (int i = b; i < e; ++i) {
        for (int c = 0; c < P; ++c) {
          box[c] = std::min(box[c], rec[i].x[c]);
          box[P + c] = std::max(box[P + c], rec[i].x[c]);
        }
        highest = std::max(highest, rec[i].row);
      }
      top[n] = highest;
      return;
    }
    int axis = 0;
    for (int c = 1; c < P; ++c)
      if (hi[c] - lo[c] > hi[axis] - lo[axis]) axis = c;
    const int m = b + (e - b) / 2;
    std::nth_element(rec + b, rec + m, rec + e, [axis](const TRecord<P>& u, const TRecord<P>& v) {
      return u.x[axis] < v.x[axis] || (u.x[axis] == v.x[axis] && u.row < v.row);
    });
    double below[P], above[P];  // the upper bounds of the lower half, the lower of the upper
    std::copy_n(hi, P, below);
    std::copy_n(lo, P, above);
    below[axis] = above[axis] = rec[m].x[axis];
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
    std::fill_n(lo, P, std::numeric_limits<double>::infinity());
    std::fill_n(hi, P, -std::numeric_limits<double>::infinity());
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < P; ++c) {
        lo[c] = std::min(lo[c], rec[i].x[c]);
        hi[c] = std::max(hi[c], rec[i].x[c]);
      }
    Node(0, 0, count, 0, lo, hi);
  }
};

// One search: the query, the lists and the tree's arrays.
template <int P, bool Manhattan>
struct TSearch {
  double a[P];
  const double* values[P];
  const std::int32_t* rows;
  const double* boxes;
  const std::int32_t* top;
  double* dist;
  std::int32_t* nix;
  int last, leaveOut;
  double worst = 0.0, bound = 0.0;  // the last entry's distance, and BoundOf it
  std::int32_t worstRow = 0;

  void Refresh() {
    worst = dist[last];
    worstRow = nix[last];
    bound = BoundOf(Manhattan, worst);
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
      const double gap = a[c] < lo[c] ? lo[c] - a[c] : a[c] > hi[c] ? a[c] - hi[c] : 0.0;
      const double t = Term<Manhattan>(gap);
      sum = c == 0 ? t : sum + t;
    }
    return sum;
  }

  // Whether a row of node n (whose box sum is boxSum) may still enter: none nearer than the box,
  // and at the box's distance only rows above the last entry's.
  [[nodiscard]] bool Open(double boxSum, int n) const {
    if (!(boxSum <= bound)) return false;
    return Enters(Manhattan ? boxSum : std::sqrt(boxSum), top[n]);
  }

  // The rows of tree positions b .. e - 1 (at most LeafRows): their sums first, in one pass that
  // vectorises, then the few that can enter.
  void Leaf(int b, int e) {
    double sum[TKdTree::LeafRows];
    const int n = e - b;
    for (int j = 0; j < n; ++j) {
      double s = Term<Manhattan>(a[0] - values[0][b + j]);
      for (int c = 1; c < P; ++c) s += Term<Manhattan>(a[c] - values[c][b + j]);
      sum[j] = s;
    }
    for (int j = 0; j < n; ++j) {
      if (!(sum[j] <= bound)) continue;
      const std::int32_t row = rows[b + j];
      const double d = Manhattan ? sum[j] : std::sqrt(sum[j]);
      if (row == leaveOut || !Enters(d, row)) continue;
      // Entries behind the new one move up: nearer ones stay, and so do equal ones with a
      // higher row.
      int i = last;
      for (; i > 0 && (dist[i - 1] > d || (dist[i - 1] == d && nix[i - 1] < row)); --i) {
        dist[i] = dist[i - 1];
        nix[i] = nix[i - 1];
      }
      dist[i] = d;
      nix[i] = row;
      Refresh();
    }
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
}

template <int P>
void TKdTree::BuildShape(const TPlan& plan) {
  // The rows' values as the distance compares them, a block at a time; rows with a
  // non-finite one are left out.
  std::vector<TRecord<P>> rec;
  rec.reserve(static_cast<std::size_t>(plan.rows));
  std::vector<double> block(static_cast<std::size_t>(P * BlockRows));
  for (int r0 = 0; r0 < plan.rows; r0 += BlockRows) {
    const int n = std::min(BlockRows, plan.rows - r0);
    for (int c = 0; c < P; ++c) TransformRows(plan.inputs[static_cast<std::size_t>(c)], r0, n, block.data() + c * BlockRows);
    for (int j = 0; j < n; ++j) {
      TRecord<P> x{};
      bool finite = true;
      for (int c = 0; c < P; ++c) {
        x.x[c] = block[static_cast<std::size_t>(c * BlockRows + j)];
        finite = finite && std::isfinite(x.x[c]);
      }
      x.row = r0 + j + 1;
      if (finite) rec.push_back(x);
    }
  }
  FCount = static_cast<int>(rec.size());
  // The least depth whose leaves hold at most LeafRows rows: the halves of a node differ by at
  // most one row, so every leaf holds ⌊count / 2^depth⌋ or ⌈count / 2^depth⌉ rows.
  FDepth = 0;
  while (((static_cast<std::int64_t>(FCount) + (std::int64_t{1} << FDepth) - 1) >> FDepth) > LeafRows) ++FDepth;
  const std::size_t nodes = (std::size_t{2} << FDepth) - 1;
  FBoxes.assign(nodes * 2 * P, 0.0);
  FTop.assign(nodes, 0);
  TBuilder<P>{rec.data(), FDepth, FBoxes.data(), FTop.data()}.Root(FCount);
  FValues.resize(static_cast<std::size_t>(P) * rec.size());
  FRows.resize(rec.size());
  for (std::size_t i = 0; i < rec.size(); ++i) {
    for (int c = 0; c < P; ++c) FValues[static_cast<std::size_t>(c) * rec.size() + i] = rec[i].x[c];
    FRows[i] = rec[i].row;
  }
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
  TSearch<P, Manhattan> q{};
  for (int c = 0; c < P; ++c) {
    q.a[c] = s.qa[static_cast<std::size_t>(c)];
    if (!std::isfinite(q.a[c])) return;
    q.values[c] = FValues.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(FCount);
  }
  q.rows = FRows.data();
  q.boxes = FBoxes.data();
  q.top = FTop.data();
  q.dist = s.dist.data();
  q.nix = s.nix.data();
  q.last = s.len - 1;
  q.leaveOut = s.leaveOut;
  q.Refresh();

  // Depth first, the nearer child first; the farther children wait on a stack with their box
  // sums and are looked at again when their turn comes, against the lists as they are then. The
  // stack holds at most one node per level.
  struct TPending {
    double sum;
    int node, b, e;
  };
  std::array<TPending, 64> stack;
  int pending = 0;
  const int firstLeaf = (1 << FDepth) - 1;
  int n = 0, b = 0, e = FCount;
  if (!q.Open(q.BoxSum(0), 0)) return;
  for (;;) {
    bool reached = true;
    while (n < firstLeaf) {
      const int m = b + (e - b) / 2, l = 2 * n + 1, r = l + 1;
      const double sl = q.BoxSum(l), sr = q.BoxSum(r);
      // Equal sums: the upper half first, whose rows tend to be higher (ties split by row).
      const bool leftFirst = sl < sr;
      const TPending far = leftFirst ? TPending{sr, r, m, e} : TPending{sl, l, b, m};
      if (q.Open(far.sum, far.node)) stack[static_cast<std::size_t>(pending++)] = far;
      const double nearSum = leftFirst ? sl : sr;
      n = leftFirst ? l : r;
      if (!q.Open(nearSum, n)) {
        reached = false;
        break;
      }
      if (leftFirst) {
        e = m;
      } else {
        b = m;
      }
    }
    if (reached) q.Leaf(b, e);
    for (;;) {
      if (pending == 0) return;
      const TPending& p = stack[static_cast<std::size_t>(--pending)];
      if (!q.Open(p.sum, p.node)) continue;
      n = p.node;
      b = p.b;
      e = p.e;
      break;
    }
  }
}

std::size_t TKdTree::MemoryBytes() const {
  return FValues.capacity() * sizeof(double) + FRows.capacity() * sizeof(std::int32_t) +
         FBoxes.capacity() * sizeof(double) + FTop.capacity() * sizeof(std::int32_t) +
         FKeys.capacity() * sizeof(TInputKey);
}

}  // namespace zyl::detail
