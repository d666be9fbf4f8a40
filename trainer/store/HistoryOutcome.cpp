// The few runs of a question that a new run is set against, read through the history's indexes.
#include "store/History.h"
#include "store/HistorySql.h"

#include "core/InputMode.h"

#include <algorithm>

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
constexpr const char* SecSpeedInexact = "elapsed_sec <= 0 OR type_count * 600 % elapsed_sec <> 0";
constexpr const char* SecSpeed =
    "CASE WHEN elapsed_sec > 0 THEN type_count * 600 / elapsed_sec ELSE type_count * 600 END";

} // namespace

std::vector<RunRow> Database::RunsToBeat(const std::string& questTitle, InputMode mode) const
{
    // One statement: the top run of each index part, and the latest.
    const std::string select = std::string("SELECT * FROM (SELECT ") + RunRowColumns +
                               " FROM runs WHERE quest_title = ?1 AND mode = ?2";
    std::string sql = select + " AND elapsed_ms > 0 ORDER BY " + MsSpeed + " DESC LIMIT 1)";
    for (const char* hasMs : {"0", "1"})
        for (const char* inexact : {"0", "1"})
            sql += std::string(" UNION ALL ") + select + " AND (" + HasMs + ") = " + hasMs +
                   " AND (" + SecSpeedInexact + ") = " + inexact + " ORDER BY " + SecSpeed +
                   " DESC LIMIT 1)";
    sql += " UNION ALL " + select + " ORDER BY utc_ms DESC, id DESC LIMIT 1)";
    std::vector<RunRow> rows = Reading(path_, [&] {
        Statement st(db_, sql);
        // CP932 bytes are not UTF-8: the titles are stored as the bytes they are.
        st.BindBytes(1, questTitle).Bind(2, StoredValueOf(mode));
        std::vector<RunRow> read;
        while (st.Step())
            read.push_back(RunRowOf(st));
        return read;
    });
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
    return Reading(path_, [&] {
        Statement st(db_, "SELECT 1 FROM runs WHERE quest_title = ? LIMIT 1");
        st.BindBytes(1, questTitle);
        return st.Step();
    });
}

} // namespace History
