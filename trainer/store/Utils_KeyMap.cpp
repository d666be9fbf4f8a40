// Key maps: reading the two tables from the program folder.
#include "store/Utils.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

namespace Utils {

namespace {

Problems LoadKeyMap(const std::string& relative, KeyMapTable& table)
{
    const std::string path = ProgramFile(relative);
    if (!TextFile::FileExists(path)) {
        return {WarningProblem(Cp932::Tr("Store", "KeyMAPデータ(") + path +
                               Cp932::Tr("Store", ")がありません"))};
    }
    try {
        table = ParseKeyMapBytes(TextFile::ReadBytes(path));
    } catch (const LorvanError& e) {
        return {ErrorProblem(Cp932::Tr("Store", "KeyMap読み込み中のエラー：") + "\r" + e.what())};
    }
    return {};
}

} // namespace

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

KeyMapTable& KeyMapOf(InputMode mode)
{
    switch (mode) {
    case InputMode::Romaji:
        return RomaKeyMap;
    case InputMode::Kana:
        return KanaKeyMap;
    }
    throw LorvanError("no key map for an input mode");
}

PerInputMode<const KeyMapTable*> KeyMaps()
{
    PerInputMode<const KeyMapTable*> maps;
    for (const InputMode mode : AllInputModes)
        maps[mode] = &KeyMapOf(mode);
    return maps;
}

Problems LoadKeyMapOf(InputMode mode)
{
    return LoadKeyMap("Env/" + std::string(RowOf(mode).keyMapFile), KeyMapOf(mode));
}

Problems LoadRomaKeyMap() { return LoadKeyMapOf(InputMode::Romaji); }
Problems LoadKanaKeyMap() { return LoadKeyMapOf(InputMode::Kana); }

} // namespace Utils
