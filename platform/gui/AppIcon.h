// The program's icon, built into both programs from the hicolor PNGs of dist/icons.
#pragma once
#include <QIcon>

class QWidget;

namespace AppIcon {

// The icon of Lorvan's windows, its About box and its desktop entries.
QIcon Icon();

// Makes Icon() the application's window icon as soon as `window` has painted for the first time.
void SetAfterFirstPaint(QWidget& window);

} // namespace AppIcon
