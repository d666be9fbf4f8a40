/*
 * Builds a font from Japanese proportional families listed in order of preference; Qt falls to the
 * next when one is missing.
 */
#include "platform/Fonts.h"

#include <QStringList>

QFont LorvanFont(int pointSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"),
                      QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}
