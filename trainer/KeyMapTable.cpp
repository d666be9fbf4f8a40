/*
 * Packs fields back to back in one byte string, closing each with its end offset and each row with
 * the field count so far: "ab", tab, "c" on an empty table gives "abc", field ends 2 and 3, row
 * end 2.
 */
#include "KeyMapTable.h"

#include <limits>
#include <stdexcept>

namespace Utils {

KeyMapTable::KeyMapTable(std::initializer_list<std::vector<std::string>> rows)
{
    for (const auto& row : rows)
        push_back(row);
}

void KeyMapTable::push_back(const std::vector<std::string>& fields)
{
    for (const auto& field : fields)
        AddField(field);
    EndRow();
}

void KeyMapTable::AddLine(std::string_view line)
{
    for (;;) {
        const size_t tab = line.find('\t');
        // Without a tab this takes the whole rest, so an empty line still yields one empty field.
        AddField(line.substr(0, tab));
        if (tab == std::string_view::npos)
            break;
        line.remove_prefix(tab + 1);
    }
    EndRow();
}

void KeyMapTable::clear()
{
    bytes_.clear();
    fieldEnds_.clear();
    rowEnds_.clear();
}

void KeyMapTable::AddField(std::string_view text)
{
    // Offsets are 32 bits: a map of 4 GB is refused rather than cut short.
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - bytes_.size() ||
        fieldEnds_.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("key map too large");
    bytes_.append(text);
    fieldEnds_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

// The cast cannot truncate, since AddField caps the field count at the 32-bit maximum.
void KeyMapTable::EndRow() { rowEnds_.push_back(static_cast<std::uint32_t>(fieldEnds_.size())); }

} // namespace Utils
