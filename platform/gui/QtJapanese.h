// Qt's own texts (file dialog, edit-box context menus, standard buttons) in Japanese, from the
// distribution's Qt translations (Debian: qt6-translations-l10n).
#pragma once

class QCoreApplication;
class QTranslator;

namespace QtJapanese {

// Installs the Japanese catalogue of Qt's base module, owned by the application; null when it is
// not installed. Only the one catalogue is read, so start-up stays quick.
QTranslator* Install(QCoreApplication& app);

} // namespace QtJapanese
