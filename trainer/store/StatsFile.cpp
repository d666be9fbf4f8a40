// The statistics file beside the record log, and the listener that adds each counted run to it.
#include "store/StatsFile.h"

#include "store/Records.h"
#include "store/RunStore.h"
#include "store/Utils.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <exception>

namespace Stats {

namespace {

std::string TimeNow() { return QDateTime::currentDateTime().toString(Qt::ISODate).toStdString(); }

// A damaged or foreign file is kept under a name of its own before statistics start again.
std::string SetAside(const std::string& path)
{
    const std::string aside = Utils::UnusedAsideName(path);
    if (QFile::rename(TextFile::NativePath(path), TextFile::NativePath(aside)))
        return aside;
    throw LorvanError(FormatText(Cp932::Tr("Store", "ファイル %s を退避できません"), path));
}

} // namespace

std::string StatsPath() { return Utils::UserFilePath(".stats.txt"); }

LoadResult Load(const std::string& path, Table& out)
{
    out = Table();
    if (!TextFile::FileExists(path))
        return LoadResult::Missing;
    // A statistics file is far smaller; anything much bigger is not one, and is not read whole.
    if (QFileInfo(TextFile::NativePath(path)).size() > static_cast<qint64>(4 * MaxFileBytes))
        return LoadResult::Damaged;
    // A NUL would end the text early, and the rest would be lost at the next save: such a file
    // is damaged as a whole, and set aside by the save.
    const std::string bytes = TextFile::ReadBytes(path);
    if (bytes.find('\0') != std::string::npos)
        return LoadResult::Damaged;
    Table read;
    if (!Table::Parse(TextFile::SplitLines(bytes), read))
        return LoadResult::Damaged;
    out = std::move(read);
    return LoadResult::Loaded;
}

Recorder::Recorder() : now(TimeNow) {}

void Recorder::Report(const Utils::Problems& problems) const
{
    if (onProblems)
        onProblems(problems);
}

void Recorder::RunStarted(const std::string&, InputMode)
{
    run_ = Table();
    if (onStarted)
        onStarted();
}

void Recorder::KeyJudged(const JudgedKey& key)
{
    run_.AddKey(key);
}

void Recorder::RunAbandoned() { run_ = Table(); }

void Recorder::RunCompleted(const RunSummary& summary)
{
    if (Utils::RunCounts(summary)) {
        RunTotals run;
        run.when = now();
        run.questTitle = summary.questTitle;
        run.mode = summary.mode;
        run.typeCount = summary.typeCount;
        run.missCount = summary.missCount;
        run.elapsedSec = summary.elapsedSec;
        if (onCompleted) {
            onCompleted(run, std::move(run_), summary.typedMs);
            run_ = Table();
            return;
        }
        // The run's keystrokes go with it: a new run may start before a deferred write.
        auto save = [this, run, keys = std::move(run_)] { Save(run, keys); };
        if (defer)
            defer(std::move(save));
        else
            save();
    }
    run_ = Table();
}

void Recorder::Save(const RunTotals& run, const Table& keys)
{
    // A user name that leaves the folder has been reported by the record log already.
    if (!Utils::IsSafeUserName(Utils::UserName))
        return;
    const std::string path = StatsPath();
    try {
        if (QFileInfo(TextFile::NativePath(path)).isSymLink())
            throw LorvanError(FormatText(Cp932::Tr("Store", "ファイル %s を作成できません"), path));
        // Read, set aside and written back under the folder's lock, as the record log is: two
        // copies finishing runs at the same moment both keep theirs.
        const TextFile::FolderLock lock(path);
        Table table;
        if (Load(path, table) == LoadResult::Damaged) {
            const std::string aside = SetAside(path);
            Report({Utils::WarningProblem(FormatText(
                FormatText(
                    Cp932::Tr("Store",
                              "統計ファイル %s は Lorvan の統計として読めませんでした。"
                              "\r\n\r\nこのファイルは %s として残し、統計を新しく始めます。"),
                    path),
                aside))});
        }
        const RunOutcome outcome = CompareRun(table.Runs(), run);
        table.Merge(keys);
        table.AddRun(run);
        TextFile::WriteLines(path, table.Serialize());
        if (onSaved)
            onSaved(outcome);
    } catch (const std::exception& e) {
        Report({Utils::ErrorProblem(
            Cp932::Tr("Store", "統計の保存中のエラー。統計ファイルは前のままです。") + "\r\n\r\n" +
            e.what())});
    }
}

} // namespace Stats
