// The main window as assistive technology meets it: the accessible tree of the real widgets (the
// keys, the indicators, the focused edit box) and the events a screen reader hears as a run goes.
#include "FormFixture.h"

#include "platform/KeyLock.h"
#include "platform/x11/XKeys.h"
#include "store/Utils.h"
#include "ui/CourseMenu.h"
#include "ui/Panel.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace Utils;

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

QAccessibleInterface* Access(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

std::string NameOf(QObject* object) { return Utf8(Access(object)->text(QAccessible::Name)); }

std::string DescriptionOf(QObject* object)
{
    return Utf8(Access(object)->text(QAccessible::Description));
}

class MainAccessTest : public ::testing::Test {
protected:
    MainAccessTest()
        : f({{S("か"), "ka"}, {S("し"), "si", "shi"}},
            {{S("菓子"), {S("かし") + "\t" + S("菓子"), S("し")}}})
    {
    }
    TForm1& form() { return f.Form(); }
    void Type(const std::string& keys)
    {
        for (const char c : keys)
            QTest::keyClick(QApplication::focusWidget(), c);
    }
    FormFixture f;
};

struct KeyCase {
    KeyLayout layout;
    KeyNumber key;
    const char* name; // UTF-8
};

} // namespace

TEST_F(MainAccessTest, TheKeysAreButtonsNamedByTheLegendTheyShow)
{
    const std::vector<KeyCase> table = {
        {KeyLayout::Jis, 13, "¥"}, {KeyLayout::Jis, 48, "＼"},    {KeyLayout::Jis, 26, "A"},
        {KeyLayout::Jis, 24, "@"}, {KeyLayout::Jis, 49, "Spase"}, {KeyLayout::Us, 13, "`"},
        {KeyLayout::Us, 37, "＼"}, {KeyLayout::Us, 24, "["},      {KeyLayout::Us, 26, "A"},
    };
    for (const KeyCase& c : table) {
        KeyboardLayout = c.layout == KeyLayout::Us ? "US" : "JIS";
        form().ApplyKeyLayout();
        TPanel* panel = form().PanArray[static_cast<size_t>(c.key)];
        QAccessibleInterface* key = Access(panel);
        ASSERT_NE(key, nullptr) << c.key;
        EXPECT_EQ(key->role(), QAccessible::Button) << c.key;
        EXPECT_EQ(Utf8(key->text(QAccessible::Name)), c.name) << c.key;
        if (c.key == 13 && c.layout == KeyLayout::Jis) {
            EXPECT_EQ(Utf8(panel->text()), "\\") << "the legend on screen stays as it is";
        }
    }
    // All 49 keys, in either layout, are named buttons.
    for (const char* layout : {"JIS", "US"}) {
        KeyboardLayout = layout;
        form().ApplyKeyLayout();
        for (KeyNumber k = 1; k <= 49; ++k) {
            TPanel* panel = form().PanArray[static_cast<size_t>(k)];
            EXPECT_EQ(Access(panel)->role(), QAccessible::Button) << layout << " " << k;
            if (!panel->text().isEmpty()) {
                EXPECT_FALSE(NameOf(panel).empty()) << layout << " " << k;
            }
        }
    }
    KeyboardLayout = "JIS";
    form().ApplyKeyLayout();
}

TEST_F(MainAccessTest, TheLitKeyPressesFromAssistiveTechnologyAsAClickDoes)
{
    ASSERT_TRUE(f.Show());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_TRUE(f.Run().Playing());
    QAccessibleInterface* k = Access(form().PanArray[33]); // K, lit for か
    ASSERT_NE(k->actionInterface(), nullptr);
    EXPECT_EQ(k->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});
    k->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.Run().TypeCount(), 1);
    EXPECT_EQ(f.Run().MissCount(), 0);
}

TEST_F(MainAccessTest, TheIndicatorsAreCheckButtonsWhoseStateFollowsThem)
{
    ASSERT_TRUE(f.Show());
    struct Switch {
        TPanel* panel;
        const char* off;
        const char* on;
    };
    const std::vector<Switch> switches = {{form().PanKana, "カナ入力", "カナ入力"},
                                          {form().PanCharDist, "A＝a", "A≠a"}};
    for (const Switch& s : switches) {
        QAccessibleInterface* item = Access(s.panel);
        EXPECT_EQ(item->role(), QAccessible::CheckBox) << s.off;
        EXPECT_TRUE(item->state().checkable) << s.off;
        EXPECT_FALSE(item->state().checked) << s.off;
        EXPECT_EQ(Utf8(item->text(QAccessible::Name)), s.off);

        QTest::mouseDClick(s.panel, Qt::LeftButton);
        EXPECT_TRUE(item->state().checked) << s.on;
        EXPECT_EQ(Utf8(item->text(QAccessible::Name)), s.on);

        QTest::mouseDClick(s.panel, Qt::LeftButton);
        EXPECT_FALSE(item->state().checked) << s.off;
    }
    EXPECT_TRUE(KanaMode == false && CharDist == false);
    EXPECT_EQ(DescriptionOf(form().PanCharDist), "大文字と小文字を区別");

    // The lock lamps: check buttons that show, and a lock key changes.
    for (TPanel* lamp : {form().PanNum, form().PanCaps}) {
        EXPECT_EQ(Access(lamp)->role(), QAccessible::CheckBox);
        EXPECT_TRUE(Access(lamp)->state().readOnly);
        EXPECT_TRUE(Access(lamp)->actionInterface() == nullptr ||
                    Access(lamp)->actionInterface()->actionNames().isEmpty());
    }
    EXPECT_EQ(NameOf(form().PanCaps), "CapsLock");
    const bool capsBefore = Access(form().PanCaps)->state().checked;
    const quint32 locked = capsBefore ? 0 : KeyLock::LockMask;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 50, 0xffe1, locked);
    QApplication::sendEvent(form().Edit1, &release);
    EXPECT_EQ(Access(form().PanCaps)->state().checked, !capsBefore);
}

// What a screen reader reads from the focused widget at each step of a run. (Qt tells the changes
// only to a running accessibility bridge, which the headless platform has none of.)
TEST_F(MainAccessTest, TheFocusedBoxCarriesTheLineAndTheNextKey)
{
    ASSERT_TRUE(f.Show());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, form().Edit1);
    EXPECT_EQ(Access(focus)->role(), QAccessible::EditableText);
    EXPECT_EQ(DescriptionOf(focus), "「F5」でゲームを開始します。");
    EXPECT_EQ(NameOf(focus), Utf8(form().LabelNextChar->text())); // the result line

    QTest::keyClick(focus, Qt::Key_F5);
    ASSERT_TRUE(f.Run().Playing());
    EXPECT_EQ(DescriptionOf(focus), "菓子\nかし");
    EXPECT_EQ(NameOf(focus), "K");

    Type("k");
    EXPECT_EQ(NameOf(focus), "A");

    Type("x"); // a miss: the next key is still A, nothing new to read
    EXPECT_EQ(f.Run().MissCount(), 1);
    EXPECT_EQ(NameOf(focus), "A");

    Type("as");
    EXPECT_EQ(NameOf(focus), "I");
    Type("i"); // the end of the line: the next one is read
    EXPECT_EQ(DescriptionOf(focus), "し");
    EXPECT_EQ(NameOf(focus), "S");

    Type("si"); // the end of the run: the result line
    EXPECT_FALSE(f.Run().Playing());
    EXPECT_EQ(NameOf(focus), Utf8(form().LabelNextChar->text()));
    EXPECT_EQ(NameOf(focus).rfind("ミス:1回", 0), 0u) << NameOf(focus);
    EXPECT_EQ(DescriptionOf(focus), "「F5」でゲームを開始します。");
}

// An opened menu of the course is read by its name; its items by their captions.
TEST_F(MainAccessTest, TheCourseMenusAreReadByTheirNames)
{
    auto* course = form().findChild<QMenu*>(QStringLiteral("mnuCourse"));
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(NameOf(course), "コース");
    QMenu* romaji = form().CourseLessons()->TrackMenu(InputMode::Romaji);
    QMenu* kana = form().CourseLessons()->TrackMenu(InputMode::Kana);
    EXPECT_EQ(NameOf(romaji), "ローマ字入力");
    EXPECT_EQ(NameOf(kana), "カナ入力");

    emit romaji->aboutToShow(); // the marks are read as the menu opens
    QAccessibleInterface* stages = Access(romaji);
    ASSERT_GE(stages->childCount(), 2);
    EXPECT_EQ(Utf8(stages->child(0)->text(QAccessible::Name)), "→ 1. 母音と n（目標 60打/分）");
    QMenu* first = romaji->actions()[0]->menu();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(NameOf(first), "1. 母音と n（目標 60打/分）　次のレッスンあり");
    EXPECT_EQ(Utf8(first->title()), "→ 1. 母音と n（目標 60打/分）") << "the caption stays";
    EXPECT_EQ(NameOf(romaji->actions()[1]->menu()), "2. k と s（目標 70打/分）");
    QAccessibleInterface* lesson = Access(first)->child(0);
    EXPECT_TRUE(lesson->state().checkable);
    EXPECT_FALSE(lesson->state().checked);
}
