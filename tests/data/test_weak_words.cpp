// The weak-spot drill over the course's word list: the weakest keys, by misses and by slowness,
// come up at least twice as often as in ordinary text, yet leave most of the drill to the others.
#include "ShippedData.h"
#include "TestSupport.h"
#include "core/Course.h"
#include "core/WeakDrill.h"
#include "store/Utils.h"

#include <gtest/gtest.h>
#include <iostream>

using namespace Utils;

namespace {

Stats::Count Typed(std::int64_t strokes, std::int64_t misses, std::int64_t msPerKey)
{
    Stats::Count c;
    c.strokes = strokes;
    c.misses = misses;
    c.timed = strokes - misses;
    c.totalMs = c.timed * msPerKey;
    return c;
}

struct Case {
    const char* name;
    bool kana;
    unsigned char slow;       // accurate but slow
    unsigned char inaccurate; // quick but missed 30 % of the time
    unsigned char third;      // a little slow
};

class WeakWordDrill : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        ResetProgramState();
        ShippedData::LoadKeyMaps();
        KanaMode = GetParam().kana;
    }
    void TearDown() override { ResetProgramState(); }
};

// The share of `keys` among the keystrokes the trainer shows for the lines (blanks left out).
double ShareOf(const std::vector<std::string>& lines, const std::vector<unsigned char>& keys)
{
    double in = 0, all = 0;
    for (const std::string& line : lines)
        for (const char k : LowerAscii(ShippedData::ShownKeys(line.substr(0, line.find('\t'))))) {
            if (k == ' ')
                continue;
            all += 1;
            in += std::find(keys.begin(), keys.end(), static_cast<unsigned char>(k)) != keys.end();
        }
    return all > 0 ? in / all : 0.0;
}

TEST_P(WeakWordDrill, TheWeakestThreeKeysComeUpAtLeastTwiceAsOftenAsInOrdinaryText)
{
    const Case c = GetParam();
    const Stats::Mode mode = c.kana ? Stats::Kana : Stats::Romaji;
    const auto words = Course::ParseWordList(ShippedData::Lines("Course/Words.txt"));
    std::vector<std::string> ordinary; // the shipped sentences, as the learner types them
    for (const char* file : {"Quest/14_sentences.txt", "Quest/16_daily_life.txt",
                             "Quest/17_prose_lamp.txt", "Quest/24_learners_sentences.txt"})
        for (const auto& line : FilterQuestLines(ShippedData::Lines(file)))
            ordinary.push_back(line);
    std::vector<WeakDrill::DrillWord> drillWords;
    for (const auto& w : words)
        drillWords.push_back({w.reading, w.written});

    // Every key of the texts met, at 2 % misses and 250 ms a key; one slow, one inaccurate.
    Stats::Table table;
    for (const auto& line : ordinary)
        for (const char k : LowerAscii(ShippedData::ShownKeys(line.substr(0, line.find('\t')))))
            table.SetKey(mode, static_cast<unsigned char>(k), Typed(500, 10, 250));
    table.SetKey(mode, c.slow, Typed(500, 10, 700));
    table.SetKey(mode, c.inaccurate, Typed(500, 150, 250));
    table.SetKey(mode, c.third, Typed(500, 10, 350));

    const auto weak = WeakDrill::KeyWeaknesses(table, mode);
    ASSERT_GE(weak.size(), 3u);
    const std::vector<unsigned char> weakest = {weak[0].key, weak[1].key, weak[2].key};
    for (const unsigned char key : {c.slow, c.inaccurate, c.third})
        EXPECT_NE(std::find(weakest.begin(), weakest.end(), key), weakest.end()) << int(key);

    std::mt19937 rng(5);
    std::vector<std::string> drilled;
    for (int run = 0; run < 20; ++run) {
        const auto drill = WeakDrill::BuildWordDrill(
            table, mode, KanaMode ? KanaKeyMap : RomaKeyMap, drillWords, rng);
        ASSERT_TRUE(drill);
        ASSERT_EQ(drill->lines.size(), WeakDrill::LineCount);
        for (const auto& line : drill->lines) {
            const std::string typed = line.substr(0, line.find('\t'));
            EXPECT_LE(typed.size(), 40u);
            EXPECT_EQ(ShippedData::TypeThrough(typed, ShippedData::ShownKeys(typed)), "");
            drilled.push_back(line);
        }
    }
    const double inDrill = ShareOf(drilled, weakest);
    const double inText = ShareOf(ordinary, weakest);
    // The word list, each word once, cut as the trainer cuts it (the course's test checks that).
    const Course::Generator cutter(mode, KanaMode ? KanaKeyMap : RomaKeyMap, {});
    double inList = 0, listStrokes = 0;
    for (const auto& w : words)
        for (const char k : LowerAscii(cutter.Cut(w.reading).keys)) {
            listStrokes += 1;
            inList += std::find(weakest.begin(), weakest.end(), static_cast<unsigned char>(k)) !=
                      weakest.end();
        }
    const double inWords = inList / listStrokes;
    std::cout << c.name << ": weakest three keys "
              << U8(std::string(weakest.begin(), weakest.end())) << ": " << 100 * inDrill
              << " % of the drill's keystrokes, " << 100 * inText
              << " % of the shipped sentences', " << 100 * inWords << " % of the word list's\n";
    EXPECT_GE(inDrill, 2 * inText);
    EXPECT_GE(inDrill, 2 * inWords);
    // Yet the drill stays words: the other keys keep a fair part of it.
    EXPECT_LE(inDrill, 0.6);
}

INSTANTIATE_TEST_SUITE_P(Tables, WeakWordDrill,
                         ::testing::Values(Case{"Romaji", false, 'k', 'r', 't'},
                                           Case{"Kana", true, 0xC4 /* ﾄ */, 0xBC /* ｼ */,
                                                0xB6 /* ｶ */}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
