// The Qt 6 host: a QWidget per control that forwards Qt's input events to the control and shows
// its screen bitmap through a QImage over the same memory, and TQtHost, the IHost that realises
// the event loop, timers, cursors, beep, clipboard, message box and focus with Qt.
#pragma once

#include <QCursor>
#include <QWidget>

#include <map>
#include <memory>
#include <unordered_map>

#include "platform/cursor.hpp"
#include "platform/host.hpp"

class QTimer;

namespace zyl {

class TQtHost;

// Shows one control. The widget does not own the control; a control destroyed first leaves the
// widget blank. paintEvent only copies the finished bitmap: it never renders and never
// processes events.
//
// High-density screens: where the device pixel ratio r is 2 or more, each control pixel covers
// floor(r) x floor(r) device pixels (nearest neighbour, so the picture stays crisp) and the
// control gets as many pixels as that leaves room for, r / floor(r) per widget pixel (exactly
// the widget's size at r = 2 or 3); input is mapped back to the control pixel under the pointer.
// Below 2 the control's pixels are the widget's and Qt scales the picture as it does any image.
class TQtControlWidget : public QWidget {
public:
  // Wraps Control (whose host must be Host) and gives it the widget's geometry.
  TQtControlWidget(TCustomControl& Control, TQtHost& Host, QWidget* Parent = nullptr);
  ~TQtControlWidget() override;

  [[nodiscard]] TCustomControl* Control() const { return FControl; }
  void Detach() { FControl = nullptr; }

  // Control pixels per widget pixel: 1 below a device pixel ratio of 2, else r / floor(r).
  [[nodiscard]] double ControlScale() const;
  // The control pixel under a widget position.
  [[nodiscard]] QPoint ControlPoint(const QPointF& Position) const;
  // The widget's size in control pixels (rounded up: the picture covers the whole widget).
  [[nodiscard]] QSize ControlSize() const;

protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

private:
  // Gives the control the widget's place and its size in control pixels.
  void SyncBounds();
  // A button event handed to one of the control's dispatch functions.
  void Button(QMouseEvent* e, void (TCustomControl::*Dispatch)(TMouseButton, TShiftState, int, int));

  TCustomControl* FControl;
  TQtHost& FHost;
};

class TQtHost : public IHost {
public:
  TQtHost();
  ~TQtHost() override;

  void ControlCreated(TCustomControl& Control) override;
  void ControlDestroyed(TCustomControl& Control) override;
  void Present(TCustomControl& Control) override;
  void ProcessMessages() override;
  int StartTimer(int IntervalMs, std::function<void()> Tick) override;
  void StopTimer(int Id) override;
  // Cursor Name is read from the Qt resource ":/cursors/<Name>.png" (hot spot in the middle),
  // else built from the cursor resource image of that name (platform/cursor.hpp) with its hot
  // spot; without either, a standard Qt cursor of similar meaning stands in and false is
  // returned.
  bool LoadCursor(TCursor Id, const std::string& Name) override;
  void SetCursor(TCursor Cursor) override;
  [[nodiscard]] TCursor Cursor() const override { return FCursor; }
  void Beep() override;
  [[nodiscard]] bool HasClipboardText() const override;
  [[nodiscard]] std::string ClipboardText() const override;
  void SetClipboardText(const std::string& Text) override;
  void ShowMessage(const std::string& Text) override;
  [[nodiscard]] TCustomControl* Focused() const override;
  void SetFocus(TCustomControl* Control) override;
  void SelectNext(TCustomControl* From) override;
  [[nodiscard]] int ScreenPixelsPerInch() const override;

  // The widget that shows Control, or nullptr.
  [[nodiscard]] TQtControlWidget* Widget(const TCustomControl& Control) const;

private:
  friend class TQtControlWidget;
  std::unordered_map<const TCustomControl*, TQtControlWidget*> FWidgets;
  std::map<int, QTimer*> FTimers;
  std::map<TCursor, QCursor> FCursors;
  int FNextTimer = 1;
  TCursor FCursor = crDefault;
  bool FOverride = false;
};

// The Qt cursor showing Image, with its hot spot.
[[nodiscard]] QCursor ToQCursor(const TCursorImage& Image);

// Gives Qt's own widgets the font files that the library's text module finds besides the
// system's (so a QLabel in "Tahoma" shows the same face as our controls). Call once after the
// QApplication exists.
void AddApplicationFonts();

// Conversions between the library's Windows-1252 byte strings and Qt's Unicode strings
// (characters outside Windows-1252 become '?').
[[nodiscard]] QString ToQString(const std::string& Text);
[[nodiscard]] std::string FromQString(const QString& Text);

}  // namespace zyl
