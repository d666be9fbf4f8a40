// The practice record log: its time text, header repair, length limit and failures.
#include "Processes.h"
#include "TestSupport.h"
#include "ui/ProblemBoxes.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "store/History.h"
#include "store/Records.h"
#include "store/StatsFile.h"
#include "store/Utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace Utils;
using Lines = std::vector<std::string>;

namespace {

// Day, month, hour, minute and second all have one digit, so the expected texts show where a
// locale pads with zeros: 03/05 but 9時 in Japanese.
const QDateTime Morning(QDate(2024, 3, 5), QTime(9, 7, 3));

// Both ends are included, so Records(2, 100) makes 99 lines, "R2" to "R100".
Lines Records(int from, int to)
{
    Lines lines;
    for (int i = from; i <= to; ++i)
        lines.push_back("R" + std::to_string(i));
    return lines;
}

// The first list is taken by value and extended, so calls can be nested and the caller's list
// stays as it was.
Lines Concat(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// ---- Field 1
// -------------------------------------------------------------------------------------

struct TimeCase {
    const char* name;
    QLocale locale;
    QDateTime when;
    // The compared result is turned from the code page into UTF-8 first, so the expected text can
    // be written as a plain literal.
    std::string text; // UTF-8
};

class RecordTimeTextTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(RecordTimeTextTest, ShortDateBlankLongTimeWithoutZone)
{
    EXPECT_EQ(U8(RecordTimeText(GetParam().when, GetParam().locale)), GetParam().text);
}

// The time is left out when hour, minute and second are all 0. Half a second past midnight still
// gives the date alone, one second past gives 00:00:01, and noon is written in full. A UTC time
// reads like a local one, as no zone is added. The Korean and Thai cases fall back to one fixed
// form with a padded hour, 09:07:03, which differs from the Japanese locale's own 9時07分03秒.
INSTANTIATE_TEST_SUITE_P(
    Locales, RecordTimeTextTest,
    ::testing::Values(
        TimeCase{"Japanese", QLocale(QLocale::Japanese, QLocale::Japan), Morning,
                 "2024/03/05 9時07分03秒"},
        TimeCase{"AmericanEnglish", QLocale(QLocale::English, QLocale::UnitedStates), Morning,
                 "3/5/24 9:07:03 AM"},
        TimeCase{"German", QLocale(QLocale::German, QLocale::Germany), Morning,
                 "05.03.24 09:07:03"},
        TimeCase{"C", QLocale::c(), Morning, "5 Mar 2024 09:07:03"},
        TimeCase{"ZoneNeverShown", QLocale::c(),
                 QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3), QTimeZone::utc()),
                 "5 Mar 2024 09:07:03"},
        TimeCase{"Midnight", QLocale(QLocale::Japanese, QLocale::Japan),
                 QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0)), "2024/03/05"},
        TimeCase{"MidnightWithMilliseconds", QLocale::c(),
                 QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0, 500)), "5 Mar 2024"},
        TimeCase{"OneSecondPastMidnight", QLocale::c(),
                 QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1)), "5 Mar 2024 00:00:01"},
        // Letters the code page cannot hold: the Japanese form instead of "?".
        TimeCase{"Korean", QLocale(QLocale::Korean, QLocale::SouthKorea), Morning,
                 "2024/03/05 09:07:03"},
        TimeCase{"Thai", QLocale(QLocale::Thai, QLocale::Thailand), Morning, "2024/03/05 09:07:03"},
        TimeCase{"NoonIsNotMidnight", QLocale(QLocale::English, QLocale::UnitedStates),
                 QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0)), "3/5/24 12:00:00 PM"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordLine, HoldsTheRunInFiveTabSeparatedFields)
{
    TempProgramFolder folder;
    RunSummary run;
    run.questTitle = S("基礎 1");
    run.missCount = 3;
    run.elapsedSec = 65;
    run.typeCount = 250;
    // The order is time, title, misses, seconds, keystrokes. The three numbers differ, so two
    // swapped fields would show. The time text is passed in ready-made and used as it stands.
    EXPECT_EQ(RecordLine("T", run), "T\t" + S("基礎 1") + "\t3\t65\t250");
}

// ---- Updating the lines
// --------------------------------------------------------------------------

struct LogCase {
    const char* name;
    // "H" stands for the header here as well.
    Lines before;
    Lines after; // "H" stands for the header
};

class UpdatedRecordLogTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(UpdatedRecordLogTest, KeepsTheHeaderAndTheNewestHundredRecords)
{
    // The parameter is const, so the placeholders are replaced in copies.
    Lines expected = GetParam().after;
    for (auto& line : expected)
        if (line == "H")
            line = RecordLogHeader();
    Lines before = GetParam().before;
    for (auto& line : before)
        if (line == "H")
            line = RecordLogHeader();
    EXPECT_EQ(UpdatedRecordLog(before, "NEW"), expected);
}

// The log holds the header and at most 100 records, the new one included. With 99 old records
// nothing is dropped; with 100, R1 goes; with 150, R52 to R150 are 99 records and NEW is the
// hundredth. A first line that is not the header is overwritten, not moved down: "old record" is
// lost while R1 after it stays.
INSTANTIATE_TEST_SUITE_P(
    Logs, UpdatedRecordLogTest,
    ::testing::Values(LogCase{"Empty", {}, {"H", "NEW"}},
                      LogCase{"HeaderOnly", {"H"}, {"H", "NEW"}},
                      LogCase{"WrongFirstLineIsReplaced", {"old record", "R1"}, {"H", "R1", "NEW"}},
                      LogCase{"EmptyFirstLineIsReplaced", {""}, {"H", "NEW"}},
                      LogCase{"NinetyNineRecords", Concat({"H"}, Records(1, 99)),
                              Concat(Concat({"H"}, Records(1, 99)), {"NEW"})},
                      LogCase{"HundredRecords", Concat({"H"}, Records(1, 100)),
                              Concat(Concat({"H"}, Records(2, 100)), {"NEW"})},
                      LogCase{"HundredFiftyRecords", Concat({"H"}, Records(1, 150)),
                              Concat(Concat({"H"}, Records(52, 150)), {"NEW"})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordLogHeader, IsTheFixedTabSeparatedHeader)
{
    EXPECT_EQ(U8(RecordLogHeader()),
              "記録日時\t問題タイトル\tタイプミス数\tタイピング時間(秒)\t打数");
}

// ---- User names
// ----------------------------------------------------------------------------------

TEST(IsSafeUserName, RefusesNamesThatLeaveTheFolder)
{
    // Dots are refused only when they are the whole name, as "." or "..". The empty name is
    // allowed and gives a file called ".csv". In the code page ソ is 0x83 0x5C and 表 is 0x95 0x5C,
    // so a search for the backslash byte has to step over whole characters.
    for (const std::string& name :
         std::vector<std::string>{"Lorvan", "", "Hana ko", "a..b", "...", ".hidden", S("ソウタ"),
                                  S("表示")}) // 0x5C as a trail byte is no separator
        EXPECT_TRUE(IsSafeUserName(name)) << U8(name);
    // The NUL needs the length of 3, or the name would be just "a". In the last name a real slash
    // follows a character that ends in 0x5C, and it must still be found.
    for (const std::string& name :
         std::vector<std::string>{"..", ".", "../x", "a/b", "/abs", "a\\b", "\\",
                                  std::string("a\0b", 3), S("ソ") + "/x"})
        EXPECT_FALSE(IsSafeUserName(name)) << U8(name);
}

// Every file named after the user comes from one checked path: none at all for a refused name.
TEST(UserFilePath, NamesTheUsersFilesOnlyForANameThatStaysInTheFolder)
{
    TempProgramFolder folder;
    for (const char* extension : {".csv", ".db", ".stats.txt"}) {
        UserName = S("ソウタ");
        // Path() ends with a slash, so the name is joined on directly.
        EXPECT_EQ(UserFilePath(extension), folder.Path() + S("ソウタ") + extension);
        for (const std::string& name :
             std::vector<std::string>{"..", "../../../escaped", "a/b", std::string("a\0b", 3)}) {
            UserName = name;
            // The empty text is the sign of a refusal, so code that opens a file by this path has
            // to check for it first.
            EXPECT_EQ(UserFilePath(extension), "") << U8(name) << extension;
        }
    }
    UserName = "../escaped";
    // The history and the statistics get their paths through the same check, so neither can name a
    // file outside the folder.
    EXPECT_EQ(History::HistoryPath(), "");
    EXPECT_EQ(Stats::StatsPath(), "");
}

// ---- SaveTypingRecord on disk
// --------------------------------------------------------------------

class SaveTypingRecordTest : public ::testing::Test {
protected:
    // The framework builds a new fixture for each test, so every test starts with its own folder
    // and no log in it.
    TempProgramFolder folder;
    BoxRecorder boxes;

    void SetUp() override
    {
        run.questTitle = S("基礎");
        run.missCount = 2;
        run.elapsedSec = 40;
        run.typeCount = 120;
    }
    RunSummary run;
    // The line expected for the run filled in by SetUp. Its title and numbers are repeated here as
    // text, so the two must be changed together.
    std::string Record(const QDateTime& when = Morning) const
    {
        // Without a locale argument the time text follows the machine's settings, so the expected
        // line is built by the same function and not written out.
        return RecordTimeText(when) + "\t" + S("基礎") + "\t2\t40\t120";
    }
    // The lines without their line ends. The line end that closes the file adds no empty last
    // line.
    Lines Log(const std::string& name = "Lorvan.csv") const
    {
        return TextFile::SplitLines(folder.Read(name));
    }
    void WriteLog(const Lines& lines, const std::string& name = "Lorvan.csv") const
    {
        TextFile::WriteLines(folder.File(name), lines);
    }
    // Reads UserName when called, so a test has to set the name before it builds the expected
    // text.
    std::string ErrorText(const std::string& detail) const
    {
        return "タイピング記録中のエラー。\r\n\r\nユーザー名( " + U8(UserName) +
               " )が不適切な可能性があります。\r\n\r\n" + detail;
    }
    QStringList Entries() const
    {
        // Hidden and system entries are listed too, so a leftover temporary file can't go
        // unnoticed. The names come sorted, which lets tests compare whole lists.
        return QDir(Q(folder.Path()))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
};

TEST_F(SaveTypingRecordTest, FirstRecordCreatesTheLogWithItsHeader)
{
    ShowProblems(SaveTypingRecordAt(Morning, run));
    // Compared byte by byte, so the "\r\n" after every line, the last one included, is checked as
    // well.
    EXPECT_EQ(folder.Read("Lorvan.csv"), RecordLogHeader() + "\r\n" + Record() + "\r\n");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SaveTypingRecordTest, AnEmptyLogGetsTheHeader)
{
    folder.Write("Lorvan.csv", "");
    ShowProblems(SaveTypingRecordAt(Morning, run));
    EXPECT_EQ(Log(), (Lines{RecordLogHeader(), Record()}));
}

TEST_F(SaveTypingRecordTest, AWrongFirstLineBecomesTheHeader)
{
    // Mixed line ends and none after R2: "\n" and a lone "\r" both part lines, and the whole log
    // is written back with "\r\n".
    folder.Write("Lorvan.csv", "old record\nR1\rR2");
    ShowProblems(SaveTypingRecordAt(Morning, run));
    EXPECT_EQ(folder.Read("Lorvan.csv"),
              RecordLogHeader() + "\r\nR1\r\nR2\r\n" + Record() + "\r\n");
}

TEST_F(SaveTypingRecordTest, AFullLogDropsItsOldestRecord)
{
    WriteLog(Concat({RecordLogHeader()}, Records(1, 100)));
    ShowProblems(SaveTypingRecordAt(Morning, run));
    EXPECT_EQ(Log(), Concat(Concat({RecordLogHeader()}, Records(2, 100)), {Record()}));
}

TEST_F(SaveTypingRecordTest, AnOverlongLogIsCutToTheNewestHundred)
{
    WriteLog(Concat({RecordLogHeader()}, Records(1, 150)));
    ShowProblems(SaveTypingRecordAt(Morning, run));
    const Lines log = Log();
    // Header, R52 to R150 and the new record: 1 + 99 + 1 = 101 lines. The constant counts the
    // header too.
    ASSERT_EQ(log.size(), RecordLogMaxLines);
    EXPECT_EQ(log, Concat(Concat({RecordLogHeader()}, Records(52, 150)), {Record()}));
}

TEST_F(SaveTypingRecordTest, AMidnightRecordHoldsTheDateAlone)
{
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
    ShowProblems(SaveTypingRecordAt(midnight, run));
    const Lines log = Log();
    ASSERT_EQ(log.size(), 2u);
    // The expected date uses the system's own short format, as the record is made without a locale
    // argument.
    const std::string date = Cp932::FromUnicode(QLocale::system().toString(
        midnight.date(), QLocale::system().dateFormat(QLocale::ShortFormat)));
    EXPECT_EQ(log[1], date + "\t" + S("基礎") + "\t2\t40\t120");
}

TEST_F(SaveTypingRecordTest, TheUserNameNamesTheLog)
{
    // An empty name is valid and leaves the extension alone as the file name.
    UserName = "";
    ShowProblems(SaveTypingRecordAt(Morning, run));
    EXPECT_EQ(Log(".csv"), (Lines{RecordLogHeader(), Record()}));
    UserName = S("ソウタ");
    ShowProblems(SaveTypingRecordAt(Morning, run));
    EXPECT_EQ(Log(S("ソウタ") + ".csv"), (Lines{RecordLogHeader(), Record()}));
    EXPECT_FALSE(folder.Exists("Lorvan.csv"));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SaveTypingRecordTest, AnUnsafeUserNameIsRefusedAndNothingIsWritten)
{
    const QString outside = QDir(Q(folder.Path()) + "..").absolutePath();
    // The process number keeps test runs going on at the same time from finding each other's file
    // in the shared parent folder.
    const std::string escape =
        "lorvan-escape-" + std::to_string(QCoreApplication::applicationPid());
    // Taken before the first attempt, so that one comparison after the loop covers all the names.
    const QStringList before = Entries();
    for (const std::string& name : std::vector<std::string>{
             "../" + escape, "Quest/x", std::string(".."), std::string("."), std::string("a\\b")}) {
        // Emptied for each name, so the count of 1 and the first box belong to this attempt.
        boxes.Clear();
        UserName = name;
        ShowProblems(SaveTypingRecordAt(Morning, run));
        ASSERT_EQ(boxes.boxes.size(), 1u) << U8(name);
        EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Error);
        EXPECT_EQ(boxes.boxes[0].text,
                  ErrorText("ファイル " + U8(folder.Path() + name + ".csv") + " を作成できません"));
    }
    EXPECT_EQ(Entries(), before);
    // The listing above doesn't look into subfolders, so a file written for "Quest/x" would only
    // show up here.
    EXPECT_TRUE(QDir(Q(folder.Path()) + "Quest").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outside + "/" + QString::fromStdString(escape) + ".csv"));
}

TEST_F(SaveTypingRecordTest, ALinkIsNotFollowedOutOfTheFolder)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + "/target.txt";
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("precious\r\n");
    file.close();
    // The log's name becomes a link to a file in another temporary folder. Writing through it
    // would change that file.
    ASSERT_TRUE(QFile::link(target, Q(folder.File("Lorvan.csv"))));
    ShowProblems(SaveTypingRecordAt(Morning, run));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              ErrorText("ファイル " + U8(folder.File("Lorvan.csv")) + " を作成できません"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The target still holds its old bytes, so the refusal came before anything was written
    // through the link.
    EXPECT_EQ(file.readAll(), QByteArray("precious\r\n"));
}

TEST_F(SaveTypingRecordTest, AFailedWriteIsReportedAndLeavesTheLogWhole)
{
    const std::string before = RecordLogHeader() + "\r\nR1\r\n";
    folder.Write("Lorvan.csv", before);
    {
        // Writes fail only inside this block. The log is read back after it ends.
        FailingWrites failing;
        ShowProblems(SaveTypingRecordAt(Morning, run));
    }
    // The old log is unchanged to the byte. A write straight into the file could have left it cut
    // short.
    EXPECT_EQ(folder.Read("Lorvan.csv"), before);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].text,
              ErrorText("ファイル " + U8(folder.File("Lorvan.csv")) + " を作成できません") +
                  "\r\nディスクがいっぱいです。");
    // The full list also shows that the failed attempt left no temporary file behind.
    EXPECT_EQ(Entries(), (QStringList{"Env", "Lorvan.csv", "Quest"}));
}

TEST_F(SaveTypingRecordTest, ALogThatIsAFolderIsReported)
{
    ASSERT_TRUE(QDir().mkpath(Q(folder.File("Lorvan.csv"))));
    ShowProblems(SaveTypingRecordAt(Morning, run));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              ErrorText("ファイル " + U8(folder.File("Lorvan.csv")) + " を作成できません"));
    // The folder in the log's place is neither removed nor replaced.
    EXPECT_TRUE(QFileInfo(Q(folder.File("Lorvan.csv"))).isDir());
}

TEST_F(SaveTypingRecordTest, ReadOnlyMediaModeWritesNothing)
{
    CdrMode = true;
    // Recording is switched on, so only the read-only mode can be what stops the write. Both ways
    // of saving are tried.
    RecordSave = true;
    ShowProblems(SaveTypingRecordAt(Morning, run));
    ShowProblems(SaveTypingRecord(run));
    EXPECT_FALSE(folder.Exists("Lorvan.csv"));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SaveTypingRecordTest, TheCurrentTimeIsRecorded)
{
    const QDateTime start = QDateTime::currentDateTime();
    ShowProblems(SaveTypingRecord(run));
    const QDateTime end = QDateTime::currentDateTime();
    const Lines log = Log();
    ASSERT_EQ(log.size(), 2u);
    // The record carries the time of one of the seconds the call took.
    bool matched = false;
    // The record has no milliseconds, so the search starts at the full second. From 10:00:00.900
    // to 10:00:01.100 it tries :00 and :01; untrimmed, the second step would be 10:00:01.900, past
    // the end, and a record made at :01 would not be found.
    for (QDateTime t = start.addMSecs(-start.time().msec()); t <= end; t = t.addSecs(1))
        matched = matched || log[1] == Record(t);
    EXPECT_TRUE(matched) << U8(log[1]);
}

// Two copies finishing runs at the same moments: every run keeps its record.
TEST_F(SaveTypingRecordTest, TwoCopiesRecordingAtOnceLoseNoRecord)
{
    constexpr int runs = 50; // two copies: 100 records, the most the log keeps
    ASSERT_TRUE(RunInProcesses(2, [&](int copy) {
        // The title tells the two copies' records apart in the shared log.
        run.questTitle = copy == 0 ? "A" : "B";
        for (int i = 1; i <= runs; ++i) {
            // The keystroke count serves as a serial number, so a lost or misplaced record can be
            // told from the others.
            run.typeCount = i;
            ShowProblems(SaveTypingRecordAt(Morning, run));
            if (!boxes.boxes.empty())
                throw std::runtime_error(boxes.boxes[0].text);
        }
    }));
    const Lines log = Log();
    // 101 lines are exactly the limit, so no record is dropped for length and a missing one was
    // lost in the writing.
    ASSERT_EQ(log.size(), 1u + 2 * runs);
    EXPECT_EQ(log[0], RecordLogHeader());
    for (const char* title : {"A", "B"}) {
        Lines own;
        // The title is matched with its tabs, so only the second field fits, and the text after
        // the last tab is the serial number. The two copies may mix in any order, but each one's
        // own records must run from 1 to 50.
        for (const auto& line : log)
            if (line.find(std::string("\t") + title + "\t") != std::string::npos)
                own.push_back(line.substr(line.rfind('\t') + 1));
        Lines expected;
        for (int i = 1; i <= runs; ++i)
            expected.push_back(std::to_string(i));
        EXPECT_EQ(own, expected) << title;
    }
    EXPECT_EQ(Entries(), (QStringList{"Env", "Lorvan.csv", "Quest"})) << "no stray file";
}
