// The window's two plots as its stored layout describes them, and the steps that fill them:
// the training chart (TROrovi) with the training set as class-coloured marks, and the response
// plot (TContourPlot) over the chart's ranges. The window and membl both use them, so membl's
// response grid is the window's.
#pragma once

#include "app/workflow.hpp"
#include "chart/contour/contourplot.hpp"
#include "chart/rorovi.hpp"
#include "data/datatable.hpp"
#include "platform/font.hpp"

namespace zyl {

// The window's font, "Tahoma" 13 pixels; its controls take it as their parent font.
[[nodiscard]] TFont FormFont();

// RCTrnData: 417 x 305 at (11, 61), caption "Training Data", margins 50 / 20 / 20 / 40, numeric
// axes in "Tahoma" 11 px, no mouse action.
void SetUpTrainingChart(TROrovi& Chart);
// CPlotResponse: 417 x 305 at (443, 61), caption "MemBL Response", 42 x 30 pivots (41 x 29 and
// then PivotResolution 205), ranges -5.2..5.2 and iso range -1..1 until the first data.
void SetUpResponsePlot(TContourPlot& Plot);

// The training set as marks of type 26 in the class colours, then the ranges fitted to them
// with a margin of 5 per cent (AutoRange(0, 5)); one repaint at the end.
void PlotTrainingData(const TDataTable& Data, TROrovi& Chart);
// The response plot takes the ranges of the chart's first axes.
void TakeChartRanges(TROrovi& Chart, TContourPlot& Plot);

// ---- The learner's own training set (x, y, target in columns 1..3) ---------------------------
// The mark colour of a target: in a set of the demo's classes 1 blue and 2 red; in a set with
// other targets (and for a point of another target added to a class set) the gradient's colour
// at that value over the look's iso range, as the surface shows that value.
[[nodiscard]] TColor TargetColor(double Target, const TColorArray& Gradient, const TResponseLook& Look);
// The set as marks of type 26 in their target colours; with FitRanges the ranges are fitted as
// PlotTrainingData fits them, otherwise they stay. One repaint at the end.
void PlotTrainingSet(const TDataTable& Set, const TColorArray& Gradient, const TResponseLook& Look, TROrovi& Chart,
                     bool FitRanges);
// The response plot's iso range and spacing from the look.
void ApplyLook(const TResponseLook& Look, TContourPlot& Plot);
// Whether control pixel (X, Y) lies in the chart area (margins and shadow excluded, edges in).
[[nodiscard]] bool InChartArea(const TCustomROrovi& Chart, int X, int Y);
// The row of the set whose mark is nearest to control pixel (X, Y) within Within pixels
// (Euclidean; the later row, drawn on top, on ties); 0 for none.
[[nodiscard]] int PointNear(const TCustomROrovi& Chart, const TDataTable& Set, int X, int Y, int Within);
// A ring a few pixels outside the mark of each of Rows, drawn on the chart-area Canvas placed
// at (Left, Top) in the control (the chart's OnDataRendered).
void DrawNeighbourRings(const TCustomROrovi& Chart, const TDataTable& Set, const TIntArray& Rows, TCanvas& Canvas,
                        int Top, int Left);
// Moves crosshair 1 of the chart to (X, Y) in chBoth mode, or switches it off, without a
// repaint; true when that changed anything.
bool PlaceCrossHair(TCustomROrovi& Chart, bool On, double X, double Y);

// The neighbours behind the estimate under the pointer: the k training points the learner used,
// ringed on the training chart, and a crosshair at the same world position on both plots.
// Nothing else on either plot changes, and the response is not estimated again: a move repaints
// the training chart and, when its crosshair moved, the response plot. The view draws through
// the chart's OnDataRendered, which it takes for itself.
class TNeighbourView {
public:
  TNeighbourView(TDemoWorkflow& Flow, TROrovi& Chart, TContourPlot& Plot);
  TNeighbourView(const TNeighbourView&) = delete;
  TNeighbourView& operator=(const TNeighbourView&) = delete;

  // Shows the neighbourhood of world position (X, Y) and returns it.
  const TNeighbourhood& Show(double X, double Y);
  // Removes rings and crosshairs (nothing when none are shown).
  void Hide();
  // After a change of the set, k or the model: the neighbourhood of the same position again.
  void Refresh();
  [[nodiscard]] bool Shown() const { return FShown; }
  [[nodiscard]] const TNeighbourhood& Current() const { return FCurrent; }

private:
  TDemoWorkflow& FFlow;
  TROrovi& FChart;
  TContourPlot& FPlot;
  TNeighbourhood FCurrent;
  bool FShown = false;
};

}  // namespace zyl
