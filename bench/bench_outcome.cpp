// A run's save with its note (the previous and best runs of its question) against a history of
// many runs of that one question: median, p99 and max of 300 saves made as the worker makes them
// (on its kept connection: compare, store, then the housekeeping, which is not timed).
//
//   bench_outcome [runs...]      (default: 10000 100000 1000000)
// The peak memory printed is the process's so far: give one size per start to read it for a size.
#include "TestSupport.h"
#include "support/Measure.h"
#include "support/SampleRun.h"

#include "store/History.h"
#include "store/RunStore.h"
#include "store/Utils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using Access = History::Database::Access;
using BenchSupport::Percentile;

// The history with `count` runs of the sample's first question, both modes, speeds spread as a
// learner's are; the runs alone, without their keystrokes, which the note never reads.
bool Fill(int count, const std::string& title)
{
    {
        History::Notices notices;
        Utils::Problems problems;
        if (!History::OpenUserHistory(History::UserSources(), Access::ReadWrite, notices,
                                      problems))
            return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(History::HistoryPath().c_str(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO runs(utc_ms, offset_sec, quest_title, mode, type_count,"
                       " miss_count, elapsed_ms, elapsed_sec, key_layout)"
                       " VALUES(?, 32400, ?, ?, ?, ?, ?, ?, 'JIS')",
                       -1, &st, nullptr);
    std::mt19937 random(5);
    for (int n = 0; n < count; ++n) {
        const int sec = 60 + static_cast<int>(random() % 60);
        sqlite3_bind_int64(st, 1, 1600000000000LL + std::int64_t{n} * 60000);
        sqlite3_bind_blob(st, 2, title.data(), static_cast<int>(title.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 3, n % 3 == 0 ? 1 : 0);
        sqlite3_bind_int(st, 4, 250 + static_cast<int>(random() % 100));
        sqlite3_bind_int(st, 5, static_cast<int>(random() % 20));
        sqlite3_bind_int64(st, 6, sec * 1000 + static_cast<int>(random() % 1000));
        sqlite3_bind_int(st, 7, sec);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}

bool BenchSaves(int runs)
{
    TempProgramFolder folder;
    Utils::RecordSave = true;
    std::mt19937 random(2);
    // Every run of the benchmark is of the same question as the stored ones.
    const std::string title = BenchSupport::SampleRun(0, random).questTitle;
    QElapsedTimer fill;
    fill.start();
    if (!Fill(runs, title)) {
        std::printf("outcome: the history could not be filled\n");
        return false;
    }
    const double fillS = fill.elapsed() / 1000.0;
    Utils::RunStore store;
    std::vector<double> ms;
    for (int i = 0; i < 301; ++i) {
        History::RunRecord run = BenchSupport::SampleRun(3 * i, random);
        run.questTitle = title;
        run.utcMs = 1700000000000LL + std::int64_t{i} * 60000;
        QElapsedTimer t;
        t.start();
        const auto saved = store.SaveHistory(run, History::UserSources(), "");
        const double elapsed = t.nsecsElapsed() / 1e6;
        if (!saved.problems.empty() || !saved.outcome || saved.outcome->first) {
            std::printf("outcome: the save failed or gave no comparison\n");
            return false;
        }
        if (i > 0) // the first opens the file
            ms.push_back(elapsed);
        store.TidyHistory();
    }
    store.CloseHistory();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("outcome: runs_of_the_question=%d saves=%zu median_ms=%.3f p99_ms=%.3f "
                "max_ms=%.3f peak_rss_mb=%.0f (filled in %.1f s, file %.0f MB)\n",
                runs, ms.size(), Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(ms, 1.0),
                usage.ru_maxrss / 1024.0, fillS,
                QFileInfo(QString::fromStdString(History::HistoryPath())).size() / 1e6);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};
    bool ok = true;
    for (const int runs : sizes)
        ok = BenchSaves(runs) && ok;
    return ok ? 0 : 1;
}
