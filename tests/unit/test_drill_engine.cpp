// The drill without a window: matching, the run's steps, the clock, and what listeners hear.
#include "TestSupport.h"

#include "core/Drill.h"

#include <functional>
#include <optional>
#include <string>
#include <gtest/gtest.h>

using namespace Utils;
using Outcome = Drill::Outcome;

namespace {

// Rows hold a unit, then the key sequences that type it, in order of preference. しゃ stands before
// し, which it begins with, because the first fitting row gives the unit. The empty sequences of か
// and え are there to show that they match nothing.
const KeyMapTable& RomaMap()
{
    // Static, so that the reference handed out stays valid for the drills built on it.
    static const KeyMapTable map = {
        {S("しゃ"), "sha", "sya"},
        {S("し"), "si", "shi", "ci"},
        {S("ち"), "chi", "ti"},
        {S("つ"), "tsu", "tu"},
        {S("ん"), "nn", "n"},
        {S("か"), "ka", "ca", ""},
        {S("き"), "ki"},
        {S("あ"), "a"},
        {S("っか"), "kka", "xtuka"},
        {S("　"), " "},
        {S("を"), "wo"},
        {S("え"), ""},
    };
    return map;
}

// The kana counterpart: sequences are half-width kana bytes, one byte a key. が needs two keys, ｶ
// and then the voiced mark, while Ａ and （ are typed by the plain characters of their keys.
const KeyMapTable& KanaMap()
{
    static const KeyMapTable map = {
        {S("か"), S("ｶ")}, {S("が"), S("ｶﾞ")}, {S("を"), S("ｦ")}, {S("Ａ"), "a"}, {S("（"), "("},
    };
    return map;
}

// The letter of each outcome, so that a case reads as one string: m miss, p partial, u unit
// done, l line done, r run done, - ignored.
char Letter(Outcome o)
{
    // No default branch, so a compiler that checks enum switches can point out an outcome added
    // later; such a value would show as '?' in the compared string.
    switch (o) {
    case Outcome::Ignored:
        return '-';
    case Outcome::Miss:
        return 'm';
    case Outcome::Partial:
        return 'p';
    case Outcome::UnitDone:
        return 'u';
    case Outcome::LineDone:
        return 'l';
    case Outcome::RunDone:
        return 'r';
    }
    return '?';
}

// Sends the bytes one at a time and gives one letter for each, so the result is as long as `keys`.
// Sending does not stop when the run ends. The cast matters for half-width kana such as 0xB6,
// which is negative where char is signed.
std::string TypeKeys(Drill& drill, const std::string& keys)
{
    std::string outcomes;
    for (const char c : keys)
        outcomes += Letter(drill.Keystroke(static_cast<unsigned char>(c)));
    return outcomes;
}

// Records what a listener hears, one line per event.
struct Recorder : DrillListener {
    // One list for every kind of event, so that a test can compare their order as well as their
    // content. `keys` and `runs` keep the full structures for the fields the text leaves out, such
    // as the mode and the typed time.
    std::vector<std::string> events;
    std::vector<JudgedKey> keys;
    std::vector<RunSummary> runs;
    void RunStarted(const std::string& title, InputMode mode) override
    {
        events.push_back("start " + U8(title) + (IsKana(mode) ? " kana" : " roma"));
    }
    void KeyJudged(const JudgedKey& key) override
    {
        keys.push_back(key);
        // Reads as "miss i/x し 250": the key expected, the key pressed, the unit being typed and
        // the milliseconds since the key before.
        events.push_back(std::string(key.hit ? "hit " : "miss ") + U8(key.expected) + "/" +
                         U8(key.pressed) + " " + U8(key.unit) + " " +
                         std::to_string(key.msSincePrevious));
    }
    void RunCompleted(const RunSummary& run) override
    {
        runs.push_back(run);
        events.push_back("completed " + std::to_string(run.typeCount) + "/" +
                         std::to_string(run.missCount) + (run.recordValid ? " valid" : " invalid"));
    }
    void RunAbandoned() override { events.push_back("abandoned"); }
};

} // namespace

// ---- Matching ----------------------------------------------------------------------------------

struct MatchCase {
    const char* name;
    std::string line;
    bool charDist;
    std::string keys;
    // One letter of Letter() for each byte of `keys`.
    std::string outcomes;
    // Correct keystrokes alone; a miss adds to `missCount` and not to this.
    std::int32_t typeCount;
    std::int32_t missCount;
    std::string inputKeys; // afterwards
};

class DrillMatchTest : public ::testing::TestWithParam<MatchCase> {};

// Types a case's keys into a fresh drill and compares the outcomes, both counters and the keys
// still held for the unfinished unit.
TEST_P(DrillMatchTest, KeysGiveTheirOutcomes)
{
    const MatchCase& c = GetParam();
    Drill drill(RomaMap(), KanaMap());
    drill.SetCharDist(c.charDist);
    // The second line keeps the case's line from being the last, so finishing it gives 'l' and not
    // 'r'.
    drill.Start("Q", {c.line, S("あ")});
    ASSERT_TRUE(drill.GameSet());
    EXPECT_EQ(TypeKeys(drill, c.keys), c.outcomes);
    EXPECT_EQ(drill.TypeCount(), c.typeCount);
    EXPECT_EQ(drill.MissCount(), c.missCount);
    EXPECT_EQ(drill.InputKeys(), c.inputKeys);
}

// For し, 's' follows "si"; 'h' does not fit there, so "shi" takes over and 'i' completes it:
// "ppu". For ん, one 'n' is partial although "n" is a whole sequence, because "nn" stands first. In
// "s\bx" the backspace is a miss like 'x' and does not erase the 's'. Case matters just for the
// one-byte unit "A" with charDist on: 'a' misses and 'A' fits, while か accepts "KA" even then.
INSTANTIATE_TEST_SUITE_P(
    Units, DrillMatchTest,
    ::testing::Values(
        // The first sequence that begins with the keys is followed; a later one takes over.
        MatchCase{"FirstSequenceThenALaterOne", S("しか"), false, "shi", "ppu", 3, 0, ""},
        MatchCase{"EarliestBeginningSequenceWins", S("んか"), false, "n", "p", 1, 0, "n"},
        MatchCase{"LineEndsWithTheLastUnit", S("んか"), false, "nnka", "pupl", 4, 0, ""},
        MatchCase{"MissKeepsTheTypedKeys", S("しか"), false, "s\bx", "pmm", 1, 2, "s"},
        MatchCase{"KanaUnitsIgnoreCase", S("か"), true, "KA", "pl", 2, 0, ""},
        MatchCase{"OneByteUnitKeepsCaseWhenDistinguished", "A" + S("か"), true, "aA", "mu", 1, 1,
                  ""},
        MatchCase{"OneByteUnitAnyCaseOtherwise", "A" + S("か"), false, "a", "u", 1, 0, ""},
        MatchCase{"UncoveredCharacterGoesWithTheSpaceBar", S("漢か"), false, "x ", "mu", 1, 1, ""},
        MatchCase{"SpaceUnit", S("　か"), false, " ", "u", 1, 0, ""},
        MatchCase{"EmptySequenceNeverMatches", S("え"), false, "e ", "mm", 0, 2, ""},
        MatchCase{"ControlCharactersAreMisses", S("か"), false, "\r\t", "mm", 0, 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The followed sequence changes only when a key forces it: "si" is followed before typing and
// after 's', and 'h' moves the drill to "shi" with the 's' still counted, leaving 'i' as the next
// key.
TEST(DrillMatch, TheFollowedSequenceAndItsNextKey)
{
    Drill drill(RomaMap(), KanaMap());
    drill.Start("Q", {S("し")});
    drill.GameSet();
    EXPECT_EQ(drill.FollowedKeys(), "si");
    EXPECT_EQ(drill.NextKey(), "s");
    drill.Keystroke('s');
    EXPECT_EQ(drill.FollowedKeys(), "si");
    EXPECT_EQ(drill.NextKey(), "i");
    drill.Keystroke('h');
    EXPECT_EQ(drill.FollowedKeys(), "shi");
    EXPECT_EQ(drill.NextKey(), "i");
}

// ---- A click on the lit key ------------------------------------------------------------------

struct ClickCase {
    std::string unit;
    // Keys typed before the click; they select the sequence whose next key is lit.
    std::string typed;
    std::string lit; // the next key of the sequence being followed
};

class DrillClickTest : public ::testing::TestWithParam<ClickCase> {};

// A click must continue the sequence the typed keys have led to, not the first one of the row, and
// must count as one correct keystroke.
TEST_P(DrillClickTest, TypesTheKeyThatIsLit)
{
    const ClickCase& c = GetParam();
    Drill drill(RomaMap(), KanaMap());
    // The あ behind the unit keeps it from ending the line, so a click that completes the unit
    // gives UnitDone and not RunDone.
    drill.Start("Q", {c.unit + S("あ")});
    drill.GameSet();
    TypeKeys(drill, c.typed);
    // Checked before the click, since the click changes the next key.
    ASSERT_EQ(drill.NextKey(), c.lit);
    const Outcome o = drill.ClickLitKey();
    EXPECT_TRUE(o == Outcome::Partial || o == Outcome::UnitDone) << Letter(o);
    EXPECT_EQ(drill.MissCount(), 0);
    EXPECT_EQ(drill.TypeCount(), static_cast<std::int32_t>(c.typed.size()) + 1);
}

// After 't', ち can no longer be "chi", so "ti" is followed and 'i' is lit. After "xt", っか is on
// "xtuka" and 'u' is lit. With nothing typed, the first sequence of ち lights 'c', and the click is
// then partial.
INSTANTIATE_TEST_SUITE_P(
    PartialInputs, DrillClickTest,
    ::testing::Values(ClickCase{S("ち"), "t", "i"}, ClickCase{S("し"), "c", "i"},
                      ClickCase{S("つ"), "t", "s"}, ClickCase{S("ん"), "n", "n"},
                      ClickCase{S("っか"), "k", "k"}, ClickCase{S("っか"), "xt", "u"},
                      ClickCase{S("ち"), "", "c"}));

// Without a run, a key and a click are both ignored, and neither the hits nor the misses move.
TEST(DrillClick, NothingWhileStopped)
{
    Drill drill(RomaMap(), KanaMap());
    EXPECT_EQ(drill.ClickLitKey(), Outcome::Ignored);
    EXPECT_EQ(drill.Keystroke('a'), Outcome::Ignored);
    EXPECT_EQ(drill.TypeCount() + drill.MissCount(), 0);
}

// ---- Kana input
// ----------------------------------------------------------------------------------

struct KanaCase {
    const char* name;
    std::string line;
    // Two bytes for one key press: the half-width kana is tried first, the second byte when the
    // kana does not fit.
    std::vector<std::pair<unsigned char, unsigned char>> keys; // kana, the key's own character
    std::string outcomes;
};

class DrillKanaTest : public ::testing::TestWithParam<KanaCase> {};

// Passes both characters of each key to Keystroke. A press gives one outcome, so the fallback to
// the second character does not count as a miss first.
TEST_P(DrillKanaTest, TheKanaOrElseTheKeysOwnCharacter)
{
    const KanaCase& c = GetParam();
    Drill drill(RomaMap(), KanaMap());
    // Set before Start, because a switch made while a unit is being typed waits for the next unit.
    drill.SetInputMode(InputModeOf(true));
    drill.Start("Q", {c.line});
    drill.GameSet();
    std::string outcomes;
    for (const auto& [kana, own] : c.keys)
        outcomes += Letter(drill.Keystroke(kana, own));
    EXPECT_EQ(outcomes, c.outcomes);
}

// In "LatinRow", 0xC1 does not fit "a" but 'a' does, giving 'u'; then 0xB6 is ｶ and ends the run
// with 'r'. "ab" has no rows and goes by the keys' own characters. For か, neither 0xC1 nor 'a'
// fits, a single miss. が takes 0xB6 as partial and 0xDE to finish.
INSTANTIATE_TEST_SUITE_P(
    Keys, DrillKanaTest,
    ::testing::Values(
        // ﾁ is the kana of the A key: it continues nothing of "a", the letter does.
        KanaCase{"LatinRow", S("Ａか"), {{0xC1, 'a'}, {0xB6, 't'}}, "ur"},
        KanaCase{"SignRow", S("（"), {{0xAD, '('}}, "r"},
        KanaCase{"NoRowTypedByItsOwnKey", "ab", {{0xC1, 'a'}, {0xBA, 'b'}}, "ur"},
        KanaCase{"KanaKeyTypesItsKana", S("か"), {{0xB6, 'k'}}, "r"},
        KanaCase{"NeitherIsAMiss", S("か"), {{0xC1, 'a'}, {0xB6, 't'}}, "mr"},
        KanaCase{"VoicedMarkAfterItsKana", S("が"), {{0xB6, 't'}, {0xDE, '@'}}, "pr"}),
    [](const auto& info) { return std::string(info.param.name); });

// Run in both directions, since the table and the reading of the keys have to change together at
// the unit boundary.
TEST(DrillKana, ASwitchAppliesFromTheNextUnitToTheMapAndTheKeys)
{
    for (const bool startInKana : {false, true}) {
        Drill drill(RomaMap(), KanaMap());
        drill.SetInputMode(InputModeOf(startInKana));
        drill.Start("Q", {S("かか")});
        drill.GameSet();
        // The first か is already presented here, so it keeps the old mode and its old keys; the
        // second か is the first to use the new ones.
        drill.SetInputMode(InputModeOf(!startInKana));
        EXPECT_EQ(IsKana(drill.UnitInputMode()), startInKana);
        EXPECT_EQ(drill.UnitKeys().front(), startInKana ? S("ｶ") : "ka");
        // In kana, か is one key and gives "u"; in romaji it is two and gives "pu".
        EXPECT_EQ(TypeKeys(drill, startInKana ? S("ｶ") : "ka"), startInKana ? "u" : "pu");
        EXPECT_EQ(IsKana(drill.UnitInputMode()), !startInKana);
        EXPECT_EQ(drill.UnitKeys().front(), startInKana ? "ka" : S("ｶ"));
        EXPECT_EQ(drill.MissCount(), 0);
    }
}

// ---- The run
// ---------------------------------------------------------------------------------------

TEST(DrillRun, StartPresentsTheFirstLineAndCountsFromZero)
{
    Drill drill(RomaMap(), KanaMap());
    // The tab splits a line: あか is typed and 表示 is the text shown with it. A line without a tab
    // has an empty shown text.
    drill.Start(S("基礎"), {S("あか\t表示"), S("し")});
    EXPECT_TRUE(drill.Playing());
    EXPECT_TRUE(drill.RecordValid());
    EXPECT_EQ(drill.LineIndex(), 0);
    ASSERT_TRUE(drill.GameSet());
    // LineIndex counts from 1 once a line is presented; between Start and GameSet it is 0.
    EXPECT_EQ(drill.LineIndex(), 1);
    EXPECT_EQ(drill.RestText(), S("あか"));
    EXPECT_EQ(drill.QuestText(), S("表示"));
    EXPECT_EQ(drill.UnitText(), S("あ"));
    EXPECT_EQ(TypeKeys(drill, "aka"), "upl");
    // Finishing a line presents the next one by itself, with no further GameSet.
    EXPECT_EQ(drill.LineIndex(), 2);
    EXPECT_EQ(drill.QuestText(), "");
    EXPECT_EQ(TypeKeys(drill, "si"), "pr");
    EXPECT_FALSE(drill.Playing());
    EXPECT_EQ(drill.TypeCount(), 5); // the last keystroke counts before the end
}

// A refused line command changes nothing, so the record stays valid after FrontLine on the first
// line. The first command that does move makes it invalid.
TEST(DrillRun, LineCommandsActOnlyWhereALineExists)
{
    Drill drill(RomaMap(), KanaMap());
    EXPECT_FALSE(drill.NextLine()); // stopped
    drill.Start("Q", {"a", "b", "c"});
    drill.GameSet();
    EXPECT_FALSE(drill.FrontLine()); // the first line
    EXPECT_TRUE(drill.RecordValid());
    EXPECT_TRUE(drill.NextLine());
    EXPECT_FALSE(drill.RecordValid());
    EXPECT_EQ(drill.RestText(), "b");
    EXPECT_TRUE(drill.NextLine());
    EXPECT_FALSE(drill.NextLine()); // the last line
    EXPECT_TRUE(drill.FrontLine());
    EXPECT_EQ(drill.RestText(), "b");
    // The index went 1, 2, 3, stayed at 3 on the refused NextLine, and came back to 2.
    EXPECT_EQ(drill.LineIndex(), 2);
}

TEST(DrillRun, NamesTheLineItPresentsNextWhileThereIsOne)
{
    Drill drill(RomaMap(), KanaMap());
    // Joins the typed and the shown text with '|', so that "c|" (a line with no shown text)
    // differs from "none" (no line ahead).
    const auto upcoming = [&drill] {
        const std::optional<Drill::LineTexts> next = drill.UpcomingLine();
        return next ? next->rest + "|" + next->quest : std::string("none");
    };
    EXPECT_EQ(upcoming(), "none"); // stopped
    drill.Start("Q", {"a", S("b\t表示"), "c"});
    drill.GameSet();
    EXPECT_EQ(upcoming(), S("b|表示"));
    drill.NextLine();
    EXPECT_EQ(upcoming(), "c|");
    drill.FrontLine();
    EXPECT_EQ(upcoming(), S("b|表示"));
    drill.NextLine();
    drill.NextLine();
    EXPECT_EQ(upcoming(), "none"); // the last line
    drill.Start("Q", {"a", "b"});
    drill.GameSet();
    // Line "b" is still ahead here; stopping alone must take the upcoming line away.
    drill.GameStop();
    EXPECT_EQ(upcoming(), "none");
}

TEST(DrillRun, TheClockStopsAt3600SecondsAndAQuestionChoiceClearsItAndTheKeystrokes)
{
    Drill drill(RomaMap(), KanaMap());
    drill.Start("Q", {"ab"});
    drill.GameSet();
    // One hit and one miss, so that the clearing below can be told apart for the two counters.
    TypeKeys(drill, "ax");
    for (int i = 0; i < 3600; ++i)
        ASSERT_TRUE(drill.Timer1Timer());
    // Tick 3601 is refused and the time stays at 3600, but the run goes on.
    EXPECT_FALSE(drill.Timer1Timer());
    EXPECT_EQ(drill.ElapsedSec(), 3600);
    EXPECT_TRUE(drill.Playing());
    drill.GameStop();
    drill.ClearClockAndTypeCount();
    EXPECT_EQ(drill.ElapsedSec(), 0);
    EXPECT_EQ(drill.TypeCount(), 0);
    // The miss count is not part of this clearing and keeps its 1.
    EXPECT_EQ(drill.MissCount(), 1);
}

// ---- What listeners hear
// -------------------------------------------------------------------------

TEST(DrillEventsTest, EveryJudgedKeyAndTheEndOfARun)
{
    // A clock the test moves by hand, in milliseconds; the drill reads it through the reference.
    std::int64_t now = 1000;
    Drill drill(RomaMap(), KanaMap(), [&] { return now; });
    Recorder recorder;
    drill.AddListener(&recorder);
    drill.Start(S("基礎"), {S("しか")});
    drill.GameSet();
    for (const auto& [key, wait] : std::vector<std::pair<char, int>>{
             {'s', 500}, {'x', 250}, {'h', 100}, {'i', 0}, {'k', 300}, {'a', 200}}) {
        // The wait comes before its key: 's' is pressed at 1500 and 'x' at 1750.
        now += wait;
        drill.Keystroke(static_cast<unsigned char>(key));
    }
    // 'h' is a hit though 'i' was expected: the expected key is that of "si", followed until 'h'
    // moved the drill to "shi". The first key has none before it and reports 0 ms. Five hits and
    // one miss give "5/1".
    EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                   "start 基礎 roma",
                                   "hit s/s し 0",
                                   "miss i/x し 250",
                                   "hit i/h し 100",
                                   "hit i/i し 0",
                                   "hit k/k か 300",
                                   "hit a/a か 200",
                                   "completed 5/1 valid",
                               }));
    ASSERT_EQ(recorder.runs.size(), 1u);
    EXPECT_EQ(recorder.runs[0].questTitle, S("基礎"));
    // The typing's time runs from the first keystroke to the last: the 500 ms before the first
    // key do not count.
    EXPECT_EQ(recorder.runs[0].typedMs, 250 + 100 + 0 + 300 + 200);
    EXPECT_FALSE(IsKana(recorder.keys[0].mode));
}

// The reported byte is the one that fitted: 'a' for Ａ, whose kana 0xC1 did not. On か neither fits
// and the kana is reported. A click reports the lit key, ｶ.
TEST(DrillEventsTest, KanaKeysCarryTheirModeAndTheByteThatCounted)
{
    Drill drill(RomaMap(), KanaMap(), [] { return 0; });
    Recorder recorder;
    drill.AddListener(&recorder);
    drill.SetInputMode(InputModeOf(true));
    drill.Start("Q", {S("Ａか")});
    drill.GameSet();
    drill.Keystroke(0xC1, 'a'); // the A key
    drill.Keystroke(0xC1, 'a'); // a miss: the kana is reported
    drill.ClickLitKey();
    ASSERT_EQ(recorder.keys.size(), 3u);
    EXPECT_TRUE(IsKana(recorder.keys[0].mode));
    EXPECT_EQ(recorder.keys[0].pressed, "a");
    EXPECT_EQ(recorder.keys[0].unit, S("Ａ"));
    EXPECT_EQ(recorder.keys[1].pressed, "\xC1");
    EXPECT_EQ(recorder.keys[1].expected, S("ｶ"));
    EXPECT_FALSE(recorder.keys[1].hit);
    EXPECT_EQ(recorder.keys[2].pressed, S("ｶ"));
    EXPECT_TRUE(recorder.keys[2].hit);
    EXPECT_EQ(recorder.events.back(), "completed 2/1 valid");
    EXPECT_TRUE(IsKana(recorder.runs.at(0).mode));
}

struct EndCase {
    const char* name;
    std::function<void(Drill&)> act;
    // Covers what `act` causes and nothing before it.
    std::vector<std::string> tail; // the events after the first keystroke
};

class DrillEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(DrillEndTest, HowARunEnds)
{
    Drill drill(RomaMap(), KanaMap(), [] { return 0; });
    Recorder recorder;
    drill.AddListener(&recorder);
    drill.Start("Q", {"a", "b"});
    drill.GameSet();
    drill.Keystroke('a');
    // Drops the start and the first hit, so the tails hold the events of the ending alone.
    recorder.events.clear();
    GetParam().act(drill);
    EXPECT_EQ(recorder.events, GetParam().tail);
}

// The action begins on line "b". FrontLine goes back to "a", which is typed again: with the hit
// before the action that makes 3, and the record is invalid. A second stop and a key after it are
// silent. Start during a run reports the old run abandoned before the new one starts.
INSTANTIATE_TEST_SUITE_P(
    Ends, DrillEndTest,
    ::testing::Values(EndCase{"TypedToTheEnd",
                              [](Drill& d) { d.Keystroke('b'); },
                              {"hit b/b b 0", "completed 2/0 valid"}},
                      EndCase{"AfterALineCommand",
                              [](Drill& d) {
                                  d.FrontLine();
                                  d.Keystroke('a');
                                  d.Keystroke('b');
                              },
                              {"hit a/a a 0", "hit b/b b 0", "completed 3/0 invalid"}},
                      EndCase{"StoppedByHand", [](Drill& d) { d.StopByHand(); }, {"abandoned"}},
                      EndCase{"StoppedTwice",
                              [](Drill& d) {
                                  d.GameStop();
                                  d.GameStop();
                                  d.Keystroke('b');
                              },
                              {"abandoned"}},
                      EndCase{"StartedAgain",
                              [](Drill& d) { d.Start("R", {"c"}); },
                              {"abandoned", "start R roma"}}),
    [](const auto& info) { return std::string(info.param.name); });

// With no line to present, GameSet returns false and the run counts as completed with 0/0, not as
// abandoned.
TEST(DrillEventsTest, AQuestionWithoutLinesCompletesAtOnceAndARemovedListenerHearsNothing)
{
    Drill drill(RomaMap(), KanaMap());
    Recorder recorder;
    Recorder gone;
    drill.AddListener(&recorder);
    drill.AddListener(&gone);
    // A second entry for the same listener would show up below as doubled events.
    drill.AddListener(&recorder); // once only
    drill.RemoveListener(&gone);
    drill.Start("Q", {});
    EXPECT_FALSE(drill.GameSet());
    EXPECT_FALSE(drill.Playing());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start Q roma", "completed 0/0 valid"}));
    EXPECT_TRUE(gone.events.empty());
}
