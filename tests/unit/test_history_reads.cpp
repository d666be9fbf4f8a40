// The history's reads for the records window (pages of runs, the questions in brief, days summed)
// and the writer's checks (a run already held, a lock held by another connection); the write
// queue's bounded wait.
#include "TestSupport.h"

#include "core/Text.h"
#include "platform/Cp932.h"
#include "store/History.h"
#include "store/WriteQueue.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace Utils;
using History::Database;
using namespace std::chrono_literals;

namespace {

History::RunRecord StoredRun(const std::string& title, std::int64_t utcMs, std::int32_t typeCount,
                             std::int32_t elapsedSec, std::int32_t offsetSec = 0)
{
    History::RunRecord run;
    run.utcMs = utcMs;
    run.offsetSec = offsetSec;
    run.questTitle = title;
    run.typeCount = typeCount;
    run.missCount = 1;
    run.elapsedSec = elapsedSec;
    run.elapsedMs = elapsedSec * 1000;
    run.keyLayout = "JIS";
    return run;
}

class HistoryReads : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = Database::Open(History::HistoryPath(), Database::Access::ReadWrite, notices, problems);
        ASSERT_TRUE(db);
    }
    void Add(const History::RunRecord& run) { ASSERT_TRUE(db->AddRun(run).empty()); }

    TempProgramFolder folder;
    History::Notices notices;
    Problems problems;
    std::unique_ptr<Database> db;
};

} // namespace

TEST_F(HistoryReads, PagesOfRunsOfOneMomentFollowEachOtherWithoutAGapOrARepeat)
{
    // Five runs stored at one millisecond, two more later: pages of two, newest first.
    for (int i = 0; i < 5; ++i)
        Add(StoredRun(S("同時"), 5000, 100 + i, 60));
    Add(StoredRun(S("後"), 9000, 200, 60));
    Add(StoredRun(S("同時"), 9000, 300, 60));
    std::vector<std::int32_t> paged;
    std::optional<Database::RunKey> after;
    for (;;) {
        const auto page = db->NewestRuns({}, after, 2);
        for (const auto& row : page)
            paged.push_back(row.typeCount);
        if (page.size() < 2)
            break;
        after = Database::RunKey{page.back().utcMs, page.back().id};
    }
    EXPECT_EQ(paged, (std::vector<std::int32_t>{300, 200, 104, 103, 102, 101, 100}));

    History::RunFilter one;
    one.questTitle = S("同時");
    const auto first = db->NewestRuns(one, std::nullopt, 3);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].typeCount, 300);
    EXPECT_EQ(db->NewestRuns(one, Database::RunKey{first[2].utcMs, first[2].id}, 10).size(), 3u);
}

TEST_F(HistoryReads, TheQuestionsInBriefComeMostRecentFirstWithTheirCountAndExactBest)
{
    struct Case {
        const char* title;
        std::int64_t utcMs;
        std::int32_t typed, seconds;
    };
    // 問1's best is 5 keys in 1 s (300.0), above 301 in 61 s and 296 in 60 s (296.0 each); a run
    // of no whole second counts as one second (問2: 7 keys, 420.0, above 100 keys in 60 s).
    const Case runs[] = {
        {"問1", 1000, 296, 60}, {"問2", 2000, 7, 0},  {"問1", 3000, 301, 61},
        {"問2", 2500, 100, 60}, {"問3", 500, 50, 30}, {"問1", 1500, 5, 1},
    };
    for (const Case& c : runs)
        Add(StoredRun(S(c.title), c.utcMs, c.typed, c.seconds));
    const auto titles = db->TitleSummaries();
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0].title, S("問1"));
    EXPECT_EQ(titles[0].runs, 3);
    EXPECT_EQ(titles[0].bestTenths, SpeedTenths(5, 1));
    EXPECT_EQ(titles[1].title, S("問2"));
    EXPECT_EQ(titles[1].runs, 2);
    EXPECT_EQ(titles[1].bestTenths, SpeedTenths(7, 0));
    EXPECT_EQ(titles[2].title, S("問3"));
    EXPECT_EQ(titles[2].bestTenths, SpeedTenths(50, 30));
}

TEST_F(HistoryReads, DaysAreSummedInTheLocalDateOfEachRun)
{
    constexpr std::int64_t day = 24 * 3600 * 1000;
    // 23:30 UTC on day 10 is day 11 at UTC+9; a moment before 1970 is day -1.
    Add(StoredRun(S("日"), 10 * day + 23 * 3600 * 1000 + 1800 * 1000, 100, 60, 9 * 3600));
    Add(StoredRun(S("日"), 11 * day + 3600 * 1000, 50, 30, 0));
    Add(StoredRun(S("日"), -1, 10, 10, 0));
    Add(StoredRun(S("日"), 10 * day, 20, 20, 0));
    const auto days = db->DaySums({});
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].day, -1);
    EXPECT_EQ(days[1].day, 10);
    EXPECT_EQ(days[1].typed, 20);
    EXPECT_EQ(days[2].day, 11);
    EXPECT_EQ(days[2].typed, 150);
    EXPECT_EQ(days[2].seconds, 90);
    EXPECT_EQ(days[2].runs, 2);
}

TEST_F(HistoryReads, ARunIsFoundAtItsSecondAsTheRecordLogKeepsIt)
{
    History::RunRecord stored = StoredRun(S("問"), 1767225600000LL, 120, 60); // a whole second
    Add(stored);
    struct Case {
        std::int64_t utcMs;
        std::int32_t typed;
        bool found;
    };
    const Case cases[] = {
        {1767225600000LL, 120, true},  // the run itself
        {1767225600789LL, 120, true},  // its milliseconds, the log having the second alone
        {1767225601000LL, 120, false}, // the next second
        {1767225600000LL, 121, false}, // other counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(db->HasRun(StoredRun(S("問"), c.utcMs, c.typed, 60)), c.found) << c.utcMs;
}

TEST_F(HistoryReads, ALockHeldByAnotherConnectionIsSeenWithoutWaiting)
{
    EXPECT_FALSE(db->HeldByAnother());
    sqlite3* other = nullptr;
    sqlite3_open(QFile::encodeName(Cp932::ToUnicode(History::HistoryPath())).constData(), &other);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(db->HeldByAnother());
    // The reads go on beside it.
    EXPECT_EQ(db->RunCount(), 0);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(db->HeldByAnother());
    Add(StoredRun(S("問"), 1000, 10, 10));
}

TEST(WriteQueueWait, ABoundedWaitLeavesAJobThatHangsQueuedAndTheNextWaitSeesItDone)
{
    WriteQueue queue;
    std::promise<void> letGo;
    std::shared_future<void> go = letGo.get_future().share();
    bool ran = false;
    queue.Post([go] { go.wait(); });
    queue.Post([&ran] { ran = true; });
    EXPECT_FALSE(queue.WaitFor(20ms));
    EXPECT_FALSE(queue.Idle());
    letGo.set_value();
    queue.Wait();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(queue.WaitFor(0ms));
    EXPECT_GE(queue.LongestWait(), 20ms);
}
