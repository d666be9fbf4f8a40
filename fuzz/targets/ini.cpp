// The settings-file reader and writer: read a key, write it, read it back. The value written must
// read back the same (up to the length a value may have), every other line must survive byte for
// byte, and every other setting must read as before. The file-level accessor must agree.
#include "FuzzSupport.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

struct Name {
    const char* section;
    const char* key;
};

// The keys the program reads and writes, and two spellings in other letter case.
constexpr Name Names[] = {{"App", "Path"},   {"Env", "CharDist"}, {"Env", "Kana"},
                          {"Env", "Ime"},    {"Env", "Record"},   {"Env", "CDR"},
                          {"Wind", "Hight"}, {"Wind", "Width"},   {"Label", "One"},
                          {"Label", "Two"},  {"wIND", "HIGHT"},   {"env", "cdr"}};
constexpr size_t NameCount = sizeof Names / sizeof Names[0];

bool SameAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool SameName(const Name& a, const Name& b)
{
    return SameAscii(a.section, b.section) && SameAscii(a.key, b.key);
}

// At most IniMaxValueBytes bytes, never half of a double-byte character.
std::string Readable(const std::string& value)
{
    size_t end = 0;
    while (end < value.size()) {
        const size_t len =
            Cp932::IsLeadByte(static_cast<unsigned char>(value[end])) && end + 1 < value.size() ? 2
                                                                                                : 1;
        if (end + len > IniMaxValueBytes)
            break;
        end += len;
    }
    return value.substr(0, end);
}

// The bytes in which `before` and `after` differ, between their common beginning and end.
std::string_view ChangedPart(std::string_view before, std::string_view after)
{
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return before.substr(head, before.size() - head - tail);
}

void CheckPure(const std::string& bytes, const Name& name, const std::string& value)
{
    std::vector<std::optional<std::string>> before;
    for (const Name& n : Names)
        before.push_back(IniGetValue(bytes, n.section, n.key));

    if (!IniStorable(value)) {
        bool refused = false;
        try {
            IniSetValue(bytes, name.section, name.key, value);
        } catch (const std::invalid_argument&) {
            refused = true;
        }
        FUZZ_CHECK(refused);
        return;
    }
    const std::string after = IniSetValue(bytes, name.section, name.key, value);
    FUZZ_CHECK(IniGetValue(after, name.section, name.key) == Readable(value));
    // Only the inside of one line changed, or whole lines were added.
    FUZZ_CHECK(ChangedPart(bytes, after).find_first_of("\r\n") == std::string_view::npos);
    for (size_t i = 0; i < NameCount; ++i)
        if (!SameName(Names[i], name))
            FUZZ_CHECK(IniGetValue(after, Names[i].section, Names[i].key) == before[i]);
    // Writing the same value again changes nothing more.
    FUZZ_CHECK(IniSetValue(after, name.section, name.key, value) == after);
}

void CheckFile(const std::string& bytes, const Name& name, const std::string& value)
{
    FuzzFolder& folder = Folder();
    folder.Write("Env/Lorvan.ini", bytes);
    const IniFile ini(folder.File("Env/Lorvan.ini"));
    const std::string fallback = "(default)";
    const std::string read = ini.ReadString(name.section, name.key, fallback);
    FUZZ_CHECK(read == IniGetValue(bytes, name.section, name.key).value_or(fallback));
    const auto number = IniParseInteger(read);
    FUZZ_CHECK(ini.ReadInteger(name.section, name.key, 430) ==
               (IniGetValue(bytes, name.section, name.key) ? number.value_or(430) : 430));

    bool failed = false;
    try {
        ini.WriteString(name.section, name.key, value);
    } catch (const LorvanError&) {
        failed = true;
    }
    FUZZ_CHECK(failed == !IniStorable(value));
    const std::string now = TextFile::ReadBytes(ini.Path());
    if (failed) {
        FUZZ_CHECK(now == bytes);
        return;
    }
    FUZZ_CHECK(now == IniSetValue(bytes, name.section, name.key, value));
    FUZZ_CHECK(ini.ReadString(name.section, name.key, fallback) == Readable(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const Name& name = Names[input.ConsumeIntegralInRange<size_t>(0, NameCount - 1)];
    const std::int32_t number = input.ConsumeIntegral<std::int32_t>();
    const bool asNumber = input.ConsumeBool();
    const std::string value =
        asNumber ? std::to_string(number) : input.ConsumeRandomLengthString(3000);
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    Folder().Begin();

    FUZZ_CHECK(IniParseInteger(std::to_string(number)) == number);
    CheckPure(bytes, name, value);
    if (ThroughFiles(bytes))
        CheckFile(bytes, name, value);
    return 0;
}
