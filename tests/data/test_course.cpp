// The course's word list and the lessons generated from it, checked with the shipped key maps and
// the trainer's own unit search.
#include "ShippedData.h"
#include "TestSupport.h"
#include "core/Course.h"
#include "store/Utils.h"

#include <gtest/gtest.h>
#include <set>

using namespace Utils;

namespace {

const char* const SentenceFiles[] = {
    "Quest/14_sentences.txt",     "Quest/15_conversation.txt",       "Quest/16_daily_life.txt",
    "Quest/17_prose_lamp.txt",    "Quest/18_prose_bakery.txt",       "Quest/19_prose_library.txt",
    "Quest/20_prose_bicycle.txt", "Quest/24_learners_sentences.txt", "Quest/32_kana_sentences.txt",
};

// Built on first use and then shared by the tests of both input modes, so the word list and the
// sentence files are read once per run.
const Course::Material& ShippedMaterial()
{
    static const Course::Material material = [] {
        Course::Material m;
        m.words = Course::ParseWordList(ShippedData::Lines("Course/Words.txt"));
        for (const char* file : SentenceFiles)
            for (auto& line : FilterQuestLines(ShippedData::Lines(file)))
                m.sentences.push_back(line);
        return m;
    }();
    return material;
}

// Hands out the program-wide table itself, not a copy, so LoadKeyMaps must have filled it before a
// generator is built on it.
const KeyMapTable& MapOf(InputMode track) { return IsKana(track) ? KanaKeyMap : RomaKeyMap; }

// The part before the first tab is what gets typed. A line without a tab comes back whole, as
// find() then gives npos.
std::string Typed(const std::string& line) { return line.substr(0, line.find('\t')); }

// The words of a lesson line's text to type, which a full-width blank separates.
std::vector<std::string> WordsOf(const std::string& line)
{
    const std::string typed = Typed(line);
    const std::string blank = S("　");
    std::vector<std::string> words;
    size_t at = 0;
    for (size_t end; at <= typed.size(); at = end + blank.size()) {
        end = typed.find(blank, at);
        if (end == std::string::npos)
            end = typed.size();
        words.push_back(typed.substr(at, end - at));
    }
    return words;
}

// The keystrokes of a line as the trainer shows them, lower-cased as it matches them.
std::string KeysOf(const std::string& typed) { return LowerAscii(ShippedData::ShownKeys(typed)); }

// Runs each of its tests once per input mode. The helpers in ShippedData take the mode from
// KanaMode, while Course takes it as an argument, so both are set from the same parameter.
class ShippedCourse : public ::testing::TestWithParam<InputMode> {
protected:
    void SetUp() override
    {
        // The reset comes first, so that it cannot undo the key maps and the mode set after it.
        ResetProgramState();
        ShippedData::LoadKeyMaps();
        KanaMode = IsKana(GetParam());
    }
    void TearDown() override { ResetProgramState(); }
};

TEST(ShippedWordList, HoldsTwoThousandRankedWordsAtLeast)
{
    const auto& words = ShippedMaterial().words;
    ASSERT_GE(words.size(), 2000u);
    for (size_t i = 0; i < words.size(); ++i) {
        // Ranks must follow the position without a gap or a repeat: the word at index 0 has rank
        // 1, the one at index 1999 has rank 2000.
        EXPECT_EQ(words[i].rank, static_cast<int>(i + 1)) << U8(words[i].reading);
        EXPECT_FALSE(words[i].gloss.empty()) << U8(words[i].reading);
    }
}

// Every word is typed in both input modes with the keys the trainer shows, each a key of the
// keyboard, and the generator cuts it into the same units as the trainer does.
TEST_P(ShippedCourse, EveryWordIsTypedWithTheShownKeysAndCutAsTheTrainerCutsIt)
{
    // Only Cut is used here, so the generator gets empty material.
    const Course::Generator generator(GetParam(), MapOf(GetParam()), {});
    for (const Course::Word& word : ShippedMaterial().words) {
        // An assertion, not an expectation: an uncovered unit ends the test before the shown keys
        // of that word are worked out.
        ASSERT_EQ(ShippedData::UnsupportedUnits(word.reading), std::vector<std::string>{})
            << U8(word.reading);
        const std::string keys = ShippedData::ShownKeys(word.reading);
        for (const char key : keys)
            EXPECT_TRUE(ShippedData::KeyboardGives(static_cast<unsigned char>(key)))
                << U8(word.reading) << " needs " << U8(std::string(1, key));
        EXPECT_EQ(ShippedData::TypeThrough(word.reading, keys), "") << U8(word.reading);
        // Compared without case folding, so the generator must give the same sequence for each
        // unit as the map lists first, letter case included.
        EXPECT_EQ(generator.Cut(word.reading).keys, keys) << U8(word.reading);
    }
}

TEST_P(ShippedCourse, StagesTeachEveryKeyOnceWithRisingTargetsAndKindsInOrder)
{
    const auto& plan = Course::Plan(GetParam());
    ASSERT_GE(plan.size(), 10u);
    Course::KeySet seen;
    for (size_t i = 0; i < plan.size(); ++i) {
        // Targets must rise strictly from stage to stage, while a kind may repeat but never fall
        // back. The kinds are compared by their enumerator values, so reordering the enumeration
        // changes what this checks.
        if (i > 0) {
            EXPECT_GT(plan[i].targetKpm, plan[i - 1].targetKpm) << i;
            EXPECT_GE(static_cast<int>(plan[i].kind), static_cast<int>(plan[i - 1].kind)) << i;
        }
        const bool teachesKeys =
            plan[i].kind != Course::Kind::Words && plan[i].kind != Course::Kind::Sentences;
        // New keys are required in a stage that teaches keys and forbidden in a word or sentence
        // stage; either mismatch fails.
        EXPECT_EQ(plan[i].newKeys.empty(), !teachesKeys) << i;
        for (const char k : plan[i].newKeys) {
            // The cast matters for kana input, whose keys are single bytes above 0x7F: where char
            // is signed, 0xB1 would otherwise be -79 and no usable index.
            EXPECT_FALSE(seen.test(static_cast<unsigned char>(k)))
                << "taught twice: " << U8(std::string(1, k));
            seen.set(static_cast<unsigned char>(k));
        }
    }
    for (const auto kind : {Course::Kind::Signs, Course::Kind::Small, Course::Kind::Katakana,
                            Course::Kind::Words, Course::Kind::Sentences})
        EXPECT_TRUE(std::any_of(plan.begin(), plan.end(),
                                [&](const Course::Stage& s) { return s.kind == kind; }));
    // Every key a word of the list needs is taught before the word stages.
    const Course::KeySet all = Course::KeysTaught(GetParam(), plan.size() - 1);
    for (const Course::Word& word : ShippedMaterial().words)
        for (const char k : KeysOf(word.reading))
            ASSERT_TRUE(all.test(static_cast<unsigned char>(k))) << U8(word.reading);
    // The word stages grow.
    size_t limit = 0;
    // Starting from 0, the first word stage needs a positive limit and each later one a larger
    // limit. The last must reach 2000, which the word list test guarantees the list can fill.
    for (const auto& stage : plan)
        if (stage.kind == Course::Kind::Words) {
            EXPECT_GT(stage.wordLimit, limit);
            limit = stage.wordLimit;
        }
    EXPECT_EQ(limit, 2000u);
}

// Every line of every lesson of every stage: only taught keys, typed to the end with the keys the
// trainer shows, within a line of the window; two to three minutes of typing at the target.
TEST_P(ShippedCourse, EveryLessonUsesOnlyTaughtKeysAndLastsTwoToThreeMinutes)
{
    const Course::Generator generator(GetParam(), MapOf(GetParam()), ShippedMaterial());
    const auto& plan = Course::Plan(GetParam());
    // A fixed seed, so that a failure can be repeated. The one generator runs on through all
    // stages and lessons, so a lesson also depends on how many numbers were drawn before it.
    std::mt19937 rng(7);
    for (size_t stage = 0; stage < plan.size(); ++stage) {
        const Course::KeySet taught = Course::KeysTaught(GetParam(), stage);
        for (int lesson = 0; lesson < Course::LessonsPerStage; ++lesson) {
            const Course::Lesson made = generator.Make(stage, lesson, rng);
            ASSERT_FALSE(made.lines.empty()) << "stage " << stage + 1;
            size_t strokes = 0;
            for (const std::string& line : made.lines) {
                const std::string typed = Typed(line);
                // Lengths are in CP932 bytes, so 40 hold 20 full-width characters. What is left of
                // the line may take 41, because it includes the tab: 40 bytes for the text behind
                // it.
                EXPECT_LE(typed.size(), 40u) << U8(line);
                EXPECT_LE(line.size() - typed.size(), 41u) << U8(line);
                EXPECT_EQ(ShippedData::UnsupportedUnits(typed), std::vector<std::string>{});
                const std::string keys = ShippedData::ShownKeys(typed);
                EXPECT_EQ(ShippedData::TypeThrough(typed, keys), "") << U8(typed);
                // The shown keys are lowered only for this look-up; TypeThrough above gets them as
                // the map has them and does its own folding.
                for (const char k : LowerAscii(keys))
                    EXPECT_TRUE(taught.test(static_cast<unsigned char>(k)))
                        << "stage " << stage + 1 << " " << U8(typed) << " needs "
                        << U8(std::string(1, k));
                strokes += keys.size();
            }
            // With a target of 60, a lesson must hold from 120 to 180 keystrokes. Spaces between
            // words count, as they are typed too.
            EXPECT_GE(strokes, 2 * plan[stage].targetKpm) << "stage " << stage + 1;
            EXPECT_LE(strokes, 3 * plan[stage].targetKpm) << "stage " << stage + 1;
        }
    }
}

// The first lesson of a stage leans on its new keys: their share of the keystrokes is higher
// than in the words the stage may use, each counted once.
TEST_P(ShippedCourse, NewKeysAreOverWeighted)
{
    const Course::Generator generator(GetParam(), MapOf(GetParam()), ShippedMaterial());
    const auto& plan = Course::Plan(GetParam());
    // Adds to the caller's totals without clearing them, so many words or lines can be summed
    // before the ratio is taken.
    const auto share = [](const std::string& keys, const Course::KeySet& fresh, double& n,
                          double& all) {
        for (const char k : keys) {
            if (k == ' ')
                continue; // between words
            n += fresh.test(static_cast<unsigned char>(k)) ? 1 : 0;
            all += 1;
        }
    };
    // Stage 0 is left out because all its keys are new: the share would be 1 on both sides, and no
    // lesson could exceed the words by the required factor. Stages of another kind, or with fewer
    // than 24 usable words, are passed over as well.
    for (size_t stage = 1; stage < plan.size(); ++stage) {
        if (plan[stage].kind != Course::Kind::Keys || generator.WordsUsable(stage) < 24)
            continue;
        Course::KeySet fresh;
        for (const char k : plan[stage].newKeys)
            fresh.set(static_cast<unsigned char>(k));
        const Course::KeySet taught = Course::KeysTaught(GetParam(), stage);
        // The baseline counts each usable word once whatever its rank, so it shows how often the
        // new keys turn up without any weighting.
        double inWords = 0, wordStrokes = 0;
        for (const Course::Word& word : ShippedMaterial().words) {
            const Course::Typed cut = generator.Cut(word.reading);
            const std::string keys = LowerAscii(cut.keys);
            // Keeps the baseline to words a key stage may use: a single untaught key, a small kana
            // or a katakana rules the word out.
            if (cut.hasSmall || cut.hasKatakana ||
                std::any_of(keys.begin(), keys.end(),
                            [&](char k) { return !taught.test(static_cast<unsigned char>(k)); }))
                continue;
            share(keys, fresh, inWords, wordStrokes);
        }
        double inLessons = 0, lessonStrokes = 0;
        std::mt19937 rng(11);
        // Ten lessons are summed, so that one unusual draw does not decide the result. They differ
        // because the random generator is carried on, not seeded again.
        for (int i = 0; i < 10; ++i)
            for (const auto& line : generator.Make(stage, 0, rng).lines)
                share(KeysOf(Typed(line)), fresh, inLessons, lessonStrokes);
        // If the new keys make up 10 of 100 keystrokes in the words, their share in the lessons
        // must be above 0.12. Should no word be usable, the division gives NaN and the comparison
        // fails instead of passing unnoticed.
        EXPECT_GT(inLessons / lessonStrokes, 1.2 * inWords / wordStrokes)
            << "stage " << stage + 1 << ": " << inLessons / lessonStrokes << " against "
            << inWords / wordStrokes;
    }
}

// The small-kana stage's first lesson leans on words with small kana, the katakana stage's on
// words in katakana: more of them than among the words the stage may use.
TEST_P(ShippedCourse, SmallKanaAndKatakanaStagesLeanOnTheirSounds)
{
    const Course::Generator generator(GetParam(), MapOf(GetParam()), ShippedMaterial());
    const auto& plan = Course::Plan(GetParam());
    for (size_t stage = 0; stage < plan.size(); ++stage) {
        const Course::Kind kind = plan[stage].kind;
        if (kind != Course::Kind::Small && kind != Course::Kind::Katakana)
            continue;
        const auto has = [&](const Course::Typed& t) {
            return kind == Course::Kind::Small ? t.hasSmall : t.hasKatakana;
        };
        const Course::KeySet taught = Course::KeysTaught(GetParam(), stage);
        double inList = 0, listWords = 0;
        for (const Course::Word& word : ShippedMaterial().words) {
            const Course::Typed cut = generator.Cut(word.reading);
            const std::string keys = LowerAscii(cut.keys);
            if (std::any_of(keys.begin(), keys.end(),
                            [&](char k) { return !taught.test(static_cast<unsigned char>(k)); }) ||
                (kind == Course::Kind::Small && cut.hasKatakana))
                continue;
            listWords += 1;
            inList += has(cut);
        }
        double inLesson = 0, lessonWords = 0;
        std::mt19937 rng(13);
        for (int i = 0; i < 5; ++i)
            for (const auto& line : generator.Make(stage, 0, rng).lines)
                for (const std::string& word : WordsOf(line)) {
                    lessonWords += 1;
                    inLesson += has(generator.Cut(word));
                }
        EXPECT_GT(inLesson / lessonWords, 2 * inList / listWords)
            << "stage " << stage + 1 << ": " << inLesson / lessonWords << " against "
            << inList / listWords;
    }
}

// Words of one kana (し, か) are few in a lesson wherever the taught keys give enough longer
// words: a lesson of single kana drills keys, not words.
TEST_P(ShippedCourse, LessonsPreferWordsOfTwoKanaOrMore)
{
    const Course::Generator generator(GetParam(), MapOf(GetParam()), ShippedMaterial());
    const auto& plan = Course::Plan(GetParam());
    for (size_t stage = 0; stage < plan.size(); ++stage) {
        if (plan[stage].kind != Course::Kind::Keys || generator.WordsUsable(stage) < 24)
            continue;
        for (int lesson = 0; lesson < Course::LessonsPerStage; ++lesson) {
            double single = 0, words = 0;
            std::mt19937 rng(17);
            for (int i = 0; i < 20; ++i)
                for (const auto& line : generator.Make(stage, lesson, rng).lines)
                    for (const std::string& word : WordsOf(line)) {
                        words += 1;
                        single += word.size() == 2; // one full-width kana
                    }
            EXPECT_LT(single / words, 0.06) << "stage " << stage + 1 << " lesson " << lesson + 1
                                            << ": " << single << " of " << words << " words";
        }
    }
}

TEST_P(ShippedCourse, NoLessonComesTwiceInARow)
{
    const Course::Generator generator(GetParam(), MapOf(GetParam()), ShippedMaterial());
    std::mt19937 rng(3);
    for (size_t stage = 0; stage < Course::Plan(GetParam()).size(); ++stage) {
        // The first lesson has no predecessor. From then on each one is made with the last as
        // `previous` and compared with that one alone, so a lesson may come back after another has
        // stood between.
        Course::Lesson previous = generator.Make(stage, 0, rng);
        for (int i = 0; i < 5; ++i) {
            const Course::Lesson next = generator.Make(stage, 0, rng, &previous);
            EXPECT_NE(next.lines, previous.lines) << "stage " << stage + 1;
            previous = next;
        }
    }
}

// A timed test holds more than anyone types in its minutes, every line typed with the keys shown.
TEST_P(ShippedCourse, ATimedTestIsTypeableAndOutlastsItsClock)
{
    const Course::Generator generator(GetParam(), MapOf(GetParam()), ShippedMaterial());
    std::mt19937 rng(9);
    const Course::Lesson test = generator.MakeTest(3, rng);
    size_t strokes = 0;
    for (const std::string& line : test.lines) {
        const std::string typed = Typed(line);
        EXPECT_LE(typed.size(), 40u);
        const std::string keys = ShippedData::ShownKeys(typed);
        EXPECT_EQ(ShippedData::TypeThrough(typed, keys), "") << U8(typed);
        strokes += keys.size();
    }
    EXPECT_GE(strokes, 3u * Course::TestKeysPerMinute);
    // The fastest typists reach about 1,000 to 1,500 keystrokes a minute.
    EXPECT_GT(strokes, 3u * 1500u);
}

// Without this the parameterized tests above would not run at all. Each runs twice, once per input
// mode.
INSTANTIATE_TEST_SUITE_P(Tracks, ShippedCourse,
                         ::testing::Values(InputMode::Romaji, InputMode::Kana),
                         [](const auto& info) {
                             // The name becomes the end of the test's name, as in
                             // Tracks/ShippedCourse.NoLessonComesTwiceInARow/Kana, so a failure
                             // shows its input mode. GoogleTest needs these names to be unique and
                             // free of spaces.
                             return std::string(IsKana(info.param) ? "Kana" : "Romaji");
                         });

} // namespace
