#include "platform/gui/Fonts.h"

#include <QFontInfo>
#include <QStringList>

namespace {

// The family the font list resolves to on this machine, found once: the first two names are
// Windows fonts that a Linux desktop seldom has, and asking the font system for a missing family
// again at every new size or weight costs more than the whole window.
const QString& ResolvedFamily()
{
    static const QString family = [] {
        QFont wanted;
        wanted.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                            QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"),
                            QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP")});
        return QFontInfo(wanted).family();
    }();
    return family;
}

} // namespace

QFont LorvanFont(int pointSize, bool bold)
{
    QFont font(ResolvedFamily());
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}
