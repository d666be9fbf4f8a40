// Per-key and per-unit practice statistics: counts kept apart for romaji and kana input, the
// totals of the last runs and their text. Plain C++; texts are CP932 byte strings.
#pragma once
#include "core/DrillEvents.h"
#include "core/Keys.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Stats {

// The runs kept: as many as the record log keeps, so "the previous run" and "the best run" of a
// question reach as far back as the records window shows, and the file stays small.
constexpr std::size_t MaxRuns = 100;
// Units kept per input mode; beyond it the least practised ones make room. The key maps have
// about 1,200 romaji and 280 kana units, but a learner meets a few hundred at most.
constexpr std::size_t MaxUnitsPerMode = 300;
// A unit text longer than this (only a hand-made key map has one) is not counted.
constexpr std::size_t MaxUnitBytes = 32;
// A question title is kept up to this many bytes.
constexpr std::size_t MaxTitleBytes = 64;
// The file never grows beyond this, whatever the practice volume.
constexpr std::size_t MaxFileBytes = 64 * 1024;
// A pause longer than this is not typing time; the interval is counted as this long.
constexpr std::int64_t MaxIntervalMs = 2000;
// A key or unit is judged weak only after this many keystrokes.
constexpr std::int64_t MinStrokesForRate = 5;

using Mode = InputMode;
constexpr Mode Romaji = InputMode::Romaji;
constexpr Mode Kana = InputMode::Kana;
inline Mode ModeOf(bool kanaMode) { return InputModeOf(kanaMode); }

struct Count {
    std::int64_t strokes = 0; // keystrokes meant for this key or unit
    std::int64_t misses = 0;  // of them rejected
    std::int64_t timed = 0;   // accepted keystrokes with an interval before them
    std::int64_t totalMs = 0; // the sum of those intervals
    bool Empty() const { return strokes == 0; }
    double MissRate() const { return strokes > 0 ? double(misses) / double(strokes) : 0.0; }
    void Add(const Count& other);
};

// A question title as the runs keep it: cut to MaxTitleBytes without splitting a character.
std::string KeptTitle(const std::string& title);

struct RunTotals {
    std::string when; // local time, "2026-12-16T05:25:03"
    std::string questTitle;
    Mode mode = Romaji;
    std::int32_t typeCount = 0;
    std::int32_t missCount = 0;
    std::int32_t elapsedSec = 0;
    std::int64_t elapsedMs = -1; // from the first keystroke to the last; -1 when not known
    std::int64_t SpeedTenths() const;
};

// Keystrokes over keystrokes and misses, in percent; nothing when neither happened.
std::optional<double> AccuracyPercent(std::int64_t typeCount, std::int64_t missCount);

class Table {
public:
    // One judged keystroke: a hit counts for the key struck, a miss for the key expected; both
    // count for the unit.
    void AddKey(const JudgedKey& key);
    void Merge(const Table& other);
    void AddRun(RunTotals run);

    const Count& KeyCount(Mode mode, unsigned char key) const { return keys_[mode][key]; }
    const std::unordered_map<std::string, Count>& Units(Mode mode) const { return units_[mode]; }
    const std::vector<RunTotals>& Runs() const { return runs_; }
    bool Empty() const; // no keystroke and no run counted

    // The file's text: bounded by MaxFileBytes.
    std::vector<std::string> Serialize() const;
    // Reads the file's lines; false when they are not a statistics file (damaged or foreign).
    static bool Parse(const std::vector<std::string>& lines, Table& out);

    // Used by Parse and by the size bound.
    void SetKey(Mode mode, unsigned char key, const Count& c) { keys_[mode][key] = c; }
    void SetUnit(Mode mode, const std::string& unit, const Count& c) { units_[mode][unit] = c; }
    void DropLeastPractisedUnit();
    void DropOldestRun();

private:
    std::vector<std::string> Lines() const; // the file's text without the size bound
    void TrimUnits(Mode mode);
    PerInputMode<std::array<Count, 256>> keys_;
    PerInputMode<std::unordered_map<std::string, Count>> units_;
    std::vector<RunTotals> runs_;
};

// A key or a unit with its counts, for the lists of weak spots.
struct WeakSpot {
    std::string name; // the key's byte or the unit, CP932
    Count count;
};
// The n keys or units with the highest miss rate among those with a miss and enough keystrokes.
std::vector<WeakSpot> WeakestKeys(const Table& table, Mode mode, std::size_t n);
std::vector<WeakSpot> WeakestUnits(const Table& table, Mode mode, std::size_t n);

// The key of the on-screen keyboard (1..49, 99 for none) that types a key byte of the mode on the
// layout: in kana input the key that carries the kana.
std::int32_t KeyNumberOf(Mode mode, unsigned char key,
                         Utils::KeyLayout layout = Utils::KeyLayout::Jis);
// The kana a key of the on-screen keyboard types unshifted in kana input; 0 for none.
unsigned char KanaOfKey(std::int32_t number, Utils::KeyLayout layout = Utils::KeyLayout::Jis);

// What the end of a run shows beside the result line.
struct RunOutcome {
    std::optional<double> accuracy;           // percent
    std::optional<std::int64_t> changeTenths; // speed against the previous run of the question
    bool best = false;                        // fastest of the kept runs of the question
    bool first = false;                       // no earlier run of the question is kept
};
// The run against the kept runs of the same question and input mode (the run itself excluded).
// Two runs are compared by the milliseconds from the first keystroke to the last when both have
// them, else by the clock's whole seconds of both.
RunOutcome CompareRun(const std::vector<RunTotals>& earlier, const RunTotals& run);
// "正確さ 96.2%  前回比 +12.3打/分  自己ベスト" (CP932).
std::string OutcomeText(const RunOutcome& outcome);

} // namespace Stats
