// SetLorvan's window as assistive technology reads it: a dialog with its texts and two buttons.
#include "TempHome.h"
#include "TestSupport.h"

#include "platform/Cp932.h"
#include "setup/Unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using SetLorvan::TForm1;

namespace {

// Examines the setup window through Qt's accessibility interfaces and through simulated key
// presses and clicks. The fixture gives each test a temporary home and a companion folder with no
// program in it, so the form, given that path in CP932, is seen in its state without Lorvan. One
// test compares roles, names and tree membership of the labels and buttons; the other checks which
// input closes the window.
std::string Utf8(const QString& text) { return text.toStdString(); }

class SetLorvanAccessTest : public ::testing::Test {
protected:
    SetLorvanAccessTest() : companion(home.Path() + QStringLiteral("/Lorvan/"))
    {
        QDir().mkpath(companion);
    }

    // Must stay declared before companion: members are initialised in declaration order, and
    // companion is built from home.Path().
    TempHome home;
    QString companion;
    BoxRecorder boxes;
};

} // namespace

TEST_F(SetLorvanAccessTest, TheWindowIsADialogWithNamedParts)
{
    TForm1 form(Cp932::FromUnicode(companion));
    form.show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(Utf8(window->text(QAccessible::Name)), "セットLorvan");

    struct Expected {
        QWidget* widget;
        QAccessible::Role role;
        const char* name;
    };
    const std::vector<Expected> table = {
        {form.Label1, QAccessible::StaticText, "「Lorvan」がありません。"},
        {form.Label2, QAccessible::StaticText,
         "Lorvanのショートカットをデスクトップに作成します。"},
        {form.Label3, QAccessible::StaticText,
         "問題フォルダのショートカットをデスクトップに作成します。"},
        {form.btnSet, QAccessible::Button, "設定"},
        {form.btnCancel, QAccessible::Button, "終了"},
    };
    // An interface can be queried for a widget even when the window does not list it as a child,
    // so membership is checked separately against this list.
    std::vector<QAccessibleInterface*> children;
    for (int i = 0; i < window->childCount(); ++i)
        children.push_back(window->child(i));
    for (const Expected& e : table) {
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(e.widget);
        ASSERT_NE(item, nullptr) << e.name;
        EXPECT_EQ(item->role(), e.role) << e.name;
        EXPECT_EQ(Utf8(item->text(QAccessible::Name)), e.name);
        EXPECT_NE(std::find(children.begin(), children.end(), item), children.end())
            << e.name << " is not in the window's accessible tree";
    }
    // The companion folder holds no Lorvan, so there is nothing to make a shortcut to and the
    // button is disabled.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(form.btnSet)->state().disabled);
}

// Being a dialog changes nothing of how the window is left: Esc does not close it, "終了" does.
TEST_F(SetLorvanAccessTest, EscapeLeavesTheWindowOpen)
{
    TForm1 form(Cp932::FromUnicode(companion));
    form.show();
    form.activateWindow();
    // Without an active window focusWidget() may be null, and the key press would have no
    // receiver.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    form.btnCancel->click();
    EXPECT_FALSE(form.isVisible());
}
