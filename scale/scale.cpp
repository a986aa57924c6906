// TScale: properties, mapping, host link, mouse range manipulation and copying. The drawing is
// in scale_paint.cpp.
#include "scale/scale.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/rounding.hpp"

namespace zyl {

namespace {

// The end a setter puts beside v when both ends would be equal: v + 1, or the next double
// above v where v + 1 is not representable apart from v.
double OtherEnd(double v) {
  // For v = 5 this gives 6; for v = 1e17, where adding 1 rounds back to v, the nextafter branch
  // gives the next double above it, 1e17 + 16, so the two ends still differ.
  const double w = v + 1;
  return w != v ? w : std::nextafter(v, std::numeric_limits<double>::infinity());
}

}  // namespace

// Each result is computed from the range at drag start (Low0/High0) and the whole cursor travel
// since (X0, Y0), so repeated calls during one drag do not compound; the current Low/High only set
// the pan rate.
bool DragRange(TMouseActMode Action, bool Vertical, bool Logarithmic, const TDragGeometry& G, int X, int Y,
               int X0, int Y0, double Low, double High, double Low0, double High0, double& NewLow,
               double& NewHigh) {
  using ld = long double;
  // Pixels in extended precision: positions and margins anywhere in the int range cannot overflow.
  const ld x = X, y = Y, x0 = X0, y0 = Y0;
  const ld Width = G.Width, Height = G.Height, ML = G.MarginLeft, MR = G.MarginRight, MT = G.MarginTop,
           MB = G.MarginBottom;
  // H and Gv are the pixel extents between the margins; a zero extent makes the divisions below
  // non-finite, and the check at the end then returns false.
  const ld H = Width - ML - MR;
  const ld Gv = Height - MT - MB;
  // K is the start range's width, taken in long double so the difference of two extreme doubles
  // cannot overflow.
  const ld K = static_cast<ld>(High0) - Low0;
  ld lo = Low0, hi = High0;
  switch (Action) {
    case TMouseActMode::maPan:
      if (!Vertical && !Logarithmic) {
        // Range 0..100 with H = 360 and a drag 36 px to the right: s = 36 * 100 / 360 = 10, so the
        // range becomes -10..90 and the grabbed value moves right with the cursor.
        const ld s = (x - x0) * (static_cast<ld>(High) - Low) / H;
        lo = Low0 - s;
        hi = High0 - s;
      } else if (!Vertical) {
        // A drag of a full width H multiplies both ends by High/Low. For 1..100, a drag 180 px
        // left with H = 360 gives f = 100^0.5 = 10, and the range becomes 10..1000.
        const ld f = std::pow(static_cast<ld>(High) / Low, (x0 - x) / H);
        lo = Low0 * f;
        hi = High0 * f;
      } else if (!Logarithmic) {
        // Screen y grows downward while vertical values grow upward, so the sign is the reverse of
        // the horizontal case: dragging down raises both ends.
        const ld s = (y - y0) * (static_cast<ld>(High) - Low) / Gv;
        lo = Low0 + s;
        hi = High0 + s;
      } else {
        const ld f = std::pow(static_cast<ld>(High) / Low, (y - y0) / Gv);
        lo = Low0 * f;
        hi = High0 * f;
      }
      break;
    case TMouseActMode::maZoom: {
      // gm is the geometric middle of the start range and j = sqrt(High0/Low0); gm / j = Low0 and
      // gm * j = High0, so the log branches leave the range unchanged while the cursor has not
      // moved.
      const ld gm = std::sqrt(static_cast<ld>(Low0) * High0), j = High0 / gm;
      if (!Vertical) {
        // Linear case: lo is chosen so the value grabbed at x0 lands under x while High0 keeps its
        // pixel. With 0..100, margins 20 and Width 400, grabbing x0 = 110 (value 25) and moving to
        // x = 65 gives lo = 100 - 100 * 270 / 315 ≈ 14.3, and 25 then maps to pixel 65.
        if (x0 < ML + H / 2)  // grabbed in the left half: the high end stays
          lo = Logarithmic ? gm / std::pow(j, (x - x0) / H + 1)
                           : High0 - K * (Width - x0 - MR) / (Width - x - MR);
        else
          hi = Logarithmic ? gm * std::pow(j, (x0 - x) / H + 1)
                           : Low0 + K * (x0 - ML) / (x - ML);
      } else {
        // Larger y is lower on screen, so the test is mirrored: y0 beyond the middle keeps the
        // high end and moves the low one.
        if (y0 > MT + Gv / 2)  // grabbed in the lower half: the high end stays
          lo = Logarithmic ? gm / std::pow(j, (y0 - y) / Gv + 1)
                           : High0 - K * (y0 - MT) / (y - MT);
        else
          hi = Logarithmic ? gm * std::pow(j, (y - y0) / Gv + 1)
                           : Low0 + K * (Height - y0 - MB) / (Height - y - MB);
      }
      break;
    }
    case TMouseActMode::maZoomDrag: {
      // t is the travel as a fraction of the whole control, not the margin-reduced extent;
      // dragging left or down makes t positive and widens the range. With 0..100, Width 400 and a
      // drag 100 px left, t = 0.25, half = 62.5 and the range becomes -12.5..112.5.
      const ld t = Vertical ? (y - y0) / Height : (x0 - x) / Width;
      if (Logarithmic) {
        const ld gm = std::sqrt(static_cast<ld>(Low0) * High0), g = std::pow(High0 / gm, 1 + t);
        lo = gm / g;
        hi = gm * g;
      } else {
        // At t = -1 half is 0 and both ends meet at mid; SetRange then moves the high end to
        // OtherEnd(mid).
        const ld mid = (static_cast<ld>(Low0) + High0) / 2, half = K * (1 + t) / 2;
        lo = mid - half;
        hi = mid + half;
      }
      break;
    }
    default:
      return false;
  }
  // The conversion back to double can overflow to infinity for extreme long double results; such
  // steps are rejected with NewLow/NewHigh left as they were.
  const auto l = static_cast<double>(lo), h = static_cast<double>(hi);
  if (!std::isfinite(l) || !std::isfinite(h)) return false;
  NewLow = l;
  NewHigh = h;
  return true;
}

// The date format's change hook must be in place before SetDefaults, which takes it out and puts
// it back. The base SetBounds is called, not the override, so no repaint is requested here.
TScale::TScale(TComponent* AOwner, IHost* AHost) : TCustomControl(AOwner, AHost) {
  SetTabStop(false);  // a scale takes no keyboard input
  FDateFormat.OnChange = [this](TObject*) { RequestRepaint(); };
  SetDefaults();
  TCustomControl::SetBounds(0, 0, 400, 400);
  UpdateMapping();
}

TScale::~TScale() = default;

void TScale::SetDefaults() {
  FAxis = TAxisDesc{};
  FAxis.RangeLow = 0.0;
  FAxis.RangeHigh = 100.0;
  // The handler is held aside while the seven setters run, so resetting the fields fires no
  // repaints; the moved-from member is left unspecified, hence the explicit nullptr.
  const TNotifyEvent handler = std::move(FDateFormat.OnChange);
  FDateFormat.OnChange = nullptr;
  // A default-constructed TDateLabelFormat supplies the default value of every field.
  const TDateLabelFormat d;
  FDateFormat.SetTimeFormat(d.TimeFormat);
  FDateFormat.SetDateSeparator(d.DateSeparator);
  FDateFormat.SetTimeSeparator(d.TimeSeparator);
  FDateFormat.SetYearLength(d.YearLength);
  FDateFormat.SetMonthName(d.MonthName);
  FDateFormat.SetDateOrder(d.DateOrder);
  FDateFormat.SetDateForTime(d.DateForTime);
  FDateFormat.OnChange = handler;
  FScaleType = TScaleType::sctXB;
  FMarginLeft = FMarginRight = FMarginTop = FMarginBottom = 20;
  FColorScale = clBlack;
  FColorBackGnd = clBtnFace;
  FColorScheme = TColorScheme::csBWG;
  FFrameStyle = TFrameStyle::fsLowered;
  FShowBaseLine = true;
  FTransparent = false;
  FCaption.clear();
  FCaptionPosX = FCaptionPosY = 4;
  FCaptionAlignment = TAlignment::taCenter;
  FCaptionAnchor = TScaleUnitAnchor::uaSclTopLft;
  FMouseAction = TMouseActMode::maNone;
  FTickList.clear();
  // Clearing FDragging makes the next left-button move start a new drag anchor.
  FDragging = false;
}

void TScale::ResetDefaults() {
  SetDefaults();
  UpdateMapping();
  RequestRepaint();
}

void TScale::Loaded() {
  FLoading = false;
  FWasLoaded = true;
  UpdateMapping();
  RequestRepaint();
}

// ---- setters ----

void TScale::RequestRepaint() {
  // Opaque and embedded scales paint at once; a transparent one waits for its window.
  if (!FTransparent || FEmbedded)
    Paint();
  else
    Invalidate();
}

// The mapping is updated before the repaint so Paint uses the new factor and offset.
void TScale::MappingChanged() {
  UpdateMapping();
  RequestRepaint();
}

void TScale::SetRangeLow(double v) {
  FAxis.RangeLow = v;
  // Only equality is corrected; a low end above the high end is kept, and UpdateMapping then gives
  // a negative factor, a reversed axis.
  if (v == FAxis.RangeHigh) FAxis.RangeHigh = OtherEnd(v);
  MappingChanged();
}

void TScale::SetRangeHigh(double v) {
  FAxis.RangeHigh = v;
  if (v == FAxis.RangeLow) FAxis.RangeLow = OtherEnd(v);
  MappingChanged();
}

void TScale::SetRange(double Low, double High) {
  FAxis.RangeLow = Low;
  FAxis.RangeHigh = Low == High ? OtherEnd(Low) : High;
  MappingChanged();
}

void TScale::SetLogarithmic(bool v) {
  // Before Loaded (FWasLoaded false) the switch is taken unchecked, so it can be set ahead of the
  // range. Afterwards, a range end below MinLogValue or date-time labels make switching on a
  // no-op; switching off is always accepted.
  if (v && FWasLoaded &&
      !(FAxis.RangeLow >= MinLogValue && FAxis.RangeHigh >= MinLogValue && FAxis.LabelType != TFigType::ftDateTime))
    return;
  FAxis.Logarithmic = v;
  MappingChanged();
}

void TScale::SetLabelType(TFigType v) {
  FAxis.LabelType = v;
  // Date-time labels and a logarithmic axis exclude each other, the same rule SetLogarithmic
  // checks from the other side.
  if (v == TFigType::ftDateTime) FAxis.Logarithmic = false;
  if (v == TFigType::ftTime) FAxis.DecPlaces = 4;
  MappingChanged();
}

void TScale::SetDecPlaces(int v) {
  // For example 20 becomes 12 and -5 becomes -3.
  FAxis.DecPlaces = std::clamp(v, -3, 12);
  MappingChanged();
}

void TScale::SetMinTicks(int v) {
  // For example 1 becomes 2, 15 becomes 10 and -4 becomes 2.
  FAxis.MinTicks = v == 0 ? 0 : std::clamp(v, 2, 10);
  RequestRepaint();
}

void TScale::SetShortTicks(bool v) {
  FAxis.ShortTicks = v;
  RequestRepaint();
}

void TScale::SetScaleInscript(const std::string& v) {
  FAxis.ScaleInscript = v;
  RequestRepaint();
}

void TScale::SetUserTickText(const std::string& v) {
  FAxis.UserTickText = v;
  RequestRepaint();
}

void TScale::CopyDateFormat(const TDTLabel& v) {
  if (&v == &FDateFormat) return;
  // Our handler is taken out because Assign brings in the source's; putting it back keeps change
  // notices going to this scale.
  TNotifyEvent handler = std::move(FDateFormat.OnChange);
  FDateFormat.Assign(v);  // copies the source's handler too: ours goes back in
  FDateFormat.OnChange = std::move(handler);
}

void TScale::SetDateFormat(const TDTLabel& v) {
  // CopyDateFormat sends no notification, so the single repaint is requested here.
  CopyDateFormat(v);
  RequestRepaint();
}

void TScale::SetScaleType(TScaleType v) {
  FScaleType = v;
  MappingChanged();
}

void TScale::SetMarginLeft(int v) {
  FMarginLeft = v;
  MappingChanged();
}
void TScale::SetMarginRight(int v) {
  FMarginRight = v;
  MappingChanged();
}
void TScale::SetMarginTop(int v) {
  FMarginTop = v;
  MappingChanged();
}
void TScale::SetMarginBottom(int v) {
  FMarginBottom = v;
  MappingChanged();
}

void TScale::SetColorScale(TColor v) {
  FColorScale = v;
  RequestRepaint();
}
void TScale::SetColorBackGnd(TColor v) {
  FColorBackGnd = v;
  RequestRepaint();
}
void TScale::SetColorScheme(TColorScheme v) {
  FColorScheme = v;
  RequestRepaint();
}
void TScale::SetFrameStyle(TFrameStyle v) {
  FFrameStyle = v;
  RequestRepaint();
}
void TScale::SetShowBaseLine(bool v) {
  FShowBaseLine = v;
  RequestRepaint();
}
void TScale::SetTransparent(bool v) {
  FTransparent = v;
  RequestRepaint();
}
void TScale::SetCaption(const std::string& v) {
  FCaption = v;
  RequestRepaint();
}
void TScale::SetCaptionPosX(int v) {
  FCaptionPosX = v;
  RequestRepaint();
}
void TScale::SetCaptionPosY(int v) {
  FCaptionPosY = v;
  RequestRepaint();
}
void TScale::SetCaptionAlignment(TAlignment v) {
  FCaptionAlignment = v;
  RequestRepaint();
}
void TScale::SetCaptionAnchor(TScaleUnitAnchor v) {
  FCaptionAnchor = v;
  RequestRepaint();
}

void TScale::SetFont(const TFont& v) {
  TCustomControl::SetFont(v);
  if (!HandleAllocated()) RequestRepaint();  // a windowed scale has just repainted
}

void TScale::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The base SetBounds runs first so that Width() and Height() already hold the new size when the
  // mapping is recomputed.
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  MappingChanged();
}

TColor TScale::FrameShadow() const { return FColorScheme == TColorScheme::csSystem ? clBtnShadow : clGray; }
TColor TScale::FrameHighlight() const {
  return FColorScheme == TColorScheme::csSystem ? clBtnHighlight : clWhite;
}

// ---- mapping ----

double TScale::GetTickPos(int i) const {
  // The index is 1-based: i = 1 reads FTickList[0]; 0 and NumTicks() + 1 both give 0.0.
  return i >= 1 && i <= NumTicks() ? FTickList[static_cast<std::size_t>(i - 1)] : 0.0;
}

// Pixel = FFactor * value (or its log) + FOffset. L is the axis length minus one, so the ends land
// on the first and last pixel. With Width 400, margins 20 and range 0..100: f = 359/100 = 3.59 and
// offset = 20, so 100 maps to 379. For a vertical axis the ends swap: f = -3.59 and offset = 379,
// so 100 maps to the top margin at 20.
void TScale::UpdateMapping() {
  const long double lo = FAxis.RangeLow, hi = FAxis.RangeHigh;
  // Loading, or equal ends, which would divide by zero, leave the previous mapping in place.
  if (FLoading || lo == hi) return;
  const bool vertical = Vertical();
  // The 0LL operand makes the subtraction run in long long, so large margins cannot overflow int
  // before SatPixel is applied.
  const int L = SatPixel(vertical ? 0LL + Height() - FMarginTop - FMarginBottom - 1
                                  : 0LL + Width() - FMarginLeft - FMarginRight - 1);
  // With no room left, a factor of 0 puts every value on the middle pixel of the control.
  if (L <= 0) {
    FFactor = 0;
    FOffset = (vertical ? Height() : Width()) / 2;
    return;
  }
  // Vertical axes run upward: the high end sits at the top margin.
  const long double start = vertical ? FMarginTop : FMarginLeft;
  long double from = vertical ? hi : lo, to = vertical ? lo : hi;
  if (FAxis.Logarithmic) {
    if (!(lo > 0 && hi > 0)) return;  // the previous mapping stays
    from = std::log(from);
    to = std::log(to);
  }
  const long double f = L / (to - from);
  FFactor = static_cast<double>(f);
  FOffset = static_cast<double>(start - from * f);
}

// On a log axis, values at or below MinLogValue go to pixel 0 for an ascending range and to
// Width() otherwise.
int TScale::ValueToPixel(double v) const {
  long double p;
  if (FAxis.Logarithmic) {
    if (v <= MinLogValue) return FAxis.RangeHigh >= FAxis.RangeLow ? 0 : Width();
    p = FFactor * std::log(static_cast<long double>(v)) + FOffset;
  } else {
    p = FFactor * static_cast<long double>(v) + FOffset;
  }
  if (std::isnan(p)) return 0;
  // Clamping keeps the rounded result inside the int range; a NaN position gives 0.
  return Round(std::clamp(p, -2147483647.0L, 2147483647.0L));
}

double TScale::PixelToValue(int p) const {
  // This inverts UpdateMapping's formula: with offset 20 and factor 3.59, p = 379 gives (379 - 20)
  // / 3.59 = 100.
  const long double v = (p - static_cast<long double>(FOffset)) / FFactor;
  return static_cast<double>(FAxis.Logarithmic ? std::exp(v) : v);
}

// ---- host link ----

void TScale::SetTarget(TCanvas* Canvas, int OffsetX, int OffsetY) {
  // This only stores the link; nothing is repainted until the next paint request.
  FTarget = Canvas;
  FOffsetX = OffsetX;
  FOffsetY = OffsetY;
}

void TScale::SetPaintSuppressed(bool v) {
  // A repaint follows only the change from suppressed to not suppressed.
  const bool changed = v != FPaintSuppressed;
  FPaintSuppressed = v;
  if (changed && !v) RequestRepaint();
}

void TScale::SetEmbedded(bool v) {
  if (v == FEmbedded) return;
  FEmbedded = v;
  RequestRepaint();
}

// Suppression is lifted for this one Paint call and then restored, so a host-driven scale stays
// suppressed afterwards.
void TScale::RenderNow() {
  const bool suppressed = FPaintSuppressed;
  FPaintSuppressed = false;
  Paint();
  FPaintSuppressed = suppressed;
}

// Once the window exists, suppression ends.
void TScale::CreateWnd() { FPaintSuppressed = false; }

// ---- mouse ----

void TScale::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // Only left-button drags change the range.
  if (!Shift.Has(ssLeft)) return;
  // The cursor must be within the margins along the axis and anywhere across it; the 0LL operands
  // keep the sums from overflowing int.
  const bool inside = Vertical() ? 0 < X && X < Width() && FMarginTop < Y && Y < 0LL + Height() - FMarginBottom
                                 : FMarginLeft < X && X < 0LL + Width() - FMarginRight && 0 < Y && Y < Height();
  if (!inside) return;
  // The first qualifying move only records the anchor and the start range; the range changes from
  // the second move on.
  if (!FDragging) {
    FDragging = true;
    FDragX0 = X;
    FDragY0 = Y;
    FDragLow0 = FAxis.RangeLow;
    FDragHigh0 = FAxis.RangeHigh;
    return;
  }
  const TDragGeometry g{FMarginLeft, FMarginRight, FMarginTop, FMarginBottom, Width(), Height()};
  double lo = 0, hi = 0;
  if (!DragRange(FMouseAction, Vertical(), FAxis.Logarithmic, g, X, Y, FDragX0, FDragY0, FAxis.RangeLow,
                 FAxis.RangeHigh, FDragLow0, FDragHigh0, lo, hi))
    return;
  // SetRange runs suppressed; restoring the earlier flag through SetPaintSuppressed then repaints
  // once if the scale was not suppressed before.
  const bool suppressed = FPaintSuppressed;
  FPaintSuppressed = true;
  SetRange(lo, hi);
  SetPaintSuppressed(suppressed);
  // The event fires only when DragRange produced a finite range.
  if (OnZoomPan) OnZoomPan(this);
}

void TScale::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Ending the drag here makes the next press re-anchor at its own position and range.
  FDragging = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TScale::DblClick() {
  // A double click swaps maPan and maZoom; other modes stay as they are.
  if (FMouseAction == TMouseActMode::maPan)
    FMouseAction = TMouseActMode::maZoom;
  else if (FMouseAction == TMouseActMode::maZoom)
    FMouseAction = TMouseActMode::maPan;
  TCustomControl::DblClick();
}

// ---- copying ----

void TScale::Assign(const TPersistent& Source) {
  // Sources other than TScale are passed to the base class.
  const auto* s = dynamic_cast<const TScale*>(&Source);
  if (s == nullptr) {
    TCustomControl::Assign(Source);
    return;
  }
  if (s == this) return;
  FAxis = s->FAxis;
  CopyDateFormat(s->FDateFormat);
  FFrameStyle = s->FFrameStyle;
  FColorScale = s->FColorScale;
  FColorBackGnd = s->FColorBackGnd;
  FColorScheme = s->FColorScheme;
  // The mapping and tick list are copied as they are, not recomputed, so the copy holds the
  // source's last mapping until UpdateMapping runs.
  FFactor = s->FFactor;
  FOffset = s->FOffset;
  FTickList = s->FTickList;
  FShowBaseLine = s->FShowBaseLine;
  FTransparent = s->FTransparent;
  FMarginLeft = s->FMarginLeft;
  FMarginRight = s->FMarginRight;
  FMarginTop = s->FMarginTop;
  FMarginBottom = s->FMarginBottom;
  FCaption = s->FCaption;
  FCaptionPosX = s->FCaptionPosX;
  FCaptionPosY = s->FCaptionPosY;
  FCaptionAlignment = s->FCaptionAlignment;
  FCaptionAnchor = s->FCaptionAnchor;
  // FTarget, FMouseAction and OnZoomPan are not copied, so each scale keeps its own canvas link,
  // mouse mode and zoom handler.
  FOffsetX = s->FOffsetX;
  FOffsetY = s->FOffsetY;
  FScaleType = s->FScaleType;
  FEmbedded = s->FEmbedded;
  FPaintSuppressed = s->FPaintSuppressed;
  OnScaleTickDrawn = s->OnScaleTickDrawn;
  OnBeforeTickLabel = s->OnBeforeTickLabel;
  OnBeforeScaleRendered = s->OnBeforeScaleRendered;
  OnAfterScaleRendered = s->OnAfterScaleRendered;
  RequestRepaint();
}

}  // namespace zyl
