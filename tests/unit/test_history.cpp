// The history database: its tables and their migration, safe opening (damaged and foreign files,
// links, read-only folders, a full disk), the carrying over of the files before it, two writers,
// the course's results, and the readers giving what the statistics file gave.
#include "Processes.h"
#include "TestSupport.h"

#include "core/WeakDrill.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "store/History.h"
#include "store/Records.h"
#include "store/RunStore.h"
#include "store/StatsFile.h"
#include "store/Utils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Utils;
using History::Database;
using Access = History::Database::Access;

namespace {

// A connection of the test's own, to look at or shape a file as another program would.
struct RawDb {
    // sqlite3_open creates a file that is not there, so a test can use this connection to build a
    // database before the program has opened the path.
    explicit RawDb(const std::string& path)
    {
        sqlite3_open(QFile::encodeName(Q(path)).constData(), &db);
    }
    // SQLite usually hands out a handle even when the open fails, and closing a null handle does
    // nothing, so the close needs no check. Tests that go on to open the path through the program
    // rely on this close having happened, hence the short scopes and the temporaries.
    ~RawDb() { sqlite3_close(db); }
    // A copy would hold the same handle, and the second destructor would close it again.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    // Runs one or more statements separated by semicolons. ASSERT_EQ returns from the function it
    // stands in, so this must be void, and a failed statement ends Exec while the calling test
    // goes on, marked as failed.
    void Exec(const std::string& sql) const
    {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
    }
    // Gives the first column of the first row as text. An invalid statement, a result without rows
    // and a NULL all come back as an empty string, so a test that expects some text fails on each
    // of them.
    std::string Text(const std::string& sql) const
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        std::string text;
        if (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // Finalizing a null statement does nothing, so this also covers a statement that could not
        // be prepared.
        sqlite3_finalize(st);
        return text;
    }
    sqlite3* db = nullptr;
};

// Builds one judged keystroke. A hit is not passed in but follows from the two keys being equal,
// so a miss is made by giving a different pressed key.
JudgedKey Key(const std::string& expected, const std::string& pressed, const std::string& unit,
              std::int64_t ms, InputMode mode = InputMode::Romaji)
{
    JudgedKey k;
    k.expected = expected;
    k.pressed = pressed;
    k.hit = expected == pressed;
    k.unit = unit;
    k.mode = mode;
    k.msSincePrevious = ms;
    return k;
}

// The record always carries three keystrokes, whatever typeCount says: k hit with no time, a
// missed with s after 300 ms, then a hit after 250 ms. The tests count on this: each stored run
// adds two strokes and one miss to the key a, and three strokes to the unit.
History::RunRecord MakeRun(const std::string& title, std::int64_t utcMs, std::int32_t typeCount,
                           std::int32_t elapsedSec, InputMode mode = InputMode::Romaji)
{
    History::RunRecord run;
    run.utcMs = utcMs;
    // Nine hours east of UTC, in seconds: 32400.
    run.offsetSec = 9 * 3600;
    run.questTitle = title;
    run.mode = mode;
    run.typeCount = typeCount;
    run.missCount = 1;
    run.elapsedSec = elapsedSec;
    // Whole seconds are scaled up, so both elapsed fields agree here. Runs that come through the
    // recorder differ in this: their milliseconds are the sum of the key times.
    run.elapsedMs = elapsedSec * 1000;
    run.keyLayout = "JIS";
    run.keys.AddKey(Key("k", "k", S("か"), 0, mode));
    run.keys.AddKey(Key("a", "s", S("か"), 300, mode));
    run.keys.AddKey(Key("a", "a", S("か"), 250, mode));
    return run;
}

// Members are initialised in the order they are declared, and the order matters: the temporary
// folder has to be in place before HistoryPath is asked for a path inside it. Notices and problems
// live as long as the test, so several opens share them. That is how the tests can see that a
// message is given once and not at each open.
class HistoryTest : public ::testing::Test {
protected:
    std::unique_ptr<Database> Open(Access access = Access::ReadWrite)
    {
        return Database::Open(path, access, notices, problems);
    }
    // Turns the collected problems into readable text, so that a failed open prints its cause in
    // the test's output.
    std::vector<std::string> ProblemTexts() const
    {
        std::vector<std::string> texts;
        for (const Problem& p : problems)
            texts.push_back(U8(p.text));
        return texts;
    }
    TempProgramFolder folder;
    std::string path = History::HistoryPath();
    History::Notices notices;
    Problems problems;
};

} // namespace

TEST_F(HistoryTest, LiesBesideTheRecordLogNamedAfterIt)
{
    EXPECT_EQ(path, folder.File("Lorvan.db"));
}

TEST_F(HistoryTest, ANewFileHasTheTablesAndKeepsARunWithItsKeystrokes)
{
    {
        // The scope closes the database before the raw connection looks at it, and the later open
        // has to read the run back from the file.
        auto db = Open();
        ASSERT_TRUE(db) << ::testing::PrintToString(ProblemTexts());
        EXPECT_TRUE(db->Writable());
        EXPECT_TRUE(db->AddRun(MakeRun(S("問題"), 1000, 120, 60)).empty());
    }
    RawDb raw(path);
    EXPECT_EQ(raw.Text("SELECT version FROM schema_version"),
              std::to_string(History::SchemaVersion));
    // WAL mode is stored in the file itself, so another connection sees it without having set it.
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");

    auto db = Open();
    const auto runs = db->Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].questTitle, S("問題"));
    EXPECT_EQ(runs[0].mode, InputMode::Romaji);
    EXPECT_EQ(runs[0].utcMs, 1000);
    EXPECT_EQ(runs[0].offsetSec, 9 * 3600);
    EXPECT_EQ(runs[0].elapsedMs, 60000);
    // 120 keys in 60000 ms are 120 a minute, which is 1200 in tenths.
    EXPECT_EQ(runs[0].SpeedTenths(), 1200);
    const Stats::Table keys = db->KeyTotals();
    // Both strokes on a are counted, the miss and the hit, but the time is the hit's 250 ms alone;
    // the 300 ms of the miss are left out.
    EXPECT_EQ(keys.KeyCount(InputMode::Romaji, 'a').strokes, 2);
    EXPECT_EQ(keys.KeyCount(InputMode::Romaji, 'a').misses, 1);
    EXPECT_EQ(keys.KeyCount(InputMode::Romaji, 'a').totalMs, 250);
    EXPECT_EQ(keys.Units(InputMode::Romaji).at(S("か")).strokes, 3);
}

// A file of the first version (before the course and the speed indexes) gains the course's table
// and the indexes, and keeps its runs.
TEST_F(HistoryTest, AnOlderFileIsBroughtUpToDateAndKeepsItsRuns)
{
    {
        auto db = Open();
        ASSERT_TRUE(db->AddRun(MakeRun("Q", 5, 10, 10)).empty());
    }
    {
        RawDb raw(path);
        raw.Exec("DROP TABLE course_progress; DROP INDEX runs_by_ms_speed;"
                 " DROP INDEX runs_by_sec_speed; UPDATE schema_version SET version = 1;");
    }
    auto db = Open();
    ASSERT_TRUE(db);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(db->RunCount(), 1);
    EXPECT_TRUE(db->RecordLesson({"home", "1", true, 1500, 97.5, 77}).empty());
    EXPECT_EQ(db->PassedLessons("home"), std::set<std::string>{"1"});
    db.reset();
    EXPECT_EQ(RawDb(path).Text("SELECT version FROM schema_version"),
              std::to_string(History::SchemaVersion));
    EXPECT_EQ(RawDb(path).Text("SELECT group_concat(name) FROM (SELECT name FROM sqlite_schema"
                               " WHERE name LIKE 'runs_by_%_speed' ORDER BY name)"),
              "runs_by_ms_speed,runs_by_sec_speed");
}

// A file of the second version gains the indexes that find a question's fastest runs, and the
// note after the next run is set against the runs it held.
TEST_F(HistoryTest, AFileOfTheSecondVersionGainsTheSpeedIndexes)
{
    RecordSave = true;
    {
        auto db = Open();
        ASSERT_TRUE(db->AddRun(MakeRun("Q", 5, 300, 60)).empty());
        ASSERT_TRUE(db->AddRun(MakeRun("Q", 6, 120, 60)).empty());
    }
    RawDb(path).Exec("DROP INDEX runs_by_ms_speed; DROP INDEX runs_by_sec_speed;"
                     " UPDATE schema_version SET version = 2;");
    RunStore store;
    const RunStore::Saved saved =
        store.SaveHistory(MakeRun("Q", 7, 180, 60), History::UserSources(), {});
    ASSERT_TRUE(saved.problems.empty());
    ASSERT_TRUE(saved.outcome);
    EXPECT_EQ(saved.outcome->changeTenths, 600); // against the latest: 1800 - 1200
    EXPECT_FALSE(saved.outcome->best);           // the first run's 3000 is faster
    store.CloseHistory();
    RawDb raw(path);
    EXPECT_EQ(raw.Text("SELECT version FROM schema_version"), "3");
    EXPECT_EQ(raw.Text("SELECT count(*) FROM sqlite_schema WHERE name LIKE 'runs_by_%_speed'"), "2");
    EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
}

// The best of a lesson is put together field by field and need not be one attempt. Lesson 1 of
// home has a failed try with speed 900 and accuracy 99.0, then a passed one with 1500 and 96.0.
// The result is passed, 1500 and 99.0, with the time of the later try, 20.
TEST_F(HistoryTest, TheCourseKeepsPassedLessonsAndTheBestOfEveryAttempt)
{
    auto db = Open();
    ASSERT_TRUE(db->RecordLesson({"home", "1", false, 900, 99.0, 10}).empty());
    ASSERT_TRUE(db->RecordLesson({"home", "1", true, 1500, 96.0, 20}).empty());
    ASSERT_TRUE(db->RecordLesson({"home", "2", false, 700, 80.0, 30}).empty());
    // The same lesson name in another course. Its lower figures and later time must not show up in
    // the result for home, so course and lesson together make the key.
    ASSERT_TRUE(db->RecordLesson({"top", "1", true, 700, 80.0, 40}).empty());
    EXPECT_EQ(db->PassedLessons("home"), std::set<std::string>{"1"});
    const auto best = db->BestResult("home", "1");
    ASSERT_TRUE(best);
    EXPECT_TRUE(best->passed);
    EXPECT_EQ(best->speedTenths, 1500);
    EXPECT_DOUBLE_EQ(best->accuracyPercent, 99.0);
    EXPECT_EQ(best->lastUtcMs, 20);
    // A lesson without an attempt gives no result, which differs from one that was tried and
    // failed.
    EXPECT_FALSE(db->BestResult("home", "3"));
}

// ---- Files that are not a history of this program
// -------------------------------------------------

struct ForeignCase {
    // The name becomes part of the test's name, so it may hold only letters, digits and
    // underscores. The function puts the unwanted file at the given path before the history is
    // opened.
    const char* name;
    std::function<void(const std::string& path)> make;
};

class HistoryForeignTest : public HistoryTest, public ::testing::WithParamInterface<ForeignCase> {};

// A regular file that cannot be read as a history is renamed with .bad added, and an empty,
// writable history takes its place. The user gets a warning and not an error, since practice goes
// on being stored.
TEST_P(HistoryForeignTest, IsSetAsideWithAWarningAndANewHistoryStarts)
{
    GetParam().make(path);
    // Read before the open, because afterwards the path holds the new history. The renamed file
    // must match these bytes exactly, so nothing may be written into it while it is being
    // examined.
    const std::string before = folder.Read("Lorvan.db");
    auto db = Open();
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->Writable());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, Problem::Kind::Warning);
    EXPECT_EQ(U8(problems[0].text), "履歴ファイル " + U8(path) +
                                        " は Lorvan の履歴として読めませんでした。\r\n\r\n"
                                        "このファイルは " +
                                        U8(path) + ".bad として残し、履歴を新しく始めます。");
    EXPECT_TRUE(folder.Read("Lorvan.db.bad") == before); // bytes: not printed
    EXPECT_TRUE(db->AddRun(MakeRun("Q", 1, 10, 10)).empty());
    EXPECT_EQ(db->RunCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HistoryForeignTest,
    ::testing::Values(
        ForeignCase{"Text",
                    [](const std::string& p) { TextFile::WriteBytes(p, std::string(5000, 'x')); }},
        ForeignCase{"AnotherProgramsDatabase",
                    [](const std::string& p) {
                        // A sound SQLite file with a table of its own: being readable as a
                        // database is not enough to be accepted.
                        RawDb(p).Exec("CREATE TABLE notes(text); INSERT INTO notes VALUES('x');");
                    }},
        ForeignCase{"OursWithoutItsVersion",
                    [](const std::string& p) {
                        // Here an application id and a runs table are present but there is no
                        // schema_version table, so the file is set aside although part of it looks
                        // right.
                        RawDb(p).Exec("PRAGMA application_id=1282372214; CREATE TABLE runs(x);");
                    }},
        ForeignCase{"HeaderDamaged",
                    [](const std::string& p) {
                        {
                            // The inner scope closes the history before its bytes are read.
                            // Closing the last connection moves the write-ahead log into the main
                            // file, so the damage is done to a complete database.
                            History::Notices n;
                            Problems ignored;
                            auto db = Database::Open(p, Access::ReadWrite, n, ignored);
                            (void)db->AddRun(MakeRun("Q", 1, 10, 10));
                        }
                        std::string bytes = TextFile::ReadBytes(p);
                        // The first 16 bytes of a SQLite file are its fixed signature. With them
                        // overwritten SQLite no longer takes the file for a database, though the
                        // pages with the run are still there.
                        bytes.replace(0, 16, std::string(16, 'Z'));
                        TextFile::WriteBytes(p, bytes);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

struct NotAFileCase {
    const char* name;
    std::function<void(const TempProgramFolder&, const std::string& path)> make;
    const char* reason; // the last line of the text
};

class HistoryNotAFileTest : public HistoryTest,
                            public ::testing::WithParamInterface<NotAFileCase> {};

// A link could lead the writes anywhere; a folder or a pipe is no file to keep a history in.
// Said once, with what is there: every later run and look at the records meets the same cause.
TEST_P(HistoryNotAFileTest, IsRefusedAndLeftAlone)
{
    GetParam().make(folder, path);
    EXPECT_FALSE(Open());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, Problem::Kind::Error);
    EXPECT_EQ(U8(problems[0].text), "履歴ファイル " + U8(path) +
                                        " はリンクか、ファイルではないものです。\r\n\r\n"
                                        "練習の履歴は読み書きしません。\r\n\r\n" +
                                        GetParam().reason);
    EXPECT_FALSE(folder.Exists("Lorvan.db.bad"));
    EXPECT_FALSE(Open(Access::ReadOnly));
    EXPECT_FALSE(Open());
    EXPECT_FALSE(Open());
    EXPECT_EQ(problems.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, HistoryNotAFileTest,
    ::testing::Values(
        NotAFileCase{"LinkToAHistory",
                     [](const TempProgramFolder& f, const std::string& p) {
                         const std::string target = f.File("elsewhere.db");
                         {
                             History::Notices n;
                             Problems ignored;
                             (void)Database::Open(target, Access::ReadWrite, n, ignored);
                         }
                         ASSERT_EQ(symlink(QFile::encodeName(Q(target)).constData(),
                                           QFile::encodeName(Q(p)).constData()),
                                   0);
                     },
                     "（シンボリックリンクです）"},
        NotAFileCase{"DanglingLink",
                     [](const TempProgramFolder& f, const std::string& p) {
                         ASSERT_EQ(symlink(QFile::encodeName(Q(f.File("none.db"))).constData(),
                                           QFile::encodeName(Q(p)).constData()),
                                   0);
                     },
                     "（シンボリックリンクです）"},
        NotAFileCase{
            "Folder",
            [](const TempProgramFolder&, const std::string& p) { ASSERT_TRUE(QDir().mkdir(Q(p))); },
            "（フォルダです）"},
        NotAFileCase{"Pipe",
                     [](const TempProgramFolder&, const std::string& p) {
                         ASSERT_EQ(mkfifo(QFile::encodeName(Q(p)).constData(), 0600), 0);
                     },
                     "（名前付きパイプです）"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryTest, ALinkIsNeverFollowedEvenToANewFile)
{
    // The link leads to a name that is still free. If the open followed it, SQLite could create
    // the target, which the last check would find.
    const std::string target = folder.File("Env/target.db");
    ASSERT_EQ(
        symlink(QFile::encodeName(Q(target)).constData(), QFile::encodeName(Q(path)).constData()),
        0);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(folder.Exists("Env/target.db"));
}

// ---- Files made to harm
// ----------------------------------------------------------------------------------

namespace {

// What a hostile file comes to.
enum class Outcome {
    SetAside,        // set aside as damaged when opened, and the run goes to a new history
    SetAsideWhenMet, // met by a write on a kept connection: nothing stored there; the next open
                     // sets it aside and the run goes to a new history
    StoppedInTime,   // the write is stopped at its deadline, nothing stored; tried again, stored
};

struct HostileCase {
    const char* name;
    std::string sql; // run by another program on a history of ours
    Outcome outcome;
};

constexpr const char* Endless =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";

// A run of many units: its counts are many statements' work, longer than no deadline at all.
History::RunRecord LongRun()
{
    History::RunRecord run = MakeRun("Q", 5000, 400, 60);
    for (int i = 0; i < 400; ++i)
        run.keys.AddKey(Key("a", "a", "u" + std::to_string(i), 10));
    return run;
}

} // namespace

// Each opens, and a run is stored, in bounded time: none hangs the writer, takes the memory it
// asks for, or touches the runs kept.
TEST_F(HistoryTest, AFileMadeToHarmIsSetAsideOrStoppedAndTheRunIsStored)
{
    const std::string endless = Endless;
    const std::vector<HostileCase> cases = {
        {"RecursiveTrigger",
         "CREATE TRIGGER spin AFTER INSERT ON runs BEGIN SELECT (" + endless + "); END;",
         Outcome::SetAside},
        {"ViewInPlaceOfTheVersion",
         "DROP TABLE schema_version; CREATE VIEW schema_version AS SELECT (" + endless +
             ") AS version;",
         Outcome::SetAside},
        {"ViewInPlaceOfTheRuns",
         "DROP TABLE run_keys; DROP TABLE run_units; DROP TABLE runs; CREATE VIEW runs AS "
         "SELECT (" +
             endless + ") AS id;",
         Outcome::SetAside},
        {"TriggerDeletingTheOtherRuns",
         "CREATE TRIGGER wipe AFTER INSERT ON runs BEGIN DELETE FROM runs WHERE id <> new.id; END;",
         Outcome::SetAside},
        {"TriggerWriting100MBPerRun",
         "CREATE TABLE junk(b); CREATE TRIGGER grow AFTER INSERT ON runs BEGIN INSERT INTO junk"
         " WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100)"
         " SELECT zeroblob(1000000) FROM c; END;",
         Outcome::SetAside},
        {"TriggerTakingAllMemory",
         "CREATE TRIGGER hog AFTER INSERT ON runs BEGIN SELECT length(randomblob(900000000));"
         " END;",
         Outcome::SetAside},
        {"TableOfItsOwn", "CREATE TABLE notes(text);", Outcome::SetAside},
        {"IndexOfItsOwn", "CREATE INDEX runs_by_count ON runs(type_count);", Outcome::SetAside},
        {"RecursiveTriggerAddedWhileOpen",
         "CREATE TRIGGER spin AFTER INSERT ON runs BEGIN SELECT (" + endless + "); END;",
         Outcome::SetAsideWhenMet},
        {"RecursiveTriggerWithADeadline", "", Outcome::StoppedInTime},
    };
    int n = 0;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.File("case" + std::to_string(n++) + ".db");
        History::Notices told;
        Problems found;
        {
            auto db = Database::Open(file, Access::ReadWrite, told, found);
            ASSERT_TRUE(db);
            ASSERT_TRUE(db->AddRun(MakeRun("Kept", 1000, 10, 10)).empty());
        }
        found.clear();
        auto db = c.outcome == Outcome::SetAside
                      ? nullptr
                      : Database::Open(file, Access::ReadWrite, told, found);
        if (!c.sql.empty())
            RawDb(file).Exec(c.sql);
        switch (c.outcome) {
        case Outcome::SetAside:
            break;
        case Outcome::SetAsideWhenMet: {
            const Problems met = db->AddRun(MakeRun("Q", 2000, 10, 10));
            EXPECT_FALSE(db->LastWriteStored());
            EXPECT_TRUE(db->Stale());
            EXPECT_EQ(met.size(), 1u);
            EXPECT_EQ(db->RunCount(), 1);
            db.reset();
            break;
        }
        case Outcome::StoppedInTime: {
            db->SetStatementDeadline(std::chrono::milliseconds(0));
            const Problems stopped = db->AddRun(LongRun());
            ASSERT_EQ(stopped.size(), 1u);
            EXPECT_EQ(U8(stopped[0].text), "履歴の保存中のエラー。履歴ファイル " + U8(file) +
                                               " は前のままです。\r\n\r\n書き込みが 0 秒たっても"
                                               "終わらないため、止めました。");
            EXPECT_FALSE(db->LastWriteStored());
            EXPECT_EQ(db->LastFailure(), History::Notices::TooSlow);
            EXPECT_FALSE(db->Stale());
            EXPECT_EQ(db->RunCount(), 1);
            // Told once; the run stays to be tried again, and then it is stored.
            EXPECT_TRUE(db->AddRun(LongRun()).empty());
            EXPECT_FALSE(db->LastWriteStored());
            db->SetStatementDeadline(Database::DefaultStatementDeadline);
            EXPECT_TRUE(db->AddRun(LongRun()).empty());
            EXPECT_TRUE(db->LastWriteStored());
            EXPECT_EQ(db->RunCount(), 2);
            EXPECT_EQ(db->KeyTotals().KeyCount(InputMode::Romaji, 'a').strokes, 2 + 2 + 400);
            continue;
        }
        }
        const std::string hostile = TextFile::ReadBytes(file);
        db = Database::Open(file, Access::ReadWrite, told, found);
        ASSERT_TRUE(db);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(U8(found[0].text), "履歴ファイル " + U8(file) +
                                         " は Lorvan の履歴として読めませんでした。\r\n\r\n"
                                         "このファイルは " +
                                         U8(file) + ".bad として残し、履歴を新しく始めます。");
        EXPECT_TRUE(TextFile::ReadBytes(file + ".bad") == hostile); // bytes: not printed
        EXPECT_TRUE(db->AddRun(MakeRun("Q", 3000, 10, 10)).empty());
        EXPECT_TRUE(db->LastWriteStored());
        EXPECT_EQ(db->RunCount(), 1);
        db.reset();
        EXPECT_EQ(RawDb(file).Text("SELECT count(*) FROM sqlite_schema WHERE type IN"
                                   " ('trigger', 'view')"),
                  "0");
        // A reader does not read what was set aside either.
        Problems none;
        EXPECT_FALSE(Database::Open(file + ".bad", Access::ReadOnly, told, none));
    }
}

// ---- Read-only folders and a full disk
// -------------------------------------------------------------

// Permissions do not stop root: there the folder is writable and the case does not arise.
TEST_F(HistoryTest, AFolderThatCannotBeWrittenIsReadAndTheUserIsToldOnce)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    {
        // The history must exist before the folder is locked, since the test is about reading
        // earlier runs.
        auto db = Open();
        ASSERT_TRUE(db->AddRun(MakeRun("Q", 1, 10, 10)).empty());
    }
    const QByteArray dir = QFile::encodeName(Q(folder.Path()));
    // Taking away the folder's write permission leaves the file's own mode alone, but in WAL mode
    // SQLite needs to create its companion files beside the database.
    ASSERT_EQ(chmod(dir.constData(), 0555), 0);
    // Gives the permission back when the test is left early by a failed ASSERT; otherwise the
    // temporary folder could not be emptied. It holds a reference, so dir must be declared before
    // it.
    struct Writable {
        const QByteArray& dir;
        ~Writable() { chmod(dir.constData(), 0755); }
    } restore{dir};
    std::vector<std::int64_t> counts;
    // Two opens with the same notices: both can read the one run, but the message is expected only
    // from the first.
    for (int i = 0; i < 2; ++i) {
        auto db = Open();
        ASSERT_TRUE(db);
        EXPECT_FALSE(db->Writable());
        counts.push_back(db->RunCount());
        // A history that is not writable drops the run without a further problem, as the user has
        // already been told at the open.
        EXPECT_TRUE(db->AddRun(MakeRun("Q", 2, 10, 10)).empty());
    }
    // Done before the checks so the last open below finds a writable folder; the guard repeats it
    // later without effect.
    chmod(dir.constData(), 0755);
    EXPECT_EQ(counts, (std::vector<std::int64_t>{1, 1}));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(U8(problems[0].text), "履歴ファイル " + U8(path) +
                                        " に書き込めません。\r\n\r\nこれまでの履歴は読めるかぎり"
                                        "表示しますが、これからの練習は履歴に加わりません。");
    // Still one run: those given while the folder was locked were dropped, not kept for later.
    EXPECT_EQ(Open()->RunCount(), 1);
}

// Without a file, read-only access gives a null database and no problem. Having no history yet is
// an ordinary state, so there is nothing to tell the user.
TEST_F(HistoryTest, ReadOnlyAccessNeverCreatesTheFile)
{
    EXPECT_FALSE(Open(Access::ReadOnly));
    EXPECT_FALSE(folder.Exists("Lorvan.db"));
    EXPECT_TRUE(problems.empty());
}

// The kernel's file-size limit stops the writes as a full disk does.
TEST_F(HistoryTest, AFullDiskKeepsWhatWasStoredAndIsToldOnce)
{
    auto reader = Open(); // keeps the shared-memory index sized, as a second copy would
    ASSERT_TRUE(reader->AddRun(MakeRun("Q", 1, 10, 10)).empty());
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the size limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored the write call fails instead, and the error reaches SQLite like any other failed
    // write.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, because an unprivileged
    // process could not raise it again afterwards. With 1024 bytes there is no room for even one
    // page of SQLite's default size, 4096 bytes.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Problems first;
    Problems second;
    {
        auto db = Open();
        // If the open itself fails, both lists stay empty and the check on the first one reports
        // it once the limits are back.
        if (db) {
            first = db->AddRun(MakeRun("Q", 2, 10, 10));
            second = db->AddRun(MakeRun("Q", 3, 10, 10));
        }
    }
    // Limit and signal are restored before any check, so a failed ASSERT cannot leave the rest of
    // the test program running under them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(U8(first[0].text), "ディスクがいっぱいのため、履歴ファイル " + U8(path) +
                                     " に練習を書き足せません。\r\n\r\nこれまでの履歴はそのまま"
                                     "残っています。");
    // The second run fails for the same reason, and is not announced again.
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(reader->RunCount(), 1);
    // Once there is room the connection that stayed open can write again. With the first run that
    // makes two; the ones typed as 2 and 3 were lost.
    EXPECT_TRUE(reader->AddRun(MakeRun("Q", 4, 10, 10)).empty());
    reader.reset();
    EXPECT_EQ(RawDb(path).Text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Open()->RunCount(), 2);
}

// ---- Another program, a newer program, and the files beside the history
// -------------------------------------------------

// Another program holds the write lock (as `sqlite3` with BEGIN EXCLUSIVE does): the history is
// opened all the same, since a current file needs no lock to be checked; a run fails soon,
// said once, and is stored when tried again after the lock is let go.
TEST_F(HistoryTest, AHistoryAnotherProgramHoldsIsOpenedAndItsRunsFailSoonToldOnce)
{
    ASSERT_TRUE(Open()->AddRun(MakeRun("Q", 1, 10, 10)).empty());
    RawDb holder(path);
    holder.Exec("BEGIN EXCLUSIVE");
    auto db = Open();
    ASSERT_TRUE(db);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(ProblemTexts());
    EXPECT_TRUE(db->Writable());
    EXPECT_EQ(db->RunCount(), 1);
    const Problems first = db->AddRun(MakeRun("Q", 2, 10, 10));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].kind, Problem::Kind::Warning);
    EXPECT_EQ(U8(first[0].text), "履歴ファイル " + U8(path) +
                                     " は別のプログラムが使用中のため、今は練習を書き足せません。");
    EXPECT_FALSE(db->LastWriteStored());
    EXPECT_EQ(db->LastFailure(), History::Notices::Locked);
    EXPECT_TRUE(db->AddRun(MakeRun("Q", 2, 10, 10)).empty());
    EXPECT_FALSE(db->LastWriteStored());
    holder.Exec("COMMIT");
    EXPECT_TRUE(db->AddRun(MakeRun("Q", 2, 10, 10)).empty());
    EXPECT_TRUE(db->LastWriteStored());
    EXPECT_EQ(db->RunCount(), 2);
}

TEST_F(HistoryTest, ANewerProgramsFileIsReadNeverWrittenAndSaysSoOnce)
{
    ASSERT_TRUE(Open()->AddRun(MakeRun("Q", 1, 10, 10)).empty());
    RawDb(path).Exec("UPDATE schema_version SET version = 99; CREATE TABLE goals(x);");
    for (int i = 0; i < 2; ++i) {
        auto db = Open();
        ASSERT_TRUE(db);
        EXPECT_FALSE(db->Writable());
        EXPECT_EQ(db->RunCount(), 1);
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(U8(problems[0].text), "履歴ファイル " + U8(path) +
                                        " は新しい版の Lorvan の履歴です。\r\n\r\nこれまでの履歴は"
                                        "読めるかぎり表示しますが、これからの練習は履歴に加わり"
                                        "ません。");
    EXPECT_EQ(RawDb(path).Text("SELECT version FROM schema_version"), "99");
}

namespace {

struct SideFileCase {
    const char* name;
    const char* suffix;
    std::function<void(const std::string& side, const std::string& elsewhere)> make;
    bool someoneElses;
};

} // namespace

// SQLite would follow a link there, or could not use another user's file: the history is read
// as it lies, never written, and the text names the file beside it and why.
TEST_F(HistoryTest, AFileBesideTheHistoryThatIsALinkOrSomeoneElsesKeepsItReadOnly)
{
    const std::vector<SideFileCase> cases = {
        {"LogLinkedElsewhere", "-wal",
         [](const std::string& side, const std::string& elsewhere) {
             ASSERT_EQ(symlink(QFile::encodeName(Q(elsewhere)).constData(),
                               QFile::encodeName(Q(side)).constData()),
                       0);
         },
         false},
        {"IndexLinkedElsewhere", "-shm",
         [](const std::string& side, const std::string& elsewhere) {
             ASSERT_EQ(symlink(QFile::encodeName(Q(elsewhere)).constData(),
                               QFile::encodeName(Q(side)).constData()),
                       0);
         },
         false},
        {"JournalAPipe", "-journal",
         [](const std::string& side, const std::string&) {
             ASSERT_EQ(mkfifo(QFile::encodeName(Q(side)).constData(), 0600), 0);
         },
         false},
        {"IndexOfAnotherUser", "-shm",
         [](const std::string& side, const std::string&) {
             TextFile::WriteBytes(side, std::string(32768, '\0'));
             // Only root can give a file away; elsewhere the case cannot be made.
             if (geteuid() == 0)
                 ASSERT_EQ(chown(QFile::encodeName(Q(side)).constData(), 65534, 65534), 0);
         },
         true},
    };
    int n = 0;
    for (const SideFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.someoneElses && geteuid() != 0)
            continue;
        const std::string file = folder.File("side" + std::to_string(n++) + ".db");
        const std::string elsewhere = folder.File("Env/elsewhere" + std::to_string(n));
        History::Notices told;
        Problems found;
        ASSERT_TRUE(Database::Open(file, Access::ReadWrite, told, found)
                        ->AddRun(MakeRun("Q", 1, 10, 10))
                        .empty());
        c.make(file + c.suffix, elsewhere);
        for (int i = 0; i < 2; ++i) {
            auto db = Database::Open(file, Access::ReadWrite, told, found);
            ASSERT_TRUE(db);
            EXPECT_FALSE(db->Writable());
            EXPECT_EQ(db->RunCount(), 1);
            EXPECT_TRUE(db->AddRun(MakeRun("Q", 2, 10, 10)).empty());
            EXPECT_FALSE(db->LastWriteStored());
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(U8(found[0].text),
                  "履歴ファイル " + U8(file) + " の脇のファイル " + U8(file) + c.suffix +
                      (c.someoneElses ? " は別のユーザーのものです。"
                                      : " はリンクか、ファイルではないものです。") +
                      "\r\n\r\nこれまでの履歴は読めるかぎり表示しますが、これからの練習は履歴に"
                      "加わりません。");
        EXPECT_FALSE(QFileInfo::exists(Q(elsewhere)));
    }
}

// A network file system cannot hold SQLite's shared index for the write-ahead log: there the
// history keeps a rollback journal.
TEST(HistoryJournal, IsARollbackJournalOnANetworkFileSystemAndTheLogElsewhere)
{
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0x6969, "DELETE"},
        {0x517B, "DELETE"},
        {0xFF534D42, "DELETE"},
        {0xFE534D42, "DELETE"},
        {0x65735546, "DELETE"},
        {0x01021997, "DELETE"},
        {0x00C36400, "DELETE"},
        {0x5346414F, "DELETE"},
        {std::int64_t{-11317950}, "DELETE"},
        {0xEF53, "WAL"},
        {0x01021994, "WAL"},
        {0x9123683E, "WAL"},
        {0x58465342, "WAL"},
        {0, "WAL"},
    };
    for (const auto& [type, mode] : cases)
        EXPECT_STREQ(History::JournalModeFor(type), mode) << std::hex << type;
}

TEST_F(HistoryTest, ALocalFolderKeepsTheWriteAheadLog)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(RawDb(path).Text("PRAGMA journal_mode"), "wal");
}

// A checkpoint that could not be taken for want of space leaves a long log; with space again,
// the next run cuts it back before it is written.
TEST_F(HistoryTest, ALogLeftLongByACheckpointOnAFullDiskIsCutBackBeforeTheNextRun)
{
    auto db = Open();
    db->DeferCheckpoints();
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(db->AddRun(LongRun()).empty());
    const std::string wal = path + "-wal";
    const qint64 longLog = QFileInfo(Q(wal)).size();
    ASSERT_GT(longLog, 2 << 20);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = static_cast<rlim_t>(QFileInfo(Q(path)).size() + 4096);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    db->Checkpoint();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_TRUE(db->CheckpointDue()); // not taken
    EXPECT_GE(QFileInfo(Q(wal)).size(), longLog);
    ASSERT_TRUE(db->AddRun(MakeRun("Q", 9, 10, 10)).empty());
    EXPECT_TRUE(db->LastWriteStored());
    EXPECT_LT(QFileInfo(Q(wal)).size(), 1 << 20);
    EXPECT_EQ(db->RunCount(), 151);
    db.reset();
    EXPECT_EQ(RawDb(path).Text("PRAGMA integrity_check"), "ok");
}

// ---- Carrying the files over
// ---------------------------------------------------------------------

namespace {

// Misses and seconds are the same as in Summary, so a log line and a statistics entry with equal
// title and type count describe the same run.
Stats::RunTotals StatsRun(const char* when, const std::string& title, std::int32_t type,
                          InputMode mode)
{
    Stats::RunTotals r;
    r.when = when;
    r.questTitle = title;
    r.mode = mode;
    r.typeCount = type;
    r.missCount = 2;
    r.elapsedSec = 30;
    return r;
}

// Marked as a valid record. The mode is not set here, so callers that need one set it themselves.
RunSummary Summary(const std::string& title, std::int32_t type)
{
    RunSummary s;
    s.questTitle = title;
    s.typeCount = type;
    s.missCount = 2;
    s.elapsedSec = 30;
    s.recordValid = true;
    return s;
}

} // namespace

// The log and the statistics hold the same run twice (once each); the log alone holds an older
// one, the statistics alone a kana run whose record is gone from the log.
TEST_F(HistoryTest, TheFilesAreCarriedOverOnceAndARunInBothIsTakenOnce)
{
    Stats::Table stats;
    stats.AddRun(StatsRun("2026-01-02T10:00:00", "B", 200, InputMode::Kana));
    stats.AddRun(StatsRun("2026-01-03T10:00:05", "A", 150, InputMode::Romaji));
    stats.AddKey(Key("k", "j", S("か"), 0));
    TextFile::WriteLines(Stats::StatsPath(), stats.Serialize());
    std::vector<std::string> log{RecordLogHeader()};
    log.push_back(RecordLine("2026/01/01 09:00:00", Summary("A", 100)));
    log.push_back(RecordLine("2026/01/03 10:00:04", Summary("A", 150)));
    TextFile::WriteLines(RecordLogPath(), log);
    const std::string statsBytes = folder.Read("Lorvan.stats.txt");

    auto db =
        History::OpenUserHistory(History::UserSources(), Access::ReadWrite, notices, problems);
    ASSERT_TRUE(db);
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(db->Imported());
    const auto runs = db->Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].typeCount, 100);
    EXPECT_FALSE(runs[0].mode);
    EXPECT_EQ(runs[1].questTitle, "B");
    EXPECT_EQ(runs[1].mode, InputMode::Kana);
    EXPECT_EQ(runs[2].typeCount, 150);
    EXPECT_EQ(runs[2].mode, InputMode::Romaji);
    EXPECT_EQ(db->KeyTotals().KeyCount(InputMode::Romaji, 'k').misses, 1);
    // Counts of no particular run are not a question's or a period's.
    History::RunFilter a;
    a.questTitle = "A";
    EXPECT_TRUE(db->KeyTotals(a).KeyCount(InputMode::Romaji, 'k').Empty());
    db.reset();

    // Once: a later use carries the statistics over no more, nor the log's records again, and
    // the statistics file is left as it was.
    stats.AddRun(StatsRun("2026-01-03T11:00:00", "S", 10, InputMode::Romaji));
    TextFile::WriteLines(Stats::StatsPath(), stats.Serialize());
    const std::string changedStats = folder.Read("Lorvan.stats.txt");
    for (int i = 0; i < 2; ++i) {
        db = History::OpenUserHistory(History::UserSources(), Access::ReadWrite, notices, problems);
        EXPECT_EQ(db->RunCount(), 3);
    }
    EXPECT_EQ(folder.Read("Lorvan.stats.txt"), changedStats);
}

// The log took runs the history did not (a kill between the two writes, a full disk, a locked
// history): the next open carries over those newer than the history's newest run, once; an
// older one that is missing stays out (the history's newest run was stored after it, so it is no
// run on its way). A copy storing one of them afterwards completes it rather than adding it.
TEST_F(HistoryTest, RunsTheLogHoldsAndTheHistoryLacksAreCarriedOverAtTheNextOpen)
{
    const QDateTime t0(QDate(2026, 3, 1), QTime(9, 0, 0));
    const auto at = [&](int minutes) { return t0.addSecs(60 * minutes); };
    const auto stored = [&](const char* title, int minutes, std::int32_t type) {
        History::RunRecord run = MakeRun(title, at(minutes).toMSecsSinceEpoch() + 250, type, 30);
        run.missCount = 2;
        return run;
    };
    {
        auto db =
            History::OpenUserHistory(History::UserSources(), Access::ReadWrite, notices, problems);
        ASSERT_TRUE(db->AddRun(stored("A", 1, 100)).empty());
        ASSERT_TRUE(db->AddRun(stored("B", 3, 110)).empty());
    }
    const auto record = [&](const char* title, int minutes, std::int32_t type) {
        return RecordLine(RecordTimeText(at(minutes)), Summary(title, type));
    };
    TextFile::WriteLines(RecordLogPath(),
                         {RecordLogHeader(), record("A", 1, 100), record("Old", 2, 50),
                          record("B", 3, 110), record("C", 4, 120), record("D", 5, 130),
                          record("D", 5, 130)});
    const auto titles = [](const std::vector<History::RunRow>& rows) {
        std::vector<std::string> t;
        for (const auto& r : rows)
            t.push_back(r.questTitle + (r.mode ? "+" : ""));
        return t;
    };
    for (int i = 0; i < 2; ++i) {
        auto db =
            History::OpenUserHistory(History::UserSources(), Access::ReadWrite, notices, problems);
        ASSERT_TRUE(db);
        EXPECT_EQ(titles(db->Runs()), (std::vector<std::string>{"A+", "B+", "C", "D"}));
    }
    EXPECT_TRUE(problems.empty());
    // The copy that was storing C stores it now, with its keystrokes: C once, with them.
    auto db = Open();
    ASSERT_TRUE(db->AddRun(stored("C", 4, 120)).empty());
    EXPECT_EQ(titles(db->Runs()), (std::vector<std::string>{"A+", "B+", "C+", "D"}));
    History::RunFilter c;
    c.questTitle = "C";
    EXPECT_EQ(db->KeyTotals(c).KeyCount(InputMode::Romaji, 'a').strokes, 2);
}

// The first use of a fresh folder by one copy carries over the log while another copy, which
// appended its record a moment before, is about to store its run: that run is there once.
TEST_F(HistoryTest, ACarryOverTakingAnotherCopysNewRecordDoesNotCountItTwice)
{
    RecordSave = true;
    const QDateTime when(QDate(2026, 4, 1), QTime(10, 0, 0));
    const History::Sources sources = History::UserSources();
    // The second copy's record reaches the log first; its run is not yet stored.
    ASSERT_TRUE(SaveTypingRecordAt(when, Summary("Other", 90)).empty());
    History::RunRecord others = MakeRun("Other", when.toMSecsSinceEpoch() + 400, 90, 30);
    others.missCount = 2;
    // The first copy finishes its run and stores it: its first use carries the log over.
    const QDateTime mine = when.addSecs(2);
    ASSERT_TRUE(SaveTypingRecordAt(mine, Summary("Mine", 80)).empty());
    History::RunRecord run = MakeRun("Mine", mine.toMSecsSinceEpoch() + 100, 80, 30);
    run.missCount = 2;
    RunStore first;
    EXPECT_TRUE(
        first.SaveHistory(run, sources, RecordLine(RecordTimeText(mine), Summary("Mine", 80)))
            .problems.empty());
    // And then the second copy stores its run.
    RunStore second;
    EXPECT_TRUE(second.SaveHistory(others, sources, {}).problems.empty());
    auto db = Open();
    const auto runs = db->Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].questTitle, "Other");
    EXPECT_EQ(runs[0].mode, InputMode::Romaji); // the run as its copy stored it
    EXPECT_EQ(runs[1].questTitle, "Mine");
}

// Two copies finishing runs at the same moment, each run stored as the run store stores it (its
// own open, the first use's carrying over of the log, one transaction): every run of both is
// there, and the log's runs once.
TEST_F(HistoryTest, TwoCopiesWritingAtOnceLoseNothing)
{
    // Both copies use the same times, 1000 to 1039, and the same counts; only the title differs.
    // Runs that happen to share a time must therefore not be merged.
    constexpr int RunsEach = 40;
    TextFile::WriteLines(RecordLogPath(),
                         {RecordLogHeader(), RecordLine("2026/01/01 09:00:00", Summary("L", 1)),
                          RecordLine("2026/01/02 09:00:00", Summary("L", 2))});
    const History::Sources sources = History::UserSources();
    ASSERT_TRUE(RunInProcesses(2, [&](int copy) {
        RunStore store;
        for (int i = 0; i < RunsEach; ++i) {
            const RunStore::Saved saved = store.SaveHistory(
                MakeRun("Q" + std::to_string(copy), 1000 + i, 10, 10), sources, {});
            if (!saved.problems.empty() || !saved.outcome) {
                for (const auto& problem : saved.problems)
                    std::fprintf(stderr, "copy %d run %d: %s\n", copy, i, problem.text.c_str());
                // Leaves the child process at once with a failure code, without running the exit
                // handlers it has inherited from the test program.
                _exit(3);
            }
        }
    }));
    auto db = Open();
    History::RunFilter first;
    first.questTitle = "Q0";
    History::RunFilter log;
    log.questTitle = "L";
    // 2 copies with 40 runs each and the 2 lines of the log make 82. Three of the latter would
    // mean that both copies had carried the log over.
    EXPECT_EQ(db->RunCount(), 2 * RunsEach + 2);
    EXPECT_EQ(db->Runs(first).size(), static_cast<size_t>(RunsEach));
    EXPECT_EQ(db->Runs(log).size(), 2u);
    // Each run adds 2 strokes on a, so 2 copies with 40 runs give 160. The runs from the log bring
    // no keystrokes.
    EXPECT_EQ(db->KeyTotals().KeyCount(InputMode::Romaji, 'a').strokes, 2 * 2 * RunsEach);
    db.reset();
    EXPECT_EQ(RawDb(path).Text("PRAGMA integrity_check"), "ok");
}

// Two copies on one fresh data folder, each run as the program stores it: its record appended
// to the log, then the run stored by a copy that has just started (its open carries the log
// over, the other copy's newest records with it). Every run is there once, with its keystrokes.
TEST_F(HistoryTest, TwoCopiesCarryingTheLogOverCountNoRunTwice)
{
    constexpr int RunsEach = 25;
    RecordSave = true;
    const QDateTime base(QDate(2026, 6, 1), QTime(7, 0, 0));
    const History::Sources sources = History::UserSources();
    ASSERT_TRUE(RunInProcesses(2, [&](int copy) {
        for (int i = 0; i < RunsEach; ++i) {
            const QDateTime when = base.addSecs(i);
            const std::string title = "Q" + std::to_string(copy);
            const RunSummary summary = Summary(title, 10 + i);
            if (!SaveTypingRecordAt(when, summary).empty())
                _exit(2);
            History::RunRecord run = MakeRun(title, when.toMSecsSinceEpoch() + 300, 10 + i, 30);
            run.missCount = 2;
            RunStore store;
            const RunStore::Saved saved =
                store.SaveHistory(run, sources, RecordLine(RecordTimeText(when), summary));
            if (!saved.problems.empty()) {
                for (const auto& problem : saved.problems)
                    std::fprintf(stderr, "copy %d run %d: %s\n", copy, i, problem.text.c_str());
                _exit(3);
            }
        }
    }));
    auto db = Open();
    const auto runs = db->Runs();
    EXPECT_EQ(runs.size(), static_cast<size_t>(2 * RunsEach));
    EXPECT_EQ(std::count_if(runs.begin(), runs.end(), [](const auto& r) { return !r.mode; }), 0);
    for (const char* title : {"Q0", "Q1"}) {
        History::RunFilter f;
        f.questTitle = title;
        EXPECT_EQ(db->Runs(f).size(), static_cast<size_t>(RunsEach)) << title;
    }
}

// ---- The writes' kept connection
// ----------------------------------------------------------------------

namespace {

// What happens to the file between two runs while the writes keep their connection open.
struct FileChange {
    const char* name;
    std::function<void(const std::string& path)> change;
    bool damaged; // the file at the path is damaged: set aside with a warning
};

void MoveAside(const std::string& path)
{
    ASSERT_TRUE(QFile::rename(Q(path), Q(path + ".bad")));
    QFile::rename(Q(path + "-wal"), Q(path + ".bad-wal"));
    QFile::remove(Q(path + "-shm"));
}

const FileChange kFileChanges[] = {
    {"SetAsideByAnotherCopy", [](const std::string& path) { MoveAside(path); }, false},
    {"Deleted",
     [](const std::string& path) {
         for (const char* suffix : {"", "-wal", "-shm"})
             QFile::remove(Q(path + suffix));
     },
     false},
    // Another copy set the file aside and started a new history, which holds a run of its own.
    {"ReplacedByAnotherCopysNewHistory",
     [](const std::string& path) {
         MoveAside(path);
         History::Notices notices;
         Problems problems;
         auto other = Database::Open(path, Access::ReadWrite, notices, problems);
         ASSERT_TRUE(other);
         ASSERT_TRUE(other->AddRun(MakeRun("Other", 50, 10, 10)).empty());
     },
     false},
    // Another copy copied the log into the file, and then another program wrote over it in
    // place: the same file, no longer a database.
    {"DamagedInPlace",
     [](const std::string& path) {
         RawDb(path).Exec("PRAGMA wal_checkpoint(TRUNCATE)");
         QFile file(Q(path));
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         const QByteArray junk(static_cast<int>(file.size()), 'x');
         ASSERT_EQ(file.write(junk), junk.size());
     },
     true},
};

class HistoryKeptConnectionTest : public HistoryTest,
                                  public ::testing::WithParamInterface<FileChange> {};

} // namespace

// The writes keep one connection from run to run: a run after the file changed under it goes to
// the file at the path, never to the one moved away or into the damaged one.
TEST_P(HistoryKeptConnectionTest, TheNextRunGoesToTheFileNowAtThePath)
{
    const History::Sources sources = History::UserSources();
    RunStore store;
    ASSERT_TRUE(store.SaveHistory(MakeRun("First", 100, 10, 10), sources, {}).problems.empty());
    GetParam().change(path);
    const RunStore::Saved saved = store.SaveHistory(MakeRun("Second", 200, 10, 10), sources, {});
    std::vector<std::string> texts;
    for (const Problem& p : saved.problems)
        texts.push_back(U8(p.text));
    if (GetParam().damaged) {
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(
            texts[0].rfind("履歴ファイル " + U8(path) + " は Lorvan の履歴として読めません", 0), 0u)
            << texts[0];
    } else {
        EXPECT_TRUE(texts.empty()) << (texts.empty() ? "" : texts[0]);
    }
    EXPECT_TRUE(saved.outcome);
    store.CloseHistory();
    auto db = Open();
    ASSERT_TRUE(db);
    History::RunFilter second;
    second.questTitle = "Second";
    History::RunFilter first;
    first.questTitle = "First";
    EXPECT_EQ(db->Runs(second).size(), 1u);
    EXPECT_TRUE(db->Runs(first).empty());
    db.reset();
    EXPECT_EQ(RawDb(path).Text("PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Changes, HistoryKeptConnectionTest, ::testing::ValuesIn(kFileChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// The log of the kept connection is copied into the file after the run has been told, not in the
// commit that fills it, and closing leaves the file whole with nothing beside it.
TEST_F(HistoryTest, TheKeptConnectionsLogIsCheckpointedAfterTheRunAndClosedCleanly)
{
    const History::Sources sources = History::UserSources();
    RunStore store;
    const auto size = [](const std::string& file) { return QFileInfo(Q(file)).size(); };
    ASSERT_TRUE(store.SaveHistory(MakeRun("Q", 0, 10, 10), sources, {}).problems.empty());
    int checkpoints = 0;
    qint64 longestLog = 0;
    for (int i = 1; i < 400; ++i) {
        const qint64 before = size(path);
        ASSERT_TRUE(store.SaveHistory(MakeRun("Q" + std::to_string(i), i, 10, 10), sources, {})
                        .problems.empty());
        ASSERT_EQ(size(path), before) << "run " << i; // in the log alone
        longestLog = std::max(longestLog, size(path + "-wal"));
        store.TidyHistory();
        checkpoints += size(path) != before;
    }
    EXPECT_GE(checkpoints, 1);
    // SQLite's own limit of 1000 pages was reached before the tidying took the checkpoint.
    EXPECT_GT(longestLog, 1000 * 4096);
    store.CloseHistory();
    EXPECT_FALSE(folder.Exists("Lorvan.db-wal"));
    EXPECT_FALSE(folder.Exists("Lorvan.db-shm"));
    EXPECT_EQ(Open()->RunCount(), 400);
}

// ---- The run store
// --------------------------------------------------------------------------------

class HistoryRunStoreTest : public HistoryTest {
protected:
    HistoryRunStoreTest()
    {
        RecordSave = true;
        store.onSaved = [this](const RunStore::Saved& s) { saved.push_back(s); };
    }
    // A run typed through the recorder, as the drill reports it.
    void Complete(const std::string& title, std::int32_t type, InputMode mode = InputMode::Romaji,
                  const QDateTime& when = QDateTime(QDate(2026, 5, 1), QTime(8, 0, 0)))
    {
        Stats::Recorder& r = store.StatsRecorder();
        r.RunStarted(title, mode);
        r.KeyJudged(Key("a", "a", S("あ"), 0, mode));
        r.KeyJudged(Key("k", "j", S("か"), 400, mode));
        r.KeyJudged(Key("k", "k", S("か"), 300, mode));
        r.KeyJudged(Key("a", "a", S("か"), 200, mode));
        RunSummary s = Summary(title, type);
        s.mode = mode;
        s.typedMs = 900; // the intervals above, as the drill adds them up
        r.RunCompleted(s);
        store.Append(s, when);
    }
    RunStore store;
    std::vector<RunStore::Saved> saved;
};

TEST_F(HistoryRunStoreTest, TheRecordLogIsWrittenFirstAndTheRunThenStoredWithItsKeystrokes)
{
    // An entry is the title and the file, parted by a tab. The stored run finds its question file
    // through the title.
    QuestList = {"Q\t" + folder.File("Quest/q.txt")};
    KeyboardLayout = "US";
    Complete("Q", 120);
    ASSERT_EQ(saved.size(), 1u); // the log's write tells nothing; the history's gives the note
    EXPECT_TRUE(saved[0].problems.empty());
    ASSERT_TRUE(saved[0].outcome);
    EXPECT_TRUE(saved[0].outcome->first);
    // The header and one record.
    EXPECT_EQ(TextFile::ReadLines(RecordLogPath()).size(), 2u);
    EXPECT_FALSE(folder.Exists("Lorvan.stats.txt"));

    auto db = Open();
    const auto runs = db->Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].elapsedMs, 900);
    EXPECT_EQ(runs[0].elapsedSec, 30);
    EXPECT_EQ(runs[0].utcMs, QDateTime(QDate(2026, 5, 1), QTime(8, 0, 0)).toMSecsSinceEpoch());
    RawDb raw(path);
    EXPECT_EQ(raw.Text("SELECT quest_file || '|' || key_layout FROM runs"),
              folder.File("Quest/q.txt") + "|US");
    EXPECT_EQ(db->KeyTotals().KeyCount(InputMode::Romaji, 'k').misses, 1);
    // The unit has three strokes but only two are timed: the miss with 400 ms does not count
    // towards the time.
    EXPECT_EQ(db->KeyTotals().Units(InputMode::Romaji).at(S("か")).timed, 2);
}

// The record just appended to the log is the run being stored: the first use carries over the
// log without it, so the run is there once.
TEST_F(HistoryRunStoreTest, TheFirstRunAfterAnOlderVersionIsStoredOnce)
{
    TextFile::WriteLines(RecordLogPath(),
                         {RecordLogHeader(), RecordLine("2026/01/01 09:00:00", Summary("A", 100))});
    Complete("A", 120);
    auto db = Open();
    const auto runs = db->Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].typeCount, 100);
    EXPECT_EQ(runs[1].typeCount, 120);
    // 900 ms can only come from the recorder, so the second run is the one just typed and not a
    // copy read back from its log line.
    EXPECT_EQ(runs[1].elapsedMs, 900);
    ASSERT_TRUE(saved.back().outcome);
    EXPECT_FALSE(saved.back().outcome->first); // the log held an earlier run of the question
}

// A pipe at the history's name meets every run the same way: the user is told once, and the
// record log still takes each run.
TEST_F(HistoryRunStoreTest, SomethingNotAFileAtTheHistorysNameIsToldOnceNotAfterEveryRun)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(Q(path)).constData(), 0600), 0);
    for (int i = 0; i < 3; ++i)
        Complete("Q", 100 + i, InputMode::Romaji,
                 QDateTime(QDate(2026, 5, 1), QTime(8, 0, 0)).addSecs(60 * i));
    std::vector<size_t> told;
    for (const RunStore::Saved& s : saved)
        told.push_back(s.problems.size());
    EXPECT_EQ(told, (std::vector<size_t>{1}));
    EXPECT_EQ(TextFile::ReadLines(RecordLogPath()).size(), 4u);
}

TEST_F(HistoryRunStoreTest, ARunTheLogCouldNotTakeIsNotStored)
{
    // The slash makes the log's name point into a folder that does not exist, so the log cannot be
    // written. The folder must not be created to make it fit, and without the log's record the
    // history gets no run either.
    UserName = "a/b";
    Complete("Q", 120);
    // This is a global setting and is put back before the checks can end the test.
    UserName = "Lorvan";
    ASSERT_EQ(saved.size(), 1u); // the log's error, and no write of the history after it
    EXPECT_EQ(saved[0].problems.size(), 1u);
    EXPECT_FALSE(saved[0].outcome);
    EXPECT_FALSE(folder.Exists("a"));
}

// The note after a run compares as the statistics file did: the same runs give the same note.
TEST_F(HistoryRunStoreTest, TheNoteIsWhatTheStatisticsFileGaveForTheSameRuns)
{
    const std::vector<std::tuple<std::string, std::int32_t, InputMode>> runs = {
        {"A", 100, InputMode::Romaji}, {"A", 140, InputMode::Romaji}, {"B", 90, InputMode::Kana},
        {"A", 120, InputMode::Kana},   {"A", 130, InputMode::Romaji}, {"A", 150, InputMode::Romaji},
        {"B", 80, InputMode::Kana}};
    Stats::Table file;
    int minute = 0;
    for (const auto& [title, type, mode] : runs) {
        Stats::RunTotals totals = StatsRun("2026-05-01T08:00:00", title, type, mode);
        totals.elapsedMs = 900; // Complete's keystrokes, from the first to the last
        Stats::RunOutcome expected = Stats::CompareRun(file.Runs(), totals);
        // The note's rule with the statistics file: not the first when the log holds an earlier
        // run of the question, whatever its mode.
        const auto& before = file.Runs();
        if (expected.first &&
            std::any_of(before.begin(), before.end(),
                        [&t = title](const auto& r) { return r.questTitle == t; }))
            expected.first = false;
        file.AddRun(totals);
        Complete(title, type, mode, QDateTime(QDate(2026, 5, 1), QTime(8, minute++, 0)));
        ASSERT_TRUE(saved.back().outcome);
        EXPECT_EQ(Stats::OutcomeText(*saved.back().outcome), Stats::OutcomeText(expected))
            << title << " " << type;
        EXPECT_EQ(saved.back().outcome->first, expected.first);
    }
}

// ---- The note's previous and best runs, read from the indexes
// -----------------------------------------------------------

namespace {

// A run of a question as a case stores it: no milliseconds when ms is -1, no mode when unknown.
struct StoredRun {
    std::string title;
    std::optional<InputMode> mode;
    std::int32_t type;
    std::int32_t sec;
    std::int64_t ms;
};

History::RunRecord RecordOf(const StoredRun& r, std::int64_t utcMs)
{
    History::RunRecord run = MakeRun(r.title, utcMs, r.type, r.sec, r.mode.value_or(InputMode::Romaji));
    run.elapsedMs = r.ms;
    return run;
}

// The note as the statistics file gave it, from every earlier run of the question: the rule the
// indexes keep.
Stats::RunOutcome OutcomeOverEveryRun(const std::vector<StoredRun>& earlier, const StoredRun& run)
{
    std::vector<Stats::RunTotals> totals;
    bool kept = false;
    for (const StoredRun& r : earlier) {
        // The question's own title, or the shortened one its runs were carried over under.
        if (r.title != run.title && r.title != Stats::KeptTitle(run.title))
            continue;
        kept = true;
        if (!r.mode)
            continue;
        Stats::RunTotals t;
        t.questTitle = Stats::KeptTitle(r.title);
        t.mode = *r.mode;
        t.typeCount = r.type;
        t.elapsedSec = r.sec;
        t.elapsedMs = r.ms;
        totals.push_back(t);
    }
    Stats::RunTotals t;
    t.questTitle = run.title;
    t.mode = *run.mode;
    t.typeCount = run.type;
    t.missCount = 1;
    t.elapsedSec = run.sec;
    t.elapsedMs = run.ms;
    Stats::RunOutcome outcome = Stats::CompareRun(totals, t);
    outcome.first = outcome.first && !kept;
    return outcome;
}

// Stores the earlier runs in order, then saves the run as the worker does and gives its note.
std::optional<Stats::RunOutcome> SaveAfter(const std::string& path,
                                           const std::vector<StoredRun>& earlier,
                                           const StoredRun& run)
{
    {
        History::Notices notices;
        Problems problems;
        auto db = Database::Open(path, Access::ReadWrite, notices, problems);
        EXPECT_TRUE(db);
        std::int64_t utcMs = 1000;
        for (const StoredRun& r : earlier) {
            EXPECT_TRUE(db->AddRun(RecordOf(r, utcMs += 1000)).empty());
            if (!r.mode)
                RawDb(path).Exec("UPDATE runs SET mode = NULL WHERE id = (SELECT max(id) FROM runs)");
        }
    }
    RunStore store;
    const RunStore::Saved saved =
        store.SaveHistory(RecordOf(run, 1'000'000'000), History::UserSources(), {});
    EXPECT_TRUE(saved.problems.empty());
    return saved.outcome;
}

const std::string LongTitle(70, 'L'); // cut to 64 bytes in the statistics file of earlier versions

struct OutcomeCase {
    const char* name;
    std::vector<StoredRun> earlier;
    StoredRun run;
    bool first;
    std::optional<std::int64_t> changeTenths;
    bool best;
};

constexpr auto R = InputMode::Romaji;
constexpr auto K = InputMode::Kana;

const OutcomeCase kOutcomeCases[] = {
    {"NoEarlierRun", {}, {"Q", R, 120, 60, 60000}, true, std::nullopt, false},
    {"OnlyAnotherMode", {{"Q", K, 100, 60, 60000}}, {"Q", R, 120, 60, 60000}, false, std::nullopt,
     false},
    {"OnlyAModeNotKnown", {{"Q", std::nullopt, 100, 60, -1}}, {"Q", R, 120, 60, 60000}, false,
     std::nullopt, false},
    {"ThePreviousIsTheLatestNotTheFastest",
     {{"Q", R, 200, 60, 60000}, {"Q", R, 300, 60, 60000}, {"Q", R, 100, 60, 60000}},
     {"Q", R, 150, 60, 60000}, false, 500, false},
    {"FasterThanEveryEarlierRunIsBest",
     {{"Q", R, 200, 60, 60000}, {"Q", R, 100, 60, 60000}}, {"Q", R, 250, 60, 60000}, false, 1500,
     true},
    {"AsFastAsTheFastestIsNotBest",
     {{"Q", R, 250, 60, 60000}, {"Q", R, 100, 60, 60000}}, {"Q", R, 250, 60, 60000}, false, 1500,
     false},
    {"OtherQuestionsAndModesDoNotCount",
     {{"P", R, 900, 60, 60000}, {"Q", K, 900, 60, 60000}, {"Q", R, 100, 60, 60000}},
     {"Q", R, 150, 60, 60000}, false, 500, true},
    // 100 keys in 60.5 s is 99.1 a minute, in 60.4 s 99.3: equal by whole seconds.
    {"MillisecondsDecide", {{"Q", R, 100, 60, 60500}}, {"Q", R, 100, 60, 60400}, false, 2, true},
    // The earlier run without milliseconds (101 keys in 60 s) is faster by seconds than the new
    // run (100 in 60 s), though slower than it by the new run's 59 s.
    {"ARunWithoutMillisecondsIsBeatenBySeconds",
     {{"Q", R, 101, 60, -1}, {"Q", R, 100, 60, 60000}}, {"Q", R, 100, 60, 59000}, false, 16,
     false},
    {"ANewRunWithoutMillisecondsComparesBySeconds",
     {{"Q", R, 100, 60, 50000}}, {"Q", R, 110, 60, -1}, false, 100, true},
    {"NoWholeSecondCountsAsOne", {{"Q", R, 5, 0, 0}}, {"Q", R, 4, 1, 900}, false, -600, false},
    {"CarriedOverUnderTheShortenedTitle",
     {{LongTitle.substr(0, 64), R, 100, 60, -1}}, {LongTitle, R, 120, 60, 60000}, false, 200,
     true},
};

class HistoryOutcomeTest : public HistoryTest,
                           public ::testing::WithParamInterface<OutcomeCase> {};

} // namespace

TEST_P(HistoryOutcomeTest, TheNoteSetsTheRunAgainstItsPreviousAndBestRuns)
{
    RecordSave = true;
    const OutcomeCase& c = GetParam();
    const auto outcome = SaveAfter(path, c.earlier, c.run);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->first, c.first);
    EXPECT_EQ(outcome->changeTenths, c.changeTenths);
    EXPECT_EQ(outcome->best, c.best);
    // The expected notes are the statistics file's for the same runs.
    const Stats::RunOutcome overEvery = OutcomeOverEveryRun(c.earlier, c.run);
    EXPECT_EQ(overEvery.first, c.first);
    EXPECT_EQ(overEvery.changeTenths, c.changeTenths);
    EXPECT_EQ(overEvery.best, c.best);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryOutcomeTest, ::testing::ValuesIn(kOutcomeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Many runs with speeds that tie, whole tenths that the seconds give exactly, no second, no
// milliseconds, unknown modes and shortened titles: each note is the one every earlier run gives.
TEST_F(HistoryTest, EveryNoteIsTheOneAllEarlierRunsGive)
{
    RecordSave = true;
    std::mt19937 random(11);
    const std::vector<std::string> titles{"A", LongTitle, LongTitle.substr(0, 64)};
    std::vector<StoredRun> earlier;
    RunStore store;
    for (int i = 0; i < 400; ++i) {
        StoredRun r;
        r.title = titles[random() % titles.size()];
        const unsigned m = random() % 10;
        r.mode = m == 0 ? std::nullopt : std::optional<InputMode>(m % 2 ? R : K);
        r.type = static_cast<std::int32_t>(random() % 40) * 15;
        r.sec = static_cast<std::int32_t>(random() % 8);
        const unsigned ms = random() % 4;
        r.ms = ms == 0 ? -1 : ms == 1 ? 0 : static_cast<std::int64_t>(random() % 8000 + 1);
        if (!r.mode) { // only the carrying over of the record log stores such runs
            History::Notices notices;
            Problems problems;
            auto db = Database::Open(path, Access::ReadWrite, notices, problems);
            ASSERT_TRUE(db->AddRun(RecordOf(r, 1000 + i)).empty());
            RawDb(path).Exec("UPDATE runs SET mode = NULL WHERE id = (SELECT max(id) FROM runs)");
        } else {
            const Stats::RunOutcome expected = OutcomeOverEveryRun(earlier, r);
            const RunStore::Saved saved =
                store.SaveHistory(RecordOf(r, 1000 + i), History::UserSources(), {});
            ASSERT_TRUE(saved.problems.empty());
            ASSERT_TRUE(saved.outcome);
            EXPECT_EQ(saved.outcome->first, expected.first) << "run " << i;
            EXPECT_EQ(saved.outcome->changeTenths, expected.changeTenths) << "run " << i;
            EXPECT_EQ(saved.outcome->best, expected.best) << "run " << i;
        }
        earlier.push_back(r);
    }
}

// The weak-spot drill's counts from the history are the statistics file's for the same runs.
TEST_F(HistoryRunStoreTest, TheWeakSpotsAreWhatTheStatisticsFileGaveForTheSameRuns)
{
    Stats::Recorder fileRecorder;
    fileRecorder.now = [] { return std::string("2026-05-01T08:00:00"); };
    // A fixed seed makes the same keystrokes on every run of the test, so a difference can be
    // reproduced.
    std::mt19937 keys(7);
    const char* letters = "asdfjkl";
    for (int run = 0; run < 6; ++run) {
        // Runs 2 and 5 are kana, the other four romaji, so both modes have counts to compare.
        const InputMode mode = run % 3 == 2 ? InputMode::Kana : InputMode::Romaji;
        std::vector<JudgedKey> judged;
        for (int i = 0; i < 40; ++i) {
            const std::string expected(1, letters[keys() % 7]);
            // About one key in five is drawn anew. The draw may give the expected letter again,
            // which is then an ordinary hit.
            const std::string pressed =
                keys() % 5 == 0 ? std::string(1, letters[keys() % 7]) : expected;
            judged.push_back(Key(expected, pressed, expected + "u", 100 + keys() % 3000, mode));
        }
        RunSummary s = Summary("W", 40);
        s.mode = mode;
        // The history first: its first use would carry over a statistics file already written.
        for (Stats::Recorder* r : {&store.StatsRecorder(), &fileRecorder}) {
            r->RunStarted("W", mode);
            for (const JudgedKey& k : judged)
                r->KeyJudged(k);
            r->RunCompleted(s);
            // Only the store's recorder is followed by Append; the other one stands for the old
            // way and leaves the statistics file that is loaded below.
            if (r == &store.StatsRecorder())
                store.Append(s, QDateTime(QDate(2026, 5, 1), QTime(8, run, 0)));
        }
    }
    Stats::Table fromFile;
    ASSERT_EQ(Stats::Load(Stats::StatsPath(), fromFile), Stats::LoadResult::Loaded);
    auto db = Open();
    for (const InputMode mode : {InputMode::Romaji, InputMode::Kana}) {
        History::RunFilter filter;
        filter.mode = mode;
        const Stats::Table fromDb = db->KeyTotals(filter);
        // Puts name, misses, strokes and time into one string for each spot. Comparing the lists
        // then checks the order of the spots too, and a failure prints readable values.
        const auto names = [](const std::vector<Stats::WeakSpot>& spots) {
            std::vector<std::string> n;
            for (const auto& s : spots)
                n.push_back(s.name + ":" + std::to_string(s.count.misses) + "/" +
                            std::to_string(s.count.strokes) + "/" +
                            std::to_string(s.count.totalMs));
            return n;
        };
        EXPECT_EQ(names(Stats::WeakestKeys(fromDb, mode, 5)),
                  names(Stats::WeakestKeys(fromFile, mode, 5)));
        EXPECT_EQ(names(Stats::WeakestUnits(fromDb, mode, 5)),
                  names(Stats::WeakestUnits(fromFile, mode, 5)));
        // Two empty lists would also be equal, so the comparison is worth something only if there
        // are weak keys.
        ASSERT_FALSE(Stats::WeakestKeys(fromDb, mode, 5).empty());
    }
}
