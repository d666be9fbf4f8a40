// One door for stored runs: which completed runs count, their record appended to the log and then
// their keystrokes to the statistics, and both read back for the records window.
#pragma once
#include "core/DrillEvents.h"
#include "store/Problem.h"
#include "store/RecordLog.h"
#include "store/StatsFile.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Utils {

// A completed run counts for the record log and the statistics when no line was skipped, records
// are on and the program folder is not on read-only media.
bool RunCounts(const RunSummary& run);

class RunStore {
public:
    RunStore();
    RunStore(const RunStore&) = delete;
    RunStore& operator=(const RunStore&) = delete;

    // The listener to add to the drill: it collects each run's keystrokes for the statistics.
    Stats::Recorder& StatsRecorder() { return recorder_; }

    // What one write of a run came to.
    struct Saved {
        Problems problems;                        // in the order to show them
        std::optional<Stats::RunOutcome> outcome; // when the statistics took the run
    };
    // Hears each write of Append as it is done: the record log's, then the statistics'. With
    // `defer` set it is called where the writes run.
    std::function<void(const Saved&)> onSaved;
    // Runs the writes of a run later, one run after the other in the order handed over: the
    // window hands a worker thread, so that the result is on screen before anything is written
    // and a slow disk never holds up the next keystroke. Without it they are written at once.
    std::function<void(std::function<void()>)> defer;

    // A completed run: its record appended to the log, then its keystrokes to the statistics. A
    // run that does not count writes nothing; a record the log could not take is not counted in
    // the statistics either, so the two never disagree. What the run is made of is taken here;
    // the writes themselves go to `defer`.
    void Append(const RunSummary& run, const QDateTime& when = QDateTime::currentDateTime());

    struct History {
        std::vector<RecordEntry> records;
        Stats::Table stats;
        Stats::LoadResult statsState = Stats::LoadResult::Missing;
        Problems problems; // a log that cannot be read; unreadable statistics show as Damaged
    };
    static History ReadBack();

private:
    Stats::Recorder recorder_;
    std::function<void()> pendingStats_; // the statistics of the run that just completed
    void Write(const RunSummary& run, const QDateTime& when, const std::function<void()>& stats);
    void SaveStats(const std::function<void()>& write, const std::string& title);
    void Tell(Saved saved) const;
    // Filled while the statistics are written, on the thread that writes them.
    Problems statsProblems_;
    std::optional<Stats::RunOutcome> outcome_;
};

} // namespace Utils
