#include "platform/AppIcon.h"

#include <QString>

namespace AppIcon {

QIcon Icon()
{
    // Files are only decoded when a size is asked for; the window manager takes these.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/lorvan.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace AppIcon
