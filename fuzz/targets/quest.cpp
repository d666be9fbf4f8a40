// The question-list and question-file loaders with their filters, the entry split rule and the
// reading of stored paths in read-only-media mode. The input serves as both files.
#include "FuzzSupport.h"

#include "platform/TextEncoding.h"
#include "platform/TextFile.h"

using namespace Utils;

namespace {

bool KeptByFilter(const std::string& line)
{
    return !StartsWith(line, "//") && !line.empty() && line[0] != '\t';
}

void CheckEntry(const std::string& entry)
{
    const std::string title = EntryTitle(entry);
    const std::string path = EntryPath(entry);
    FUZZ_CHECK(title.find('\t') == std::string::npos);
    if (entry.find('\t') == std::string::npos) {
        FUZZ_CHECK(title.empty());
        FUZZ_CHECK(path == entry);
    } else {
        FUZZ_CHECK(title + "\t" + path == entry);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = AsBytes(data, size);
    FuzzFolder& folder = Folder();
    folder.Begin();
    const std::vector<std::string> lines = TextFile::SplitLines(bytes);

    for (const auto& entry : lines)
        CheckEntry(entry);
    std::vector<std::string> kept;
    for (const auto& line : lines)
        if (KeptByFilter(line))
            kept.push_back(line);
    FUZZ_CHECK(FilterQuestLines(lines) == kept);
    if (!ThroughFiles(bytes))
        return 0;

    // Through a file, text saved as UTF-8 or UTF-16 is read as the CP932 it holds.
    const std::vector<std::string> read =
        TextFile::SplitLines(TextEncoding::ToCp932(std::string(bytes)));
    if (TextEncoding::Detect(bytes) == TextEncoding::Encoding::Cp932)
        FUZZ_CHECK(read == lines);
    kept.clear();
    for (const auto& line : read)
        if (KeptByFilter(line))
            kept.push_back(line);

    folder.Write("Env/QList.dat", bytes);
    ShowProblems(LoadQuestList());
    FUZZ_CHECK(folder.sink.kinds.empty());
    FUZZ_CHECK(QuestList == read);

    // The same file read as a question file keeps the lines that pass the three filters.
    ShowProblems(LoadQuestFile(folder.File("Env/QList.dat")));
    FUZZ_CHECK(folder.sink.kinds.empty());
    FUZZ_CHECK(QuestLines == kept);

    // Read-only media: a path stored under the recorded folder is read from the program folder.
    // The recorded folder begins with the input's first line, so it may hold any bytes.
    CdrMode = true;
    AppPath = (read.empty() ? std::string() : read.front().substr(0, 64)) + "/";
    QuestLines.clear();
    ShowProblems(LoadQuestFile(AppPath + "Env/QList.dat"));
    FUZZ_CHECK(folder.sink.kinds.empty());
    FUZZ_CHECK(QuestLines == kept);

    // A missing file warns and keeps the lines.
    ShowProblems(LoadQuestFile(AppPath + "Env/none.dat"));
    FUZZ_CHECK(folder.sink.kinds == std::vector<Dialogs::BoxKind>{Dialogs::BoxKind::Warning});
    FUZZ_CHECK(QuestLines == kept);
    return 0;
}
