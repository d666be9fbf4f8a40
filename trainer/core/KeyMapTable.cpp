/*
 * Each row is kept as offsets into one string: adding a row records its start, the end of each
 * field and the running count of fields, and lookups derive everything else from these. Text is
 * either appended here or already held from the constructor. With rows {"a", "ka"} and {"i", "i"}
 * pushed, the text is "a", tab, "kai", tab, "i", the field ends are 1, 4, 5, 7, the row starts 0,
 * 4 and the row ends 2, 4.
 */
#include "core/KeyMapTable.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace Utils {

namespace {

// Offsets are 32 bits: a map of 4 GB is refused rather than cut short.
void CheckOffsets(std::size_t bytes, std::size_t fields)
{
    constexpr std::size_t most = std::numeric_limits<std::uint32_t>::max();
    // The field count must stay strictly below the limit because the caller is about to add one
    // more.
    if (bytes > most || fields >= most)
        throw std::length_error("key map too large");
}

} // namespace

KeyMapTable::KeyMapTable(std::initializer_list<std::vector<std::string>> rows)
{
    for (const auto& row : rows)
        push_back(row);
}

namespace {

// A view with a null data pointer counts as 0; a match on the last byte leaves a rest of 0, which
// ends the search.
std::size_t CountOf(std::string_view text, char c)
{
    std::size_t count = 0;
    for (const char* at = text.data(); at != nullptr;) {
        const auto rest = static_cast<std::size_t>(text.data() + text.size() - at);
        at = static_cast<const char*>(std::memchr(at, c, rest));
        if (at != nullptr) {
            ++count;
            ++at;
        }
    }
    return count;
}

} // namespace

KeyMapTable::KeyMapTable(std::string text) : bytes_(std::move(text))
{
    CheckOffsets(bytes_.size(), 0);
    // Room for every row and field the text can hold, taken once: a map of thousands of rows
    // would otherwise move its offsets about a dozen times while it is read.
    const std::size_t lines = CountOf(bytes_, '\n') + CountOf(bytes_, '\r') + 1;
    // A line has one field more than it has tabs. CR LF counts as two lines, which only reserves
    // more than needed.
    fieldEnds_.reserve(CountOf(bytes_, '\t') + lines);
    rowStarts_.reserve(lines);
    rowEnds_.reserve(lines);
}

void KeyMapTable::push_back(const std::vector<std::string>& fields)
{
    // Fields are stored as given, a tab among them included.
    rowStarts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    for (const auto& field : fields) {
        // The separator goes before every field but the first; rows need none between them, since
        // each stores its own start.
        if (&field != &fields.front())
            bytes_ += '\t';
        CheckOffsets(bytes_.size() + field.size(), fieldEnds_.size());
        bytes_ += field;
        fieldEnds_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    }
    rowEnds_.push_back(static_cast<std::uint32_t>(fieldEnds_.size()));
}

void KeyMapTable::AddLine(std::string_view line)
{
    const std::size_t start = bytes_.size();
    CheckOffsets(start + line.size(), fieldEnds_.size());
    bytes_.append(line);
    // The view is taken after the append, which may have moved the text.
    AddRowOf(std::string_view(bytes_).substr(start));
}

void KeyMapTable::AddRowOf(std::string_view line)
{
    const std::string_view text = bytes_;
    if (line.data() < text.data() || line.data() + line.size() > text.data() + text.size())
        throw std::logic_error("key map row outside the table's text");
    auto at = static_cast<std::size_t>(line.data() - text.data());
    const std::size_t end = at + line.size();
    rowStarts_.push_back(static_cast<std::uint32_t>(at));
    for (;;) {
        // The search is cut at the line's end, so a tab of a later line is not found. An empty
        // line still gives one empty field, and a trailing tab gives an empty last one.
        const std::size_t tab = text.substr(0, end).find('\t', at);
        const std::size_t fieldEnd = tab == std::string_view::npos ? end : tab;
        CheckOffsets(fieldEnd, fieldEnds_.size());
        fieldEnds_.push_back(static_cast<std::uint32_t>(fieldEnd));
        if (tab == std::string_view::npos)
            break;
        at = tab + 1;
    }
    rowEnds_.push_back(static_cast<std::uint32_t>(fieldEnds_.size()));
}

void KeyMapTable::clear()
{
    bytes_.clear();
    fieldEnds_.clear();
    rowStarts_.clear();
    rowEnds_.clear();
}

bool operator==(const KeyMapTable& a, const KeyMapTable& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t r = 0; r < a.size(); ++r) {
        // Fields are compared by content, so equal rows may lie at different offsets.
        const KeyMapTable::Row x = a[r];
        const KeyMapTable::Row y = b[r];
        if (x.size() != y.size())
            return false;
        for (std::size_t f = 0; f < x.size(); ++f)
            if (x[f] != y[f])
                return false;
    }
    return true;
}

} // namespace Utils
