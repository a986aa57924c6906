// TNumIO2: a self-drawn single-line numeric entry field. A caption on either side, the text box,
// optional spin buttons, an optional freeze check box that makes the field read-only, and an
// optional gauge strip along the bottom that shows and sets the value within its range.
//
// The control keeps its own text, caret and selection and checks the text after every edit
// against the syntax of its InputFormat (a refused edit is undone, selection included); Value is
// parsed from the text on demand. A key keeps the selection unless it replaces it, except in
// itFixPoint, where after every key the digit after a caret among the decimals is selected for
// overwriting and elsewhere the selection is collapsed. Values outside
// RangeLow..RangeHigh are shown in warning colours, never rejected. The caret blinks through the
// host's timer (500 ms).
#pragma once

#include <functional>
#include <string>

#include "base/zylbase.hpp"
#include "numio/numio.hpp"
#include "platform/control.hpp"
#include "platform/host.hpp"

namespace zyl {

using TOnGaugeChangeEvent =
    std::function<void(TObject* Sender, TShiftState Shift, double GaugeValue)>;

class TNumIO2 : public TCustomControl {
public:
  // 160 x 28 pixels on AHost (the default host when null). Starts the blink timer; raises
  // EZYLNumIO2Error when the host has no timer to give.
  explicit TNumIO2(TComponent* AOwner = nullptr, IHost* AHost = nullptr);
  ~TNumIO2() override;

  // Heights below 18 become 18; a lower height also lowers ButHeight.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetEnabled(bool v) override;  // repaints at once
  // Arrow keys and Tab edit the field instead of moving the focus.
  [[nodiscard]] TDialogKeys WantedDialogKeys() const override {
    return {TDialogKey::dkArrows, TDialogKey::dkTab};
  }
  void Paint() override;

  // --- Content ---------------------------------------------------------------------------------
  [[nodiscard]] const std::string& Text() const { return FText; }
  // Ignored unless the text passes the syntax test of InputFormat (the empty text always does);
  // an accepted text puts caret and selection at 0.
  void SetText(const std::string& v);
  // Parsed from Text as InputFormat says; 0 for a text that holds no number.
  [[nodiscard]] double Value() const;
  // Formats v into Text (no range check, no OnChange); NaN is ignored, infinities are written as
  // the largest parsed magnitude.
  void SetValue(double v);

  // Caret and selection, character indices 0..length of Text.
  [[nodiscard]] int CaretPos() const { return FCaret; }
  [[nodiscard]] int SelStart() const { return FSelStart; }
  [[nodiscard]] int SelEnd() const { return FSelEnd; }
  [[nodiscard]] bool CaretVisible() const { return FCaretVisible; }
  // Selection start (or end) and caret to i (clamped); the other end follows when it is passed.
  void SetSelStart(int i);
  void SetSelEnd(int i);
  // The syntax test of InputFormat. (Editing also keeps the texts "", "-" and "+", which it
  // fails.)
  [[nodiscard]] bool IsValidText(const std::string& s) const;

  // --- Properties (defaults in the comments) ---------------------------------------------------
  [[nodiscard]] TAlignment Alignment() const { return FP.Alignment; }  // taCenter
  void SetAlignment(TAlignment v) { Store(FP.Alignment, v); }
  [[nodiscard]] bool AutoSize() const { return FP.AutoSize; }  // false: height from "E0" + 6
  void SetAutoSize(bool v) { Store(FP.AutoSize, v); }
  [[nodiscard]] bool Beep() const { return FP.Beep; }  // false: beep on rejected keys
  void SetBeep(bool v) { FP.Beep = v; }
  [[nodiscard]] bool ButVisible() const { return FP.ButVisible; }  // false
  void SetButVisible(bool v) { Store(FP.ButVisible, v); }
  [[nodiscard]] bool But3D() const { return FP.But3D; }  // true
  void SetBut3D(bool v) { Store(FP.But3D, v); }
  [[nodiscard]] int ButHeight() const { return FP.ButHeight; }  // 28, clamped to 18..Height
  void SetButHeight(int v);
  [[nodiscard]] int ButWidth() const { return FP.ButWidth; }  // 18, clamped to 8..50
  void SetButWidth(int v);
  [[nodiscard]] int ButSpace() const { return FP.ButSpace; }  // 3, clamped to 0..50
  void SetButSpace(int v);
  [[nodiscard]] double ButIncrem() const { return FP.ButIncrem; }  // 1.0
  void SetButIncrem(double v) { FP.ButIncrem = v; }
  [[nodiscard]] TColor ButColor() const { return FP.ButColor; }  // silver
  void SetButColor(TColor v) { Store(FP.ButColor, v); }
  [[nodiscard]] TColor ColorBoxBG() const { return FP.ColorBoxBG; }  // white
  void SetColorBoxBG(TColor v) { Store(FP.ColorBoxBG, v); }
  [[nodiscard]] TColor ColorBoxText() const { return FP.ColorBoxText; }  // black
  void SetColorBoxText(TColor v) { Store(FP.ColorBoxText, v); }
  [[nodiscard]] TColor ColorOutBG() const { return FP.ColorOutBG; }  // clBtnFace
  void SetColorOutBG(TColor v) { Store(FP.ColorOutBG, v); }
  [[nodiscard]] TColor ColorOutText() const { return FP.ColorOutText; }  // black
  void SetColorOutText(TColor v) { Store(FP.ColorOutText, v); }
  [[nodiscard]] TColor ColorWarnBG() const { return FP.ColorWarnBG; }  // light yellow
  void SetColorWarnBG(TColor v) { Store(FP.ColorWarnBG, v); }
  [[nodiscard]] TColor ColorWarnText() const { return FP.ColorWarnText; }  // red
  void SetColorWarnText(TColor v) { Store(FP.ColorWarnText, v); }
  [[nodiscard]] TColorScheme ColorScheme() const { return FP.ColorScheme; }  // csBWG
  void SetColorScheme(TColorScheme v) { Store(FP.ColorScheme, v); }
  [[nodiscard]] TDecPSep DecPlaceSep() const { return FP.DecPlaceSep; }  // dsBoth
  // Converts the separators of Text to the new mode's (unless the new mode is dsBoth).
  void SetDecPlaceSep(TDecPSep v);
  [[nodiscard]] int FixPointDecPlaces() const { return FP.FixPointDecPlaces; }  // 2, 1..15
  void SetFixPointDecPlaces(int v);  // <= 0 ignored; re-formats Value
  [[nodiscard]] int SignificantDigits() const { return FP.SignificantDigits; }  // 6, 1..15
  void SetSignificantDigits(int v);  // <= 0 ignored; re-formats Value
  [[nodiscard]] TFrameStyle FrameStyle() const { return FP.FrameStyle; }  // fsLowered
  void SetFrameStyle(TFrameStyle v) { Store(FP.FrameStyle, v); }
  [[nodiscard]] bool FreezeBoxVisible() const { return FP.FreezeBoxVisible; }  // false
  void SetFreezeBoxVisible(bool v) { Store(FP.FreezeBoxVisible, v); }
  [[nodiscard]] bool FreezeBoxChecked() const { return FP.FreezeBoxChecked; }  // false
  void SetFreezeBoxChecked(bool v);  // sets ReadOnly to the same value
  [[nodiscard]] int FreezeBoxSize() const { return FP.FreezeBoxSize; }  // 16, 12..25
  void SetFreezeBoxSize(int v);  // also centres FreezeBoxTop above the gauge
  [[nodiscard]] int FreezeBoxLeft() const { return FP.FreezeBoxLeft; }  // 30
  void SetFreezeBoxLeft(int v) { Store(FP.FreezeBoxLeft, v); }
  [[nodiscard]] int FreezeBoxTop() const { return FP.FreezeBoxTop; }  // 4
  void SetFreezeBoxTop(int v) { Store(FP.FreezeBoxTop, v); }
  [[nodiscard]] bool GaugeVisible() const { return FP.GaugeVisible; }  // false
  void SetGaugeVisible(bool v) { Store(FP.GaugeVisible, v); }
  [[nodiscard]] TColor GaugeColor() const { return FP.GaugeColor; }  // navy
  void SetGaugeColor(TColor v) { Store(FP.GaugeColor, v); }
  [[nodiscard]] TColor GaugeColorBg() const { return FP.GaugeColorBg; }  // silver
  void SetGaugeColorBg(TColor v) { Store(FP.GaugeColorBg, v); }
  [[nodiscard]] TColor GaugeColorFrame() const { return FP.GaugeColorFrame; }  // grey
  void SetGaugeColorFrame(TColor v) { Store(FP.GaugeColorFrame, v); }
  [[nodiscard]] int GaugeHeight() const { return FP.GaugeHeight; }  // 8
  void SetGaugeHeight(int v);  // 3..Height-GaugeTopMargin-18
  [[nodiscard]] int GaugeWidth() const { return FP.GaugeWidth; }  // 82
  void SetGaugeWidth(int v);  // 10..Width-GaugeLeftMargin
  [[nodiscard]] int GaugeLeftMargin() const { return FP.GaugeLeftMargin; }  // 35
  void SetGaugeLeftMargin(int v);  // 0..Width-GaugeWidth
  [[nodiscard]] int GaugeTopMargin() const { return FP.GaugeTopMargin; }  // 3
  void SetGaugeTopMargin(int v);  // 0..Height-GaugeHeight-18
  [[nodiscard]] TFrameStyle GaugeFrameStyle() const { return FP.GaugeFrameStyle; }  // fsLowered
  void SetGaugeFrameStyle(TFrameStyle v) { Store(FP.GaugeFrameStyle, v); }
  [[nodiscard]] bool HideInputEditor() const { return FP.HideInputEditor; }  // false
  void SetHideInputEditor(bool v) { Store(FP.HideInputEditor, v); }
  [[nodiscard]] bool HideInputOnFreeze() const { return FP.HideInputOnFreeze; }  // false
  void SetHideInputOnFreeze(bool v) { FP.HideInputOnFreeze = v; }
  [[nodiscard]] bool HideSelection() const { return FP.HideSelection; }  // true
  void SetHideSelection(bool v) { Store(FP.HideSelection, v); }
  [[nodiscard]] TInFormat InputFormat() const { return FP.InputFormat; }  // itFloat
  void SetInputFormat(TInFormat v);  // re-formats Value in the new format
  [[nodiscard]] int LeftSpace() const { return FP.LeftSpace; }  // 35, x of the text box
  void SetLeftSpace(int v);  // negative ignored, at most Width
  [[nodiscard]] const std::string& LeftText() const { return FP.LeftText; }
  void SetLeftText(const std::string& v) { Store(FP.LeftText, v); }
  [[nodiscard]] const std::string& RightText() const { return FP.RightText; }
  void SetRightText(const std::string& v) { Store(FP.RightText, v); }
  [[nodiscard]] TAlignment LeftTextAlignment() const { return FP.LeftTextAlignment; }  // right
  void SetLeftTextAlignment(TAlignment v) { Store(FP.LeftTextAlignment, v); }
  [[nodiscard]] TAlignment RightTextAlignment() const { return FP.RightTextAlignment; }  // left
  void SetRightTextAlignment(TAlignment v) { Store(FP.RightTextAlignment, v); }
  [[nodiscard]] double RangeLow() const { return FP.RangeLow; }  // 0
  void SetRangeLow(double v);  // NaN ignored; RangeHigh follows when passed
  [[nodiscard]] double RangeHigh() const { return FP.RangeHigh; }  // 1000
  void SetRangeHigh(double v);  // NaN ignored; RangeLow follows when passed
  [[nodiscard]] bool ReadOnly() const { return FP.ReadOnly; }  // false
  void SetReadOnly(bool v);
  [[nodiscard]] int TextBoxWidth() const { return FP.TextBoxWidth; }  // 80, at least 0
  void SetTextBoxWidth(int v);

  // Copies every setting of another TNumIO2 with its text, caret, selection and blink state.
  void Assign(const TPersistent& Source) override;

  TNotifyEvent OnChange;  // after an edit that changed the text, a spin step, a gauge release
                          // and a freeze-box toggle
  TOnGaugeChangeEvent OnGaugeChange;  // while the gauge is dragged

protected:
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyUp(TKey& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void FocusGained() override;

private:
  // The published settings, copied as one by Assign.
  struct TProps {
    TAlignment Alignment = TAlignment::taCenter;
    bool AutoSize = false;
    bool Beep = false;
    bool ButVisible = false;
    bool But3D = true;
    int ButHeight = 28;
    int ButWidth = 18;
    int ButSpace = 3;
    double ButIncrem = 1.0;
    TColor ButColor = clSilver;
    TColor ColorBoxBG = clWhite;
    TColor ColorBoxText = clBlack;
    TColor ColorOutBG = clBtnFace;
    TColor ColorOutText = clBlack;
    TColor ColorWarnBG = 0x6088FFF0;
    TColor ColorWarnText = clRed;
    TColorScheme ColorScheme = TColorScheme::csBWG;
    TDecPSep DecPlaceSep = TDecPSep::dsBoth;
    int FixPointDecPlaces = 2;
    int SignificantDigits = 6;
    TFrameStyle FrameStyle = TFrameStyle::fsLowered;
    bool FreezeBoxVisible = false;
    bool FreezeBoxChecked = false;
    int FreezeBoxSize = 16;
    int FreezeBoxLeft = 30;
    int FreezeBoxTop = 4;
    bool GaugeVisible = false;
    TColor GaugeColor = clNavy;
    TColor GaugeColorBg = clSilver;
    TColor GaugeColorFrame = clGray;
    int GaugeHeight = 8;
    int GaugeWidth = 82;
    int GaugeLeftMargin = 35;
    int GaugeTopMargin = 3;
    TFrameStyle GaugeFrameStyle = TFrameStyle::fsLowered;
    bool HideInputEditor = false;
    bool HideInputOnFreeze = false;
    bool HideSelection = true;
    TInFormat InputFormat = TInFormat::itFloat;
    int LeftSpace = 35;
    std::string LeftText;
    std::string RightText;
    TAlignment LeftTextAlignment = TAlignment::taRightJustify;
    TAlignment RightTextAlignment = TAlignment::taLeftJustify;
    double RangeLow = 0.0;
    double RangeHigh = 1000.0;
    bool ReadOnly = false;
    int TextBoxWidth = 80;
  };

  template <class T>
  void Store(T& field, const T& v) {
    field = v;
    Invalidate();
  }

  // Editing.
  void HandleKey(TKey Key, bool Ctrl, bool Shift);
  void DeleteSelection();
  void InsertAtCaret(const std::string& s);
  // What a key may change, remembered so that a refused edit can be undone.
  struct TEditState {
    std::string Text;
    int Caret, SelStart, SelEnd;
  };
  void AfterEdit(const TEditState& Old);
  [[nodiscard]] char SeparatorForWriting() const;
  void DoBeep();
  void Changed();

  // Geometry.
  [[nodiscard]] int GaugeArea() const;  // GH: height of the gauge strip with its margin
  [[nodiscard]] int CharIndexAt(int X);
  [[nodiscard]] bool InTextRows(int Y) const;
  [[nodiscard]] bool OnGauge(int X, int Y, int Slack) const;
  [[nodiscard]] int FreezeBoxX() const;
  void SetValueFromGauge(int X);
  [[nodiscard]] bool OutOfRange() const;

  // Blinking.
  void RestartBlink();
  void BlinkTick();

  // Painting.
  void PaintCaption(TCanvas& c, const std::string& s, int x, int y);
  void PaintButtons(TCanvas& c);
  void PaintFreezeBox(TCanvas& c);
  void PaintGauge(TCanvas& c);
  void PaintTextBox(TCanvas& c, int ty);
  void PaintBoxFrame(TCanvas& c, TFrameStyle style, int l, int t, int r, int b, TColor fill);

  TProps FP;
  std::string FText;
  int FCaret = 0;
  int FSelStart = 0;
  int FSelEnd = 0;
  bool FCaretVisible = false;
  bool FShiftDown = false;
  bool FCtrlDown = false;
  bool FGaugeDrag = false;
  int FTimer = 0;  // the host's id of the blink timer, 0 when none runs
};

}  // namespace zyl
