// Per-key and per-unit practice statistics: counts kept apart for romaji and kana input, the
// totals of the last runs, and the statistics file beside the record log. Plain C++ without
// windows; texts are CP932 byte strings.
#pragma once
#include "DrillEvents.h"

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

enum Mode { Romaji = 0, Kana = 1 };
inline Mode ModeOf(bool kanaMode) { return kanaMode ? Kana : Romaji; }

struct Count {
    std::int64_t strokes = 0; // keystrokes meant for this key or unit
    std::int64_t misses = 0;  // of them rejected
    std::int64_t timed = 0;   // accepted keystrokes with an interval before them
    std::int64_t totalMs = 0; // the sum of those intervals
    bool Empty() const { return strokes == 0; }
    double MissRate() const { return strokes > 0 ? double(misses) / double(strokes) : 0.0; }
    void Add(const Count& other);
};

struct RunTotals {
    std::string when; // local time, "2026-12-16T05:25:03"
    std::string questTitle;
    bool kanaMode = false;
    std::int32_t typeCount = 0;
    std::int32_t missCount = 0;
    std::int32_t elapsedSec = 0;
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
    std::array<std::array<Count, 256>, 2> keys_{};
    std::array<std::unordered_map<std::string, Count>, 2> units_;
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

// The key of the on-screen keyboard (1..49, 99 for none) that types a key byte of the mode: in
// kana input the key that carries the kana on a JIS keyboard.
std::int32_t KeyNumberOf(Mode mode, unsigned char key);
// The kana a key of the on-screen keyboard types unshifted in kana input; 0 for none.
unsigned char KanaOfKey(std::int32_t number);

// The statistics file of the user: beside the record log, named after it.
std::string StatsPath();

enum class LoadResult { Missing, Loaded, Damaged };
// Reads the file; a damaged or foreign file leaves `out` empty. Throws LorvanError when an
// existing file cannot be read.
LoadResult Load(const std::string& path, Table& out);

// What the end of a run shows beside the result line.
struct RunOutcome {
    std::optional<double> accuracy;           // percent
    std::optional<std::int64_t> changeTenths; // speed against the previous run of the question
    bool best = false;                        // fastest of the kept runs of the question
    bool first = false;                       // no earlier run of the question is kept
};
// The run against the kept runs of the same question and input mode (the run itself excluded).
RunOutcome CompareRun(const std::vector<RunTotals>& earlier, const RunTotals& run);
// "正確さ 96.2%  前回比 +12.3打/分  自己ベスト" (CP932).
std::string OutcomeText(const RunOutcome& outcome);

// Listens to the drill: collects a run's keystrokes and, when a completed run counts for the
// record log (records on, not read-only media), adds them to the statistics file.
class Recorder : public DrillListener {
public:
    // Called after a completed run was written, with what it showed against earlier runs.
    std::function<void(const RunOutcome&)> onSaved;
    // Called when a run starts, before its first keystroke.
    std::function<void()> onStarted;
    // The time text of a run; replaceable so that tests fix it.
    std::function<std::string()> now;
    // Runs the writing of a completed run later; the window sets it so that the statistics are
    // written after the result line and the record log, never before them. Without it the
    // writing happens at once.
    std::function<void(std::function<void()>)> defer;

    Recorder();
    void RunStarted(const std::string& questTitle, bool kanaMode) override;
    void KeyJudged(const JudgedKey& key) override;
    void RunCompleted(const RunSummary& summary) override;
    void RunAbandoned() override;
    // The last completed run is not written after all (its record could not be written); only a
    // deferred write can still be withdrawn.
    void WithdrawLastRun() { withdrawn_ = completed_; }

private:
    void Save(const RunTotals& run, const Table& keys);
    Table run_;
    std::uint64_t completed_ = 0;
    std::uint64_t withdrawn_ = 0;
};

} // namespace Stats
