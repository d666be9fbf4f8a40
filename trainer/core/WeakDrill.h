// The weak-spot drill: practice lines built from the learner's statistics, real words of the
// practice texts in which the weakest units and keys occur most. Plain C++; CP932 texts.
#pragma once
#include "core/KeyMaps.h"
#include "core/Stats.h"

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace WeakDrill {

constexpr std::size_t LineCount = 10;

// A text cut into typing units the way the drill cuts it, with the first key sequence of each.
struct Unit {
    std::string text;
    std::string keys; // empty for a character that the key map does not cover
};
std::vector<Unit> CutUnits(const std::string& text, const Utils::KeyMapTable& map);

// The words of question lines: the part to type (before a tab), split at blanks and
// full-width blanks; each word once.
std::vector<std::string> WordsOf(const std::vector<std::string>& questLines);

struct Drill {
    std::string title; // "苦手練習（ローマ字入力）"
    std::vector<std::string> lines;
};

// About LineCount lines: first the weakest units themselves, then words drawn with a weight that
// grows with the miss rates of their units and keys. Nothing when the statistics of the mode
// show no weak unit or key yet.
std::optional<Drill> BuildDrill(const Stats::Table& table, Stats::Mode mode,
                                const Utils::KeyMapTable& map,
                                const std::vector<std::string>& words, std::mt19937& rng);

// How weak a key is in the mode: its miss rate and its time per keystroke, each against the
// learner's average over all keys, averaged; 1 for an average key. Only keys with enough
// keystrokes are judged. Weakest first.
struct KeyWeakness {
    unsigned char key = 0;
    double score = 1.0;
    double missRate = 0.0;
    double msPerKey = 0.0; // 0 when not timed
};
std::vector<KeyWeakness> KeyWeaknesses(const Stats::Table& table, Stats::Mode mode);

// A word with the form shown above the line (its written form; the same as typed for kana).
struct DrillWord {
    std::string typed;
    std::string shown;
};

// About LineCount lines of words the learner can type with the keys met so far, drawn with a
// weight that grows steeply with the share of the weakest three keys in the word (up to half its
// keystrokes) and with the weakness (misses and slowness) of its other keys and units, so that
// the weakest keys come up far more often than in ordinary text. Nothing when no key is weaker than
// the average yet.
std::optional<Drill> BuildWordDrill(const Stats::Table& table, Stats::Mode mode,
                                    const Utils::KeyMapTable& map,
                                    const std::vector<DrillWord>& words, std::mt19937& rng);

} // namespace WeakDrill
