// A window with one self-drawn control in the Qt host: click to put marks, drag to draw, right
// click to clear, turn the wheel to change the mark.
#include <QApplication>

#include "platform/qt/qthost.hpp"
#include "platform/qt/sketch.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zyl::TQtHost host;
  zyl::SetDefaultHost(&host);
  zyl::TSketch sketch;
  zyl::TQtControlWidget widget(sketch, host);
  widget.setWindowTitle("Sketch");
  widget.resize(320, 240);
  widget.show();
  const int result = QApplication::exec();
  zyl::SetDefaultHost(nullptr);
  return result;
}
