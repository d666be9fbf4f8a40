// Start-up of the real window with stored settings: relocation, user name and the record log.
#include "TestSupport.h"

#include "platform/TextFile.h"
#include "store/Utils.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Utils;

// Drives the real main window against a temporary program folder and checks the files, message
// boxes and global question state it leaves behind. The constructor fills the folder as if it had
// been moved: the ini still names /old/Lorvan/. Start resets the global state before building a
// window, so a second call in the same folder acts as a second launch. TypeThrough then plays a
// run, and the log that the run writes is read back and split with Fields.
class SettingsWindowTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    BoxRecorder boxes;
    const std::string movedWarning =
        "「Lorvan」を移動した可能性があります。\r\n\r\n設定を変更しました。";

    // Q1 lies under the stored Path and Q2 outside it, so a relocation has one entry to rewrite
    // and one to leave alone. The ini omits several Env keys, which lets a test see them being
    // filled in.
    SettingsWindowTest()
    {
        const std::string map = "a\ta\r\nb\tb\r\n";
        folder.Write("Env/rKeyMap.dat", map);
        folder.Write("Env/kKeyMap.dat", map);
        folder.Write("Quest/q.txt", "// drill\r\nab\r\n");
        // Stored by a copy of the program that lived in another folder.
        folder.Write("Env/QList.dat", "Q1\t/old/Lorvan/Quest/q.txt\r\nQ2\t/srv/other.txt\r\n");
        folder.Write("Env/Lorvan.ini", "[App]\r\nPath=/old/Lorvan/\r\n[Env]\r\nRecord=1\r\n"
                                       "[Wind]\r\nHight=500\r\n");
    }

    // A fresh start of the program in the folder: state as at process start, then the window.
    std::unique_ptr<TForm1> Start(const std::vector<std::string>& args = {})
    {
        // Destroy any earlier window before calling this: one still alive on the same display
        // would add the second-copy warning to boxes. The arguments must be set before the window
        // is built, because its title already shows the user name when the constructor returns.
        ResetProgramState();
        CommandArgs = args;
        boxes.Clear();
        return std::make_unique<TForm1>();
    }

    void TypeThrough(TForm1& form, const char* keys)
    {
        form.mnuStart->trigger();
        QTest::keyClicks(&form, QString::fromLatin1(keys));
        form.WaitForRecords(); // a finished run is written after its result is shown
    }

    std::vector<std::string> Fields(const std::string& record)
    {
        // Each pass takes the text up to the next tab and moves start past it; the push after the
        // loop adds what follows the last tab. Empty fields are kept, so "Q1\t\t2" gives "Q1", ""
        // and "2", and a record without tabs gives one field.
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t tab; (tab = record.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(record.substr(start, tab - start));
        fields.push_back(record.substr(start));
        return fields;
    }
};

TEST_F(SettingsWindowTest, AMovedProgramRelocatesOnceAndReadsTheFirstQuestionFromItsNewPath)
{
    // The path already ends with a slash, since file names are appended to it directly below.
    const std::string here = folder.Path();
    {
        auto form = Start();
        EXPECT_EQ(boxes.beeps, 1);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
        EXPECT_EQ(boxes.boxes[0].text, movedWarning);
        EXPECT_EQ(folder.Read("Env/QList.dat"),
                  "Q1\t" + here + "Quest/q.txt\r\nQ2\t/srv/other.txt\r\n");
        // The missing Env keys are written as 0, while Record=1 and Hight=500 keep their stored
        // values.
        EXPECT_EQ(folder.Read("Env/Lorvan.ini"),
                  "[App]\r\nPath=" + here +
                      "\r\n[Env]\r\nRecord=1\r\nCharDist=0\r\nKana=0\r\n"
                      "Ime=0\r\nCDR=0\r\n[Wind]\r\nHight=500\r\n");
        EXPECT_EQ(QuestLines, std::vector<std::string>{"ab"});
        EXPECT_EQ(QuestTitle, "Q1");
    }
    // The first window has been destroyed at the end of the block. The stored path now matches the
    // folder, so the second start must leave both files exactly as these copies.
    const std::string ini = folder.Read("Env/Lorvan.ini");
    const std::string list = folder.Read("Env/QList.dat");
    auto again = Start();
    EXPECT_EQ(boxes.beeps, 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(folder.Read("Env/Lorvan.ini"), ini);
    EXPECT_EQ(folder.Read("Env/QList.dat"), list);
    EXPECT_EQ(QuestLines, std::vector<std::string>{"ab"});
}

TEST_F(SettingsWindowTest, ReadOnlyMediaModeStartsWithoutRelocating)
{
    // Path is as stale as in the fixture's ini; CDR=1 is what keeps the warning and the rewriting
    // away.
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=/old/Lorvan/\r\n[Env]\r\nCDR=1\r\nRecord=1\r\n");
    const std::string ini = folder.Read("Env/Lorvan.ini");
    const std::string list = folder.Read("Env/QList.dat");
    auto form = Start();
    EXPECT_EQ(boxes.beeps, 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(folder.Read("Env/Lorvan.ini"), ini);
    EXPECT_EQ(folder.Read("Env/QList.dat"), list);
    // The stored path is followed to this folder when the question is read.
    EXPECT_EQ(QuestLines, std::vector<std::string>{"ab"});
    // The list in memory keeps the old path too; only the reading of the file is redirected.
    EXPECT_EQ(QuestList.front(), "Q1\t/old/Lorvan/Quest/q.txt");

    // Record=1 is stored as well, yet a finished run writes no log in this mode.
    TypeThrough(*form, "ab");
    EXPECT_FALSE(form->Engine().Playing());
    EXPECT_FALSE(folder.Exists("Lorvan.csv"));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SettingsWindowTest, ARunTypedToTheEndAppendsToTheUsersLog)
{
    Start().reset(); // the relocation has happened
    // The text after /u becomes both the window title and the name of the log, Hanako.csv instead
    // of Lorvan.csv.
    auto form = Start({"/uHanako"});
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(form->windowTitle().toStdString(), "Hanako");
    ASSERT_TRUE(RecordSave);

    TypeThrough(*form, "ab");
    EXPECT_FALSE(form->Engine().Playing());
    std::vector<std::string> log = TextFile::SplitLines(folder.Read("Hanako.csv"));
    // The first run creates the log with a heading line and one record; later runs add only a
    // record.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(U8(log[0]), "記録日時\t問題タイトル\tタイプミス数\tタイピング時間(秒)\t打数");
    const std::vector<std::string> fields = Fields(log[1]);
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_FALSE(fields[0].empty());
    EXPECT_EQ(fields[1], "Q1");
    EXPECT_EQ(fields[2], "0");
    // The typing time varies, so it is compared with the engine's own figure, read before another
    // run starts.
    EXPECT_EQ(fields[3], std::to_string(form->Engine().ElapsedSec()));
    EXPECT_EQ(fields[4], "2");

    // A miss and a second run: one more line at the end.
    TypeThrough(*form, "xab");
    log = TextFile::SplitLines(folder.Read("Hanako.csv"));
    ASSERT_EQ(log.size(), 3u);
    // The x counts as the one miss, and the a and b after it still complete the run.
    EXPECT_EQ(Fields(log[2])[2], "1");
    EXPECT_FALSE(folder.Exists("Lorvan.csv"));

    // A run stopped with Esc leaves no record.
    form->mnuStart->trigger();
    QTest::keyClick(form.get(), 'a');
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(TextFile::SplitLines(folder.Read("Hanako.csv")).size(), 3u);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SettingsWindowTest, AnUnsafeUserNameIsRefusedAtTheEndOfARun)
{
    Start().reset();
    auto form = Start({"/u../escape"});
    // The name is accepted at start-up; the error comes only when the finished run needs its log
    // file.
    TypeThrough(*form, "ab");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].text, "タイピング記録中のエラー。\r\n\r\nユーザー名( ../escape )が"
                                   "不適切な可能性があります。\r\n\r\nファイル " +
                                       U8(folder.Path()) + "../escape.csv を作成できません");
    // Joined to the folder, the name would point to escape.csv one level above it, so that is
    // where the test looks.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(U8(folder.Path())) + "../escape.csv"));
}
