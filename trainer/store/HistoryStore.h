// The learner's history as its users see it, whatever keeps it: runs, key totals, course progress.
#pragma once
#include "core/DrillEvents.h"
#include "core/InputMode.h"
#include "core/Stats.h"
#include "store/Problem.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace History {

// One completed run as the history keeps it.
struct RunRecord {
    std::int64_t utcMs = 0;     // when the run ended, milliseconds since 1970 in UTC
    std::int32_t offsetSec = 0; // the local time's offset from UTC at that moment
    std::string questTitle;     // CP932
    std::string questFile;      // the question file's path (CP932); empty when not known
    InputMode mode = InputMode::Romaji;
    std::int32_t typeCount = 0;
    std::int32_t missCount = 0;
    std::int64_t elapsedMs = 0;  // from the first keystroke to the last
    std::int32_t elapsedSec = 0; // the run's whole seconds, as the record log has them
    std::string keyLayout;       // "JIS", "US" or "Auto"
    Stats::Table keys;           // the run's keystrokes: per key and per unit (no runs)
    std::int64_t SpeedTenths() const;
};

// A run read back for a list or a chart: the totals without the keystrokes.
struct RunRow {
    std::int64_t id = 0;
    std::int64_t utcMs = 0;
    std::int32_t offsetSec = 0;
    std::string questTitle;
    std::optional<InputMode> mode; // nothing for a run carried over from the record log alone
    std::int32_t typeCount = 0;
    std::int32_t missCount = 0;
    std::int64_t elapsedMs = 0;
    std::int32_t elapsedSec = 0;
    std::int64_t SpeedTenths() const;
};

// Which runs a reader wants; every field left empty takes all.
struct RunFilter {
    std::optional<std::string> questTitle;
    std::optional<InputMode> mode;
    std::optional<std::int64_t> sinceUtcMs;
};

// The course's result of one lesson attempt (a timed test's result is one too, on its track).
struct LessonResult {
    std::string track;    // the course track, e.g. "romaji-home-row"
    std::string lessonId; // the lesson within the track
    bool passed = false;
    std::int64_t speedTenths = 0; // keystrokes per minute, in tenths
    double accuracyPercent = 0.0;
    std::int64_t utcMs = 0; // when; 0 takes the present moment
};
// The best of the attempts at one lesson.
struct LessonBest {
    bool passed = false;          // passed at least once
    std::int64_t speedTenths = 0; // the highest speed of any attempt
    double accuracyPercent = 0.0; // the highest accuracy of any attempt
    std::int64_t lastUtcMs = 0;   // the latest attempt
};

// What the user has been told about the history already: each cause that keeps a run from the
// history (a full disk, a history that can be read but not written, ...) is said once per
// session, however often it recurs. Shared by the writers and readers of one program; safe to use
// from any thread.
class Notices {
public:
    enum Kind : unsigned {
        DiskFull = 1,
        ReadOnly = 2,   // the history cannot be written
        NotAFile = 4,   // a link, a folder, a pipe... at the history's name
        Newer = 8,      // a newer program's history: read, never changed
        SideFiles = 16, // its -wal, -shm or -journal is a link, not a file, or someone else's
        Locked = 32,    // another program holds the history's write lock
        TooSlow = 64,   // a statement ran past its deadline and was stopped
    };
    // True the first time a kind is raised.
    bool FirstTime(Kind kind) { return (told_.fetch_or(kind) & kind) == 0; }

private:
    std::atomic<unsigned> told_{0};
};

// Where the user's history and the files of earlier versions it carries over are, named on the
// thread that asks (they follow the program-wide user name and data folder).
struct Sources {
    std::string history;   // the history itself
    std::string stats;     // the statistics file of earlier versions (read once, never written)
    std::string recordLog; // the record log
};
Sources UserSources();

// One open history. Open, use and drop it on one thread. The readers throw LorvanError, with the
// text for the user, when the history cannot be read; the writers return problems.
class Store {
public:
    virtual ~Store();

    virtual bool Writable() const = 0;

    // ---- Writes ----
    // Stores a run with its keystrokes at once; on failure nothing of it is stored.
    [[nodiscard]] virtual Utils::Problems AddRun(const RunRecord& run) = 0;
    // Stores a lesson attempt or a test result.
    [[nodiscard]] virtual Utils::Problems RecordLesson(const LessonResult& result) = 0;

    // ---- Runs and keys ----
    // Runs, oldest first.
    virtual std::vector<RunRow> Runs(const RunFilter& filter = {}) const = 0;
    virtual std::int64_t RunCount() const = 0;
    // The sum of the keystroke counts of the runs taken by the filter, as one table per mode.
    virtual Stats::Table KeyTotals(const RunFilter& filter = {}) const = 0;
    // The titles of every question practised, in the order first practised.
    virtual std::vector<std::string> QuestTitles() const = 0;
    // Whether the history holds the run (its totals, at its time to the second).
    virtual bool HasRun(const RunRecord& run) const = 0;
    // The runs of a question in one input mode that a new run is set against, oldest first: no
    // other run of the question and mode is faster, by milliseconds or by whole seconds, than
    // every one of them (the latest and the fastest by either measure, found without reading
    // every run).
    virtual std::vector<RunRow> RunsToBeat(const std::string& questTitle, InputMode mode) const = 0;
    // True when a run of the question is kept in any mode, or with its mode not known.
    virtual bool HasRunsOf(const std::string& questTitle) const = 0;

    // ---- The records window ----
    // One question's runs in brief: how many, and the best speed.
    struct TitleSummary {
        std::string title;
        std::int64_t runs = 0;
        std::int64_t bestTenths = 0;
    };
    // Every question practised, the most recently practised first.
    virtual std::vector<TitleSummary> TitleSummaries() const = 0;
    // Where a page of runs ends: the next page starts after this run, in the order of the page.
    struct RunKey {
        std::int64_t utcMs = 0;
        std::int64_t id = 0;
    };
    // Up to limit runs taken by the filter, newest first, starting after `after`.
    virtual std::vector<RunRow> NewestRuns(const RunFilter& filter,
                                           const std::optional<RunKey>& after, int limit) const = 0;
    // Whether a run taken by the filter has a known input mode.
    virtual bool AnyModeKnown(const RunFilter& filter) const = 0;
    // The runs taken by the filter summed per local day (the day their time was typed on).
    struct DaySum {
        std::int64_t day = 0; // days since 1970-01-01 in the run's local time
        std::int64_t typed = 0, missed = 0, seconds = 0, runs = 0;
    };
    virtual std::vector<DaySum> DaySums(const RunFilter& filter) const = 0;

    // ---- The course ----
    virtual std::set<std::string> PassedLessons(const std::string& track) const = 0;
    virtual std::optional<LessonBest> BestResult(const std::string& track,
                                                 const std::string& lessonId) const = 0;

    // ---- The writer's keeping of one open history from one run to the next ----
    // True while this is still the history of `sources` as it was opened: nobody has moved,
    // replaced or rewritten it under this connection since.
    virtual bool StillServes(const Sources& sources) const = 0;
    // A write found the history unusable: this one is done with, and a new open starts anew.
    virtual bool Stale() const = 0;
    // What to tell about a run that did not reach the history, given the problems of its write:
    // a cause that will pass (another program holding the history) is said plainly.
    virtual Utils::Problems WhyNotStored(Utils::Problems failed) const = 0;
    // The housekeeping left for when nothing waits on the writer.
    virtual void Tidy() = 0;
};

// What an open history is for; each is opened the way that use needs.
enum class Use {
    // The writes' own, kept from one run to the next on the thread the writes run on: created
    // when absent, the files of earlier versions carried over on first use, short lock waits.
    Writer,
    // For showing on the window's thread (the records window, the weak-spot drill): changed only
    // when records are kept, and the earlier files shown from memory when no history can be used.
    Shown,
    // A look at what is kept, on the window's thread (the course's marks): never created or
    // changed; nothing when there is none.
    Looked,
};

// The user's history at sources, opened for a use. exceptRecordLine (Writer): a record that was
// just appended to the log and is about to be stored with its keystrokes, left out of the
// carrying over. Nothing when there is no history to use; problems say why. The one place that
// chooses what keeps the history.
std::unique_ptr<Store> OpenStore(const Sources& sources, Use use, Notices& notices,
                                 Utils::Problems& problems,
                                 const std::string& exceptRecordLine = {});

} // namespace History
