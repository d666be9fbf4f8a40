// The course menu on the real window: the menus of the program keep their items and the course
// comes after them; a lesson chosen becomes the question, F5 types it, a pass is marked and the
// next lesson offered, a run below the bar offers the lesson again.
#include "FormFixture.h"

#include "core/Course.h"
#include "platform/TextFile.h"
#include "platform/x11/KeyCodes.h"
#include "store/Utils.h"
#include "ui/CourseMenu.h"
#include "ui/Panel.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

class CourseMenuTest : public ::testing::Test {
protected:
    CourseMenuTest()
        : f(ShippedRows("Env/rKeyMap.dat"), {{S("基礎"), {S("あい")}}},
            ShippedRows("Env/kKeyMap.dat"))
    {
    }
    void SetUp() override
    {
        f.folder.Write("Course/Words.txt",
                       TextFile::ReadBytes(std::string(LORVAN_SOURCE_DATA) + "/Course/Words.txt"));
    }

    QMenu* Track(InputMode track) { return f.Form().CourseLessons()->TrackMenu(track); }
    QAction* Lesson(InputMode track, int stage, int lesson)
    {
        return Track(track)->actions()[stage]->menu()->actions()[lesson];
    }
    // Types the run through with the keys the window shows next; `wrongFirst` misses before each.
    void TypeRun(int wrongFirst = 0)
    {
        QTest::keyClick(&f.Form(), Qt::Key_F5);
        ASSERT_TRUE(f.Run().Playing());
        for (int guard = 0; guard < 5000 && f.Run().Playing(); ++guard) {
            for (int miss = 0; miss < wrongFirst; ++miss)
                QTest::keyClick(&f.Form(), 'q');
            QTest::keyClick(&f.Form(), static_cast<char>(f.Run().NextKey()[0]));
        }
        ASSERT_FALSE(f.Run().Playing());
        QApplication::processEvents();
    }

    FormFixture f;
};

TEST_F(CourseMenuTest, TheCourseComesAfterTheMenusOfTheProgramWithEveryStageAndLesson)
{
    QStringList titles;
    for (QAction* menu : f.Form().menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles,
              (QStringList{"ファイル(&F)", "問題(&Q)", "ツール(&T)", "ヘルプ(&H)", "コース(&C)"}));
    for (const InputMode track : AllInputModes) {
        const auto stages = Track(track)->actions();
        ASSERT_EQ(static_cast<size_t>(stages.size()), Course::Plan(track).size());
        for (QAction* stage : stages) {
            ASSERT_TRUE(stage->menu());
            EXPECT_EQ(stage->menu()->actions().size(), Course::LessonsPerStage);
        }
    }
    EXPECT_EQ(Utf8(Track(InputMode::Romaji)->actions()[0]->text()), "1. 母音と n（目標 60打/分）");
    EXPECT_EQ(Utf8(Lesson(InputMode::Romaji, 0, 0)->text()),
              "レッスン1（新しいキー: a i u e o n）");
    // Nothing generated, nothing read, until a lesson is chosen.
    EXPECT_EQ(QuestTitle, S("基礎"));
    EXPECT_TRUE(f.boxes.boxes.empty());
}

TEST_F(CourseMenuTest, APassedLessonIsMarkedAndTheNextOneOffered)
{
    ASSERT_TRUE(f.Show());
    Lesson(InputMode::Romaji, 0, 0)->trigger();
    EXPECT_EQ(U8(QuestTitle).rfind("コース（ローマ字入力）1-1 母音と n", 0), 0u) << U8(QuestTitle);
    ASSERT_FALSE(QuestLines.empty());
    EXPECT_TRUE(f.boxes.boxes.empty());
    TypeRun();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Information);
    EXPECT_EQ(f.boxes.boxes[0].text.rfind("合格です（正確さ 100.0%、", 0), 0u)
        << f.boxes.boxes[0].text;
    EXPECT_NE(f.boxes.boxes[0].text.find("次は 1. 母音と n のレッスン2です。F5 で始めます。"),
              std::string::npos)
        << f.boxes.boxes[0].text;
    EXPECT_EQ(U8(QuestTitle).rfind("コース（ローマ字入力）1-2", 0), 0u) << U8(QuestTitle);

    emit Track(InputMode::Romaji)->aboutToShow();
    EXPECT_TRUE(Lesson(InputMode::Romaji, 0, 0)->isChecked());
    EXPECT_FALSE(Lesson(InputMode::Romaji, 0, 1)->isChecked());
    EXPECT_EQ(Utf8(Lesson(InputMode::Romaji, 0, 1)->text()), "レッスン2 ← 次");
    EXPECT_EQ(Utf8(Track(InputMode::Romaji)->actions()[0]->menu()->title()),
              "→ 1. 母音と n（目標 60打/分）");
    // Any lesson can still be chosen.
    Lesson(InputMode::Romaji, 5, 2)->trigger();
    EXPECT_EQ(U8(QuestTitle).rfind("コース（ローマ字入力）6-3", 0), 0u) << U8(QuestTitle);
}

TEST_F(CourseMenuTest, BelowTheBarTheLessonIsOfferedAgainNewlyMade)
{
    ASSERT_TRUE(f.Show());
    Lesson(InputMode::Romaji, 1, 0)->trigger();
    const std::vector<std::string> first = QuestLines;
    TypeRun(1); // a miss before every key: accuracy about 50 %
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].text.rfind("今回は正確さ 5", 0), 0u) << f.boxes.boxes[0].text;
    EXPECT_NE(f.boxes.boxes[0].text.find("合格には正確さ 96%以上と 70打/分以上が要ります。"),
              std::string::npos);
    EXPECT_EQ(U8(QuestTitle).rfind("コース（ローマ字入力）2-1", 0), 0u);
    EXPECT_NE(QuestLines, first);
    emit Track(InputMode::Romaji)->aboutToShow();
    EXPECT_FALSE(Lesson(InputMode::Romaji, 1, 0)->isChecked());
}

TEST_F(CourseMenuTest, AKanaLessonIsTypedInKanaInput)
{
    ASSERT_FALSE(KanaMode);
    Lesson(InputMode::Kana, 0, 0)->trigger();
    EXPECT_TRUE(KanaMode);
    EXPECT_EQ(U8(QuestTitle).rfind("コース（カナ入力）1-1", 0), 0u) << U8(QuestTitle);
    ASSERT_FALSE(QuestLines.empty());
    // Back to a romaji lesson: back to romaji input.
    Lesson(InputMode::Romaji, 0, 0)->trigger();
    EXPECT_FALSE(KanaMode);
}

// The speed a lesson is judged by runs from its first keystroke to its last, to the millisecond:
// the wait before the first key and the clock's whole seconds do not count.
TEST_F(CourseMenuTest, ALessonIsJudgedByItsTimeFromTheFirstKeystrokeToTheLast)
{
    Lesson(InputMode::Romaji, 0, 0)->trigger();
    DrillListener& course = f.Form().InHand();
    course.RunStarted(QuestTitle, InputMode::Romaji);
    JudgedKey key;
    key.hit = true;
    key.msSincePrevious = 0; // the first: however long the learner waited before it
    course.KeyJudged(key);
    key.msSincePrevious = 250;
    for (int i = 1; i < 100; ++i)
        course.KeyJudged(key);
    RunSummary summary;
    summary.questTitle = QuestTitle;
    summary.typeCount = 100;
    summary.elapsedSec = 30; // the clock's seconds: 200 keystrokes a minute
    summary.typedMs = 99 * 250; // the intervals above, as the drill adds them up
    course.RunCompleted(summary);
    QApplication::processEvents();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    // 100 keystrokes in 24.75 s.
    EXPECT_EQ(f.boxes.boxes[0].text.rfind("合格です（正確さ 100.0%、速さ 242.4打/分）", 0), 0u)
        << f.boxes.boxes[0].text;
}

// A timed test: frequent words in the current input mode; the clock starts with the first
// keystroke and ends the run; the result gives kana and keystrokes a minute, accuracy and the
// comparison with the best.
TEST_F(CourseMenuTest, ATimedTestIsEndedByTheClockAndComparedWithTheBest)
{
    ASSERT_TRUE(f.Show());
    CourseMenu& course = *f.Form().CourseLessons();
    QAction* oneMinute = f.Form().findChild<QAction*>(QStringLiteral("mnuTest1"));
    ASSERT_TRUE(oneMinute);
    EXPECT_EQ(Utf8(oneMinute->text()), "タイムテスト 1分(&1)");
    const auto typeKeys = [&](int keys) {
        oneMinute->trigger();
        EXPECT_EQ(U8(QuestTitle), "タイムテスト 1分（ローマ字入力）");
        QTest::keyClick(&f.Form(), Qt::Key_F5);
        EXPECT_EQ(course.TestClockMs(), -1); // not before the first key
        for (int i = 0; i < keys; ++i)
            QTest::keyClick(&f.Form(), static_cast<char>(f.Run().NextKey()[0]));
        EXPECT_EQ(course.TestClockMs(), 60'000);
        course.EndTest(); // as the clock's timeout does
        EXPECT_FALSE(f.Run().Playing());
    };
    typeKeys(120);
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    const std::string first = f.boxes.boxes[0].text;
    EXPECT_EQ(first.rfind("タイムテスト 1分（ローマ字入力）：かな ", 0), 0u) << first;
    EXPECT_NE(first.find("字/分、120.0打/分、正確さ 100.0%。このテストの最初の記録です。"),
              std::string::npos)
        << first;
    typeKeys(60);
    ASSERT_EQ(f.boxes.boxes.size(), 2u);
    EXPECT_NE(f.boxes.boxes[1].text.find("60.0打/分、正確さ 100.0%。自己ベストは 120.0打/分です。"),
              std::string::npos)
        << f.boxes.boxes[1].text;
    // Records are off here: nothing is written (with records on, see test_course_edges.cpp).
    EXPECT_FALSE(f.folder.Exists("Lorvan.csv"));
}

// The meanings of the line's words, on demand: the written form, its reading and the gloss.
TEST_F(CourseMenuTest, TheMeaningsOfTheLinesWordsAreShownOnDemand)
{
    QAction* meanings = f.Form().findChild<QAction*>(QStringLiteral("mnuMeanings"));
    ASSERT_TRUE(meanings);
    QuestLines = {S("ひと　くに　する\t人　国　する")};
    meanings->trigger();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Information);
    const std::vector<Course::Word> words =
        Course::ParseWordList(TextFile::ReadLines(f.folder.File("Course/Words.txt")));
    const auto gloss = [&](const char* reading, const char* written) {
        for (const auto& w : words)
            if (w.reading == S(reading) && w.written == S(written))
                return w.gloss;
        ADD_FAILURE() << reading << " is not in the list";
        return std::string();
    };
    EXPECT_EQ(f.boxes.boxes[0].text, "人（ひと）  " + gloss("ひと", "人") + "\r\n国（くに）  " +
                                         gloss("くに", "国") + "\r\nする  " +
                                         gloss("する", "する") + "\r\n");
    // A line of no word of the list.
    QuestLines = {"abc"};
    meanings->trigger();
    ASSERT_EQ(f.boxes.boxes.size(), 2u);
    EXPECT_EQ(f.boxes.boxes[1].text, "この行には、意味の分かる言葉がありません。");
}

namespace {

// The key lit sky blue (1..49, 0 when none) and the lit Shift lamp (-1 when none).
std::pair<KeyNumber, int> LitKey(TForm1& form)
{
    KeyNumber lit = 0;
    for (KeyNumber k = 1; k <= 49; ++k)
        if (form.PanArray[static_cast<size_t>(k)]->Color() == Colors::SkyBlue) {
            EXPECT_EQ(lit, 0) << "two keys lit: " << lit << " and " << k;
            lit = k;
        }
    int shift = -1;
    for (int side = 0; side < 2; ++side)
        if (form.ShiftLamps[static_cast<size_t>(side)]->Color() == Colors::SkyBlue)
            shift = side;
    return {lit, shift};
}

// Presses a key of the on-screen keyboard as the X server reports it (JIS key codes).
void PressKey(TForm1& form, KeyNumber k, bool shift)
{
    const KeyInfo& key = KeyTable()[static_cast<size_t>(k - 1)];
    const char c = shift && key.shifted ? key.shifted : key.chars[0];
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    const quint32 code = KeyCodes::KeyCodeOfKeyNumber(k, false);
    QKeyEvent press(QEvent::KeyPress, 0, modifiers, code, 0, shift ? 1 : 0, QString(QChar(c)));
    QApplication::sendEvent(&form, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, modifiers, code, 0, shift ? 1 : 0, QString(QChar(c)));
    QApplication::sendEvent(&form, &release);
}

} // namespace

// A kana lesson guides the keyboard while it is the question, with the option off: the keys show
// their kana, and the lit key (with Shift when lit) is the one that types the lesson. The stored
// option stays as it was, and the next question of another kind has the keyboard as before.
TEST_F(CourseMenuTest, AKanaLessonGuidesTheKeyboardWhileItIsTheQuestion)
{
    ASSERT_TRUE(f.Show());
    auto* guide = f.Form().findChild<QAction*>(QStringLiteral("mnuKanaGuide"));
    ASSERT_TRUE(guide);
    EXPECT_FALSE(guide->isChecked());
    Lesson(InputMode::Kana, 10, 1)->trigger();
    ASSERT_TRUE(KanaMode);
    EXPECT_TRUE(f.boxes.boxes.empty()); // only the track's first lesson asks
    EXPECT_TRUE(guide->isChecked());
    EXPECT_EQ(f.Form().PanArray[18]->text().toStdString(), "か");
    QTest::keyClick(&f.Form(), Qt::Key_F5);
    ASSERT_TRUE(f.Run().Playing());
    for (int stroke = 0; stroke < 150 && f.Run().Playing(); ++stroke) {
        const auto [key, shift] = LitKey(f.Form());
        ASSERT_NE(key, 0) << "nothing lit for " << U8(f.Run().UnitText());
        PressKey(f.Form(), key, shift >= 0);
        ASSERT_EQ(f.Run().MissCount(), 0) << "key " << key << " for " << U8(f.Run().UnitText());
    }
    EXPECT_EQ(f.Run().TypeCount(), 150);
    EXPECT_EQ(f.folder.Read("Env/Lorvan.ini").find("KanaGuide"), std::string::npos);

    Lesson(InputMode::Romaji, 0, 0)->trigger();
    EXPECT_FALSE(guide->isChecked());
    EXPECT_EQ(f.Form().PanArray[18]->text().toStdString(), "T");
    Lesson(InputMode::Kana, 10, 1)->trigger();
    EXPECT_TRUE(guide->isChecked());
    f.Form().ChooseQuest(S("基礎"));
    EXPECT_FALSE(guide->isChecked());
    EXPECT_EQ(f.Form().PanArray[18]->text().toStdString(), "T");
}

// The kana track's first lesson asks, once, whether the guide should be on for all kana input.
TEST_F(CourseMenuTest, TheFirstKanaLessonOffersTheGuideForAllKanaInput)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        f.Restart();
        f.boxes.answer = yes;
        auto* guide = f.Form().findChild<QAction*>(QStringLiteral("mnuKanaGuide"));
        ASSERT_TRUE(guide);
        Lesson(InputMode::Kana, 0, 0)->trigger();
        ASSERT_EQ(f.boxes.boxes.size(), 1u);
        EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Question);
        EXPECT_EQ(f.boxes.boxes[0].caption, "確認");
        EXPECT_EQ(f.boxes.boxes[0].text.rfind("カナ入力のキー案内：", 0), 0u)
            << f.boxes.boxes[0].text;
        EXPECT_TRUE(guide->isChecked()); // on for the lesson either way
        EXPECT_EQ(f.folder.Read("Env/Lorvan.ini").find("KanaGuide=1") != std::string::npos, yes);
        Lesson(InputMode::Kana, 0, 0)->trigger(); // asked once
        EXPECT_EQ(f.boxes.boxes.size(), 1u);
        f.Form().ChooseQuest(S("基礎"));
        EXPECT_EQ(guide->isChecked(), yes);
    }
    f.Restart(); // on for good: nothing to offer
    Lesson(InputMode::Kana, 0, 0)->trigger();
    EXPECT_TRUE(f.boxes.boxes.empty());
}

class CourseWithoutWordList : public CourseMenuTest {
protected:
    void SetUp() override {}
};

TEST_F(CourseWithoutWordList, TheUserIsToldAndKeyDrillsRemain)
{
    Lesson(InputMode::Romaji, 0, 0)->trigger();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
    EXPECT_EQ(f.boxes.boxes[0].text,
              "コースの単語リスト(" + f.folder.Path() + "Course/Words.txt)がありません");
    EXPECT_FALSE(QuestLines.empty());
}

} // namespace
