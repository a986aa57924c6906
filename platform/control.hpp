// TCustomControl: the base of every self-drawn control, and the input vocabulary (mouse buttons,
// shift state, virtual key codes) that the hosts deliver.
//
// A control draws into its screen bitmap (what the user sees: xor rubber bands go onto it
// directly) and asks its host to present it. Everything outside the control (showing the
// bitmap, timers, cursor, clipboard, focus, beep, message box) goes through IHost.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/component.hpp"
#include "platform/bitmap.hpp"
#include "platform/flags.hpp"
#include "platform/font.hpp"

namespace zyl {

class IHost;

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
inline constexpr TMouseButton mbLeft = TMouseButton::mbLeft;
inline constexpr TMouseButton mbRight = TMouseButton::mbRight;
inline constexpr TMouseButton mbMiddle = TMouseButton::mbMiddle;

enum class TShiftStateItem : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TFlags<TShiftStateItem>;
inline constexpr TShiftStateItem ssShift = TShiftStateItem::ssShift;
inline constexpr TShiftStateItem ssAlt = TShiftStateItem::ssAlt;
inline constexpr TShiftStateItem ssCtrl = TShiftStateItem::ssCtrl;
inline constexpr TShiftStateItem ssLeft = TShiftStateItem::ssLeft;
inline constexpr TShiftStateItem ssRight = TShiftStateItem::ssRight;
inline constexpr TShiftStateItem ssMiddle = TShiftStateItem::ssMiddle;
inline constexpr TShiftStateItem ssDouble = TShiftStateItem::ssDouble;

// Virtual key codes (the values of the Windows key codes; letters and digits are their ASCII
// capitals, 'A' and '0').
using TKey = std::uint16_t;
inline constexpr TKey VK_BACK = 0x08;
inline constexpr TKey VK_TAB = 0x09;
inline constexpr TKey VK_RETURN = 0x0D;
inline constexpr TKey VK_SHIFT = 0x10;
inline constexpr TKey VK_CONTROL = 0x11;
inline constexpr TKey VK_MENU = 0x12;  // Alt
inline constexpr TKey VK_ESCAPE = 0x1B;
inline constexpr TKey VK_SPACE = 0x20;
inline constexpr TKey VK_PRIOR = 0x21;  // Page Up
inline constexpr TKey VK_NEXT = 0x22;   // Page Down
inline constexpr TKey VK_END = 0x23;
inline constexpr TKey VK_HOME = 0x24;
inline constexpr TKey VK_LEFT = 0x25;
inline constexpr TKey VK_UP = 0x26;
inline constexpr TKey VK_RIGHT = 0x27;
inline constexpr TKey VK_DOWN = 0x28;
inline constexpr TKey VK_INSERT = 0x2D;
inline constexpr TKey VK_DELETE = 0x2E;
inline constexpr TKey VK_NUMPAD0 = 0x60;  // .. VK_NUMPAD9 = 0x69
inline constexpr TKey VK_NUMPAD9 = 0x69;
inline constexpr TKey VK_MULTIPLY = 0x6A;
inline constexpr TKey VK_ADD = 0x6B;
inline constexpr TKey VK_SUBTRACT = 0x6D;
inline constexpr TKey VK_DECIMAL = 0x6E;
inline constexpr TKey VK_DIVIDE = 0x6F;
inline constexpr TKey VK_F1 = 0x70;  // .. VK_F12 = 0x7B
inline constexpr TKey VK_F12 = 0x7B;
inline constexpr TKey VK_OEM_PLUS = 0xBB;  // "=" and "+"
inline constexpr TKey VK_OEM_COMMA = 0xBC;
inline constexpr TKey VK_OEM_MINUS = 0xBD;
inline constexpr TKey VK_OEM_PERIOD = 0xBE;

// Keys a control wants to receive itself inside a dialog instead of moving the focus.
enum class TDialogKey : std::uint8_t { dkArrows, dkTab };
using TDialogKeys = TFlags<TDialogKey>;

// Application cursors: the defaults of the platform, and 1.. for cursors a program registers
// (IHost::LoadCursor).
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, int X, int Y, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, TKey& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

class TCustomControl : public TComponent {
public:
  // A control of 0 x 0 pixels at (0, 0) on AHost (the default host when null); the host is told
  // about the control and must outlive it.
  explicit TCustomControl(TComponent* AOwner = nullptr, IHost* AHost = nullptr);
  ~TCustomControl() override;

  [[nodiscard]] IHost& Host() const { return *FHost; }

  // Bounds in the parent's pixels.
  [[nodiscard]] int Left() const { return FLeft; }
  [[nodiscard]] int Top() const { return FTop; }
  [[nodiscard]] int Width() const { return FWidth; }
  [[nodiscard]] int Height() const { return FHeight; }
  // Stores the bounds (negative sizes count as 0); a new size resizes the screen bitmap, calls
  // Resize and repaints (Invalidate).
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }

  [[nodiscard]] bool Visible() const { return FVisible; }
  virtual void SetVisible(bool v);  // repaints when the value changes
  [[nodiscard]] bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool v);  // disabled controls receive no mouse or key input
  [[nodiscard]] const TFont& Font() const { return FFont; }
  virtual void SetFont(const TFont& v);  // copies the attributes and repaints
  [[nodiscard]] bool TabStop() const { return FTabStop; }
  void SetTabStop(bool v) { FTabStop = v; }

  // The window exists: the host has shown the control (CreateHandle). Nothing paints before.
  [[nodiscard]] bool HandleAllocated() const { return FHandleAllocated; }
  // Called by the host when the control's window is created; calls CreateWnd, then Invalidate.
  void CreateHandle();

  // Focus through the host.
  [[nodiscard]] bool Focused() const;
  void SetFocus();

  // What the user sees: Width x Height pixels, presented by the host. The bitmap is made (all
  // black) when it is first asked for after a change of size, so a control that never shows
  // itself, such as a chart's hidden axis objects, never holds one.
  [[nodiscard]] TBitmap& Screen() { return SizedScreen(); }
  [[nodiscard]] const TBitmap& Screen() const { return SizedScreen(); }
  [[nodiscard]] TCanvas& Canvas() { return Screen().Canvas(); }
  // Asks the host to show the screen bitmap as it is now.
  void Present();

  // Renders into the screen bitmap and presents it (the default paints nothing but presents).
  virtual void Paint();
  // Repaints now when the window exists.
  virtual void Invalidate();

  // The keys this control handles itself inside a dialog (default none).
  [[nodiscard]] virtual TDialogKeys WantedDialogKeys() const { return {}; }

  // Input as the hosts deliver it: checks Enabled, keeps the click and double-click rules in one
  // place and calls the handlers below. Coordinates are the control's own pixels.
  void DispatchMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void DispatchMouseMove(TShiftState Shift, int X, int Y);
  void DispatchMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void DispatchDblClick(TMouseButton Button, TShiftState Shift, int X, int Y);
  void DispatchMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y);
  void DispatchMouseEnter();
  void DispatchMouseLeave();
  void DispatchKeyDown(TKey Key, TShiftState Shift);
  void DispatchKeyUp(TKey Key, TShiftState Shift);
  void DispatchKeyPress(char Key);
  void DispatchFocusGained();
  void DispatchFocusLost();

  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;  // focus gained
  TNotifyEvent OnExit;   // focus lost
  TNotifyEvent OnResize;

protected:
  // Handlers; the defaults raise the matching On... event.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  // The raw mouse-move message; the default calls MouseMove.
  virtual void MouseMoveMessage(TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void Click();
  virtual void DblClick();
  virtual void MouseEnter();
  virtual void MouseLeave();
  // Returns whether the wheel was handled.
  virtual bool MouseWheel(TShiftState Shift, int WheelDelta, int X, int Y);
  virtual void KeyDown(TKey& Key, TShiftState Shift);
  virtual void KeyUp(TKey& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void FocusGained();
  virtual void FocusLost();
  // After a change of size; the screen bitmap already has the new size.
  virtual void Resize();
  // When the window is created, before the first paint.
  virtual void CreateWnd() {}

private:
  IHost* FHost;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  bool FTabStop = true;
  bool FHandleAllocated = false;
  bool FMouseDown = false;  // a left press inside, for the click
  TFont FFont;
  TBitmap& SizedScreen() const;
  mutable TBitmap FScreen;
  mutable bool FScreenSized = true;  // FScreen is Width x Height
};

}  // namespace zyl
