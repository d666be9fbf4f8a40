// Opening the help page in the desktop's browser.
#pragma once
class QUrl;

// Opens the page; when no program can open it, an error box names the page and says so.
void OpenHelpPage(const QUrl& url);
