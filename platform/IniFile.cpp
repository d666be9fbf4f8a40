/*
 * Finds and edits single keys in the raw bytes of a settings file, without building a model of it,
 * so that whatever is not edited keeps its exact form. Reading and writing share one scan, Locate,
 * which yields byte offsets: IniGetValue cuts the value out at them, and IniSetValue replaces or
 * inserts there. The IniFile methods wrap these two with file access, holding no cached contents;
 * reads turn failures into defaults, while writes report them by throwing.
 */
#include "platform/IniFile.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <stdexcept>

namespace {

constexpr std::string_view Blanks = " \t";

bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

// Bytes taken by the character at `at`, which must lie inside the text. A lead byte with nothing
// after it counts as one byte, so a walk by this length never steps past the end.
size_t CharLength(std::string_view text, size_t at)
{
    return Cp932::IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds A..Z only in single-byte characters, so a trail byte never takes part in the folding.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    size_t i = 0;
    while (i < a.size()) {
        const size_t len = CharLength(a, i);
        if (len == 2) {
            if (a.compare(i, 2, b.substr(i, 2)) != 0)
                return false;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
        i += len;
    }
    return true;
}

// One line of the file: its text [begin, end) and its break [end, next).
struct Line {
    size_t begin = 0;
    size_t end = 0;
    size_t next = 0;
};

Line LineAt(std::string_view bytes, size_t begin)
{
    Line line{begin, bytes.find_first_of("\r\n", begin), 0};
    if (line.end == std::string_view::npos) {
        line.end = line.next = bytes.size();
        return line;
    }
    const bool crLf =
        bytes[line.end] == '\r' && line.end + 1 < bytes.size() && bytes[line.end + 1] == '\n';
    line.next = line.end + (crLf ? 2 : 1);
    return line;
}

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;
    size_t valueOffset = 0; // of a key line: just after its "="
};

// The last "]" closes the name, so "[a]b]" names the section "a]b", and text after it is ignored.
// The walk goes by characters because the byte of "]" can also be the second half of a two-byte
// character. Without a "]" the line is neither section nor key, even if it holds "=".
Parsed ParseSectionLine(std::string_view text, size_t open)
{
    size_t close = std::string_view::npos;
    for (size_t i = open + 1; i < text.size(); i += CharLength(text, i))
        if (text[i] == ']')
            close = i;
    if (close == std::string_view::npos)
        return {};
    return {Kind::Section, Trim(text.substr(open + 1, close - open - 1)), 0};
}

Parsed ParseLine(std::string_view text)
{
    const size_t first = text.find_first_not_of(Blanks);
    if (first != std::string_view::npos && text[first] == '[')
        return ParseSectionLine(text, first);
    // "=" is never a trail byte, so a byte search finds the first character "=".
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return {};
    // The first "=" divides the line, so "a=b=c" has the key "a" and the value "b=c". There is no
    // comment syntax here: ";a=1" is a key named ";a".
    return {Kind::Key, Trim(text.substr(0, eq)), eq + 1};
}

// Holds offsets rather than views, so it stays usable while IniSetValue edits the string it was
// computed from.
struct Location {
    bool sectionFound = false;
    bool keyFound = false;
    Line keyLine;
    size_t valueBegin = 0;
    Line lastNonBlank; // in the section, the header included
};

Location Locate(std::string_view bytes, std::string_view section, std::string_view key)
{
    Location loc;
    for (size_t pos = 0; pos < bytes.size();) {
        const Line line = LineAt(bytes, pos);
        pos = line.next;
        const std::string_view text = bytes.substr(line.begin, line.end - line.begin);
        const Parsed parsed = ParseLine(text);
        if (!loc.sectionFound) {
            if (parsed.kind == Kind::Section && SameName(parsed.name, section)) {
                loc.sectionFound = true;
                // The header is the first candidate, so a key added to an empty section lands
                // directly below it.
                loc.lastNonBlank = line;
            }
            continue;
        }
        // Any next header ends the search, even one that repeats the same name; keys below a
        // repeated header are not looked at.
        if (parsed.kind == Kind::Section)
            break;
        if (parsed.kind == Kind::Key && SameName(parsed.name, key)) {
            loc.keyFound = true;
            loc.keyLine = line;
            // valueOffset counts from the start of the line; adding line.begin turns it into an
            // offset in the file.
            loc.valueBegin = line.begin + parsed.valueOffset;
            break;
        }
        if (!Trim(text).empty())
            loc.lastNonBlank = line;
    }
    return loc;
}

// Stops before a character that would cross the limit: with 2046 single bytes followed by a
// two-byte character and a limit of 2047, the result has 2046 bytes, not half a character.
std::string_view TruncateAtCharBoundary(std::string_view text, size_t maxBytes)
{
    size_t i = 0;
    while (i < text.size()) {
        const size_t len = CharLength(text, i);
        if (i + len > maxBytes)
            break;
        i += len;
    }
    return text.substr(0, i);
}

// Quotation marks keep a value that would otherwise lose its blanks or its own quotes on reading.
std::string EncodeValue(std::string_view value)
{
    const bool quote =
        !value.empty() &&
        (IsBlankByte(value.front()) || IsBlankByte(value.back()) ||
         (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()));
    return quote ? "\"" + std::string(value) + "\"" : std::string(value);
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Larger than either base, so the caller's single test against the base rejects non-digits as
    // well as a letter in a decimal number.
    return 99;
}

} // namespace

std::optional<std::string> IniGetValue(std::string_view bytes, std::string_view section,
                                       std::string_view key)
{
    const Location loc = Locate(bytes, section, key);
    if (!loc.keyFound)
        return std::nullopt;
    // Blanks are trimmed before the quotation marks are removed and not again afterwards, so
    // blanks inside the marks survive. The length limit then applies to the content without the
    // marks.
    std::string_view value = Trim(bytes.substr(loc.valueBegin, loc.keyLine.end - loc.valueBegin));
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(TruncateAtCharBoundary(value, IniMaxValueBytes));
}

bool IniStorable(std::string_view value)
{
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string IniSetValue(std::string bytes, std::string_view section, std::string_view key,
                        std::string_view value)
{
    // A break inside the value would split it into further lines, which later scans could take for
    // keys or sections.
    if (!IniStorable(value))
        throw std::invalid_argument("a settings value cannot hold a line break or NUL");
    const std::string encoded = EncodeValue(value);
    const Location loc = Locate(bytes, section, key);
    if (loc.keyFound) {
        // Only the bytes after "=" up to the break change; the key's spelling and the line's own
        // break remain.
        bytes.replace(loc.valueBegin, loc.keyLine.end - loc.valueBegin, encoded);
        return bytes;
    }
    const std::string keyLine = std::string(key) + "=" + encoded + "\r\n";
    if (loc.sectionFound) {
        const Line& after = loc.lastNonBlank;
        // Without a break at its end, the new key would be glued to that line: after "a=1" at the
        // end of the file, "b=2" is inserted with a CR LF before it as well as after.
        const bool unbroken = after.end == after.next; // the last line of the file
        bytes.insert(after.next, unbroken ? "\r\n" + keyLine : keyLine);
        return bytes;
    }
    // The header must start a line of its own; an empty file needs no break first.
    if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n')
        bytes += "\r\n";
    bytes += "[" + std::string(section) + "]\r\n" + keyLine;
    return bytes;
}

// The whole text must be digits after the sign and prefix, so an empty text, "-", "0x" and "12 "
// all give nothing. "-$10" gives -16, and "$FFFFFFFF" gives -1.
std::optional<std::int32_t> IniParseInteger(std::string_view text)
{
    size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        i += 1;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    // A negative decimal may reach one further than a positive one, which admits -2147483648.
    // Checking the limit after each digit also keeps the 64-bit magnitude from overflowing,
    // however long the text is.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 2147483648u : 2147483647u);
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= base)
            return std::nullopt;
        magnitude =
            magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (magnitude > limit)
            return std::nullopt;
    }
    const auto bits = static_cast<std::uint32_t>(magnitude);
    // Negation is done unsigned, where it wraps; negating the lowest value as a signed number
    // would overflow.
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

// ---- IniFile ----------------------------------------------------------------------------------

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const
{
    if (!TextFile::FileExists(path_))
        return std::nullopt;
    try {
        return IniGetValue(TextFile::ReadBytes(path_), section, key);
    } catch (const LorvanError&) {
        return std::nullopt;
    }
}

// The default stands in for an absent key only; a key present with nothing after "=" gives an
// empty string.
std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                const std::string& defaultValue) const
{
    return Read(section, key).value_or(defaultValue);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const
{
    const auto text = Read(section, key);
    if (!text)
        return defaultValue;
    return IniParseInteger(*text).value_or(defaultValue);
}

// Words are not understood: "true" is no integer and so gives the default, while "-1" and "2" are
// true.
bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key,
                          std::string_view value) const
{
    // Built up front so that both failures below give the same message.
    const LorvanError cannotWrite(path_ + Cp932::Tr("Errors", " に書き込めません"));
    // Tested here because IniSetValue would throw std::invalid_argument, which the handler below
    // does not catch and callers expecting LorvanError would miss.
    if (!IniStorable(value))
        throw cannotWrite;
    try {
        // Under the folder's lock, so that two copies saving at once both keep their key. A file
        // that exists but cannot be read is not overwritten: its other lines would be lost.
        TextFile::UpdateBytes(path_, [&](std::string bytes) {
            return IniSetValue(std::move(bytes), section, key, value);
        });
    } catch (const LorvanError&) {
        throw cannotWrite;
    }
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) const
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) const
{
    WriteString(section, key, value ? "1" : "0");
}
