// The question menu of a long list: a scrolling list in the submenu instead of one item per
// question. A user opens it, moves, clicks and chooses with the keys as in the menu of a short
// list, and sees the same titles, check marks and look.
#include "FormFixture.h"
#include "ui/ProblemBoxes.h"

#include "store/Utils.h"
#include "ui/MenuStyle.h"
#include "ui/QuestMenuModel.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

constexpr size_t Entries = TForm1::QuestMenuItemsMax * 3;

// Rows of the list with something to see: markup and "&" shown as written, an empty title, two
// entries of one title, an entry whose file is missing; every other entry has a title of its own.
constexpr size_t MarkupRow = 1;
constexpr size_t EmptyRow = 2;
constexpr size_t SameTitleRows[] = {3, 6};
constexpr size_t MissingFileRow = 4;

std::string TitleOf(size_t n)
{
    if (n == MarkupRow)
        return "<b>R&D</b> &amp;";
    if (n == EmptyRow)
        return "";
    if (n == SameTitleRows[0] || n == SameTitleRows[1])
        return S("同じ題");
    return S("問題") + std::to_string(n);
}

struct LongList {
    explicit LongList(size_t entries = Entries)
    {
        folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + folder.Path() + "\r\n");
        folder.Write("Env/rKeyMap.dat", "a\ta\r\n");
        folder.Write("Env/kKeyMap.dat", "");
        folder.Write("Quest/first.txt", "a\r\n");
        folder.Write("Quest/other.txt", "aa\r\naaa\r\n");
        folder.Write("Quest/same.txt", "aaaa\r\n");
        std::string list;
        for (size_t n = 0; n < entries; ++n)
            list += TitleOf(n) + "\t" + PathOf(n) + "\r\n";
        folder.Write("Env/QList.dat", list);
        form = std::make_unique<TForm1>();
    }

    std::string PathOf(size_t n) const
    {
        if (n == 0)
            return folder.File("Quest/first.txt");
        if (n == MissingFileRow)
            return folder.File("Quest/missing.txt");
        if (n == SameTitleRows[0])
            return folder.File("Quest/same.txt");
        return folder.File("Quest/other.txt");
    }

    bool Show()
    {
        form->show();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }

    // Alt+Q opens the question menu, L its submenu of questions.
    void OpenByKeys()
    {
        QTest::keyClick(form.get(), Qt::Key_Q, Qt::AltModifier);
        auto* quest = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(quest, nullptr) << "Alt+Q opens the question menu";
        ASSERT_EQ(quest, form->mnuQuestList->parentWidget());
        QTest::keyClick(quest, Qt::Key_L);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->mnuQuestList));
    }

    QListView* List() const { return form->mnuQuestList->findChild<QListView*>(); }

    QRect RowRect(size_t row) const
    {
        QListView* list = List();
        const QModelIndex index = list->model()->index(static_cast<int>(row), 0);
        list->scrollTo(index); // as the wheel or the scroll bar brings it into sight
        return list->visualRect(index);
    }

    void ClickRow(size_t row) const
    {
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowRect(row).center());
    }

    std::vector<size_t> CheckedRows() const
    {
        std::vector<size_t> checked;
        const QAbstractItemModel* rows = List()->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked)
                checked.push_back(static_cast<size_t>(row));
        return checked;
    }

    int CurrentRow() const { return List()->currentIndex().row(); }

    TempProgramFolder folder;
    BoxRecorder boxes;
    std::unique_ptr<TForm1> form;
};

// The look of one item of a real menu in the program's menu style and font, for comparison.
QImage MenuItemImage(const QMenu& like, const QString& title, bool checked, bool highlighted)
{
    QMenu menu;
    CheckMarkOnlyStyle style;
    menu.setStyle(&style);
    menu.setFont(like.font());
    QAction* item = menu.addAction(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    item->setCheckable(true);
    item->setChecked(checked);
    menu.popup(QPoint(0, 0));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
    if (highlighted)
        menu.setActiveAction(item);
    const QImage image = menu.grab(menu.actionGeometry(item)).toImage();

    menu.hide();
    return image;
}

// Where the inside of a row first differs from the inside of a menu item (their edges are where
// the menu's frame and the highlight's outline fall), "same" when nowhere.
std::string Difference(const QImage& row, const QImage& item)
{
    if (row.height() != item.height())
        return "heights " + std::to_string(row.height()) + " and " + std::to_string(item.height());
    const int width = std::min(row.width(), item.width()) - 1;
    for (int y = 1; y < row.height() - 1; ++y)
        for (int x = 1; x < width; ++x)
            if (row.pixel(x, y) != item.pixel(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       QColor(row.pixel(x, y)).name().toStdString() + " instead of " +
                       QColor(item.pixel(x, y)).name().toStdString();
    return "same";
}

QImage RowImage(const LongList& l, size_t row)
{
    QMenu* menu = l.form->mnuQuestList;
    const QRect rect = l.RowRect(row);

    return menu->grab(QRect(l.List()->viewport()->mapTo(menu, rect.topLeft()), rect.size()))
        .toImage();
}

} // namespace

TEST(QuestMenu, ALongListOpensFromTheKeysAsAListOfEveryTitleShownAsWritten)
{
    LongList l;
    ASSERT_TRUE(l.Show());
    EXPECT_EQ(QuestTitle, TitleOf(0));
    EXPECT_EQ(QuestLines, std::vector<std::string>{"a"});
    l.OpenByKeys();

    QListView* list = l.List();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->hasFocus()) << "the keys go to the list";
    EXPECT_EQ(l.CurrentRow(), 0) << "opened from the keys, the first row is highlighted";
    ASSERT_EQ(static_cast<size_t>(list->model()->rowCount()), Entries);
    for (size_t row : {size_t{0}, MarkupRow, EmptyRow, SameTitleRows[1], Entries - 1})
        EXPECT_EQ(list->model()->index(static_cast<int>(row), 0).data().toString(), Q(TitleOf(row)))
            << row;
    EXPECT_EQ(l.CheckedRows(), std::vector<size_t>{0}) << "after loading, the first alone";

    // The popup fits the screen and scrolls.
    const QRect screen = l.form->mnuQuestList->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(l.form->mnuQuestList->geometry()))
        << "menu " << l.form->mnuQuestList->geometry().height() << " high";
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_GT(list->height() / l.RowRect(0).height(), 10) << "rows to the height of the screen";
}

// Each row looks as the menu item of its title would: check mark, highlight, font, height, and the
// text as written (no markup, no "&" taken as a key mark).
TEST(QuestMenu, RowsLookLikeTheItemsOfTheMenu)
{
    LongList l;
    ASSERT_TRUE(l.Show());
    l.OpenByKeys();
    struct Case {
        size_t row;
        bool checked;
        bool highlighted;
    };
    for (const Case c :
         {Case{0, true, true}, Case{0, true, false}, Case{7, false, false}, Case{7, false, true},
          Case{EmptyRow, false, false}, Case{MarkupRow, false, true}}) {
        SCOPED_TRACE(c.row);
        if (c.highlighted)
            QTest::mouseMove(l.List()->viewport(), l.RowRect(c.row).center());
        else
            QTest::mouseMove(l.List()->viewport(), l.RowRect(c.row == 0 ? 7 : 0).center());
        EXPECT_EQ(l.CurrentRow() == static_cast<int>(c.row), c.highlighted) << "hover highlights";
        const QImage row = RowImage(l, c.row);
        const QImage item =
            MenuItemImage(*l.form->mnuQuestList, Q(TitleOf(c.row)), c.checked, c.highlighted);
        EXPECT_EQ(Difference(row, item), "same");
    }
}

struct ClickCase {
    const char* name;
    size_t row;
    std::vector<std::string> lines; // the question lines afterwards
    std::vector<size_t> checked;
    bool missingFileWarned;
};

class ClickedRow : public ::testing::TestWithParam<ClickCase> {};

// A click on a row chooses its question as a click on a menu item does, and the menu closes.
TEST_P(ClickedRow, ChoosesItsQuestionAndClosesTheMenu)
{
    const ClickCase& c = GetParam();
    LongList l;
    ASSERT_TRUE(l.Show());
    l.OpenByKeys();
    l.ClickRow(c.row);

    EXPECT_FALSE(l.form->mnuQuestList->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "every menu closed";
    EXPECT_EQ(QuestTitle, TitleOf(c.row));
    EXPECT_EQ(QuestLines, c.lines);
    EXPECT_EQ(l.form->StatusBar1->text().toStdString().rfind(U8(TitleOf(c.row)), 0), 0u)
        << l.form->StatusBar1->text().toStdString();
    EXPECT_EQ(l.CheckedRows(), c.checked);
    if (c.missingFileWarned) {
        ASSERT_EQ(l.boxes.boxes.size(), 1u);
        EXPECT_EQ(l.boxes.boxes[0].text,
                  "問題ファイル(" + U8(l.PathOf(MissingFileRow)) + ")がありません");
    } else {
        EXPECT_TRUE(l.boxes.boxes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    QuestMenu, ClickedRow,
    ::testing::Values(
        ClickCase{"FarDown", Entries - 2, {"aa", "aaa"}, {Entries - 2}, false},
        ClickCase{"MarkupTitle", MarkupRow, {"aa", "aaa"}, {MarkupRow}, false},
        ClickCase{"EmptyTitle", EmptyRow, {"aa", "aaa"}, {EmptyRow}, false},
        // The first entry of the title is loaded, and both rows of the title are checked.
        ClickCase{"SecondOfOneTitle",
                  SameTitleRows[1],
                  {"aaaa"},
                  {SameTitleRows[0], SameTitleRows[1]},
                  false},
        // The title and mark move on; the lines stay those of the question before.
        ClickCase{"MissingFile", MissingFileRow, {"a"}, {MissingFileRow}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The keys of a menu: arrows and page keys move, Enter chooses, Esc and Left close the submenu
// alone (the question menu stays open, a run goes on).
TEST(QuestMenu, TheKeysMoveChooseAndCloseAsInAMenu)
{
    LongList l;
    ASSERT_TRUE(l.Show());
    l.form->mnuStartClick();
    ASSERT_TRUE(l.form->Engine().Playing());

    for (const Qt::Key close : {Qt::Key_Escape, Qt::Key_Left}) {
        l.OpenByKeys();
        QMenu* quest = qobject_cast<QMenu*>(l.form->mnuQuestList->parentWidget());
        QTest::keyClick(l.List(), close);
        EXPECT_FALSE(l.form->mnuQuestList->isVisible()) << close;
        ASSERT_NE(quest, nullptr);
        EXPECT_TRUE(quest->isVisible()) << "the question menu stays open";
        EXPECT_EQ(quest->activeAction(), l.form->mnuQuestList->menuAction());
        EXPECT_TRUE(l.form->Engine().Playing()) << "the run goes on";
        EXPECT_EQ(QuestTitle, TitleOf(0));
        QTest::keyClick(quest, Qt::Key_Escape);
        QTest::keyClick(l.form->menuBar(), Qt::Key_Escape);
    }

    l.OpenByKeys();
    QTest::keyClick(l.List(), Qt::Key_Down);
    QTest::keyClick(l.List(), Qt::Key_Down);
    EXPECT_EQ(l.CurrentRow(), 2);
    QTest::keyClick(l.List(), Qt::Key_PageDown);
    const int page = l.CurrentRow();
    EXPECT_GT(page, 10) << "a page of rows";
    QTest::keyClick(l.List(), Qt::Key_End);
    EXPECT_EQ(l.CurrentRow(), static_cast<int>(Entries - 1));
    QTest::keyClick(l.List(), Qt::Key_Home);
    EXPECT_EQ(l.CurrentRow(), 0);
    for (int n = 0; n < page; ++n)
        QTest::keyClick(l.List(), Qt::Key_Down);
    QTest::keyClick(l.List(), Qt::Key_Return);
    EXPECT_FALSE(l.form->mnuQuestList->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(l.form->Engine().Playing()) << "a choice stops the run";
    EXPECT_EQ(QuestTitle, TitleOf(static_cast<size_t>(page)));
    EXPECT_EQ(QuestLines, (std::vector<std::string>{"aa", "aaa"}));
    EXPECT_EQ(l.CheckedRows(), std::vector<size_t>{static_cast<size_t>(page)});
}

// The list loaded anew (as when the options dialog closes) starts again from its first entry.
TEST(QuestMenu, AListLoadedAgainStartsFromItsFirstRow)
{
    LongList l;
    ASSERT_TRUE(l.Show());
    l.OpenByKeys();
    l.ClickRow(SameTitleRows[0]);
    ASSERT_EQ(l.CheckedRows(), (std::vector<size_t>{SameTitleRows[0], SameTitleRows[1]}));

    ShowProblems(LoadQuestList());
    l.form->UpdateQuestMenu();
    EXPECT_EQ(QuestTitle, TitleOf(0));
    l.OpenByKeys();
    EXPECT_EQ(l.CheckedRows(), std::vector<size_t>{0});
    EXPECT_EQ(l.CurrentRow(), 0);
}

// Up to the longest list a menu of items holds, the menu has one item per question; one more
// entry, and it has the list.
TEST(QuestMenu, TheListTakesOverAfterTheLongestMenuOfItems)
{
    for (const size_t entries : {TForm1::QuestMenuItemsMax, TForm1::QuestMenuItemsMax + 1}) {
        SCOPED_TRACE(entries);
        LongList l(entries);
        const QList<QAction*> items = l.form->mnuQuestList->actions();
        const bool itemPerQuestion = entries <= TForm1::QuestMenuItemsMax;
        if (itemPerQuestion) {
            ASSERT_EQ(static_cast<size_t>(items.size()), entries);
            EXPECT_EQ(l.List(), nullptr);
            EXPECT_EQ(items.back()->text(), Q(TitleOf(entries - 1)));
            EXPECT_TRUE(items[0]->isChecked());
            EXPECT_FALSE(items[SameTitleRows[0]]->isChecked());
        } else {
            ASSERT_NE(l.List(), nullptr);
            EXPECT_EQ(static_cast<size_t>(l.List()->model()->rowCount()), entries);
            EXPECT_EQ(l.CheckedRows(), std::vector<size_t>{0});
        }
    }
}
