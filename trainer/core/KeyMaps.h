// Key maps and typing units: the rows of a key map and the unit cut off the front of a text.
#pragma once
#include "core/KeyMapTable.h"
#include "core/UnitIndex.h"

#include <string>
#include <string_view>
#include <vector>

namespace Utils {

inline const std::string UnsupportedMark = "\xD0"; // the key sequence of an uncovered character

// A remark, or a line without a tab (no key sequence), is not a row of a key map.
bool IsKeyMapRow(std::string_view line);
KeyMapTable ParseKeyMap(const std::vector<std::string>& lines);

// A typing unit cut off the front of a text: its text and its accepted key sequences.
struct TypingUnit {
    std::string text;
    std::vector<std::string> keys;
    // No row covered the double-byte character: keys holds UnsupportedMark alone. Kept apart
    // from the keys because the byte of UnsupportedMark is also the kana keystroke of ﾐ.
    bool unsupported = false;
};
// The unit at the head of `rest` by the first row of `table` that fits, else one character.
TypingUnit SearchKeyMap(const KeyMapTable& table, const std::string& rest);
// The same unit, found through an index of the table's rows instead of by trying them in turn.
TypingUnit SearchKeyMap(const UnitIndex& index, const std::string& rest);

} // namespace Utils
