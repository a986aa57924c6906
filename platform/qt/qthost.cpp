/*
 * Connects controls to Qt. Each TQtControlWidget wraps one TCustomControl and registers itself in
 * its host's FWidgets map. It turns Qt mouse, wheel, key and focus events into the control's
 * Dispatch calls in control pixels, keeps the control's bounds in step with its own geometry, and
 * paints the control's screen bitmap. TQtHost builds IHost on the running application: Present
 * schedules a repaint, timers are QTimers kept by id, and cursors become one application override
 * cursor. Focus and tab order follow Qt's focus chain. When a control is destroyed, the host
 * detaches its widget and drops it from the map.
 */
#include "platform/qt/qthost.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cmath>

#include "base/rounding.hpp"
#include "platform/text.hpp"

namespace zyl {
namespace {

// Key events pass no buttons, so they get only Shift, Ctrl and Alt. Mouse events pass the buttons
// Qt reports as held, so on a release the released button is no longer in the set.
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton) {
  TShiftState s;
  if (m & Qt::ShiftModifier) s.Include(ssShift);
  if (m & Qt::ControlModifier) s.Include(ssCtrl);
  if (m & Qt::AltModifier) s.Include(ssAlt);
  if (b & Qt::LeftButton) s.Include(ssLeft);
  if (b & Qt::RightButton) s.Include(ssRight);
  if (b & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

// Only these three buttons map. Any other button returns false, and Button then sends nothing.
bool ButtonOf(Qt::MouseButton b, TMouseButton& out) {
  switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
  }
}

// The virtual key code of a Qt key event; 0 when there is none. Shifted digits of a US layout
// give the digit's code, as the key itself does.
TKey KeyOf(const QKeyEvent& e) {
  const int k = e.key();
  const bool keypad = (e.modifiers() & Qt::KeypadModifier) != 0;
  // Keypad digits give VK_NUMPAD0 onward, so keypad 7 gives VK_NUMPAD0 + 7. All other digits give
  // '0'..'9'.
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<TKey>((keypad ? VK_NUMPAD0 : '0') + (k - Qt::Key_0));
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<TKey>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<TKey>(VK_F1 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // Outside the keypad, an asterisk maps back to the '8' key, like the shifted digits below.
    case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : '8';
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Comma: return keypad ? VK_DECIMAL : VK_OEM_COMMA;
    // A slash outside the keypad gives 0: no KeyDown or KeyUp is sent, though its character can
    // still reach KeyPress.
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : TKey{0};
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
  }
}

// The shape used when a name is found neither in the Qt resources nor in the cursor table. Two
// names get a nearby system shape and any other name a cross.
Qt::CursorShape StandInCursor(const std::string& name) {
  if (name == "CURHAND") return Qt::OpenHandCursor;
  if (name == "CURZOOMD") return Qt::SizeVerCursor;
  return Qt::CrossCursor;
}

}  // namespace

// Registers every .ttf in the application font folder with Qt's font database, so Qt finds the
// same faces. When there is no folder, nothing is added.
void AddApplicationFonts() {
  const char* folder = ApplicationFontFolder();
  if (folder == nullptr) return;
  const QDir dir(QString::fromLocal8Bit(folder));
  for (const QString& file : dir.entryList({"*.ttf", "*.TTF"}, QDir::Files))
    QFontDatabase::addApplicationFont(dir.filePath(file));
}

// Each byte becomes one UTF-16 unit through the Windows-1252 table, so the result has exactly as
// many characters as Text has bytes.
QString ToQString(const std::string& Text) {
  QString s;
  s.reserve(static_cast<qsizetype>(Text.size()));
  for (const char c : Text) s.append(QChar(static_cast<char16_t>(DecodeWindows1252(static_cast<unsigned char>(c)))));
  return s;
}

std::string FromQString(const QString& Text) {
  std::string s;
  s.reserve(static_cast<std::size_t>(Text.size()));
  for (const QChar q : Text) {
    char out = '?';
    for (int b = 0; b < 256; ++b)
      if (DecodeWindows1252(static_cast<unsigned char>(b)) == q.unicode()) {
        out = static_cast<char>(b);
        break;
      }
    s += out;
  }
  return s;
}

QCursor ToQCursor(const TCursorImage& Image) {
  // ARGB32 so that transparent pixels get alpha 0. The hot spot is given in image pixels.
  QImage q(Image.Width(), Image.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < Image.Height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(q.scanLine(y));
    for (int x = 0; x < Image.Width(); ++x) {
      switch (Image.Pixel(x, y)) {
        case TCursorImage::TPixel::Transparent: row[x] = qRgba(0, 0, 0, 0); break;
        case TCursorImage::TPixel::Black: row[x] = qRgba(0, 0, 0, 255); break;
        case TCursorImage::TPixel::White: row[x] = qRgba(255, 255, 255, 255); break;
      }
    }
  }
  return QCursor(QPixmap::fromImage(q), Image.HotX(), Image.HotY());
}

// ---- TQtControlWidget ------------------------------------------------------------------------

TQtControlWidget::TQtControlWidget(TCustomControl& Control, TQtHost& Host, QWidget* Parent)
    : QWidget(Parent), FControl(&Control), FHost(Host) {
  // The entry lets Present, SetFocus and Focused find this widget. A second widget for the same
  // control replaces the first one's entry.
  FHost.FWidgets[&Control] = this;
  setMouseTracking(true);
  // Only tab-stop controls take the focus from Tab; the others still take it on a click.
  setFocusPolicy(Control.TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
  // Tells Qt that paintEvent draws the widget itself, so Qt does not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setGeometry(Control.Left(), Control.Top(), Control.Width(), Control.Height());
}

TQtControlWidget::~TQtControlWidget() {
  if (FControl != nullptr) FHost.FWidgets.erase(FControl);
}

// Control pixels per widget pixel. Below a ratio of 2 this is 1. From 2 on it is r / floor(r),
// which gives each control pixel floor(r) device pixels. Example: r = 2.5 gives 1.25, so a widget
// 100 wide holds 125 control pixels of 2 device pixels each.
double TQtControlWidget::ControlScale() const {
  const double r = devicePixelRatioF();
  return r >= 2.0 ? r / std::floor(r) : 1.0;
}

QPoint TQtControlWidget::ControlPoint(const QPointF& Position) const {
  // Below 2 the scale is 1, and Qt's rounding to the nearest point is used.
  if (devicePixelRatioF() < 2.0) return Position.toPoint();
  // A widget position at this ratio may lie between whole widget pixels; the control pixel is
  // the one whose device pixels contain it.
  const double k = ControlScale();
  // Example: at r = 2.5 a widget x of 10.5 becomes floor(13.125) = 13.
  return {FloorInt(Position.x() * k), FloorInt(Position.y() * k)};
}

QSize TQtControlWidget::ControlSize() const {
  const double k = ControlScale();
  // Rounded up so the control covers the whole widget: width 101 at 1.25 gives ceil(126.25) = 127.
  return {CeilInt(width() * k), CeilInt(height() * k)};
}

void TQtControlWidget::SyncBounds() {
  if (FControl == nullptr) return;
  const QSize size = ControlSize();
  // The position stays in widget coordinates; only the size is in control pixels.
  FControl->SetBounds(x(), y(), size.width(), size.height());
}

bool TQtControlWidget::event(QEvent* e) {
  // A new screen, or a new device pixel ratio of this one, may call for another control size.
  if (e->type() == QEvent::ScreenChangeInternal) SyncBounds();
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  if (e->type() == QEvent::DevicePixelRatioChange) SyncBounds();
#endif
  // Tab and the arrow keys reach a control that asks for them instead of moving the focus.
  if (e->type() == QEvent::KeyPress && FControl != nullptr) {
    auto* k = static_cast<QKeyEvent*>(e);
    const TDialogKeys wanted = FControl->WantedDialogKeys();
    const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
    if (tab && wanted.Has(TDialogKey::dkTab)) {
      keyPressEvent(k);
      return true;
    }
  }
  return QWidget::event(e);
}

void TQtControlWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // With no control or an empty screen, the widget fills itself with the palette's window colour,
  // since Qt does not clear it.
  if (FControl == nullptr || FControl->Screen().Empty()) {
    p.fillRect(rect(), palette().window());
    return;
  }
  const TBitmap& b = FControl->Screen();
  // A QImage built on a pointer shares the bitmap's memory without copying, so it must not outlive
  // this paint.
  QImage image(reinterpret_cast<const uchar*>(b.Bits()), b.Width(), b.Height(),
               static_cast<qsizetype>(b.Width()) * 4, QImage::Format_RGB32);
  // Drawn at floor(r) device pixels per control pixel from a ratio of 2 on, nearest neighbour.
  image.setDevicePixelRatio(ControlScale());
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(0, 0, image);
}

void TQtControlWidget::resizeEvent(QResizeEvent*) { SyncBounds(); }
void TQtControlWidget::moveEvent(QMoveEvent*) {
  // Qt sends a move before the resize of the same geometry change: the control, which may
  // render on any change of its bounds, then takes the new place and size in one step.
  if (FControl != nullptr && ControlSize() == QSize(FControl->Width(), FControl->Height())) SyncBounds();
}
// Runs on every show event, not just the first one.
void TQtControlWidget::showEvent(QShowEvent*) {
  if (FControl != nullptr) FControl->CreateHandle();
}

// Shared by press, double-click and release through a pointer to member. Positions are converted
// to control pixels first.
void TQtControlWidget::Button(QMouseEvent* e, void (TCustomControl::*Dispatch)(TMouseButton, TShiftState, int, int)) {
  TMouseButton b;
  if (FControl != nullptr && ButtonOf(e->button(), b)) {
    const QPoint p = ControlPoint(e->position());
    (FControl->*Dispatch)(b, ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
  }
}
void TQtControlWidget::mousePressEvent(QMouseEvent* e) { Button(e, &TCustomControl::DispatchMouseDown); }
void TQtControlWidget::mouseDoubleClickEvent(QMouseEvent* e) { Button(e, &TCustomControl::DispatchDblClick); }
void TQtControlWidget::mouseReleaseEvent(QMouseEvent* e) { Button(e, &TCustomControl::DispatchMouseUp); }
void TQtControlWidget::mouseMoveEvent(QMouseEvent* e) {
  if (FControl == nullptr) return;
  const QPoint p = ControlPoint(e->position());
  FControl->DispatchMouseMove(ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
}
void TQtControlWidget::wheelEvent(QWheelEvent* e) {
  if (FControl == nullptr) return;
  const QPoint p = ControlPoint(e->position());
  // angleDelta().y() is in eighths of a degree, usually 120 per notch, and is passed on unscaled.
  // Horizontal wheel motion is dropped.
  FControl->DispatchMouseWheel(ShiftOf(e->modifiers(), e->buttons()), e->angleDelta().y(), p.x(), p.y());
}
void TQtControlWidget::enterEvent(QEnterEvent*) {
  if (FControl != nullptr) FControl->DispatchMouseEnter();
}
void TQtControlWidget::leaveEvent(QEvent*) {
  if (FControl != nullptr) FControl->DispatchMouseLeave();
}

// KeyDown comes first, then a KeyPress for a single character of byte 0x20 or above. Return, Tab
// and other control characters give KeyDown only. Text of several characters gives no KeyPress,
// while a lone character outside Windows-1252 arrives as '?'.
void TQtControlWidget::keyPressEvent(QKeyEvent* e) {
  if (FControl == nullptr) return;
  if (const TKey k = KeyOf(*e); k != 0) FControl->DispatchKeyDown(k, ShiftOf(e->modifiers()));
  const std::string text = FromQString(e->text());
  if (FControl != nullptr && text.size() == 1 && static_cast<unsigned char>(text[0]) >= 0x20) FControl->DispatchKeyPress(text[0]);
}
void TQtControlWidget::keyReleaseEvent(QKeyEvent* e) {
  if (FControl == nullptr) return;
  if (const TKey k = KeyOf(*e); k != 0) FControl->DispatchKeyUp(k, ShiftOf(e->modifiers()));
}
void TQtControlWidget::focusInEvent(QFocusEvent*) {
  if (FControl != nullptr) FControl->DispatchFocusGained();
}
void TQtControlWidget::focusOutEvent(QFocusEvent*) {
  if (FControl != nullptr) FControl->DispatchFocusLost();
}

// ---- TQtHost ---------------------------------------------------------------------------------

TQtHost::TQtHost() = default;

// Deletes the QTimers it owns and detaches every widget still registered. It also pops the
// override cursor if SetCursor pushed one, leaving Qt's cursor stack as it was.
TQtHost::~TQtHost() {
  for (auto& [id, t] : FTimers) delete t;
  for (auto& [c, w] : FWidgets) w->Detach();
  if (FOverride) QGuiApplication::restoreOverrideCursor();
}

// Nothing to record: a control gets a widget only when a TQtControlWidget is built for it.
void TQtHost::ControlCreated(TCustomControl&) {}

void TQtHost::ControlDestroyed(TCustomControl& Control) {
  if (auto it = FWidgets.find(&Control); it != FWidgets.end()) {
    it->second->Detach();
    // Schedules a repaint now that the widget no longer shows this control.
    it->second->update();
    FWidgets.erase(it);
  }
}

void TQtHost::Present(TCustomControl& Control) {
  // Only schedules a repaint, and paintEvent reads Screen() when it runs. Qt merges pending
  // updates, so several Presents before one paint draw once.
  if (TQtControlWidget* w = Widget(Control)) w->update();
}

void TQtHost::ProcessMessages() { QCoreApplication::processEvents(); }

// Each timer is a parentless QTimer owned through FTimers. Ids count up from 1, and an interval
// below 1 ms becomes 1.
int TQtHost::StartTimer(int IntervalMs, std::function<void()> Tick) {
  if (!Tick) return 0;
  auto* t = new QTimer();
  t->setInterval(std::max(IntervalMs, 1));
  QObject::connect(t, &QTimer::timeout, [Tick = std::move(Tick)] { Tick(); });
  t->start();
  const int id = FNextTimer++;
  FTimers[id] = t;
  return id;
}

void TQtHost::StopTimer(int Id) {
  auto it = FTimers.find(Id);
  if (it == FTimers.end()) return;
  it->second->stop();
  it->second->deleteLater();  // the timer may be the one whose tick is running
  FTimers.erase(it);
}

// Tries three sources in order: a PNG in the Qt resources under :/cursors/ (hot spot at its
// centre, QCursor's default), an image in the cursor table, then a system shape. Only the last
// returns false, but even then the id gets a cursor.
bool TQtHost::LoadCursor(TCursor Id, const std::string& Name) {
  const QPixmap image(QString::fromStdString(":/cursors/" + Name + ".png"));
  if (!image.isNull()) {
    FCursors[Id] = QCursor(image);
    return true;
  }
  if (const TCursorImage* picture = FindCursorResource(Name)) {
    FCursors[Id] = ToQCursor(*picture);
    return true;
  }
  FCursors[Id] = QCursor(StandInCursor(Name));
  return false;
}

// Uses a single application override cursor. The first cursor that is not crDefault pushes it,
// later ones replace it, and crDefault pops it. An id that was never loaded shows the arrow.
void TQtHost::SetCursor(TCursor Cursor) {
  FCursor = Cursor;
  QCursor c(Qt::ArrowCursor);
  if (Cursor == crDefault) {
    if (FOverride) QGuiApplication::restoreOverrideCursor();
    FOverride = false;
    return;
  }
  if (Cursor == crCross) c = QCursor(Qt::CrossCursor);
  else if (auto it = FCursors.find(Cursor); it != FCursors.end()) c = it->second;
  if (FOverride) {
    QGuiApplication::changeOverrideCursor(c);
  } else {
    QGuiApplication::setOverrideCursor(c);
    FOverride = true;
  }
}

void TQtHost::Beep() { QApplication::beep(); }

bool TQtHost::HasClipboardText() const {
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  return m != nullptr && m->hasText();
}
std::string TQtHost::ClipboardText() const { return FromQString(QGuiApplication::clipboard()->text()); }
void TQtHost::SetClipboardText(const std::string& Text) { QGuiApplication::clipboard()->setText(ToQString(Text)); }

void TQtHost::ShowMessage(const std::string& Text) {
  // Modal: returns only after the box is closed. It is centred on the active window, or has no
  // parent when there is none.
  QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), ToQString(Text));
}

// Asks each registered widget in turn. When the focus is on a widget that is not one of ours, the
// result is nullptr.
TCustomControl* TQtHost::Focused() const {
  for (const auto& [c, w] : FWidgets)
    if (w->hasFocus()) return w->Control();
  return nullptr;
}

void TQtHost::SetFocus(TCustomControl* Control) {
  if (Control == nullptr) {
    // Clears the focus of whichever widget holds it, ours or not.
    if (QWidget* w = QApplication::focusWidget()) w->clearFocus();
  } else if (TQtControlWidget* w = Widget(*Control)) {
    // FocusLost and FocusGained are dispatched by focusOutEvent and focusInEvent when Qt moves the
    // focus, not here.
    w->setFocus(Qt::OtherFocusReason);
  }
}

void TQtHost::SelectNext(TCustomControl* From) {
  // With nullptr, starts from whatever widget has the focus. A From without a widget, or no
  // focused widget, does nothing.
  QWidget* start = From != nullptr ? Widget(*From) : QApplication::focusWidget();
  if (start == nullptr) return;
  // Stops at the first visible, enabled widget that takes Tab focus, which may be a plain Qt
  // widget. A full circle without one leaves the focus where it was.
  for (QWidget* w = start->nextInFocusChain(); w != nullptr && w != start; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

int TQtHost::ScreenPixelsPerInch() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  // The primary screen's logical DPI rounded to the nearest integer, so 120.0 gives 120. Gives 96
  // when there is no screen.
  return s != nullptr ? static_cast<int>(s->logicalDotsPerInchY() + 0.5) : zyl::ScreenPixelsPerInch;
}

TQtControlWidget* TQtHost::Widget(const TCustomControl& Control) const {
  auto it = FWidgets.find(&Control);
  return it == FWidgets.end() ? nullptr : it->second;
}

}  // namespace zyl
