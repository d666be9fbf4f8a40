// Key maps: loading the two tables and cutting the next typing unit off the untyped text.
#include "Utils.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

namespace Utils {

namespace {

std::vector<std::string> SplitAtTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

void LoadKeyMap(const std::string& relative, KeyMapTable& table)
{
    const std::string path = ProgramFile(relative);
    if (!TextFile::FileExists(path)) {
        Dialogs::ShowWarning(Cp932::Text("KeyMAPデータ(") + path + Cp932::Text(")がありません"));
        return;
    }
    try {
        table = ParseKeyMap(TextFile::ReadLines(path));
    } catch (const LorvanError& e) {
        Dialogs::ShowError(Cp932::Text("KeyMap読み込み中のエラー：") + "\r" + e.what());
    }
}

} // namespace

KeyMapTable ParseKeyMap(const std::vector<std::string>& lines)
{
    KeyMapTable table;
    for (const auto& line : lines) {
        if (line.compare(0, 2, "//") == 0 || line.find('\t') == std::string::npos)
            continue;
        table.push_back(SplitAtTabs(line));
    }
    return table;
}

void LoadRomaKeyMap() { LoadKeyMap("Env/rKeyMap.dat", RomaKeyMap); }
void LoadKanaKeyMap() { LoadKeyMap("Env/kKeyMap.dat", KanaKeyMap); }

void SearchKeyMap()
{
    const KeyMapTable& table = KanaMode ? KanaKeyMap : RomaKeyMap;
    UnitUnsupported = false;
    for (const auto& row : table) {
        const std::string& unit = row[0];
        if (!unit.empty() && RestText.compare(0, unit.size(), unit) == 0) {
            UnitText = unit;
            UnitKeys.assign(row.begin() + 1, row.end());
            return;
        }
    }
    const auto first = static_cast<unsigned char>(RestText[0]);
    if (Cp932::IsLeadByte(first)) {
        UnitText = RestText.substr(0, 2);
        UnitKeys.assign(1, UnsupportedMark);
        UnitUnsupported = true;
        return;
    }
    UnitText = RestText.substr(0, 1);
    UnitKeys.assign(1, UnitText);
    // A lone half-width ﾐ that no row covers keeps the behaviour of an uncovered character.
    UnitUnsupported = UnitText == UnsupportedMark;
}

} // namespace Utils
