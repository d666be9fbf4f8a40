// The rows of a key map by the bytes their unit texts start with.
#include "core/UnitIndex.h"

#include "platform/Cp932.h"

#include <algorithm>

namespace Utils {

namespace {
std::uint16_t Pair(unsigned char a, unsigned char b)
{
    return static_cast<std::uint16_t>(a << 8 | b);
}
} // namespace

// Rows are appended by rising number, so each list is ascending, which the merge in FirstRow
// relies on.
UnitIndex::UnitIndex(const KeyMapTable& map) : map_(map), byFirstByte_(256)
{
    for (std::uint32_t i = 0; i < map.size(); ++i) {
        const std::string_view unit = map[i][0];
        if (unit.empty())
            continue; // never fits
        const auto b0 = static_cast<unsigned char>(unit[0]);
        // A unit that is a lone lead byte lands in the one-byte table, so FirstRow has to look
        // there for lead bytes too.
        if (unit.size() >= 2 && Cp932::IsLeadByte(b0))
            byTwoBytes_[Pair(b0, static_cast<unsigned char>(unit[1]))].push_back(i);
        else
            byFirstByte_[b0].push_back(i);
    }
}

UnitIndex::Found UnitIndex::At(std::string_view text, std::size_t at) const
{
    const std::size_t found = FirstRow(text, at);
    if (found < map_.size()) {
        const auto row = map_[found];
        return {row[0].size(), row[1], false};
    }
    const auto b0 = static_cast<unsigned char>(text[at]);
    // When a lead byte is the last byte of the text the size is 1, not 2, so the next position
    // does not pass the end.
    if (Cp932::IsLeadByte(b0))
        return {std::min<std::size_t>(2, text.size() - at), {}, true};
    return {1, text.substr(at, 1), false};
}

std::vector<CutUnit> CutUnits(std::string_view text, const UnitIndex& index)
{
    std::vector<CutUnit> units;
    ForEachUnit(text, index, [&](const CutUnit& unit) { units.push_back(unit); });
    return units;
}

std::size_t UnitIndex::FirstRow(std::string_view text, std::size_t at) const
{
    static const std::vector<std::uint32_t> none;
    const auto b0 = static_cast<unsigned char>(text[at]);
    const std::vector<std::uint32_t>& single = byFirstByte_[b0];
    const std::vector<std::uint32_t>* pair = &none;
    if (Cp932::IsLeadByte(b0) && at + 1 < text.size()) {
        const auto found = byTwoBytes_.find(Pair(b0, static_cast<unsigned char>(text[at + 1])));
        if (found != byTwoBytes_.end())
            pair = &found->second;
    }
    // The rows of both lists in map order: the first that fits is the one SearchKeyMap takes.
    auto s = single.begin();
    auto p = pair->begin();
    while (s != single.end() || p != pair->end()) {
        // The lowest row that fits wins, not the longest unit. With rows 3 and 9 in one list and 5
        // in the other, they are tried as 3, 5, 9.
        const bool takeSingle = p == pair->end() || (s != single.end() && *s < *p);
        const std::uint32_t index = takeSingle ? *s++ : *p++;
        const std::string_view unit = map_[index][0];
        // Near the end of the text substr returns fewer bytes, so a longer unit compares unequal
        // instead of being read past the end.
        if (text.substr(at, unit.size()) == unit)
            return index;
    }
    return map_.size();
}

} // namespace Utils
