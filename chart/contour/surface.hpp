// The raster side of the contour plot, apart from the control: the world-to-pixel mapping of
// the plot's axes, the pivot positions, the three colour mappings, and the surface pass (colour
// surface, flat cells, iso dots) and the mask pass over a plot bitmap.
//
// Everything here works on plain values, so the passes can be checked on their own against a
// per-sub-cell reference. Pixels are written straight into the bitmap's rows; a pixel outside
// the plot bitmap is moved to the nearest border pixel, never dropped.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/rounding.hpp"
#include "platform/bitmap.hpp"

namespace zyl {

class TColorArray;

// How the plot shows its grid: an interpolated colour surface, flat cells (the transparent
// variant leaves cells below the iso range unpainted), or dots along the iso levels.
enum class TContourPlotMode : std::uint8_t {
  cpmColorSurface,
  cpmColorSurfNoIp,
  cpmColorSurfNoIpTransp,
  cpmDots,
  cpmMonoDots
};

namespace contour {

// Coordinate of pivot i (1..n, n >= 2) between Low and High: the first and the last pivot lie
// exactly on the range limits.
[[nodiscard]] inline double PivotCoord(double Low, double High, int i, int n) {
  return (High - Low) * (i - 1) / (n - 1) + Low;
}

// Sub-steps of the surface and dot routines: 500 div NumPivotsX, or 5 above 100 pivots.
[[nodiscard]] inline int SubSteps(int NumPivotsX) {
  return 5 * NumPivotsX <= 500 ? 500 / NumPivotsX : 5;
}

// Progress step of the passes: NumPivotsX div 100, at least 1.
[[nodiscard]] inline int ProgressStep(int NumPivotsX) { return NumPivotsX / 100 > 1 ? NumPivotsX / 100 : 1; }

// One axis of the chart's world-to-pixel mapping: pixel = k * v + d (of ln v on a logarithmic
// axis), computed in extended precision, clamped into the int range and rounded half to even.
struct TAxisMap {
  long double k = 0.0L;
  long double d = 0.0L;
  bool Log = false;
  int LogFloor = 0;  // the pixel of a value <= 1e-100 on a logarithmic axis

  // The control pixel of world value v.
  [[nodiscard]] int Pixel(double v) const {
    constexpr long double Limit = 2147483647.0L;
    const long double r = Real(v);
    if (r > -Limit && r < Limit) return RoundInRange(r);
    return r >= Limit ? INT_MAX : r <= -Limit ? -INT_MAX : 0;  // clamped; NaN gives 0
  }
  // The same before rounding (NaN stays NaN).
  [[nodiscard]] long double Real(double v) const {
    if (!Log) return k * v + d;
    if (v > 1e-100) return k * std::log(static_cast<long double>(v)) + d;
    return LogFloor;
  }
};

// The mapping of layer 1 onto the plot bitmap: control pixels minus the margins.
struct TPlotMapping {
  TAxisMap X, Y;
  int MarginLeft = 0;
  int MarginTop = 0;
  int Width = 0;   // of the plot bitmap
  int Height = 0;

  // Plot-bitmap column / row of a world value, not clipped (saturating at the int range).
  [[nodiscard]] int Column(double x) const { return Shifted(X.Pixel(x), MarginLeft); }
  [[nodiscard]] int Row(double y) const { return Shifted(Y.Pixel(y), MarginTop); }
  // The same, moved into 0..Width-1 / 0..Height-1 (the nearest border pixel).
  [[nodiscard]] int ClipColumn(double x) const { return std::clamp(Column(x), 0, Width - 1); }
  [[nodiscard]] int ClipRow(double y) const { return std::clamp(Row(y), 0, Height - 1); }

private:
  static int Shifted(int Pixel, int Margin) {
    const long long p = static_cast<long long>(Pixel) - Margin;
    return static_cast<int>(std::clamp<long long>(p, INT_MIN, INT_MAX));
  }
};

// The three colour mappings of a value onto entries 1..S of a colour array spanning Lo..Hi.
// Results are raw entry numbers: an entry below 1 reads entry 1, as TColorArray does.
//
// Surface colour (strict test): z > Lo gives round(min((z - Lo) / (Hi - Lo) * S, S)), else 1.
[[nodiscard]] inline int SurfaceColorIndex(double z, double Lo, double Hi, int S) {
  if (!(z > Lo)) return 1;
  double q = (z - Lo) / (Hi - Lo) * S;
  if (q > S) q = S;
  return q >= 0 ? RoundInRange(q) : Round(q);  // only a reversed or broken iso range goes below 0
}
// Cell colour (non-strict test): z >= Lo gives min(round((z - Lo) / (Hi - Lo) * S), S), else 0
// (0 = below the iso range: not painted by the transparent flat mode).
[[nodiscard]] int CellColorIndex(double z, double Lo, double Hi, int S);
// Level colour of iso level L: round((L - Lo) * S / (Hi - Lo)) held within 1..S.
[[nodiscard]] int LevelColorIndex(double L, double Lo, double Hi, int S);

// The pivot grid as the passes read it.
struct TPivotGrid {
  int NX = 0;                          // pivots along x (>= 2)
  int NY = 0;                          // pivots along y (>= 2)
  const double* Z = nullptr;           // NX columns of NY values, column by column
  const std::uint8_t* Mask = nullptr;  // same layout
  double XLow = 0.0, XHigh = 1.0, YLow = 0.0, YHigh = 1.0;

  [[nodiscard]] double X(int i) const { return PivotCoord(XLow, XHigh, i, NX); }
  [[nodiscard]] double Y(int j) const { return PivotCoord(YLow, YHigh, j, NY); }
  [[nodiscard]] double Dx() const { return (XHigh - XLow) / (NX - 1); }
  [[nodiscard]] double Dy() const { return (YHigh - YLow) / (NY - 1); }
  [[nodiscard]] double ZAt(int i, int j) const { return Z[Index(i, j)]; }
  // 1 (hidden) outside the grid, so missing border neighbours never count.
  [[nodiscard]] std::uint8_t MaskAt(int i, int j) const {
    return i >= 1 && i <= NX && j >= 1 && j <= NY ? Mask[Index(i, j)] : 1;
  }

private:
  [[nodiscard]] std::size_t Index(int i, int j) const {
    return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(NY) + static_cast<std::size_t>(j - 1);
  }
};

// What the surface pass draws with.
struct TSurfaceStyle {
  TContourPlotMode Mode = TContourPlotMode::cpmColorSurface;
  std::span<const TColor> Colors;  // the surface colour array's entries (at least one)
  double IsoLow = -1.0;
  double IsoHigh = 1.0;
  double IsoDist = 0.1;
};

// Called before the rows of every reported column with the percentage to report. It may run
// code that changes what the pass reads: it returns false when the grid's storage is no longer
// valid, and the pass then stops.
using TProgressFn = std::function<bool(int PercentDone)>;

// Draws every pivot of mask 0 or 255 into Bitmap (sized Map.Width x Map.Height) in the style's
// mode, columns left to right, each column bottom to top; reports 70 + round(15 i / NX). The
// colours are copied before the first report. False when the pass stopped after a report (the
// grid changed, or Bitmap no longer has the mapping's size).
bool SurfacePass(TBitmap& Bitmap, const TPlotMapping& Map, const TPivotGrid& Grid,
                 const TSurfaceStyle& Style, const TProgressFn& Progress);

// Overlays the pivots of mask 2..255 through AND, OR and XOR rasters: 2..254 show
// MaskColors entry (mask) flat, 255 inverts the surface; reports 85 + round(15 i / NX). False
// as SurfacePass (then Bitmap is left as the surface pass drew it).
bool MaskPass(TBitmap& Bitmap, const TPlotMapping& Map, const TPivotGrid& Grid,
              const TColorArray& MaskColors, const TProgressFn& Progress);

}  // namespace contour
}  // namespace zyl
