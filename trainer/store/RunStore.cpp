// One door for stored runs: the rule that a run counts, the order of its writes, the read-back.
#include "store/RunStore.h"

#include "store/Records.h"
#include "store/Utils.h"

#include "platform/Cp932.h"

#include <exception>
#include <utility>

namespace Utils {

bool RunCounts(const RunSummary& run) { return run.recordValid && RecordSave && !CdrMode; }

namespace {

// Whether the record log holds a run of the question besides the one just appended to it. The
// statistics may have started again (a damaged file set aside) while the log kept every run.
bool LogHoldsEarlierRun(const std::string& title)
{
    try {
        int runs = 0;
        for (const RecordEntry& e : LoadRecordLog())
            if (e.readable && e.questTitle == title && ++runs > 1)
                return true;
    } catch (const std::exception&) {
        // A log that cannot be read has been reported where it was written or is shown.
    }
    return false;
}

} // namespace

RunStore::RunStore()
{
    // The recorder hears the end of a run in the middle of the keystroke; its write waits here
    // until the record log has taken the run.
    recorder_.defer = [this](std::function<void()> write) { pendingStats_ = std::move(write); };
    recorder_.onProblems = [this](const Problems& problems) {
        statsProblems_.insert(statsProblems_.end(), problems.begin(), problems.end());
    };
    recorder_.onSaved = [this](const Stats::RunOutcome& outcome) { outcome_ = outcome; };
}

void RunStore::Append(const RunSummary& run, const QDateTime& when)
{
    std::function<void()> stats = std::exchange(pendingStats_, nullptr);
    if (!RunCounts(run))
        return;
    auto write = [this, run, when, stats = std::move(stats)] { Write(run, when, stats); };
    if (defer)
        defer(std::move(write));
    else
        write();
}

void RunStore::Write(const RunSummary& run, const QDateTime& when,
                     const std::function<void()>& stats)
{
    Saved logged;
    logged.problems = SaveTypingRecordAt(when, run);
    const bool logTookIt = logged.problems.empty();
    Tell(std::move(logged));
    if (!logTookIt || !stats)
        return;
    SaveStats(stats, run.questTitle);
}

void RunStore::SaveStats(const std::function<void()>& write, const std::string& title)
{
    statsProblems_.clear();
    outcome_.reset();
    write();
    Saved saved;
    saved.problems = std::exchange(statsProblems_, {});
    saved.outcome = std::exchange(outcome_, std::nullopt);
    // Not the first record when the log says otherwise; the speed before is then not known for
    // the input mode, so no comparison is shown.
    if (saved.outcome && saved.outcome->first && LogHoldsEarlierRun(title))
        saved.outcome->first = false;
    Tell(std::move(saved));
}

void RunStore::Tell(Saved saved) const
{
    if (onSaved && (!saved.problems.empty() || saved.outcome))
        onSaved(saved);
}

RunStore::History RunStore::ReadBack()
{
    History history;
    // Each source that cannot be read is reported on its own; the rest is read all the same.
    try {
        history.records = LoadRecordLog();
    } catch (const std::exception& e) {
        history.problems.push_back(
            ErrorProblem(Cp932::Text("記録ファイルを読めません。") + "\r\n\r\n" + e.what()));
    }
    try {
        history.statsState = Stats::Load(Stats::StatsPath(), history.stats);
    } catch (const std::exception&) {
        history.statsState = Stats::LoadResult::Damaged;
        history.stats = Stats::Table();
    }
    return history;
}

} // namespace Utils
