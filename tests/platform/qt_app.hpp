// The QApplication of a Qt test executable, on the offscreen platform unless one is set.
#pragma once

#include <QApplication>

namespace zyl {

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "zyl_qt_test";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");  // never a display
  static QApplication* app = new QApplication(argc, argv);  // lives until the process ends
  return *app;
}

}  // namespace zyl
