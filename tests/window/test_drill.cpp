// The practice run on the real main window: start-up, lines, keystrokes, results, commands.
#include "FormFixture.h"

#include "store/Utils.h"
#include "ui/Panel.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Utils;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Drives the main window through its own handlers and reads the effect back from the labels, the
// status line and the engine behind Run(). DrillTest gives each test a new window with two
// questions, one of three lines and one of a single line, over the key table of BasicRomaMap; the
// later tests build their own window to vary files, arguments or kana input. QuestLines,
// RomaKeyMap, CharDist and KanaMode are globals shared with the window, so tests mostly set them
// before mnuStartClick. Most seconds pass by calling Timer1Timer directly, which keeps times and
// speeds exact.
Rows BasicRomaMap()
{
    // Each row holds the text of a unit, then its key sequences in order of preference. The order
    // is part of what is tested: し is first offered as si, and ん with nn ahead of n is not
    // finished by a single n.
    return {
        {S("しゃ"), "sha", "sya"},
        {S("し"), "si", "shi", "ci"},
        {S("ん"), "nn", "n"},
        {S("か"), "ka", "ca"},
        {S("あ"), "a"},
        {S("い"), "i"},
        {S("う"), "u"},
        {S("　"), " "},
    };
}

// Calls the key handler directly, once per byte, so neither focus nor shortcuts play a part. The
// cast keeps bytes above 127 positive where char is signed.
void Type(TForm1& form, const char* keys)
{
    for (const char* k = keys; *k; ++k)
        form.FormKeyPress(static_cast<unsigned char>(*k));
}

} // namespace

class DrillTest : public ::testing::Test {
protected:
    // In the second line the part before the tab is typed and the part after it is only displayed.
    // The tests below rely on these three lines, for instance in the status 0/3.
    DrillTest()
        : f(BasicRomaMap(),
            {{S("基礎"), {S("しか"), S("あい\t愛&雨"), S("う")}}, {S("次"), {"abc"}}})
    {
    }
    TForm1& form() { return f.Form(); }
    FormFixture f;
};

TEST_F(DrillTest, StartsStoppedWithThePromptAndTheFirstQuestion)
{
    // With all files in place the start-up shows no message box.
    EXPECT_TRUE(f.boxes.boxes.empty());
    EXPECT_EQ(form().windowTitle().toStdString(), "Lorvan");
    EXPECT_EQ(f.Text(form().LabelText), "「F5」でゲームを開始します。");
    EXPECT_EQ(f.Text(form().LabelNextChar), "ミス:0回 (0打/分) 0分0秒");
    EXPECT_EQ(f.Status(), "基礎 0/3  0秒  0タイプ");
    EXPECT_TRUE(form().mnuStop->isChecked());
    EXPECT_FALSE(form().mnuStart->isChecked());
    EXPECT_FALSE(f.Run().Playing());
    EXPECT_EQ(form().mnuStart->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(form().mnuFrontQuest->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_EQ(form().mnuNextQuest->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(form().mnuHelp->shortcut(), QKeySequence(Qt::Key_F1));
    const auto items = form().mnuQuestList->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text().toStdString(), "基礎");
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
}

TEST_F(DrillTest, StartPresentsTheFirstLineAndTheClockTicks)
{
    form().mnuStartClick();
    EXPECT_TRUE(f.Run().Playing());
    EXPECT_TRUE(form().mnuStart->isChecked());
    EXPECT_FALSE(form().mnuStop->isChecked());
    // The start alone leaves the old status standing: it still reads 0/3 although the first line
    // is on screen. The tick below brings it to 1/3.
    EXPECT_EQ(f.Status(), "基礎 0/3  0秒  0タイプ");
    EXPECT_EQ(f.Text(form().LabelText), "しか");
    EXPECT_EQ(f.Text(form().LabelChar), "し");
    EXPECT_EQ(f.Text(form().LabelKey), "si");
    EXPECT_EQ(f.Text(form().LabelNextChar), "S");
    // A line without a tab has no display text, so this label stays empty.
    EXPECT_EQ(f.Text(form().LabelQuestText), "");
    EXPECT_TRUE(form().Timer1->isActive());
    EXPECT_EQ(form().Timer1->interval(), 1000);
    form().Timer1Timer();
    EXPECT_EQ(f.Status(), "基礎 1/3  1秒  0タイプ");
}

TEST_F(DrillTest, FollowsTheFirstSequenceThatBeginsWithTheTypedKeys)
{
    form().mnuStartClick();
    Type(form(), "s");
    EXPECT_EQ(f.Text(form().LabelKey), "si");
    EXPECT_EQ(f.Text(form().LabelInput), "s");
    EXPECT_TRUE(form().LabelInput->isVisibleTo(&form()));
    EXPECT_EQ(f.Text(form().LabelNextChar), "I");
    // After s both si and shi fit, and the earlier one, si, is shown. The h rules si out, so the
    // guide moves on to shi without counting a miss.
    Type(form(), "h");
    EXPECT_EQ(f.Text(form().LabelKey), "shi");
    EXPECT_EQ(f.Text(form().LabelNextChar), "I");
    Type(form(), "i");
    EXPECT_EQ(f.Run().TypeCount(), 3);
    EXPECT_EQ(f.Run().MissCount(), 0);
    // The unit is done: typed part red, next unit blue, its keys under it.
    EXPECT_EQ(f.Text(form().LabelInputText), "し");
    EXPECT_TRUE(form().LabelInputText->isVisibleTo(&form()));
    // The blue label holds the line up to the end of the current unit, し and か, while the red one
    // holds the finished し alone.
    EXPECT_EQ(f.Text(form().LabelChar), "しか");
    EXPECT_EQ(f.Text(form().LabelKey), "ka");
    EXPECT_EQ(f.Text(form().LabelInput), "") << "the keys typed into the unit went with it";
    // The keys are moved right by the width of the typed text, which puts them under the unit they
    // belong to.
    EXPECT_EQ(form().LabelKey->x(), form().LabelText->x() + form().LabelInputText->width());
    EXPECT_EQ(f.FontColor(form().LabelInputText), QColor(255, 0, 0));
    EXPECT_EQ(f.FontColor(form().LabelChar), QColor(0, 0, 255));
    EXPECT_EQ(f.Status(), "基礎 1/3  0秒  3タイプ");
}

TEST_F(DrillTest, SequenceOrderDecidesBetweenPartialAndComplete)
{
    QuestLines = {S("んあ")};
    form().mnuStartClick();
    Type(form(), "n");
    EXPECT_EQ(f.Run().InputKeys(), "n"); // nn comes first: one n waits for the second
    Type(form(), "n");
    EXPECT_EQ(f.Run().UnitText(), S("あ"));

    RomaKeyMap = {{S("ん"), "n", "nn"}, {S("あ"), "a"}};
    // Starting again cuts the first unit anew, now with the changed table, and sets the counters
    // back, hence the count of 1 below.
    form().mnuStartClick();
    Type(form(), "n");
    EXPECT_EQ(f.Run().UnitText(), S("あ")); // n comes first: one n completes the unit
    EXPECT_EQ(f.Run().TypeCount(), 1);
}

TEST_F(DrillTest, CaseDistinctionAppliesToSingleByteUnitsOnly)
{
    QuestLines = {"A" + S("か")};
    CharDist = true;
    form().mnuStartClick();
    Type(form(), "a");
    // With the distinction on, a small a is a miss for the unit A, and the next key turns red
    // until a correct key makes it blue again.
    EXPECT_EQ(f.Run().MissCount(), 1);
    EXPECT_EQ(f.FontColor(form().LabelNextChar), QColor(255, 0, 0));
    Type(form(), "A");
    EXPECT_EQ(f.Run().TypeCount(), 1);
    EXPECT_EQ(f.FontColor(form().LabelNextChar), QColor(0, 0, 255));
    Type(form(), "KA"); // a kana unit is matched without regard to case (CapsLock on)
    EXPECT_EQ(f.Run().TypeCount(), 3);
    EXPECT_EQ(f.Run().MissCount(), 1);

    CharDist = false;
    // The same key that missed above now completes the unit.
    form().mnuStartClick();
    Type(form(), "a");
    EXPECT_EQ(f.Run().TypeCount(), 1);
    EXPECT_EQ(f.Run().MissCount(), 0);
}

TEST_F(DrillTest, AMissBeepsCountsAndKeepsTheTypedKeys)
{
    form().mnuStartClick();
    Type(form(), "s");
    f.boxes.Clear();
    // Backspace arrives as a character that begins no sequence. It is a miss like any other wrong
    // key and does not take back the s already typed.
    Type(form(), "\b");
    EXPECT_EQ(f.Run().MissCount(), 1);
    EXPECT_EQ(f.boxes.beeps, 1);
    EXPECT_EQ(f.Run().InputKeys(), "s");
    EXPECT_EQ(f.Text(form().LabelKey), "si");
    EXPECT_EQ(f.Text(form().LabelNextChar), "I");
    // Only correct keys are counted here; misses have their own counter.
    EXPECT_EQ(f.Run().TypeCount(), 1);
}

TEST_F(DrillTest, DisplayTextAndAmpersands)
{
    form().mnuStartClick();
    // Four keys finish the first line, し and か, and the second line appears at once.
    Type(form(), "sika");
    EXPECT_EQ(f.Text(form().LabelText), "あい");
    // The half-width & of the file is shown as the full-width ＆.
    EXPECT_EQ(f.Text(form().LabelQuestText), "愛＆雨");
    // What remains to be typed comes from the part before the tab alone.
    EXPECT_EQ(f.Run().RestText(), S("あい"));
    EXPECT_EQ(f.Status(), "基礎 1/3  0秒  4タイプ");
}

TEST_F(DrillTest, UncoveredCharacterIsPassedWithTheSpaceBar)
{
    QuestLines = {S("漢あ")};
    form().mnuStartClick();
    // No row covers 漢, so the space bar stands in for it and the label says that the character is
    // not covered. The pass counts as a correct keystroke.
    EXPECT_EQ(f.Text(form().LabelKey), "ｽﾍﾟｰｽ(未対応文字)");
    EXPECT_EQ(f.Text(form().LabelNextChar), "Spase");
    EXPECT_EQ(form().PanArray[49]->Color(), Colors::SkyBlue);
    Type(form(), " ");
    EXPECT_EQ(f.Run().RestText(), S("あ"));
    EXPECT_EQ(f.Run().TypeCount(), 1);
}

TEST_F(DrillTest, SpaceUnitShowsItsName)
{
    QuestLines = {S("　あ")};
    form().mnuStartClick();
    // The full-width space has a row of its own, so the note on uncovered characters is absent,
    // though the same key lights up.
    EXPECT_EQ(f.Text(form().LabelKey), "ｽﾍﾟｰｽ");
    EXPECT_EQ(f.Text(form().LabelNextChar), "Spase");
    EXPECT_EQ(form().PanArray[49]->Color(), Colors::SkyBlue);
}

TEST_F(DrillTest, TheLastKeystrokeCountsBeforeTheResult)
{
    // 249 keystrokes, 3 misses and 65 seconds before the last key.
    QuestLines = {std::string(249, 'x') + S("う")};
    form().mnuStartClick();
    for (int i = 0; i < 65; ++i)
        form().Timer1Timer();
    // Three wrong keys raise only the misses. Each x after them is a unit typed with itself, as no
    // row covers that letter.
    Type(form(), "qqq");
    for (int i = 0; i < 249; ++i)
        Type(form(), "x");
    ASSERT_EQ(f.Run().TypeCount(), 249);
    Type(form(), "u");
    EXPECT_FALSE(f.Run().Playing());
    EXPECT_EQ(f.Run().TypeCount(), 250);
    // 250 keys in 65 seconds are 250 * 60 / 65 = 230.77 a minute, shown as 230.7, so the figure is
    // cut and not rounded. Had the last key been left out, 249 keys would give 229.8.
    EXPECT_EQ(f.Text(form().LabelNextChar), "ミス:3回 (230.7打/分) 1分5秒");
    EXPECT_EQ(f.Text(form().LabelText), "「F5」でゲームを開始します。");
    EXPECT_FALSE(form().LabelChar->isVisibleTo(&form()));
    EXPECT_EQ(f.Text(form().LabelKey), "");
    EXPECT_FALSE(form().Timer1->isActive());
    // A run typed through to its last line leaves a valid record.
    EXPECT_TRUE(f.Run().RecordValid());
}

TEST_F(DrillTest, LineCommandsMoveOnlyWhereALineExists)
{
    form().mnuNextQuestClick(); // stopped: nothing
    EXPECT_FALSE(f.Run().Playing());
    EXPECT_EQ(f.Run().LineIndex(), 0);

    form().mnuStartClick();
    // A command that has no line to go to changes nothing, so the record stays valid too.
    form().mnuFrontQuestClick(); // first line: nothing
    EXPECT_EQ(f.Run().LineIndex(), 1);
    EXPECT_TRUE(f.Run().RecordValid());
    Type(form(), "s");
    // Leaving a line drops the s typed into it and makes the run invalid as a record, although the
    // run goes on.
    form().mnuNextQuestClick();
    EXPECT_EQ(f.Run().LineIndex(), 2);
    EXPECT_EQ(f.Run().RestText(), S("あい"));
    EXPECT_EQ(f.Run().InputKeys(), "");
    EXPECT_FALSE(f.Run().RecordValid());
    EXPECT_EQ(f.Run().TypeCount(), 1); // the counters run on
    form().mnuNextQuestClick();
    // Next on the last line does not end the run; only typing the line or stopping does.
    form().mnuNextQuestClick(); // last line: nothing
    EXPECT_EQ(f.Run().LineIndex(), 3);
    EXPECT_EQ(f.Run().RestText(), S("う"));
    form().mnuFrontQuestClick();
    EXPECT_EQ(f.Run().LineIndex(), 2);
    EXPECT_EQ(f.Run().RestText(), S("あい"));
}

TEST_F(DrillTest, StartAgainBeginsAfreshAndEscStopsWithoutRecord)
{
    form().mnuStartClick();
    // si completes し, and x is a miss where k or c was expected. With the tick below, each counter
    // has something to lose at the restart.
    Type(form(), "six");
    form().Timer1Timer();
    form().mnuStartClick();
    EXPECT_EQ(f.Run().LineIndex(), 1);
    EXPECT_EQ(f.Run().TypeCount(), 0);
    EXPECT_EQ(f.Run().MissCount(), 0);
    EXPECT_EQ(f.Run().ElapsedSec(), 0);
    EXPECT_EQ(f.Run().RestText(), S("しか"));

    Type(form(), "si");
    // 27 is the code of Esc.
    form().FormKeyDown(27, false);
    EXPECT_FALSE(f.Run().Playing());
    EXPECT_FALSE(f.Run().RecordValid());
    // Two keys in zero seconds give 120 a minute: the time counts as at least one second, which
    // also avoids a division by zero.
    EXPECT_EQ(f.Text(form().LabelNextChar), "ミス:0回 (120打/分) 0分0秒");
    Type(form(), "ka"); // stopped: nothing counts
    EXPECT_EQ(f.Run().TypeCount(), 2);
}

TEST_F(DrillTest, ClockStopsAt3600Seconds)
{
    form().mnuStartClick();
    for (int i = 0; i < 3599; ++i)
        form().Timer1Timer();
    EXPECT_EQ(f.Status(), "基礎 1/3  3599秒  0タイプ");
    form().Timer1Timer();
    EXPECT_EQ(f.Status(), "基礎 1/3  3600秒  0タイプ");
    // One tick beyond the limit: the time stays at 3600 and the timer is off, but the run itself
    // goes on until it is stopped.
    form().Timer1Timer();
    EXPECT_EQ(f.Run().ElapsedSec(), 3600);
    EXPECT_FALSE(form().Timer1->isActive());
    EXPECT_TRUE(f.Run().Playing());
    form().mnuStopClick();
    EXPECT_EQ(f.Text(form().LabelNextChar), "ミス:0回 (0打/分) 60分0秒");
}

TEST_F(DrillTest, ChoosingAQuestionStopsAndSwitches)
{
    form().mnuStartClick();
    Type(form(), "sqq");
    ASSERT_EQ(f.Run().MissCount(), 2);
    QAction* second = form().mnuQuestList->actions()[1];
    second->trigger();
    EXPECT_FALSE(f.Run().Playing());
    EXPECT_EQ(QuestTitle, S("次"));
    EXPECT_EQ(QuestLines, std::vector<std::string>{"abc"});
    // The switch clears the typed keys but leaves the misses standing; a new start clears both.
    EXPECT_EQ(f.Run().TypeCount(), 0);
    EXPECT_EQ(f.Run().MissCount(), 2);
    EXPECT_EQ(f.Status(), "次 1/1  0秒  0タイプ");
    EXPECT_FALSE(form().mnuQuestList->actions()[0]->isChecked());
    EXPECT_TRUE(second->isChecked());

    // A question whose file is gone: the warning, the title moves, the lines stay.
    QFile::remove(QString::fromStdString(f.folder.File("Quest/q0.txt")));
    f.boxes.Clear();
    form().mnuQuestList->actions()[0]->trigger();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
    // The title is that of the chosen question, while 1/1 still counts the single line abc of the
    // one before.
    EXPECT_EQ(f.Status(), "基礎 1/1  0秒  0タイプ");
    EXPECT_TRUE(form().mnuQuestList->actions()[0]->isChecked());
}

TEST_F(DrillTest, RealKeyEventsReachTheDrill)
{
    // F5 and Ctrl+N are menu shortcuts, which Qt delivers only to a shown, active window.
    ASSERT_TRUE(f.Show());
    QTest::keyClick(&form(), Qt::Key_F5);
    ASSERT_TRUE(f.Run().Playing());
    QTest::keyClicks(&form(), "shi");
    EXPECT_EQ(f.Run().TypeCount(), 3);
    QTest::keyClick(&form(), Qt::Key_Backspace);
    EXPECT_EQ(f.Run().MissCount(), 1);
    QTest::keyClick(&form(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(f.Run().LineIndex(), 2);
    EXPECT_FALSE(f.Run().RecordValid());
    QTest::keyClick(&form(), Qt::Key_Escape);
    EXPECT_FALSE(f.Run().Playing());
    // Neither Ctrl+N nor Esc was taken for a typed character, so the one miss is still that of
    // Backspace.
    EXPECT_EQ(f.Run().MissCount(), 1);
}

TEST_F(DrillTest, IndicatorDoubleClickTogglesWithoutWriting)
{
    // The file is read before the double clicks and compared at the end, which shows that the
    // indicators change the settings in memory only.
    const std::string ini = f.folder.Read("Env/Lorvan.ini");
    EXPECT_EQ(f.FontColor(form().PanKana), Colors::WindowText());
    QTest::mouseDClick(form().PanKana, Qt::LeftButton);
    EXPECT_TRUE(KanaMode);
    EXPECT_EQ(f.FontColor(form().PanKana), QColor(255, 0, 0));
    QTest::mouseDClick(form().PanKana, Qt::LeftButton);
    EXPECT_FALSE(KanaMode);
    EXPECT_EQ(f.FontColor(form().PanKana), Colors::WindowText());

    EXPECT_EQ(form().PanCharDist->text().toStdString(), "A＝a");
    QTest::mouseDClick(form().PanCharDist, Qt::LeftButton);
    EXPECT_TRUE(CharDist);
    EXPECT_EQ(form().PanCharDist->text().toStdString(), "A≠a");
    EXPECT_EQ(f.FontColor(form().PanCharDist), QColor(255, 0, 0));
    EXPECT_EQ(f.folder.Read("Env/Lorvan.ini"), ini);
}

TEST(DrillKana, MiIsTypedWithItsOwnKey)
{
    // The romaji table is empty and the third argument is the kana table. There 0xD0, the
    // half-width ﾐ in Shift-JIS, is the key for both み and ミ.
    FormFixture f({}, {{S("かな"), {S("みミ"), S("漢") + "\xD0"}}},
                  {{S("み"), "\xD0"}, {S("ミ"), "\xD0"}, {S("を"), S("ｦ")}});
    KanaMode = true;
    f.Form().mnuStartClick();
    EXPECT_EQ(f.Text(f.Form().LabelKey), "ﾐ");
    EXPECT_EQ(f.Text(f.Form().LabelNextChar), "ﾐ");
    f.Form().FormKeyPress(0xD0);
    EXPECT_EQ(f.Text(f.Form().LabelKey), "ﾐ");
    f.Form().FormKeyPress(0xD0);
    EXPECT_EQ(f.Run().TypeCount(), 2);
    EXPECT_EQ(f.Run().MissCount(), 0);
    // Next line: an uncovered kanji, then a lone ﾐ that no row covers; both go with the space bar.
    EXPECT_EQ(f.Text(f.Form().LabelKey), "ｽﾍﾟｰｽ(未対応文字)");
    f.Form().FormKeyPress(' ');
    EXPECT_EQ(f.Text(f.Form().LabelKey), "ｽﾍﾟｰｽ(未対応文字)");
    // The key that typed み is a miss here: it looks the same as the character on the line, but no
    // row has a unit of that text.
    f.Form().FormKeyPress(0xD0);
    EXPECT_EQ(f.Run().MissCount(), 1);
    f.Form().FormKeyPress(' ');
    EXPECT_FALSE(f.Run().Playing());
    // Two kana and two passes with the space bar; the miss is not among them.
    EXPECT_EQ(f.Run().TypeCount(), 4);
}

TEST(DrillKana, ShiftZeroIsWoInKanaInputOnly)
{
    FormFixture f({{S("を"), "wo"}}, {{S("を"), {S("ををを")}}}, {{S("を"), S("ｦ")}});
    KanaMode = true;
    f.Form().mnuStartClick();
    // Shift+0 is told by key code and Shift state, 0x30 and true, so it goes through FormKeyDown
    // and not through the character handler.
    f.Form().FormKeyDown(0x30, true);
    EXPECT_EQ(f.Run().TypeCount(), 1);
    // The mode counts from the next unit on: the unit on screen was cut in kana input.
    f.Form().TempSetting(f.Form().PanKana);
    ASSERT_FALSE(KanaMode);
    // Still accepted after the switch to romaji input, because the unit keeps the keys it was
    // given when it was cut.
    f.Form().FormKeyDown(0x30, true);
    EXPECT_EQ(f.Run().TypeCount(), 2);
    // The next unit is cut in romaji input, which has no rule of its own for Shift+0.
    ASSERT_EQ(f.Run().UnitKeys().front(), "wo");
    f.Form().FormKeyDown(0x30, true);
    // The press is ignored altogether: neither a correct key nor a miss.
    EXPECT_EQ(f.Run().TypeCount(), 2);
    EXPECT_EQ(f.Run().MissCount(), 0);
}

TEST(DrillStartUp, MissingFilesWarnAndTheWindowStillOpens)
{
    TempProgramFolder folder;
    // The recorder must exist before the form, whose constructor already shows the warnings.
    BoxRecorder boxes;
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + folder.Path() + "\r\n");
    TForm1 form;
    std::vector<std::string> texts;
    for (const auto& b : boxes.boxes)
        texts.push_back(b.text);
    // Guards the three accesses below. Further boxes are allowed, but the first three must come in
    // this order: romaji table, kana table, question list.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "KeyMAPデータ(" + U8(folder.File("Env/rKeyMap.dat")) + ")がありません");
    EXPECT_EQ(texts[1], "KeyMAPデータ(" + U8(folder.File("Env/kKeyMap.dat")) + ")がありません");
    EXPECT_EQ(texts[2], "設定ファイル(" + U8(folder.File("Env/QList.dat")) + ")がありません");
    EXPECT_EQ(form.LabelText->text().toStdString(), "「F5」でゲームを開始します。");
    // With no question a run ends at once with a zero result.
    form.mnuStartClick();
    EXPECT_FALSE(form.Engine().Playing());
    EXPECT_EQ(form.LabelNextChar->text().toStdString(), "ミス:0回 (0打/分) 0分0秒");
}

TEST(DrillStartUp, UserNameBecomesTheCaption)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    // Set before the form is built, since the name is taken up during construction. Everything
    // after /u is the name, so /uHanako gives Hanako.
    CommandArgs = {"/uHanako"};
    TForm1 form;
    EXPECT_EQ(form.windowTitle().toStdString(), "Hanako");
    EXPECT_EQ(UserName, "Hanako");
}

TEST(DrillStartUp, ASecondCopyIsWarnedAndBothCarryTheRunningTitle)
{
    FormFixture first({}, {});
    EXPECT_EQ(Dialogs::ApplicationTitle(), "Lorvan...");
    // Drops what the first window reported, so the beep and the box counted below belong to the
    // second one.
    first.boxes.Clear();
    TForm1 second;
    EXPECT_EQ(first.boxes.beeps, 1);
    ASSERT_EQ(first.boxes.boxes.size(), 1u);
    EXPECT_EQ(first.boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
    // The warning, and the sentence that says a second window opens.
    EXPECT_EQ(first.boxes.boxes[0].text,
              "Lorvanを複数起動しました。\r\nもう一つのウィンドウを開きます。");
    // The warning does not cut the construction short: the second window is still laid out, with
    // its label 166 pixels narrower than the panel.
    EXPECT_EQ(second.LabelBack->width(), second.Panel1->width() - 166);
    EXPECT_EQ(second.LabelNextChar->width(), second.LabelBack->width());
}

TEST_F(DrillTest, APressDraggedOffTheKeyIsNoClick)
{
    form().mnuStartClick();
    // The line begins with し, so S is the next key and its panel is lit.
    TPanel* s = form().PanArray[27];
    ASSERT_EQ(s->Color(), Colors::SkyBlue);
    QTest::mousePress(s, Qt::LeftButton);
    // Released 5 pixels beyond the right edge. A press counts only when the button is also let go
    // over the key, as the full click below shows.
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(s->width() + 5, s->height() / 2));
    EXPECT_EQ(f.Run().TypeCount(), 0);
    QTest::mouseClick(s, Qt::LeftButton);
    EXPECT_EQ(f.Run().TypeCount(), 1);
    EXPECT_EQ(f.Run().InputKeys(), "s");
}

TEST_F(DrillTest, KeysWithoutACharacterGoOnToTheControls)
{
    ASSERT_TRUE(f.Show());
    // This event carries no text, so the filter returns false and Qt passes it on to the edit
    // field. The letter has text, and the filter keeps it from the field even though no run has
    // been started.
    QKeyEvent arrow(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_FALSE(form().eventFilter(form().Edit1, &arrow));
    EXPECT_TRUE(form().eventFilter(form().Edit1, &letter));
}
