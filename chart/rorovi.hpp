// TCustomROrovi and TROrovi: the x/y chart. A chart keeps no series; it keeps two display lists
// of fixed-size items (marks, lines, rectangles, texts, ...) in world coordinates of one of 16
// axis layers or in pixels: the data list, which range fitting looks at, and the annotation list,
// which is drawn with the data but never moves a range. Several charts may show one data list.
// Large data goes into bulk items (AddPolyline, AddMarks, AppendPoints): one item whose points
// lie in two columns of its list. The chart picks no items with the mouse; a program that looks
// for the item or point nearest to the pointer reads DataItem and DataPoints.
//
// Geometry: the chart area is the rectangle inside the four margins (and the shadow); every layer
// maps its own x and y range onto it, linearly or logarithmically, and draws its axes through one
// hidden TScale per axis. Layers may be joined: a controlled axis always shows its controller's
// range.
//
// Rendering: everything is drawn into off-screen bitmaps (ControlBitmap for the whole control,
// ChartBitmap for the chart area) and copied to the screen in one step. Property setters repaint
// when AutoRedraw is set and painting is not suppressed (SuppressPaint). TCustomROrovi is also the
// base of the contour plot, which reuses the frame, the axes, the item lists and their renderer.
//
// Indices: layers 1..16, crosshairs 1..4, text labels 1..50, long texts 1..50, classes 0..254;
// list positions are 0-based. Out-of-range indices never raise: writes are ignored, reads return
// a default.
//
// Handlers: a handler may call any public method of the chart that raised it, including those that
// change the lists, the bounds, the sharing or the events themselves. Painting never nests: a paint
// asked for while one is running (by Paint, RenderControl or a setter's repaint) is recorded, and
// the running paint starts again on the new state when it has finished. A pass that draws from
// state a handler can take away (an item list, the contour plot's grid and plot bitmap) looks at it
// again after every handler call; when it was emptied, replaced or resized, the pass stops at once
// and the paint starts again. A paint starts again at most 16 times in one call and then keeps the
// picture of its last run, which a handler that changes the chart on every run leaves unfinished.
// Items appended from a handler, and points added to a bulk item, are drawn by the next paint
// (appending never repaints). Events are
// called through a copy of their handler, so a handler may replace or clear its own event.
//
// Sharing: every data list has one owner, the source of its sharing group (a chart that shares
// nothing is a group of its own). A chart that stops sharing (UseDataOf nil or another chart,
// Assign, its source destroyed) keeps the items it showed as a list of its own; the storage is
// copied only when it or its former group changes the list next, so leaving copies nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/zylbase.hpp"
#include "platform/bitmap.hpp"
#include "platform/control.hpp"
#include "chart/cursors.hpp"
#include "scale/scale.hpp"

namespace zyl {

namespace rorovi_detail {
struct TAxisMap;
}

// ================================================================================================
// Item record and lists
// ================================================================================================

// Item kinds (TrcChartItem::ItemKind). 0, 10 and 11 draw nothing.
inline constexpr std::uint8_t ikNone = 0;
inline constexpr std::uint8_t ikMark = 1;          // mark MarkType at (X1, Y1)
inline constexpr std::uint8_t ikLine = 2;          // (X1, Y1) to (X2, Y2)
inline constexpr std::uint8_t ikDrawTo = 3;        // current point to (X1, Y1), polyline
inline constexpr std::uint8_t ikRect = 4;          // corners (X1, Y1), (X2, Y2)
inline constexpr std::uint8_t ikFillRect = 5;      // filled in BrushColor, optional 3-D edge
inline constexpr std::uint8_t ikBar3D = 6;         // front corners, angle Param1, depth Param2
inline constexpr std::uint8_t ikText = 7;          // text at (X1, Y1)
inline constexpr std::uint8_t ikMoveTo = 8;        // current point := (X1, Y1)
inline constexpr std::uint8_t ikEllipse = 9;       // centre (X1, Y1), half axes X2, Y2
inline constexpr std::uint8_t ikMoveRel = 12;      // current point moved by (X1, Y1) pixels
inline constexpr std::uint8_t ikDrawRel = 13;      // draw by (X1, Y1) pixels, polyline
inline constexpr std::uint8_t ikArrow = 14;        // (X1, Y1) to (X2, Y2), head Param1 pixels
inline constexpr std::uint8_t ikDoubleArrow = 15;  // heads at both ends
inline constexpr std::uint8_t ikTextOffset = 16;   // text at world (X1, Y1) + (X2, Y2) pixels
inline constexpr std::uint8_t ikPixelBox = 17;     // centre (X1, Y1), half size Param1 x Param2
inline constexpr std::uint8_t ikErrorBar = 18;     // centre, minus X2, plus Y2; horizontal if Param1
inline constexpr std::uint8_t ikOffsetLine = 19;   // line shifted by (Param1, Param2) pixels
inline constexpr std::uint8_t ikArc = 20;          // arc, angles Param1..Param2 in 1e-8 radian
inline constexpr std::uint8_t ikVector = 21;       // from world (X1, Y1) by (X2, Y2) pixels
inline constexpr std::uint8_t ikVertLine = 22;     // vertical line at X1 over the chart area
inline constexpr std::uint8_t ikHorizLine = 23;    // horizontal line at Y1 over the chart area
inline constexpr std::uint8_t ikCross = 24;        // centre lines of a box around (X1, Y1)
inline constexpr std::uint8_t ikPolyline = 25;     // bulk: lines through the points of column Param2
inline constexpr std::uint8_t ikMarks = 26;        // bulk: mark MarkType at each point of column Param2
inline constexpr int NumItemKinds = 27;

// Coordinate modes (TrcChartItem::CoordMode).
inline constexpr std::uint8_t cmWorld = 0;       // all points world
inline constexpr std::uint8_t cmPixel = 1;       // all points chart-area pixels
inline constexpr std::uint8_t cmWorldPixel = 2;  // first point world, second pixels
inline constexpr std::uint8_t cmPixelWorld = 3;  // first point pixels, second world
inline constexpr std::uint8_t cmPixelX = 4;      // x in pixels, y world
inline constexpr std::uint8_t cmPixelY = 5;      // x world, y in pixels

inline constexpr int NumLayers = 16;
inline constexpr int NumCrossHairs = 4;
inline constexpr int NumTextLabels = 50;
inline constexpr int MaxLongTexts = 50;
inline constexpr int MaxShortText = 17;
inline constexpr int MaxSharers = 4;
inline constexpr int MaxMouseTrace = 5000;
inline constexpr int PolylineBufferSize = 200;
inline constexpr int RangeHistorySize = 16;

// A short string of at most 17 characters: a length byte, then the characters.
struct TShortText {
  std::uint8_t Length = 0;
  char Chars[MaxShortText] = {};
  [[nodiscard]] std::string_view View() const {
    return {Chars, Length <= MaxShortText ? Length : static_cast<std::size_t>(MaxShortText)};
  }
  // Keeps the first 17 characters of s.
  void Assign(std::string_view s);
};

// One display-list item: a plain record without managed members (copied as memory).
struct TrcChartItem {
  double X1 = 0.0;
  double Y1 = 0.0;
  double X2 = 0.0;  // second x, or an x size (half axis, error, pixel offset; per kind)
  double Y2 = 0.0;
  TColor LineColor = 0;   // outline, line, mark and text colour
  TColor BrushColor = 0;  // fill and text background colour
  TColor EdgeColor1 = 0;  // 3-D edges of ikFillRect
  TColor EdgeColor2 = 0;
  TPenStyle PenStyle = TPenStyle::psSolid;
  std::int32_t ItemTag = 0;          // not drawn
  std::int32_t LineWidthOrText = 0;  // pen width; texts: 1..50 long text, 0 = ShortText
  std::uint8_t Class = 0;            // 0..254
  std::uint8_t ItemKind = 0;
  std::int32_t Layer = 1;            // 1..16
  std::uint8_t OutlineOnly = 0;      // 1 = closed figure without fill
  std::uint8_t EdgeStyle = 0;        // 3-D edge style of ikFillRect (2..5)
  TShortText ShortText;
  std::int32_t Param1 = 0;
  std::int32_t Param2 = 0;
  std::int32_t MarkType = 0;  // mark type; texts: alignment 0 left, 1 right, 2 centre
  std::uint8_t CoordMode = 0;
};

// The long texts of one list, 1..50.
struct TLongTextArray {
  std::array<std::string, MaxLongTexts> Texts;
  int Count = 0;
  // Entry i (1..Count), empty outside.
  [[nodiscard]] const std::string& Text(int i) const;
};

// One column of a bulk item's points (x or y). It owns its values, grown geometrically (appends
// stay amortised O(1)); from 2 MB on they lie on 2 MB boundaries and are offered to the system for
// large pages, so that filling them takes a page fault every 2 MB instead of every 4 KB (on Linux
// most of the time of adding a million points). A vector handed over (AddPolyline) is kept as it
// is until the column must grow.
class TColumn {
public:
  TColumn() = default;
  explicit TColumn(std::vector<double>&& Values) noexcept;
  TColumn(const TColumn& Other);
  TColumn& operator=(const TColumn& Other);
  TColumn(TColumn&& Other) noexcept;
  TColumn& operator=(TColumn&& Other) noexcept;
  ~TColumn() { Release(); }
  [[nodiscard]] const double* data() const { return FData; }
  [[nodiscard]] std::size_t size() const { return FSize; }
  [[nodiscard]] bool empty() const { return FSize == 0; }
  [[nodiscard]] const double* begin() const { return FData; }
  [[nodiscard]] const double* end() const { return FData + FSize; }
  double operator[](std::size_t i) const { return FData[i]; }
  [[nodiscard]] double front() const { return FData[0]; }
  [[nodiscard]] double back() const { return FData[FSize - 1]; }
  // Room for More further values; std::bad_alloc, the column unchanged, when there is none.
  void Reserve(std::size_t More);
  // Appends Values into the room Reserve made: never fails.
  void Append(std::span<const double> Values);
  // Keeps the first N values.
  void Truncate(std::size_t N) { FSize = std::min(FSize, N); }

private:
  void Release() noexcept;
  double* FData = nullptr;     // FOwn's values, or FTaken's
  std::size_t FSize = 0;
  std::size_t FCapacity = 0;   // of the column's own storage; 0 while it has none
  std::vector<double> FTaken;  // a vector handed over, until the column outgrows it
};

// The points of one bulk item, side by side in two columns (16 bytes a point). A line starts
// afresh (moves to its point) at point 0 and at every index in Breaks, ascending.
struct TPointColumns {
  TColumn X, Y;
  std::vector<std::size_t> Breaks;
  // Kept by the chart for the points of a line (ikPolyline), updated as points are appended:
  // whether every x is finite and no x is below the one before it on its line, and, while that
  // holds, the y extremes of blocks of points (about 1 byte a point; chart/rorovi_bulk.cpp),
  // which let a paint draw any x window in time proportional to its pixel columns.
  bool SortedX = true;
  struct TYBlock {
    double Lo, Hi;  // both NaN when the block holds a y that is not finite
  };
  std::vector<std::vector<TYBlock>> YLevels;  // level 0: blocks of 32 points; each further level pairs the one below
  // The extent of the finite coordinates (infinite and reversed while there are none), kept for
  // every bulk item.
  double XLow = std::numeric_limits<double>::infinity(), XHigh = -XLow, YLow = XLow, YHigh = -XLow;
  [[nodiscard]] std::size_t Count() const { return X.size(); }
  // Appends the points to room already reserved in both columns and brings the facts above up to
  // date (Lines: the points form lines; marks keep no summary), a piece that fits the cache at a
  // time, so that every point comes from memory once. Never fails: a summary that cannot get its
  // memory is dropped (the line is then drawn point by point).
  void Append(std::span<const double> NewX, std::span<const double> NewY, bool Lines);
  // The same for points from index Old on that are in the columns already.
  void Extend(std::size_t Old, bool Lines);

private:
  void ReserveSummary(std::size_t N);
  void Update(std::size_t From, std::size_t To, bool Lines);
};

// What a bulk item holds, as its list stores it: valid until the list changes next.
struct TBulkPoints {
  std::span<const double> X, Y;
  std::span<const std::size_t> Breaks;  // as TPointColumns::Breaks
};

// Tells the states of item lists apart: every list, every copy and every emptying gets a value no
// list ever had before; appending keeps it. A paint keeps the value of the list it draws and stops
// when a handler has changed it.
class TListStamp {
public:
  TListStamp() : FValue(Next()) {}
  TListStamp(const TListStamp&) : FValue(Next()) {}
  TListStamp& operator=(const TListStamp&) {
    FValue = Next();
    return *this;
  }
  void Renew() { FValue = Next(); }
  [[nodiscard]] std::uint64_t Value() const { return FValue; }

private:
  static std::uint64_t Next();
  std::uint64_t FValue;
};

// One item list: the items (Count = Items.size()), the capacity that grows in steps of AllocSize,
// the counters per kind, the long texts and the points of the bulk items. A data list may be
// shared by several charts. Items never change once added, except that the last bulk item may
// take more points: a list only grows, or is emptied (and then gets a new Stamp).
struct TRcItemContainer {
  std::vector<TrcChartItem> Items;
  int Capacity = 0;
  std::array<int, NumItemKinds> KindCount{};
  TLongTextArray LongTexts;
  std::vector<TPointColumns> Columns;  // bulk item points, Param2 of the item is the index
  TListStamp Stamp;
  [[nodiscard]] int Count() const { return static_cast<int>(Items.size()); }
  // The columns of a bulk item of this list; nullptr for any other item.
  [[nodiscard]] const TPointColumns* ColumnsOf(const TrcChartItem& Item) const {
    const bool bulk = Item.ItemKind == ikPolyline || Item.ItemKind == ikMarks;
    return bulk && Item.Param2 >= 0 && static_cast<std::size_t>(Item.Param2) < Columns.size()
               ? &Columns[static_cast<std::size_t>(Item.Param2)]
               : nullptr;
  }
};

// ================================================================================================
// Enumerations of the chart
// ================================================================================================

enum class TTextBkg : std::uint8_t { tbClear, tbSolid };
enum class TCaptionAnchorHoriz : std::uint8_t {
  cahControlLeft, cahChartLeft, cahChartCenter, cahChartRight, cahControlRight
};
enum class TCaptionAnchorVert : std::uint8_t {
  cavControlTop, cavChartTop, cavChartCenter, cavChartBottom, cavControlBottom
};
enum class GridStyleType : std::uint8_t {
  gsNone, gsPoints, gsVertLines, gsHorizLines, gsLines, gsHorizDotLines, gsVertDotLines, gsDotLines
};
enum class TBGAreaMode : std::uint8_t {
  bamNone, bamLeft, bamRight, bamTop, bamBottom, bamVStripe, bamHStripe, bamRect, bamRectInv,
  bamVStripeInv, bamHStripeInv
};
enum class TrcLayout : std::uint8_t {
  rcl_X1Bottom_Y1Left, rcl_X1Bottom_Y2Left, rcl_X1Bottom_Y3Left, rcl_X1Bottom_Y4Left,
  rcl_X1Bottom_Y2Both, rcl_X2Bottom_Y2Left, rcl_X2Both_Y2Both
};
enum class TScaleLocationHoriz : std::uint8_t { slTop, slBottom };
enum class TScaleLocationVert : std::uint8_t { slLeft, slRight };

class TCustomROrovi;

// ================================================================================================
// Axis properties
// ================================================================================================

// The published properties of one axis of one layer. Every setter stores (validating as noted)
// and raises OnChange, which the owning chart answers by syncing its scales and repainting.
class TScaleProps : public TPersistent {
public:
  TScaleProps();
  ~TScaleProps() override;

  [[nodiscard]] const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& v);
  [[nodiscard]] int CaptionPosX() const { return FCaptionPosX; }
  [[nodiscard]] int CaptionPosY() const { return FCaptionPosY; }
  void SetCaptionPosX(int v);
  void SetCaptionPosY(int v);
  [[nodiscard]] TAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(TAlignment v);
  [[nodiscard]] TScaleUnitAnchor CaptionAnchor() const { return FCaptionAnchor; }
  void SetCaptionAnchor(TScaleUnitAnchor v);
  [[nodiscard]] TColor ColorScale() const { return FColorScale; }
  void SetColorScale(TColor v);
  // The owned date label format; a change of any field raises OnChange.
  [[nodiscard]] TDTLabel& DateFormat() { return FDateFormat; }
  [[nodiscard]] const TDTLabel& DateFormat() const { return FDateFormat; }
  void SetDateFormat(const TDTLabel& v);  // copies the settings
  [[nodiscard]] int DecPlaces() const { return FDecPlaces; }
  void SetDecPlaces(int v);  // clamped into -3..12
  [[nodiscard]] const TFont& Font() const { return FFont; }
  void SetFont(const TFont& v);
  [[nodiscard]] bool Logarithmic() const { return FLogarithmic; }
  // True is accepted only on a positive range (both ends >= 1e-100) of a non-date axis, except
  // while loading; False always.
  void SetLogarithmic(bool v);
  [[nodiscard]] TFigType LabelType() const { return FLabelType; }
  void SetLabelType(TFigType v);  // ftDateTime clears Logarithmic; ftTime sets DecPlaces 4
  [[nodiscard]] int MinTicks() const { return FMinTicks; }
  void SetMinTicks(int v);
  [[nodiscard]] double MinRange() const { return FMinRange; }
  // Ignored for v <= 1e-100; a narrower range is re-centred to width v.
  void SetMinRange(double v);
  [[nodiscard]] TMouseActMode MouseAction() const { return FMouseAction; }
  void SetMouseAction(TMouseActMode v) { FMouseAction = v; }  // plain field, no notification
  [[nodiscard]] double RangeLow() const { return FRangeLow; }
  [[nodiscard]] double RangeHigh() const { return FRangeHigh; }
  // Within MinRange of the other end: the other end moves to v +- MinRange (at least one step of
  // the double type). A change that would leave no positive width as stored, a non-finite end or,
  // on a logarithmic axis, an end below 1e-100 is refused: the previous range stays.
  void SetRangeLow(double v);
  void SetRangeHigh(double v);
  [[nodiscard]] bool ShortTicks() const { return FShortTicks; }
  void SetShortTicks(bool v);
  [[nodiscard]] const std::string& ScaleInscript() const { return FScaleInscript; }
  void SetScaleInscript(const std::string& v);
  [[nodiscard]] int ScalePos() const { return FScalePos; }
  void SetScalePos(int v);
  [[nodiscard]] const std::string& UserTickText() const { return FUserTickText; }
  void SetUserTickText(const std::string& v);
  [[nodiscard]] bool Visible() const { return FVisible; }
  void SetVisible(bool v);

  // The drawing object's type, derived from the location.
  [[nodiscard]] TScaleType ScaleType() const { return FScaleType; }
  // True from construction until the owning chart has finished loading.
  [[nodiscard]] bool Loading() const { return FLoading; }
  void SetLoading(bool v) { FLoading = v; }

  // Copies every property, the OnChange receiver, the scale type and the loading flag.
  void Assign(const TPersistent& Source) override;

  TNotifyEvent OnChange;

protected:
  friend class TCustomROrovi;
  void Changed();
  void AssignTo(TPersistent& Dest) const override;
  // Stores the range when both ends are finite, its width is positive and finite as stored, and
  // on a logarithmic axis both ends are >= 1e-100; false (nothing changed) otherwise.
  bool StoreRange(double Low, double High);

  std::string FCaption;
  int FCaptionPosX = 0, FCaptionPosY = 0;
  TAlignment FCaptionAlignment = TAlignment::taCenter;
  TScaleUnitAnchor FCaptionAnchor = TScaleUnitAnchor::uaSclTopLft;
  TColor FColorScale = clBlack;
  TDTLabel FDateFormat;
  int FDecPlaces = -2;
  TFont FFont;
  bool FLogarithmic = false;
  TFigType FLabelType = TFigType::ftNum;
  int FMinTicks = 3;
  double FMinRange = 1e-10;
  TMouseActMode FMouseAction = TMouseActMode::maNone;
  double FRangeLow = 0.0, FRangeHigh = 1.0;
  bool FShortTicks = true;
  std::string FScaleInscript;
  int FScalePos = 0;
  std::string FUserTickText;
  bool FVisible = false;
  TScaleType FScaleType = TScaleType::sctXT;
  bool FLoading = true;
};

class TScalePropsHoriz : public TScaleProps {
public:
  [[nodiscard]] TScaleLocationHoriz ScaleLocation() const { return FScaleLocation; }
  void SetScaleLocation(TScaleLocationHoriz v);  // slTop: sctXB, slBottom: sctXT
  void Assign(const TPersistent& Source) override;

private:
  TScaleLocationHoriz FScaleLocation = TScaleLocationHoriz::slBottom;
};

class TScalePropsVert : public TScaleProps {
public:
  [[nodiscard]] TScaleLocationVert ScaleLocation() const { return FScaleLocation; }
  void SetScaleLocation(TScaleLocationVert v);  // slLeft: sctYR, slRight: sctYL
  void Assign(const TPersistent& Source) override;

private:
  TScaleLocationVert FScaleLocation = TScaleLocationVert::slLeft;
};

// Which layer controls each layer's x and y axis (a layer controlled by itself is not joined).
// A controller cannot itself be controlled, and a controlled layer cannot control others.
class TJointLayers : public TPersistent {
public:
  explicit TJointLayers(TCustomROrovi* Chart = nullptr) : FChart(Chart) {}

  // The controller of Layer's axis (Layer clamped into 1..16).
  [[nodiscard]] int XControlledBy(int Layer) const;
  [[nodiscard]] int YControlledBy(int Layer) const;
  // Joins Layer's axis to Controller: raises EZYLROroviError "Destination layer <m> is out of
  // range", "Destination layer <m> is already joined" or "Layer <n> is joined by other layers
  // (<list>)"; Controller = Layer removes the join. A new join copies the controller's range and
  // raises OnChange. Layers outside 1..16 are ignored.
  void SetXControlledBy(int Layer, int Controller);
  void SetYControlledBy(int Layer, int Controller);

  // The 32 published names.
#define ZYL_JOINT(n)                                                                     \
  [[nodiscard]] int L##n##xControlledBy() const { return XControlledBy(1##n - 100); }    \
  [[nodiscard]] int L##n##yControlledBy() const { return YControlledBy(1##n - 100); }    \
  void SetL##n##xControlledBy(int m) { SetXControlledBy(1##n - 100, m); }                \
  void SetL##n##yControlledBy(int m) { SetYControlledBy(1##n - 100, m); }
  ZYL_JOINT(01) ZYL_JOINT(02) ZYL_JOINT(03) ZYL_JOINT(04) ZYL_JOINT(05) ZYL_JOINT(06)
  ZYL_JOINT(07) ZYL_JOINT(08) ZYL_JOINT(09) ZYL_JOINT(10) ZYL_JOINT(11) ZYL_JOINT(12)
  ZYL_JOINT(13) ZYL_JOINT(14) ZYL_JOINT(15) ZYL_JOINT(16)
#undef ZYL_JOINT

  // Copies the 32 controller numbers (no checks, no range change); another class raises
  // EAssignError.
  void Assign(const TPersistent& Source) override;

  TNotifyEvent OnChange;

private:
  friend class TCustomROrovi;
  void SetControlledBy(bool Vertical, int Layer, int Controller);
  std::array<int, NumLayers> FX{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::array<int, NumLayers> FY{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  TCustomROrovi* FChart;  // not owned
};

// The chart-area background image and the coloured area.
class TBakGndImg : public TPersistent {
public:
  [[nodiscard]] const std::string& Name() const { return FName; }
  // Without IncludePath only the file-name part of a path is stored.
  void SetName(const std::string& v);
  [[nodiscard]] bool IncludePath() const { return FIncludePath; }
  void SetIncludePath(bool v);  // False strips the directory part of Name
  [[nodiscard]] TBkgFill FillMode() const { return FFillMode; }
  void SetFillMode(TBkgFill v);
  [[nodiscard]] TBGAreaMode AreaMode() const { return FAreaMode; }
  void SetAreaMode(TBGAreaMode v);
  [[nodiscard]] TColor AreaColor() const { return FAreaColor; }
  void SetAreaColor(TColor v);
  [[nodiscard]] double AreaLeft() const { return FAreaLeft; }
  [[nodiscard]] double AreaRight() const { return FAreaRight; }
  [[nodiscard]] double AreaTop() const { return FAreaTop; }
  [[nodiscard]] double AreaBottom() const { return FAreaBottom; }
  void SetAreaLeft(double v);
  void SetAreaRight(double v);
  void SetAreaTop(double v);
  void SetAreaBottom(double v);

  // Copies every field and the OnChange receiver.
  void Assign(const TPersistent& Source) override;

  TNotifyEvent OnChange;

private:
  void Changed();
  std::string FName;
  bool FIncludePath = false;
  TBkgFill FFillMode = TBkgFill::bfStretch;
  TBGAreaMode FAreaMode = TBGAreaMode::bamNone;
  TColor FAreaColor = 0xDDDDDD;
  double FAreaLeft = -1.0, FAreaRight = 1.0, FAreaTop = 1.0, FAreaBottom = -1.0;
};

// One point of the mouse trace: world position (layer DataLayer), flags (bit 0: pen up after
// this point; bit 1: drawn inverting) and colour.
struct TMouseTracePoint {
  double X = 0.0;
  double Y = 0.0;
  std::uint8_t Flags = 0;
  TColor Color = clWhite;
};

// The ranges of all 16 layers: x low, x high, y low, y high.
struct TRangeHistorySlot {
  std::array<std::array<double, 4>, NumLayers> Ranges{};
};

// Limits that range changes with ApplyLimits respect; all zero = no limits.
struct TRangeLimits {
  double XLow = 0.0, YLow = 0.0, XHigh = 0.0, YHigh = 0.0;
  [[nodiscard]] bool Active() const { return XLow != 0.0 || YLow != 0.0 || XHigh != 0.0 || YHigh != 0.0; }
};

// An event of the chart or the contour plot: a std::function that is called through a copy of
// itself, which lives until the call returns, so that a handler may replace or clear the event
// that raised it.
template <class F>
class TChartEvent;
template <class R, class... A>
class TChartEvent<std::function<R(A...)>> : public std::function<R(A...)> {
  using THandler = std::function<R(A...)>;

public:
  using THandler::THandler;
  using THandler::operator=;
  TChartEvent() = default;
  TChartEvent(const THandler& h) : THandler(h) {}  // implicit, as a handler is
  // The handler itself, to keep a copy of for many calls.
  [[nodiscard]] const THandler& Handler() const { return *this; }
  R operator()(A... Args) const {
    const THandler handler(Handler());
    return handler(std::forward<A>(Args)...);
  }
};

// Events of the chart.
// The paint pipeline: Canvas = the canvas drawn on, (Left, Top) = its place in the control.
using TChartRenderEvent = std::function<void(TObject* Sender, TCanvas& Canvas, int Top, int Left)>;
using TBeforeRenderCItemEvent =
    std::function<void(TObject* Sender, TrcChartItem& ChartItem, int Index, bool IsAnnotation)>;
using TBeforeRenderTextEvent =
    std::function<void(TObject* Sender, std::string& Text, int Index, bool IsAnnotation)>;

// ---- Mouse interaction: events and the rectangle pick (chart/rorovi_mouse.cpp) ------------------
// A band ended with the left button: its corners in the world of Layer (LoX, LoY at the band
// start for a rubber band; ordered along the axis directions for a selection rectangle).
using TSelectRectEvent =
    std::function<void(TObject* Sender, int Layer, double LoX, double LoY, double HiX, double HiY)>;
// After every mouse move: whether it is inside the chart area, and its world position (DataLayer).
using TMouseMoveInChartEvent =
    std::function<void(TObject* Sender, bool InChart, TShiftState Shift, double rMousePosX, double rMousePosY)>;
// Before a crosshair drag starts; (dx, dy) is the mouse's offset from the crosshair in pixels. A
// handler that clears AllowMove keeps the crosshair where it is.
using TBeforeCrossHMoveEvent =
    std::function<void(TObject* Sender, TCrossHair& WhichCrossHair, int dx, int dy, bool& AllowMove)>;
using TCrossHairMoveEvent = std::function<void(TObject* Sender, TCrossHair& WhichCrossHair)>;
using TTextLabelMoveEvent = std::function<void(TObject* Sender, TTextLabel& WhichTextLabel)>;

// The one-shot rectangle pick: armed by the application, dragged from the next left or middle
// press to its release, then done; the right button returns it to idle at either step.
enum class TRectPickState : std::uint8_t { rpIdle, rpArmed, rpDragging, rpDone };

// ================================================================================================
// The chart
// ================================================================================================

class TCustomROrovi : public TCustomControl {
public:
  // A 280 x 200 chart on AHost (the default host when null), layout rcl_X1Bottom_Y1Left, painting
  // suppressed until the window exists.
  explicit TCustomROrovi(TComponent* AOwner = nullptr, IHost* AHost = nullptr);
  // Leaves no reference to itself in a chart it shares data with.
  ~TCustomROrovi() override;

  // ---- Item lists ------------------------------------------------------------------------------
  // Appends a mark to the current list (AnnotationMode), in world coordinates, with the current
  // attributes. Never repaints.
  void AddMark(std::uint8_t MarkType, double X, double Y);
  // The same in coordinate mode Mode (cmWorld, or any other mode for chart-area pixels).
  void AddMark(std::uint8_t MarkType, double X, double Y, std::uint8_t Mode);
  // Bulk items. AddMarks and AddPolyline keep the points (X[i], Y[i]), i < min of the two sizes,
  // as one item that refers to two columns of its list (16 bytes a point) instead of one item a
  // point. It is drawn where it stands in the list and exactly as the single items would be that
  // the same call once made with the same attributes: AddMarks as one AddMark a point, AddPolyline
  // as AddMoveTo the first point and AddDrawTo through the others (world coordinates). A call whose
  // list ends with a bulk item of the same kind and attributes (and mark type) adds its points to
  // that item: a line then moves to its first new point. An empty call adds nothing.
  // A bulk item is one item wherever items are counted (DataCount, KindCount of ikPolyline or
  // ikMarks, the capacity); DataItem returns its record: kind ikPolyline or ikMarks, the
  // attributes, X1, Y1 its first and X2, Y2 its last point, Param1 the number of points (at most
  // 2147483647) and Param2 the column it refers to; DataPoints gives the points themselves.
  // AutoRange and LayerExtent take in every finite point. OnBeforeRenderOroviItem is raised once a
  // point, with the single item that point would have been (kind ikMoveTo, ikDrawTo or ikMark) and
  // the bulk item's Index; the handler may change that copy, and only it.
  // Without that event the picture is the same but the work follows the pixels: a solid line puts
  // out a few points for each pixel column its points crowd into, a line whose x is finite and never
  // decreases is drawn in O(columns * log N) from a summary of about 1 byte a point, and marks of
  // one item skip the centre pixels already drawn, found once for the current ranges and sizes.
  void AddMarks(std::uint8_t MarkType, std::span<const double> X, std::span<const double> Y);
  void AddPolyline(std::span<const double> X, std::span<const double> Y);
  // The same, taking over the two arrays instead of copying them (when they start a new item).
  void AddPolyline(std::vector<double>&& X, std::vector<double>&& Y);
  // Streaming: adds the points to the last item of the current list when it is a bulk item (a
  // line goes on from its last point, without a move), else starts a line as AddPolyline does.
  // Amortised O(1) a point; never repaints.
  void AppendPoints(std::span<const double> X, std::span<const double> Y);
  // Appends Item as it is (Layer clamped into 1..16, Class 255 taken as ClassDefault, kind counted).
  // A bulk record keeps its kind but refers to no points (Param2 -1): it draws nothing.
  void AddItem(const TrcChartItem& Item);
  // One operation per kind. They take LineColor = DataColor, PenStyle, LineWidth, Class =
  // ClassDefault, Layer = DataLayer and BrushColor = FillColor; Mode is the coordinate mode.
  void AddLine(double X1, double Y1, double X2, double Y2, std::uint8_t Mode = cmWorld);
  void AddDrawTo(double X, double Y, std::uint8_t Mode = cmWorld);
  void AddMoveTo(double X, double Y, std::uint8_t Mode = cmWorld);
  void AddMoveRel(int DX, int DY);
  void AddDrawRel(int DX, int DY);
  void AddRect(double X1, double Y1, double X2, double Y2, bool OutlineOnly = false,
               std::uint8_t Mode = cmWorld);
  // Filled in BrushColor (outline included); EdgeStyle 2..5 draws 3-D edges in the two colours.
  void AddFillRect(double X1, double Y1, double X2, double Y2, TColor BrushColor, std::uint8_t EdgeStyle = 0,
                   TColor EdgeColor1 = clWhite, TColor EdgeColor2 = clGray, std::uint8_t Mode = cmWorld);
  void AddBar3D(double X1, double Y1, double X2, double Y2, int AngleDeg, int Depth);
  // Text in the current list: up to 17 characters in the item, longer texts in the list's long-
  // text table (at most 50; the 51st raises EZYLROroviError). Alignment, background, opacity and
  // size from TextAlignment, TextBkColor, TextBkStyle and TextFont.
  void AddText(double X, double Y, const std::string& Text, std::uint8_t Mode = cmWorld);
  void AddTextOffset(double X, double Y, int DX, int DY, const std::string& Text);
  void AddEllipse(double X, double Y, double HalfX, double HalfY, bool OutlineOnly = false);
  void AddArrow(double X1, double Y1, double X2, double Y2, int HeadLength, bool DoubleHead = false,
                bool OutlineOnly = false, std::uint8_t Mode = cmWorld);
  void AddPixelBox(double X, double Y, int HalfWidth, int HalfHeight, bool OutlineOnly = false);
  void AddErrorBar(double X, double Y, double MinusErr, double PlusErr, bool Horizontal, std::uint8_t MarkType);
  void AddOffsetLine(double X1, double Y1, double X2, double Y2, int DX, int DY);
  // Angles in radians, counter-clockwise, stored modulo 2 pi.
  void AddArc(double X, double Y, double HalfX, double HalfY, double StartAngle, double EndAngle);
  void AddVector(double X, double Y, int DX, int DY);
  void AddVertLine(double X, std::uint8_t Mode = cmWorld);
  void AddHorizLine(double Y, std::uint8_t Mode = cmWorld);
  void AddCross(double X, double Y, double HalfX, double HalfY, std::uint8_t Mode = cmWorld);
  // Empties the data list (of the whole sharing group) with its long texts, and the mouse trace;
  // clears the chart-area bitmap to the background. The annotation list stays.
  void ClearItems();
  // Empties the annotation list and its long texts.
  void ClearAnnotations();

  [[nodiscard]] int DataCount() const { return FData->Count(); }
  [[nodiscard]] int DataCapacity() const { return FData->Capacity; }
  [[nodiscard]] int AnnotCount() const { return FAnnot.Count(); }
  [[nodiscard]] int AnnotCapacity() const { return FAnnot.Capacity; }
  // Item i (0-based) of a list; an empty record outside.
  [[nodiscard]] TrcChartItem DataItem(int i) const;
  [[nodiscard]] TrcChartItem AnnotItem(int i) const;
  // The points of bulk item i of a list; empty spans for any other index.
  [[nodiscard]] TBulkPoints DataPoints(int i) const { return ListPoints(*FData, i); }
  [[nodiscard]] TBulkPoints AnnotPoints(int i) const { return ListPoints(FAnnot, i); }
  [[nodiscard]] const TRcItemContainer& DataList() const { return *FData; }
  [[nodiscard]] const TRcItemContainer& AnnotList() const { return FAnnot; }
  // Items of kind k (0..26) in the data list; 0 outside.
  [[nodiscard]] int KindCount(int k) const;

  [[nodiscard]] int AllocSize() const { return FAllocSize; }
  void SetAllocSize(int v);  // 1..1000000, other values ignored

  // Current attributes of new items (no repaint).
  [[nodiscard]] TColor DataColor() const { return FDataColor; }
  void SetDataColor(TColor v) { FDataColor = v; }
  [[nodiscard]] TPenStyle PenStyle() const { return FPenStyle; }
  void SetPenStyle(TPenStyle v) { FPenStyle = v; }
  [[nodiscard]] std::uint8_t LineWidth() const { return FLineWidth; }
  void SetLineWidth(std::uint8_t v) { FLineWidth = v; }
  [[nodiscard]] std::uint8_t ClassDefault() const { return FClassDefault; }
  void SetClassDefault(std::uint8_t v);  // 255 refused
  [[nodiscard]] int DataLayer() const { return FDataLayer; }
  void SetDataLayer(int v);  // outside 1..16 ignored
  [[nodiscard]] int ItemTag() const { return FItemTag; }
  [[nodiscard]] bool AnnotationMode() const { return FAnnotationMode; }
  void SetAnnotationMode(bool v) { FAnnotationMode = v; }

  // Text defaults.
  [[nodiscard]] const TFont& TextFont() const { return FTextFont; }
  void SetTextFont(const TFont& v);
  [[nodiscard]] TFontStyles TextFontStyle() const { return FTextFont.Style; }
  void SetTextFontStyle(TFontStyles v);
  [[nodiscard]] TColor TextBkColor() const { return FFillColor; }
  void SetTextBkColor(TColor v) { SetFillColor(v); }
  [[nodiscard]] TColor FillColor() const { return FFillColor; }
  void SetFillColor(TColor v);
  [[nodiscard]] TTextBkg TextBkStyle() const { return FTextBkStyle; }
  void SetTextBkStyle(TTextBkg v);
  [[nodiscard]] TAlignment TextAlignment() const { return FTextAlignment; }
  void SetTextAlignment(TAlignment v);  // repaints

  // Visibility: classes 0..255 of each list, layers 1..16 (both lists and text labels).
  [[nodiscard]] bool ClassVisible(int c) const;
  void SetClassVisible(int c, bool v);
  [[nodiscard]] bool AnnotClassVisible(int c) const;
  void SetAnnotClassVisible(int c, bool v);
  [[nodiscard]] bool LayerVisible(int Layer) const {
    return Layer >= 1 && Layer <= NumLayers && FLayerVisible[static_cast<std::size_t>(Layer - 1)];
  }
  void SetLayerVisible(int Layer, bool v);
  // List order.
  [[nodiscard]] bool ShowAnnotations() const { return FShowAnnotations; }
  void SetShowAnnotations(bool v);
  [[nodiscard]] bool AnnotTextOnTop() const { return FAnnotTextOnTop; }
  void SetAnnotTextOnTop(bool v);
  [[nodiscard]] bool DataOnTop() const { return FDataOnTop; }
  void SetDataOnTop(bool v);
  // Duplicate-mark thinning.
  [[nodiscard]] bool AvoidDuplicateMarks() const { return FAvoidDuplicateMarks; }
  void SetAvoidDuplicateMarks(bool v);
  [[nodiscard]] int MinDupMarkDist() const { return FMinDupMarkDist; }
  void SetMinDupMarkDist(int v);  // clamped into 1..3

  // Data sharing: this chart shows C's data list (C's source when C shares itself). Refusals are
  // shown in the host's information box and change nothing.
  [[nodiscard]] TCustomROrovi* UseDataOf() const { return FUseDataOf; }
  void SetUseDataOf(TCustomROrovi* C);
  [[nodiscard]] int ShareCount() const { return FShareCount; }
  // Sharer i (1..ShareCount), nullptr outside.
  [[nodiscard]] TCustomROrovi* Sharer(int i) const;

  // ---- Geometry and scales ---------------------------------------------------------------------
  [[nodiscard]] int MarginLeft() const { return FMarginLeft; }
  [[nodiscard]] int MarginRight() const { return FMarginRight; }
  [[nodiscard]] int MarginTop() const { return FMarginTop; }
  [[nodiscard]] int MarginBottom() const { return FMarginBottom; }
  void SetMarginLeft(int v);
  void SetMarginRight(int v);
  void SetMarginTop(int v);
  void SetMarginBottom(int v);
  [[nodiscard]] int LRim() const { return FMarginLeft; }
  [[nodiscard]] int RRim() const { return FMarginRight; }
  [[nodiscard]] int TRim() const { return FMarginTop; }
  [[nodiscard]] int BRim() const { return FMarginBottom; }
  void SetLRim(int v) { SetMarginLeft(v); }
  void SetRRim(int v) { SetMarginRight(v); }
  void SetTRim(int v) { SetMarginTop(v); }
  void SetBRim(int v) { SetMarginBottom(v); }
  [[nodiscard]] int ShadowWidth() const { return FShadowWidth; }
  void SetShadowWidth(int v);  // clamped into 0..32
  // Chart-area size in pixels: W - margins - shadow (may be <= 0), and the bitmap size (+1, >= 0).
  [[nodiscard]] int ChartAreaWidth() const;
  [[nodiscard]] int ChartAreaHeight() const;

  // Axes of layers 1..4 and of any layer (clamped into 1..16).
  [[nodiscard]] TScalePropsHoriz& Scale1X() { return ScaleX(1); }
  [[nodiscard]] TScalePropsVert& Scale1Y() { return ScaleY(1); }
  [[nodiscard]] TScalePropsHoriz& Scale2X() { return ScaleX(2); }
  [[nodiscard]] TScalePropsVert& Scale2Y() { return ScaleY(2); }
  [[nodiscard]] TScalePropsHoriz& Scale3X() { return ScaleX(3); }
  [[nodiscard]] TScalePropsVert& Scale3Y() { return ScaleY(3); }
  [[nodiscard]] TScalePropsHoriz& Scale4X() { return ScaleX(4); }
  [[nodiscard]] TScalePropsVert& Scale4Y() { return ScaleY(4); }
  [[nodiscard]] TScalePropsHoriz& ScaleX(int Layer);
  [[nodiscard]] TScalePropsVert& ScaleY(int Layer);
  [[nodiscard]] const TScalePropsHoriz& ScaleX(int Layer) const;
  [[nodiscard]] const TScalePropsVert& ScaleY(int Layer) const;
  // Writing copies the values into the chart's own object; it shows at the next paint.
  void SetScale1X(const TScalePropsHoriz& v) { AssignAxis(1, false, v); }
  void SetScale1Y(const TScalePropsVert& v) { AssignAxis(1, true, v); }
  void SetScale2X(const TScalePropsHoriz& v) { AssignAxis(2, false, v); }
  void SetScale2Y(const TScalePropsVert& v) { AssignAxis(2, true, v); }
  void SetScale3X(const TScalePropsHoriz& v) { AssignAxis(3, false, v); }
  void SetScale3Y(const TScalePropsVert& v) { AssignAxis(3, true, v); }
  void SetScale4X(const TScalePropsHoriz& v) { AssignAxis(4, false, v); }
  void SetScale4Y(const TScalePropsVert& v) { AssignAxis(4, true, v); }
  // Copies v's values into an axis of Layer (no repaint); the axis keeps telling this chart about
  // changes.
  void AssignAxis(int Layer, bool Vertical, const TScaleProps& v);
  // The drawing object of an axis ("RC_FScale_X_<n>", "RC_FScale_Y_<n>"), synced at each paint.
  [[nodiscard]] TScale& AxisScale(int Layer, bool Vertical);

  [[nodiscard]] TJointLayers& JointLayers() { return FJointLayers; }
  [[nodiscard]] const TJointLayers& JointLayers() const { return FJointLayers; }
  void SetJointLayers(const TJointLayers& v);  // copies the 32 numbers, repaints

  [[nodiscard]] bool Isometric() const { return FIsometric; }
  // True re-centres every layer's y range to the isometric width, records the history, repaints.
  void SetIsometric(bool v);
  [[nodiscard]] TrcLayout StandardLayout() const { return FStandardLayout; }
  void SetStandardLayout(TrcLayout v);

  // Recomputes the mapping factors of all layers; raises EZYLROroviError "Logarithmic axis must
  // not be negative." for a logarithmic axis with a range end <= 0 (earlier layers keep theirs).
  virtual void CalcScaleFactors();
  // World point of Layer (clamped into 1..16) to control pixels, rounded half to even.
  void WorldToPixel(int Layer, double X, double Y, int& PX, int& PY) const;
  // Control pixels to the world coordinates of Layer.
  void PixelToWorld(int Layer, int PX, int PY, double& X, double& Y) const;

  // Sets Layer's ranges (0 = every layer): equal ends are widened, Isometric adjusts y, history
  // recorded, joined layers follow; repaints under AutoRedraw.
  void SetRange(int Layer, double XLow, double YLow, double XHigh, double YHigh);
  // Sets Layer's ranges honouring its joins, then the ranges of the layers it controls.
  void SetJoinedRange(int Layer, bool RecordHistory, bool ApplyLimits, double XLow, double YLow, double XHigh,
                      double YHigh);
  // Stores Layer's ranges directly (limits, MinRange and logarithmic refusals applied).
  void SetLayerRange(int Layer, bool RecordHistory, bool ApplyLimits, double XLow, double YLow, double XHigh,
                     double YHigh);
  // Extent of Layer's data items widened by Margin percent; all 0 for a layer without items.
  void LayerExtent(int Layer, double Margin, double& XLow, double& YLow, double& XHigh, double& YHigh) const;
  // The world coordinates of every layer's data items, gathered in one pass over the list.
  struct TLayerBox {
    double XLow = 1.7e308, YLow = 1.7e308, XHigh = -1.7e308, YHigh = -1.7e308;
    bool Any = false;  // the layer has items
  };
  [[nodiscard]] std::array<TLayerBox, NumLayers> LayerBoxes() const;
  // LayerExtent from Layer's box.
  void LayerExtent(const TLayerBox& Box, int Layer, double Margin, double& XLow, double& YLow, double& XHigh,
                   double& YHigh) const;
  // Fits the ranges of Layer (0 = all layers) to the data list, Margin percent wider.
  void AutoRange(int Layer, double Margin);

  // The ring of saved ranges (16 slots) and its 1-based write index.
  void PushRangeHistory();
  [[nodiscard]] const TRangeHistorySlot& RangeHistory(int Slot) const;  // Slot clamped into 1..16
  [[nodiscard]] int RangeHistoryIndex() const { return FRangeHistIndex; }

  [[nodiscard]] const TRangeLimits& RangeLimits() const { return FRangeLimits; }
  // All zero removes the limits.
  void SetRangeLimits(double XLow, double YLow, double XHigh, double YHigh);

  // At least margins + shadow + 80 wide and + 20 high (enlarged to at most 4096 pixels a side).
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // ---- Appearance --------------------------------------------------------------------------------
  [[nodiscard]] TColor WindColor() const { return FWindColor; }
  void SetWindColor(TColor v);
  [[nodiscard]] TColor ChartColor() const { return FChartColor; }
  void SetChartColor(TColor v);
  [[nodiscard]] TColor ChartFrameColor() const { return FChartFrameColor; }
  void SetChartFrameColor(TColor v);
  [[nodiscard]] TShadowStyle ShadowStyle() const { return FShadowStyle; }
  void SetShadowStyle(TShadowStyle v);
  [[nodiscard]] TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor v);
  [[nodiscard]] TColor ShadowBakColor() const { return FShadowBakColor; }
  void SetShadowBakColor(TColor v);
  [[nodiscard]] const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& v);
  [[nodiscard]] int CaptionPosX() const { return FCaptionPosX; }
  [[nodiscard]] int CaptionPosY() const { return FCaptionPosY; }
  void SetCaptionPosX(int v);
  void SetCaptionPosY(int v);
  [[nodiscard]] TAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(TAlignment v);
  [[nodiscard]] TCaptionAnchorHoriz CaptionAnchorHoriz() const { return FCaptionAnchorHoriz; }
  void SetCaptionAnchorHoriz(TCaptionAnchorHoriz v);
  [[nodiscard]] TCaptionAnchorVert CaptionAnchorVert() const { return FCaptionAnchorVert; }
  void SetCaptionAnchorVert(TCaptionAnchorVert v);
  [[nodiscard]] int CaptionTrim() const { return FCaptionTrim; }
  void SetCaptionTrim(int v);  // 0 = none, else clamped into 5..100
  [[nodiscard]] GridStyleType GridStyle() const { return FGridStyle; }
  void SetGridStyle(GridStyleType v);
  [[nodiscard]] TColor GridColor() const { return FGridColor; }
  void SetGridColor(TColor v);
  // Grid steps: > 0 world step, 0 the axis ticks; on logarithmic axes -1 decades, -2 1-2-5,
  // -3 every mantissa. Values below -3 are ignored.
  [[nodiscard]] double GridDx() const { return FGridDx; }
  [[nodiscard]] double GridDy() const { return FGridDy; }
  void SetGridDx(double v);
  void SetGridDy(double v);
  [[nodiscard]] TBakGndImg& BackGroundImg() { return FBackGroundImg; }
  void SetBackGroundImg(const TBakGndImg& v);
  // Crosshairs 1..4 and text labels 1..50 (clamped).
  [[nodiscard]] TCrossHair& CrossHair(int i);
  [[nodiscard]] TCrossHair& CrossHair1() { return CrossHair(1); }
  [[nodiscard]] TCrossHair& CrossHair2() { return CrossHair(2); }
  [[nodiscard]] TCrossHair& CrossHair3() { return CrossHair(3); }
  [[nodiscard]] TCrossHair& CrossHair4() { return CrossHair(4); }
  [[nodiscard]] TTextLabel& TextLabel(int i);
  [[nodiscard]] bool AutoRedraw() const { return FAutoRedraw; }
  void SetAutoRedraw(bool v) { FAutoRedraw = v; }

  // Mouse settings (plain fields; the mouse handlers read them).
  [[nodiscard]] TMouseActMode MouseAction() const { return FMouseAction; }
  void SetMouseAction(TMouseActMode v) { FMouseAction = v; }
  [[nodiscard]] bool MouseCursorFixed() const { return FMouseCursorFixed; }
  void SetMouseCursorFixed(bool v) { FMouseCursorFixed = v; }
  [[nodiscard]] TColor MouseTraceColor() const { return FMouseTraceColor; }
  void SetMouseTraceColor(TColor v) { FMouseTraceColor = v; }
  [[nodiscard]] bool MouseTraceInvert() const { return FMouseTraceInvert; }
  void SetMouseTraceInvert(bool v) { FMouseTraceInvert = v; }
  [[nodiscard]] double PanGridDx() const { return FPanGridDx; }
  [[nodiscard]] double PanGridDy() const { return FPanGridDy; }
  [[nodiscard]] double PanGridOffsX() const { return FPanGridOffsX; }
  [[nodiscard]] double PanGridOffsY() const { return FPanGridOffsY; }
  void SetPanGridDx(double v) { FPanGridDx = v; }
  void SetPanGridDy(double v) { FPanGridDy = v; }
  void SetPanGridOffsX(double v) { FPanGridOffsX = v; }
  void SetPanGridOffsY(double v) { FPanGridOffsY = v; }
  // The trace points (at most 5000).
  [[nodiscard]] const std::vector<TMouseTracePoint>& MouseTrace() const { return FMouseTrace; }

  // ---- Rendering ---------------------------------------------------------------------------------
  // Off-screen images: the whole control, the chart area, the background image.
  [[nodiscard]] const TBitmap& ControlBitmap() const;
  [[nodiscard]] const TBitmap& ChartBitmap() const { return FChartBitmap; }
  [[nodiscard]] const TBitmap& ImageBitmap() const { return FImageBitmap; }

  // Renders the control into its bitmaps, copies them to the screen and presents it; nothing
  // while painting is suppressed, while loading, or when invisible.
  void Paint() override;
  // Stores the flag; clearing it paints.
  virtual void SuppressPaint(bool Value);
  [[nodiscard]] bool PaintSuppressed() const { return FSuppressPaint; }
  // The repaint rule of property setters: Paint when AutoRedraw is set.
  void Repaint();

  // Renders the control into ControlBitmap now, whatever the suppression state (headless use).
  virtual void RenderControl();
  // Resizes the chart to AWidth x AHeight, renders it and returns ControlBitmap (snapshots).
  const TBitmap& RenderToBitmap(int AWidth, int AHeight);
  // Writes ControlBitmap (what the control shows) as a PNG file; false when it cannot be written.
  bool SaveToPng(const std::string& Path) const;

  // Background, shadow, caption and axes into ControlBitmap; raises OnScalesRendered.
  void RenderFrame();
  // The chart-area background (colour, image, area) on Canvas at (Left, Top), Width x Height.
  virtual void DrawChartBackground(TCanvas& Canvas, int Left, int Height, int Width, int Top);
  // Renders the chart area into Bitmap (RenderData on its canvas).
  virtual void RenderDataIntoBitmap(TBitmap& Bitmap, int Left, bool NoGrid, bool Mono, int Top);
  // Grid, item lists, text labels, events and frame on Canvas.
  virtual void RenderData(TCanvas& Canvas, int Left, bool NoGrid, bool Mono, int Top);

  // Copies settings, items, axes, history, crosshairs, labels and events of another chart; any
  // other source raises EAssignError. The sharing relation is not copied.
  void Assign(const TPersistent& Source) override;

  // Loading from stored properties: factors and history wait until Loaded.
  void BeginLoading();
  void Loaded();
  [[nodiscard]] bool Loading() const { return FLoading; }

  // Events. The item event in force when a list starts to be drawn is raised for that list.
  TChartEvent<TChartRenderEvent> OnBeforeRenderData;
  TChartEvent<TChartRenderEvent> OnDataRendered;
  TChartEvent<TChartRenderEvent> OnScalesRendered;
  TChartEvent<TBeforeRenderCItemEvent> OnBeforeRenderOroviItem;
  TChartEvent<TBeforeRenderTextEvent> OnBeforeRenderText;
  TChartEvent<TScaleTickDrawnEvent> OnScaleTickDrawn;
  TChartEvent<TBeforeTickLabelEvent> OnBeforeTickLabel;

protected:
  // ---- Pieces of the pipeline, for derived controls --------------------------------------------
  // Runs RenderOnce, then shows ControlBitmap when ToScreen; a call while one is running only asks
  // the running one to start again (see the header's note on handlers).
  void Refresh(bool ToScreen);
  // One run of the whole rendering into ControlBitmap: frame, chart area, trace, crosshairs.
  virtual void RenderOnce();
  // Copies ControlBitmap to the screen bitmap and presents it.
  void ShowControlBitmap();
  // Brings the last render back into the control bitmap (before the screen bitmap is remade).
  void TakeRenderBack();
  // The running paint must start again when it has finished (or has stopped).
  void RunPaintAgain() { FPaintRun.Again = true; }
  [[nodiscard]] bool Painting() const { return FPaintRun.Running; }
  // Steps 4..8 of RenderData: renderer state reset, data and annotation lists in their order;
  // false when a handler emptied or replaced a list being drawn (the paint then starts again).
  bool RenderItemLists(TCanvas& Canvas, bool Mono);
  // Draws the data or the annotation list with visibility tests and OnBeforeRenderOroviItem;
  // flushes the polyline. False as RenderItemLists.
  bool RenderList(TCanvas& Canvas, bool IsAnnotation, bool Mono, int Pass);
  // Draws one item (renderer state kept between items).
  void RenderItem(TCanvas& Canvas, const TrcChartItem& Item, const TLongTextArray& LongTexts, int Index,
                  bool IsAnnotation, bool Mono);
  // Draws and empties the polyline buffer.
  void FlushPolyline(TCanvas& Canvas);
  void PolyPoint(TCanvas& Canvas, TPoint p);
  // Count points, x and y in turn, appended to the pending polyline.
  void PolyPoints(TCanvas& Canvas, const int* Pixel, int Count);
  // Resets the renderer state (pen width LineWidth, current point, colours ChartColor).
  void ResetRenderer(TCanvas& Canvas);
  void DrawGrid(TCanvas& Canvas);
  // Text labels 50..1; ForceLayer 1..16 places every label with that layer's axes (0: its own).
  void DrawTextLabels(TCanvas& Canvas, int ForceLayer = 0);
  void DrawCrossHairs(TCanvas& Canvas);
  void DrawMouseTrace(TCanvas& Canvas);
  void DrawChartFrame(TCanvas& Canvas);
  // Resizes ChartBitmap to the chart area (at most the control's size or 4096 pixels a side).
  void SizeChartBitmap();
  [[nodiscard]] TSize ChartBitmapSize() const;
  // Draws Plot, the rendered chart area, onto ControlBitmap at the margins.
  void ShowChartBitmap(const TBitmap& Plot);
  [[nodiscard]] TBitmap& ControlBitmapRef() { return FControlBitmap; }
  [[nodiscard]] TBitmap& ChartBitmapRef() { return FChartBitmap; }

  // The chart's answer to a change of an axis: sync scales, re-join ranges, paint.
  void ScalesChanged();
  // The same without painting (range history untouched).
  void ApplyAxes();
  // Shows the two axes of Layer and hides all others, answering the change once (axis by axis,
  // every layer would be re-joined thirty-two times).
  void ShowAxesOfLayerOnly(int Layer);
  // Copies an axis into its TScale (size, margins, range, appearance).
  void SyncScale(int Layer, bool Vertical);
  void SyncAllScales();
  // Re-centres every y range to the isometric height.
  void AdjustIsometric();
  // The y half width that makes Layer's y pixels as long as its x pixels for the x range width.
  [[nodiscard]] double IsometricHalfHeight(double XWidth) const;
  void GeometryChanged();
  // After a scope that suppressed painting: a previously clear flag is cleared again through the
  // virtual SuppressPaint, which paints.
  void RestorePaint(bool Old);

  void CreateWnd() override;
  void AssignTo(TPersistent& Dest) const override;

  // ---- State the mouse handlers and derived controls use -----------------------------------------
  // Shared within a sharing group, and after leaving one until the next change (GroupData). Only
  // charts hold these pointers, so the use count is the number of charts showing the list.
  std::shared_ptr<TRcItemContainer> FData;
  TRcItemContainer FAnnot;
  std::vector<TMouseTracePoint> FMouseTrace;
  std::array<std::unique_ptr<TScalePropsHoriz>, NumLayers> FScaleX;
  std::array<std::unique_ptr<TScalePropsVert>, NumLayers> FScaleY;
  std::array<std::unique_ptr<TScale>, NumLayers> FScaleObjX;  // created on first use
  std::array<std::unique_ptr<TScale>, NumLayers> FScaleObjY;
  TJointLayers FJointLayers{this};
  std::array<TRangeHistorySlot, RangeHistorySize> FRangeHistory{};
  int FRangeHistIndex = 1;
  TRangeLimits FRangeLimits;
  std::array<std::unique_ptr<TCrossHair>, NumCrossHairs> FCrossHairs;
  std::array<std::unique_ptr<TTextLabel>, NumTextLabels> FTextLabels;
  // Mapping factors per layer: PX = kx * X + dx (X or ln X).
  struct TFactors {
    long double kx = 0, dx = 0, ky = 0, dy = 0;
  };
  std::array<TFactors, NumLayers> FFactors{};

  int FMarginLeft = 50, FMarginRight = 10, FMarginTop = 16, FMarginBottom = 32;
  int FShadowWidth = 0;
  bool FSuppressPaint = true;
  // The paint in progress, whether it must start again, and whether a paint asked for during it
  // wants the screen updated.
  struct {
    bool Running = false;
    bool Again = false;
    bool ToScreen = false;
  } FPaintRun;
  bool FLoading = false;
  bool FAutoRedraw = true;

  TMouseActMode FMouseAction = TMouseActMode::maNone;
  bool FMouseCursorFixed = true;
  TColor FMouseTraceColor = clWhite;
  bool FMouseTraceInvert = true;
  double FPanGridDx = 1.0, FPanGridDy = 1.0, FPanGridOffsX = 0.0, FPanGridOffsY = 0.0;

private:
  // A record of Kind with the current attributes (layer, class, pen, tag).
  [[nodiscard]] TrcChartItem ItemModel(std::uint8_t Kind) const;
  // Appends ItemModel(Kind) to the current list; a data append propagates to the sharing group.
  TrcChartItem& NewItem(std::uint8_t Kind);
  // The bulk calls: Points continue the last item of the current list when Continue or when it is
  // a bulk item of Kind with the current attributes (a line then starts afresh unless Continue);
  // else they become a new item. Owned, when given, holds the points and is taken over.
  void AddBulk(std::uint8_t Kind, std::uint8_t MarkType, std::span<const double> X, std::span<const double> Y,
               bool Continue, TPointColumns* Owned = nullptr);
  static TBulkPoints ListPoints(const TRcItemContainer& List, int i);
  TRcItemContainer& CurrentList() { return FAnnotationMode ? FAnnot : GroupData(true); }
  // The data list, to be changed: charts outside the group that still show its storage keep it, and
  // the group goes on with a copy (KeepItems) or with an empty list keeping the long texts.
  TRcItemContainer& GroupData(bool KeepItems);
  // The list a paint draws: the data or the annotation list.
  [[nodiscard]] const TRcItemContainer& ShownList(bool IsAnnotation) const { return IsAnnotation ? FAnnot : *FData; }
  void Grow(TRcItemContainer& List, std::size_t Extra);
  int StoreText(TRcItemContainer& List, const std::string& Text, TrcChartItem& Item);
  void LeaveSource();
  // SetLayerRange, telling whether either axis took the new range.
  bool StoreLayerRange(int Layer, bool RecordHistory, bool ApplyLimits, double XLow, double YLow, double XHigh,
                       double YHigh);
  void ApplyLayout(TrcLayout L);
  void DrawCaption(TCanvas& c);
  void DrawShadow(TCanvas& c);
  void DrawTextItem(TCanvas& c, const TrcChartItem& Item, const TLongTextArray& LongTexts, int Index,
                    bool IsAnnotation, bool Mono, int x, int y);
  void SetPen(TCanvas& c, const TrcChartItem& Item, bool Mono);
  [[nodiscard]] TPoint ItemPoint(int Layer, double X, double Y, bool PixelX, bool PixelY) const;
  [[nodiscard]] bool InLayerRange(int Layer, double X, double Y) const;

  int FAllocSize = 1000;
  TColor FDataColor = clBlack;
  TPenStyle FPenStyle = TPenStyle::psSolid;
  std::uint8_t FLineWidth = 1;
  std::uint8_t FClassDefault = 0;
  int FDataLayer = 1;
  int FItemTag = 0;
  bool FAnnotationMode = false;
  TFont FTextFont;
  TColor FFillColor = 0xC0C0C0;
  TTextBkg FTextBkStyle = TTextBkg::tbClear;
  TAlignment FTextAlignment = TAlignment::taCenter;
  std::array<bool, 256> FClassVisible;
  std::array<bool, 256> FAnnotClassVisible;
  std::array<bool, NumLayers> FLayerVisible;
  bool FShowAnnotations = true;
  bool FAnnotTextOnTop = true;
  bool FDataOnTop = false;
  bool FAvoidDuplicateMarks = false;
  int FMinDupMarkDist = 1;

  TCustomROrovi* FUseDataOf = nullptr;
  std::array<TCustomROrovi*, MaxSharers> FSharers{};
  int FShareCount = 0;

  bool FIsometric = false;
  TrcLayout FStandardLayout = TrcLayout::rcl_X1Bottom_Y1Left;

  TColor FWindColor = clBtnFace;
  TColor FChartColor = clWhite;
  TColor FChartFrameColor = clBlack;
  TShadowStyle FShadowStyle = TShadowStyle::ssFlying;
  TColor FShadowColor = clGrayText;
  TColor FShadowBakColor = clBtnFace;
  std::string FCaption;
  int FCaptionPosX = 0, FCaptionPosY = 0;
  TAlignment FCaptionAlignment = TAlignment::taRightJustify;
  TCaptionAnchorHoriz FCaptionAnchorHoriz = TCaptionAnchorHoriz::cahChartRight;
  TCaptionAnchorVert FCaptionAnchorVert = TCaptionAnchorVert::cavChartTop;
  int FCaptionTrim = 100;
  GridStyleType FGridStyle = GridStyleType::gsNone;
  TColor FGridColor = clBlack;
  double FGridDx = 0.0, FGridDy = 0.0;
  TBakGndImg FBackGroundImg;

  TBitmap FControlBitmap;
  // The last render was shown by exchanging it with the screen bitmap, which holds it now; the
  // control bitmap holds an older picture until the next render.
  bool FRenderShown = false;
  TRect FFrameHole;  // the part of ControlBitmap RenderFrame left to the chart bitmap
  TBitmap FChartBitmap;
  TBitmap FImageBitmap{10, 10};

  // Renderer state between items.
  struct TRenderState {
    TColor PenColor = 0, BrushColor = 0, FontColor = 0;
    TPenStyle PenStyle = TPenStyle::psSolid;
    int PenWidth = 1;
    TPoint Current;
    std::array<TPoint, PolylineBufferSize> Poly;  // the pending polyline: PolyCount points
    int PolyCount = 0;
    std::vector<std::int32_t> MarkGrid;  // (cw + 2d) x (ch + 2d) cells when thinning
    int GridW = 0, GridH = 0, GridD = 1;
  } FRender;

  // The centres a bulk item's marks are drawn at, for one mapping: a repaint with the same mapping
  // draws them again without visiting the points, and points appended since are added to them.
  struct TMarkCentresKey {
    std::uint64_t List = 0;  // the stamp of the item's list
    std::int32_t Column = -1;
    std::size_t From = 0;
    std::array<long double, 4> Factors{};
    std::array<double, 4> Range{};
    std::array<int, 8> Geometry{};  // margins, chart bitmap and control size, logarithmic axes
    bool operator==(const TMarkCentresKey&) const = default;
  };
  struct TMarkCentres {
    TMarkCentresKey Key;
    std::size_t Count = 0;               // points From..Count-1 taken
    std::vector<std::uint64_t> Visited;  // a bit per chart bitmap pixel, and a word to spare
    std::vector<TPoint> Centres;         // distinct centres on the bitmap
    std::vector<TPoint> Beyond;          // every centre beyond it
    TPoint Last;                         // the last mark's centre (where it leaves the pen)
    bool Any = false;
    std::uint64_t Used = 0;
  };
  std::vector<TMarkCentres> FMarkCentres;  // a few bulk items', the least recently used replaced
  std::uint64_t FMarkCentresClock = 0;

  // A mark shape drawn once and then copied pixel by pixel: what PaintMark writes for one type,
  // pen and brush, and the pen, brush and pen position it leaves behind.
  struct TMarkStamp {
    static constexpr int Size = 48;  // the square a shape is drawn into, centred
    std::uint8_t Type = 0;
    TPen Pen, PenAfter;
    TBrush Brush, BrushAfter;
    bool MovesPen = false;
    TPoint PenOffset;
    std::vector<std::int32_t> DX, DY;
    std::vector<std::uint32_t> Pixel;
    std::vector<std::ptrdiff_t> Offset;  // DY * OffsetWidth + DX, for bitmaps of that width
    int OffsetWidth = -1;
  };
  std::vector<TMarkStamp> FStamps;  // a few recent shapes
  // PaintMark through the stamp cache (identical pixels and canvas state).
  void DrawMark(TCanvas& c, std::uint8_t Type, int x, int y);
  // The cached shape of Type for the canvas's pen and brush (made on first use); nullptr when the
  // shape is drawn directly. Valid until the next call.
  TMarkStamp* Stamp(TCanvas& c, std::uint8_t Type);
  // The shape centred on (x, y), and the canvas state PaintMark leaves.
  void PutStamp(TCanvas& c, TMarkStamp& s, int x, int y);
  void ThinnedMark(TCanvas& c, std::uint8_t Type, TPoint p);
  int DrawToRun(TCanvas& c, const TRcItemContainer& List, int First, const rorovi_detail::TAxisMap& MapX,
                const rorovi_detail::TAxisMap& MapY);
  void DrawToPoints(TCanvas& c, const double* X, const double* Y, std::ptrdiff_t Stride, int Count,
                    const rorovi_detail::TAxisMap& MapX, const rorovi_detail::TAxisMap& MapY);
  // Draws bulk item Index of List as its single items; false when a handler changed the list
  // (chart/rorovi_bulk.cpp).
  bool RenderBulk(TCanvas& c, const TRcItemContainer& List, int Index, bool IsAnnotation, bool Mono,
                  const TBeforeRenderCItemEvent& OnItem);
  // Points From + 1 .. To of a bulk line appended to the polyline, whose last point is point From.
  void BulkLine(TCanvas& c, const TPointColumns& Col, std::size_t From, std::size_t To, int Layer);
  template <class S>
  void SortedLine(TCanvas& c, const TPointColumns& Col, std::size_t From, std::size_t To,
                  const rorovi_detail::TAxisMap& MapX, const rorovi_detail::TAxisMap& MapY, S& Sink);
  // Marks From.. of bulk item Item of List, after the renderer state was set by an earlier one.
  void BulkMarks(TCanvas& c, const TRcItemContainer& List, const TrcChartItem& Item, std::size_t From);
  TMarkCentres& MarkCentres(const TMarkCentresKey& Key, std::size_t Count, std::size_t Pixels);

  // ==============================================================================================
  // Mouse interaction (chart/rorovi_mouse.cpp)
  // ==============================================================================================
public:
  // MouseAction, MouseCursorFixed, MouseTraceColor, MouseTraceInvert and the pan grid are the
  // plain settings above; per axis, TScaleProps::MouseAction drags on the axis band.

  // Off by default. On: the wheel zooms a maPan or maZoomDrag chart about the pointer (10 % per
  // notch, range history and limits applied, OnZoomPan), and Backspace steps back through the
  // range history while the chart has the focus.
  [[nodiscard]] bool MouseWheelZoom() const { return FMouse.WheelZoom; }
  void SetMouseWheelZoom(bool v) { FMouse.WheelZoom = v; }
  // Restores the newest saved ranges whose DataLayer ranges differ from the current ones (the
  // next call goes further back, until a new range is saved); false when there is none.
  // Raises OnZoomPan.
  bool RangeHistoryBack();

  // The rectangle pick. Arming (from any state; a rectangle being dragged is erased) waits for
  // the next press; Cancel returns to idle. The corners are control pixels: corner 1 where the
  // press was, corner 2 the latest mouse position clamped into the chart area; the end point
  // is where the button was released (not clamped).
  void ArmRectPick();
  void CancelRectPick();
  [[nodiscard]] TRectPickState RectPickState() const { return FMouse.PickState; }
  [[nodiscard]] TPoint RectPickCorner1() const { return FMouse.Pick1; }
  [[nodiscard]] TPoint RectPickCorner2() const { return FMouse.Pick2; }
  [[nodiscard]] TPoint RectPickEnd() const { return FMouse.PickEnd; }

  // World position (layer DataLayer) of the latest mouse move inside the chart area.
  [[nodiscard]] double MouseWorldX() const { return FMouse.WorldX; }
  [[nodiscard]] double MouseWorldY() const { return FMouse.WorldY; }

  // Arrows and Tab reach a focused chart instead of moving a dialog's focus.
  [[nodiscard]] TDialogKeys WantedDialogKeys() const override;

  TChartEvent<TZoomPanEvent> OnZoomPan;  // after each mouse-driven range change
  TChartEvent<TSelectRectEvent> OnRubberBand;
  TChartEvent<TSelectRectEvent> OnSelectRect;
  TChartEvent<TMouseMoveInChartEvent> OnMouseMoveInChart;
  TChartEvent<TBeforeCrossHMoveEvent> OnBeforeCrossHairMove;
  TChartEvent<TCrossHairMoveEvent> OnCrossHairMove;
  TChartEvent<TTextLabelMoveEvent> OnTextLabelMove;

protected:
  void MouseMoveMessage(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void MouseLeave() override;
  bool MouseWheel(TShiftState Shift, int WheelDelta, int X, int Y) override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  // Copies the mouse switch and the mouse events of Source (part of Assign).
  void AssignMouse(const TCustomROrovi& Source);

  // The axis under (X, Y): +n for layer n's y axis, -n for its x axis, 0 for none (visible axes
  // only; y axes first).
  [[nodiscard]] int AxisAt(int X, int Y) const;

private:
  struct TMouseState {
    TPoint Last;              // latest mouse move, for the double click
    bool DragActive = false;  // a drag has recorded its start state
    TPoint Start;             // mouse position at the start of the drag
    std::array<std::array<double, 4>, NumLayers> StartRanges{};  // x low, x high, y low, y high
    bool BandActive = false;
    TPoint BandStart, BandEnd;
    int CrossHair = 0;   // picked crosshair 1..4, 0 = none
    int TextLabel = 0;   // picked text label 1..50, 0 = none
    bool DoubleClick = false;     // swallows the next press or release
    bool InMoveMessage = false;   // re-entry guard of the raw mouse-move message
    TRectPickState PickState = TRectPickState::rpIdle;
    TPoint Pick1, Pick2, PickEnd;
    double WorldX = 0.0, WorldY = 0.0;
    bool CursorSet = false;  // this chart set the application cursor
    bool WheelZoom = false;
    int HistorySteps = 0;            // slots stepped back by RangeHistoryBack
    TRangeHistorySlot HistoryNewest{};  // the newest slot when stepping began
    int HistoryIndex = 0;
  } FMouse;
  // The four cursors are application cursors 1..4 from the chart's construction on.
  bool FCursorsRegistered = RegisterChartCursors(Host());

  [[nodiscard]] bool InChartArea(int X, int Y) const;
  [[nodiscard]] TPoint ClampToChartArea(int X, int Y) const;
  void RecordDragStart(int X, int Y);
  void EndDrag();
  void RaiseZoomPan();
  void DragAxes(TShiftState Shift, int X, int Y);
  void PanStep(int X, int Y);
  void ZoomDragStep(int X, int Y);
  void DragCrossHair(TShiftState Shift, int X, int Y);
  void DragTextLabel(TShiftState Shift, int X, int Y);
  void AddTracePoint(TShiftState Shift, int X, int Y);
  void MoveBand(int X, int Y);
  void FinishBand(TMouseButton Button);
  void XorBand(bool Line, TPoint From, TPoint To);
  void UpdateCursor(int X, int Y);
  [[nodiscard]] int PickCrossHair(int X, int Y) const;
  [[nodiscard]] int PickTextLabel(int X, int Y) const;
};

// The published chart.
class TROrovi : public TCustomROrovi {
public:
  explicit TROrovi(TComponent* AOwner = nullptr, IHost* AHost = nullptr);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
};

}  // namespace zyl
