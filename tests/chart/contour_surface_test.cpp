// The contour plot's raster passes checked against a literal per-sub-cell reference: every
// cell and sub-cell painted one after the other with the mapping and colour formulas written
// out, later paints winning.
#include "chart/contour/surface.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "color/zylcolors.hpp"

namespace zyl {
namespace {

using contour::TPivotGrid;
using contour::TPlotMapping;
using contour::TSurfaceStyle;
using M = TContourPlotMode;

// A plot of W x H control pixels with the chart's default margins and linear axes.
struct TPlotGeometry {
  // Control size and margins in pixels; the plot area spans columns ML..W-MR and rows MT..H-MB, so
  // the defaults give 56 by 45 pixels between the margins.
  int W = 70, H = 56, ML = 9, MR = 5, MT = 4, MB = 7;
  double XLow = -1.0, XHigh = 1.0, YLow = -1.0, YHigh = 1.0;

  // The linear maps send XLow to ML and XHigh to W-MR, and YLow to H-MB and YHigh to MT, so y
  // grows upwards. With the defaults, X.k = 56/2 = 28 and X.d = (9 + 65)/2 = 37, so x = -1 lands
  // on pixel 9. The raster is one pixel wider and taller than the span, 57 by 46, because both end
  // pixels count; a negative span gives size 0.
  [[nodiscard]] TPlotMapping Mapping() const {
    TPlotMapping m;
    const long double w = W - ML - MR, h = H - MT - MB;
    const long double xl = XLow, xh = XHigh, yl = YLow, yh = YHigh;
    m.X.k = w / (xh - xl);
    m.X.d = (ML * xh - (W - MR) * xl) / (xh - xl);
    m.Y.k = -h / (yh - yl);
    m.Y.d = ((H - MB) * yh - MT * yl) / (yh - yl);
    m.MarginLeft = ML;
    m.MarginTop = MT;
    m.Width = std::max(W - ML - MR + 1, 0);
    m.Height = std::max(H - MT - MB + 1, 0);
    return m;
  }
};

// The grid's storage and a view of it.
struct TGridData {
  // Pivots are stored column by column, NY values per column i, and indexed from 1; Mask starts
  // all zero, so every pivot is unmasked until a case sets one.
  int NX, NY;
  std::vector<double> Z;
  std::vector<std::uint8_t> Mask;
  TGridData(int nx, int ny, const TPlotGeometry& g, const std::function<double(double, double)>& f)
      : NX(nx), NY(ny), Z(static_cast<std::size_t>(nx * ny)), Mask(static_cast<std::size_t>(nx * ny)) {
    // Z is sampled at the view's pivot coordinates, so the samples follow the geometry's axis
    // range, reversed ranges included.
    const TPivotGrid v = View(g);
    for (int i = 1; i <= nx; ++i)
      for (int j = 1; j <= ny; ++j) Z[Idx(i, j)] = f(v.X(i), v.Y(j));
  }
  // Idx(1, 1) = 0 and Idx(2, 1) = NY.
  [[nodiscard]] std::size_t Idx(int i, int j) const { return static_cast<std::size_t>((i - 1) * NY + j - 1); }
  // The view holds raw pointers into Z and Mask, so it stays usable only while this object lives
  // and its vectors are not resized.
  [[nodiscard]] TPivotGrid View(const TPlotGeometry& g) const {
    TPivotGrid v;
    v.NX = NX;
    v.NY = NY;
    v.Z = Z.data();
    v.Mask = Mask.data();
    v.XLow = g.XLow;
    v.XHigh = g.XHigh;
    v.YLow = g.YLow;
    v.YHigh = g.YHigh;
    return v;
  }
};

// ---- the reference ---------------------------------------------------------------------------

struct TRef {
  // The mapping and the bitmap are held by reference. colors is copied from the style, and Lo, Hi
  // and Dist are its iso range and level spacing.
  const TPlotMapping& m;
  TBitmap& b;
  std::vector<TColor> colors;
  double Lo, Hi, Dist;

  [[nodiscard]] int S() const { return static_cast<int>(colors.size()); }
  // Entries are 1-based and k is clamped into 1..S, so k = 0 reads as entry 1 and anything above S
  // reads as entry S.
  [[nodiscard]] std::uint32_t Entry(long long k) const {
    return ColorToPixel(colors[static_cast<std::size_t>(std::clamp<long long>(k, 1, S()) - 1)]);
  }
  // Clamping before the cast keeps infinities within int range. A NaN passes through std::clamp
  // unchanged and becomes 0. std::nearbyint follows the current rounding mode, which is half to
  // even by default.
  static int Pix(long double r) {
    r = std::clamp(r, -2147483647.0L, 2147483647.0L);
    return std::isnan(r) ? 0 : static_cast<int>(std::nearbyint(r));
  }
  // Position inside the bitmap, held to its first and last column so that off-plot coordinates
  // paint the border pixel.
  [[nodiscard]] int Cx(double x) const {
    return std::clamp(Pix(m.X.k * x + m.X.d) - m.MarginLeft, 0, m.Width - 1);
  }
  [[nodiscard]] int Cy(double y) const {
    return std::clamp(Pix(m.Y.k * y + m.Y.d) - m.MarginTop, 0, m.Height - 1);
  }
  // Set does no bounds check itself; every caller goes through Cx and Cy, which clamp.
  void Set(int x, int y, std::uint32_t p) { b.ScanLine(y)[x] = p; }
  // Step 4 of the surface pass, literally.
  void Fill(double x1, double y1, double x2, double y2, std::uint32_t p) {
    // Because y is flipped, y1 < y2 gives ay >= by, hence the loop runs from by to ay. If a
    // mapping reverses x, ax exceeds bx and only the single-pixel case paints.
    const int ax = Cx(x1), ay = Cy(y1), bx = Cx(x2), by = Cy(y2);
    if (ax == bx && ay == by) return Set(ax, ay, p);
    for (int x = ax; x <= bx; ++x)
      for (int y = by; y <= ay; ++y) Set(x, y, p);
  }
  // The strict z > Lo sends z = Lo and NaN to entry 1. Above that, q is capped at S and rounded
  // half to even: with Lo = 0, Hi = 1 and S = 256, z = 1.5/256 gives q = 1.5 and entry 2.
  [[nodiscard]] long long SurfaceK(double z) const {
    if (z > Lo) {
      double q = (z - Lo) / (Hi - Lo) * S();
      if (q > S()) q = S();
      return std::isnan(q) ? 0 : std::llrint(q);
    }
    return 1;
  }
  // A, B, C and D are the cell's lower-left, upper-left, upper-right and lower-right values. X0
  // and Y0 give its lower-left corner, and dX and dY its size.
  void Surface(double A, double B, double C, double D, double X0, double Y0, double dX, double dY, int N) {
    const std::uint32_t ca = Entry(SurfaceK(A));
    // Corners are compared by pixel value, not entry, so neighbouring entries that share a colour
    // give one fill of the whole cell.
    if (ca == Entry(SurfaceK(B)) && ca == Entry(SurfaceK(C)) && ca == Entry(SurfaceK(D)))
      return Fill(X0, Y0, X0 + dX, Y0 + dY, ca);
    // There is one sub-cell per pixel the cell spans, capped at N and at least 1. On the default
    // plot with NX = 6, dx = 0.4 spans about 11 pixels, so nx is 11 even though N is 83.
    const int nx = std::max(1, std::min(N, std::abs(Cx(X0) - Cx(X0 + dX))));
    const int ny = std::max(1, std::min(N, std::abs(Cy(Y0) - Cy(Y0 + dY))));
    for (int u = 0; u < nx; ++u) {
      // The bottom edge runs from A to D and the top edge from B to C. Each sub-cell takes the
      // value at its lower-left corner, and later fills overwrite shared border pixels.
      const double zb = A + (D - A) / nx * u, zt = B + (C - B) / nx * u, xs = X0 + dX / nx * u;
      for (int v = 0; v < ny; ++v) {
        const double z = zb + (zt - zb) / ny * v, ys = Y0 + dY / ny * v;
        Fill(xs, ys, xs + dX / nx, ys + dY / ny, Entry(SurfaceK(z)));
      }
    }
  }
  void Dot(double x, double y, double L, bool mono) {
    // A level's colour is round((L - Lo) * S / (Hi - Lo)), held into 1..S by Entry; monochrome
    // dots always use entry 1.
    Set(Cx(x), Cy(y), mono ? Entry(1) : Entry(std::llrint((L - Lo) * S() / (Hi - Lo))));
  }
  void Dots(double A, double B, double C, double D, double X0, double Y0, double dX, double dY, int N, bool mono) {
    // There are n = round((Hi - Lo) / Dist) levels, starting at Lo itself and never reaching Hi.
    // Over -1..1 with Dist = 0.1 that gives 20 levels, -1.0 to 0.9.
    const long long n = std::llrint((Hi - Lo) / Dist);
    // A non-positive or NaN Dist returns before n is used, as does a reversed range that gives n
    // <= 0.
    if (!(Dist > 0) || n <= 0) return;
    // There are N vertical lines, u < N, each scanned from bottom to top. The strict test drops
    // levels equal to an edge value and never divides by zt - zb = 0.
    for (int u = 0; u < N; ++u) {
      const double zb = A + (D - A) / N * u, zt = B + (C - B) / N * u, xs = X0 + dX / N * u;
      for (long long k = 1; k <= n; ++k) {
        const double L = Lo + static_cast<double>(k - 1) * Dist;
        if (std::min(zb, zt) < L && L < std::max(zb, zt)) Dot(xs, Y0 + (L - zb) / (zt - zb) * dY, L, mono);
      }
    }
    // Horizontal lines run v = 0..N inclusive, so the cell's top edge is scanned too.
    for (int v = 0; v <= N; ++v) {
      const double zl = A + (B - A) / N * v, zr = D + (C - D) / N * v, ys = Y0 + dY / N * v;
      for (long long k = 1; k <= n; ++k) {
        const double L = Lo + static_cast<double>(k - 1) * Dist;
        if (std::min(zl, zr) < L && L < std::max(zl, zr)) Dot(X0 + (L - zl) / (zr - zl) * dX, ys, L, mono);
      }
    }
  }
};

void ReferencePasses(TBitmap& b, const TPlotMapping& m, const TPivotGrid& g, const TSurfaceStyle& st,
                     const TColorArray& maskColors) {
  TRef r{m, b, {st.Colors.begin(), st.Colors.end()}, st.IsoLow, st.IsoHigh, st.IsoDist};
  // This is the sub-cell cap: 500/NX while 5 * NX <= 500, otherwise 5. For example, NX = 6 gives
  // 83, NX = 41 gives 12 and NX = 120 gives 5.
  const int N = 5 * g.NX <= 500 ? 500 / g.NX : 5;
  const double dx = (g.XHigh - g.XLow) / (g.NX - 1), dy = (g.YHigh - g.YLow) / (g.NY - 1);
  auto z = [&](int i, int j) { return g.ZAt(i, j); };
  // The average always includes the pivot itself and adds only neighbours whose mask is 0.
  auto mean = [&](int i, int j, std::initializer_list<std::pair<int, int>> nb) {
    double s = z(i, j);
    int n = 1;
    for (auto [a, c] : nb)
      if (g.MaskAt(a, c) == 0) s += z(a, c), ++n;
    return s / n;
  };
  for (int i = 1; i <= g.NX; ++i)
    for (int j = 1; j <= g.NY; ++j) {
      const int mk = g.MaskAt(i, j);
      // Pivots masked 1..254 get no surface; those masked 255 get one that the mask pass later
      // inverts.
      if (mk != 0 && mk != 255) continue;
      const double x = (g.XHigh - g.XLow) * (i - 1) / (g.NX - 1) + g.XLow;
      const double y = (g.YHigh - g.YLow) * (j - 1) / (g.NY - 1) + g.YLow;
      if (st.Mode == M::cpmColorSurfNoIp || st.Mode == M::cpmColorSurfNoIpTransp) {
        long long k = 0;
        // Unlike SurfaceK, the test here is z >= IsoLow, so z = IsoLow gives k = 0, as do values
        // below the range and NaN; k is capped at S.
        if (z(i, j) >= st.IsoLow) k = static_cast<long long>(std::fmin(std::nearbyint((z(i, j) - r.Lo) / (r.Hi - r.Lo) * r.S()), r.S()));
        // The transparent variant leaves cells with k = 0 at their background.
        if (st.Mode == M::cpmColorSurfNoIpTransp && k == 0) continue;
        r.Fill(x - dx / 2, y - dy / 2, x + dx / 2, y + dy / 2, r.Entry(k));
        continue;
      }
      // Each corner value is the mean of the four pivots around that corner, skipping masked
      // neighbours.
      const double A = mean(i, j, {{i - 1, j}, {i - 1, j - 1}, {i, j - 1}});
      const double B = mean(i, j, {{i - 1, j}, {i - 1, j + 1}, {i, j + 1}});
      const double C = mean(i, j, {{i, j + 1}, {i + 1, j + 1}, {i + 1, j}});
      const double D = mean(i, j, {{i, j - 1}, {i + 1, j - 1}, {i + 1, j}});
      if (st.Mode == M::cpmColorSurface)
        r.Surface(A, B, C, D, x - dx / 2, y - dy / 2, dx, dy, N);
      else
        r.Dots(A, B, C, D, x - dx / 2, y - dy / 2, dx, dy, N, st.Mode == M::cpmMonoDots);
    }
  // Mask rasters, painted with a plain loop and combined channel by channel.
  std::vector<std::uint32_t> andR(b.Width() * static_cast<std::size_t>(b.Height()), 0xFFFFFF), orR(andR.size(), 0),
      xorR(andR.size(), 0);
  // box fills an inclusive rectangle whatever the order of its corners, and skips pixels outside
  // the bitmap.
  auto box = [&](std::vector<std::uint32_t>& ras, int x1, int y1, int x2, int y2, std::uint32_t p) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
      for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
        if (x >= 0 && y >= 0 && x < b.Width() && y < b.Height()) ras[static_cast<std::size_t>(y * b.Width() + x)] = p;
  };
  // Unlike Cx and Cy, these positions are not clamped, so a mask box at the plot edge is clipped
  // rather than squeezed onto the border.
  auto px = [&](double x) { return TRef::Pix(m.X.k * x + m.X.d) - m.MarginLeft; };
  auto py = [&](double y) { return TRef::Pix(m.Y.k * y + m.Y.d) - m.MarginTop; };
  for (int i = 1; i <= g.NX; ++i)
    for (int j = 1; j <= g.NY; ++j) {
      const int mk = g.MaskAt(i, j);
      // Masks 0 and 1 get no box; 255 inverts the pixels, and any other value replaces them with
      // its mask colour.
      if (mk < 2) continue;
      const double x = g.X(i), y = g.Y(j);
      const int x1 = px(x - dx / 2), y1 = py(y - dy / 2), x2 = px(x + dx / 2), y2 = py(y + dy / 2);
      if (mk == 255) {
        box(xorR, x1, y1, x2, y2, 0xFFFFFF);
      } else {
        box(andR, x1, y1, x2, y2, 0);
        box(orR, x1, y1, x2, y2, ColorToPixel(maskColors.GetColor(mk)));
      }
    }
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const std::size_t k = static_cast<std::size_t>(y * b.Width() + x);
      std::uint32_t& p = b.ScanLine(y)[x];
      // Clearing with the AND raster and painting with the OR raster gives the mask colour; the
      // XOR then inverts the RGB bits, so the background 0xABCDEF under a 255 mask becomes
      // 0x543210.
      p = ((p & andR[k]) | orR[k]) ^ xorR[k];
    }
}

// A small colour array whose entries are all distinct, so any wrong entry shows.
std::unique_ptr<TColorArray> Rainbow(int size) {
  auto a = std::make_unique<TColorArray>();
  a->SetSize(size);
  a->FillGradient(0, {0x102030, 0xFF0000, 0x00FF00, 0x0000FF, 0xF0F0F0});
  return a;
}

// "" when equal, else the first differing pixel.
std::string FirstDifference(const TBitmap& a, const TBitmap& b) {
  // Sizes are checked first, so the pixel loop never reads past the smaller bitmap.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.ScanLine(y)[x] != b.ScanLine(y)[x])
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
               std::to_string(a.ScanLine(y)[x]) + " instead of " + std::to_string(b.ScanLine(y)[x]);
  return "";
}

// A background distinct from zero, so pixels that neither version paints are compared as well.
constexpr std::uint32_t Background = 0x00ABCDEF;

struct TCase {
  const char* Name;
  M Mode;
  std::function<double(double, double)> F;
  double Lo = -1.0, Hi = 1.0, Dist = 0.1;
  int NX = 6, NY = 5;
  std::vector<std::tuple<int, int, std::uint8_t>> Masks = {};
  TPlotGeometry Geo = {};
};

// On the default plot this reaches 1.3 at (1, 0), above IsoHigh, and -1.0225 near (-0.15, ±1),
// below IsoLow, so both saturating ends are exercised.
double Saddle(double x, double y) { return x * x - y * y + 0.3 * x; }

std::vector<TCase> Cases() {
  std::vector<TCase> c;
  const M modes[] = {M::cpmColorSurface, M::cpmColorSurfNoIp, M::cpmColorSurfNoIpTransp, M::cpmDots, M::cpmMonoDots};
  TPlotGeometry reversed;
  reversed.XLow = 2.0;
  reversed.XHigh = -3.0;
  TPlotGeometry flat;  // plot area of no height
  // With H = 8 the span is -3 rows, so the raster has Height 0.
  flat.H = flat.MT + flat.MB - 3;
  TPlotGeometry big;
  big.W = 260;
  big.H = 190;
  for (M m : modes) {
    c.push_back({"saddle", m, Saddle});
    c.push_back({"all below IsoLow", m, [](double, double) { return -7.0; }});
    c.push_back({"all at IsoLow", m, [](double, double) { return -1.0; }});
    c.push_back({"far above IsoHigh", m, [](double x, double) { return 1e300 * (x + 2); }});
    // Mask 1 only suppresses the surface, 14 paints entry 14 of the mask colours, 255 inverts, and
    // 2 sits on the last pivot corner.
    c.push_back({"masks 1, 14, 255, 2", m, Saddle, -1, 1, 0.1, 7, 6, {{4, 3, 1}, {2, 2, 14}, {5, 4, 255}, {7, 6, 2}}});
    c.push_back({"reversed x range", m, Saddle, -0.5, 0.8, 0.07, 5, 4, {}, reversed});
    // A negative Dist: the dot modes paint nothing.
    c.push_back({"reversed iso range", m, Saddle, 0.8, -0.5, -0.07});
    c.push_back({"no plot height", m, Saddle, -1, 1, 0.1, 6, 5, {}, flat});
    c.push_back({"many pivots", m, Saddle, -1, 1, 0.1, 41, 29, {{20, 14, 255}, {3, 9, 40}}, big});
    // With NX = 2 the cap is 250, while a cell spans 246 pixels, so nx follows the pixel count.
    c.push_back({"few pivots on a large plot", m, Saddle, -1, 1, 0.25, 2, 3, {}, big});
    // NaN for x < -0.5, infinity for y > 0.4, otherwise x; corner means that mix these become NaN
    // or infinite.
    c.push_back({"non-finite values", m, [](double x, double y) {
                   return x < -0.5 ? std::numeric_limits<double>::quiet_NaN()
                                   : y > 0.4 ? std::numeric_limits<double>::infinity() : x;
                 }});
  }
  // Levels far denser than the pixels of a scan line: every dot still lands where the level loop
  // puts it, the last level on a pixel showing.
  TPlotGeometry wide;
  wide.W = 314;
  wide.H = 241;
  wide.XLow = wide.YLow = -5.2;
  wide.XHigh = wide.YHigh = 5.2;
  for (M m : {M::cpmDots, M::cpmMonoDots})
    c.push_back({"dense levels", m, [](double x, double y) { return x / 5.2 + y / 50; }, -1, 1, 0.001, 42, 46, {}, wide});
  return c;
}

TEST(ContourSurface, PassesMatchPerSubCellReference) {
  // Every entry its own colour, and a banded gradient whose neighbouring entries share colours
  // (cells whose corners differ in entry but not in colour are one fill).
  for (int steps : {0, 6}) {
    auto colors = Rainbow(97);
    colors->FillGradient(steps, {0x102030, 0xFF0000, 0x00FF00, 0x0000FF, 0xF0F0F0});
    TColorArray maskColors;
    maskColors.SetSize(255);
    maskColors.FillGradient(0, {0x000000, 0xFF0000, 0x008000, 0x0000FF});
    // Entry 14 is set to red for the mask-14 case.
    maskColors.SetColor(14, 0xFF0000);
    for (const TCase& k : Cases()) {
      SCOPED_TRACE(std::string(k.Name) + ", gradient steps " + std::to_string(steps) + ", mode " + std::to_string(static_cast<int>(k.Mode)));
      TGridData g(k.NX, k.NY, k.Geo, k.F);
      for (auto [i, j, mk] : k.Masks) g.Mask[g.Idx(i, j)] = mk;
      const TPlotMapping m = k.Geo.Mapping();
      TSurfaceStyle st{k.Mode, colors->Colors(), k.Lo, k.Hi, k.Dist};
      TBitmap got(m.Width, m.Height), want(m.Width, m.Height);
      // Both bitmaps start at the background, so only painted pixels can differ.
      std::fill(got.Bits(), got.Bits() + m.Width * m.Height, Background);
      want = got;
      std::vector<int> progress;
      const contour::TProgressFn report = [&](int p) {
        progress.push_back(p);
        return true;
      };
      EXPECT_TRUE(contour::SurfacePass(got, m, g.View(k.Geo), st, report));
      EXPECT_TRUE(contour::MaskPass(got, m, g.View(k.Geo), maskColors, report));
      // With no rows, Cy's clamp range would be empty, so the reference is not run.
      if (m.Height > 0) ReferencePasses(want, m, g.View(k.Geo), st, maskColors);
      ASSERT_EQ(FirstDifference(got, want), "");
      // NX progress reports are expected from each of the two passes, the last one being 100.
      EXPECT_EQ(progress.size(), static_cast<std::size_t>(2 * k.NX));
      EXPECT_EQ(progress.back(), 100);
    }
  }
}

TEST(ContourSurface, SurfaceOnExactHalvesOfAnInexactRange) {
  // Iso range 3 and 96 entries: pivot values are multiples of 3/64, so corner means and many
  // sub-cells land exactly on halves of an entry, where only the division the mapping is written
  // with (not a multiplication by 1/3) and rounding half to even give the right entry.
  TPlotGeometry big;
  big.W = 260;
  big.H = 190;
  TGridData g(41, 29, big, [](double x, double y) {
    return -1.0 + 3.0 / 64 * (2 * std::floor(6 * x + 4 * std::floor(3 * y)) + 1);
  });
  auto colors = Rainbow(96);
  const TPlotMapping m = big.Mapping();
  const TSurfaceStyle st{M::cpmColorSurface, colors->Colors(), -1.0, 2.0, 0.1};
  TBitmap got(m.Width, m.Height), want(m.Width, m.Height);
  contour::SurfacePass(got, m, g.View(big), st, {});
  TColorArray noMasks;
  ReferencePasses(want, m, g.View(big), st, noMasks);
  EXPECT_EQ(FirstDifference(got, want), "");
}

TEST(ContourSurface, ColourMappingsRoundHalfEvenAndSaturate) {
  // S = 256 over 0..1, so that the halves are exact binary fractions.
  struct {
    double z;
    int surface, cell;
  } const rows[] = {
      {-3.0, 1, 0},               // below the range: entry 1, no cell
      {0.0, 1, 0},                // at IsoLow: strict test gives entry 1, non-strict k = 0
      {0.5 / 256, 0, 0},          // q = 0.5 -> 0 (even), read as entry 1
      {1.5 / 256, 2, 2},          // q = 1.5 -> 2 (even)
      {198.5 / 256, 198, 198},    // q = 198.5 -> 198
      {1.0, 256, 256},            // at IsoHigh: entry S
      {1e300, 256, 256},          // far above: saturates
      {std::nan(""), 1, 0},       // no value: entry 1, no cell
  };
  for (const auto& r : rows) {
    EXPECT_EQ(contour::SurfaceColorIndex(r.z, 0.0, 1.0, 256), r.surface) << r.z;
    EXPECT_EQ(contour::CellColorIndex(r.z, 0.0, 1.0, 256), r.cell) << r.z;
  }
  EXPECT_EQ(contour::LevelColorIndex(-1.0, -1.0, 1.0, 200), 1);   // 0 held to 1
  EXPECT_EQ(contour::LevelColorIndex(0.9, -1.0, 1.0, 200), 190);
  EXPECT_EQ(contour::LevelColorIndex(7.0, -1.0, 1.0, 200), 200);  // held to S

  // The demonstration's gradient: 1.5 is pure white at entry 500, 1.0 a light blue at 250.
  TColorArray demo;
  demo.FillGradient(64, {0xFF0000, 0xFFFFFF, 0x0000FF});
  EXPECT_EQ(contour::SurfaceColorIndex(1.5, 0.5, 2.5, 1000), 500);
  EXPECT_EQ(demo.GetColor(500), 0xFFFFFFu);
  EXPECT_EQ(contour::SurfaceColorIndex(1.0, 0.5, 2.5, 1000), 250);
  EXPECT_EQ(demo.GetColor(250), demo.GetColor(249));
  EXPECT_NE(demo.GetColor(250), 0xFF0000u);
}

TEST(ContourSurface, PlaneShowsNineteenDottedLinesInLevelColours) {
  TPlotGeometry geo;
  // Here X.k = 100 and X.d = 109, so level L falls on column 100 + 100L after the margin: -0.9 on
  // column 10 and 0.9 on column 190.
  geo.W = 214;  // 200 pixels over -1..1: levels fall on whole pixels
  geo.H = 111;
  TGridData g(21, 9, geo, [](double x, double) { return x; });
  const TPlotMapping m = geo.Mapping();
  const auto colors = Rainbow(200);
  TBitmap b(m.Width, m.Height);
  contour::SurfacePass(b, m, g.View(geo), {M::cpmDots, colors->Colors(), -1.0, 1.0, 0.1}, {});
  std::set<int> columns;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.ScanLine(y)[x] != 0) {
        columns.insert(x);
        // Column 100 + 100 L shows level L in its own colour (entry round((L + 1) * 100)).
        EXPECT_EQ(b.ScanLine(y)[x], ColorToPixel(colors->GetColor(x)));
      }
  EXPECT_EQ(columns.size(), 19u);
  EXPECT_EQ(*columns.begin(), 10);    // level -0.9; -1.0 lies on the range limit
  EXPECT_EQ(*columns.rbegin(), 190);  // level 0.9
}

TEST(ContourSurface, AbsurdLevelSpacingStaysBounded) {
  TPlotGeometry geo;
  TGridData g(6, 5, geo, Saddle);
  const TPlotMapping m = geo.Mapping();
  const auto colors = Rainbow(50);
  TBitmap b(m.Width, m.Height);
  // 2e299 levels, or none at all: the pass returns promptly either way.
  contour::SurfacePass(b, m, g.View(geo), {M::cpmDots, colors->Colors(), -1e300, 1e300, 1e-299}, {});
  TBitmap none(m.Width, m.Height);
  // Zero, negative and NaN spacing each draw no dots, so the bitmap stays equal to a fresh one.
  for (double d : {0.0, -0.1, std::nan("")})
    contour::SurfacePass(none, m, g.View(geo), {M::cpmMonoDots, colors->Colors(), -1.0, 1.0, d}, {});
  EXPECT_EQ(none, TBitmap(m.Width, m.Height));
}

}  // namespace
}  // namespace zyl
