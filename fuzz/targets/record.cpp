// The record-log update: whatever the log holds, the header is put in place, the record appended,
// the oldest records dropped beyond 100, and the file written is exactly that list. User names
// that pass as safe name a file directly inside the program folder.
#include "FuzzSupport.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "store/Records.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>

using namespace Utils;

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines)
        out += line + "\r\n";
    return out;
}

// A line of a text file never holds a break or a NUL.
std::string AsLine(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return c == '\r' || c == '\n' || c == '\0'; }),
               text.end());
    return text;
}

void CheckUpdate(const std::vector<std::string>& lines, const std::string& record)
{
    const std::vector<std::string> out = UpdatedRecordLog(lines, record);
    const size_t kept = std::min<size_t>(lines.empty() ? 0 : lines.size() - 1, 99);
    FUZZ_CHECK(out.size() == kept + 2);
    FUZZ_CHECK(out.front() == RecordLogHeader());
    FUZZ_CHECK(out.back() == record);
    FUZZ_CHECK(std::equal(out.begin() + 1, out.end() - 1, lines.end() - kept));
}

void CheckUserName(const std::string& name)
{
    if (!IsSafeUserName(name))
        return;
    const QString path = QDir::cleanPath(TextFile::NativePath(Folder().File(name + ".csv")));
    FUZZ_CHECK(QFileInfo(path).absolutePath() + "/" == TextFile::NativePath(Folder().Path()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    FuzzFolder& folder = Folder();
    folder.Begin();
    RunSummary run;
    run.questTitle = AsLine(input.ConsumeRandomLengthString(200));
    run.missCount = input.ConsumeIntegral<std::int32_t>();
    run.elapsedSec = input.ConsumeIntegral<std::int32_t>();
    run.typeCount = input.ConsumeIntegral<std::int32_t>();
    const std::string userName = input.ConsumeRandomLengthString(40);
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const std::vector<std::string> lines = TextFile::SplitLines(bytes);

    const QDateTime when(QDate(2024, 3, 5), QTime(9, 7, 3));
    const std::string record = RecordLine(RecordTimeText(when), run);
    CheckUpdate(lines, record);
    CheckUserName(userName);

    // Through the file: the log on disk becomes exactly the updated list, without a box. A NUL
    // in the log stays in its line, so that nothing after it is lost.
    if (!ThroughFiles(bytes))
        return 0;
    folder.Write("Lorvan.csv", bytes);
    ShowProblems(SaveTypingRecordAt(when, run));
    FUZZ_CHECK(folder.sink.kinds.empty());
    FUZZ_CHECK(TextFile::ReadBytes(RecordLogPath()) ==
               Joined(UpdatedRecordLog(TextFile::SplitLines(bytes, TextFile::Nul::Kept), record)));
    return 0;
}
