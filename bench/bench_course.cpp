// Time to generate a course lesson from the shipped word list and key maps, per track and kind of
// stage, and to prepare a track's material (done once, when the course first makes a lesson).
#include "core/Course.h"
#include "core/KeyMaps.h"
#include "core/WeakDrill.h"
#include "platform/TextFile.h"
#include "store/Utils.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

std::vector<std::string> Shipped(const char* relative)
{
    return TextFile::ReadLines(std::string(LORVAN_SOURCE_DATA "/") + relative);
}

const Utils::KeyMapTable& MapOf(InputMode track)
{
    static const Utils::KeyMapTable roma = Utils::ParseKeyMap(Shipped("Env/rKeyMap.dat"));
    static const Utils::KeyMapTable kana = Utils::ParseKeyMap(Shipped("Env/kKeyMap.dat"));
    return IsKana(track) ? kana : roma;
}

const Course::Material& Material()
{
    static const Course::Material material = [] {
        Course::Material m;
        m.words = Course::ParseWordList(Shipped("Course/Words.txt"));
        for (const char* file :
             {"Quest/14_sentences.txt", "Quest/15_conversation.txt", "Quest/16_daily_life.txt",
              "Quest/17_prose_lamp.txt", "Quest/18_prose_bakery.txt", "Quest/19_prose_library.txt",
              "Quest/20_prose_bicycle.txt", "Quest/24_learners_sentences.txt",
              "Quest/32_kana_sentences.txt"})
            for (auto& line : Utils::FilterQuestLines(Shipped(file)))
                m.sentences.push_back(line);
        return m;
    }();
    return material;
}

InputMode TrackOf(const benchmark::State& state) { return InputModeOf(state.range(0) != 0); }

void BM_PrepareTrack(benchmark::State& state)
{
    for (auto _ : state) {
        Course::Generator generator(TrackOf(state), MapOf(TrackOf(state)), Material());
        benchmark::DoNotOptimize(generator);
    }
}
BENCHMARK(BM_PrepareTrack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// range(1): the stage, counted from 1; the last stages are the word and sentence stages.
void BM_Lesson(benchmark::State& state)
{
    const Course::Generator generator(TrackOf(state), MapOf(TrackOf(state)), Material());
    const std::size_t stage = static_cast<std::size_t>(state.range(1)) - 1;
    std::mt19937 rng(1);
    Course::Lesson previous;
    for (auto _ : state) {
        previous = generator.Make(stage, 0, rng, &previous);
        benchmark::DoNotOptimize(previous);
    }
    if (previous.lines.empty())
        state.SkipWithError("no lesson made");
    state.counters["lines"] = static_cast<double>(previous.lines.size());
}
BENCHMARK(BM_Lesson)
    ->Args({0, 1})  // romaji: vowels and n
    ->Args({0, 9})  // romaji: digits and signs
    ->Args({0, 15}) // romaji: 2,000 words
    ->Args({0, 16}) // romaji: short sentences
    ->Args({1, 1})  // kana: the first five keys
    ->Args({1, 16}) // kana: 2,000 words
    ->Unit(benchmark::kMillisecond);

// The weak-spot drill over the whole word list: every letter met, one key slow, one inaccurate.
void BM_WeakWordDrill(benchmark::State& state)
{
    const InputMode mode = TrackOf(state);
    std::vector<WeakDrill::DrillWord> words;
    for (const auto& w : Material().words)
        words.push_back({w.reading, w.written});
    Stats::Table table;
    Stats::Count normal, slow, missed;
    normal.strokes = slow.strokes = missed.strokes = 500;
    normal.timed = slow.timed = missed.timed = 490;
    normal.misses = slow.misses = 10;
    missed.misses = 150;
    normal.totalMs = missed.totalMs = 490 * 250;
    slow.totalMs = 490 * 700;
    for (int k = 0x21; k < 0xE0; ++k)
        table.SetKey(mode, static_cast<unsigned char>(k), normal);
    table.SetKey(mode, IsKana(mode) ? 0xC4 : 'k', slow);
    table.SetKey(mode, IsKana(mode) ? 0xBC : 'r', missed);
    std::mt19937 rng(1);
    for (auto _ : state) {
        auto drill = WeakDrill::BuildWordDrill(table, mode, MapOf(mode), words, rng);
        benchmark::DoNotOptimize(drill);
    }
}
BENCHMARK(BM_WeakWordDrill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
