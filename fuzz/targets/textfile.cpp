// Line cutting of text files (CR, LF, CR LF, NUL) against a model of its own, and the write and
// read-back of whole files through the file-writing layer.
#include "FuzzSupport.h"

#include "platform/Errors.h"
#include "platform/TextFile.h"

namespace {

// The line rules as a byte-at-a-time state machine, written apart from SplitLines.
std::vector<std::string> ModelLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string current;
    bool open = false;    // a line has begun that no break has ended yet
    bool afterCr = false; // the byte before was a CR, so an LF now belongs to it
    for (const char c : bytes) {
        if (c == '\0')
            break;
        if (afterCr && c == '\n') {
            afterCr = false;
            continue;
        }
        afterCr = c == '\r';
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            open = false;
            continue;
        }
        current += c;
        open = true;
    }
    if (open)
        lines.push_back(current);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines)
        out += line + "\r\n";
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = AsBytes(data, size);
    FuzzFolder& folder = Folder();
    folder.Begin();

    const std::vector<std::string> lines = TextFile::SplitLines(bytes);
    FUZZ_CHECK(lines == ModelLines(bytes));
    for (const auto& line : lines)
        FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    const std::string written = Joined(lines);
    FUZZ_CHECK(TextFile::SplitLines(written) == lines);
    if (!ThroughFiles(bytes))
        return 0;

    // The file as a user left it reads as the same lines.
    folder.Write("Env/raw.dat", bytes);
    const std::string rawPath = folder.File("Env/raw.dat");
    FUZZ_CHECK(TextFile::FileExists(rawPath));
    FUZZ_CHECK(TextFile::ReadLines(rawPath) == lines);

    // Written back whole, with CR LF after every line, it reads as the same lines again.
    const std::string outPath = folder.File("Env/out.dat");
    TextFile::WriteLines(outPath, lines);
    FUZZ_CHECK(TextFile::ReadBytes(outPath) == written);

    // A write that fails part-way leaves the file just written whole.
    TextFile::SetWriteFaultForTesting({TextFile::WriteFaultKind::NoSpace, 0, size / 2});
    bool failed = false;
    try {
        TextFile::WriteBytes(outPath, bytes);
    } catch (const LorvanError&) {
        failed = true;
    }
    FUZZ_CHECK(failed);
    FUZZ_CHECK(TextFile::ReadBytes(outPath) == written);
    return 0;
}
