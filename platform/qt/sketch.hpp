// TSketch: a small self-drawn control for the Qt host's example and test. A left click puts a
// mark, dragging with the left button draws a trace, the right button clears, the wheel changes
// the mark, and the arrow keys move the last mark; every input it receives is logged.
#pragma once

#include <string>
#include <vector>

#include "base/marks.hpp"
#include "platform/control.hpp"

namespace zyl {

// A test control that keeps its state in public fields, so a test can read Log, Marks and Trace
// after feeding input. Each input handler appends to Log and, where the picture changes, calls
// Invalidate.
class TSketch : public TCustomControl {
public:
  using TCustomControl::TCustomControl;

  static constexpr TColor Background = clWhite;
  static constexpr TColor Ink = clNavy;

  // One entry per input, in arrival order, such as "down <button number> shift X,Y", "wheel
  // <delta>" or "resize WxH".
  std::vector<std::string> Log;
  std::vector<TPoint> Marks;
  std::vector<TPoint> Trace;
  // Passed to PaintMark as a byte. MouseWheel keeps it in 0..51.
  int MarkType = 26;

  [[nodiscard]] TDialogKeys WantedDialogKeys() const override { return {TDialogKey::dkArrows, TDialogKey::dkTab}; }

  // Layers are painted back to front: background, lowered frame, trace, marks, then the mark
  // count. Present then hands the finished bitmap on.
  void Paint() override {
    TCanvas& c = Canvas();
    c.Brush.Color = Background;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.FillRect(0, 0, Width(), Height());
    // The frame's right and bottom coordinates are Width() - 1 and Height() - 1, the last pixel
    // inside the control.
    PaintFrame3D(c, TFrameStyle::fsLowered, 0, 0, Width() - 1, Height() - 1, clWhite, clSilver, clGray, clBlack, clBlack);
    c.Pen = TPen{};
    c.Pen.Color = Ink;
    if (!Trace.empty()) c.Polyline(Trace);
    for (TPoint p : Marks) PaintMark(c, static_cast<std::uint8_t>(MarkType), p.X, p.Y);
    c.Font.Color = Ink;
    // The clear brush leaves the background around the count text alone.
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextOut(4, 3, std::to_string(Marks.size()) + " marks");
    Present();
  }

protected:
  // A left press adds a mark and starts a new trace at it. A right press clears both. Other
  // buttons are only logged.
  void MouseDown(TMouseButton b, TShiftState s, int X, int Y) override {
    Note("down", b, s, X, Y);
    if (b == mbLeft) {
      Marks.push_back({X, Y});
      Trace = {{X, Y}};
    } else if (b == mbRight) {
      Marks.clear();
      Trace.clear();
    }
    Invalidate();
  }
  void MouseMove(TShiftState s, int X, int Y) override {
    // Moves without the left button held are neither logged nor drawn.
    if (!s.Has(ssLeft)) return;
    Note("drag", mbLeft, s, X, Y);
    Trace.push_back({X, Y});
    Invalidate();
  }
  void MouseUp(TMouseButton b, TShiftState s, int X, int Y) override { Note("up", b, s, X, Y); }
  void Click() override { Log.push_back("click"); }
  void DblClick() override { Log.push_back("dblclick"); }
  bool MouseWheel(TShiftState, int WheelDelta, int, int) override {
    Log.push_back("wheel " + std::to_string(WheelDelta));
    // Adding 51 modulo 52 steps back by one. From 0, a wheel turn down gives 51 and a turn up from
    // 51 gives 0.
    MarkType = (MarkType + (WheelDelta > 0 ? 1 : 51)) % 52;
    Invalidate();
    return true;
  }
  void KeyDown(TKey& Key, TShiftState Shift) override {
    Log.push_back("key " + std::to_string(Key) + (Shift.Has(ssShift) ? " shift" : ""));
    // Without marks, keys are only logged. An arrow nudges the last mark by one pixel. Any key
    // repaints.
    if (Marks.empty()) return;
    TPoint& p = Marks.back();
    if (Key == VK_LEFT) --p.X;
    if (Key == VK_RIGHT) ++p.X;
    if (Key == VK_UP) --p.Y;
    if (Key == VK_DOWN) ++p.Y;
    Invalidate();
  }
  void FocusGained() override { Log.push_back("focus"); }
  void Resize() override { Log.push_back("resize " + std::to_string(Width()) + "x" + std::to_string(Height())); }

private:
  void Note(const char* what, TMouseButton b, TShiftState s, int X, int Y) {
    Log.push_back(std::string(what) + " " + std::to_string(static_cast<int>(b)) + (s.Has(ssShift) ? " shift" : "") +
                  " " + std::to_string(X) + "," + std::to_string(Y));
  }
};

}  // namespace zyl
