// Reading the version block back from an executable file: the ELF section and its records.
#include "TestSupport.h"

#include "platform/VersionInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

// These three are section type numbers from the ELF format, as stored in the type field of a
// section header.
constexpr std::uint32_t ProgBits = 1;
constexpr std::uint32_t StrTab = 3;
// A section of this type takes up no bytes in the file although its header still states a size.
constexpr std::uint32_t NoBits = 8;

struct Section {
    std::string name;
    std::uint32_t type;
    // For a NoBits section only the length of this string is used. Its bytes are not written.
    std::string data;
};

// The class decides the header sizes, field positions and field widths, and the byte order decides
// how Put lays out each number. The two are independent, which gives four shapes.
struct ElfShape {
    bool is64;
    bool littleEndian;
};

// A minimal ELF file: header, section contents, the section-name table, the section headers.
class ElfImage {
public:
    explicit ElfImage(ElfShape shape) : shape_(shape) {}

    // Works in three steps: it collects the names, appends the contents while noting where each
    // one starts, and fills in the headers once all positions are known. Callers pass only their
    // own sections. The empty first entry and the name table are added here.
    std::string Build(const std::vector<Section>& sections) const
    {
        // ELF reserves section index 0 for an empty entry, so the first section of the caller gets
        // index 1.
        std::vector<Section> all = {{"", 0, ""}};
        all.insert(all.end(), sections.begin(), sections.end());
        all.push_back({".shstrtab", StrTab, ""});
        // The leading NUL makes offset 0 the empty name. With ".text" as the first real section
        // its name starts at 1, and the next one starts at 7, after five characters and a NUL.
        std::string names(1, '\0');
        std::vector<std::uint64_t> nameOffsets;
        for (const Section& s : all) {
            nameOffsets.push_back(s.name.empty() ? 0 : names.size());
            if (!s.name.empty())
                names += s.name + '\0';
        }
        // The table has to be complete before the contents are laid out, because it is written
        // like any other section.
        all.back().data = names;

        const size_t headerSize = shape_.is64 ? 64 : 52;
        const size_t entrySize = shape_.is64 ? 64 : 40;
        std::string image(headerSize, '\0');
        std::vector<std::uint64_t> offsets;
        for (const Section& s : all) {
            // The offset is noted even for a section without file data. It then equals the start
            // of whatever follows.
            offsets.push_back(image.size());
            if (s.type != NoBits)
                image += s.data;
        }
        const std::uint64_t shoff = image.size();
        // The header table is filled with zeros, so fields that are not set below read as 0.
        image.resize(image.size() + entrySize * all.size(), '\0');

        // The literal is split because the E would otherwise be read as another hexadecimal digit
        // of the escape.
        image.replace(0, 4,
                      "\x7F"
                      "ELF");
        image[4] = shape_.is64 ? 2 : 1;
        image[5] = shape_.littleEndian ? 1 : 2;
        image[6] = 1;
        // The header fields set here are the position of the section headers, the size of one
        // header, their count, and the index of the name table, which is the last section.
        Put(image, shape_.is64 ? 0x28 : 0x20, shoff, shape_.is64 ? 8 : 4);
        Put(image, shape_.is64 ? 0x3A : 0x2E, entrySize, 2);
        Put(image, shape_.is64 ? 0x3C : 0x30, all.size(), 2);
        Put(image, shape_.is64 ? 0x3E : 0x32, all.size() - 1, 2);
        for (size_t i = 0; i < all.size(); ++i) {
            const size_t at = shoff + i * entrySize;
            Put(image, at, nameOffsets[i], 4);
            Put(image, at + 4, all[i].type, 4);
            Put(image, at + (shape_.is64 ? 24 : 16), offsets[i], shape_.is64 ? 8 : 4);
            Put(image, at + (shape_.is64 ? 32 : 20), all[i].data.size(), shape_.is64 ? 8 : 4);
        }
        return image;
    }

private:
    // Writes the lowest width bytes of the value over bytes that must already exist, as the string
    // is not extended. The value 0x1234 with width 2 becomes 34 12 in little-endian order and 12
    // 34 in big-endian order.
    void Put(std::string& image, size_t at, std::uint64_t value, int width) const
    {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (shape_.littleEndian ? i : width - 1 - i);
            image[at + static_cast<size_t>(i)] = static_cast<char>((value >> shift) & 0xFF);
        }
    }

    ElfShape shape_;
};

// Each record is a key, an equals sign, a value and a closing NUL. The explicit lengths 32 and 29
// include that NUL, which a plain literal would lose, so they must change together with the text.
const std::string kBlock = std::string("041103A4/ProductVersion=1.0.0.0\0", 32) +
                           std::string("041103A4/FileVersion=1.3.0.0\0", 29);

class VersionFile : public ::testing::Test {
protected:
    // Each call uses a new file name, so one test can write several images. The file is closed on
    // return, before the caller opens it for reading. EXPECT is used because ASSERT only works in
    // functions that return void.
    std::string Write(const std::string& bytes)
    {
        const QString path = dir.path() + QStringLiteral("/prog%1").arg(++count);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }
    QTemporaryDir dir;
    int count = 0;
};

} // namespace

// ---- Finding the section ---------------------------------------------------------------------

class VersionSectionShapes : public VersionFile, public ::testing::WithParamInterface<ElfShape> {};

// The section with the similar name comes first and holds other data. A lookup that accepts a
// partial match would return "near" instead of the block.
TEST_P(VersionSectionShapes, FindsTheBlockAmongOtherSections)
{
    const std::string image = ElfImage(GetParam())
                                  .Build({{".text", ProgBits, "\x90\x90\x90"},
                                          {".lorvan_versio", ProgBits, "near"},
                                          {LORVAN_VERSION_SECTION, ProgBits, kBlock},
                                          {".data", ProgBits, "xyz"}});
    EXPECT_EQ(VersionInfo::ReadBlock(Write(image)), kBlock);
}

INSTANTIATE_TEST_SUITE_P(ClassesAndByteOrders, VersionSectionShapes,
                         ::testing::Values(ElfShape{true, true}, ElfShape{true, false},
                                           ElfShape{false, true}, ElfShape{false, false}),
                         [](const auto& info) {
                             // The shape has no name of its own, so the suffix is put together
                             // from its two flags, for example Elf32Big.
                             return std::string(info.param.is64 ? "Elf64" : "Elf32") +
                                    (info.param.littleEndian ? "Little" : "Big");
                         });

TEST_F(VersionFile, FilesWithoutTheBlockGiveNothing)
{
    // The direct edit at offset 0x3E further down depends on this shape: a 64-bit header in
    // little-endian order.
    const ElfImage elf({true, true});
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string cutShort = elf.Build({{LORVAN_VERSION_SECTION, ProgBits, kBlock}});
    // The name table's header is the last one in the file, so it is the entry that loses ten
    // bytes.
    cutShort.resize(cutShort.size() - 10); // the section headers run past the end
    std::string badIndex = elf.Build({{LORVAN_VERSION_SECTION, ProgBits, kBlock}});
    // The image has three sections, so valid indexes are 0 to 2. Setting the low byte of the
    // little-endian field is enough to make the index 9.
    badIndex[0x3E] = 9; // the name table index lies beyond the section count
    const std::vector<Case> cases = {
        {"NoSuchSection", elf.Build({{".text", ProgBits, "code"}})},
        {"SectionWithoutFileData", elf.Build({{LORVAN_VERSION_SECTION, NoBits, kBlock}})},
        {"OversizedSection",
         elf.Build({{LORVAN_VERSION_SECTION, ProgBits, std::string(64 * 1024 + 1, 'x')}})},
        {"NotElf", "#!/bin/sh\necho Lorvan\n"},
        {"EmptyFile", ""},
        {"CutShort", cutShort},
        {"NameTableIndexOutOfRange", badIndex},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionInfo::ReadBlock(Write(c.bytes)), std::nullopt) << c.name;
    // A path that cannot be opened counts as having no block, so callers get the same empty result
    // and no exception.
    EXPECT_EQ(VersionInfo::ReadBlock(dir.path().toStdString() + "/absent"), std::nullopt);
    EXPECT_EQ(VersionInfo::ReadBlock(dir.path().toStdString()), std::nullopt) << "a folder";
}

// This reads the real program, so that target has to be built before the test runs. The version
// text here has to be changed together with the program's version.
TEST(VersionProgram, TheBuiltLorvanCarriesItsFileVersion)
{
    const auto block = VersionInfo::ReadBlock(LORVAN_PROGRAM_DIR "/Lorvan");
    // The block is dereferenced below, so the test must stop here when it is missing.
    ASSERT_TRUE(block.has_value()) << "build the Lorvan target first";
    EXPECT_EQ(VersionInfo::QueryValue(*block, VersionInfo::FileVersionKey), "1.3.0.0");
    // S turns the expected text into CP932, the encoding in which the value is stored.
    EXPECT_EQ(VersionInfo::QueryValue(*block, "041103A4/FileDescription"),
              S("タッチタイピングソフト"));
}

// ---- Records of the block --------------------------------------------------------------------

struct QueryCase {
    const char* name;
    std::string block;
    // No value means that the record is absent. An empty string means that the record exists and
    // nothing follows its equals sign.
    std::optional<std::string> value;
};

class VersionQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(VersionQuery, FindsTheFileVersionRecordOnly)
{
    EXPECT_EQ(VersionInfo::QueryValue(GetParam().block, VersionInfo::FileVersionKey),
              GetParam().value);
}

using namespace std::string_literals;
// A key counts only at the start of a record and only when an equals sign follows directly. That
// rules out the longer name, the name without a value, and the key that appears inside the
// Comments value. The last record may end with the block instead of a NUL. The s suffix keeps the
// embedded NULs in the strings.
INSTANTIATE_TEST_SUITE_P(
    Records, VersionQuery,
    ::testing::Values(QueryCase{"Last", kBlock, "1.3.0.0"},
                      QueryCase{"First",
                                "041103A4/FileVersion=2.0\0"
                                "041103A4/ProductVersion=1.0\0"s,
                                "2.0"},
                      QueryCase{"WithoutFinalNul", "041103A4/FileVersion=1.3.0.0"s, "1.3.0.0"},
                      QueryCase{"EmptyValue", "041103A4/FileVersion=\0"s, ""},
                      QueryCase{"OtherStringTable", "040904B0/FileVersion=9.9\0"s, std::nullopt},
                      QueryCase{"LongerName", "041103A4/FileVersionX=9.9\0"s, std::nullopt},
                      QueryCase{"NameWithoutValue", "041103A4/FileVersion\0"s, std::nullopt},
                      QueryCase{"ValueOfAnotherRecord",
                                "041103A4/Comments=041103A4/FileVersion=9\0"s, std::nullopt},
                      QueryCase{"EmptyBlock", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });
