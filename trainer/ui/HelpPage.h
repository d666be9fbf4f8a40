// The help page, shown in a window of the program's own.
#pragma once
#include <QWidget>

class QTextBrowser;
class QUrl;

// The help page in the interface's language, in the program folder.
QUrl HelpPageUrl();
// Shows the page (and its anchor) in the help window, which works without a browser; a page
// elsewhere goes to the desktop's browser. When neither can open it, an error box names the page.
void OpenHelpPage(const QUrl& url);

// A window over the help pages: their own links (and anchors) open in it, links to other places
// in the desktop's browser. One per window it belongs to, used again by the next F1.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* owner);
    void Show(const QUrl& url);
    QUrl Source() const;
    QTextBrowser* Browser() const { return browser_; }

private:
    void Follow(const QUrl& link);
    QTextBrowser* browser_;
};
