// TFont: the value type of a font (face name, pixel height, style, colour) that controls and
// labels own. Measuring and rasterising text is done by the canvas.
#pragma once

#include <cmath>
#include <string>

#include "platform/colors.hpp"
#include "platform/flags.hpp"

namespace zyl {

enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TFlags<TFontStyle>;

inline constexpr int ScreenPixelsPerInch = 96;

struct TFont {
  std::string Name = "Tahoma";
  int Height = 11;  // pixel size handed to the rasteriser
  TFontStyles Style;
  TColor Color = clWindowText;

  // Size in points at the screen's 96 pixels per inch (rounded half to even).
  [[nodiscard]] int Size() const {
    return static_cast<int>(std::nearbyint(Height * 72.0 / ScreenPixelsPerInch));
  }
  void SetSize(int points) {
    Height = static_cast<int>(std::nearbyint(points * static_cast<double>(ScreenPixelsPerInch) / 72.0));
  }
  friend bool operator==(const TFont&, const TFont&) = default;
};

}  // namespace zyl
