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

TypingUnit SearchKeyMap(const KeyMapTable& table, const std::string& rest)
{
    TypingUnit unit;
    for (const auto& row : table) {
        const std::string& text = row[0];
        if (!text.empty() && rest.compare(0, text.size(), text) == 0) {
            unit.text = text;
            unit.keys.assign(row.begin() + 1, row.end());
            return unit;
        }
    }
    if (rest.empty()) { // never asked for; an empty unit that no key completes
        unit.keys.assign(1, std::string());
        return unit;
    }
    const auto first = static_cast<unsigned char>(rest[0]);
    if (Cp932::IsLeadByte(first)) {
        unit.text = rest.substr(0, 2);
        unit.keys.assign(1, UnsupportedMark);
        unit.unsupported = true;
        return unit;
    }
    unit.text = rest.substr(0, 1);
    unit.keys.assign(1, unit.text);
    // A lone half-width ﾐ that no row covers keeps the behaviour of an uncovered character.
    unit.unsupported = unit.text == UnsupportedMark;
    return unit;
}

} // namespace Utils
