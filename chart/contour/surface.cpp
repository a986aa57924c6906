// The contour plot's raster passes: colour surface, flat cells, iso dots and mask overlays.
#include "chart/contour/surface.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "base/rounding.hpp"
#include "color/zylcolors.hpp"

namespace zyl::contour {

// ---- colour mappings ----------------------------------------------------------------------------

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
// pixels carry the red, green and blue bytes of the entry as they stand. The palette keeps its own
// copy of the entries: the colour array may change while a pass runs.
class TPalette {
public:
  explicit TPalette(std::span<const TColor> Colors) : FColors(Colors.begin(), Colors.end()), FPixels(Colors.size() + 1) {
    for (std::size_t k = 0; k < Colors.size(); ++k) FPixels[k + 1] = ColorToPixel(Colors[k] & 0xFFFFFFu);
    FPixels[0] = FPixels[1];
  }
  [[nodiscard]] int Size() const { return static_cast<int>(FColors.size()); }
  [[nodiscard]] std::uint32_t operator[](int k) const { return FPixels[static_cast<std::size_t>(std::max(k, 0))]; }
  // The pixels of entries 0..Size, for indexes known to lie there.
  [[nodiscard]] const std::uint32_t* Pixels() const { return FPixels.data(); }
  // The entry itself (held within 1..Size).
  [[nodiscard]] TColor Color(int k) const { return FColors[static_cast<std::size_t>(std::clamp(k, 1, Size()) - 1)]; }

private:
  std::vector<TColor> FColors;
  std::vector<std::uint32_t> FPixels;
};

// Columns c1..c2 of rows r1..r2 (all inside the bitmap); nothing when either range is reversed.
void FillBox(TBitmap& b, int c1, int r1, int c2, int r2, std::uint32_t Pixel) {
  if (c2 < c1 || r2 < r1) return;
  for (int r = r1; r <= r2; ++r) FillPixels(b.ScanLine(r) + c1, static_cast<std::size_t>(c2 - c1) + 1, Pixel);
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
  // Dividing by 1, 2 or 4 is multiplying by its exact inverse: the same result without a division.
  return count == 3 ? s / 3 : s * (count == 4 ? 0.25 : count == 2 ? 0.5 : 1.0);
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

// The first k in [Lo, Hi] at which Pred holds, where Pred is false up to some k and true from
// there on (at Hi it is taken as true without asking). The search starts at Guess and steps away
// from it by doubling steps, then bisects: a guess d steps off costs O(log d) calls of Pred.
template <class F>
long long FirstTrue(long long Lo, long long Hi, long long Guess, F Pred) {
  long long a, b, step = 1;  // Pred false at a (or a < Lo), true at b (or b = Hi)
  b = std::clamp(Guess, Lo, Hi);
  if (b == Hi || Pred(b)) {
    for (a = b - 1; a >= Lo && Pred(a); step *= 2) b = a, a = b - step;
    a = std::max(a, Lo - 1);
  } else {
    for (a = b, b = a + 1; b < Hi && !Pred(b); step *= 2) a = b, b = a + step;
    b = std::min(b, Hi);
  }
  while (b - a > 1) {
    const long long m = a + (b - a) / 2;
    (Pred(m) ? b : a) = m;
  }
  return b;
}

// Iso levels L(k) = Lo + (k - 1) * IsoDist, k = 1..Count. Every step of that sum is monotonic, so
// L never decreases with k and the levels strictly between two values are one run of k. Its ends
// follow from the index ceil((z - Lo) / IsoDist) and are settled by FirstTrue where rounding puts
// that estimate off.
class TLevels {
public:
  TLevels(double Lo, double Hi, double Dist) : FLo(Lo), FDist(Dist) {
    if (Dist > 0) FCount = Round((Hi - Lo) / Dist);
  }
  [[nodiscard]] bool Empty() const { return FCount <= 0; }
  [[nodiscard]] double Level(long long k) const { return FLo + static_cast<double>(k - 1) * FDist; }
  // First k with L(k) > Low and last k with L(k) < High (kFirst > kLast when none).
  void Between(double Low, double High, long long& kFirst, long long& kLast) const {
    const long long n = FCount;
    kFirst = FirstTrue(1, n + 1, Index(std::floor((Low - FLo) / FDist) + 2), [&](long long k) { return Level(k) > Low; });
    kLast = FirstTrue(1, n + 1, Index(std::ceil((High - FLo) / FDist) + 1), [&](long long k) { return Level(k) >= High; }) - 1;
  }

private:
  // An estimated index, held within 1..Count + 1 (NaN gives 1).
  [[nodiscard]] long long Index(double k) const {
    return k >= 1 ? static_cast<long long>(std::min(k, static_cast<double>(FCount) + 1)) : 1;
  }
  double FLo;
  double FDist;
  int FCount = 0;
};

// ---- the surface pass ---------------------------------------------------------------------------

// The pixel layout of one cell along one axis. It is the same for every cell of a column (x) or
// of a row (y), so it is laid out once per pass.
struct TAxisCell {
  int p1 = 0, p2 = 0;  // clipped pixels of the cell's origin and of origin + size
  int n = 1;           // sub-steps: min(N, |p1 - p2|), at least 1
  int lo = 0, hi = -1; // span of pixels covered by the sub-steps (empty when lo > hi)
  std::size_t at = 0;  // where the span's owners start
  bool full = false;   // every pixel of the span has an owner
  int steps = 0;       // > 0: the span's first pixels are owned by sub-steps 0 .. steps - 1 in
                       // turn and the rest by the last of them
};

class TAxisCells {
public:
  // Cells k = 1..Count with origin Coord(k) - Size / 2. Sub-step s covers the pixels from
  // Pixel(origin + Size / n * s) to Pixel(that + Size / n), or the other way round when Reversed
  // (rows grow downwards while y grows upwards); each pixel of a cell's span is owned by the last
  // sub-step covering it (-1 none).
  template <class FCoord, class FPixel>
  TAxisCells(int Count, double Size, int N, bool Reversed, FCoord Coord, FPixel Pixel)
      : FCells(static_cast<std::size_t>(Count) + 1) {
    std::vector<int> first(static_cast<std::size_t>(N)), last(static_cast<std::size_t>(N));
    for (int k = 1; k <= Count; ++k) {
      TAxisCell& c = FCells[static_cast<std::size_t>(k)];
      const double o = Coord(k) - Size / 2;
      c.p1 = Pixel(o);
      c.p2 = Pixel(o + Size);
      c.n = std::max(1, std::min(N, std::abs(c.p1 - c.p2)));
      const double step = Size / c.n;
      c.lo = INT_MAX;
      c.hi = INT_MIN;
      for (int s = 0; s < c.n; ++s) {
        const double e = o + step * s;
        int a = Pixel(e), b = Pixel(e + step);
        if (Reversed) std::swap(a, b);
        first[s] = a, last[s] = b;
        if (a > b) continue;
        c.lo = std::min(c.lo, a);
        c.hi = std::max(c.hi, b);
      }
      if (c.lo > c.hi) {
        c.lo = 0, c.hi = -1;
        continue;
      }
      c.at = FOwners.size();
      FOwners.resize(c.at + static_cast<std::size_t>(c.hi - c.lo) + 1, -1);
      int* owner = FOwners.data() + c.at - c.lo;
      for (int s = 0; s < c.n; ++s)
        if (first[s] <= last[s]) std::fill(owner + first[s], owner + last[s] + 1, s);
      c.full = std::find(owner + c.lo, owner + c.hi + 1, -1) == owner + c.hi + 1;
      int run = 0;
      while (c.lo + run <= c.hi && owner[c.lo + run] == run) ++run;
      if (run > 0 && std::all_of(owner + c.lo + run, owner + c.hi + 1, [&](int w) { return w == run - 1; })) c.steps = run;
    }
  }
  [[nodiscard]] const TAxisCell& operator[](int k) const { return FCells[static_cast<std::size_t>(k)]; }
  [[nodiscard]] const int* Owners(const TAxisCell& c) const { return FOwners.data() + c.at; }

private:
  std::vector<TAxisCell> FCells;
  std::vector<int> FOwners;
};

// Compiled twice where the compiler can pick the version when the program loads: for processors
// with AVX2 and for any other. AVX2 alone brings no fused multiply-add, so both versions round
// every operation alike.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZYL_WITH_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define ZYL_WITH_AVX2_CLONE
#endif

class TSurfacePainter {
public:
  TSurfacePainter(TBitmap& b, const TPlotMapping& m, const TPivotGrid& g, const TSurfaceStyle& s)
      : FB(b), FM(m), FStyle(s), FPal(s.Colors), FLevels(s.IsoLow, s.IsoHigh, s.IsoDist),
        FN(SubSteps(g.NX)) {
    FSub.resize(static_cast<std::size_t>(FN) * static_cast<std::size_t>(FN));
    FZb.resize(static_cast<std::size_t>(FN) + 3);
    FDz.resize(FZb.size());
    FEntry.resize(FZb.size());
    FPairs = std::isfinite(s.IsoLow) && std::isfinite(s.IsoHigh) && s.IsoLow < s.IsoHigh &&
             std::isfinite(s.IsoHigh - s.IsoLow);
  }

  [[nodiscard]] std::uint32_t CellPixel(int k) const { return FPal[k]; }
  [[nodiscard]] int SurfaceIndex(double z) const {
    return SurfaceColorIndex(z, FStyle.IsoLow, FStyle.IsoHigh, FPal.Size());
  }

  // Bilinear colour surface of one cell, sampled at the lower-left corner of each of nx x ny
  // sub-cells. Sub-cells share border pixels and the later one wins (x outer, y inner), so the
  // cell is composed directly: each column belongs to the last sub-column covering it, each row
  // to the last sub-row (both laid out once per column and row of cells), and every pixel is
  // written once.
  void Surface(const TAxisCells& Xs, int i, const TAxisCells& Ys, int j, const TCell& c) {
    const TAxisCell& cx = Xs[i];
    const TAxisCell& cy = Ys[j];
    // Four corners of one colour (not necessarily one entry: a banded gradient repeats colours)
    // make one fill.
    const int ka = SurfaceIndex(c.A);
    const TColor ca = FPal.Color(ka);
    if (ca == FPal.Color(SurfaceIndex(c.B)) && ca == FPal.Color(SurfaceIndex(c.C)) &&
        ca == FPal.Color(SurfaceIndex(c.D))) {
      FillBox(FB, cx.p1, cy.p2, cx.p2, cy.p1, FPal[ka]);
      return;
    }
    const int nx = cx.n, ny = cy.n;
    const double da = (c.D - c.A) / nx, db = (c.C - c.B) / nx;
    // Sub-cell pixels row by row (FSub[v * nx + u]); z runs linearly along each sub-column, from
    // zb by dz per sub-row.
    for (int u = 0; u < nx; ++u) {
      const double zb = c.A + da * u, zt = c.B + db * u;
      FZb[static_cast<std::size_t>(u)] = zb;
      FDz[static_cast<std::size_t>(u)] = (zt - zb) / ny;
    }
    if (FPairs) {
      SubCellPixels(nx, ny);
    } else {
      for (int v = 0; v < ny; ++v)
        for (int u = 0; u < nx; ++u)
          FSub[static_cast<std::size_t>(v * nx + u)] =
              FPal[SurfaceIndex(FZb[static_cast<std::size_t>(u)] + FDz[static_cast<std::size_t>(u)] * v)];
    }
    const int* colOwner = Xs.Owners(cx) - cx.lo;
    const int* rowOwner = Ys.Owners(cy) - cy.lo;
    for (int r = cy.lo; r <= cy.hi; ++r) {
      const int v = rowOwner[r];
      if (v < 0) continue;
      std::uint32_t* row = FB.ScanLine(r);
      const std::uint32_t* sub = &FSub[static_cast<std::size_t>(v * nx)];
      if (cx.steps > 0) {
        std::memcpy(row + cx.lo, sub, static_cast<std::size_t>(cx.steps) * sizeof *sub);
        std::fill(row + cx.lo + cx.steps, row + cx.hi + 1, sub[cx.steps - 1]);
      } else if (cx.full) {
        for (int col = cx.lo; col <= cx.hi; ++col) row[col] = sub[colOwner[col]];
      } else {
        for (int col = cx.lo; col <= cx.hi; ++col)
          if (colOwner[col] >= 0) row[col] = sub[colOwner[col]];
      }
    }
  }

  // The sub-cells' pixels, row by row, four sub-columns at a time: SurfaceColorIndex on an
  // ascending finite iso range as the compiler's four-lane vectors (two steps of two lanes, or
  // plain code, where the machine has no wider vector unit; the same operations either way, so
  // the same pixels), where entries never fall below 0 and the quotient never needs holding from
  // below.
  ZYL_WITH_AVX2_CLONE void SubCellPixels(int nx, int ny) {
    using TVec = double __attribute__((vector_size(4 * sizeof(double))));
    using TIdx = std::int32_t __attribute__((vector_size(4 * sizeof(std::int32_t))));
    const TVec zero{}, one = zero + 1.0, M = zero + 6755399441055744.0;  // 1.5 * 2^52: rounds half to even
    const TVec lo = zero + FStyle.IsoLow, range = zero + (FStyle.IsoHigh - FStyle.IsoLow), S = zero + FPal.Size();
    const std::uint32_t* pixel = FPal.Pixels();  // the entries come out within 0 .. S
    for (int u = nx; u % 4 != 0; ++u)  // the padding repeats the first sub-column
      FZb[static_cast<std::size_t>(u)] = FZb[0], FDz[static_cast<std::size_t>(u)] = FDz[0];
    std::int32_t* entry = FEntry.data();
    for (int v = 0; v < ny; ++v) {
      const TVec dv = zero + static_cast<double>(v);
      for (int u = 0; u < nx; u += 4) {
        TVec zb, dz;
        std::memcpy(&zb, &FZb[static_cast<std::size_t>(u)], sizeof zb);
        std::memcpy(&dz, &FDz[static_cast<std::size_t>(u)], sizeof dz);
        const TVec z = zb + dz * dv;
        const TVec q = (z - lo) / range * S;
        const TVec held = z > lo ? (q > S ? S : q) : one;  // NaN too
        const TIdx k = __builtin_convertvector((held + M) - M, TIdx);
        std::memcpy(entry + u, &k, sizeof k);
      }
      // The pixels after the entries: no lane is taken out of a vector register.
      std::uint32_t* sub = &FSub[static_cast<std::size_t>(v * nx)];
      for (int u = 0; u < nx; ++u) sub[u] = pixel[entry[u]];
    }
  }

  // Dots where the iso levels cross N vertical and N + 1 horizontal scan lines of one cell.
  void Dots(const TCell& c) {
    if (FLevels.Empty()) return;
    for (int u = 0; u < FN; ++u) {
      const double zb = c.A + (c.D - c.A) / FN * u, zt = c.B + (c.C - c.B) / FN * u;
      const int col = FM.ClipColumn(c.X0 + c.dX / FN * u);
      ScanLine(zb, zt, true, col, [&](double L) { return c.Y0 + (L - zb) / (zt - zb) * c.dY; });
    }
    for (int v = 0; v <= FN; ++v) {
      const double zl = c.A + (c.B - c.A) / FN * v, zr = c.D + (c.C - c.D) / FN * v;
      const int row = FM.ClipRow(c.Y0 + c.dY / FN * v);
      ScanLine(zl, zr, false, row, [&](double L) { return c.X0 + (L - zl) / (zr - zl) * c.dX; });
    }
  }

private:
  // The dots of every level strictly between z1 and z2 on one scan line, in the order of k: the
  // line runs along y (Vertical, in column Fixed) or along x (in row Fixed), level L lying at the
  // world coordinate Along(L). The pixel is monotonic in L, so the levels that land on one pixel
  // are a run of k and the last of them is what the pixel keeps: each pixel is written once, with
  // that level. Where a run ends is estimated from the unrounded position (the level where it
  // crosses the pixel's edge) and settled by FirstTrue, so the work follows the pixels drawn, not
  // the number of levels.
  template <class F>
  void ScanLine(double z1, double z2, bool Vertical, int Fixed, F Along) {
    if (std::isnan(z1) || std::isnan(z2) || z1 == z2) return;
    long long k1 = 0, k2 = 0;
    FLevels.Between(std::min(z1, z2), std::max(z1, z2), k1, k2);
    if (k1 > k2) return;
    const TAxisMap& axis = Vertical ? FM.Y : FM.X;
    const int margin = Vertical ? FM.MarginTop : FM.MarginLeft, last = (Vertical ? FM.Height : FM.Width) - 1;
    struct TAt {
      long double Real;  // bitmap position before rounding
      int Pixel;         // clipped
    };
    auto at = [&](long long k) {
      const long double r = axis.Real(Along(FLevels.Level(k)));
      return TAt{r - margin, static_cast<int>(std::clamp<long long>(0LL + TAxisMap::Rounded(r) - margin, 0, last))};
    };
    const long double slope = k2 > k1 ? (at(k2).Real - at(k1).Real) / static_cast<long double>(k2 - k1) : 0;
    const bool mono = FStyle.Mode == TContourPlotMode::cpmMonoDots;
    for (long long k = k1; k <= k2;) {
      const TAt here = at(k);
      // The first level past the pixel's edge, as the unrounded position runs on.
      const long double edge = here.Pixel + (slope > 0 ? 0.5L : -0.5L), steps = std::ceil((edge - here.Real) / slope);
      const long long guess = steps >= 1 ? k + static_cast<long long>(std::min<long double>(steps, k2 + 1 - k)) : k + 1;
      const long long next = FirstTrue(k + 1, k2 + 1, guess, [&](long long m) { return at(m).Pixel != here.Pixel; });
      const double L = FLevels.Level(next - 1);
      const std::uint32_t dot = mono ? FPal[1] : FPal[LevelColorIndex(L, FStyle.IsoLow, FStyle.IsoHigh, FPal.Size())];
      if (Vertical)
        FB.ScanLine(here.Pixel)[Fixed] = dot;
      else
        FB.ScanLine(Fixed)[here.Pixel] = dot;
      k = next;
    }
  }

  TBitmap& FB;
  const TPlotMapping& FM;
  const TSurfaceStyle& FStyle;
  TPalette FPal;
  TLevels FLevels;
  int FN;
  std::vector<std::uint32_t> FSub;  // pixels of the sub-cells, row by row
  std::vector<double> FZb, FDz;     // z at the bottom of each sub-column and its step per sub-row
  std::vector<std::int32_t> FEntry; // colour entries of one row of sub-cells
  bool FPairs = false;              // the iso range allows SubCellPixels
};

int Percent(int Base, int i, int n) { return Base + Round(15.0 * i / n); }

bool Fits(const TBitmap& b, const TPlotMapping& m) { return b.Width() == m.Width && b.Height() == m.Height; }

// Reports the progress of column i (of n) where it is due; false when the pass must stop: the
// callback says so, or it resized the bitmap.
bool Report(const TProgressFn& Progress, int Base, int i, int n, const TBitmap& b) {
  if (i % ProgressStep(n) != 0 || !Progress) return true;
  const int w = b.Width(), h = b.Height();
  return Progress(Percent(Base, i, n)) && b.Width() == w && b.Height() == h;
}

}  // namespace

bool SurfacePass(TBitmap& Bitmap, const TPlotMapping& Map, const TPivotGrid& Grid,
                 const TSurfaceStyle& Style, const TProgressFn& Progress) {
  const bool draw = Map.Width > 0 && Map.Height > 0 && Fits(Bitmap, Map) && !Style.Colors.empty();
  const double dx = Grid.Dx(), dy = Grid.Dy();
  const TContourPlotMode mode = Style.Mode;
  const bool flat = mode == TContourPlotMode::cpmColorSurfNoIp ||
                    mode == TContourPlotMode::cpmColorSurfNoIpTransp;
  const bool transparent = mode == TContourPlotMode::cpmColorSurfNoIpTransp;
  const bool dots = mode == TContourPlotMode::cpmDots || mode == TContourPlotMode::cpmMonoDots;
  std::optional<TSurfacePainter> painter;
  std::optional<TAxisCells> xs, ys;
  if (draw) {
    painter.emplace(Bitmap, Map, Grid, Style);
    if (mode == TContourPlotMode::cpmColorSurface) {
      const int N = SubSteps(Grid.NX);
      xs.emplace(Grid.NX, dx, N, false, [&](int i) { return Grid.X(i); }, [&](double v) { return Map.ClipColumn(v); });
      ys.emplace(Grid.NY, dy, N, true, [&](int j) { return Grid.Y(j); }, [&](double v) { return Map.ClipRow(v); });
    }
  }
  const int S = static_cast<int>(Style.Colors.size());
  for (int i = 1; i <= Grid.NX; ++i) {
    if (!Report(Progress, 70, i, Grid.NX, Bitmap)) return false;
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
      if (dots) painter->Dots(c); else painter->Surface(*xs, i, *ys, j, c);
    }
  }
  return true;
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

bool MaskPass(TBitmap& Bitmap, const TPlotMapping& Map, const TPivotGrid& Grid,
              const TColorArray& MaskColors, const TProgressFn& Progress) {
  const bool draw = Map.Width > 0 && Map.Height > 0 && Fits(Bitmap, Map);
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
  const double dx = Grid.Dx(), dy = Grid.Dy();
  for (int i = 1; i <= Grid.NX; ++i) {
    if (!Report(Progress, 85, i, Grid.NX, Bitmap)) return false;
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
  return true;
}

}  // namespace zyl::contour
