#include "ui/HelpPage.h"

#include "platform/Cp932.h"
#include "platform/UiLanguage.h"
#include "platform/gui/Dialogs.h"
#include "store/Utils.h"

#include <QDesktopServices>
#include <QUrl>

QUrl HelpPageUrl()
{
    const char* const page = UiLanguage::EnglishShown() ? "Help.en.html" : "Help.html";
    return QUrl::fromLocalFile(Cp932::ToUnicode(Utils::ProgramFile(page)));
}

void OpenHelpPage(const QUrl& url)
{
    if (QDesktopServices::openUrl(url))
        return;
    Dialogs::ShowError(Cp932::Tr("TForm1", "ヘルプ(") + Cp932::FromUnicode(url.toLocalFile()) +
                       Cp932::Tr("TForm1", ")を開けませんでした。"));
}
