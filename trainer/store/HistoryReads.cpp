// The history's reads that the records window pages and sums in SQL, and the writer's checks.
#include "store/History.h"
#include "store/HistorySql.h"

#include "core/Text.h"



#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

namespace History {

namespace {

std::int64_t ModeValue(InputMode mode) { return StoredValueOf(mode); }

// The filter's conditions on the runs table, and the binding of their values.
struct Conditions {
    std::string sql;
    std::function<int(Statement&, int)> bind;
};
Conditions ConditionsOf(const RunFilter& f)
{
    std::string sql = " WHERE 1";
    if (f.questTitle)
        sql += " AND quest_title = ?";
    if (f.mode)
        sql += " AND mode = ?";
    if (f.sinceUtcMs)
        sql += " AND utc_ms >= ?";
    return {sql, [f](Statement& q, int i) {
                if (f.questTitle)
                    q.BindBytes(i++, *f.questTitle);
                if (f.mode)
                    q.Bind(i++, ModeValue(*f.mode));
                if (f.sinceUtcMs)
                    q.Bind(i++, *f.sinceUtcMs);
                return i;
            }};
}

} // namespace

std::vector<Database::TitleSummary> Database::TitleSummaries() const
{
    return Reading(path_, [&] {
        // One pass over the index of titles, which holds every column read and comes grouped by
        // title. The best run is the one of the most keystrokes a second, compared exactly; its
        // speed is then reckoned as everywhere else. (SQL's max() would compare rounded quotients,
        // and a second max() for the order leaves undefined which row the counts come from.)
        Statement q(db_, "SELECT quest_title, type_count, elapsed_sec, utc_ms, id FROM runs"
                         " INDEXED BY runs_by_title ORDER BY quest_title");
        struct Title {
            TitleSummary summary;
            std::int64_t bestTyped = 0, bestSeconds = 0; // the best run's counts
            RunKey last;
        };
        std::vector<Title> titles;
        // Keystrokes a second of a over those of b, without rounding: a run of no whole second
        // counts as one second, as its speed does.
        const auto faster = [](std::int64_t typedA, std::int64_t secondsA, std::int64_t typedB,
                               std::int64_t secondsB) {
            return typedA * std::max<std::int64_t>(secondsB, 1) >
                   typedB * std::max<std::int64_t>(secondsA, 1);
        };
        while (q.Step()) {
            const std::string_view title = q.View(0);
            const std::int64_t typed = q.Int(1), seconds = q.Int(2);
            const RunKey key{q.Int(3), q.Int(4)};
            if (titles.empty() || titles.back().summary.title != title) {
                titles.push_back({{std::string(title), 0, 0}, typed, seconds, key});
            } else if (faster(typed, seconds, titles.back().bestTyped, titles.back().bestSeconds)) {
                titles.back().bestTyped = typed;
                titles.back().bestSeconds = seconds;
            }
            Title& t = titles.back();
            ++t.summary.runs;
            if (key.utcMs > t.last.utcMs || (key.utcMs == t.last.utcMs && key.id > t.last.id))
                t.last = key;
        }
        // The most recently practised first.
        std::sort(titles.begin(), titles.end(), [](const Title& a, const Title& b) {
            return a.last.utcMs != b.last.utcMs ? a.last.utcMs > b.last.utcMs
                                                : a.last.id > b.last.id;
        });
        std::vector<TitleSummary> summaries;
        summaries.reserve(titles.size());
        for (Title& t : titles) {
            t.summary.bestTenths = Utils::SpeedTenths(static_cast<std::int32_t>(t.bestTyped),
                                                      static_cast<std::int32_t>(t.bestSeconds));
            summaries.push_back(std::move(t.summary));
        }
        return summaries;
    });
}

std::vector<RunRow> Database::NewestRuns(const RunFilter& filter,
                                         const std::optional<RunKey>& after, int limit) const
{
    return Reading(path_, [&] {
        const Conditions where = ConditionsOf(filter);
        Statement q(db_, std::string("SELECT ") + RunRowColumns + " FROM runs" + where.sql +
                             (after ? " AND (utc_ms, id) < (?, ?)" : "") +
                             " ORDER BY utc_ms DESC, id DESC LIMIT ?");
        int i = where.bind(q, 1);
        if (after) {
            q.Bind(i++, after->utcMs);
            q.Bind(i++, after->id);
        }
        q.Bind(i, limit);
        std::vector<RunRow> rows;
        while (q.Step())
            rows.push_back(RunRowOf(q));
        return rows;
    });
}

bool Database::AnyModeKnown(const RunFilter& filter) const
{
    return Reading(path_, [&] {
        const Conditions where = ConditionsOf(filter);
        Statement q(db_, "SELECT EXISTS(SELECT 1 FROM runs" + where.sql + " AND mode IS NOT NULL)");
        where.bind(q, 1);
        return q.Step() && q.Int(0) != 0;
    });
}

std::vector<Database::DaySum> Database::DaySums(const RunFilter& filter) const
{
    return Reading(path_, [&] {
        const Conditions where = ConditionsOf(filter);
        // The rows come in the index's order and are summed here: grouping by day in SQL sorts
        // every row first, which at a million runs took longer than the scan itself.
        Statement q(
            db_,
            "SELECT utc_ms + offset_sec * 1000, type_count, miss_count, elapsed_sec FROM runs" +
                where.sql);
        where.bind(q, 1);
        constexpr std::int64_t dayMs = 24 * 3600 * 1000;
        std::map<std::int64_t, DaySum> days;
        while (q.Step()) {
            const std::int64_t local = q.Int(0);
            // Whole days below zero round down, as the calendar counts them.
            const std::int64_t day = local >= 0 ? local / dayMs : (local - dayMs + 1) / dayMs;
            DaySum& sum = days[day];
            sum.day = day;
            sum.typed += q.Int(1);
            sum.missed += q.Int(2);
            sum.seconds += q.Int(3);
            ++sum.runs;
        }
        std::vector<DaySum> sums;
        sums.reserve(days.size());
        for (const auto& [day, sum] : days)
            sums.push_back(sum);
        return sums;
    });
}

bool Database::HasRun(const RunRecord& run) const
{
    return Reading(path_, [&] {
        // The record log keeps the time to the second: a run carried over from it has its second.
        const std::int64_t second =
            run.utcMs >= 0 ? run.utcMs / 1000 * 1000 : (run.utcMs - 999) / 1000 * 1000;
        Statement q(
            db_, "SELECT EXISTS(SELECT 1 FROM runs WHERE utc_ms BETWEEN ? AND ? AND quest_title = ?"
                 " AND type_count = ? AND miss_count = ? AND elapsed_sec = ?)");
        q.Bind(1, second);
        q.Bind(2, run.utcMs);
        q.BindBytes(3, run.questTitle);
        q.Bind(4, run.typeCount);
        q.Bind(5, run.missCount);
        q.Bind(6, run.elapsedSec);
        return q.Step() && q.Int(0) != 0;
    });
}

bool Database::HeldByAnother() const
{
    // Asked without waiting: the lock is free, or it is not.
    sqlite3_busy_timeout(db_, 0);
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    return (rc & 0xff) == SQLITE_BUSY;
}

void Database::SetBusyTimeout(int ms)
{
    busyTimeoutMs_ = ms;
    sqlite3_busy_timeout(db_, ms);
}

} // namespace History
