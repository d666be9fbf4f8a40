// The history as its users reach it: each engine that can keep it, opened for each use, gives
// back what was stored; the course's attempts are written where the runs are, through the run
// store's worker, never by the caller.
#include "TestSupport.h"

#include "platform/TextFile.h"
#include "store/CourseProgress.h"
#include "store/HistoryStore.h"
#include "store/Records.h"
#include "store/RunStore.h"
#include "store/Utils.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace Utils;

namespace {

// An engine as the program opens it; a second engine adds a row to Engines().
struct Engine {
    const char* name;
    std::function<std::unique_ptr<History::Store>(History::Use, History::Notices&, Problems&)> open;
};

std::vector<Engine> Engines()
{
    return {{"SQLiteFile", [](History::Use use, History::Notices& notices, Problems& problems) {
                 return History::OpenStore(History::UserSources(), use, notices, problems);
             }}};
}

History::RunRecord StoredRun(const std::string& title, std::int64_t utcMs, std::int32_t typed,
                             InputMode mode)
{
    History::RunRecord run;
    run.utcMs = utcMs;
    run.offsetSec = 9 * 3600;
    run.questTitle = title;
    run.mode = mode;
    run.typeCount = typed;
    run.missCount = 1;
    run.elapsedSec = 30;
    run.elapsedMs = 30'000;
    run.keyLayout = "JIS";
    JudgedKey k;
    k.expected = "k";
    k.pressed = "j";
    k.unit = "k";
    k.mode = mode;
    run.keys.AddKey(k);
    return run;
}

class HistoryStoreTest : public ::testing::TestWithParam<Engine> {
protected:
    HistoryStoreTest() { RecordSave = true; }
    std::unique_ptr<History::Store> Open(History::Use use)
    {
        return GetParam().open(use, notices, problems);
    }
    TempProgramFolder folder;
    History::Notices notices;
    Problems problems;
};

TEST_P(HistoryStoreTest, WhatTheWriterStoresEveryReaderGivesBack)
{
    {
        auto writer = Open(History::Use::Writer);
        ASSERT_TRUE(writer);
        EXPECT_TRUE(writer->Writable());
        ASSERT_TRUE(writer->AddRun(StoredRun("A", 1'000, 100, InputMode::Romaji)).empty());
        ASSERT_TRUE(writer->AddRun(StoredRun("B", 2'000, 200, InputMode::Kana)).empty());
        ASSERT_TRUE(writer->AddRun(StoredRun("A", 3'000, 300, InputMode::Romaji)).empty());
        History::LessonResult lesson;
        lesson.track = "romaji";
        lesson.lessonId = "01-1";
        lesson.passed = true;
        lesson.speedTenths = 1234;
        ASSERT_TRUE(writer->RecordLesson(lesson).empty());
        EXPECT_TRUE(writer->StillServes(History::UserSources()));
        EXPECT_FALSE(writer->Stale());
    }
    for (const History::Use use : {History::Use::Shown, History::Use::Looked}) {
        SCOPED_TRACE(static_cast<int>(use));
        auto reader = Open(use);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->RunCount(), 3);
        History::RunFilter a;
        a.questTitle = "A";
        ASSERT_EQ(reader->Runs(a).size(), 2u);
        EXPECT_EQ(reader->Runs(a)[1].typeCount, 300);
        EXPECT_EQ(reader->QuestTitles(), (std::vector<std::string>{"A", "B"}));
        const auto titles = reader->TitleSummaries();
        ASSERT_EQ(titles.size(), 2u);
        EXPECT_EQ(titles[0].title, "A"); // the most recently practised first
        EXPECT_EQ(titles[0].runs, 2);
        const auto page = reader->NewestRuns({}, std::nullopt, 2);
        ASSERT_EQ(page.size(), 2u);
        EXPECT_EQ(page[0].utcMs, 3'000);
        const auto next =
            reader->NewestRuns({}, History::Store::RunKey{page[1].utcMs, page[1].id}, 2);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0].utcMs, 1'000);
        History::RunFilter kana;
        kana.mode = InputMode::Kana;
        EXPECT_TRUE(reader->AnyModeKnown(kana));
        EXPECT_EQ(reader->KeyTotals(kana).KeyCount(InputMode::Kana, 'k').misses, 1);
        EXPECT_EQ(reader->KeyTotals(kana).KeyCount(InputMode::Romaji, 'k').misses, 0);
        ASSERT_EQ(reader->DaySums({}).size(), 1u);
        EXPECT_EQ(reader->DaySums({}).front().runs, 3);
        EXPECT_TRUE(reader->HasRun(StoredRun("B", 2'000, 200, InputMode::Kana)));
        EXPECT_FALSE(reader->HasRun(StoredRun("B", 9'000, 200, InputMode::Kana)));
        EXPECT_TRUE(reader->HasRunsOf("B"));
        EXPECT_FALSE(reader->HasRunsOf("Z"));
        const auto toBeat = reader->RunsToBeat("A", InputMode::Romaji);
        ASSERT_FALSE(toBeat.empty());
        EXPECT_EQ(toBeat.back().typeCount, 300); // the latest, and the fastest
        EXPECT_TRUE(reader->RunsToBeat("A", InputMode::Kana).empty());
        EXPECT_EQ(reader->PassedLessons("romaji"), std::set<std::string>{"01-1"});
        ASSERT_TRUE(reader->BestResult("romaji", "01-1"));
        EXPECT_EQ(reader->BestResult("romaji", "01-1")->speedTenths, 1234);
        EXPECT_FALSE(reader->BestResult("kana", "01-1"));
    }
    EXPECT_TRUE(problems.empty());
}

TEST_P(HistoryStoreTest, ALookNeverMakesAHistoryAndShowingOneWithRecordsOffChangesNothing)
{
    EXPECT_FALSE(Open(History::Use::Looked));
    RecordSave = false;
    auto shown = Open(History::Use::Shown);
    ASSERT_TRUE(shown) << "shown from memory when there is no history";
    EXPECT_EQ(shown->RunCount(), 0);
    EXPECT_FALSE(Open(History::Use::Looked)) << "showing with records off made a history";
    EXPECT_TRUE(problems.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryStoreTest, ::testing::ValuesIn(Engines()),
                         [](const auto& info) { return std::string(info.param.name); });

// The run store with a worker of its own: the jobs handed to `defer` wait in a queue until the
// test runs them on another thread, as the window's worker does.
class CourseWritesTest : public ::testing::Test {
protected:
    CourseWritesTest()
    {
        RecordSave = true;
        store.defer = [this](std::function<void()> job) { queued.push_back(std::move(job)); };
        store.onSaved = [this](const RunStore::Saved& s) { saved.push_back(s); };
    }
    // Runs what is queued on a thread of its own, one job after the other; says the thread.
    std::thread::id RunQueuedOnWorker()
    {
        std::thread::id where;
        std::thread worker([&] {
            where = std::this_thread::get_id();
            while (!queued.empty()) {
                auto job = std::move(queued.front());
                queued.pop_front();
                job();
            }
            store.CloseHistory();
        });
        worker.join();
        return where;
    }
    // What the history holds now, looked at by a reader of its own.
    std::set<std::string> PassedInHistory()
    {
        History::Notices n;
        Problems p;
        const auto history = History::OpenStore(History::UserSources(), History::Use::Looked, n, p);
        return history ? history->PassedLessons(Course::TrackName(InputMode::Kana))
                       : std::set<std::string>{};
    }
    std::optional<History::LessonBest> TestInHistory()
    {
        History::Notices n;
        Problems p;
        const auto history = History::OpenStore(History::UserSources(), History::Use::Looked, n, p);
        return history ? history->BestResult(Course::TestTrackName(InputMode::Romaji),
                                             Course::TestId(3))
                       : std::nullopt;
    }
    TempProgramFolder folder;
    RunStore store;
    std::deque<std::function<void()>> queued;
    std::vector<RunStore::Saved> saved;
};

TEST_F(CourseWritesTest, ALessonAttemptAndATestResultAreWrittenByTheWorkerAfterTheRunsBeforeThem)
{
    const auto progress = Course::UsersProgress(store);
    ASSERT_TRUE(progress->Kept());
    // A lesson's run: its record and keystrokes are handed over first.
    Stats::Recorder& recorder = store.StatsRecorder();
    recorder.RunStarted("L", InputMode::Kana);
    JudgedKey key;
    key.expected = key.pressed = "a";
    key.hit = true;
    key.mode = InputMode::Kana;
    recorder.KeyJudged(key);
    RunSummary run;
    run.questTitle = "L";
    run.mode = InputMode::Kana;
    run.typeCount = 1;
    run.elapsedSec = 1;
    run.recordValid = true;
    recorder.RunCompleted(run);
    store.Append(run, QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
    EXPECT_TRUE(progress->RecordLesson(InputMode::Kana, "01-1", true, 600, 100.0).empty());
    EXPECT_TRUE(progress->RecordTest(InputMode::Romaji, 3, 1500, 98.0).empty());

    // Nothing is written on the caller's thread...
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_FALSE(folder.Exists("Lorvan.db"));
    EXPECT_FALSE(TextFile::FileExists(RecordLogPath()));
    // ...yet the course sees its own attempts at once.
    Problems problems;
    EXPECT_EQ(progress->PassedLessons(InputMode::Kana, problems), std::set<std::string>{"01-1"});
    EXPECT_EQ(progress->BestTest(InputMode::Romaji, 3, problems), 1500);
    EXPECT_TRUE(problems.empty());

    const std::thread::id worker = RunQueuedOnWorker();
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(PassedInHistory(), std::set<std::string>{"01-1"});
    ASSERT_TRUE(TestInHistory());
    EXPECT_EQ(TestInHistory()->speedTenths, 1500);
    EXPECT_FALSE(TestInHistory()->passed);
    // The run came first, with its keystrokes: the lesson's write found the history made by it.
    History::Notices n;
    const auto history =
        History::OpenStore(History::UserSources(), History::Use::Looked, n, problems);
    ASSERT_TRUE(history);
    EXPECT_EQ(history->RunCount(), 1);
    for (const RunStore::Saved& s : saved)
        EXPECT_TRUE(s.problems.empty());

    // A new session reads them back from the history alone.
    RunStore later;
    const auto again = Course::UsersProgress(later);
    EXPECT_EQ(again->PassedLessons(InputMode::Kana, problems), std::set<std::string>{"01-1"});
    EXPECT_EQ(again->BestTest(InputMode::Romaji, 3, problems), 1500);
    EXPECT_TRUE(problems.empty());
}

TEST_F(CourseWritesTest, AFailedLessonWriteIsToldOnceByWhicheverWriterOrReaderMeetsItFirst)
{
    // Something that is not a file at the history's name: no attempt can be stored.
    folder.Write("Lorvan.db/x", "");
    const auto progress = Course::UsersProgress(store);
    EXPECT_TRUE(progress->RecordLesson(InputMode::Kana, "01-1", true, 600, 100.0).empty());
    EXPECT_TRUE(progress->RecordLesson(InputMode::Kana, "01-2", true, 600, 100.0).empty());
    RunQueuedOnWorker();
    std::size_t told = 0;
    for (const RunStore::Saved& s : saved)
        told += s.problems.size();
    EXPECT_EQ(told, 1u);
    // The session still marks what was passed in it.
    Problems problems;
    EXPECT_EQ(progress->PassedLessons(InputMode::Kana, problems),
              (std::set<std::string>{"01-1", "01-2"}));
    // The readers the store gives share what has been told: the records window says it no more.
    problems.clear();
    store.ReadHistory(History::Use::Shown, problems);
    EXPECT_TRUE(problems.empty());
    History::Notices fresh;
    History::OpenStore(History::UserSources(), History::Use::Shown, fresh, problems);
    EXPECT_EQ(problems.size(), 1u) << "a reader that was told nothing yet says it";
}

} // namespace
