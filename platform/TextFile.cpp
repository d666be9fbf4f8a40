#include "platform/TextFile.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>

#include <unistd.h>

namespace {
bool g_failWrites = false;
TextFile::WriteFault g_fault;

// The fault that strikes this write: none, or the one set, which is then spent.
TextFile::WriteFault TakeFault()
{
    if (g_fault.kind == TextFile::WriteFaultKind::None)
        return {};
    if (g_fault.writesBefore > 0) {
        --g_fault.writesBefore;
        return {};
    }
    return std::exchange(g_fault, TextFile::WriteFault{});
}

bool WriteAll(QSaveFile& file, std::string_view bytes)
{
    return file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}

// QSaveFile syncs before the rename but ignores a failed sync, because some file systems cannot
// sync at all. A sync that fails for want of space or by an I/O error means the new content is
// not safely on disk, so the old file must stay.
bool Synced(QSaveFile& file)
{
    if (::fsync(file.handle()) == 0)
        return true;
    return errno != ENOSPC && errno != EDQUOT && errno != EIO;
}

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
    // Counted first: a file of a million lines would otherwise be moved about as the list grows.
    size_t breaks = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        breaks += bytes[i] == '\n' ||
                  (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
    std::vector<std::string> lines;
    lines.reserve(breaks + 1);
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
    // Read straight into the result: a large file is not copied a second time.
    std::string bytes(static_cast<size_t>(std::max<qint64>(file.size(), 0)), '\0');
    const qint64 got = file.read(bytes.data(), static_cast<qint64>(bytes.size()));
    if (got < 0)
        throw LorvanError(FormatText(CannotOpen(), cp932Path));
    bytes.resize(static_cast<size_t>(got));
    // Whatever the size did not tell (a file that grew, a file without a size) follows.
    const QByteArray rest = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw LorvanError(FormatText(CannotOpen(), cp932Path));
    bytes.append(rest.constData(), static_cast<size_t>(rest.size()));
    return bytes;
}

std::vector<std::string> ReadLines(const std::string& cp932Path)
{
    return SplitLines(ReadBytes(cp932Path));
}

void WriteBytes(const std::string& cp932Path, std::string_view bytes)
{
    const WriteFault fault = TakeFault();
    QSaveFile file(NativePath(cp932Path));
    // Keep the replace-by-rename even where the folder is not writable for a temporary file:
    // then the write fails instead of truncating the target in place.
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a full disk fails the write itself: QSaveFile does not notice a failure
    // of the flush inside commit() and would rename a cut-off file over the target.
    if (g_failWrites || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw LorvanError(FormatText(CannotCreate(), cp932Path));
    // An unfinished QSaveFile discards its temporary file, so every throw leaves the target alone.
    if (fault.kind == WriteFaultKind::NoSpace) {
        WriteAll(file, bytes.substr(0, std::min(fault.bytesWritten, bytes.size())));
        throw LorvanError(FormatText(CannotCreate(), cp932Path));
    }
    if (!WriteAll(file, bytes) || !file.flush() || !Synced(file))
        throw LorvanError(FormatText(CannotCreate(), cp932Path));
    if (fault.kind == WriteFaultKind::Killed)
        std::raise(SIGKILL);
    if (fault.kind == WriteFaultKind::AtCommit)
        file.cancelWriting();
    if (!file.commit())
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

void SetWriteFaultForTesting(const WriteFault& fault) { g_fault = fault; }

bool WriteFaultPendingForTesting() { return g_fault.kind != WriteFaultKind::None; }

} // namespace TextFile
