// Decides the data folder and seeds a per-user one from the shipped Env.
#include "store/Folders.h"

#include "store/Settings.h"
#include "store/Utils.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace Folders {

namespace {

bool CanWriteInto(const std::string& folder)
{
    return ::access(QFile::encodeName(TextFile::NativePath(folder)).constData(), W_OK | X_OK) == 0;
}

bool FolderExists(const std::string& folder)
{
    return QFileInfo(TextFile::NativePath(folder)).isDir();
}

void SeedSettings(const std::string& programFolder, const std::string& dataFolder)
{
    const std::string shipped = programFolder + "Env/Lorvan.ini";
    const std::string own = dataFolder + "Env/Lorvan.ini";
    if (TextFile::FileExists(own))
        return;
    std::string bytes =
        TextFile::FileExists(shipped) ? TextFile::ReadBytes(shipped) : std::string();
    TextFile::WriteBytes(own, IniSetValue(std::move(bytes), "App", "Path", programFolder));
}

void SeedQuestList(const std::string& programFolder, const std::string& dataFolder)
{
    const std::string shipped = programFolder + "Env/QList.dat";
    const std::string own = dataFolder + "Env/QList.dat";
    if (TextFile::FileExists(own) || !TextFile::FileExists(shipped))
        return;
    // The shipped list names the question files under the folder the shipped settings record,
    // which differs from the program folder when the whole folder was copied before it was
    // made read-only.
    const std::string shippedFolder =
        IniFile(programFolder + "Env/Lorvan.ini").ReadString("App", "Path", std::string());
    std::vector<std::string> entries = TextFile::ReadLines(shipped);
    if (!shippedFolder.empty() && shippedFolder != programFolder)
        for (auto& entry : entries)
            entry = Utils::RelocatedEntry(entry, shippedFolder, programFolder);
    TextFile::WriteLines(own, entries);
}

} // namespace

std::string PerUserFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A home folder whose name CP932 cannot hold is still reached through its native name.
    return TextFile::AdoptFolder(QDir(base).absoluteFilePath(QStringLiteral("Lorvan")) + '/');
}

bool IsWritable(const std::string& programFolder)
{
    if (!CanWriteInto(programFolder))
        return false;
    const std::string env = programFolder + "Env";
    return !FolderExists(env) || CanWriteInto(env);
}

std::string Decide(const std::string& programFolder, const std::string& perUserFolder)
{
    if (IsWritable(programFolder))
        return programFolder;
    if (!QDir().mkpath(TextFile::NativePath(perUserFolder + "Env")))
        throw LorvanError(
            FormatText(Cp932::Text("フォルダ %s を作成できません"), perUserFolder + "Env"));
    Seed(programFolder, perUserFolder);
    return perUserFolder;
}

void Seed(const std::string& programFolder, const std::string& dataFolder)
{
    SeedSettings(programFolder, dataFolder);
    SeedQuestList(programFolder, dataFolder);
}

} // namespace Folders
