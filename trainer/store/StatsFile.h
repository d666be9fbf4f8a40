// The statistics file beside the record log, and the listener that adds each counted run to it.
#pragma once
#include "core/Stats.h"
#include "store/Problem.h"

#include <functional>
#include <string>

namespace Stats {

// The statistics file of the user: beside the record log, named after it; empty for a user name
// that is refused (Utils::UserFilePath).
std::string StatsPath();

enum class LoadResult { Missing, Loaded, Damaged };
// Reads the file; a damaged or foreign file leaves `out` empty. Throws LorvanError when an
// existing file cannot be read.
LoadResult Load(const std::string& path, Table& out);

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
    // Told what went wrong with the file, in order; the caller decides how the user hears of it.
    std::function<void(const Utils::Problems&)> onProblems;
    // When set, a completed run that counts is handed here, with its keystrokes and the
    // milliseconds from its first keystroke to its last, instead of being added to the file.
    std::function<void(const RunTotals&, Table keys, std::int64_t elapsedMs)> onCompleted;

    Recorder();
    void RunStarted(const std::string& questTitle, InputMode mode) override;
    void KeyJudged(const JudgedKey& key) override;
    void RunCompleted(const RunSummary& summary) override;
    void RunAbandoned() override;

private:
    void Save(const RunTotals& run, const Table& keys);
    void Report(const Utils::Problems& problems) const;
    Table run_;
};

} // namespace Stats
