// Per-key access to an INI settings file: every read and every write goes to the file itself.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// ---- Pure logic on the bytes of a settings file ----------------------------------------------
// Section and key names match without regard to the case of A..Z; the first matching section and
// its first matching key count.

// The value of a key: blanks around it removed, one pair of enclosing double or single quotation
// marks removed, at most IniMaxValueBytes bytes. Nothing when the section or the key is absent.
std::optional<std::string> IniGetValue(std::string_view bytes, std::string_view section,
                                       std::string_view key);

// The bytes with the key set: an existing key gets the value in its own line, a missing key is
// added after the last non-blank line of its section, a missing section is added at the end.
// Every other byte stays as it was; new lines end in CR LF. The value must be IniStorable.
std::string IniSetValue(std::string bytes, std::string_view section, std::string_view key,
                        std::string_view value);

// A value that a line can hold: no CR, LF or NUL.
bool IniStorable(std::string_view value);

// Decimal with an optional sign, or hexadecimal after "$", "0x" or "0X" (sign allowed before the
// prefix; up to 32 bits, read as two's complement). Nothing for any other text.
std::optional<std::int32_t> IniParseInteger(std::string_view text);

constexpr std::size_t IniMaxValueBytes = 2047;

// ---- The file ---------------------------------------------------------------------------------
class IniFile {
public:
    explicit IniFile(std::string cp932Path) : path_(std::move(cp932Path)) {}

    const std::string& Path() const { return path_; }

    // A missing or unreadable file, section or key, or a malformed number gives the default.
    std::string ReadString(std::string_view section, std::string_view key,
                           const std::string& defaultValue) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;
    // An integer that is not 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Rewrites the whole file atomically under the folder's lock (TextFile::UpdateBytes),
    // creating it when missing (its folder must exist). Throws LorvanError "<path> に書き込めません"
    // when the file cannot be read back or written, or is a link or not a regular file.
    void WriteString(std::string_view section, std::string_view key, std::string_view value) const;
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value) const;
    void WriteBool(std::string_view section, std::string_view key, bool value) const;

private:
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;

    std::string path_;
};
