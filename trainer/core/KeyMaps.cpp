// Key maps: their rows and the typing unit cut off the front of the untyped text.
#include "core/KeyMaps.h"

#include "platform/Cp932.h"

namespace Utils {

bool IsKeyMapRow(std::string_view line)
{
    return line.compare(0, 2, "//") != 0 && line.find('\t') != std::string_view::npos;
}

KeyMapTable ParseKeyMap(const std::vector<std::string>& lines)
{
    KeyMapTable table;
    for (const auto& line : lines)
        if (IsKeyMapRow(line))
            table.AddLine(line);
    return table;
}

namespace {

TypingUnit UnitOfRow(const KeyMapTable::Row& row)
{
    TypingUnit unit;
    unit.text = row[0];
    unit.keys.assign(row.begin() + 1, row.end());
    return unit;
}

// No row fits the head of `rest`: its first character stands alone.
TypingUnit UnitWithoutRow(const std::string& rest)
{
    TypingUnit unit;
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

} // namespace

TypingUnit SearchKeyMap(const KeyMapTable& table, const std::string& rest)
{
    // A row fits only if its text begins with the first byte of the rest: most rows are passed
    // over on that byte alone.
    for (const auto& row : table) {
        const std::string_view text = row[0];
        if (!text.empty() && !rest.empty() && text[0] == rest[0] &&
            rest.compare(0, text.size(), text) == 0)
            return UnitOfRow(row);
    }
    return UnitWithoutRow(rest);
}

TypingUnit SearchKeyMap(const UnitIndex& index, const std::string& rest)
{
    if (!rest.empty()) {
        const std::size_t row = index.FirstRow(rest, 0);
        if (row < index.Map().size())
            return UnitOfRow(index.Map()[row]);
    }
    return UnitWithoutRow(rest);
}

} // namespace Utils
