// The chart's item lists: appending items with the current attributes, emptying, the long texts,
// the visibility tables and the sharing of one data list between charts.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <numbers>
#include <utility>

#include "chart/rorovi.hpp"
#include "platform/host.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zyl {
namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

// Storage of Capacity values: from 2 MB on, whole 2 MB pages on 2 MB boundaries; below, what the
// heap gives (asking it for more alignment would leave gaps in it).
bool Large(std::size_t Capacity) { return Capacity * sizeof(double) >= HugePage; }
bool Kept(std::size_t Capacity) { return Capacity * sizeof(double) >= (std::size_t{64} << 10); }
double* NewColumn(std::size_t Capacity) {
  const std::size_t bytes = Capacity * sizeof(double);
  return static_cast<double*>(Large(Capacity) ? ::operator new(bytes, std::align_val_t{HugePage}) : ::operator new(bytes));
}
void DeleteColumn(double* Data, std::size_t Capacity) {
  if (Large(Capacity))
    ::operator delete(Data, std::align_val_t{HugePage});
  else
    ::operator delete(Data);
}

// Blocks of 64 KB and more of columns that are gone, kept for the next such column (a chart
// filled afresh with as many points, or the next chart): fresh memory costs the system zeroing
// and mapping it, a third of the time of adding a million points, and the heap hands blocks of
// this size back to the system as soon as they are freed. At most two blocks of at most 64 MB
// each are kept; the pages of large ones are handed back lazily: they stay only while the system
// has memory to spare.
class TSpareBlocks {
public:
  // A kept block of Capacity to 1.5 Capacity values (Capacity set to its size); nullptr when none.
  double* Take(std::size_t& Capacity) {
    const std::lock_guard<std::mutex> hold(FLock);
    TBlock* best = nullptr;
    for (TBlock& b : FBlocks)
      if (b.Data != nullptr && b.Capacity >= Capacity && b.Capacity - Capacity <= Capacity / 2 &&
          (best == nullptr || b.Capacity < best->Capacity))
        best = &b;
    if (best == nullptr) return nullptr;
    Capacity = best->Capacity;
    return std::exchange(best->Data, nullptr);
  }
  // Keeps a block, in place of a smaller one when all places are taken, or frees it.
  void Give(double* Data, std::size_t Capacity) noexcept {
    constexpr std::size_t MaxBytes = std::size_t{64} << 20;
    if (Capacity * sizeof(double) <= MaxBytes) {
      const std::lock_guard<std::mutex> hold(FLock);
      TBlock* place = &FBlocks[0];
      for (TBlock& b : FBlocks)
        if (b.Data == nullptr || (place->Data != nullptr && b.Capacity < place->Capacity)) place = &b;
      if (place->Data == nullptr || place->Capacity < Capacity) {
#if defined(__linux__) && defined(MADV_FREE)
        // Whole 2 MB pages of its own (a smaller block shares its first and last page with the heap).
        if (Large(Capacity)) madvise(Data, Capacity * sizeof(double), MADV_FREE);  // a hint: failure is harmless
#endif
        std::swap(place->Data, Data), std::swap(place->Capacity, Capacity);
      }
    }
    if (Data != nullptr) DeleteColumn(Data, Capacity);
  }

private:
  struct TBlock {
    double* Data = nullptr;
    std::size_t Capacity = 0;
  };
  std::mutex FLock;
  std::array<TBlock, 2> FBlocks;
};

// Never destroyed, so that columns of static charts may still give their blocks back at exit.
TSpareBlocks& Spares() {
  static TSpareBlocks* const spares = new TSpareBlocks;
  return *spares;
}

}  // namespace

TColumn::TColumn(std::vector<double>&& Values) noexcept
    : FData(Values.data()), FSize(Values.size()), FTaken(std::move(Values)) {}

TColumn::TColumn(const TColumn& Other) {
  Reserve(Other.FSize);
  Append(Other);
}

TColumn& TColumn::operator=(const TColumn& Other) {
  if (this != &Other) *this = TColumn(Other);
  return *this;
}

TColumn::TColumn(TColumn&& Other) noexcept
    : FData(std::exchange(Other.FData, nullptr)), FSize(std::exchange(Other.FSize, 0)),
      FCapacity(std::exchange(Other.FCapacity, 0)), FTaken(std::move(Other.FTaken)) {}

TColumn& TColumn::operator=(TColumn&& Other) noexcept {
  if (this != &Other) {
    Release();
    FData = std::exchange(Other.FData, nullptr), FSize = std::exchange(Other.FSize, 0);
    FCapacity = std::exchange(Other.FCapacity, 0), FTaken = std::move(Other.FTaken);
  }
  return *this;
}

void TColumn::Release() noexcept {
  if (Kept(FCapacity)) {
    Spares().Give(FData, FCapacity);
  } else if (FCapacity > 0) {
    DeleteColumn(FData, FCapacity);
  }
  FData = nullptr, FSize = FCapacity = 0;
  FTaken = {};
}

void TColumn::Reserve(std::size_t More) {
  const std::size_t need = FSize + More;
  if (need <= FCapacity || (FCapacity == 0 && need <= FSize)) return;
  if (need > std::numeric_limits<std::size_t>::max() / (2 * sizeof(double))) throw std::bad_alloc();
  std::size_t capacity = std::max(need, FCapacity + FCapacity / 2);
  double* data = nullptr;
  if (Large(capacity)) capacity = (capacity * sizeof(double) + HugePage - 1) / HugePage * HugePage / sizeof(double);
  if (Kept(capacity)) data = Spares().Take(capacity);
  if (data == nullptr) {
    data = NewColumn(capacity);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (Large(capacity)) madvise(data, capacity * sizeof(double), MADV_HUGEPAGE);  // a hint: failure is harmless
#endif
  }
  if (FSize > 0) std::memcpy(data, FData, FSize * sizeof(double));
  const std::size_t size = FSize;
  Release();
  FData = data, FSize = size, FCapacity = capacity;
}

void TColumn::Append(std::span<const double> Values) {
  if (Values.empty()) return;
  std::memcpy(FData + FSize, Values.data(), Values.size() * sizeof(double));
  FSize += Values.size();
}

void TShortText::Assign(std::string_view s) {
  Length = static_cast<std::uint8_t>(std::min<std::size_t>(s.size(), MaxShortText));
  std::fill(std::begin(Chars), std::end(Chars), '\0');
  std::copy_n(s.begin(), Length, Chars);
}

std::uint64_t TListStamp::Next() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

const std::string& TLongTextArray::Text(int i) const {
  static const std::string empty;
  return i >= 1 && i <= Count ? Texts[static_cast<std::size_t>(i - 1)] : empty;
}

// ---- Appending ----------------------------------------------------------------------------------

// The logical capacity grows in steps of AllocSize as the lists always did; the storage itself
// grows geometrically, so n appends allocate O(log n) times whatever AllocSize is. A growth that
// cannot be served throws before anything changes: the list and its capacity stay as they were.
void TCustomROrovi::Grow(TRcItemContainer& List, std::size_t Extra) {
  const std::size_t need = List.Items.size() + Extra;
  int capacity = List.Capacity;
  if (static_cast<std::size_t>(capacity) < need) {
    const std::size_t step = static_cast<std::size_t>(FAllocSize);
    const std::size_t steps = (need - static_cast<std::size_t>(capacity) + step - 1) / step;
    const std::size_t room = static_cast<std::size_t>(INT32_MAX - capacity) / step;  // steps that fit an int
    capacity = steps <= room ? capacity + static_cast<int>(steps * step) : INT32_MAX;
  }
  // The storage takes at least the logical capacity, so a large AllocSize allocates once. A size
  // no vector can hold is out of memory as well.
  if (need > List.Items.capacity()) {
    if (need > List.Items.max_size()) throw std::bad_alloc();
    List.Items.reserve(std::min(std::max({need, 2 * List.Items.capacity(), static_cast<std::size_t>(capacity)}),
                                List.Items.max_size()));
  }
  List.Capacity = capacity;
}

TrcChartItem TCustomROrovi::ItemModel(std::uint8_t Kind) const {
  TrcChartItem it;
  it.ItemKind = Kind;
  it.Layer = FDataLayer;
  it.Class = FClassDefault;
  it.LineColor = FDataColor;
  it.PenStyle = FPenStyle;
  it.ItemTag = FItemTag;
  it.LineWidthOrText = FLineWidth;
  return it;
}

TrcChartItem& TCustomROrovi::NewItem(std::uint8_t Kind) {
  TRcItemContainer& list = CurrentList();
  Grow(list, 1);
  TrcChartItem& it = list.Items.emplace_back(ItemModel(Kind));
  if (&list == FData.get()) ++list.KindCount[Kind];
  return it;
}

void TCustomROrovi::AddMark(std::uint8_t MarkType, double X, double Y) {
  TrcChartItem& it = NewItem(ikMark);
  it.X1 = X;
  it.Y1 = Y;
  it.MarkType = MarkType;
}

void TCustomROrovi::AddMark(std::uint8_t MarkType, double X, double Y, std::uint8_t Mode) {
  AddMark(MarkType, X, Y);
  CurrentList().Items.back().CoordMode = Mode;
}

void TCustomROrovi::AddMarks(std::uint8_t MarkType, std::span<const double> X, std::span<const double> Y) {
  AddBulk(ikMarks, MarkType, X, Y, false);
}

void TCustomROrovi::AddPolyline(std::span<const double> X, std::span<const double> Y) {
  AddBulk(ikPolyline, 0, X, Y, false);
}

void TCustomROrovi::AddPolyline(std::vector<double>&& X, std::vector<double>&& Y) {
  TPointColumns owned;
  owned.X = TColumn(std::move(X));
  owned.Y = TColumn(std::move(Y));
  AddBulk(ikPolyline, 0, owned.X, owned.Y, false, &owned);
}

void TCustomROrovi::AppendPoints(std::span<const double> X, std::span<const double> Y) {
  AddBulk(ikPolyline, 0, X, Y, true);
}

// A failure to allocate leaves the list as it was: the room for the points is reserved before
// anything is changed.
void TCustomROrovi::AddBulk(std::uint8_t Kind, std::uint8_t MarkType, std::span<const double> X,
                            std::span<const double> Y, bool Continue, TPointColumns* Owned) {
  // Two columns of more points than this would not fit the address space of a 64-bit system
  // (2^47 bytes): out of memory, before anything is asked for.
  constexpr std::size_t MaxPoints = std::size_t{1} << 43;
  const std::size_t n = std::min(X.size(), Y.size());
  if (n == 0) return;
  if (n > MaxPoints) throw std::bad_alloc();
  TRcItemContainer& list = CurrentList();
  TrcChartItem model = ItemModel(Kind);
  model.BrushColor = Kind == ikPolyline ? FFillColor : 0;
  model.MarkType = MarkType;
  if (!list.Items.empty() && list.ColumnsOf(list.Items.back()) != nullptr) {
    const TrcChartItem& last = list.Items.back();
    const bool same = last.ItemKind == Kind && last.Layer == model.Layer && last.Class == model.Class &&
                      last.LineColor == model.LineColor && last.PenStyle == model.PenStyle &&
                      last.ItemTag == model.ItemTag && last.LineWidthOrText == model.LineWidthOrText &&
                      last.BrushColor == model.BrushColor && last.MarkType == model.MarkType;
    if (Continue || same) {
      TPointColumns& col = list.Columns[static_cast<std::size_t>(last.Param2)];
      const std::size_t old = col.Count();
      if (n > MaxPoints - old) throw std::bad_alloc();
      col.X.Reserve(n);
      col.Y.Reserve(n);
      if (last.ItemKind == ikPolyline && !Continue) col.Breaks.push_back(old);
      col.Append(X, Y, last.ItemKind == ikPolyline);
      return;
    }
  }
  TPointColumns col;
  if (Owned != nullptr) {
    col = std::move(*Owned);
    col.X.Truncate(n);
    col.Y.Truncate(n);
    col.Extend(0, Kind == ikPolyline);
  } else {
    col.X.Reserve(n);
    col.Y.Reserve(n);
    col.Append(X, Y, Kind == ikPolyline);
  }
  list.Columns.reserve(list.Columns.size() + 1);
  Grow(list, 1);
  TrcChartItem& it = NewItem(Kind);
  it = model;
  it.Param2 = static_cast<std::int32_t>(list.Columns.size());
  list.Columns.push_back(std::move(col));
}

void TCustomROrovi::AddItem(const TrcChartItem& Item) {
  TRcItemContainer& list = CurrentList();
  Grow(list, 1);
  TrcChartItem& it = list.Items.emplace_back(Item);
  it.Layer = std::clamp(it.Layer, 1, NumLayers);
  if (it.Class == 255) it.Class = FClassDefault;
  if (it.ShortText.Length > MaxShortText) it.ShortText.Length = MaxShortText;
  if (it.ItemKind == ikPolyline || it.ItemKind == ikMarks) it.Param2 = -1;  // the points are not copied
  if (&list == FData.get() && it.ItemKind < NumItemKinds) ++list.KindCount[it.ItemKind];
}

void TCustomROrovi::AddLine(double X1, double Y1, double X2, double Y2, std::uint8_t Mode) {
  TrcChartItem& it = NewItem(ikLine);
  it.X1 = X1, it.Y1 = Y1, it.X2 = X2, it.Y2 = Y2;
  it.BrushColor = FFillColor;
  it.CoordMode = Mode;
}

void TCustomROrovi::AddDrawTo(double X, double Y, std::uint8_t Mode) {
  TrcChartItem& it = NewItem(ikDrawTo);
  it.X1 = X, it.Y1 = Y;
  it.BrushColor = FFillColor;
  it.CoordMode = Mode;
}

void TCustomROrovi::AddMoveTo(double X, double Y, std::uint8_t Mode) {
  TrcChartItem& it = NewItem(ikMoveTo);
  it.X1 = X, it.Y1 = Y;
  it.BrushColor = FFillColor;
  it.CoordMode = Mode;
}

void TCustomROrovi::AddMoveRel(int DX, int DY) {
  TrcChartItem& it = NewItem(ikMoveRel);
  it.X1 = DX, it.Y1 = DY;
  it.BrushColor = FFillColor;
  it.CoordMode = cmPixel;
}

void TCustomROrovi::AddDrawRel(int DX, int DY) {
  TrcChartItem& it = NewItem(ikDrawRel);
  it.X1 = DX, it.Y1 = DY;
  it.BrushColor = FFillColor;
  it.CoordMode = cmPixel;
}

void TCustomROrovi::AddRect(double X1, double Y1, double X2, double Y2, bool OutlineOnly, std::uint8_t Mode) {
  TrcChartItem& it = NewItem(ikRect);
  it.X1 = X1, it.Y1 = Y1, it.X2 = X2, it.Y2 = Y2;
  it.BrushColor = FFillColor;
  it.OutlineOnly = OutlineOnly ? 1 : 0;
  it.CoordMode = Mode;
}

void TCustomROrovi::AddFillRect(double X1, double Y1, double X2, double Y2, TColor BrushColor,
                                std::uint8_t EdgeStyle, TColor EdgeColor1, TColor EdgeColor2, std::uint8_t Mode) {
  TrcChartItem& it = NewItem(ikFillRect);
  it.X1 = X1, it.Y1 = Y1, it.X2 = X2, it.Y2 = Y2;
  it.BrushColor = BrushColor;
  it.EdgeStyle = EdgeStyle;
  it.EdgeColor1 = EdgeColor1;
  it.EdgeColor2 = EdgeColor2;
  it.CoordMode = Mode;
}

void TCustomROrovi::AddBar3D(double X1, double Y1, double X2, double Y2, int AngleDeg, int Depth) {
  TrcChartItem& it = NewItem(ikBar3D);
  it.X1 = X1, it.Y1 = Y1, it.X2 = X2, it.Y2 = Y2;
  it.BrushColor = FFillColor;
  it.Param1 = AngleDeg;
  it.Param2 = Depth;
}

// Short texts live in the item; longer ones in the list's table (at most 50).
int TCustomROrovi::StoreText(TRcItemContainer& List, const std::string& Text, TrcChartItem& Item) {
  if (Text.size() <= static_cast<std::size_t>(MaxShortText)) {
    Item.ShortText.Assign(Text);
    return 0;
  }
  TLongTextArray& t = List.LongTexts;
  if (t.Count >= MaxLongTexts) throw EZYLROroviError("ROrovi: Too many long texts (max. 50 per list)");
  t.Texts[static_cast<std::size_t>(t.Count)] = Text;
  return ++t.Count;
}

namespace {

std::int32_t AlignmentCode(TAlignment a) {
  return a == TAlignment::taLeftJustify ? 0 : a == TAlignment::taRightJustify ? 1 : 2;
}

}  // namespace

void TCustomROrovi::AddText(double X, double Y, const std::string& Text, std::uint8_t Mode) {
  TrcChartItem tmp;
  TRcItemContainer& list = CurrentList();
  const int index = StoreText(list, Text, tmp);  // may raise before anything is appended
  TrcChartItem& it = NewItem(ikText);
  it.X1 = X, it.Y1 = Y;
  it.ShortText = tmp.ShortText;
  it.LineWidthOrText = index;
  it.BrushColor = FFillColor;
  it.Param1 = FTextFont.Size();
  it.Param2 = FTextBkStyle == TTextBkg::tbSolid ? 1 : 0;
  it.MarkType = AlignmentCode(FTextAlignment);
  it.CoordMode = Mode;
}

void TCustomROrovi::AddTextOffset(double X, double Y, int DX, int DY, const std::string& Text) {
  AddText(X, Y, Text, cmWorld);
  TrcChartItem& it = CurrentList().Items.back();
  if (&CurrentList() == FData.get()) --FData->KindCount[ikText], ++FData->KindCount[ikTextOffset];
  it.ItemKind = ikTextOffset;
  it.X2 = DX, it.Y2 = DY;
}

void TCustomROrovi::AddEllipse(double X, double Y, double HalfX, double HalfY, bool OutlineOnly) {
  TrcChartItem& it = NewItem(ikEllipse);
  it.X1 = X, it.Y1 = Y, it.X2 = HalfX, it.Y2 = HalfY;
  it.BrushColor = FFillColor;
  it.OutlineOnly = OutlineOnly ? 1 : 0;
}

void TCustomROrovi::AddArrow(double X1, double Y1, double X2, double Y2, int HeadLength, bool DoubleHead,
                             bool OutlineOnly, std::uint8_t Mode) {
  TrcChartItem& it = NewItem(DoubleHead ? ikDoubleArrow : ikArrow);
  it.X1 = X1, it.Y1 = Y1, it.X2 = X2, it.Y2 = Y2;
  it.BrushColor = FFillColor;
  it.Param1 = HeadLength;
  it.OutlineOnly = OutlineOnly ? 1 : 0;
  it.CoordMode = Mode;
}

void TCustomROrovi::AddPixelBox(double X, double Y, int HalfWidth, int HalfHeight, bool OutlineOnly) {
  TrcChartItem& it = NewItem(ikPixelBox);
  it.X1 = X, it.Y1 = Y;
  it.Param1 = HalfWidth;
  it.Param2 = HalfHeight;
  it.BrushColor = FFillColor;
  it.OutlineOnly = OutlineOnly ? 1 : 0;
}

void TCustomROrovi::AddErrorBar(double X, double Y, double MinusErr, double PlusErr, bool Horizontal,
                                std::uint8_t MarkType) {
  TrcChartItem& it = NewItem(ikErrorBar);
  it.X1 = X, it.Y1 = Y, it.X2 = MinusErr, it.Y2 = PlusErr;
  it.BrushColor = FFillColor;
  it.Param1 = Horizontal ? 1 : 0;
  it.MarkType = MarkType;
}

void TCustomROrovi::AddOffsetLine(double X1, double Y1, double X2, double Y2, int DX, int DY) {
  TrcChartItem& it = NewItem(ikOffsetLine);
  it.X1 = X1, it.Y1 = Y1, it.X2 = X2, it.Y2 = Y2;
  it.BrushColor = FFillColor;
  it.Param1 = DX;
  it.Param2 = DY;
}

namespace {

// An angle in radians as the item stores it (1e-8 radian): reduced modulo 2 pi first, so every
// finite angle keeps its direction within the field's range.
std::int32_t AngleParam(double a) {
  const double v = std::nearbyint(std::fmod(a, 2 * std::numbers::pi) * 1e8);
  if (!(v == v)) return 0;
  return static_cast<std::int32_t>(std::clamp(v, -2147483647.0, 2147483647.0));
}

}  // namespace

void TCustomROrovi::AddArc(double X, double Y, double HalfX, double HalfY, double StartAngle, double EndAngle) {
  TrcChartItem& it = NewItem(ikArc);
  it.X1 = X, it.Y1 = Y, it.X2 = HalfX, it.Y2 = HalfY;
  it.BrushColor = FFillColor;
  it.Param1 = AngleParam(StartAngle);
  it.Param2 = AngleParam(EndAngle);
}

void TCustomROrovi::AddVector(double X, double Y, int DX, int DY) {
  TrcChartItem& it = NewItem(ikVector);
  it.X1 = X, it.Y1 = Y, it.X2 = DX, it.Y2 = DY;
  it.BrushColor = FFillColor;
}

void TCustomROrovi::AddVertLine(double X, std::uint8_t Mode) {
  TrcChartItem& it = NewItem(ikVertLine);
  it.X1 = X;
  it.BrushColor = FFillColor;
  it.CoordMode = Mode;
}

void TCustomROrovi::AddHorizLine(double Y, std::uint8_t Mode) {
  TrcChartItem& it = NewItem(ikHorizLine);
  it.Y1 = Y;
  it.BrushColor = FFillColor;
  it.CoordMode = Mode;
}

void TCustomROrovi::AddCross(double X, double Y, double HalfX, double HalfY, std::uint8_t Mode) {
  TrcChartItem& it = NewItem(ikCross);
  it.X1 = X, it.Y1 = Y, it.X2 = HalfX, it.Y2 = HalfY;
  it.BrushColor = FFillColor;
  it.CoordMode = Mode;
}

// ---- Emptying -----------------------------------------------------------------------------------

void TCustomROrovi::ClearItems() {
  GroupData(false).Stamp.Renew();
  SizeChartBitmap();
  DrawChartBackground(FChartBitmap.Canvas(), 0, FChartBitmap.Height(), FChartBitmap.Width(), 0);
  // The whole group sees the one list, so emptying it here empties it for all of them.
  FData->Items.clear();
  FData->Items.shrink_to_fit();
  FData->Capacity = 0;
  FData->KindCount.fill(0);
  FData->Columns = {};
  // The long texts belong to the items that were just removed; kept, they would use up the table.
  FData->LongTexts = {};
  FMouseTrace.clear();
  FMarkCentres = {};  // they belong to points that are gone
}

void TCustomROrovi::ClearAnnotations() {
  FAnnot = TRcItemContainer{};  // with a new stamp
}

namespace {

// Item i of a list as the public reads give it: a bulk item with its first and last point and
// its number of points.
TrcChartItem ListItem(const TRcItemContainer& List, int i) {
  if (i < 0 || i >= List.Count()) return {};
  TrcChartItem it = List.Items[static_cast<std::size_t>(i)];
  if (const TPointColumns* col = List.ColumnsOf(it); col != nullptr && col->Count() > 0) {
    it.X1 = col->X.front(), it.Y1 = col->Y.front();
    it.X2 = col->X.back(), it.Y2 = col->Y.back();
    it.Param1 = static_cast<std::int32_t>(std::min<std::size_t>(col->Count(), INT32_MAX));
  }
  return it;
}

}  // namespace

TrcChartItem TCustomROrovi::DataItem(int i) const { return ListItem(*FData, i); }

TrcChartItem TCustomROrovi::AnnotItem(int i) const { return ListItem(FAnnot, i); }

TBulkPoints TCustomROrovi::ListPoints(const TRcItemContainer& List, int i) {
  if (i < 0 || i >= List.Count()) return {};
  const TPointColumns* col = List.ColumnsOf(List.Items[static_cast<std::size_t>(i)]);
  if (col == nullptr) return {};
  return {col->X, col->Y, col->Breaks};
}

int TCustomROrovi::KindCount(int k) const {
  return k >= 0 && k < NumItemKinds ? FData->KindCount[static_cast<std::size_t>(k)] : 0;
}

// ---- Attributes and tables ----------------------------------------------------------------------

void TCustomROrovi::SetAllocSize(int v) {
  if (v >= 1 && v <= 1000000) FAllocSize = v;
}

void TCustomROrovi::SetClassDefault(std::uint8_t v) {
  if (v != 255) FClassDefault = v;
}

void TCustomROrovi::SetDataLayer(int v) {
  if (v >= 1 && v <= NumLayers) FDataLayer = v;
}

void TCustomROrovi::SetTextFont(const TFont& v) {
  FTextFont = v;
  Repaint();
}

void TCustomROrovi::SetTextFontStyle(TFontStyles v) {
  FTextFont.Style = v;
  Repaint();
}

void TCustomROrovi::SetFillColor(TColor v) {
  FFillColor = v;
  Repaint();
}

void TCustomROrovi::SetTextBkStyle(TTextBkg v) {
  FTextBkStyle = v;
  Repaint();
}

void TCustomROrovi::SetTextAlignment(TAlignment v) {
  FTextAlignment = v;
  Repaint();
}

bool TCustomROrovi::ClassVisible(int c) const {
  return c >= 0 && c < 256 && FClassVisible[static_cast<std::size_t>(c)];
}
void TCustomROrovi::SetClassVisible(int c, bool v) {
  if (c < 0 || c >= 256) return;
  FClassVisible[static_cast<std::size_t>(c)] = v;
  Repaint();
}
bool TCustomROrovi::AnnotClassVisible(int c) const {
  return c >= 0 && c < 256 && FAnnotClassVisible[static_cast<std::size_t>(c)];
}
void TCustomROrovi::SetAnnotClassVisible(int c, bool v) {
  if (c < 0 || c >= 256) return;
  FAnnotClassVisible[static_cast<std::size_t>(c)] = v;
  Repaint();
}
void TCustomROrovi::SetLayerVisible(int Layer, bool v) {
  if (Layer < 1 || Layer > NumLayers) return;
  FLayerVisible[static_cast<std::size_t>(Layer - 1)] = v;
  Repaint();
}

void TCustomROrovi::SetShowAnnotations(bool v) {
  FShowAnnotations = v;
  Repaint();
}
void TCustomROrovi::SetAnnotTextOnTop(bool v) {
  FAnnotTextOnTop = v;
  Repaint();
}
void TCustomROrovi::SetDataOnTop(bool v) {
  FDataOnTop = v;
  Repaint();
}
void TCustomROrovi::SetAvoidDuplicateMarks(bool v) {
  FAvoidDuplicateMarks = v;
  Repaint();
}
void TCustomROrovi::SetMinDupMarkDist(int v) {
  FMinDupMarkDist = std::clamp(v, 1, 3);
  Repaint();
}

// ---- Sharing ------------------------------------------------------------------------------------

TCustomROrovi* TCustomROrovi::Sharer(int i) const {
  return i >= 1 && i <= FShareCount ? FSharers[static_cast<std::size_t>(i - 1)] : nullptr;
}

// Removes this chart from its source's sharers. It keeps showing the storage it shows, which is
// its own list from now on: the first change on either side copies it (GroupData).
void TCustomROrovi::LeaveSource() {
  TCustomROrovi* s = FUseDataOf;
  if (s == nullptr) return;
  auto* end = s->FSharers.begin() + s->FShareCount;
  auto* it = std::find(s->FSharers.begin(), end, this);
  if (it != end) {
    std::move(it + 1, end, it);
    s->FSharers[static_cast<std::size_t>(--s->FShareCount)] = nullptr;
  }
  FUseDataOf = nullptr;
}

TRcItemContainer& TCustomROrovi::GroupData(bool KeepItems) {
  TCustomROrovi& source = FUseDataOf != nullptr ? *FUseDataOf : *this;
  if (FData.use_count() > 1 + source.FShareCount) {
    std::shared_ptr<TRcItemContainer> own;
    if (KeepItems) {
      own = std::make_shared<TRcItemContainer>(*FData);
    } else {
      own = std::make_shared<TRcItemContainer>();
      own->LongTexts = FData->LongTexts;
    }
    source.FData = own;
    for (int i = 0; i < source.FShareCount; ++i) source.FSharers[static_cast<std::size_t>(i)]->FData = own;
  }
  return *FData;
}

void TCustomROrovi::SetUseDataOf(TCustomROrovi* C) {
  if (C == this) {
    Host().ShowMessage("ROrovi: Cannot share data with myself");
    return;
  }
  if (FShareCount > 0) {
    Host().ShowMessage("ROrovi: Cannot use foreign data. Other ROrovis are using my own data.");
    return;
  }
  if (C == FUseDataOf) return;
  if (C == nullptr) {
    LeaveSource();
    Repaint();
    return;
  }
  TCustomROrovi* source = C->FUseDataOf != nullptr ? C->FUseDataOf : C;
  if (source->FShareCount >= MaxSharers) {  // also when this chart is one of them
    Host().ShowMessage("ROrovi: Max. number of data shares exceeded");
    return;
  }
  LeaveSource();
  FUseDataOf = source;
  FData = source->FData;
  source->FSharers[static_cast<std::size_t>(source->FShareCount++)] = this;
  Repaint();
}

}  // namespace zyl
