/*
 * Runs a self-drawn control's lifetime on its host, its bounds and lazily sized screen bitmap, its
 * repaints and its input. The constructor and destructor register and unregister the control with
 * the host. SetBounds stores the new size, calls Resize, then Invalidate. Invalidate paints only
 * after CreateHandle, and the default Paint just presents. Mouse and key dispatch drop input while
 * the control is disabled and track a left press so a release inside raises Click.
 */
#include "platform/control.hpp"

#include <algorithm>

#include "platform/host.hpp"

namespace zyl {

TCustomControl::TCustomControl(TComponent* AOwner, IHost* AHost)
    : TComponent(AOwner), FHost(AHost != nullptr ? AHost : &DefaultHost()) {
  FHost->ControlCreated(*this);
}

TCustomControl::~TCustomControl() { FHost->ControlDestroyed(*this); }

void TCustomControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Negative sizes are clamped before the comparison, so SetBounds(0, 0, -5, 3) on a 0 x 3 control
  // changes only the position.
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  FLeft = ALeft;
  FTop = ATop;
  // A move without a resize leaves the bitmap alone and does not repaint.
  if (AWidth == FWidth && AHeight == FHeight) return;
  FScreen.SetSize(0, 0);  // made again at the new size when next asked for
  FScreenSized = false;
  // The size is stored before Resize, so a Screen() call from Resize or Paint allocates the bitmap
  // at the new size.
  FWidth = AWidth;
  FHeight = AHeight;
  Resize();
  Invalidate();
}

TBitmap& TCustomControl::SizedScreen() const {
  // Setting the size waits until a caller asks for the screen. SetBounds only clears the flag, and
  // the first Screen() afterwards allocates Width x Height.
  if (!FScreenSized) {
    FScreen.SetSize(FWidth, FHeight);
    FScreenSized = true;
  }
  return FScreen;
}

void TCustomControl::SetVisible(bool v) {
  if (v == FVisible) return;
  FVisible = v;
  Invalidate();
}

// Unlike SetVisible and SetFont, a change of Enabled does not repaint.
void TCustomControl::SetEnabled(bool v) { FEnabled = v; }

void TCustomControl::SetFont(const TFont& v) {
  FFont = v;
  Invalidate();
}

void TCustomControl::CreateHandle() {
  // A second call does nothing, so CreateWnd runs once per control.
  if (FHandleAllocated) return;
  // The flag is set before CreateWnd, so an Invalidate made inside CreateWnd already paints.
  FHandleAllocated = true;
  CreateWnd();
  Invalidate();
}

bool TCustomControl::Focused() const { return FHost->Focused() == this; }
void TCustomControl::SetFocus() { FHost->SetFocus(this); }
void TCustomControl::Present() { FHost->Present(*this); }
void TCustomControl::Paint() { Present(); }

void TCustomControl::Invalidate() {
  // The paint is synchronous; before CreateHandle, changes are only stored.
  if (FHandleAllocated) Paint();
}

// Input dispatch: a disabled control gets nothing; a click is a left press and release inside
// the control; a double click arrives as DblClick followed by a press with ssDouble.
void TCustomControl::DispatchMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!FEnabled) return;
  // Only left presses are tracked, so right and middle buttons never produce a Click.
  if (Button == mbLeft) FMouseDown = true;
  MouseDown(Button, Shift, X, Y);
}

void TCustomControl::DispatchMouseMove(TShiftState Shift, int X, int Y) {
  if (FEnabled) MouseMoveMessage(Shift, X, Y);
}

void TCustomControl::DispatchMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!FEnabled) return;
  // The flag is read before it is cleared. A left press, then a release at (-1, 5), gives no
  // Click, but MouseUp still runs.
  const bool click = Button == mbLeft && FMouseDown && X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
  if (Button == mbLeft) FMouseDown = false;
  // Click is raised before the MouseUp handlers.
  if (click) Click();
  MouseUp(Button, Shift, X, Y);
}

void TCustomControl::DispatchDblClick(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!FEnabled) return;
  if (Button == mbLeft) {
    // The flag is set again so that the release after a double click still counts as a Click.
    FMouseDown = true;
    DblClick();
  }
  // Every button gets this MouseDown with ssDouble added, but only the left button raises
  // DblClick.
  MouseDown(Button, Shift.Include(ssDouble), X, Y);
}

void TCustomControl::DispatchMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y) {
  if (FEnabled) MouseWheel(Shift, WheelDelta, X, Y);
}
// Enter, leave and focus changes reach a disabled control too.
void TCustomControl::DispatchMouseEnter() { MouseEnter(); }
void TCustomControl::DispatchMouseLeave() { MouseLeave(); }
void TCustomControl::DispatchKeyDown(TKey Key, TShiftState Shift) {
  if (FEnabled) KeyDown(Key, Shift);
}
void TCustomControl::DispatchKeyUp(TKey Key, TShiftState Shift) {
  if (FEnabled) KeyUp(Key, Shift);
}
void TCustomControl::DispatchKeyPress(char Key) {
  if (FEnabled) KeyPress(Key);
}
void TCustomControl::DispatchFocusGained() { FocusGained(); }
void TCustomControl::DispatchFocusLost() { FocusLost(); }

void TCustomControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TCustomControl::MouseMoveMessage(TShiftState Shift, int X, int Y) { MouseMove(Shift, X, Y); }
void TCustomControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TCustomControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}
void TCustomControl::Click() {
  if (OnClick) OnClick(this);
}
void TCustomControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TCustomControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}
void TCustomControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}
bool TCustomControl::MouseWheel(TShiftState Shift, int WheelDelta, int X, int Y) {
  bool handled = false;
  // Handled starts false and only OnMouseWheel can set it; DispatchMouseWheel ignores the result.
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, X, Y, handled);
  return handled;
}
// An OnKeyDown handler can change Key for the rest of an override. DispatchKeyDown passes its own
// copy, so the change never reaches the host.
void TCustomControl::KeyDown(TKey& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TCustomControl::KeyUp(TKey& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TCustomControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TCustomControl::FocusGained() {
  if (OnEnter) OnEnter(this);
}
void TCustomControl::FocusLost() {
  if (OnExit) OnExit(this);
}
void TCustomControl::Resize() {
  if (OnResize) OnResize(this);
}

}  // namespace zyl
