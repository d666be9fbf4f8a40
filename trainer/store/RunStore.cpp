// One door for stored runs: the rule that a run counts, the order of its writes, the read-back.
#include "store/RunStore.h"

#include "store/Records.h"
#include "store/Utils.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Utils {

bool RunCounts(const RunSummary& run) { return run.recordValid && RecordSave && !CdrMode; }

namespace {

// The runs kept at most; older ones are in the record log, which the history's next open
// carries over.
constexpr std::size_t MaxKeptRuns = 1000;

// The question file of a title, from the list as it is when the run ends; empty when the run's
// text came from elsewhere (the weak-spot drill).
std::string QuestFileOf(const std::string& title)
{
    for (const std::string& entry : QuestList)
        if (EntryTitle(entry) == title)
            return EntryPath(entry);
    return {};
}

// The run against the runs of its question before it, as the statistics file compared them: the
// previous and best runs of the same input mode. A run of the question whose mode is not known
// (carried over from the record log) still makes this run not the first. Only the runs that can
// be the previous or the best are read, so the cost does not grow with the history.
Stats::RunOutcome OutcomeAgainst(const History::Store& db, const History::RunRecord& run)
{
    std::vector<History::RunRow> rows;
    bool kept = false;
    // Runs carried over from the statistics file kept their titles cut short.
    std::vector<std::string> titles{run.questTitle};
    if (Stats::KeptTitle(run.questTitle) != run.questTitle)
        titles.push_back(Stats::KeptTitle(run.questTitle));
    for (const std::string& title : titles) {
        kept = kept || db.HasRunsOf(title);
        for (History::RunRow& row : db.RunsToBeat(title, run.mode))
            rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.utcMs != b.utcMs ? a.utcMs < b.utcMs : a.id < b.id;
    });
    std::vector<Stats::RunTotals> earlier;
    for (const History::RunRow& row : rows) {
        if (!row.mode)
            continue;
        Stats::RunTotals t;
        t.questTitle = Stats::KeptTitle(row.questTitle);
        t.mode = *row.mode;
        t.typeCount = row.typeCount;
        t.missCount = row.missCount;
        t.elapsedSec = row.elapsedSec;
        t.elapsedMs = row.elapsedMs;
        earlier.push_back(std::move(t));
    }
    Stats::RunTotals totals;
    totals.questTitle = run.questTitle;
    totals.mode = run.mode;
    totals.typeCount = run.typeCount;
    totals.missCount = run.missCount;
    totals.elapsedSec = run.elapsedSec;
    totals.elapsedMs = run.elapsedMs;
    Stats::RunOutcome outcome = Stats::CompareRun(earlier, totals);
    // Not the first record when a run of the question is kept in any mode; the speed before is
    // then not known for the input mode, so no comparison is shown.
    if (outcome.first && kept)
        outcome.first = false;
    return outcome;
}

} // namespace

RunStore::RunStore()
{
    // The recorder hears the end of a run in the middle of the keystroke; the run waits here
    // until the record log has taken it.
    recorder_.onCompleted = [this](const Stats::RunTotals& totals, Stats::Table keys,
                                   std::int64_t elapsedMs) {
        History::RunRecord run;
        run.questTitle = totals.questTitle;
        run.questFile = QuestFileOf(totals.questTitle);
        run.mode = totals.mode;
        run.typeCount = totals.typeCount;
        run.missCount = totals.missCount;
        run.elapsedSec = totals.elapsedSec;
        run.elapsedMs = elapsedMs;
        run.keyLayout = KeyboardLayout;
        run.keys = std::move(keys);
        pendingRun_ = std::move(run);
    };
}

void RunStore::Append(const RunSummary& run, const QDateTime& when)
{
    std::optional<History::RunRecord> pending = std::exchange(pendingRun_, std::nullopt);
    if (!RunCounts(run))
        return;
    if (pending) {
        pending->utcMs = when.toMSecsSinceEpoch();
        pending->offsetSec = when.offsetFromUtc();
    }
    // The names and the record are taken here, on the caller's thread; the writes need nothing
    // else of the program.
    auto write = [this, run, when, pending = std::move(pending), sources = History::UserSources(),
                  recordLine = RecordLine(RecordTimeText(when), run)] {
        Write(run, when, pending, sources, recordLine);
    };
    if (defer)
        defer(std::move(write));
    else
        write();
}

void RunStore::Write(const RunSummary& run, const QDateTime& when,
                     const std::optional<History::RunRecord>& history,
                     const History::Sources& sources, const std::string& recordLine)
{
    Saved logged;
    logged.problems = SaveTypingRecordAt(when, run);
    const bool logTookIt = logged.problems.empty();
    Tell(std::move(logged));
    if (!logTookIt || !history || historyLeftToLog_)
        return;
    // The runs kept before this one go first, so that the history keeps the order they ended in.
    Saved saved;
    if (!StoreKept(saved.problems)) {
        Keep({*history, sources, recordLine});
        Tell(std::move(saved));
        return;
    }
    saved = SaveHistory(*history, sources, recordLine);
    if (!Stored(*history)) {
        Keep({*history, sources, recordLine});
        saved.problems = WhyNotStored(std::move(saved.problems));
        saved.outcome.reset();
    }
    Tell(std::move(saved));
    TidyHistory();
}

void RunStore::RetryKept()
{
    if (historyLeftToLog_ || kept_.empty())
        return;
    Saved saved;
    StoreKept(saved.problems);
    Tell(std::move(saved));
    TidyHistory();
}

void RunStore::Keep(Kept kept)
{
    kept_.push_back(std::move(kept));
    if (kept_.size() > MaxKeptRuns)
        kept_.pop_front();
    keptCount_ = kept_.size();
    if (onKept)
        onKept();
}

bool RunStore::StoreKept(Problems& problems)
{
    while (!kept_.empty()) {
        const Kept& kept = kept_.front();
        History::Store* db = WriterHistory(kept.sources, problems, kept.recordLine);
        if (!db)
            return false;
        // The history's open may have carried the run over from the record log already.
        if (!Stored(kept.run)) {
            const Problems failed = db->AddRun(kept.run);
            if (!Stored(kept.run)) {
                const Problems why = WhyNotStored(failed);
                problems.insert(problems.end(), why.begin(), why.end());
                if (history_ && history_->Stale())
                    history_.reset();
                return false;
            }
        }
        kept_.pop_front();
        keptCount_ = kept_.size();
    }
    return true;
}

bool RunStore::Stored(const History::RunRecord& run) const
{
    try {
        return history_ && !history_->Stale() && history_->HasRun(run);
    } catch (const std::exception&) {
        return false;
    }
}

Problems RunStore::WhyNotStored(Problems problems)
{
    return history_ ? history_->WhyNotStored(std::move(problems)) : problems;
}

void RunStore::TidyHistory()
{
    if (history_)
        history_->Tidy();
}

History::Store* RunStore::WriterHistory(const History::Sources& sources, Problems& problems,
                                        const std::string& recordLine)
{
    if (history_ && !history_->StillServes(sources))
        history_.reset();
    if (!history_)
        history_ =
            History::OpenStore(sources, History::Use::Writer, notices_, problems, recordLine);
    return history_.get();
}

RunStore::Saved RunStore::SaveHistory(const History::RunRecord& run,
                                      const History::Sources& sources,
                                      const std::string& recordLine)
{
    Saved saved;
    // A second try when the kept connection turns out to be on a file that is gone or damaged:
    // the new open starts the file anew or sets the damaged one aside, and the run goes there.
    for (int attempt = 0; attempt < 2; ++attempt) {
        History::Store* db = WriterHistory(sources, saved.problems, recordLine);
        if (!db)
            return saved;
        std::optional<Stats::RunOutcome> outcome;
        try {
            outcome = OutcomeAgainst(*db, run);
        } catch (const std::exception&) {
            // Runs that cannot be read back give no comparison; the run is stored all the same.
        }
        const Problems problems = db->AddRun(run);
        const bool stale = db->Stale();
        if (stale || !db->Writable())
            history_.reset();
        if (stale && attempt == 0)
            continue;
        saved.problems.insert(saved.problems.end(), problems.begin(), problems.end());
        if (problems.empty())
            saved.outcome = outcome;
        return saved;
    }
    return saved;
}

void RunStore::RecordLesson(History::LessonResult result)
{
    if (result.utcMs == 0)
        result.utcMs = QDateTime::currentMSecsSinceEpoch();
    auto write = [this, result = std::move(result), sources = History::UserSources()] {
        WriteLesson(result, sources);
    };
    if (defer)
        defer(std::move(write));
    else
        write();
}

void RunStore::WriteLesson(const History::LessonResult& result, const History::Sources& sources)
{
    Saved saved;
    if (History::Store* db = WriterHistory(sources, saved.problems, {})) {
        const Problems problems = db->RecordLesson(result);
        saved.problems.insert(saved.problems.end(), problems.begin(), problems.end());
        if (db->Stale() || !db->Writable())
            history_.reset();
    }
    Tell(std::move(saved));
    TidyHistory();
}

std::unique_ptr<History::Store> RunStore::ReadHistory(History::Use use, Problems& problems)
{
    // The writer's own connection belongs to the thread the writes run on.
    if (use == History::Use::Writer)
        use = History::Use::Shown;
    return History::OpenStore(History::UserSources(), use, notices_, problems);
}

void RunStore::Tell(Saved saved)
{
    // Once per cause in a session: a failure that recurs at every run has the same text.
    Problems fresh;
    for (Problem& problem : saved.problems)
        if (told_.insert(problem.text).second)
            fresh.push_back(std::move(problem));
    saved.problems = std::move(fresh);
    if (onSaved && (!saved.problems.empty() || saved.outcome))
        onSaved(saved);
}

} // namespace Utils
