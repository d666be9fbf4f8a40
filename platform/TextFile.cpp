#include "platform/TextFile.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
bool g_failWrites = false;

const std::string& CannotOpen()
{
    static const std::string text = Cp932::Text("ファイル %s は開けません");
    return text;
}
const std::string& CannotCreate()
{
    static const std::string text = Cp932::Text("ファイル %s を作成できません");
    return text;
}
} // namespace

namespace TextFile {

QString NativePath(const std::string& cp932Path) { return Cp932::ToUnicode(cp932Path); }

std::vector<std::string> SplitLines(std::string_view bytes)
{
    const auto nul = bytes.find('\0');
    if (nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(bytes.substr(start, i - start));
            i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size())
        lines.emplace_back(bytes.substr(start));
    return lines;
}

bool FileExists(const std::string& cp932Path)
{
    if (cp932Path.empty())
        return false;
    const QFileInfo info(NativePath(cp932Path));
    return info.exists() && info.isFile();
}

std::string ReadBytes(const std::string& cp932Path)
{
    QFile file(NativePath(cp932Path));
    if (!file.open(QIODevice::ReadOnly))
        throw LorvanError(FormatText(CannotOpen(), cp932Path));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw LorvanError(FormatText(CannotOpen(), cp932Path));
    return std::string(data.constData(), static_cast<size_t>(data.size()));
}

std::vector<std::string> ReadLines(const std::string& cp932Path)
{
    return SplitLines(ReadBytes(cp932Path));
}

void WriteBytes(const std::string& cp932Path, std::string_view bytes)
{
    QSaveFile file(NativePath(cp932Path));
    // Keep the replace-by-rename even where the folder is not writable for a temporary file:
    // then the write fails instead of truncating the target in place.
    file.setDirectWriteFallback(false);
    if (g_failWrites || !file.open(QIODevice::WriteOnly))
        throw LorvanError(FormatText(CannotCreate(), cp932Path));
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit())
        throw LorvanError(FormatText(CannotCreate(), cp932Path));
}

void WriteLines(const std::string& cp932Path, const std::vector<std::string>& lines)
{
    std::string bytes;
    size_t total = 0;
    for (const auto& line : lines)
        total += line.size() + 2;
    bytes.reserve(total);
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    WriteBytes(cp932Path, bytes);
}

void SetWriteFailureForTesting(bool fail) { g_failWrites = fail; }

} // namespace TextFile
