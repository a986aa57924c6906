// The chart's geometry: axis properties, joined layers, the world-to-pixel mapping of the 16
// layers, range setting and fitting, the range history, margins, bounds and standard layouts.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/rounding.hpp"
#include "chart/rorovi.hpp"
#include "chart/rorovi_detail.hpp"

namespace zyl {

using rorovi_detail::AreaPixel;
using rorovi_detail::PixelOf;
using rorovi_detail::TPaintHold;

namespace {


// Default axis colours of layers 1..16.
constexpr std::array<TColor, NumLayers> LayerColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// Maps any layer number into 1..NumLayers, so an out-of-range layer quietly addresses the nearest
// end layer (0 gives layer 1, a number above NumLayers gives the last layer) instead of indexing
// outside the arrays.
int ClampLayer(int Layer) { return std::clamp(Layer, 1, NumLayers); }
// Zero-based array index of a layer after clamping; every per-layer array in this file is indexed
// through it, so a bad layer number never reads out of bounds.
std::size_t Idx(int Layer) { return static_cast<std::size_t>(ClampLayer(Layer) - 1); }

// v + d, or the next double beyond v in d's direction where the sum rounds back to v.
double Apart(double v, double d) {
  const double r = v + d;
  // When the sum rounds back to v (v = 1e20, d = 1 gives r == v), the neighbouring double in d's
  // direction is returned instead. The result therefore always differs from v, and StoreRange's
  // Low == High check does not refuse the pair.
  return r != v ? r : std::nextafter(v, d > 0 ? HUGE_VAL : -HUGE_VAL);
}


}  // namespace

// ================================================================================================
// TScaleProps
// ================================================================================================

TScaleProps::TScaleProps() {
  // Default date/time labelling for every axis. It is set before the date format's handler is
  // hooked, so these defaults are in place before any change is forwarded to the axis.
  FDateFormat.SetDateSeparator('-');
  FDateFormat.SetTimeSeparator(':');
  FDateFormat.SetYearLength(TYearLength::ylYYYY);
  FDateFormat.SetMonthName(true);
  FDateFormat.SetDateOrder(TDateOrder::doDDMMYY);
  FDateFormat.SetDateForTime(TDateForTime::dtOnePerDay);
  // Any later edit of the date format is reported as a change of the axis itself.
  FDateFormat.OnChange = [this](TObject*) { Changed(); };
}

// Unhooks the handler that captures this, so the date format is left holding no callback into the
// axis being destroyed.
TScaleProps::~TScaleProps() { FDateFormat.OnChange = nullptr; }

// Every setter ends here. The chart hooks OnChange to ScalesChanged in its constructor, so each
// property edit resyncs all axes.
void TScaleProps::Changed() {
  if (OnChange) OnChange(this);
}

// Setters store their value and then notify, in that order, through the comma operator. Only
// DecPlaces is range-checked.
void TScaleProps::SetCaption(const std::string& v) { FCaption = v, Changed(); }
void TScaleProps::SetCaptionPosX(int v) { FCaptionPosX = v, Changed(); }
void TScaleProps::SetCaptionPosY(int v) { FCaptionPosY = v, Changed(); }
void TScaleProps::SetCaptionAlignment(TAlignment v) { FCaptionAlignment = v, Changed(); }
void TScaleProps::SetCaptionAnchor(TScaleUnitAnchor v) { FCaptionAnchor = v, Changed(); }
void TScaleProps::SetColorScale(TColor v) { FColorScale = v, Changed(); }
// Decimal places are kept in -3..12, so 20 is stored as 12 and -5 as -3.
void TScaleProps::SetDecPlaces(int v) { FDecPlaces = std::clamp(v, -3, 12), Changed(); }
void TScaleProps::SetFont(const TFont& v) { FFont = v, Changed(); }
void TScaleProps::SetMinTicks(int v) { FMinTicks = v, Changed(); }
void TScaleProps::SetShortTicks(bool v) { FShortTicks = v, Changed(); }
void TScaleProps::SetScaleInscript(const std::string& v) { FScaleInscript = v, Changed(); }
void TScaleProps::SetScalePos(int v) { FScalePos = v, Changed(); }
void TScaleProps::SetUserTickText(const std::string& v) { FUserTickText = v, Changed(); }
void TScaleProps::SetVisible(bool v) { FVisible = v, Changed(); }

// The handler is saved and put back around Assign. Whatever Assign copies, the date format then
// keeps notifying this axis.
void TScaleProps::SetDateFormat(const TDTLabel& v) {
  TNotifyEvent keep = FDateFormat.OnChange;
  FDateFormat.Assign(v);
  FDateFormat.OnChange = keep;
  Changed();
}

// Outside loading, turning logarithmic on is silently refused, with no notification, unless both
// range ends are >= MinLogValue and the labels are not date/time. A range of -1..5 ignores the
// request. Turning it off is always accepted. While loading it is accepted unchecked, so
// properties can arrive in any order.
void TScaleProps::SetLogarithmic(bool v) {
  if (v && !FLoading &&
      !(FRangeLow >= MinLogValue && FRangeHigh >= MinLogValue && FLabelType != TFigType::ftDateTime))
    return;
  FLogarithmic = v;
  Changed();
}

// Date/time labels force a linear axis, and time labels reset decimals to 4, overriding an earlier
// SetDecPlaces. Both fields are written directly, bypassing the Logarithmic and DecPlaces checks.
void TScaleProps::SetLabelType(TFigType v) {
  FLabelType = v;
  if (v == TFigType::ftDateTime) FLogarithmic = false;
  if (v == TFigType::ftTime) FDecPlaces = 4;
  Changed();
}

// The one place a range is stored. A mapping needs both ends finite, a width that is positive
// and finite as stored (v + MinRange rounds back to v for large v), and on a logarithmic axis
// both ends >= 1e-100. Anything else is refused and the previous range stays.
bool TScaleProps::StoreRange(double Low, double High) {
  // Width overflow is refused too: -1e308..1e308 gives an infinite High - Low. The order of the
  // ends is not enforced, so High < Low is stored as a reversed axis, which WorldToPixel and
  // InLayerRange handle.
  if (!std::isfinite(Low) || !std::isfinite(High) || Low == High || !std::isfinite(High - Low)) return false;
  if (FLogarithmic && !(Low >= MinLogValue && High >= MinLogValue)) return false;
  FRangeLow = Low;
  FRangeHigh = High;
  return true;
}

// A new low that comes within FMinRange of the high moves the high to low + MinRange. With high
// 10, MinRange 1 and v = 9.5 the range becomes 9.5..10.5. A refused pair keeps the old range, but
// Changed still fires.
void TScaleProps::SetRangeLow(double v) {
  if (std::fabs(FRangeHigh - v) < FMinRange)
    StoreRange(v, Apart(v, FMinRange));
  else
    StoreRange(v, FRangeHigh);
  Changed();
}

// Mirror of SetRangeLow: a high that comes within FMinRange of the low pushes the low down to high
// - MinRange. With low 0, MinRange 1 and v = 0.2 the range becomes -0.8..0.2.
void TScaleProps::SetRangeHigh(double v) {
  if (std::fabs(FRangeLow - v) < FMinRange)
    StoreRange(Apart(v, -FMinRange), v);
  else
    StoreRange(FRangeLow, v);
  Changed();
}

void TScaleProps::SetMinRange(double v) {
  // NaN fails the first test, and infinity fails the second.
  if (!(v > MinLogValue) || !std::isfinite(v)) return;
  FMinRange = v;
  // A range narrower than the new minimum is widened symmetrically about its centre: 4..5 with v =
  // 2 becomes 3.5..5.5. Changed fires only when that widened range is stored, and not when the
  // minimum alone changes.
  if (std::fabs(FRangeHigh - FRangeLow) < v) {
    const double c = (FRangeHigh + FRangeLow) / 2;
    if (StoreRange(c - v / 2, c + v / 2)) Changed();
  }
}

// Copies every property, including FLoading, the stored range (without StoreRange's checks) and
// the source's OnChange handler. A caller that must keep its own listener saves and restores it,
// as AssignAxis does. Sources of other types go to the base class.
void TScaleProps::Assign(const TPersistent& Source) {
  const auto* s = dynamic_cast<const TScaleProps*>(&Source);
  if (s == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FCaption = s->FCaption;
  FCaptionPosX = s->FCaptionPosX;
  FCaptionPosY = s->FCaptionPosY;
  FCaptionAlignment = s->FCaptionAlignment;
  FCaptionAnchor = s->FCaptionAnchor;
  FColorScale = s->FColorScale;
  // Same handler save-and-restore as SetDateFormat, so the date format keeps reporting to this
  // axis.
  TNotifyEvent keep = FDateFormat.OnChange;
  FDateFormat.Assign(s->FDateFormat);
  FDateFormat.OnChange = keep;
  FDecPlaces = s->FDecPlaces;
  FFont = s->FFont;
  FLogarithmic = s->FLogarithmic;
  FLabelType = s->FLabelType;
  FMinTicks = s->FMinTicks;
  FMinRange = s->FMinRange;
  FMouseAction = s->FMouseAction;
  FRangeLow = s->FRangeLow;
  FRangeHigh = s->FRangeHigh;
  FShortTicks = s->FShortTicks;
  FScaleInscript = s->FScaleInscript;
  FScalePos = s->FScalePos;
  FUserTickText = s->FUserTickText;
  FVisible = s->FVisible;
  FScaleType = s->FScaleType;
  FLoading = s->FLoading;
  OnChange = s->OnChange;
}

// Copying into another axis object runs that object's Assign, so any derived Assign (location)
// also takes part.
void TScaleProps::AssignTo(TPersistent& Dest) const {
  if (auto* d = dynamic_cast<TScaleProps*>(&Dest)) {
    d->Assign(*this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

void TScalePropsHoriz::SetScaleLocation(TScaleLocationHoriz v) {
  FScaleLocation = v;
  // Location and drawing type go together: slTop gives sctXB, and any other location gives sctXT.
  // SyncScale places the axis by this type.
  FScaleType = v == TScaleLocationHoriz::slTop ? TScaleType::sctXB : TScaleType::sctXT;
  Changed();
}

// The base class copies the shared properties, including FScaleType. The location is taken only
// when the source is also horizontal.
void TScalePropsHoriz::Assign(const TPersistent& Source) {
  TScaleProps::Assign(Source);
  if (const auto* s = dynamic_cast<const TScalePropsHoriz*>(&Source)) FScaleLocation = s->FScaleLocation;
}

void TScalePropsVert::SetScaleLocation(TScaleLocationVert v) {
  FScaleLocation = v;
  // slLeft gives sctYR, and any other location gives sctYL.
  FScaleType = v == TScaleLocationVert::slLeft ? TScaleType::sctYR : TScaleType::sctYL;
  Changed();
}

void TScalePropsVert::Assign(const TPersistent& Source) {
  TScaleProps::Assign(Source);
  if (const auto* s = dynamic_cast<const TScalePropsVert*>(&Source)) FScaleLocation = s->FScaleLocation;
}

// ================================================================================================
// TJointLayers
// ================================================================================================

int TJointLayers::XControlledBy(int Layer) const { return FX[Idx(Layer)]; }
// A value equal to the layer means its y axis is not joined: SetControlledBy stores n for an
// unjoin, and SetJoinedRange tests for it.
int TJointLayers::YControlledBy(int Layer) const { return FY[Idx(Layer)]; }
void TJointLayers::SetXControlledBy(int Layer, int Controller) { SetControlledBy(false, Layer, Controller); }
void TJointLayers::SetYControlledBy(int Layer, int Controller) { SetControlledBy(true, Layer, Controller); }

// Join rules: an out-of-range n is ignored, and an out-of-range m throws. m == n unjoins. m must
// not itself follow another layer, and n must not be followed by others, so joins are one level
// deep. With 3 joined to 1, joining 1 to 2 throws "joined by other layers (3)", and joining 5 to 3
// throws "already joined".
void TJointLayers::SetControlledBy(bool Vertical, int n, int m) {
  if (n < 1 || n > NumLayers) return;
  auto& ctl = Vertical ? FY : FX;
  if (m < 1 || m > NumLayers)
    throw EZYLROroviError("Destination layer " + std::to_string(m) + " is out of range");
  // An unjoin changes no range and sends no OnChange.
  if (m == n) {
    ctl[Idx(n)] = n;
    return;
  }
  if (ctl[Idx(m)] != m) throw EZYLROroviError("Destination layer " + std::to_string(m) + " is already joined");
  std::string list;
  // Collects the layers that follow n as a comma list, such as "3, 7", for the error message.
  for (int i = 1; i <= NumLayers; ++i)
    if (i != n && ctl[Idx(i)] == n) list += (list.empty() ? "" : ", ") + std::to_string(i);
  if (!list.empty())
    throw EZYLROroviError("Layer " + std::to_string(n) + " is joined by other layers (" + list + ")");
  ctl[Idx(n)] = m;
  // The follower takes the controller's range on the joined axis at once and keeps its own on the
  // other. For a vertical join, x comes from n and y from m. No history is recorded and no limits
  // are applied.
  if (FChart != nullptr) {
    const TScaleProps &ax = FChart->ScaleX(Vertical ? n : m), &ay = FChart->ScaleY(Vertical ? m : n);
    FChart->SetLayerRange(n, false, false, ax.RangeLow(), ay.RangeLow(), ax.RangeHigh(), ay.RangeHigh());
  }
  if (OnChange) OnChange(this);
}

// Copies only the two tables. FChart and OnChange stay, no range is pulled to the new controllers,
// and no notification is sent.
void TJointLayers::Assign(const TPersistent& Source) {
  const auto* s = dynamic_cast<const TJointLayers*>(&Source);
  if (s == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FX = s->FX;
  FY = s->FY;
}

// ================================================================================================
// The chart: construction
// ================================================================================================

TCustomROrovi::TCustomROrovi(TComponent* AOwner, IHost* AHost)
    : TCustomControl(AOwner, AHost), FData(std::make_shared<TRcItemContainer>()) {
  // Every class, annotation class and layer starts visible.
  FClassVisible.fill(true);
  FAnnotClassVisible.fill(true);
  FLayerVisible.fill(true);
  for (int n = 1; n <= NumLayers; ++n) {
    const std::size_t i = Idx(n);
    FScaleX[i] = std::make_unique<TScalePropsHoriz>();
    FScaleY[i] = std::make_unique<TScalePropsVert>();
    // Both axes of a layer get the layer's colour, and any change on either is routed to
    // ScalesChanged.
    for (TScaleProps* a : {static_cast<TScaleProps*>(FScaleX[i].get()), static_cast<TScaleProps*>(FScaleY[i].get())}) {
      a->FColorScale = LayerColors[i];
      a->FLoading = false;  // nothing is loaded: the Logarithmic rule applies from the start
      a->OnChange = [this](TObject*) { ScalesChanged(); };
    }
    // Odd layers take one side and even layers the other, and each pair shares an offset. Layers 1
    // and 2 sit at 0; layers 15 and 16 sit at 7*30 = 210 px (x) and 7*50 = 350 px (y).
    FScaleX[i]->FScaleType = n % 2 == 1 ? TScaleType::sctXT : TScaleType::sctXB;
    FScaleY[i]->FScaleType = n % 2 == 1 ? TScaleType::sctYR : TScaleType::sctYL;
    FScaleX[i]->FScalePos = (n - 1) / 2 * 30;
    FScaleY[i]->FScalePos = (n - 1) / 2 * 50;
  }
  // A join change only needs a repaint; the ranges were already moved by SetControlledBy.
  FJointLayers.OnChange = [this](TObject*) { Repaint(); };
  for (auto& c : FCrossHairs) {
    c = std::make_unique<TCrossHair>();
    c->OnChange = [this](TObject*) { Repaint(); };
  }
  // Crosshair defaults are written with the handler detached, so the setters do not repaint during
  // construction. Crosshair i is put on layer i.
  for (int i = 1; i <= NumCrossHairs; ++i) {
    TCrossHair& c = *FCrossHairs[static_cast<std::size_t>(i - 1)];
    TNotifyEvent keep = std::move(c.OnChange);
    c.SetColor(clRed);
    c.SetLineType(TPenStyle::psDashDotDot);
    c.SetLineWid(1);
    c.SetLayer(i);
    c.OnChange = std::move(keep);
  }
  for (auto& l : FTextLabels) {
    l = std::make_unique<TTextLabel>();
    // Text labels start switched off.
    l->SetMode(TTxtLblMode::tlOff);
    l->OnChange = [this](TObject*) { Repaint(); };
  }
  FBackGroundImg.OnChange = [this](TObject*) { Repaint(); };
  // The default layout is applied first because it writes the margins that SetBounds uses for its
  // minimum size. ApplyLayout itself syncs nothing.
  ApplyLayout(TrcLayout::rcl_X1Bottom_Y1Left);
  // Qualified, so this class's SetBounds runs. It enforces the minimum size, syncs the axis
  // objects and computes the mapping factors. With the default margins 280 × 200 is above the
  // minimum and is kept.
  TCustomROrovi::SetBounds(0, 0, 280, 200);
  // History writing starts at slot 1. Unless the chart is loading, the push records the initial
  // ranges and moves the index on to 2.
  FRangeHistIndex = 1;
  PushRangeHistory();
}

TCustomROrovi::~TCustomROrovi() {
  // Each chart that uses this one's data is cut loose, so none keeps a pointer to the chart being
  // destroyed.
  LeaveSource();
  for (int i = 0; i < FShareCount; ++i) {
    TCustomROrovi* s = FSharers[static_cast<std::size_t>(i)];
    s->FUseDataOf = nullptr;  // each keeps the storage it shows as its own list (GroupData)
  }
  FShareCount = 0;
}

void TCustomROrovi::CreateWnd() {
  FSuppressPaint = false;  // painting starts with the window
}

// ================================================================================================
// Mapping
// ================================================================================================

int TCustomROrovi::ChartAreaWidth() const { return SatPixel(0LL + Width() - FMarginLeft - FMarginRight - FShadowWidth); }
int TCustomROrovi::ChartAreaHeight() const { return SatPixel(0LL + Height() - FMarginTop - FMarginBottom - FShadowWidth); }

// Builds, per layer, the affine map pixel = k * value + d, using log(value) on logarithmic axes,
// in long double. It is skipped while loading, so ranges set then take effect only at a later
// call.
void TCustomROrovi::CalcScaleFactors() {
  if (FLoading) return;
  const long double W = Width(), H = Height();
  const long double w = ChartAreaWidth(), h = ChartAreaHeight();
  const long double left = FMarginLeft, right = W - FMarginRight - FShadowWidth;
  const long double top = FMarginTop, bottom = H - FMarginBottom - FShadowWidth;
  for (int n = 1; n <= NumLayers; ++n) {
    TFactors& f = FFactors[Idx(n)];
    const TScaleProps &ax = *FScaleX[Idx(n)], &ay = *FScaleY[Idx(n)];
    // Throws on a log axis with a non-positive end. StoreRange keeps such ends out, but a range
    // copied by Assign bypasses it.
    for (const TScaleProps* a : {&ax, &ay})
      if (a->FLogarithmic && (a->FRangeLow <= 0 || a->FRangeHigh <= 0))
        throw EZYLROroviError("Logarithmic axis must not be negative.");
    long double xl = ax.FRangeLow, xh = ax.FRangeHigh, yl = ay.FRangeLow, yh = ay.FRangeHigh;
    if (ax.FLogarithmic) xl = std::log(xl), xh = std::log(xh);
    if (ay.FLogarithmic) yl = std::log(yl), yh = std::log(yh);
    // Solving kx*xl + dx = left and kx*xh + dx = right, with w = right - left. With left 50, right
    // 260 and range 0..10 this gives kx = 21 and dx = 50, so the value 5 maps to pixel 155.
    if (w > 0) {
      f.kx = w / (xh - xl);
      f.dx = (left * xh - right * xl) / (xh - xl);
    } else {
      f.kx = 0;
      f.dx = W / 2;
    }
    if (h > 0) {
      // ky is negative, so yl lands on the bottom edge and yh on the top: ky*yl + dy works out to
      // bottom, because h = bottom - top.
      f.ky = -h / (yh - yl);
      f.dy = (bottom * yh - top * yl) / (yh - yl);
    } else {
      f.ky = 0;
      f.dy = H / 2;
    }
  }
}

namespace {

}  // namespace

// Uses the stored factors, so CalcScaleFactors must have run since the last range or size change.
// A value at or below MinLogValue has no logarithm and is pinned to the edge where the low end
// lies. For x that is pixel 0, or Width() on a reversed axis. For y it is Height(), or 0 on a
// reversed axis.
void TCustomROrovi::WorldToPixel(int Layer, double X, double Y, int& PX, int& PY) const {
  const std::size_t i = Idx(Layer);
  const TFactors& f = FFactors[i];
  const TScaleProps &ax = *FScaleX[i], &ay = *FScaleY[i];
  if (!ax.FLogarithmic)
    PX = PixelOf(f.kx * X + f.dx);
  else if (X > MinLogValue)
    PX = PixelOf(f.kx * std::log(static_cast<long double>(X)) + f.dx);
  else
    PX = ax.FRangeHigh < ax.FRangeLow ? Width() : 0;
  if (!ay.FLogarithmic)
    PY = PixelOf(f.ky * Y + f.dy);
  else if (Y > MinLogValue)
    PY = PixelOf(f.ky * std::log(static_cast<long double>(Y)) + f.dy);
  else
    PY = ay.FRangeHigh < ay.FRangeLow ? 0 : Height();
}

// World point of Layer, or pixels per axis, as a chart-area pixel.
TPoint TCustomROrovi::ItemPoint(int Layer, double X, double Y, bool PixelX, bool PixelY) const {
  TPoint p;
  // The world mapping runs only when at least one axis is in world values; an axis given in pixels
  // then overwrites its half of the result. World results pass through AreaPixel with the margin,
  // pixel inputs with 0.
  if (!PixelX || !PixelY) {
    WorldToPixel(Layer, X, Y, p.X, p.Y);
    p.X = AreaPixel(p.X, FMarginLeft);
    p.Y = AreaPixel(p.Y, FMarginTop);
  }
  if (PixelX) p.X = AreaPixel(PixelOf(X), 0);
  if (PixelY) p.Y = AreaPixel(PixelOf(Y), 0);
  return p;
}

// Inverts WorldToPixel: value = (pixel - d) / k, exponentiated on logarithmic axes.
void TCustomROrovi::PixelToWorld(int Layer, int PX, int PY, double& X, double& Y) const {
  const std::size_t i = Idx(Layer);
  const TFactors& f = FFactors[i];
  const long double x = (PX - f.dx) / f.kx, y = (PY - f.dy) / f.ky;
  X = static_cast<double>(FScaleX[i]->FLogarithmic ? std::exp(x) : x);
  Y = static_cast<double>(FScaleY[i]->FLogarithmic ? std::exp(y) : y);
}

bool TCustomROrovi::InLayerRange(int Layer, double X, double Y) const {
  const std::size_t i = Idx(Layer);
  const TScaleProps &ax = *FScaleX[i], &ay = *FScaleY[i];
  // Inclusive test on both ends, with min/max so reversed axes are handled too.
  return X >= std::min(ax.FRangeLow, ax.FRangeHigh) && X <= std::max(ax.FRangeLow, ax.FRangeHigh) &&
         Y >= std::min(ay.FRangeLow, ay.FRangeHigh) && Y <= std::max(ay.FRangeLow, ay.FRangeHigh);
}

// ================================================================================================
// Ranges
// ================================================================================================

void TCustomROrovi::SetLayerRange(int Layer, bool RecordHistory, bool ApplyLimits, double XLow, double YLow,
                                  double XHigh, double YHigh) {
  // Public form of StoreLayerRange, dropping its success flag.
  StoreLayerRange(Layer, RecordHistory, ApplyLimits, XLow, YLow, XHigh, YHigh);
}

// The central range write: optional clamping to the limits, storage per axis, syncing of both axis
// objects, optional history and new factors. It returns true when either axis took its pair.
bool TCustomROrovi::StoreLayerRange(int Layer, bool RecordHistory, bool ApplyLimits, double XLow, double YLow,
                                    double XHigh, double YHigh) {
  const std::size_t i = Idx(Layer);
  if (ApplyLimits && FRangeLimits.Active()) {
    // While panning, clamping keeps the width and shifts the range; otherwise the offending end is
    // cut. With limits 0..100 and the range 90..110, panning gives 80..100 and other modes give
    // 90..100.
    const bool panX = FMouseAction == TMouseActMode::maPan || FMouseAction == TMouseActMode::maPanHoriz ||
                      FMouseAction == TMouseActMode::maPanGrid;
    const bool panY = FMouseAction == TMouseActMode::maPan || FMouseAction == TMouseActMode::maPanVert ||
                      FMouseAction == TMouseActMode::maPanGrid;
    // The four checks run in order, each on the values already adjusted by the previous ones.
    auto limit = [](double& lo, double& hi, double L, double Hl, bool keep) {
      const double d = hi - lo;
      if (lo < L) lo = L, hi = keep ? lo + d : hi;
      if (lo > Hl) lo = Hl, hi = keep ? lo + d : hi;
      if (hi < L) hi = L, lo = keep ? hi - d : lo;
      if (hi > Hl) hi = Hl, lo = keep ? hi - d : lo;
    };
    limit(XLow, XHigh, FRangeLimits.XLow, FRangeLimits.XHigh, panX);
    limit(YLow, YHigh, FRangeLimits.YLow, FRangeLimits.YHigh, panY);
  }
  auto store = [](TScaleProps& a, double lo, double hi) {
    // Refuses a width below 99% of MinRange, which leaves room for rounding: with MinRange 1,
    // 0..0.995 passes and 0..0.98 does not. A NaN width also fails.
    if (!(0.99 * a.FMinRange <= std::fabs(lo - hi))) return false;
    // A logarithmic axis takes only the ends it can show; the pair must still make a range.
    if (a.FLogarithmic) {
      // A log axis replaces an end it cannot show with its current end: current 1..100 asked for
      // -5..50 becomes 1..50.
      if (!(lo >= MinLogValue)) lo = a.FRangeLow;
      if (!(hi >= MinLogValue)) hi = a.FRangeHigh;
    }
    return a.StoreRange(lo, hi);
  };
  const bool storedX = store(*FScaleX[i], XLow, XHigh);
  const bool storedY = store(*FScaleY[i], YLow, YHigh);
  // Both axis objects are synced even when nothing was stored, so they always show the stored
  // state. The factors are recomputed every time.
  SyncScale(ClampLayer(Layer), false);
  SyncScale(ClampLayer(Layer), true);
  // History is recorded only when some axis actually changed.
  if (RecordHistory && (storedX || storedY)) PushRangeHistory();
  CalcScaleFactors();
  return storedX || storedY;
}

// Ends a stretch of suppressed painting (restored without painting by its TPaintHold): a flag
// that was clear is cleared through SuppressPaint, which repaints (and lets a derived control
// see the change).
void TCustomROrovi::RestorePaint(bool Old) {
  // Acts only when painting was enabled before the hold and the hold restored that. The flag is
  // set first so that SuppressPaint(false) sees a change. When painting was already suppressed, an
  // outer holder is responsible for the repaint.
  if (!Old && FSuppressPaint == Old) {
    FSuppressPaint = true;
    SuppressPaint(false);
  }
}

void TCustomROrovi::SetJoinedRange(int Layer, bool RecordHistory, bool ApplyLimits, double XLow, double YLow,
                                   double XHigh, double YHigh) {
  const bool old = FSuppressPaint;
  {
    TPaintHold hold(FSuppressPaint);
    const int n = ClampLayer(Layer);
    // A joined axis of the given layer ignores the requested values and keeps the layer's current
    // range, so a follower cannot be moved apart from its controller.
    if (FJointLayers.XControlledBy(n) != n) XLow = ScaleX(n).FRangeLow, XHigh = ScaleX(n).FRangeHigh;
    if (FJointLayers.YControlledBy(n) != n) YLow = ScaleY(n).FRangeLow, YHigh = ScaleY(n).FRangeHigh;
    // One history entry for the whole change, taken when the joined layers have followed; a
    // change without history (the reaction to an axis change) records none for them either.
    bool stored = StoreLayerRange(n, false, ApplyLimits, XLow, YLow, XHigh, YHigh);
    // Each follower of n takes the controller's range on the joined axis. On its other axis
    // ScaleX(cx) or ScaleY(cy) is its own, so that range is re-stored unchanged.
    for (int i = 1; i <= NumLayers; ++i) {
      if (i == n) continue;
      const int cx = FJointLayers.XControlledBy(i), cy = FJointLayers.YControlledBy(i);
      if (cx != n && cy != n) continue;
      const TScaleProps &ax = ScaleX(cx), &ay = ScaleY(cy);
      stored |= StoreLayerRange(i, false, false, ax.FRangeLow, ay.FRangeLow, ax.FRangeHigh, ay.FRangeHigh);
    }
    if (RecordHistory && stored) PushRangeHistory();
  }
  // Runs after the hold has ended and restored the flag, so at most one repaint follows the whole
  // change.
  RestorePaint(old);
}

// Half of the y span that makes one y unit as long on screen as one x unit. With an area of 210 ×
// 140 (211 × 141 after the +1) and equal aspect, XWidth 10 gives 10*141/211/2 ≈ 3.34.
double TCustomROrovi::IsometricHalfHeight(double XWidth) const {
  const long double w = ChartAreaWidth() + 1, h = ChartAreaHeight() + 1;
  return static_cast<double>(XWidth * h / w * TCanvas::AspectY() / TCanvas::AspectX() / 2);
}

void TCustomROrovi::SetRange(int Layer, double XLow, double YLow, double XHigh, double YHigh) {
  {
    TPaintHold hold(FSuppressPaint);
    // Layer 0 writes every layer in turn. Each goes through SetJoinedRange with history, so one
    // call can push several history entries.
    const int first = Layer == 0 ? 1 : ClampLayer(Layer), last = Layer == 0 ? NumLayers : first;
    for (int n = first; n <= last; ++n) {
      double xl = XLow, xh = XHigh, yl = YLow, yh = YHigh;
      // Equal ends are widened. A log axis divides and multiplies by 1.1, so 10..10 becomes
      // 9.09..11. A linear axis splits MinRange, so 5..5 with MinRange 1 becomes 4.5..5.5.
      auto widen = [](const TScaleProps& a, double& lo, double& hi) {
        if (lo != hi) return;
        if (a.FLogarithmic) {
          hi *= 1.1, lo /= 1.1;
        } else {
          lo -= a.FMinRange / 2, hi += a.FMinRange / 2;
        }
      };
      widen(ScaleX(n), xl, xh);
      widen(ScaleY(n), yl, yh);
      // In isometric mode the requested y span is replaced: y is recentred with the height derived
      // from the x width.
      if (FIsometric) {
        const double c = (yl + yh) / 2, g = IsometricHalfHeight(xh - xl);
        yl = c - g, yh = c + g;
      }
      SetJoinedRange(n, true, false, xl, yl, xh, yh);
    }
  }
  // All writes happen under the hold; one repaint follows, unless the chart is loading.
  if (!FLoading) Repaint();
}

namespace {

// Which stored coordinates of an item are world values that range fitting counts: pixel
// coordinates and the unused coordinate of a vertical or horizontal line never count.
struct TItemAxes {
  bool X1 = false, Y1 = false, X2 = false, Y2 = false;
};

// Decides, from the item kind and its coordinate mode, which of the four stored coordinates are
// world values; kinds without a case use the first point only.
TItemAxes WorldAxes(const TrcChartItem& it) {
  TItemAxes a;
  const std::uint8_t m = it.CoordMode;
  // First point world unless the mode makes it pixels (per axis for modes 4 and 5).
  const bool px1 = m == cmPixel || m == cmPixelWorld || m == cmPixelX;
  const bool py1 = m == cmPixel || m == cmPixelWorld || m == cmPixelY;
  // The second point is in pixels under cmWorldPixel (first point world), which mirrors
  // cmPixelWorld for the first point.
  const bool px2 = m == cmPixel || m == cmWorldPixel || m == cmPixelX;
  const bool py2 = m == cmPixel || m == cmWorldPixel || m == cmPixelY;
  switch (it.ItemKind) {
    // Relative moves and draws, and kinds 0, 10 and 11, contribute no coordinate.
    case ikMoveRel: case ikDrawRel: case 0: case 10: case 11:
      break;
    // Marks count only in pure world mode.
    case ikMark:
      a.X1 = a.Y1 = m == cmWorld;
      break;
    case ikLine: case ikRect: case ikFillRect: case ikArrow: case ikDoubleArrow:
      a = {!px1, !py1, !px2, !py2};
      break;
    // These kinds count both points whatever the mode.
    case ikBar3D: case ikOffsetLine:
      a = {true, true, true, true};
      break;
    // Only the first point counts directly; the ellipse, arc and error-bar extents from the second
    // pair are added in LayerBoxes.
    case ikEllipse: case ikTextOffset: case ikPixelBox: case ikErrorBar: case ikArc: case ikVector:
      a.X1 = a.Y1 = true;
      break;
    case ikVertLine:
      a.X1 = !px1;
      break;
    case ikHorizLine:
      a.Y1 = !py1;
      break;
    case ikCross:
      // The cross centre counts when the first point is world.
      a.X1 = a.Y1 = m == cmWorld || m == cmWorldPixel;
      break;
    default:  // texts, move-to, draw-to
      a.X1 = !px1, a.Y1 = !py1;
      break;
  }
  return a;
}

}  // namespace

// Collects one box per layer over all items; items on a layer outside 1..NumLayers are skipped. An
// axis that receives no coordinate keeps Low > High, which LayerExtent checks.
std::array<TCustomROrovi::TLayerBox, NumLayers> TCustomROrovi::LayerBoxes() const {
  std::array<TLayerBox, NumLayers> boxes;
  for (const TrcChartItem& it : FData->Items) {
    if (it.Layer < 1 || it.Layer > NumLayers) continue;
    TLayerBox& b = boxes[Idx(it.Layer)];
    // Any is set for every item on the layer, even one that contributes no world coordinate.
    b.Any = true;
    // Polylines and mark series use the extents kept with their columns. Without columns they only
    // set Any.
    if (it.ItemKind == ikPolyline || it.ItemKind == ikMarks) {
      if (const TPointColumns* col = FData->ColumnsOf(it)) {
        b.XLow = std::min(b.XLow, col->XLow), b.XHigh = std::max(b.XHigh, col->XHigh);
        b.YLow = std::min(b.YLow, col->YLow), b.YHigh = std::max(b.YHigh, col->YHigh);
      }
      continue;
    }
    // Non-finite coordinates are left out: they cannot be shown and would spoil the range.
    auto incX = [&](double x) {
      if (!std::isfinite(x)) return;
      b.XLow = std::min(b.XLow, x), b.XHigh = std::max(b.XHigh, x);
    };
    auto incY = [&](double y) {
      if (!std::isfinite(y)) return;
      b.YLow = std::min(b.YLow, y), b.YHigh = std::max(b.YHigh, y);
    };
    const TItemAxes a = WorldAxes(it);
    if (a.X1) incX(it.X1);
    if (a.Y1) incY(it.Y1);
    if (a.X2) incX(it.X2);
    if (a.Y2) incY(it.Y2);
    switch (it.ItemKind) {
      case ikEllipse: case ikArc:
        // X2 and Y2 act as radii around X1,Y1, and their sign is irrelevant: centre (5,5) with
        // radii (2,1) gives x 3..7 and y 4..6.
        incX(it.X1 - it.X2), incY(it.Y1 - it.Y2), incX(it.X1 + it.X2), incY(it.Y1 + it.Y2);
        break;
      case ikErrorBar:  // what is drawn: minus |X2|, plus |Y2|
        // A nonzero Param1 means a bar along x: X1 = 10, X2 = -2, Y2 = 3 gives x 8..13.
        if (it.Param1 != 0)
          incX(it.X1 - std::fabs(it.X2)), incX(it.X1 + std::fabs(it.Y2));
        else
          incY(it.Y1 - std::fabs(it.X2)), incY(it.Y1 + std::fabs(it.Y2));
        break;
      case ikCross:
        // Only in world mode are the arm lengths world values; otherwise only the centre (via
        // WorldAxes) counts.
        if (it.CoordMode == cmWorld) incX(it.X1 - it.X2), incY(it.Y1 - it.Y2), incX(it.X1 + it.X2), incY(it.Y1 + it.Y2);
        break;
      default: break;
    }
  }
  return boxes;
}

void TCustomROrovi::LayerExtent(int Layer, double Margin, double& XLow, double& YLow, double& XHigh,
                                double& YHigh) const {
  const bool valid = Layer >= 1 && Layer <= NumLayers;  // no item lies on another layer
  // An invalid layer gets a default box, which yields all zeros.
  LayerExtent(valid ? LayerBoxes()[Idx(Layer)] : TLayerBox{}, Layer, Margin, XLow, YLow, XHigh, YHigh);
}

void TCustomROrovi::LayerExtent(const TLayerBox& Box, int Layer, double Margin, double& XLow, double& YLow,
                                double& XHigh, double& YHigh) const {
  XLow = Box.XLow, YLow = Box.YLow, XHigh = Box.XHigh, YHigh = Box.YHigh;
  // An empty layer yields 0..0 on both axes; callers widen equal ends themselves.
  if (!Box.Any) {
    XLow = YLow = XHigh = YHigh = 0;
    return;
  }
  // An axis that no item gave a world coordinate is treated as that of an empty layer.
  if (XLow > XHigh) XLow = XHigh = 0;
  if (YLow > YHigh) YLow = YHigh = 0;
  // Margin is a percentage of the width. Linear: 0..10 with Margin 5 becomes -0.5..10.5. Log axes
  // widen by ratio: 1..100 with Margin 10 multiplies and divides by 100^0.1 ≈ 1.585, giving
  // 0.631..158.5.
  auto margin = [Margin](const TScaleProps& a, double& lo, double& hi) {
    if (!a.FLogarithmic) {
      const double e = Margin / 100 * (hi - lo);
      lo -= e, hi += e;
    } else {
      const double L = lo > 0 ? std::log(hi / lo) : std::log(hi);
      hi = hi * std::exp(L * Margin / 100);
      lo = lo * std::exp(-L * Margin / 100);
    }
  };
  margin(ScaleX(Layer), XLow, XHigh);
  margin(ScaleY(Layer), YLow, YHigh);
}

// A nonzero layer fits that layer alone, with its joined layers, history and no limits. Layer 0
// fits all visible layers at once, with limits and without history.
void TCustomROrovi::AutoRange(int Layer, double Margin) {
  if (Layer != 0) {
    const int n = ClampLayer(Layer);
    double xl, yl, xh, yh;
    LayerExtent(n, Margin, xl, yl, xh, yh);
    // A single point is widened to a width of 2 (x = 3 becomes 2..4) before isometric scaling.
    if (xl == xh) xl -= 1, xh += 1;
    if (yl == yh) yl -= 1, yh += 1;
    if (FIsometric) {
      const double c = (yl + yh) / 2, g = IsometricHalfHeight(xh - xl);
      yl = c - g, yh = c + g;
    }
    {
      TPaintHold hold(FSuppressPaint);
      SetJoinedRange(n, true, false, xl, yl, xh, yh);
    }
  } else {
    // Extents are computed for every layer, visible or not, because a visible layer may be joined
    // to an invisible controller. Invisible layers skip only the widening and the margin.
    std::array<std::array<double, 4>, NumLayers> r{};  // x low, y low, x high, y high
    const std::array<TLayerBox, NumLayers> boxes = LayerBoxes();
    for (int n = 1; n <= NumLayers; ++n) {
      auto& e = r[Idx(n)];
      LayerExtent(boxes[Idx(n)], n, 0, e[0], e[1], e[2], e[3]);
      if (!LayerVisible(n)) continue;
      for (int k = 0; k < 2; ++k) {
        double &lo = e[static_cast<std::size_t>(k)], &hi = e[static_cast<std::size_t>(k + 2)];
        if (lo == hi) lo -= 1, hi += 1;
        // A Margin <= 0, or NaN, adds nothing on this path.
        if (!(Margin > 0)) continue;
        const TScaleProps& a = k == 0 ? static_cast<const TScaleProps&>(ScaleX(n)) : ScaleY(n);
        if (!a.FLogarithmic) {
          const double m = Margin / 100 * (hi - lo);
          lo -= m, hi += m;
        } else if (lo > 0 && hi > 0) {
          const double L = std::log(hi / lo);
          hi *= std::exp(L * Margin / 100);
          lo *= std::exp(-L * Margin / 100);
        }
      }
    }
    // The hold lasts to the end of the branch. Each layer is written directly with its
    // controllers' extents rather than through SetJoinedRange, and no history is recorded.
    TPaintHold hold(FSuppressPaint);
    for (int n = 1; n <= NumLayers; ++n) {
      if (!LayerVisible(n)) continue;
      // A joined axis takes its controller's extent; an unjoined axis indexes its own.
      const auto &ex = r[Idx(FJointLayers.XControlledBy(n))], &ey = r[Idx(FJointLayers.YControlledBy(n))];
      SetLayerRange(n, false, true, ex[0], ey[1], ex[2], ey[3]);
    }
  }
  // Both branches end with one repaint, made after their hold has been released.
  Repaint();
}

// Ring buffer: all layers' ranges go into the current slot, then the index advances and wraps from
// RangeHistorySize back to 1, so the oldest entry is overwritten. Nothing is recorded while
// loading.
void TCustomROrovi::PushRangeHistory() {
  if (FLoading) return;
  TRangeHistorySlot& s = FRangeHistory[static_cast<std::size_t>(FRangeHistIndex - 1)];
  for (int n = 1; n <= NumLayers; ++n) {
    const std::size_t i = Idx(n);
    s.Ranges[i] = {FScaleX[i]->FRangeLow, FScaleX[i]->FRangeHigh, FScaleY[i]->FRangeLow, FScaleY[i]->FRangeHigh};
  }
  FRangeHistIndex = FRangeHistIndex % RangeHistorySize + 1;
}

const TRangeHistorySlot& TCustomROrovi::RangeHistory(int Slot) const {
  // Slot numbers are clamped into 1..RangeHistorySize. The slot at FRangeHistIndex is the next one
  // to be written.
  return FRangeHistory[static_cast<std::size_t>(std::clamp(Slot, 1, RangeHistorySize) - 1)];
}

void TCustomROrovi::SetRangeLimits(double XLow, double YLow, double XHigh, double YHigh) {
  // Stored unchecked. The limits apply only while FRangeLimits.Active() holds and a caller passes
  // ApplyLimits, as AutoRange(0) does.
  FRangeLimits = {XLow, YLow, XHigh, YHigh};
}

// ================================================================================================
// Axes and scales
// ================================================================================================

TScalePropsHoriz& TCustomROrovi::ScaleX(int Layer) { return *FScaleX[Idx(Layer)]; }
// The layer is clamped as in Idx, so an invalid number returns an end layer's axis.
TScalePropsVert& TCustomROrovi::ScaleY(int Layer) { return *FScaleY[Idx(Layer)]; }
const TScalePropsHoriz& TCustomROrovi::ScaleX(int Layer) const { return *FScaleX[Idx(Layer)]; }
const TScalePropsVert& TCustomROrovi::ScaleY(int Layer) const { return *FScaleY[Idx(Layer)]; }

// Synced and re-joined without a repaint: the new values show at the next paint.
void TCustomROrovi::AssignAxis(int Layer, bool Vertical, const TScaleProps& v) {
  TScaleProps& a = Vertical ? static_cast<TScaleProps&>(ScaleY(Layer)) : ScaleX(Layer);
  // Assigning an axis to itself is skipped.
  if (&a == &v) return;
  // Assign copies the source's OnChange, so the chart's own handler is kept and restored, and this
  // axis keeps notifying this chart.
  TNotifyEvent keep = a.OnChange;
  a.Assign(v);
  a.OnChange = keep;
  // The hold keeps ApplyAxes from repainting, and it restores the flag without painting when it
  // ends.
  TPaintHold hold(FSuppressPaint);
  ApplyAxes();
}

// Axis drawing objects are made lazily, one per layer and direction. Each is embedded, transparent
// and draws onto the control bitmap with its own painting suppressed. Only x axes get zoom as
// their mouse action. Their events are passed on with the chart as sender, and a zoom or pan on an
// axis resyncs the chart through ScalesChanged.
TScale& TCustomROrovi::AxisScale(int Layer, bool Vertical) {
  auto& slot = (Vertical ? FScaleObjY : FScaleObjX)[Idx(Layer)];
  if (!slot) {
    slot = std::make_unique<TScale>(this, &Host());
    TScale& s = *slot;
    // The name holds the direction and the clamped layer, for example "RC_FScale_Y_3".
    s.SetName(std::string(Vertical ? "RC_FScale_Y_" : "RC_FScale_X_") + std::to_string(ClampLayer(Layer)));
    s.SetPaintSuppressed(true);
    s.SetEmbedded(true);
    s.SetTransparent(true);
    s.SetFrameStyle(TFrameStyle::fsNone);
    s.SetColorBackGnd(FWindColor);
    s.SetTarget(&FControlBitmap.Canvas());
    if (!Vertical) s.SetMouseAction(TMouseActMode::maZoom);
    s.OnScaleTickDrawn = [this](TObject*, TCanvas& c, TScaleType t, double pos, int x, int y) {
      if (OnScaleTickDrawn) OnScaleTickDrawn(this, c, t, pos, x, y);
    };
    s.OnBeforeTickLabel = [this](TObject*, TScaleType t, double pos, std::string& label) {
      if (OnBeforeTickLabel) OnBeforeTickLabel(this, t, pos, label);
    };
    s.OnZoomPan = [this](TObject*) { ScalesChanged(); };
  }
  return *slot;
}

// The drawing object covers the whole control; its margins put the axis line on the chart-area
// edge, ScalePos pixels outwards. Objects of invisible axes are made only when asked for.
void TCustomROrovi::SyncScale(int Layer, bool Vertical) {
  const std::size_t i = Idx(Layer);
  const TScaleProps& a = Vertical ? static_cast<const TScaleProps&>(*FScaleY[i]) : *FScaleX[i];
  // An invisible axis that never had an object gets none. An existing object is still synced, so a
  // newly hidden axis reaches it.
  if (!a.FVisible && !(Vertical ? FScaleObjY : FScaleObjX)[i]) return;
  TScale& s = AxisScale(Layer, Vertical);
  // long long, so the sums cannot overflow int before SatPixel limits them.
  const long long W = Width(), H = Height(), p = a.FScalePos;
  s.SetBounds(0, 0, Width(), Height());
  s.SetScaleType(a.FScaleType);
  switch (a.FScaleType) {
    // The margin on the far side spans almost the whole control, less the near chart margin, and
    // grows with ScalePos. The remaining strip ends at the chart-area edge and moves ScalePos
    // pixels further out.
    case TScaleType::sctXB: s.SetMarginBottom(SatPixel(p + H - FMarginTop - 1)); break;
    case TScaleType::sctXT: s.SetMarginTop(SatPixel(p + H - FMarginBottom - FShadowWidth)); break;
    case TScaleType::sctYL: s.SetMarginLeft(SatPixel(p + W - FMarginRight - FShadowWidth)); break;
    case TScaleType::sctYR: s.SetMarginRight(SatPixel(p + W - FMarginLeft - 1)); break;
  }
  // The margins along the axis match the chart area, so the ticks line up with the mapping of
  // CalcScaleFactors.
  if (Vertical) {
    s.SetMarginTop(SatPixel(FMarginTop));
    s.SetMarginBottom(SatPixel(0LL + FMarginBottom + FShadowWidth - 1));
  } else {
    s.SetMarginLeft(SatPixel(FMarginLeft));
    s.SetMarginRight(SatPixel(0LL + FMarginRight + FShadowWidth - 1));
  }
  s.SetRange(a.FRangeLow, a.FRangeHigh);
  s.SetVisible(a.FVisible);
  s.SetCaption(a.FCaption);
  s.SetCaptionPosX(a.FCaptionPosX);
  s.SetCaptionPosY(a.FCaptionPosY);
  s.SetCaptionAlignment(a.FCaptionAlignment);
  s.SetCaptionAnchor(a.FCaptionAnchor);
  s.SetColorScale(a.FColorScale);
  s.SetDecPlaces(a.FDecPlaces);
  s.SetLogarithmic(a.FLogarithmic);
  s.SetLabelType(a.FLabelType);
  s.SetShortTicks(a.FShortTicks);
  s.SetMinTicks(a.FMinTicks);
  s.SetScaleInscript(a.FScaleInscript);
  s.SetUserTickText(a.FUserTickText);
  s.SetFont(a.FFont);
  s.SetDateFormat(a.FDateFormat);
}

void TCustomROrovi::SyncAllScales() {
  // Both directions of every layer; objects of never-shown axes are still not created.
  for (int n = 1; n <= NumLayers; ++n) SyncScale(n, false), SyncScale(n, true);
}

// After syncing, every layer's current range goes back through SetJoinedRange without history, so
// followers take their controllers' ranges after an axis edit.
void TCustomROrovi::ApplyAxes() {
  SyncAllScales();
  for (int n = 1; n <= NumLayers; ++n)
    SetJoinedRange(n, false, false, ScaleX(n).FRangeLow, ScaleY(n).FRangeLow, ScaleX(n).FRangeHigh,
                   ScaleY(n).FRangeHigh);
}

// Handler of every axis change: the hold turns the many range writes into at most one repaint.
void TCustomROrovi::ScalesChanged() {
  const bool old = FSuppressPaint;
  {
    TPaintHold hold(FSuppressPaint);
    ApplyAxes();
  }
  RestorePaint(old);
}

void TCustomROrovi::ShowAxesOfLayerOnly(int Layer) {
  // Fields are written directly, then synced once. Layer 0, or any number outside 1..NumLayers,
  // hides every axis.
  for (int n = 1; n <= NumLayers; ++n) ScaleX(n).FVisible = ScaleY(n).FVisible = n == Layer;
  ScalesChanged();
}

void TCustomROrovi::SetJointLayers(const TJointLayers& v) {
  // Only the tables are copied, without the range pull of SetControlledBy; joined ranges follow at
  // the next ApplyAxes or joined range change.
  if (&v != &FJointLayers) FJointLayers.Assign(v);
  Repaint();
}

// ================================================================================================
// Margins, bounds, isometric scaling, layouts
// ================================================================================================

void TCustomROrovi::AdjustIsometric() {
  for (int n = 1; n <= NumLayers; ++n) {
    TScaleProps &ax = ScaleX(n), &ay = ScaleY(n);
    const double c = (ay.FRangeLow + ay.FRangeHigh) / 2, g = IsometricHalfHeight(ax.FRangeHigh - ax.FRangeLow);
    ay.SetRangeLow(c - g);
    ay.SetRangeHigh(c + g);
  }
}

// Bitmap, isometric ranges, axis objects and factors are updated under one hold, followed by a
// single repaint.
void TCustomROrovi::GeometryChanged() {
  {
    TPaintHold hold(FSuppressPaint);
    SizeChartBitmap();
    if (FIsometric) AdjustIsometric();
    SyncAllScales();
    CalcScaleFactors();
  }
  Repaint();
}

void TCustomROrovi::SetMarginLeft(int v) { FMarginLeft = v, GeometryChanged(); }
void TCustomROrovi::SetMarginRight(int v) { FMarginRight = v, GeometryChanged(); }
void TCustomROrovi::SetMarginTop(int v) { FMarginTop = v, GeometryChanged(); }
void TCustomROrovi::SetMarginBottom(int v) { FMarginBottom = v, GeometryChanged(); }
// Shadow width is kept in 0..32.
void TCustomROrovi::SetShadowWidth(int v) { FShadowWidth = std::clamp(v, 0, 32), GeometryChanged(); }

// Turning isometric off keeps the current ranges. Turning it on recomputes every y range and
// records one history entry.
void TCustomROrovi::SetIsometric(bool v) {
  FIsometric = v;
  if (!v) return;
  {
    TPaintHold hold(FSuppressPaint);
    AdjustIsometric();
    PushRangeHistory();
  }
  Repaint();
}

// Minimum size: with margins 50, 20, 20 and 40 and no shadow, the width is at least 150 and the
// height at least 80.
void TCustomROrovi::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const bool old = FSuppressPaint;
  {
    TPaintHold hold(FSuppressPaint);
    // Margins too large to leave room are not met by a control of absurd size: the enlargement
    // stops at MaxMarginArea (a larger size asked for is kept).
    auto least = [](int Size, long long Need) {
      return std::max(Size, static_cast<int>(std::min<long long>(Need, rorovi_detail::MaxMarginArea)));
    };
    AHeight = least(AHeight, 0LL + FMarginTop + FMarginBottom + FShadowWidth + 20);
    AWidth = least(AWidth, 0LL + FMarginLeft + FMarginRight + FShadowWidth + 80);
    // The render target is taken back only when the size really changes.
    if (AWidth != Width() || AHeight != Height()) TakeRenderBack();  // the screen bitmap is remade
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FIsometric) AdjustIsometric();
    SyncAllScales();
    CalcScaleFactors();
  }
  RestorePaint(old);
}

namespace {

// One axis entry of a layout: visibility, side, offset and caption placement.
struct TAxisCell {
  bool Visible;
  bool Far;  // top (x) or right (y)
  int ScalePos, CapX, CapY;
  TAlignment Align;
  TScaleUnitAnchor Anchor;
};
// One layout: chart margins, chart caption placement, and axis cells for layers 1..4.
struct TLayoutRow {
  int L, R, T, B;
  int CapX, CapY;
  TAlignment Align;
  TCaptionAnchorHoriz AH;
  TCaptionAnchorVert AV;
  std::array<TAxisCell, 4> X, Y;
};

constexpr TAlignment aL = TAlignment::taLeftJustify, aR = TAlignment::taRightJustify, aC = TAlignment::taCenter;
constexpr TScaleUnitAnchor TL = TScaleUnitAnchor::uaSclTopLft, CC = TScaleUnitAnchor::uaSclCenter;
// The dash cells hide the axis and carry only default caption placement.
constexpr TAxisCell XDash{false, false, 0, 10, 100, aC, CC}, YDash{false, false, 0, 10, 100, aR, TL};
constexpr TAxisCell XMain{true, false, 0, 0, 22, aC, CC};
constexpr TAxisCell YLeft0{true, false, 0, 0, -23, aR, TL}, YLeft50{true, false, 50, 0, -23, aR, TL};
constexpr TAxisCell YLeft100{true, false, 100, 0, -23, aR, TL}, YLeft150{true, false, 150, 0, -23, aR, TL};
constexpr auto R = TCaptionAnchorHoriz::cahChartRight, Cn = TCaptionAnchorHoriz::cahChartCenter;
constexpr auto Top = TCaptionAnchorVert::cavChartTop;

// Indexed by the TrcLayout value, so the row order must follow that enumeration. The first four
// rows differ in left margin (50 to 200) and stack one to four left y axes 50 px apart.
constexpr std::array<TLayoutRow, 7> Layouts = {{
    {50, 20, 20, 40, 0, -16, aR, R, Top, {XMain, XDash, XDash, XDash},
     {TAxisCell{true, false, 0, 0, -16, aL, TL}, YDash, YDash, YDash}},
    {100, 20, 24, 40, 0, -16, aR, R, Top, {XMain, XDash, XDash, XDash}, {YLeft0, YLeft50, YDash, YDash}},
    {150, 20, 24, 40, 0, -16, aR, R, Top, {XMain, XDash, XDash, XDash}, {YLeft0, YLeft50, YLeft100, YDash}},
    {200, 20, 24, 40, 0, -16, aR, R, Top, {XMain, XDash, XDash, XDash}, {YLeft0, YLeft50, YLeft100, YLeft150}},
    {50, 50, 24, 40, 0, -20, aC, Cn, Top, {XMain, XDash, XDash, XDash},
     {YLeft0, TAxisCell{true, true, 0, 0, -23, aL, TL}, YDash, YDash}},
    {100, 20, 24, 70, 0, -16, aR, R, Top,
     {TAxisCell{true, false, 0, -20, 7, aR, TL}, TAxisCell{true, false, 30, -20, 7, aR, TL}, XDash, XDash},
     {YLeft0, YLeft50, YDash, YDash}},
    {50, 50, 64, 40, 0, -60, aC, Cn, Top,
     {TAxisCell{true, false, 0, 0, 20, aC, CC}, TAxisCell{true, true, 0, 0, -40, aC, CC}, XDash, XDash},
     {TAxisCell{true, false, 0, 0, -40, aR, TL}, TAxisCell{true, true, 0, 0, -40, aL, TL},
      TAxisCell{false, false, 0, 0, -23, aR, TL}, TAxisCell{false, false, 0, 0, -23, aR, TL}}},
}};

// Each setter notifies; ApplyLayout detaches the handlers first, so nothing fires here.
void ApplyCell(TScaleProps& a, const TAxisCell& c) {
  a.SetScalePos(c.ScalePos);
  a.SetCaptionPosX(c.CapX);
  a.SetCaptionPosY(c.CapY);
  a.SetCaptionAlignment(c.Align);
  a.SetCaptionAnchor(c.Anchor);
  a.SetVisible(c.Visible);
}

}  // namespace

// Writes margins and chart caption fields directly and updates no geometry; callers sync and
// recompute afterwards. Only layers 1..4 take cells, and every other layer's axes are hidden.
void TCustomROrovi::ApplyLayout(TrcLayout L) {
  const TLayoutRow& row = Layouts[static_cast<std::size_t>(L)];
  FStandardLayout = L;
  FMarginLeft = row.L, FMarginRight = row.R, FMarginTop = row.T, FMarginBottom = row.B;
  FCaptionPosX = row.CapX, FCaptionPosY = row.CapY, FCaptionAlignment = row.Align;
  FCaptionAnchorHoriz = row.AH, FCaptionAnchorVert = row.AV;
  for (int n = 1; n <= NumLayers; ++n) {
    TScalePropsHoriz& x = ScaleX(n);
    TScalePropsVert& y = ScaleY(n);
    // Written without notification: the chart syncs once at the end.
    TNotifyEvent kx = std::move(x.OnChange), ky = std::move(y.OnChange);
    // A moved-from std::function is valid but unspecified, so the handlers are cleared explicitly.
    x.OnChange = nullptr, y.OnChange = nullptr;
    if (n <= 4) {
      const TAxisCell &cx = row.X[static_cast<std::size_t>(n - 1)], &cy = row.Y[static_cast<std::size_t>(n - 1)];
      ApplyCell(x, cx);
      ApplyCell(y, cy);
      // Location is set after the cell; it also sets the drawing type that SyncScale uses for
      // placement.
      x.SetScaleLocation(cx.Far ? TScaleLocationHoriz::slTop : TScaleLocationHoriz::slBottom);
      y.SetScaleLocation(cy.Far ? TScaleLocationVert::slRight : TScaleLocationVert::slLeft);
    } else {
      x.SetVisible(false);
      y.SetVisible(false);
    }
    x.OnChange = std::move(kx), y.OnChange = std::move(ky);
  }
}

void TCustomROrovi::SetStandardLayout(TrcLayout v) {
  // Values beyond the table are ignored.
  if (static_cast<std::size_t>(v) >= Layouts.size()) return;
  const bool old = FSuppressPaint;
  {
    TPaintHold hold(FSuppressPaint);
    // The same update sequence as GeometryChanged without the isometric step, ending in at most
    // one repaint.
    ApplyLayout(v);
    SizeChartBitmap();
    SyncAllScales();
    CalcScaleFactors();
  }
  RestorePaint(old);
}

}  // namespace zyl
