// TFont: the value type of a font (face name, pixel height, style, colour) that controls and
// labels own, and the text queries that need no canvas. Rasterising is done by the canvas.
//
// Faces come from fontconfig by name and style; "Tahoma" finds the Tahoma-metric face of the
// system's Wine fonts (added as an application font folder when present), and a name that
// matches nothing falls back to DejaVu Sans. Glyphs are rendered by FreeType with the face's
// embedded bitmaps (crisp, pixel-aligned text) and cached per face, pixel size and style.
// Strings are bytes, decoded as Windows-1252. The cache is not locked: text is measured and drawn
// on one thread (the GUI thread).
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/colors.hpp"
#include "platform/flags.hpp"

namespace zyl {

enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TFlags<TFontStyle>;

inline constexpr int ScreenPixelsPerInch = 96;

struct TFont {
  std::string Name = "Tahoma";
  int Height = 11;  // pixel size handed to the rasteriser (its magnitude, drawn within 1..4096)
  TFontStyles Style;
  TColor Color = clWindowText;
  int PixelsPerInch = ScreenPixelsPerInch;  // of the device the size in points refers to

  // Size in points at PixelsPerInch (rounded half to even; a PixelsPerInch below 1 counts as 1).
  [[nodiscard]] int Size() const { return Saturate(Height * 72.0 / std::max(PixelsPerInch, 1)); }
  void SetSize(int points) { Height = Saturate(points * static_cast<double>(std::max(PixelsPerInch, 1)) / 72.0); }
  friend bool operator==(const TFont&, const TFont&) = default;

private:
  static int Saturate(double v) {
    const double r = std::nearbyint(v);
    return r >= INT_MAX ? INT_MAX : r <= INT_MIN ? INT_MIN : static_cast<int>(r);
  }
};

// Sum of the glyph advances of Text in Font, in pixels.
[[nodiscard]] int TextWidth(const TFont& Font, std::string_view Text);
// Ascender - descender of Font at its pixel size.
[[nodiscard]] int TextHeight(const TFont& Font);
// The face Font resolves to, as "Family Style (file name)", e.g. "Tahoma Regular (tahoma.ttf)".
[[nodiscard]] std::string FontFaceUsed(const TFont& Font);

}  // namespace zyl
