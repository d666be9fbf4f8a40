// The version block of the Lorvan executable: NUL-terminated records "table/Name=value" in the ELF
// section LORVAN_VERSION_SECTION, read back from the file by the About box and by SetLorvan.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#define LORVAN_VERSION_SECTION ".lorvan_version"

namespace VersionInfo {

// The string table of language 0x0411 with code page 932, and the one value the programs read.
inline constexpr std::string_view StringTable = "041103A4";
inline constexpr std::string_view FileVersionKey = "041103A4/FileVersion";

// The bytes of the version block of the executable at the path (CP932). Nothing when the file
// cannot be read, is not an ELF file or carries no version block.
std::optional<std::string> ReadBlock(const std::string& cp932Path);

// The value of the record `key` ("table/Name") in a block. Nothing when the block has no such
// record; a record without a value gives an empty text.
std::optional<std::string> QueryValue(std::string_view block, std::string_view key);

} // namespace VersionInfo
