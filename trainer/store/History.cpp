// The learner's history in SQLite: opening safely, the tables and their migrations, runs, counts,
// the carried-over history and the course.
#include "store/History.h"
#include "store/HistorySql.h"

#include "store/Records.h"
#include "store/StatsFile.h"
#include "store/Utils.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <thread>
#include <tuple>
#include <utility>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace History {

namespace {

// "Lorv": marks the file as this program's history, so another program's database at the name
// is recognised as foreign rather than written into.
constexpr int ApplicationId = 0x4C6F7276;
// A second copy finishing a run holds the write lock for a few milliseconds; waiting this long
// for it means another program holds it: the write fails soon, and the run is kept to be tried
// again, rather than the worker waiting on it.
constexpr int BusyTimeoutMs = 500;
// Opening waits a little longer: a second copy that creates the file holds all of it meanwhile.
constexpr int OpenBusyMs = 1500;
// Setting the tables up or carrying the files over may take long on a large history.
constexpr std::chrono::milliseconds LongDeadline{60000};
// The progress handler looks at the clock every this many steps of the library's machine.
constexpr int ProgressSteps = 1000;
// The largest string or blob a statement may make or read: a question's title or a unit is a
// few hundred bytes; a file that holds more is not this program's.
constexpr int MaxValueBytes = 1 << 20;
// The page cache of one connection, in KiB (SQLite's default is 2 MiB).
constexpr int CacheKiB = 8192;
// After a checkpoint, the write-ahead log is cut back to this length: a log grown while a
// checkpoint could not be taken (a full disk) gives its space back.
constexpr int WalKeptBytes = 1 << 20;
constexpr const char* InMemoryName = ":memory:";
// The log's length at which SQLite would take a checkpoint on its own (its default).
constexpr int CheckpointPages = 1000;
// What is said when the file was moved or deleted in the middle of a write.
constexpr const char* MovedMessage = "the file was moved or deleted while the run was written";

// The steps that bring a database from one version to the next; step i leads to version i + 1.
const std::vector<const char*>& Migrations()
{
    static const std::vector<const char*> steps = {
        // 1: runs and their keystrokes, and what was carried over from the files before.
        "CREATE TABLE runs("
        " id INTEGER PRIMARY KEY,"
        " utc_ms INTEGER NOT NULL,"
        " offset_sec INTEGER NOT NULL,"
        " quest_title BLOB NOT NULL,"
        " quest_file BLOB NOT NULL DEFAULT x'',"
        " mode INTEGER," // 0 romaji, 1 kana, NULL not known (a run of the record log alone)
        " type_count INTEGER NOT NULL,"
        " miss_count INTEGER NOT NULL,"
        " elapsed_ms INTEGER," // NULL when not known
        " elapsed_sec INTEGER NOT NULL,"
        " key_layout TEXT NOT NULL DEFAULT '');"
        "CREATE INDEX runs_by_time ON runs(utc_ms);"
        // Holds every column a question's runs are read with: the note after a run reads
        // them from the index alone, a few pages, not from rows spread over the whole table.
        "CREATE INDEX runs_by_title ON runs(quest_title, mode, utc_ms, id, offset_sec,"
        " type_count, miss_count, elapsed_ms, elapsed_sec);"
        "CREATE TABLE run_keys("
        " run_id INTEGER NOT NULL REFERENCES runs(id) ON DELETE CASCADE,"
        " mode INTEGER NOT NULL, key INTEGER NOT NULL,"
        " strokes INTEGER NOT NULL, misses INTEGER NOT NULL,"
        " timed INTEGER NOT NULL, total_ms INTEGER NOT NULL,"
        " PRIMARY KEY(run_id, mode, key)) WITHOUT ROWID;"
        "CREATE TABLE run_units("
        " run_id INTEGER NOT NULL REFERENCES runs(id) ON DELETE CASCADE,"
        " mode INTEGER NOT NULL, unit BLOB NOT NULL,"
        " strokes INTEGER NOT NULL, misses INTEGER NOT NULL,"
        " timed INTEGER NOT NULL, total_ms INTEGER NOT NULL,"
        " PRIMARY KEY(run_id, mode, unit)) WITHOUT ROWID;"
        "CREATE TABLE carried_keys("
        " mode INTEGER NOT NULL, key INTEGER NOT NULL,"
        " strokes INTEGER NOT NULL, misses INTEGER NOT NULL,"
        " timed INTEGER NOT NULL, total_ms INTEGER NOT NULL,"
        " PRIMARY KEY(mode, key)) WITHOUT ROWID;"
        "CREATE TABLE carried_units("
        " mode INTEGER NOT NULL, unit BLOB NOT NULL,"
        " strokes INTEGER NOT NULL, misses INTEGER NOT NULL,"
        " timed INTEGER NOT NULL, total_ms INTEGER NOT NULL,"
        " PRIMARY KEY(mode, unit)) WITHOUT ROWID;"
        // The same counts summed per question and day, and per question for all time: a
        // period's or the whole history's keys are read from these, not from every run's rows.
        "CREATE TABLE day_keys("
        " day INTEGER NOT NULL, quest_title BLOB NOT NULL, mode INTEGER NOT NULL,"
        " key INTEGER NOT NULL,"
        " strokes INTEGER NOT NULL, misses INTEGER NOT NULL,"
        " timed INTEGER NOT NULL, total_ms INTEGER NOT NULL,"
        " PRIMARY KEY(day, quest_title, mode, key)) WITHOUT ROWID;"
        "CREATE TABLE day_units("
        " day INTEGER NOT NULL, quest_title BLOB NOT NULL, mode INTEGER NOT NULL,"
        " unit BLOB NOT NULL,"
        " strokes INTEGER NOT NULL, misses INTEGER NOT NULL,"
        " timed INTEGER NOT NULL, total_ms INTEGER NOT NULL,"
        " PRIMARY KEY(day, quest_title, mode, unit)) WITHOUT ROWID;"
        "CREATE TABLE total_keys("
        " quest_title BLOB NOT NULL, mode INTEGER NOT NULL, key INTEGER NOT NULL,"
        " strokes INTEGER NOT NULL, misses INTEGER NOT NULL,"
        " timed INTEGER NOT NULL, total_ms INTEGER NOT NULL,"
        " PRIMARY KEY(quest_title, mode, key)) WITHOUT ROWID;"
        "CREATE TABLE total_units("
        " quest_title BLOB NOT NULL, mode INTEGER NOT NULL, unit BLOB NOT NULL,"
        " strokes INTEGER NOT NULL, misses INTEGER NOT NULL,"
        " timed INTEGER NOT NULL, total_ms INTEGER NOT NULL,"
        " PRIMARY KEY(quest_title, mode, unit)) WITHOUT ROWID;"
        "CREATE TABLE imports(what TEXT PRIMARY KEY, utc_ms INTEGER NOT NULL);",
        // 2: the course's lessons.
        "CREATE TABLE course_progress("
        " id INTEGER PRIMARY KEY,"
        " track TEXT NOT NULL, lesson_id TEXT NOT NULL,"
        " passed INTEGER NOT NULL, speed_tenths INTEGER NOT NULL,"
        " accuracy REAL NOT NULL, utc_ms INTEGER NOT NULL);"
        "CREATE INDEX course_by_lesson ON course_progress(track, lesson_id);",
        // 3: a question's fastest runs, found in a few pages at any history size (the note after
        // a run sets the run against them). The expressions are those of HistoryOutcome.cpp.
        "CREATE INDEX runs_by_ms_speed ON runs(quest_title, mode,"
        " type_count * 600000 / elapsed_ms) WHERE elapsed_ms > 0;"
        "CREATE INDEX runs_by_sec_speed ON runs(quest_title, mode, ifnull(elapsed_ms, 0) > 0,"
        " elapsed_sec <= 0 OR type_count * 600 % elapsed_sec <> 0,"
        " CASE WHEN elapsed_sec > 0 THEN type_count * 600 / elapsed_sec"
        " ELSE type_count * 600 END);",
    };
    static_assert(SchemaVersion == 3, "one migration step per version");
    return steps;
}

// What every file of ours begins with, before the steps.
constexpr const char* VersionTable = "CREATE TABLE schema_version(version INTEGER NOT NULL);";

// Tables SQLite makes by itself when asked to study a file (ANALYZE, PRAGMA optimize).
const std::vector<std::pair<const char*, const char*>>& StatisticsTables()
{
    static const std::vector<std::pair<const char*, const char*>> tables = {
        {"sqlite_stat1", "CREATE TABLE sqlite_stat1(tbl,idx,stat)"},
        {"sqlite_stat4", "CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)"},
    };
    return tables;
}

// ---- Small owners of the C library's handles ----------------------------------------------------

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

} // namespace

// A connection's deadline: armed when a statement begins outside a transaction (a lone
// statement, or the BEGIN of a transaction, which then runs under it whole); the progress
// handler stops what runs past it. A rollback always runs to its end.
struct Database::Watch {
    std::chrono::milliseconds allowed = DefaultStatementDeadline;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    bool rollingBack = false;
    bool stopped = false; // the last statement was stopped at its deadline

    void Attach(sqlite3* db)
    {
        sqlite3_progress_handler(db, ProgressSteps, &Watch::OnProgress, this);
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Watch::OnStatement, this);
    }
    static int OnProgress(void* self)
    {
        auto* watch = static_cast<Watch*>(self);
        if (watch->rollingBack || std::chrono::steady_clock::now() < watch->deadline)
            return 0;
        watch->stopped = true;
        return 1;
    }
    static int OnStatement(unsigned type, void* self, void* statement, void* text)
    {
        const char* sql = static_cast<const char*>(text);
        // A trigger's program runs under its statement's deadline.
        if (type != SQLITE_TRACE_STMT || !sql || std::strncmp(sql, "--", 2) == 0)
            return 0;
        auto* watch = static_cast<Watch*>(self);
        watch->rollingBack = std::strncmp(sql, "ROLLBACK", 8) == 0;
        if (sqlite3_get_autocommit(sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement)))) {
            watch->deadline = std::chrono::steady_clock::now() + watch->allowed;
            watch->stopped = false;
        }
        return 0;
    }
};

namespace {

// A connection and the watch over its statements, until a Database takes both.
struct Opened {
    std::unique_ptr<Database::Watch> watch;
    Connection db;
    sqlite3* get() const { return db.get(); }
};

// Gives one step, or a whole transaction, more time than a statement of a run has.
class LongerDeadline {
public:
    LongerDeadline(Database::Watch& watch, std::chrono::milliseconds allowed)
        : watch_(watch), saved_(watch.allowed)
    {
        watch.allowed = allowed;
    }
    ~LongerDeadline() { watch_.allowed = saved_; }
    LongerDeadline(const LongerDeadline&) = delete;
    LongerDeadline& operator=(const LongerDeadline&) = delete;

private:
    Database::Watch& watch_;
    std::chrono::milliseconds saved_;
};

void Exec(sqlite3* db, const char* sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw ErrorOf(db, rc);
}

std::int64_t IntOf(sqlite3* db, const char* sql)
{
    Statement st(db, sql);
    return st.Step() ? st.Int(0) : 0;
}

// A write transaction: begun at once with the write lock (so two copies queue instead of failing
// halfway), rolled back unless committed.
class WriteTransaction {
public:
    explicit WriteTransaction(sqlite3* db) : db_(db) { Exec(db, "BEGIN IMMEDIATE"); }
    ~WriteTransaction()
    {
        if (!done_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit()
    {
        Exec(db_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

// ---- Texts --------------------------------------------------------------------------------------

std::string DamagedText(const std::string& path, const std::string& aside)
{
    return FormatText(
        FormatText(Cp932::Tr("Store", "履歴ファイル %s は Lorvan の履歴として読めませんで"
                                      "した。\r\n\r\nこのファイルは %s として残し、履歴を"
                                      "新しく始めます。"),
                   path),
        aside);
}

// What stands at a name where a regular file belongs.
enum class Entry { None, Regular, Link, Folder, Pipe, Other };

std::string EntryReason(Entry entry)
{
    switch (entry) {
    case Entry::Link:
        return Cp932::Tr("Store", "（シンボリックリンクです）");
    case Entry::Folder:
        return Cp932::Tr("Store", "（フォルダです）");
    case Entry::Pipe:
        return Cp932::Tr("Store", "（名前付きパイプです）");
    default:
        return Cp932::Tr("Store", "（ファイルでもフォルダでもないものです）");
    }
}

std::string NotAFileText(const std::string& path, Entry entry)
{
    return FormatText(Cp932::Tr("Store",
                                "履歴ファイル %s はリンクか、ファイルではないものです。\r\n\r\n"
                                "練習の履歴は読み書きしません。"),
                      path) +
           "\r\n\r\n" + EntryReason(entry);
}

std::string NewerText(const std::string& path)
{
    return FormatText(Cp932::Tr("Store",
                                "履歴ファイル %s は新しい版の Lorvan の履歴です。\r\n\r\nこれまでの"
                                "履歴は読めるかぎり表示しますが、これからの練習は履歴に加わり"
                                "ません。"),
                      path);
}

// A file SQLite keeps beside the history (its log, shared index or journal) that a write would
// follow elsewhere or could not use.
std::string SideFileText(const std::string& path, const std::string& side, bool someoneElses)
{
    const std::string text =
        someoneElses
            ? Cp932::Tr("Store", "履歴ファイル %s の脇のファイル %s は別のユーザーの"
                                 "ものです。\r\n\r\nこれまでの履歴は読めるかぎり表示"
                                 "しますが、これからの練習は履歴に加わりません。")
            : Cp932::Tr("Store", "履歴ファイル %s の脇のファイル %s はリンクか、ファイル"
                                 "ではないものです。\r\n\r\nこれまでの履歴は読める"
                                 "かぎり表示しますが、これからの練習は履歴に加わりません。");
    return FormatText(FormatText(text, path), side);
}

std::string LockedText(const std::string& path)
{
    return FormatText(Cp932::Tr("Store", "履歴ファイル %s は別のプログラムが使用中のため、今は"
                                         "練習を書き足せません。"),
                      path);
}

std::string ReadOnlyText(const std::string& path)
{
    return FormatText(Cp932::Tr("Store",
                                "履歴ファイル %s に書き込めません。\r\n\r\nこれまでの履歴は"
                                "読めるかぎり表示しますが、これからの練習は履歴に加わりません。"),
                      path);
}

std::string DiskFullText(const std::string& path)
{
    return FormatText(Cp932::Tr("Store",
                                "ディスクがいっぱいのため、履歴ファイル %s に練習を書き足せ"
                                "ません。\r\n\r\nこれまでの履歴はそのまま残っています。"),
                      path);
}

std::string ErrorText(const std::string& path, const std::string& cause)
{
    return FormatText(Cp932::Tr("Store", "履歴の保存中のエラー。履歴ファイル %s は前のままです。"),
                      path) +
           "\r\n\r\n" + cause;
}

std::string ErrorText(const std::string& path, const SqlError& e)
{
    return ErrorText(path, Cp932::FromUnicode(QString::fromUtf8(e.message.c_str())));
}

std::string TooSlowText(const std::string& path, std::chrono::milliseconds allowed)
{
    return ErrorText(path, FormatText(Cp932::Tr("Store", "書き込みが %s 秒たっても終わらないため、"
                                                         "止めました。"),
                                      std::to_string((allowed.count() + 999) / 1000)));
}

std::string CannotSetAsideText(const std::string& path)
{
    return FormatText(Cp932::Tr("Store", "ファイル %s を退避できません"), path);
}

// ---- Opening ------------------------------------------------------------------------------------

Entry EntryAt(const std::string& path, uid_t* owner = nullptr)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(TextFile::NativePath(path)).constData(), &st) != 0)
        return errno == ENOENT ? Entry::None : Entry::Other;
    if (owner)
        *owner = st.st_uid;
    if (S_ISREG(st.st_mode))
        return Entry::Regular;
    if (S_ISLNK(st.st_mode))
        return Entry::Link;
    if (S_ISDIR(st.st_mode))
        return Entry::Folder;
    if (S_ISFIFO(st.st_mode))
        return Entry::Pipe;
    return Entry::Other;
}

// The files SQLite keeps beside the history. Its writes follow a link there, and one that belongs
// to another user is one it cannot use or should not: either is a reason not to write.
std::optional<std::string> SideFileText(const std::string& path)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        uid_t owner = 0;
        const Entry entry = EntryAt(path + suffix, &owner);
        if (entry == Entry::None)
            continue;
        if (entry != Entry::Regular)
            return SideFileText(path, path + suffix, false);
        if (owner != ::geteuid())
            return SideFileText(path, path + suffix, true);
    }
    return std::nullopt;
}

// SQLite reports ENOSPC as SQLITE_FULL; a quota or the file-size limit ends a write the same
// way but comes as a failed write, whose reason SQLite does not always keep by the time it
// reports it.
bool IsFullDisk(const SqlError& e)
{
    const int primary = e.code & 0xff;
    if (primary == SQLITE_FULL)
        return true;
    if (primary != SQLITE_IOERR)
        return false;
    return e.systemErrno == ENOSPC || e.systemErrno == EFBIG || e.systemErrno == EDQUOT ||
           (e.code == SQLITE_IOERR_WRITE && e.systemErrno == 0);
}

bool IsReadOnly(const SqlError& e)
{
    const int primary = e.code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_AUTH;
}

bool IsBusy(const SqlError& e)
{
    const int primary = e.code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsDamage(const SqlError& e)
{
    const int primary = e.code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

bool IsStopped(const SqlError& e) { return (e.code & 0xff) == SQLITE_INTERRUPT; }

// A history file may come from anywhere (a copied home, a shared folder): it is opened as SQLite
// advises for a file that may have been made to harm. No trigger or view runs, nothing the
// schema names is trusted, the schema itself cannot be written, no value or statement is
// larger than this program makes, and every statement runs under a deadline.
void Harden(sqlite3* db)
{
    for (const auto& [option, value] :
         {std::pair{SQLITE_DBCONFIG_DEFENSIVE, 1}, std::pair{SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
          std::pair{SQLITE_DBCONFIG_ENABLE_TRIGGER, 0}, std::pair{SQLITE_DBCONFIG_ENABLE_VIEW, 0},
          std::pair{SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
          std::pair{SQLITE_DBCONFIG_DQS_DDL, 0}, std::pair{SQLITE_DBCONFIG_DQS_DML, 0}})
        sqlite3_db_config(db, option, value, nullptr);
    for (const auto& [limit, value] :
         {std::pair{SQLITE_LIMIT_LENGTH, MaxValueBytes}, std::pair{SQLITE_LIMIT_SQL_LENGTH, 100000},
          std::pair{SQLITE_LIMIT_COLUMN, 100}, std::pair{SQLITE_LIMIT_EXPR_DEPTH, 100},
          std::pair{SQLITE_LIMIT_COMPOUND_SELECT, 8}, std::pair{SQLITE_LIMIT_VDBE_OP, 50000},
          std::pair{SQLITE_LIMIT_FUNCTION_ARG, 8}, std::pair{SQLITE_LIMIT_ATTACHED, 0},
          std::pair{SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 100},
          std::pair{SQLITE_LIMIT_VARIABLE_NUMBER, 100}, std::pair{SQLITE_LIMIT_TRIGGER_DEPTH, 1},
          std::pair{SQLITE_LIMIT_WORKER_THREADS, 0}})
        sqlite3_limit(db, limit, value);
}

// immutable: the file is read as it lies, without the shared index a WAL database is otherwise
// read through, which a folder that cannot be written cannot hold.
Opened OpenConnection(const std::string& path, bool writable, bool immutable = false)
{
    sqlite3* raw = nullptr;
    const int flags =
        (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
        SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX | (immutable ? SQLITE_OPEN_URI : 0);
    QByteArray name = QFile::encodeName(TextFile::NativePath(path));
    if (immutable)
        name = "file:" + name.toPercentEncoding("/") + "?immutable=1";
    const int rc = sqlite3_open_v2(name.constData(), &raw, flags, nullptr);
    Opened opened{std::make_unique<Database::Watch>(), Connection(raw)};
    if (rc != SQLITE_OK)
        throw ErrorOf(raw, rc);
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, BusyTimeoutMs);
    Harden(raw);
    opened.watch->Attach(raw);
    // The memory a connection may take: its page cache, and no file mapped into it.
    Exec(raw, ("PRAGMA cache_size=-" + std::to_string(CacheKiB) + ";PRAGMA mmap_size=0").c_str());
    return opened;
}

// What a file at the path holds, read without writing: a database of ours at some version, an
// empty file, or something else.
struct Shape {
    enum Kind { Empty, Ours, Foreign } kind = Empty;
    int version = 0;
};
// One object of a file's schema: its type, name, table and CREATE statement.
using SchemaObject = std::tuple<std::string, std::string, std::string, std::string>;

std::set<SchemaObject> SchemaOf(sqlite3* db)
{
    Statement st(db, "SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_schema");
    std::set<SchemaObject> objects;
    while (st.Step())
        objects.emplace(st.Bytes(0), st.Bytes(1), st.Bytes(2), st.Bytes(3));
    return objects;
}

// Creates the tables of the versions from..to on a file that has the version table.
void CreateTables(sqlite3* db, int from, int to)
{
    const auto& steps = Migrations();
    for (int v = from; v < to; ++v)
        Exec(db, steps[static_cast<size_t>(v)]);
}

// What this program's own statements make of a file at a version: built by running them on a
// database in memory, so that every table or index a new step makes is known by that alone.
std::set<SchemaObject> OwnSchema(int version)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(InMemoryName, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const Connection db(raw);
    Exec(raw, VersionTable);
    CreateTables(raw, 0, version);
    return SchemaOf(raw);
}

// A file of ours holds what this program made and nothing else: no trigger, no view, no table
// or index of its own. A newer program's file may have tables and indexes of its own and may
// have changed ours; it is read, never written, past them.
bool HoldsOnlyOurs(const std::set<SchemaObject>& file, int version)
{
    const std::set<SchemaObject> own = OwnSchema(std::min(version, SchemaVersion));
    const auto statistics = [](const SchemaObject& o) {
        for (const auto& [name, sql] : StatisticsTables())
            if (std::get<0>(o) == "table" && std::get<1>(o) == name && std::get<3>(o) == sql)
                return true;
        return false;
    };
    const auto named = [](const std::set<SchemaObject>& objects, const SchemaObject& o) {
        return std::any_of(objects.begin(), objects.end(), [&](const SchemaObject& other) {
            return std::get<0>(other) == std::get<0>(o) && std::get<1>(other) == std::get<1>(o);
        });
    };
    const bool newer = version > SchemaVersion;
    for (const SchemaObject& o : file) {
        if (own.count(o) || statistics(o))
            continue;
        const std::string& type = std::get<0>(o);
        if (!newer || (type != "table" && type != "index"))
            return false;
    }
    for (const SchemaObject& o : own)
        if (newer ? !named(file, o) : file.count(o) == 0)
            return false;
    return true;
}

Shape ShapeOf(sqlite3* db)
{
    // Reading the schema reads the file's header: a file that is no database fails here.
    const std::int64_t tables = IntOf(db, "SELECT count(*) FROM sqlite_schema");
    const std::int64_t application = IntOf(db, "PRAGMA application_id");
    if (tables == 0 && application == 0)
        return {Shape::Empty, 0};
    if (application != ApplicationId)
        return {Shape::Foreign, 0};
    // A table, not a view that could run anything when read.
    if (IntOf(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'schema_version' AND"
                  " type = 'table'") == 0)
        return {Shape::Foreign, 0};
    Statement st(db, "SELECT version FROM schema_version");
    if (!st.Step())
        return {Shape::Foreign, 0};
    const std::int64_t version = st.Int(0);
    if (version < 0 || version > 1000000 || st.Step())
        return {Shape::Foreign, 0};
    if (!HoldsOnlyOurs(SchemaOf(db), static_cast<int>(version)))
        return {Shape::Foreign, 0};
    return {Shape::Ours, static_cast<int>(version)};
}

// SQLite's own check of the file's structure (the indexes' contents aside).
bool IsWhole(sqlite3* db)
{
    Statement st(db, "PRAGMA quick_check(1)");
    return st.Step() && st.Bytes(0) == "ok";
}

std::string JournalMode(sqlite3* db)
{
    Statement st(db, "PRAGMA journal_mode");
    return st.Step() ? QString::fromStdString(st.Bytes(0)).toUpper().toStdString() : std::string();
}

// The journal the file at the path is to keep: by the file system of its folder.
const char* JournalModeAt(const std::string& path)
{
    const QByteArray folder =
        QFile::encodeName(QFileInfo(TextFile::NativePath(path)).absolutePath());
    struct statfs fs {};
    if (::statfs(folder.constData(), &fs) != 0)
        return "WAL";
    return JournalModeFor(static_cast<std::int64_t>(fs.f_type));
}

// Brings the tables to SchemaVersion in one transaction; a second copy doing the same waits for
// the first and then finds nothing left to do.
void Migrate(sqlite3* db, const char* journal)
{
    // The journal mode is the file's own: set outside a transaction. WAL: a commit writes the
    // log alone, readers are not blocked by the writer, and a killed process leaves the log to
    // be replayed on the next open. On a network file system, a rollback journal.
    Statement(db, (std::string("PRAGMA journal_mode=") + journal).c_str()).Step();
    WriteTransaction t(db);
    Shape shape = ShapeOf(db);
    if (shape.kind == Shape::Foreign)
        throw SqlError{SQLITE_NOTADB, 0, "foreign"};
    if (shape.kind == Shape::Empty) {
        Exec(db, VersionTable);
        Exec(db, "INSERT INTO schema_version VALUES(0);");
        Exec(db, ("PRAGMA application_id=" + std::to_string(ApplicationId)).c_str());
        shape = {Shape::Ours, 0};
    }
    CreateTables(db, shape.version, SchemaVersion);
    if (shape.version < SchemaVersion)
        Statement(db, "UPDATE schema_version SET version = ?")
            .Bind(1, std::int64_t{SchemaVersion})
            .Run();
    t.Commit();
}

// Moves a damaged file and what SQLite keeps beside it out of the way, under one free name.
std::string SetAside(const std::string& path)
{
    const std::string aside = Utils::UnusedAsideName(path);
    if (!QFile::rename(TextFile::NativePath(path), TextFile::NativePath(aside)))
        throw LorvanError(CannotSetAsideText(path));
    // A log or journal left beside the old file must not be replayed into the new one.
    for (const char* suffix : {"-wal", "-journal"})
        if (EntryAt(path + suffix) == Entry::Regular)
            QFile::rename(TextFile::NativePath(path + suffix),
                          TextFile::NativePath(aside + suffix));
    QFile::remove(TextFile::NativePath(path + "-shm"));
    return aside;
}

std::int64_t ModeValue(InputMode mode) { return StoredValueOf(mode); }
// A value that no mode of this program stores (a newer program's mode) is no mode at all.
std::optional<InputMode> ModeFrom(std::int64_t v) { return InputModeStored(v); }

// bindLeading binds the values before the counts' own and says how many it bound.
void InsertCounts(sqlite3* db, const char* keySql, const char* unitSql, const Stats::Table& table,
                  const std::function<int(Statement&)>& bindLeading)
{
    Statement keys(db, keySql);
    Statement units(db, unitSql);
    int first = 1;
    for (const InputMode mode : AllInputModes) {
        for (int k = 0; k < 256; ++k) {
            const Stats::Count& c = table.KeyCount(mode, static_cast<unsigned char>(k));
            if (c.Empty())
                continue;
            first = 1 + (bindLeading ? bindLeading(keys) : 0);
            keys.Bind(first, ModeValue(mode))
                .Bind(first + 1, std::int64_t{k})
                .Bind(first + 2, c.strokes)
                .Bind(first + 3, c.misses)
                .Bind(first + 4, c.timed)
                .Bind(first + 5, c.totalMs)
                .Run();
        }
        for (const auto& [unit, c] : table.Units(mode)) {
            first = 1 + (bindLeading ? bindLeading(units) : 0);
            units.Bind(first, ModeValue(mode))
                .BindBytes(first + 1, unit)
                .Bind(first + 2, c.strokes)
                .Bind(first + 3, c.misses)
                .Bind(first + 4, c.timed)
                .Bind(first + 5, c.totalMs)
                .Run();
        }
    }
}

std::int64_t InsertRun(sqlite3* db, const RunRecord& run, std::optional<InputMode> mode)
{
    Statement st(db, "INSERT INTO runs(utc_ms, offset_sec, quest_title, quest_file, mode,"
                     " type_count, miss_count, elapsed_ms, elapsed_sec, key_layout)"
                     " VALUES(?,?,?,?,?,?,?,?,?,?)");
    st.Bind(1, run.utcMs)
        .Bind(2, std::int64_t{run.offsetSec})
        .BindBytes(3, run.questTitle)
        .BindBytes(4, run.questFile);
    if (mode)
        st.Bind(5, ModeValue(*mode));
    else
        st.BindNull(5);
    st.Bind(6, std::int64_t{run.typeCount}).Bind(7, std::int64_t{run.missCount});
    if (run.elapsedMs >= 0)
        st.Bind(8, run.elapsedMs);
    else
        st.BindNull(8);
    st.Bind(9, std::int64_t{run.elapsedSec}).BindText(10, run.keyLayout);
    st.Run();
    return sqlite3_last_insert_rowid(db);
}

constexpr std::int64_t DayMs = 24 * 3600 * 1000;

// Adds a run's counts to its question's day and to its question's totals.
void AddSummedCounts(sqlite3* db, const RunRecord& run)
{
    static const char* const update = " ON CONFLICT DO UPDATE SET"
                                      " strokes = strokes + excluded.strokes,"
                                      " misses = misses + excluded.misses,"
                                      " timed = timed + excluded.timed,"
                                      " total_ms = total_ms + excluded.total_ms";
    const std::int64_t day = run.utcMs / DayMs;
    InsertCounts(db,
                 (std::string("INSERT INTO day_keys(day, quest_title, mode, key, strokes, misses,"
                              " timed, total_ms) VALUES(?,?,?,?,?,?,?,?)") +
                  update)
                     .c_str(),
                 (std::string("INSERT INTO day_units(day, quest_title, mode, unit, strokes,"
                              " misses, timed, total_ms) VALUES(?,?,?,?,?,?,?,?)") +
                  update)
                     .c_str(),
                 run.keys, [&](Statement& st) {
                     st.Bind(1, day).BindBytes(2, run.questTitle);
                     return 2;
                 });
    InsertCounts(db,
                 (std::string("INSERT INTO total_keys(quest_title, mode, key, strokes, misses,"
                              " timed, total_ms) VALUES(?,?,?,?,?,?,?)") +
                  update)
                     .c_str(),
                 (std::string("INSERT INTO total_units(quest_title, mode, unit, strokes, misses,"
                              " timed, total_ms) VALUES(?,?,?,?,?,?,?)") +
                  update)
                     .c_str(),
                 run.keys, [&](Statement& st) {
                     st.BindBytes(1, run.questTitle);
                     return 1;
                 });
}

void InsertRunCounts(sqlite3* db, std::int64_t id, const Stats::Table& keys)
{
    InsertCounts(db,
                 "INSERT INTO run_keys(run_id, mode, key, strokes, misses, timed, total_ms)"
                 " VALUES(?,?,?,?,?,?,?)",
                 "INSERT INTO run_units(run_id, mode, unit, strokes, misses, timed, total_ms)"
                 " VALUES(?,?,?,?,?,?,?)",
                 keys, [id](Statement& st) {
                     st.Bind(1, id);
                     return 1;
                 });
}

// The WHERE clause of a filter over a table with the columns quest_title and mode, the period
// being on periodColumn, which counts in units of unitMs (the values are bound, in order, from
// the index given; bind returns the next).
struct Where {
    std::string sql;
    std::function<int(Statement&, int)> bind;
};
Where WhereOf(const RunFilter& f, const std::string& periodColumn, std::int64_t unitMs)
{
    std::string sql = " WHERE 1";
    if (f.questTitle)
        sql += " AND quest_title = ?";
    if (f.mode)
        sql += " AND mode = ?";
    if (f.sinceUtcMs)
        sql += " AND " + periodColumn + " >= ?";
    return {sql, [f, unitMs](Statement& st, int i) {
                if (f.questTitle)
                    st.BindBytes(i++, *f.questTitle);
                if (f.mode)
                    st.Bind(i++, ModeValue(*f.mode));
                if (f.sinceUtcMs)
                    st.Bind(i++, *f.sinceUtcMs / unitMs);
                return i;
            }};
}

Stats::Count CountOf(const Statement& st, int first)
{
    Stats::Count c;
    c.strokes = st.Int(first);
    c.misses = st.Int(first + 1);
    c.timed = st.Int(first + 2);
    c.totalMs = st.Int(first + 3);
    return c;
}

std::int64_t NowUtcMs() { return QDateTime::currentMSecsSinceEpoch(); }

// A time of the files before the database (local time) as the history keeps it.
std::pair<std::int64_t, std::int32_t> UtcOf(const QDateTime& local)
{
    return {local.toMSecsSinceEpoch(), local.offsetFromUtc()};
}

} // namespace

// ---- Paths and runs -----------------------------------------------------------------------------

std::string HistoryPath() { return Utils::UserFilePath(".db"); }

std::int64_t RunRecord::SpeedTenths() const { return Utils::SpeedTenths(typeCount, elapsedSec); }
std::int64_t RunRow::SpeedTenths() const { return Utils::SpeedTenths(typeCount, elapsedSec); }

// ---- Database -----------------------------------------------------------------------------------

Database::Database(sqlite3* db, std::unique_ptr<Watch> watch, std::string path, bool writable,
                   Notices& notices)
    : watch_(std::move(watch)), db_(db), path_(std::move(path)), writable_(writable),
      notices_(notices), file_(FileAt(path_))
{
    try {
        schemaCookie_ = IntOf(db_, "PRAGMA schema_version");
    } catch (const SqlError&) {
        // Read again, and checked, at the first write.
    }
    // The checkpoints SQLite would take by itself, taken here instead, so that this connection
    // knows the file as it left it.
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int pages) {
            auto* database = static_cast<Database*>(self);
            database->walPages_ = pages;
            if (!database->deferCheckpoints_ && database->CheckpointDue())
                database->Checkpoint();
            return SQLITE_OK;
        },
        this);
}

Database::~Database()
{
    // The last connection's close copies its log into the file: never into a file someone else
    // has changed since, which may be damaged. SQLite itself leaves a moved or deleted file
    // alone.
    if (writable_ && !Untouched())
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db_);
}

std::optional<Database::FileState> Database::FileAt(const std::string& path)
{
    struct stat st {};
    if (path == InMemoryName ||
        ::lstat(QFile::encodeName(TextFile::NativePath(path)).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileState{std::uint64_t{st.st_dev}, std::uint64_t{st.st_ino}, std::int64_t{st.st_size},
                     std::int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec};
}

void Database::SetStatementDeadline(std::chrono::milliseconds allowed)
{
    watch_->allowed = allowed;
}

void Database::CheckSchemaUnchanged()
{
    if (path_ == InMemoryName)
        return;
    const std::int64_t cookie = IntOf(db_, "PRAGMA schema_version");
    if (cookie == schemaCookie_)
        return;
    const Shape shape = ShapeOf(db_);
    if (shape.kind != Shape::Ours || shape.version != SchemaVersion)
        throw SqlError{SQLITE_CORRUPT, 0, "the tables were changed by another program"};
    schemaCookie_ = cookie;
}

bool Database::CheckpointDue() const { return walPages_ >= CheckpointPages; }

void Database::Checkpoint()
{
    int logPages = 0;
    int copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
    if (rc == SQLITE_OK && copied == logPages)
        walPages_ = 0; // the next commit starts the log again, cut back to WalKeptBytes
    if (rc != SQLITE_OK && IsFullDisk(ErrorOf(db_, rc)))
        truncateLog_ = true;
    // What was copied changed the file: it is now as this connection left it, if still here.
    if (StillAtPath())
        file_ = FileAt(path_);
}

bool Database::StillAtPath() const
{
    if (path_ == InMemoryName)
        return true;
    const std::optional<FileState> now = FileAt(path_);
    return now && file_ && now->device == file_->device && now->inode == file_->inode;
}

bool Database::Untouched() const
{
    if (path_ == InMemoryName)
        return true;
    const std::optional<FileState> now = FileAt(path_);
    return now && file_ && now->device == file_->device && now->inode == file_->inode &&
           now->size == file_->size && now->changedNs == file_->changedNs;
}

bool Database::StillServes(const Sources& sources) const
{
    // One lstat per run: another copy may have set the file aside or written it, or the user
    // deleted it; a new open then finds the file as it is now.
    return path_ == sources.history && Untouched();
}

Utils::Problems Database::WhyNotStored(Utils::Problems failed) const
{
    // A lock that another program keeps is said plainly, once, rather than as the library's
    // "database is locked" after every run.
    if (writable_ && HeldByAnother())
        return {Utils::WarningProblem(
            FormatText(Cp932::Tr("Store", "ほかのプログラムが履歴ファイル %s を使用中です。\r\n\r\n"
                                          "練習は記録ファイルに残っています。履歴には、使えるよう"
                                          "になってから加えます。"),
                       path_))};
    return failed;
}

void Database::Tidy()
{
    if (CheckpointDue())
        Checkpoint();
}

std::unique_ptr<Database> Database::Open(const std::string& path, Access access, Notices& notices,
                                         Utils::Problems& problems)
{
    // A user name that would lead outside the data folder has no history (SQLite would make a
    // temporary database of an empty name); the record log reports the name.
    if (path.empty())
        return nullptr;
    const Entry entry = EntryAt(path);
    if (entry != Entry::None && entry != Entry::Regular) {
        // The same cause at every run and every look at the records: said once.
        if (notices.FirstTime(Notices::NotAFile))
            problems.push_back(Utils::ErrorProblem(NotAFileText(path, entry)));
        return nullptr;
    }
    const auto adopt = [&](Opened opened, bool writable) {
        return std::unique_ptr<Database>(new Database(opened.db.release(), std::move(opened.watch),
                                                      path, writable, notices)); // owned from here
    };
    // immutableOnly: the files beside it are not to be touched, not even read.
    const auto readOnly = [&](bool immutableOnly) -> std::unique_ptr<Database> {
        if (EntryAt(path) != Entry::Regular)
            return nullptr;
        for (const bool immutable : {false, true}) {
            if (immutableOnly && !immutable)
                continue;
            try {
                Opened db = OpenConnection(path, false, immutable);
                const Shape shape = ShapeOf(db.get());
                // A newer program's file is read as far as its tables are known.
                if (shape.kind != Shape::Ours || shape.version < 1)
                    return nullptr;
                return adopt(std::move(db), false);
            } catch (const SqlError& e) {
                // A WAL database in a folder that cannot be written: read as it lies.
                if (!IsReadOnly(e))
                    return nullptr;
            }
        }
        return nullptr;
    };
    const std::optional<std::string> sideFiles = SideFileText(path);
    if (access == Access::ReadOnly)
        return readOnly(sideFiles.has_value());
    if (sideFiles) {
        if (notices.FirstTime(Notices::SideFiles))
            problems.push_back(Utils::WarningProblem(*sideFiles));
        return readOnly(true);
    }
    const auto toldReadOnly = [&] {
        if (notices.FirstTime(Notices::ReadOnly))
            problems.push_back(Utils::WarningProblem(ReadOnlyText(path)));
    };
    const char* journal = JournalModeAt(path);
    // Two copies opening a new file at once: the one that turns it to WAL needs the whole file
    // and is told "locked" at once instead of after the busy timeout; it tries again.
    const auto busyDeadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(OpenBusyMs);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            Opened db = OpenConnection(path, true);
            if (sqlite3_db_readonly(db.get(), "main") == 1) {
                toldReadOnly();
                return readOnly(false);
            }
            Statement(db.get(), "PRAGMA foreign_keys=ON").Step();
            // Read without a write lock: a current file is used as it is, even while another
            // program holds it.
            const Shape shape = ShapeOf(db.get());
            // Checked before anything is written: a foreign file is set aside as it was found.
            if (shape.kind == Shape::Foreign)
                throw SqlError{SQLITE_NOTADB, 0, "foreign"};
            // A file of a newer program is read, never changed.
            if (shape.kind == Shape::Ours && shape.version > SchemaVersion) {
                if (notices.FirstTime(Notices::Newer))
                    problems.push_back(Utils::WarningProblem(NewerText(path)));
                return readOnly(false);
            }
            if (shape.kind != Shape::Ours || shape.version != SchemaVersion ||
                JournalMode(db.get()) != journal) {
                const LongerDeadline longer(*db.watch, LongDeadline);
                // Damage that only a write would meet is found before the first write, so that
                // a damaged file is set aside as it was found.
                if (shape.kind == Shape::Ours && !IsWhole(db.get()))
                    throw SqlError{SQLITE_CORRUPT, 0, "quick_check"};
                Migrate(db.get(), journal);
            }
            // WAL with NORMAL: a commit is safe from a killed process at once and reaches the
            // disk at the next checkpoint; the record log keeps each run regardless. A rollback
            // journal needs FULL for the same.
            Exec(db.get(), (std::string("PRAGMA synchronous=") +
                            (std::strcmp(journal, "WAL") == 0 ? "NORMAL" : "FULL") +
                            ";PRAGMA journal_size_limit=" + std::to_string(WalKeptBytes))
                               .c_str());
            return adopt(std::move(db), true);
        } catch (const SqlError& e) {
            if (IsBusy(e) && std::chrono::steady_clock::now() < busyDeadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                --attempt; // waiting is no attempt
                continue;
            }
            if (IsBusy(e)) {
                if (notices.FirstTime(Notices::Locked))
                    problems.push_back(Utils::WarningProblem(LockedText(path)));
                return nullptr;
            }
            if (IsStopped(e)) {
                if (notices.FirstTime(Notices::TooSlow))
                    problems.push_back(
                        Utils::ErrorProblem(TooSlowText(path, DefaultStatementDeadline)));
                return nullptr;
            }
            if (IsDamage(e) && attempt == 0 && EntryAt(path) == Entry::Regular) {
                try {
                    const std::string aside = SetAside(path);
                    problems.push_back(Utils::WarningProblem(DamagedText(path, aside)));
                } catch (const LorvanError& error) {
                    problems.push_back(Utils::ErrorProblem(error.what()));
                    return nullptr;
                }
                continue;
            }
            if (IsReadOnly(e)) {
                toldReadOnly();
                return readOnly(false);
            }
            if (IsFullDisk(e)) {
                if (notices.FirstTime(Notices::DiskFull))
                    problems.push_back(Utils::WarningProblem(DiskFullText(path)));
                return readOnly(false);
            }
            problems.push_back(Utils::ErrorProblem(ErrorText(path, e)));
            return nullptr;
        }
    }
    return nullptr;
}

std::unique_ptr<Database> Database::InMemory(Notices& notices)
{
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(InMemoryName, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    Opened db{std::make_unique<Watch>(), Connection(raw)};
    if (rc != SQLITE_OK)
        return nullptr;
    Harden(raw);
    db.watch->Attach(raw);
    try {
        const LongerDeadline longer(*db.watch, LongDeadline);
        Migrate(raw, "MEMORY");
    } catch (const SqlError&) {
        return nullptr;
    }
    return std::unique_ptr<Database>(
        new Database(db.db.release(), std::move(db.watch), InMemoryName, true, notices));
}

Utils::Problems Database::WriteFailed(int code, int systemErrno, const std::string& message)
{
    const SqlError e{code, systemErrno, message};
    lastWriteStored_ = false;
    lastFailure_.reset();
    const auto once = [&](Notices::Kind kind, Utils::Problem problem) -> Utils::Problems {
        lastFailure_ = kind;
        if (notices_.FirstTime(kind))
            return {std::move(problem)};
        return {};
    };
    if (IsDamage(e))
        stale_ = true;
    if (IsStopped(e))
        return once(Notices::TooSlow, Utils::ErrorProblem(TooSlowText(path_, watch_->allowed)));
    if (IsFullDisk(e)) {
        truncateLog_ = true;
        return once(Notices::DiskFull, Utils::WarningProblem(DiskFullText(path_)));
    }
    if (IsReadOnly(e)) {
        writable_ = false;
        return once(Notices::ReadOnly, Utils::WarningProblem(ReadOnlyText(path_)));
    }
    if (IsBusy(e))
        return once(Notices::Locked, Utils::WarningProblem(LockedText(path_)));
    return {Utils::ErrorProblem(ErrorText(path_, e))};
}

void Database::GiveBackLogSpace()
{
    if (!truncateLog_)
        return;
    // Copies the log into the file and cuts it to nothing; without the space to copy it, the
    // log stays as it is, and this is tried again before the next write.
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
        SQLITE_OK) {
        truncateLog_ = false;
        walPages_ = 0;
        if (StillAtPath())
            file_ = FileAt(path_);
    }
}

namespace {

// A run of the record log alone, carried over while this run was on its way from the log to
// here (by another copy's open, or this one's): it is this run, now stored with its keystrokes.
void RemoveCarriedCopy(sqlite3* db, const RunRecord& run)
{
    const std::int64_t second = (run.utcMs >= 0 ? run.utcMs : run.utcMs - 999) / 1000 * 1000;
    Statement(db, "DELETE FROM runs WHERE id = (SELECT id FROM runs WHERE utc_ms >= ? AND"
                  " utc_ms < ? AND mode IS NULL AND elapsed_ms IS NULL AND quest_title = ? AND"
                  " type_count = ? AND miss_count = ? AND elapsed_sec = ? LIMIT 1)")
        .Bind(1, second)
        .Bind(2, second + 1000)
        .BindBytes(3, run.questTitle)
        .Bind(4, std::int64_t{run.typeCount})
        .Bind(5, std::int64_t{run.missCount})
        .Bind(6, std::int64_t{run.elapsedSec})
        .Run();
}

// A record of the log as a run without keystrokes; nothing for a record without a time.
std::optional<RunRecord> RunOfRecord(const Utils::RecordEntry& e)
{
    if (!e.readable || !e.when)
        return std::nullopt;
    RunRecord run;
    std::tie(run.utcMs, run.offsetSec) = UtcOf(*e.when);
    run.questTitle = e.questTitle;
    run.typeCount = e.typeCount;
    run.missCount = e.missCount;
    run.elapsedSec = e.elapsedSec;
    run.elapsedMs = -1;
    return run;
}

} // namespace

Utils::Problems Database::AddRun(const RunRecord& run)
{
    lastWriteStored_ = false;
    if (!writable_)
        return {};
    try {
        GiveBackLogSpace();
        WriteTransaction t(db_);
        CheckSchemaUnchanged();
        RemoveCarriedCopy(db_, run);
        InsertRunCounts(db_, InsertRun(db_, run, run.mode), run.keys);
        AddSummedCounts(db_, run);
        // Under the write lock, at the last moment: a run committed to a file that was set aside
        // or deleted while this connection stayed open would be lost to the history.
        if (!StillAtPath()) {
            stale_ = true;
            return {Utils::ErrorProblem(ErrorText(path_, {SQLITE_ERROR, 0, MovedMessage}))};
        }
        t.Commit();
    } catch (const SqlError& e) {
        return WriteFailed(e.code, e.systemErrno, e.message);
    }
    lastWriteStored_ = true;
    lastFailure_.reset();
    return {};
}

std::vector<RunRow> Database::Runs(const RunFilter& filter) const
{
    return Reading(path_, [&] {
        const Where where = WhereOf(filter, "utc_ms", 1);
        Statement st(db_, std::string("SELECT ") + RunRowColumns + " FROM runs r" + where.sql +
                              " ORDER BY utc_ms, id");
        where.bind(st, 1);
        std::vector<RunRow> rows;
        while (st.Step())
            rows.push_back(RunRowOf(st));
        return rows;
    });
}

std::int64_t Database::RunCount() const
{
    return Reading(path_, [&] { return IntOf(db_, "SELECT count(*) FROM runs"); });
}

Stats::Table Database::KeyTotals(const RunFilter& filter) const
{
    return Reading(path_, [&] {
        Stats::Table table;
        // Summed from the questions' days: a period begins at the start of its first day (UTC).
        const Where where = WhereOf(filter, "day", DayMs);
        // Counts of no particular run belong to every mode's whole history, not to a question or
        // a period.
        const bool withCarried = !filter.questTitle && !filter.sinceUtcMs;
        const auto sum = [&](const std::string& days, const std::string& name,
                             const std::string& carried,
                             const std::function<void(InputMode, const Statement&)>& set) {
            std::string rows = "SELECT mode, " + name +
                               " AS name, strokes AS s, misses AS m, timed AS t, total_ms AS ms"
                               " FROM " +
                               days + where.sql;
            if (withCarried)
                rows += " UNION ALL SELECT mode, " + name +
                        ", strokes, misses, timed, total_ms FROM " + carried +
                        (filter.mode ? " WHERE mode = ?" : "");
            const std::string sql = "SELECT mode, name, sum(s), sum(m), sum(t), sum(ms) FROM (" +
                                    rows + ") GROUP BY mode, name";
            Statement st(db_, sql.c_str());
            int i = where.bind(st, 1);
            if (withCarried && filter.mode)
                st.Bind(i++, ModeValue(*filter.mode));
            while (st.Step())
                if (const auto mode = ModeFrom(st.Int(0)))
                    set(*mode, st);
        };
        const bool byDay = filter.sinceUtcMs.has_value();
        sum(byDay ? "day_keys" : "total_keys", "key", "carried_keys",
            [&](InputMode mode, const Statement& st) {
                const std::int64_t key = st.Int(1);
                if (key >= 0 && key < 256)
                    table.SetKey(mode, static_cast<unsigned char>(key), CountOf(st, 2));
            });
        sum(byDay ? "day_units" : "total_units", "unit", "carried_units",
            [&](InputMode mode, const Statement& st) {
                table.SetUnit(mode, st.Bytes(1), CountOf(st, 2));
            });
        return table;
    });
}

std::vector<std::string> Database::QuestTitles() const
{
    return Reading(path_, [&] {
        Statement st(db_, "SELECT quest_title FROM runs GROUP BY quest_title ORDER BY min(id)");
        std::vector<std::string> titles;
        while (st.Step())
            titles.push_back(st.Bytes(0));
        return titles;
    });
}

// ---- The history before the database ------------------------------------------------------------

bool Database::Imported() const
{
    return Reading(
        path_, [&] { return IntOf(db_, "SELECT count(*) FROM imports WHERE what = 'files'") > 0; });
}

Utils::Problems Database::Import(const Stats::Table& stats,
                                 const std::vector<Utils::RecordEntry>& log)
{
    if (!writable_)
        return {};
    try {
        const LongerDeadline longer(*watch_, LongDeadline);
        WriteTransaction t(db_);
        CheckSchemaUnchanged();
        // A second copy may have done it while this one waited for the lock.
        if (IntOf(db_, "SELECT count(*) FROM imports WHERE what = 'files'") > 0)
            return {};
        InsertCounts(db_,
                     "INSERT INTO carried_keys(mode, key, strokes, misses, timed, total_ms)"
                     " VALUES(?,?,?,?,?,?)",
                     "INSERT INTO carried_units(mode, unit, strokes, misses, timed, total_ms)"
                     " VALUES(?,?,?,?,?,?)",
                     stats, nullptr);
        // The statistics know each run's input mode; the record log knows every run and its
        // whole title. Both list their runs oldest first, so a run in both is found in order:
        // the next run of the statistics with the same question and counts.
        std::vector<bool> matched(stats.Runs().size(), false);
        std::vector<std::pair<RunRecord, std::optional<InputMode>>> runs;
        size_t next = 0;
        for (const Utils::RecordEntry& e : log) {
            // A record whose time cannot be read has no place in a history by date.
            std::optional<RunRecord> record = RunOfRecord(e);
            if (!record)
                continue;
            RunRecord run = std::move(*record);
            std::optional<InputMode> mode;
            for (size_t i = next; i < stats.Runs().size(); ++i) {
                const Stats::RunTotals& s = stats.Runs()[i];
                if (s.questTitle != Stats::KeptTitle(e.questTitle) || s.typeCount != e.typeCount ||
                    s.missCount != e.missCount || s.elapsedSec != e.elapsedSec)
                    continue;
                matched[i] = true;
                mode = s.mode;
                next = i + 1;
                break;
            }
            runs.emplace_back(std::move(run), mode);
        }
        for (size_t i = 0; i < stats.Runs().size(); ++i) {
            if (matched[i])
                continue;
            const Stats::RunTotals& s = stats.Runs()[i];
            const QDateTime when =
                QDateTime::fromString(QString::fromLatin1(s.when.c_str()), Qt::ISODate);
            RunRecord run;
            std::tie(run.utcMs, run.offsetSec) = UtcOf(when);
            run.questTitle = s.questTitle;
            run.typeCount = s.typeCount;
            run.missCount = s.missCount;
            run.elapsedSec = s.elapsedSec;
            run.elapsedMs = -1;
            runs.emplace_back(std::move(run), s.mode);
        }
        std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
            return a.first.utcMs < b.first.utcMs;
        });
        for (const auto& [run, mode] : runs)
            InsertRun(db_, run, mode);
        Statement(db_, "INSERT INTO imports(what, utc_ms) VALUES('files', ?)")
            .Bind(1, NowUtcMs())
            .Run();
        t.Commit();
    } catch (const SqlError& e) {
        return WriteFailed(e.code, e.systemErrno, e.message);
    }
    return {};
}

namespace {

// The start of the second a time falls in: the record log keeps whole seconds.
std::int64_t SecondOf(std::int64_t utcMs)
{
    return (utcMs >= 0 ? utcMs : utcMs - 999) / 1000 * 1000;
}

// The history holds the run of a record: a run of the same second, question and counts.
bool HoldsRun(sqlite3* db, const RunRecord& run)
{
    Statement st(db, "SELECT count(*) FROM runs WHERE utc_ms >= ? AND utc_ms < ? AND"
                     " quest_title = ? AND type_count = ? AND miss_count = ? AND elapsed_sec = ?");
    st.Bind(1, SecondOf(run.utcMs))
        .Bind(2, SecondOf(run.utcMs) + 1000)
        .BindBytes(3, run.questTitle)
        .Bind(4, std::int64_t{run.typeCount})
        .Bind(5, std::int64_t{run.missCount})
        .Bind(6, std::int64_t{run.elapsedSec});
    return st.Step() && st.Int(0) > 0;
}

// The records of the log from the second of the history's newest run on.
std::vector<RunRecord> RecordsSinceNewest(sqlite3* db, const std::vector<Utils::RecordEntry>& log)
{
    Statement newest(db, "SELECT max(utc_ms) FROM runs");
    const bool any = newest.Step() && !newest.IsNull(0);
    const std::int64_t since = any ? SecondOf(newest.Int(0)) : 0;
    std::vector<RunRecord> runs;
    for (const Utils::RecordEntry& e : log) {
        std::optional<RunRecord> run = RunOfRecord(e);
        if (run && (!any || run->utcMs >= since))
            runs.push_back(std::move(*run));
    }
    return runs;
}

} // namespace

Utils::Problems Database::CarryOver(const std::vector<Utils::RecordEntry>& log)
{
    if (!writable_)
        return {};
    try {
        // Looked at without the write lock first: there is seldom anything to carry.
        const std::vector<RunRecord> candidates = RecordsSinceNewest(db_, log);
        if (std::all_of(candidates.begin(), candidates.end(),
                        [&](const RunRecord& run) { return HoldsRun(db_, run); }))
            return {};
        const LongerDeadline longer(*watch_, LongDeadline);
        WriteTransaction t(db_);
        CheckSchemaUnchanged();
        // Again under the lock, one by one: another copy may have stored some meanwhile, and
        // the log may hold one record twice.
        for (const RunRecord& run : RecordsSinceNewest(db_, log))
            if (!HoldsRun(db_, run))
                InsertRun(db_, run, std::nullopt);
        t.Commit();
    } catch (const SqlError& e) {
        // Held by another program, or too slow: tried again at the next open.
        if (IsBusy(e) || IsStopped(e))
            return {};
        return WriteFailed(e.code, e.systemErrno, e.message);
    }
    return {};
}

// ---- The user's history -----------------------------------------------------------------------

namespace {

// The record log without the record just appended for the run about to be stored.
std::optional<std::vector<Utils::RecordEntry>> ReadLog(const Sources& sources,
                                                       const std::string& exceptRecordLine)
{
    std::vector<Utils::RecordEntry> log;
    try {
        if (TextFile::FileExists(sources.recordLog))
            log = Utils::ReadRecordLog(TextFile::ReadLines(sources.recordLog));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!exceptRecordLine.empty() && !log.empty() && log.back().line == exceptRecordLine)
        log.pop_back();
    return log;
}

// Carries the files over; a file that cannot be read now is tried again at the next use rather
// than left out for good.
Utils::Problems ImportFiles(Database& db, const Sources& sources,
                            const std::string& exceptRecordLine)
{
    Stats::Table stats;
    try {
        // A damaged statistics file has nothing to give; it stays where it is.
        if (Stats::Load(sources.stats, stats) == Stats::LoadResult::Damaged)
            stats = Stats::Table();
    } catch (const std::exception&) {
        return {};
    }
    const std::optional<std::vector<Utils::RecordEntry>> log = ReadLog(sources, exceptRecordLine);
    if (!log)
        return {};
    return db.Import(stats, *log);
}

// The log's runs that did not reach the history; a log that cannot be read now is looked at
// again at the next open.
Utils::Problems CarryOverLog(Database& db, const Sources& sources,
                             const std::string& exceptRecordLine)
{
    const std::optional<std::vector<Utils::RecordEntry>> log = ReadLog(sources, exceptRecordLine);
    if (!log)
        return {};
    return db.CarryOver(*log);
}

} // namespace

std::unique_ptr<Database> OpenUserHistory(const Sources& sources, Database::Access access,
                                          Notices& notices, Utils::Problems& problems,
                                          const std::string& exceptRecordLine)
{
    std::unique_ptr<Database> db = Database::Open(sources.history, access, notices, problems);
    try {
        if (db && db->Writable()) {
            const Utils::Problems imported = db->Imported()
                                                 ? CarryOverLog(*db, sources, exceptRecordLine)
                                                 : ImportFiles(*db, sources, exceptRecordLine);
            problems.insert(problems.end(), imported.begin(), imported.end());
        }
    } catch (const LorvanError& e) {
        problems.push_back(Utils::ErrorProblem(e.what()));
        return nullptr;
    }
    return db;
}

bool IsNetworkFileSystem(std::int64_t statfsType)
{
    // The f_type values of linux/magic.h and the file systems' own sources; a FUSE file system
    // (sshfs and the like) is taken as remote, as it may well be.
    static constexpr std::int64_t remote[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x564C,     // NCP
        0x73757245, // Coda
        0x5346414F, // AFS
        0x6B414653, // kAFS
        0x01021997, // 9P
        0x00C36400, // Ceph
        0x0BD00BD0, // Lustre
        0x47504653, // GPFS
        0x65735546, // FUSE
        0x01161970, // GFS2
        0x7461636F, // OCFS2
    };
    const std::int64_t type = statfsType & 0xFFFFFFFF; // f_type is signed on some systems
    return std::find(std::begin(remote), std::end(remote), type) != std::end(remote);
}

const char* JournalModeFor(std::int64_t statfsType)
{
    return IsNetworkFileSystem(statfsType) ? "DELETE" : "WAL";
}

Database::Access ReaderAccess()
{
    return Utils::RecordSave && !Utils::CdrMode ? Database::Access::ReadWrite
                                                : Database::Access::ReadOnly;
}

std::unique_ptr<Database> OpenHistoryToShow(const Sources& sources, Database::Access access,
                                            Notices& notices, Utils::Problems& problems)
{
    std::unique_ptr<Database> db = OpenUserHistory(sources, access, notices, problems);
    try {
        if (db && db->Imported())
            return db;
    } catch (const LorvanError& e) {
        problems.push_back(Utils::ErrorProblem(e.what()));
    }
    std::unique_ptr<Database> memory = Database::InMemory(notices);
    if (memory) {
        const Utils::Problems imported = ImportFiles(*memory, sources, {});
        problems.insert(problems.end(), imported.begin(), imported.end());
    }
    return memory;
}

// ---- The course ---------------------------------------------------------------------------------

Utils::Problems Database::RecordLesson(const LessonResult& result)
{
    lastWriteStored_ = false;
    if (!writable_)
        return {};
    try {
        GiveBackLogSpace();
        WriteTransaction t(db_);
        CheckSchemaUnchanged();
        Statement(db_, "INSERT INTO course_progress(track, lesson_id, passed, speed_tenths,"
                       " accuracy, utc_ms) VALUES(?,?,?,?,?,?)")
            .BindText(1, result.track)
            .BindText(2, result.lessonId)
            .Bind(3, std::int64_t{result.passed ? 1 : 0})
            .Bind(4, result.speedTenths)
            .Bind(5, result.accuracyPercent)
            .Bind(6, result.utcMs != 0 ? result.utcMs : NowUtcMs())
            .Run();
        t.Commit();
    } catch (const SqlError& e) {
        return WriteFailed(e.code, e.systemErrno, e.message);
    }
    lastWriteStored_ = true;
    lastFailure_.reset();
    return {};
}

std::set<std::string> Database::PassedLessons(const std::string& track) const
{
    return Reading(path_, [&] {
        Statement st(db_,
                     "SELECT DISTINCT lesson_id FROM course_progress WHERE track = ? AND passed");
        st.BindText(1, track);
        std::set<std::string> lessons;
        while (st.Step())
            lessons.insert(st.Bytes(0));
        return lessons;
    });
}

std::optional<LessonBest> Database::BestResult(const std::string& track,
                                               const std::string& lessonId) const
{
    return Reading(path_, [&]() -> std::optional<LessonBest> {
        Statement st(db_,
                     "SELECT max(passed), max(speed_tenths), max(accuracy), max(utc_ms), count(*)"
                     " FROM course_progress WHERE track = ? AND lesson_id = ?");
        st.BindText(1, track).BindText(2, lessonId);
        if (!st.Step() || st.Int(4) == 0)
            return std::nullopt;
        LessonBest best;
        best.passed = st.Int(0) != 0;
        best.speedTenths = st.Int(1);
        best.accuracyPercent = st.Real(2);
        best.lastUtcMs = st.Int(3);
        return best;
    });
}

} // namespace History
