// The note beside the status text after a run, typed on the real window with the keystrokes'
// clock in the test's hand: speeds from the first keystroke to the last, and runs kept without
// milliseconds met by the clock's seconds.
#include "FormFixture.h"

#include "core/Stats.h"
#include "store/History.h"
#include "store/Utils.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

// How one run is typed: the wait after F5 before the first key, then the time between keys.
struct Typing {
    std::int64_t idleMs;
    std::int64_t intervalMs;
};

// A run kept by an earlier version (the statistics file): its clock's seconds only.
struct KeptRun {
    std::int32_t typeCount;
    std::int32_t elapsedSec;
};

struct NoteCase {
    const char* name;
    std::vector<KeptRun> kept;
    std::vector<Typing> runs; // typed one after the other; the note of the last is checked
    const char* resultLine;   // the last run's, by the clock as ever (UTF-8)
    int seconds;              // the last run's clock, as the record log keeps it
    const char* note;         // UTF-8
};

void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

std::string Utf8(const QString& text) { return text.toStdString(); }

class RunNoteTest : public ::testing::TestWithParam<NoteCase> {
protected:
    RunNoteTest()
        : f({{S("あ"), "a"}, {S("い"), "i"}, {S("う"), "u"}},
            {{S("単語"), {S("あいうあいうあいうあ")}}}) // ten keystrokes
    {
        f.Form().Engine().SetClock([this] { return nowMs_; });
    }
    ~RunNoteTest() override { f.Form().Engine().SetClock({}); }

    // F5, then the keys the window asks for at the times given; the clock's second ticks come
    // as the time passes.
    void TypeRun(const Typing& typing)
    {
        QTest::keyClick(&f.Form(), Qt::Key_F5);
        ASSERT_TRUE(f.Run().Playing());
        f.Form().Timer1->stop(); // its ticks are given below, by the test's clock
        const std::int64_t startMs = nowMs_;
        std::int64_t ticks = 0;
        const auto advance = [&](std::int64_t ms) {
            nowMs_ += ms;
            for (; (ticks + 1) * 1000 <= nowMs_ - startMs; ++ticks)
                f.Form().Timer1Timer();
        };
        advance(typing.idleMs);
        for (int key = 0; key < 50 && f.Run().Playing(); ++key) {
            if (key > 0)
                advance(typing.intervalMs);
            QTest::keyClick(&f.Form(), static_cast<char>(f.Run().NextKey()[0]));
        }
        ASSERT_FALSE(f.Run().Playing());
        f.Form().WaitForRecords();
        nowMs_ += 60'000; // a minute between runs
    }

    FormFixture f;
    std::int64_t nowMs_ = 1'000'000;
};

TEST_P(RunNoteTest, TheNoteComparesRunsByTheirTypingTime)
{
    RecordSave = true;
    if (!GetParam().kept.empty()) {
        Stats::Table stats;
        for (const KeptRun& kept : GetParam().kept) {
            Stats::RunTotals run;
            run.when = "2026-12-16T05:25:03";
            run.questTitle = S("単語");
            run.typeCount = kept.typeCount;
            run.elapsedSec = kept.elapsedSec;
            stats.AddRun(run);
        }
        std::string bytes;
        for (const std::string& line : stats.Serialize())
            bytes += line + "\r\n";
        f.folder.Write("Lorvan.stats.txt", bytes);
    }
    ASSERT_TRUE(f.Show());
    for (const Typing& typing : GetParam().runs)
        TypeRun(typing);
    EXPECT_TRUE(f.boxes.boxes.empty());
    EXPECT_EQ(FormFixture::Text(f.Form().LabelNextChar), GetParam().resultLine);
    EXPECT_EQ(Utf8(f.Form().LabelRunNote->text()), GetParam().note);
    // The record log keeps the clock's seconds, as ever: misses, seconds, keystrokes.
    const std::string log = f.folder.Read("Lorvan.csv");
    const std::string record = "\t0\t" + std::to_string(GetParam().seconds) + "\t10\r\n";
    ASSERT_GE(log.size(), record.size());
    EXPECT_EQ(log.substr(log.size() - record.size()), record) << log;
    // The history keeps the run's milliseconds from its first keystroke to its tenth.
    History::Notices notices;
    Problems problems;
    const auto db = History::Database::Open(History::HistoryPath(),
                                            History::Database::Access::ReadOnly, notices, problems);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->Runs().back().elapsedMs, 9 * GetParam().runs.back().intervalMs);
}

// Ten keystrokes each. After a wait of 20 s and 9 s of typing: 20.6 by the clock's 29 seconds,
// 66.6 by the milliseconds.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunNoteTest,
    ::testing::Values(
        // Then 13.5 s with no wait: 46.1 by the clock, 44.4 by the milliseconds; the seconds would
        // call it faster (+25.5) and a best.
        NoteCase{"TheWaitBeforeTheFirstKeyDoesNotCount",
                 {},
                 {{20'000, 1'000}, {0, 1'500}},
                 "ミス:0回 (46.1打/分) 0分13秒",
                 13,
                 "正確さ 100.0%  前回比 -22.2打/分"},
        // A run kept with 30.0 by its clock: against it, this run's clock too (the milliseconds
        // would give +36.6 and a best).
        NoteCase{"ARunKeptWithoutMillisecondsIsMetByTheClock",
                 {{10, 20}},
                 {{20'000, 1'000}},
                 "ミス:0回 (20.6打/分) 0分29秒",
                 29,
                 "正確さ 100.0%  前回比 -9.4打/分"},
        // Kept: 60.0 by the clock. Then 66.6 in 9 s, then 83.3 by the milliseconds after a wait
        // (22.2 by the clock's 27 s): faster than the run before, not faster than the kept one.
        NoteCase{"TheBestBeatsEveryRunInTheMeasureTheyShare",
                 {{10, 10}},
                 {{0, 1'000}, {20'000, 800}},
                 "ミス:0回 (22.2打/分) 0分27秒",
                 27,
                 "正確さ 100.0%  前回比 +16.7打/分"},
        NoteCase{"AFasterRunByTheMillisecondsIsABest",
                 {{10, 10}},
                 {{0, 1'000}, {0, 700}},
                 "ミス:0回 (100打/分) 0分6秒",
                 6,
                 "正確さ 100.0%  前回比 +28.6打/分  自己ベスト"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
