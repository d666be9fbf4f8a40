// The key-map loader and SearchKeyMap on the table it loaded. The input is a key-map file; a NUL
// ends its text for the loader, and the lines after the NUL are the practice text that is cut
// into typing units (without a NUL, the map's own unit texts are cut).
#include "FuzzSupport.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"

#include <algorithm>

using namespace Utils;

namespace {

// The rows the file format gives, kept apart from the loader's own storage.
using ModelRows = std::vector<std::vector<std::string>>;

// The rows the file format gives: every line that is no comment and holds a tab, cut at tabs.
ModelRows ModelTable(const std::vector<std::string>& lines)
{
    ModelRows table;
    for (const auto& line : lines) {
        if (StartsWith(line, "//") || line.find('\t') == std::string::npos)
            continue;
        std::vector<std::string> row(1);
        for (const char c : line) {
            if (c == '\t')
                row.emplace_back();
            else
                row.back() += c;
        }
        table.push_back(std::move(row));
    }
    return table;
}

bool SameRows(const KeyMapTable& table, const ModelRows& model)
{
    if (table.size() != model.size())
        return false;
    for (size_t r = 0; r < model.size(); ++r) {
        const KeyMapTable::Row row = table[r];
        if (!std::equal(row.begin(), row.end(), model[r].begin(), model[r].end()))
            return false;
    }
    return true;
}

// Cuts the whole text into units and checks every cut against the table.
void CutText(const ModelRows& table, const std::string& text)
{
    std::string rest = text;
    while (!rest.empty()) {
        const TypingUnit unit = SearchKeyMap(KanaMode ? KanaKeyMap : RomaKeyMap, rest);
        FUZZ_CHECK(!unit.text.empty());
        FUZZ_CHECK(StartsWith(rest, unit.text));
        FUZZ_CHECK(!unit.keys.empty());
        const std::vector<std::string>* fits = nullptr;
        for (const auto& row : table) {
            if (!row[0].empty() && StartsWith(rest, row[0])) {
                fits = &row;
                break;
            }
        }
        if (fits) {
            FUZZ_CHECK(unit.text == (*fits)[0]);
            FUZZ_CHECK(
                std::equal(unit.keys.begin(), unit.keys.end(), fits->begin() + 1, fits->end()));
        } else if (Cp932::IsLeadByte(static_cast<unsigned char>(rest[0]))) {
            FUZZ_CHECK(unit.text == rest.substr(0, 2));
            FUZZ_CHECK(unit.keys == std::vector<std::string>{UnsupportedMark});
            FUZZ_CHECK(unit.unsupported);
        } else {
            FUZZ_CHECK(unit.text == rest.substr(0, 1));
            FUZZ_CHECK(unit.keys == std::vector<std::string>{unit.text});
        }
        rest.erase(0, unit.text.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = AsBytes(data, size);
    FuzzFolder& folder = Folder();
    folder.Begin();

    const std::vector<std::string> lines = TextFile::SplitLines(bytes);
    const ModelRows model = ModelTable(lines);
    const bool kana = size % 2 == 1;
    KeyMapTable& table = kana ? KanaKeyMap : RomaKeyMap;
    if (ThroughFiles(bytes)) {
        // Either map may be the one on disk; the other is missing and only warns.
        folder.Write(kana ? "Env/kKeyMap.dat" : "Env/rKeyMap.dat", bytes);
        folder.Remove(kana ? "Env/rKeyMap.dat" : "Env/kKeyMap.dat");
        ShowProblems(LoadRomaKeyMap());
        ShowProblems(LoadKanaKeyMap());
        FUZZ_CHECK(folder.sink.kinds == std::vector<Dialogs::BoxKind>{Dialogs::BoxKind::Warning});
        FUZZ_CHECK((kana ? RomaKeyMap : KanaKeyMap).empty());
        FUZZ_CHECK(SameRows(table, model));
    } else {
        table = ParseKeyMap(lines);
        FUZZ_CHECK(SameRows(table, model));
        FUZZ_CHECK(ParseKeyMapBytes(std::string(bytes)) == table);
    }
    for (const auto& row : table)
        FUZZ_CHECK(row.size() >= 2);

    KanaMode = kana;
    const size_t nul = bytes.find('\0');
    std::vector<std::string> texts;
    if (nul != std::string_view::npos) {
        texts = TextFile::SplitLines(bytes.substr(nul + 1));
    } else {
        // The map's own units, one after another: every row is tried against its neighbours.
        texts.emplace_back();
        for (const auto& row : table)
            texts.back() += row[0];
    }
    for (const auto& text : texts)
        CutText(model, text);
    // The table itself never changes while units are cut from it.
    FUZZ_CHECK(SameRows(table, model));
    return 0;
}
