// The course: two tracks (romaji input, kana input) of stages that teach a few keys at a time in
// the order of their use in Japanese, then the most frequent words and sentences; and the
// lessons of a stage, generated from real words whose every key is already taught.
// Plain C++; texts are CP932 byte strings.
#pragma once
#include "core/InputMode.h"
#include "core/KeyMapTable.h"
#include "core/UnitIndex.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace Course {

// A lesson is passed at this accuracy or better and the stage's speed target.
constexpr double PassAccuracy = 96.0;
constexpr int LessonsPerStage = 3;
// Minutes of typing a lesson holds at the stage's speed target.
constexpr double LessonMinutes = 2.5;
// The lengths of the timed tests, in minutes.
constexpr int TestMinutes[] = {1, 3, 5};
// A test holds more text than this many keystrokes a minute can type: well beyond the fastest
// typists (about 1,000 to 1,500 a minute), so that only the clock ends a test.
constexpr int TestKeysPerMinute = 2000;

enum class Kind {
    Keys,      // new letters or kana keys; words without small kana and katakana
    Signs,     // digits and signs (with Shift)
    Small,     // small kana and combinations
    Katakana,  // katakana and the sounds of loan words
    Words,     // the most frequent words, up to the stage's word limit
    Sentences, // sentences of the shipped texts
};

struct Stage {
    std::string title;   // CP932, the menu's caption: "母音と n"
    std::string newKeys; // the keys this stage teaches, one byte each as the keyboard gives them
    int targetKpm = 0;   // speed target, keystrokes per minute
    Kind kind = Kind::Keys;
    std::size_t wordLimit = 0;  // Words: the most frequent this many; 0 for no limit
    bool longSentences = false; // Sentences: the longer ones
};

// The stages of a track, first to last.
const std::vector<Stage>& Plan(InputMode track);
// A stage's title in the interface's language (CP932).
std::string StageTitle(const Stage& stage);

using KeySet = std::bitset<256>;
// The keys taught up to and including the stage (the space bar is always taught).
KeySet KeysTaught(InputMode track, std::size_t stage);

// Passed: accuracy and speed both at the bar.
bool Passed(const Stage& stage, double accuracyPercent, double keysPerMinute);

// A lesson of a track: its stage and its number within the stage.
struct LessonPlace {
    std::size_t stage = 0;
    int lesson = 0;
    bool operator==(const LessonPlace& o) const { return stage == o.stage && lesson == o.lesson; }
};
// The lesson after this one, or nothing after the track's last.
std::optional<LessonPlace> NextLesson(InputMode track, LessonPlace place);

// What a completed run of a lesson came to.
struct Verdict {
    double accuracyPercent = 0.0;
    std::int64_t speedTenths = 0; // keystrokes per minute, in tenths
    bool passed = false;
    // Where the learner goes on: the next lesson when passed (nothing after the track's last),
    // the same lesson again when not.
    std::optional<LessonPlace> next;
};
// The verdict on a run of the lesson at `place`: `typedMs` is the time from its first keystroke
// to its last; a run typed within no measurable time is timed by the clock's seconds.
Verdict JudgeLesson(InputMode track, LessonPlace place, std::int32_t typeCount,
                    std::int32_t missCount, std::int32_t elapsedSec, std::int64_t typedMs);

// A word of the course's list.
struct Word {
    int rank = 0;        // 1 = the most frequent
    std::string reading; // typed
    std::string written; // the usual written form, shown above the line
    std::string gloss;   // English
};
// The lines of the word list file: "rank TAB reading TAB written TAB gloss"; "//" remarks and
// lines that are not words are left out. In file order, which is rank order.
std::vector<Word> ParseWordList(const std::vector<std::string>& lines);

// What lessons are made of.
struct Material {
    std::vector<Word> words;            // in rank order
    std::vector<std::string> sentences; // question lines: the text to type, TAB, the display
};

// A generated lesson, given to the drill the way a question file is.
struct Lesson {
    std::string title;              // CP932
    std::vector<std::string> lines; // question lines: typed text, and TAB and display form
    bool keyDrill = false;          // made partly of taught syllables: too few real words yet
    bool operator==(const Lesson& other) const { return lines == other.lines; }
};

// A text cut into typing units, with the keys that the program shows for it.
struct Typed {
    std::string keys;         // the first key sequence of every unit, one after another
    bool covered = true;      // every unit has a row of the key map
    bool hasSmall = false;    // small kana, alone or in a combination
    bool hasKatakana = false; // katakana or the long-vowel mark
};

// How wide the window draws the halves of a question line (CP932): the text typed in its font,
// the display form in its own, and the width a line must fit in. Without one, lines are cut by
// their length in bytes alone.
struct LineMeasure {
    std::function<int(const std::string&)> typedWidth;
    std::function<int(const std::string&)> shownWidth;
    int maxWidth = 0;
};

class Generator {
public:
    // `map` is the key map of the track's input mode; it must outlive the generator.
    Generator(InputMode track, const Utils::KeyMapTable& map, const Material& material);

    InputMode Track() const { return track_; }
    // Lines are cut at word boundaries so that both halves fit `measure.maxWidth`, and
    // sentences wider than that are left out while narrower ones remain.
    void MeasureLinesBy(LineMeasure measure) { measure_ = std::move(measure); }
    // Both halves of a line fit the measured width (always true without a measure).
    bool Fits(const std::string& typed, const std::string& shown) const;
    // A lesson of the stage (lesson 0 leans hardest on the new keys, the last reviews them all),
    // never equal to `previous`.
    Lesson Make(std::size_t stage, int lesson, std::mt19937& rng,
                const Lesson* previous = nullptr) const;

    // A timed test: frequent words (those of the 1,000-word stage), more than anyone types in
    // `minutes` (TestKeysPerMinute); the clock ends it.
    Lesson MakeTest(int minutes, std::mt19937& rng) const;

    // The units of a text as SearchKeyMap cuts them, and their shown keys.
    Typed Cut(const std::string& text) const;
    // Words of the list that the stage may use (taught keys, its kind and word limit).
    std::size_t WordsUsable(std::size_t stage) const;

private:
    struct Item {
        std::string typed;
        std::string shown; // the display form; equal to typed for a kana word
        std::string keys;
        KeySet keySet;
        bool hasSmall = false;
        bool hasKatakana = false;
    };
    struct Pick {
        const Item* item;
        double weight;
    };
    Item Prepare(const std::string& typed, const std::string& shown) const;
    bool Allowed(const Item& item, std::size_t stage, const KeySet& taught) const;
    std::vector<Pick> Pool(std::size_t stage, int lesson) const;
    std::vector<Item> Syllables(std::size_t stage) const;
    // `strokes`: the keystrokes wanted; 0 for the lesson's minutes at the stage's target.
    Lesson Compose(std::size_t stage, int lesson, std::mt19937& rng, std::size_t strokes = 0) const;

    InputMode track_;
    Utils::UnitIndex units_;
    std::vector<Item> words_;     // in rank order, covered by the map
    std::vector<Item> sentences_; // covered by the map
    LineMeasure measure_;
};

} // namespace Course
