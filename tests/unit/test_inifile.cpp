// The settings-file accessor: reading and writing single keys, other bytes kept as they are.
#include "TestSupport.h"

#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

// ---- Reading a key from bytes ------------------------------------------------------------------

struct GetCase {
    const char* name;
    std::string bytes;
    std::string section;
    std::string key;
    // No value means the key was not found, whereas an empty string means it is there with nothing
    // after the equals sign. Callers need the difference to decide on a default.
    std::optional<std::string> value;
};

class IniGetValueTest : public ::testing::TestWithParam<GetCase> {};

TEST_P(IniGetValueTest, FindsTheValueByTheFileRules)
{
    const GetCase& c = GetParam();
    EXPECT_EQ(IniGetValue(c.bytes, c.section, c.key), c.value);
}

// Names are compared without regard to case or surrounding blanks, and one matching pair of quotes
// is taken off the value, so \"\"x\"\" still keeps a pair. The first match wins for sections as
// well as keys: a key that stands only in a second [Env] is not found. In [\x81] the bracket is
// the second half of a character, so the header is never closed and the key below belongs to no
// section.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniGetValueTest,
    ::testing::Values(
        GetCase{"Plain", "[Wind]\r\nHight=500\r\n", "Wind", "Hight", "500"},
        GetCase{"NamesIgnoreCase", "[wInD]\r\nhIGHT=5\r\n", "Wind", "Hight", "5"},
        GetCase{"BlanksAroundNamesAndValue", "  [ Wind ]  \r\n \tHight  = \t500  \r\n", "Wind",
                "Hight", "500"},
        GetCase{"DoubleQuotesRemoved", "[App]\nPath=\" /a b/ \"\n", "App", "Path", " /a b/ "},
        GetCase{"SingleQuotesRemoved", "[App]\nPath='x'\n", "App", "Path", "x"},
        GetCase{"UnpairedQuotesKept", "[App]\nPath=\"x'\n", "App", "Path", "\"x'"},
        GetCase{"OnlyOnePairRemoved", "[App]\nPath=\"\"x\"\"\n", "App", "Path", "\"x\""},
        GetCase{"LoneQuoteKept", "[App]\nPath=\"\n", "App", "Path", "\""},
        GetCase{"EmptyValueIsPresent", "[Wind]\nHight=\n", "Wind", "Hight", ""},
        GetCase{"ValueMayHoldEquals", "[App]\nPath=a=b\n", "App", "Path", "a=b"},
        GetCase{"AbsentKey", "[Wind]\nWidth=1\n", "Wind", "Hight", std::nullopt},
        GetCase{"KeyOfAnotherSection", "[Label]\nHight=1\n[Wind]\n", "Wind", "Hight", std::nullopt},
        GetCase{"KeyBeforeAnySection", "Hight=1\n[Wind]\n", "Wind", "Hight", std::nullopt},
        GetCase{"NoSections", "Hight=1\nWidth=2\n", "Wind", "Hight", std::nullopt},
        GetCase{"FirstOfDuplicateKeys", "[Env]\nCDR=1\nCDR=0\n", "Env", "CDR", "1"},
        GetCase{"FirstOfDuplicateSections", "[Env]\nKana=1\n[Env]\nCDR=1\n", "Env", "CDR",
                std::nullopt},
        GetCase{"CrOnlyBreaks", "[Env]\rCDR=1\rKana=0", "Env", "Kana", "0"},
        GetCase{"LfOnlyBreaks", "[Env]\nCDR=1\n", "Env", "CDR", "1"},
        GetCase{"HeaderWithoutBracketIsNoSection", "[Wind\nHight=1\n", "Wind", "Hight",
                std::nullopt},
        GetCase{"BinaryLinesAround", B("\x00\xFF\x01\r\n[Env]\r\n\x80=\x00\r\nCDR=2"), "Env", "CDR",
                "2"},
        // A bracket that is the trail byte of a double-byte character closes no section.
        GetCase{"TrailBracketClosesNothing", "[\x81]\nK=1\n", "\x81", "K", std::nullopt},
        // Case folding never touches a trail byte: ア (83 41) is not ャ (83 61).
        GetCase{"TrailBytesAreNotFolded", "[\x83\x41]\nK=1\n", "\x83\x61", "K", std::nullopt},
        GetCase{"DoubleByteNamesMatch", "[\x83\x41]\nK=1\n", "\x83\x41", "k", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniGetValue, ReadsAtMost2047BytesWithoutSplittingACharacter)
{
    // Well over the limit, so the value is cut and not refused.
    const std::string longValue(3000, 'v');
    EXPECT_EQ(IniGetValue("[App]\nPath=" + longValue + "\n", "App", "Path"),
              std::string(2047, 'v'));
    // A double-byte character that would cross the limit is left out whole.
    const std::string crossing = std::string(2046, 'v') + S("あ");
    // 2046 single bytes and a two-byte character make 2048, one more than allowed. Cutting at 2047
    // would leave half a character, so the result stops at 2046. The value also ends with the
    // input here, without a line break.
    EXPECT_EQ(IniGetValue("[App]\nPath=" + crossing, "App", "Path"), std::string(2046, 'v'));
}

TEST(IniGetValue, ReadsPastATenMegabyteLine)
{
    // The byte A0 does not start a double-byte character. The second check depends on it: the
    // limit of 2047 is odd, so if the bytes were read in pairs, the cut would leave 2046.
    const std::string garbage(10 * 1024 * 1024, '\xA0');
    EXPECT_EQ(IniGetValue(garbage + "\n[Wind]\nHight=9\n", "Wind", "Hight"), "9");
    EXPECT_EQ(IniGetValue("[Wind]\nHight=" + garbage, "Wind", "Hight"),
              std::string(IniMaxValueBytes, '\xA0'));
}

// ---- Writing a key into bytes ------------------------------------------------------------------

struct SetCase {
    // Holds the whole content before and after, not just the changed line, so that a stray change
    // to any other byte fails the case.
    const char* name;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

class IniSetValueTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(IniSetValueTest, ChangesOnlyTheKeyItWrites)
{
    const SetCase& c = GetParam();
    EXPECT_EQ(IniSetValue(c.before, c.section, c.key, c.value), c.after);
}

// An existing line keeps its name and everything up to the equals sign; what follows is replaced,
// so \"HIGHT = 1\" becomes \"HIGHT =500\" with its own line break. New lines end in CR LF even
// where the file uses LF, and an unfinished last line is first given a break. A new key goes after
// the last line of its section that is not blank. Quotes are added only where reading would
// otherwise strip blanks or quotes from the value.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniSetValueTest,
    ::testing::Values(
        SetCase{"CreatesFromNothing", "", "App", "Path", "/x/", "[App]\r\nPath=/x/\r\n"},
        SetCase{"ReplacesInItsLineKeepingNameAndBreak", "[wind]\nHIGHT = 1\nWidth=2\n", "Wind",
                "Hight", "500", "[wind]\nHIGHT =500\nWidth=2\n"},
        SetCase{"ReplacesAQuotedValue", "[App]\r\nPath=\"/a/\"\r\n", "App", "Path", "/b/",
                "[App]\r\nPath=/b/\r\n"},
        SetCase{"AddsKeyAfterLastLineOfSection", "[Env]\r\nA=1\r\n\r\n[Wind]\r\nW=1\r\n", "Env",
                "CDR", "1", "[Env]\r\nA=1\r\nCDR=1\r\n\r\n[Wind]\r\nW=1\r\n"},
        SetCase{"AddsKeyToAnEmptySection", "[Env]", "Env", "CDR", "1", "[Env]\r\nCDR=1\r\n"},
        SetCase{"AddsKeyAtUnbrokenEnd", "[Env]\nA=1", "Env", "CDR", "0", "[Env]\nA=1\r\nCDR=0\r\n"},
        SetCase{"AddsSectionAtTheEnd", "[App]\r\nPath=/x/\r\n", "Env", "Kana", "1",
                "[App]\r\nPath=/x/\r\n[Env]\r\nKana=1\r\n"},
        SetCase{"AddsSectionAfterUnbrokenLine", "; note", "App", "Path", "/x/",
                "; note\r\n[App]\r\nPath=/x/\r\n"},
        SetCase{"KeepsForeignBytesAndBreaks", B("\x00\xFF\r[Env]\nX=\x81\x40\r\nCDR=0\n\rtail"),
                "env", "cdr", "1", B("\x00\xFF\r[Env]\nX=\x81\x40\r\nCDR=1\n\rtail")},
        SetCase{"WritesTheFirstOfDuplicates", "[Env]\nCDR=0\nCDR=0\n[Env]\nCDR=0\n", "Env", "CDR",
                "1", "[Env]\nCDR=1\nCDR=0\n[Env]\nCDR=0\n"},
        SetCase{"QuotesAValueThatWouldLoseItsBlanks", "", "App", "Path", " a ",
                "[App]\r\nPath=\" a \"\r\n"},
        SetCase{"QuotesAValueThatWouldLoseItsQuotes", "", "App", "Path", "'a'",
                "[App]\r\nPath=\"'a'\"\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniSetValue, EveryStorableValueReadsBackUnchanged)
{
    // The second section is there to show that a write to the first leaves it readable, whatever
    // the value looks like, such as one that resembles a header.
    const std::string existing = "[App]\r\nPath=old\r\n[Env]\r\nCDR=1\r\n";
    for (const std::string& value :
         std::vector<std::string>{"", "/a b/", " lead", "trail\t", "\"q\"", "'q'", "\"", "a=b",
                                  "[x]", "\x83\x5C\x83\x41"}) {
        // Writing and reading must agree on quoting: a value like 'q' is stored inside another
        // pair, of which reading takes off just the outer one.
        const std::string bytes = IniSetValue(existing, "App", "Path", value);
        EXPECT_EQ(IniGetValue(bytes, "App", "Path"), value) << value;
        EXPECT_EQ(IniGetValue(bytes, "Env", "CDR"), "1") << value;
    }
}

TEST(IniSetValue, RefusesValuesThatWouldBreakTheLine)
{
    // A CR or LF would end the line early and turn the rest of the value into a line of its own. A
    // zero byte is refused too. IniStorable lets a caller ask beforehand; IniSetValue throws for
    // the same values.
    for (const std::string& value :
         std::vector<std::string>{std::string("a\rb"), std::string("a\nb"), B("a\0b")}) {
        EXPECT_FALSE(IniStorable(value));
        EXPECT_THROW(IniSetValue("", "App", "Path", value), std::invalid_argument);
    }
    EXPECT_TRUE(IniStorable("plain"));
}

// ---- Integers ----------------------------------------------------------------------------------

struct IntCase {
    const char* name;
    std::string text;
    std::optional<std::int32_t> value;
};

class IniParseIntegerTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniParseIntegerTest, ReadsDecimalAndHexadecimal)
{
    EXPECT_EQ(IniParseInteger(GetParam().text), GetParam().value);
}

// The whole text has to be a number, so 12abc gives nothing and not 12. Hexadecimal may fill all
// 32 bits, which makes 0xFFFFFFFF come out as -1, while 0x100000000 needs one bit more and is
// refused. Decimal is held to the signed range. Leading zeros do not count as overflow, however
// many there are.
INSTANTIATE_TEST_SUITE_P(
    Forms, IniParseIntegerTest,
    ::testing::Values(
        IntCase{"Decimal", "500", 500}, IntCase{"Plus", "+7", 7}, IntCase{"Minus", "-12", -12},
        IntCase{"LeadingZeros", "0000000000007", 7}, IntCase{"HexLowerX", "0x1F4", 500},
        IntCase{"HexUpperX", "0X1f4", 500}, IntCase{"HexDollar", "$1F4", 500},
        IntCase{"NegativeHex", "-$10", -16}, IntCase{"Max", "2147483647", 2147483647},
        IntCase{"Min", "-2147483648", -2147483647 - 1}, IntCase{"HexAllBits", "0xFFFFFFFF", -1},
        IntCase{"Word", "abc", std::nullopt}, IntCase{"Empty", "", std::nullopt},
        IntCase{"SignOnly", "-", std::nullopt}, IntCase{"PrefixOnly", "0x", std::nullopt},
        IntCase{"DollarOnly", "$", std::nullopt}, IntCase{"TrailingText", "12abc", std::nullopt},
        IntCase{"InnerBlank", "1 2", std::nullopt}, IntCase{"Fraction", "1.5", std::nullopt},
        IntCase{"BadHexDigit", "0x1G", std::nullopt},
        IntCase{"HexDigitsInDecimal", "1F4", std::nullopt},
        IntCase{"TooBig", "2147483648", std::nullopt},
        IntCase{"TooSmall", "-2147483649", std::nullopt},
        IntCase{"HexTooBig", "0x100000000", std::nullopt},
        IntCase{"Huge", "99999999999999999999999", std::nullopt},
        IntCase{"True", "true", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The file ----------------------------------------------------------------------------------

class IniFileTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    // Uses the folder for its path and so must be declared after it.
    IniFile ini{folder.File("Env/Lorvan.ini")};

    std::string CannotWrite() const { return U8(ini.Path()) + " に書き込めません"; }
    // Catches the exception by hand to compare its message as well as its type. An exception of
    // another type passes through and fails the test, so writes may raise only LorvanError.
    void ExpectWriteError(const std::function<void()>& write)
    {
        try {
            write();
            ADD_FAILURE() << "the write did not fail";
        } catch (const LorvanError& e) {
            EXPECT_EQ(U8(e.what()), CannotWrite());
        }
    }
};

TEST_F(IniFileTest, AMissingFileGivesTheDefaults)
{
    EXPECT_EQ(ini.ReadString("App", "Path", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("Wind", "Hight", 430), 430);
    EXPECT_TRUE(ini.ReadBool("Env", "CDR", true));
    // Reading must not leave a file behind.
    EXPECT_FALSE(folder.Exists("Env/Lorvan.ini"));
}

TEST_F(IniFileTest, FlagsAreIntegersAndWrittenAsOneAndZero)
{
    // A and B show that any integer other than 0 is true, negative ones included, and F that the
    // dollar form of zero is false. C and D are words, not integers, and so take the caller's
    // default.
    folder.Write("Env/Lorvan.ini", "[Env]\r\nA=2\r\nB=-1\r\nC=true\r\nD=yes\r\nE=0\r\nF=$0\r\n");
    EXPECT_TRUE(ini.ReadBool("Env", "A", false));
    EXPECT_TRUE(ini.ReadBool("Env", "B", false));
    EXPECT_FALSE(ini.ReadBool("Env", "C", false));
    EXPECT_FALSE(ini.ReadBool("Env", "D", false));
    EXPECT_FALSE(ini.ReadBool("Env", "E", true));
    EXPECT_FALSE(ini.ReadBool("Env", "F", true));
    // A malformed flag takes the default, as a malformed integer does.
    EXPECT_TRUE(ini.ReadBool("Env", "C", true));
    ini.WriteBool("Env", "A", true);
    ini.WriteBool("Env", "E", false);
    ini.WriteInteger("Env", "N", -42);
    // A was 2 and is now 1, N is added at the end of the section, and the malformed lines stay as
    // they were.
    EXPECT_EQ(folder.Read("Env/Lorvan.ini"),
              "[Env]\r\nA=1\r\nB=-1\r\nC=true\r\nD=yes\r\nE=0\r\nF=$0\r\nN=-42\r\n");
}

TEST_F(IniFileTest, SectionsFollowTheOrderOfTheirFirstWrite)
{
    ini.WriteString("App", "Path", "/p/");
    ini.WriteBool("Env", "CharDist", true);
    ini.WriteInteger("Wind", "Hight", 430);
    ini.WriteInteger("Label", "One", 24);
    // Env and Wind are there already, so this key and the next join them in the middle of the file
    // instead of starting new sections at its end.
    ini.WriteBool("Env", "CDR", false);
    ini.WriteInteger("Wind", "Width", 600);
    EXPECT_EQ(folder.Read("Env/Lorvan.ini"), "[App]\r\nPath=/p/\r\n[Env]\r\nCharDist=1\r\nCDR=0\r\n"
                                             "[Wind]\r\nHight=430\r\nWidth=600\r\n"
                                             "[Label]\r\nOne=24\r\n");
}

TEST_F(IniFileTest, AFailedWriteRaisesTheErrorAndLeavesTheFileWhole)
{
    const std::string before = "[App]\r\nPath=/p/\r\n; kept\r\n";
    folder.Write("Env/Lorvan.ini", before);
    {
        // Writes fail while this object lives. The scope ends before the next check, so the second
        // error comes from the value and not from the failing disk.
        FailingWrites failing;
        ExpectWriteError([&] { ini.WriteInteger("Wind", "Hight", 1); });
    }
    EXPECT_EQ(folder.Read("Env/Lorvan.ini"), before);
    // The line break in the value would put CDR=1 on a line of its own. The caller sees the same
    // LorvanError and text as for a failed write, not the std::invalid_argument that IniSetValue
    // throws.
    ExpectWriteError([&] { ini.WriteString("App", "Path", "a\r\nCDR=1"); });
    EXPECT_EQ(folder.Read("Env/Lorvan.ini"), before);
}

TEST_F(IniFileTest, AMissingFolderIsNotCreated)
{
    const QString env = Q(folder.Path()) + "Env";
    ASSERT_TRUE(QDir(env).removeRecursively());
    // A missing folder reads like a missing file, with the default and no error; only the write
    // reports it.
    EXPECT_EQ(ini.ReadInteger("Wind", "Hight", 430), 430);
    ExpectWriteError([&] { ini.WriteBool("Env", "CDR", true); });
    EXPECT_FALSE(QFileInfo::exists(env));
}

TEST_F(IniFileTest, AFileReplacedByAFolderReadsDefaultsAndRefusesWrites)
{
    // Makes a folder under the name of the file itself, so the path exists but cannot be opened
    // for writing.
    ASSERT_TRUE(QDir().mkpath(Q(ini.Path())));
    EXPECT_EQ(ini.ReadInteger("Wind", "Hight", 430), 430);
    ExpectWriteError([&] { ini.WriteInteger("Wind", "Hight", 1); });
    EXPECT_TRUE(QFileInfo(Q(ini.Path())).isDir());
}

TEST_F(IniFileTest, GarbageReadsDefaultsAndSurvivesAWrite)
{
    // An even number of lead bytes, which pair up among themselves. The Hight=1 after them stands
    // before any section header, so it must not be taken for the one in Wind.
    std::string garbage(10 * 1024 * 1024, '\x81');
    garbage += B("\x00\x01\xFF=\xFE\r\nHight=1\r\n[[]]\r\n");
    folder.Write("Env/Lorvan.ini", garbage);
    EXPECT_EQ(ini.ReadInteger("Wind", "Hight", 430), 430);
    ini.WriteInteger("Wind", "Hight", 500);
    // The garbage ends with a line break, so the new section follows directly and not one of the
    // earlier bytes changes.
    EXPECT_EQ(folder.Read("Env/Lorvan.ini"), garbage + "[Wind]\r\nHight=500\r\n");
    EXPECT_EQ(ini.ReadInteger("Wind", "Hight", 430), 500);
}
