// The drawing surface: pen, brush and (to come) the canvas operations on a bitmap.
#pragma once

#include <cstdint>

#include "platform/colors.hpp"
#include "platform/font.hpp"

namespace zyl {

enum class TPenStyle : std::uint8_t {
  psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame
};
enum class TPenMode : std::uint8_t { pmCopy, pmXor };
enum class TBrushStyle : std::uint8_t { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
  TPenMode Mode = TPenMode::pmCopy;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

}  // namespace zyl
