// Per-key and per-unit statistics: the counting, the file (round trip, damaged and foreign files,
// its size bound, failed writes), the comparison with earlier runs, the record log read back in
// every locale's time format, and the weak-spot drill.
#include "TestSupport.h"

#include "platform/TextFile.h"
#include "store/QuestWords.h"
#include "store/RecordLog.h"
#include "store/Records.h"
#include "store/StatsFile.h"
#include "store/Utils.h"
#include "ui/ProblemBoxes.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace Utils;
using Stats::Count;
using Stats::Mode;

namespace {

// Builds one judged keystroke. An ms of 0 stands for a stroke without a measured interval: it
// counts as a stroke but adds nothing to the timed strokes or their total, so a miss with 0
// followed by a hit with 200 gives two strokes, one timed, 200 ms.
JudgedKey Key(const std::string& expected, const std::string& pressed, bool hit,
              const std::string& unit, bool kana = false, std::int64_t ms = 0)
{
    JudgedKey k;
    k.expected = expected;
    k.pressed = pressed;
    k.hit = hit;
    k.unit = unit;
    k.mode = InputModeOf(kana);
    k.msSincePrevious = ms;
    return k;
}

// The totals a finished run hands to the recorder. Passing valid as false marks a run that must
// not enter the records, which the recorder has to honour for the statistics as well.
RunSummary Summary(const std::string& title, std::int32_t type, std::int32_t miss, std::int32_t sec,
                   bool kana = false, bool valid = true)
{
    RunSummary s;
    s.questTitle = title;
    s.mode = InputModeOf(kana);
    s.typeCount = type;
    s.missCount = miss;
    s.elapsedSec = sec;
    s.recordValid = valid;
    return s;
}

Count Counts(std::int64_t strokes, std::int64_t misses, std::int64_t timed = 0,
             std::int64_t totalMs = 0)
{
    Count c;
    c.strokes = strokes;
    c.misses = misses;
    c.timed = timed;
    c.totalMs = totalMs;
    return c;
}

// Compares all four numbers, since a miss rate that is right says nothing about the timing pair
// beside it.
bool Same(const Count& a, const Count& b)
{
    return a.strokes == b.strokes && a.misses == b.misses && a.timed == b.timed &&
           a.totalMs == b.totalMs;
}

// Text for a failed expectation, in the order strokes/misses/timed/totalMs, the same order in
// which Counts takes its arguments.
std::string Describe(const Count& c)
{
    return std::to_string(c.strokes) + "/" + std::to_string(c.misses) + "/" +
           std::to_string(c.timed) + "/" + std::to_string(c.totalMs);
}

} // namespace

// ---- Counting
// ------------------------------------------------------------------------------------

struct CountCase {
    const char* name;
    std::vector<JudgedKey> keys;
    Mode mode;
    // Unsigned because kana keys lie above 127, such as 0xBC, and would turn negative in a signed
    // char.
    unsigned char key;
    Count keyCount;
    std::string unit; // UTF-8
    Count unitCount;
};

class StatsCountTest : public ::testing::TestWithParam<CountCase> {};

// Feeds the keystrokes of the case into an empty table and checks one key and one unit, so each
// case can also name a key or a mode that must have stayed at zero.
TEST_P(StatsCountTest, CountsTheKeyAndTheUnit)
{
    Stats::Table table;
    for (const auto& k : GetParam().keys)
        table.AddKey(k);
    const Count& key = table.KeyCount(GetParam().mode, GetParam().key);
    EXPECT_TRUE(Same(key, GetParam().keyCount)) << Describe(key);
    const auto& units = table.Units(GetParam().mode);
    // Units are stored under their CP932 bytes, so the UTF-8 text of the case has to go through S
    // before the lookup.
    const auto found = units.find(S(GetParam().unit.c_str()));
    // A unit that was never typed has no entry in the map. It is read as zero here, so that a case
    // can expect Counts(0, 0) without the lookup dereferencing the end iterator.
    const Count unit = found == units.end() ? Count() : found->second;
    EXPECT_TRUE(Same(unit, GetParam().unitCount)) << Describe(unit);
}

// The name of each case becomes part of the test's name, and GoogleTest needs those to be unique
// and made of plain letters and digits. In the pause case 60000 ms enter as 2000, yet the stroke
// still counts as timed, so one break at the keyboard cannot swamp the average.
INSTANTIATE_TEST_SUITE_P(
    Keystrokes, StatsCountTest,
    ::testing::Values(
        // A miss counts for the key that was expected, not for the key struck.
        CountCase{"MissCountsForTheExpectedKey",
                  {Key("k", "j", false, S("か")), Key("k", "k", true, S("か"), false, 200),
                   Key("a", "a", true, S("か"), false, 100)},
                  Stats::Romaji,
                  'k',
                  Counts(2, 1, 1, 200),
                  "か",
                  Counts(3, 1, 2, 300)},
        CountCase{"TheStruckKeyOfAMissIsNotCounted",
                  {Key("k", "j", false, S("か"))},
                  Stats::Romaji,
                  'j',
                  Counts(0, 0),
                  "か",
                  Counts(1, 1)},
        // Another spelling of the unit: the key struck is the one practised.
        CountCase{"AHitCountsForTheKeyStruck",
                  {Key("s", "s", true, S("し")), Key("i", "h", true, S("し"), false, 150)},
                  Stats::Romaji,
                  'h',
                  Counts(1, 0, 1, 150),
                  "し",
                  Counts(2, 0, 1, 150)},
        CountCase{"BothCasesAreOneKey",
                  {Key("A", "a", false, "A"), Key("A", "A", true, "A")},
                  Stats::Romaji,
                  'a',
                  Counts(2, 1),
                  "A",
                  Counts(2, 1)},
        CountCase{"ALongPauseCountsAsTwoSeconds",
                  {Key("a", "a", true, S("あ"), false, 60000)},
                  Stats::Romaji,
                  'a',
                  Counts(1, 0, 1, 2000),
                  "あ",
                  Counts(1, 0, 1, 2000)},
        CountCase{"KanaInputIsCountedApart",
                  {Key("\xBC", "\xC1", false, S("し"), true),
                   Key("\xBC", "\xBC", true, S("し"), true, 300)},
                  Stats::Kana,
                  0xBC,
                  Counts(2, 1, 1, 300),
                  "し",
                  Counts(2, 1, 1, 300)},
        CountCase{"KanaKeystrokesLeaveTheRomajiCountsAlone",
                  {Key("\xBC", "\xBC", true, S("し"), true)},
                  Stats::Romaji,
                  0xBC,
                  Counts(0, 0),
                  "し",
                  Counts(0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// The merge brings the strokes to 1,000,000,010, and every number checked then comes out halved:
// 500,000,005 strokes, 200,000,010 misses and 450,000,000 timed. Halving them together keeps the
// miss rate at about 40%; halving only the number that grew too large would double it.
TEST(StatsTable, CountsThatGrowTooLargeAreHalvedTogether)
{
    Stats::Table big;
    big.SetKey(Stats::Romaji, 'a', Counts(999999990, 400000000, 900000000, 1000));
    Stats::Table more;
    // Twenty misses add 20 to both strokes and misses but nothing to the timed strokes, which is
    // why the timed count expected below is half of the starting value alone.
    for (int i = 0; i < 20; ++i)
        more.AddKey(Key("a", "b", false, "a"));
    big.Merge(more);
    const Count& c = big.KeyCount(Stats::Romaji, 'a');
    EXPECT_EQ(c.strokes, (999999990 + 20) / 2);
    EXPECT_EQ(c.misses, (400000000 + 20) / 2);
    EXPECT_EQ(c.timed, 900000000 / 2);
}

// The list is filtered first and ranked afterwards. The key j would lead with 75%, but its 4
// strokes are too few, while the 10 strokes of k are enough. The keys d and k tie at 30%, so the
// larger number of misses puts d first.
TEST(StatsWeakest, OnlyKeysWithMissesAndEnoughKeystrokesRankedByMissRate)
{
    Stats::Table t;
    t.SetKey(Stats::Romaji, 'a', Counts(100, 5)); // 5%
    t.SetKey(Stats::Romaji, 'k', Counts(10, 3));  // 30%
    t.SetKey(Stats::Romaji, 'j', Counts(4, 3));   // too few keystrokes to judge
    t.SetKey(Stats::Romaji, 's', Counts(50, 0));  // never missed
    t.SetKey(Stats::Romaji, 'd', Counts(20, 6));  // 30%, more misses than k
    t.SetKey(Stats::Kana, 0xBC, Counts(10, 9));   // the other mode
    const auto weak = Stats::WeakestKeys(t, Stats::Romaji, 5);
    std::string order;
    for (const auto& w : weak)
        order += w.name;
    EXPECT_EQ(order, "dka");
    // The last argument caps the length of the list: three keys qualify, and only two may come
    // back.
    EXPECT_EQ(Stats::WeakestKeys(t, Stats::Romaji, 2).size(), 2u);
}

// Counts of 18 digits, as a hand-edited file may hold: the products compared are far beyond
// 64 bits, and the key missed 90% of the time still comes before the one missed 1%.
TEST(StatsWeakest, EighteenDigitCountsRankWithoutOverflow)
{
    // Ranking by cross-multiplication compares 900000000000000000 * 100 with 1 *
    // 999999999999999999. The first product is 9e19, beyond even an unsigned 64-bit number at
    // about 1.8e19, so a wrapped product could put k ahead of a.
    Stats::Table t;
    t.SetKey(Stats::Romaji, 'a', Counts(999999999999999999, 900000000000000000));
    t.SetKey(Stats::Romaji, 'k', Counts(100, 1));
    std::string order;
    for (const auto& w : Stats::WeakestKeys(t, Stats::Romaji, 5))
        order += w.name;
    EXPECT_EQ(order, "ak");
}

// ---- Keys of the on-screen keyboard ----------------------------------------------------------

TEST(StatsKeyNumber, RomajiKeysAndKanaByTheirJisKey)
{
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Romaji, 'a'), 26);
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Romaji, ' '), 49);
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Kana, 0xBC), 28); // ｼ on D
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Kana, 0xC1), 26); // ﾁ on A
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Kana, 0xA7), 3);  // small ｧ: Shift and 3
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Kana, 0xA6), 10); // ｦ: Shift and 0
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Kana, 0xDB), 48); // ﾛ
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Kana, 0xB0), 13); // ｰ on the yen key
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Kana, ' '), 49);
    // A Latin letter is no kana key, so it gets NoKey rather than the number it would have in
    // romaji mode.
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Kana, 'a'), NoKey);
    // The way back from key to kana has to agree with the lookup of 0xBC above, or the keyboard
    // would show one kana's counts on another's key.
    EXPECT_EQ(Stats::KanaOfKey(28), 0xBC);
}

// ---- The file ----------------------------------------------------------------------------------

TEST(StatsFile, ReadsBackWhatItWrites)
{
    Stats::Table t;
    t.AddKey(Key("a", "a", true, S("あ"), false, 120));
    t.AddKey(Key(" ", "x", false, S("　")));
    t.AddKey(Key("\t", "x", false, "\t" + std::string("x")));
    t.AddKey(Key("\xBC", "\xBC", true, S("し"), true, 80));
    t.AddKey(Key("&", "&", true, "&"));
    Stats::RunTotals run;
    run.when = "2026-12-16T05:25:03";
    run.questTitle = S("ホームポジション（ローマ字）");
    run.typeCount = 250;
    run.missCount = 3;
    run.elapsedSec = 65;
    t.AddRun(run);
    // The same object is changed and added again, this time as a kana run without a title. The
    // first run must keep its own title and mode, and an empty title must not shift the fields
    // that follow it.
    run.mode = InputMode::Kana;
    run.questTitle.clear();
    t.AddRun(run);

    Stats::Table back;
    ASSERT_TRUE(Stats::Table::Parse(t.Serialize(), back));
    // Comparing the two serialized forms covers everything that is written. The direct checks
    // below are still needed, because a value dropped while writing would be missing from both
    // sides and go unnoticed here.
    EXPECT_EQ(back.Serialize(), t.Serialize());
    EXPECT_TRUE(Same(back.KeyCount(Stats::Romaji, ' '), Counts(1, 1)));
    EXPECT_TRUE(Same(back.KeyCount(Stats::Kana, 0xBC), Counts(1, 0, 1, 80)));
    ASSERT_EQ(back.Runs().size(), 2u);
    EXPECT_EQ(back.Runs()[0].questTitle, S("ホームポジション（ローマ字）"));
    EXPECT_TRUE(IsKana(back.Runs()[1].mode));
    // 250 strokes in 65 seconds are 250 * 600 / 65 = 2307.69 tenths of a stroke per minute, and
    // the fraction is cut off, not rounded.
    EXPECT_EQ(back.Runs()[0].SpeedTenths(), 2307);
}

// Fills keys, units and runs far past normal use, then checks that the table has trimmed itself
// and that what it writes still fits the limit and can be parsed. A file above the limit would be
// turned away at the next start.
TEST(StatsFile, StaysUnder64KilobytesWhateverThePracticeVolume)
{
    Stats::Table t;
    // A fixed seed gives the same keystrokes each time, so a failure can be repeated.
    std::mt19937 rng(5);
    // Every byte as a key, thousands of different units (a question of kanji that no row
    // covers), hundreds of runs with long titles, in both modes.
    for (int round = 0; round < 3; ++round)
        for (int u = 0; u < 6000; ++u) {
            // Each keystroke gets a table of its own and is merged, so the limits have to hold
            // through Merge, the way in which a finished run joins the stored counts.
            Stats::Table run;
            // Two bytes make a double-byte character: the lead byte runs from 0x88 to 0x9B and the
            // trail byte from 0x40 to 0x7B, staying below 0x7F, which CP932 does not allow as a
            // trail byte. The trailing x's vary the length from 0 to 15.
            const std::string unit = std::string(1, char(0x88 + u % 20)) +
                                     char(0x40 + u / 20 % 60) + std::string(u % 16, 'x');
            const std::string byte(1, static_cast<char>(rng() % 256));
            run.AddKey(Key(byte, byte, rng() % 3 != 0, unit, u % 2 == 1, 100));
            t.Merge(run);
        }
    // The counts are ten digits long and still fit 32 bits, whose signed maximum is 2147483647.
    // With titles of over 200 bytes the runs are what weighs most per line, and the number at the
    // end keeps the titles apart.
    for (int r = 0; r < 300; ++r) {
        Stats::RunTotals run;
        run.when = "2026-12-16T05:25:03";
        run.questTitle = std::string(200, 'T') + std::to_string(r);
        run.typeCount = 2000000000;
        run.missCount = 2000000000;
        run.elapsedSec = 3600;
        t.AddRun(run);
    }
    EXPECT_LE(t.Units(Stats::Romaji).size(), Stats::MaxUnitsPerMode);
    EXPECT_LE(t.Runs().size(), Stats::MaxRuns);
    const auto lines = t.Serialize();
    size_t bytes = 0;
    // Two bytes are added to each line for the CR LF that ends it on disk, so the sum is the size
    // of the file and not just of its text.
    for (const auto& line : lines)
        bytes += line.size() + 2;
    EXPECT_LT(bytes, Stats::MaxFileBytes);
    Stats::Table back;
    EXPECT_TRUE(Stats::Table::Parse(lines, back));
    // What had to go were the least practised units; every key is kept.
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(back.KeyCount(Stats::Romaji, static_cast<unsigned char>(k)).strokes,
                  t.KeyCount(Stats::Romaji, static_cast<unsigned char>(k)).strokes);
}

// ---- The recorder: which runs count, and the file on disk -------------------------------------

class StatsRecorderTest : public ::testing::Test {
protected:
    StatsRecorderTest()
    {
        RecordSave = true;
        recorder.now = [] { return std::string("2026-12-16T05:25:03"); };
        recorder.onSaved = [this](const Stats::RunOutcome& o) { outcomes.push_back(o); };
        recorder.onProblems = ShowProblems;
    }
    // Plays a whole run: five hits plus the given number of misses on k. The stroke h for an
    // expected i is a hit by another spelling. The summary says 5 strokes in 2 seconds, which is
    // 150.0 per minute, and with one miss the accuracy is 5 of 6, or 83.3%.
    void TypeRun(const std::string& title = S("基礎"), int misses = 1)
    {
        recorder.RunStarted(title, InputMode::Romaji);
        recorder.KeyJudged(Key("s", "s", true, S("し")));
        recorder.KeyJudged(Key("i", "h", true, S("し"), false, 100));
        recorder.KeyJudged(Key("i", "i", true, S("し"), false, 100));
        for (int i = 0; i < misses; ++i)
            recorder.KeyJudged(Key("k", "j", false, S("か")));
        recorder.KeyJudged(Key("k", "k", true, S("か"), false, 100));
        recorder.KeyJudged(Key("a", "a", true, S("か"), false, 100));
        recorder.RunCompleted(Summary(title, 5, misses, 2));
    }
    // Reads the file from disk rather than asking the recorder, so the tests judge what the next
    // start would find.
    Stats::Table Saved() const
    {
        Stats::Table t;
        // GoogleTest's ASSERT macros return without a value and cannot be used in a function that
        // returns a table, so a failed load is noted here and the test goes on with an empty or
        // partial table.
        EXPECT_EQ(Stats::Load(Stats::StatsPath(), t), Stats::LoadResult::Loaded);
        return t;
    }

    // The folder and the box catcher stand before the recorder, so they are built before it and
    // destroyed after it.
    TempProgramFolder folder;
    BoxRecorder boxes;
    Stats::Recorder recorder;
    std::vector<Stats::RunOutcome> outcomes;
};

// The path is worked out anew from UserName at each call, so changing the user switches to another
// file at once. Without a user name the program's own name is used.
TEST_F(StatsRecorderTest, TheFileLiesBesideTheRecordLogNamedAfterIt)
{
    EXPECT_EQ(Stats::StatsPath(), folder.File("Lorvan.stats.txt"));
    UserName = S("花子");
    EXPECT_EQ(Stats::StatsPath(), folder.File(S("花子.stats.txt")));
}

TEST_F(StatsRecorderTest, ACompletedRunIsAddedToTheFile)
{
    TypeRun();
    TypeRun(S("基礎"), 3);
    const Stats::Table t = Saved();
    // Each run strikes k once correctly with 100 ms, and the runs have 1 and 3 misses: 2 hits + 4
    // misses make 6 strokes, of which only the hits are timed. The sums also show that the second
    // run was added to the first instead of replacing it.
    EXPECT_TRUE(Same(t.KeyCount(Stats::Romaji, 'k'), Counts(2 + 4, 4, 2, 200)));
    EXPECT_TRUE(Same(t.KeyCount(Stats::Romaji, 'h'), Counts(2, 0, 2, 200)));
    EXPECT_EQ(t.Units(Stats::Romaji).at(S("か")).misses, 4);
    ASSERT_EQ(t.Runs().size(), 2u);
    EXPECT_EQ(t.Runs()[1].missCount, 3);
    EXPECT_TRUE(boxes.boxes.empty());
    // The record log is never touched.
    EXPECT_FALSE(folder.Exists("Lorvan.csv"));
}

// Each case sets exactly one of the three conditions against saving, so each has to be enough by
// itself.
struct SkipCase {
    const char* name;
    bool recordSave;
    bool cdrMode;
    bool recordValid;
};

// The fixture is already a GoogleTest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class StatsRecorderSkipTest : public StatsRecorderTest,
                              public ::testing::WithParamInterface<SkipCase> {};

// Such a run passes in silence: no file, no outcome and no box, since leaving it out is not an
// error.
TEST_P(StatsRecorderSkipTest, WritesNothingForARunTheRecordLogWouldNotGet)
{
    RecordSave = GetParam().recordSave;
    CdrMode = GetParam().cdrMode;
    recorder.RunStarted(S("基礎"), InputMode::Romaji);
    recorder.KeyJudged(Key("a", "a", true, S("あ")));
    recorder.RunCompleted(Summary(S("基礎"), 1, 0, 1, false, GetParam().recordValid));
    EXPECT_FALSE(folder.Exists("Lorvan.stats.txt"));
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Runs, StatsRecorderSkipTest,
                         ::testing::Values(SkipCase{"RecordsOff", false, false, true},
                                           SkipCase{"ReadOnlyMedia", true, true, true},
                                           SkipCase{"LineCommandUsed", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keystrokes of a run are held back until it is completed. The first run is dropped by
// RunAbandoned, the second only by the RunStarted inside TypeRun, so both paths must empty what
// was gathered. The misses on q and z would otherwise turn up in the counts of the next run.
TEST_F(StatsRecorderTest, AnAbandonedRunLeavesNoKeystrokesBehind)
{
    recorder.RunStarted(S("基礎"), InputMode::Romaji);
    recorder.KeyJudged(Key("q", "w", false, S("く")));
    recorder.RunAbandoned();
    TypeRun();
    // F5 in the middle of a run starts it over: the first keystrokes are gone too.
    recorder.RunStarted(S("基礎"), InputMode::Romaji);
    recorder.KeyJudged(Key("z", "x", false, S("ず")));
    TypeRun();
    const Stats::Table t = Saved();
    EXPECT_TRUE(t.KeyCount(Stats::Romaji, 'q').Empty());
    EXPECT_TRUE(t.KeyCount(Stats::Romaji, 'z').Empty());
    EXPECT_EQ(t.Runs().size(), 2u);
}

// The third run is measured against the first, because the one between belongs to another
// question. Both are at 150.0 per minute, so the change is 0, and equalling the best does not make
// a new best.
TEST_F(StatsRecorderTest, TheOutcomeComparesWithThePreviousRunOfTheQuestion)
{
    TypeRun(S("基礎"), 1);     // first run: 150 打/分
    TypeRun(S("別の問題"), 0); // another question between
    TypeRun(S("基礎"), 1);     // the same speed again
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_TRUE(outcomes[0].first);
    EXPECT_EQ(U8(Stats::OutcomeText(outcomes[0])), "正確さ 83.3%  この問題の初めての記録");
    EXPECT_EQ(outcomes[2].changeTenths, 0);
    EXPECT_FALSE(outcomes[2].best);
}

// The earlier runs are listed oldest first, and the previous run is the last one with the same
// title and input mode. In the first case 250 is compared with 180, giving +70.0, while the best
// is decided against the faster 200. Its accuracy is 250 of 260, shown as 96.2%.
struct OutcomeCase {
    const char* name;
    std::vector<Stats::RunTotals> earlier;
    Stats::RunTotals run;
    std::string text; // UTF-8
};

Stats::RunTotals Run(const char* title, std::int32_t type, std::int32_t miss, std::int32_t sec,
                     bool kana = false)
{
    Stats::RunTotals r;
    r.when = "2026-12-16T05:25:03";
    r.questTitle = S(title);
    r.typeCount = type;
    r.missCount = miss;
    r.elapsedSec = sec;
    r.mode = InputModeOf(kana);
    return r;
}

// The same with the milliseconds from the first keystroke to the last.
Stats::RunTotals Timed(Stats::RunTotals run, std::int64_t ms)
{
    run.elapsedMs = ms;
    return run;
}

class OutcomeTextTest : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(OutcomeTextTest, AccuracyChangeAndBest)
{
    EXPECT_EQ(U8(Stats::OutcomeText(Stats::CompareRun(GetParam().earlier, GetParam().run))),
              GetParam().text);
}

// Mixing the two clocks would distort results: 200 strokes are 200.0 per minute over 60 s but
// 250.0 over 48 s, so an equal run would seem 50 faster. With an untimed run before it, 180 is set
// against 150. Its 180.0 by the clock must also not be held against the 200.0 that the older run
// reaches by milliseconds, or the best would be lost.
INSTANTIATE_TEST_SUITE_P(
    Runs, OutcomeTextTest,
    ::testing::Values(
        OutcomeCase{"FasterThanEverBefore",
                    {Run("基礎", 200, 0, 60), Run("基礎", 180, 0, 60)},
                    Run("基礎", 250, 10, 60),
                    "正確さ 96.2%  前回比 +70.0打/分  自己ベスト"},
        OutcomeCase{"SlowerThanLastTime",
                    {Run("基礎", 200, 0, 60), Run("他", 10, 0, 60)},
                    Run("基礎", 165, 0, 60),
                    "正確さ 100.0%  前回比 -35.0打/分"},
        OutcomeCase{"AsFastAsTheBestIsNoNewBest",
                    {Run("基礎", 200, 0, 60), Run("基礎", 100, 0, 60)},
                    Run("基礎", 200, 0, 60),
                    "正確さ 100.0%  前回比 +100.0打/分"},
        OutcomeCase{"TheOtherInputModeIsAnotherHistory",
                    {Run("基礎", 900, 0, 60, true)},
                    Run("基礎", 100, 0, 60),
                    "正確さ 100.0%  この問題の初めての記録"},
        OutcomeCase{"NoKeystrokesNoAccuracy", {}, Run("空", 0, 0, 0), "この問題の初めての記録"},
        // 200 in 60 s by the clock against 200 in 48 s of typing.
        OutcomeCase{"BothTimedAreComparedByTheirMilliseconds",
                    {Timed(Run("基礎", 200, 0, 60), 60'000)},
                    Timed(Run("基礎", 200, 0, 60), 48'000),
                    "正確さ 100.0%  前回比 +50.0打/分  自己ベスト"},
        OutcomeCase{"AnUntimedRunIsMetByTheClock",
                    {Run("基礎", 200, 0, 60)},
                    Timed(Run("基礎", 200, 0, 60), 48'000),
                    "正確さ 100.0%  前回比 +0.0打/分"},
        OutcomeCase{"AnUntimedPreviousRunIsMetByTheClock",
                    {Timed(Run("基礎", 100, 0, 60), 30'000), Run("基礎", 150, 0, 60)},
                    Timed(Run("基礎", 180, 0, 60), 50'000),
                    "正確さ 100.0%  前回比 +30.0打/分  自己ベスト"},
        // A single keystroke has no time between keystrokes: the clock's seconds (60.0 against
        // 100.0).
        OutcomeCase{"ASingleKeystrokeIsTimedByTheClock",
                    {Timed(Run("基礎", 100, 0, 60), 60'000)},
                    Timed(Run("基礎", 1, 0, 1), 0),
                    "正確さ 100.0%  前回比 -40.0打/分"}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged or foreign file: a box, the file kept under a name of its own, statistics again.
struct DamagedCase {
    const char* name;
    std::string bytes;
};

class StatsDamagedFileTest : public StatsRecorderTest,
                             public ::testing::WithParamInterface<DamagedCase> {};

// The damaged file is noticed when a run is saved. Its bytes must survive unchanged under the new
// name before a fresh file takes its place, and the run that met it is not lost: it becomes the
// first entry of the new statistics.
TEST_P(StatsDamagedFileTest, IsKeptAsideAndStatisticsStartAgain)
{
    folder.Write("Lorvan.stats.txt", GetParam().bytes);
    TypeRun();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
    EXPECT_EQ(boxes.boxes[0].text,
              "統計ファイル " + U8(folder.File("Lorvan.stats.txt")) +
                  " は Lorvan の統計として読めませんでした。\r\n\r\nこのファイルは " +
                  U8(folder.File("Lorvan.stats.txt.bad")) + " として残し、統計を新しく始めます。");
    EXPECT_EQ(folder.Read("Lorvan.stats.txt.bad"), GetParam().bytes);
    const Stats::Table t = Saved();
    EXPECT_EQ(t.Runs().size(), 1u);
    EXPECT_EQ(t.KeyCount(Stats::Romaji, 'k').misses, 1);
}

// Puts one bad line behind a table that is valid in itself, so only that line can be the cause of
// the rejection. The extra text may hold a line break of its own, as the case that opens the
// section of runs does.
std::string ValidFileWith(const std::string& extraLine)
{
    Stats::Table t;
    t.AddKey(Key("a", "a", true, S("あ")));
    auto lines = t.Serialize();
    lines.push_back(extraLine);
    std::string bytes;
    for (const auto& l : lines)
        bytes += l + "\r\n";
    return bytes;
}

// A line of counts has six fields: mode, key, strokes, misses, timed strokes and total
// milliseconds. The cases break one rule at a time, such as 4 fields in place of 6, or 3 misses
// out of 2 strokes. One bad line condemns the whole file, so no half-read table is ever written
// back over it.
INSTANTIATE_TEST_SUITE_P(
    Files, StatsDamagedFileTest,
    ::testing::Values(
        DamagedCase{"Empty", ""},
        DamagedCase{"ARecordLog",
                    S("記録日時\t問題タイトル\tタイプミス数\tタイピング時間(秒)\t打数\r\n")},
        DamagedCase{"Binary", B("\x89PNG\r\n\x1a\n\0\0\0\rIHDR")},
        DamagedCase{"ALineCutShort", ValidFileWith(S("ローマ字\tk\t12\t3"))},
        DamagedCase{"MoreMissesThanKeystrokes", ValidFileWith(S("ローマ字\tk\t2\t3\t0\t0"))},
        DamagedCase{"AnUnknownMode", ValidFileWith(S("英字\tk\t2\t1\t0\t0"))},
        DamagedCase{"ANegativeCount", ValidFileWith(S("カナ\tk\t-2\t1\t0\t0"))},
        DamagedCase{"ARunWithoutATime", ValidFileWith(S("[練習]\r\nきのう\tカナ\t1\t1\t1\t基礎"))},
        DamagedCase{"FarTooLarge", S("Lorvan 打鍵統計 1\r\n") + std::string(300000, '/')}),
    [](const auto& info) { return std::string(info.param.name); });

// When the name for the kept file is taken, a number is added to it. Overwriting would destroy the
// earlier file, which may be the only copy of the user's older counts.
TEST_F(StatsRecorderTest, ASecondDamagedFileDoesNotReplaceTheFirstKeptOne)
{
    folder.Write("Lorvan.stats.txt.bad", "first");
    folder.Write("Lorvan.stats.txt", "second");
    TypeRun();
    EXPECT_EQ(folder.Read("Lorvan.stats.txt.bad"), "first");
    EXPECT_EQ(folder.Read("Lorvan.stats.txt.bad2"), "second");
    EXPECT_EQ(Saved().Runs().size(), 1u);
}

TEST_F(StatsRecorderTest, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    TypeRun();
    const std::string before = folder.Read("Lorvan.stats.txt");
    {
        // Writes fail only inside this block, as the object ends the failure when it goes out of
        // scope. The first run has already been saved, so there is an old file to be kept.
        FailingWrites failing;
        TypeRun();
    }
    EXPECT_EQ(folder.Read("Lorvan.stats.txt"), before);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].text,
              "統計の保存中のエラー。統計ファイルは前のままです。\r\n\r\nファイル " +
                  U8(folder.File("Lorvan.stats.txt")) + " を作成できません");
    // The one outcome is from the first run. The callback for a saved run must not fire when
    // saving failed, or the user would see a result that is not in the file.
    EXPECT_EQ(outcomes.size(), 1u);
}

// The user name becomes part of the path, so one with ../ in it would lead to the parent folder.
// The run is then not saved at all, and no outcome is reported.
TEST_F(StatsRecorderTest, AnUnsafeUserNameWritesNothingOutsideTheFolder)
{
    UserName = "../escape";
    TypeRun();
    EXPECT_FALSE(QFileInfo::exists(Q(folder.Path() + "../escape.stats.txt")));
    EXPECT_TRUE(outcomes.empty());
}

// ---- The record log read back ------------------------------------------------------------------

struct TimeReadCase {
    const char* name;
    QLocale locale;
    QDateTime when;
};

class ReadRecordTimeTest : public ::testing::TestWithParam<TimeReadCase> {};

// The text is written with a locale but read without being told which, since a log does not say.
// Date, hour and minute have to survive; the seconds are not compared.
TEST_P(ReadRecordTimeTest, ReadsTheTimeTextOfEveryLocale)
{
    const std::string text = RecordTimeText(GetParam().when, GetParam().locale);
    const auto read = ReadRecordTime(text);
    ASSERT_TRUE(read.has_value()) << U8(text);
    EXPECT_EQ(read->date(), GetParam().when.date()) << U8(text);
    EXPECT_EQ(read->time().hour(), GetParam().when.time().hour()) << U8(text);
    EXPECT_EQ(read->time().minute(), GetParam().when.time().minute()) << U8(text);
}

// The times are chosen for their traps. 17:04 shows a lost afternoon marker, midnight shows 12 AM
// read as noon, and 2 January becomes 1 February if day and month are swapped, while 16 December
// has no such double.
const QDateTime Morning(QDate(2026, 12, 16), QTime(5, 25, 3));
const QDateTime Evening(QDate(2026, 12, 16), QTime(17, 4, 52));
const QDateTime Midnight(QDate(2026, 1, 2), QTime(0, 0, 0));

INSTANTIATE_TEST_SUITE_P(
    Locales, ReadRecordTimeTest,
    ::testing::Values(
        TimeReadCase{"Japanese", QLocale(QLocale::Japanese, QLocale::Japan), Morning},
        TimeReadCase{"JapaneseEvening", QLocale(QLocale::Japanese, QLocale::Japan), Evening},
        TimeReadCase{"C", QLocale::c(), Morning}, TimeReadCase{"CMidnight", QLocale::c(), Midnight},
        TimeReadCase{"AmericanEnglish", QLocale(QLocale::English, QLocale::UnitedStates), Evening},
        TimeReadCase{"BritishEnglish", QLocale(QLocale::English, QLocale::UnitedKingdom), Morning},
        TimeReadCase{"German", QLocale(QLocale::German, QLocale::Germany), Evening},
        TimeReadCase{"French", QLocale(QLocale::French, QLocale::France), Evening},
        TimeReadCase{"Russian", QLocale(QLocale::Russian, QLocale::Russia), Morning},
        TimeReadCase{"ChineseMidnight", QLocale(QLocale::Chinese, QLocale::China), Midnight},
        // Locales whose date or time the code page cannot hold write the Japanese form.
        TimeReadCase{"Korean", QLocale(QLocale::Korean, QLocale::SouthKorea), Evening},
        TimeReadCase{"Thai", QLocale(QLocale::Thai, QLocale::Thailand), Morning},
        TimeReadCase{"Arabic", QLocale(QLocale::Arabic, QLocale::SaudiArabia), Evening},
        TimeReadCase{"Persian", QLocale(QLocale::Persian, QLocale::Iran), Morning},
        TimeReadCase{"Burmese", QLocale(QLocale::Burmese, QLocale::Myanmar), Evening},
        TimeReadCase{"TaiwanChinese", QLocale(QLocale::Chinese, QLocale::Taiwan), Morning}),
    [](const auto& info) { return std::string(info.param.name); });

// The header gives no entry, and each other line gives one, even if it is broken. The fields are
// time, title, misses, seconds and strokes, so the first record has 250 strokes and 3 misses in 65
// seconds.
TEST(ReadRecordLog, ReadsEveryLineAndKeepsTheOnesItCannotRead)
{
    const std::vector<std::string> lines = {
        RecordLogHeader(),
        S("2026/12/16 5時25分03秒\t基礎\t3\t65\t250"),
        S("16 Dec 2026 05:24:52\t基礎\t0\t60\t120"),
        S("いつか\t基礎\t1\t10\t9"),
        S("壊れた行"),
        S("2026/12/16\t基礎\t1\tx\t9"),
    };
    const auto entries = ReadRecordLog(lines);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_TRUE(entries[0].readable);
    ASSERT_TRUE(entries[0].when);
    EXPECT_EQ(*entries[0].when, Morning);
    EXPECT_EQ(entries[0].SpeedTenths(), 2307);
    EXPECT_NEAR(*entries[0].AccuracyPercent(), 100.0 * 250 / 253, 1e-9);
    ASSERT_TRUE(entries[1].when);
    EXPECT_EQ(*entries[1].when, QDateTime(QDate(2026, 12, 16), QTime(5, 24, 52)));
    // A time that cannot be read costs only the time: the numbers stay usable and the original
    // text is kept for display. A missing field or a letter among the numbers makes the whole line
    // unreadable, though its text is still kept.
    EXPECT_TRUE(entries[2].readable);
    EXPECT_FALSE(entries[2].when);
    EXPECT_EQ(entries[2].timeText, S("いつか"));
    EXPECT_FALSE(entries[3].readable);
    EXPECT_EQ(entries[3].line, S("壊れた行"));
    EXPECT_FALSE(entries[4].readable);
}

// ---- The weak-spot drill ----------------------------------------------------------------------

namespace {
// A small romaji table for the drill tests. Where a unit has several spellings, the first is the
// one the drill expects, so しゃ is typed as sha. There is no entry for ゃ alone, so しゃ must be cut
// as one unit and not as し with a rest.
KeyMapTable DrillMap()
{
    return {{S("しゃ"), "sha", "sya"}, {S("し"), "si", "shi"}, {S("か"), "ka"},
            {S("さ"), "sa"},           {S("あ"), "a"},         {S("た"), "ta"},
            {S("な"), "na"},           {S("ん"), "nn"}};
}
} // namespace

// A character without an entry that is itself a key, like x, stands for itself. The kanji has
// neither, so its keys stay empty, which marks a word that cannot be typed.
TEST(WeakDrill, CutsUnitsAsTheDrillDoes)
{
    const auto units = WeakDrill::CutUnits(S("しゃかx字"), DrillMap());
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[0].text, S("しゃ"));
    EXPECT_EQ(units[0].keys, "sha");
    EXPECT_EQ(units[2].keys, "x");
    EXPECT_TRUE(units[3].keys.empty());
}

// Only the text before a tab is typed; what follows is for display, and a line without a tab is
// typed whole. The full-width blank splits words just as the ASCII one does, and a word that comes
// twice is kept once, at its first place.
TEST(WeakDrill, TakesTheTypedPartOfTheLinesSplitAtBlanks)
{
    const auto words =
        WeakDrill::WordsOf({S("がっこう　せんせい\t学校　先生"), S("asdf jkl;"), S("がっこう")});
    const std::vector<std::string> expected = {S("がっこう"), S("せんせい"), "asdf", "jkl;"};
    EXPECT_EQ(words, expected);
}

// Many strokes without a miss are no weak spot, so the result is empty rather than a drill of
// arbitrary words.
TEST(WeakDrill, WithoutAWeakSpotThereIsNoDrill)
{
    Stats::Table t;
    t.SetUnit(Stats::Romaji, S("し"), Counts(100, 0));
    std::mt19937 rng(1);
    EXPECT_FALSE(WeakDrill::BuildDrill(t, Stats::Romaji, DrillMap(), {S("しか")}, rng));
    // Weak spots of the other input mode do not count.
    t.SetUnit(Stats::Kana, S("し"), Counts(100, 50));
    EXPECT_FALSE(WeakDrill::BuildDrill(t, Stats::Romaji, DrillMap(), {S("しか")}, rng));
}

// The weakness comes from a unit as well as from a key: しゃ is missed in 20 of 40 strokes and h in
// 12 of 40, while た has no misses.
TEST(WeakDrill, PractisesTheWeakUnitsInRealWords)
{
    Stats::Table t;
    t.SetUnit(Stats::Romaji, S("しゃ"), Counts(40, 20));
    t.SetUnit(Stats::Romaji, S("か"), Counts(40, 1));
    t.SetUnit(Stats::Romaji, S("た"), Counts(40, 0));
    t.SetKey(Stats::Romaji, 'h', Counts(40, 12));
    std::vector<std::string> words;
    for (const char* w : {"しゃか", "たな", "あさ", "しゃしん", "なか", "たんか", "しゃた",
                          "あしゃ", "ななな", "さた", "字の", "かかし"})
        words.push_back(S(w));
    std::mt19937 rng(3);
    const auto drill = WeakDrill::BuildDrill(t, Stats::Romaji, DrillMap(), words, rng);
    ASSERT_TRUE(drill);
    EXPECT_EQ(U8(drill->title), "苦手練習（ローマ字入力）");
    ASSERT_FALSE(drill->lines.empty());
    EXPECT_LE(drill->lines.size(), WeakDrill::LineCount);
    // The first line is the weakest units themselves, weakest first.
    EXPECT_EQ(drill->lines[0].compare(0, S("しゃ").size(), S("しゃ")), 0);
    // The first line is skipped because it holds bare units, not words. The bar between lines
    // keeps a search from matching across the end of one line and the start of the next.
    std::string all;
    for (size_t i = 1; i < drill->lines.size(); ++i)
        all += drill->lines[i] + "|";
    // Words without a weak unit or key are left out, words that cannot be typed too.
    EXPECT_NE(all.find(S("しゃか")), std::string::npos);
    EXPECT_EQ(all.find(S("ななな")), std::string::npos);
    EXPECT_EQ(all.find(S("字の")), std::string::npos);
}

// Here only a key is weak and no unit has counts, so there is no line of bare units and the drill
// opens with a word. しか is chosen because its first kana is typed with 0xBC; かか does not use that
// key.
TEST(WeakDrill, AKanaDrillSaysSoInItsTitle)
{
    Stats::Table t;
    t.SetKey(Stats::Kana, 0xBC, Counts(30, 10));
    std::mt19937 rng(3);
    const KeyMapTable kana = {{S("し"), "\xBC"}, {S("か"), "\xB6"}};
    const auto drill = WeakDrill::BuildDrill(t, Stats::Kana, kana, {S("しか"), S("かか")}, rng);
    ASSERT_TRUE(drill);
    EXPECT_EQ(U8(drill->title), "苦手練習（カナ入力）");
    ASSERT_FALSE(drill->lines.empty());
    EXPECT_EQ(drill->lines[0], S("しか"));
}

// Two-digit years are read as the year nearest the present with those digits; a four-digit year
// is taken as it is, before 1970 too.
TEST(ReadRecordTime, TwoDigitYearsLieAroundThePresentAndFourDigitYearsAreKept)
{
    const int now = QDate::currentDate().year();
    const int ahead = (now + 10) % 100;
    const int behind = (now + 30) % 100; // 70 years back
    // Text that cannot be read gives year 0, so it fails the comparison instead of dereferencing
    // an empty optional.
    const auto yearOf = [](const std::string& text) {
        const auto read = ReadRecordTime(text);
        return read ? read->date().year() : 0;
    };
    // Pads the year to two digits, since a year such as 2105 would otherwise leave a single 5 and
    // no longer be a two-digit year.
    const auto us = [](int yy) {
        return "3/5/" + QStringLiteral("%1").arg(yy, 2, 10, QLatin1Char('0')).toStdString() +
               " 9:07:03 AM";
    };
    // The two cases lie on either side of the turning point. With 2026 as the present year, 36 is
    // read as 2036, but 56 as 1956 and not 2056.
    EXPECT_EQ(yearOf(us(ahead)), now + 10);
    EXPECT_EQ(yearOf(us(behind)), now - 70);
    EXPECT_EQ(yearOf("1969/12/31 23:59:59"), 1969);
    EXPECT_EQ(yearOf("2069/12/31 23:59:59"), 2069);
}

TEST(ReadRecordLog, TimesThatNoFormatReadsLeaveTheRecordsReadable)
{
    // Times the code page could not hold, as an older log keeps them: "??" in place of letters.
    std::vector<std::string> lines = {RecordLogHeader()};
    // Every line has a different time text, so each one has to fail by itself. The strokes run
    // from 100 to 199, which ties each entry to its line.
    for (int i = 0; i < 100; ++i)
        lines.push_back("26. 12. " + std::to_string(i) + ". ?? 5:25:03\t" + S("基礎") +
                        "\t1\t60\t" + std::to_string(100 + i));
    lines.push_back(RecordTimeText(Morning, QLocale(QLocale::Japanese, QLocale::Japan)) + "\t" +
                    S("基礎") + "\t0\t60\t90");
    const auto entries = ReadRecordLog(lines);
    ASSERT_EQ(entries.size(), 101u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(entries[static_cast<size_t>(i)].readable);
        EXPECT_FALSE(entries[static_cast<size_t>(i)].when);
        EXPECT_EQ(entries[static_cast<size_t>(i)].typeCount, 100 + i);
    }
    // After a hundred times that could not be read, a good one must still be read.
    ASSERT_TRUE(entries[100].when);
    EXPECT_EQ(*entries[100].when, Morning);
}

// With defer set, the recorder hands over the write instead of doing it, and nothing is on disk
// until the test calls it. The write must carry the finished run's keystrokes with it: read from
// the recorder at that later moment, they would be those of the new run, with its miss on q.
TEST_F(StatsRecorderTest, ADeferredWriteKeepsItsRunWhenTheNextRunHasStarted)
{
    std::vector<std::function<void()>> pending;
    recorder.defer = [&pending](std::function<void()> write) {
        pending.push_back(std::move(write));
    };
    TypeRun();
    EXPECT_FALSE(folder.Exists("Lorvan.stats.txt"));
    // F5 at once: the new run's keystrokes must not mix with the finished one's.
    recorder.RunStarted(S("基礎"), InputMode::Romaji);
    recorder.KeyJudged(Key("q", "w", false, S("く")));
    ASSERT_EQ(pending.size(), 1u);
    pending.front()();
    const Stats::Table t = Saved();
    EXPECT_EQ(t.KeyCount(Stats::Romaji, 'k').misses, 1);
    EXPECT_TRUE(t.KeyCount(Stats::Romaji, 'q').Empty());
    EXPECT_EQ(t.Runs().size(), 1u);
}

// Words come back in CP932 whichever encoding their file has, in the order of the question list. A
// comment line gives no words, and a file that is missing is passed over without stopping the
// rest.
TEST(WeakDrillWords, QuestionFilesAreReadAsTheTrainerReadsThem)
{
    TempProgramFolder folder;
    // One file saved as UTF-8 with a byte-order mark, one in CP932, one missing.
    folder.Write("Quest/u.txt", "\xEF\xBB\xBF"
                                "\xE3\x81\x8D\xE3\x82\x93\xE3\x81\x8E\xE3\x82\x87 "
                                "\xE3\x81\x95\xE3\x81\x8B\xE3\x81\xAA\r\n");
    folder.Write("Quest/s.txt", S("// comment") + "\r\n" + S("ほし") + "\r\n");
    // Each entry is a title, a tab and the path of the file.
    QuestList = {"U\t" + folder.File("Quest/u.txt"), "S\t" + folder.File("Quest/s.txt"),
                 "M\t" + folder.File("Quest/missing.txt")};
    const std::vector<std::string> words = WeakDrill::WordsOfQuestList();
    EXPECT_EQ(words, (std::vector<std::string>{S("きんぎょ"), S("さかな"), S("ほし")}));
}
