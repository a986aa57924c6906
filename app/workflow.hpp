// The demonstration's data and learner steps, without any screen: the training set and how it is
// drawn, how it is handed to the learner, and the estimate that answers each pivot of the
// response plot. The window calls exactly these steps from its handlers; membl calls them too.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/component.hpp"
#include "data/datatable.hpp"
#include "learn/membl.hpp"
#include "platform/colors.hpp"

namespace zyl {

// Mark colours of the two classes (index 0 = class 1, blue; index 1 = class 2, red).
inline constexpr std::array<TColor, 2> ClassColors = {0xFF0000, 0x0000FF};
// The mark colour of a row's class (RowAttrib); classes outside 1..2 take the nearest.
[[nodiscard]] inline TColor ClassColor(int Class) { return ClassColors[Class >= 2 ? 1 : 0]; }
// The mask of a pivot where the learner gives no estimate (k not below the row count, or a query
// of the wrong shape): a flat cell in the plot's MaskColors entry 9, grey, distinct from the
// blue-white-red gradient of the estimates.
inline constexpr std::uint8_t FailedPivotMask = 9;
// The local-model list of the window, in the order of TMBLLocalModel.
inline constexpr std::array<const char*, 4> LocalModelItems = {"Average", "Wgt Gauss", "Majority",
                                                               "Regression"};

// The colours and iso levels of the response for a training set: for integer targets the iso
// range runs from the smallest target - 0.5 to the largest + 0.5 (0.5 .. 2.5 for the demo's
// classes 1 and 2), otherwise from the smallest to the largest (widened by 0.5 each way when
// they are equal); the iso spacing is a twentieth of that range (the demo's 0.1).
struct TResponseLook {
  double IsoLow = 0.5, IsoHigh = 2.5, IsoDist = 0.1;
  bool Integral = true;  // every target an integer
  double MinTarget = 1.0, MaxTarget = 2.0;
  // The demo's two classes: every target 1 or 2.
  [[nodiscard]] bool Classes() const { return Integral && MinTarget >= 1.0 && MaxTarget <= 2.0; }
};

// One edit of the training set, for undo: a row added (at Row, the last) or removed (from Row).
struct TTrainingEdit {
  bool Added = true;
  int Row = 0;
  double X = 0.0, Y = 0.0, Target = 0.0;
};

// What the learner makes of one position: its estimate (z, errnum as ApplyModel gives them) and
// the neighbours behind it (rows 1-based, nearest first; empty when there is no estimate).
struct TNeighbourhood {
  double X = 0.0, Y = 0.0, Z = 0.0;
  int ErrNum = 0;
  TIntArray Rows;
  TDoubleArray Distances;
};

// The leave-one-out figures of one k, as `membl cv` prints them: mean absolute error, root mean
// square error and, for integer targets, the share of rows whose rounded estimates all equal
// their targets.
struct TLooFigure {
  int K = 0;
  double Mae = 0.0, Rmse = 0.0, Accuracy = 0.0;
};

// Sums of one k's leave-one-out errors, row by row in ascending order (the order that makes
// every figure reproducible to the last bit).
class TLooSums {
public:
  // One row: its estimates and true values, one per target column.
  void AddRow(std::span<const double> Estimates, std::span<const double> Truths);
  // The figures over Rows rows and Targets target columns.
  [[nodiscard]] TLooFigure Figure(int K, std::size_t Rows, std::size_t Targets) const;

private:
  double FAbsSum = 0.0, FSqSum = 0.0;
  std::size_t FHits = 0;
};

// Leave-one-out figures of every k = 1..min(100, rows - 1) for the learner's model, from one
// neighbour search per row (ApplyModelEveryK); the same figures `membl cv` gives for each k.
struct TBestK {
  std::vector<TLooFigure> PerK;  // k = 1, 2, ...
  bool Integral = true;          // accuracy decides (else the RMSE)
  int Best = 0;                  // the k of the highest accuracy (lowest RMSE); the smallest on ties; 0 = none
};
// Stop (may be null) is read between rows: once set, the result is empty. Progress (may be
// empty) receives the share of rows done.
[[nodiscard]] TBestK LeaveOneOutEveryK(TMemBasedLearner& Learner, const std::atomic<bool>* Stop = nullptr,
                                       const std::function<void(double)>& Progress = {});

// Whether every target value (every row of every target column) is an integer.
[[nodiscard]] bool TargetsIntegral(const TMemBasedLearner& Learner);

// A learner of its own with the same table, roles and settings (for work on another thread).
[[nodiscard]] std::unique_ptr<TMemBasedLearner> CopyLearner(const TMemBasedLearner& Learner);

// LeaveOneOutEveryK on a thread of its own, over a copy of the learner taken at Start, so that
// the caller's thread never waits for it. Done runs on that thread with the result, unless the
// job was stopped or started again first (a later Start stops the earlier run; the destructor
// stops and joins).
class TBestKJob {
public:
  using TDone = std::function<void(std::shared_ptr<const TBestK> Result)>;
  TBestKJob() = default;
  ~TBestKJob() { Stop(); }
  TBestKJob(const TBestKJob&) = delete;
  TBestKJob& operator=(const TBestKJob&) = delete;
  void Start(const TMemBasedLearner& Learner, TDone Done);
  void Stop();

private:
  std::jthread FThread;
};

class TDemoWorkflow : public TComponent {
public:
  // TrnData 2 × 100 zeros; MBL1 Euclidean, "Average", unscaled, k = 1 (kept at 1 by the clamp,
  // since its table still has one row).
  explicit TDemoWorkflow(TComponent* AOwner = nullptr);

  [[nodiscard]] TDataTable& TrnData() { return FTrnData; }
  [[nodiscard]] const TDataTable& TrnData() const { return FTrnData; }
  [[nodiscard]] TMemBasedLearner& MBL1() { return FMBL1; }
  [[nodiscard]] const TMemBasedLearner& MBL1() const { return FMBL1; }

  // Draws a new two-class training set into TrnData from the process's random source: rows
  // 1..R div 2 are class 1 (RowAttrib 1), the rest class 2.
  void GenerateData();
  // Copies the training set into MBL1: x, y as inputs, the class (1.0 or 2.0) as the target.
  void LoadLearner();
  // The learner's estimate at (x, y) with no row left out; its error number is ignored
  // (a refusal leaves 0.0).
  [[nodiscard]] double Estimate(double x, double y);
  // k from the value of the k box, rounded (halves to even); the learner clamps it. The value is
  // kept and given to the learner again after every change of its table, so a small own set
  // clamps it only while it lasts.
  void ChangeK(double value);
  // The model from the list's 0-based item index; other indices change nothing.
  void ChangeLocalModel(int index);

  // --- The training set the learner holds: the user's own file and edits --------------------
  // Reads a training file with membl's reader and rules (header row; the first two columns are
  // x and y, the last the target; other columns are not read) into the learner. A bad file
  // raises cli::EInputError "file:line:column: what" and changes nothing. Clears the edits.
  void LoadTrainingFile(const std::string& Path);
  // The file the learner holds, "" for the demonstration's sets (LoadLearner returns to them).
  [[nodiscard]] const std::string& TrainingFile() const { return FTrainingFile; }
  // The look of the response for the set as loaded (LoadLearner or LoadTrainingFile); edits
  // leave it.
  [[nodiscard]] const TResponseLook& Look() const { return FLook; }
  // Appends (x, y, target) as the last row of the learner's table (row order decides ties).
  void AddPoint(double x, double y, double target);
  // Removes a row (1-based); other rows keep their order. Out of range: nothing.
  void RemovePoint(int row);
  // Takes back the last edit; false when there is none. The last UndoDepth edits are kept.
  bool Undo();
  static constexpr std::size_t UndoDepth = 1000;
  [[nodiscard]] std::size_t EditCount() const { return FEdits.size(); }
  // The targets of the two add gestures: 1 and 2, or the smallest and the largest target of a
  // loaded set holding others.
  [[nodiscard]] double AddTarget(bool Second) const;
  // The pivot's z and mask: the estimate and mask 0, or, where the learner gives none, z 0.0
  // and FailedPivotMask. Returns the error number.
  int EstimatePivot(double x, double y, double& z, std::uint8_t& Mask);
  // The estimate at (x, y) and the neighbours behind it.
  [[nodiscard]] TNeighbourhood Neighbourhood(double x, double y);
  // The largest k the learner can estimate with on the current set (min(100, rows - 1)).
  [[nodiscard]] int LargestK() const;
  // The response tooltip: position, estimate, model and k, or why there is no estimate.
  [[nodiscard]] std::string NeighbourhoodText(const TNeighbourhood& n) const;
  // The k box tooltip: the leave-one-out figure at the current k and the best k.
  [[nodiscard]] std::string BestKText(const TBestK* Result) const;

private:
  void SetLook();
  void InsertRow(int row, double x, double y, double target);
  void Record(const TTrainingEdit& e);

  TDataTable FTrnData;
  TMemBasedLearner FMBL1;
  TDoubleArray FQuery = TDoubleArray(3);
  int FTypedK = 1;  // the k last typed, applied again after every change of the table
  std::string FTrainingFile;
  TResponseLook FLook;
  std::deque<TTrainingEdit> FEdits;
};

// A plot's x and y ranges.
struct TPlotRange {
  double XLow = 0.0, YLow = 0.0, XHigh = 0.0, YHigh = 0.0;
};

// The range that the training chart's AutoRange(0, Margin) gives for marks at (column 1,
// column 2) of every row — the points' extent, a single value widened to ±1, then widened by
// Margin percent of the span on each side — worked out without a chart. The window and membl
// take their ranges from the chart itself; tests and benchmarks use this as an independent
// reference and to estimate a surface without any control.
[[nodiscard]] TPlotRange TrainingDataRange(const TDataTable& data, double Margin = 5.0);

// The response plot's pivot grid: 42 × 30 pivots from the low to the high end of each range.
inline constexpr int SurfacePivotsX = 42;
inline constexpr int SurfacePivotsY = 30;
// Position of pivot i of n (1-based) over lo..hi: the first and the last lie on the limits.
[[nodiscard]] double PivotPosition(double lo, double hi, int i, int n);

struct TSurfacePoint {
  int i = 0, j = 0;
  double x = 0.0, y = 0.0, z = 0.0;
};

// The response surface over the pivots of range without a contour plot (tests and benchmarks), in the plot's order (i outer along x, j inner
// along y), each z the workflow's Estimate. Batched estimation gives the same values.
[[nodiscard]] std::vector<TSurfacePoint> ResponseSurface(TDemoWorkflow& flow, const TPlotRange& range,
                                                         bool batched = true);

}  // namespace zyl
