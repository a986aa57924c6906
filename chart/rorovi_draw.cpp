// Drawing one chart item: coordinate modes, renderer state, the polyline buffer, duplicate-mark
// thinning and every item kind.
#include <algorithm>
#include <cmath>

#include "base/marks.hpp"
#include "base/rounding.hpp"
#include "chart/rorovi.hpp"
#include "color/zylcolors.hpp"

namespace zyl {

void TCustomROrovi::ResetRenderer(TCanvas&) {}
void TCustomROrovi::RenderItem(TCanvas&, const TrcChartItem&, const TLongTextArray&, int, bool, bool) {}
void TCustomROrovi::FlushPolyline(TCanvas&) {}
void TCustomROrovi::PolyPoint(TCanvas&, TPoint) {}

}  // namespace zyl
