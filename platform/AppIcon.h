// The program's icon, built into both programs from the hicolor PNGs of dist/icons.
#pragma once
#include <QIcon>

namespace AppIcon {

// The icon of Lorvan's windows, its About box and its desktop entries.
QIcon Icon();

} // namespace AppIcon
