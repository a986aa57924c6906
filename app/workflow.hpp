// The demonstration's data and learner steps, without any screen: the training set and how it is
// drawn, how it is handed to the learner, and the estimate that answers each pivot of the
// response plot. The window calls exactly these steps from its handlers; membl calls them too.
#pragma once

#include <array>
#include <cstdint>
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
// The local-model list of the window, in the order of TMBLLocalModel.
inline constexpr std::array<const char*, 4> LocalModelItems = {"Average", "Wgt Gauss", "Majority",
                                                               "Regression"};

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
  // k from the value of the k box, rounded (halves to even); the learner clamps it.
  void ChangeK(double value);
  // The model from the list's 0-based item index; other indices change nothing.
  void ChangeLocalModel(int index);

private:
  TDataTable FTrnData;
  TMemBasedLearner FMBL1;
  TDoubleArray FQuery = TDoubleArray(3);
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
