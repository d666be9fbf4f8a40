// The question list and question files.
#include "core/Text.h"
#include "TestSupport.h"
#include "ui/ProblemBoxes.h"

#include "store/Utils.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Utils;
using Lines = std::vector<std::string>;

// Title and path are cut from the same entry: "T\tp\tq" gives "T" and "p\tq", as later tabs belong
// to the path. An entry without a tab is all path and has an empty title.
TEST(QuestEntry, SplitAtTheFirstTab)
{
    struct Case {
        std::string entry, title, path;
    } cases[] = {
        {"A\tx.txt", "A", "x.txt"}, {"T\tp\tq", "T", "p\tq"},
        {"no tab", "", "no tab"},   {"", "", ""},
        {"\tp", "", "p"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EntryTitle(c.entry), c.title) << c.entry;
        EXPECT_EQ(EntryPath(c.entry), c.path) << c.entry;
    }
}

TEST(QuestFile, FilterKeepsOnlyQuestionLines)
{
    // Only the very start of a line counts. A leading tab, a leading "//" or no text at all drops
    // it, while a blank before "//", a single slash or a line of blanks keeps it.
    const Lines lines = {"//remark", "", "\ttext", " //kept", S("かな\t仮名"), "/single", "   "};
    EXPECT_EQ(FilterQuestLines(lines), (Lines{" //kept", S("かな\t仮名"), "/single", "   "}));
}

TEST(QuestFile, LoadsWithEveryLineEndAndStopsAtNul)
{
    TempProgramFolder folder;
    const std::string body = "//c\r\nabc\r\n\r\n\tx\r\n" + S("かな\t仮名") + "\r\n";
    // The same lines with "\r\n", with "\n" and with "\n\r", whose last line has no line end. If
    // "\n\r" is split in two, the extra empty line is filtered out anyway. The fourth text adds a
    // NUL and needs its length of 7 given, because a plain literal would end at that NUL.
    for (const std::string& bytes :
         {body, std::string("//c\nabc\n\n\tx\n") + S("かな\t仮名") + "\n",
          std::string("//c\n\rabc\n\r\tx\n\r") + S("かな\t仮名"),
          body + std::string("\0more\r\n", 7)}) {
        folder.Write("Quest/q.txt", bytes);
        // Cleared so that a failed load can't pass with the lines of the round before.
        QuestLines.clear();
        ShowProblems(LoadQuestFile(folder.File("Quest/q.txt")));
        EXPECT_EQ(QuestLines, (Lines{"abc", S("かな\t仮名")}));
    }
}

TEST(QuestFile, MissingFileWarnsAndKeepsTheLines)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    QuestLines = {"keep"};
    ShowProblems(LoadQuestFile(folder.File("Quest/none.txt")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
    EXPECT_EQ(boxes.boxes[0].text,
              "問題ファイル(" + U8(folder.File("Quest/none.txt")) + ")がありません");
    EXPECT_EQ(QuestLines, Lines{"keep"});
    // A folder is no question file.
    ShowProblems(LoadQuestFile(folder.File("Quest")));
    // The second box is the folder's own. The lines loaded earlier survive this failure too.
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(QuestLines, Lines{"keep"});
}

TEST(QuestFile, BinaryAndHugeFilesLoadWithoutHarm)
{
    TempProgramFolder folder;
    std::string binary;
    // Starts at 1, since a NUL would end the text and hide the bytes after it. Tab, "\n" and "\r"
    // are among the values, so the data also splits into lines.
    for (int i = 1; i < 256; ++i)
        binary += static_cast<char>(i);
    folder.Write("Quest/bin.txt", binary + binary);
    ShowProblems(LoadQuestFile(folder.File("Quest/bin.txt")));
    EXPECT_FALSE(QuestLines.empty());

    // One line of 100,000 characters must arrive in one piece, and the "b" after it shows that
    // reading goes on behind it.
    const std::string longLine(100000, 'a');
    folder.Write("Quest/long.txt", longLine + "\r\nb\r\n");
    ShowProblems(LoadQuestFile(folder.File("Quest/long.txt")));
    EXPECT_EQ(QuestLines, (Lines{longLine, "b"}));
}

TEST(QuestFile, ReadOnlyMediaModeRewritesTheStoredFolder)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    folder.Write("Quest/a.txt", "abc\r\n");
    CdrMode = true;
    // The folder that the stored paths begin with. In this mode it is swapped for the program's
    // folder, so /media/old/Quest/a.txt is read as Quest/a.txt in the temporary folder, the only
    // place where the file exists.
    AppPath = "/media/old/";
    ShowProblems(LoadQuestFile("/media/old/Quest/a.txt"));
    EXPECT_EQ(QuestLines, Lines{"abc"});
    EXPECT_TRUE(boxes.boxes.empty());
    // Letter case counts: another spelling of the folder is not rewritten.
    ShowProblems(LoadQuestFile("/media/OLD/Quest/a.txt"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The message names the path as it was passed in, which shows that nothing was replaced.
    EXPECT_EQ(boxes.boxes[0].text, "問題ファイル(/media/OLD/Quest/a.txt)がありません");
    // The stored folder counts only as the leading folder of a path.
    ShowProblems(LoadQuestFile("/srv/media/old/Quest/a.txt"));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "問題ファイル(/srv/media/old/Quest/a.txt)がありません");
    // Outside read-only-media mode the stored path is used as it stands.
    CdrMode = false;
    ShowProblems(LoadQuestFile("/media/old/Quest/a.txt"));
    // The path that loaded at the top of this test now fails, as only the mode has changed.
    EXPECT_EQ(boxes.boxes.size(), 3u);
}

TEST(QuestList, EveryLineIsAnEntry)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    folder.Write("Env/QList.dat", "A\tx.txt\r\n\r\nB\ty.txt\r\n");
    ShowProblems(LoadQuestList());
    // Unlike in a question file, an empty line stays, so an entry's index equals its line's
    // position in the file. The last line end adds no entry.
    EXPECT_EQ(QuestList, (Lines{"A\tx.txt", "", "B\ty.txt"}));
    EXPECT_TRUE(boxes.boxes.empty());

    folder.Write("Env/QList.dat", "");
    ShowProblems(LoadQuestList());
    // An empty file is a valid list and replaces the entries loaded before, whereas a missing one
    // leaves them alone.
    EXPECT_TRUE(QuestList.empty());
}

TEST(QuestList, MissingListWarns)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    QuestList = {"keep"};
    ShowProblems(LoadQuestList());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "設定ファイル(" + U8(folder.File("Env/QList.dat")) + ")がありません");
    EXPECT_EQ(QuestList, Lines{"keep"});
}

TEST(QuestLineSplit, TheFirstTabParts)
{
    struct Case {
        const char* line;
        const char* typed;
        // Empty without a tab, but an empty text when the tab ends the line: "kyou" and "kyou\t"
        // must stay apart.
        std::optional<const char*> shown;
    };
    const Case cases[] = {
        {"kyou\t今日", "kyou", "今日"},
        {"kyou", "kyou", std::nullopt},
        {"kyou\t", "kyou", ""},
        {"\t今日", "", "今日"},
        {"a\tb\tc", "a", "b\tc"},
    };
    for (const Case& c : cases) {
        const Utils::QuestLineParts parts = Utils::SplitQuestLine(c.line);
        EXPECT_EQ(parts.typed, c.typed) << c.line;
        ASSERT_EQ(parts.shown.has_value(), c.shown.has_value()) << c.line;
        if (c.shown)
            EXPECT_EQ(*parts.shown, *c.shown) << c.line;
        // Shown() falls back to the typed text only when there is no tab. For "kyou\t" it gives
        // the empty text, not "kyou".
        EXPECT_EQ(parts.Shown(), c.shown ? *c.shown : c.typed) << c.line;
    }
}
