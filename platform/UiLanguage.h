// The language of the interface: Japanese, or English from the program's own translation.
#pragma once
#include <string>
#include <string_view>

class QCoreApplication;
class QTranslator;

namespace UiLanguage {

// The locale variables as the C library reads them for messages; empty for an unset one.
struct LocaleVariables {
    std::string language;   // LANGUAGE: a colon-separated list, read only under a real locale
    std::string lcAll;      // LC_ALL
    std::string lcMessages; // LC_MESSAGES
    std::string lang;       // LANG
};

LocaleVariables ProcessLocale();

// An English locale: the messages locale (LC_ALL, else LC_MESSAGES, else LANG) is neither C nor
// POSIX, and the first language of LANGUAGE, or else that locale, is English.
bool EnglishLocale(const LocaleVariables& locale);

// The stored choice ("Auto", "Japanese" or "English"; anything else counts as "Auto") decided
// against the locale.
bool EnglishChosen(std::string_view choice, bool englishLocale);

// Installs the English translation, owned by the application; null when it cannot be loaded.
QTranslator* InstallEnglish(QCoreApplication& app);

// Whether the texts now come out in English.
bool EnglishShown();

} // namespace UiLanguage
