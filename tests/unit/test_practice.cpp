// The question in hand without a window: a list question that cannot be read changes nothing,
// a lesson is typed in its track's mode and judged, a timed test's clock starts with the first
// key and only the clock ends a test with a result.
#include "TestSupport.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "store/Practice.h"
#include "store/Utils.h"
#include "ui/ProblemBoxes.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

struct PracticeFixture : ::testing::Test {
    PracticeFixture()
    {
        ShowProblems(LoadRomaKeyMap());
        ShowProblems(LoadKanaKeyMap());
        folder.Write("Course/Words.txt",
                     TextFile::ReadBytes(std::string(LORVAN_SOURCE_DATA) + "/Course/Words.txt"));
        folder.Write("Quest/a.txt", "asdf\r\n");
        QuestList = {"A\t" + folder.File("Quest/a.txt"), "Gone\t" + folder.File("Quest/gone.txt")};
        RecordSave = true;
    }
    // Every unit typed with its first key sequence; a fake clock takes 100 ms a key.
    void TypeThrough(Practice& practice)
    {
        Drill& drill = practice.Engine();
        for (int guard = 0; drill.Playing() && guard < 100000; ++guard) {
            const std::string next = drill.NextKey();
            ASSERT_FALSE(next.empty());
            drill.Keystroke(static_cast<unsigned char>(next[0]));
        }
        EXPECT_FALSE(drill.Playing());
    }
    TempProgramFolder folder{true};
    std::int64_t now = 0;
};

TEST_F(PracticeFixture, AListQuestionThatCannotBeReadLeavesTheQuestionInHand)
{
    // Larger than any file the program reads (sparse: no disk space is taken).
    {
        QFile big(Cp932::ToUnicode(folder.File("Quest/big.txt")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(static_cast<qint64>(TextFile::MaxReadBytes) + 1));
    }
    QuestList.push_back("Big\t" + folder.File("Quest/big.txt"));
    Practice practice;
    QSignalSpy changed(&practice, &Practice::QuestChanged);
    EXPECT_TRUE(practice.ChooseListEntry(0).empty());
    EXPECT_EQ(practice.Title(), "A");
    EXPECT_EQ(practice.Lines(), std::vector<std::string>{"asdf"});
    EXPECT_EQ(practice.Source(), QuestSource::ListEntry);
    EXPECT_EQ(changed.count(), 1);

    Problems problems = practice.ChooseListEntry(2);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, Problem::Kind::Error);
    EXPECT_EQ(practice.Title(), "A") << "the run would be recorded under the wrong question";
    EXPECT_EQ(practice.Lines(), std::vector<std::string>{"asdf"});
    EXPECT_EQ(changed.count(), 1);

    // A missing file is warned of; the entry names the question, the lines stay.
    problems = practice.ChooseListEntry(1);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, Problem::Kind::Warning);
    EXPECT_EQ(practice.Title(), "Gone");
    EXPECT_EQ(practice.Lines(), std::vector<std::string>{"asdf"});
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(PracticeFixture, ALessonIsTypedInItsTracksModeAndJudged)
{
    Practice practice;
    practice.Engine().SetClock([this] { return now += 100; });
    QSignalSpy mode(&practice, &Practice::ModeChanged);
    QSignalSpy judged(&practice, &Practice::LessonJudged);
    ASSERT_EQ(practice.Mode(), InputMode::Romaji);

    ASSERT_TRUE(practice.ChooseLesson({InputMode::Kana, {0, 0}}).empty());
    EXPECT_EQ(practice.Source(), QuestSource::CourseLesson);
    EXPECT_EQ(practice.Mode(), InputMode::Kana);
    EXPECT_TRUE(KanaMode);
    EXPECT_EQ(mode.count(), 1);
    ASSERT_FALSE(practice.Lines().empty());

    practice.Start();
    practice.Engine().GameSet();
    TypeThrough(practice);
    EXPECT_EQ(judged.count(), 0) << "judged after the keystroke, not inside it";
    QCoreApplication::processEvents();
    ASSERT_EQ(judged.count(), 1);
    const auto verdict = judged[0][1].value<Course::Verdict>();
    // 100 ms a key after the first, no miss: about 600 keys a minute, above every target.
    const std::int64_t keys = practice.Engine().TypeCount();
    EXPECT_TRUE(verdict.passed);
    EXPECT_EQ(verdict.speedTenths, keys * 600'000 / ((keys - 1) * 100));
    ASSERT_TRUE(verdict.next.has_value());
    EXPECT_TRUE(*verdict.next == (Course::LessonPlace{0, 1}));
    Problems problems;
    EXPECT_EQ(practice.Progress().PassedLessons(InputMode::Kana, problems),
              std::set<std::string>{Course::LessonId(0, 0)});

    // A run of another question is no lesson run.
    ASSERT_TRUE(practice.ChooseListEntry(0).empty());
    EXPECT_FALSE(practice.Lesson().has_value());
    practice.SetInputMode(InputMode::Romaji);
    practice.Start();
    practice.Engine().GameSet();
    TypeThrough(practice);
    QCoreApplication::processEvents();
    EXPECT_EQ(judged.count(), 1);
}

TEST_F(PracticeFixture, ATestsClockStartsWithItsFirstKeyAndOnlyTheClockEndsItWithAResult)
{
    Practice practice;
    QSignalSpy ended(&practice, &Practice::TestEnded);
    QSignalSpy through(&practice, &Practice::TestTypedThrough);
    ASSERT_TRUE(practice.ChooseTest(1).empty());
    EXPECT_EQ(practice.Source(), QuestSource::TimedTest);
    practice.Start();
    practice.Engine().GameSet();
    EXPECT_EQ(practice.TestClockMs(), -1) << "the clock waits for the first key";
    Drill& drill = practice.Engine();
    for (int i = 0; i < 30; ++i)
        drill.Keystroke(static_cast<unsigned char>(drill.NextKey()[0]));
    drill.Keystroke('#'); // a miss
    EXPECT_EQ(practice.TestClockMs(), 60'000);

    practice.EndTest(); // as the clock does when it runs out
    EXPECT_FALSE(drill.Playing());
    ASSERT_EQ(ended.count(), 1);
    const auto result = ended[0][0].value<TestResult>();
    EXPECT_EQ(result.keys, 30);
    EXPECT_EQ(result.misses, 1);
    EXPECT_EQ(result.ms, 60'000);
    EXPECT_EQ(result.speedTenths, 300);
    EXPECT_FALSE(result.previousBest.has_value());
    EXPECT_GT(result.characters, 0);

    // Typed through before the clock: no result, and nothing recorded.
    practice.Start();
    practice.Engine().GameSet();
    TypeThrough(practice);
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(through.count(), 1);
    Problems problems;
    EXPECT_EQ(practice.Progress().BestTest(InputMode::Romaji, 1, problems), 300);
}

TEST_F(PracticeFixture, TheWeakSpotDrillComesFromTheHistoryOrLeavesTheQuestionInHand)
{
    Practice practice;
    ASSERT_TRUE(practice.ChooseListEntry(0).empty());
    Practice::WeakDrillChoice choice = practice.ChooseWeakDrill();
    EXPECT_FALSE(choice.chosen) << "no statistics yet";
    EXPECT_EQ(practice.Source(), QuestSource::ListEntry);
    EXPECT_EQ(practice.Title(), "A");

    // Runs with misses at s, stored as the window stores them.
    Drill& drill = practice.Engine();
    for (int run = 0; run < 6; ++run) {
        practice.Start();
        drill.GameSet();
        for (int guard = 0; drill.Playing() && guard < 100; ++guard) {
            const std::string next = drill.NextKey();
            if (next == "s")
                drill.Keystroke('w');
            drill.Keystroke(static_cast<unsigned char>(next[0]));
        }
        practice.Store().Append(drill.Summary());
    }
    choice = practice.ChooseWeakDrill();
    EXPECT_TRUE(choice.problems.empty());
    ASSERT_TRUE(choice.chosen);
    EXPECT_EQ(practice.Source(), QuestSource::WeakDrill);
    EXPECT_EQ(practice.Title(), Cp932::Text("苦手練習（ローマ字入力）"));
    EXPECT_FALSE(practice.Lines().empty());
}

} // namespace
