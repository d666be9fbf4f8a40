// Key maps: loading the two tables and cutting the next typing unit off the untyped text.
#include "Utils.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

namespace Utils {

namespace {

// A remark, or a line without a tab (no key sequence): not a row.
bool IsKeyMapRow(std::string_view line)
{
    return line.compare(0, 2, "//") != 0 && line.find('\t') != std::string_view::npos;
}

void LoadKeyMap(const std::string& relative, KeyMapTable& table)
{
    const std::string path = ProgramFile(relative);
    if (!TextFile::FileExists(path)) {
        Dialogs::ShowWarning(Cp932::Text("KeyMAPデータ(") + path + Cp932::Text(")がありません"));
        return;
    }
    try {
        table = ParseKeyMapBytes(TextFile::ReadBytes(path));
    } catch (const LorvanError& e) {
        Dialogs::ShowError(Cp932::Text("KeyMap読み込み中のエラー：") + "\r" + e.what());
    }
}

} // namespace

KeyMapTable ParseKeyMap(const std::vector<std::string>& lines)
{
    KeyMapTable table;
    for (const auto& line : lines)
        if (IsKeyMapRow(line))
            table.AddLine(line);
    return table;
}

KeyMapTable ParseKeyMapBytes(std::string bytes)
{
    // The table keeps the file's bytes and its rows point into them.
    KeyMapTable table(std::move(bytes));
    TextFile::ForEachLine(table.Text(), [&](std::string_view line) {
        if (IsKeyMapRow(line))
            table.AddRowOf(line);
    });
    return table;
}

void LoadRomaKeyMap() { LoadKeyMap("Env/rKeyMap.dat", RomaKeyMap); }
void LoadKanaKeyMap() { LoadKeyMap("Env/kKeyMap.dat", KanaKeyMap); }

TypingUnit SearchKeyMap(const KeyMapTable& table, const std::string& rest)
{
    TypingUnit unit;
    for (const auto& row : table) {
        const std::string_view text = row[0];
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
