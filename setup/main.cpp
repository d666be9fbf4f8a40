// SetLorvan, which puts the shortcuts to Lorvan and its questions on the user's desktop.
#include "Unit1.h"

#include "platform/UiLanguage.h"
#include "platform/gui/AppIcon.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/QtJapanese.h"

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    Dialogs::SetApplicationTitle("SetLorvan");
    // SetLorvan cannot tell which data folder holds the user's settings: it follows the locale.
    if (UiLanguage::EnglishLocale(UiLanguage::ProcessLocale()))
        UiLanguage::InstallEnglish(app);
    else
        QtJapanese::Install(app);
    QApplication::setWindowIcon(AppIcon::Icon());
    SetLorvan::TForm1 form;
    form.show();
    return QApplication::exec();
}
