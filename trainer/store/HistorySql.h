// The SQLite file's own pieces, shared by the engine's source files alone: the library's errors, a
// prepared statement, a reader's failure as the user is told of it, and a run row read back.
#pragma once
#include "core/InputMode.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "store/HistoryStore.h"

#include <QString>
#include <cstdint>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace History {

// A failure of the library, with its result code.
struct SqlError {
    int code;
    int systemErrno;
    std::string message;
};

inline SqlError ErrorOf(sqlite3* db, int code)
{
    return {code, db ? sqlite3_system_errno(db) : 0,
            db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db)
    {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
        if (rc != SQLITE_OK)
            throw ErrorOf(db, rc);
    }
    Statement(sqlite3* db, const std::string& sql) : Statement(db, sql.c_str()) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int i, std::int64_t v)
    {
        Check(sqlite3_bind_int64(stmt_, i, v));
        return *this;
    }
    Statement& Bind(int i, std::int32_t v) { return Bind(i, std::int64_t{v}); }
    Statement& Bind(int i, double v)
    {
        Check(sqlite3_bind_double(stmt_, i, v));
        return *this;
    }
    Statement& BindText(int i, const std::string& v)
    {
        Check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // CP932 bytes are not UTF-8: they are kept as the bytes they are.
    Statement& BindBytes(int i, const std::string& v)
    {
        Check(sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& BindNull(int i)
    {
        Check(sqlite3_bind_null(stmt_, i));
        return *this;
    }
    // True while there is a row.
    bool Step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw ErrorOf(db_, rc);
    }
    void Run()
    {
        Step();
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    double Real(int col) const { return sqlite3_column_double(stmt_, col); }
    bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    // The bytes of a column, valid until the next step.
    std::string_view View(int col) const
    {
        const void* data = sqlite3_column_blob(stmt_, col);
        const int size = sqlite3_column_bytes(stmt_, col);
        return data ? std::string_view(static_cast<const char*>(data), static_cast<size_t>(size))
                    : std::string_view();
    }
    std::string Bytes(int col) const { return std::string(View(col)); }

private:
    void Check(int rc) const
    {
        if (rc != SQLITE_OK)
            throw ErrorOf(db_, rc);
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

inline std::string SlowReadText(const std::string& path)
{
    return FormatText(Cp932::Tr("Store", "履歴ファイル %s の読み出しが長くかかりすぎるため、止め"
                                         "ました。"),
                      path);
}

// A reader's failure, as the other readers of files report theirs; a read stopped by its deadline
// says so.
template <class Read> auto Reading(const std::string& path, Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const SqlError& e) {
        if ((e.code & 0xff) == SQLITE_INTERRUPT)
            throw LorvanError(SlowReadText(path));
        throw LorvanError(FormatText(Cp932::Tr("Store", "履歴ファイル %s を読めません。"), path) +
                          "\r\n\r\n" + Cp932::FromUnicode(QString::fromUtf8(e.message.c_str())));
    }
}

// The columns of a run read back for a list, in the order RunRowOf takes them.
constexpr const char* RunRowColumns =
    "id, utc_ms, offset_sec, quest_title, mode, type_count, miss_count, elapsed_ms, elapsed_sec";
// A mode that no mode of this program stores is no mode at all.
inline RunRow RunRowOf(const Statement& st)
{
    RunRow row;
    row.id = st.Int(0);
    row.utcMs = st.Int(1);
    row.offsetSec = static_cast<std::int32_t>(st.Int(2));
    row.questTitle = st.Bytes(3);
    if (!st.IsNull(4))
        row.mode = InputModeStored(st.Int(4));
    row.typeCount = static_cast<std::int32_t>(st.Int(5));
    row.missCount = static_cast<std::int32_t>(st.Int(6));
    row.elapsedMs = st.IsNull(7) ? -1 : st.Int(7);
    row.elapsedSec = static_cast<std::int32_t>(st.Int(8));
    return row;
}

} // namespace History
