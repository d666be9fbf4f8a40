// The options dialog on the real main window: the working list, the option boxes, the confirm
// sequence with its refusals and failures, and the two files it writes.
#include "FormFixture.h"

#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "platform/linux/DriveType.h"
#include "store/Utils.h"
#include "ui/Panel.h"
#include "ui/Setting.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace Utils;
using Kind = Dialogs::BoxKind;
using Strings = std::vector<std::string>;

namespace {

// QString::toStdString yields UTF-8, which is what the string literals here are compared in. Paths
// and list entries are held in code page 932, so they go through Cp932 or U8 before such a
// comparison.
std::string Utf8(const QString& text) { return text.toStdString(); }

// Each test gets a fresh main window with three registered questions and drives the dialog through
// its own widgets. The helpers that click, choose or read titles dereference the dialog pointer,
// which is null until Open has run. What a test then checks is the program's global state, the
// message boxes the fixture collects, and the two files under Env.
class OptionsTest : public ::testing::Test {
protected:
    // The three questions become Quest/q0.txt to q2.txt, so row 0 is 一 with two lines, row 1 is 二
    // and row 2 is 三. The snapshots are taken once the main window exists, so whatever its start
    // wrote is part of them. Clearing the boxes lets every test count its own from zero.
    OptionsTest()
        : f({{S("あ"), "a"}}, {{S("一"), {S("あ"), "1"}}, {S("二"), {"2"}}, {S("三"), {"3"}}})
    {
        listBefore = f.folder.Read("Env/QList.dat");
        iniBefore = f.folder.Read("Env/Lorvan.ini");
        f.boxes.Clear();
    }
    // Both switches outlive a test. A failed ASSERT leaves the test body early, so resetting them
    // here, and not at the end of a test, keeps an override from reaching the next one. The drive
    // override is also given the address of a local variable of the test that sets it.
    ~OptionsTest() override
    {
        DriveType::OverrideForTesting(nullptr);
        TextFile::SetWriteFailureForTesting(false);
    }

    // Opens the dialog as DoSetting would, on the current state.
    TfrmSetting& Open()
    {
        // A second call builds the new dialog before the old one is destroyed, and references
        // returned earlier are dangling from then on. The flags and the list have to be set before
        // this call, because the dialog takes its starting contents from them.
        dialog = std::make_unique<TfrmSetting>(&f.Form(), f.Form().InHand());
        // Help requests are recorded instead of being opened, so a test can compare the exact
        // address.
        dialog->OpenHelp = [this](const QUrl& url) { helpUrls.push_back(url); };
        return *dialog;
    }

    // The number is the row in the starting list, counted from zero: Quest(1) is the path of
    // q1.txt, the file of 二.
    std::string Quest(int n) const { return f.folder.File("Quest/q" + std::to_string(n) + ".txt"); }
    // Builds an entry as the working list holds it: title, tab, path. In the list file the same
    // text is followed by CR LF.
    std::string Entry(const char* title, int n) const { return S(title) + "\t" + Quest(n); }

    // The titles in the list box, after checking that they are those of the working list.
    Strings Titles() const
    {
        Strings titles;
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value. The
        // loop therefore still runs when the counts differ, and the bounds check below keeps it
        // from reading past the working list.
        EXPECT_EQ(dialog->ListQuest->model()->rowCount(), static_cast<int>(dialog->QuestEditList.size()));
        for (int i = 0; i < dialog->ListQuest->model()->rowCount(); ++i) {
            titles.push_back(Utf8(dialog->ListQuest->model()->index(i, 0).data().toString()));
            if (static_cast<size_t>(i) < dialog->QuestEditList.size()) {
                EXPECT_EQ(titles.back(),
                          U8(EntryTitle(dialog->QuestEditList[static_cast<size_t>(i)])))
                    << "list box and working list out of step at " << i;
            }
        }
        return titles;
    }

    void SelectByClick(int row)
    {
        // The click goes to the viewport because visualRect gives its rectangle in viewport
        // coordinates. A real click also exercises the dialog's reaction to a selection made by
        // the user. The row has to exist.
        QListView* list = dialog->ListQuest;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }

    // A control-click on the selected entry leaves nothing selected.
    void Deselect()
    {
        // In a single-selection view a plain click on the selected row keeps it selected, while a
        // control-click toggles it off. An entry must be selected beforehand, or there is no
        // rectangle to aim at.
        QListView* list = dialog->ListQuest;
        const int row = dialog->SelectedIndex();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualRect(list->model()->index(row, 0)).center());
    }

    void Choose(const QString& path)
    {
        // Stands in for the file dialog, then presses the real button so that the handler runs as
        // usual. An empty path has the effect of a cancelled dialog. The path is captured by value
        // because the function stays installed after this call returns.
        dialog->ChooseFile = [path] { return path; };
        dialog->btnQuestSet->click();
    }

    void ExpectBox(Kind kind, const std::string& text)
    {
        // Exactly one box must have been shown since the last clearing. A failure here leaves just
        // this helper: the calling test goes on, with the boxes not cleared.
        ASSERT_EQ(f.boxes.boxes.size(), 1u) << "boxes shown";
        EXPECT_EQ(f.boxes.boxes[0].kind, kind);
        EXPECT_EQ(f.boxes.boxes[0].text, text);
        // Clearing makes the next call count from zero again, so a test can check several boxes
        // one after another.
        f.boxes.Clear();
    }

    void ExpectFilesUnchanged()
    {
        // Compares whole file contents with the snapshots of the constructor, so even a rewrite
        // that changes a single byte fails.
        EXPECT_EQ(f.folder.Read("Env/QList.dat"), listBefore);
        EXPECT_EQ(f.folder.Read("Env/Lorvan.ini"), iniBefore);
    }

    std::optional<std::string> IniValue(const char* section, const char* key)
    {
        // The file is read again on every call, so the value is what is on disk and not what the
        // program holds in memory. An empty result equals neither "1" nor "0", so a missing key
        // fails those comparisons.
        return IniGetValue(f.folder.Read("Env/Lorvan.ini"), section, key);
    }

    FormFixture f;
    // Declared after the fixture, and so destroyed before it. The main window is the dialog's
    // parent and would delete it as a child; the pointer would then delete it a second time.
    std::unique_ptr<TfrmSetting> dialog;
    std::vector<QUrl> helpUrls;
    std::string listBefore;
    std::string iniBefore;
};

} // namespace

// ---- The dialog as it opens --------------------------------------------------------------------

TEST_F(OptionsTest, OpensWithEveryElementInPlace)
{
    TfrmSetting& d = Open();
    EXPECT_EQ(d.objectName(), "frmSetting");
    EXPECT_EQ(Utf8(d.windowTitle()), "オプション");
    EXPECT_EQ(d.size(), QSize(323, 269));
    // Equal minimum and maximum sizes pin the window to its current size.
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "not resizable";
    // The mask is true as soon as one of the hints is set, so this demands that none of them is.
    EXPECT_FALSE(d.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                    Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));

    struct Element {
        const char* name;
        QRect geometry; // a label's size follows its text: only its place counts
        const char* text;
    };
    // Positions are relative to the parent widget: for what lies on a tab that is the page, not
    // the dialog. The text is compared for labels, push buttons and check boxes; for the other
    // widgets the empty string is just a filler.
    const std::vector<Element> elements = {
        {"btnCancel", {160, 240, 73, 22}, "キャンセル"},
        {"btnSetting", {240, 240, 73, 21}, "設定"},
        {"PageControl1", {8, 8, 305, 225}, ""},
        {"Label2", {16, 15, 0, 0}, "ファイル"},
        {"edtQuestFileSelect", {64, 13, 177, 20}, ""},
        {"btnQuestSet", {248, 12, 40, 25}, "選択"},
        {"Label1", {16, 46, 0, 0}, "タイトル"},
        {"edtQuestTitle", {64, 42, 177, 20}, ""},
        {"btnQuestAdd", {248, 40, 40, 25}, "追加"},
        {"Label3", {7, 84, 0, 0}, "問題一覧"},
        {"ListQuest", {64, 80, 177, 83}, ""},
        {"btnQuestDel", {248, 80, 40, 25}, "削除"},
        {"btnQuestUp", {248, 108, 40, 25}, "▲"},
        {"btnQuestDown", {248, 136, 40, 25}, "▼"},
        {"Label4", {30, 174, 0, 0}, "情報"},
        {"edtQuestFile", {64, 170, 223, 20}, ""},
        {"ckCharDist", {14, 16, 203, 17}, "大文字と小文字を区別"},
        {"ckKanaMode", {14, 44, 129, 17}, "カナ入力"},
        {"ckImeView", {14, 71, 247, 17}, "IMEツールバー表示（次回起動時より有効）"},
        {"ckRecordSave", {14, 102, 169, 17}, "練習の記録保存"},
        {"ckCDRMode", {14, 138, 91, 17}, "CD-Rモード"},
        {"Label5", {32, 155, 0, 0}, "（必ずヘルプ読んでから使用して下さい。）"},
    };
    for (const Element& e : elements) {
        // findChild searches the whole tree below the dialog, so widgets on either tab page are
        // found by name. The ASSERT is needed because the lines after it dereference the result.
        auto* widget = d.findChild<QWidget*>(QString::fromLatin1(e.name));
        ASSERT_NE(widget, nullptr) << e.name;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->pos(), e.geometry.topLeft()) << e.name;
            EXPECT_EQ(Utf8(label->text()), e.text) << e.name;
        } else {
            EXPECT_EQ(widget->geometry(), e.geometry) << e.name;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(Utf8(button->text()), e.text) << e.name;
        }
    }
    EXPECT_EQ(Utf8(d.PageControl1->tabText(0)), "タイピング問題");
    EXPECT_EQ(Utf8(d.PageControl1->tabText(1)), "その他");
    EXPECT_EQ(d.PageControl1->widget(0), d.TabSheet1);
    EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet1);
    EXPECT_EQ(d.edtQuestFileSelect->parentWidget(), d.TabSheet1);
    EXPECT_EQ(d.ckCDRMode->parentWidget(), d.TabSheet2);

    EXPECT_EQ(Utf8(d.edtQuestFileSelect->toolTip()), "問題ファイルを入力して下さい");
    EXPECT_EQ(Utf8(d.edtQuestTitle->toolTip()), "問題のタイトルを入力して下さい");
    EXPECT_TRUE(d.edtQuestFileSelect->isReadOnly());
    EXPECT_TRUE(d.edtQuestFile->isReadOnly());
    EXPECT_FALSE(d.edtQuestTitle->isReadOnly());
    // An input method has nothing to compose in the two read-only boxes or the list, so it is kept
    // off there and left on for the title, which is typed by hand.
    for (QWidget* w : {static_cast<QWidget*>(d.edtQuestFileSelect),
                       static_cast<QWidget*>(d.ListQuest), static_cast<QWidget*>(d.edtQuestFile)})
        EXPECT_FALSE(w->testAttribute(Qt::WA_InputMethodEnabled)) << Utf8(w->objectName());
    EXPECT_TRUE(d.edtQuestTitle->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(d.ListQuest->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(OptionsTest, TabOrderRunsAsDesigned)
{
    TfrmSetting& d = Open();
    const Strings order = {"btnCancel",  "btnSetting",   "PageControl1",  "edtQuestFileSelect",
                           "ListQuest",  "btnQuestSet",  "btnQuestDel",   "btnQuestAdd",
                           "btnQuestUp", "btnQuestDown", "edtQuestTitle", "edtQuestFile",
                           "ckCharDist", "ckImeView",    "ckKanaMode",    "ckRecordSave",
                           "ckCDRMode"};
    Strings seen;
    QWidget* w = d.btnCancel;
    // Qt links the widgets of a window in a ring, so the walk ends when it is back at its start.
    // The ring also holds widgets that are not in the expected list, such as the inner parts of a
    // list view; these are skipped, and a name is taken at its first appearance.
    do {
        const std::string name = Utf8(w->objectName());
        if (std::find(order.begin(), order.end(), name) != order.end() &&
            std::find(seen.begin(), seen.end(), name) == seen.end())
            seen.push_back(name);
        w = w->nextInFocusChain();
    } while (w != d.btnCancel);
    EXPECT_EQ(seen, order);
}

TEST_F(OptionsTest, OpensWithTheListFirstEntrySelectedAndAddDisabled)
{
    TfrmSetting& d = Open();
    EXPECT_EQ(Titles(), (Strings{"一", "二", "三"}));
    EXPECT_EQ(d.QuestEditList, QuestList);
    EXPECT_EQ(d.SelectedIndex(), 0);
    // The box holds Unicode while the path from the fixture is in code page 932, so the text is
    // converted back before the comparison.
    EXPECT_EQ(Cp932::FromUnicode(d.edtQuestFile->text()), Quest(0));
    EXPECT_TRUE(d.edtQuestFileSelect->text().isEmpty());
    EXPECT_TRUE(d.edtQuestTitle->text().isEmpty());
    EXPECT_FALSE(d.btnQuestAdd->isEnabled());
    EXPECT_TRUE(f.boxes.boxes.empty());
}

TEST_F(OptionsTest, OpensEmptyOnAnEmptyListAndStillAdds)
{
    // The dialog copies the global list when it is built, so the list has to be emptied before
    // Open.
    QuestList.clear();
    TfrmSetting& d = Open();
    EXPECT_EQ(d.ListQuest->model()->rowCount(), 0);
    EXPECT_EQ(d.SelectedIndex(), -1);
    EXPECT_TRUE(d.edtQuestFile->text().isEmpty());
    Choose(Cp932::ToUnicode(Quest(1)));
    d.btnQuestAdd->click();
    // Choosing q1.txt fills in the title q1, so the entry can be added without typing anything.
    EXPECT_EQ(Titles(), Strings{"q1"});
    d.btnSetting->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(f.folder.Read("Env/QList.dat"), "q1\t" + Quest(1) + "\r\n");
}

// The first five flags are set in the program before the dialog opens. The last two say what the
// record box must then look like, which differs from recordSave when CD-R mode is on.
struct FlagCase {
    const char* name;
    bool charDist, kanaMode, imeView, recordSave, cdrMode;
    bool recordTicked, recordEnabled;
};

class OptionsFlags : public OptionsTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(OptionsFlags, BoxesShowTheFlagsAndCdRModeExcludesRecords)
{
    const FlagCase& c = GetParam();
    // The flags are globals of the program and are read when the dialog is built, so they are set
    // first.
    CharDist = c.charDist;
    KanaMode = c.kanaMode;
    ImeView = c.imeView;
    RecordSave = c.recordSave;
    CdrMode = c.cdrMode;
    TfrmSetting& d = Open();
    EXPECT_EQ(d.ckCharDist->isChecked(), c.charDist);
    EXPECT_EQ(d.ckKanaMode->isChecked(), c.kanaMode);
    EXPECT_EQ(d.ckImeView->isChecked(), c.imeView);
    EXPECT_EQ(d.ckCDRMode->isChecked(), c.cdrMode);
    EXPECT_EQ(d.ckRecordSave->isChecked(), c.recordTicked);
    EXPECT_EQ(d.ckRecordSave->isEnabled(), c.recordEnabled);

    // Confirming untouched stores what the boxes show.
    d.btnSetting->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // In the case CdrWithRecords the program starts with RecordSave true, but the box opens
    // unticked. Confirming without a click therefore turns the flag off and writes Record as "0".
    EXPECT_EQ(RecordSave, c.recordTicked);
    EXPECT_EQ(CdrMode, c.cdrMode);
    EXPECT_EQ(IniValue("Env", "Record"), c.recordTicked ? "1" : "0");
    EXPECT_EQ(IniValue("Env", "CDR"), c.cdrMode ? "1" : "0");
    EXPECT_EQ(IniValue("Env", "CharDist"), c.charDist ? "1" : "0");
    EXPECT_EQ(IniValue("Env", "Kana"), c.kanaMode ? "1" : "0");
    EXPECT_EQ(IniValue("Env", "Ime"), c.imeView ? "1" : "0");
}

// The values follow the order of the struct's members, with the two expectations last. The lambda
// turns the first member into the test's name, which GoogleTest requires to be unique and made of
// letters, digits and the like.
INSTANTIATE_TEST_SUITE_P(
    Opening, OptionsFlags,
    ::testing::Values(FlagCase{"AllOff", false, false, false, false, false, false, true},
                      FlagCase{"RecordsOn", true, false, true, true, false, true, true},
                      FlagCase{"CdrWithRecords", false, true, false, true, true, false, false},
                      FlagCase{"AllOn", true, true, true, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, TheFlagsToggledOnTheIndicatorsShowInTheBoxes)
{
    // Toggling the indicator changes the flag in memory, and the dialog must show that value when
    // it opens.
    f.Form().TempSetting(f.Form().PanKana);
    TfrmSetting& d = Open();
    EXPECT_TRUE(d.ckKanaMode->isChecked());
}

TEST_F(OptionsTest, CdRBoxUntickedEnablesRecordsTickedAgainDisablesThem)
{
    RecordSave = true;
    TfrmSetting& d = Open();
    ASSERT_TRUE(d.ckRecordSave->isChecked());
    // The tick is dropped, not remembered. Going from records on, to CD-R on, to CD-R off ends
    // with the record box enabled but empty, and the user has to tick it again.
    d.ckCDRMode->click();
    EXPECT_FALSE(d.ckRecordSave->isChecked());
    EXPECT_FALSE(d.ckRecordSave->isEnabled());
    d.ckCDRMode->click();
    EXPECT_FALSE(d.ckRecordSave->isChecked()) << "stays unticked";
    EXPECT_TRUE(d.ckRecordSave->isEnabled());
    d.ckRecordSave->click();
    // setChecked emits toggled but not clicked, so the link between the two boxes has to follow
    // the state of the box and not the click.
    d.ckCDRMode->setChecked(true); // also when set from code
    EXPECT_FALSE(d.ckRecordSave->isChecked());
    EXPECT_FALSE(d.ckRecordSave->isEnabled());
}

// ---- Choosing a file ---------------------------------------------------------------------------

struct ChoiceCase {
    const char* file;
    const char* title;
    bool addEnabled;
};

class OptionsChoice : public OptionsTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(OptionsChoice, TitleIsTheNameLessItsLastFourCharacters)
{
    TfrmSetting& d = Open();
    // The name is given in UTF-8 and the folder in code page 932, so each is converted to Unicode
    // in its own way before they are joined.
    const QString path =
        QDir(Cp932::ToUnicode(f.folder.File("Quest"))).filePath(QString::fromUtf8(GetParam().file));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << "only an existing file can be chosen";
    file.close();
    Choose(path);
    EXPECT_EQ(d.edtQuestFileSelect->text(), path);
    EXPECT_EQ(Utf8(d.edtQuestTitle->text()), GetParam().title);
    EXPECT_EQ(d.btnQuestAdd->isEnabled(), GetParam().addEnabled);

    // The file dialog's settings are checked although the choice itself was replaced: the button
    // handler prepares the dialog whether or not it is then shown. It starts in the folder that
    // holds the questions.
    EXPECT_EQ(d.OpenDialog1->directory().absolutePath(),
              QDir(Cp932::ToUnicode(f.folder.File("Quest"))).absolutePath());
    EXPECT_EQ(d.OpenDialog1->defaultSuffix(), "txt");
    EXPECT_EQ(d.OpenDialog1->nameFilters(), (QStringList{QStringLiteral("テキストファイル(*.txt)"),
                                                         QStringLiteral("全てのファイル(*.*)")}));
    EXPECT_EQ(d.OpenDialog1->selectedNameFilter(), d.OpenDialog1->nameFilters().front());
    EXPECT_EQ(d.OpenDialog1->fileMode(), QFileDialog::ExistingFile) << "only a file that exists";
}

// Four characters go, whatever they are. From data.text the part "text" is cut and the dot stays,
// giving "data.". Both a.tx and abcd are exactly four long and leave an empty title, so Add stays
// disabled. Characters are counted, not bytes, as the Japanese names show.
INSTANTIATE_TEST_SUITE_P(Names, OptionsChoice,
                         ::testing::Values(ChoiceCase{"sample.txt", "sample", true},
                                           ChoiceCase{"data.text", "data.", true},
                                           ChoiceCase{"a.tx", "", false},
                                           ChoiceCase{"abcd", "", false},
                                           ChoiceCase{"日本語の問題.txt", "日本語の問題", true},
                                           ChoiceCase{"問題.TXT", "問題", true}));

TEST_F(OptionsTest, CancelledChoiceChangesNothing)
{
    TfrmSetting& d = Open();
    d.edtQuestTitle->setText(QStringLiteral("手入力"));
    // The empty path means the user backed out. The typed title survives, and a title without a
    // file is not enough to enable Add.
    Choose(QString());
    EXPECT_EQ(Utf8(d.edtQuestTitle->text()), "手入力");
    EXPECT_TRUE(d.edtQuestFileSelect->text().isEmpty());
    EXPECT_FALSE(d.btnQuestAdd->isEnabled());
}

// ---- Adding ------------------------------------------------------------------------------------

TEST_F(OptionsTest, AddAppendsWithoutTouchingTheSelection)
{
    TfrmSetting& d = Open();
    SelectByClick(1);
    // This file is already in the list as 一. The same file may be registered more than once, since
    // what has to differ is the title.
    Choose(Cp932::ToUnicode(Quest(0)));
    d.edtQuestTitle->setText(QStringLiteral("ABC"));
    d.btnQuestAdd->click();
    // The first Add emptied both boxes, so both are filled again for the second. The path is put
    // straight into the box here, without going through the button.
    d.edtQuestFileSelect->setText(Cp932::ToUnicode(Quest(0)));
    d.edtQuestTitle->setText(QStringLiteral("abc"));
    d.btnQuestAdd->click();
    EXPECT_TRUE(f.boxes.boxes.empty()) << "titles differing in case are different titles";
    EXPECT_EQ(Titles(), (Strings{"一", "二", "三", "ABC", "abc"}));
    EXPECT_EQ(d.QuestEditList.back(), "abc\t" + Quest(0)) << "one file under several titles";
    // The new entries go to the end, so row 1 is still 二 and the path box still belongs to it.
    EXPECT_EQ(d.SelectedIndex(), 1);
    EXPECT_EQ(Cp932::FromUnicode(d.edtQuestFile->text()), Quest(1));
    EXPECT_TRUE(d.edtQuestTitle->text().isEmpty());
    EXPECT_TRUE(d.edtQuestFileSelect->text().isEmpty());
    EXPECT_FALSE(d.btnQuestAdd->isEnabled());
}

TEST_F(OptionsTest, TitleCannotBreakTheListFileLine)
{
    TfrmSetting& d = Open();
    d.edtQuestFileSelect->setText(QStringLiteral("/q.txt"));
    // In the list file a tab separates the title from the path and a line break ends the entry.
    // Left as typed, this would read back as the title "a" with "b" for a path. Each of the two
    // characters becomes one space, giving "a b c".
    d.edtQuestTitle->setText(QStringLiteral("a\tb\nc"));
    d.btnQuestAdd->click();
    EXPECT_EQ(d.QuestEditList.back(), "a b c\t/q.txt");
}

struct RefusalCase {
    const char* name;
    bool cdrMode; // the flag as the dialog opens
    // Runs after both boxes have been given acceptable contents, so a case spoils just the one
    // thing it is about.
    std::function<void(TfrmSetting&)> prepare;
    Kind kind;
    const char* text;
    // Tells whether the refusal clears the title and file boxes or leaves them for the user to
    // correct. CD-R mode clears them; the other refusals do not.
    bool boxesEmptied;
};

class OptionsAddRefusal : public OptionsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(OptionsAddRefusal, AddsNothing)
{
    const RefusalCase& c = GetParam();
    CdrMode = c.cdrMode;
    TfrmSetting& d = Open();
    d.edtQuestFileSelect->setText(Cp932::ToUnicode(Quest(2)));
    d.edtQuestTitle->setText(QStringLiteral("新しい問題"));
    c.prepare(d);
    // Taken after the case's own change, so that "left alone" means the contents the handler found
    // and not those set above.
    const QString title = d.edtQuestTitle->text();
    const QString file = d.edtQuestFileSelect->text();
    d.btnQuestAddClick(); // the handler itself: an empty box disables the button
    ExpectBox(c.kind, c.text);
    EXPECT_EQ(Titles(), (Strings{"一", "二", "三"}));
    EXPECT_EQ(d.edtQuestTitle->text(), c.boxesEmptied ? QString() : title);
    EXPECT_EQ(d.edtQuestFileSelect->text(), c.boxesEmptied ? QString() : file);
}

// CD-R mode refuses an entry when either the box is ticked or the stored flag is on, and the first
// two cases each set one without the other. When both fields are empty the title is reported, as
// it is checked first. 二 is already the title of row 1, which makes it the duplicate.
INSTANTIATE_TEST_SUITE_P(
    Refusals, OptionsAddRefusal,
    ::testing::Values(
        RefusalCase{"CdrTickedNotConfirmed", false,
                    [](TfrmSetting& d) { d.ckCDRMode->setChecked(true); }, Kind::Warning,
                    "\nCD-Rモードでは出来ません", true},
        RefusalCase{"CdrModeOnButUnticked", true,
                    [](TfrmSetting& d) { d.ckCDRMode->setChecked(false); }, Kind::Warning,
                    "\nCD-Rモードでは出来ません", true},
        RefusalCase{"EmptyTitle", false, [](TfrmSetting& d) { d.edtQuestTitle->clear(); },
                    Kind::Plain, "タイトルが未入力です。", false},
        RefusalCase{"EmptyFile", false, [](TfrmSetting& d) { d.edtQuestFileSelect->clear(); },
                    Kind::Plain, "ファイルが未入力です。", false},
        RefusalCase{"BothEmptyTitleFirst", false,
                    [](TfrmSetting& d) {
                        d.edtQuestTitle->clear();
                        d.edtQuestFileSelect->clear();
                    },
                    Kind::Plain, "タイトルが未入力です。", false},
        RefusalCase{"SameTitle", false,
                    [](TfrmSetting& d) { d.edtQuestTitle->setText(QStringLiteral("二")); },
                    Kind::Warning, "\n同じタイトルがあります。", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Deleting, moving, selecting ---------------------------------------------------------------

TEST_F(OptionsTest, DeleteTwiceAsksForASelectionTheSecondTime)
{
    TfrmSetting& d = Open();
    SelectByClick(1);
    d.btnQuestDel->click();
    EXPECT_TRUE(f.boxes.boxes.empty());
    EXPECT_EQ(Titles(), (Strings{"一", "三"}));
    EXPECT_EQ(d.QuestEditList, (Strings{Entry("一", 0), Entry("三", 2)}));
    // No neighbour is selected in place of the deleted entry. A second press of the button
    // therefore deletes nothing and asks for a selection, rather than taking 三, which has moved up
    // to row 1.
    EXPECT_EQ(d.SelectedIndex(), -1);
    EXPECT_TRUE(d.edtQuestFile->text().isEmpty());
    d.btnQuestDel->click();
    ExpectBox(Kind::Plain, "問題が選ばれていません");
    EXPECT_EQ(Titles(), (Strings{"一", "三"}));
}

TEST_F(OptionsTest, SelectingByMouseOrKeyboardShowsThePath)
{
    TfrmSetting& d = Open();
    // The dialog is shown so that the list can take the focus and the arrow key.
    d.show();
    SelectByClick(2);
    EXPECT_EQ(Cp932::FromUnicode(d.edtQuestFile->text()), Quest(2));
    d.ListQuest->setFocus();
    // From row 2 the key goes to row 1, and the path has to follow. The box must be filled on any
    // change of the selection, not just on a mouse click.
    QTest::keyClick(d.ListQuest, Qt::Key_Up);
    EXPECT_EQ(d.SelectedIndex(), 1);
    EXPECT_EQ(Cp932::FromUnicode(d.edtQuestFile->text()), Quest(1));
}

// A starting selection, a direction, and the order and selection expected afterwards. Every case
// starts from 一, 二, 三.
struct MoveCase {
    const char* name;
    int selected; // -1: nothing selected
    bool up;
    Strings titles;
    int selectedAfter;
};

class OptionsMove : public OptionsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(OptionsMove, MovesTheEntryAndKeepsItSelected)
{
    const MoveCase& c = GetParam();
    TfrmSetting& d = Open();
    d.show();
    // The dialog opens with row 0 selected, so the cases without a selection cannot simply skip
    // this step. They click row 0 and then take the selection away, as a user would have to.
    SelectByClick(std::max(c.selected, 0));
    if (c.selected < 0) {
        Deselect();
        ASSERT_EQ(d.SelectedIndex(), -1);
    }
    const QString pathShown = d.edtQuestFile->text();
    (c.up ? d.btnQuestUp : d.btnQuestDown)->click();
    EXPECT_TRUE(f.boxes.boxes.empty());
    EXPECT_EQ(Titles(), c.titles);
    EXPECT_EQ(d.SelectedIndex(), c.selectedAfter);
    // The entry that moved is still the selected one, so the path already shown remains the right
    // one.
    EXPECT_EQ(d.edtQuestFile->text(), pathShown) << "the path box is not touched";
}

// UpOnSecond swaps rows 1 and 0 and the selection goes along to row 0. At either end, and without
// a selection, the button does nothing at all: no box is shown, unlike for Delete.
INSTANTIATE_TEST_SUITE_P(
    Moves, OptionsMove,
    ::testing::Values(MoveCase{"UpOnSecond", 1, true, {"二", "一", "三"}, 0},
                      MoveCase{"UpOnFirst", 0, true, {"一", "二", "三"}, 0},
                      MoveCase{"DownOnSecond", 1, false, {"一", "三", "二"}, 2},
                      MoveCase{"DownOnLast", 2, false, {"一", "二", "三"}, 2},
                      MoveCase{"UpWithoutSelection", -1, true, {"一", "二", "三"}, -1},
                      MoveCase{"DownWithoutSelection", -1, false, {"一", "二", "三"}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Confirming and cancelling -----------------------------------------------------------------

TEST_F(OptionsTest, ConfirmWritesTheListStoresTheFlagsAndLoadsTheFirstQuestion)
{
    TfrmSetting& d = Open();
    SelectByClick(1);
    // Moves 二 from row 1 to row 0. It is thereby the first entry and the question that confirming
    // loads, which is why its single line "2" is expected below.
    d.btnQuestUp->click();
    d.ckKanaMode->click();
    d.ckRecordSave->click();
    d.btnSetting->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(f.boxes.boxes.empty());
    EXPECT_EQ(f.folder.Read("Env/QList.dat"),
              Entry("二", 1) + "\r\n" + Entry("一", 0) + "\r\n" + Entry("三", 2) + "\r\n");
    EXPECT_EQ(QuestList, (Strings{Entry("二", 1), Entry("一", 0), Entry("三", 2)}));
    EXPECT_TRUE(KanaMode);
    EXPECT_TRUE(RecordSave);
    EXPECT_FALSE(CharDist);
    EXPECT_EQ(QuestLines, Strings{"2"});
    EXPECT_EQ(IniValue("Env", "Kana"), "1");
    EXPECT_EQ(IniValue("Env", "Record"), "1");
    EXPECT_EQ(IniValue("App", "Path"), f.folder.Path());
}

TEST_F(OptionsTest, ConfirmInCdRModeWarnsEveryTime)
{
    for (int round = 0; round < 2; ++round) {
        // Each round gets a new dialog. In the second one the box is ticked from the start because
        // the flag was stored in the first, so another click would turn the mode off; the warning
        // must come without one.
        TfrmSetting& d = Open();
        if (round == 0)
            d.ckCDRMode->click();
        d.btnSetting->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        ExpectBox(Kind::Warning, "\nCD-Rモードに設定されました。");
        EXPECT_TRUE(CdrMode);
        EXPECT_EQ(IniValue("Env", "CDR"), "1");
    }
}

TEST_F(OptionsTest, EmptyListIsRefusedAndTheDialogStaysOpen)
{
    TfrmSetting& d = Open();
    d.show();
    // Deleting moves the rest up, so row 0 is right each time until the list is empty. It has to
    // be selected again in each round because a deletion leaves nothing selected.
    for (int i = 0; i < 3; ++i) {
        SelectByClick(0);
        d.btnQuestDel->click();
    }
    d.ckKanaMode->click();
    d.btnSetting->click();
    ExpectBox(Kind::Information, "問題ファイルの登録が最低1つは必要です。");
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(QuestList.size(), 3u);
    // The box was ticked before the confirm, so a false flag here shows that the list is checked
    // before any setting is stored.
    EXPECT_FALSE(KanaMode);
    ExpectFilesUnchanged();

    d.btnCancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(QuestList.size(), 3u);
    ExpectFilesUnchanged();
}

TEST_F(OptionsTest, OpticalMediumRefusesEveryConfirmFirst)
{
    const bool optical = true;
    // The override takes a pointer, so the variable has to live as long as the dialog may ask for
    // the drive type.
    DriveType::OverrideForTesting(&optical);
    TfrmSetting& d = Open();
    d.show();
    d.btnSetting->click();
    ExpectBox(Kind::Warning, "\nCD-ROMでは設定を変更できません。");
    for (int i = 0; i < 3; ++i) {
        SelectByClick(0);
        d.btnQuestDel->click();
    }
    // The list is empty by now, which would be a refusal of its own. Getting the same warning as
    // before shows that the medium is checked first.
    d.btnSetting->click();
    ExpectBox(Kind::Warning, "\nCD-ROMでは設定を変更できません。"); // before the empty list
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    ExpectFilesUnchanged();
}

TEST_F(OptionsTest, UnwritableListFileIsReportedAndNothingElseChanges)
{
    TfrmSetting& d = Open();
    d.show();
    d.ckCharDist->click();
    SelectByClick(2);
    d.btnQuestDel->click();
    const Strings lines = QuestLines;
    // Writes fail during this one click. The list file is the first thing a confirm writes, so the
    // failure comes before the flags, the global list or the question in hand are changed.
    TextFile::SetWriteFailureForTesting(true);
    d.btnSetting->click();
    TextFile::SetWriteFailureForTesting(false);
    // The general error report: the application title as caption, a full stop at the end.
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    // The caption is checked before ExpectBox, which clears the boxes once it has compared them.
    EXPECT_EQ(f.boxes.boxes[0].caption, U8(Dialogs::ApplicationTitle()));
    ExpectBox(Kind::Error, "ファイル " + U8(f.folder.File("Env/QList.dat")) + " を作成できません.");
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_FALSE(CharDist);
    EXPECT_EQ(QuestList.size(), 3u);
    EXPECT_EQ(QuestLines, lines);
    ExpectFilesUnchanged();

    d.btnSetting->click(); // the edits are still there once the disk takes writes again
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(QuestList.size(), 2u);
    EXPECT_TRUE(CharDist);
}

TEST_F(OptionsTest, UnwritableSettingsFileIsReportedAfterTheListChanged)
{
    // A folder where the settings file should be: the list file is written, the settings are not.
    QDir(Cp932::ToUnicode(f.folder.Path())).remove(QStringLiteral("Env/Lorvan.ini"));
    // The file has to be removed first, since a folder cannot be created where a file of that name
    // exists. Opening the path for writing then fails even for a user who may write everywhere.
    QDir(Cp932::ToUnicode(f.folder.Path())).mkpath(QStringLiteral("Env/Lorvan.ini"));
    TfrmSetting& d = Open();
    d.show();
    d.ckKanaMode->click();
    SelectByClick(1);
    d.btnQuestUp->click();
    d.btnSetting->click();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Kind::Error);
    EXPECT_NE(f.boxes.boxes[0].text.find("Lorvan.ini"), std::string::npos) << f.boxes.boxes[0].text;
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    // This marks the point a confirm reaches before it fails: the list file is written, the global
    // list and the flags are taken over, and then the settings write fails. The first question is
    // not loaded and the dialog does not close.
    EXPECT_TRUE(KanaMode);
    EXPECT_EQ(QuestList.front(), Entry("二", 1));
    EXPECT_EQ(f.folder.Read("Env/QList.dat").substr(0, Entry("二", 1).size()), Entry("二", 1));
    EXPECT_EQ(QuestLines, (Strings{S("あ"), "1"})) << "the question is not reloaded";
}

TEST_F(OptionsTest, CancelAfterEditsLeavesStateAndFilesAsTheyWere)
{
    // This local holds the program's list in memory and hides the fixture's member of the same
    // name, which holds the bytes of the list file. ExpectFilesUnchanged still compares with the
    // member.
    const Strings listBefore = QuestList;
    TfrmSetting& d = Open();
    d.show();
    SelectByClick(2);
    // The working list goes from 一, 二, 三 to 一, 三, 二. Deleting row 0 then leaves 三, 二, and the Add
    // below appends q0.
    d.btnQuestUp->click();
    SelectByClick(0);
    d.btnQuestDel->click();
    Choose(Cp932::ToUnicode(Quest(0)));
    d.btnQuestAdd->click();
    // This comes after the Add because a ticked CD-R box would make Add refuse with a warning, and
    // the test expects no box at all.
    for (QCheckBox* box : {d.ckCharDist, d.ckKanaMode, d.ckImeView, d.ckCDRMode})
        box->click();
    d.btnCancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(QuestList, listBefore);
    EXPECT_FALSE(CharDist || KanaMode || ImeView || RecordSave || CdrMode);
    EXPECT_TRUE(f.boxes.boxes.empty());
    ExpectFilesUnchanged();
}

TEST_F(OptionsTest, EscapeCancels)
{
    TfrmSetting& d = Open();
    d.show();
    d.ckKanaMode->click();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(KanaMode);
}

TEST_F(OptionsTest, F1OpensTheHelpAtThePageShown)
{
    TfrmSetting& d = Open();
    d.show();
    // The page in front decides which part of the help is opened, so the key is pressed once on a
    // control of each tab.
    QTest::keyClick(d.ListQuest, Qt::Key_F1);
    d.PageControl1->setCurrentWidget(d.TabSheet2);
    QTest::keyClick(d.ckCharDist, Qt::Key_F1);
    ASSERT_EQ(helpUrls.size(), 2u);
    QUrl page = QUrl::fromLocalFile(Cp932::ToUnicode(f.folder.File("Help.html")));
    page.setFragment(QStringLiteral("quest"));
    EXPECT_EQ(helpUrls[0], page);
    page.setFragment(QStringLiteral("options"));
    EXPECT_EQ(helpUrls[1], page);

    // The shipped page has both places, and the one the CD-R note sends the user to.
    QFile help(QStringLiteral(LORVAN_SOURCE_DATA "/Help.html"));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    const QByteArray html = help.readAll();
    for (const char* anchor : {"id=\"quest\"", "id=\"options\"", "id=\"cdr\""})
        EXPECT_TRUE(html.contains(anchor)) << anchor;
}

// ---- DoSetting on the main window --------------------------------------------------------------

namespace {

// Acts on the options dialog once DoSetting has it open. A dialog left open is cancelled after a
// while, so that a fault fails the test instead of hanging it.
class ModalDriver : public QObject {
public:
    // Construct it before calling DoSetting, which does not return until the dialog closes. The
    // timers need an event loop, and the first one to run is the dialog's own.
    explicit ModalDriver(std::function<void(TfrmSetting&)> act)
    {
        // The driver is the timer's context object, so destroying it cancels whatever is still
        // pending. The ten-second timer of one test thus cannot close a dialog of the next.
        QTimer::singleShot(0, this, [act] {
            auto* dialog = qobject_cast<TfrmSetting*>(QApplication::activeModalWidget());
            // A failed ASSERT returns from the lambda, so the action is not called on a null
            // dialog; the second timer then closes whatever is open.
            ASSERT_NE(dialog, nullptr) << "no modal options dialog";
            act(*dialog);
        });
        QTimer::singleShot(10000, this, [] {
            if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the dialog was left open";
                open->reject();
            }
        });
    }
};

} // namespace

TEST_F(OptionsTest, ConfirmDuringARunStopsItAndMakesTheFirstEntryCurrent)
{
    TForm1& form = f.Form();
    // Makes the third entry current, so that the return to the first one after the confirm can be
    // seen.
    form.SetQuest(form.mnuQuestList->actions()[2]);
    form.mnuStartClick();
    ASSERT_TRUE(form.Engine().Playing());
    ASSERT_EQ(QuestTitle, S("三"));
    ModalDriver driver([](TfrmSetting& d) {
        d.ckKanaMode->click();
        d.btnSetting->click();
    });
    form.DoSetting();
    EXPECT_FALSE(form.Engine().Playing());
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(QuestTitle, S("一"));
    EXPECT_EQ(QuestLines, (Strings{S("あ"), "1"}));
    const auto items = form.mnuQuestList->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_EQ(FormFixture::FontColor(form.PanKana), QColor(255, 0, 0)) << "flags re-applied";
    // The dialog is a child of the main window, which would otherwise keep one more of them each
    // time the options are opened.
    EXPECT_TRUE(form.findChildren<TfrmSetting*>().isEmpty()) << "the dialog is destroyed";
}

TEST_F(OptionsTest, CancelDuringARunLetsItGoOnAndRebuildsTheMenu)
{
    TForm1& form = f.Form();
    form.mnuStartClick();
    ModalDriver driver([](TfrmSetting& d) {
        d.ckCharDist->click();
        // Cancelling must leave the engine and its timer running, in contrast to a confirm, which
        // stops both.
        d.btnCancel->click();
    });
    form.DoSetting();
    EXPECT_TRUE(form.Engine().Playing());
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_FALSE(CharDist);
    EXPECT_EQ(form.mnuQuestList->actions().size(), 3);
    EXPECT_TRUE(form.findChildren<TfrmSetting*>().isEmpty());
    ExpectFilesUnchanged();
}

TEST_F(OptionsTest, CancelAfterAFailedSettingsWriteShowsTheNewListWithoutStoppingTheRun)
{
    QDir(Cp932::ToUnicode(f.folder.Path())).remove(QStringLiteral("Env/Lorvan.ini"));
    QDir(Cp932::ToUnicode(f.folder.Path())).mkpath(QStringLiteral("Env/Lorvan.ini"));
    TForm1& form = f.Form();
    form.mnuStartClick();
    ModalDriver driver([](TfrmSetting& d) {
        d.ckKanaMode->click();
        // Selects 三 in row 2. The two moves take it to row 1 and then to row 0, so the list that
        // is written reads 三, 一, 二.
        d.ListQuest->setCurrentIndex(d.ListQuest->model()->index(2, 0));
        d.btnQuestUp->click();
        d.btnQuestUp->click();
        d.btnSetting->click(); // the list is written, the settings are not
        d.btnCancel->click();
    });
    form.DoSetting();
    EXPECT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_TRUE(form.Engine().Playing());
    // The menu shows the new list; the lines in hand, and so the title, are still question 一's.
    EXPECT_EQ(QuestTitle, S("一"));
    EXPECT_EQ(Utf8(form.mnuQuestList->actions()[0]->text()), "三");
    // 一 is still the question in hand but is now the second entry, so the mark has to be on item
    // 1. It follows the question and not the row.
    EXPECT_TRUE(form.mnuQuestList->actions()[1]->isChecked());
    EXPECT_EQ(FormFixture::FontColor(form.PanKana), QColor(255, 0, 0));
}

TEST_F(OptionsTest, AnInputModeChangedDuringARunAppliesFromTheNextUnit)
{
    // With the settings file blocked, the confirm stores the new flag but does not complete. A
    // confirm that completed would stop the run, and there would be no unit in progress left to
    // look at.
    QDir(Cp932::ToUnicode(f.folder.Path())).remove(QStringLiteral("Env/Lorvan.ini"));
    QDir(Cp932::ToUnicode(f.folder.Path())).mkpath(QStringLiteral("Env/Lorvan.ini"));
    TForm1& form = f.Form();
    form.mnuStartClick();
    ModalDriver driver([](TfrmSetting& d) {
        d.ckKanaMode->click();
        d.btnSetting->click(); // the settings cannot be written: the dialog stays open
        d.btnCancel->click();
    });
    form.DoSetting();
    ASSERT_TRUE(KanaMode);
    ASSERT_TRUE(f.Run().Playing());
    EXPECT_FALSE(IsKana(f.Run().UnitInputMode())); // the unit on screen keeps its mode
    // The first line of 一 is あ, typed as "a" in the current mode. This single key completes it,
    // and the next line is set up with the flag as it now stands.
    form.FormKeyPress('a');
    EXPECT_EQ(f.Run().TypeCount(), 1);
    EXPECT_TRUE(IsKana(f.Run().UnitInputMode())); // the next line is cut in kana input
}

TEST_F(OptionsTest, MenuItemOpensTheDialog)
{
    bool opened = false;
    ModalDriver driver([&opened](TfrmSetting& d) {
        opened = true;
        d.btnCancel->click();
    });
    // DoSetting blocks until the dialog is closed, so the driver has already acted when trigger
    // returns and the flag can be read at once.
    f.Form().mnuSetting->trigger();
    EXPECT_TRUE(opened);
}

// The keyboard layout is an option of its own: 自動 on opening, stored in its own key, and the
// on-screen keyboard takes its legends as soon as the dialog is confirmed.
TEST_F(OptionsTest, TheKeyboardLayoutIsChosenStoredAndShown)
{
    TForm1& form = f.Form();
    ASSERT_EQ(form.PanArray[24]->text(), QStringLiteral("@"));
    ModalDriver driver([](TfrmSetting& d) {
        EXPECT_EQ(d.cbKeyLayout->currentText(), QStringLiteral("自動"));
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        // The combo box is on the second tab, so that page is brought to the front before the box
        // can take the focus.
        d.cbKeyLayout->setFocus();
        QTest::keyClick(d.cbKeyLayout, Qt::Key_Down);
        QTest::keyClick(d.cbKeyLayout, Qt::Key_Down);
        EXPECT_EQ(d.cbKeyLayout->currentText(), QStringLiteral("US"));
        d.btnSetting->click();
    });
    form.DoSetting();
    EXPECT_EQ(KeyboardLayout, "US");
    EXPECT_EQ(IniValue("Keyboard", "Layout"), "US");
    EXPECT_EQ(form.KeyLayoutShown(), KeyLayout::Us);
    // The key that carries @ on a Japanese keyboard carries [ on a US one, while the digit 2 is
    // the same on both. The pair shows that the legends changed, and that they changed just where
    // the layouts differ.
    EXPECT_EQ(form.PanArray[24]->text(), QStringLiteral("["));
    EXPECT_EQ(form.PanArray[2]->text(), QStringLiteral("2"));
    // The keys the layout's setting leaves alone are as they were.
    EXPECT_EQ(IniValue("Env", "Kana"), "0");

    // Opens a second dialog after the confirm, to show that it starts from the stored layout and
    // not from 自動.
    Open();
    EXPECT_EQ(dialog->cbKeyLayout->currentText(), QStringLiteral("US"));
}

// ---- After a run --------------------------------------------------------------------------------

TEST_F(OptionsTest, ConfirmAfterARunShowsTheNewQuestionWithNothingOfTheRun)
{
    RecordSave = true;
    TForm1& form = f.Form();
    ASSERT_TRUE(f.Show());
    form.SetQuest(form.mnuQuestList->actions()[1]); // 二: one line, "2"
    // F5 starts the run, and the one key after it is the whole of the question, so the run is
    // finished straight away.
    QTest::keyClick(&form, Qt::Key_F5);
    QTest::keyClick(&form, '2');
    ASSERT_FALSE(form.Engine().Playing());
    form.WaitForRecords();
    // Unless the note is there before the options are opened, finding it empty afterwards would
    // prove nothing.
    ASSERT_FALSE(form.LabelRunNote->text().isEmpty()) << "the run's note";
    ModalDriver driver([](TfrmSetting& d) { d.btnSetting->click(); });
    form.DoSetting();
    // 一 has two lines; nothing of the run of 二 is left on the status bar.
    EXPECT_EQ(f.Status(), "一 0/2  0秒  0タイプ");
    EXPECT_TRUE(form.LabelRunNote->text().isEmpty());
}

// ---- The file dialog ----------------------------------------------------------------------------

// The real file dialog, shown and driven by keys; what it returns when it closes.
QString TypeIntoFileDialog(QFileDialog& dialog, const QString& name, QString* nameBoxAtOpen)
{
    dialog.show();
    // This is the object name Qt gives the name box in its own file dialog. A native dialog of the
    // platform has no such child, so the test depends on Qt's being used.
    auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(nameBox, nullptr);
    if (!nameBox)
        return {};
    if (nameBoxAtOpen)
        *nameBoxAtOpen = nameBox->text();
    nameBox->setFocus();
    QTest::keyClicks(nameBox, name);
    // The name is typed in full: a completion list the typing opened is closed first.
    if (auto* completer = nameBox->completer(); completer && completer->popup()->isVisible())
        QTest::keyClick(completer->popup(), Qt::Key_Escape);
    // The dialog may say itself that the file is not there: that box is closed as a user would.
    QObject guard;
    // Set before the Return key because a message box would block inside that call. The guard is
    // the timer's context, so a timer that has not fired by the end of the function is dropped
    // with it.
    QTimer::singleShot(0, &guard, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    QTest::keyClick(nameBox, Qt::Key_Return);
    // Read before the reject below, which would overwrite the result.
    const bool accepted = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    if (dialog.isVisible())
        dialog.reject();
    return accepted ? dialog.selectedFiles().value(0) : QString();
}

TEST_F(OptionsTest, OnlyAnExistingFileCanBeChosenAndTheNameBoxOpensEmpty)
{
    TfrmSetting& d = Open();
    QString nameBox;
    // A name that does not exist is not taken; the Enter key is refused with no box.
    d.ChooseFile = [&d, &nameBox] {
        return TypeIntoFileDialog(*d.OpenDialog1, "nosuch", &nameBox);
    };
    d.btnQuestSet->click();
    EXPECT_TRUE(d.edtQuestFileSelect->text().isEmpty()) << Utf8(d.edtQuestFileSelect->text());
    // An existing one is; the next time the name box is empty, so typing does not add to it.
    d.ChooseFile = [&d] { return TypeIntoFileDialog(*d.OpenDialog1, "q1.txt", nullptr); };
    d.btnQuestSet->click();
    EXPECT_EQ(Utf8(d.edtQuestFileSelect->text()), U8(Quest(1)));
    d.ChooseFile = [&d, &nameBox] {
        return TypeIntoFileDialog(*d.OpenDialog1, "q2.txt", &nameBox);
    };
    d.btnQuestSet->click();
    // The string was last filled when the dialog opened for the third time, after q1.txt had been
    // chosen. Text left over from that choice would show up here.
    EXPECT_EQ(nameBox, QString());
    EXPECT_EQ(Utf8(d.edtQuestFileSelect->text()), U8(Quest(2)));
    EXPECT_TRUE(f.boxes.boxes.empty());
}

TEST_F(OptionsTest, AFileThatIsNotARegularFileIsRefused)
{
    TfrmSetting& d = Open();
    const QString pipe = Cp932::ToUnicode(f.folder.File("Quest/pipe.txt"));
    // A named pipe exists and so passes a plain test for existence, but opening one for reading
    // normally waits until something writes to it. The type therefore has to be checked before the
    // file is opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    Choose(pipe);
    EXPECT_TRUE(d.edtQuestFileSelect->text().isEmpty());
    EXPECT_TRUE(d.edtQuestTitle->text().isEmpty());
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Kind::Warning);
}

// With an input method on, the file box takes nothing it composes (a name typed there would add
// an entry for a file that does not exist), while the title box composes as ever.
TEST_F(OptionsTest, TheFileBoxTakesNoComposedTextAndTheTitleBoxDoes)
{
    TfrmSetting& d = Open();
    d.show();
    // Qt reports a focus object just for the active window, so the checks in the loop have to wait
    // for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    struct Box {
        QLineEdit* edit;
        bool composes;
    };
    for (const Box& box : {Box{d.edtQuestFileSelect, false}, Box{d.edtQuestTitle, true},
                           Box{d.edtQuestFile, false}}) {
        SCOPED_TRACE(Utf8(box.edit->objectName()));
        box.edit->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusObject(), box.edit);
        // The question the platform's input context asks before it lets a method compose.
        QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
        QApplication::sendEvent(box.edit, &query);
        // Being read-only has to show in this answer too, since the platform decides by it whether
        // to start composing.
        EXPECT_EQ(query.value(Qt::ImEnabled).toBool(), box.composes);
        if (!box.composes) {
            EXPECT_EQ(query.value(Qt::ImHints).toInt(), static_cast<int>(Qt::ImhNone));
        }

        // A method that composes all the same: "ka" twice, then Return.
        const QString before = box.edit->text();
        QInputMethodEvent preedit(QStringLiteral("かか"), {});
        QApplication::sendEvent(box.edit, &preedit);
        // Text still being composed is not yet part of the box's contents. Whether the event was
        // accepted tells if the box took part in it.
        EXPECT_EQ(preedit.isAccepted(), box.composes);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("かか"));
        QApplication::sendEvent(box.edit, &commit);
        // The third box opens with the path of 一 in it, so the comparison is with its earlier
        // contents and not with an empty string.
        EXPECT_EQ(Utf8(box.edit->text()),
                  Utf8(box.composes ? before + QStringLiteral("かか") : before));
    }
    EXPECT_TRUE(d.edtQuestFileSelect->text().isEmpty());
    // The title box now holds composed text, so the missing file alone is what keeps the button
    // disabled.
    EXPECT_FALSE(d.btnQuestAdd->isEnabled()) << "no entry for a file never chosen";
}

namespace {

// A question file larger than any the program reads (sparse: no disk space is taken).
void MakeTooLarge(const std::string& path)
{
    QFile file(Cp932::ToUnicode(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // One byte past the limit is the smallest size that must be refused. The limit is widened to
    // 64 bits before the addition, as QFile::resize expects.
    ASSERT_TRUE(file.resize(static_cast<qint64>(TextFile::MaxReadBytes) + 1));
}

} // namespace

// A question that cannot be read leaves the question in hand whole: its lines, its title (which
// the next run is recorded under), its status and its mark, whether it was chosen from the menu
// or is the first of the list the options dialog confirmed.
TEST_F(OptionsTest, AQuestionThatCannotBeReadLeavesTheQuestionInHand)
{
    TForm1& form = f.Form();
    form.SetQuest(form.mnuQuestList->actions()[2]);
    ASSERT_EQ(QuestTitle, S("三"));
    ASSERT_TRUE(f.boxes.boxes.empty());
    // The boxes are not cleared between the two attempts, so the caller passes the running total
    // and the last box is the one examined.
    const auto expectQuestionInHand = [&](size_t boxCount) {
        ASSERT_EQ(f.boxes.boxes.size(), boxCount);
        EXPECT_EQ(f.boxes.boxes.back().kind, Kind::Error);
        // Searching backwards from position 0 can match just at the very start, so this tests for
        // a prefix. What follows it is left open.
        EXPECT_EQ(f.boxes.boxes.back().text.rfind("問題ファイル 読み込み中のエラー：\r\n", 0), 0u)
            << f.boxes.boxes.back().text;
        EXPECT_EQ(QuestLines, Strings{"3"});
        EXPECT_EQ(QuestTitle, S("三"));
        EXPECT_EQ(f.Status().rfind("三", 0), 0u) << f.Status();
        const auto items = form.mnuQuestList->actions();
        ASSERT_EQ(items.size(), 3);
        EXPECT_FALSE(items[0]->isChecked());
        EXPECT_FALSE(items[1]->isChecked());
        EXPECT_TRUE(items[2]->isChecked());
    };

    // The file grows after the main window has loaded its list. The entry stays in the menu, and
    // the error appears when the question is read.
    MakeTooLarge(f.folder.File("Quest/q1.txt"));
    form.mnuQuestList->actions()[1]->trigger(); // the click on the item
    expectQuestionInHand(1);

    // Row 0 is the entry a confirm loads, so this is the file that has to fail for the second
    // attempt. 三 must stay in hand although the confirm itself went through.
    MakeTooLarge(f.folder.File("Quest/q0.txt"));
    ModalDriver driver([](TfrmSetting& d) { d.btnSetting->click(); });
    form.DoSetting();
    expectQuestionInHand(2);
}
