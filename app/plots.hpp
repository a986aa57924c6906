// The window's two plots as its stored layout describes them, and the steps that fill them:
// the training chart (TROrovi) with the training set as class-coloured marks, and the response
// plot (TContourPlot) over the chart's ranges. The window and membl both use them, so membl's
// response grid is the window's.
#pragma once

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

}  // namespace zyl
