// Time of one keystroke on the real main window (matching and label updates), in short lines and in
// lines of a megabyte, and of start-up.
#include "FormFixture.h"

#include "store/StatsFile.h"
#include "store/Utils.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <string>
#include <time.h>

using namespace Utils;

namespace {

std::vector<std::vector<std::string>> RomaMap()
{
    return {
        {S("しゃ"), "sha", "sya", "shixya"},
        {S("し"), "si", "shi", "ci"},
        {S("ち"), "ti", "chi"},
        {S("つ"), "tu", "tsu"},
        {S("ん"), "nn", "xn", "n'"},
        {S("か"), "ka", "ca"},
        {S("き"), "ki"},
        {S("た"), "ta"},
        {S("な"), "na"},
        {S("あ"), "a"},
        {S("い"), "i"},
        {S("う"), "u"},
        {S("え"), "e"},
        {S("お"), "o"},
    };
}

// 400 lines of about 12 kana each.
std::vector<std::string> LongQuestion()
{
    const char* words[] = {"しゃ", "し", "ち", "つ", "ん", "か", "き",
                           "た",   "な", "あ", "い", "う", "え", "お"};
    std::mt19937 rng(7);
    std::vector<std::string> lines;
    for (int l = 0; l < 400; ++l) {
        std::string line;
        for (int k = 0; k < 12; ++k)
            line += S(words[rng() % std::size(words)]);
        lines.push_back(line + "\t" + S("表示"));
    }
    return lines;
}

// The key a learner would press next: mostly the first spelling, sometimes a later one (which
// makes the drill switch the sequence it follows), sometimes a wrong key.
unsigned char NextKey(std::mt19937& rng, const Drill& run)
{
    const std::string& typed = run.InputKeys();
    const unsigned roll = rng() % 100;
    if (roll < 8)
        return 'q';
    std::vector<const std::string*> open;
    for (const auto& k : run.UnitKeys())
        if (k.size() > typed.size() && k.compare(0, typed.size(), typed) == 0)
            open.push_back(&k);
    if (open.empty())
        return 'q';
    const std::string& follow = roll < 30 ? *open.back() : *open.front();
    return static_cast<unsigned char>(follow[typed.size()]);
}

void Percentiles(benchmark::State& state, std::vector<double>& micros, const char* prefix = "")
{
    std::sort(micros.begin(), micros.end());
    const std::string p(prefix);
    state.counters[p + "median_us"] = micros[micros.size() / 2];
    state.counters[p + "p99_us"] = micros[micros.size() * 99 / 100];
    state.counters[p + "max_us"] = micros.back();
}

// CPU time of this thread: on a shared machine the wall clock also counts the time other
// programs held the processor.
double ThreadCpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// With `stats` the statistics listen to every keystroke and records are on, so each completed
// run also writes the record log and the statistics file; without, the statistics are taken off
// the drill.
void RunKeystrokes(benchmark::State& state, bool paint, bool stats = false)
{
    FormFixture f(RomaMap(), {{S("長文"), LongQuestion()}});
    if (paint && !f.Show())
        state.SkipWithError("the window never became active");
    RecordSave = stats;
    if (!stats)
        f.Form().Engine().RemoveListener(&f.Form().StatsRecorder());
    std::mt19937 rng(11);
    std::vector<double> micros;
    std::vector<double> cpuMicros;
    f.Form().mnuStartClick();
    for (auto _ : state) {
        if (!f.Run().Playing())
            f.Form().mnuStartClick();
        const unsigned char key = NextKey(rng, f.Run());
        const double c0 = ThreadCpuMicros();
        const auto t0 = std::chrono::steady_clock::now();
        f.Form().FormKeyPress(key);
        if (paint)
            QApplication::processEvents();
        const auto t1 = std::chrono::steady_clock::now();
        cpuMicros.push_back(ThreadCpuMicros() - c0);
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    state.counters["keystrokes"] = static_cast<double>(micros.size());
    Percentiles(state, micros);
    Percentiles(state, cpuMicros, "cpu_");
}

// Lines of a megabyte: a unit of 1 KB typed with two keys, so that the keystrokes reach every
// part of the line, its end included, where the typed part the labels show is longest.
void RunLongLineKeystrokes(benchmark::State& state, bool paint)
{
    std::string unit;
    for (int i = 0; i < 512; ++i)
        unit += S("あ");
    std::string line;
    for (int i = 0; i < 1024; ++i)
        line += unit;
    FormFixture f({{unit, "ka"}}, {{S("長文"), {line, line, line}}});
    if (paint && !f.Show())
        state.SkipWithError("the window never became active");
    std::vector<double> micros;
    std::vector<double> cpuMicros;
    f.Form().mnuStartClick();
    const char keys[] = {'k', 'a'};
    size_t n = 0;
    for (auto _ : state) {
        if (!f.Run().Playing())
            f.Form().mnuStartClick();
        const double c0 = ThreadCpuMicros();
        const auto t0 = std::chrono::steady_clock::now();
        f.Form().FormKeyPress(static_cast<unsigned char>(keys[n++ % 2]));
        if (paint)
            QApplication::processEvents();
        const auto t1 = std::chrono::steady_clock::now();
        cpuMicros.push_back(ThreadCpuMicros() - c0);
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    state.counters["keystrokes"] = static_cast<double>(micros.size());
    state.counters["misses"] = static_cast<double>(f.Run().MissCount());
    Percentiles(state, micros);
    Percentiles(state, cpuMicros, "cpu_");
}

void BM_Keystroke(benchmark::State& state) { RunKeystrokes(state, false); }
void BM_KeystrokeLongLine(benchmark::State& state) { RunLongLineKeystrokes(state, false); }
void BM_KeystrokeLongLineWithPaint(benchmark::State& state) { RunLongLineKeystrokes(state, true); }
void BM_KeystrokeWithPaint(benchmark::State& state) { RunKeystrokes(state, true); }
void BM_KeystrokeWithStats(benchmark::State& state) { RunKeystrokes(state, false, true); }
void BM_KeystrokeWithStatsAndPaint(benchmark::State& state) { RunKeystrokes(state, true, true); }

// The statistics' own share of a keystroke: one judged key handed to the recorder.
void BM_StatsKeyJudged(benchmark::State& state)
{
    Stats::Recorder recorder;
    recorder.RunStarted(S("長文"), InputMode::Romaji);
    std::vector<JudgedKey> keys;
    std::mt19937 rng(5);
    for (const auto& row : RomaMap())
        for (const char k : row[1]) {
            JudgedKey key;
            key.expected = std::string(1, k);
            key.hit = rng() % 10 != 0;
            key.pressed = key.hit ? key.expected : "q";
            key.unit = row[0];
            key.msSincePrevious = 150 + rng() % 200;
            keys.push_back(key);
        }
    size_t i = 0;
    for (auto _ : state) {
        recorder.KeyJudged(keys[i]);
        i = (i + 1) % keys.size();
    }
}

void BM_StartUpToShownWindow(benchmark::State& state)
{
    TempProgramFolder folder(true);
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + folder.Path() + "\r\n");
    folder.Write("Env/QList.dat", S("長文") + "\t" + folder.File("Quest/long.txt") + "\r\n");
    std::string body;
    for (const auto& line : LongQuestion())
        body += line + "\r\n";
    folder.Write("Quest/long.txt", body);
    BoxRecorder boxes;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            TForm1 form;
            form.show();
            if (!QTest::qWaitForWindowExposed(&form))
                state.SkipWithError("the window was never shown");
            const auto t1 = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        QApplication::processEvents();
    }
    Percentiles(state, micros);
}

} // namespace

BENCHMARK(BM_Keystroke)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeWithPaint)->Iterations(20000)->Unit(benchmark::kMicrosecond);
// Three lines of 1 MB, each typed from its first to its last unit.
BENCHMARK(BM_KeystrokeLongLine)->Iterations(3 * 2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeLongLineWithPaint)->Iterations(3 * 2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeWithStats)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeWithStatsAndPaint)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatsKeyJudged)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_StartUpToShownWindow)->Iterations(20)->Unit(benchmark::kMillisecond);
