/*
 * Exercises TNumIO2 with GoogleTest through a TTestHost that records beeps, timers, focus and the
 * clipboard. The NumIO fixture creates a control with a handle, counts its OnChange calls and
 * turns beeping on, so refused input shows up in host.Beeps. Its helpers feed key and mouse events
 * the way a user would. The tests cover property defaults and clamps, the text syntax of each
 * input format, reading and writing Value, separator modes, editing keys, the clipboard, spin
 * buttons, the gauge, the freeze box, the caret timer and painted pixels. They end with long
 * random sessions that check the text and selection invariants after every step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "numio/numio2.hpp"
#include "platform/pixel_rows.hpp"

namespace zyl {
namespace {

using TF = TInFormat;

// A shown control on a test host, with helpers that act as the user would.
struct NumIO : ::testing::Test {
  // Declared before ctl, so it is constructed first and destroyed after the control that points to
  // it.
  TTestHost host;
  TNumIO2 ctl{nullptr, &host};
  // Number of OnChange calls since the last Setup.
  int changes = 0;

  NumIO() {
    ctl.OnChange = [this](TObject*) { ++changes; };
    // Beeping is on, so every refused key or paste adds one to host.Beeps.
    ctl.SetBeep(true);
    ctl.CreateHandle();
  }
  // The counters are cleared after the text is set, so a scenario counts only its own edits and
  // refusals.
  void Setup(TF format, const std::string& text) {
    ctl.SetInputFormat(format);
    ctl.SetText(text);
    changes = 0;
    host.Beeps = 0;
  }
  void Key(TKey k, TShiftState s = {}) { ctl.DispatchKeyDown(k, s); }
  void Type(const std::string& keys) {
    // Each character is sent as its own key code; unsigned char keeps codes above 127 from turning
    // negative.
    for (unsigned char k : keys) Key(k);
  }
  void Ctrl(char k) { Key(static_cast<TKey>(k), {ssCtrl}); }
  // A press and release at one point with no move in between, which is how spin buttons and the
  // freeze box are clicked.
  void Click(int x, int y) {
    ctl.DispatchMouseDown(mbLeft, {ssLeft}, x, y);
    ctl.DispatchMouseUp(mbLeft, {}, x, y);
  }
  void SelectAll() {
    ctl.SetSelStart(0);
    ctl.SetSelEnd(static_cast<int>(ctl.Text().size()));
  }
  // Reads the control's own canvas and resolves system colours, so the result compares with plain
  // colour constants.
  [[nodiscard]] TColor At(int x, int y) { return ResolveColor(ctl.Canvas().Pixel(x, y)); }
  // x of the upper and lower spin button halves, inside the default geometry.
  [[nodiscard]] int ButtonX() const {
    // Five pixels past the space after the text box lands inside the button column.
    return ctl.LeftSpace() + ctl.TextBoxWidth() + ctl.ButSpace() + 5;
  }
};

TEST_F(NumIO, DefaultsAndClamps) {
  // These are the default geometry, format and range that the pixel positions and clamps in the
  // other tests rely on.
  EXPECT_EQ(ctl.Width(), 160);
  EXPECT_EQ(ctl.Height(), 28);
  EXPECT_EQ(ctl.InputFormat(), TF::itFloat);
  EXPECT_EQ(ctl.DecPlaceSep(), TDecPSep::dsBoth);
  EXPECT_EQ(ctl.RangeHigh(), 1000.0);
  EXPECT_EQ(ctl.ColorWarnBG(), 0x6088FFF0u);
  EXPECT_EQ(ctl.Text(), "");

  using Setter = void (TNumIO2::*)(int);
  using Getter = int (TNumIO2::*)() const;
  // The rows are applied in order and never reset, so later rows clamp against earlier results:
  // the GaugeLeftMargin limit 160 - 125 uses the GaugeWidth of 125 stored by the row before it.
  const struct { Setter set; Getter get; int in, stored; } cases[] = {
      {&TNumIO2::SetButWidth, &TNumIO2::ButWidth, 3, 8},
      {&TNumIO2::SetButWidth, &TNumIO2::ButWidth, 99, 50},
      {&TNumIO2::SetButSpace, &TNumIO2::ButSpace, -1, 0},
      {&TNumIO2::SetButHeight, &TNumIO2::ButHeight, 40, 28},
      {&TNumIO2::SetButHeight, &TNumIO2::ButHeight, 5, 18},
      {&TNumIO2::SetFixPointDecPlaces, &TNumIO2::FixPointDecPlaces, 0, 2},  // ignored
      {&TNumIO2::SetFixPointDecPlaces, &TNumIO2::FixPointDecPlaces, 40, 15},
      {&TNumIO2::SetSignificantDigits, &TNumIO2::SignificantDigits, -3, 6},
      {&TNumIO2::SetFreezeBoxSize, &TNumIO2::FreezeBoxSize, 5, 12},
      {&TNumIO2::SetGaugeHeight, &TNumIO2::GaugeHeight, 50, 7},  // 28 - 3 - 18
      {&TNumIO2::SetGaugeHeight, &TNumIO2::GaugeHeight, 0, 3},
      {&TNumIO2::SetGaugeWidth, &TNumIO2::GaugeWidth, 500, 125},  // 160 - 35
      {&TNumIO2::SetGaugeLeftMargin, &TNumIO2::GaugeLeftMargin, 100, 35},  // 160 - 125
      {&TNumIO2::SetLeftSpace, &TNumIO2::LeftSpace, -5, 35},  // ignored
      {&TNumIO2::SetLeftSpace, &TNumIO2::LeftSpace, 900, 160},
  };
  for (const auto& c : cases) {
    (ctl.*c.set)(c.in);
    // The input is streamed so that a failing row names itself.
    EXPECT_EQ((ctl.*c.get)(), c.stored) << c.in;
  }
  ctl.SetFreezeBoxSize(20);  // re-centres the box: (28 - (3 + 3 + 20 + 1)) / 2
  EXPECT_EQ(ctl.FreezeBoxTop(), 0);

  // Raising RangeLow above RangeHigh drags RangeHigh up with it, and lowering RangeHigh below
  // RangeLow drags RangeLow down; a NaN bound is ignored.
  ctl.SetRangeLow(2000);
  EXPECT_EQ(ctl.RangeHigh(), 2000.0);
  ctl.SetRangeHigh(-1);
  EXPECT_EQ(ctl.RangeLow(), -1.0);
  ctl.SetRangeLow(NAN);
  EXPECT_EQ(ctl.RangeLow(), -1.0);

  ctl.SetButHeight(28);
  ctl.SetHeight(10);  // at least 18, and the buttons follow
  EXPECT_EQ(ctl.Height(), 18);
  EXPECT_EQ(ctl.ButHeight(), 18);
}

TEST_F(NumIO, TextAssignmentFollowsTheFormatSyntax) {
  // Each text is assigned to an empty field, and a refused text leaves it empty. itExp accepts
  // trailing characters after the number ("12x"), itFixPoint needs exactly the default two
  // decimals, and itDynamic reads $ as hex, & as octal and % as binary, so "%2" is refused.
  const struct { TF format; const char* text; bool taken; } cases[] = {
      {TF::itExp, "-2.5e-3", true},   {TF::itExp, "E5", false},      {TF::itExp, "12x", true},
      {TF::itFloat, "-12,50", true},  {TF::itFloat, "1e5", false},   {TF::itFixPoint, "3.14", true},
      {TF::itFixPoint, "3.1", false}, {TF::itFixPoint, "3,14", true}, {TF::itFixPoint, "3", false},
      {TF::itInt, "-7", true},        {TF::itInt, "-", false},       {TF::itInt, "1.0", false},
      {TF::itHex, "fF", true},        {TF::itHex, "G", false},       {TF::itOct, "8", false},
      {TF::itBin, "102", false},      {TF::itDynamic, "$FF", true},  {TF::itDynamic, "%2", false},
      {TF::itDynamic, "&17", true},   {TF::itDynamic, "1.5e2", true}, {TF::itDynamic, "$", false},
  };
  for (const auto& c : cases) {
    Setup(c.format, "");
    ctl.SetText(c.text);
    EXPECT_EQ(ctl.Text(), c.taken ? c.text : "") << c.text;
  }
  Setup(TF::itInt, "12345");
  ctl.SetSelStart(2);
  ctl.SetText("");  // the empty text is always taken, and resets caret and selection
  EXPECT_EQ(ctl.CaretPos(), 0);
  EXPECT_EQ(ctl.SelEnd(), 0);
}

TEST_F(NumIO, ValueReadsTheTextAsTheFormatSays) {
  // itInt saturates to the 32-bit signed range, hex reads FFFFFFFF as the signed 32-bit value -1,
  // and itExp reads the leading number of "12x" as 12.
  const struct { TF format; const char* text; double value; } cases[] = {
      {TF::itInt, "-42", -42},           {TF::itInt, "+7", 7},
      {TF::itInt, "2147483648", 2147483647.0},  {TF::itInt, "-99999999999", -2147483648.0},
      {TF::itInt, "", 0},                {TF::itHex, "FFFFFFFF", -1},
      {TF::itOct, "17", 15},             {TF::itBin, "101", 5},
      {TF::itDynamic, "$FF", 255},       {TF::itDynamic, "%101", 5},
      {TF::itDynamic, "&17", 15},        {TF::itDynamic, "1.5e2", 150},
      {TF::itDynamic, "", 0},            {TF::itFloat, "1,5", 1.5},
      {TF::itExp, " 1.5E+03", 1500},     {TF::itExp, "12x", 12},
      {TF::itFloat, "0.1", 0.1},
  };
  for (const auto& c : cases) {
    Setup(c.format, c.text);
    // ASSERT rather than EXPECT, because a refused text would make the value check meaningless.
    ASSERT_EQ(ctl.Text(), c.text);
    EXPECT_EQ(ctl.Value(), c.value) << c.text;
  }
  Setup(TF::itInt, "");
  Key(VK_OEM_MINUS);  // a lone minus is kept as typed
  EXPECT_EQ(ctl.Text(), "-");
  EXPECT_EQ(ctl.Value(), 0.0);
}

TEST_F(NumIO, ValueWriteFormatsAndReadsBack) {
  // Hex, octal and binary texts are zero-padded to 8, 11 and 32 digits, enough for 32 bits. itExp
  // writes six significant digits with a space in place of a plus sign. Integer output rounds
  // halves to even: 2.5 gives 2, 3.5 gives 4 and -3.5 gives -4.
  const struct { TF format; double value; const char* text; } cases[] = {
      {TF::itHex, 255, "000000FF"},         {TF::itHex, -1, "FFFFFFFF"},
      {TF::itHex, 4294967295.0, "FFFFFFFF"}, {TF::itOct, 8, "00000000010"},
      {TF::itBin, 5, "00000000000000000000000000000101"},
      {TF::itExp, 1234.5, " 1.23450E+03"},  {TF::itExp, -1e200, "-1.00000E+200"},
      {TF::itFloat, 3.14159, "3.14"},       {TF::itFixPoint, -0.5, "-0.50"},
      {TF::itInt, 2.5, "2"},                {TF::itInt, 3.5, "4"},
      {TF::itDynamic, -3.5, "-4"},          {TF::itInt, -0.4, "0"},
      {TF::itInt, 1e19, "10000000000000000000"}, {TF::itFloat, INFINITY, nullptr},
  };
  for (const auto& c : cases) {
    Setup(c.format, "");
    ctl.SetValue(c.value);
    if (c.text != nullptr) {
      EXPECT_EQ(ctl.Text(), c.text) << c.value;
    }
    // Whatever the format, the written text must pass that format's own syntax check.
    EXPECT_TRUE(ctl.IsValidText(ctl.Text())) << ctl.Text();
  }
  // The loop's last row is the infinity one, so this reads what that row left behind.
  EXPECT_EQ(ctl.Value(), 1.7e308);  // infinity is written as the largest parsed magnitude
  ctl.SetValue(NAN);                 // ignored
  EXPECT_EQ(ctl.Value(), 1.7e308);
  EXPECT_EQ(changes, 0);             // writing Value is not an edit

  Setup(TF::itHex, "");
  // Hex writes the value's 32-bit pattern, and reading it back gives -1 again.
  ctl.SetValue(-1);
  EXPECT_EQ(ctl.Value(), -1.0);
  for (TF f : {TF::itExp, TF::itDynamic}) {
    Setup(f, "");
    // -1e200 survives the round trip in both itExp and itDynamic.
    ctl.SetValue(-1e200);
    EXPECT_EQ(ctl.Value(), -1e200);
  }
}

TEST_F(NumIO, FormatAndDigitChangesReformatTheValue) {
  // Each change reformats the current value, and the decimal places apply to itFloat too. In hex,
  // 2.5 becomes 00000002; that text reads back as 2, which itExp then shows with 3 significant
  // digits.
  Setup(TF::itFloat, "");
  ctl.SetValue(2.5);
  ctl.SetFixPointDecPlaces(4);
  EXPECT_EQ(ctl.Text(), "2.5000");
  ctl.SetInputFormat(TF::itHex);
  EXPECT_EQ(ctl.Text(), "00000002");
  ctl.SetInputFormat(TF::itExp);
  ctl.SetSignificantDigits(3);
  EXPECT_EQ(ctl.Text(), " 2.00E+00");
}

TEST_F(NumIO, SeparatorModeConvertsTheText) {
  // Each mode rewrites the separator already in the text; dsBoth accepts either, so the text stays
  // as it is.
  Setup(TF::itFloat, "1,5");
  ctl.SetDecPlaceSep(TDecPSep::dsDot);
  EXPECT_EQ(ctl.Text(), "1.5");
  ctl.SetDecPlaceSep(TDecPSep::dsComma);
  EXPECT_EQ(ctl.Text(), "1,5");
  ctl.SetDecPlaceSep(TDecPSep::dsBoth);  // unchanged
  EXPECT_EQ(ctl.Text(), "1,5");
  ctl.SetDecPlaceSep(TDecPSep::dsSystem);  // the "C" locale's "."
  EXPECT_EQ(ctl.Text(), "1.5");

  // In comma mode the written value stays editable.
  ctl.SetDecPlaceSep(TDecPSep::dsComma);
  // In comma mode, FixPoint writes 3.14159 as 3,14. End then Left puts the caret among the
  // decimals, so 9 overwrites the 4 instead of adding a third decimal, with no beep.
  ctl.SetInputFormat(TF::itFixPoint);
  ctl.SetValue(3.14159);
  EXPECT_EQ(ctl.Text(), "3,14");
  Key(VK_END);
  Key(VK_LEFT);
  Type("9");
  EXPECT_EQ(ctl.Text(), "3,19");
  EXPECT_EQ(host.Beeps, 0);

  // Text after the number may hold a separator that the new mode reads inside the number: the
  // field then shows its value afresh instead of a text it could not edit.
  ctl.SetDecPlaceSep(TDecPSep::dsDot);
  ctl.SetInputFormat(TF::itExp);
  ctl.SetText("1E+,3");
  ASSERT_EQ(ctl.Text(), "1E+,3");
  ctl.SetDecPlaceSep(TDecPSep::dsBoth);
  EXPECT_EQ(ctl.Text(), " 0.00000E+00");
}

TEST_F(NumIO, AutoSizeFitsTheHeightToTheFont) {
  // A tall font shows that the height follows the text height plus 6; a small font then shows that
  // it does not drop below 18.
  TFont f = ctl.Font();
  f.Height = 20;
  ctl.SetFont(f);
  ctl.SetAutoSize(true);
  EXPECT_EQ(ctl.Height(), ctl.Canvas().TextHeight("E0") + 6);
  f.Height = 6;
  ctl.SetFont(f);
  EXPECT_EQ(ctl.Height(), 18);
}

TEST_F(NumIO, IntegerFieldScenario) {
  // Spin clicks step an itInt by 1, each counted as one change; at RangeHigh 1000 the step up
  // stays at 1000.
  ctl.SetButVisible(true);
  Setup(TF::itInt, "1");
  Click(ButtonX(), 5);  // upper half
  EXPECT_EQ(ctl.Text(), "2");
  EXPECT_EQ(changes, 1);
  Click(ButtonX(), 20);  // lower half
  EXPECT_EQ(ctl.Text(), "1");
  ctl.SetValue(1000);
  Click(ButtonX(), 5);
  EXPECT_EQ(ctl.Text(), "1000");  // clamped to the range

  Setup(TF::itInt, "1");
  Key(VK_END);
  Type("5");
  EXPECT_EQ(ctl.Text(), "15");
  EXPECT_EQ(changes, 1);
  Type("A");  // "15A" is no integer
  EXPECT_EQ(ctl.Text(), "15");
  EXPECT_EQ(host.Beeps, 1);
  EXPECT_EQ(changes, 1);

  // Selecting everything with the mouse and deleting leaves the formatted zero.
  ctl.DispatchMouseDown(mbLeft, {ssLeft}, ctl.LeftSpace() + 1, 10);
  ctl.DispatchMouseMove({ssLeft}, ctl.LeftSpace() + ctl.TextBoxWidth(), 10);
  ctl.DispatchMouseUp(mbLeft, {}, ctl.LeftSpace() + ctl.TextBoxWidth(), 10);
  EXPECT_EQ(ctl.SelStart(), 0);
  EXPECT_EQ(ctl.SelEnd(), 2);
  // Deleting the 0..2 selection empties the field, which then holds the value 0 in this format;
  // this counts as one change.
  Key(VK_DELETE);
  EXPECT_EQ(ctl.Text(), "0");
  EXPECT_EQ(changes, 2);
}

TEST_F(NumIO, SpinButtonHalvesAndReadOnly) {
  ctl.SetButVisible(true);
  ctl.SetGaugeVisible(true);
  const int b = ctl.LeftSpace() + ctl.TextBoxWidth() + ctl.ButSpace();  // buttons at b < x < b + 18
  // The row ButHeight div 2 still belongs to the upper button.
  const struct { int butHeight, x, y; bool readOnly; const char* after; } cases[] = {
      {28, b + 1, 14, false, "6"},  {28, b + 1, 15, false, "4"},  {28, b + 17, 1, false, "6"},
      {28, b + 1, 27, false, "4"},  {27, b + 1, 13, false, "6"},  {27, b + 1, 14, false, "4"},
      {28, b + 1, 0, false, "5"},   {28, b, 5, false, "5"},       {28, b + 18, 5, false, "5"},
      {28, b + 1, 5, true, "5"},    {28, b + 1, 20, true, "5"},
  };
  // y at ButHeight div 2 (14 for 28, 13 for 27) steps up and the next row steps down. Row 0, x = b
  // and x = b + 18 lie outside the buttons, and read-only ignores both halves.
  for (const auto& c : cases) {
    Setup(TF::itInt, "5");
    ctl.SetButHeight(c.butHeight);
    ctl.SetReadOnly(c.readOnly);
    Click(c.x, c.y);
    EXPECT_EQ(ctl.Text(), c.after) << c.butHeight << " " << c.x << "," << c.y;
    // A change is expected exactly when the text has moved off 5.
    EXPECT_EQ(changes, c.after == std::string("5") ? 0 : 1) << c.butHeight << " " << c.x << "," << c.y;
  }
  // Read-only, the gauge neither sets the value nor reports a drag.
  Setup(TF::itInt, "5");
  ctl.SetReadOnly(true);
  int dragged = 0;
  ctl.OnGaugeChange = [&](TObject*, TShiftState, double) { ++dragged; };
  // The middle of the gauge, on the row just above the bottom edge.
  const int gy = ctl.Height() - 2, gx = ctl.GaugeLeftMargin() + ctl.GaugeWidth() / 2;
  ctl.DispatchMouseDown(mbLeft, {ssLeft}, gx, gy);
  ctl.DispatchMouseMove({ssLeft}, gx + 5, gy);
  ctl.DispatchMouseUp(mbLeft, {}, gx + 5, gy);
  EXPECT_EQ(ctl.Text(), "5");
  EXPECT_EQ(dragged, 0);
  EXPECT_EQ(changes, 0);
}

TEST_F(NumIO, FixPointOverwritesTheDecimals) {
  // With two decimal places, a caret just after the point selects the next decimal so that typing
  // overwrites it; the selection then advances to the following digit.
  Setup(TF::itFixPoint, "3.14");
  Key(VK_HOME);
  Key(VK_RIGHT);
  EXPECT_EQ(ctl.SelEnd() - ctl.SelStart(), 0);
  Key(VK_RIGHT);  // just after the point: the 1 is selected
  EXPECT_EQ(ctl.SelStart(), 2);
  EXPECT_EQ(ctl.SelEnd(), 3);
  Type("9");
  EXPECT_EQ(ctl.Text(), "3.94");
  EXPECT_EQ(ctl.SelStart(), 3);  // and the 4 is next
  EXPECT_EQ(ctl.SelEnd(), 4);
  Key(VK_END);  // nothing after the caret: nothing to select
  EXPECT_EQ(ctl.SelStart(), 4);
  EXPECT_EQ(ctl.SelEnd(), 4);
  Type("7");  // a third decimal is rejected
  EXPECT_EQ(ctl.Text(), "3.94");
  EXPECT_EQ(host.Beeps, 1);
}

TEST_F(NumIO, OnlyTheFixPointOverwriteMovesASelectionThatNoEditReplaced) {
  // Ctrl+C edits nothing, so it shows how the selection is adjusted after a key that replaced
  // nothing.
  const TShiftState ctrl{ssCtrl};
  const struct { TF format; const char* text; int selStart, selEnd; TKey key; TShiftState shift;
                 int startAfter, endAfter; } cases[] = {
      {TF::itInt, "123", 0, 2, 'C', ctrl, 0, 2},          // copying keeps it
      {TF::itFloat, "12.5", 1, 3, 'C', ctrl, 1, 3},
      {TF::itInt, "123", 0, 2, VK_LEFT, {}, 0, 2},        // moving the caret keeps it
      {TF::itHex, "00FF", 1, 4, VK_HOME, {}, 1, 4},
      {TF::itInt, "123", 0, 2, VK_F1, {}, 0, 2},          // a refused key keeps it
      {TF::itInt, "123", 1, 3, 'A', {}, 1, 3},            // so does a refused edit: "1A"
      {TF::itInt, "123", 0, 2, '7', {}, 1, 1},            // replaced by the digit
      {TF::itFixPoint, "3.14", 0, 1, 'C', ctrl, 1, 1},    // caret before the decimals: collapsed
      {TF::itFixPoint, "3.14", 0, 3, 'C', ctrl, 3, 4},    // among them: the next one selected
  };
  // In itFixPoint, a selection ending at the point collapses to its end, 1; one ending among the
  // decimals, at 3, becomes the single next decimal 3..4. Other formats keep the selection unless
  // an edit replaced it.
  for (const auto& c : cases) {
    Setup(c.format, c.text);
    ctl.SetSelStart(c.selStart);
    ctl.SetSelEnd(c.selEnd);
    Key(c.key, c.shift);
    EXPECT_EQ(ctl.SelStart(), c.startAfter) << c.text << " key " << c.key;
    EXPECT_EQ(ctl.SelEnd(), c.endAfter) << c.text << " key " << c.key;
  }
  // The copied selection is still the one Delete removes.
  Setup(TF::itInt, "123");
  ctl.SetSelStart(1);
  ctl.SetSelEnd(3);
  Ctrl('C');
  Key(VK_DELETE);
  EXPECT_EQ(ctl.Text(), "1");
}

TEST_F(NumIO, EditingKeys) {
  const struct { const char* text; int caret; TKey key; const char* after; int caretAfter; }
      cases[] = {
          {"123", 3, VK_BACK, "12", 2},     {"123", 0, VK_BACK, "123", 0},
          {"123", 1, VK_DELETE, "13", 1},   {"123", 3, VK_DELETE, "123", 3},
          {"123", 2, VK_HOME, "123", 0},    {"123", 1, VK_END, "123", 3},
          {"123", 0, VK_LEFT, "123", 0},    {"123", 1, VK_UP, "123", 0},
          {"123", 3, VK_RIGHT, "123", 3},   {"123", 1, VK_DOWN, "123", 2},
          {"12", 1, VK_NUMPAD0 + 7, "172", 2}, {"12", 0, VK_SUBTRACT, "-12", 1},
          {"12", 2, VK_DECIMAL, "12,", 3},  {"12", 2, VK_OEM_PERIOD, "12.", 3},
          {"12", 0, VK_ADD, "+12", 1},      {"12", 1, VK_F1, "12", 1},
  };
  // Up and Down move one character like Left and Right. VK_DECIMAL inserts a comma and
  // VK_OEM_PERIOD a point, both valid under the default dsBoth.
  for (const auto& c : cases) {
    Setup(TF::itFloat, c.text);
    // SetSelStart pushes the selection end up with it, so this places a plain caret.
    ctl.SetSelStart(c.caret);
    Key(c.key);
    EXPECT_EQ(ctl.Text(), c.after) << c.text << " key " << c.key;
    EXPECT_EQ(ctl.CaretPos(), c.caretAfter) << c.text << " key " << c.key;
  }
  Setup(TF::itDynamic, "1");
  Key(VK_HOME);
  // Shift with 4 types $, the hex prefix of itDynamic.
  Key('4', {ssShift});
  EXPECT_EQ(ctl.Text(), "$1");
  Key(VK_SHIFT);  // the Shift key held through key-down/up works as well
  Key(VK_END);
  Type("F");
  ctl.DispatchKeyUp(VK_SHIFT, {});
  EXPECT_EQ(ctl.Text(), "$1F");
  // $1F is hex for 31.
  EXPECT_EQ(ctl.Value(), 31.0);
}

TEST_F(NumIO, Clipboard) {
  // Copying 1..3 of "12.5" takes "2." and leaves the text alone; cut and paste each count as a
  // change, the copy does not.
  Setup(TF::itFloat, "12.5");
  ctl.SetSelStart(1);
  ctl.SetSelEnd(3);
  Ctrl('C');
  EXPECT_EQ(host.ClipboardText(), "2.");
  EXPECT_EQ(ctl.Text(), "12.5");
  ctl.SetSelStart(1);
  ctl.SetSelEnd(3);
  Ctrl('X');
  EXPECT_EQ(host.ClipboardText(), "2.");
  EXPECT_EQ(ctl.Text(), "15");
  EXPECT_EQ(ctl.CaretPos(), 1);
  Key(VK_END);
  Ctrl('V');
  EXPECT_EQ(ctl.Text(), "152.");
  EXPECT_EQ(ctl.CaretPos(), 4);
  EXPECT_EQ(changes, 2);
  host.SetClipboardText("x1");
  Ctrl('V');  // "152.x1" is no number: restored
  EXPECT_EQ(ctl.Text(), "152.");
  Ctrl('Q');
  // One beep for the refused paste and one for Ctrl+Q, a combination the field does not handle.
  EXPECT_EQ(host.Beeps, 2);
  SelectAll();
  Ctrl('X');  // nothing left: the formatted zero
  EXPECT_EQ(ctl.Text(), "0.00");
}

TEST_F(NumIO, GaugeSetsTheValueAndReportsTheDrag) {
  ctl.SetGaugeVisible(true);
  Setup(TF::itFloat, "");
  std::vector<double> dragged;
  ctl.OnGaugeChange = [&](TObject*, TShiftState, double v) { dragged.push_back(v); };
  // The row just inside the gauge at the bottom of the control. x maps linearly from
  // GaugeLeftMargin (RangeLow 0) across GaugeWidth (RangeHigh 1000), so the middle gives 500.
  const int y = ctl.Height() - 2;
  const int left = ctl.GaugeLeftMargin();
  ctl.DispatchMouseDown(mbLeft, {ssLeft}, left, y);
  EXPECT_EQ(ctl.Value(), 0.0);  // the left edge is RangeLow
  ctl.DispatchMouseMove({ssLeft}, left + ctl.GaugeWidth() / 2, y);
  ctl.DispatchMouseMove({ssLeft}, left + ctl.GaugeWidth() + 1, y);  // clamped to RangeHigh
  EXPECT_EQ(changes, 0);
  ctl.DispatchMouseUp(mbLeft, {}, left + ctl.GaugeWidth() + 1, y);
  // OnGaugeChange fires for each move but not for the press, while OnChange waits for the release
  // and fires once.
  EXPECT_EQ(dragged, (std::vector<double>{500.0, 1000.0}));
  EXPECT_EQ(changes, 1);
  // A release with no drag in progress adds no change.
  ctl.DispatchMouseUp(mbLeft, {}, 0, 0);
  EXPECT_EQ(changes, 1);
}

TEST_F(NumIO, FreezeBoxMakesTheFieldReadOnly) {
  ctl.SetFreezeBoxVisible(true);
  Setup(TF::itInt, "12");
  ctl.SetFocus();
  // The box's left edge is 8 pixels past the text box plus FreezeBoxLeft, as in
  // SunkenFrameOfTheFreezeBox; +4 lands inside it.
  const int fx = ctl.LeftSpace() + ctl.TextBoxWidth() + ctl.FreezeBoxLeft() + 8 + 4;
  Click(fx, ctl.FreezeBoxTop() + 4);
  EXPECT_TRUE(ctl.FreezeBoxChecked());
  EXPECT_TRUE(ctl.ReadOnly());
  // Checking makes the field read-only and hides the caret, and the check itself counts as a
  // change.
  EXPECT_FALSE(ctl.CaretVisible());
  host.AdvanceTime(500);  // and it does not blink back
  EXPECT_FALSE(ctl.CaretVisible());
  EXPECT_EQ(changes, 1);
  // Typing and Backspace are refused while frozen, yet copying still works.
  SelectAll();
  Type("5");
  Key(VK_BACK);
  EXPECT_EQ(ctl.Text(), "12");
  Ctrl('C');
  EXPECT_EQ(host.ClipboardText(), "12");
  // Greyed text box; the freeze box shows its tick.
  EXPECT_EQ(At(ctl.LeftSpace() + 10, 5), clSilver);
  // Unchecking makes the field editable again and counts as a second change.
  Click(fx, ctl.FreezeBoxTop() + 4);
  EXPECT_FALSE(ctl.ReadOnly());
  EXPECT_EQ(changes, 2);
}

TEST_F(NumIO, CaretBlinksWhileFocused) {
  // Focus starts one blink timer with the caret shown; each 500 ms tick toggles the caret.
  ctl.SetFocus();
  ASSERT_EQ(host.RunningTimers(), 1);
  EXPECT_TRUE(ctl.CaretVisible());
  host.AdvanceTime(500);
  EXPECT_FALSE(ctl.CaretVisible());
  host.AdvanceTime(500);
  EXPECT_TRUE(ctl.CaretVisible());
  host.SetFocus(nullptr);
  host.AdvanceTime(500);  // unfocused: the timer stops and the caret hides
  EXPECT_FALSE(ctl.CaretVisible());
  EXPECT_EQ(host.RunningTimers(), 0);
  ctl.SetFocus();
  EXPECT_EQ(host.RunningTimers(), 1);
  EXPECT_TRUE(ctl.CaretVisible());
}

// The constructor throws when the host has no timer; the message quotes the component's name,
// which is empty here.
TEST(NumIOTimer, NoTimerRaisesTheControlsError) {
  TTestHost host;
  host.NoTimers = true;
  try {
    TNumIO2 ctl(nullptr, &host);
    FAIL() << "no exception";
  } catch (const EZYLNumIO2Error& e) {
    EXPECT_STREQ(e.what(), "Component \"\": no timer available");
  }
}

TEST_F(NumIO, SelectionEndsFollowEachOther) {
  Setup(TF::itFloat, "12345");
  ctl.SetSelStart(9);  // clamped to the text
  EXPECT_EQ(ctl.SelStart(), 5);
  EXPECT_EQ(ctl.SelEnd(), 5);
  ctl.SetSelEnd(1);  // pulls the start down
  EXPECT_EQ(ctl.SelStart(), 1);
  EXPECT_EQ(ctl.CaretPos(), 1);
  ctl.SetSelStart(3);  // pushes the end up
  EXPECT_EQ(ctl.SelEnd(), 3);
  ctl.SetSelEnd(-2);
  EXPECT_EQ(ctl.SelStart(), 0);
}

TEST_F(NumIO, ClickPlacesTheCaretByCharacterWidth) {
  Setup(TF::itFloat, "");
  Click(ctl.LeftSpace() + 40, 10);  // empty text: caret 0, no division by zero
  EXPECT_EQ(ctl.CaretPos(), 0);
  using enum TAlignment;
  // Whatever the alignment, a click left of the text gives caret 0 and a click right of it gives
  // the text's length.
  for (TAlignment a : {taLeftJustify, taCenter, taRightJustify}) {
    ctl.SetAlignment(a);
    Setup(TF::itFloat, "1000");
    Click(0, 10);
    EXPECT_EQ(ctl.CaretPos(), 0);
    Click(ctl.Width() - 1, 10);
    EXPECT_EQ(ctl.CaretPos(), 4);  // never past the text
  }
  ctl.SetAlignment(TAlignment::taLeftJustify);
  // cw is the width of one digit. Left-justified text starts 3 pixels into the box, so this x lies
  // exactly two digits in.
  const int cw = ctl.Canvas().TextWidth("1000") / 4;
  Click(ctl.LeftSpace() + 3 + 2 * cw, 10);  // on the boundary after two characters
  EXPECT_EQ(ctl.CaretPos(), 2);
}

TEST_F(NumIO, AssignCopiesSettingsTextAndCaret) {
  // Assign copies format, geometry, range, text and selection, but each control keeps its own
  // timer; assigning from a different class throws EAssignError.
  TNumIO2 other(nullptr, &host);
  other.SetInputFormat(TF::itHex);
  other.SetButVisible(true);
  other.SetHeight(40);
  other.SetRangeHigh(7);
  other.SetText("ABC");
  other.SetSelEnd(2);
  ctl.Assign(other);
  EXPECT_EQ(ctl.InputFormat(), TF::itHex);
  EXPECT_TRUE(ctl.ButVisible());
  EXPECT_EQ(ctl.Height(), 40);
  EXPECT_EQ(ctl.RangeHigh(), 7.0);
  EXPECT_EQ(ctl.Text(), "ABC");
  EXPECT_EQ(ctl.SelEnd(), 2);
  EXPECT_EQ(ctl.CaretPos(), 2);
  EXPECT_EQ(host.RunningTimers(), 2);  // each keeps its own timer
  TCrossHair wrong;
  EXPECT_THROW(ctl.Assign(wrong), EAssignError);
}

TEST_F(NumIO, PaintShowsRangeWarningGaugeAndCaret) {
  // Left-justified 500 in 0..1000: the box stays white and the navy bar fills the left half of a
  // silver track.
  ctl.SetGaugeVisible(true);
  ctl.SetAlignment(TAlignment::taLeftJustify);
  Setup(TF::itInt, "500");
  const int inBox = ctl.LeftSpace() + ctl.TextBoxWidth() - 4;
  const int gy = ctl.Height() - 1 - ctl.GaugeHeight() / 2;  // middle row of the gauge
  const int gl = ctl.GaugeLeftMargin();
  EXPECT_EQ(At(inBox, 4), clWhite);
  EXPECT_EQ(At(gl + 20, gy), clNavy);  // the left half of the bar
  EXPECT_EQ(At(gl + ctl.GaugeWidth() - 20, gy), clSilver);

  // 1500 is out of range, so the box takes the warning background and the bar fraction is clamped
  // to 1.
  ctl.SetValue(1500);
  EXPECT_EQ(At(inBox, 4), 0x88FFF0u);  // the warning background
  EXPECT_EQ(At(gl + ctl.GaugeWidth() - 4, gy), clNavy);  // fraction clamped to 1

  // The caret after the text, drawn once focused while its blink phase is on.
  ctl.SetSelStart(4);
  // k is the caret's x: 3 pixels of inset plus the width of the four digits.
  const int k = ctl.LeftSpace() + 3 + ctl.Canvas().TextWidth("1500");
  EXPECT_EQ(At(k, 6), 0x88FFF0u);
  ctl.SetFocus();
  EXPECT_EQ(At(k, 6), clBlack);
  ctl.SetEnabled(false);  // disabled: grey box and bar
  EXPECT_EQ(At(inBox, 4), clSilver);
  EXPECT_EQ(At(gl + 20, gy), clGray);
}

TEST_F(NumIO, PaintInvertsTheSelection) {
  // With HideSelection off, the selection is painted even without focus.
  ctl.SetHideSelection(false);
  ctl.SetAlignment(TAlignment::taLeftJustify);
  // Sixteen eights lie far above the default RangeHigh of 1000. Raising the limit keeps the box
  // white rather than the warning colour, so the inverted pixel is black.
  ctl.SetRangeHigh(1e20);
  Setup(TF::itFloat, "");
  ctl.SetSelStart(0);
  const int x = ctl.LeftSpace() + ctl.TextBoxWidth() - 6;
  EXPECT_EQ(At(x, 8), clWhite);
  const std::string eights(16, '8');
  ctl.SetText(eights);
  ctl.SetSelEnd(16);
  const int right = ctl.LeftSpace() + 4 + ctl.Canvas().TextWidth(eights);
  // The probed column lies under the text, so it falls inside the selection.
  ASSERT_GT(right, x);
  EXPECT_EQ(At(x - 1, 4), clBlack);  // white box inverted
  ctl.SetHideSelection(true);        // shown only while focused
  EXPECT_EQ(At(x - 1, 4), clWhite);
}

TEST_F(NumIO, SunkenFrameOfTheFreezeBox) {
  // FreezeBoxLeft 0 puts the box 8 pixels right of the text box.
  ctl.SetFreezeBoxLeft(0);
  ctl.SetFreezeBoxSize(12);  // top (28 - (8 + 3 + 12 + 1)) / 2 = 2
  ctl.SetFreezeBoxVisible(true);
  const int l = ctl.LeftSpace() + ctl.TextBoxWidth() + 8, t = 2;
  TBitmap box(12, 12);
  // Copies the box's 12-by-12 screen area into its own bitmap at the origin.
  box.Canvas().Draw(-l, -t, ctl.Screen());
  // Grey outline one pixel short on the right and bottom, black inner top-left edge, white
  // outer bottom-right edge.
  EXPECT_EQ(test::Rows(box, {{clWhite, 'w'}, {clGray, 'g'}, {ResolveColor(clBtnFace), '-'}}),
            test::Picture({
                "ggggggggggg-",
                "g.........gw",
                "g.wwwwwwwwgw",
                "g.wwwwwwwwgw",
                "g.wwwwwwwwgw",
                "g.wwwwwwwwgw",
                "g.wwwwwwwwgw",
                "g.wwwwwwwwgw",
                "g.wwwwwwwwgw",
                "g.wwwwwwwwgw",
                "gggggggggggw",
                "-wwwwwwwwwww",
            }));
}

// Long random sessions of keys, clicks and drags in every format: the text always keeps its
// syntax (or is one of the exempt texts) and caret and selection stay inside it.
TEST_F(NumIO, RandomSessionsKeepTextAndCaretValid) {
  // Digits, letters valid only in some formats, signs, both separators, editing and moving keys,
  // and a few keys that no format takes.
  const TKey keys[] = {'0', '1', '5', '7', '9', 'A', 'E', 'F', VK_NUMPAD0 + 3, VK_ADD, VK_SUBTRACT,
                       VK_DECIMAL, VK_OEM_PERIOD, VK_OEM_COMMA, VK_OEM_MINUS, VK_BACK, VK_DELETE,
                       VK_HOME, VK_END, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_TAB, 'X', 'G'};
  // Clipboard texts include overflowing, prefixed, invalid, empty and overlong ones.
  const char* clips[] = {"1", "-2.5", "1e999", "FF", "$1", "&7", "%1", "x", "", "123456789012345"};
  ctl.SetButVisible(true);
  ctl.SetGaugeVisible(true);
  ctl.SetFreezeBoxVisible(true);
  // A fixed seed, so a failing step repeats on every run.
  std::mt19937 rng(1234);
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Runs every format, from the first enumerator up to itDynamic.
  for (int f = 0; f <= static_cast<int>(TF::itDynamic); ++f) {
    Setup(static_cast<TF>(f), "");
    for (int step = 0; step < 4000; ++step) {
      // Out of 100: 60 keys, 4 clipboard commands, 26 mouse events, 3 SetValue calls, 2 separator
      // changes, 2 decimal-place changes (including 0, which is ignored) and 3 timer ticks.
      const int what = pick(100);
      TShiftState shift;
      if (pick(5) == 0) shift.Include(ssShift);
      if (pick(12) == 0) shift.Include(ssCtrl);
      if (what < 60) {
        Key(keys[pick(std::size(keys))], shift);
      } else if (what < 64) {
        host.SetClipboardText(clips[pick(std::size(clips))]);
        Ctrl("CXV"[pick(3)]);
      } else if (what < 90) {
        const int x = pick(ctl.Width() + 20) - 10, y = pick(ctl.Height() + 10) - 5;
        if (pick(3) == 0) ctl.DispatchMouseDown(mbLeft, {ssLeft}, x, y);
        else if (pick(2) == 0) ctl.DispatchMouseMove({ssLeft}, x, y);
        else ctl.DispatchMouseUp(mbLeft, {}, x, y);
      } else if (what < 93) {
        // Values between about -2e9 and 2.3e9, scaled by 2 to a power from -20 to 19.
        ctl.SetValue(std::ldexp(static_cast<double>(rng()) - 2e9, pick(40) - 20));
      } else if (what < 95) {
        ctl.SetDecPlaceSep(static_cast<TDecPSep>(pick(4)));
      } else if (what < 97) {
        ctl.SetFixPointDecPlaces(pick(5));
      } else {
        host.AdvanceTime(500);
      }
      const std::string& t = ctl.Text();
      const int n = static_cast<int>(t.size());
      // A lone sign is exempt because the field keeps it as typed.
      ASSERT_TRUE(t.empty() || t == "-" || t == "+" || ctl.IsValidText(t))
          << "format " << f << " step " << step << " text '" << t << "'";
      ASSERT_TRUE(0 <= ctl.SelStart() && ctl.SelStart() <= ctl.SelEnd() && ctl.SelEnd() <= n)
          << "format " << f << " step " << step;
      ASSERT_TRUE(0 <= ctl.CaretPos() && ctl.CaretPos() <= n) << "format " << f << " step " << step;
    }
  }
}

}  // namespace
}  // namespace zyl
