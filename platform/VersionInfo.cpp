/*
 * Finds the version block of an executable by walking its ELF section table, and looks up values
 * in such a block. ReadBlock opens the file and has an ElfReader search it; the identification
 * bytes are read first, because the place, width and byte order of later fields depend on them.
 * Numbers, names and the section itself come through one bounds-checked read, so a damaged offset
 * gives no value instead of a read past the end. QueryValue needs only the bytes, not the file.
 */
#include "platform/VersionInfo.h"

#include "platform/TextFile.h"

#include <QFile>
#include <cstdint>

namespace {

// Larger sections are taken for a damaged file rather than read into memory.
constexpr std::uint64_t MaxBlockBytes = 64 * 1024;
// Such a section occupies no room in the file, so its offset and size describe no bytes to read.
constexpr std::uint32_t SectionTypeNoBits = 8;

// Just enough of the ELF format to find one section by name, for either class and byte order.
// Every offset and size comes from the file, so each read is bounded by the file's size.
class ElfReader {
public:
    explicit ElfReader(QFile& file) : file_(file) {}

    std::optional<std::string> Section(std::string_view name)
    {
        if (!ReadIdent())
            return std::nullopt;
        const auto shoff = Field(is64_ ? 0x28 : 0x20, is64_ ? 8 : 4);
        const auto shentsize = Field(is64_ ? 0x3A : 0x2E, 2);
        const auto shnum = Field(is64_ ? 0x3C : 0x30, 2);
        const auto shstrndx = Field(is64_ ? 0x3E : 0x32, 2);
        // The minimum entry size keeps the fixed field offsets used below inside their own entry.
        // An index not below the count also rejects an empty table.
        if (!shoff || !shentsize || !shnum || !shstrndx || *shoff == 0 ||
            *shentsize < (is64_ ? 64u : 40u) || *shstrndx >= *shnum ||
            !Bytes(*shoff, *shnum * *shentsize)) // a cut-off file is no program
            return std::nullopt;
        const auto header = [&](std::uint64_t index) { return *shoff + index * *shentsize; };
        const auto names = Offset(header(*shstrndx));
        if (!names)
            return std::nullopt;
        for (std::uint64_t i = 0; i < *shnum; ++i) {
            const std::uint64_t at = header(i);
            const auto nameOffset = Field(at, 4);
            if (!nameOffset || !NameIs(*names + *nameOffset, name))
                continue;
            const auto type = Field(at + 4, 4);
            const auto offset = Offset(at);
            const auto size = Field(at + (is64_ ? 32 : 20), is64_ ? 8 : 4);
            // The first section with the name decides: if it is unusable, the search ends here.
            if (!type || *type == SectionTypeNoBits || !offset || !size || *size > MaxBlockBytes)
                return std::nullopt;
            return Bytes(*offset, *size);
        }
        return std::nullopt;
    }

private:
    bool ReadIdent()
    {
        const auto ident = Bytes(0, 6);
        // The literal is split because "\x7FE" would take the E as a third hex digit.
        if (!ident || ident->compare(0, 4,
                                     "\x7F"
                                     "ELF") != 0)
            return false;
        const char elfClass = (*ident)[4];
        const char data = (*ident)[5];
        if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2))
            return false;
        is64_ = elfClass == 2;
        littleEndian_ = data == 1;
        return true;
    }

    // sh_offset of the section header at `at`.
    std::optional<std::uint64_t> Offset(std::uint64_t at)
    {
        return Field(at + (is64_ ? 24 : 16), is64_ ? 8 : 4);
    }

    // Builds the number from its most significant byte down: little-endian bytes 34 12 are taken
    // as 12, then 34, giving 0x1234. The unsigned cast keeps bytes from 0x80 up from being
    // sign-extended over the higher bits.
    std::optional<std::uint64_t> Field(std::uint64_t offset, int width)
    {
        const auto bytes = Bytes(offset, static_cast<std::uint64_t>(width));
        if (!bytes)
            return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            const int index = littleEndian_ ? width - 1 - i : i;
            value = (value << 8) | static_cast<unsigned char>((*bytes)[static_cast<size_t>(index)]);
        }
        return value;
    }

    // Compares the terminating NUL too, so a longer name that merely starts with `name` does not
    // match.
    bool NameIs(std::uint64_t offset, std::string_view name)
    {
        const auto bytes = Bytes(offset, name.size() + 1);
        return bytes && std::string_view(*bytes) == std::string(name) + '\0';
    }

    std::optional<std::string> Bytes(std::uint64_t offset, std::uint64_t size)
    {
        const auto fileSize = static_cast<std::uint64_t>(file_.size());
        // Subtracting avoids a sum that could wrap: with 100 bytes in the file, offset 90 and size
        // 20 fail because 20 > 10. Checking before the allocation keeps the buffer no larger than
        // the file.
        if (offset > fileSize || size > fileSize - offset ||
            !file_.seek(static_cast<qint64>(offset)))
            return std::nullopt;
        std::string bytes(static_cast<size_t>(size), '\0');
        if (file_.read(bytes.data(), static_cast<qint64>(size)) != static_cast<qint64>(size))
            return std::nullopt;
        return bytes;
    }

    QFile& file_;
    bool is64_ = true;
    bool littleEndian_ = true;
};

} // namespace

namespace VersionInfo {

std::optional<std::string> ReadBlock(const std::string& cp932Path)
{
    QFile file(TextFile::NativePath(cp932Path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ElfReader(file).Section(LORVAN_VERSION_SECTION);
}

// The first matching record wins. Requiring "=" right after the key stops "a/Name" from matching
// "a/NameX=1", and a value may itself contain "=".
std::optional<std::string> QueryValue(std::string_view block, std::string_view key)
{
    while (!block.empty()) {
        const size_t end = block.find('\0');
        const std::string_view record = block.substr(0, end);
        if (record.size() > key.size() && record.substr(0, key.size()) == key &&
            record[key.size()] == '=')
            return std::string(record.substr(key.size() + 1));
        // A last record without its NUL has been compared by now.
        if (end == std::string_view::npos)
            break;
        block.remove_prefix(end + 1);
    }
    return std::nullopt;
}

} // namespace VersionInfo
