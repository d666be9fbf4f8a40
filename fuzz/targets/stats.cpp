// The statistics file and the record log read back: whatever the statistics file holds, it is
// read as statistics or set aside whole, the file written after a run reads back as what was
// written and stays under its size bound; every line of a record log is kept, read or not.
#include "FuzzSupport.h"

#include "platform/TextFile.h"
#include "store/RecordLog.h"
#include "store/StatsFile.h"

#include <QFileInfo>

using namespace Utils;

namespace {

std::size_t FileBytes(const std::vector<std::string>& lines)
{
    std::size_t bytes = 0;
    for (const auto& line : lines)
        bytes += line.size() + 2;
    return bytes;
}

void CheckTable(const std::vector<std::string>& lines)
{
    Stats::Table table;
    if (!Stats::Table::Parse(lines, table))
        return;
    const std::vector<std::string> written = table.Serialize();
    FUZZ_CHECK(FileBytes(written) <= Stats::MaxFileBytes);
    Stats::Table back;
    FUZZ_CHECK(Stats::Table::Parse(written, back));
    FUZZ_CHECK(back.Serialize() == written);
}

// A completed run with records on, over whatever file lies there.
void CheckRecorder(std::string_view bytes)
{
    FuzzFolder& folder = Folder();
    folder.Remove("Lorvan.stats.txt.bad");
    folder.Write("Lorvan.stats.txt", bytes);
    RecordSave = true;
    Stats::Table before;
    const Stats::LoadResult state = Stats::Load(Stats::StatsPath(), before);
    Stats::Recorder recorder;
    recorder.onProblems = ShowProblems;
    recorder.RunStarted("q", InputMode::Romaji);
    JudgedKey key;
    key.expected = "k";
    key.pressed = "j";
    key.unit = "k";
    recorder.KeyJudged(key);
    RunSummary run;
    run.questTitle = "q";
    run.typeCount = 1;
    run.missCount = 1;
    run.elapsedSec = 1;
    run.recordValid = true;
    recorder.RunCompleted(run);

    FUZZ_CHECK(folder.sink.kinds.size() == (state == Stats::LoadResult::Damaged ? 1u : 0u));
    if (state == Stats::LoadResult::Damaged) {
        // Set aside byte for byte.
        const std::string kept = TextFile::ReadBytes(folder.File("Lorvan.stats.txt.bad"));
        FUZZ_CHECK(kept == std::string(bytes));
    }
    Stats::Table after;
    FUZZ_CHECK(Stats::Load(Stats::StatsPath(), after) == Stats::LoadResult::Loaded);
    FUZZ_CHECK(!after.Runs().empty() && after.Runs().back().questTitle == "q");
    FUZZ_CHECK(QFileInfo(TextFile::NativePath(Stats::StatsPath())).size() <=
               static_cast<qint64>(Stats::MaxFileBytes));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Folder().Begin();
    const std::string_view bytes = AsBytes(data, size);
    const std::vector<std::string> lines = TextFile::SplitLines(bytes);
    CheckTable(lines);
    CheckRecorder(bytes);
    // A record log: one entry per line after the header, whatever the line holds.
    const std::vector<RecordEntry> entries = ReadRecordLog(lines);
    FUZZ_CHECK(entries.size() == (lines.empty() ? 0 : lines.size() - 1));
    return 0;
}
