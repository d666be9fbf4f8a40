/*
 * Settles whether the interface appears in English and loads the translation that makes it so.
 * ProcessLocale takes a snapshot of the environment, EnglishLocale judges that snapshot, and
 * EnglishChosen lets a stored choice override the verdict. Both judging functions depend on their
 * arguments alone.
 */
#include "platform/UiLanguage.h"

#include <QCoreApplication>
#include <QTranslator>
#include <cstdlib>

namespace UiLanguage {

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool IsEnglish(std::string_view name)
{
    // "en", "en_US.UTF-8" and "en.UTF-8" pass, while "eng" fails because its third character is no
    // separator.
    return name.size() >= 2 && name.substr(0, 2) == "en" &&
           (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
}

} // namespace

LocaleVariables ProcessLocale()
{
    return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

bool EnglishLocale(const LocaleVariables& locale)
{
    const std::string& messages = !locale.lcAll.empty()        ? locale.lcAll
                                  : !locale.lcMessages.empty() ? locale.lcMessages
                                                               : locale.lang;
    // The C library ignores LANGUAGE under the C locale, and so does the program.
    if (messages.empty() || messages == "C" || messages.rfind("C.", 0) == 0 || messages == "POSIX")
        return false;
    // Without a colon, find gives npos and the whole text is taken. "de:en" yields "de", so
    // English further down the list does not count.
    const std::string_view first =
        std::string_view(locale.language).substr(0, locale.language.find(':'));
    return first.empty() ? IsEnglish(messages) : IsEnglish(first);
}

bool EnglishChosen(std::string_view choice, bool englishLocale)
{
    if (choice == "English")
        return true;
    if (choice == "Japanese")
        return false;
    return englishLocale;
}

QTranslator* InstallEnglish(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/i18n/lorvan_en.qm")) ||
        !QCoreApplication::installTranslator(translator)) {
        // The application is already the parent, so a translator that failed would otherwise stay
        // allocated until the application goes.
        delete translator;
        return nullptr;
    }
    return translator;
}

bool EnglishShown()
{
    // The one text whose translation names the language.
    return QCoreApplication::translate("UiLanguage", "ja") == QLatin1String("en");
}

} // namespace UiLanguage
