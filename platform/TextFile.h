// Whole-file text reading and writing with the program's line rules, and the one safe way to
// write a file: under the folder's lock, never through a link, replaced whole by a rename.
#pragma once
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace TextFile {

// ---- Paths ------------------------------------------------------------------------------------

// A CP932 path as the file system takes it.
QString NativePath(const std::string& cp932Path);

// The CP932 form of a folder the program works in (with its trailing separator). A folder whose
// name CP932 cannot hold (say "café") gets "?" in place of each such character; paths under that
// form still reach the real folder through NativePath, so its files are read and written, but the
// form cannot be stored in a file and read back.
std::string AdoptFolder(const QString& nativeFolder);
// True when the path lies in an adopted folder whose name CP932 cannot hold.
bool InUnstorableFolder(const std::string& cp932Path);

// ---- Reading ----------------------------------------------------------------------------------

// What a NUL byte does to a text: it ends the text as it is read, or, for a file that is read and
// written back, it is kept in its line so that nothing after it is lost by the rewrite.
enum class Nul { EndsText, Kept };

// Cuts bytes into lines: a line ends at CR, LF or CR LF; a NUL ends the text (unless kept); a
// break at the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view bytes, Nul nul = Nul::EndsText);

// The lines of SplitLines handed to `take` one by one as views into the bytes, for a reader that
// keeps only part of each line and need not copy every line first.
template <class Take> void ForEachLine(std::string_view bytes, Take&& take, Nul nul = Nul::EndsText)
{
    if (bytes.empty())
        return;
    const char* at = bytes.data();
    const char* end = at + bytes.size();
    // Each kind of break is found by memchr, which reads many bytes at a time: a map of thousands
    // of lines is read at every start.
    const auto next = [&end](const char* from, char c) {
        const void* found = std::memchr(from, c, static_cast<size_t>(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    if (nul == Nul::EndsText)
        end = next(at, '\0');
    const char* cr = next(at, '\r');
    const char* lf = next(at, '\n');
    while (at < end) {
        if (cr < at)
            cr = next(at, '\r');
        if (lf < at)
            lf = next(at, '\n');
        const char* brk = std::min(cr, lf);
        take(std::string_view(at, static_cast<size_t>(brk - at)));
        if (brk == end)
            return;
        const bool crlf = *brk == '\r' && brk + 1 < end && brk[1] == '\n';
        at = brk + (crlf ? 2 : 1);
    }
}

// True when a regular file (not a folder, device or FIFO) exists at the path.
bool FileExists(const std::string& cp932Path);

// The largest file the program reads. Question files are practice texts typed by hand: 50 MB is
// already years of practice, and a file of this size still fits in memory several times over as
// lines. Larger files (a disk image given by mistake, a sparse file of 100 GB) are refused before
// anything is allocated.
constexpr std::uint64_t MaxReadBytes = 64ull * 1024 * 1024;

// Reads a whole regular file into lines. Throws LorvanError "ファイル %s は開けません" when it
// cannot be opened or is not a regular file, and a text naming the file and its size when it is
// larger than MaxReadBytes.
std::vector<std::string> ReadLines(const std::string& cp932Path);
// Reads a whole regular file as bytes, with the same errors.
std::string ReadBytes(const std::string& cp932Path);

// ---- Writing ----------------------------------------------------------------------------------
// Every write follows one rule: a link at the file's own name is refused and a target that is
// not a regular file (folder, device, FIFO, socket) is never replaced; links in the folders above
// are followed as usual. The new content goes to a temporary file in the same folder, is synced,
// and renamed over the target; the folder is synced after the rename, so a crash or a power loss
// leaves either the old or the new file. The write runs under an exclusive advisory lock on the
// folder, which also lets it remove leftovers of this program's own temporary files (from a copy
// that was killed mid-write) before it starts. Failures throw LorvanError
// "ファイル %s を作成できません" and leave the target as it was.

// Writes the lines with CR LF after each one.
void WriteLines(const std::string& cp932Path, const std::vector<std::string>& lines);
void WriteBytes(const std::string& cp932Path, std::string_view bytes);

// Read-modify-write of one file, so that two copies of the program that change the same file at
// the same moment both keep their change. Under the folder's lock: reads the file (no file gives
// empty content), calls `transform` with the content and writes its result back, by the rules
// above. Use it for every file that is read, changed and written back (record logs, statistics,
// the settings file). Errors: the file cannot be read ("ファイル %s は開けません"; nothing is
// written), a link or a non-regular file at the name, or a failed write ("... を作成できません").
// An exception thrown by `transform` passes through; nothing is written then. UpdateLines cuts
// the content by `nul`: Nul::Kept for a file whose every byte must survive the update.
void UpdateLines(const std::string& cp932Path,
                 const std::function<std::vector<std::string>(std::vector<std::string>)>& transform,
                 Nul nul = Nul::EndsText);
void UpdateBytes(const std::string& cp932Path,
                 const std::function<std::string(std::string)>& transform);

// Holds the lock of the folder of `cp932Path` for its lifetime, for a sequence of writes that
// another copy must not interleave with (the keys of one settings save). Writes and updates in
// that folder made meanwhile run under it without waiting. A folder that cannot be locked (a file
// system without locks) is written without the lock.
class FolderLock {
public:
    explicit FolderLock(const std::string& cp932Path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    QString folder_;
};

// ---- Test seams -------------------------------------------------------------------------------

// When set, every write fails as if the disk were full.
void SetWriteFailureForTesting(bool fail);

// One fault at a chosen point of a chosen write. It strikes once and is then spent, so a test can
// watch the program go on writing afterwards.
enum class WriteFaultKind {
    None,
    NoSpace,        // the disk fills up after `bytesWritten` bytes of the new content
    AtCommit,       // every byte is written, the rename over the target fails
    Killed,         // the process dies (SIGKILL) after the bytes are synced, before the rename
    KilledAfterName // the process dies when the temporary file has its name, before the rename
};
struct WriteFault {
    WriteFaultKind kind = WriteFaultKind::None;
    int writesBefore = 0;         // writes that still succeed before the fault strikes
    std::size_t bytesWritten = 0; // NoSpace: bytes that reach the temporary file
};
void SetWriteFaultForTesting(const WriteFault& fault);
// True while a fault is set and has not struck yet.
bool WriteFaultPendingForTesting();

// True when `name` is the name of a temporary file this program makes while writing `target`
// (both file names without folder).
bool IsTemporaryNameOf(const QString& name, const QString& target);

} // namespace TextFile
