// Line rules, CP932 conversion and atomic writes of whole text files.
#include "TestSupport.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, CutsAtEveryBreakKind)
{
    EXPECT_EQ(TextFile::SplitLines(GetParam().bytes), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, SplitLinesTest,
    ::testing::Values(SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      SplitCase{"LfOnly", "a\nb\n", {"a", "b"}},
                      SplitCase{"CrOnly", "a\rb\r", {"a", "b"}},
                      SplitCase{"LastLineWithoutBreak", "a\r\nb", {"a", "b"}},
                      SplitCase{"LfCrGivesEmptyLine", "a\n\rb", {"a", "", "b"}},
                      SplitCase{"EmptyFile", "", {}}, SplitCase{"OnlyBreak", "\r\n", {""}},
                      SplitCase{"NulEndsText", std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
                      SplitCase{"NulAtStart", std::string("\0a", 2), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp932, RoundTripsJapaneseAndReverseSolidus)
{
    const QString text = QStringLiteral("かな漢字ｶﾅ\\~＆＼");
    const std::string bytes = Cp932::FromUnicode(text);
    EXPECT_EQ(bytes.substr(bytes.size() - 6, 2), "\\~"); // 0x5C stays a reverse solidus
    EXPECT_EQ(Cp932::ToUnicode(bytes), text);
    EXPECT_EQ(Cp932::Text("ミ"), "\x83\x7E");
    EXPECT_EQ(Cp932::Text("ﾐ"), "\xD0");
}

TEST(Cp932, InvalidBytesNeverFailTheDisplay)
{
    // A lone lead byte at the end, bytes that start no character, and a bad trail byte.
    const std::string bytes = std::string("a\x81", 2) + "\xFD\xFF" + "\x82\x20" + "b";
    const QString shown = Cp932::ToUnicode(bytes);
    EXPECT_TRUE(shown.startsWith('a'));
    EXPECT_TRUE(shown.endsWith('b'));
    EXPECT_TRUE(shown.contains(QChar(0xFFFD)));
    EXPECT_EQ(Cp932::FromUnicode(QStringLiteral("a\U0001F600b")), "a?b");
}

TEST(TextFileIo, WritesCrLfAfterEveryLineAndReadsBack)
{
    TempProgramFolder folder;
    const std::string path = folder.File("Env/x.dat");
    TextFile::WriteLines(path, {"one", "", S("二")});
    EXPECT_EQ(folder.Read("Env/x.dat"), "one\r\n\r\n" + S("二") + "\r\n");
    EXPECT_EQ(TextFile::ReadLines(path), (Lines{"one", "", S("二")}));
    TextFile::WriteLines(path, {});
    EXPECT_EQ(folder.Read("Env/x.dat"), "");
}

TEST(TextFileIo, FoldersAreNotFilesAndMissingFilesCannotBeOpened)
{
    TempProgramFolder folder;
    EXPECT_FALSE(TextFile::FileExists(folder.File("Env")));
    EXPECT_FALSE(TextFile::FileExists(""));
    try {
        TextFile::ReadLines(folder.File("Env/none.dat"));
        FAIL() << "no error for a missing file";
    } catch (const LorvanError& e) {
        EXPECT_EQ(U8(e.what()), "ファイル " + U8(folder.File("Env/none.dat")) + " は開けません");
    }
}

TEST(TextFileIo, AFailedWriteLeavesThePreviousFileWhole)
{
    TempProgramFolder folder;
    const std::string path = folder.File("Env/keep.dat");
    TextFile::WriteLines(path, {"old"});

    TextFile::SetWriteFailureForTesting(true);
    EXPECT_THROW(TextFile::WriteLines(path, {"new"}), LorvanError);
    TextFile::SetWriteFailureForTesting(false);
    EXPECT_EQ(folder.Read("Env/keep.dat"), "old\r\n");

    // A target that has become a folder cannot be replaced; the folder stays as it was.
    QDir().mkpath(QString::fromStdString(folder.Path()) + "Env/dir.dat");
    try {
        TextFile::WriteLines(folder.File("Env/dir.dat"), {"x"});
        FAIL() << "a folder was overwritten";
    } catch (const LorvanError& e) {
        EXPECT_EQ(U8(e.what()), "ファイル " + U8(folder.File("Env/dir.dat")) + " を作成できません");
    }
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder.Path()) + "Env/dir.dat").isDir());
    // No temporary file is left behind.
    EXPECT_EQ(QDir(QString::fromStdString(folder.Path()) + "Env").entryList(QDir::Files),
              QStringList{"keep.dat"});
}
