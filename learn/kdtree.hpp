// TKdTree: the learner's spatial index, an exact k-d tree over the training rows' input values as
// the distance compares them (category columns rounded, inputs centred or standardized). Internal
// to the learner, which builds it on the first estimate that can use it and drops it with any
// change of the table, the column roles or kinds, or the scaling. The tree holds values, not
// distances: one tree serves the Euclidean (and Mahalanobis) and the Manhattan distance alike.
//
// Contract: Search fills a query's lists exactly as the scan through the whole table does: the
// same rows in the same order with the same distances, bit for bit.
// - A row's distance is computed with the scan's operations in the scan's order: the query's
//   transformed value minus the row's, squared or taken absolute, summed over the inputs in
//   ascending column order, then the square root for the Euclidean distance.
// - Rows rank by distance; among equal distances the higher row ranks nearer. A row enters only
//   when it ranks before the list's last entry (an unused entry is row 0 at 1.7e308), so rows at
//   a NaN distance or farther than 1.7e308 never enter; the left-out row never does.
// - Pruning is exact: a node is skipped only when no row inside it can enter. Its lower bound is
//   the distance to the node's box computed with the same operations (each term of a row inside
//   is at least the box's term, and rounding is monotone), compared with the last entry by the
//   same rank rule, with the node's highest row standing in for an equal distance.
// - Rows with a non-finite transformed value are left out of the tree: their distance is NaN or
//   infinite for every query. A query with a non-finite transformed value finds nothing for the
//   same reason.
// - A search opens with a bound where its slot knows enough rows: the tree positions of the
//   slot's last full lists through the same build (queries in a row, such as a response grid,
//   lie close together). Any len of those rows, none left out, rank before (the farthest one's
//   distance, row 0); so do the final lists, and until they are full a row enters only when it
//   ranks before that. The bound only spares work: it holds whichever rows the seed names.
//
// Shape: a balanced tree, each node's rows split at their median along the widest side of the
// node's cell (ties by row), down to leaves of at most LeafRows rows, so the depth is at most 31
// and a search needs no heap memory; each node keeps the tight box of its rows, its highest
// row and its cut, and a search goes first to the half on the query's side of the cut. The
// build puts the storage's arrays in order in place, a large table's two halves on two threads.
// Storage: the values in tree order (one array per input), the rows, and one box and cut per
// node: about 1.7 times the input columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "learn/nearest.hpp"

namespace zyl::detail {

class TKdTree {
public:
  static constexpr int LeafRows = 16;  // rows in a leaf at most
  static constexpr int MaxInputs = 4;  // inputs the tree serves (more: the scan)

  // Whether a tree can answer this plan's searches: 1..MaxInputs inputs.
  [[nodiscard]] static bool Serves(const TMemBasedLearner::TPlan& plan);

  // Builds the tree over every row of the plan's table. Raises std::bad_alloc.
  void Build(const TMemBasedLearner::TPlan& plan);
  // Whether the tree was built from this plan: the same table version, row count, input
  // columns and their storage, rounding and scaling.
  [[nodiscard]] bool Matches(const TMemBasedLearner::TPlan& plan) const;

  // Fills the lists of slot s (set up by StartQuery: s.qa, s.leaveOut, s.len, lists empty) with
  // the nearest rows under the plan's distance, and keeps full lists as the slot's seed.
  void Search(const TMemBasedLearner::TPlan& plan, TSlot& s) const;

  // Bytes held by the tree.
  [[nodiscard]] std::size_t MemoryBytes() const;

private:
  // What the tree was built from, to tell whether it still fits a plan.
  struct TInputKey {
    int col = 0;
    const double* data = nullptr;
    bool rounded = false;
    TScaling scaling = TScaling::None;
    std::uint64_t mean = 0, sd = 0;  // bit patterns (a NaN mean still matches itself)
    bool operator==(const TInputKey&) const = default;
  };
  [[nodiscard]] static TInputKey KeyOf(const TMemBasedLearner::TPlan::Input& in);

  template <int P>
  void BuildShape(const TMemBasedLearner::TPlan& plan);
  template <int P, bool Manhattan>
  void SearchShape(TSlot& s) const;

  std::vector<TInputKey> FKeys;
  std::uint64_t FVersion = 0;
  int FTableRows = -1;

  int FInputs = 0;         // P
  int FCount = 0;          // rows in the tree (those with finite values)
  int FDepth = 0;          // leaves lie at this depth; nodes are numbered heap-wise from 0
  std::vector<double> FValues;      // input c of tree position i at c * FCount + i
  std::vector<std::int32_t> FRows;  // row number (1-based) of tree position i
  std::vector<double> FBoxes;       // node n: lows at 2Pn .. 2Pn + P, highs after them
  std::vector<std::int32_t> FTop;   // node n: its highest row number
  std::vector<double> FCut;         // node n: the upper half's lowest value along its axis
  std::vector<std::uint8_t> FAxis;  // node n: the input it was cut along
  std::uint64_t FBuild = 0;         // this build's serial number, unique in the process
};

}  // namespace zyl::detail
