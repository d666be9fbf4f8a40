// Time of the records window from its creation to the end of its first paint, with a full record
// log (100 records) and a statistics file at its size bound.
#include "TestSupport.h"
#include "support/Measure.h"

#include "platform/TextFile.h"
#include "store/RecordLog.h"
#include "store/Records.h"
#include "store/StatsFile.h"
#include "store/Utils.h"
#include "ui/RecordsWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>

using namespace Utils;

namespace {

// A statistics file as large as practice can make it: every key of both modes, the most units
// the file keeps, the last 100 runs with long titles.
void WriteFullStats(std::mt19937& rng)
{
    Stats::Table t;
    for (int mode = 0; mode < 2; ++mode) {
        for (int k = 0x21; k < 0xE0; ++k) {
            Stats::Count c;
            c.strokes = 100000 + rng() % 100000;
            c.misses = rng() % 10000;
            c.timed = c.strokes - c.misses;
            c.totalMs = c.timed * 180;
            t.SetKey(static_cast<Stats::Mode>(mode), static_cast<unsigned char>(k), c);
        }
        for (size_t u = 0; u < Stats::MaxUnitsPerMode; ++u) {
            Stats::Count c;
            c.strokes = 1000 + rng() % 100000;
            c.misses = rng() % 1000;
            const std::string unit = std::string(1, char(0x82)) + char(0x9F + u % 80) +
                                     std::string(1, char(0x82)) + char(0xA0 + u / 80);
            t.SetUnit(static_cast<Stats::Mode>(mode), unit, c);
        }
    }
    for (int r = 0; r < 100; ++r) {
        Stats::RunTotals run;
        run.when = "2026-12-16T05:25:03";
        run.questTitle = S("長い文章「ランプのまつり」") + std::to_string(r % 7);
        run.typeCount = 300 + r;
        run.missCount = r % 9;
        run.elapsedSec = 90;
        t.AddRun(run);
    }
    TextFile::WriteLines(Stats::StatsPath(), t.Serialize());
}

// With `unreadable` every time is written in a locale whose text the code page cannot hold
// (Korean: its am/pm becomes "??"), so no format reads it back.
void WriteFullLog(std::mt19937& rng, bool unreadable = false)
{
    std::vector<std::string> lines{RecordLogHeader()};
    const QDateTime start(QDate(2026, 9, 1), QTime(6, 0, 0));
    for (int r = 0; r < 100; ++r) {
        const QLocale locale = unreadable ? QLocale(QLocale::Korean, QLocale::SouthKorea)
                               : r % 2    ? QLocale::c()
                                          : QLocale(QLocale::Japanese, QLocale::Japan);
        lines.push_back(RecordTimeText(start.addSecs(r * 86000), locale) + "\t" + S("問題") +
                        std::to_string(r % 10) + "\t" + std::to_string(rng() % 20) + "\t" +
                        std::to_string(60 + rng() % 100) + "\t" +
                        std::to_string(200 + rng() % 300));
    }
    TextFile::WriteLines(RecordLogPath(), lines);
}

void BM_RecordsWindowToFirstPaint(benchmark::State& state)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    RecordSave = true;
    std::mt19937 rng(3);
    WriteFullLog(rng, state.range(0) != 0);
    WriteFullStats(rng);
    std::vector<double> micros;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            TfrmRecords window;
            BenchSupport::PaintSeen watch;
            window.installEventFilter(&watch);
            window.show();
            while (!watch.painted)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            const auto t1 = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        QApplication::processEvents();
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_ms"] = micros[micros.size() / 2] / 1000;
    state.counters["max_ms"] = micros.back() / 1000;
    state.counters["stats_bytes"] =
        static_cast<double>(QFileInfo(TextFile::NativePath(Stats::StatsPath())).size());
    state.counters["boxes"] = static_cast<double>(boxes.boxes.size());
}

// The two files read back without the window.
void BM_ReadLogAndStats(benchmark::State& state)
{
    TempProgramFolder folder;
    std::mt19937 rng(3);
    WriteFullLog(rng);
    WriteFullStats(rng);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadRecordLog());
        Stats::Table table;
        benchmark::DoNotOptimize(Stats::Load(Stats::StatsPath(), table));
    }
}

} // namespace

BENCHMARK(BM_ReadLogAndStats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsWindowToFirstPaint)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
