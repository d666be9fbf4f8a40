// Key maps, typing units, the result line, the status text and the display form.
#include "TestSupport.h"
#include "ui/ProblemBoxes.h"

#include "platform/TextFile.h"
#include "store/Utils.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Utils;
using Lines = std::vector<std::string>;

namespace {
// What the tests compare of a TypingUnit: the bytes cut from the front of the text, the sequences
// that type them, and whether the character has no usable key.
struct Unit {
    std::string text;
    Lines keys;
    bool unsupported;
};

// The unit as the table's rows give it one by one; the table's index must give the same.
Unit Cut(const std::string& rest)
{
    // The global KanaMode picks the table, so a test sets the mode and fills the matching map
    // before calling this.
    const KeyMapTable& table = KanaMode ? KanaKeyMap : RomaKeyMap;
    const TypingUnit unit = SearchKeyMap(table, rest);
    const TypingUnit indexed = SearchKeyMap(UnitIndex(table), rest);
    EXPECT_EQ(indexed.text, unit.text) << U8(rest);
    EXPECT_EQ(indexed.keys, unit.keys) << U8(rest);
    EXPECT_EQ(indexed.unsupported, unit.unsupported) << U8(rest);
    return {unit.text, unit.keys, unit.unsupported};
}
} // namespace

// Four of the seven lines become rows. Two slashes mark a remark, one slash does not, and lines
// without a tab are dropped. A tab at the end gives an empty last field, a tab at the start an
// empty unit.
TEST(KeyMapFile, RowsCommentsAndFields)
{
    const KeyMapTable table = ParseKeyMap({
        "//\tcomment with a tab",
        "/a\tslash row",
        "no tab here",
        "",
        S("か") + "\tka\t",
        "\tnever fits",
        S("し") + "\tsi\tshi\tci",
    });
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0], (Lines{"/a", "slash row"}));
    EXPECT_EQ(table[1], (Lines{S("か"), "ka", ""}));
    EXPECT_EQ(table[2], (Lines{"", "never fits"}));
    EXPECT_EQ(table[3], (Lines{S("し"), "si", "shi", "ci"}));
}

TEST(KeyMapFile, TheFileGivesTheRowsOfItsLines)
{
    // Every kind of line break, a remark, a line without a tab, and text after a NUL, which
    // ends what is read.
    const std::string bytes = "//\tremark\r\n/a\tslash row\rno tab\n\n" + S("か") + "\tka\t\r\n" +
                              "\tnever fits\n\r" + S("し") + "\tsi\tshi\tci" +
                              std::string("\0x\ty\r\n", 7);
    TempProgramFolder folder;
    folder.Write("Env/rKeyMap.dat", bytes);
    ShowProblems(LoadRomaKeyMap());
    EXPECT_EQ(RomaKeyMap, ParseKeyMap(TextFile::SplitLines(bytes)));
    ASSERT_EQ(RomaKeyMap.size(), 4u);
    EXPECT_EQ(RomaKeyMap[0], (Lines{"/a", "slash row"}));
    // The last field ends at "ci": the NUL and the "x" and "y" behind it add neither a field nor a
    // row.
    EXPECT_EQ(RomaKeyMap[3], (Lines{S("し"), "si", "shi", "ci"}));
}

TEST(KeyMapFile, LoadingWarnsOnMissingFileAndKeepsTheTable)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    // A recognisable table, so that a failed load which emptied or replaced it would be seen.
    RomaKeyMap = {{"x", "y"}};
    ShowProblems(LoadRomaKeyMap());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
    EXPECT_EQ(boxes.boxes[0].caption, "警告");
    EXPECT_EQ(boxes.boxes[0].text,
              "KeyMAPデータ(" + U8(folder.File("Env/rKeyMap.dat")) + ")がありません");
    EXPECT_EQ(RomaKeyMap, (KeyMapTable{{"x", "y"}}));
}

TEST(KeyMapFile, UnreadableFileGivesTheErrorBox)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    // A file that exists but fails when read, whatever rights the test runs with.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"),
                            QString::fromStdString(folder.File("Env/kKeyMap.dat"))));
    // The same check for the kana table: a failure in reading must leave the rows that were there.
    KanaKeyMap = {{"keep", "k"}};
    ShowProblems(LoadKanaKeyMap());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].caption, "エラー");
    EXPECT_EQ(boxes.boxes[0].text, "KeyMap読み込み中のエラー：\rファイル " +
                                       U8(folder.File("Env/kKeyMap.dat")) + " は開けません");
    EXPECT_EQ(KanaKeyMap, (KeyMapTable{{"keep", "k"}}));
}

TEST(KeyMapFile, LineEndsDoNotChangeTheTable)
{
    TempProgramFolder folder;
    const std::string rows[] = {"a\tA", S("き") + "\tki"};
    KeyMapTable expected;
    for (const char* end : {"\r\n", "\n", "\r"}) {
        folder.Write("Env/rKeyMap.dat", rows[0] + end + rows[1] + end);
        // Cleared so that a load that does nothing cannot pass with the rows of the round before.
        RomaKeyMap.clear();
        ShowProblems(LoadRomaKeyMap());
        if (expected.empty())
            expected = RomaKeyMap;
        EXPECT_EQ(RomaKeyMap, expected);
    }
    // Without this, three empty tables would also count as equal.
    EXPECT_EQ(expected.size(), 2u);
}

// The order of the rows decides, not their length: with き first, きゃく is cut to き although きゃ fits
// too. A map must therefore list the longer unit first. Rows are compared by bytes, so a lone lead
// byte also matches か when its row comes first.
TEST(SearchKeyMapTest, FirstRowWinsAndOrderDecidesTheUnit)
{
    TempProgramFolder folder;
    RomaKeyMap = {{S("き"), "ki"}, {S("きゃ"), "kya"}, {S("く"), "ku"}};
    EXPECT_EQ(Cut(S("きゃく")).text, S("き"));
    RomaKeyMap = {{S("きゃ"), "kya"}, {S("き"), "ki"}, {S("く"), "ku"}};
    const Unit u = Cut(S("きゃく"));
    EXPECT_EQ(u.text, S("きゃ"));
    EXPECT_EQ(u.keys, Lines{"kya"});
    // A row of half a character (a lead byte alone) and a row of the whole one: the first wins.
    const std::string lead = S("か").substr(0, 1);
    RomaKeyMap = {{lead, "x"}, {S("か"), "ka"}};
    EXPECT_EQ(Cut(S("かき")).keys, Lines{"x"});
    RomaKeyMap = {{S("か"), "ka"}, {lead, "x"}};
    EXPECT_EQ(Cut(S("かき")).keys, Lines{"ka"});
}

TEST(SearchKeyMapTest, UncoveredCharacters)
{
    TempProgramFolder folder;
    // The row with an empty unit would fit the start of every text; it must be passed over, or
    // "abc" would not give "a".
    RomaKeyMap = {{"", "never"}, {S("か"), "ka"}};
    struct Case {
        std::string rest;
        std::string unit;
        Lines keys;
        bool unsupported;
    } cases[] = {
        {"abc", "a", {"a"}, false},
        {"Abc", "A", {"A"}, false},
        {S("あい"), S("あ"), {UnsupportedMark}, true},
        {"\xD0x", "\xD0", {"\xD0"}, true}, // a half-width ﾐ that no row covers
        {S("ｱ"), S("ｱ"), {S("ｱ")}, false},
        {S("かa"), S("か"), {"ka"}, false},
    };
    // A one-byte character without a row is typed as itself, so "abc" gives "a" and ｱ gives ｱ. The
    // two-byte あ is cut whole and gets the mark. The byte 0xD0 keeps itself as its key but is
    // still flagged as unsupported.
    for (const auto& c : cases) {
        const Unit u = Cut(c.rest);
        EXPECT_EQ(u.text, c.unit) << U8(c.rest);
        EXPECT_EQ(u.keys, c.keys) << U8(c.rest);
        EXPECT_EQ(u.unsupported, c.unsupported) << U8(c.rest);
    }
}

// The key is the same byte 0xD0 as in the unsupported case above, but here a row supplies it. The
// flag thus depends on the missing row and not on the value of the key.
TEST(SearchKeyMapTest, KanaRowWithTheMiKeyIsNoUnsupportedMark)
{
    TempProgramFolder folder;
    KanaKeyMap = {{S("み"), "\xD0"}};
    KanaMode = true;
    const Unit u = Cut(S("みみ"));
    EXPECT_EQ(u.text, S("み"));
    EXPECT_EQ(u.keys, Lines{"\xD0"});
    EXPECT_FALSE(u.unsupported);
}

TEST(SearchKeyMapTest, TheUnitIsACopyAndTheTableIsNeverChanged)
{
    TempProgramFolder folder;
    KanaKeyMap = {{S("か"), S("ｶ")}};
    TypingUnit unit = SearchKeyMap(KanaKeyMap, S("か"));
    EXPECT_EQ(unit.keys, Lines{S("ｶ")});
    // Changes the returned keys in place; had they shared storage with the table, the row below
    // would change with them.
    unit.keys.front() = "changed";
    EXPECT_EQ(KanaKeyMap[0][1], S("ｶ"));
}

// The speed is cut, not rounded, to tenths: 250 keys in 65 s are 230.76 a minute, shown as 230.7,
// and a zero tenth is left out. Zero seconds count as one, so 10 keys give 600. 4000000 keys make
// 2400000000 tenths, more than a signed 32-bit number holds.
TEST(ResultLineTest, SpeedTimeAndMisses)
{
    TempProgramFolder folder;
    struct Case {
        int miss, type, sec;
        const char* line;
    } cases[] = {
        {3, 250, 65, "ミス:3回 (230.7打/分) 1分5秒"},
        {0, 10, 0, "ミス:0回 (600打/分) 0分0秒"},
        {0, 0, 0, "ミス:0回 (0打/分) 0分0秒"},
        {1, 60, 60, "ミス:1回 (60打/分) 1分0秒"},
        {0, 100, 3600, "ミス:0回 (1.6打/分) 60分0秒"},
        {0, 7, 3, "ミス:0回 (140打/分) 0分3秒"},             // 7/3*600 is 1400 tenths, not 1399
        {0, 4000000, 0, "ミス:0回 (240000000打/分) 0分0秒"}, // beyond 32 bits in tenths
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(ResultLine(c.miss, c.type, c.sec)), c.line);
}

TEST(StatusTextTest, PiecesInOrder)
{
    TempProgramFolder folder;
    // The arguments are the title, the line, the number of lines, the seconds and the keystrokes.
    // The '&' of the title stays as it is, unlike in DisplayForm.
    EXPECT_EQ(U8(StatusText(S("基礎&"), 3, 12, 45, 120)), "基礎& 3/12  45秒  120タイプ");
}

TEST(TextHelpers, DisplayFormAndCaseFolding)
{
    // Each '&' becomes the full-width sign, also at the end of the text.
    EXPECT_EQ(U8(DisplayForm("a&b&")), "a＆b＆");
    EXPECT_EQ(DisplayForm(S("表&")), S("表＆")); // 表 has the trail byte 0x5C
    // The half-width ｶ between the letters is a byte above the ASCII range and passes unchanged.
    EXPECT_EQ(LowerAscii(S("ABCｶ") + "Z"), S("abcｶ") + "z");
    EXPECT_EQ(UpperAscii("ab;z"), "AB;Z");
}
