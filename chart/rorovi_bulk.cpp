// Drawing the bulk items (ikPolyline, ikMarks): their points as the single items they stand for,
// with the work of a paint in proportion to the pixels wherever that gives the same picture.
//
// Lines. The pixels of a line are the union of its segments, each covering its start pixel and
// not its end pixel. Consecutive points in one pixel column are joined by vertical segments that
// together cover one run of rows: every row from the lowest to the highest point of the column,
// except where the column ends in points on a row of their own beyond the others (the last
// segment excludes its end). Such a column run is put out as at most five points that cover
// exactly those rows: its first, its lowest and highest before its trailing repeats, the last
// before them, and its last; the segments into and out of the column are drawn as they are. A
// wide pen puts one square tip on each pixel of the thin line, so the same holds for every width.
// Only a solid line in copy mode is a plain union of pixels: dashed lines (a pattern along the
// segments) and xor (a pixel drawn twice is undone) draw every point.
//
// A line whose x is finite and never decreases also leaves out what lies beyond the left and
// right of the chart area (a segment between two points beyond one side covers nothing visible),
// finds each pixel column's points by binary search and their rows from the y extremes of blocks
// of points (TPointColumns::YLevels), so a paint costs O(columns * log N) for N points.
//
// Marks. The marks of one bulk item are one shape in one pen and brush: a mark whose centre pixel
// the item has already drawn covers the same pixels again and is left out, where the shape is a
// cached stamp that leaves the canvas's pen and brush as it found them. The centres found are
// kept for their mapping, so a repaint with the same ranges draws only them.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "chart/rorovi.hpp"
#include "chart/rorovi_detail.hpp"

namespace zyl {

using rorovi_detail::AreaPixel;
using rorovi_detail::TAxisMap;

namespace {

using TYBlock = TPointColumns::TYBlock;

constexpr int BlockShift = 5;  // level-0 blocks of 32 points
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TYBlock Join(TYBlock a, TYBlock b) {
  if (std::isnan(a.Lo) || std::isnan(b.Lo)) return {NaN, NaN};
  return {std::min(a.Lo, b.Lo), std::max(a.Hi, b.Hi)};
}

// Two doubles side by side: the loops below go two at a time, in plain vector arithmetic the
// compiler keeps in registers. A comparison with a value that is not a number is false, so
// "v < lo ? v : lo" passes it over; v - v is 0 exactly when v is finite.
using TVec = double __attribute__((vector_size(2 * sizeof(double))));
using TMask = long long __attribute__((vector_size(2 * sizeof(long long))));
TVec Load(const double* p) {
  TVec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
bool None(TMask m) { return (m[0] | m[1]) == 0; }

// Whether X[From..To) is finite and never decreases: no difference to the value before is
// negative (for finite values the difference has the sign of their order).
bool Ascending(const double* X, std::size_t From, std::size_t To) {
  TVec step = TVec{} + 0.0;
  TMask bad = TMask{} + static_cast<long long>(X[From] - X[From] != 0);
  std::size_t i = From + 1;
  for (; i + 2 <= To; i += 2) {
    const TVec v = Load(X + i), d = v - Load(X + i - 1);
    step = d < step ? d : step;
    bad |= v - v != 0;
  }
  bool ok = None(bad) && step[0] >= 0 && step[1] >= 0;
  for (; i < To; ++i) ok &= (X[i] - X[i] == 0) & (X[i] >= X[i - 1]);
  return ok;
}

// Widens B by Y[From..To); NaN both when one of them is not finite.
void Widen(TYBlock& B, const double* Y, std::size_t From, std::size_t To) {
  TVec lo = TVec{} + B.Lo, hi = TVec{} + B.Hi;
  TMask bad{};
  std::size_t i = From;
  for (; i + 2 <= To; i += 2) {
    const TVec v = Load(Y + i);
    lo = v < lo ? v : lo, hi = v > hi ? v : hi;
    bad |= v - v != 0;
  }
  bool finite = None(bad);
  double l = std::min(lo[0], lo[1]), h = std::max(hi[0], hi[1]);
  for (; i < To; ++i) l = std::min(l, Y[i]), h = std::max(h, Y[i]), finite &= Y[i] - Y[i] == 0;
  B = finite ? TYBlock{l, h} : TYBlock{NaN, NaN};
}

// Widens Lo..Hi by the finite ones of V[0..N). Values that are not numbers drop out of the
// comparisons by themselves; an infinite one shows in the result, and only then are the values
// looked at again, the infinities left out.
void FiniteExtent(const double* V, std::size_t N, double& Lo, double& Hi) {
  constexpr double Inf = std::numeric_limits<double>::infinity();
  TVec lo = TVec{} + Lo, hi = TVec{} + Hi;
  std::size_t i = 0;
  for (; i + 2 <= N; i += 2) {
    const TVec v = Load(V + i);
    lo = v < lo ? v : lo, hi = v > hi ? v : hi;
  }
  double l = std::min(lo[0], lo[1]), h = std::max(hi[0], hi[1]);
  for (; i < N; ++i) l = V[i] < l ? V[i] : l, h = V[i] > h ? V[i] : h;
  if (l == -Inf || h == Inf) {
    l = Lo, h = Hi;
    for (i = 0; i < N; ++i)
      if (V[i] - V[i] == 0) l = std::min(l, V[i]), h = std::max(h, V[i]);
  }
  Lo = l, Hi = h;
}

// A map that keeps the order of finite values (an extended product and sum, rounded): true for
// finite factors, which every drawable range gives.
bool Monotone(const TAxisMap& m) { return std::isfinite(m.K) && std::isfinite(m.D); }

bool Dashed(const TPen& p) {
  return p.Width <= 1 && p.Style != TPenStyle::psSolid && p.Style != TPenStyle::psClear &&
         p.Style != TPenStyle::psInsideFrame;
}

// Points collected for the polyline and handed over a block at a time.
template <class F>
class TPointSink {
public:
  explicit TPointSink(F Flush) : FFlush(Flush) {}
  void Put(int x, int y) {
    FPixel[FCount++] = x;
    FPixel[FCount++] = y;
    if (FCount == Size) Flush();
  }
  void Flush() {
    if (FCount > 0) FFlush(FPixel.data(), FCount / 2);
    FCount = 0;
  }

private:
  static constexpr int Size = 512;
  F FFlush;
  std::array<int, Size> FPixel;
  int FCount = 0;
};

// The column run of a stream of pixels: First, and while the column holds points on other rows,
// Lo..Hi and Before describe the points up to the last before the trailing repeats of Last.
struct TColumnRun {
  int X = 0, First = 0, Lo = INT_MAX, Hi = INT_MIN, Before = 0, Last = 0;
  bool Open = false;

  template <class S>
  void Add(int x, int y, S& Out) {
    if (Open && x == X) {
      // Without branches: whether a point repeats the one before is as good as random.
      const bool moved = y != Last;
      Lo = moved ? std::min(Lo, Last) : Lo;
      Hi = moved ? std::max(Hi, Last) : Hi;
      Before = moved ? Last : Before;
      Last = y;
      return;
    }
    Close(Out);
    *this = TColumnRun{x, y, INT_MAX, INT_MIN, y, y, true};
  }
  template <class S>
  void Close(S& Out) const {
    if (!Open) return;
    Out.Put(X, First);
    if (Lo <= Hi) Out.Put(X, Lo), Out.Put(X, Hi), Out.Put(X, Before);
    Out.Put(X, Last);
  }
};

// The item pixel rows of a line's y, and what the block extremes tell about a range of points:
// a block of finite values maps onto rows between those of its extremes (the map keeps order).
class TRows {
public:
  TRows(const TPointColumns& Col, const TAxisMap& Map, int Margin)
      : FY(Col.Y.data()), FN(Col.Count()), FLevels(Col.YLevels), FMap(Map), FMargin(Margin) {}

  [[nodiscard]] int Row(double y) const { return AreaPixel(FMap.Pixel(y), FMargin); }
  [[nodiscard]] int At(std::size_t i) const { return Row(FY[i]); }

  // The lowest and highest row of points A..B.
  void Span(std::size_t A, std::size_t B, int& Lo, int& Hi) const {
    Lo = INT_MAX, Hi = INT_MIN;
    Span(Top(), 0, A, B, Lo, Hi);
  }
  // The last of points A..B whose row is not Row; false when there is none.
  bool LastOther(std::size_t A, std::size_t B, int Row, std::size_t& At) const {
    return LastOther(Top(), 0, A, B, Row, At);
  }

private:
  [[nodiscard]] std::size_t Top() const { return FLevels.size() - 1; }
  [[nodiscard]] std::size_t First(std::size_t L, std::size_t k) const { return k << (BlockShift + L); }
  [[nodiscard]] std::size_t Last(std::size_t L, std::size_t k) const {
    return std::min(FN, (k + 1) << (BlockShift + L)) - 1;
  }

  void Span(std::size_t L, std::size_t k, std::size_t A, std::size_t B, int& Lo, int& Hi) const {
    const std::size_t s = First(L, k);
    if (B < s || A > Last(L, k)) return;
    const std::size_t e = Last(L, k);
    const TYBlock& b = FLevels[L][k];
    if (A <= s && e <= B && !std::isnan(b.Lo)) return Add(b.Lo, b.Hi, Lo, Hi);
    if (L > 0) {
      Span(L - 1, 2 * k, A, B, Lo, Hi);
      return Span(L - 1, 2 * k + 1, A, B, Lo, Hi);
    }
    const std::size_t from = std::max(A, s), to = std::min(B, e);
    double lo = FY[from], hi = lo;
    bool finite = true;
    for (std::size_t i = from; i <= to; ++i) {
      lo = std::min(lo, FY[i]), hi = std::max(hi, FY[i]);
      finite &= FY[i] - FY[i] == 0;
    }
    if (finite) return Add(lo, hi, Lo, Hi);
    for (std::size_t i = from; i <= to; ++i) Lo = std::min(Lo, At(i)), Hi = std::max(Hi, At(i));
  }
  void Add(double a, double b, int& Lo, int& Hi) const {
    const int ra = Row(a), rb = Row(b);
    Lo = std::min({Lo, ra, rb}), Hi = std::max({Hi, ra, rb});
  }

  bool LastOther(std::size_t L, std::size_t k, std::size_t A, std::size_t B, int Row_, std::size_t& At_) const {
    const std::size_t s = First(L, k);
    if (B < s || A > Last(L, k)) return false;
    const std::size_t e = Last(L, k);
    const TYBlock& b = FLevels[L][k];
    if (A <= s && e <= B && !std::isnan(b.Lo) && Row(b.Lo) == Row_ && Row(b.Hi) == Row_) return false;
    if (L > 0) return LastOther(L - 1, 2 * k + 1, A, B, Row_, At_) || LastOther(L - 1, 2 * k, A, B, Row_, At_);
    for (std::size_t i = std::min(B, e) + 1; i-- > std::max(A, s);)
      if (At(i) != Row_) {
        At_ = i;
        return true;
      }
    return false;
  }

  const double* FY;
  std::size_t FN;
  const std::vector<std::vector<TYBlock>>& FLevels;
  const TAxisMap& FMap;
  int FMargin;
};

}  // namespace

// ---- The summary of a line's points -------------------------------------------------------------

// Points are taken a piece at a time: both columns' share of the piece stays in the core's cache
// from the copy to the last pass over it.
constexpr std::size_t PieceSize = 8192;

void TPointColumns::Append(std::span<const double> NewX, std::span<const double> NewY, bool Lines) {
  const std::size_t old = Count(), n = std::min(NewX.size(), NewY.size());
  if (Lines) ReserveSummary(old + n);
  for (std::size_t done = 0; done < n; done += PieceSize) {
    const std::size_t m = std::min(PieceSize, n - done);
    X.Append(NewX.subspan(done, m));
    Y.Append(NewY.subspan(done, m));
    Update(old + done, old + done + m, Lines);
  }
}

void TPointColumns::Extend(std::size_t Old, bool Lines) {
  if (Lines) ReserveSummary(Count());
  for (std::size_t from = Old; from < Count(); from += PieceSize) Update(from, std::min(Count(), from + PieceSize), Lines);
}

// Room in every level of the summary for N points, growing geometrically; without it the
// summary is dropped.
void TPointColumns::ReserveSummary(std::size_t N) {
  if (!SortedX || N == 0) return;
  try {
    std::size_t size = ((N - 1) >> BlockShift) + 1, levels = 1;
    for (std::size_t s = size; s > 1; s = (s + 1) / 2) ++levels;
    if (YLevels.size() < levels) YLevels.resize(levels);
    for (std::vector<TYBlock>& level : YLevels) {
      if (size > level.capacity()) level.reserve(std::max(size, level.capacity() + level.capacity() / 2));
      size = (size + 1) / 2;
    }
  } catch (const std::bad_alloc&) {
    SortedX = false;
    YLevels = {};
  }
}

// Points From..To (the last ones in the columns, room for them in the summary reserved).
void TPointColumns::Update(std::size_t From, std::size_t To, bool Lines) {
  bool ascending = Lines && SortedX;
  // Pieces of lines from From on; the first goes on from point From - 1 unless a line starts at
  // From. While each rises, its ends hold its x extremes.
  auto next = std::lower_bound(Breaks.begin(), Breaks.end(), From);
  ascending = ascending && (From == 0 || (next != Breaks.end() && *next == From) || X[From - 1] <= X[From]);
  for (std::size_t from = From; ascending && from < To;) {
    while (next != Breaks.end() && *next <= from) ++next;
    const std::size_t to = next == Breaks.end() ? To : std::min(To, *next);
    ascending = Ascending(X.data(), from, to);
    if (ascending && to > from) XLow = std::min(XLow, X[from]), XHigh = std::max(XHigh, X[to - 1]);
    from = to;
  }
  if (!ascending) {
    if (Lines) SortedX = false, YLevels = {};
    FiniteExtent(X.data() + From, To - From, XLow, XHigh);
    FiniteExtent(Y.data() + From, To - From, YLow, YHigh);
    return;
  }
  // Within the capacity ReserveSummary made: nothing here allocates.
  std::vector<TYBlock>& blocks = YLevels[0];
  constexpr double Inf = std::numeric_limits<double>::infinity();
  blocks.resize(((To - 1) >> BlockShift) + 1, TYBlock{Inf, -Inf});
  // The blocks give the y extremes too, but for those holding a value that is not finite.
  for (std::size_t k = From >> BlockShift; k < blocks.size(); ++k) {
    const std::size_t from = std::max(From, k << BlockShift), to = std::min(To, (k + 1) << BlockShift);
    if (!std::isnan(blocks[k].Lo)) Widen(blocks[k], Y.data(), from, to);
    if (std::isnan(blocks[k].Lo))
      FiniteExtent(Y.data() + from, to - from, YLow, YHigh);
    else
      YLow = std::min(YLow, blocks[k].Lo), YHigh = std::max(YHigh, blocks[k].Hi);
  }
  for (std::size_t l = 1; l < YLevels.size() && YLevels[l - 1].size() > 1; ++l) {
    const std::vector<TYBlock>& below = YLevels[l - 1];
    std::vector<TYBlock>& level = YLevels[l];
    level.resize((below.size() + 1) / 2);
    for (std::size_t k = From >> (BlockShift + l); k < level.size(); ++k)
      level[k] = 2 * k + 1 < below.size() ? Join(below[2 * k], below[2 * k + 1]) : below[2 * k];
  }
}

// ---- Drawing ------------------------------------------------------------------------------------

// A bulk item's points drawn as the single items they stand for (ikMoveTo at each start of a line,
// ikDrawTo, ikMark). The first item of a line, and its second, go through RenderItem, which sets
// the renderer state as those items always did; the rest, whose state then matches, only map and
// draw their points. With an item event every point goes through the event and RenderItem; the
// columns are looked up again after each call (points added meanwhile wait for the next paint),
// and the pass stops when the handler changed the list otherwise.
bool TCustomROrovi::RenderBulk(TCanvas& c, const TRcItemContainer& List, int Index, bool IsAnnotation, bool Mono,
                               const TBeforeRenderCItemEvent& OnItem) {
  TrcChartItem single = List.Items[static_cast<std::size_t>(Index)];
  const TPointColumns* const col = List.ColumnsOf(single);
  if (col == nullptr) return true;
  const std::size_t n = col->Count(), column = static_cast<std::size_t>(single.Param2);
  const bool marks = single.ItemKind == ikMarks;
  single.Param2 = 0;
  // The end of the line that starts at point k (marks: all points).
  auto lineEnd = [&, b = std::size_t{0}](std::size_t k) mutable {
    if (marks) return n;
    const std::vector<std::size_t>& breaks = List.Columns[column].Breaks;
    while (b < breaks.size() && breaks[b] <= k) ++b;
    return b < breaks.size() ? std::min(n, breaks[b]) : n;
  };
  auto item = [&](std::size_t k, std::uint8_t Kind) {
    const TPointColumns& now = List.Columns[column];
    TrcChartItem it = single;
    it.ItemKind = Kind, it.X1 = now.X[k], it.Y1 = now.Y[k];
    return it;
  };
  if (OnItem) {
    const TRcItemContainer* const list = &List;
    const std::uint64_t stamp = List.Stamp.Value();
    for (std::size_t k = 0, end = 0; k < n; ++k) {
      const bool start = k == end;
      if (start) end = lineEnd(k);
      TrcChartItem copy = item(k, marks ? ikMark : start ? ikMoveTo : ikDrawTo);
      OnItem(this, copy, Index, IsAnnotation);
      const TRcItemContainer& now = ShownList(IsAnnotation);
      if (&now != list || now.Stamp.Value() != stamp) return false;
      RenderItem(c, copy, List.LongTexts, Index, IsAnnotation, Mono);
    }
    return true;
  }
  const int layer = std::clamp(single.Layer, 1, NumLayers);
  if (marks) {
    // A mark outside the range sets no colour: the marks go through RenderItem up to the first
    // one drawn.
    std::size_t j = 0;
    while (j < n) {
      const bool drawn = InLayerRange(layer, col->X[j], col->Y[j]);
      RenderItem(c, item(j++, ikMark), List.LongTexts, Index, IsAnnotation, Mono);
      if (drawn) break;
    }
    BulkMarks(c, List, List.Items[static_cast<std::size_t>(Index)], j);
    return true;
  }
  for (std::size_t k = 0; k < n;) {
    const std::size_t end = lineEnd(k);
    RenderItem(c, item(k, ikMoveTo), List.LongTexts, Index, IsAnnotation, Mono);
    if (k + 1 < end) {
      RenderItem(c, item(k + 1, ikDrawTo), List.LongTexts, Index, IsAnnotation, Mono);
      BulkLine(c, *col, k + 1, end - 1, layer);
    }
    k = end;
  }
  return true;
}

void TCustomROrovi::BulkLine(TCanvas& c, const TPointColumns& Col, std::size_t From, std::size_t To, int Layer) {
  if (To <= From) return;
  const auto l = static_cast<std::size_t>(Layer - 1);
  const bool linear = !FScaleX[l]->FLogarithmic && !FScaleY[l]->FLogarithmic;
  const TAxisMap mapX(FFactors[l].kx, FFactors[l].dx), mapY(FFactors[l].ky, FFactors[l].dy);
  const double* const X = Col.X.data();
  const double* const Y = Col.Y.data();
  if (c.Pen.Mode != TPenMode::pmCopy || Dashed(c.Pen)) {
    if (!linear) {
      for (std::size_t j = From + 1; j <= To; ++j) PolyPoint(c, ItemPoint(Layer, X[j], Y[j], false, false));
      return;
    }
    constexpr std::size_t Chunk = 1 << 20;
    for (std::size_t j = From + 1; j <= To; j += Chunk)
      DrawToPoints(c, X + j, Y + j, 1, static_cast<int>(std::min(Chunk, To + 1 - j)), mapX, mapY);
    return;
  }
  TPointSink sink([&](const int* Pixel, int Count) { PolyPoints(c, Pixel, Count); });
  auto column = [&](std::size_t i) { return AreaPixel(mapX.Pixel(X[i]), FMarginLeft); };
  if (linear && Col.SortedX && !Col.YLevels.empty() && Monotone(mapX) && Monotone(mapY)) {
    SortedLine(c, Col, From, To, mapX, mapY, sink);
    sink.Flush();
    return;
  }
  TColumnRun run;
  if (linear) {
    run.Add(column(From), AreaPixel(mapY.Pixel(Y[From]), FMarginTop), sink);
    constexpr int Block = 64;
    const rorovi_detail::TPointMap map(mapX, mapY, FMarginLeft, FMarginTop);
    std::array<int, 2 * Block> pixel;
    for (std::size_t done = From + 1; done <= To; done += Block) {
      const int m = static_cast<int>(std::min<std::size_t>(Block, To + 1 - done));
      if (!map.AreaPixels(X + done, Y + done, 1, m, pixel.data()))
        for (int i = 0; i < m; ++i) {
          pixel[static_cast<std::size_t>(2 * i)] = column(done + static_cast<std::size_t>(i));
          pixel[static_cast<std::size_t>(2 * i + 1)] = AreaPixel(mapY.Pixel(Y[done + static_cast<std::size_t>(i)]), FMarginTop);
        }
      for (int i = 0; i < m; ++i) run.Add(pixel[static_cast<std::size_t>(2 * i)], pixel[static_cast<std::size_t>(2 * i + 1)], sink);
    }
  } else {
    for (std::size_t j = From; j <= To; ++j) {
      const TPoint p = ItemPoint(Layer, X[j], Y[j], false, false);
      run.Add(p.X, p.Y, sink);
    }
  }
  run.Close(sink);
  sink.Flush();
}

// Points From..To of a line whose x never decreases, From already the polyline's last point.
template <class S>
void TCustomROrovi::SortedLine(TCanvas& c, const TPointColumns& Col, std::size_t From, std::size_t To,
                               const TAxisMap& MapX, const TAxisMap& MapY, S& Sink) {
  const double* const X = Col.X.data();
  const TRows rows(Col, MapY, FMarginTop);
  // Columns oriented to grow with the index (a reversed axis maps growing x to falling columns).
  const int dir = MapX.K < 0 ? -1 : 1;
  auto column = [&](std::size_t i) { return AreaPixel(MapX.Pixel(X[i]), FMarginLeft); };
  auto oriented = [&](std::size_t i) { return dir * column(i); };
  // The columns whose pen tip reaches the bitmap: a pixel x of the thin line covers x - a ..
  // x - a + w - 1.
  const int w = std::max(c.Pen.Width, 1), a = (w - 1) / 2, right = c.Bitmap().Width() - 1 + a, left = a - w + 1;
  const int lo = dir > 0 ? left : -right, hi = dir > 0 ? right : -left;
  auto put = [&](std::size_t i) { Sink.Put(column(i), rows.At(i)); };
  // The last index in A..B whose oriented column is at most V, that of A being so. The search
  // starts where the points would cross into column V + 1 if x grew evenly from A to B (a line
  // sampled at even steps needs a probe or two), gallops from there and ends in a binary search:
  // O(log) probes however x is spread.
  auto lastAtMost = [&](std::size_t A, std::size_t B, int V) {
    std::size_t found = A, beyond = B + 1;
    const double edge = (dir * (V + 0.5) + FMarginLeft - MapX.d) / MapX.k;
    const double t = (edge - X[A]) / (X[B] - X[A]) * static_cast<double>(B - A);
    if (t >= 1) {  // false for a t that is not a number
      const std::size_t guess = t < static_cast<double>(B - A) ? A + static_cast<std::size_t>(t) : B;
      (oriented(guess) <= V ? found : beyond) = guess;
    }
    if (beyond > B) {
      for (std::size_t step = 1; step <= B - found; step *= 2) {
        if (oriented(found + step) > V) {
          beyond = found + step;
          break;
        }
        found += step;
      }
    } else {
      for (std::size_t step = 1; step < beyond - found; step *= 2) {
        if (oriented(beyond - step) <= V) {
          found = beyond - step;
          break;
        }
        beyond -= step;
      }
    }
    while (beyond - found > 1) {
      const std::size_t mid = found + (beyond - found) / 2;
      (oriented(mid) <= V ? found : beyond) = mid;
    }
    return found;
  };
  std::size_t i = From;
  if (oriented(From) < lo) {
    const std::size_t before = lastAtMost(From, To, lo - 1);
    put(before);
    i = before + 1;
  }
  while (i <= To) {
    const int v = oriented(i);
    if (v > hi) {
      put(i);
      put(To);
      return;
    }
    const std::size_t last = lastAtMost(i, To, v);
    const int x = dir * v;
    if (last - i < 4) {
      for (std::size_t k = i; k <= last; ++k) Sink.Put(x, rows.At(k));
    } else {
      const int first = rows.At(i), end = rows.At(last);
      Sink.Put(x, first);
      std::size_t before;
      if (rows.LastOther(i, last - 1, end, before)) {
        int top, bottom;
        rows.Span(i, before, top, bottom);
        Sink.Put(x, top), Sink.Put(x, bottom), Sink.Put(x, rows.At(before));
      }
      Sink.Put(x, end);
    }
    i = last + 1;
  }
}

// The centres of a bulk item's marks are kept for the mapping they were found with (see
// TMarkCentres); a repaint with that mapping draws them without visiting the points.
void TCustomROrovi::BulkMarks(TCanvas& c, const TRcItemContainer& List, const TrcChartItem& Item, std::size_t From) {
  const TPointColumns& col = *List.ColumnsOf(Item);
  const std::size_t n = col.Count();
  if (From >= n) return;
  const auto type = static_cast<std::uint8_t>(Item.MarkType);
  const int layer = std::clamp(Item.Layer, 1, NumLayers);
  const auto l = static_cast<std::size_t>(layer - 1);
  const TScaleProps &ax = *FScaleX[l], &ay = *FScaleY[l];
  const bool linear = !ax.FLogarithmic && !ay.FLogarithmic;
  const TAxisMap mapX(FFactors[l].kx, FFactors[l].dx), mapY(FFactors[l].ky, FFactors[l].dy);
  const double x0 = std::min(ax.FRangeLow, ax.FRangeHigh), x1 = std::max(ax.FRangeLow, ax.FRangeHigh);
  const double y0 = std::min(ay.FRangeLow, ay.FRangeHigh), y1 = std::max(ay.FRangeLow, ay.FRangeHigh);
  const double* const X = col.X.data();
  const double* const Y = col.Y.data();
  // F(k, centre, in range) for each of the points Begin.., in order, a block at a time.
  auto centres = [&](std::size_t Begin, auto&& F) {
    constexpr int Block = 64;
    const rorovi_detail::TPointMap map(mapX, mapY, FMarginLeft, FMarginTop);
    std::array<int, 2 * Block> pixel;
    for (std::size_t done = Begin; done < n; done += Block) {
      const int m = static_cast<int>(std::min<std::size_t>(Block, n - done));
      if (!linear || !map.AreaPixels(X + done, Y + done, 1, m, pixel.data()))
        for (int i = 0; i < m; ++i) {
          const std::size_t k = done + static_cast<std::size_t>(i);
          const TPoint p = linear ? TPoint{AreaPixel(mapX.Pixel(X[k]), FMarginLeft), AreaPixel(mapY.Pixel(Y[k]), FMarginTop)}
                                  : ItemPoint(layer, X[k], Y[k], false, false);
          pixel[static_cast<std::size_t>(2 * i)] = p.X, pixel[static_cast<std::size_t>(2 * i + 1)] = p.Y;
        }
      for (int i = 0; i < m; ++i) {
        const std::size_t k = done + static_cast<std::size_t>(i);
        const double x = X[k], y = Y[k];
        F(k, TPoint{pixel[static_cast<std::size_t>(2 * i)], pixel[static_cast<std::size_t>(2 * i + 1)]},
          (x >= x0) & (x <= x1) & (y >= y0) & (y <= y1));
      }
    }
  };
  // Thinning decides by its own grid; otherwise a stamp that leaves pen and brush unchanged draws
  // the same pixels about every centre. A few marks are drawn as they come: keeping their
  // centres would cost more than it saves.
  constexpr std::size_t FewMarks = 256;
  TMarkStamp* const stamp = FAvoidDuplicateMarks ? nullptr : Stamp(c, type);
  if (stamp == nullptr || stamp->PenAfter != stamp->Pen || stamp->BrushAfter != stamp->Brush || n - From < FewMarks) {
    centres(From, [&](std::size_t, TPoint p, bool In) {
      if (In) ThinnedMark(c, type, p);
    });
    return;
  }
  const int W = c.Bitmap().Width(), H = c.Bitmap().Height();
  const auto pixels = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
  const TMarkCentresKey key{List.Stamp.Value(), Item.Param2, From,
                            {FFactors[l].kx, FFactors[l].dx, FFactors[l].ky, FFactors[l].dy}, {x0, x1, y0, y1},
                            {FMarginLeft, FMarginTop, W, H, Width(), Height(), ax.FLogarithmic, ay.FLogarithmic}};
  TMarkCentres& m = MarkCentres(key, n, pixels);
  if (m.Count < n) {
    // Without branches (whether a centre is new is as good as random): every centre on the
    // bitmap is written and kept when new (at most one a pixel); one beyond it, rare, is kept
    // apart and marks only the spare word of Visited.
    std::uint64_t* const visited = m.Visited.data();
    const std::size_t spare = (pixels + 63) / 64 * 64;
    std::size_t kept = m.Centres.size();
    m.Centres.resize(std::min(kept + (n - m.Count), pixels) + 1);
    TPoint* const out = m.Centres.data();
    TPoint last = m.Last;
    bool any = m.Any;
    centres(m.Count, [&](std::size_t, TPoint p, bool In) {
      const bool inside = static_cast<unsigned>(p.X) < static_cast<unsigned>(W) && static_cast<unsigned>(p.Y) < static_cast<unsigned>(H);
      const std::size_t at = inside ? static_cast<std::size_t>(p.Y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(p.X) : spare;
      std::uint64_t& word = visited[at / 64];
      const std::uint64_t bit = std::uint64_t{1} << (at % 64);
      const bool fresh = In & inside & ((word & bit) == 0);
      word |= In ? bit : 0;
      out[kept] = p;
      kept += fresh;
      last = In ? p : last;
      any |= In;
      if (In & !inside) [[unlikely]]
        m.Beyond.push_back(p);
    });
    m.Centres.resize(kept);
    m.Last = last, m.Any = any, m.Count = n;
  }
  for (const TPoint p : m.Centres) PutStamp(c, *stamp, p.X, p.Y);
  for (const TPoint p : m.Beyond) PutStamp(c, *stamp, p.X, p.Y);
  // The pen position the last mark leaves.
  if (m.Any && stamp->MovesPen) c.MoveTo(m.Last.X + stamp->PenOffset.X, m.Last.Y + stamp->PenOffset.Y);
}

// The kept centres of Key that took at most Count points, or a fresh entry for them in place of
// the least recently used (at most a few are kept: each holds a bit per pixel).
TCustomROrovi::TMarkCentres& TCustomROrovi::MarkCentres(const TMarkCentresKey& Key, std::size_t Count, std::size_t Pixels) {
  constexpr std::size_t Kept = 8;
  auto found = std::find_if(FMarkCentres.begin(), FMarkCentres.end(),
                            [&](const TMarkCentres& m) { return m.Key == Key && m.Count <= Count; });
  if (found == FMarkCentres.end()) {
    if (FMarkCentres.size() < Kept) {
      found = FMarkCentres.emplace(FMarkCentres.end());
    } else {
      found = std::min_element(FMarkCentres.begin(), FMarkCentres.end(),
                               [](const TMarkCentres& a, const TMarkCentres& b) { return a.Used < b.Used; });
    }
    found->Key = Key;
    found->Count = Key.From;
    found->Visited.assign((Pixels + 63) / 64 + 1, 0);
    found->Centres.clear();
    found->Beyond.clear();
    found->Any = false;
  }
  found->Used = ++FMarkCentresClock;
  return *found;
}

}  // namespace zyl
