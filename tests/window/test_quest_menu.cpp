// The question menu of a long list: its items come when the menu opens, and they behave as the
// items of a short list do (the first checked at start, a click loads and checks its question).
#include "FormFixture.h"

#include "Utils.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

constexpr size_t Entries = TForm1::QuestItemsBuiltAtOnce * 3;

std::string TitleOf(size_t n) { return S("問題") + std::to_string(n); }

// The list: every entry its own title; entries 0 and 1 have questions of their own lines.
void WriteLongList(const TempProgramFolder& folder)
{
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + folder.Path() + "\r\n");
    folder.Write("Env/rKeyMap.dat", "a\ta\r\n");
    folder.Write("Env/kKeyMap.dat", "");
    folder.Write("Quest/first.txt", "a\r\n");
    folder.Write("Quest/other.txt", "aa\r\naaa\r\n");
    std::string list;
    for (size_t n = 0; n < Entries; ++n)
        list += TitleOf(n) + "\t" + folder.File(n == 0 ? "Quest/first.txt" : "Quest/other.txt") +
                "\r\n";
    folder.Write("Env/QList.dat", list);
}

// Opens the menu as a click on its parent item does, and closes it again.
QList<QAction*> OpenMenu(QMenu* menu)
{
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    const QList<QAction*> items = menu->actions();
    menu->hide();
    QApplication::processEvents();
    return items;
}

std::vector<size_t> Checked(const QList<QAction*>& items)
{
    std::vector<size_t> checked;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            checked.push_back(static_cast<size_t>(i));
    return checked;
}

} // namespace

TEST(QuestMenu, ALongListGetsItsItemsWhenTheMenuOpensAndTheyWorkAsUsual)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    WriteLongList(folder);
    TForm1 form;
    EXPECT_EQ(QuestTitle, TitleOf(0));
    EXPECT_EQ(QuestLines, std::vector<std::string>{"a"});
    EXPECT_LE(form.mnuQuestList->actions().size(), 1) << "no items before the menu opens";

    QList<QAction*> items = OpenMenu(form.mnuQuestList);
    ASSERT_EQ(static_cast<size_t>(items.size()), Entries);
    EXPECT_EQ(items[0]->text(), Q(TitleOf(0)));
    EXPECT_EQ(items[Entries - 1]->text(), Q(TitleOf(Entries - 1)));
    EXPECT_EQ(Checked(items), std::vector<size_t>{0});
    for (QAction* item : {items[1], items[Entries - 1]})
        EXPECT_TRUE(item->isCheckable());

    // Choosing an item far down loads its question and moves the check mark.
    const size_t chosen = Entries - 2;
    items[static_cast<qsizetype>(chosen)]->trigger();
    EXPECT_EQ(QuestTitle, TitleOf(chosen));
    EXPECT_EQ(QuestLines, (std::vector<std::string>{"aa", "aaa"}));
    items = OpenMenu(form.mnuQuestList);
    ASSERT_EQ(static_cast<size_t>(items.size()), Entries) << "built once";
    EXPECT_EQ(Checked(items), std::vector<size_t>{chosen});
}

TEST(QuestMenu, AListLoadedAgainStartsFromItsFirstItem)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    WriteLongList(folder);
    TForm1 form;
    OpenMenu(form.mnuQuestList)[5]->trigger();
    ASSERT_EQ(QuestTitle, TitleOf(5));

    // The options dialog loads the list anew (here: the same list) and rebuilds the menu.
    LoadQuestList();
    form.UpdateQuestMenu();
    EXPECT_EQ(QuestTitle, TitleOf(0));
    const QList<QAction*> items = OpenMenu(form.mnuQuestList);
    ASSERT_EQ(static_cast<size_t>(items.size()), Entries);
    EXPECT_EQ(Checked(items), std::vector<size_t>{0});
}
