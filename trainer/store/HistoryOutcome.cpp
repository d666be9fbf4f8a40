// The few runs of a question that a new run is set against, read through the history's indexes.
#include "store/History.h"

#include "core/InputMode.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"

#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace History {

namespace {

// The speeds as the indexes of the runs order them (the expressions must stay those of the
// indexes, letter for letter, or SQLite reads every run instead). By milliseconds the key is the
// speed itself. By whole seconds the program's speed is taken in extended precision, which SQL
// lacks: the key is the quotient in whole tenths, and the runs are kept apart by whether that
// quotient is exact. Among inexact ones (and those of no whole second) the speed is the key
// itself; among exact ones it follows their one ratio; so the top run of each part is the
// fastest of the part.
constexpr const char* MsSpeed = "type_count * 600000 / elapsed_ms";
constexpr const char* HasMs = "ifnull(elapsed_ms, 0) > 0";
constexpr const char* SecSpeedInexact =
    "elapsed_sec <= 0 OR type_count * 600 % elapsed_sec <> 0";
constexpr const char* SecSpeed =
    "CASE WHEN elapsed_sec > 0 THEN type_count * 600 / elapsed_sec ELSE type_count * 600 END";
constexpr const char* RowColumns = "id, utc_ms, offset_sec, quest_title, mode, type_count,"
                                   " miss_count, elapsed_ms, elapsed_sec";

struct Finalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Query = std::unique_ptr<sqlite3_stmt, Finalizer>;

[[noreturn]] void ThrowReadError(sqlite3* db, const std::string& path)
{
    throw LorvanError(FormatText(Cp932::Tr("Store", "履歴ファイル %s を読めません。"), path) +
                      "\r\n\r\n" + Cp932::FromUnicode(QString::fromUtf8(sqlite3_errmsg(db))));
}

// A query of one question's runs: the title is its first parameter, further integers follow.
Query Prepare(sqlite3* db, const std::string& path, const std::string& sql,
              const std::string& title, std::initializer_list<std::int64_t> values)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        ThrowReadError(db, path);
    Query st(raw);
    // CP932 bytes are not UTF-8: the titles are stored as the bytes they are.
    int rc = sqlite3_bind_blob(raw, 1, title.data(), static_cast<int>(title.size()),
                               SQLITE_TRANSIENT);
    int i = 2;
    for (const std::int64_t v : values)
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_int64(raw, i++, v);
    if (rc != SQLITE_OK)
        ThrowReadError(db, path);
    return st;
}

// True when the query gave a row; a failure throws.
bool Step(sqlite3* db, const std::string& path, sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        ThrowReadError(db, path);
    return rc == SQLITE_ROW;
}

RunRow RunRowOf(sqlite3_stmt* st)
{
    RunRow row;
    row.id = sqlite3_column_int64(st, 0);
    row.utcMs = sqlite3_column_int64(st, 1);
    row.offsetSec = static_cast<std::int32_t>(sqlite3_column_int64(st, 2));
    const void* title = sqlite3_column_blob(st, 3);
    if (title)
        row.questTitle.assign(static_cast<const char*>(title),
                              static_cast<size_t>(sqlite3_column_bytes(st, 3)));
    if (sqlite3_column_type(st, 4) != SQLITE_NULL)
        row.mode = InputModeStored(sqlite3_column_int64(st, 4));
    row.typeCount = static_cast<std::int32_t>(sqlite3_column_int64(st, 5));
    row.missCount = static_cast<std::int32_t>(sqlite3_column_int64(st, 6));
    row.elapsedMs =
        sqlite3_column_type(st, 7) == SQLITE_NULL ? -1 : sqlite3_column_int64(st, 7);
    row.elapsedSec = static_cast<std::int32_t>(sqlite3_column_int64(st, 8));
    return row;
}

} // namespace

std::vector<RunRow> Database::RunsToBeat(const std::string& questTitle, InputMode mode) const
{
    // One statement: the top run of each index part, and the latest.
    const std::string select = std::string("SELECT * FROM (SELECT ") + RowColumns +
                               " FROM runs WHERE quest_title = ?1 AND mode = ?2";
    std::string sql = select + " AND elapsed_ms > 0 ORDER BY " + MsSpeed + " DESC LIMIT 1)";
    for (const char* hasMs : {"0", "1"})
        for (const char* inexact : {"0", "1"})
            sql += std::string(" UNION ALL ") + select + " AND (" + HasMs + ") = " + hasMs +
                   " AND (" + SecSpeedInexact + ") = " + inexact + " ORDER BY " + SecSpeed +
                   " DESC LIMIT 1)";
    sql += " UNION ALL " + select + " ORDER BY utc_ms DESC, id DESC LIMIT 1)";
    Query st = Prepare(db_, path_, sql, questTitle, {StoredValueOf(mode)});
    std::vector<RunRow> rows;
    while (Step(db_, path_, st.get()))
        rows.push_back(RunRowOf(st.get()));
    std::sort(rows.begin(), rows.end(), [](const RunRow& a, const RunRow& b) {
        return a.utcMs != b.utcMs ? a.utcMs < b.utcMs : a.id < b.id;
    });
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const RunRow& a, const RunRow& b) { return a.id == b.id; }),
               rows.end());
    return rows;
}

bool Database::HasRunsOf(const std::string& questTitle) const
{
    Query st = Prepare(db_, path_, "SELECT 1 FROM runs WHERE quest_title = ? LIMIT 1", questTitle,
                       {});
    return Step(db_, path_, st.get());
}

} // namespace History
