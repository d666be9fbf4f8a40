/*
 * Hands the URL to the desktop and, if that is refused, builds a CP932 message around its local
 * path.
 */
#include "ui/HelpPage.h"

#include "platform/Cp932.h"
#include "platform/gui/Dialogs.h"

#include <QDesktopServices>
#include <QUrl>

void OpenHelpPage(const QUrl& url)
{
    if (QDesktopServices::openUrl(url))
        return;
    Dialogs::ShowError(Cp932::Text("ヘルプ(") + Cp932::FromUnicode(url.toLocalFile()) +
                       Cp932::Text(")を開けませんでした。"));
}
