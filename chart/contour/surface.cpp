// The contour plot's raster passes: colour surface, flat cells, iso dots and mask overlays.
#include "chart/contour/surface.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "base/rounding.hpp"
#include "color/zylcolors.hpp"

namespace zyl::contour {

// ---- mapping ------------------------------------------------------------------------------------

long double TAxisMap::Real(double v) const {
  if (!Log) return k * v + d;
  if (v > 1e-100) return k * std::log(static_cast<long double>(v)) + d;
  return LogFloor;
}

int TAxisMap::Pixel(double v) const {
  constexpr long double Limit = 2147483647.0L;
  return Round(std::clamp(Real(v), -Limit, Limit));  // NaN passes the clamp and rounds to 0
}

namespace {

int Shifted(int Pixel, int Margin) {
  const long long p = static_cast<long long>(Pixel) - Margin;
  return static_cast<int>(std::clamp<long long>(p, INT_MIN, INT_MAX));
}

int Clip(int p, int Size) { return std::clamp(p, 0, Size - 1); }

}  // namespace

int TPlotMapping::Column(double x) const { return Shifted(X.Pixel(x), MarginLeft); }
int TPlotMapping::Row(double y) const { return Shifted(Y.Pixel(y), MarginTop); }
int TPlotMapping::ClipColumn(double x) const { return Clip(Column(x), Width); }
int TPlotMapping::ClipRow(double y) const { return Clip(Row(y), Height); }

// ---- colour mappings ----------------------------------------------------------------------------

int SurfaceColorIndex(double z, double Lo, double Hi, int S) {
  if (!(z > Lo)) return 1;
  double q = (z - Lo) / (Hi - Lo) * S;
  if (q > S) q = S;
  return Round(q);
}

int CellColorIndex(double z, double Lo, double Hi, int S) {
  if (!(z >= Lo)) return 0;
  return std::min(Round((z - Lo) / (Hi - Lo) * S), S);
}

int LevelColorIndex(double L, double Lo, double Hi, int S) {
  return std::clamp(Round((L - Lo) * S / (Hi - Lo)), 1, S);
}

namespace {

// ---- pixels -------------------------------------------------------------------------------------

// The bitmap pixel of every colour entry; index 0 (and anything below) reads entry 1. Surface
// pixels carry the red, green and blue bytes of the entry as they stand.
class TPalette {
public:
  explicit TPalette(std::span<const TColor> Colors) : FPixels(Colors.size() + 1) {
    for (std::size_t k = 0; k < Colors.size(); ++k) FPixels[k + 1] = ColorToPixel(Colors[k] & 0xFFFFFFu);
    FPixels[0] = FPixels[1];
  }
  [[nodiscard]] int Size() const { return static_cast<int>(FPixels.size()) - 1; }
  [[nodiscard]] std::uint32_t operator[](int k) const { return FPixels[static_cast<std::size_t>(std::max(k, 0))]; }

private:
  std::vector<std::uint32_t> FPixels;
};

// Columns c1..c2 of rows r1..r2 (all inside the bitmap); nothing when either range is reversed.
void FillBox(TBitmap& b, int c1, int r1, int c2, int r2, std::uint32_t Pixel) {
  if (c2 < c1 || r2 < r1) return;
  for (int r = r1; r <= r2; ++r) std::fill(b.ScanLine(r) + c1, b.ScanLine(r) + c2 + 1, Pixel);
}

// A cell or sub-cell between the world corners (x1, y1) and (x2, y2), both clipped: columns
// from the first corner's to the second's, rows from the second's to the first's (y grows
// upwards), bounds included; one pixel when the corners coincide.
void FillCell(TBitmap& b, const TPlotMapping& m, double x1, double y1, double x2, double y2,
              std::uint32_t Pixel) {
  FillBox(b, m.ClipColumn(x1), m.ClipRow(y2), m.ClipColumn(x2), m.ClipRow(y1), Pixel);
}

// The mean of pivot (i, j)'s own z and those of the three neighbours around one corner (listed
// in order) whose mask is 0.
double CornerValue(const TPivotGrid& g, int i, int j, const int (&n)[3][2]) {
  double s = g.ZAt(i, j);
  int count = 1;
  for (const auto& o : n) {
    if (g.MaskAt(i + o[0], j + o[1]) != 0) continue;
    s += g.ZAt(i + o[0], j + o[1]);
    ++count;
  }
  return s / count;
}

constexpr int NbA[3][2] = {{-1, 0}, {-1, -1}, {0, -1}};
constexpr int NbB[3][2] = {{-1, 0}, {-1, 1}, {0, 1}};
constexpr int NbC[3][2] = {{0, 1}, {1, 1}, {1, 0}};
constexpr int NbD[3][2] = {{0, -1}, {1, -1}, {1, 0}};

struct TCell {
  double A, B, C, D;  // corner values: lower left, upper left, upper right, lower right
  double X0, Y0;      // lower-left world corner
  double dX, dY;      // size
};

// Iso levels L(k) = Lo + (k - 1) * IsoDist, k = 1..Count. L is non-decreasing in k, so the
// levels strictly between two values form one run of k, found by bisection.
class TLevels {
public:
  TLevels(double Lo, double Hi, double Dist) : FLo(Lo), FDist(Dist) {
    if (Dist > 0) FCount = Round((Hi - Lo) / Dist);
  }
  [[nodiscard]] bool Empty() const { return FCount <= 0; }
  [[nodiscard]] double Level(long long k) const { return FLo + static_cast<double>(k - 1) * FDist; }
  // First k with L(k) > Low and last k with L(k) < High (kFirst > kLast when none).
  void Between(double Low, double High, long long& kFirst, long long& kLast) const {
    long long a = 1, b = static_cast<long long>(FCount) + 1;
    while (a < b) {
      const long long mid = a + (b - a) / 2;
      if (Level(mid) > Low) b = mid; else a = mid + 1;
    }
    kFirst = a;
    a = 0;
    b = FCount;
    while (a < b) {
      const long long mid = b - (b - a) / 2;
      if (Level(mid) < High) a = mid; else b = mid - 1;
    }
    kLast = a;
  }

private:
  double FLo;
  double FDist;
  int FCount = 0;
};

// ---- the surface pass ---------------------------------------------------------------------------

class TSurfacePainter {
public:
  TSurfacePainter(TBitmap& b, const TPlotMapping& m, const TPivotGrid& g, const TSurfaceStyle& s)
      : FB(b), FM(m), FStyle(s), FPal(s.Colors), FLevels(s.IsoLow, s.IsoHigh, s.IsoDist),
        FN(SubSteps(g.NX)) {
    FColOwner.resize(static_cast<std::size_t>(m.Width));
    FRowOwner.resize(static_cast<std::size_t>(m.Height));
    FSub.resize(static_cast<std::size_t>(FN) * static_cast<std::size_t>(FN));
    FLeft.resize(static_cast<std::size_t>(FN));
    FRight.resize(static_cast<std::size_t>(FN));
    FBottom.resize(static_cast<std::size_t>(FN));
    FTop.resize(static_cast<std::size_t>(FN));
    FMaxDots = 4LL * (m.Width + m.Height) + 64;
  }

  [[nodiscard]] std::uint32_t CellPixel(int k) const { return FPal[k]; }
  [[nodiscard]] int SurfaceIndex(double z) const {
    return SurfaceColorIndex(z, FStyle.IsoLow, FStyle.IsoHigh, FPal.Size());
  }

  // Bilinear colour surface of one cell, sampled at the lower-left corner of each of nx x ny
  // sub-cells. Sub-cells share border pixels and the later one wins (x outer, y inner), so the
  // cell is composed directly: each column belongs to the last sub-column covering it, each row
  // to the last sub-row, and every pixel is written once.
  void Surface(const TCell& c) {
    const int ka = SurfaceIndex(c.A);
    if (ka == SurfaceIndex(c.B) && ka == SurfaceIndex(c.C) && ka == SurfaceIndex(c.D)) {
      FillCell(FB, FM, c.X0, c.Y0, c.X0 + c.dX, c.Y0 + c.dY, FPal[ka]);
      return;
    }
    const int p1x = FM.ClipColumn(c.X0), p2x = FM.ClipColumn(c.X0 + c.dX);
    const int p1y = FM.ClipRow(c.Y0), p2y = FM.ClipRow(c.Y0 + c.dY);
    const int nx = std::max(1, std::min(FN, std::abs(p1x - p2x)));
    const int ny = std::max(1, std::min(FN, std::abs(p1y - p2y)));
    const double sx = c.dX / nx, sy = c.dY / ny;
    for (int u = 0; u < nx; ++u) {
      const double xs = c.X0 + sx * u;
      FLeft[u] = FM.ClipColumn(xs);
      FRight[u] = FM.ClipColumn(xs + sx);
    }
    for (int v = 0; v < ny; ++v) {
      const double ys = c.Y0 + sy * v;
      FBottom[v] = FM.ClipRow(ys);
      FTop[v] = FM.ClipRow(ys + sy);
    }
    const double da = (c.D - c.A) / nx, db = (c.C - c.B) / nx;
    for (int u = 0; u < nx; ++u) {
      const double zb = c.A + da * u, zt = c.B + db * u;
      const double dz = (zt - zb) / ny;
      std::uint32_t* sub = &FSub[static_cast<std::size_t>(u * ny)];
      for (int v = 0; v < ny; ++v) sub[v] = FPal[SurfaceIndex(zb + dz * v)];
    }
    int c1 = 0, c2 = -1, r1 = 0, r2 = -1;
    Owners(FLeft, FRight, nx, FColOwner, c1, c2);
    Owners(FTop, FBottom, ny, FRowOwner, r1, r2);
    if (c1 > c2 || r1 > r2) return;
    for (int r = r1; r <= r2; ++r) {
      const int v = FRowOwner[r];
      if (v < 0) continue;
      std::uint32_t* row = FB.ScanLine(r);
      for (int col = c1; col <= c2; ++col) {
        const int u = FColOwner[col];
        if (u >= 0) row[col] = FSub[static_cast<std::size_t>(u * ny + v)];
      }
    }
  }

  // Dots where the iso levels cross N vertical and N + 1 horizontal scan lines of one cell.
  void Dots(const TCell& c) {
    if (FLevels.Empty()) return;
    for (int u = 0; u < FN; ++u) {
      const double zb = c.A + (c.D - c.A) / FN * u, zt = c.B + (c.C - c.B) / FN * u;
      const int col = FM.ClipColumn(c.X0 + c.dX / FN * u);
      ScanLine(zb, zt, [&](double L) {
        return std::pair{col, FM.ClipRow(c.Y0 + (L - zb) / (zt - zb) * c.dY)};
      });
    }
    for (int v = 0; v <= FN; ++v) {
      const double zl = c.A + (c.B - c.A) / FN * v, zr = c.D + (c.C - c.D) / FN * v;
      const int row = FM.ClipRow(c.Y0 + c.dY / FN * v);
      ScanLine(zl, zr, [&](double L) {
        return std::pair{FM.ClipColumn(c.X0 + (L - zl) / (zr - zl) * c.dX), row};
      });
    }
  }

private:
  // Owner[p] for p = p1..p2 (the span of all non-empty ranges First[s]..Last[s], s < n): the
  // last s whose range covers p, or -1.
  static void Owners(const std::vector<int>& First, const std::vector<int>& Last, int n,
                     std::vector<int>& Owner, int& p1, int& p2) {
    p1 = INT_MAX;
    p2 = INT_MIN;
    for (int s = 0; s < n; ++s) {
      if (Last[s] < First[s]) continue;
      p1 = std::min(p1, First[s]);
      p2 = std::max(p2, Last[s]);
    }
    if (p1 > p2) return;
    std::fill(Owner.begin() + p1, Owner.begin() + p2 + 1, -1);
    for (int s = 0; s < n; ++s)
      if (Last[s] >= First[s]) std::fill(Owner.begin() + First[s], Owner.begin() + Last[s] + 1, s);
  }

  // One dot per level strictly between z1 and z2, at the position Where(L). A line crossing
  // more levels than the plot has pixels along both sides draws an evenly thinned subset, so
  // absurdly fine level spacings cannot stall the pass.
  template <class F>
  void ScanLine(double z1, double z2, F Where) {
    if (std::isnan(z1) || std::isnan(z2) || z1 == z2) return;
    long long k1 = 0, k2 = 0;
    FLevels.Between(std::min(z1, z2), std::max(z1, z2), k1, k2);
    if (k1 > k2) return;
    const long long stride = (k2 - k1) / FMaxDots + 1;
    const bool mono = FStyle.Mode == TContourPlotMode::cpmMonoDots;
    for (long long k = k1; k <= k2; k += stride) {
      const double L = FLevels.Level(k);
      const auto [col, row] = Where(L);
      FB.ScanLine(row)[col] =
          mono ? FPal[1] : FPal[LevelColorIndex(L, FStyle.IsoLow, FStyle.IsoHigh, FPal.Size())];
    }
  }

  TBitmap& FB;
  const TPlotMapping& FM;
  const TSurfaceStyle& FStyle;
  TPalette FPal;
  TLevels FLevels;
  int FN;
  long long FMaxDots;
  std::vector<int> FColOwner, FRowOwner;
  std::vector<std::uint32_t> FSub;
  std::vector<int> FLeft, FRight, FBottom, FTop;
};

int Percent(int Base, int i, int n) { return Base + Round(15.0 * i / n); }

}  // namespace

void SurfacePass(TBitmap& Bitmap, const TPlotMapping& Map, const TPivotGrid& Grid,
                 const TSurfaceStyle& Style, const TProgressFn& Progress) {
  const bool draw = Map.Width > 0 && Map.Height > 0 && Bitmap.Width() == Map.Width &&
                    Bitmap.Height() == Map.Height && !Style.Colors.empty();
  const int s = ProgressStep(Grid.NX);
  const double dx = Grid.Dx(), dy = Grid.Dy();
  const TContourPlotMode mode = Style.Mode;
  const bool flat = mode == TContourPlotMode::cpmColorSurfNoIp ||
                    mode == TContourPlotMode::cpmColorSurfNoIpTransp;
  const bool transparent = mode == TContourPlotMode::cpmColorSurfNoIpTransp;
  const bool dots = mode == TContourPlotMode::cpmDots || mode == TContourPlotMode::cpmMonoDots;
  std::optional<TSurfacePainter> painter;
  if (draw) painter.emplace(Bitmap, Map, Grid, Style);
  const int S = static_cast<int>(Style.Colors.size());
  for (int i = 1; i <= Grid.NX; ++i) {
    if (i % s == 0 && Progress) Progress(Percent(70, i, Grid.NX));
    if (!draw) continue;
    const double x = Grid.X(i);
    for (int j = 1; j <= Grid.NY; ++j) {
      const std::uint8_t m = Grid.MaskAt(i, j);
      if (m != 0 && m != 255) continue;
      const double y = Grid.Y(j);
      if (flat) {
        const int k = CellColorIndex(Grid.ZAt(i, j), Style.IsoLow, Style.IsoHigh, S);
        if (transparent && k == 0) continue;
        FillCell(Bitmap, Map, x - dx / 2, y - dy / 2, x + dx / 2, y + dy / 2, painter->CellPixel(k));
        continue;
      }
      const TCell c{CornerValue(Grid, i, j, NbA), CornerValue(Grid, i, j, NbB),
                    CornerValue(Grid, i, j, NbC), CornerValue(Grid, i, j, NbD),
                    x - dx / 2, y - dy / 2, dx, dy};
      if (dots) painter->Dots(c); else painter->Surface(c);
    }
  }
}

// ---- the mask pass ------------------------------------------------------------------------------

namespace {

// The box between two unclipped corners, bounds included, cut to the bitmap.
void FillBetween(TBitmap& b, int x1, int y1, int x2, int y2, std::uint32_t Pixel) {
  const int c1 = std::max(std::min(x1, x2), 0), c2 = std::min(std::max(x1, x2), b.Width() - 1);
  const int r1 = std::max(std::min(y1, y2), 0), r2 = std::min(std::max(y1, y2), b.Height() - 1);
  FillBox(b, c1, r1, c2, r2, Pixel);
}

}  // namespace

void MaskPass(TBitmap& Bitmap, const TPlotMapping& Map, const TPivotGrid& Grid,
              const TColorArray& MaskColors, const TProgressFn& Progress) {
  const bool draw = Map.Width > 0 && Map.Height > 0 && Bitmap.Width() == Map.Width &&
                    Bitmap.Height() == Map.Height;
  // The rasters start neutral (AND white, OR and XOR black), so an overlay that nothing paints
  // need not be made or combined.
  bool classes = false, highlights = false;
  const std::size_t cells = static_cast<std::size_t>(Grid.NX) * static_cast<std::size_t>(Grid.NY);
  for (std::size_t k = 0; draw && k < cells; ++k) {
    classes |= Grid.Mask[k] >= 2 && Grid.Mask[k] < 255;
    highlights |= Grid.Mask[k] == 255;
  }
  TBitmap andRaster, orRaster, xorRaster;
  if (classes) {
    andRaster.SetSize(Map.Width, Map.Height);
    andRaster.Fill(clWhite);
    orRaster.SetSize(Map.Width, Map.Height);
  }
  if (highlights) xorRaster.SetSize(Map.Width, Map.Height);
  const std::uint32_t white = ColorToPixel(clWhite);
  const int s = ProgressStep(Grid.NX);
  const double dx = Grid.Dx(), dy = Grid.Dy();
  for (int i = 1; i <= Grid.NX; ++i) {
    if (i % s == 0 && Progress) Progress(Percent(85, i, Grid.NX));
    if (!classes && !highlights) continue;
    const double x = Grid.X(i);
    for (int j = 1; j <= Grid.NY; ++j) {
      const std::uint8_t m = Grid.MaskAt(i, j);
      if (m < 2) continue;
      const double y = Grid.Y(j);
      const int x1 = Map.Column(x - dx / 2), y1 = Map.Row(y - dy / 2);
      const int x2 = Map.Column(x + dx / 2), y2 = Map.Row(y + dy / 2);
      if (m == 255) {
        FillBetween(xorRaster, x1, y1, x2, y2, white);
      } else {
        FillBetween(andRaster, x1, y1, x2, y2, 0);
        FillBetween(orRaster, x1, y1, x2, y2, ColorToPixel(MaskColors.GetColor(m)));
      }
    }
  }
  if (classes) {
    Bitmap.And(andRaster);
    Bitmap.Or(orRaster);
  }
  if (highlights) Bitmap.Xor(xorRaster);
}

}  // namespace zyl::contour
