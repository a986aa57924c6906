// TNumIO2: properties, text and value, keyboard, mouse, focus and the caret blink.
#include "numio/numio2.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "base/rounding.hpp"
#include "data/stringl.hpp"
#include "platform/calendar.hpp"

namespace zyl {
namespace {

// Interval of the blink timer; each tick toggles the caret, so one full on-and-off cycle takes
// twice this.
constexpr int BlinkInterval = 500;  // ms
// Lower bound for the control height in SetBounds and for ButHeight in SetButHeight.
constexpr int MinHeight = 18;       // of the control and of the button column

// Decimal integer text of IsIntString, saturating at the 32-bit range.
double IntValue(std::string_view s) {
  // std::from_chars accepts a leading "-" but not "+", so a plus sign is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Out of range saturates by sign: "-99999999999" gives INT32_MIN, "99999999999" gives INT32_MAX.
  if (ec == std::errc::result_out_of_range) return s.front() == '-' ? INT32_MIN : INT32_MAX;
  return v;
}

// The character a key gives in the text, or 0 for a key that gives none.
char KeyChar(TKey Key) {
  // Key codes of letters are the uppercase characters, so only "A".."F" come through here, enough
  // for hexadecimal digits.
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'F')) return static_cast<char>(Key);
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return static_cast<char>('0' + (Key - VK_NUMPAD0));
  switch (Key) {
    case VK_ADD:
    case VK_OEM_PLUS: return '+';
    case VK_SUBTRACT:
    case VK_OEM_MINUS: return '-';
    case VK_DECIMAL:
    // The numeric keypad's decimal key writes ",", the same as the comma key.
    case VK_OEM_COMMA: return ',';
    case VK_OEM_PERIOD: return '.';
    default: return 0;
  }
}

// With Shift, "4", "5" and "6" give the prefixes of itDynamic.
char ShiftedChar(char c) { return (c >= '4' && c <= '6') ? "$%&"[c - '4'] : c; }

}  // namespace

// RestartBlink starts the blink timer at once; the caret it makes visible is hidden again until
// the control is focused.
TNumIO2::TNumIO2(TComponent* AOwner, IHost* AHost) : TCustomControl(AOwner, AHost) {
  TCustomControl::SetBounds(0, 0, 160, 28);
  RestartBlink();
  FCaretVisible = false;  // shown once the control has the focus
}

TNumIO2::~TNumIO2() {
  // The timer callback captures this, so a running timer is stopped before the control goes away.
  if (FTimer != 0) Host().StopTimer(FTimer);
}

// --- Text and value ---------------------------------------------------------------------------

bool TNumIO2::IsValidText(const std::string& s) const {
  const TDecPSep sep = FP.DecPlaceSep;
  switch (FP.InputFormat) {
    case TInFormat::itExp: return IsFloatString(s, true, sep);
    // itFloat is checked with the fixed-point syntax, so it accepts no exponent and no blanks.
    case TInFormat::itFloat: return IsFixPointString(s, sep);
    case TInFormat::itFixPoint: {
      // The decimals after the first separator are exactly FixPointDecPlaces.
      if (!IsFixPointString(s, sep)) return false;
      // Without a separator the iterator is s.end(), the count below becomes -1 and never matches,
      // since FixPointDecPlaces stays positive; "12.50" with 2 places passes.
      const auto point =
          std::find_if(s.begin(), s.end(), [sep](char c) { return IsDecimalSeparator(sep, c); });
      return s.end() - point - 1 == FP.FixPointDecPlaces;
    }
    case TInFormat::itInt: return IsIntString(s);
    case TInFormat::itHex: return IsHexString(s);
    case TInFormat::itOct: return IsOctString(s);
    case TInFormat::itBin: return IsBinString(s);
    case TInFormat::itDynamic:
      if (s.empty()) return false;
      switch (s.front()) {
        case '$': return IsHexString(std::string_view(s).substr(1));
        case '%': return IsBinString(std::string_view(s).substr(1));
        case '&': return IsOctString(std::string_view(s).substr(1));
        // Text without a prefix is checked like itExp.
        default: return IsFloatString(s, true, sep);
      }
  }
  return false;
}

void TNumIO2::SetText(const std::string& v) {
  // The empty text is always taken; other text that fails the format's syntax is ignored without
  // notice.
  if (!v.empty() && !IsValidText(v)) return;
  FText = v;
  FCaret = FSelStart = FSelEnd = 0;
  Invalidate();
}

double TNumIO2::Value() const {
  const std::string_view s = FText;
  int pos = 1;
  switch (FP.InputFormat) {
    // Integer text that is not an integer (a lone sign left by editing) reads as 0.
    case TInFormat::itInt: return IsIntString(s) ? IntValue(s) : 0.0;
    case TInFormat::itHex: return ParseHex(s, pos);
    case TInFormat::itOct: return ParseOct(s, pos);
    case TInFormat::itBin: return ParseBin(s, pos);
    case TInFormat::itDynamic:
      if (s.empty()) return 0.0;
      switch (s.front()) {
        // The prefix is cut off before parsing, so ParseHex's own "$" skip is not needed.
        case '$': return ParseHex(s.substr(1), pos);
        case '%': return ParseBin(s.substr(1), pos);
        case '&': return ParseOct(s.substr(1), pos);
        default: break;
      }
      break;
    default: break;
  }
  // Every decimal format, and itDynamic without a prefix, is read with exponent and both
  // separators, whatever DecPlaceSep says.
  return ParseDouble(s, true, TDecPSep::dsBoth, pos);
}

char TNumIO2::SeparatorForWriting() const {
  // The text must stay editable: a mode that accepts only "," gets ",".
  return ResolveDecPSep(FP.DecPlaceSep) == TDecPSep::dsComma ? ',' : '.';
}

void TNumIO2::SetValue(double v) {
  if (std::isnan(v)) return;
  // Values beyond the parse limit are clamped first, so the text written here reads back as the
  // same value.
  v = std::clamp(v, -static_cast<double>(MaxParsedMagnitude),
                 static_cast<double>(MaxParsedMagnitude));
  // Hexadecimal, octal and binary texts hold the rounded value's low 32 bits.
  const auto bits = static_cast<std::uint32_t>(Round64(v));
  switch (FP.InputFormat) {
    // FormatExponential clamps the digit count to 2..18; the setter keeps SignificantDigits at 15
    // or below.
    case TInFormat::itExp: FText = FormatExponential(FP.SignificantDigits, v); break;
    case TInFormat::itFloat:
    // Width 1 means no padding: the fixed text always has at least one character.
    case TInFormat::itFixPoint: FText = FormatFloatField(1, FP.FixPointDecPlaces, v); break;
    case TInFormat::itInt:
    case TInFormat::itDynamic:  // every digit of the rounded value, also beyond 64 bits
      // Adding 0.0 turns a rounded negative zero (from -0.3) into +0, so the text is "0" and not
      // "-0".
      FText = FormatFloatField(1, 0, std::nearbyint(v) + 0.0);
      break;
    case TInFormat::itHex: FText = HexDigits(bits, 8); break;
    case TInFormat::itOct: FText = OctDigits(bits, 11); break;
    case TInFormat::itBin: FText = BinDigits(bits, 32); break;
  }
  // The formatters always write "."; for comma modes it becomes "," so that the text stays valid.
  if (SeparatorForWriting() == ',') FText = ReplaceChar(FText, '.', ',');
  // Caret and selection stay where they were, as far as the new text reaches.
  const int n = static_cast<int>(FText.size());
  FCaret = std::min(FCaret, n);
  FSelStart = std::min(FSelStart, n);
  FSelEnd = std::min(FSelEnd, n);
  Invalidate();
}

void TNumIO2::SetSelStart(int i) {
  i = std::clamp(i, 0, static_cast<int>(FText.size()));
  // The caret moves with the start; the end is pushed along when the new start passes it.
  FSelStart = FCaret = i;
  FSelEnd = std::max(FSelEnd, i);
  Invalidate();
}

void TNumIO2::SetSelEnd(int i) {
  i = std::clamp(i, 0, static_cast<int>(FText.size()));
  // Mirror of SetSelStart: the start is pulled back when the new end lies before it.
  FSelEnd = FCaret = i;
  FSelStart = std::min(FSelStart, i);
  Invalidate();
}

// --- Property setters -------------------------------------------------------------------------

void TNumIO2::SetButHeight(int v) {
  // The upper limit is at least MinHeight so that the clamp range stays valid on a control shorter
  // than MinHeight.
  Store(FP.ButHeight, std::clamp(v, MinHeight, std::max(MinHeight, Height())));
}
void TNumIO2::SetButWidth(int v) { Store(FP.ButWidth, std::clamp(v, 8, 50)); }
void TNumIO2::SetButSpace(int v) { Store(FP.ButSpace, std::clamp(v, 0, 50)); }

void TNumIO2::SetDecPlaceSep(TDecPSep v) {
  // dsBoth accepts either character, so the text needs no conversion.
  if (v != TDecPSep::dsBoth) {
    // Every separator the old mode accepted becomes the new mode's character.
    const char to = v == TDecPSep::dsDot ? '.' : v == TDecPSep::dsComma ? ',' : DecimalSeparator();
    // The old mode decides which characters are converted: from dsBoth to dsDot, "1,5" becomes
    // "1.5"; from dsDot only "." is replaced.
    const TDecPSep old = ResolveDecPSep(FP.DecPlaceSep);
    if (old != TDecPSep::dsComma) FText = ReplaceChar(FText, '.', to);
    if (old != TDecPSep::dsDot) FText = ReplaceChar(FText, ',', to);
  }
  FP.DecPlaceSep = v;
  // A separator in text after the number ("1E+,3") can make the text invalid in the new mode;
  // the value written afresh keeps the field editable.
  if (!FText.empty() && !IsValidText(FText)) SetValue(Value());
  Invalidate();
}

void TNumIO2::SetFixPointDecPlaces(int v) {
  if (v <= 0) return;
  // The value is read before the count changes and written again with the new count, capped at 15
  // places.
  const double x = Value();
  FP.FixPointDecPlaces = std::min(v, 15);
  SetValue(x);
}

void TNumIO2::SetSignificantDigits(int v) {
  if (v <= 0) return;
  const double x = Value();
  FP.SignificantDigits = std::min(v, 15);
  SetValue(x);
}

void TNumIO2::SetFreezeBoxChecked(bool v) {
  FP.FreezeBoxChecked = v;
  // Checking the freeze box from code makes the control read-only, as a click on the box does.
  SetReadOnly(v);
}

void TNumIO2::SetFreezeBoxSize(int v) {
  FP.FreezeBoxSize = std::clamp(v, 12, 25);
  // Centres the box vertically in the rows above the gauge: with Height 28, a 3-row gauge, no
  // margin and size 12 the top is (28 - 16) / 2 = 6.
  FP.FreezeBoxTop = (Height() - (FP.GaugeHeight + FP.GaugeTopMargin + FP.FreezeBoxSize + 1)) / 2;
  Invalidate();
}

// The gauge limits depend on each other and on the size; where they conflict the lower limit wins.
void TNumIO2::SetGaugeHeight(int v) {
  // With Height 28 and top margin 2 the upper limit is 8, so 20 gives 8; on a very short control
  // the result is still 3.
  Store(FP.GaugeHeight, std::max(3, std::min(v, Height() - FP.GaugeTopMargin - 18)));
}
void TNumIO2::SetGaugeWidth(int v) {
  Store(FP.GaugeWidth, std::max(10, std::min(v, Width() - FP.GaugeLeftMargin)));
}
void TNumIO2::SetGaugeLeftMargin(int v) {
  Store(FP.GaugeLeftMargin, std::max(0, std::min(v, Width() - FP.GaugeWidth)));
}
void TNumIO2::SetGaugeTopMargin(int v) {
  Store(FP.GaugeTopMargin, std::max(0, std::min(v, Height() - FP.GaugeHeight - 18)));
}

void TNumIO2::SetInputFormat(TInFormat v) {
  // The value must be read while the old format still applies: hex "FF" reads as 255 and is
  // written as "255" when switching to itInt.
  const double x = Value();
  FP.InputFormat = v;
  SetValue(x);
}

void TNumIO2::SetLeftSpace(int v) {
  if (v >= 0) Store(FP.LeftSpace, std::min(v, Width()));
}

void TNumIO2::SetRangeLow(double v) {
  if (std::isnan(v)) return;
  FP.RangeLow = v;
  // Keeps RangeLow <= RangeHigh by raising the high limit; NaN is ignored so the comparisons stay
  // meaningful.
  FP.RangeHigh = std::max(FP.RangeHigh, v);
  Invalidate();
}

void TNumIO2::SetRangeHigh(double v) {
  if (std::isnan(v)) return;
  FP.RangeHigh = v;
  FP.RangeLow = std::min(FP.RangeLow, v);
  Invalidate();
}

void TNumIO2::SetReadOnly(bool v) {
  FP.ReadOnly = v;
  if (v) {
    FCaretVisible = false;
    Invalidate();
  } else {
    // Leaving read-only restarts the blink, which shows the caret and raises an error when no
    // timer is available.
    RestartBlink();
  }
}

void TNumIO2::SetTextBoxWidth(int v) { Store(FP.TextBoxWidth, std::max(v, 0)); }

void TNumIO2::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AHeight = std::max(AHeight, MinHeight);
  // ButHeight is trimmed before the base class applies the new size.
  FP.ButHeight = std::min(FP.ButHeight, AHeight);
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TNumIO2::SetEnabled(bool v) {
  TCustomControl::SetEnabled(v);
  Invalidate();
}

void TNumIO2::Assign(const TPersistent& Source) {
  const auto* src = dynamic_cast<const TNumIO2*>(&Source);
  if (src == nullptr) return TCustomControl::Assign(Source);
  // The control keeps its own position and takes only the source's size; FP is copied afterwards,
  // so the source's ButHeight replaces the trimmed one.
  SetBounds(Left(), Top(), src->Width(), src->Height());
  FP = src->FP;
  FText = src->FText;
  FCaret = src->FCaret;
  FSelStart = src->FSelStart;
  FSelEnd = src->FSelEnd;
  FCaretVisible = src->FCaretVisible;
  Invalidate();
}

// --- Keyboard ---------------------------------------------------------------------------------

void TNumIO2::DeleteSelection() {
  // Requires FSelStart <= FSelEnd <= text length; the caret ends at the former selection start.
  FText.erase(static_cast<std::size_t>(FSelStart), static_cast<std::size_t>(FSelEnd - FSelStart));
  FCaret = FSelEnd = FSelStart;
}

void TNumIO2::InsertAtCaret(const std::string& s) {
  // Typed or pasted text replaces a selection; after DeleteSelection the caret is at the selection
  // start.
  if (FSelEnd > FSelStart) DeleteSelection();
  FText.insert(static_cast<std::size_t>(FCaret), s);
  FCaret += static_cast<int>(s.size());
  FSelStart = FSelEnd = FCaret;
}

void TNumIO2::DoBeep() {
  if (FP.Beep) Host().Beep();
}

void TNumIO2::Changed() {
  if (OnChange) OnChange(this);
}

void TNumIO2::KeyDown(TKey& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_SHIFT || Key == VK_CONTROL) {
    (Key == VK_SHIFT ? FShiftDown : FCtrlDown) = true;
    return;
  }
  const bool ctrl = FCtrlDown || Shift.Has(ssCtrl);
  const bool shift = FShiftDown || Shift.Has(ssShift);
  // In read-only mode only Ctrl+C gets through, so copying still works.
  if (FP.ReadOnly && !(ctrl && Key == 'C')) return;
  // Snapshot of the text and positions before the key, for AfterEdit to compare with or restore.
  const TEditState old{FText, FCaret, FSelStart, FSelEnd};
  HandleKey(Key, ctrl, shift);
  AfterEdit(old);
}

void TNumIO2::KeyUp(TKey& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  if (Key == VK_SHIFT) FShiftDown = false;
  if (Key == VK_CONTROL) FCtrlDown = false;
}

void TNumIO2::HandleKey(TKey Key, bool Ctrl, bool Shift) {
  const bool selected = FSelEnd > FSelStart;
  const auto selection = [this] {
    return FText.substr(static_cast<std::size_t>(FSelStart),
                        static_cast<std::size_t>(FSelEnd - FSelStart));
  };
  // Deleting a selection that leaves nothing writes the formatted zero.
  const auto deleteSelection = [this] {
    DeleteSelection();
    if (FText.empty()) SetValue(0.0);
  };
  const int n = static_cast<int>(FText.size());
  if (Ctrl) {
    if (Key == 'C') {
      if (selected) Host().SetClipboardText(selection());
    } else if (Key == 'X') {
      if (selected) {
        Host().SetClipboardText(selection());
        deleteSelection();
      }
    } else if (Key == 'V') {
      // Clipboard text is inserted as it is; AfterEdit then checks the whole text and undoes the
      // paste if it is invalid.
      if (Host().HasClipboardText()) InsertAtCaret(Host().ClipboardText());
    } else {
      DoBeep();
    }
    return;
  }
  switch (Key) {
    case VK_BACK:
      if (selected) {
        deleteSelection();
      } else if (FCaret > 0) {
        // The caret moves back first, so the character left of it is erased.
        FText.erase(static_cast<std::size_t>(--FCaret), 1);
      }
      break;
    case VK_DELETE:
      if (selected) {
        deleteSelection();
      } else if (FCaret < n) {
        FText.erase(static_cast<std::size_t>(FCaret), 1);
      }
      break;
    case VK_TAB: Host().SelectNext(this); break;
    case VK_HOME: FCaret = 0; break;
    case VK_END: FCaret = n; break;
    case VK_LEFT:
    // Up and Down move the caret like Left and Right; they do not step the value.
    case VK_UP: FCaret = std::max(FCaret - 1, 0); break;
    case VK_RIGHT:
    case VK_DOWN: FCaret = std::min(FCaret + 1, n); break;
    default:
      if (const char c = KeyChar(Key)) {
        // With Shift, "4".."6" give "$", "%" and "&"; letters stay uppercase, other characters are
        // unchanged.
        InsertAtCaret(std::string(1, Shift ? ShiftedChar(c) : c));
      } else {
        DoBeep();
      }
  }
}

void TNumIO2::AfterEdit(const TEditState& Old) {
  // Empty text and a lone sign are accepted as intermediate states of typing even though the
  // syntax tests refuse them.
  if (!FText.empty() && FText != "-" && FText != "+" && !IsValidText(FText)) {
    // A refused edit leaves everything as it was, the selection included.
    FText = Old.Text;
    FCaret = Old.Caret;
    FSelStart = Old.SelStart;
    FSelEnd = Old.SelEnd;
    DoBeep();
  }
  const int n = static_cast<int>(FText.size());
  // The text may have become shorter through a deletion, so the selection is kept within it.
  FSelStart = std::min(FSelStart, n);
  FSelEnd = std::min(FSelEnd, n);
  // Overwrite of the decimals: within them the next digit replaces the one after the caret;
  // elsewhere nothing stays selected. Other formats keep the selection each key left (copying
  // and moving the caret keep it; the edits that replace it have already collapsed it).
  if (FP.InputFormat == TInFormat::itFixPoint) {
    // With "12.50" and two places the limit is 2: a caret at 3 or 4 selects the next digit, at 5
    // the selection stays empty because it cannot pass the end.
    if (FCaret > n - FP.FixPointDecPlaces - 1) {
      FSelStart = FCaret;
      FSelEnd = std::min(FCaret + 1, n);
    } else {
      FSelStart = FSelEnd;
    }
  }
  if (!FP.ReadOnly) FCaretVisible = true;
  // OnChange fires only when the text really differs, not for caret moves or refused edits.
  if (FText != Old.Text) Changed();
  Invalidate();
}

// --- Mouse ------------------------------------------------------------------------------------

int TNumIO2::GaugeArea() const {
  // Rows at the bottom taken by the gauge, its top margin and one more row; 0 while the gauge is
  // hidden.
  return FP.GaugeVisible ? FP.GaugeHeight + FP.GaugeTopMargin + 1 : 0;
}

// Both limits are exclusive: the top row and the gauge area do not count as text.
bool TNumIO2::InTextRows(int Y) const { return Y > 0 && Y < Height() - GaugeArea(); }

bool TNumIO2::OnGauge(int X, int Y, int Slack) const {
  // Slack widens the horizontal range on each side; MouseMove passes 1 so a drag reaches the
  // gauge's ends.
  return FP.GaugeVisible && !FP.ReadOnly && Y > Height() - GaugeArea() &&
         X >= FP.GaugeLeftMargin - Slack && X <= FP.GaugeLeftMargin + FP.GaugeWidth + Slack;
}

int TNumIO2::FreezeBoxX() const {
  // The box sits after the text box, and after the button column when it is visible.
  int f = FP.LeftSpace + FP.TextBoxWidth + FP.FreezeBoxLeft + 8;
  if (FP.ButVisible) f += FP.ButWidth + FP.ButSpace;
  return f;
}

int TNumIO2::CharIndexAt(int X) {
  const int n = static_cast<int>(FText.size());
  const int w = Canvas().TextWidth(FText);
  // The caret is placed by the average character width, which assumes characters of equal width.
  const int cw = n == 0 ? 0 : w / n;
  if (cw <= 0) return 0;  // nothing to place the caret in
  int c = 0;
  switch (FP.Alignment) {
    case TAlignment::taLeftJustify: c = X - FP.LeftSpace - 3; break;
    case TAlignment::taRightJustify: c = X + w - FP.LeftSpace - FP.TextBoxWidth + 3; break;
    case TAlignment::taCenter: c = X - FP.LeftSpace - (FP.TextBoxWidth - w) / 2 - 1; break;
  }
  c = std::max(c, 0);
  // Rounds to the nearest character boundary: for "123" 21 pixels wide (7 each), left-justified
  // with LeftSpace 0, X = 14 gives c = 11 and index (11 + 3) / 7 = 2.
  return std::min((std::min(w, c) + cw / 2) / cw, n);
}

void TNumIO2::SetValueFromGauge(int X) {
  // Linear mapping over the gauge: range 0..100, margin 10, width 200 and X = 110 give 50; points
  // outside the gauge are clamped to the range.
  const double v = FP.RangeLow + static_cast<double>(X - FP.GaugeLeftMargin) / FP.GaugeWidth *
                                     (FP.RangeHigh - FP.RangeLow);
  SetValue(std::clamp(v, FP.RangeLow, FP.RangeHigh));
  // Marks a drag so that MouseUp reports the change once.
  FGaugeDrag = true;
}

void TNumIO2::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!FP.ReadOnly) {
    SetFocus();
    RestartBlink();
  }
  if (InTextRows(Y)) {
    FCaret = FSelStart = FSelEnd = CharIndexAt(X);
    Invalidate();
  }
  if (OnGauge(X, Y, 0)) SetValueFromGauge(X);
  const int b = FP.LeftSpace + FP.TextBoxWidth + FP.ButSpace;
  if (FP.ButVisible && !FP.ReadOnly && X > b && X < b + FP.ButWidth && Y > 0 && Y < FP.ButHeight) {
    // A click in the upper half of the button column steps up, in the lower half down, within the
    // range.
    const double step = Y <= FP.ButHeight / 2 ? FP.ButIncrem : -FP.ButIncrem;
    SetValue(std::clamp(Value() + step, FP.RangeLow, FP.RangeHigh));
    Changed();
  }
  const int f = FreezeBoxX();
  if (FP.FreezeBoxVisible && X > f && X < f + FP.FreezeBoxSize && Y > FP.FreezeBoxTop &&
      Y < FP.FreezeBoxTop + FP.FreezeBoxSize) {
    FP.FreezeBoxChecked = !FP.FreezeBoxChecked;
    // The input editor is hidden only while the box is checked and HideInputOnFreeze is set.
    FP.HideInputEditor = FP.HideInputOnFreeze && FP.FreezeBoxChecked;
    SetReadOnly(FP.FreezeBoxChecked);
    Changed();
  }
}

void TNumIO2::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // Only a drag with the left button selects text or moves the gauge.
  if (!Shift.Has(ssLeft)) return;
  if (InTextRows(Y)) {
    const int i = CharIndexAt(X);
    // The selection grows from its start: positions after it move the end, others move the start
    // and the caret.
    if (i > FSelStart) {
      SetSelEnd(i);
    } else {
      SetSelStart(i);
    }
  }
  if (OnGauge(X, Y, 1)) {
    SetValueFromGauge(X);
    // OnGaugeChange is called on every move with the value just written; OnChange waits until the
    // mouse is released.
    if (OnGaugeChange) OnGaugeChange(this, Shift, Value());
  }
}

void TNumIO2::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Only a press on the gauge started a drag, so other clicks release without a change event.
  if (FGaugeDrag) {
    FGaugeDrag = false;
    Changed();
  }
}

// --- Focus and blinking -----------------------------------------------------------------------

void TNumIO2::FocusGained() {
  TCustomControl::FocusGained();
  FShiftDown = FCtrlDown = false;  // modifier releases may have gone to another control
  if (!FP.ReadOnly) RestartBlink();
}

void TNumIO2::RestartBlink() {
  // Any running timer is stopped first, so only one timer drives the caret.
  if (FTimer != 0) Host().StopTimer(FTimer);
  FTimer = Host().StartTimer(BlinkInterval, [this] { BlinkTick(); });
  if (FTimer == 0) RaiseComponentError<EZYLNumIO2Error>(*this, ": no timer available");
  FCaretVisible = true;
  Invalidate();
}

void TNumIO2::BlinkTick() {
  try {
    // The timer stops itself once focus is lost or the control is read-only; a click, focus or
    // leaving read-only starts it again.
    if (Focused() && !FP.ReadOnly) {
      FCaretVisible = !FCaretVisible;
    } else {
      Host().StopTimer(FTimer);
      FTimer = 0;
      FCaretVisible = false;
    }
    Invalidate();
  } catch (const std::exception& e) {
    // Nothing may escape into the host's event loop: the failure is reported like any
    // unhandled error of the application, in a message box.
    Host().ShowMessage(e.what());
  }
}

}  // namespace zyl
