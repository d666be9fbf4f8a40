// F1 shows the help inside the program, at the page and place asked for, whether or not the
// desktop has a program to open pages with; links to other places go to the desktop.
#include "FormFixture.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "ui/HelpPage.h"
#include "ui/Setting.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's page opener (xdg-open): records what it was asked to open.
class DesktopOpener : public QObject {
    Q_OBJECT
public:
    DesktopOpener()
    {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~DesktopOpener() override
    {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    std::vector<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.push_back(url); }
};

class HelpWindowTest : public ::testing::Test {
protected:
    HelpWindowTest() : f({{S("あ"), "a"}}, {{S("一"), {S("あ")}}})
    {
        f.folder.Write("Help.html",
                       TextFile::ReadBytes(std::string(LORVAN_SOURCE_DATA) + "/Help.html"));
    }
    HelpWindow* Shown(QWidget* owner) const
    {
        auto* help = owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
        return help && help->isVisible() ? help : nullptr;
    }
    QUrl Page(const char* fragment = nullptr) const
    {
        QUrl page = QUrl::fromLocalFile(Cp932::ToUnicode(f.folder.File("Help.html")));
        if (fragment)
            page.setFragment(QString::fromLatin1(fragment));
        return page;
    }

    FormFixture f;
    DesktopOpener desktop;
};

TEST_F(HelpWindowTest, F1InTheMainWindowShowsTheHelpPageInTheProgram)
{
    ASSERT_TRUE(f.Show());
    QTest::keyClick(&f.Form(), Qt::Key_F1);
    HelpWindow* help = Shown(&f.Form());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Source(), Page());
    EXPECT_NE(help->Browser()->toPlainText().indexOf(QStringLiteral("オプション")), -1);
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(f.boxes.boxes.empty());

    // F1 again uses the same window.
    help->close();
    f.Form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.Form()));
    QTest::keyClick(&f.Form(), Qt::Key_F1);
    EXPECT_EQ(Shown(&f.Form()), help);
    EXPECT_EQ(f.Form().findChildren<HelpWindow*>().size(), 1);
}

TEST_F(HelpWindowTest, F1InTheOptionsShowsThePlaceOfThePageShown)
{
    // Modal, as the options menu item shows it: the help is the dialog's, so it takes input.
    TfrmSetting d(&f.Form(), f.Form().InHand());
    d.setWindowModality(Qt::ApplicationModal);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.PageControl1->setCurrentWidget(d.TabSheet2);
    QTest::keyClick(d.ckCharDist, Qt::Key_F1);
    HelpWindow* help = Shown(&d);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Source(), Page("options"));
    // Scrolled to the place: the options are far down the page.
    EXPECT_GT(help->Browser()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(f.boxes.boxes.empty());
}

TEST_F(HelpWindowTest, ThePagesOwnLinksStayInTheWindowOthersGoToTheDesktop)
{
    OpenHelpPage(Page());
    HelpWindow* help = f.Form().findChild<HelpWindow*>();
    if (!help)
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((help = qobject_cast<HelpWindow*>(w)))
                break;
    ASSERT_NE(help, nullptr);
    emit help->Browser()->anchorClicked(QUrl(QStringLiteral("#records")));
    EXPECT_EQ(help->Source(), Page("records"));
    EXPECT_TRUE(desktop.opened.empty());

    const QUrl outside(QStringLiteral("http://www.edrdg.org/edrdg/licence.html"));
    emit help->Browser()->anchorClicked(outside);
    EXPECT_EQ(desktop.opened, std::vector<QUrl>{outside});
    EXPECT_EQ(help->Source(), Page("records"));
    EXPECT_TRUE(f.boxes.boxes.empty());
    help->close();
}

TEST_F(HelpWindowTest, AMissingPageIsNamedInAnErrorBox)
{
    ASSERT_TRUE(f.Show());
    f.folder.Write("Help.html", "");
    QFile::remove(Q(f.folder.File("Help.html")));
    QTest::keyClick(&f.Form(), Qt::Key_F1);
    EXPECT_EQ(Shown(&f.Form()), nullptr);
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Error);
    EXPECT_EQ(f.boxes.boxes[0].text,
              "ヘルプ(" + U8(f.folder.File("Help.html")) + ")を開けませんでした。");
    EXPECT_TRUE(desktop.opened.empty());
}

} // namespace

#include "test_help_window.moc"
