/*
 * Shows the help page in a window of the program and leaves addresses that aren't local files to
 * the system. OpenHelpPage checks that a local page can be read, then reuses the help window of
 * the current owner or makes one. Links clicked inside come back through Follow, which applies the
 * same split, and a page that can't be opened is reported in an error box.
 */
#include "ui/HelpPage.h"

#include "platform/Cp932.h"
#include "platform/UiLanguage.h"
#include "platform/gui/Dialogs.h"
#include "store/Utils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

void ShowNotOpened(const QUrl& url)
{
    const QString page = url.isLocalFile() ? url.toLocalFile() : url.toString();
    Dialogs::ShowError(Cp932::Tr("TForm1", "ヘルプ(") + Cp932::FromUnicode(page) +
                       Cp932::Tr("TForm1", ")を開けませんでした。"));
}

bool IsReadablePage(const QUrl& url)
{
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isReadable();
}

// The window the help belongs to: a modal dialog in front keeps every other window from input,
// so the help is its own then; otherwise the main window's.
QWidget* HelpOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* active = QApplication::activeWindow();
    // Climbs from a child window to the outermost one. Help asked for while the help window itself
    // is active thus finds the main window again, and with it the existing help window. With no
    // active window the result is null.
    while (active && active->parentWidget())
        active = active->parentWidget()->window();
    return active;
}

} // namespace

QUrl HelpPageUrl()
{
    const char* const page = UiLanguage::EnglishShown() ? "Help.en.html" : "Help.html";
    return QUrl::fromLocalFile(Cp932::ToUnicode(Utils::ProgramFile(page)));
}

void OpenHelpPage(const QUrl& url)
{
    if (!url.isLocalFile()) {
        if (!QDesktopServices::openUrl(url))
            ShowNotOpened(url);
        return;
    }
    if (!IsReadablePage(url)) {
        ShowNotOpened(url);
        return;
    }
    QWidget* owner = HelpOwner();
    // Only direct children are searched, so a help window that belongs to a dialog further down is
    // not taken for this owner's.
    HelpWindow* window =
        owner ? owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window)
        window = new HelpWindow(owner); // owned by `owner`, or deleted when closed
    window->Show(url);
}

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    // An owned window is merely hidden by closing, so the next request finds it again; without an
    // owner nothing else would free it.
    if (!owner)
        setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QCoreApplication::translate("HelpPage", "Lorvan ヘルプ"));
    resize(640, 560);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Links are followed here: the page's own in this window, others in the browser.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::Follow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    auto* back = new QShortcut(QKeySequence::Back, this);
    connect(back, &QShortcut::activated, browser_, &QTextBrowser::backward);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::Show(const QUrl& url)
{
    browser_->setSource(url);
    if (url.hasFragment())
        browser_->scrollToAnchor(url.fragment());
    show();
    // show does nothing for a window that is already visible, so a reused one has to be raised and
    // activated to come to the front.
    raise();
    activateWindow();
}

QUrl HelpWindow::Source() const
{
    QUrl url = browser_->source();
    return url;
}

void HelpWindow::Follow(const QUrl& link)
{
    // Relative links are resolved against the page in view: "#keys" on Help.html becomes
    // Help.html#keys, a local file, and stays in this window.
    const QUrl target = browser_->source().resolved(link);
    if (target.isLocalFile()) {
        if (IsReadablePage(target))
            Show(target);
        else
            ShowNotOpened(target);
        return;
    }
    if (!QDesktopServices::openUrl(target))
        ShowNotOpened(target);
}
