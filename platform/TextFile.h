// Whole-file text reading and writing with the program's line rules.
#pragma once
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace TextFile {

// A CP932 path as the file system takes it.
QString NativePath(const std::string& cp932Path);

// Cuts bytes into lines: a line ends at CR, LF or CR LF; a NUL ends the text; a break at the very
// end adds no empty line.
std::vector<std::string> SplitLines(std::string_view bytes);

// True when a regular file (not a folder) exists at the path.
bool FileExists(const std::string& cp932Path);

// Reads a whole file into lines. Throws LorvanError "ファイル %s は開けません" when it cannot be
// opened.
std::vector<std::string> ReadLines(const std::string& cp932Path);
// Reads a whole file as bytes, with the same error.
std::string ReadBytes(const std::string& cp932Path);

// Writes the lines with CR LF after each one. The new content goes to a temporary file in the same
// folder that is renamed over the target, so a failed write leaves the old file whole. Throws
// LorvanError "ファイル %s を作成できません" when the file cannot be created or written.
void WriteLines(const std::string& cp932Path, const std::vector<std::string>& lines);
void WriteBytes(const std::string& cp932Path, std::string_view bytes);

// Test seam: when set, every write fails as if the disk were full.
void SetWriteFailureForTesting(bool fail);

// Finer test seam: one fault at a chosen point of a chosen write. It strikes once and is then
// spent, so a test can watch the program go on writing afterwards.
enum class WriteFaultKind {
    None,
    NoSpace,  // the disk fills up after `bytesWritten` bytes of the new content
    AtCommit, // every byte is written, the rename over the target fails
    Killed,   // the process dies (SIGKILL) after the bytes are flushed, before the rename
};
struct WriteFault {
    WriteFaultKind kind = WriteFaultKind::None;
    int writesBefore = 0;         // writes that still succeed before the fault strikes
    std::size_t bytesWritten = 0; // NoSpace: bytes that reach the temporary file
};
void SetWriteFaultForTesting(const WriteFault& fault);
// True while a fault is set and has not struck yet.
bool WriteFaultPendingForTesting();

} // namespace TextFile
