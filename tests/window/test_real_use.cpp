// Faults met in real use, driven as the user meets them: a start-up whose writes fail, texts that
// look like markup, Enter in the dialogs, a cancelled options dialog, help that cannot open, the
// menus' check marks, stored sizes out of range and names outside the code page.
#include "FormFixture.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "store/Utils.h"
#include "ui/About/About.h"
#include "ui/Panel.h"
#include "ui/Setting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace Utils;
using Kind = Dialogs::BoxKind;

namespace {

// Serves as both key-map files. Each line pairs a letter with itself, so a question line such as
// "ab" is typed with the keys a and b.
const std::string kMap = "a\ta\r\nb\tb\r\n";

// A program folder as a user finds it, and fresh starts of the window in it.
class Start : public ::testing::Test {
protected:
    // The windows are locals of the test bodies, so they are destroyed before this folder and the
    // recorder, which belong to the fixture.
    TempProgramFolder folder;
    BoxRecorder boxes;

    // Writes files and opens no window, so a test can replace a file before it calls Open. The
    // list has one question, "Q1", with the two lines "ab" and "ba".
    Start()
    {
        folder.Write("Env/rKeyMap.dat", kMap);
        folder.Write("Env/kKeyMap.dat", kMap);
        folder.Write("Quest/q.txt", "ab\r\nba\r\n");
        folder.Write("Env/QList.dat", "Q1\t" + folder.File("Quest/q.txt") + "\r\n");
        folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + folder.Path() + "\r\n");
    }

    // Each call is a start from nothing but the files in the folder. The program's state is
    // global, so a window from an earlier call should be destroyed before the next call resets
    // what it uses.
    std::unique_ptr<TForm1> Open(const std::vector<std::string>& args = {})
    {
        ResetProgramState();
        // Set after the reset, so that the reset cannot take the arguments away, and before the
        // constructor, which is the start under test.
        CommandArgs = args;
        // From here the recorder holds the boxes of this start and of what the test does next, not
        // those of an earlier start.
        boxes.Clear();
        auto form = std::make_unique<TForm1>();
        form->show();
        // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT
        // macros.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // Stored by a copy of the program that lived in another folder.
    void StoreAsMovedFrom(const std::string& oldFolder)
    {
        // The question file itself stays in the present folder; the list and the settings alone
        // name the old one. The next start then has paths to correct and store, which gives a
        // write fault something to hit.
        folder.Write("Env/QList.dat", "Q1\t" + oldFolder + "Quest/q.txt\r\n");
        folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + oldFolder + "\r\n");
    }
};

// Everything the layout places, with the fonts it chose.
std::vector<std::string> Geometry(const TForm1& form)
{
    // One string per widget, in the form "name x,y WxH points shown". Comparing the vectors
    // compares whole layouts, and a mismatch prints the widget it concerns.
    std::vector<std::string> out;
    const auto add = [&out](const QWidget* w) {
        // The geometry of a child widget is relative to its parent, so where the window stands on
        // the screen does not affect the comparison.
        const QRect r = w->geometry();
        out.push_back(w->objectName().toStdString() + " " + std::to_string(r.x()) + "," +
                      std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                      std::to_string(r.height()) + " " + std::to_string(w->font().pointSize()) +
                      (w->isVisible() ? " shown" : " hidden"));
    };
    const std::vector<const QWidget*> placed = {
        form.Panel1,    form.LabelQuestText, form.LabelText, form.LabelNextChar,
        form.LabelBack, form.PanelKeyboard,  form.PanKana,   form.PanCharDist,
        form.PanNum,    form.PanCaps};
    for (const QWidget* w : placed)
        add(w);
    // Three keys are sampled from the array; the panels around them are compared above.
    for (int k : {1, 25, 49})
        add(form.PanArray[static_cast<size_t>(k)]);
    return out;
}

// Returns after the records are written, so the caller can read the log or the recorded boxes at
// once. The keys must complete the question's lines if the run is to end.
void TypeRun(TForm1& form, const char* keys)
{
    form.mnuStart->trigger();
    QTest::keyClicks(&form, QString::fromLatin1(keys));
    form.WaitForRecords(); // a finished run is written after its result is shown
}

} // namespace

// ---- Start-up goes on after a step fails -------------------------------------------------------

struct FailedStartCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and made of
    // letters and digits.
    const char* name;
    bool everyWrite;  // every write fails, as in a folder that cannot be written
    // Not read when everyWrite is set.
    int writesBefore; // else one write fails, after this many succeeded
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from Start.
class FailedStart : public Start, public ::testing::WithParamInterface<FailedStartCase> {};

// Measures a normal start, repeats the start with failing writes, and expects the same layout. It
// then plays a run and compares a resized window with a fresh one of that size, so a start that
// stopped halfway would show in one of these steps.
TEST_P(FailedStart, TheWindowIsLaidOutAsUsualAndARunGoesToItsEnd)
{
    std::vector<std::string> normal;
    {
        // The inner block destroys this window before the files are rewritten and the next start
        // resets the program's state.
        auto form = Open();
        ASSERT_TRUE(boxes.boxes.empty());
        normal = Geometry(*form);
    }
    StoreAsMovedFrom("/old/Lorvan/");
    std::unique_ptr<TForm1> form;
    if (GetParam().everyWrite) {
        // Lives to the end of this block, around the start alone.
        FailingWrites failing;
        form = Open();
    } else {
        // The fault is set just before the start, so the count of successful writes begins with
        // the first write of that start.
        TextFile::SetWriteFaultForTesting(
            {TextFile::WriteFaultKind::NoSpace, GetParam().writesBefore, 10});
        form = Open();
        // The fault is set outside the window and would outlast it, so it is cleared before the
        // run and the later start.
        TextFile::SetWriteFaultForTesting({});
    }
    ASSERT_FALSE(boxes.boxes.empty()) << "the failed write is reported";
    EXPECT_EQ(Geometry(*form), normal);
    EXPECT_EQ(form->mnuQuestList->actions().size(), 1);
    EXPECT_EQ(FormFixture::Text(form->LabelText), "「F5」でゲームを開始します。");
    // The 2 is the number of lines in q.txt.
    EXPECT_EQ(form->StatusBar1->text().toStdString(), "Q1 0/2  0秒  0タイプ");

    boxes.Clear();
    // "ab" completes the first line and "ba" the second, so these four keys finish the run without
    // a miss.
    TypeRun(*form, "abba");
    EXPECT_FALSE(form->Engine().Playing());
    // rfind with position 0 compares the beginning of the text alone, so whatever follows the
    // count of misses is left open.
    EXPECT_EQ(FormFixture::Text(form->LabelNextChar).rfind("ミス:0回", 0), 0u)
        << FormFixture::Text(form->LabelNextChar);
    EXPECT_TRUE(boxes.boxes.empty());

    // A resize lays the window out as a normal start's window at that size.
    form->resize(800, 600);
    // Lets the events that follow from the resize be handled before the geometry is read.
    QCoreApplication::processEvents();
    const std::vector<std::string> resized = Geometry(*form);
    // Destroyed first, because Open resets the global state this window works with.
    form.reset();
    auto fresh = Open();
    fresh->resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(resized, Geometry(*fresh));
}

// A writesBefore of 1 lets the first write of the start through and fails the second.
INSTANTIATE_TEST_SUITE_P(Writes, FailedStart,
                         ::testing::Values(FailedStartCase{"NothingCanBeWritten", true, 0},
                                           FailedStartCase{"OnlyTheSettingsFileFails", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Does by hand what Open does, because the folder must be set between the reset and the
// constructor.
TEST_F(Start, AFolderNameOutsideTheCodePageStillOpensACompleteWindow)
{
    std::vector<std::string> normal;
    {
        auto form = Open();
        normal = Geometry(*form);
    }
    // The same program folder, reached through a name the code page cannot hold.
    const QString cafe = Q(folder.Path()) + QStringLiteral("café");
    // The link leads to the real folder, so the name is the one thing that differs from the normal
    // start.
    ASSERT_TRUE(QFile::link(Q(folder.Path()), cafe));
    ResetProgramState();
    // The code page has no "é" and the conversion puts "?" in its place, so the program is given a
    // name ending in "caf?/", which is not the link's name.
    ProgramFolder = Cp932::FromUnicode(cafe + '/');
    DataFolder = ProgramFolder;
    boxes.Clear();
    auto form = std::make_unique<TForm1>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(Geometry(*form), normal);
}

// ---- Texts are shown as written ----------------------------------------------------------------

TEST_F(Start, MarkupInLinesAndTitlesIsShownAsWritten)
{
    // Holds tags and a lone "&", the characters that rich text and menu captions would each treat
    // specially.
    const std::string line = "x<i>y</i>z<br>&";
    const std::string title = "<b>" + S("太字") + "</b>&<img src=\"" + folder.File("q") + "\">";
    // The part before the tab is the text to type, the part after it is the text displayed as the
    // question.
    folder.Write("Quest/q.txt", line + "\t<u>" + S("表示") + "</u>\r\n");
    folder.Write("Env/QList.dat", title + "\t" + folder.File("Quest/q.txt") + "\r\n");
    auto form = Open();
    ASSERT_TRUE(boxes.boxes.empty());

    const QList<QAction*> items = form->mnuQuestList->actions();
    ASSERT_EQ(items.size(), 1);
    // Qt derives iconText from the caption by resolving the "&" marks. A doubled "&&" reads as "&"
    // here, while a single one would be missing and the comparison would fail.
    EXPECT_EQ(items[0]->iconText(), Q(title)) << "the caption as the menu shows it";
    EXPECT_EQ(form->StatusBar1->textFormat(), Qt::PlainText);
    EXPECT_EQ(form->StatusBar1->text().toStdString(), U8(title) + " 0/1  0秒  0タイプ");

    form->mnuStart->trigger();
    EXPECT_EQ(FormFixture::Text(form->LabelQuestText), "<u>表示</u>");
    // The "&" of the line appears in its full-width form; the tags stay as they are in the file.
    EXPECT_EQ(FormFixture::Text(form->LabelText), "x<i>y</i>z<br>＆");
    QTest::keyClicks(form.get(), QStringLiteral("x<i>"));
    EXPECT_EQ(FormFixture::Text(form->LabelInputText), "x<i>");
    for (const QLabel* label : form->findChildren<QLabel*>()) {
        if (!qobject_cast<const TPanel*>(label)) { // the keys and indicators have fixed captions
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }
}

TEST(PlainBoxes, TheRealBoxShowsItsTextAsWritten)
{
    // Starts as a value the test does not accept, so a box that was never inspected fails the
    // check below.
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    // ShowError does not return until the box is closed, so the timer is set beforehand and fires
    // inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            format = box->textFormat();
            shown = box->text();
            box->accept();
        }
    });
    Dialogs::ShowError(S("<b>問題</b> & <img src=\"/dev/zero\">"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, QStringLiteral("<b>問題</b> & <img src=\"/dev/zero\">"));
}

// ---- Enter in the dialogs ----------------------------------------------------------------------

namespace {

// Acts on the options dialog once it is open; one left open is cancelled after a while.
void WhenModal(std::function<void(TfrmSetting&)> act)
{
    // Must be called before the dialog is opened, since opening it blocks the test. The action is
    // captured by value because this function has returned by the time the timer fires.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<TfrmSetting*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no modal options dialog";
        act(*dialog);
    });
    // Without this a dialog that act leaves open would hang the test; after ten seconds it becomes
    // a failure.
    QTimer::singleShot(10000, [] {
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the dialog was left open";
            open->reject();
        }
    });
}

} // namespace

TEST_F(Start, EnterInAnEditBoxOrTheListNeitherConfirmsNorCancels)
{
    auto form = Open();
    // A run is started first, so that the checks below can tell a cancelled dialog from a
    // confirmed one by whether it goes on.
    form->mnuStart->trigger();
    const std::string ini = folder.Read("Env/Lorvan.ini");
    bool stillOpen = false;
    QString title;
    WhenModal([&](TfrmSetting& d) {
        // Changes a setting in the dialog, so that a confirmation by mistake would show in
        // KanaMode and in the settings file.
        d.ckKanaMode->click();
        d.edtQuestTitle->setFocus();
        QTest::keyClicks(d.edtQuestTitle, QStringLiteral("new"));
        QTest::keyClick(d.edtQuestTitle, Qt::Key_Return);
        d.ListQuest->setFocus();
        QTest::keyClick(d.ListQuest, Qt::Key_Enter, Qt::KeypadModifier);
        // Noted while the dialog is still open, for the checks made after DoSetting returns.
        stillOpen = d.isVisible();
        title = d.edtQuestTitle->text();
        d.btnCancel->setFocus();
        QTest::keyClick(d.btnCancel, Qt::Key_Return); // presses the focused button
    });
    form->DoSetting();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(title, QStringLiteral("new")) << "the title being typed is kept";
    EXPECT_TRUE(form->Engine().Playing()) << "the run goes on";
    EXPECT_FALSE(KanaMode);
    EXPECT_EQ(folder.Read("Env/Lorvan.ini"), ini);
}

TEST_F(Start, EnterOnTheFocusedConfirmButtonConfirms)
{
    auto form = Open();
    WhenModal([](TfrmSetting& d) {
        // The same change as in the cancelling test, so KanaMode tells the two outcomes apart.
        d.ckKanaMode->click();
        d.btnSetting->setFocus();
        QTest::keyClick(d.btnSetting, Qt::Key_Return);
    });
    form->DoSetting();
    EXPECT_TRUE(KanaMode);
}

TEST(EnterKey, PressesTheFocusedButtonInTheAboutBox)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    TAboutBox about;
    about.show();
    auto* ok = about.findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    ok->setFocus();
    QSignalSpy aboutClicks(ok, &QPushButton::clicked);
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(aboutClicks.count(), 1);
}

// ---- Cancelling the options dialog -------------------------------------------------------------

TEST_F(Start, ACancelledDialogKeepsTheTitleOfTheLinesInHand)
{
    // One line against the two of q.txt, so the count in the status bar tells which question's
    // lines are in hand.
    folder.Write("Quest/r.txt", "b\r\n");
    folder.Write("Env/QList.dat", "A\t" + folder.File("Quest/q.txt") + "\r\nB\t" +
                                      folder.File("Quest/r.txt") + "\r\n");
    // Record=1 has the finished run written to the log that is read at the end.
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + folder.Path() + "\r\n[Env]\r\nRecord=1\r\n");
    auto form = Open();
    form->SetQuest(form->mnuQuestList->actions()[1]);
    WhenModal([](TfrmSetting& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    form->DoSetting();
    EXPECT_EQ(QuestTitle, "B");
    EXPECT_EQ(form->StatusBar1->text().toStdString(), "B 0/1  0秒  0タイプ");
    // Read again after the dialog, as the actions from before may have been replaced.
    const QList<QAction*> items = form->mnuQuestList->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(items[1]->isChecked());

    // One key finishes the single line of r.txt.
    TypeRun(*form, "b");
    const auto log = TextFile::SplitLines(folder.Read("Lorvan.csv"));
    ASSERT_EQ(log.size(), 2u);
    // The tabs on both sides make the title match as a whole field, not as a letter inside another
    // one.
    EXPECT_NE(log[1].find("\tB\t"), std::string::npos) << U8(log[1]);
}

// ---- The all-files choice of the file dialog ---------------------------------------------------

TEST_F(Start, AllFilesListsNamesWithoutADot)
{
    folder.Write("Quest/README", "ab\r\n");
    auto form = Open();
    TfrmSetting d(form.get(), form->InHand());
    QString chosen;
    // Stands in for running the file dialog modally: the button's click calls it, and the empty
    // string it returns means that no file was chosen.
    d.ChooseFile = [&d, &chosen] {
        QFileDialog* dialog = d.OpenDialog1;
        dialog->show();
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* model = dialog->findChild<QFileSystemModel*>();
        EXPECT_NE(types, nullptr);
        EXPECT_NE(model, nullptr);
        // Leaves by hand, because ASSERT cannot be used in a lambda that returns a value.
        if (!types || !model)
            return QString();
        const QString quest = dialog->directory().absolutePath();
        const auto listed = [&] {
            const QModelIndex root = model->index(quest);
            // The file model can keep names that the filter rules out as disabled rows, so enabled
            // rows alone are counted.
            QStringList names;
            for (int i = 0; i < model->rowCount(root); ++i)
                if (model->flags(model->index(i, 0, root)) & Qt::ItemIsEnabled)
                    names << model->index(i, 0, root).data().toString();
            return names;
        };
        // The model reads the folder in the background, so the names arrive some time after the
        // dialog is shown.
        EXPECT_TRUE(QTest::qWaitFor([&] { return listed().contains(QStringLiteral("q.txt")); }));
        EXPECT_FALSE(listed().contains(QStringLiteral("README")));
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down); // the user picks the all-files choice
        EXPECT_TRUE(QTest::qWaitFor([&] { return listed().contains(QStringLiteral("README")); }));
        EXPECT_TRUE(listed().contains(QStringLiteral("q.txt")));
        chosen = dialog->selectedNameFilter();
        dialog->hide();
        return QString();
    };
    // The click runs the whole exchange above before it returns, so the chosen filter is known on
    // the next line.
    d.btnQuestSet->click();
    EXPECT_EQ(chosen, QStringLiteral("全てのファイル(*.*)"));
}

// ---- Help that cannot open ---------------------------------------------------------------------

TEST_F(Start, F1WithoutABrowserSaysTheHelpCouldNotBeOpened)
{
    // The headless platform has no program to open pages with.
    auto form = Open();
    form->activateWindow();
    // A shortcut is delivered to the active window, so F1 has to wait for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Kind::Error);
    EXPECT_EQ(boxes.boxes[0].text,
              "ヘルプ(" + U8(folder.File("Help.html")) + ")を開けませんでした。");

    boxes.Clear();
    // The options dialog has its own answer to F1; the key is sent to it directly, without showing
    // it.
    TfrmSetting d(form.get(), form->InHand());
    QTest::keyClick(&d, Qt::Key_F1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Help.html"), std::string::npos);
}

// ---- Check marks in the menus ------------------------------------------------------------------

TEST_F(Start, OnlyTheCheckedItemShowsAMark)
{
    folder.Write("Env/QList.dat", "A\t" + folder.File("Quest/q.txt") + "\r\nB\t" +
                                      folder.File("Quest/q.txt") + "\r\n");
    // Loading checks the first question, so the second item is checkable but unchecked, which is
    // the state to compare.
    auto form = Open();
    QMenu* menu = form->mnuQuestList;
    menu->popup(form->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    const QRect row = menu->actionGeometry(items[1]);
    const QImage unchecked = menu->grab(row).toImage();
    // The same item drawn as one that can carry no mark at all.
    items[1]->setCheckable(false);
    const QImage plain = menu->grab(row).toImage();
    EXPECT_EQ(unchecked, plain);
    // An action must be checkable again before it can be checked.
    items[1]->setCheckable(true);
    items[1]->setChecked(true);
    EXPECT_NE(menu->grab(row).toImage(), plain) << "a checked item shows its mark";
    menu->hide();
}

// ---- Stored sizes out of range -----------------------------------------------------------------

struct SizeCase {
    // Text and not a number, so the cases can hold values outside the range of int, as a settings
    // file can.
    const char* width;
    const char* height;
    int outerWidth; // 0: larger than the screen
    int outerHeight;
};

class StoredSize : public Start, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(StoredSize, TheWindowFitsTheRulesAndItsCornerIsOnTheScreen)
{
    // The height's key is spelled "Hight"; the expected heights of 4000 and 500 depend on that
    // spelling.
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + folder.Path() +
                                       "\r\n[Wind]\r\nWidth=" + GetParam().width +
                                       "\r\nHight=" + GetParam().height + "\r\n");
    auto form = Open();
    const QSize outer = form->OuterSize();
    if (GetParam().outerWidth) {
        EXPECT_EQ(outer.width(), GetParam().outerWidth);
    } else {
        // An extreme width has no exact expected result, so it is enough that it was not taken as
        // too small.
        EXPECT_GT(outer.width(), 600);
    }
    EXPECT_EQ(outer.height(), GetParam().outerHeight);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The corner alone is checked, because a window 5000 wide may well exceed the screen.
    EXPECT_TRUE(area.contains(form->pos())) << form->pos().x() << "," << form->pos().y();
}

// Sizes below 600 by 430 are raised to it, each side by itself: a width of -2147483648 becomes 600
// while the height of 430 stays. Large sizes such as 5000 by 4000 are kept and not cut to the
// screen.
INSTANTIATE_TEST_SUITE_P(Sizes, StoredSize,
                         ::testing::Values(SizeCase{"5000", "4000", 5000, 4000},
                                           SizeCase{"-2147483648", "430", 600, 430},
                                           SizeCase{"0x80000000", "0", 600, 430},
                                           SizeCase{"2147483647", "500", 0, 500},
                                           SizeCase{"100", "100", 600, 430},
                                           SizeCase{"700", "500", 700, 500}));

// ---- Text that enters the program from Linux ---------------------------------------------------

TEST(Cp932Forms, JisVariantsTakeTheirPlaceInTheCodePage)
{
    // U+301C and U+FF5E share the bytes 81 60, so the conversion cannot be undone exactly. The
    // last entry, "é", has no place in the code page and becomes "?".
    const struct {
        char16_t unicode;
        const char* cp932;
    } cases[] = {{0x301C, "\x81\x60"}, {0x2016, "\x81\x61"}, {0x2212, "\x81\x7C"},
                 {0x00A2, "\x81\x91"}, {0x00A3, "\x81\x92"}, {0x00AC, "\x81\xCA"},
                 {0xFF5E, "\x81\x60"}, {0x00E9, "?"}};
    for (const auto& c : cases)
        EXPECT_EQ(Cp932::FromUnicode(QString(QChar(c.unicode))), c.cp932)
            << std::hex << static_cast<int>(c.unicode);
    // The same conversion within a text: the wave dash gives the bytes of the full-width tilde,
    // and the characters around it are unaffected.
    EXPECT_EQ(Cp932::FromUnicode(QStringLiteral("練習\u301C波")), S("練習～波"));
}

TEST_F(Start, AUserNameOutsideTheCodePageIsRefusedWithTheRecordBox)
{
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + folder.Path() + "\r\n[Env]\r\nRecord=1\r\n");
    // The argument reaches the program as "/uJos?", since the conversion has already replaced the
    // "é".
    auto form = Open({Cp932::FromUnicode(QStringLiteral("/uJosé"))});
    TypeRun(*form, "abba");
    // Open cleared the recorder before the start, so this one box covers the start and the run
    // together.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Kind::Error);
    EXPECT_EQ(boxes.boxes[0].text.rfind("タイピング記録中のエラー。", 0), 0u);
    // The refusal comes before a log is created: the program folder holds no CSV file afterwards.
    EXPECT_TRUE(QDir(Q(folder.Path())).entryList({QStringLiteral("*.csv")}).isEmpty());
}
