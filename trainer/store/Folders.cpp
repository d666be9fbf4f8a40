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

#include <cerrno>
#include <exception>
#include <optional>

#include <sys/stat.h>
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

// Makes a folder and the folders above it. On failure: the folder that could not be made and why.
struct FolderFailure {
    QString folder;
    std::string reason;
};
std::optional<FolderFailure> MakeFolder(const QString& native)
{
    QString at;
    for (const QString& part : native.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(at);
        if (::mkdir(name.constData(), 0777) == 0)
            continue;
        const int error = errno;
        struct stat st {};
        if (::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        struct stat link {};
        if (error == EEXIST && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return FolderFailure{at, Cp932::Tr("Store", "リンク先のないリンクです。")};
        if (error == EEXIST || error == ENOTDIR)
            return FolderFailure{at, Cp932::Tr("Store", "フォルダではなくファイルです。")};
        return FolderFailure{at, SystemReason(error)};
    }
    return std::nullopt;
}

std::string CannotSaveText(const std::string& why)
{
    return Cp932::Tr("Store", "設定と練習の記録を保存できません。\r\n\r\n") + why +
           Cp932::Tr("Store", "\r\n\r\n問題はこのまま練習できますが、設定の変更と練習の記録は保存"
                              "されません。");
}

std::string NoHomeText(const std::string& programFolder)
{
    return CannotSaveText(FormatText(
        Cp932::Tr("Store", "プログラムのフォルダ %s には書き込めず、環境変数 HOME が設定され"
                           "ていないため、ほかに保存できるフォルダがありません。"),
        programFolder));
}

std::string FolderFailureText(const std::string& perUserFolder, const FolderFailure& failure)
{
    std::string why =
        FormatText(Cp932::Tr("Store", "保存用のフォルダ %s を作れませんでした。"), perUserFolder);
    why += "\r\n" + Cp932::FromUnicode(failure.folder) + Cp932::Text(" : ") + failure.reason;
    return CannotSaveText(why);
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

// The record logs and statistics files of a folder: what the program writes beside the settings.
QStringList RecordFiles(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    const auto entries = dir.entryInfoList({QStringLiteral("*.csv"), QStringLiteral("*.stats.txt")},
                                           QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : entries)
        if (info.isFile() && !info.isSymLink())
            names << info.fileName();
    return names;
}

// A program folder used before it became read-only holds the user's history: a per-user folder
// that holds none of its own gets copies of it, so the records window goes on showing it and the
// next run adds to it. The originals stay where they are.
void CarryOverRecords(const std::string& programFolder, const std::string& dataFolder)
{
    if (!RecordFiles(TextFile::NativePath(dataFolder)).isEmpty())
        return;
    for (const QString& name : RecordFiles(TextFile::NativePath(programFolder))) {
        // Only names the program itself can have written, so that the copy is found again.
        const std::string cp932 = Cp932::FromUnicode(name);
        if (Cp932::ToUnicode(cp932) != name)
            continue;
        TextFile::WriteBytes(dataFolder + cp932, TextFile::ReadBytes(programFolder + cp932));
    }
}

} // namespace

std::string PerUserFolder()
{
    // Without a HOME, Qt would put the folder under the file system's root.
    if (qEnvironmentVariableIsEmpty("HOME") &&
        !QDir::isAbsolutePath(qEnvironmentVariable("XDG_DATA_HOME")))
        return {};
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
    if (perUserFolder.empty())
        throw LorvanError(NoHomeText(programFolder));
    if (const auto failure = MakeFolder(TextFile::NativePath(perUserFolder + "Env")))
        throw LorvanError(FolderFailureText(perUserFolder, *failure));
    try {
        Seed(programFolder, perUserFolder);
    } catch (const LorvanError& e) {
        throw LorvanError(CannotSaveText(e.what()));
    }
    return perUserFolder;
}

Chosen Choose(const std::string& programFolder, const std::string& perUserFolder)
{
    try {
        return {Decide(programFolder, perUserFolder), {}};
    } catch (const LorvanError& e) {
        return {programFolder, {Utils::WarningProblem(e.what())}};
    }
}

bool SavesNothing(const std::string& dataFolder)
{
    return FolderExists(dataFolder) && !IsWritable(dataFolder);
}

void Seed(const std::string& programFolder, const std::string& dataFolder)
{
    SeedSettings(programFolder, dataFolder);
    SeedQuestList(programFolder, dataFolder);
    CarryOverRecords(programFolder, dataFolder);
}

} // namespace Folders
