// The question list and question files.
#include "store/Utils.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/TextEncoding.h"
#include "platform/TextFile.h"

#include <algorithm>

namespace Utils {

namespace {
// A question file or list saved as UTF-8 or UTF-16 is read as the CP932 text it holds; the file
// itself is left as it is.
std::vector<std::string> ReadTextLines(const std::string& path)
{
    return TextFile::SplitLines(TextEncoding::ToCp932(TextFile::ReadBytes(path)));
}
} // namespace

std::string EntryTitle(const std::string& entry)
{
    const size_t tab = entry.find('\t');
    return tab == std::string::npos ? std::string() : entry.substr(0, tab);
}

std::string EntryPath(const std::string& entry)
{
    const size_t tab = entry.find('\t');
    return tab == std::string::npos ? entry : entry.substr(tab + 1);
}

std::vector<std::string> FilterQuestLines(std::vector<std::string> lines)
{
    // In place: a large question file is not copied line by line.
    const auto dropped = [](const std::string& line) {
        return line.compare(0, 2, "//") == 0 || line.empty() || line[0] == '\t';
    };
    lines.erase(std::remove_if(lines.begin(), lines.end(), dropped), lines.end());
    return lines;
}

Problems LoadQuestList()
{
    const std::string path = DataFile("Env/QList.dat");
    if (!TextFile::FileExists(path)) {
        return {WarningProblem(Cp932::Tr("Store", "設定ファイル(") + path +
                               Cp932::Tr("Store", ")がありません"))};
    }
    try {
        QuestList = ReadTextLines(path);
    } catch (const LorvanError& e) {
        return {
            ErrorProblem(Cp932::Tr("Store", "設定ファイル 読み込み中のエラー：\r\n") + e.what())};
    }
    return {};
}

Problems WriteQuestList(const std::vector<std::string>& entries)
{
    const std::string path = DataFile("Env/QList.dat");
    Problems problems;
    std::string bytes;
    try {
        if (TextFile::FileExists(path))
            bytes = TextFile::ReadBytes(path);
    } catch (const LorvanError&) {
        // Unreadable: nothing of it was read, and the write below reports its own failure.
    }
    if (TextEncoding::ToCp932(bytes).find('\0') != std::string::npos) {
        const std::string aside = UnusedAsideName(path);
        TextFile::WriteBytes(aside, bytes);
        problems.push_back(WarningProblem(FormatText(
            FormatText(Cp932::Tr("Store",
                                 "問題リスト %s の途中に読めない部分がありました。\r\n\r\n元の"
                                 "ファイルは %s として残します。"),
                       path),
            aside)));
    }
    TextFile::WriteLines(path, entries);
    return problems;
}

std::string QuestFileReadPath(const std::string& storedPath)
{
    // The stored folder is a whole leading folder of the path; elsewhere in a path the same
    // letters name another folder.
    if (CdrMode && !AppPath.empty() && storedPath.compare(0, AppPath.size(), AppPath) == 0)
        return ProgramFolder + storedPath.substr(AppPath.size());
    return storedPath;
}

std::vector<std::string> ReadQuestLines(const std::string& path)
{
    return FilterQuestLines(ReadTextLines(path));
}

Problems LoadQuestFile(const std::string& storedPath) { return ReadQuestFile(storedPath, QuestLines); }

Problems ReadQuestFile(const std::string& storedPath, std::vector<std::string>& lines)
{
    const std::string path = QuestFileReadPath(storedPath);
    if (!TextFile::FileExists(path)) {
        return {WarningProblem(Cp932::Tr("Store", "問題ファイル(") + path +
                               Cp932::Tr("Store", ")がありません"))};
    }
    try {
        lines = ReadQuestLines(path);
    } catch (const LorvanError& e) {
        return {
            ErrorProblem(Cp932::Tr("Store", "問題ファイル 読み込み中のエラー：\r\n") + e.what())};
    }
    return {};
}

bool QuestFileUnread(const Problems& loaded)
{
    return std::any_of(loaded.begin(), loaded.end(),
                       [](const Problem& p) { return p.kind == Problem::Kind::Error; });
}

} // namespace Utils
