// The history database, timed and attacked:
//   write    a run's write as the run store makes it (on its kept connection: compare, store)
//            with 10,000 runs stored: median and p99 of 300 writes, and the checkpoints taken
//            after them
//   window   the records window from its creation to the first paint of its table, with
//            10,000, 100,000 and 1,000,000 runs stored: median of 7 openings, and the memory
//            the open window holds beyond what the program held before it
//   import   the first use with a full statistics file and a 100-record log: median of 20
//   kill     a child process stores runs one after another and is killed at random moments:
//            runs whose store returned but are missing, databases that fail integrity_check or
//            no longer open
//
//   bench_history [write|window|import|kill|all] [kills=200]
#include "TestSupport.h"
#include "support/KillWhileWriting.h"
#include "support/Measure.h"
#include "support/SampleRun.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "store/History.h"
#include "store/Records.h"
#include "store/RunStore.h"
#include "store/StatsFile.h"
#include "store/Utils.h"
#include "ui/RecordsWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

using Access = History::Database::Access;
using BenchSupport::Percentile;

// Fills the user's history with `count` runs through the program's own writer.
void Fill(int count)
{
    History::Notices notices;
    Utils::Problems problems;
    auto db =
        History::OpenUserHistory(History::UserSources(), Access::ReadWrite, notices, problems);
    std::mt19937 random(1);
    for (int n = 0; n < count; ++n)
        (void)db->AddRun(BenchSupport::SampleRun(n, random));
}

// The same for a large history: the first thousand runs through the writer (their keystrokes
// fill the summed tables), the rest as rows of their totals in one transaction, as a history of
// years would hold them.
void FillLarge(int count)
{
    const int written = std::min(count, 1000);
    Fill(written);
    if (count == written)
        return;
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(Cp932::ToUnicode(History::HistoryPath())).constData(), &db);
    const std::string sql =
        "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(written) +
        " UNION ALL SELECT i + 1"
        " FROM n WHERE i + 1 < " +
        std::to_string(count) +
        ")"
        " INSERT INTO runs(utc_ms, offset_sec, quest_title, quest_file, mode, type_count,"
        " miss_count, elapsed_ms, elapsed_sec, key_layout)"
        " SELECT 1700000000000 + i * 600000, 32400, CAST(X'96E291E8' || (i % 20) AS BLOB), x'',"
        " CASE WHEN i % 3 = 0 THEN 1 ELSE 0 END, 250 + abs(random()) % 100, abs(random()) % 20,"
        " NULL, 60 + abs(random()) % 60, 'JIS' FROM n";
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        std::printf("fill: %s\n", error ? error : "failed");
    sqlite3_free(error);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The memory the program has allocated now, in MiB: what a window holds shows in it whether or
// not the allocator reuses what an earlier window gave back.
double AllocatedMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void BenchWrite()
{
    TempProgramFolder folder;
    Utils::RecordSave = true;
    QElapsedTimer fill;
    fill.start();
    Fill(10000);
    std::printf("write: filled 10000 runs in %.1f s\n", fill.elapsed() / 1000.0);
    // As the worker writes: the run stored and told, then the housekeeping after it.
    Utils::RunStore store;
    std::mt19937 random(2);
    std::vector<double> ms, tidyMs;
    for (int i = 0; i < 300; ++i) {
        const History::RunRecord run = BenchSupport::SampleRun(20000 + i, random);
        QElapsedTimer t;
        t.start();
        const auto saved = store.SaveHistory(run, History::UserSources(), "");
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (!saved.problems.empty() || !saved.outcome) {
            std::printf("write failed\n");
            return;
        }
        t.restart();
        store.TidyHistory();
        tidyMs.push_back(t.nsecsElapsed() / 1e6);
    }
    std::vector<double> checkpoints;
    std::copy_if(tidyMs.begin(), tidyMs.end(), std::back_inserter(checkpoints),
                 [](double v) { return v > 0.1; });
    std::printf("write: runs=10000 writes=%zu median_ms=%.2f p99_ms=%.2f max_ms=%.2f "
                "(first, with the open: %.2f)\n",
                ms.size(), Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(ms, 1.0), ms[0]);
    std::printf("write: after the runs were told: checkpoints=%zu median_ms=%.2f max_ms=%.2f\n",
                checkpoints.size(), checkpoints.empty() ? 0.0 : Percentile(checkpoints, 0.5),
                checkpoints.empty() ? 0.0 : Percentile(checkpoints, 1.0));
    store.CloseHistory();
    // Where the time of a write goes on the kept connection: the check that the file is still
    // the one opened, the reading of the question's runs, the store.
    std::vector<double> check, read, add;
    History::Notices notices;
    Utils::Problems problems;
    auto db =
        History::OpenUserHistory(History::UserSources(), Access::ReadWrite, notices, problems);
    db->DeferCheckpoints();
    for (int i = 0; i < 100; ++i) {
        const History::RunRecord run = BenchSupport::SampleRun(30000 + i, random);
        QElapsedTimer t;
        t.start();
        if (!db->Untouched())
            std::printf("write: the file is not as this connection left it\n");
        check.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        History::RunFilter filter;
        filter.questTitle = run.questTitle;
        (void)db->Runs(filter);
        read.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        (void)db->AddRun(run);
        add.push_back(t.nsecsElapsed() / 1e6);
        if (db->CheckpointDue())
            db->Checkpoint();
    }
    std::printf("write: median_ms check=%.3f read_question=%.2f store=%.2f\n",
                Percentile(check, 0.5), Percentile(read, 0.5), Percentile(add, 0.5));
}

// Time from creating the window to the first paint of the table's rows, and the memory it holds.
void BenchWindow(int runs)
{
    TempProgramFolder folder;
    Utils::RecordSave = true;
    FillLarge(runs);
    std::vector<double> ms, builtMs, extraMiB;
    int rowsRead = 0;
    for (int i = 0; i < 8; ++i) {
        const double before = AllocatedMiB();
        QElapsedTimer t;
        t.start();
        TfrmRecords window;
        const double built = t.nsecsElapsed() / 1e6;
        BenchSupport::PaintSeen paint;
        window.GridRecords->viewport()->installEventFilter(&paint);
        window.show();
        while (!paint.painted)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        const double elapsed = t.nsecsElapsed() / 1e6;
        if (i > 0) { // the first opening warms the font and style caches
            ms.push_back(elapsed);
            builtMs.push_back(built);
            extraMiB.push_back(AllocatedMiB() - before);
        }
        rowsRead = window.GridRecords->model()->rowCount();
    }
    std::printf("window: runs=%d openings=%zu median_ms=%.1f max_ms=%.1f (built in %.1f) "
                "memory_mib=%.1f rows_read=%d\n",
                runs, ms.size(), Percentile(ms, 0.5), Percentile(ms, 1.0), Percentile(builtMs, 0.5),
                Percentile(extraMiB, 0.5), rowsRead);
}

void BenchImport()
{
    TempProgramFolder folder;
    Utils::RecordSave = true;
    // A statistics file at its limit: both modes' keys, the units it keeps, a hundred runs.
    Stats::Table stats;
    std::mt19937 random(3);
    for (int i = 0; i < 20000; ++i) {
        JudgedKey k;
        // Characters from '!' (33) to 'z' (33 + 89 = 122).
        k.expected = std::string(1, static_cast<char>('!' + random() % 90));
        k.pressed = random() % 10 == 0 ? "x" : k.expected;
        k.hit = k.expected == k.pressed;
        k.unit = Cp932::Text("あ") + std::to_string(random() % 600);
        k.mode = i % 2 ? InputMode::Kana : InputMode::Romaji;
        k.msSincePrevious = 150;
        stats.AddKey(k);
    }
    Stats::Table full;
    full.Merge(stats);
    std::vector<std::string> log{Utils::RecordLogHeader()};
    for (int i = 0; i < 100; ++i) {
        // Each run goes both into the statistics and into the log, with the same time, title and
        // counts. The count printed as runs_after shows what the import made of the two sources.
        Stats::RunTotals r;
        r.when = QDateTime(QDate(2026, 1, 1), QTime(0, 0))
                     .addSecs(i * 3600)
                     .toString(Qt::ISODate)
                     .toStdString();
        r.questTitle = Cp932::Text("問題") + std::to_string(i % 7);
        r.typeCount = 200 + i;
        r.missCount = 3;
        r.elapsedSec = 60;
        full.AddRun(r);
        RunSummary s;
        s.questTitle = r.questTitle;
        s.typeCount = r.typeCount;
        s.missCount = r.missCount;
        s.elapsedSec = r.elapsedSec;
        log.push_back(Utils::RecordLine(
            Utils::RecordTimeText(QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(i * 3600)), s));
    }
    const std::vector<std::string> statsLines = full.Serialize();
    TextFile::WriteLines(Stats::StatsPath(), statsLines);
    TextFile::WriteLines(Utils::RecordLogPath(), log);
    std::size_t bytes = 0;
    // Two bytes a line are added for the line end.
    for (const auto& l : statsLines)
        bytes += l.size() + 2;
    std::vector<double> ms;
    std::int64_t runs = 0;
    for (int i = 0; i < 20; ++i) {
        // Without the database file the next open is a first use again. The statistics file and
        // the log are not written anew between passes.
        QFile::remove(Q(History::HistoryPath()));
        QElapsedTimer t;
        t.start();
        History::Notices notices;
        Utils::Problems problems;
        auto db =
            History::OpenUserHistory(History::UserSources(), Access::ReadWrite, notices, problems);
        ms.push_back(t.nsecsElapsed() / 1e6);
        // Counted after the clock was read, so the query is not in the time.
        runs = db->RunCount();
    }
    std::printf("import: statistics_bytes=%zu log_records=100 runs_after=%lld median_ms=%.1f "
                "max_ms=%.1f\n",
                bytes, static_cast<long long>(runs), Percentile(ms, 0.5), Percentile(ms, 1.0));
}

// In the child: store runs from `first` on as the worker does, telling the parent of each one
// stored (once the store returned, when the note would be shown) before the housekeeping.
[[noreturn]] void StoreForEver(int first, int ackFd)
{
    Utils::RunStore store;
    std::mt19937 random(static_cast<unsigned>(first));
    for (int n = first;; ++n) {
        History::RunRecord run = BenchSupport::SampleRun(n, random);
        run.typeCount = n; // the run's number
        Bench::Begin(ackFd, n);
        const auto saved = store.SaveHistory(run, History::UserSources(), "");
        if (!saved.problems.empty())
            _exit(3);
        Bench::Acknowledge(ackFd, n);
        store.TidyHistory();
    }
}

int BenchKill(int kills)
{
    TempProgramFolder folder;
    Utils::RecordSave = true;
    int acknowledged = 0, lost = 0, failedChecks = 0, failedOpens = 0, killsMidWrite = 0;
    const bool ran = Bench::KillWhileWriting(kills, 30000, StoreForEver, [&](int, int lastAck) {
        // The database as the next start finds it: it opens, passes the check, and holds every
        // run whose store returned.
        sqlite3* raw = nullptr;
        std::string check;
        if (sqlite3_open_v2(History::HistoryPath().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &st, nullptr);
            if (st && sqlite3_step(st) == SQLITE_ROW)
                check = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
        sqlite3_close(raw);
        if (check != "ok")
            ++failedChecks;
        History::Notices notices;
        Utils::Problems problems;
        auto db =
            History::Database::Open(History::HistoryPath(), Access::ReadWrite, notices, problems);
        if (!db || !problems.empty()) {
            ++failedOpens;
            return acknowledged;
        }
        std::vector<bool> stored(static_cast<size_t>(lastAck) + 2, false);
        int newest = 0;
        for (const auto& row : db->Runs())
            if (row.typeCount >= 0 && row.typeCount <= lastAck + 1) {
                stored[static_cast<size_t>(row.typeCount)] = true;
                newest = std::max(newest, row.typeCount);
            }
        for (int want = 1; want <= lastAck; ++want)
            if (!stored[static_cast<size_t>(want)])
                ++lost;
        if (newest == lastAck + 1)
            ++killsMidWrite; // committed, killed before the store returned
        acknowledged = std::max(lastAck, newest);
        return acknowledged;
    });
    if (!ran)
        return 1;
    std::printf("kill: kills=%d runs_stored=%d runs_lost=%d failed_integrity_checks=%d "
                "failed_opens=%d kills_after_commit_before_return=%d\n",
                kills, acknowledged, lost, failedChecks, failedOpens, killsMidWrite);
    return lost == 0 && failedChecks == 0 && failedOpens == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string what = argc > 1 ? argv[1] : "all";
    const int kills = argc > 2 ? std::atoi(argv[2]) : 200;
    int result = 0;
    if (what == "write" || what == "all")
        BenchWrite();
    if (what == "window" || what == "all") {
        BenchWindow(10000);
        BenchWindow(100000);
        BenchWindow(1000000);
    }
    if (what == "import" || what == "all")
        BenchImport();
    if (what == "kill" || what == "all")
        result = BenchKill(kills);
    return result;
}
