/*
 * Gives the tests a private program folder, converts text between UTF-8 and CP932, and swaps
 * program-wide hooks for the lifetime of an object. The folder, the box recorder and the write
 * failure each change global state in the constructor and undo it in the destructor, so they
 * belong on the stack and must end in reverse order. Paths are held as CP932 strings and turned
 * into Qt text just before a file is touched. Two readers fetch the rows of shipped data and the
 * miss counts of the history for comparison.
 */
#include "TestSupport.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "store/History.h"
#include "store/Utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::string S(const char* utf8) { return Cp932::Text(utf8); }
std::string U8(const std::string& cp932) { return Cp932::ToUnicode(cp932).toStdString(); }
QString Q(const std::string& cp932) { return Cp932::ToUnicode(cp932); }

FailingWrites::FailingWrites() { TextFile::SetWriteFailureForTesting(true); }
FailingWrites::~FailingWrites() { TextFile::SetWriteFailureForTesting(false); }

BoxRecorder::BoxRecorder() : previous_(Dialogs::InstallSink(this)) {}
BoxRecorder::~BoxRecorder() { Dialogs::InstallSink(previous_); }

void BoxRecorder::Show(Dialogs::BoxKind kind, const std::string& text, const std::string& caption)
{
    // Stored as UTF-8, so tests can compare with plain literals.
    boxes.push_back({kind, U8(text), U8(caption)});
}

namespace {
// Copies recursively, making each target folder first because `QFile::copy` creates none. A file
// that already exists at the target is kept, as `QFile::copy` does not overwrite.
void CopyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& info :
         QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            CopyTree(info.filePath(), to + "/" + info.fileName());
        else
            QFile::copy(info.filePath(), to + "/" + info.fileName());
    }
}
} // namespace

TempProgramFolder::TempProgramFolder(bool shipped)
{
    QDir(dir_.path()).mkpath(QStringLiteral("Env"));
    QDir(dir_.path()).mkpath(QStringLiteral("Quest"));
    if (shipped) {
        CopyTree(QStringLiteral(LORVAN_SOURCE_DATA "/Quest"), dir_.path() + "/Quest");
        for (const char* name : {"rKeyMap.dat", "kKeyMap.dat"})
            QFile::copy(QStringLiteral(LORVAN_SOURCE_DATA "/Env/") + name,
                        dir_.path() + "/Env/" + name);
    }
    // The folders are set after the reset, so they hold whatever the reset does to them.
    Utils::ResetProgramState();
    Utils::CommandArgs.clear();
    Utils::ProgramFolder = Path();
    Utils::DataFolder = Path();
}

TempProgramFolder::~TempProgramFolder()
{
    // Runs before `dir_` is destroyed, so the program-wide paths are emptied before the folder
    // vanishes.
    Utils::ResetProgramState();
    Utils::ProgramFolder.clear();
    Utils::DataFolder.clear();
}

std::string TempProgramFolder::Path() const
{
    // The slash at the end lets `File()` append a relative name directly.
    return Cp932::FromUnicode(QDir(dir_.path()).absolutePath() + '/');
}

void TempProgramFolder::Write(const std::string& relative, const std::string& bytes) const
{
    const QString path = Cp932::ToUnicode(File(relative));
    // Creates missing parent folders, so a test may write to a new subfolder straight away.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string TempProgramFolder::Read(const std::string& relative) const
{
    QFile f(Cp932::ToUnicode(File(relative)));
    // A file that cannot be opened reads as empty, just like an empty one; `Exists` tells a
    // missing file apart.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

bool TempProgramFolder::Exists(const std::string& relative) const
{
    return QFileInfo::exists(Cp932::ToUnicode(File(relative)));
}

std::vector<std::vector<std::string>> ShippedRows(const char* relative)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line :
         TextFile::ReadLines(std::string(LORVAN_SOURCE_DATA "/") + relative)) {
        // `rfind` with position 0 matches only at the start of the line, so a "//" further on does
        // not make it a comment.
        if (line.rfind("//", 0) == 0 || line.find('\t') == std::string::npos)
            continue;
        std::vector<std::string> fields;
        size_t at = 0;
        // Empty fields are kept: "a", TAB, TAB, "b" gives "a", "" and "b". The text after the last
        // TAB is added below the loop.
        for (size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
            fields.push_back(line.substr(at, tab - at));
        fields.push_back(line.substr(at));
        rows.push_back(fields);
    }
    return rows;
}

std::vector<int> HistoryMissCounts()
{
    std::vector<int> misses;
    History::Notices notices;
    Utils::Problems problems;
    const auto db = History::Database::Open(
        History::HistoryPath(), History::Database::Access::ReadOnly, notices, problems);
    // A history that does not open gives an empty list, the same as one without runs.
    if (db)
        for (const History::RunRow& run : db->Runs())
            misses.push_back(run.missCount);
    return misses;
}
