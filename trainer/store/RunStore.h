// One door for the learner's history: which completed runs count, their record appended to the
// log and then the run with its keystrokes to the history; the course's attempts after them; the
// history as the windows and the course read it.
#pragma once
#include "core/DrillEvents.h"
#include "store/HistoryStore.h"
#include "store/Problem.h"
#include "store/RecordLog.h"
#include "store/StatsFile.h"

#include <QDateTime>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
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
    // Hears each write of Append as it is done: the record log's, then the history's. With
    // `defer` set it is called where the writes run.
    std::function<void(const Saved&)> onSaved;
    // Runs the writes of a run later, one run after the other in the order handed over: the
    // window hands a worker thread, so that the result is on screen before anything is written
    // and a slow disk never holds up the next keystroke. Without it they are written at once.
    // The writes use nothing of the window and keep their own connection to the history open
    // from one run to the next, on the thread they run on.
    std::function<void(std::function<void()>)> defer;

    // A completed run: its record appended to the log, then the run with its keystrokes to the
    // history. A run that does not count writes nothing; a record the log could not take is not
    // stored in the history either, so the two never disagree. (The statistics file of earlier
    // versions is carried into the history on its first use and no longer written.) What the run
    // is made of is taken here; the writes themselves go to `defer`.
    void Append(const RunSummary& run, const QDateTime& when = QDateTime::currentDateTime());

    // The history's step of Append: the run stored in the database, against the runs before it.
    // Everything it needs comes in its arguments; the connection it opens stays open for the
    // next run, until the history is elsewhere (another user or folder), the file at its name is
    // no longer the one opened, or it is found damaged. Call it on one thread at a time.
    Saved SaveHistory(const History::RunRecord& run, const History::Sources& sources,
                      const std::string& recordLine);
    // The housekeeping of the kept connection, taken after a run's writes have been told, so
    // that the note never waits on it: a checkpoint of the log once it is long.
    void TidyHistory();
    // Closes the connection SaveHistory keeps; call it where the writes run, once they are done.
    void CloseHistory() { history_.reset(); }

    // A lesson attempt or a timed test's result: stored where the runs are written, after the
    // runs handed over before it (through `defer`, like them). What its write comes to is heard
    // through onSaved. Its time, when not given, is the moment of the call.
    void RecordLesson(History::LessonResult result);

    // The user's history for reading on the caller's thread (the window's): Use::Shown for the
    // records window and the weak-spot drill, Use::Looked for the course's marks. Its lock waits
    // are short; what cannot be read is in problems. Nothing when there is nothing to read.
    std::unique_ptr<History::Store> ReadHistory(History::Use use, Problems& problems);

    // Runs whose record the log took but that did not reach the history (another program holds
    // it, a full disk, a file that cannot be written now) are kept, oldest first, and stored
    // before the next run's, or here: call it where the writes run. What is told of their
    // failures is told once per cause in a session.
    void RetryKept();
    // Safe from any thread.
    bool HasKept() const { return keptCount_.load() > 0; }
    // Hears, where the writes run, that a run has been kept.
    std::function<void()> onKept;
    // From now on the writes leave the history to the record log (the program is closing and the
    // history keeps it waiting): the log's carry-over at the history's next open takes them.
    // Safe from any thread.
    void LeaveHistoryToLog() { historyLeftToLog_ = true; }

private:
    Stats::Recorder recorder_;
    std::optional<History::RunRecord> pendingRun_; // the run that just completed
    // What the user has been told about the history already (a full disk, a history that
    // cannot be written): each is said once, by whichever reader or writer meets it first.
    History::Notices notices_;
    std::unique_ptr<History::Store> history_; // the writes' connection, kept across runs
    // The writes' connection to the history of sources, opened when it is not open there.
    History::Store* WriterHistory(const History::Sources& sources, Problems& problems,
                                  const std::string& recordLine);
    void Write(const RunSummary& run, const QDateTime& when,
               const std::optional<History::RunRecord>& history, const History::Sources& sources,
               const std::string& recordLine);
    void Tell(Saved saved);
    void WriteLesson(const History::LessonResult& result, const History::Sources& sources);

    struct Kept {
        History::RunRecord run;
        History::Sources sources;
        std::string recordLine;
    };
    std::deque<Kept> kept_; // only where the writes run
    std::atomic<std::size_t> keptCount_{0};
    std::atomic<bool> historyLeftToLog_{false};
    std::set<std::string> told_; // the problems told in this session, by their text
    void Keep(Kept kept);
    // Stores the kept runs, oldest first; false when one could not be stored (it stays kept).
    bool StoreKept(Problems& problems);
    // After a run did not reach the history: what to say about it.
    Problems WhyNotStored(Problems problems);
    bool Stored(const History::RunRecord& run) const;
};

} // namespace Utils
