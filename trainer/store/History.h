// The learner's whole history: every completed run with its per-key and per-unit counts, and the
// lessons of the course, in one SQLite database per user beside the record log. Opened only when
// a run is stored, the records window reads it or the course asks; one connection belongs to the
// thread that opened it. Never shows anything: it returns problems.
#pragma once
#include "store/HistoryStore.h"
#include "store/Problem.h"
#include "store/RecordLog.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace History {

// The database of the user: beside the record log, named after it ("<user>.db"); empty for a
// user name that is refused (Utils::UserFilePath).
std::string HistoryPath();

// The version of the tables this program writes; older files are brought up to it when opened.
constexpr int SchemaVersion = 3;

// The history in one SQLite file. Open, use and close it on one thread.
class Database : public Store {
public:
    enum class Access { ReadWrite, ReadOnly };

    // Opens the database at path, creating it when absent (ReadWrite). A damaged or foreign file
    // is set aside and a new one started (a warning in problems). A link or anything but a
    // regular file at the path is refused. A file that cannot be written is opened for reading
    // (told once through notices). Nothing when there is nothing to read: no file, or refused.
    static std::unique_ptr<Database> Open(const std::string& path, Access access, Notices& notices,
                                          Utils::Problems& problems);
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool Writable() const override { return writable_; }
    const std::string& Path() const { return path_; }
    // True when the last write (AddRun, RecordLesson) reached the file. A write that failed for a
    // cause already told returns no problem: this says whether to keep the run and try again.
    bool LastWriteStored() const { return lastWriteStored_; }
    // The cause of the last failed write, when it is one of the told-once kinds (Locked, DiskFull,
    // TooSlow, ReadOnly): a Locked or TooSlow write may well succeed when tried again.
    std::optional<Notices::Kind> LastFailure() const { return lastFailure_; }

    // How long one statement, or one transaction with all its statements, may run before it is
    // stopped (its write then fails with nothing of it stored). A file from elsewhere can make a
    // statement run without end; none of this program's own takes nearly this long.
    static constexpr std::chrono::milliseconds DefaultStatementDeadline{3000};
    void SetStatementDeadline(std::chrono::milliseconds allowed);

    // True while the path still names the file this connection opened: another copy may have
    // set a damaged file aside since, or the user moved or deleted it.
    bool StillAtPath() const;
    // StillAtPath, and the file as this connection last left it: nobody else has written it
    // since (another copy's checkpoint, or damage that a new open would find).
    bool Untouched() const;
    // A write found the file damaged, or no longer at its path: this connection is done with,
    // and a new one opened at the path sets the damaged file aside or starts the history anew.
    bool Stale() const override { return stale_; }

    // Leaves the checkpoints of the write-ahead log to the owner, who takes them when nothing
    // waits on this connection (after a run has been told), rather than inside the commit that
    // fills the log. The log then grows until CheckpointDue is heeded.
    void DeferCheckpoints() { deferCheckpoints_ = true; }
    bool CheckpointDue() const;
    // Copies what the log holds into the file, as far as readers allow, without waiting.
    void Checkpoint();

    // Stores a run with its keystrokes in one transaction; on failure nothing of it is stored.
    // A file no longer at its path takes nothing (an error, and Stale() says so): opened anew,
    // the path may take it.
    [[nodiscard]] Utils::Problems AddRun(const RunRecord& run) override;

    // The readers throw LorvanError, with the text for the user, when the file cannot be read.
    // Runs, oldest first.
    std::vector<RunRow> Runs(const RunFilter& filter = {}) const override;
    std::int64_t RunCount() const override;
    // The sum of the keystroke counts of the runs taken by the filter, as one table per mode.
    Stats::Table KeyTotals(const RunFilter& filter = {}) const override;
    // The runs of a question in one input mode that a new run is set against, oldest first: the
    // latest, and the fastest by milliseconds and by whole seconds, read from indexes at any
    // history size. Every other run of the question and mode is no faster than one of them, by
    // either measure.
    std::vector<RunRow> RunsToBeat(const std::string& questTitle, InputMode mode) const override;
    // True when a run of the question is kept in any mode, or with its mode not known.
    bool HasRunsOf(const std::string& questTitle) const override;
    // The titles of every question practised, in the order first practised.
    std::vector<std::string> QuestTitles() const override;

    // The history kept before the database, carried over once: the statistics file's counts and
    // runs, and the record log's runs that the statistics file does not hold (a run found in both
    // is taken once, with the input mode the statistics know). Counts of no particular run are
    // kept apart and join KeyTotals when no period or question is chosen.
    bool Imported() const;
    [[nodiscard]] Utils::Problems Import(const Stats::Table& stats,
                                         const std::vector<Utils::RecordEntry>& log);
    // The records of the log newer than the newest run stored and not stored themselves: a run
    // that reached the log and not the history. Never a run stored since, by this copy or another
    // (AddRun of a carried-over run completes it with its keystrokes rather than adding it again).
    [[nodiscard]] Utils::Problems CarryOver(const std::vector<Utils::RecordEntry>& log);

    // The course.
    [[nodiscard]] Utils::Problems RecordLesson(const LessonResult& result) override;
    std::set<std::string> PassedLessons(const std::string& track) const override;
    std::optional<LessonBest> BestResult(const std::string& track,
                                         const std::string& lessonId) const override;

    // A database in memory alone, with the tables: for showing the files' history where no file
    // of the history can be read.
    static std::unique_ptr<Database> InMemory(Notices& notices);

    // The guard of a connection's statements: their deadline.
    struct Watch;

private:
    Database(sqlite3* db, std::unique_ptr<Watch> watch, std::string path, bool writable,
             Notices& notices);
    // The failure as it was when it happened (a rollback since may have changed the state).
    Utils::Problems WriteFailed(int code, int systemErrno, const std::string& message);
    // Inside a write transaction: the tables are still the ones checked when the file was opened
    // (another program may have added a trigger or a view since). Throws when they are not.
    void CheckSchemaUnchanged();
    // A write-ahead log left long by a write or checkpoint that failed on a full disk is copied
    // into the file and cut back before the next write.
    void GiveBackLogSpace();
    std::unique_ptr<Watch> watch_; // outlives db_: its callbacks point at it
    sqlite3* db_;
    std::int64_t schemaCookie_ = 0;
    bool lastWriteStored_ = false;
    std::optional<Notices::Kind> lastFailure_;
    std::string path_;
    bool writable_;
    Notices& notices_;
    bool stale_ = false;
    bool deferCheckpoints_ = false;
    bool truncateLog_ = false;
    int walPages_ = 0; // the log's length after the last commit
    // The file at the path as this connection found it or last wrote it (lstat's device and
    // inode, size and time of change).
    struct FileState {
        std::uint64_t device, inode;
        std::int64_t size, changedNs;
    };
    std::optional<FileState> file_;
    static std::optional<FileState> FileAt(const std::string& path);

    // ---- Reads of the records window and the writer's checks (HistoryReads.cpp) ----
public:
    std::vector<TitleSummary> TitleSummaries() const override;
    std::vector<RunRow> NewestRuns(const RunFilter& filter, const std::optional<RunKey>& after,
                                   int limit) const override;
    bool AnyModeKnown(const RunFilter& filter) const override;
    std::vector<DaySum> DaySums(const RunFilter& filter) const override;

    // Whether the history holds the run (its totals, at its time to the second): a run that the
    // record log's carry-over has brought in already, or a write that went through after all.
    bool HasRun(const RunRecord& run) const override;
    // Whether another connection holds the write lock at this moment.
    bool HeldByAnother() const;
    // How long a statement waits for another connection's lock before it gives up.
    void SetBusyTimeout(int ms);

    // ---- The writer's keeping of the connection (Store) ----
    // The path still names the database of sources, and Untouched.
    bool StillServes(const Sources& sources) const override;
    // Another program holding the write lock is said plainly, with the file's name.
    Utils::Problems WhyNotStored(Utils::Problems failed) const override;
    // A checkpoint of the log, once it is long.
    void Tidy() override;

private:
    int busyTimeoutMs_ = 10000; // as the connection was opened with, until SetBusyTimeout
};

// How long a read on the window's thread waits for another connection's lock: a fraction of a
// second, after which the read fails and says so, rather than the window freezing.
constexpr int WindowBusyTimeoutMs = 250;

// The user's history ready for use. ReadWrite: opened or created, and on its first use the
// statistics file and the record log carried over (leaving out exceptRecordLine, a record that
// was just appended and is about to be stored with its keystrokes); at every later open, the
// records of the log newer than the history's newest run and missing from it (a run the log took
// and the history did not). ReadOnly: never created or changed. Nothing when there is no
// history file to use.
std::unique_ptr<Database> OpenUserHistory(const Sources& sources, Database::Access access,
                                          Notices& notices, Utils::Problems& problems,
                                          const std::string& exceptRecordLine = {});
// How a reader opens the history: it creates or changes the file only when records are kept.
Database::Access ReaderAccess();

// The journal the history keeps on a file system of the type statfs gives (f_type): SQLite's
// write-ahead log needs every user of the file on one host, which a network file system (NFS,
// SMB/CIFS, ...) cannot promise; there a rollback journal. "WAL" or "DELETE".
bool IsNetworkFileSystem(std::int64_t statfsType);
const char* JournalModeFor(std::int64_t statfsType);
// The same for a reader: when no file of the history holding the carried-over files can be used,
// a copy in memory of what the files hold, so a reader always sees what the user has.
std::unique_ptr<Database> OpenHistoryToShow(const Sources& sources, Database::Access access,
                                            Notices& notices, Utils::Problems& problems);

} // namespace History
