// The table of input modes: stored values and names that read back as the mode that wrote them,
// and a value no mode writes that is taken for none, in the history as in the table.
#include "TestSupport.h"
#include "core/Drill.h"
#include "core/InputMode.h"
#include "store/History.h"
#include "store/Utils.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Utils;

namespace {

TEST(InputModes, EveryModeReadsBackFromItsStoredValueAndItsName)
{
    for (const InputMode mode : AllInputModes) {
        EXPECT_EQ(InputModeStored(StoredValueOf(mode)), mode) << NameOf(mode);
        EXPECT_EQ(InputModeNamed(NameOf(mode)), mode) << NameOf(mode);
        EXPECT_EQ(&KeyMapOf(mode), KeyMaps()[mode]) << NameOf(mode);
    }
    // The values the history and the course progress have always stored.
    EXPECT_EQ(StoredValueOf(InputMode::Romaji), 0);
    EXPECT_EQ(StoredValueOf(InputMode::Kana), 1);
    EXPECT_EQ(NameOf(InputMode::Romaji), "romaji");
    EXPECT_EQ(NameOf(InputMode::Kana), "kana");
    EXPECT_EQ(&KeyMapOf(InputMode::Romaji), &RomaKeyMap);
    EXPECT_EQ(&KeyMapOf(InputMode::Kana), &KanaKeyMap);
}

TEST(InputModes, AValueOrNameNoModeWritesIsNoMode)
{
    for (const std::int64_t value : {-1LL, 2LL, 7LL, 1LL << 40})
        EXPECT_FALSE(InputModeStored(value).has_value()) << value;
    for (const char* name : {"", "Kana", "nicola", "romaji "})
        EXPECT_FALSE(InputModeNamed(name).has_value()) << name;
}

TEST(InputModes, TheDrillCutsEachModeWithItsOwnKeyMap)
{
    KeyMapTable roma = ParseKeyMapBytes("a\ta\r\n");
    KeyMapTable kana = ParseKeyMapBytes("a\tz\r\n");
    PerInputMode<const KeyMapTable*> maps;
    maps[InputMode::Romaji] = &roma;
    maps[InputMode::Kana] = &kana;
    Drill drill(maps);
    for (const auto& [mode, key] : {std::pair{InputMode::Romaji, 'a'}, {InputMode::Kana, 'z'}}) {
        drill.SetInputMode(mode);
        drill.Start("t", {"a"});
        drill.GameSet();
        ASSERT_TRUE(drill.Playing());
        EXPECT_EQ(drill.Keystroke(static_cast<unsigned char>(key)), Drill::Outcome::RunDone)
            << NameOf(mode);
    }
}

// A run that a newer program stored in a mode this one does not know is listed without a mode
// and adds nothing to the key totals of any mode.
TEST(InputModes, AHistoryRunOfAnUnknownModeIsTakenForNoMode)
{
    TempProgramFolder folder;
    const std::string path = History::HistoryPath();
    History::Notices notices;
    Problems problems;
    {
        auto db =
            History::Database::Open(path, History::Database::Access::ReadWrite, notices, problems);
        ASSERT_TRUE(db);
        History::RunRecord run;
        run.utcMs = 1000;
        run.questTitle = "q";
        run.mode = InputMode::Kana;
        run.typeCount = 3;
        run.elapsedSec = run.elapsedMs = 1;
        run.keyLayout = "JIS";
        JudgedKey key;
        key.expected = key.pressed = "a";
        key.unit = "a";
        key.hit = true;
        key.mode = InputMode::Kana;
        run.keys.AddKey(key);
        ASSERT_TRUE(db->AddRun(run).empty());
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Q(path)).constData(), &raw), SQLITE_OK);
    for (const char* table :
         {"runs", "run_keys", "run_units", "total_keys", "total_units", "day_keys", "day_units"}) {
        const std::string sql = std::string("UPDATE ") + table + " SET mode = 2";
        EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << table;
    }
    sqlite3_close(raw);

    auto db = History::Database::Open(path, History::Database::Access::ReadOnly, notices, problems);
    ASSERT_TRUE(db);
    const auto runs = db->Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].mode.has_value());
    // The records window's pages read it the same way.
    const auto page = db->NewestRuns({}, std::nullopt, 10);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_FALSE(page[0].mode.has_value());
    const Stats::Table totals = db->KeyTotals();
    for (const InputMode mode : AllInputModes)
        EXPECT_EQ(totals.KeyCount(mode, 'a').strokes, 0) << NameOf(mode);
}

} // namespace
