// The English interface: every window's texts in English, laid out without clipping at the
// default size; the language chosen in the options dialog; the Japanese interface unchanged.
#include "FormFixture.h"
#include "TextWalk.h"

#include "core/Text.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/UiLanguage.h"
#include "store/Utils.h"
#include "ui/About/About.h"
#include "ui/HelpPage.h"
#include "ui/Panel.h"
#include "ui/RecordsWindow.h"
#include "ui/Setting.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

// Checks the interface in both languages against real windows. Under EnglishWindowTest the order
// is fixed: EnglishInterface first, then FormFixture, whose form becomes the parent of the dialogs
// a test opens. Shown texts go from WindowTexts through JapaneseTexts, and layout faults come from
// ClippedTexts; both end as lists compared with an empty one, so a failure prints the offending
// entries. Message boxes collect in f.boxes, which is cleared so that later counts start from
// zero. JapaneseInterface and LanguageChooser build the form without EnglishInterface and expect
// Japanese, while the closing test feeds ClippedTexts known faults.
std::string Utf8(const QString& text) { return text.toStdString(); }

// The texts that are Japanese on purpose: the practice text and the question titles (data), the
// keys' faces, and the language chooser's own name of Japanese.
bool PracticeOrKeys(const QWidget* w)
{
    // Matching is by object name, so renaming one of these widgets in the form also means changing
    // this list.
    static const QStringList practice = {"LabelQuestText", "LabelChar",     "LabelInputText",
                                         "LabelBack",      "LabelNextChar", "PanelKeyboard"};
    return practice.contains(w->objectName());
}

// Returns one "where: text" entry for each text that still holds Japanese once the permitted words
// are taken out. An empty result means the window passed.
std::vector<std::string> JapaneseTexts(const std::vector<ShownText>& texts)
{
    std::vector<std::string> found;
    for (const ShownText& t : texts) {
        // A copy is stripped, so the entry below can still quote the full text. Only the permitted
        // pieces go: "日本語で" leaves "で", which is still handed to HasJapanese.
        QString text = t.text;
        // Deliberately Japanese: the chooser names the language in its own words, and the key
        // hints name the kana that a US keyboard's ` key gives.
        text.remove(QStringLiteral("日本語"))
            .remove(QStringLiteral("ー"))
            .remove(QStringLiteral("ろ"));
        // Texts the walk has marked as allowed to hold kana are left out whole, whatever else they
        // contain.
        if (t.kanaAllowed)
            continue; // the kana track teaches kana keys
        if (HasJapanese(text))
            found.push_back(t.where + ": " + Utf8(t.text));
    }
    return found;
}

// ASCII titles, so that the question menu's items are not taken for untranslated texts.
class EnglishWindowTest : public ::testing::Test {
protected:
    // The initializer list names only f, yet english is constructed before it, because members are
    // built in the order of their declaration.
    EnglishWindowTest()
        : f({{S("あ"), "a"}, {S("い"), "i"}},
            {{"Basics", {S("あい"), S("いあ")}}, {"Words", {S("い")}}})
    {
        // Drops whatever was reported while the form was being built, so the exact box counts in
        // the tests cover only what the test itself causes.
        f.boxes.Clear();
    }

    // Keep this above f. Swapping the two would build the form before the English texts are
    // installed, and would also remove them while the form still exists, since members are
    // destroyed in reverse order.
    EnglishInterface english; // before the window, as at start-up
    FormFixture f;
};

TEST_F(EnglishWindowTest, TheMainWindowMenusAndCourseMenuHaveNoJapaneseText)
{
    // Stops here when the translation could not be installed; otherwise each text below would fail
    // for that one reason.
    ASSERT_TRUE(english.Installed());
    ASSERT_TRUE(f.Show());
    const auto texts = WindowTexts(&f.Form(), PracticeOrKeys);
    // The lower bound guards the next check: a walk that missed the menus would return few texts
    // and so find nothing Japanese.
    EXPECT_GT(texts.size(), 60u) << "the walk reaches the menus and their items";
    EXPECT_EQ(JapaneseTexts(texts), std::vector<std::string>{});
    // A sample, so that a walk that read nothing cannot pass.
    EXPECT_EQ(Utf8(f.Form().menuBar()->actions().front()->text()), "&File");
    EXPECT_EQ(FormFixture::Text(f.Form().LabelText), "Press F5 to start.");
    EXPECT_EQ(Utf8(f.Form().PanKana->text()), "Kana");
}

TEST_F(EnglishWindowTest, TheOptionsDialogRecordsWindowAndAboutBoxHaveNoJapaneseText)
{
    ASSERT_TRUE(english.Installed());
    // The three windows are locals with the form as parent. They are destroyed at the end of the
    // test, before the fixture's form, and Qt takes each off its parent's child list, so none is
    // deleted twice.
    TfrmSetting options(&f.Form(), f.Form().InHand());
    TfrmRecords records(&f.Form());
    TAboutBox about(&f.Form(), LORVAN_PROGRAM_DIR "/Lorvan");
    for (QWidget* window : std::initializer_list<QWidget*>{&options, &records, &about}) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const auto texts = WindowTexts(window);
        // A smaller bound than for the main window, with the same purpose: an almost empty walk
        // must not count as a pass. The object name tells which of the three windows failed.
        EXPECT_GT(texts.size(), 8u) << Utf8(window->objectName());
        EXPECT_EQ(JapaneseTexts(texts), std::vector<std::string>{}) << Utf8(window->objectName());
    }
    EXPECT_EQ(Utf8(options.windowTitle()), "Options");
    EXPECT_EQ(Utf8(options.btnSetting->text()), "OK");
    EXPECT_EQ(Utf8(records.windowTitle()), "Practice records");
    EXPECT_EQ(Utf8(records.GridRecords->model()->headerData(0, Qt::Horizontal).toString()), "Date");
    EXPECT_EQ(Utf8(about.windowTitle()), "About Lorvan");
    EXPECT_EQ(f.boxes.boxes.size(), 0u);
}

// Measures real layouts, so each window is shown and exposed before ClippedTexts looks at it.
TEST_F(EnglishWindowTest, EveryTextFitsItsWidgetAtTheDefaultSize)
{
    ASSERT_TRUE(english.Installed());
    ASSERT_TRUE(f.Show());
    EXPECT_EQ(ClippedTexts(&f.Form()), std::vector<std::string>{}) << "main window";
    // The result line of a run of four and a half minutes at 234 keystrokes a minute, as the end
    // of a run shows it: about as wide as the Japanese one.
    f.Form().LabelNextChar->setText(Q(ResultLine(12, 1055, 270)));
    EXPECT_EQ(Utf8(f.Form().LabelNextChar->text()), "Misses: 12 (234.4 KPM) 4m 30s");
    EXPECT_EQ(ClippedTexts(&f.Form()), std::vector<std::string>{}) << "main window after a run";

    TfrmSetting options(&f.Form(), f.Form().InHand());
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    // Pins the size, because a dialog that had grown to make room for longer English texts would
    // pass the clipping check without fitting the default layout.
    EXPECT_EQ(options.size(), QSize(323, 269));
    // A tab widget hides the pages that are not current, so each page is brought to the front
    // before it is measured. The records window below is handled in the same way.
    for (QWidget* page : {options.TabSheet1, options.TabSheet2}) {
        options.PageControl1->setCurrentWidget(page);
        EXPECT_EQ(ClippedTexts(&options), std::vector<std::string>{}) << Utf8(page->objectName());
    }

    TAboutBox about(&f.Form(), LORVAN_PROGRAM_DIR "/Lorvan");
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(ClippedTexts(&about), std::vector<std::string>{}) << "About box";

    TfrmRecords records(&f.Form());
    records.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&records));
    for (int page = 0; page < records.PageControl->count(); ++page) {
        records.PageControl->setCurrentIndex(page);
        EXPECT_EQ(ClippedTexts(&records), std::vector<std::string>{}) << "records page " << page;
    }
}

TEST_F(EnglishWindowTest, TheHelpMenuOpensTheEnglishPageAndTheBoxesAreEnglish)
{
    ASSERT_TRUE(english.Installed());
    EXPECT_EQ(HelpPageUrl().fileName(), "Help.en.html");
    f.Form().mnuWindSize->trigger();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].caption, "Information");
    // The leading line break belongs to the expected text; the comparison is exact.
    EXPECT_EQ(f.boxes.boxes[0].text, "\r\nThe window size is saved.");
}

TEST_F(EnglishWindowTest, TheCourseBoxesAreEnglish)
{
    ASSERT_TRUE(english.Installed());
    // The menu is looked up by object name, which does not depend on the language, while the item
    // below is found by its English text. An untranslated item therefore leaves meanings null and
    // stops the test before the trigger.
    QMenu* course = f.Form().findChild<QMenu*>(QStringLiteral("mnuCourse"));
    ASSERT_NE(course, nullptr);
    QAction* meanings = nullptr;
    for (QAction* a : course->actions())
        if (a->text() == QLatin1String("Word &meanings"))
            meanings = a;
    ASSERT_NE(meanings, nullptr);
    // This folder has no word list: the box says so, then that the line has no known word.
    meanings->trigger();
    ASSERT_EQ(f.boxes.boxes.size(), 2u);
    EXPECT_EQ(f.boxes.boxes[0].caption, "Warning");
    // rfind with position 0 can match only at the very start, so this is a prefix test. What
    // follows the opening parenthesis is left unchecked and is printed if the test fails.
    EXPECT_EQ(f.boxes.boxes[0].text.rfind("The course's word list (", 0), 0u)
        << f.boxes.boxes[0].text;
    EXPECT_EQ(f.boxes.boxes[1].caption, "Information");
    EXPECT_EQ(f.boxes.boxes[1].text, "No word of this line has a known meaning.");
}

TEST_F(EnglishWindowTest, F1InTheOptionsOpensTheEnglishPageWhichHasEveryPlaceOfTheJapaneseOne)
{
    ASSERT_TRUE(english.Installed());
    TfrmSetting options(&f.Form(), f.Form().InHand());
    std::vector<QUrl> opened;
    // Replaces the dialog's way of opening help with one that records the address, so the test can
    // inspect it. The vector is captured by reference and must outlive the dialog's use of the
    // handler.
    options.OpenHelp = [&opened](const QUrl& url) { opened.push_back(url); };
    options.show();
    options.PageControl1->setCurrentWidget(options.TabSheet2);
    // The key goes to a check box rather than to the dialog, so the test also covers F1 reaching
    // the help from a focused control's position.
    QTest::keyClick(options.ckCharDist, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].fileName(), "Help.en.html");
    EXPECT_EQ(opened[0].fragment(), "options");

    // Collects the value of each id attribute in document order: id="options" yields "options". A
    // page that cannot be opened records a failure and gives an empty list, because a gtest ASSERT
    // cannot be used in a lambda that returns a value.
    const auto anchors = [](const char* page) {
        QFile file(QStringLiteral(LORVAN_SOURCE_DATA "/") + page);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page;
        const QString html = QString::fromUtf8(file.readAll());
        QStringList ids;
        for (const auto& m :
             QRegularExpression(QStringLiteral("id=\"([^\"]+)\"")).globalMatch(html))
            ids << m.captured(1);
        return ids;
    };
    const QStringList japanese = anchors("Help.html");
    // Without this bound, two pages with no ids found would compare as equal. The comparison after
    // it is strict about order and repeats, so a place added to one page must be added at the same
    // position in the other.
    EXPECT_GE(japanese.size(), 10);
    EXPECT_EQ(anchors("Help.en.html"), japanese);
    // The anchors were read from the source data; this looks at the copy beside the program.
    QFile shipped(QStringLiteral(LORVAN_PROGRAM_DIR "/Help.en.html"));
    EXPECT_TRUE(shipped.exists()) << "the English page ships in the program folder";
}

TEST(JapaneseInterface, TextsStayExactlyAsTheyWere)
{
    // No EnglishInterface is created here, so the form comes up in Japanese, and the question
    // title can be Japanese too.
    FormFixture f({{S("あ"), "a"}}, {{S("基礎"), {S("あ")}}});
    EXPECT_FALSE(UiLanguage::EnglishShown());
    EXPECT_EQ(HelpPageUrl().fileName(), "Help.html");
    std::vector<std::string> menus;
    for (QAction* a : f.Form().menuBar()->actions())
        menus.push_back(Utf8(a->text()));
    EXPECT_EQ(menus, (std::vector<std::string>{"ファイル(&F)", "問題(&Q)", "ツール(&T)",
                                               "ヘルプ(&H)", "コース(&C)"}));
    EXPECT_EQ(FormFixture::Text(f.Form().LabelText), "「F5」でゲームを開始します。");
    TfrmSetting options(&f.Form(), f.Form().InHand());
    EXPECT_EQ(Utf8(options.windowTitle()), "オプション");
    EXPECT_EQ(Utf8(options.btnSetting->text()), "設定");
    EXPECT_EQ(Utf8(options.PageControl1->tabText(1)), "その他");
    EXPECT_EQ(Utf8(options.LabelLanguage->text()), "表示言語");
    std::vector<std::string> languages;
    for (int i = 0; i < options.cbLanguage->count(); ++i)
        languages.push_back(Utf8(options.cbLanguage->itemText(i)));
    EXPECT_EQ(languages, (std::vector<std::string>{"自動", "日本語", "English"}));
    TAboutBox about(&f.Form(), LORVAN_PROGRAM_DIR "/Lorvan");
    EXPECT_EQ(Utf8(about.windowTitle()), "Lorvan の バージョン情報");
}

// The chooser, clicked as a user does: the key is written, a box says when it applies, and the
// dialog opens on the stored choice.
TEST(LanguageChooser, AChosenLanguageIsStoredAndShownNextTime)
{
    FormFixture f({{S("あ"), "a"}}, {{S("基礎"), {S("あ")}}});
    f.boxes.Clear();
    struct Case {
        int row;
        const char* stored;
    };
    // Each case differs from the one before it, which matters because a box is expected each time
    // and setting an unchanged choice raises none. Auto comes last, as the dialog opened after the
    // restart is expected to show it.
    for (const Case& c : {Case{2, "English"}, Case{1, "Japanese"}, Case{0, "Auto"}}) {
        TfrmSetting options(&f.Form(), f.Form().InHand());
        options.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
        // The rectangle of tab 1, the second tab, is in the tab bar's own coordinates, so the
        // click is sent to the bar and not to the tab widget.
        QTest::mouseClick(options.PageControl1->tabBar(), Qt::LeftButton, {},
                          options.PageControl1->tabBar()->tabRect(1).center());
        ASSERT_TRUE(options.cbLanguage->isVisible());
        options.cbLanguage->setFocus();
        // Home, then down to the row: the keys a user presses on the closed list.
        QTest::keyClick(options.cbLanguage, Qt::Key_Home);
        // Starting from Home makes the number of presses equal the row, whichever choice the
        // dialog opened on: row 2 takes two presses, row 0 none.
        for (int i = 0; i < c.row; ++i)
            QTest::keyClick(options.cbLanguage, Qt::Key_Down);
        ASSERT_EQ(options.cbLanguage->currentIndex(), c.row);
        QTest::mouseClick(options.btnSetting, Qt::LeftButton);
        // A missing key gives an empty optional, which differs from any stored word, so absence
        // fails here as well as a wrong value.
        EXPECT_EQ(IniGetValue(f.folder.Read("Env/Lorvan.ini"), "Options", "Language"),
                  std::optional<std::string>(c.stored));
        ASSERT_EQ(f.boxes.boxes.size(), 1u) << c.stored;
        EXPECT_EQ(f.boxes.boxes[0].text, "表示言語は次回の起動から切り替わります。");
        f.boxes.Clear();
        // The choice must agree in three places: the settings file, the global held in memory, and
        // what a fresh read returns.
        EXPECT_EQ(Language, c.stored);
        EXPECT_EQ(ReadLanguageChoice(), c.stored);
        EXPECT_FALSE(UiLanguage::EnglishShown()) << "the change waits for the next start";
    }
    f.Restart();
    TfrmSetting again(&f.Form(), f.Form().InHand());
    EXPECT_EQ(again.cbLanguage->currentData().toString(), "Auto");
    // Setting again without a change writes nothing and says nothing.
    const std::string before = f.folder.Read("Env/Lorvan.ini");
    // The dialog is never shown here; click() runs the button's handler without a visible window.
    again.btnSetting->click();
    EXPECT_EQ(f.boxes.boxes.size(), 0u);
    EXPECT_EQ(f.folder.Read("Env/Lorvan.ini"), before);
}

} // namespace

namespace {

// The checks above rest on these: a text too wide for its widget is found, whatever the kind.
TEST(ClippedTexts, FindsATextWiderThanItsWidgetOfEveryKind)
{
    QWidget window;
    window.resize(400, 200);
    auto* label = new QLabel(QStringLiteral("A label far too long for it"), &window);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(0, 0, 40, 20);
    auto* button = new QPushButton(QStringLiteral("A long button"), &window);
    button->setObjectName(QStringLiteral("button"));
    button->setGeometry(0, 30, 40, 25);
    auto* check = new QCheckBox(QStringLiteral("A long check box"), &window);
    check->setObjectName(QStringLiteral("check"));
    check->setGeometry(0, 60, 60, 17);
    auto* combo = new QComboBox(&window);
    combo->setObjectName(QStringLiteral("combo"));
    combo->addItem(QStringLiteral("A long item of a list"));
    combo->setGeometry(0, 90, 60, 21);
    // Reaches past the window on both axes: 390 + 30 = 420 against a width of 400, and 190 + 20 =
    // 210 against a height of 200. Its text is short, so only the position is at fault.
    auto* outside = new QLabel(QStringLiteral("x"), &window);
    outside->setObjectName(QStringLiteral("outside"));
    outside->setGeometry(390, 190, 30, 20);
    auto* under = new QLabel(QStringLiteral("Runs under the button"), &window);
    under->setObjectName(QStringLiteral("under"));
    under->setGeometry(100, 120, 200, 20);
    // Created after the label it covers, because Qt stacks later siblings on top. It spans x 150
    // to 210 across the label's 100 to 300, while its own short text fits and must not be
    // reported.
    auto* beside = new QPushButton(QStringLiteral("OK"), &window);
    beside->setObjectName(QStringLiteral("beside"));
    beside->setGeometry(150, 118, 60, 25);
    auto* fits = new QLabel(QStringLiteral("Fits"), &window);
    fits->setObjectName(QStringLiteral("fits"));
    fits->setGeometry(100, 0, 200, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::vector<std::string> names;
    // find_first_of stops at the first colon or space, whichever comes first, so "label: ..."
    // becomes "label". The object names here therefore contain neither.
    for (const std::string& fault : ClippedTexts(&window))
        names.push_back(fault.substr(0, fault.find_first_of(": ")));
    // The comparison includes order, which is that of the widgets' creation. The absence of
    // "beside" and "fits" shows that sound widgets are not reported.
    EXPECT_EQ(names,
              (std::vector<std::string>{"label", "button", "check", "combo", "outside", "under"}));
}

} // namespace
