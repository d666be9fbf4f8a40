/*
 * Only the exact legend "Spase" is looked up in the translations; every other caption is shown as
 * its UTF-8 text.
 */
#include "ui/KeyCaption.h"

#include <QCoreApplication>

QString ShownKeyCaption(const char* caption)
{
    const QString face = QString::fromUtf8(caption);
    return face == QLatin1String("Spase") ? QCoreApplication::translate("TForm1", "Spase") : face;
}

QString ShownKeyCaption(const Utils::KeyInfo& key, Utils::KeyLayout layout)
{
    return ShownKeyCaption(Utils::FaceOf(key, layout).caption);
}
