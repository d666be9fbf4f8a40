// Which engine keeps the user's history, and how each use opens it: the SQLite file for now.
#include "store/HistoryStore.h"

#include "store/History.h"
#include "store/Records.h"
#include "store/StatsFile.h"

namespace History {

namespace {

// A second copy holds the history's write lock for the milliseconds of one run: a lock held for
// longer is another program's, and the run is kept and stored later instead of waited for.
constexpr int WriterBusyTimeoutMs = 1000;

std::unique_ptr<Store> OpenFile(const Sources& sources, Use use, Notices& notices,
                                Utils::Problems& problems, const std::string& exceptRecordLine)
{
    std::unique_ptr<Database> db;
    switch (use) {
    case Use::Writer:
        // The record just appended to the log is the run about to be stored: the first use's
        // carrying over of the log leaves it to be stored with its keystrokes.
        db = OpenUserHistory(sources, Database::Access::ReadWrite, notices, problems,
                             exceptRecordLine);
        // A history that can only be read is looked at again at the next write.
        if (db && !db->Writable())
            return nullptr;
        if (db) {
            db->DeferCheckpoints();
            db->SetBusyTimeout(WriterBusyTimeoutMs);
        }
        return db;
    case Use::Shown:
        db = OpenHistoryToShow(sources, ReaderAccess(), notices, problems);
        break;
    case Use::Looked:
        db = Database::Open(sources.history, Database::Access::ReadOnly, notices, problems);
        break;
    }
    // Reads on the window's thread wait a fraction of a second for a lock, never longer.
    if (db)
        db->SetBusyTimeout(WindowBusyTimeoutMs);
    return db;
}

} // namespace

Store::~Store() = default;

Sources UserSources() { return {HistoryPath(), Stats::StatsPath(), Utils::UserFilePath(".csv")}; }

std::unique_ptr<Store> OpenStore(const Sources& sources, Use use, Notices& notices,
                                 Utils::Problems& problems, const std::string& exceptRecordLine)
{
    return OpenFile(sources, use, notices, problems, exceptRecordLine);
}

} // namespace History
