// The rows of a key map by the bytes their unit texts start with, so that the unit at the head of
// a text is found without trying every row: the same unit as SearchKeyMap cuts, for work that
// cuts thousands of words at once (the course's lessons, the weak-spot drill) and for the units
// of a run, cut while a keystroke waits for its paint.
#pragma once
#include "core/KeyMapTable.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Utils {

class UnitIndex {
public:
    // `map` must outlive the index and stay unchanged.
    explicit UnitIndex(const KeyMapTable& map);

    struct Found {
        std::size_t size = 0;     // bytes of the unit
        std::string_view keys;    // its first key sequence (the character itself for one byte)
        bool unsupported = false; // a double-byte character that no row covers
    };
    // The unit at byte `at` of `text` (at < text.size()).
    Found At(std::string_view text, std::size_t at) const;
    // The first row of the map whose unit text `text` has at byte `at`, or the map's size.
    std::size_t FirstRow(std::string_view text, std::size_t at) const;
    const KeyMapTable& Map() const { return map_; }

private:
    const KeyMapTable& map_;
    std::unordered_map<std::uint16_t, std::vector<std::uint32_t>> byTwoBytes_;
    std::vector<std::vector<std::uint32_t>> byFirstByte_;
};

// A text cut into typing units as the drill cuts it, with the first key sequence of each: views
// into the text and the index's map. `keys` is empty for a character that the map does not cover
// (passed over with the space bar, not typed).
struct CutUnit {
    std::string_view text;
    std::string_view keys;
};
// The same, one unit at a time, for the work that cuts thousands of words and keeps none.
template <typename Visit>
void ForEachUnit(std::string_view text, const UnitIndex& index, Visit&& visit)
{
    for (std::size_t at = 0; at < text.size();) {
        const UnitIndex::Found unit = index.At(text, at);
        visit(
            CutUnit{text.substr(at, unit.size), unit.unsupported ? std::string_view() : unit.keys});
        at += unit.size;
    }
}
std::vector<CutUnit> CutUnits(std::string_view text, const UnitIndex& index);

} // namespace Utils
