// TMemBasedLearner: a k-nearest-neighbour learner that estimates target columns at a query point
// from the stored training rows alone, through one of four local models (average, Gaussian-
// weighted average, majority vote, local linear regression).
//
// Nearest-neighbour contract: rows are ranked by distance, and among rows at exactly the same
// distance the row with the higher row number ranks nearer. The search keeps the 100 nearest
// rows, so at most 100 neighbours take part (NumNearestNb is clamped to 1..100).
//
// ApplyModel allocates nothing once the learner has served a query of the current table shape;
// it fills the full 100-entry neighbour lists only when OnModelApplied is assigned, and gathers
// the distance statistics only for the Gaussian model. ApplyModelBatch estimates many queries on
// all cores with results identical to ApplyModel called for each in turn.
//
// Large tables are searched through a spatial index (an exact k-d tree, learn/kdtree.hpp) that
// gives the same neighbours in the same order with the same distances, bit for bit, as the scan
// through every row, so the estimates are identical too. It serves the Average, Majority Vote
// and Regression models with one to four inputs (the Gaussian model needs every distance and
// keeps the scan), is built on the first estimate that uses it, and is dropped by any change of
// the table's values or size (the change notice the statistics follow, or TMatrix::Version),
// the column roles or kinds, or the scaling. A search through it starts from the rows the
// learner's previous one found, so queries that follow each other closely (a response grid)
// are answered faster; the results never depend on the order.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "data/datatable.hpp"
#include "data/matrix.hpp"

namespace zyl {

namespace detail {
class TKdTree;
}

enum class TMBLDistMode : std::uint8_t { mblDistEuclid, mblDistManhattan, mblDistMahalanobis };
enum class TMBLLocalModel : std::uint8_t { mblLMAverage, mblLMWgtGauss, mblLMMajority, mblLMRegress };
enum class TMBLScalingMode : std::uint8_t { mblUnscaled, mblStandardized };

inline constexpr std::array<const char*, 3> DistModeNames = {"Euclidean", "Manhattan", "Mahalanobis"};
inline constexpr std::array<const char*, 2> ScalingModeNames = {"Unscaled", "Standardized"};
inline constexpr std::array<const char*, 4> LocalModelNames = {"Average", "Weighted Average",
                                                               "Majority Vote", "Regression"};

// Column roles (TrainData.ColAttrib); any other value marks an ignored column.
inline constexpr std::uint8_t RoleInput = 1;
inline constexpr std::uint8_t RoleTarget = 2;

// Error numbers of ApplyModel.
inline constexpr int mblOK = 0;
inline constexpr int mblRankDeficient = -1;  // a local regression dropped singular values
inline constexpr int mblTooFewRows = -2;     // NumNearestNb >= number of training rows
inline constexpr int mblBadLength = -3;      // query length != number of training columns

// How the nearest rows are found; every choice gives the same results. Auto: the index from
// IndexMinRows rows on, where it is faster than the scan; Index: the index whenever it can
// serve the model and inputs, whatever the row count.
enum class TMBLSearch : std::uint8_t { mblSearchAuto, mblSearchScan, mblSearchIndex };
inline constexpr int IndexMinRows = 500;

inline constexpr int MaxNearestNb = 100;     // length of the neighbour lists
inline constexpr double NoDistance = 1.7e308;  // distance of an unused neighbour slot

class EZYLMemBLError : public EZYLError { using EZYLError::EZYLError; };

// (Sender, Tag, NearNix, NearNDist, errnum): the full 100-entry lists, nearest first, unused
// slots row 0 at distance 1.7e308. The lists belong to the learner and change with its next
// call; a handler that keeps them must copy them.
using TOnMBLModelApplied = std::function<void(TObject* Sender, int Tag, const TIntArray& NearNix,
                                              const TDoubleArray& NearNDist, int errnum)>;

class TMemBasedLearner : public TComponent {
public:
  explicit TMemBasedLearner(TComponent* AOwner = nullptr);
  ~TMemBasedLearner() override;

  [[nodiscard]] const std::string& Comment() const { return FComment; }
  void SetComment(const std::string& v) { FComment = v; }
  [[nodiscard]] const std::string& ModelName() const { return FModelName; }
  void SetModelName(const std::string& v) { FModelName = v; }
  [[nodiscard]] TMBLDistMode DistMode() const { return FDistMode; }
  void SetDistMode(TMBLDistMode v) { FDistMode = v; }
  [[nodiscard]] TMBLLocalModel LocalModel() const { return FLocalModel; }
  void SetLocalModel(TMBLLocalModel v) { FLocalModel = v; }
  [[nodiscard]] TMBLScalingMode ScalingMode() const { return FScalingMode; }
  void SetScalingMode(TMBLScalingMode v) { FScalingMode = v; }
  [[nodiscard]] int NumNearestNb() const { return FNumNearestNb; }
  // Clamps k to the table's current row count, then to 1..100; a later change of the table
  // does not re-clamp.
  void SetNumNearestNb(int k);
  // The scan, the index or the automatic choice between them (default); results are the same.
  [[nodiscard]] TMBLSearch Search() const { return FSearch; }
  void SetSearch(TMBLSearch v) { FSearch = v; }
  // Builds the index now when the current settings search through it (otherwise the next
  // estimate that uses it does); true when an index is ready for them.
  bool PrepareSearch();
  // Bytes held by the index, 0 when none is built.
  [[nodiscard]] std::size_t IndexBytes() const;

  // The training examples, one row each; column roles are the columns' ColAttrib. Every
  // OnChange of the table, and every Assign to it, refreshes ColStats (a resize alone raises
  // none).
  [[nodiscard]] TDataTable& TrainData() { return FTrainData; }
  [[nodiscard]] const TDataTable& TrainData() const { return FTrainData; }
  // Column c's mean in row 1 and variance in row 2 (BlockMeanVariance of the whole column).
  [[nodiscard]] const TMatrix& ColStats() const { return FColStats; }
  // Sets column's role to (role and 0x7F) when 1 <= column <= NrOfColumns; otherwise nothing.
  void SetColRole(int column, std::uint8_t role);

  // Estimates every target column of DataVec (one entry per training column, entry c - 1 for
  // column c) from the NumNearestNb nearest training rows, leaving out row LeaveOutRow (0 =
  // none). Returns 0, -1 (rank-deficient local regression; estimates still written), -2
  // (NumNearestNb >= NrOfRows; DataVec all 0.0) or -3 (wrong length; DataVec all 0.0, no event).
  // Tag is handed to OnModelApplied unchanged.
  //
  // Decisions where the rules leave the outcome open, each giving a finite estimate:
  // - Gaussian weights with width 0 (fewer than three rows searched, or all distances equal):
  //   the plain average of the neighbours, the limit of equal weights.
  // - Gaussian weights that all underflow to 0 (a query far from every row): the weights are
  //   taken relative to the nearest neighbour's, exp(-(d² - d₁²)/width²), the same quotient
  //   without the underflow.
  // - Regression with fewer neighbours than coefficients: the minimum-norm solution (the
  //   missing singular values count as discarded, errnum -1).
  // - Regression whose decomposition does not converge: the plain average of the neighbours
  //   and errnum -1.
  int ApplyModel(std::span<double> DataVec, int LeaveOutRow, int Tag);

  // Estimates many queries at once with the current settings: Vectors holds the query vectors
  // one after another (NrOfColumns entries each), ErrNums receives one error number per query,
  // LeaveOutRows (empty, or one per query) the row each query leaves out. Every result equals
  // what ApplyModel gives for that query; no event is raised. Threads 0 = all cores (fewer for
  // a small batch, where starting a thread would cost more than it saves).
  // Raises EZYLMemBLError when the sizes do not fit.
  void ApplyModelBatch(std::span<double> Vectors, std::span<int> ErrNums,
                       std::span<const int> LeaveOutRows = {}, int Threads = 0);

  // The neighbours behind one estimate: Rows receives the NumNearestNb training rows (1-based)
  // that ApplyModel(DataVec, LeaveOutRow, ·) reads, nearest first and ranked by the contract
  // above (equal distances: the higher row first), Distances their distances. DataVec receives
  // the same estimates and the result is the same error number as ApplyModel's; with -2 or -3
  // both lists come back empty. No event is raised.
  int Neighbours(std::span<double> DataVec, int LeaveOutRow, TIntArray& Rows, TDoubleArray& Distances);

  // The estimates for every k = 1..KMax at once, from one search for the KMax nearest rows: for
  // each k in turn, Estimates receives one entry per target column (ascending columns) and
  // ErrNums one error number, each equal bit for bit to what ApplyModel(DataVec, LeaveOutRow, ·)
  // gives with NumNearestNb = k. DataVec is read only. A k not below NrOfRows gets -2 and
  // estimates 0.0, a DataVec of the wrong length -3 for every k. Raises EZYLMemBLError when
  // KMax is outside 1..100 or the spans do not hold KMax results.
  void ApplyModelEveryK(std::span<const double> DataVec, int LeaveOutRow, int KMax, std::span<double> Estimates,
                        std::span<int> ErrNums);

  TOnMBLModelApplied OnModelApplied;
  TOnPercentDoneEvent OnPercentDone;

  struct TPlan;
  struct TScratch;

private:
  // The training table. Assigning another table copies that table's handlers, which would
  // unhook the learner for good, and raises no event: this one hooks the learner again and
  // refreshes the statistics after every assignment.
  class TTrainTable final : public TDataTable {
  public:
    explicit TTrainTable(TMemBasedLearner& Learner) : TDataTable(&Learner), FLearner(Learner) {}
    void Assign(const TPersistent& Source) override;

  private:
    TMemBasedLearner& FLearner;
  };

  void HookTable();
  void RefreshStats();
  void MakePlan(TPlan& plan) const;
  // Sets plan.index when the plan searches through the index, building it if need be.
  void UseIndex(TPlan& plan);

  std::string FComment;
  std::string FModelName = "undefined";
  TMBLDistMode FDistMode = TMBLDistMode::mblDistEuclid;
  TMBLLocalModel FLocalModel = TMBLLocalModel::mblLMAverage;
  TMBLScalingMode FScalingMode = TMBLScalingMode::mblUnscaled;
  int FNumNearestNb = 3;
  TMBLSearch FSearch = TMBLSearch::mblSearchAuto;
  TTrainTable FTrainData;
  TMatrix FColStats;
  std::unique_ptr<TPlan> FPlan;        // reused by ApplyModel
  std::unique_ptr<TScratch> FScratch;  // reused by ApplyModel
  std::unique_ptr<detail::TKdTree> FIndex;
};

// Allows (the default) or forbids the hand-written wide-vector kernels that the learner picks
// at run time where the processor has them; the results are identical either way. For tests
// and measurements.
void SetWideKernels(bool allowed);

}  // namespace zyl
