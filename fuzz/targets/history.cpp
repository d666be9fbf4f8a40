// The history database over whatever file lies at its name: it is opened (set aside, read only or
// brought up to date), a run is added, the records window's readers read it, and the record log
// is carried over, each in bounded time and without a crash; a file set aside is kept byte for
// byte, and a run said to be stored is there when the file is opened again.
#include "FuzzSupport.h"

#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "store/History.h"
#include "store/Records.h"

#include <QDateTime>

using namespace Utils;

namespace {

History::RunRecord Run()
{
    History::RunRecord run;
    run.utcMs = QDateTime(QDate(2026, 7, 1), QTime(9, 0, 0)).toMSecsSinceEpoch() + 123;
    run.offsetSec = 9 * 3600;
    run.questTitle = "q";
    run.typeCount = 12;
    run.missCount = 1;
    run.elapsedSec = 30;
    run.elapsedMs = 30000;
    run.keyLayout = "JIS";
    JudgedKey key;
    key.expected = "k";
    key.pressed = "j";
    key.unit = "k";
    run.keys.AddKey(key);
    return run;
}

// What the records window reads; a file that cannot be read says so with a LorvanError.
void ReadAsTheRecordsWindowDoes(const History::Database& db)
{
    try {
        (void)db.RunCount();
        (void)db.Runs();
        History::RunFilter filter;
        filter.questTitle = "q";
        filter.mode = InputMode::Romaji;
        filter.sinceUtcMs = 0;
        (void)db.Runs(filter);
        (void)db.KeyTotals();
        (void)db.KeyTotals(filter);
        (void)db.QuestTitles();
        (void)db.PassedLessons("t");
        (void)db.BestResult("t", "l");
    } catch (const LorvanError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzFolder& folder = Folder();
    folder.Begin();
    for (const char* name :
         {"Lorvan.db", "Lorvan.db-wal", "Lorvan.db-shm", "Lorvan.db-journal", "Lorvan.db.bad",
          "Lorvan.db.bad-wal", "Lorvan.db.bad-journal", "Lorvan.csv"})
        folder.Remove(name);
    const std::string_view bytes = AsBytes(data, size);
    folder.Write("Lorvan.db", bytes);
    const std::string path = History::HistoryPath();

    History::Notices notices;
    Problems problems;
    {
        auto db =
            History::Database::Open(path, History::Database::Access::ReadOnly, notices, problems);
        if (db)
            ReadAsTheRecordsWindowDoes(*db);
    }
    FUZZ_CHECK(TextFile::ReadBytes(path) == std::string(bytes)); // a reader changes nothing

    bool stored = false;
    {
        auto db =
            History::Database::Open(path, History::Database::Access::ReadWrite, notices, problems);
        if (TextFile::FileExists(folder.File("Lorvan.db.bad")))
            FUZZ_CHECK(TextFile::ReadBytes(folder.File("Lorvan.db.bad")) == std::string(bytes));
        if (db) {
            (void)db->AddRun(Run());
            stored = db->LastWriteStored();
            ReadAsTheRecordsWindowDoes(*db);
            std::vector<RecordEntry> log =
                ReadRecordLog({RecordLogHeader(), RecordLine("2030/01/01 00:00:00", [] {
                                   RunSummary s;
                                   s.questTitle = "later";
                                   s.typeCount = 5;
                                   s.elapsedSec = 5;
                                   s.recordValid = true;
                                   return s;
                               }())});
            (void)db->CarryOver(log);
        }
    }
    if (stored) {
        Problems again;
        auto db =
            History::Database::Open(path, History::Database::Access::ReadOnly, notices, again);
        FUZZ_CHECK(db != nullptr);
        History::RunFilter filter;
        filter.questTitle = "q";
        FUZZ_CHECK(!db->Runs(filter).empty());
    }
    return 0;
}
