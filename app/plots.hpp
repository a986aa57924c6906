// The two plot controls of the window: the chart TROrovi and the contour plot TContourPlot.
// Built with ZYL_APP_STANDIN_PLOTS, simple stand-ins with the same calls take their place.
#pragma once

#if ZYL_APP_STANDIN_PLOTS
#include "app/plots_standin.hpp"
namespace zyl {
using standin::TContourPlot;
using standin::TROrovi;
}  // namespace zyl
#else
#include "chart/contour/contourplot.hpp"
#include "chart/rorovi.hpp"
#endif
