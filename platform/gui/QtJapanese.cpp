/*
 * Loads Qt's Japanese catalogue from Qt's own translations folder and installs it in the
 * application.
 */
#include "platform/gui/QtJapanese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace QtJapanese {

QTranslator* Install(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Otherwise the unused object would live on as the application's child.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace QtJapanese
