// The options dialog as assistive technology and a keyboard-only user meet it: the accessible
// tree of the real widgets (role, name, state), the way Tab walks, the list's focus on screen.
#include "FormFixture.h"

#include "platform/Cp932.h"
#include "ui/Setting.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

std::string NameOf(const QWidget* widget)
{
    return widget ? Utf8(widget->objectName()) : std::string("(none)");
}

class OptionsAccessTest : public ::testing::Test {
protected:
    OptionsAccessTest() : f({{S("あ"), "a"}}, {{S("一"), {S("あ")}}, {S("二"), {S("あ")}}}) {}

    TfrmSetting& Open()
    {
        dialog = std::make_unique<TfrmSetting>(&f.Form(), f.Form().InHand());
        return *dialog;
    }

    // Shows the dialog as the user meets it: active, with the keyboard focus where it opens.
    [[nodiscard]] bool Show()
    {
        dialog->show();
        dialog->activateWindow();
        return QTest::qWaitForWindowActive(dialog.get());
    }

    // Presses Tab on the focused widget and says where the focus went.
    static QWidget* Tab()
    {
        QWidget* focus = QApplication::focusWidget();
        if (focus)
            QTest::keyClick(focus, Qt::Key_Tab);
        return QApplication::focusWidget();
    }

    // The names of the widgets Tab reaches, from the focus, until it comes back or after a limit.
    static std::vector<std::string> TabRound()
    {
        std::vector<std::string> seen;
        QWidget* start = QApplication::focusWidget();
        seen.push_back(NameOf(start));
        for (int i = 0; i < 40; ++i) {
            QWidget* next = Tab();
            if (next == start)
                break;
            seen.push_back(NameOf(next));
        }
        return seen;
    }

    FormFixture f;
    std::unique_ptr<TfrmSetting> dialog;
};

struct Expected {
    const char* widget; // object name
    QAccessible::Role role;
    const char* name;
};

} // namespace

TEST_F(OptionsAccessTest, EveryControlHasARoleAndAName)
{
    TfrmSetting& d = Open();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&d);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(Utf8(window->text(QAccessible::Name)), "オプション");

    const std::vector<Expected> table = {
        {"btnCancel", QAccessible::Button, "キャンセル"},
        {"btnSetting", QAccessible::Button, "設定"},
        {"edtQuestFileSelect", QAccessible::EditableText, "ファイル"},
        {"btnQuestSet", QAccessible::Button, "選択"},
        {"edtQuestTitle", QAccessible::EditableText, "タイトル"},
        {"btnQuestAdd", QAccessible::Button, "追加"},
        {"ListQuest", QAccessible::List, "問題一覧"},
        {"btnQuestDel", QAccessible::Button, "削除"},
        {"btnQuestUp", QAccessible::Button, "上へ移動"},
        {"btnQuestDown", QAccessible::Button, "下へ移動"},
        {"edtQuestFile", QAccessible::EditableText, "情報"},
        {"ckCharDist", QAccessible::CheckBox, "大文字と小文字を区別"},
        {"ckKanaMode", QAccessible::CheckBox, "カナ入力"},
        {"ckImeView", QAccessible::CheckBox, "IMEツールバー表示（次回起動時より有効）"},
        {"ckRecordSave", QAccessible::CheckBox, "練習の記録保存"},
        {"ckCDRMode", QAccessible::CheckBox, "CD-Rモード"},
        {"Label5", QAccessible::StaticText, "（必ずヘルプ読んでから使用して下さい。）"},
        // On Linux Qt names a combo box by its choice; its label comes as a relation (below).
        {"cbKeyLayout", QAccessible::ComboBox, "自動"},
    };
    for (const Expected& e : table) {
        auto* widget = d.findChild<QWidget*>(QString::fromLatin1(e.widget));
        ASSERT_NE(widget, nullptr) << e.widget;
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(item, nullptr) << e.widget;
        EXPECT_EQ(item->role(), e.role) << e.widget;
        EXPECT_EQ(Utf8(item->text(QAccessible::Name)), e.name) << e.widget;
    }
    // Each box is labelled by the label beside it, which is what a screen reader announces (Qt's
    // list gives no relations; it carries its label's text as its name).
    const std::vector<std::pair<const char*, const char*>> labelled = {
        {"edtQuestFileSelect", "ファイル"},
        {"edtQuestTitle", "タイトル"},
        {"edtQuestFile", "情報"},
        {"cbKeyLayout", "キーボード配列"}};
    for (const auto& [box, label] : labelled) {
        auto* widget = d.findChild<QWidget*>(QString::fromLatin1(box));
        ASSERT_NE(widget, nullptr) << box;
        const auto relations =
            QAccessible::queryAccessibleInterface(widget)->relations(QAccessible::Label);
        ASSERT_EQ(relations.size(), 1) << box;
        EXPECT_EQ(relations.front().first->role(), QAccessible::StaticText) << box;
        EXPECT_EQ(Utf8(relations.front().first->text(QAccessible::Name)), label) << box;
    }
    // The visible captions stay as they are: the names are the screen reader's only.
    EXPECT_EQ(Utf8(d.btnQuestUp->text()), "▲");
    EXPECT_EQ(Utf8(d.btnQuestDown->text()), "▼");
    // The hints the tooltips show are the boxes' descriptions.
    EXPECT_EQ(
        Utf8(
            QAccessible::queryAccessibleInterface(d.edtQuestTitle)->text(QAccessible::Description)),
        "問題のタイトルを入力して下さい");

    // The two pages are tabs named by their captions, and the tab control holds them.
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(d.PageControl1->tabBar());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    ASSERT_GE(tabs->childCount(), 2); // and the tab bar's scroll buttons
    EXPECT_EQ(tabs->child(0)->role(), QAccessible::PageTab);
    EXPECT_EQ(Utf8(tabs->child(0)->text(QAccessible::Name)), "タイピング問題");
    EXPECT_EQ(Utf8(tabs->child(1)->text(QAccessible::Name)), "その他");
}

TEST_F(OptionsAccessTest, CheckBoxesAndReadOnlyBoxesReportTheirState)
{
    Utils::RecordSave = true;
    Utils::CharDist = false;
    TfrmSetting& d = Open();
    const auto state = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->state(); };
    EXPECT_TRUE(state(d.ckRecordSave).checkable);
    EXPECT_TRUE(state(d.ckRecordSave).checked);
    EXPECT_FALSE(state(d.ckCharDist).checked);
    d.ckCDRMode->setChecked(true); // CD-R mode unticks and disables the records box
    EXPECT_FALSE(state(d.ckRecordSave).checked);
    EXPECT_TRUE(state(d.ckRecordSave).disabled);
    EXPECT_TRUE(state(d.edtQuestFileSelect).readOnly);
    EXPECT_TRUE(state(d.edtQuestFile).readOnly);
    EXPECT_FALSE(state(d.edtQuestTitle).readOnly);
    EXPECT_TRUE(state(d.btnQuestAdd).disabled);
}

TEST_F(OptionsAccessTest, TheListShowsWhenItHasTheFocus)
{
    TfrmSetting& d = Open();
    ASSERT_TRUE(Show());
    const QImage without = d.ListQuest->grab().toImage();
    while (QApplication::focusWidget() != d.ListQuest) {
        QWidget* before = QApplication::focusWidget();
        ASSERT_NE(Tab(), before) << "Tab does not move";
        ASSERT_NE(QApplication::focusWidget(), d.btnCancel) << "Tab never reached the list";
    }
    const QImage with = d.ListQuest->grab().toImage();
    EXPECT_NE(with, without) << "the focused list looks the same as the unfocused one";

    // With the entry deleted nothing is selected, and the focus still shows.
    d.btnQuestDel->click();
    d.ListQuest->setFocus(Qt::TabFocusReason);
    const QImage focusedEmptySelection = d.ListQuest->grab().toImage();
    d.edtQuestFile->setFocus(Qt::TabFocusReason);
    const QImage unfocusedEmptySelection = d.ListQuest->grab().toImage();
    EXPECT_NE(focusedEmptySelection, unfocusedEmptySelection);
}

// A walk of the whole tree on either page: nothing without a role, no visible control without a
// name, the pages named after their tabs.
TEST_F(OptionsAccessTest, NoVisibleControlInTheTreeIsUnnamed)
{
    TfrmSetting& d = Open();
    ASSERT_TRUE(Show());
    const std::set<QAccessible::Role> controls = {
        QAccessible::Button,   QAccessible::CheckBox,   QAccessible::EditableText,
        QAccessible::ComboBox, QAccessible::List,       QAccessible::ListItem,
        QAccessible::PageTab,  QAccessible::PageTabList};
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        QObject* object = node->object();
        const std::string what = object ? Utf8(object->objectName()) : "(item)";
        EXPECT_NE(node->role(), QAccessible::NoRole) << what;
        if (!node->state().invisible && controls.count(node->role()))
            EXPECT_FALSE(node->text(QAccessible::Name).isEmpty()) << what << " has no name";
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int page = 0; page < 2; ++page) {
        d.PageControl1->setCurrentIndex(page);
        walk(QAccessible::queryAccessibleInterface(&d));
    }
    EXPECT_EQ(Utf8(QAccessible::queryAccessibleInterface(d.TabSheet1)->text(QAccessible::Name)),
              "タイピング問題");
    EXPECT_EQ(Utf8(QAccessible::queryAccessibleInterface(d.TabSheet2)->text(QAccessible::Name)),
              "その他");
}
