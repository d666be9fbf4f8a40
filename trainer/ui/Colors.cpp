// The colours that follow the theme.
#include "ui/Colors.h"

#include <QApplication>
#include <QPalette>

namespace Colors {
QColor WindowText() { return QApplication::palette().color(QPalette::WindowText); }
QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }
} // namespace Colors
