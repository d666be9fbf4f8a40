// The English interface reads as English: plural forms by number, the space bar's name the same
// in every window, menu items without Japanese accelerator marks, kana keys named as kana.
#include "FormFixture.h"
#include "TextWalk.h"

#include "core/Course.h"
#include "platform/TextFile.h"
#include "store/Records.h"
#include "store/Utils.h"
#include "ui/CourseMenu.h"
#include "ui/Panel.h"
#include "ui/RecordsCharts.h"
#include "ui/RecordsWindow.h"
#include "ui/Setting.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

// Checks the wording of the English interface where a plain translation could go wrong: plurals,
// key names, accelerator marks and longer messages. EnglishTexts installs the language and then
// builds the form, and its tests read texts from that form, its menus or a records window opened
// over it. Some first set globals such as RecordSave or QuestTitle, which must be in place before
// the window or command that depends on them. The two tests outside the fixture keep the same
// order by hand.
std::string Utf8(const QString& text) { return text.toStdString(); }

class EnglishTexts : public ::testing::Test {
protected:
    EnglishTexts()
        : f({{S("あ"), "a"}, {S("し"), "si", "shi"}, {S("か"), "ka"}},
            {{"Basics", {S("あし")}}, {"Words", {S("しか")}}},
            {{S("し"), "\xBC"}, {S("か"), "\xB6"}})
    {
        f.boxes.Clear();
    }
    // Two runs of Basics and one of Words.
    void WriteLog()
    {
        // The rates follow from the last two columns, seconds and keystrokes: 150 in 60 s is 150 a
        // minute, 90 in 60 s is 90, and 250 in 65 s is 230.76, shown as 230.7, so the figure is
        // cut and not rounded. The runs fall on three different days, which the check of the
        // chart's labels needs.
        const QDateTime morning(QDate(2026, 12, 16), QTime(5, 25, 3));
        const QLocale c = QLocale::c();
        f.folder.Write("Lorvan.csv",
                       RecordLogHeader() + "\r\n" + RecordTimeText(morning.addDays(-3), c) +
                           "\tBasics\t10\t60\t150\r\n" + RecordTimeText(morning.addDays(-2), c) +
                           "\tWords\t0\t60\t90\r\n" + RecordTimeText(morning, c) +
                           "\tBasics\t5\t65\t250\r\n");
    }

    // Declared before f so that it is built first and destroyed last.
    EnglishInterface english; // before the window, as at start-up
    FormFixture f;
};

TEST_F(EnglishTexts, TheRunCountsOfTheRecordsWindowTakeTheirNumbersPluralForm)
{
    ASSERT_TRUE(english.Installed());
    RecordSave = true;
    WriteLog();
    // With no question title set, the window is expected to open on all runs together, and the two
    // key presses below then step through the titles one by one.
    QuestTitle.clear();
    TfrmRecords w(&f.Form());
    EXPECT_EQ(Utf8(w.LabelSummary->text()), "3 runs, best 230.7 keys/min");
    w.cbQuest->setFocus();
    QTest::keyClick(w.cbQuest, Qt::Key_Down); // Basics
    EXPECT_EQ(Utf8(w.LabelSummary->text()), "2 runs, best 230.7 keys/min");
    QTest::keyClick(w.cbQuest, Qt::Key_Down); // Words
    EXPECT_EQ(Utf8(w.LabelSummary->text()), "1 run, best 90 keys/min");
    // The chart's points by day: one run on each of these days.
    ASSERT_FALSE(w.ChartSpeed->Runs().empty());
    // Each point stands for a single run, so a label with " runs" would mean the plural was used
    // for one. The check before the loop keeps an empty chart from passing.
    for (const auto& run : w.ChartSpeed->Runs())
        EXPECT_EQ(Utf8(run.label).find(" runs"), std::string::npos) << Utf8(run.label);
}

TEST_F(EnglishTexts, TheSpaceBarIsSpaceOnEveryKeyboard)
{
    ASSERT_TRUE(english.Installed());
    // Index 49 is the same key in the main window's panels and in the records window's heat map,
    // so both captions can be compared with one word.
    EXPECT_EQ(Utf8(f.Form().PanArray[49]->text()), "Space");
    TfrmRecords w(&f.Form());
    EXPECT_EQ(Utf8(w.HeatMap->KeyAt(49).caption), "Space");
}

TEST_F(EnglishTexts, MenuItemsCarryNoJapaneseAcceleratorMark)
{
    ASSERT_TRUE(english.Installed());
    EXPECT_EQ(Utf8(f.Form().mnuFrontQuest->text()), "&Previous question");
    // The shortcut is separate from the accelerator letter in the text, so rewording the item must
    // leave it alone.
    EXPECT_EQ(f.Form().mnuFrontQuest->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    // No item of the menus keeps a Japanese-style "(&X)" mark after its words (a digit in
    // parentheses, as the timed tests have, reads as English).
    std::vector<QMenu*> menus;
    for (QAction* top : f.Form().menuBar()->actions())
        if (top->menu())
            menus.push_back(top->menu());
    // Covers the direct items of each top-level menu; items inside submenus are not visited. The
    // pattern wants a letter after the ampersand, so "(&B)" is caught and "(1)" is not.
    for (QMenu* menu : menus)
        for (QAction* item : menu->actions())
            EXPECT_FALSE(
                item->text().contains(QRegularExpression(QStringLiteral("\\(&[A-Za-z]\\)"))))
                << Utf8(item->text());
}

TEST_F(EnglishTexts, TheKanaTracksNewKeysAreNamedAsTheStageNamesThem)
{
    ASSERT_TRUE(english.Installed());
    // Each action of the track menu opens a stage's submenu, whose first action is its first
    // lesson. Index 0 is thus the first stage and index 9 below the tenth.
    QMenu* kana = f.Form().CourseLessons()->TrackMenu(InputMode::Kana);
    EXPECT_EQ(Utf8(kana->actions()[0]->menu()->actions()[0]->text()),
              "Lesson 1 (new keys: い う か し ん)");
    EXPECT_EQ(Utf8(kana->actions()[0]->menu()->title()).rfind("1. い う か し ん", 0), 0u);
    // The signs' stage names its keys as the keyboard shows them.
    EXPECT_EQ(Utf8(kana->actions()[9]->menu()->actions()[0]->text()),
              "Lesson 1 (new keys: 、 。 「 」 ・ を)");
}

TEST_F(EnglishTexts, TheWeakKeyMessageSaysPlainlyWhatItNeeds)
{
    ASSERT_TRUE(english.Installed());
    // Saving has to be off before the command is triggered, as that is the state the message
    // describes.
    RecordSave = false;
    f.Form().mnuWeakDrill->trigger();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].text,
              "Weak-key practice works from the misses of each key, which are counted only while "
              "practice records are saved.\r\n\r\nPractice records are set not to be saved. Save "
              "them from now on?");
}

} // namespace

namespace {

TEST(EnglishSecondStart, TheWarningSaysThatASecondWindowOpens)
{
    EnglishInterface english;
    ASSERT_TRUE(english.Installed());
    // Stays alive while the second form is built, which is what makes that one a second window.
    // Its own boxes are cleared first, so the single box counted afterwards comes from the second
    // form.
    FormFixture first({}, {});
    first.boxes.Clear();
    TForm1 second;
    ASSERT_EQ(first.boxes.boxes.size(), 1u);
    EXPECT_EQ(first.boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
    EXPECT_EQ(first.boxes.boxes[0].text, "Lorvan is already running.\r\nA second window opens.");
}

} // namespace

namespace {

TEST(EnglishImeToolbarOption, ItsTooltipAndTheHelpSayItChangesNothingVisible)
{
    EnglishInterface english;
    ASSERT_TRUE(english.Installed());
    FormFixture f({{S("あ"), "a"}}, {{"One", {S("あ")}}});
    TfrmSetting d(&f.Form(), f.Form().InHand());
    // One string serves both checks, so the tooltip and the help page cannot drift apart in this
    // wording.
    const std::string says = "on Linux it changes nothing you can see.";
    EXPECT_NE(d.ckImeView->toolTip().toStdString().find(says), std::string::npos)
        << d.ckImeView->toolTip().toStdString();
    QString help = QString::fromUtf8(
        TextFile::ReadBytes(std::string(LORVAN_SOURCE_DATA) + "/Help.en.html").c_str());
    // The page's source may break the sentence over several lines. Folding each run of white space
    // into one space lets the search match wherever the lines end.
    help.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    const qsizetype row = help.indexOf(QStringLiteral("<td>Show IME toolbar"));
    ASSERT_NE(row, -1);
    // Cuts out just this option's table row, up to its closing tag, so the same sentence elsewhere
    // on the page cannot satisfy the check.
    const QString item = help.mid(row, help.indexOf(QStringLiteral("</tr>"), row) - row);
    EXPECT_TRUE(item.contains(QString::fromStdString(says))) << item.toStdString();
}

} // namespace
