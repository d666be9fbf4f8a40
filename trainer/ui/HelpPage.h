// Opening the help page in the desktop's browser.
#pragma once
class QUrl;

// The help page in the interface's language, in the program folder.
QUrl HelpPageUrl();
// Opens the page; when no program can open it, an error box names the page and says so.
void OpenHelpPage(const QUrl& url);
