// The chart's four mouse cursors: their pictures (32 x 32 with a hot spot, drawn here as pixel
// rows) and their registration with the host as application cursors 1..4.
#pragma once

#include <string>

#include "platform/control.hpp"
#include "platform/cursor.hpp"

namespace zyl {

class IHost;

// The application cursors a chart shows over its chart area, by mouse action.
inline constexpr TCursor crChartHand = 1;        // "CURHAND": the pan actions
inline constexpr TCursor crChartZoomWindow = 2;  // "CURZOOMW": zoom to a dragged window
inline constexpr TCursor crChartZoomDrag = 3;    // "CURZOOMD": zoom by dragging
inline constexpr TCursor crChartZoomAtPos = 4;   // "CURZOOMP": zoom to a window, axis directions kept

// The resource name of chart cursor Id (1..4); empty for other ids.
[[nodiscard]] std::string ChartCursorName(TCursor Id);
// The picture of chart cursor Id (1..4); nullptr for other ids.
[[nodiscard]] const TCursorImage* ChartCursorImage(TCursor Id);

// Puts the four pictures into the cursor resources (the first call only) and registers them
// with Host as application cursors 1..4. Returns whether the host accepted all four.
bool RegisterChartCursors(IHost& Host);

}  // namespace zyl
